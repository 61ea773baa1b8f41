// devsim's managed switch as the client's configuration window uses it: the
// switch's name, its user with the password check and the permissions it
// keeps, its address (a loopback address served at once), its ports'
// settings, reset and reboot behind the password, the firmware upgrade with
// its token, the log search and download, and the permissions that refuse.
#include "httpconnection.h"
#include "protocolclient.h"

#include "support/devsimprocess.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QTcpSocket>
#include <QtTest>

namespace {

// Used for every device's user and as the default password of login(). The rows that need a wrong
// password use another text, and some tests compare with this constant to tell the two cases
// apart.
const char kPassword[] = "Switch2024!";
// Limit for a single connect, request or retry loop, not for a whole test. A step that succeeds
// sooner ends sooner.
const int kWaitMs = TestTimeScale::ms(30000);

// The paths are plain char arrays because they are used in three ways: as bytes for post(), as
// text in control commands and as row names. The four "Get" paths answer without a permission; the
// others are refused to a login without the flags, as permissionsRefuse checks.
const char kGeneralGet[] = "/API/switch/SystemConfig/General/Get";
const char kGeneralSet[] = "/API/switch/SystemConfig/General/Set";
const char kUserGet[] = "/API/switch/SystemConfig/User/Get";
const char kUserSet[] = "/API/switch/SystemConfig/User/Set";
const char kNetGet[] = "/API/switch/NetworkConfig/NetBase/Get";
const char kNetSet[] = "/API/switch/NetworkConfig/NetBase/Set";
const char kInfoGet[] = "/API/switch/portConfig/info/Get";
const char kInfoSet[] = "/API/switch/portConfig/info/Set";
const char kReset[] = "/API/switch/Maintenance/Reset/Set";
const char kReboot[] = "/API/switch/Maintenance/DeviceReboot/Set";
const char kUpgradeToken[] = "/API/switch/Maintenance/SystemUpgrade/Token";
const char kUpgrade[] = "/API/switch/Maintenance/SystemUpgrade/Upgrade";
const char kLogSearch[] = "/API/switch/Maintenance/Log/Search";
const char kLogToken[] = "/API/switch/Maintenance/Log/Token";
const char kLogDownload[] = "/API/switch/Maintenance/Log/Download";

// The switch reads a request's values from a "data" object, the same shape in which its replies
// carry them.
QJsonObject wrapped(const QJsonObject &data)
{
    return QJsonObject{{"data", data}};
}

QByteArray text(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// These five flags are the switch's whole set: permissionsGrantedByControl compares the result
// with the complete "permission" object. A flag added to the switch has to be added here as well,
// or that comparison fails.
QJsonObject allPermissions(bool value)
{
    QJsonObject permission;
    for (const char *key : {"log_search", "parameter", "remote_reboot", "remote_upgrade", "remote_reset"})
        permission.insert(key, value);
    return permission;
}

// The bytes depend on the position alone, so a shorter file is the beginning of a longer one. The
// values wrap at 256: position 36 gives 255, position 37 gives 262 and is stored as 6. The upgrade
// rows rely on this to send a file whose head is right and whose length is not.
QByteArray firmware(int size)
{
    QByteArray bytes;
    for (int i = 0; i < size; ++i)
        bytes.append(char((i * 7 + 3) & 0xff));
    return bytes;
}

// count bytes from the start of the file, zeros past its end.
QJsonArray headOf(const QByteArray &bytes, int count)
{
    // Values are sent as 0 to 255, so the cast to quint8 keeps high bytes from turning negative. A
    // 300-byte file asked for 1024 values gives its 300 bytes and then 724 zeros.
    QJsonArray head;
    for (int i = 0; i < count; ++i)
        head.append(i < bytes.size() ? int(quint8(bytes.at(i))) : 0);
    return head;
}

} // namespace

// All tests share one devsim process, but most groups have a switch of their own, so a changed
// name, password or address stays out of the other groups' way. Within a switch the order counts:
// rows build on the state the rows before them left, and the log tests look for entries that the
// start and earlier tests produced.
class tst_DevsimSwitchSettings : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void generalNameIsKept_data();
    void generalNameIsKept();
    void userChangesNeedTheCurrentPassword_data();
    void userChangesNeedTheCurrentPassword();
    void addressChange_data();
    void addressChange();
    void portSettings_data();
    void portSettings();
    void resetAndRebootNeedThePassword_data();
    void resetAndRebootNeedThePassword();
    void rebootComesBack();
    void upgradeChecksTokenSizeAndHead_data();
    void upgradeChecksTokenSizeAndHead();
    void logSearch_data();
    void logSearch();
    void logDownloadTakesItsToken();
    void permissionsRefuse_data();
    void permissionsRefuse();
    void permissionsGrantedByControl();
    void faultsOnAWrite_data();
    void faultsOnAWrite();

private:
    // Logs in over the SDK port (host) and keeps the login, whose session opens the HTTP side.
    bool login(const QString &device, const QString &password = kPassword,
               const QString &host = QStringLiteral("127.0.0.1"));
    // Sends one request with the session stored by login() for that device. The reply has status 0
    // when no connection could be opened, which the reboot test uses as the sign of a switch that
    // is down.
    HttpConnection::Reply post(const QString &device, const QByteArray &path, const QByteArray &body,
                               const QByteArray &extraHeaders = {}, const QString &host = QStringLiteral("127.0.0.1"));
    // Reads through the switch's HTTPS side. The tests compare this with settings(), which asks
    // devsim's control port, so a value has to be both stored and reported correctly. A reply
    // without "data" gives an empty object.
    QJsonObject dataOf(const QString &device, const QByteArray &path)
    {
        return post(device, path, "{}").json().value("data").toObject();
    }
    // Asks devsim directly, without a session or permission, so it also works while the switch is
    // rebooting or refuses its user.
    QJsonObject settings(const QString &device)
    {
        return m_devsim.control({{"cmd", "switch_state"}, {"device", device}}).value("settings").toObject();
    }
    QJsonObject portState(const QString &device, int index);
    // The body of the device's last HTTP request as its request list keeps it.
    QString lastRecordedBody(const QString &device)
    {
        const QJsonArray requests =
            m_devsim.control({{"cmd", "http_requests"}, {"device", device}}).value("requests").toArray();
        return requests.isEmpty() ? QString() : requests.last().toObject().value("body").toString();
    }

