/*
 * Tests one device session from construction through login, relogin and logout, with the rules
 * around it: names and kinds, sorting of sessions, the JSON login request and the routing of HTTP
 * replies to signals. The simple rules use a session built with false, without its parameter
 * wrapper; the tests that log in build it with true and use vendor number 99, outside the vendors
 * 0 to 3 of the data rows. Sort column and timer intervals belong to the class and not to one
 * session, so a test sets them before it relies on them. Signal spies show what a session tells
 * the pages.
 */
#include "comm/devbase.h"
#include "comm/deviceiteminfo.h"
#include "comm/devregistry.h"
#include "comm/httpobj.h"
#include "comm/ktdevparamwrap.h"
#include "comm/ktupgrade.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QtTest>

#include <algorithm>

class tst_DeviceIteminfo : public QObject
{
    Q_OBJECT

private slots:
    void wiringRunsOnce();
    void defaultChannelName_data();
    void defaultChannelName();
    void loginKinds_data();
    void loginKinds();
    void loginDeviceKind_data();
    void loginDeviceKind();
    void loginAnalogCount_data();
    void loginAnalogCount();
    void logoutTellsThePages();
    void ftpUpgradeReason_data();
    void ftpUpgradeReason();
    void controlBits_data();
    void controlBits();
    void orderings_data();
    void orderings();
    void addressSortKeepsEqualAddressesInPlace();
    void normalizeIpv4_data();
    void normalizeIpv4();
    void loginRequest_data();
    void loginRequest();
    void loginRequestIsOneSortedLine();
    void loginKeepsOneDeviceObject();
    void virtualDeviceKeepsItsDeviceObject();
    void resetLoginOnlyForIdLogins();
    void reloginTimerRunsOnce();
    void replyRouter_data();
    void replyRouter();
    void deviceQueries();
};

// The constructor flag decides whether the parameter wrapper is created at once or on the first
// CreateConnection(). A second call must find the first wrapper and leave it, as a further one
// would be connected beside it.
void tst_DeviceIteminfo::wiringRunsOnce()
{
    DeviceIteminfo later(false, nullptr);
    QVERIFY(later.m_ParamWrap == nullptr);
    // The HTTP client comes with every session, wired or not.
    QVERIFY(later.m_httpObj != nullptr);
    // Counts the QObject children too, since a pointer member alone would not show a second object
    // that was created and then forgotten.
    QCOMPARE(later.findChildren<httpObj *>().size(), 1);
    later.CreateConnection();
    KTDevParamWrap *wrap = later.m_ParamWrap;
    QVERIFY(wrap != nullptr);
    later.CreateConnection();
    QCOMPARE(later.m_ParamWrap, wrap);
    QCOMPARE(later.findChildren<KTDevParamWrap *>().size(), 1);

    DeviceIteminfo now(true, nullptr);
    // With true no CreateConnection() is needed. The values below are what a new session starts
    // with before anything is loaded into it.
    QVERIFY(now.m_ParamWrap != nullptr);
    QCOMPARE(now.WebPort, quint16(80));
    QCOMPARE(now.MediaPort, quint16(9000));
    QVERIFY(now.EnableHttpCheck);
    QCOMPARE(now.m_DevKind, 10);
}

// The index counts from 0 and the names from 1. Kind 1 numbers its IP channels apart, starting
// behind the analog ones: index 4 with 4 analog channels is 4 - 4 + 1, so "IP_CH1". Kind 0 with
// the same numbers simply goes on counting and gives "CH5".
void tst_DeviceIteminfo::defaultChannelName_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("analog");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::newRow("camera with one channel") << 4 << 1 << 0 << 0 << "CH1";
    QTest::newRow("NVR without analog channels") << 3 << 8 << 0 << 4 << "CH5";
    QTest::newRow("hybrid DVR kind 0 past the analog ones") << 0 << 8 << 4 << 4 << "CH5";
    QTest::newRow("hybrid DVR kind 1 past the analog ones") << 1 << 8 << 4 << 4 << "IP_CH1";
    QTest::newRow("hybrid DVR kind 1 analog channel") << 1 << 8 << 4 << 3 << "CH4";
    // Without analog channels nothing is subtracted, so index 2 becomes number 3; the prefix shows
    // that kind 6 counts its channels as IP channels.
    QTest::newRow("IP recorder of kind 6") << 6 << 8 << 0 << 2 << "IP_CH3";
}

void tst_DeviceIteminfo::defaultChannelName()
{
    QFETCH(int, kind);
    QFETCH(int, channels);
    QFETCH(int, analog);
    QFETCH(int, index);
    QFETCH(QString, name);
    DeviceIteminfo device(false, nullptr);
    device.m_DevKind = kind;
    device.ChannelNum = channels;
    device.AnalogNum = analog;
    QCOMPARE(device.defaultChannelName(index), name);
}

