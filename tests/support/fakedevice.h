#pragma once

// A device object whose login answers are scripted: the device information,
// the channel counts and the device kind it reports after a login, and a
// record of the face sessions opened and closed on it, of the parameter
// reads and writes, remote tests, asynchronous JSON queries and connection
// resets asked of it. Built on ktDev with a vendor type no dispatch knows,
// so every other operation is refused.

#include "comm/devregistry.h"
#include "comm/devrequests.h"
#include "comm/ktdev.h"

#include <QJsonObject>
#include <QStringList>

class FakeDevice : public ktDev
{
public:
    FakeDevice() : ktDev(99) {}
    ~FakeDevice() override { ++*destroyedCounter(); }

    QJsonObject deviceInfo;
    int channels = 4;
    int analog = 0;
    int kind = 3;
    int faceReportsOpened = 0;
    int faceReportsClosed = 0;
    int faceParamClosed = 0;
    int logouts = 0;
    QByteArray lastLogin;
    // Parameter reads (request texts) and writes (header and data texts).
    QStringList webGets;
    QStringList webSetHeaders;
    QStringList webSetData;
    // Commands of the remote tests started, and how many were released.
    QList<int> remoteTests;
    int remoteTestsReleased = 0;
    QByteArray asyncQuery;
    void *asyncQueryUser = nullptr;
    WrapperStatusCallback asyncQueryCallback = nullptr;
    int resets = 0;

    // Counts the fake devices destroyed in this process.
    static int *destroyedCounter()
    {
        static int count = 0;
        return &count;
    }

    int login(DevLoginRequest *request) override
    {
        lastLogin = request->loginJson;
        return 0;
    }
    int logout() override
    {
        ++logouts;
        return 0;
    }
    bool getAbility(int *first, int *second) override
    {
        *first = channels;
        *second = analog;
        return channels != -1;
    }
    int getDeviceInfoField() override { return kind; }
    bool getDeviceInfo(QJsonObject *out) override
    {
        if (deviceInfo.isEmpty())
            return false;
        *out = deviceInfo;
        return true;
    }
    void *startFaceAlarmReport(QObject *) override
    {
        ++faceReportsOpened;
        return reinterpret_cast<void *>(quintptr(0x1000 + faceReportsOpened));
    }
    int stopFaceAlarmReport(void *) override
    {
        ++faceReportsClosed;
        return 0;
    }
    void *startFaceParamSession(QObject *, void *) override { return nullptr; }
    void webGetParam(QString request, int, QObject *) override { webGets << request; }
    void webSetParam(QString header, QString data, int, QObject *) override
    {
        webSetHeaders << header;
        webSetData << data;
    }
    RemoteTestContext *remoteTest(RemoteTestRequest *request) override
    {
        remoteTests << request->command;
        return new RemoteTestContext{request->command, request->requestJson, request->receiver};
    }
    void releaseRemoteTest(RemoteTestContext *context) override
    {
        ++remoteTestsReleased;
        delete context;
    }
    int asyncQueryParamJson(AsyncJsonParamRequest *request) override
    {
        asyncQuery = QByteArray(request->data, request->length);
        asyncQueryUser = request->user;
        asyncQueryCallback = request->callback;
        return 1;
    }
    int resetConnection() override
    {
        ++resets;
        return 0;
    }
    int stopFaceParamSession(void *) override
    {
        ++faceParamClosed;
        return 0;
    }
};
