// The managed switch's configuration paths: its name, its user and the
// user's permissions, its address, its ports' settings, reset, reboot,
// firmware upgrade and its log.
#include "deviceswitch.h"

#include "devsimlogging.h"
#include "core/logmask.h"
#include "simdevice.h"

#include <QCryptographicHash>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace {

// The upload travels in one HTTP request, which the device takes up to 1 MiB.
constexpr qint64 kMaxFirmwareBytes = 1024 * 1024;
constexpr int kHeadBytes = 1024;
// Counted in QString units. The same limit of 64 serves the device name in the General page and
// the new password in setUser.
constexpr int kMaxNameLength = 64;

// Dates in replies read year first, while searchLog takes its range as MM/dd/yyyy, so the two
// formats can't be shared.
const char kLogDate[] = "yyyy-MM-dd";
const char kLogTime[] = "hh:mm:ss";

QByteArray switchJson(const QJsonObject &object)
{
    return SimSwitchConfig::jsonText(object);
}

// Sets status and body and leaves the headers and rebootMs as they are. A refusal body doesn't
// always mean that nothing happened: a finished reset and a move to an unreachable address are
// answered through here as well.
void switchRefusal(DeviceSwitch::Answer &answer, int status, const QString &errorCode)
{
    answer.status = status;
    answer.body = switchJson(QJsonObject{{QStringLiteral("error_code"), errorCode}});
}

// The "data" object is present even when there is nothing to tell, so a plain success reads
// {"data":{}}.
void switchSuccess(DeviceSwitch::Answer &answer, const QJsonObject &data = QJsonObject())
{
    answer.status = 200;
    answer.body = switchJson(QJsonObject{{QStringLiteral("data"), data}});
}

// 16 random bytes written as 32 hex digits. The digits are plain ASCII, so converting the token
// with toLatin1 for a header or a comparison loses nothing.
QString switchToken()
{
    // The array may start uninitialized because the loop below writes each byte; bounded(256)
    // gives 0 to 255.
    QByteArray bytes(16, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(QRandomGenerator::global()->bounded(256));
    return QString::fromLatin1(bytes.toHex());
}

bool isLoopbackAddress(const QHostAddress &address)
{
    return address.protocol() == QAbstractSocket::IPv4Protocol && (address.toIPv4Address() >> 24) == 127;
}

} // namespace

// Gives the text under which a request's body is recorded. A firmware upload shrinks to its size,
// such as "[2048 bytes]", a log download keeps its prefix with the token masked, and other bodies
// are taken as JSON with their secrets masked.
QByteArray DeviceSwitch::recordedBody(const QByteArray &path, const QByteArray &body, int limit)
{
    if (path == SimSwitchConfig::kUpgradePath)
        return "[" + QByteArray::number(body.size()) + " bytes]";
    if (path == SimSwitchConfig::kLogDownloadPath) {
        const QByteArray prefix = "x-download-token:";
        return body.startsWith(prefix) ? prefix + maskedSecret(body.mid(prefix.size())).toUtf8()
                                       : maskedSecret(body).toUtf8();
    }
    // Group 1 holds the key, the colon and the spacing, which the replacement puts back unchanged.
    // The value part steps over a backslash together with the character after it, so a complete
    // value such as "a\"b" is replaced up to its real closing quote.
    static const QRegularExpression confirmation(
        QStringLiteral("(\"secondary_authentication\"\\s*:\\s*)\"(?:[^\"\\\\]|\\\\.)*\""));
    QString text = QString::fromUtf8(maskSecretsInJson(body.left(limit)));
    text.replace(confirmation, QStringLiteral("\\1\"***\""));
    return text.toUtf8();
}

