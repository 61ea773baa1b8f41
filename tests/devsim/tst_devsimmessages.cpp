// The device messages of the simulator as a client of the maker's protocol
// reads them: the status summary (610), the channel list (611), the upgrade
// offer (615) and progress (203), a channel's state (190) and any message a
// test pushes. Every expectation is written out byte by byte from the record
// layouts, never produced by the simulator's own code.
#include "protocolclient.h"

#include "support/devsimprocess.h"

#include <QDateTime>
#include <QJsonArray>
#include <QtTest>

#include <memory>

namespace {

// The simulator's configuration and the logins both take the password from here, so the two cannot
// drift apart.
const char kPassword[] = "Status2024!";

// Builds the expected 32-bit fields, lowest byte first, whatever the byte order of the machine
// running the test. le32(255) gives ff 00 00 00 and le32(0x20) gives 20 00 00 00.
QByteArray le32(quint32 value)
{
    QByteArray bytes(4, '\0');
    for (int b = 0; b < 4; ++b)
        bytes[b] = char(value >> (8 * b));
    return bytes;
}

// Keeps the low eight bits, so 255, the offline state, becomes the single byte ff.
QByteArray byteValue(int value)
{
    return QByteArray(1, char(value));
}

// A text field of the given width: the text, then NULs.
QByteArray textField(const QByteArray &text, int width)
{
    // The text must not be longer than width, because nothing is cut here. A row that expects a
    // shortened text passes it already shortened, as with "V5.3.10" for an 8-byte field: seven
    // characters and one NUL.
    return text + QByteArray(width - text.size(), '\0');
}

// width bytes of zeros with some bytes set.
QByteArray bytesWith(int width, const QList<QPair<int, int>> &set)
{
    // The first number of a pair is the position, the second the value: bytesWith(8, {{0, 1}, {2,
    // 3}}) gives 01 00 03 00 00 00 00 00. Positions must lie below width.
    QByteArray bytes(width, '\0');
    for (const auto &pair : set)
        bytes[pair.first] = char(pair.second);
    return bytes;
}

// The inverse of le32 for four bytes starting at at; the caller makes sure that they exist.
quint32 wordAt(const QByteArray &bytes, int at)
{
    quint32 value = 0;
    // Goes from the highest byte down, so that each shift makes room for the next lower one. The
    // cast to quint8 keeps a byte such as ff from being sign-extended and spoiling the bits above
    // it.
    for (int b = 3; b >= 0; --b)
        value = (value << 8) | quint8(bytes.at(at + b));
    return value;
}

// The 8-byte time at offset at: 16-bit year, month, day, hour, minute, second.
QDateTime timeAt(const QByteArray &bytes, int at)
{
    // The year comes low byte first: e8 07 is 0x07e8, which is 2024. The other parts take one byte
    // each, and the eighth byte is not read.
    const int year = quint8(bytes.at(at)) | (quint8(bytes.at(at + 1)) << 8);
    // Without a time zone the result is in local time, which lets the clock test compare it with
    // currentDateTime().
    return QDateTime(QDate(year, quint8(bytes.at(at + 2)), quint8(bytes.at(at + 3))),
                     QTime(quint8(bytes.at(at + 4)), quint8(bytes.at(at + 5)), quint8(bytes.at(at + 6))));
}

// Takes the device by value and returns the extended copy. Each device needs this user, because
// the tests log in as "admin" wherever they connect.
QJsonObject userList(QJsonObject device)
{
    device.insert("users", QJsonArray{DevsimProcess::user("admin", kPassword)});
    return device;
}

} // namespace

// The tests share one simulator and divide its devices among themselves. nvr40 and cam are set up
// once and then only read, long and short have their channels changed, upg and restart are
// upgraded, and msg takes pushed messages and refused commands. A new test that changes a device
// must consider what the others expect of it.
class tst_DevsimMessages : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // Qt Test calls the function ending in _data first and then runs the test of the same name
    // once for every row, going through the slots in the order declared here.
    void messageSizes_data();
    void messageSizes();
    void statusSummaryFields_data();
    void statusSummaryFields();
    void channelListFields_data();
    void channelListFields();
    void upgradeOfferFields_data();
    void upgradeOfferFields();
    void channelChangeSendsItsState_data();
    void channelChangeSendsItsState();
    void unchangedChannelSendsNothing();
    void laterLoginsListTheChannelsState_data();
    void laterLoginsListTheChannelsState();
    void messagesCarryTheDevicesClock();
    void upgradeBySimpleCommand_data();
    void upgradeBySimpleCommand();
    void upgradeOverHttp();
    void secondUpgradeRequestWhileOneRuns();
    void deviceRestartsAfterItsUpgrade();
    void pushedMessageArrivesAsItWasGiven_data();
    void pushedMessageArrivesAsItWasGiven();
    void mediaLinksGetNoMessages();
    void refusedControlCommands_data();
    void refusedControlCommands();

private:
    // A logged-in client of the device; null when the login failed.
    std::unique_ptr<ProtocolClient> loggedIn(const QString &device, const QString &purpose = QStringLiteral("login"));
    // Asks the device with the simple command 890 for a message and returns it.
    QByteArray askFor(const QString &device, quint16 code);

    // Started once in initTestCase and kept for the whole run, so channel states, clock offsets
    // and installed firmware carry over from one test and row to the next.
    DevsimProcess m_devsim;
};

