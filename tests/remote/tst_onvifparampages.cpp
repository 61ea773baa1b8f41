// The ONVIF parameter window's JSON texts (section reads and writes, the
// capability flags, replies that fill their buffer), its network and
// information pages, and the thread its device calls run on.
#include "core/languagetable.h"
#include "remote/ktremoteparametersettinginfo.h"
#include "remote/ktremoteparametersettingnetwork.h"
#include "remote/onvifcallrunner.h"
#include "remote/onvifparamsections.h"
#include "support/testtimescale.h"

#include <QComboBox>
#include <QJsonDocument>
#include <QLineEdit>
#include <QtTest>

#include <atomic>
#include <thread>

// Tests three layers that build on one another. The onvifsections functions are checked as pure
// text work: the buffer is cut to its reply, the reply becomes a JSON object, the object becomes a
// record, and a record becomes a request. The two pages are then given such records directly, with
// no device, and their child widgets are looked up by object name to see what they show. Last,
// OnvifCallRunner is driven with calls that spin on an atomic flag, so the test decides when a
// call ends. The tests share nothing but the language table loaded at the start.
Q_DECLARE_METATYPE(OnvifLiveParam)

class tst_OnvifParamPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void replyText_data();
    void replyText();
    void readRequest_data();
    void readRequest();
    void writeRequest_data();
    void writeRequest();
    void capabilities_data();
    void capabilities();
    void sectionRecords();

    void networkFieldEnabling_data();
    void networkFieldEnabling();
    void networkSecondReadReplaces();
    void networkFieldsAreReadOnly_data();
    void networkFieldsAreReadOnly();
    void informationFields();

    void runnerAnswersOnTheGuiThreadOneAtATime();
    void runnerDestroyedWhileACallRuns();
};

// Runs once before the other tests. The language table has to be loaded first, because the page
// tests compare widget texts with LanguageTable::text() for the same ids.
void tst_OnvifParamPages::initTestCase()
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // Without this check a table that failed to load could go unnoticed: two missing texts would
    // both be empty and compare equal. One id that the pages use stands for the whole file here.
    QVERIFY(!LanguageTable::text(1822).isEmpty());
}

void tst_OnvifParamPages::replyText_data()
{
    QTest::addColumn<QByteArray>("buffer"); // the whole buffer the device layer wrote into
    QTest::addColumn<QByteArray>("text");

    const QByteArray shortReply = R"({"data":{"url":"http://127.0.0.1/up"}})";
    // The reply is 38 bytes long, so 986 zeros follow it and the buffer is 1024 bytes, the size
    // used in the other rows as well.
    QTest::newRow("short reply, zeros after it") << shortReply + QByteArray(1024 - shortReply.size(), '\0')
                                                 << shortReply;
    // A reply exactly as long as the buffer has no terminating zero.
    QByteArray full = R"({"data":{"DeviceName":")";
    // The tail holds the closing quote and both braces, 3 bytes. The opening part is 23 bytes, so
    // 1024 - 23 - 3 = 998 letters go between them and the last brace lands on the last byte of the
    // buffer.
    const QByteArray tail = R"("}})";
    full += QByteArray(1024 - full.size() - tail.size(), 'n') + tail;
    // Buffer and expected text are the same array: with no zero to stop at, the given size is the
    // only limit on the reply's length.
    QTest::newRow("reply fills all 1024 bytes") << full << full;
    QTest::newRow("empty reply") << QByteArray(1024, '\0') << QByteArray();
    // 2 bytes of reply, 1 zero, 5 stale bytes and 1016 zeros make 1024. The text must end at the
    // first zero, so trimming zeros from the end of the buffer would not be enough: it would keep
    // "stale".
    QTest::newRow("bytes after the first zero are not the reply")
        << QByteArray("{}") + QByteArray(1, '\0') + QByteArray("stale") + QByteArray(1024 - 8, '\0')
        << QByteArray("{}");
}