// Names the key of the "permission" object that a path depends on. The Get pages have no row and
// give an empty string, so a new path that changes something needs its own row here to be tied to
// a permission.
QString DeviceSwitch::permissionOf(const QByteArray &path)
{
    static const QHash<QByteArray, QString> needed{
        {SimSwitchConfig::kGeneralSetPath, QStringLiteral("parameter")},
        {SimSwitchConfig::kUserSetPath, QStringLiteral("parameter")},
        {SimSwitchConfig::kNetSetPath, QStringLiteral("parameter")},
        {SimSwitchConfig::kInfoSetPath, QStringLiteral("parameter")},
        {SimSwitchConfig::kResetPath, QStringLiteral("remote_reset")},
        {SimSwitchConfig::kRebootPath, QStringLiteral("remote_reboot")},
        {SimSwitchConfig::kUpgradeTokenPath, QStringLiteral("remote_upgrade")},
        {SimSwitchConfig::kUpgradePath, QStringLiteral("remote_upgrade")},
        {SimSwitchConfig::kLogSearchPath, QStringLiteral("log_search")},
        {SimSwitchConfig::kLogTokenPath, QStringLiteral("log_search")},
        {SimSwitchConfig::kLogDownloadPath, QStringLiteral("log_search")}};
    return needed.value(path);
}

// The name falls back in three steps: the switch's own name, the device's name, then its id. A
// reset puts back the factory's deviceName, and when that is empty the fallback applies again.
QString DeviceSwitch::deviceName() const
{
    if (!m_config.deviceName.isEmpty())
        return m_config.deviceName;
    return m_device->config().name.isEmpty() ? m_device->config().id : m_device->config().name;
}

// Confirms a request by the admin user's current password sent once more inside "data". Reset,
// reboot and the upgrade token ask for it; the upload itself relies on the token instead.
bool DeviceSwitch::secondaryAuthenticated(const QJsonObject &data) const
{
    const QJsonValue given = data.value(QLatin1String("secondary_authentication"));
    // The type is tested first because toString() turns a missing or non-text value into an empty
    // string, which must not be compared as if it had been given.
    return given.isString() && given.toString() == m_device->userPassword(m_device->adminUser());
}