// Runs before the first test. If a check in here fails, Qt Test runs none of the tests, since they
// would have no simulator to talk to.
void tst_DevsimMessages::initTestCase()
{
    // The new version has eleven characters on purpose: it does not fit the 8-byte version field
    // of message 615 but does fit the 32-byte ones. With restart set to false the connections
    // outlast an upgrade, so tests can go on reading after the last step.
    const QJsonObject upgradeOffer{{"old_version", "V5.2.1"},
                                   {"new_version", "V5.3.10-rc2"},
                                   {"message", "Fixes the night mode"},
                                   {"steps", QJsonArray{QJsonArray{0, 3}, QJsonArray{50, 3}, QJsonArray{100, 0}}},
                                   {"step_ms", 20},
                                   {"restart", false}};
    // Forty channels make the per-channel bits spill into a second 32-bit word. Names are given
    // for the first four channels only, so that the fifth shows the default name, and the empty
    // channel_info objects hold the places of channels 0 and 1.
    const QJsonObject nvr40 = userList({{"id", "nvr40"},
                                        {"class", "nvr"},
                                        {"channels", 40},
                                        {"firmware", "V5.2.1 build 230915"},
                                        {"model", "NVR-5240"},
                                        {"disks", QJsonArray{1, 0, 3}},
                                        {"channel_names", QJsonArray{"Gate", "Lobby", "Yard", "Dock"}},
                                        {"channel_info", QJsonArray{QJsonObject{}, QJsonObject{},
                                                                    QJsonObject{{"connect_status", "Offline"}},
                                                                    QJsonObject{{"ability", QJsonArray{"Mainstream"}}}}},
                                        {"upgrade", upgradeOffer}});
    // Has no upgrade entry, which makes it the device for the rows about a missing offer.
    const QJsonObject cam = userList({{"id", "cam"}, {"class", "ipc"}, {"channels", 1}, {"firmware", "V3.1.0"},
                                      {"model", "IPC-540"}});
    // Declares the GetAlarmChns capability, and its channel states are expected as records of 616
    // bytes. The device below does not declare it and is expected to send 36 bytes.
    const QJsonObject longForm = userList({{"id", "long"}, {"class", "nvr"}, {"channels", 8},
                                           {"capabilities", QJsonObject{{"GetAlarmChns", true}}}});
    const QJsonObject shortForm = userList({{"id", "short"}, {"class", "dvr"}, {"channels", 4}, {"analog_channels", 4}});
    // A copy of the offer with other versions for a device of its own: installing it changes what
    // message 615 reports, which would upset the rows that read the offer of nvr40.
    QJsonObject upgradeSteps = upgradeOffer;
    upgradeSteps.insert("old_version", "V2.0.0");
    upgradeSteps.insert("new_version", "V2.1.0");
    const QJsonObject upg = userList({{"id", "upg"}, {"class", "nvr"}, {"channels", 2}, {"model", "NVR-5202"},
                                      {"upgrade", upgradeSteps}});
    // One step that ends at 100 at once, and no restart key, unlike the other offers: this device
    // is expected to close its connections after the upgrade. The inner list is wrapped in a
    // QJsonValue because a compiler may take a braced list with a single QJsonArray as a copy of
    // it, which would leave the flat list 100, 0 instead of a list of one step.
    const QJsonObject restarting = userList(
        {{"id", "restart"},
         {"class", "ipc"},
         {"firmware", "V1.0"},
         {"upgrade", QJsonObject{{"new_version", "V1.1"}, {"steps", QJsonArray{QJsonValue(QJsonArray{100, 0})}}, {"step_ms", 10}}}});
    // Its two channels are numbered 0 and 1, which makes 2 the first number that the refused
    // commands can use as out of range.
    const QJsonObject msg = userList({{"id", "msg"}, {"class", "nvr"}, {"channels", 2}});
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{nvr40, cam, longForm, shortForm, upg, restarting, msg}}}),
             qPrintable(m_devsim.errorText()));

    // The states the summary and the channel list report below.
    const QList<QPair<int, QJsonObject>> states{
        {0, {{"record", 1}}},     {1, {{"motion", true}}}, {2, {{"video_loss", true}}}, {3, {{"io", true}}},
        {5, {{"pir", true}}},     {6, {{"smart", true}}},  {33, {{"motion", true}}},    {34, {{"io", true}}},
        {35, {{"pir", true}}},    {36, {{"record", 2}}},   {37, {{"smart", true}}}};
    // Each channel gets one state of its own, so a bit in the wrong place or the wrong word shows
    // up in the rows below. An empty reply counts as a failure.
    for (const auto &state : states)
        QVERIFY(!m_devsim.setChannel("nvr40", state.first, state.second).isEmpty());
    // A camera has the single channel 0, so its states are expected in the lowest bit of each
    // word.
    QVERIFY(!m_devsim.setChannel("cam", 0, {{"motion", true}, {"io", true}, {"record", 1}}).isEmpty());
}

// Every call opens a new connection, which the returned pointer owns. A test that waits for pushed
// messages must hold on to it until it has read them.
std::unique_ptr<ProtocolClient> tst_DevsimMessages::loggedIn(const QString &device, const QString &purpose)
{
    auto client = std::make_unique<ProtocolClient>();
    if (!client->connectAndLogIn(m_devsim.devicePort(device), "admin", kPassword, purpose))
        return nullptr;
    return client;
}