void tst_OnvifParamPages::replyText()
{
    QFETCH(QByteArray, buffer);
    QFETCH(QByteArray, text);
    // Read from a copy of exactly the buffer's size, so reading past it would
    // be caught by the sanitizer build.
    std::vector<char> exact(buffer.begin(), buffer.end());
    // The size is passed along with the pointer because the data need not hold a zero, as in the
    // full row; the function cannot rely on finding an end by itself.
    QCOMPARE(onvifsections::replyText(exact.data(), int(exact.size())), text);
}

// The expected requests are compared byte for byte. QJsonObject keeps its keys sorted, so "flag"
// comes before "type" whatever order they were inserted in, and the compact form has no blanks.
void tst_OnvifParamPages::readRequest_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<int>("flag");
    QTest::addColumn<QByteArray>("request");
    QTest::newRow("information") << "BaseParam" << 0 << QByteArray(R"({"flag":0,"type":"BaseParam"})");
    QTest::newRow("live") << "LiveParam" << 0 << QByteArray(R"({"flag":0,"type":"LiveParam"})");
    // The network section is the one row read with flag 1; the others use 0. The flag is an
    // argument of its own, so the caller has to pass the right one with the section name.
    QTest::newRow("network") << "NetworkParam" << 1 << QByteArray(R"({"flag":1,"type":"NetworkParam"})");
    QTest::newRow("upgrade") << "Upgrade" << 0 << QByteArray(R"({"flag":0,"type":"Upgrade"})");
}

void tst_OnvifParamPages::readRequest()
{
    QFETCH(QString, section);
    QFETCH(int, flag);
    QFETCH(QByteArray, request);
    QCOMPARE(onvifsections::readRequest(section, flag), request);
}

// Each row names a section and says whether a record is passed with it. The expected text again
// follows the sorted key order of QJsonObject, in which the capitals come before "type".
void tst_OnvifParamPages::writeRequest_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<bool>("withRecord");
    QTest::addColumn<QByteArray>("request");

    QTest::newRow("live, every key flat beside type")
        << "LiveParam" << true
        << QByteArray(R"({"ChnName":"Gate 1","ChnNamePosX":351,"ChnNamePosY":287,"DateMode":2,)"
                      R"("DateTimePosX":16,"DateTimePosY":8,"ShowChnNameFlag":0,"ShowDateTimeFlag":1,)"
                      R"("TimeMode":1,"type":"LiveParam"})");
    QTest::newRow("reboot, type alone") << "Reboot" << false << QByteArray(R"({"type":"Reboot"})");
    QTest::newRow("restore, type alone") << "Restore" << false << QByteArray(R"({"type":"Restore"})");
    // The section name decides what is written, not the pointer: a live record passed with
    // "Reboot" must leave just the type, the same text as in the row without a record.
    QTest::newRow("a record given to another section is not sent")
        << "Reboot" << true << QByteArray(R"({"type":"Reboot"})");
}

void tst_OnvifParamPages::writeRequest()
{
    QFETCH(QString, section);
    QFETCH(bool, withRecord);
    QFETCH(QByteArray, request);
    // Every number differs from its neighbours where the value allows it, so two keys swapped in
    // the writer, such as the X and Y of a position, would change the text.
    OnvifLiveParam live;
    live.chnName = QStringLiteral("Gate 1");
    live.dateMode = 2;
    live.timeMode = 1;
    live.showDateTime = 1;
    live.showChnName = 0;
    live.dateTimePosX = 16;
    live.dateTimePosY = 8;
    live.chnNamePosX = 351;
    live.chnNamePosY = 287;
    // A null record is a valid argument for the sections that consist of their type alone.
    const QByteArray written = onvifsections::writeRequest(section, withRecord ? &live : nullptr);
    QCOMPARE(written, request);
    // Numbers go out as JSON integers, not as texts or fractions.
    const QJsonObject object = QJsonDocument::fromJson(written).object();
    // Goes over the keys actually written, so for the rows with the type alone the loop checks
    // nothing.
    for (const QString &key : object.keys()) {
        // isDouble() is true for any JSON number. The second half looks for a quote right after
        // the colon, for example DateMode":" in the raw text, which would mean the number was sent
        // as a string.
        if (key != QLatin1String("type") && key != QLatin1String("ChnName"))
            QVERIFY2(object.value(key).isDouble() && !written.contains(key.toLatin1() + "\":\""), qPrintable(key));
    }
    // A write differs from a read by having no "flag", and from a reply by having no "data" object
    // around its members.
    QVERIFY(!object.contains(QStringLiteral("flag")) && !object.contains(QStringLiteral("data")));
}