// Picks the branch by the exact path and fills in the answer. The set and take helpers return
// false with an error code, which goes out with status 400, and a log entry is added after the
// helper has succeeded, so refused requests leave no entry. A path that matches no branch leaves
// the answer untouched.
void DeviceSwitch::answerSetting(const Request &request, Answer &answer)
{
    const QByteArray &path = request.path;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(request.body, &parseError);
    // Missing or mistyped levels turn into an empty object here, also when the body didn't parse.
    // The branches therefore need no null checks, and their own value checks refuse what is
    // absent.
    const QJsonObject data = document.object().value(QLatin1String("data")).toObject();
    const bool isJson = parseError.error == QJsonParseError::NoError && document.isObject();
    // The upload and the log download carry raw bytes; every other path JSON.
    if (!isJson && path != SimSwitchConfig::kUpgradePath && path != SimSwitchConfig::kLogDownloadPath) {
        switchRefusal(answer, 400, QStringLiteral("invalid_param"));
        return;
    }
    QString errorCode;
    if (path == SimSwitchConfig::kGeneralGetPath) {
        switchSuccess(answer, generalData());
    } else if (path == SimSwitchConfig::kGeneralSetPath) {
        const QJsonValue name = data.value(QLatin1String("device_name"));
        // Trimming serves the emptiness test alone: a name of blanks is refused, while " A " is
        // stored with its blanks.
        if (!name.isString() || name.toString().trimmed().isEmpty() || name.toString().size() > kMaxNameLength) {
            switchRefusal(answer, 400, QStringLiteral("invalid_param"));
            return;
        }
        // The model, serial number, version and MAC are the switch's own.
        m_config.deviceName = name.toString();
        addLog(QStringLiteral("Operate"), QStringLiteral("Modify device name"), -1, request.peer);
        switchSuccess(answer);
    } else if (path == SimSwitchConfig::kUserGetPath) {
        switchSuccess(answer, userData());
    } else if (path == SimSwitchConfig::kUserSetPath) {
        if (!setUser(data, errorCode)) {
            switchRefusal(answer, 400, errorCode);
            return;
        }
        addLog(QStringLiteral("Account"), QStringLiteral("Modify user"), -1, request.peer);
        switchSuccess(answer);
    } else if (path == SimSwitchConfig::kNetGetPath) {
        switchSuccess(answer, networkData());
    } else if (path == SimSwitchConfig::kNetSetPath) {
        if (!setNetwork(data, errorCode)) {
            switchRefusal(answer, 400, errorCode);
            return;
        }
        addLog(QStringLiteral("Operate"), QStringLiteral("Modify network"), -1, request.peer);
        switchSuccess(answer);
    } else if (path == SimSwitchConfig::kInfoSetPath) {
        if (!setPorts(data.value(QLatin1String("port")), errorCode)) {
            switchRefusal(answer, 400, errorCode);
            return;
        }
        addLog(QStringLiteral("Operate"), QStringLiteral("Modify port"), -1, request.peer);
        switchSuccess(answer);
    } else if (path == SimSwitchConfig::kResetPath) {
        if (!secondaryAuthenticated(data)) {
            switchRefusal(answer, 400, QStringLiteral("secondary_authentication_error"));
            return;
        }
        // The reset leaves the log alone, so its own entry joins the earlier ones. The answer
        // below is a 400 with "param_changed" although the reset has been carried out; a client
        // has to tell that code from a real refusal.
        resetSettings();
        addLog(QStringLiteral("System"), QStringLiteral("Restore defaults"), -1, request.peer);
        // The switch tells that its parameters went back to the factory's.
        switchRefusal(answer, 400, QStringLiteral("param_changed"));
    } else if (path == SimSwitchConfig::kRebootPath) {
        if (!secondaryAuthenticated(data)) {
            switchRefusal(answer, 400, QStringLiteral("secondary_authentication_error"));
            return;
        }
        ++m_reboots;
        addLog(QStringLiteral("System"), QStringLiteral("Reboot"), -1, request.peer);
        switchSuccess(answer);
        // A configured time of 0 or less becomes 1 ms, so the answer to an accepted reboot carries
        // a positive rebootMs.
        answer.rebootMs = qMax(1, m_config.rebootMs);
    } else if (path == SimSwitchConfig::kUpgradeTokenPath) {
        QString token;
        if (!takeUpgradeToken(data, token, errorCode)) {
            switchRefusal(answer, 400, errorCode);
            return;
        }
        switchSuccess(answer, QJsonObject{{QStringLiteral("upgrade_token"), token}});
    } else if (path == SimSwitchConfig::kUpgradePath) {
        if (!takeFirmware(request, errorCode)) {
            switchRefusal(answer, 400, errorCode);
            return;
        }
        addLog(QStringLiteral("System"), QStringLiteral("Upgrade"), -1, request.peer);
        switchSuccess(answer);
        // The new firmware starts as a reboot does.
        answer.rebootMs = qMax(1, m_config.rebootMs);
    } else if (path == SimSwitchConfig::kLogSearchPath) {
        bool valid = false;
        const QJsonArray found = searchLog(data, valid);
        if (!valid) {
            switchRefusal(answer, 400, QStringLiteral("invalid_param"));
            return;
        }
        switchSuccess(answer, QJsonObject{{QStringLiteral("log"), found}});
    } else if (path == SimSwitchConfig::kLogTokenPath) {
        // A new request replaces a token not yet used, so the latest one counts. It travels in the
        // x-download-token header, and the body is an empty success.
        m_logToken = switchToken();
        switchSuccess(answer);
        answer.headers.append({QByteArrayLiteral("x-download-token"), m_logToken.toLatin1()});
    } else if (path == SimSwitchConfig::kLogDownloadPath) {
        const QByteArray expected = "x-download-token:" + m_logToken.toLatin1();
        // The empty test matters: with no token outstanding, the expected text is the bare prefix,
        // and a body of just "x-download-token:" would match it. Whitespace around the body is
        // ignored.
        if (m_logToken.isEmpty() || request.body.trimmed() != expected) {
            switchRefusal(answer, 400, QStringLiteral("token_error"));
            return;
        }
        // One token serves one download; the next needs a new one from the token path.
        m_logToken.clear();
        answer.status = 200;
        answer.contentType = "text/plain; charset=utf-8";
        answer.body = logText();
    }
}

// "device_type" is the model's text here, not the 64-bit type word of the same name in the port
// status. The serial number goes out as a double, which is exact up to 2^53.
QJsonObject DeviceSwitch::generalData() const
{
    return QJsonObject{{QStringLiteral("device_name"), deviceName()},
                       {QStringLiteral("device_type"), m_config.modelName},
                       {QStringLiteral("port_num"), m_config.ports.size()},
                       {QStringLiteral("device_id"), double(m_config.serial)},
                       {QStringLiteral("firmware_version"), m_device->config().firmware},
                       {QStringLiteral("mac"), m_device->config().mac}};
}