// Uses a login of its own, so messages waiting on the caller's client stay there. A failed login
// and a missing answer both return an empty array, which the size checks of the callers then
// report as size 0.
QByteArray tst_DevsimMessages::askFor(const QString &device, quint16 code)
{
    const std::unique_ptr<ProtocolClient> client = loggedIn(device);
    if (!client)
        return {};
    client->sendSimpleCommand(890, code);
    quint16 got = 0;
    QByteArray bytes;
    // Messages with another code may come in first and are dropped. The loop ends without a result
    // once no further message can be read.
    while (client->readDeviceMessage(got, bytes)) {
        if (got == code)
            return bytes;
    }
    return {};
}

// The summary has the same size for 40 channels as for one, while the channel list grows with
// them: 40 * 312 is 12480 bytes for nvr40 and 312 for cam.
void tst_DevsimMessages::messageSizes_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("size");
    QTest::newRow("status summary of a recorder") << "nvr40" << 610 << 2220;
    QTest::newRow("status summary of a camera") << "cam" << 610 << 2220;
    QTest::newRow("channel list: 312 bytes per channel") << "nvr40" << 611 << 40 * 312;
    QTest::newRow("channel list of a camera") << "cam" << 611 << 312;
    QTest::newRow("upgrade offer") << "nvr40" << 615 << 1056;
}

void tst_DevsimMessages::messageSizes()
{
    QFETCH(QString, device);
    QFETCH(int, code);
    QFETCH(int, size);
    QCOMPARE(askFor(device, quint16(code)).size(), size);
}

// The expected values follow from the states set in initTestCase. In the bit fields channel n is
// bit n % 32 of the word for its group of 32: motion on channel 1 gives 0x2 at offset 20, and
// motion on channel 33 gives 0x2 at offset 384. Recording states take a byte per channel instead,
// so channel 36 with state 2 is byte 4 of the block at 448.
void tst_DevsimMessages::statusSummaryFields_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("recording switched on") << "nvr40" << 8 << le32(1);
    QTest::newRow("camera recording state: not on recorders") << "nvr40" << 12 << le32(0);
    QTest::newRow("motion detection switched on") << "nvr40" << 16 << le32(1);
    QTest::newRow("motion of channels 0..31") << "nvr40" << 20 << le32(0x2);
    QTest::newRow("alarm inputs switched on") << "nvr40" << 24 << le32(1);
    QTest::newRow("alarm inputs of channels 0..31") << "nvr40" << 28 << le32(0x8);
    QTest::newRow("video loss of channels 0..31") << "nvr40" << 32 << le32(0x4);
    // The three configured disks 1, 0 and 3 fill the first three of eight bytes; the rest stay
    // zero.
    QTest::newRow("disk states, one byte per disk") << "nvr40" << 36 << bytesWith(8, {{0, 1}, {2, 3}});
    // The configured firmware goes on with a build number, but the field is expected to hold the
    // bare version, followed by NULs.
    QTest::newRow("installed firmware") << "nvr40" << 44 << textField("V5.2.1", 32);
    QTest::newRow("offered firmware") << "nvr40" << 76 << textField("V5.3.10-rc2", 32);
    QTest::newRow("model") << "nvr40" << 108 << textField("NVR-5240", 32);
    QTest::newRow("recording states of channels 0..31") << "nvr40" << 300 << bytesWith(32, {{0, 1}});
    // Goes with the two version fields: on nvr40 they differ and the flag is 1, on cam both hold
    // V3.1.0 and the flag is 0.
    QTest::newRow("a newer firmware is offered") << "nvr40" << 332 << byteValue(1);
    QTest::newRow("intelligent alarms of channels 0..31") << "nvr40" << 344 << le32(0x40);
    QTest::newRow("intelligent alarms of channels 32..63") << "nvr40" << 348 << le32(0x20);
    QTest::newRow("motion of channels 32..63") << "nvr40" << 384 << le32(0x2);
    QTest::newRow("motion of channels 64..95") << "nvr40" << 388 << le32(0);
    QTest::newRow("alarm inputs of channels 32..63") << "nvr40" << 416 << le32(0x4);
    QTest::newRow("recording states of channels 32..63") << "nvr40" << 448 << bytesWith(32, {{4, 2}});
    QTest::newRow("PIR of channels 32..63") << "nvr40" << 704 << le32(0x8);
    QTest::newRow("PIR switched on") << "nvr40" << 1408 << le32(1);
    QTest::newRow("PIR of channels 0..31") << "nvr40" << 1412 << le32(0x20);
    QTest::newRow("alarm switch word left zero") << "nvr40" << 2124 << le32(0);
    // The counterpart of the recorder row for offset 12: a recorder leaves this word zero even
    // while one of its channels records.
    QTest::newRow("camera: recording state of its channel") << "cam" << 12 << le32(1);
    QTest::newRow("camera: motion state") << "cam" << 20 << le32(1);
    QTest::newRow("camera: alarm input state") << "cam" << 28 << le32(1);
    QTest::newRow("camera: one healthy disk by default") << "cam" << 36 << bytesWith(8, {{0, 1}});
    QTest::newRow("camera: installed firmware") << "cam" << 44 << textField("V3.1.0", 32);
    QTest::newRow("camera: nothing newer offered") << "cam" << 76 << textField("V3.1.0", 32);
    QTest::newRow("camera: no newer firmware") << "cam" << 332 << byteValue(0);
}

