#pragma once

// What a device's login status report means for its session: the status
// words and codes, their texts and notices, who logs out, the lock-out waits.

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace LoginStatusRules {

// Status codes the session keeps in m_LoginStatus (those a status word maps
// to, plus 1 after a good login and 15 while the device asks for its first
// password).
enum Code {
    Connecting = 0,
    LoggedIn = 1,
    ConnectionClosed = 2,
    ForbiddenIp = 12,
    P2pMode = 13,
    RelayMode = 14,
    FirstPassword = 15,
    LoginFailedOrBlocked = 16,
    LanMode = 18,
};

// The code of a status word the device reports; -1 for a word that is none.
int codeOfStatus(const QString &word);

// The status is one of a device that answers: logged in, or linked by P2P,
// relay or LAN.
bool isOnline(int code);
// Linked through P2P, relay or LAN: the connection stands.
bool isLinkedMode(int code);
// The report ends a connection that stood (the device closed it, refused the
// login, or could not be reached); it raises the offline alarm.
bool losesConnection(const QString &word);

// The device answered and will not let this client in (not: out of reach).
bool isRefusal(int code);
// The session logs out, closing its device object, on this status.
bool logsOut(int code);
// The device locks this client out (too many failed logins, or a block).
bool isLockout(int code);

// UI text id of a status code; an unknown code shows the text of 0.
int textId(int code);
// The text of ForbiddenIp carries the login limit and the lock-out left.
bool textTakesLockFigures(int code);
// Notice shown in device-login mode when a device that was online reports a
// code; -1 when there is none.
int deviceLoginNoticeId(int code);

// A "close" is taken as the status only the third time in a row; other words
// (but "connecting", which leaves it) start the count again.
struct CloseCount
{
    int count = 0;
    bool reported = true;
};
CloseCount countClose(const QString &word, int count);

// Milliseconds until the session's own login try after a lock-out: half a
// second past the end of a lock-out the device reported (its remaining
// seconds, ForbiddenIp only), else the wait without one. Bounded to an int.
int lockoutRetryWaitMs(int code, int reportedRemainSeconds, int perLockSecondMs, int withoutLockoutMs);
// Whole seconds of a wait in milliseconds, rounded up.
int secondsLeft(int remainingMs);

// The device log record (as the device SDK's JSON) the session posts when a
// device that was online closes the connection.
QByteArray connectionClosedLogRecord();

// A login status report as the device object posts it.
struct LoginReport
{
    QString status;
    // "<vid>_<pid>_<gid>" in hex when the device sent all three; else empty.
    QString vpg;
    // The login information of a device with an HTTP API; else empty.
    QJsonObject info;
    // The channel states inside that information; empty without.
    QJsonObject channelStates;

    // A device with an HTTP API reports success twice: the first report
    // comes before its channel states and is only the login information.
    bool awaitsChannelStates() const;
};
LoginReport parseLoginReport(const QString &text);

// A member of the login's device information read as a bool, whether the
// device sent a bool or a number.
bool flagValue(const QJsonValue &value);

// True for a device id (vid_pid_gid) of the few models the pages treat apart.
bool isSpecialDeviceId(const QString &vpg);

} // namespace LoginStatusRules