QJsonObject DeviceSwitch::userData() const
{
    const QString user = m_device->adminUser();
    return QJsonObject{{QStringLiteral("user_info"),
                        QJsonObject{{QStringLiteral("username"), user},
                                    {QStringLiteral("password"), m_device->userPassword(user)}}},
                       {QStringLiteral("permission"), m_config.permission}};
}

QJsonObject DeviceSwitch::networkData() const
{
    // The web port first; the last entry is the port the client logs in at.
    const QJsonArray ports{QJsonObject{{QStringLiteral("name"), QStringLiteral("https")},
                                       {QStringLiteral("internal_port"), m_device->httpPort()}},
                           QJsonObject{{QStringLiteral("name"), QStringLiteral("sdk")},
                                       {QStringLiteral("internal_port"), m_device->sdkPort()}}};
    // The addresses are the stored ones, so after a move that setNetwork answers with
    // "network_changed" this page shows the new address.
    return QJsonObject{{QStringLiteral("wan"), m_config.wan}, {QStringLiteral("port"), ports}};
}

// Both parts of the request, "permission" and "user_info", are optional and either may come alone.
// They are checked against copies first, and errorCode starts as the general one so that the plain
// returns need not set it.
bool DeviceSwitch::setUser(const QJsonObject &data, QString &errorCode)
{
    errorCode = QStringLiteral("invalid_param");
    const QJsonValue permissionValue = data.value(QLatin1String("permission"));
    QJsonObject permission = m_config.permission;
    if (!permissionValue.isUndefined()) {
        if (!permissionValue.isObject())
            return false;
        const QJsonObject given = permissionValue.toObject();
        for (auto it = given.constBegin(); it != given.constEnd(); ++it) {
            // A key must already exist in the stored permissions, and one unknown key or
            // non-boolean refuses the whole request. Keys left out keep their value:
            // {"log_search": false} changes that one and no other.
            if (!permission.contains(it.key()) || !it.value().isBool())
                return false;
            permission.insert(it.key(), it.value());
        }
    }
    const QJsonValue userInfo = data.value(QLatin1String("user_info"));
    const QString user = m_device->adminUser();
    QString newPassword;
    if (!userInfo.isUndefined()) {
        const QJsonObject info = userInfo.toObject();
        const QJsonValue name = info.value(QLatin1String("username"));
        const QJsonValue password = info.value(QLatin1String("password"));
        // The user can't be renamed: the name must repeat the admin user's. The new password has 1
        // to 64 characters. A "user_info" that isn't an object has become an empty one above and
        // fails here.
        if (!userInfo.isObject() || !name.isString() || name.toString() != user || !password.isString()
            || password.toString().isEmpty() || password.toString().size() > kMaxNameLength)
            return false;
        const QJsonValue current = data.value(QLatin1String("current_password"));
        // The old password stands in "data" beside "user_info", not inside it. A wrong one has its
        // own code, so the client can tell it from a malformed request.
        if (!current.isString() || current.toString() != m_device->userPassword(user)) {
            errorCode = QStringLiteral("password_error");
            return false;
        }
        newPassword = password.toString();
    }
    // Nothing changes unless the whole request holds.
    m_config.permission = permission;
    // Empty means that no "user_info" was given, since an empty new password has been refused
    // above.
    if (!newPassword.isEmpty()) {
        m_device->setUserPassword(user, newPassword);
        qCDebug(lcDevsim, "devsim: %s: switch user's password changed", qPrintable(m_device->config().id));
    }
    return true;
}