// Two independent answers from two fields: the login type decides whether the session logs in by
// P2P id, the vendor decides whether it has the parameter API. In these rows types 2 and 5 are
// ids, and vendors 0 and 3 have the API.
void tst_DeviceIteminfo::loginKinds_data()
{
    QTest::addColumn<int>("loginType");
    QTest::addColumn<int>("vendor");
    QTest::addColumn<bool>("p2pId");
    QTest::addColumn<bool>("paramApi");
    QTest::newRow("address login, own SDK") << 0 << 0 << false << true;
    QTest::newRow("P2P id type 2, ONVIF") << 2 << 3 << true << true;
    QTest::newRow("P2P id type 5, Hikvision") << 5 << 1 << true << false;
    QTest::newRow("login type 6, Dahua") << 6 << 2 << false << false;
}

void tst_DeviceIteminfo::loginKinds()
{
    QFETCH(int, loginType);
    QFETCH(int, vendor);
    QFETCH(bool, p2pId);
    QFETCH(bool, paramApi);
    DeviceIteminfo device(false, nullptr);
    device.LoginType = loginType;
    device.FactoryType = vendor;
    QCOMPARE(device.isP2pIdLogin(), p2pId);
    QCOMPARE(device.hasParamApi(), paramApi);
}

// For vendor 0 all three rows report kind 0, so the channel counts alone must separate them: 16
// channels without analog give "NVR", 4 of 4 analog give "DVR", and a single channel gives "IPC".
// For Dahua the reported kind decides instead, as 8 channels with no analog count remain a "DVR".
void tst_DeviceIteminfo::loginDeviceKind_data()
{
    QTest::addColumn<int>("vendor");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("analog");
    QTest::addColumn<QString>("text");
    QTest::newRow("own recorder of IP channels") << 0 << 0 << 16 << 0 << "NVR";
    QTest::newRow("own recorder of analog channels") << 0 << 0 << 4 << 4 << "DVR";
    QTest::newRow("own camera") << 0 << 0 << 1 << 0 << "IPC";
    QTest::newRow("Hikvision hybrid recorder") << 1 << 6 << 12 << 4 << "DVR";
    QTest::newRow("Hikvision NVR") << 1 << 3 << 16 << 0 << "NVR";
    // Dahua's adapter has no analog count: its own kind holds.
    QTest::newRow("Dahua DVR") << 2 << 0 << 8 << 0 << "DVR";
    QTest::newRow("Dahua NVR") << 2 << 3 << 16 << 0 << "NVR";
    QTest::newRow("Dahua camera") << 2 << 4 << 1 << 0 << "IPC";
}

void tst_DeviceIteminfo::loginDeviceKind()
{
    QFETCH(int, vendor);
    QFETCH(int, kind);
    QFETCH(int, channels);
    QFETCH(int, analog);
    QFETCH(QString, text);
    DeviceIteminfo device(false, nullptr);
    // Joins two steps: the static function turns the login's figures into a kind number, and
    // deviceKindText() makes the text from the stored number. A wrong text can come from either.
    device.m_DevKind = DeviceIteminfo::loginDeviceKind(vendor, kind, channels, analog);
    QCOMPARE(device.deviceKindText(), text);
}

void tst_DeviceIteminfo::loginAnalogCount_data()
{
    QTest::addColumn<int>("vendor");
    QTest::addColumn<int>("reported");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("analog");
    // The stored 4 must give way to the reported 0: for this vendor the login is the authority,
    // even when it says there are none.
    QTest::newRow("own recorder: the reported count") << 0 << 0 << 4 << 16 << 0;
    QTest::newRow("Hikvision hybrid: the reported count") << 1 << 4 << 0 << 12 << 4;
    // Dahua's adapter reports none: a stored DVR keeps its analog channels.
    QTest::newRow("Dahua DVR stored with its analog channels") << 2 << 0 << 8 << 8 << 8;
    QTest::newRow("Dahua device stored without") << 2 << 0 << 0 << 16 << 0;
    // The stored count is limited by the channels of the new login, so min(8, 4) gives 4. In the
    // next row the channel count is -1, which is no usable limit, and the stored 8 stays.
    QTest::newRow("Dahua DVR now with fewer channels") << 2 << 0 << 8 << 4 << 4;
    QTest::newRow("Dahua without a channel count") << 2 << 0 << 8 << -1 << 8;
}

// The count decides the channels' default names ("Analog", "IP Camera").
void tst_DeviceIteminfo::loginAnalogCount()
{
    QFETCH(int, vendor);
    QFETCH(int, reported);
    QFETCH(int, stored);
    QFETCH(int, channels);
    QFETCH(int, analog);
    QCOMPARE(DeviceIteminfo::loginAnalogCount(vendor, reported, stored, channels), analog);
}