    // The first member, so it is destroyed last, after the maps that belong to its devices.
    DevsimProcess m_devsim;
    // Owns the clients, one for each device. A client is kept because its login session is what
    // the HTTP side accepts; login() replaces the entry and cleanupTestCase deletes what is left.
    QMap<QString, ProtocolClient *> m_logins;
    QMap<QString, QPair<QByteArray, QByteArray>> m_sessions; // token, cookie
};

void tst_DevsimSwitchSettings::initTestCase()
{
    const QJsonArray users{DevsimProcess::user("admin", kPassword)};
    // Five ports with a gap in the numbering, so an index is not a position in the list: port 9 is
    // the fifth entry. Port 4 starts with long distance on, which portSettings needs for its
    // refused rate change.
    const QJsonArray ports{QJsonObject{{"index", 1}},
                           QJsonObject{{"index", 2}, {"port_rate", 0}},
                           QJsonObject{{"index", 3}},
                           QJsonObject{{"index", 4}, {"far_switch", true}},
                           QJsonObject{{"index", 9}}};
    // The neighbour on port 1 is what makes that port's link come up at the start, and logSearch
    // expects the entry.
    const QJsonObject neighbours{
        {"1", QJsonArray{QJsonObject{
                  {"dev_mac", "AA:BB:CC:00:00:01"}, {"dev_ip", "192.168.1.11"}, {"dev_type", "ipc"}}}}};
    // The extra values go into the inner "switch" object and replace a default of the same key.
    // The outer fields are the same for every device.
    auto device = [&](const QString &id, const QJsonObject &extra) {
        QJsonObject sw{{"ports", ports}, {"neighbours", neighbours}, {"name", "Floor 2"}, {"serial", 7700123}};
        for (auto it = extra.constBegin(); it != extra.constEnd(); ++it)
            sw.insert(it.key(), it.value());
        // The address is configured with dashes, while generalNameIsKept expects it back with
        // colons.
        return QJsonObject{{"id", id},       {"class", "switch"}, {"https", true},      {"users", users},
                           {"firmware", "V1.2.3"}, {"mac", "00-1C-27-99-00-02"}, {"switch", sw}};
    };
    // "far" reboots for 300 seconds, longer than the test needs, so it can be observed while down.
    // "near" is back after 0.2 seconds, so it can be restarted again and again. "limited" starts
    // with every permission off.
    const QJsonArray devices{device("cfg", {}), device("user", {}), device("net", {}), device("ports", {}),
                             device("far", {{"reboot_seconds", 300}}), device("near", {{"reboot_seconds", 0.2}}),
                             device("limited", {{"permission", allPermissions(false)}})};
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", devices}}), qPrintable(m_devsim.errorText()));
    // Every device needs its login before the tests start, since post() takes its token and cookie
    // from there.
    for (const QJsonValue &value : devices)
        QVERIFY(login(value.toObject().value("id").toString()));
}

void tst_DevsimSwitchSettings::cleanupTestCase()
{
    // qDeleteAll deletes the clients but leaves their pointers in the map, so the map is cleared
    // right after.
    qDeleteAll(m_logins);
    m_logins.clear();
    m_devsim.stop();
}

// Opens a new login and makes it the device's current one. It can be called again after a failure,
// which the retry loops use while a switch restarts. The stored token and cookie change only on
// success.
bool tst_DevsimSwitchSettings::login(const QString &device, const QString &password, const QString &host)
{
    auto *client = new ProtocolClient;
    // The old client is taken out of the map and deleted before the new one goes in, which ends
    // the old connection. take() gives null for a device not yet known, and deleting null does
    // nothing. The new client is in the map before anything can fail, so it is never lost on an
    // early return.
    delete m_logins.take(device);
    m_logins.insert(device, client);
    if (!client->connectTo(m_devsim.devicePort(device), kWaitMs, host))
        return false;
    const QJsonObject reply = client->login("admin", password);
    if (reply.value("status").toInt() != int(devsim::LoginOk))
        return false;
    const QJsonObject http = reply.value("http").toObject();
    // Stored as bytes because post() puts them into the header text as they are.
    m_sessions.insert(device, {http.value("token").toString().toLatin1(), http.value("cookie").toString().toLatin1()});
    return true;
}

HttpConnection::Reply tst_DevsimSwitchSettings::post(const QString &device, const QByteArray &path,
                                                     const QByteArray &body, const QByteArray &extraHeaders,
                                                     const QString &host)
{
    // A new connection for each request, so one that a restart or refusal closed cannot affect the
    // next request.
    HttpConnection connection;
    if (!connection.open(m_devsim.httpPort(device), true, kWaitMs, host))
        return {};
    // The session is looked up by device and not by host, so a request to a switch's second
    // address carries the same token and cookie. A device without a login gives empty values.
    const QPair<QByteArray, QByteArray> session = m_sessions.value(device);
    // The time in the query is fixed, with its space written as %20. Each extra header has to
    // bring its own line end, because the text is appended unchanged after the cookie line.
    return connection.post(path + "?2026-01-02%2003:04:05", body,
                           "X-csrftoken: " + session.first + "\r\nCookie: " + session.second + "\r\n" + extraHeaders,
                           kWaitMs);
}

// Searches by the port's "index" value, not by position in the array. An unknown port gives an
// empty object, whose values then compare unequal to any expected one.
QJsonObject tst_DevsimSwitchSettings::portState(const QString &device, int index)
{
    const QJsonArray ports = m_devsim.control({{"cmd", "switch_state"}, {"device", device}}).value("ports").toArray();
    for (const QJsonValue &port : ports) {
        if (port.toObject().value("index").toInt() == index)
            return port.toObject();
    }
    return {};
}