// There are three outcomes. A malformed request is refused and changes nothing; a loopback address
// is listened at and then stored; any other IPv4 address is stored too, but reported as
// "network_changed" through a false return.
bool DeviceSwitch::setNetwork(const QJsonObject &data, QString &errorCode)
{
    errorCode = QStringLiteral("invalid_param");
    const QJsonValue wanValue = data.value(QLatin1String("wan"));
    if (!wanValue.isObject())
        return false;
    const QJsonObject given = wanValue.toObject();
    // The given keys are laid over a copy of the stored ones, so a request may name just what it
    // changes. Keys that aren't stored already are refused.
    QJsonObject wan = m_config.wan;
    for (auto it = given.constBegin(); it != given.constEnd(); ++it) {
        // This is the one key of the page that holds a number; the others must be texts.
        const bool number = it.key() == QLatin1String("ipv6_prefixlen");
        if (!wan.contains(it.key()) || (number ? !it.value().isDouble() : !it.value().isString()))
            return false;
        wan.insert(it.key(), it.value());
    }
    // Four decimal parts, as the switch's page takes them (no short forms).
    static const QRegularExpression dotted(QStringLiteral("^[0-9]{1,3}(\\.[0-9]{1,3}){3}$"));
    const QString typed = wan.value(QLatin1String("ip_address")).toString();
    const QHostAddress address(typed);
    if (!dotted.match(typed).hasMatch() || address.protocol() != QAbstractSocket::IPv4Protocol)
        return false;
    if (isLoopbackAddress(address)) {
        // The switch answers at its new address, where the client logs in again.
        QString error;
        // Listening comes before storing: if the address can't be opened, the old settings stay
        // and the client gets "request_failed".
        if (!m_device->listenAlso(address, error)) {
            qCDebug(lcDevsim, "devsim: %s: %s", qPrintable(m_device->config().id), qPrintable(error));
            errorCode = QStringLiteral("request_failed");
            return false;
        }
        m_config.wan = wan;
        return true;
    }
    // An address beyond this machine: the switch moved where nobody reaches it.
    m_config.wan = wan;
    // False doesn't stand for "unchanged" here, as the address has just been stored. It makes
    // answerSetting send the 400 with this code, and for that reason no "Modify network" entry is
    // logged.
    errorCode = QStringLiteral("network_changed");
    return false;
}

// Takes a list of partial port entries, found by their "index". All of them are applied to a copy
// that replaces the stored list at the end, so one bad entry leaves every port as it was.
bool DeviceSwitch::setPorts(const QJsonValue &ports, QString &errorCode)
{
    errorCode = QStringLiteral("invalid_param");
    if (!ports.isArray())
        return false;
    // A port listed twice is changed twice in this copy, the second entry building on the first.
    QList<SimSwitchPort> changed = m_config.ports;
    for (const QJsonValue &value : ports.toArray()) {
        const QJsonObject entry = value.toObject();
        // A missing, non-numeric or fractional index becomes -1 and is looked up as that; a
        // negative row refuses the request.
        const int row = rowOfPort(entry.value(QLatin1String("index")).toInt(-1));
        if (!value.isObject() || row < 0)
            return false;
        SimSwitchPort &port = changed[row];
        const QJsonValue rate = entry.value(QLatin1String("port_rate"));
        const QJsonValue duplex = entry.value(QLatin1String("port_duplex"));
        // toInt(-1) gives -1 for a fraction, so a rate of 1.5 fails the range test instead of
        // being rounded. Rates run from 0 to 3, duplex from 0 to 2.
        if ((!rate.isUndefined() && (!rate.isDouble() || rate.toInt(-1) < 0 || rate.toInt(-1) > 3))
            || (!duplex.isUndefined() && (!duplex.isDouble() || duplex.toInt(-1) < 0 || duplex.toInt(-1) > 2)))
            return false;
        for (const char *key : {"flow_ctrl", "port_switch", "poe_switch", "far_switch"}) {
            const QJsonValue flag = entry.value(QLatin1String(key));
            if (!flag.isUndefined() && !flag.isBool())
                return false;
        }
        // This has to come before the rate, whose check looks at the new mode. The toBool default
        // keeps the port's present value when the key is absent, as with the flags below.
        port.farSwitch = entry.value(QLatin1String("far_switch")).toBool(port.farSwitch);
        // Sending the present rate again is accepted in long-distance mode, so a client may return
        // a port's full settings. A different rate is refused if the mode is on in the request or
        // still on in the stored port: with far_switch stored as true, an entry with far_switch
        // false and a new port_rate fails, and the mode must be switched off in a request of its
        // own first.
        if (!rate.isUndefined() && rate.toInt() != port.rate) {
            // A long-distance port runs at its fixed rate.
            if (port.farSwitch || m_config.ports.at(row).farSwitch) {
                errorCode = QStringLiteral("farswitch_is_open");
                return false;
            }
            port.rate = rate.toInt();
        }
        port.duplex = duplex.toInt(port.duplex);
        port.flowControl = entry.value(QLatin1String("flow_ctrl")).toBool(port.flowControl);
        port.portSwitch = entry.value(QLatin1String("port_switch")).toBool(port.portSwitch);
        port.poe = entry.value(QLatin1String("poe_switch")).toBool(port.poe);
    }
    // The traffic up to now ran on the old settings; a PoE output switched
    // over is reported as the switch reports one switched by hand.
    advance();
    // The alarms come from comparing the copy with the stored ports, so they must be collected
    // before the list is replaced below. Rows match because the copy is never resized or
    // reordered.
    QJsonArray portAlarms;
    for (int row = 0; row < changed.size(); ++row) {
        const SimSwitchPort &port = changed.at(row);
        if (port.poe == m_config.ports.at(row).poe)
            continue;
        portAlarms.append(QJsonObject{{QStringLiteral("port"), port.index},
                                      {QStringLiteral("port_name"), port.name},
                                      {QStringLiteral("port_category"), port.category},
                                      {QStringLiteral("poe_state"),
                                       port.poe ? QStringLiteral("poe open") : QStringLiteral("poe close")}});
    }
    m_config.ports = changed;
    // This second call is the first to run with the new settings in place; the one above closed
    // the time under the old ones.
    advance();
    // One alarm carries all the ports whose PoE output changed. A request that leaves every output
    // as it was sends none.
    if (!portAlarms.isEmpty()) {
        QJsonObject report;
        sendAlarm(false,
                  QJsonArray{QJsonObject{{QStringLiteral("time"), clockText()},
                                         {QStringLiteral("system_alarm"), QJsonArray()},
                                         {QStringLiteral("port_alarm"), portAlarms}}},
                  report);
    }
    return true;
}