void tst_OnvifParamPages::capabilities_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("parsed");
    QTest::addColumn<bool>("firmwareUpgrade");
    QTest::addColumn<bool>("supportOsd");
    // The flags start true here, so a reply that sets nothing shows.
    QTest::newRow("both offered") << QByteArray(R"({"FirmwareUpgrade":true,"SupportOSD":true})") << true
                                  << true << true;
    QTest::newRow("no OSD") << QByteArray(R"({"FirmwareUpgrade":true,"SupportOSD":false})") << true << true
                            << false;
    // An empty object is still valid JSON, so it counts as parsed and overwrites both flags: a key
    // the device leaves out means not supported.
    QTest::newRow("missing keys read false") << QByteArray("{}") << true << false << false;
    QTest::newRow("not JSON leaves the flags") << QByteArray("FirmwareUpgrade=0") << false << true << true;
    // The text breaks off inside the word false. Although the key is there, nothing of a reply
    // that does not parse may be taken over, so FirmwareUpgrade stays true.
    QTest::newRow("cut reply leaves the flags") << QByteArray(R"({"FirmwareUpgrade":fal)") << false << true
                                                << true;
}

void tst_OnvifParamPages::capabilities()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, parsed);
    QFETCH(bool, firmwareUpgrade);
    QFETCH(bool, supportOsd);
    OnvifCapabilities flags;
    flags.firmwareUpgrade = true;
    flags.supportOsd = true;
    // The return value and the flags are checked separately, since the caller needs both: false
    // means the flags still hold what they held before the call.
    QCOMPARE(onvifsections::parseCapabilities(reply, &flags), parsed);
    QCOMPARE(flags.firmwareUpgrade, firmwareUpgrade);
    QCOMPARE(flags.supportOsd, supportOsd);
}