void tst_DevsimSwitchSettings::generalNameIsKept_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("name"); // the name afterwards
    // The sent "port_num" of 3 has to be ignored: the test body expects 5, the number of
    // configured ports, after every row.
    QTest::newRow("new name, the read-only fields sent back")
        << text(wrapped({{"device_name", "Hall"}, {"device_type", "other"}, {"port_num", 3}})) << 200 << "Hall";
    // The refused rows expect the name the first row stored, so that row has to stay ahead of
    // them.
    QTest::newRow("empty name refused") << text(wrapped({{"device_name", ""}})) << 400 << "Hall";
    QTest::newRow("name missing refused") << text(wrapped({{"mac", "00:00:00:00:00:00"}})) << 400 << "Hall";
    // The body is sent as plain text, without text() and wrapped(), so the switch has to turn it
    // down before it can look for a name.
    QTest::newRow("not JSON refused") << QByteArray("device_name=Yard") << 400 << "Hall";
    // A valid name after three refusals shows that the refusals did not block later changes.
    QTest::newRow("second name") << text(wrapped({{"device_name", "Yard gate"}})) << 200 << "Yard gate";
}

void tst_DevsimSwitchSettings::generalNameIsKept()
{
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(QString, name);
    const HttpConnection::Reply reply = post("cfg", kGeneralSet, body);
    QCOMPARE(reply.status, status);
    // Every refused row here has the same error code, whether the name is empty, missing or
    // unreadable.
    if (status != 200)
        QCOMPARE(reply.json().value("error_code").toString(), QString("invalid_param"));
    // The name is read over HTTPS and from the control port, so an answer that merely repeats the
    // request would not pass.
    const QJsonObject general = dataOf("cfg", kGeneralGet);
    QCOMPARE(general.value("device_name").toString(), name);
    QCOMPARE(settings("cfg").value("name").toString(), name);
    // What the switch is stays as it is, whatever was sent.
    QCOMPARE(general.value("port_num").toInt(), 5);
    // This number is the "serial" given in initTestCase, and the firmware version and address
    // below come from there too.
    QCOMPARE(general.value("device_id").toInt(), 7700123);
    QCOMPARE(general.value("firmware_version").toString(), QString("V1.2.3"));
    QCOMPARE(general.value("mac").toString(), QString("00:1C:27:99:00:02"));
    QVERIFY(!general.value("device_type").toString().isEmpty());
}

void tst_DevsimSwitchSettings::userChangesNeedTheCurrentPassword_data()
{
    QTest::addColumn<QJsonObject>("data");
    QTest::addColumn<QString>("errorCode"); // empty: accepted
    QTest::addColumn<QString>("password");  // the password afterwards
    QTest::addColumn<bool>("parameter");    // the "parameter" permission afterwards
    // All flags on except "remote_reset". That single false is the mark by which later rows show
    // that a refused request left the permissions alone.
    QJsonObject some = allPermissions(true);
    some.insert("remote_reset", false);
    const QJsonObject change{{"username", "admin"}, {"password", "NewPass#1"}};
    // No current password is sent: it is needed for a change of the user, not for the permissions
    // alone.
    QTest::newRow("permissions alone, kept as sent")
        << QJsonObject{{"permission", some}} << QString() << kPassword << true;
    // The request also asks for all permissions off. Since "parameter" stays true, a wrong
    // password stops the whole request and not just the password change.
    QTest::newRow("wrong current password changes nothing")
        << QJsonObject{{"current_password", "guess"}, {"user_info", change}, {"permission", allPermissions(false)}}
        << "password_error" << kPassword << true;
    QTest::newRow("no current password changes nothing")
        << QJsonObject{{"user_info", change}} << "password_error" << kPassword << true;
    // The current password is right here, so the refusal comes from the user name alone.
    QTest::newRow("another user's name refused")
        << QJsonObject{{"current_password", kPassword},
                       {"user_info", QJsonObject{{"username", "root"}, {"password", "x1"}}}}
        << "invalid_param" << kPassword << true;
    // The flag is sent as the number 0 instead of false. The switch takes JSON booleans only and
    // does not convert.
    QTest::newRow("a permission that is no flag refused")
        << QJsonObject{{"permission", QJsonObject{{"parameter", 0}}}} << "invalid_param" << kPassword << true;
    // Has to be the last row: from here on the user has the new password, and the rows above
    // expect the old one.
    QTest::newRow("right current password")
        << QJsonObject{{"current_password", kPassword}, {"user_info", change}, {"permission", some}} << QString()
        << "NewPass#1" << true;
}

void tst_DevsimSwitchSettings::userChangesNeedTheCurrentPassword()
{
    QFETCH(QJsonObject, data);
    QFETCH(QString, errorCode);
    QFETCH(QString, password);
    QFETCH(bool, parameter);
    const HttpConnection::Reply reply = post("user", kUserSet, text(wrapped(data)));
    QCOMPARE(reply.status, errorCode.isEmpty() ? 200 : 400);
    QCOMPARE(reply.json().value("error_code").toString(), errorCode);
    // After the password change this read still uses the token and cookie of the login made with
    // the old password, so the change does not end a running session.
    const QJsonObject user = dataOf("user", kUserGet);
    QCOMPARE(user.value("user_info").toObject().value("username").toString(), QString("admin"));
    QCOMPARE(user.value("user_info").toObject().value("password").toString(), password);
    QCOMPARE(user.value("permission").toObject().value("parameter").toBool(), parameter);
    // A refused request leaves the permissions as the first row set them.
    QCOMPARE(user.value("permission").toObject().value("remote_reset").toBool(), false);
    QCOMPARE(settings("user").value("user").toObject().value("password").toString(), password);
    // Both sides have to show the same complete set of flags, not just the two checked above.
    QCOMPARE(settings("user").value("permission").toObject(), user.value("permission").toObject());
    // The SDK port takes the switch's password as it is now.
    ProtocolClient client;
    // A client of its own, not login(), so the stored session of "user" stays the one made at the
    // start.
    QVERIFY(client.connectTo(m_devsim.devicePort("user"), kWaitMs));
    QCOMPARE(client.login("admin", password).value("status").toInt(), int(devsim::LoginOk));
}