void DeviceSwitch::resetSettings()
{
    // The factory's names, port settings and permissions; the address and the
    // password stay, so the switch is still reached and logged in to.
    advance();
    // Ports are matched by number, not by row, and a port without a factory counterpart keeps its
    // settings. Just the fields that setPorts can change are put back.
    for (SimSwitchPort &port : m_config.ports) {
        for (const SimSwitchPort &factory : qAsConst(m_factory.ports)) {
            if (factory.index != port.index)
                continue;
            port.rate = factory.rate;
            port.duplex = factory.duplex;
            port.flowControl = factory.flowControl;
            port.portSwitch = factory.portSwitch;
            port.farSwitch = factory.farSwitch;
            port.poe = factory.poe;
        }
    }
    m_config.deviceName = m_factory.deviceName;
    m_config.permission = m_factory.permission;
    ++m_resets;
}

// The first half of an upgrade: checks the announced file and hands out the token for the upload.
// What is announced here is kept, because takeFirmware compares the upload with it.
bool DeviceSwitch::takeUpgradeToken(const QJsonObject &data, QString &token, QString &errorCode)
{
    if (!secondaryAuthenticated(data)) {
        errorCode = QStringLiteral("secondary_authentication_error");
        return false;
    }
    errorCode = QStringLiteral("invalid_param");
    const QJsonValue name = data.value(QLatin1String("file_name"));
    const QJsonValue size = data.value(QLatin1String("file_size"));
    const QJsonValue head = data.value(QLatin1String("upgrade_head"));
    if (!name.isString() || name.toString().isEmpty() || !size.isDouble() || !head.isArray())
        return false;
    const double fileSize = size.toDouble();
    // The size must be a whole number of at least 1: 1000.5 is cut to 1000, differs from itself
    // and is refused.
    if (fileSize < 1 || fileSize != double(qint64(fileSize)))
        return false;
    if (fileSize > kMaxFirmwareBytes) {
        errorCode = QStringLiteral("file_too_large");
        return false;
    }
    // The head holds the file's first bytes, as many as there are up to 1024.
    const QJsonArray headBytes = head.toArray();
    // A file of 300 bytes must come with 300 entries, one of 5000 bytes with 1024.
    if (headBytes.size() != qMin<qint64>(kHeadBytes, qint64(fileSize)))
        return false;
    QByteArray bytes;
    for (const QJsonValue &byte : headBytes) {
        // toInt() gives 0 for a fraction, so 12.5 differs from it and is refused along with values
        // outside 0 to 255.
        if (!byte.isDouble() || byte.toDouble() < 0 || byte.toDouble() > 255 || byte.toDouble() != byte.toInt())
            return false;
        bytes.append(char(byte.toInt()));
    }
    // Nothing is stored until every check has passed, so a refused request leaves an earlier token
    // and its file usable. An accepted one replaces both.
    m_upgradeName = name.toString();
    m_upgradeSize = qint64(fileSize);
    m_upgradeHead = bytes;
    m_upgradeToken = switchToken();
    token = m_upgradeToken;
    return true;
}