void tst_DevsimMessages::statusSummaryFields()
{
    QFETCH(QString, device);
    QFETCH(int, offset);
    QFETCH(QByteArray, expected);
    const QByteArray summary = askFor(device, 610);
    QCOMPARE(summary.size(), 2220);
    // Compared as hex text, so that a failure prints readable bytes. The width of the expected
    // value decides how much of the record is looked at.
    QCOMPARE(summary.mid(offset, expected.size()).toHex(' '), expected.toHex(' '));
}

// Entry n, counted from 0, starts at n * 312, and the number added to that is the field's place
// within the entry. The row for the 37th entry looks at 36 * 312 + 37, the recording state of
// channel 36, which initTestCase set to 2.
void tst_DevsimMessages::channelListFields_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("first entry's size") << 0 << le32(312);
    // Offset 39 * 312 is 12168, the start of the last of the 40 entries; a wrong entry length
    // anywhere before it would move this size field.
    QTest::newRow("last entry's size") << 39 * 312 << le32(312);
    QTest::newRow("short name") << 16 << textField("Gate", 20);
    QTest::newRow("online") << 36 << byteValue(2);
    QTest::newRow("recording") << 37 << byteValue(1);
    QTest::newRow("disk state") << 42 << byteValue(1);
    QTest::newRow("abilities: main and sub stream") << 52 << le32(0x3);
    QTest::newRow("name") << 56 << textField("Gate", 128);
    QTest::newRow("second entry: motion") << 312 + 39 << byteValue(1);
    QTest::newRow("second entry: name") << 312 + 56 << textField("Lobby", 128);
    QTest::newRow("third entry: offline") << 2 * 312 + 36 << byteValue(255);
    QTest::newRow("third entry: video loss") << 2 * 312 + 41 << byteValue(1);
    QTest::newRow("fourth entry: alarm input") << 3 * 312 + 40 << byteValue(1);
    // The fourth channel was configured with "Mainstream" alone, which leaves bit 0. A channel
    // without an ability entry has bits 0 and 1, as in the first entry's 0x3.
    QTest::newRow("fourth entry: main stream only") << 3 * 312 + 52 << le32(0x1);
    // Channel numbers count from 0, so the sixth entry carries 5, while the default name in the
    // row below counts from 1: channel 4 is "CH5".
    QTest::newRow("sixth entry: its channel number") << 5 * 312 + 45 << byteValue(5);
    QTest::newRow("fifth entry: the default name") << 4 * 312 + 56 << textField("CH5", 128);
    QTest::newRow("37th entry: recording state 2") << 36 * 312 + 37 << byteValue(2);
}

void tst_DevsimMessages::channelListFields()
{
    QFETCH(int, offset);
    QFETCH(QByteArray, expected);
    const QByteArray list = askFor("nvr40", 611);
    QCOMPARE(list.size(), 40 * 312);
    QCOMPARE(list.mid(offset, expected.size()).toHex(' '), expected.toHex(' '));
}

// The record holds each version twice, first in 8 bytes and again in 32 bytes from offset 544 on.
// In the short field "V5.3.10-rc2" is cut to seven characters so that a NUL still ends it.
void tst_DevsimMessages::upgradeOfferFields_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("old version") << "nvr40" << 0 << textField("V5.2.1", 8);
    QTest::newRow("new version: its first seven characters") << "nvr40" << 8 << textField("V5.3.10", 8);
    QTest::newRow("model") << "nvr40" << 16 << textField("NVR-5240", 16);
    QTest::newRow("message") << "nvr40" << 32 << textField("Fixes the night mode", 512);
    QTest::newRow("old version whole") << "nvr40" << 544 << textField("V5.2.1", 32);
    QTest::newRow("new version whole") << "nvr40" << 576 << textField("V5.3.10-rc2", 32);
    // With no offer configured, the old and the new version are both the installed firmware, so a
    // client sees nothing to install.
    QTest::newRow("without an offer: the firmware twice") << "cam" << 0 << textField("V3.1.0", 8) + textField("V3.1.0", 8);
    QTest::newRow("without an offer: the device's model") << "cam" << 16 << textField("IPC-540", 16);
}

void tst_DevsimMessages::upgradeOfferFields()
{
    QFETCH(QString, device);
    QFETCH(int, offset);
    QFETCH(QByteArray, expected);
    const QByteArray offer = askFor(device, 615);
    QCOMPARE(offer.size(), 1056);
    QCOMPARE(offer.mid(offset, expected.size()).toHex(' '), expected.toHex(' '));
}