void tst_DevsimSwitchSettings::addressChange_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("errorCode");
    QTest::addColumn<QStringList>("served");
    // The served list grows and does not move: the first address goes on answering, which the
    // later rows need because they post to it.
    QTest::newRow("another loopback address is served at once") << "127.0.0.2" << QString()
                                                               << QStringList{"127.0.0.1", "127.0.0.2"};
    // The setting is taken although the answer is a 400: "network_changed" reports an address that
    // is stored but not served here, so the list of served addresses stays the same.
    QTest::newRow("an address beyond this machine") << "192.168.40.7" << "network_changed"
                                                   << QStringList{"127.0.0.1", "127.0.0.2"};
    // This row and the next differ from the one above: "invalid_param" means that nothing was
    // stored, so the address from the row before stays.
    QTest::newRow("three parts only") << "127.0.0" << "invalid_param" << QStringList{"127.0.0.1", "127.0.0.2"};
    QTest::newRow("a part above 255") << "127.0.0.256" << "invalid_param" << QStringList{"127.0.0.1", "127.0.0.2"};
}

void tst_DevsimSwitchSettings::addressChange()
{
    QFETCH(QString, address);
    QFETCH(QString, errorCode);
    QFETCH(QStringList, served);
    const QJsonObject before = dataOf("net", kNetGet);
    const QJsonArray portList = before.value("port").toArray();
    QVERIFY(!portList.isEmpty());
    // The last entry of the switch's port list is its SDK port, the same one the logins use.
    QCOMPARE(portList.last().toObject().value("internal_port").toInt(), m_devsim.devicePort("net"));
    QJsonObject wan = before.value("wan").toObject();
    // A set sends the whole object back, so its size is checked: a field added to or dropped from
    // the read would show here.
    QCOMPARE(wan.size(), 8);
    wan.insert("ip_address", address);
    wan.insert("gateway", "127.0.0.9");
    const HttpConnection::Reply reply = post("net", kNetSet, text(wrapped({{"wan", wan}, {"port", portList}})));
    QCOMPARE(reply.status, errorCode.isEmpty() ? 200 : 400);
    QCOMPARE(reply.json().value("error_code").toString(), errorCode);
    const QJsonObject state = settings("net");
    QCOMPARE(state.value("addresses").toVariant().toStringList(), served);
    // A refusal as invalid keeps the address read at the start of the row; success and
    // "network_changed" both keep the new one. In the third row the address read first is
    // therefore the one the second row stored, and it has to be there afterwards.
    const QString kept = errorCode == QLatin1String("invalid_param")
        ? before.value("wan").toObject().value("ip_address").toString()
        : address;
    QCOMPARE(state.value("wan").toObject().value("ip_address").toString(), kept);
    // The new loopback address takes logins on both ports.
    QVERIFY(login("net", kPassword, "127.0.0.2"));
    const HttpConnection::Reply there = post("net", kGeneralGet, "{}", {}, "127.0.0.2");
    QCOMPARE(there.status, 200);
    QCOMPARE(there.json().value("data").toObject().value("device_name").toString(), QString("Floor 2"));
    // The request list tells which address each request reached.
    const QJsonArray requests = m_devsim.httpRequests("net");
    QVERIFY(requests.size() >= 2);
    QCOMPARE(requests.last().toObject().value("address").toString(), QString("127.0.0.2"));
    // The entry before the last is the write sent to the first address. The login between the two
    // goes over the SDK port and adds nothing to this list.
    QCOMPARE(requests.at(requests.size() - 2).toObject().value("address").toString(), QString("127.0.0.1"));
}

// The rows are a sequence on one switch. An expected value is often one that an earlier row set,
// so moving a row changes what the later ones should find.
void tst_DevsimSwitchSettings::portSettings_data()
{
    QTest::addColumn<QJsonArray>("ports");
    QTest::addColumn<QString>("errorCode");
    QTest::addColumn<int>("port");          // the port looked at afterwards
    QTest::addColumn<QJsonObject>("expect"); // its settings afterwards
    QTest::newRow("port 2 at 100M, duplex and flow control")
        << QJsonArray{QJsonObject{{"index", 2}, {"port_rate", 2}, {"port_duplex", 0}, {"flow_ctrl", true},
                                  {"port_switch", true}}}
        << QString() << 2
        << QJsonObject{{"port_rate", 2}, {"port_duplex", 0}, {"flow_ctrl", true}, {"port_switch", true}};
    // Port 3's change would be valid by itself and comes first in the list. It still must not be
    // stored, because a request is taken as a whole or not at all.
    QTest::newRow("rate -1 refused, nothing of the request taken")
        << QJsonArray{QJsonObject{{"index", 3}, {"poe_switch", false}}, QJsonObject{{"index", 2}, {"port_rate", -1}}}
        << "invalid_param" << 3 << QJsonObject{{"poe_switch", true}};
    // A number in place of a boolean is refused, as it is for the permissions.
    QTest::newRow("a flag that is no flag refused")
        << QJsonArray{QJsonObject{{"index", 3}, {"poe_switch", -1}}} << "invalid_param" << 3
        << QJsonObject{{"poe_switch", true}};
    // The configuration has no port 7. Port 2 is looked at instead and has to keep the rate 2 from
    // the first row.
    QTest::newRow("unknown port refused") << QJsonArray{QJsonObject{{"index", 7}, {"port_rate", 1}}}
                                          << "invalid_param" << 2 << QJsonObject{{"port_rate", 2}};
    // Port 4 was configured with long distance on. Its rate is 2, so asking for 1 is a change and
    // is refused with a code of its own.
    QTest::newRow("rate change on a long-distance port")
        << QJsonArray{QJsonObject{{"index", 4}, {"port_rate", 1}}} << "farswitch_is_open" << 4
        << QJsonObject{{"port_rate", 2}, {"far_switch", true}};
    // The same port with its present rate of 2 is accepted: what counts is a changed value, not
    // that the field was sent.
    QTest::newRow("long-distance port sent back unchanged")
        << QJsonArray{QJsonObject{{"index", 4}, {"port_rate", 2}, {"port_duplex", 1}}} << QString() << 4
        << QJsonObject{{"port_rate", 2}, {"far_switch", true}};
    // Comes after the two refused rows that expect PoE on port 3 to be still on.
    QTest::newRow("PoE off on port 3") << QJsonArray{QJsonObject{{"index", 3}, {"poe_switch", false}}} << QString()
                                       << 3 << QJsonObject{{"poe_switch", false}, {"port_rate", 2}};
    // Two ports in one request, each with a different value for the same setting. The rate of port
    // 4 is not touched and stays at 2.
    QTest::newRow("long distance off, then the rate may change")
        << QJsonArray{QJsonObject{{"index", 4}, {"far_switch", false}}, QJsonObject{{"index", 1}, {"far_switch", true}}}
        << QString() << 4 << QJsonObject{{"far_switch", false}, {"port_rate", 2}};
    // The same request that was refused above is accepted now that long distance is off.
    QTest::newRow("port 4's rate now free") << QJsonArray{QJsonObject{{"index", 4}, {"port_rate", 1}}} << QString()
                                            << 4 << QJsonObject{{"port_rate", 1}};
}