// The second half of an upgrade: the upload must bring the token in its header, have the announced
// size and begin with the announced head. A failed check leaves the token valid, so the client can
// send the file again without asking for a new one.
bool DeviceSwitch::takeFirmware(const Request &request, QString &errorCode)
{
    const QString token = QString::fromLatin1(request.headers.value("x-upgrade-token"));
    // Without the empty test, a request lacking the header would match the token once it has been
    // cleared.
    if (m_upgradeToken.isEmpty() || token != m_upgradeToken) {
        errorCode = QStringLiteral("token_error");
        return false;
    }
    if (request.body.size() != m_upgradeSize) {
        errorCode = QStringLiteral("file_size_error");
        return false;
    }
    if (!request.body.startsWith(m_upgradeHead)) {
        errorCode = QStringLiteral("file_head_error");
        return false;
    }
    // The token is spent by the first accepted upload.
    m_upgradeToken.clear();
    ++m_upgrades;
    // Name, size and SHA-256 are kept for settingsState and the content is not. The reported
    // firmware version doesn't change by an upload.
    m_firmwareReceived = QJsonObject{
        {QStringLiteral("file_name"), m_upgradeName},
        {QStringLiteral("size"), double(request.body.size())},
        {QStringLiteral("sha256"),
         QString::fromLatin1(QCryptographicHash::hash(request.body, QCryptographicHash::Sha256).toHex())}};
    return true;
}

// Runs its work once, at the first use of the log. A configured log is taken as it is; otherwise
// the start of the device's current day is made up from the ports that are online at that moment.
void DeviceSwitch::ensureLog()
{
    if (m_logMade)
        return;
    m_logMade = true;
    if (!m_config.log.isEmpty())
        return;
    // The day's start: power on, then each port that has a link coming up.
    const QDate today = m_device->now().date();
    QList<SimSwitchLogEntry> entries;
    SimSwitchLogEntry powerOn;
    powerOn.mainType = QStringLiteral("System");
    powerOn.subType = QStringLiteral("Power on");
    powerOn.at = QDateTime(today, QTime(0, 0, 5));
    entries.append(powerOn);
    int second = 10;
    for (const SimSwitchPort &port : qAsConst(m_config.ports)) {
        if (!port.online())
            continue;
        SimSwitchLogEntry linkUp;
        linkUp.mainType = QStringLiteral("Alarm");
        linkUp.subType = QStringLiteral("Link up");
        // Each online port takes the next second and offline ones take none: with ports 1 and 3
        // online, their entries stand at 00:00:10 and 00:00:11, after the power-on at 00:00:05.
        linkUp.at = QDateTime(today, QTime(0, 0, 0).addSecs(second++));
        linkUp.port = port.index;
        linkUp.ip = port.ip;
        entries.append(linkUp);
    }
    m_config.log = entries + m_config.log;
}

void DeviceSwitch::addLog(const QString &mainType, const QString &subType, int port, const QString &ip)
{
    // This must precede the append: with an entry already in the list, ensureLog would take the
    // log for a configured one and leave out the day's start.
    ensureLog();
    SimSwitchLogEntry entry;
    entry.mainType = mainType;
    entry.subType = subType;
    entry.at = m_device->now();
    entry.port = port;
    entry.ip = ip;
    m_config.log.append(entry);
}

