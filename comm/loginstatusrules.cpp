// The login status tables of a device session: status words to codes, codes
// to texts and notices, and the rules of lock-outs and repeated closes.

#include "comm/loginstatusrules.h"

#include "comm/loginrequest.h"

#include <QJsonDocument>
#include <QJsonValue>

#include <json/value.h>

#include <limits>

namespace LoginStatusRules {

namespace {

// Two words can share a code: "close" and "connect fail" are both 2. Rules that must tell them
// apart, such as countClose, therefore take the word and not the code.
struct StatusWord
{
    const char *word;
    int code;
};

// The status words in the order they are tested.
const StatusWord statusWords[] = {
    {"close", 2},
    {"connect fail", 2},
    {"login_failed_or_block", 16},
    {"unknown error", 3},
    {"user logined", 4},
    {"user or password error", 5},
    {"user no right", 6},
    {"ip filter", 7},
    {"max user", 8},
    {"user disabled", 9},
    {"force change password", 10},
    {"force close brower", 11},
    {"forbidden ip", 12},
    {"p2p mode", 13},
    {"relay mode", 14},
    {"connecting", 0},
    {"illegal_param", 17},
    {"lan mode", 18},
};

// A missing member and an explicit null both count as not sent; a 0 counts as sent.
bool present(const QJsonValue &value)
{
    return !value.isUndefined() && !value.isNull();
}

} // namespace

// The match is exact, including case. "success" is not in the table and gives -1, so LoggedIn
// never comes from here. 0 can't stand for "unknown", as it is the code of "connecting".
int codeOfStatus(const QString &word)
{
    for (const StatusWord &entry : statusWords) {
        if (word == QLatin1String(entry.word))
            return entry.code;
    }
    return -1;
}

bool isOnline(int code)
{
    return code == LoggedIn || isLinkedMode(code);
}

bool isLinkedMode(int code)
{
    return code == P2pMode || code == RelayMode || code == LanMode;
}

bool losesConnection(const QString &word)
{
    return word == QLatin1String("close") || word == QLatin1String("login_failed_or_block")
        || word == QLatin1String("connect fail");
}

// Codes 2 and 3 are left out: a closed or failed connection and an unknown error are not taken as
// a refusal.
bool isRefusal(int code)
{
    switch (code) {
    case 4: case 5: case 6: case 7: case 8: case 9: case 10: case 11: case 12: case 16: case 17:
        return true;
    default:
        return false;
    }
}

// Narrower than isRefusal: codes 4, 7, 10 and 17 are refusals that leave the session without a
// logout.
bool logsOut(int code)
{
    return code == 5 || code == 6 || code == 8 || code == 9 || code == 11 || code == 12 || code == 16;
}

bool isLockout(int code)
{
    return code == ForbiddenIp || code == LoginFailedOrBlocked;
}

int textId(int code)
{
    // Indexed by status code, 0 to 18, so the order matters: 5 gives 305 and 12 gives 1302. A new
    // code needs its entry at its own position, or it shows 66 like any code out of range.
    static const int ids[] = {66, 68, 67, 63, 301, 305, 316, 64, 290, 304,
                              95, 126, 1302, 172, 174, 1845, 1900, 1905, 1906};
    if (code < 0 || code >= int(sizeof(ids) / sizeof(ids[0])))
        return ids[0];
    return ids[code];
}

bool textTakesLockFigures(int code)
{
    return code == ForbiddenIp;
}

// Covers the codes of logsOut except 11, plus 2 for a closed connection.
int deviceLoginNoticeId(int code)
{
    switch (code) {
    case 2: return 500;
    case 5: return 495;
    case 6: return 496;
    case 8: return 497;
    case 9: return 498;
    case 12: return 499;
    case 16: return 1850;
    default: return -1;
    }
}

// The caller passes the returned count back in with the next word. Starting from 0, three closes
// give {1, false}, {2, false} and {0, true}; only the last is reported, and the count starts over.
CloseCount countClose(const QString &word, int count)
{
    if (word == QLatin1String("close")) {
        ++count;
        if (count < 3)
            return {count, false};
        return {0, true};
    }
    // Keeps the count, so a reconnect attempt between two closes does not break the row.
    if (word == QLatin1String("connecting"))
        return {count, true};
    return {0, true};
}

// With 1000 ms per second, ForbiddenIp and 30 seconds left give 30500 ms. LoginFailedOrBlocked, or
// a remainder of 0 or less, gives withoutLockoutMs.
int lockoutRetryWaitMs(int code, int reportedRemainSeconds, int perLockSecondMs, int withoutLockoutMs)
{
    const int remain = code == ForbiddenIp ? qMax(0, reportedRemainSeconds) : 0;
    // Half a second past the reported end: a device that rounds its seconds
    // down has unlocked by then.
    const qint64 wait = remain > 0 ? qint64(remain) * perLockSecondMs + perLockSecondMs / 2
                                   : qint64(withoutLockoutMs);
    // The product is formed at 64 bits, so it can be cut here instead of overflowing: 3,000,000
    // seconds at 1000 ms become 2147483647.
    return int(qBound<qint64>(0, wait, std::numeric_limits<int>::max()));
}

// 1 ms and 1000 ms both give 1, 1001 ms gives 2, and 0 stays 0, so a countdown shows 0 only once
// the wait is over.
int secondsLeft(int remainingMs)
{
    return (remainingMs + 999) / 1000;
}

// Members are written in key order, not in the order set here:
// {"logInfo":{"MainType":6,"Operation":19,"SubType":0}} and a line feed.
QByteArray connectionClosedLogRecord()
{
    Json::Value logInfo(Json::objectValue);
    logInfo["MainType"] = 6;
    logInfo["SubType"] = 0;
    logInfo["Operation"] = 19;
    Json::Value message(Json::objectValue);
    message["logInfo"] = logInfo;
    return QByteArray::fromStdString(sdkCompactJson(message));
}

bool LoginReport::awaitsChannelStates() const
{
    return !info.isEmpty() && status == QLatin1String("success") && channelStates.isEmpty();
}

LoginReport parseLoginReport(const QString &text)
{
    LoginReport report;
    // Text that is not a JSON object becomes an empty object, so the report comes back with all
    // its fields empty and no error is raised.
    const QJsonObject root = QJsonDocument::fromJson(text.toUtf8()).object();
    report.status = root.value(QStringLiteral("status")).toString();
    const QJsonValue vid = root.value(QStringLiteral("vid"));
    const QJsonValue pid = root.value(QStringLiteral("pid"));
    const QJsonValue gid = root.value(QStringLiteral("gid"));
    if (present(vid) && present(pid) && present(gid)) {
        // Lower-case hex without padding: vid 43590, pid 13107 and gid 13107 give
        // "aa46_3333_3333", an id that isSpecialDeviceId knows.
        report.vpg = QStringLiteral("%1_%2_%3")
                         .arg(QString::number(vid.toInt(), 16), QString::number(pid.toInt(), 16),
                              QString::number(gid.toInt(), 16));
    }
    report.info = root.value(QStringLiteral("info")).toObject();
    if (!report.info.isEmpty()) {
        // channel_info is a string that itself holds JSON, hence the second parse. If it is
        // missing or not a string, the states stay empty and awaitsChannelStates can hold.
        report.channelStates =
            QJsonDocument::fromJson(report.info.value(QStringLiteral("channel_info")).toString().toUtf8()).object();
    }
    return report;
}

bool flagValue(const QJsonValue &value)
{
    if (value.isBool())
        return value.toBool();
    // Anything that is neither bool nor number reads as 0, so a missing flag or the text "1" is
    // false.
    return value.toDouble() != 0;
}

bool isSpecialDeviceId(const QString &vpg)
{
    static const char *const ids[] = {"aa46_3333_3333", "aa46_4444_4444", "AA46_A118_A118",
                                      "AA46_A119_A119", "AA46_A120_A120"};
    for (const char *id : ids) {
        // Case is ignored because parseLoginReport writes lower-case hex while part of this list
        // is in upper case.
        if (vpg.compare(QLatin1String(id), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace LoginStatusRules