// No login comes before this, and logout() must still tell the pages once, with the device's ID
// and -1. It also checks which state survives: the online flag falls at once, while isOnline()
// goes by the last status code.
void tst_DeviceIteminfo::logoutTellsThePages()
{
    DeviceIteminfo device(false, nullptr);
    device.ID = 42;
    device.m_bOnline = true;
    device.m_LoginStatus = 14;
    QSignalSpy logout(&device, &DeviceIteminfo::DevLogout);
    device.logout(false);
    QCOMPARE(logout.count(), 1);
    QCOMPARE(logout.first().at(0).toULongLong(), qulonglong(42));
    QCOMPARE(logout.first().at(1).toInt(), -1);
    QVERIFY(!device.m_bOnline);
    // The last status code stays until the next login, also through a full
    // logout, which forgets what the login told about the HTTP API instead.
    QVERIFY(device.isOnline());
    device.m_IsHttps = 1;
    device.m_SupportRecoverPwd = 1;
    // A plain logout keeps the HTTP answers of the last login. Only the call with true sets
    // m_IsHttps back to 2 and clears the recovery support.
    device.logout(false);
    QCOMPARE(device.m_IsHttps, 1);
    device.logout(true);
    QVERIFY(device.isOnline());
    QCOMPARE(device.m_IsHttps, 2);
    QCOMPARE(device.m_SupportRecoverPwd, 0);
    QCOMPARE(device.m_ConnState, 1);
}

// A reply that parses but has no status counts like status 0, no new firmware. Text that is not
// JSON must stay apart from that and gives -1.
void tst_DeviceIteminfo::ftpUpgradeReason_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("reason");
    QTest::newRow("new firmware") << R"({"status": 3})" << 3;
    QTest::newRow("no new firmware") << R"({"status": 0})" << 0;
    QTest::newRow("status missing") << R"({"other": 1})" << 0;
    QTest::newRow("not JSON") << "status=3" << -1;
}

void tst_DeviceIteminfo::ftpUpgradeReason()
{
    QFETCH(QString, reply);
    QFETCH(int, reason);
    ktUpgrade upgrade;
    // The reply takes the same two steps as in use: parseUpgradeInfo() makes the object from the
    // text and ftpUpgradeReason() reads the reason from it.
    QCOMPARE(ktUpgrade::ftpUpgradeReason(upgrade.parseUpgradeInfo(reply)), reason);
}

void tst_DeviceIteminfo::controlBits_data()
{
    QTest::addColumn<QJsonObject>("info");
    QTest::addColumn<int>("word");
    QTest::addColumn<int>("bit");
    QTest::addColumn<bool>("set");
    // 0x2000000 is 1 shifted left by 25, so bit 25 is set and its neighbour 24 in the next row is
    // not. Word 0 selects the single number ControlBit.
    QTest::newRow("ControlBit bit 25") << QJsonObject{{"ControlBit", 0x2000000}} << 0 << 25 << true;
    QTest::newRow("ControlBit bit 24 clear") << QJsonObject{{"ControlBit", 0x2000000}} << 0 << 24 << false;
    // Word 4 selects the array, where each element holds 32 bits: bit 41 lies in element 41 / 32 =
    // 1 at position 41 - 32 = 9, and 1 shifted left by 9 is 0x200.
    QTest::newRow("array bit 41") << QJsonObject{{"ControlBitArray", QJsonArray{0, 0x200}}} << 4 << 41 << true;
    // An element that is not there counts as clear, so bit 41 of a one-element array is false and
    // not an error. A missing array behaves alike.
    QTest::newRow("array too short") << QJsonObject{{"ControlBitArray", QJsonArray{0}}} << 4 << 41 << false;
    QTest::newRow("array missing") << QJsonObject() << 4 << 3 << false;
    // The value -1 has every bit set. The answer is still false, which shows that an unknown word
    // does not fall back on ControlBit.
    QTest::newRow("unknown word") << QJsonObject{{"ControlBit", -1}} << 7 << 0 << false;
}

void tst_DeviceIteminfo::controlBits()
{
    QFETCH(QJsonObject, info);
    QFETCH(int, word);
    QFETCH(int, bit);
    QFETCH(bool, set);
    KTDevParamWrap wrap;
    wrap.init(info, 3, 0, false);
    QCOMPARE(wrap.testControlBit(word, bit), set);
}

namespace DeviceIteminfoTest {

// Makes a session for the sorting tests. The parent owns it, so the callers never delete it. Model
// and protocol texts are derived from the name, which lets the model column be tested through
// names: "a" and "b" become "A" and "B".
DeviceIteminfo *session(const QString &name, const QString &address, bool online, QObject *parent)
{
    auto *device = new DeviceIteminfo(false, parent);
    device->Name = name;
    device->Address = address;
    device->m_bOnline = online;
    device->EquipmentType = name.toUpper();
    device->AgreementType = name.left(1);
    return device;
}

// Reads the request back as an object, so tests can check single keys without depending on their
// order. The newline at the end of the request is plain white space to the JSON parser.
QJsonObject loginRequestOf(DeviceIteminfo &device, int flag, const QString &idText)
{
    return QJsonDocument::fromJson(device.loginRequest(flag, idText)).object();
}

} // namespace DeviceIteminfoTest