void tst_DevsimSwitchSettings::portSettings()
{
    QFETCH(QJsonArray, ports);
    QFETCH(QString, errorCode);
    QFETCH(int, port);
    QFETCH(QJsonObject, expect);
    const HttpConnection::Reply reply = post("ports", kInfoSet, text(wrapped({{"port", ports}})));
    QCOMPARE(reply.status, errorCode.isEmpty() ? 200 : 400);
    QCOMPARE(reply.json().value("error_code").toString(), errorCode);
    // The port is read twice, from the control port and over HTTPS, and both have to match the
    // expected settings.
    const QJsonObject state = portState("ports", port);
    QJsonObject read;
    for (const QJsonValue &row : dataOf("ports", kInfoGet).value("port").toArray()) {
        if (row.toObject().value("index").toInt() == port)
            read = row.toObject();
    }
    // Only the keys named by the row are compared, so a row need not list a port's other settings.
    // The comparison is between JSON values, so false and 0 differ, and a missing key is unequal
    // to any expected value.
    for (auto it = expect.constBegin(); it != expect.constEnd(); ++it) {
        QVERIFY2(state.value(it.key()) == it.value(), qPrintable(it.key()));
        QVERIFY2(read.value(it.key()) == it.value(), qPrintable(it.key()));
    }
}

void tst_DevsimSwitchSettings::resetAndRebootNeedThePassword_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("errorCode");
    QTest::newRow("reset, wrong password") << "cfg" << QByteArray(kReset) << "guess" << 400
                                           << "secondary_authentication_error";
    // The reset that works is answered with status 400 and "param_changed". The test therefore
    // tells success by the counter and the restored settings, not by the status.
    QTest::newRow("reset") << "cfg" << QByteArray(kReset) << kPassword << 400 << "param_changed";
    QTest::newRow("reboot, wrong password") << "far" << QByteArray(kReboot) << "guess" << 400
                                            << "secondary_authentication_error";
    // Has to be the last row for "far", which stays down for the rest of the run.
    QTest::newRow("reboot") << "far" << QByteArray(kReboot) << kPassword << 200 << QString();
}

void tst_DevsimSwitchSettings::resetAndRebootNeedThePassword()
{
    QFETCH(QString, device);
    QFETCH(QByteArray, path);
    QFETCH(QString, password);
    QFETCH(int, status);
    QFETCH(QString, errorCode);
    // The expected effects below follow from two facts: whether the password was right, and
    // whether the path was the reset or the reboot.
    const bool right = password == QLatin1String(kPassword);
    const bool reset = path == kReset;
    // Something for a reset to undo.
    QCOMPARE(post(device, kGeneralSet, text(wrapped({{"device_name", "Renamed"}}))).status, 200);
    // Along with the name, PoE on port 1 is switched off, so the reset has a port setting to
    // restore as well.
    const QJsonArray poeOff{QJsonObject{{"index", 1}, {"poe_switch", false}}};
    QCOMPARE(post(device, kInfoSet, text(wrapped({{"port", poeOff}}))).status, 200);
    // Taken after the changes and before the request, so the counters are compared by their
    // difference and earlier resets do not matter.
    const QJsonObject before = settings(device);
    const HttpConnection::Reply reply =
        post(device, path, text(wrapped({{"secondary_authentication", password}})));
    QCOMPARE(reply.status, status);
    QCOMPARE(reply.json().value("error_code").toString(), errorCode);
    // The request list keeps the confirmation masked.
    const QString recorded = lastRecordedBody(device);
    // The field has to be there with its value replaced, and the password must not occur anywhere
    // else in the text. This holds for the wrong password as well.
    QVERIFY2(recorded.contains("\"secondary_authentication\":\"***\""), qPrintable(recorded));
    QVERIFY2(!recorded.contains(password), qPrintable(recorded));
    const QJsonObject after = settings(device);
    // At most one of the two counters goes up, by one, and neither does with a wrong password. A
    // reboot must not count as a reset, nor the other way round.
    QCOMPARE(after.value("resets").toInt(), before.value("resets").toInt() + (reset && right ? 1 : 0));
    QCOMPARE(after.value("reboots").toInt(), before.value("reboots").toInt() + (!reset && right ? 1 : 0));
    // Only a reset done with the right password brings back the configured name. A reboot keeps
    // the settings, so "Renamed" stays.
    QCOMPARE(after.value("name").toString(), reset && right ? QString("Floor 2") : QString("Renamed"));
    // PoE follows the same rule: on again after a real reset, otherwise still off.
    QCOMPARE(portState(device, 1).value("poe_switch").toBool(), reset && right);
    // The password stays whatever a reset does.
    QCOMPARE(after.value("user").toObject().value("password").toString(), QString(kPassword));
    // A reset does not take the switch off the network, and neither does a wrong password, so it
    // has to answer straight away in these cases.
    if (reset || !right) {
        QCOMPARE(post(device, kGeneralGet, "{}").status, 200);
        return;
    }
    // Rebooting (for longer than the test lasts): neither port takes a login.
    ProtocolClient client;
    // While the switch is down the connection may fail or may still be accepted. Both are allowed,
    // as long as no login succeeds.
    const bool connected = client.connectTo(m_devsim.devicePort(device), kWaitMs);
    QVERIFY(!connected || client.login("admin", kPassword).value("status").toInt() != int(devsim::LoginOk));
    // Status 0 is the empty reply: no HTTP answer came at all.
    QCOMPARE(post(device, kGeneralGet, "{}").status, 0);
}

