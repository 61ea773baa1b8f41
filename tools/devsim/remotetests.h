#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>

namespace devsim {
struct RemoteTestMessage;
}

// A device's remote tests and commands: the reply record it gives each test
// type, what the control port scripts in its place, and the requests it
// received (for tests to read, the password fields masked).
class RemoteTestDesk : public QObject
{
    Q_OBJECT
public:
    struct Script
    {
        bool scripted = false;  // false: the device's own reply record
        QByteArray bytes;       // the reply in place of the device's own
        bool replaced = false;  // bytes holds the reply
        int delayMs = 0;
        bool never = false;     // the test is never answered
    };

    RemoteTestDesk(int channels, QObject *parent = nullptr);

    Script scriptOf(int testType) const { return m_scripts.value(testType); }
    // The reply record of a request: the scripted bytes, else the device's own.
    QByteArray replyOf(const devsim::RemoteTestMessage &request) const;
    void recordRequest(const devsim::RemoteTestMessage &request, quint32 requestId);

    // {"cmd": "remote_test", ...} and {"cmd": "remote_tests", ...} of the control port.
    QJsonObject scriptCommand(const QJsonObject &command);
    QJsonObject listCommand(const QJsonObject &command);

    // The device's own reply record of a request (test types of the table in
    // docs/devsim/remote-tests.md; any other gets a 504-byte "ok").
    static QByteArray defaultReply(const devsim::RemoteTestMessage &request, int channels);
    // The record as hex, two "*" for each byte of a password field.
    static QString maskedHex(int testType, const QByteArray &record);

private:
    int m_channels;
    QHash<int, Script> m_scripts;
    QJsonArray m_requests;
};