// The columns are 2 for the name, 3 for the address, 4 for the model and 6 for the online state.
// Both directions are listed, because equal entries must give false for less and for greater
// alike.
void tst_DeviceIteminfo::orderings_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("firstName");
    QTest::addColumn<QString>("firstAddress");
    QTest::addColumn<bool>("firstOnline");
    QTest::addColumn<QString>("secondName");
    QTest::addColumn<QString>("secondAddress");
    QTest::addColumn<bool>("secondOnline");
    QTest::addColumn<bool>("less");
    QTest::addColumn<bool>("greater");
    QTest::newRow("names in order") << 2 << "a" << "" << false << "b" << "" << false << true << false;
    QTest::newRow("equal names are neither") << 2 << "a" << "" << false << "a" << "" << false << false << false;
    // Upper case letters come before lower case ones in Unicode, so "B" sorts before "a".
    QTest::newRow("names are case-sensitive") << 2 << "B" << "" << false << "a" << "" << false << true << false;
    // As text "10" would come before "9"; compared as numbers the octet 9 is the smaller one.
    QTest::newRow("address octets as numbers") << 3 << "x" << "192.168.1.9" << false << "y" << "192.168.1.10"
                                               << false << true << false;
    // The octet 010 has to be read as decimal 10, which is greater than 9. Read as octal it would
    // be 8 and the order would turn round.
    QTest::newRow("leading zeros count as numbers") << 3 << "x" << "10.0.0.010" << false << "y" << "10.0.0.9"
                                                    << false << false << true;
    QTest::newRow("equal addresses are neither") << 3 << "x" << "10.0.0.1" << false << "y" << "10.0.0.1"
                                                 << false << false << false;
    QTest::newRow("addresses before host names") << 3 << "x" << "250.1.1.1" << false << "y" << "cam.local"
                                                 << false << true << false;
    QTest::newRow("host names as text") << 3 << "x" << "b.local" << false << "y" << "a.local" << false
                                        << false << true;
    QTest::newRow("model text") << 4 << "a" << "" << false << "b" << "" << false << true << false;
    // The state outweighs the name: "z" comes first because it is offline. Only when both states
    // are equal do the names decide, as in the two rows after this.
    QTest::newRow("offline before online ascending") << 6 << "z" << "" << false << "a" << "" << true << true
                                                     << false;
    QTest::newRow("same state by name") << 6 << "a" << "" << true << "b" << "" << true << true << false;
    QTest::newRow("same state, same name") << 6 << "a" << "" << true << "a" << "" << true << false << false;
}

void tst_DeviceIteminfo::orderings()
{
    QFETCH(int, column);
    QFETCH(QString, firstName);
    QFETCH(QString, firstAddress);
    QFETCH(bool, firstOnline);
    QFETCH(QString, secondName);
    QFETCH(QString, secondAddress);
    QFETCH(bool, secondOnline);
    QFETCH(bool, less);
    QFETCH(bool, greater);
    QObject owner;
    DeviceIteminfo *first = DeviceIteminfoTest::session(firstName, firstAddress, firstOnline, &owner);
    DeviceIteminfo *second = DeviceIteminfoTest::session(secondName, secondAddress, secondOnline, &owner);
    // A static setting that both comparison functions read. It stays as it is after the test, so
    // every test that compares sessions sets its own column first.
    DeviceIteminfo::setSortColumn(column);
    QCOMPARE(DeviceIteminfo::lessThan(first, second), less);
    QCOMPARE(DeviceIteminfo::greaterThan(first, second), greater);
    // Strict: nothing is before itself.
    QVERIFY(!DeviceIteminfo::lessThan(first, first));
    QVERIFY(!DeviceIteminfo::greaterThan(first, first));
}

// The sessions are named by their position in the input, so the resulting names can be read as an
// order. The three equal addresses at 2, 4 and 7 must stay in that sequence, and so must 3 and 5,
// which are the same address written with and without leading zeros.
void tst_DeviceIteminfo::addressSortKeepsEqualAddressesInPlace()
{
    QObject owner;
    const QStringList addresses = {"192.168.1.10", "cam.local", "10.0.0.2", "192.168.1.9", "10.0.0.2",
                                   "192.168.001.009", "alpha.local", "10.0.0.2"};
    QList<DeviceIteminfo *> devices;
    for (int i = 0; i < addresses.size(); ++i)
        devices << DeviceIteminfoTest::session(QString::number(i), addresses.at(i), false, &owner);
    DeviceIteminfo::setSortColumn(3);
    std::stable_sort(devices.begin(), devices.end(), DeviceIteminfo::lessThan);
    QStringList order;
    for (DeviceIteminfo *device : qAsConst(devices))
        order << device->Name;
    QCOMPARE(order, (QStringList{"2", "4", "7", "3", "5", "0", "6", "1"}));
    // Sorts the list that is already in ascending order. Merely reversing it would give 7, 4, 2
    // for the equal addresses; greaterThan() leaves them as 2, 4, 7.
    std::stable_sort(devices.begin(), devices.end(), DeviceIteminfo::greaterThan);
    order.clear();
    for (DeviceIteminfo *device : qAsConst(devices))
        order << device->Name;
    QCOMPARE(order, (QStringList{"1", "6", "0", "3", "5", "2", "4", "7"}));
}