void tst_OnvifParamPages::sectionRecords()
{
    // The same object is passed to every replyData() call below, so each successful call has to
    // replace what the previous one left in it.
    QJsonObject data;
    QVERIFY(onvifsections::replyData(R"({"data":{"DeviceName":"Cam","SoftwareVer":"V2.1","HardwareVer":"H1",)"
                                     R"("SerialNumberEX":"SN9","IpAddr":"127.0.0.1","WebPort":8080,)"
                                     R"("MacAddr":"00:11:22:33:44:55"}})",
                                     &data));
    // The record uses its own names for some keys: "SerialNumberEX" becomes serialNumber, and
    // "WebPort" becomes the integer webPort.
    const OnvifBaseParam base = onvifsections::baseParamFrom(data);
    QCOMPARE(base.deviceName, QStringLiteral("Cam"));
    QCOMPARE(base.softwareVer, QStringLiteral("V2.1"));
    QCOMPARE(base.hardwareVer, QStringLiteral("H1"));
    QCOMPARE(base.serialNumber, QStringLiteral("SN9"));
    QCOMPARE(base.ipAddr, QStringLiteral("127.0.0.1"));
    QCOMPARE(base.webPort, 8080);
    QCOMPARE(base.macAddr, QStringLiteral("00:11:22:33:44:55"));

    // "IPAddr" here, "IpAddr" in the information section; missing keys and
    // values of another type read empty or 0; a number as digits counts.
    QVERIFY(onvifsections::replyData(R"({"data":{"IPAddr":"127.0.0.5","IpAddr":"wrong","NetMask":"255.0.0.0",)"
                                     R"("NetworkMode":1,"Port":"554","GateWay":7,"EnableDHCP":true}})",
                                     &data));
    // Traced from the reply: Port is the text "554" and reads 554, GateWay is the number 7 and
    // reads as an empty string, and EnableDHCP is a boolean and reads 0. The keys dns1 and WebPort
    // are absent and give empty and 0.
    const OnvifNetworkParam network = onvifsections::networkParamFrom(data);
    QCOMPARE(network.ipAddr, QStringLiteral("127.0.0.5"));
    QCOMPARE(network.netMask, QStringLiteral("255.0.0.0"));
    QCOMPARE(network.networkMode, 1);
    QCOMPARE(network.port, 554);
    QCOMPARE(network.gateway, QString());
    QCOMPARE(network.dns1, QString());
    QCOMPARE(network.enableDhcp, 0);
    QCOMPARE(network.webPort, 0);

    QVERIFY(onvifsections::replyData(R"({"data":{"ChnName":"Door","DateMode":3,"TimeMode":1,)"
                                     R"("ShowDateTimeFlag":1,"ShowChnNameFlag":0,"DateTimePosX":10,)"
                                     R"("DateTimePosY":20,"ChnNamePosX":352,"ChnNamePosY":288}})",
                                     &data));
    // Here the record goes out again through writeRequest(), so one comparison covers both
    // directions: a key that only one side knew would be lost or changed on the way.
    const OnvifLiveParam live = onvifsections::liveParamFrom(data);
    QCOMPARE(onvifsections::writeRequest(QStringLiteral("LiveParam"), &live),
             QByteArray(R"({"ChnName":"Door","ChnNamePosX":352,"ChnNamePosY":288,"DateMode":3,)"
                        R"("DateTimePosX":10,"DateTimePosY":20,"ShowChnNameFlag":0,"ShowDateTimeFlag":1,)"
                        R"("TimeMode":1,"type":"LiveParam"})"));

    QVERIFY(onvifsections::replyData(R"({"data":{"url":"http://127.0.0.1:8999/onvif/upgrade"}})", &data));
    QCOMPARE(onvifsections::upgradeUrlFrom(data), QStringLiteral("http://127.0.0.1:8999/onvif/upgrade"));
    // A JSON object without "data" is still accepted, but data must no longer hold the url from
    // the step before; the empty url below depends on that.
    QVERIFY(onvifsections::replyData(R"({"result":"ok"})", &data));
    QCOMPARE(onvifsections::upgradeUrlFrom(data), QString());
    // Text that is not JSON is the case that returns false, which lets a caller tell a broken
    // reply from one that merely has no members.
    QVERIFY(!onvifsections::replyData("<html>", &data));
}

// The mode is what the record holds, the index is what the combo shows. They are not the same
// number: modes 1 and 2 both map to index 1.
void tst_OnvifParamPages::networkFieldEnabling_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("index"); // the address type shown
    QTest::addColumn<bool>("editable");
    QTest::newRow("automatic address greys the fields") << 0 << 0 << false;
    QTest::newRow("static address lets them be edited") << 1 << 1 << true;
    // The device layer's own number for a static address.
    QTest::newRow("device layer's static 2 shows static") << 2 << 1 << true;
}

// Takes one page through three states, its start, a record of the other type and the record under
// test, then switches the combo by hand. The records are made with new and not deleted here,
// because they are handed to the page.
void tst_OnvifParamPages::networkFieldEnabling()
{
    QFETCH(int, mode);
    QFETCH(int, index);
    QFETCH(bool, editable);
    ktRemoteParameterSettingNetWork page;
    const QStringList addressFields = {"m_pLineIPAddress", "m_pLineSubnetMask", "m_pLineGateway", "m_pLineDNS1"};
    // Greyed from the start: the combo starts on the automatic type.
    for (const QString &name : addressFields)
        QVERIFY2(!page.findChild<QLineEdit *>(name)->isEnabled(), qPrintable(name));

    // The record is shown from the other type first, so the rule has to
    // follow the record and not just the combo's first state.
    auto *other = new OnvifNetworkParam;
    // For mode 0 this is 1, for modes 1 and 2 it is 0, so the second record has to switch the
    // fields each time.
    other->networkMode = mode == 0 ? 1 : 0;
    page.setNetworkParam(other);
    auto *record = new OnvifNetworkParam;
    record->networkMode = mode;
    record->ipAddr = QStringLiteral("127.0.0.9");
    record->netMask = QStringLiteral("255.255.255.0");
    record->gateway = QStringLiteral("127.0.0.1");
    record->dns1 = QStringLiteral("127.0.0.53");
    record->port = 554;
    page.setNetworkParam(record);

    auto *type = page.findChild<QComboBox *>(QStringLiteral("m_pComType"));
    QCOMPARE(type->currentIndex(), index);
    QCOMPARE(type->count(), 2);
    // The order of the two texts matters as much as the texts do, since the index alone decides
    // whether the address fields are enabled.
    QCOMPARE(type->itemText(0), LanguageTable::text(772));
    QCOMPARE(type->itemText(1), LanguageTable::text(1822));
    for (const QString &name : addressFields)
        QCOMPARE(page.findChild<QLineEdit *>(name)->isEnabled(), editable);
    // The RTSP port does not depend on the address type, so it stays enabled in both.
    QVERIFY(page.findChild<QLineEdit *>(QStringLiteral("m_pLineRTSPPort"))->isEnabled());
    QCOMPARE(page.findChild<QLineEdit *>(QStringLiteral("m_pLineRTSPPort"))->text(), QStringLiteral("554"));

    // The operator switching the type applies the same rule.
    type->setCurrentIndex(index == 0 ? 1 : 0);
    for (const QString &name : addressFields)
        QCOMPARE(page.findChild<QLineEdit *>(name)->isEnabled(), !editable);
}

void tst_OnvifParamPages::networkSecondReadReplaces()
{
    ktRemoteParameterSettingNetWork page;
    auto *first = new OnvifNetworkParam;
    first->ipAddr = QStringLiteral("127.0.0.9");
    first->dns1 = QStringLiteral("127.0.0.53");
    first->port = 554;
    page.setNetworkParam(first);
    auto *second = new OnvifNetworkParam;
    second->networkMode = 1;
    second->ipAddr = QStringLiteral("127.0.0.10");
    second->port = 8554;
    page.setNetworkParam(second);
    // The pointer itself is compared: the page keeps the object it was given and not a copy of it.
    QCOMPARE(page.networkParam(), second);
    QCOMPARE(page.findChild<QLineEdit *>(QStringLiteral("m_pLineIPAddress"))->text(), QStringLiteral("127.0.0.10"));
    QCOMPARE(page.findChild<QLineEdit *>(QStringLiteral("m_pLineDNS1"))->text(), QString());
    QCOMPARE(page.findChild<QLineEdit *>(QStringLiteral("m_pLineRTSPPort"))->text(), QStringLiteral("8554"));
    // Null means no new record. The page ignores it and keeps the one it has, so a caller may pass
    // on a failed read without emptying the page.
    page.setNetworkParam(nullptr);
    QCOMPARE(page.networkParam(), second);
}

void tst_OnvifParamPages::networkFieldsAreReadOnly_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("automatic address") << 0;
    QTest::newRow("static address") << 1;
}