void tst_DevsimSwitchSettings::rebootComesBack()
{
    // Read first, because the counter belongs to the running process and need not start at 0 here.
    const int rebootsBefore = settings("near").value("reboots").toInt();
    QCOMPARE(post("near", kReboot, text(wrapped({{"secondary_authentication", kPassword}}))).status, 200);
    // The reboot is counted as soon as it is accepted, before the switch is back, so no waiting is
    // needed for this check.
    QCOMPARE(settings("near").value("reboots").toInt(), rebootsBefore + 1);
    // The held login is closed by the restart; a new one is taken once the switch is back.
    QTRY_VERIFY_WITH_TIMEOUT(login("near"), kWaitMs);
    QCOMPARE(post("near", kGeneralGet, "{}").status, 200);
}

void tst_DevsimSwitchSettings::upgradeChecksTokenSizeAndHead_data()
{
    QTest::addColumn<int>("size");         // of the file announced
    QTest::addColumn<int>("headBytes");    // bytes of the head announced
    QTest::addColumn<QString>("password"); // secondary authentication
    QTest::addColumn<QString>("tokenError"); // empty: a token is given
    QTest::addColumn<QString>("tokenSent");  // "" the given one, else this
    QTest::addColumn<int>("uploadSize");     // bytes uploaded
    QTest::addColumn<bool>("headChanged");   // the upload's first byte differs from the head
    QTest::addColumn<QString>("uploadError"); // empty: taken
    // The announced head has to cover the first 1024 bytes, or the whole file when it is shorter:
    // 1024 values for 2048 bytes, 300 for 300 bytes. The refused rows below break this in both
    // directions.
    QTest::newRow("2048 bytes") << 2048 << 1024 << kPassword << QString() << QString() << 2048 << false << QString();
    QTest::newRow("a file shorter than the head") << 300 << 300 << kPassword << QString() << QString() << 300 << false
                                                  << QString();
    // The head is filled up with zeros to 1024 values, 724 more than the file has bytes, and the
    // announcement is refused.
    QTest::newRow("head longer than the file") << 300 << 1024 << kPassword << "invalid_param" << QString() << 0
                                               << false << QString();
    // Too short a head is refused as well: 100 values where a file of 2048 bytes needs 1024.
    QTest::newRow("head of 1024 missing") << 2048 << 100 << kPassword << "invalid_param" << QString() << 0 << false
                                          << QString();
    // Refused at the announcement, so the upload columns of this row are not used.
    QTest::newRow("wrong password") << 2048 << 1024 << "guess" << "secondary_authentication_error" << QString() << 0
                                    << false << QString();
    QTest::newRow("another token") << 2048 << 1024 << kPassword << QString() << "0123abcd" << 2048 << false
                                   << "token_error";
    // The "-" is a mark for the test body, which then sends no token header. An empty text could
    // not serve, as it already stands for the token that was given.
    QTest::newRow("no token header") << 2048 << 1024 << kPassword << QString() << "-" << 2048 << false
                                     << "token_error";
    // These 1500 bytes are the beginning of the announced file, so the head matches and the length
    // is the one thing that is wrong.
    QTest::newRow("fewer bytes than announced") << 2048 << 1024 << kPassword << QString() << QString() << 1500 << false
                                                << "file_size_error";
    // The length is right here and only the first byte differs, so the size check passes and the
    // head check has to catch it.
    QTest::newRow("another file's head") << 2048 << 1024 << kPassword << QString() << QString() << 2048 << true
                                         << "file_head_error";
}

void tst_DevsimSwitchSettings::upgradeChecksTokenSizeAndHead()
{
    QFETCH(int, size);
    QFETCH(int, headBytes);
    QFETCH(QString, password);
    QFETCH(QString, tokenError);
    QFETCH(QString, tokenSent);
    QFETCH(int, uploadSize);
    QFETCH(bool, headChanged);
    QFETCH(QString, uploadError);
    // A previous row's upgrade may still be restarting the switch.
    QTRY_VERIFY_WITH_TIMEOUT(login("near"), kWaitMs);
    // The announced file. Its size, head and hash are what the upload is measured against.
    const QByteArray file = firmware(size);
    const QJsonObject announce{{"secondary_authentication", password},
                               {"file_name", "switch_fw.bin"},
                               {"file_size", size},
                               {"upgrade_head", headOf(file, headBytes)}};
    const HttpConnection::Reply tokenReply = post("near", kUpgradeToken, text(wrapped(announce)));
    QCOMPARE(tokenReply.status, tokenError.isEmpty() ? 200 : 400);
    QCOMPARE(tokenReply.json().value("error_code").toString(), tokenError);
    const QString token = tokenReply.json().value("data").toObject().value("upgrade_token").toString();
    // There is a token exactly when there is no error.
    QCOMPARE(token.isEmpty(), !tokenError.isEmpty());
    // Without a token there is nothing to upload, so the row ends here.
    if (!tokenError.isEmpty())
        return;
    QByteArray upload = firmware(uploadSize);
    // Flips four bits of the first byte, from 3 to 86, so the upload is certain to differ from the
    // announced head.
    if (headChanged)
        upload[0] = char(upload.at(0) ^ 0x55);
    const QString sent = tokenSent.isEmpty() ? token : tokenSent;
    const QByteArray header =
        sent == QLatin1String("-") ? QByteArray() : "X-Upgrade-Token: " + sent.toLatin1() + "\r\n";
    // Accepted uploads add up over the rows, so the check further down is on the increase and not
    // on a fixed number.
    const int upgradesBefore = settings("near").value("firmware").toObject().value("upgrades").toInt();
    const HttpConnection::Reply reply = post("near", kUpgrade, upload, header);
    // The request list keeps the number of bytes instead of the firmware itself, and does so for
    // refused uploads too.
    QCOMPARE(lastRecordedBody("near"), QString("[%1 bytes]").arg(uploadSize));
    QCOMPARE(reply.status, uploadError.isEmpty() ? 200 : 400);
    QCOMPARE(reply.json().value("error_code").toString(), uploadError);
    const QJsonObject received = settings("near").value("firmware").toObject();
    QCOMPARE(received.value("upgrades").toInt(), upgradesBefore + (uploadError.isEmpty() ? 1 : 0));
    // Size, name and hash describe the last accepted file, so they are compared only when this
    // upload was taken.
    if (uploadError.isEmpty()) {
        QCOMPARE(received.value("size").toInt(), size);
        QCOMPARE(received.value("file_name").toString(), QString("switch_fw.bin"));
        QCOMPARE(received.value("sha256").toString(),
                 QString::fromLatin1(QCryptographicHash::hash(file, QCryptographicHash::Sha256).toHex()));
    }
}