// Only four octets from 0 to 255 are rewritten. Anything else comes back exactly as entered,
// whether it is a host name, an octet of 256, three octets or an address with a port.
void tst_DeviceIteminfo::normalizeIpv4_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("normalized");
    QTest::newRow("leading zeros dropped") << "010.000.000.001" << "10.0.0.1";
    QTest::newRow("plain address") << "192.168.1.10" << "192.168.1.10";
    QTest::newRow("host name unchanged") << "nvr.example.lan" << "nvr.example.lan";
    QTest::newRow("octet out of range") << "256.1.1.1" << "256.1.1.1";
    QTest::newRow("three octets") << "10.0.1" << "10.0.1";
    QTest::newRow("address with a port") << "10.0.0.1:80" << "10.0.0.1:80";
}

void tst_DeviceIteminfo::normalizeIpv4()
{
    QFETCH(QString, address);
    QFETCH(QString, normalized);
    DeviceIteminfo device(false, nullptr);
    device.Address = address;
    QCOMPARE(device.normalizeIpv4(), normalized);
}

// Login type, vendor, flag and setting vary; the last three columns are what the request must then
// hold. In these rows the HTTP check is on exactly when the vendor is 0 and either the flag or the
// device's own setting asks for it.
void tst_DeviceIteminfo::loginRequest_data()
{
    QTest::addColumn<int>("loginType");
    QTest::addColumn<int>("vendor");
    QTest::addColumn<int>("flag");
    QTest::addColumn<bool>("httpCheck");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("idText");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("p2pType");
    QTest::addColumn<bool>("enableHttpCheck");
    QTest::newRow("address login drops leading zeros") << 0 << 0 << 0 << true << "010.000.000.001" << ""
                                                       << "10.0.0.1" << "ip" << true;
    QTest::newRow("host name sent as stored") << 0 << 0 << 0 << true << "nvr.lan" << "" << "nvr.lan"
                                              << "ip" << true;
    QTest::newRow("id login sends the P2P id") << 3 << 0 << 0 << true << "1.2.3.4" << "" << "P2P-0001"
                                               << "brand001" << true;
    // A non-empty id text goes before the stored P2P id, which is how a relogin can use another id
    // without changing the device.
    QTest::newRow("id text replaces the P2P id") << 3 << 0 << 0 << true << "1.2.3.4" << "NEW-9" << "NEW-9"
                                                 << "brand001" << true;
    // Target and type text are chosen separately: type 40 still sends the P2P id as the target,
    // but having no entry in the table it gets the type "ip".
    QTest::newRow("login type past the table") << 40 << 0 << 0 << true << "1.2.3.4" << "" << "P2P-0001"
                                               << "ip" << true;
    QTest::newRow("kt id login") << 11 << 0 << 0 << true << "1.2.3.4" << "" << "P2P-0001" << "kt" << true;
    QTest::newRow("flag forces the HTTP check") << 0 << 0 << 1 << false << "1.2.3.4" << "" << "1.2.3.4"
                                                << "ip" << true;
    QTest::newRow("no HTTP check without flag or setting") << 0 << 0 << 0 << false << "1.2.3.4" << ""
                                                           << "1.2.3.4" << "ip" << false;
    QTest::newRow("other vendors never check") << 0 << 1 << 1 << true << "1.2.3.4" << "" << "1.2.3.4"
                                               << "ip" << false;
    QTest::newRow("ONVIF never checks") << 0 << 3 << 1 << true << "1.2.3.4" << "" << "1.2.3.4" << "ip"
                                        << false;
}