// Nothing on the network page is sent back: the operator can neither type
// into its fields nor choose another address type, and the page says so by
// its look (read-only fields, a disabled combo).
void tst_OnvifParamPages::networkFieldsAreReadOnly()
{
    QFETCH(int, mode);
    ktRemoteParameterSettingNetWork page;
    auto *record = new OnvifNetworkParam;
    record->networkMode = mode;
    record->ipAddr = QStringLiteral("127.0.0.9");
    record->netMask = QStringLiteral("255.255.255.0");
    record->gateway = QStringLiteral("127.0.0.1");
    record->dns1 = QStringLiteral("127.0.0.53");
    record->port = 554;
    page.setNetworkParam(record);
    page.show();
    // Focus is given to a field below, and a window that is not yet on the screen cannot take it,
    // so the test waits until it is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&page));

    const QList<QPair<QString, QString>> fields = {
        {"m_pLineRTSPPort", "554"},           {"m_pLineIPAddress", "127.0.0.9"}, {"m_pLineSubnetMask", "255.255.255.0"},
        {"m_pLineGateway", "127.0.0.1"},      {"m_pLineDNS1", "127.0.0.53"},
    };
    for (const auto &field : fields) {
        auto *edit = page.findChild<QLineEdit *>(field.first);
        QVERIFY2(edit != nullptr, qPrintable(field.first));
        // Read-only is separate from enabled: in the static row the address fields are enabled, so
        // their read-only state is what keeps the text from being edited.
        QVERIFY2(edit->isReadOnly(), qPrintable(field.first));
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("9"));
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(edit->text(), field.second);
    }
    auto *type = page.findChild<QComboBox *>(QStringLiteral("m_pComType"));
    QVERIFY(!type->isEnabled());
    QCOMPARE(type->currentIndex(), mode);
    // In the automatic row the combo stands at the first of its two entries, so a Down key that
    // got through would move it to index 1.
    QTest::keyClick(type, Qt::Key_Down);
    QCOMPARE(type->currentIndex(), mode);
    // The record behind the page is checked as well as the widget, since it is what networkParam()
    // hands to other code.
    QCOMPARE(page.networkParam()->networkMode, mode);
}