// Every row of a device takes a channel that no other row of it has touched, because a change to
// the state a channel already has sends nothing. Channel 7 of long and channel 0 of short are used
// by later tests and must stay free here.
void tst_DevsimMessages::channelChangeSendsItsState_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QJsonObject>("change");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("long form: channel number") << "long" << 1 << QJsonObject{{"online", false}} << 616 << 0 << le32(1);
    QTest::newRow("long form: offline") << "long" << 2 << QJsonObject{{"online", false}} << 616 << 4 << le32(255);
    QTest::newRow("long form: asleep") << "long" << 3 << QJsonObject{{"connect_status", 6}} << 616 << 4 << le32(6);
    QTest::newRow("long form: recording state") << "long" << 4 << QJsonObject{{"record", 1}} << 616 << 16
                                                << byteValue(1);
    QTest::newRow("long form: recording enabled") << "long" << 5 << QJsonObject{{"record", 1}} << 616 << 19
                                                  << byteValue(1);
    // The change to motion serves only to make the device send the record; the abilities it
    // carries are what is checked.
    QTest::newRow("long form: abilities") << "long" << 6 << QJsonObject{{"motion", true}} << 616 << 24 << le32(3);
    QTest::newRow("short form: channel number") << "short" << 1 << QJsonObject{{"online", false}} << 36 << 0
                                                << le32(1);
    QTest::newRow("short form: offline") << "short" << 2 << QJsonObject{{"online", false}} << 36 << 4 << le32(255);
    QTest::newRow("short form: abilities") << "short" << 3 << QJsonObject{{"video_loss", true}} << 36 << 20
                                           << le32(3);
}

void tst_DevsimMessages::channelChangeSendsItsState()
{
    QFETCH(QString, device);
    QFETCH(int, channel);
    QFETCH(QJsonObject, change);
    QFETCH(int, size);
    QFETCH(int, offset);
    QFETCH(QByteArray, expected);
    // The login has to come before the change, since the message goes out to the clients connected
    // at that moment.
    const std::unique_ptr<ProtocolClient> client = loggedIn(device);
    QVERIFY(client);
    // Clients of earlier rows may not have been noticed gone yet.
    QVERIFY(m_devsim.setChannel(device, channel, change).value("pushed").toInt() >= 1);
    quint16 code = 0;
    QByteArray state;
    QVERIFY(client->readDeviceMessage(code, state));
    QCOMPARE(int(code), 190);
    QCOMPARE(state.size(), size);
    QCOMPARE(state.mid(offset, expected.size()).toHex(' '), expected.toHex(' '));
}

void tst_DevsimMessages::unchangedChannelSendsNothing()
{
    const std::unique_ptr<ProtocolClient> client = loggedIn("long");
    QVERIFY(client);
    // Channel 7 is online from the start, with connect state 2, so switching it online again
    // changes nothing and must reach no client.
    const QJsonObject unchanged = m_devsim.setChannel("long", 7, {{"online", true}});
    QCOMPARE(unchanged.value("pushed").toInt(), 0);
    QCOMPARE(unchanged.value("state").toObject().value("connect_status").toInt(), 2);
    QVERIFY(m_devsim.setChannel("long", 7, {{"connect_status", 3}}).value("pushed").toInt() >= 1);
    // The first message the client sees is the one of the real change.
    quint16 code = 0;
    QByteArray state;
    QVERIFY(client->readDeviceMessage(code, state));
    QCOMPARE(int(code), 190);
    // Had the first call sent a message after all, it would be read here with connect state 2
    // instead of 3.
    QCOMPARE(wordAt(state, 0), 7u);
    QCOMPARE(wordAt(state, 4), 3u);
}

// The rows run in this order on the same channel, and the last one puts it back online for the
// tests that follow.
void tst_DevsimMessages::laterLoginsListTheChannelsState_data()
{
    QTest::addColumn<QJsonObject>("change");
    QTest::addColumn<QString>("listed");
    QTest::newRow("offline") << QJsonObject{{"online", false}} << "Offline";
    QTest::newRow("asleep") << QJsonObject{{"connect_status", 6}} << "Sleep";
    QTest::newRow("connecting") << QJsonObject{{"connect_status", 3}} << "Connect";
    QTest::newRow("online again") << QJsonObject{{"online", true}} << "Online";
}

void tst_DevsimMessages::laterLoginsListTheChannelsState()
{
    QFETCH(QJsonObject, change);
    QFETCH(QString, listed);
    // Changed before the client connects, so the client can learn of the state from the login
    // reply alone.
    QVERIFY(!m_devsim.setChannel("msg", 1, change).isEmpty());
    // Connects by hand instead of through loggedIn, because the test needs the login reply itself.
    ProtocolClient client;
    QVERIFY(client.connectTo(m_devsim.devicePort("msg")));
    const QJsonObject login = client.login("admin", kPassword);
    // channel_info is a string that holds a JSON document of its own, so it has to be parsed a
    // second time before its items can be reached.
    const QJsonArray items = QJsonDocument::fromJson(login.value("channel_info").toString().toUtf8())
                                 .object().value("data").toObject().value("channel_param").toObject()
                                 .value("items").toArray();
    QCOMPARE(items.size(), 2);
    // Channel 0 was not changed and has to stay online, which shows that the change reached the
    // right channel.
    QCOMPARE(items.at(0).toObject().value("connect_status").toString(), QString("Online"));
    QCOMPARE(items.at(1).toObject().value("connect_status").toString(), listed);
}

