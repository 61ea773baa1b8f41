#pragma once

#include "switchconfig.h"

#include <QByteArray>
#include <QHash>
#include <QPair>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

class SimDevice;

// A device of class "switch" at work: the state of its ports, their traffic
// counters running with the device's clock, the four paths of its JSON
// interface, its alarm reports to the logins (message 65503, which the
// client's wrapper hands on as "KTSDKSwitchAlarmStatusEx") and the control
// commands that script it. A child of its device, made on first use.
class DeviceSwitch : public QObject
{
public:
    // An answer of the JSON interface, or the fault that stands in for it.
    struct Answer
    {
        int status = 200;
        QByteArray body;
        int delayMs = 0;
        bool never = false;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray contentType = "application/json";
        int rebootMs = 0; // > 0: the switch restarts once the answer is out
    };

    // What the HTTP session knows of a request.
    struct Request
    {
        QByteArray path;
        QByteArray body;
        QHash<QByteArray, QByteArray> headers; // lower-case names
        QString peer;                          // the client's address
    };

    // The device's switch; null for a device of another class.
    static DeviceSwitch *of(SimDevice *device);

    // The switch's paths; false for another path or a device that is no switch.
    static bool answerHttp(SimDevice *device, const Request &request, Answer &answer);
    // A request body as the request list keeps it: secrets masked (the
    // password of the reset, reboot and upgrade included), a firmware
    // upload by its size only.
    static QByteArray recordedBody(const QByteArray &path, const QByteArray &body, int limit);

    // The commands "switch_alarm", "switch_port", "switch_state",
    // "switch_fault" and "switch_permission"; false when name is none of them.
    static bool controlCommand(SimDevice *device, const QString &name, const QJsonObject &command, QJsonObject &reply);

    QJsonObject broadcastData() const;
    QJsonObject statusData();
    QJsonObject infoData() const;
    void clearCounters();

private:
    struct Traffic
    {
        quint64 sentMilli = 0;     // bytes times 1000, so slow ports lose nothing between reads
        quint64 receivedMilli = 0;
        quint64 sendPeak = 0;
        quint64 receivePeak = 0;
    };

    explicit DeviceSwitch(SimDevice *device);

    // Brings every port's counters up to the device's clock.
    void advance();
    quint64 sendRateNow(const SimSwitchPort &port) const;
    quint64 receiveRateNow(const SimSwitchPort &port) const;
    QString outputPowerNow(const SimSwitchPort &port) const;
    QString poePowerNow() const;
    QJsonObject portStatus(int row) const;
    QJsonObject portStatusForControl(int row) const;
    int rowOfPort(int index) const;

    // Sends {"data": {"first_flag", "alarm_list"}} to every login.
    int sendAlarm(bool firstFlag, const QJsonArray &alarmList, QJsonObject &report);
    QJsonObject presentStateEntry() const;
    QString clockText() const;

    QJsonObject alarmCommand(const QJsonObject &command);
    QJsonObject portCommand(const QJsonObject &command);
    QJsonObject stateCommand();
    QJsonObject permissionCommand(const QJsonObject &command);

    // The configuration paths (switchsettings.cpp).
    void answerSetting(const Request &request, Answer &answer);
    // The permission a path needs; empty for the reads anyone logged in may do.
    static QString permissionOf(const QByteArray &path);
    QJsonObject generalData() const;
    QJsonObject userData() const;
    QJsonObject networkData() const;
    bool setPorts(const QJsonValue &ports, QString &errorCode);
    bool setNetwork(const QJsonObject &data, QString &errorCode);
    bool setUser(const QJsonObject &data, QString &errorCode);
    bool takeUpgradeToken(const QJsonObject &data, QString &token, QString &errorCode);
    bool takeFirmware(const Request &request, QString &errorCode);
    QJsonArray searchLog(const QJsonObject &data, bool &valid);
    QByteArray logText();
    void ensureLog();
    void addLog(const QString &mainType, const QString &subType, int port, const QString &ip);
    bool secondaryAuthenticated(const QJsonObject &data) const;
    QString deviceName() const;
    QJsonObject settingsState() const;
    void resetSettings();
    QJsonObject faultCommand(const QJsonObject &command);

    SimDevice *m_device;
    SimSwitchConfig m_config; // the ports as they are now
    QList<Traffic> m_traffic; // by row of m_config.ports
    qint64 m_sampledAtMs = 0; // device clock of the last advance
    double m_poePeakWatts = 0;
    int m_clears = 0;

    SimSwitchConfig m_factory; // what a reset returns to
    bool m_logMade = false;
    QString m_upgradeToken;    // of the announced firmware; empty: none announced
    QString m_upgradeName;
    qint64 m_upgradeSize = 0;
    QByteArray m_upgradeHead;
    QJsonObject m_firmwareReceived; // "file_name", "size", "sha256" of the last upload taken
    int m_upgrades = 0;
    QString m_logToken; // good for one download
    int m_reboots = 0;
    int m_resets = 0;
};