void tst_DevsimSwitchSettings::logSearch_data()
{
    const QDate today = QDate::currentDate();
    QTest::addColumn<QJsonObject>("search");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("mainTypes"); // of every entry found, in order
    QTest::addColumn<QList<int>>("ports");      // -1 for an entry without a port
    // A search takes dates with the month first, while the entries found carry them with the year
    // first, as the test body checks.
    const QString day = today.toString("MM/dd/yyyy");
    // The first and last second of the day as limits, so no entry of today falls outside. The
    // other searches are copies of this one with a single thing changed.
    const QJsonObject wholeDay{{"start_date", day}, {"end_date", day}, {"start_time", "00:00:00"},
                               {"end_time", "23:59:59"}, {"main_type", "All"}};
    QJsonObject alarms = wholeDay;
    alarms.insert("main_type", "Alarm");
    QJsonObject yesterday = wholeDay;
    yesterday.insert("start_date", today.addDays(-1).toString("MM/dd/yyyy"));
    yesterday.insert("end_date", today.addDays(-1).toString("MM/dd/yyyy"));
    // Only the start date has the other form, and that is enough for the search to be refused.
    QJsonObject badDate = wholeDay;
    badDate.insert("start_date", today.toString("yyyy-MM-dd"));
    // The switch's day: power on, then a link up on port 1 (its neighbour) and the uplink.
    QTest::newRow("today, all types") << wholeDay << 200 << QStringList{"System", "Alarm", "Alarm"}
                                      << QList<int>{-1, 1, 9};
    // The filter leaves the two link entries. The power-on entry has the type "System" and drops
    // out.
    QTest::newRow("today's alarms") << alarms << 200 << QStringList{"Alarm", "Alarm"} << QList<int>{1, 9};
    // A search that finds nothing is a success with an empty list, not an error.
    QTest::newRow("yesterday") << yesterday << 200 << QStringList() << QList<int>();
    QTest::newRow("a date in another form") << badDate << 400 << QStringList() << QList<int>();
}

void tst_DevsimSwitchSettings::logSearch()
{
    QFETCH(QJsonObject, search);
    QFETCH(int, status);
    QFETCH(QStringList, mainTypes);
    QFETCH(QList<int>, ports);
    // Runs on "near", which earlier tests restarted and upgraded, so its log holds more than the
    // entries of its start.
    const HttpConnection::Reply found = post("near", kLogSearch, text(wrapped(search)));
    QCOMPARE(found.status, status);
    QStringList types;
    QList<int> numbers;
    // A refused search has no "data", so the loop does not run and the lists stay empty, as its
    // row expects.
    for (const QJsonValue &entry : found.json().value("data").toObject().value("log").toArray()) {
        const QJsonObject row = entry.toObject();
        // Restarts and upgrades of the earlier tests are "System" entries; the day's start is asked here.
        if (row.value("sub_type").toString() != QLatin1String("Power on")
            && row.value("sub_type").toString() != QLatin1String("Link up"))
            continue;
        types.append(row.value("main_type").toString());
        // An entry without a port carries a JSON null, mapped to -1. A missing key is not null and
        // would be read as 0, so it would not pass for "no port".
        numbers.append(row.value("port").isNull() ? -1 : row.value("port").toInt());
        QCOMPARE(row.value("start_date").toString(), QDate::currentDate().toString("yyyy-MM-dd"));
        QVERIFY(QTime::fromString(row.value("start_time").toString(), "hh:mm:ss").isValid());
    }
    QCOMPARE(types, mainTypes);
    QCOMPARE(numbers, ports);
}

void tst_DevsimSwitchSettings::logDownloadTakesItsToken()
{
    const HttpConnection::Reply token = post("cfg", kLogToken, "{}");
    QCOMPARE(token.status, 200);
    // The token comes as a response header, not in the body.
    const QByteArray value = token.header("x-download-token");
    QVERIFY(!value.isEmpty());
    // The wrong token is tried first, and the right one still works after it: a failed try does
    // not use up the token.
    QCOMPARE(post("cfg", kLogDownload, "x-download-token:wrong").json().value("error_code").toString(),
             QString("token_error"));
    const HttpConnection::Reply download = post("cfg", kLogDownload, "x-download-token:" + value);
    QCOMPARE(download.status, 200);
    QVERIFY2(download.body.contains("Power on"), download.body.constData());
    // This entry comes from the name changes that earlier tests made on the same switch, so the
    // test depends on running after them.
    QVERIFY2(download.body.contains("Modify device name"), download.body.constData());
    QVERIFY(download.header("Content-Type").startsWith("text/plain"));
    // The token is masked in the request list, although this body is plain text and not JSON.
    QCOMPARE(lastRecordedBody("cfg"), QString("x-download-token:***"));
    // A token serves one download.
    QCOMPARE(post("cfg", kLogDownload, "x-download-token:" + value).status, 400);
}