// Fills each field of the record with a different text, so a value shown in the wrong line is
// noticed.
void tst_OnvifParamPages::informationFields()
{
    ktRemoteParameterSettingInfo page;
    auto *record = new OnvifBaseParam;
    record->deviceName = QStringLiteral("Lobby");
    record->hardwareVer = QStringLiteral("HW-3");
    record->softwareVer = QStringLiteral("V5.0.1");
    record->serialNumber = QStringLiteral("SN-77");
    record->ipAddr = QStringLiteral("127.0.0.1");
    record->webPort = 8081;
    record->macAddr = QStringLiteral("AA:BB:CC:00:11:22");
    page.setBaseParam(record);

    const QList<QPair<QString, QString>> shown = {
        {"m_pLineDeviceName", "Lobby"},     {"m_pLineHardware", "HW-3"}, {"m_pLineSoftware", "V5.0.1"},
        {"m_pLineSerialNumber", "SN-77"},   {"m_pLineIpAddr", "127.0.0.1"}, {"m_pLineWebPort", "8081"},
        {"m_pLineMACAddress", "AA:BB:CC:00:11:22"},
    };
    for (const auto &field : shown) {
        auto *edit = page.findChild<QLineEdit *>(field.first);
        QVERIFY2(edit != nullptr, qPrintable(field.first));
        QCOMPARE(edit->text(), field.second);
        QVERIFY2(edit->isReadOnly(), qPrintable(field.first));
    }
    page.setBaseParam(nullptr);
    // As on the network page, null leaves the present record and its fields alone.
    QCOMPARE(page.baseParam(), record);
    // A fresh record has an empty name and port 0. The fields must follow it, so the port line
    // reads "0" and not the earlier 8081.
    page.setBaseParam(new OnvifBaseParam);
    QCOMPARE(page.findChild<QLineEdit *>(QStringLiteral("m_pLineDeviceName"))->text(), QString());
    QCOMPARE(page.findChild<QLineEdit *>(QStringLiteral("m_pLineWebPort"))->text(), QStringLiteral("0"));
}