void tst_DeviceIteminfo::loginRequest()
{
    QFETCH(int, loginType);
    QFETCH(int, vendor);
    QFETCH(int, flag);
    QFETCH(bool, httpCheck);
    QFETCH(QString, address);
    QFETCH(QString, idText);
    QFETCH(QString, target);
    QFETCH(QString, p2pType);
    QFETCH(bool, enableHttpCheck);
    DeviceIteminfo device(false, nullptr);
    device.LoginType = loginType;
    device.FactoryType = vendor;
    device.EnableHttpCheck = httpCheck;
    device.Address = address;
    device.P2PID = QStringLiteral("P2P-0001");
    // Not the default 9000, so a request that ignored the stored port would be noticed.
    device.Port = 9001;
    device.User = QStringLiteral("admin");
    // The space and the letter outside ASCII must come back unchanged after the trip through the
    // UTF-8 JSON text.
    device.Password = QStringLiteral("pä ss");
    const QJsonObject request = DeviceIteminfoTest::loginRequestOf(device, flag, idText);
    QCOMPARE(request.value("ip or id").toString(), target);
    QCOMPARE(request.value("p2p type").toString(), p2pType);
    QCOMPARE(request.value("enable_http_check").toBool(), enableHttpCheck);
    QCOMPARE(request.value("oem type").toString(), QStringLiteral("default"));
    QCOMPARE(request.value("media port").toInt(), 9001);
    QCOMPARE(request.value("user").toString(), QStringLiteral("admin"));
    QCOMPARE(request.value("password").toString(), QStringLiteral("pä ss"));
    QCOMPARE(request.value("ddns id server addr").toString(), QStringLiteral("ddns.zelvo.example"));
    // The eight keys checked above are the whole request; an added key fails here.
    QCOMPARE(request.size(), 8);
    // The stored address itself stays as the operator typed it.
    QCOMPARE(device.Address, address);
}

// Compares the exact bytes: compact JSON with sorted keys, on one line that ends in a newline.
// QJsonObject sorts its keys, so the order does not depend on how the request is filled. The HTTP
// check is true by the session's default, as the flag is 0.
void tst_DeviceIteminfo::loginRequestIsOneSortedLine()
{
    DeviceIteminfo device(false, nullptr);
    device.Address = QStringLiteral("127.0.0.1");
    device.Port = 9000;
    device.User = QStringLiteral("admin");
    device.Password = QStringLiteral("pw");
    // An empty server name keeps its key and is sent as an empty string.
    device.m_DdnsServer.clear();
    QCOMPARE(device.loginRequest(0, QString()),
             QByteArray("{\"ddns id server addr\":\"\",\"enable_http_check\":true,\"ip or id\":\"127.0.0.1\","
                        "\"media port\":9000,\"oem type\":\"default\",\"p2p type\":\"ip\",\"password\":\"pw\","
                        "\"user\":\"admin\"}\n"));
}

// A session has at most one device object. A second login while it exists changes neither the
// object nor the login mode, logout destroys it, and the next login creates a new one.
void tst_DeviceIteminfo::loginKeepsOneDeviceObject()
{
    DeviceIteminfo device(true, nullptr);
    device.ID = 7;
    device.FactoryType = 99;
    device.login(0, 1, QString());
    devBase *first = device.m_conn;
    QVERIFY(first != nullptr);
    // A raw pointer cannot tell whether its object still lives. QPointer turns null when the
    // object is destroyed, so the check after logout proves the deletion and not just a cleared
    // member.
    QPointer<devBase> alive(first);
    QCOMPARE(int(device.m_LoginMode), 1);
    // Asks for mode 0 while mode 1 is in place; the mode stays 1 because the running login is
    // kept.
    device.login(1, 0, QString());
    QCOMPARE(device.m_conn, first);
    QCOMPARE(int(device.m_LoginMode), 1);

    QSignalSpy logout(&device, &DeviceIteminfo::DevLogout);
    QSignalSpy switchStatus(&device, &DeviceIteminfo::sendSwitchStatus);
    device.logout(false);
    QVERIFY(device.m_conn == nullptr);
    QVERIFY(alive.isNull());
    QCOMPARE(logout.count(), 1);
    QCOMPARE(switchStatus.count(), 1);
    QCOMPARE(switchStatus.first().first().toInt(), 2);
    device.login(0, 1, QString());
    QVERIFY(device.m_conn != nullptr);
}

// A virtual device goes through the same logout and the pages hear of it, but the device object
// stays and no switch status is sent. Compare loginKeepsOneDeviceObject(), where the object is
// deleted and status 2 goes out once.
void tst_DeviceIteminfo::virtualDeviceKeepsItsDeviceObject()
{
    DeviceIteminfo device(true, nullptr);
    device.FactoryType = 99;
    device.IsVirtualDevice = true;
    device.login(0, 1, QString());
    devBase *object = device.m_conn;
    QSignalSpy logout(&device, &DeviceIteminfo::DevLogout);
    QSignalSpy switchStatus(&device, &DeviceIteminfo::sendSwitchStatus);
    device.logout(false);
    QCOMPARE(device.m_conn, object);
    QCOMPARE(logout.count(), 1);
    QVERIFY(switchStatus.isEmpty());
    QCOMPARE(device.m_ConnState, 1);
}