void tst_DevsimMessages::messagesCarryTheDevicesClock()
{
    // Two days and one hour, 176400 seconds: enough to move both the date and the hour, so a
    // message stamped with the computer's own time would miss by far more than the 5 seconds
    // allowed below.
    const qint64 offset = 2 * 86400 + 3600;
    QVERIFY(m_devsim.setClock("short", offset));
    QCOMPARE(m_devsim.clockOffset("short"), offset);
    const std::unique_ptr<ProtocolClient> client = loggedIn("short");
    QVERIFY(client);
    QVERIFY(m_devsim.setChannel("short", 0, {{"connect_status", 3}}).value("pushed").toInt() >= 1);
    quint16 code = 0;
    QByteArray state;
    QVERIFY(client->readDeviceMessage(code, state));
    // The short channel state has its time at offset 8, the status summary at offset 0. The
    // device's time should equal the local time plus the offset, so the difference left over is
    // only the time the message took.
    const qint64 shortFormSkew = QDateTime::currentDateTime().addSecs(offset).secsTo(timeAt(state, 8));
    QVERIFY2(qAbs(shortFormSkew) <= 5, qPrintable(QString::number(shortFormSkew)));

    client->sendSimpleCommand(890, 610);
    QVERIFY(client->readDeviceMessage(code, state));
    QCOMPARE(int(code), 610);
    const qint64 summarySkew = QDateTime::currentDateTime().addSecs(offset).secsTo(timeAt(state, 0));
    QVERIFY2(qAbs(summarySkew) <= 5, qPrintable(QString::number(summarySkew)));
    // Puts the clock back, because the device outlives this test.
    QVERIFY(m_devsim.setClock("short", 0));
}

// Both commands must start the same upgrade. In the second row the device already runs V2.1.0 from
// the first, and the run is still expected to go through its steps.
void tst_DevsimMessages::upgradeBySimpleCommand_data()
{
    QTest::addColumn<int>("firstWord");
    QTest::newRow("upgrade of an FTP offer (320)") << 320;
    QTest::newRow("upgrade of an HTTP offer (361)") << 361;
}

void tst_DevsimMessages::upgradeBySimpleCommand()
{
    QFETCH(int, firstWord);
    const std::unique_ptr<ProtocolClient> client = loggedIn("upg");
    QVERIFY(client);
    // Clears the list of recorded requests, so that the count of 1 below covers this row's request
    // and not those before it.
    m_devsim.upgradeCommands("upg", true);
    client->sendSimpleCommand(quint32(firstWord), 0);
    // Progress and state of each step: {0, 3}, {50, 3}, {100, 0}.
    for (const QByteArray &step : {QByteArray("\x00\x03\x00\x00", 4), QByteArray("\x32\x03\x00\x00", 4),
                                   QByteArray("\x64\x00\x00\x00", 4)}) {
        // The first byte is the progress and the second the state: 0x32 is 50 and 0x64 is 100. The
        // expected arrays state their length of 4 because they contain NUL bytes, at which a plain
        // literal would end.
        quint16 code = 0;
        QByteArray progress;
        QVERIFY(client->readDeviceMessage(code, progress));
        QCOMPARE(int(code), 203);
        QCOMPARE(progress.toHex(' '), step.toHex(' '));
    }
    const QJsonArray requests = m_devsim.upgradeCommands("upg");
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.at(0).toObject(), (QJsonObject{{"via", "sdk"}, {"command", firstWord}, {"started", true}}));
    // Polled, because the client can read the last progress message before the simulator reports
    // the run as finished.
    QTRY_COMPARE(m_devsim.upgradeState("upg").value("running").toBool(), false);
    QCOMPARE(m_devsim.upgradeState("upg").value("installed").toString(), QString("V2.1.0"));
    // From now on the device runs the new firmware and offers nothing newer.
    const QByteArray offer = askFor("upg", 615);
    // The first 16 bytes are the short old and new version, and both now have to name the
    // installed one.
    QCOMPARE(offer.left(16).toHex(' '), (textField("V2.1.0", 8) + textField("V2.1.0", 8)).toHex(' '));
}

// Starts the upgrade through the web interface while an SDK login stays open, and expects the
// progress on that login.
void tst_DevsimMessages::upgradeOverHttp()
{
    ProtocolClient client;
    QVERIFY(client.connectTo(m_devsim.devicePort("upg")));
    // The login reply also hands out the token and the cookie for the web interface; the POST
    // below sends both.
    const QJsonObject http = client.login("admin", kPassword).value("http").toObject();
    QVERIFY(!http.isEmpty());
    m_devsim.upgradeCommands("upg", true);

    QTcpSocket socket;
    socket.connectToHost("127.0.0.1", quint16(m_devsim.httpPort("upg")));
    QVERIFY(socket.waitForConnected(5000));
    socket.write("POST /API/Maintenance/AutoUpgrade/Set?2024-05-01%2010:00:00 HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                 "X-csrftoken: " + http.value("token").toString().toLatin1() + "\r\nCookie: "
                 + http.value("cookie").toString().toLatin1() + "\r\nContent-Length: 2\r\n\r\n{}");
    QByteArray answer;
    // The answer may come in several pieces, so reading goes on until a closing brace has arrived
    // or no data has come for 5 seconds.
    while (!answer.contains("}") && socket.waitForReadyRead(5000))
        answer += socket.readAll();
    QVERIFY2(answer.startsWith("HTTP/1.1 200"), answer.constData());
    // The body starts four characters after the position found, behind the blank line that ends
    // the headers.
    const QJsonObject body = QJsonDocument::fromJson(answer.mid(answer.indexOf("\r\n\r\n") + 4)).object();
    QCOMPARE(body.value("htt_status").toInt(), 200);

    // The progress reaches the SDK login.
    int steps = 0;
    quint16 code = 0;
    QByteArray progress;
    // Stops early when a message fails to arrive, which the count below then reports. Afterwards
    // progress holds the last message read, expected to be 100 with state 0.
    while (steps < 3 && client.readDeviceMessage(code, progress)) {
        QCOMPARE(int(code), 203);
        ++steps;
    }
    QCOMPARE(steps, 3);
    QCOMPARE(quint8(progress.at(0)), quint8(100));
    QCOMPARE(quint8(progress.at(1)), quint8(0));
    const QJsonArray requests = m_devsim.upgradeCommands("upg");
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.at(0).toObject().value("via").toString(), QString("http"));
    // The path is recorded without the query that followed it in the request.
    QCOMPARE(requests.at(0).toObject().value("path").toString(), QString("/API/Maintenance/AutoUpgrade/Set"));
}