// Holds the first call open with a flag to look at the runner while it is busy, then lets it
// finish and checks which thread ran which function.
void tst_OnvifParamPages::runnerAnswersOnTheGuiThreadOneAtATime()
{
    OnvifCallRunner runner;
    std::atomic<bool> release{false};
    QThread *callThread = nullptr;
    QThread *doneThread = nullptr;
    OnvifCallRunner::Result got;
    QSignalSpy busy(&runner, &OnvifCallRunner::busyChanged);
    QVERIFY(runner.start(
        [&] {
            callThread = QThread::currentThread();
            // The call spins until the test sets release, so the runner is certain to be busy in
            // the two checks after start().
            while (!release.load())
                std::this_thread::yield();
            return OnvifCallRunner::Result{0, QByteArray("answer")};
        },
        [&](const OnvifCallRunner::Result &result) {
            doneThread = QThread::currentThread();
            got = result;
        }));
    QVERIFY(runner.isBusy());
    // A start during a running call returns false and is not queued. Its function would return at
    // once, so a runner that accepted it would upset the count of busy changes below.
    QVERIFY(!runner.start([] { return OnvifCallRunner::Result{}; }, nullptr));
    release = true;
    // The done function runs from this thread's event loop, which the waiting macro keeps turning.
    // Blocking here without events would leave the answer undelivered.
    QTRY_VERIFY_WITH_TIMEOUT(!runner.isBusy(), TestTimeScale::ms(5000));
    QVERIFY(callThread != QThread::currentThread());
    QCOMPARE(doneThread, QThread::currentThread());
    // These are read right after the runner stops being busy, so the done function must have run
    // by then.
    QCOMPARE(got.code, 0);
    QCOMPARE(got.reply, QByteArray("answer"));
    // One change to busy and one back. The count is taken before the next start, which adds
    // changes of its own, and it shows that the refused start signalled nothing.
    QCOMPARE(busy.size(), 2);
    // The runner can be used again after it has finished, an error code does not keep it busy, and
    // a null done function is allowed.
    QVERIFY(runner.start([] { return OnvifCallRunner::Result{-4, {}}; }, nullptr));
    QTRY_VERIFY_WITH_TIMEOUT(!runner.isBusy(), TestTimeScale::ms(5000));
}

void tst_OnvifParamPages::runnerDestroyedWhileACallRuns()
{
    std::atomic<bool> release{false};
    std::atomic<bool> returned{false};
    // A plain bool is enough, since the done function would run on this thread, while release and
    // returned are shared with the call's thread.
    bool doneRan = false;
    auto *runner = new OnvifCallRunner;
    QVERIFY(runner->start(
        [&] {
            while (!release.load())
                std::this_thread::yield();
            // Set as the last step before the result is returned, so finding it true after the
            // delete proves the destructor waited for the call.
            returned = true;
            return OnvifCallRunner::Result{0, {}};
        },
        [&](const OnvifCallRunner::Result &) { doneRan = true; }));
    // Released from another thread while the runner is being destroyed or
    // just before: either way the destructor must not return before the call.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        release = true;
    });
    // This blocks the GUI thread until the call is back, which is why release has to be set by
    // another thread: nothing after this line could do it.
    delete runner;
    QVERIFY(returned.load());
    releaser.join();
    // Gives an answer still waiting in the event queue the chance to be delivered. It must have
    // been dropped together with the runner.
    QCoreApplication::processEvents();
    QVERIFY(!doneRan);
}

QTEST_MAIN(tst_OnvifParamPages)
#include "tst_onvifparampages.moc"