// ResetLoginDev() does nothing for a login by address. For an id login it logs out once and in
// again, so a device object exists afterwards and the mode has gone from 0 to 1.
void tst_DeviceIteminfo::resetLoginOnlyForIdLogins()
{
    DeviceIteminfo byAddress(true, nullptr);
    byAddress.FactoryType = 99;
    byAddress.login(0, 1, QString());
    QSignalSpy addressLogout(&byAddress, &DeviceIteminfo::DevLogout);
    byAddress.ResetLoginDev();
    QVERIFY(addressLogout.isEmpty());

    DeviceIteminfo byId(true, nullptr);
    byId.FactoryType = 99;
    byId.LoginType = 3;
    byId.P2PID = QStringLiteral("P2P-0001");
    byId.m_RealIporId = QStringLiteral("REAL-7");
    byId.login(0, 0, QString());
    QSignalSpy idLogout(&byId, &DeviceIteminfo::DevLogout);
    byId.ResetLoginDev();
    QCOMPARE(idLogout.count(), 1);
    QVERIFY(byId.m_conn != nullptr);
    QCOMPARE(int(byId.m_LoginMode), 1);
    // The id text given here replaces the P2P id that is stored in the device, so the request must
    // name "REAL-7".
    QCOMPARE(DeviceIteminfoTest::loginRequestOf(byId, 1, byId.m_RealIporId).value("ip or id").toString(),
             QStringLiteral("REAL-7"));
}

// Starting the timer twice must lead to one relogin. The relogin shows as a single DevLogout
// followed by a new device object in mode 1.
void tst_DeviceIteminfo::reloginTimerRunsOnce()
{
    // Shortens the first interval from 3000 to 60 milliseconds to keep the test fast. The values
    // are shared by all sessions, so the last line puts them back.
    DeviceIteminfo::setTimerIntervals(60, 3000, 1000);
    DeviceIteminfo device(true, nullptr);
    device.FactoryType = 99;
    device.login(0, 0, QString());
    QSignalSpy logout(&device, &DeviceIteminfo::DevLogout);
    device.startReloginTimer();
    device.startReloginTimer();
    QTRY_COMPARE(logout.count(), 1);
    // Waits for more than two further intervals of 60 milliseconds; a repeating timer or a second
    // pending one would have raised the count by then.
    QTest::qWait(150);
    QCOMPARE(logout.count(), 1);
    QVERIFY(device.m_conn != nullptr);
    QCOMPARE(int(device.m_LoginMode), 1);
    DeviceIteminfo::setTimerIntervals(3000, 3000, 1000);
}

// Each row gives a reply number and the one signal it must lead to, written as the meta-object
// system spells it. An empty text means that no signal may be sent.
void tst_DeviceIteminfo::replyRouter_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("toPage");
    QTest::addColumn<QString>("signal");
    QTest::newRow("statistics") << 3 << false << "sendHttpObjSigConfig(int,QJsonObject,int)";
    QTest::newRow("AI alarm") << 40 << false << "sendHttpObjSigAlarmWidget(int,QJsonObject,int)";
    QTest::newRow("AI setup") << 41 << false << "sendHttpObjSigSetupWidget(int,QJsonObject,int)";
    QTest::newRow("face library") << 86 << false << "sendHttpObjSigCognition(int,QJsonObject,int)";
    QTest::newRow("moving faces") << 84 << false << "sendHttpObjSigChangeGroup(int,QJsonObject,int)";
    QTest::newRow("scenes") << 117 << false << "sendHttpObjSigAISceneCC(int,QJsonObject,int)";
    QTest::newRow("PTZ") << 129 << false << "sendHttpObjSigPreviewPTZ(int,QJsonObject,int)";
    QTest::newRow("colour") << 112 << false << "sendHttpObjSigVideoSetting(int,QJsonObject,int)";
    // The same number 94 goes two ways: to a page when m_bOsdToPage is set, and to the session
    // itself, without a signal, when it is not.
    QTest::newRow("OSD for a page") << 94 << true << "SendOSDChannelInfo(QJsonObject,int)";
    QTest::newRow("OSD for the session") << 94 << false << "";
    QTest::newRow("OSD set without page") << 95 << false << "";
    QTest::newRow("preview time out") << 141 << false << "sendGetPreviewTime(int,QJsonObject,int)";
    QTest::newRow("switch settings") << 161 << false << "sendSwitchRemoteSetting(int,QJsonObject,int)";
    QTest::newRow("switch status") << 159 << false << "sendSwitchStatusInfo(int,QJsonObject,int)";
    QTest::newRow("first-login password") << 144 << false << "SetEncyPwdSuccess(int,QJsonObject,int)";
    QTest::newRow("recovery") << 178 << false << "SetRecoverPwdAuthRes(int,QJsonObject,int)";
    // Numbers from 1000 up are running numbers that share one signal, so 5000 goes the same way
    // while 999 leads nowhere.
    QTest::newRow("alarm table times") << 1000 << false << "sendGetPreviewTimeSeq(int,QJsonObject,int)";
    QTest::newRow("later alarm table time") << 5000 << false << "sendGetPreviewTimeSeq(int,QJsonObject,int)";
    QTest::newRow("below the running numbers") << 999 << false << "";
    QTest::newRow("sent without answer") << 163 << false << "";
    QTest::newRow("negative") << -1 << false << "";
}