void tst_DevsimSwitchSettings::permissionsRefuse_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<int>("status");
    // Searching and downloading the log need a permission just like the writes do. The path also
    // serves as the row's name, so a failure shows which path answered wrongly.
    for (const char *path : {kGeneralSet, kUserSet, kNetSet, kInfoSet, kReset, kReboot, kUpgradeToken, kUpgrade,
                             kLogSearch, kLogToken, kLogDownload})
        QTest::newRow(path) << QByteArray(path) << 403;
    // The reads are open to every login.
    for (const char *path : {kGeneralGet, kUserGet, kNetGet, kInfoGet})
        QTest::newRow(path) << QByteArray(path) << 200;
}

// Every path gets the same body, with the correct password. It is not a valid request for most of
// them, and the answer is still 403, so the permission is checked before the content.
void tst_DevsimSwitchSettings::permissionsRefuse()
{
    QFETCH(QByteArray, path);
    QFETCH(int, status);
    const HttpConnection::Reply reply =
        post("limited", path, text(wrapped({{"secondary_authentication", kPassword}, {"device_name", "X"}})));
    QCOMPARE(reply.status, status);
    QCOMPARE(reply.json().value("error_code").toString(), status == 403 ? QString("no_permission") : QString());
    const QJsonObject state = settings("limited");
    // The name, the reboots and the resets show that a refused request had no effect. Neither
    // counter goes below 0, so a sum of 0 means that both are 0.
    QCOMPARE(state.value("name").toString(), QString("Floor 2"));
    QCOMPARE(state.value("reboots").toInt() + state.value("resets").toInt(), 0);
}

// A flag granted through the control port lets its path in; a flag the
// switch does not know changes nothing.
void tst_DevsimSwitchSettings::permissionsGrantedByControl()
{
    // The known flag arrives together with an unknown one and is not applied either: the command
    // is taken as a whole or not at all.
    const QJsonObject refused = m_devsim.control(
        {{"cmd", "switch_permission"}, {"device", "limited"}, {"permission", QJsonObject{{"parameter", true}, {"admin", true}}}});
    QVERIFY(refused.contains("error"));
    QCOMPARE(settings("limited").value("permission").toObject(), allPermissions(false));
    const QJsonObject granted = m_devsim.control(
        {{"cmd", "switch_permission"}, {"device", "limited"}, {"permission", QJsonObject{{"parameter", true}}}});
    // The command changes just the flags it names, so the other four stay off.
    QJsonObject expected = allPermissions(false);
    expected.insert("parameter", true);
    QCOMPARE(granted.value("permission").toObject(), expected);
    // Granting takes effect in the session that is already open; no new login is needed.
    QCOMPARE(post("limited", kGeneralSet, text(wrapped({{"device_name", "Granted"}}))).status, 200);
    QCOMPARE(settings("limited").value("name").toString(), QString("Granted"));
    // The password is right, but a reboot has its own flag, which the granted "parameter" does not
    // cover.
    QCOMPARE(post("limited", kReboot, text(wrapped({{"secondary_authentication", kPassword}}))).status, 403);
    // Taking the flag away works at once as well, as the refused write below shows.
    QVERIFY(m_devsim.control({{"cmd", "switch_permission"}, {"device", "limited"}, {"permission", allPermissions(false)}})
                .value("ok")
                .toBool());
    QCOMPARE(post("limited", kGeneralSet, text(wrapped({{"device_name", "Floor 2"}}))).status, 403);
}

void tst_DevsimSwitchSettings::faultsOnAWrite_data()
{
    QTest::addColumn<QJsonObject>("fault");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("errorCode");
    QTest::addColumn<bool>("taken"); // the new name is kept
    // Without a code of its own the fault answers with "request_failed".
    QTest::newRow("refused") << QJsonObject{{"http_status", 500}} << 500 << "request_failed" << false;
    QTest::newRow("refused with a code of its own")
        << QJsonObject{{"http_status", 403}, {"error_code", "no_permission"}} << 403 << "no_permission" << false;
    // The delay holds back the answer but does not cancel the write, so the new name is stored. It
    // is far shorter than the waiting limit of post().
    QTest::newRow("answered late") << QJsonObject{{"delay_ms", 200}} << 200 << QString() << true;
}

void tst_DevsimSwitchSettings::faultsOnAWrite()
{
    QFETCH(QJsonObject, fault);
    QFETCH(int, status);
    QFETCH(QString, errorCode);
    QFETCH(bool, taken);
    // The row names only the kind of fault; the switch and path are the same for all rows and are
    // added here.
    QJsonObject command = fault;
    command.insert("cmd", "switch_fault");
    command.insert("device", "cfg");
    command.insert("path", kGeneralSet);
    QVERIFY(m_devsim.control(command).value("ok").toBool());
    // The new name is made from the present one, so it always differs and the result does not hang
    // on what earlier tests left behind. From "Floor 2" the refused rows leave "Floor 2", and the
    // late one makes it "Floor 2+".
    const QString before = settings("cfg").value("name").toString();
    const QString name = before + QLatin1Char('+');
    const HttpConnection::Reply reply = post("cfg", kGeneralSet, text(wrapped({{"device_name", name}})));
    // The fault is removed before the reply is checked, so a failing comparison does not leave it
    // active for the next row.
    QVERIFY(m_devsim.control({{"cmd", "switch_fault"}, {"device", "cfg"}, {"path", kGeneralSet}, {"none", true}})
                .value("ok")
                .toBool());
    QCOMPARE(reply.status, status);
    QCOMPARE(reply.json().value("error_code").toString(), errorCode);
    QCOMPARE(settings("cfg").value("name").toString(), taken ? name : before);
}

// Starts the tests with a QCoreApplication, as nothing here needs a window system.
QTEST_GUILESS_MAIN(tst_DevsimSwitchSettings)
#include "tst_devsimswitchsettings.moc"