void tst_DevsimMessages::secondUpgradeRequestWhileOneRuns()
{
    const std::unique_ptr<ProtocolClient> client = loggedIn("upg");
    QVERIFY(client);
    // The test before may end while its upgrade is still finishing; a request sent too early would
    // then be the one turned down.
    QTRY_COMPARE(m_devsim.upgradeState("upg").value("running").toBool(), false);
    m_devsim.upgradeCommands("upg", true);
    // Sent back to back, so the second request arrives while the three steps of 20 ms are still
    // running.
    client->sendSimpleCommand(361, 0, 60);
    client->sendSimpleCommand(361, 0, 61);
    for (int step = 0; step < 3; ++step) {
        quint16 code = 0;
        QByteArray progress;
        QVERIFY(client->readDeviceMessage(code, progress));
        QCOMPARE(int(code), 203);
    }
    const QJsonArray requests = m_devsim.upgradeCommands("upg");
    // The request that was turned down is recorded too, in the order of arrival and with started
    // set to false.
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests.at(0).toObject().value("started").toBool(), true);
    QCOMPARE(requests.at(1).toObject().value("started").toBool(), false);
    // No second run follows: the next message is the one asked for now.
    client->sendSimpleCommand(890, 615, 62);
    quint16 code = 0;
    QByteArray next;
    QVERIFY(client->readDeviceMessage(code, next));
    QCOMPARE(int(code), 615);
}

// The device is expected to close the connection once the upgrade is done and to accept logins
// again afterwards, now with the new firmware.
void tst_DevsimMessages::deviceRestartsAfterItsUpgrade()
{
    const std::unique_ptr<ProtocolClient> client = loggedIn("restart");
    QVERIFY(client);
    client->sendSimpleCommand(320, 0);
    quint16 code = 0;
    QByteArray progress;
    QVERIFY(client->readDeviceMessage(code, progress));
    QCOMPARE(int(code), 203);
    QCOMPARE(progress.toHex(' '), QByteArray("\x64\x00\x00\x00", 4).toHex(' '));
    // The last progress message arrives before the device closes.
    QVERIFY(client->waitClosed(5000));
    QCOMPARE(m_devsim.upgradeState("restart").value("installed").toString(), QString("V1.1"));
    // askFor logs in anew, as the first client's connection is gone. The 64 bytes from 544 on are
    // the two 32-byte versions, both V1.1 after the upgrade.
    QCOMPARE(askFor("restart", 615).mid(544, 64).toHex(' '),
             (textField("V1.1", 32) + textField("V1.1", 32)).toHex(' '));
}

void tst_DevsimMessages::pushedMessageArrivesAsItWasGiven_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("asText");
    // A motion alarm of channel 1, short form: channel, state 1, time 2024-05-06 07:08:09.
    QByteArray alarm = le32(1) + le32(1) + QByteArray("\xe8\x07\x05\x06\x07\x08\x09\x00", 8);
    // Two words and the time make 16 bytes; 20 zeros fill the record up to the 36 bytes of the
    // short form.
    alarm += QByteArray(36 - alarm.size(), '\0');
    QTest::newRow("motion alarm record") << 191 << alarm << false;
    QTest::newRow("disk state record") << 213
                                       << QByteArray("\x02\x00\x00\x00", 4) + textField("HDD-0001", 32)
                                              + QByteArray("\xe8\x07\x05\x06\x07\x08\x09\x00", 8)
                                       << false;
    QTest::newRow("JSON reply as text") << 65502
                                        << QByteArray(R"({"result":"success","data":{"http_check_update":{"new_version":"V2"}}})")
                                        << true;
    QTest::newRow("text in UTF-8") << 287 << QByteArray("{\"name\":\"Einfahrt Süd\"}") << true;
    // The two ends of the range of codes: 0 with an empty message, and 65535 as the largest value
    // 16 bits can hold.
    QTest::newRow("no bytes at all") << 0 << QByteArray() << false;
    QTest::newRow("highest code") << 65535 << QByteArray("\xff", 1) << false;
}

void tst_DevsimMessages::pushedMessageArrivesAsItWasGiven()
{
    QFETCH(int, code);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, asText);
    const std::unique_ptr<ProtocolClient> client = loggedIn("msg");
    QVERIFY(client);
    // Text is handed over as a QString and must arrive as the same UTF-8 bytes, so both ways can
    // share the comparison below.
    const int sent = asText ? m_devsim.pushTextMessage("msg", code, QString::fromUtf8(bytes))
                            : m_devsim.pushMessage("msg", code, bytes);
    // More than one is allowed, because clients of earlier rows may still be counted as connected.
    QVERIFY(sent >= 1);
    quint16 got = 0;
    QByteArray received;
    QVERIFY(client->readDeviceMessage(got, received));
    QCOMPARE(int(got), code);
    QCOMPARE(received.toHex(' '), bytes.toHex(' '));
}