// Instead of watching just the expected signal it attaches a spy to the signals the class
// declares, so a reply that is also sent to a wrong page fails the test.
void tst_DeviceIteminfo::replyRouter()
{
    QFETCH(int, index);
    QFETCH(bool, toPage);
    QFETCH(QString, signal);
    DeviceIteminfo device(false, nullptr);
    device.m_bOsdToPage = toPage;
    const QMetaObject *meta = device.metaObject();
    QList<QSignalSpy *> spies;
    QStringList names;
    // Starting at methodOffset() leaves out the signals inherited from QObject.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() != QMetaMethod::Signal)
            continue;
        // A spy stores the arguments as variants and needs their types to be known to the
        // meta-type system. Signals with an unknown parameter type are passed over.
        bool known = true;
        for (int p = 0; p < method.parameterCount(); ++p)
            known = known && method.parameterType(p) != QMetaType::UnknownType;
        if (!known)
            continue;
        // The "2" is what the SIGNAL() macro puts in front of a signature; QSignalSpy expects it
        // in a text built by hand.
        const QByteArray signature = QByteArray("2") + method.methodSignature();
        spies << new QSignalSpy(&device, signature.constData());
        names << QString::fromLatin1(method.methodSignature());
    }
    device.recHttpResp(index, QJsonObject{{"result", "success"}}, 0);
    QStringList emitted;
    for (int i = 0; i < spies.size(); ++i) {
        if (!spies.at(i)->isEmpty())
            emitted << names.at(i);
    }
    // Before the comparison, because a failing QCOMPARE returns from the function and would leave
    // the spies behind.
    qDeleteAll(spies);
    QCOMPARE(emitted, signal.isEmpty() ? QStringList() : QStringList{signal});
    // The wish for the page holds for one reply only: after the OSD reply the flag must be down
    // again, or the next one would go to the page too.
    QVERIFY(!device.m_bOsdToPage);
}

// Starts with a session that knows nothing: it has no channels, an index of -1 or 0 gives null,
// and the rights are all zero. The later blocks fill in one source of data at a time.
void tst_DeviceIteminfo::deviceQueries()
{
    DeviceIteminfo device(false, nullptr);
    QVERIFY(device.channelAt(-1) == nullptr);
    QVERIFY(device.channelAt(0) == nullptr);
    QCOMPARE(device.channelConnectStatus(0), -1);
    const DeviceChannelRights none = device.userChannelRights();
    QCOMPARE(none.PreviewChannel, 0u);
    QVERIFY(!none.UserPreview);
    QCOMPARE(none.PtzControlChannel_Ex[7], 0u);

    // JSON gives the mask as the signed number -1, which must arrive as 32 set bits and not be cut
    // off at zero.
    device.m_DevInfo = QJsonObject{{"PreviewChannel", -1},
                                   {"UserPlayBack", 1},
                                   {"BackupChannel_EX", QJsonArray{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}};
    const DeviceChannelRights rights = device.userChannelRights();
    QCOMPARE(rights.PreviewChannel, 0xFFFFFFFFu);
    QVERIFY(rights.UserPlayBack);
    QCOMPARE(rights.BackupChannel_EX[7], 8u);

    device.m_DevKind = 4;
    device.m_bOnline = true;
    // An online device of kind 4 answers 2 for any index asked here, though the session holds no
    // channel 3.
    QCOMPARE(device.channelConnectStatus(3), 2);
    // The two ids differ only in their last part, so that part must take part in the decision.
    device.m_vpg = QStringLiteral("aa46_a119_A119");
    QVERIFY(device.isSpecialDeviceId());
    device.m_vpg = QStringLiteral("aa46_a119_a110");
    QVERIFY(!device.isSpecialDeviceId());

    // The reply holds a menu with two entries. Only the "sub" list of the one titled "AI" may be
    // stored; the list under "Record" must not get in.
    device.recHttpResp(8, QJsonObject{{"data", QJsonObject{{"main", QJsonArray{
        QJsonObject{{"title", "AI"}, {"sub", QJsonArray{"face"}}},
        QJsonObject{{"title", "Record"}, {"sub", QJsonArray{"plan"}}}}}}}}, 0);
    QCOMPARE(device.m_AiMenu, (QJsonArray{"face"}));
}

// Creates the application object with the event loop that the relogin timer needs in order to
// fire.
QTEST_MAIN(tst_DeviceIteminfo)
#include "tst_deviceiteminfo.moc"