// Filters the log by time range and main type. The valid flag separates an unusable range from a
// search without matches, as both return an empty array.
QJsonArray DeviceSwitch::searchLog(const QJsonObject &data, bool &valid)
{
    ensureLog();
    const QDateTime start(QDate::fromString(data.value(QLatin1String("start_date")).toString(),
                                            QStringLiteral("MM/dd/yyyy")),
                          QTime::fromString(data.value(QLatin1String("start_time")).toString(),
                                            QStringLiteral("hh:mm:ss")));
    const QDateTime end(QDate::fromString(data.value(QLatin1String("end_date")).toString(),
                                          QStringLiteral("MM/dd/yyyy")),
                        QTime::fromString(data.value(QLatin1String("end_time")).toString(),
                                          QStringLiteral("hh:mm:ss")));
    const QString mainType = data.value(QLatin1String("main_type")).toString(QStringLiteral("All"));
    // The dates decide this: a time that doesn't parse becomes midnight in QDateTime when its date
    // is valid. An end without "end_time" therefore lies at the start of its day.
    valid = start.isValid() && end.isValid();
    QJsonArray found;
    if (!valid)
        return found;
    for (const SimSwitchLogEntry &entry : qAsConst(m_config.log)) {
        // The device's clock is local time without a zone; compare as such.
        const QDateTime at(entry.at.date(), entry.at.time());
        // Both ends of the range belong to it, so an entry at exactly the end time is found. A
        // start after the end is valid and finds nothing.
        if (at < start || at > end || (mainType != QLatin1String("All") && mainType != entry.mainType))
            continue;
        // An entry that names no port has null here, not the -1 it is stored with.
        found.append(QJsonObject{{QStringLiteral("main_type"), entry.mainType},
                                 {QStringLiteral("sub_type"), entry.subType},
                                 {QStringLiteral("start_date"), entry.at.toString(QLatin1String(kLogDate))},
                                 {QStringLiteral("start_time"), entry.at.toString(QLatin1String(kLogTime))},
                                 {QStringLiteral("port"), entry.port < 0 ? QJsonValue() : QJsonValue(entry.port)},
                                 {QStringLiteral("ip"), entry.ip}});
    }
    return found;
}

// One line per entry, its fields parted by two spaces, with port and address left out when the
// entry has none: "2024-05-01 00:00:10  Alarm  Link up  port 3". It isn't const because ensureLog
// may have to fill the log first.
QByteArray DeviceSwitch::logText()
{
    ensureLog();
    QByteArray text;
    for (const SimSwitchLogEntry &entry : qAsConst(m_config.log)) {
        QStringList fields{entry.at.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), entry.mainType, entry.subType};
        if (entry.port >= 0)
            fields.append(QStringLiteral("port %1").arg(entry.port));
        if (!entry.ip.isEmpty())
            fields.append(entry.ip);
        text += fields.join(QStringLiteral("  ")).toUtf8() + "\n";
    }
    return text;
}

// A snapshot of what the settings paths have changed. Being const, it doesn't call ensureLog, so
// "log_entries" is 0 until the log is first used, unless one was configured.
QJsonObject DeviceSwitch::settingsState() const
{
    const QString user = m_device->adminUser();
    QStringList addresses{QStringLiteral("127.0.0.1")};
    addresses += m_device->extraAddresses();
    // Works on a copy, so version and count don't enter the stored record. Before the first
    // accepted upload these two are the object's only keys.
    QJsonObject firmware = m_firmwareReceived;
    firmware.insert(QStringLiteral("version"), m_device->config().firmware);
    firmware.insert(QStringLiteral("upgrades"), m_upgrades);
    const QJsonObject account{{QStringLiteral("username"), user},
                              {QStringLiteral("password"), m_device->userPassword(user)}};
    return QJsonObject{{QStringLiteral("name"), deviceName()},
                       {QStringLiteral("user"), account},
                       {QStringLiteral("permission"), m_config.permission},
                       {QStringLiteral("wan"), m_config.wan},
                       {QStringLiteral("addresses"), QJsonArray::fromStringList(addresses)},
                       {QStringLiteral("firmware"), firmware},
                       {QStringLiteral("reboots"), m_reboots},
                       {QStringLiteral("resets"), m_resets},
                       {QStringLiteral("log_entries"), m_config.log.size()}};
}