void tst_DevsimMessages::mediaLinksGetNoMessages()
{
    const std::unique_ptr<ProtocolClient> media = loggedIn("msg", "media");
    QVERIFY(media);
    const std::unique_ptr<ProtocolClient> login = loggedIn("msg");
    QVERIFY(login);
    // Waits until the clients of earlier tests are gone and just these two remain; otherwise the
    // exact count of 1 in the next check could include one of them.
    QTRY_COMPARE(m_devsim.control({{"cmd", "sessions"}, {"device", "msg"}}).value("connections").toInt(), 2);
    QCOMPARE(m_devsim.pushMessage("msg", 191, QByteArray(36, '\0')), 1);
    quint16 code = 0;
    QByteArray bytes;
    QVERIFY(login->readDeviceMessage(code, bytes));
    // A message queued for the media link would arrive before this pong.
    media->send(devsim::MsgPing, 0, 9, QByteArray());
    devsim::Frame frame;
    // Frames on one connection arrive in the order they were sent, so the first frame read tells
    // whether anything came before the pong.
    QVERIFY(media->readFrame(frame));
    QCOMPARE(int(frame.type), int(devsim::MsgPong));
}

void tst_DevsimMessages::refusedControlCommands_data()
{
    QTest::addColumn<QJsonObject>("command");
    const QJsonObject message{{"cmd", "message"}, {"device", "msg"}};
    // Takes the object by value, so the base commands stay unchanged and each row differs from a
    // valid command in a single respect.
    auto with = [](QJsonObject object, const QString &key, const QJsonValue &value) {
        object.insert(key, value);
        return object;
    };
    QTest::newRow("message: negative code") << with(message, "code", -1);
    QTest::newRow("message: code beyond 16 bits") << with(message, "code", 65536);
    QTest::newRow("message: code with a fraction") << with(message, "code", 190.5);
    QTest::newRow("message: code as text") << with(message, "code", "190");
    QTest::newRow("message: no code") << with(message, "hex", "00");
    const QJsonObject coded = with(message, "code", 191);
    QTest::newRow("message: odd number of hex digits") << with(coded, "hex", "abc");
    QTest::newRow("message: not hex") << with(coded, "hex", "0g");
    QTest::newRow("message: hex as a number") << with(coded, "hex", 12);
    QTest::newRow("message: hex and text") << with(with(coded, "hex", "00"), "text", "x");
    QTest::newRow("message: text as a number") << with(coded, "text", 5);
    // Two hex digits make a byte, so this is 1 MiB and one byte, the smallest size beyond the
    // limit.
    QTest::newRow("message: more than 1 MiB") << with(coded, "hex", QString(2 * 1024 * 1024 + 2, '0'));
    QTest::newRow("message: unknown device") << with(coded, "device", "nobody");
    const QJsonObject channel{{"cmd", "channel"}, {"device", "msg"}};
    QTest::newRow("channel: negative") << with(channel, "channel", -1);
    // The device has channels 0 and 1.
    QTest::newRow("channel: beyond the last") << with(channel, "channel", 2);
    QTest::newRow("channel: missing") << with(channel, "motion", true);
    const QJsonObject first = with(channel, "channel", 0);
    QTest::newRow("channel: online as text") << with(first, "online", "yes");
    QTest::newRow("channel: motion as a number") << with(first, "motion", 1);
    // The recording state travels in a single byte of the messages, so 255 is the highest value
    // that fits.
    QTest::newRow("channel: recording state beyond a byte") << with(first, "record", 256);
    QTest::newRow("channel: negative connect state") << with(first, "connect_status", -1);
    const QJsonObject clock{{"cmd", "clock"}, {"device", "msg"}};
    QTest::newRow("clock: offset with a fraction") << with(clock, "offset_s", 1.5);
    QTest::newRow("clock: offset as text") << with(clock, "offset_s", "60");
    // 1e10 seconds are about 317 years.
    QTest::newRow("clock: offset beyond a hundred years") << with(clock, "offset_s", 1e10);
}

void tst_DevsimMessages::refusedControlCommands()
{
    QFETCH(QJsonObject, command);
    const QJsonObject reply = m_devsim.control(command);
    QCOMPARE(reply.value("ok").toBool(), false);
    QVERIFY(!reply.value("error").toString().isEmpty());
    // A refused channel change leaves the channel as it was.
    const QJsonObject state = m_devsim.setChannel("msg", 0, {}).value("state").toObject();
    QCOMPARE(state.value("connect_status").toInt(), 2);
    QCOMPARE(state.value("motion").toBool(), false);
    QCOMPARE(state.value("record").toInt(), 0);
    QCOMPARE(m_devsim.clockOffset("msg"), 0);
}

// Provides a main function with a QCoreApplication, which the sockets need, and without a
// graphical interface, so the test also runs where there is no display.
QTEST_GUILESS_MAIN(tst_DevsimMessages)
#include "tst_devsimmessages.moc"
