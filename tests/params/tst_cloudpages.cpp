// The cloud storage (563, 564, 805), push registration (596) and
// subscription (728), wireless (717), built-in switch (713) and stream
// protocol (589) pages: records read into JSON on hand-written record fixtures
// (cloudfixtures.py), sets checked byte for byte on simulated devices on
// 127.0.0.1 through the request thread, and the failures every page answers.
#include "pagefailurechecks.h"
#include "paramdevsim.h"
#include "recordfixtures.h"
#include "support/logcapture.h"

#include <QtTest>

namespace {

// These numbers serve twice: as the page passed to each get and set, and, written as decimal text,
// as the keys under which the fixture records are handed to the simulated recorders.
const int kStorage = 563;
const int kEmail = 564;
const int kCloud = 805;
const int kPush = 596;
const int kSubscription = 728;
const int kWifi = 717;
const int kSwitch = 713;
const int kProtocols = 589;

using recordfixtures::textOf;

// Built before main runs, where no test can fail yet, so initTestCase checks that it holds
// something before any data row takes bytes from it.
const recordfixtures::File fixtures(QStringLiteral("cloudfixtures.json"));

// The recorders start from the hand-written records; the camera from
// devsim's factory records.
QMap<QString, QJsonObject> recordersFromFixtures()
{
    // The first argument of pageRecords is the device record and the list holds the channel
    // records. Page 805 has both, page 589 has an empty device record and two channel records, and
    // the other pages have a device record only. Pages 596 and 728 get no starting record here.
    const QJsonObject pages{
        {QString::number(kStorage), ParamDevsim::pageRecords(fixtures.bytes("storage"))},
        {QString::number(kEmail), ParamDevsim::pageRecords(fixtures.bytes("email"))},
        {QString::number(kCloud),
         ParamDevsim::pageRecords(fixtures.bytes("cloudCommon"),
                                  {fixtures.bytes("cloudChannel0"), fixtures.bytes("cloudChannel1")})},
        {QString::number(kWifi), ParamDevsim::pageRecords(fixtures.bytes("wifi"))},
        {QString::number(kSwitch), ParamDevsim::pageRecords(fixtures.bytes("switch"))},
        {QString::number(kProtocols),
         ParamDevsim::pageRecords(QByteArray(), {fixtures.bytes("protocol0"), fixtures.bytes("protocol1")})},
    };
    // Both recorders start from the same records, so a row may compare either one with the same
    // fixture bytes.
    return {{"nvr", QJsonObject{{"params", pages}}}, {"hvr", QJsonObject{{"params", pages}}}};
}

// A record with `bytes` written at `at`.
QByteArray patched(QByteArray record, int at, const QByteArray &bytes)
{
    // The record is a copy, so the fixture itself stays as it was. As many bytes are taken out as
    // are put in, so the length holds as long as the patch ends inside the record: four bytes at
    // 424 change 424 to 427 and nothing else.
    record.replace(at, bytes.size(), bytes);
    return record;
}

QByteArray le32(quint32 value)
{
    QByteArray out(4, '\0');
    // The lowest byte goes first whatever the byte order of the host: 587 is 0x024B and becomes 4B
    // 02 00 00.
    for (int i = 0; i < 4; ++i)
        out[i] = char(value >> (8 * i));
    return out;
}

// The members of `changes` laid over the object (or, for an array, over
// element `index`) of a reply.
QString withChanges(const QJsonDocument &reply, const QJsonObject &changes, int index)
{
    // Only top-level members are laid over the reply, each replacing the old value whole: a change
    // of "Channel_EX" to [9] leaves an array of one word, not the old array with a new first word.
    if (reply.isArray()) {
        QJsonArray array = reply.array();
        QJsonObject element = array.at(index).toObject();
        for (auto it = changes.begin(); it != changes.end(); ++it)
            element.insert(it.key(), it.value());
        // The element read above is a copy, so it has to be put back for the change to show in the
        // text. The index must lie inside the array; for an object reply it is not used.
        array[index] = element;
        return textOf(array);
    }
    QJsonObject object = reply.object();
    for (auto it = changes.begin(); it != changes.end(); ++it)
        object.insert(it.key(), it.value());
    return textOf(object);
}

// A complete registration that the page accepts. The refusal rows in pushTextsRequired_data each
// spoil this one text in a single way, so it has to stay valid for those rows to mean anything.
QJsonObject pushRegistration(int timeOut)
{
    return QJsonObject{{"msg type", 1},           {"device type", 2},       {"push flag", 1},
                       {"push type", 3},          {"status", -1},           {"device token", "tok-1"},
                       {"channel id", "chan"},    {"api key", "api"},       {"secret key", "sec"},
                       {"deviece name", "front"}, {"phone name", "phone"}, {"phone type", "android"},
                       {"time out", timeOut}};
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and all of them share one
// simulator. Tests that compare with the fixtures therefore rely on earlier ones putting the
// recorder records back, which is why the writing tests keep the first reply and set it again at
// the end.
class tst_CloudPages : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void roundTripOnEveryDevice_data();
    void roundTripOnEveryDevice();
    void elementsBeyondTheRecordsAreIgnored_data();
    void elementsBeyondTheRecordsAreIgnored();
    void fieldsRead_data();
    void fieldsRead();
    void setWritesItsBytes_data();
    void setWritesItsBytes();
    void emptySetClearsTheCloudAccount();
    void cloudSetNamingNoElementSendsNothing_data();
    void cloudSetNamingNoElementSendsNothing();
    void pushRegistrationCarriesItsTimeOut();
    void pushTokenFillsItsField();
    void pushRefusals_data();
    void pushRefusals();
    void pushTextsRequired_data();
    void pushTextsRequired();
    void subscriptionBuildsAFreshRecord();
    void secretsStayOutOfTheLogs_data();
    void secretsStayOutOfTheLogs();

    void deviceFailures_data();
    void deviceFailures();
    void bufferPageFailures_data();
    void bufferPageFailures();
    void refusedTextsSendNothing_data();
    void refusedTextsSendNothing();
    void setNeedsAGetOnItsOwnConnection_data();
    void setNeedsAGetOnItsOwnConnection();
    void deviceDroppedDuringAGet_data();
    void deviceDroppedDuringAGet();

private:
    // Kept out of the slots section, because Qt Test would otherwise consider it when it looks for
    // test functions.
    QJsonArray pushLog(const QString &device);
    ParamDevsim m_sim;
};

void tst_CloudPages::initTestCase()
{
    // The fixtures are checked before the simulator starts because its starting records are cut
    // from them. A failure in this slot makes Qt Test skip all the other tests.
    QVERIFY2(!fixtures.isEmpty(), "cloudfixtures.json");
    QVERIFY2(m_sim.start(recordersFromFixtures()), qPrintable(m_sim.errorText()));
}

void tst_CloudPages::cleanupTestCase()
{
    m_sim.stop();
}

QJsonArray tst_CloudPages::pushLog(const QString &device)
{
    // A reply without "registrations" reads as an empty array. The log grows over the whole run,
    // so callers compare its size before and after, or look at its last entry, and do not expect a
    // fixed count.
    return m_sim.devsim().control({{"cmd", "push_log"}, {"device", device}}).value("registrations").toArray();
}

void tst_CloudPages::roundTripOnEveryDevice_data()
{
    // Push registration is left out: that page is only written, so there is no reply to set again.
    pagefailures::addEveryDeviceRows({kStorage, kEmail, kCloud, kSubscription, kWifi, kSwitch, kProtocols});
}

void tst_CloudPages::roundTripOnEveryDevice()
{
    QFETCH(QString, device);
    QFETCH(int, page);
    pagefailures::getThenSetGivesBackTheSameBytes(m_sim, device, page);
}

void tst_CloudPages::elementsBeyondTheRecordsAreIgnored_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("805") << kCloud;
    QTest::newRow("589") << kProtocols;
}

void tst_CloudPages::elementsBeyondTheRecordsAreIgnored()
{
    QFETCH(int, page);
    // The object carries one key of each page, "DriveName" for 805 and "ProtocolName" for 589, so
    // the same call serves both rows.
    pagefailures::elementsBeyondTheRecordsAreIgnored(m_sim, page, 1, 1,
                                                     QJsonObject{{"DriveName", "x"}, {"ProtocolName", "y"}});
}

void tst_CloudPages::fieldsRead_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("element"); // of an array reply
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected"); // JSON of the value

    // The expected values are JSON text, so the quotes belong to them: text('K', 3) gives "KKK"
    // with its quotation marks.
    const auto text = [](char c, int n) { return "\"" + QString(n, QLatin1Char(c)) + "\""; };
    QTest::newRow("563: a full-width key stops at its width") << kStorage << 0 << "key_0" << text('K', 64);
    QTest::newRow("563: a full-width secret at the reserved bytes") << kStorage << 0 << "secret_1" << text('S', 64);
    // All 32 bits are set here; read as a signed word the value would come out as -1.
    QTest::newRow("563: every channel, unsigned") << kStorage << 0 << "Channel" << "4294967295";
    // The last word has only its top bit set, so a signed read would give -2147483648 there while
    // the other seven words still matched.
    QTest::newRow("563: the extended words, unsigned")
        << kStorage << 0 << "Channel_EX" << "[1,2,3,4,5,6,7,2147483648]";
    QTest::newRow("563: a switch") << kStorage << 0 << "CloudType" << "2";
    QTest::newRow("564: the port") << kEmail << 0 << "Port" << "465";
    QTest::newRow("564: the sender password") << kEmail << 0 << "SendEmailPW" << "\"mail-pass\"";
    QTest::newRow("805: a full-width token stops at its width") << kCloud << 1 << "Dropboxtoken" << text('T', 128);
    QTest::newRow("805: the common block in every element") << kCloud << 1 << "IntervalTime" << "30";
    QTest::newRow("805: the record switches, unsigned")
        << kCloud << 0 << "ChnRecordEnable" << "[15,0,0,0,0,0,0,2147483648]";
    QTest::newRow("805: the element's position") << kCloud << 1 << "ch" << "1";
    QTest::newRow("805: the channel's own folder, full width") << kCloud << 1 << "DriveName" << text('F', 64);
    QTest::newRow("805: the channel's own trigger") << kCloud << 1 << "RecordTime" << "10";
    QTest::newRow("717: a full-width version") << kWifi << 0 << "wifiVersion" << text('V', 39);
    QTest::newRow("717: the channel") << kWifi << 0 << "channel" << "11";
    QTest::newRow("713: the address, first byte first") << kSwitch << 0 << "IPAddr" << "[192,168,1,2]";
    QTest::newRow("713: the port modes")
        << kSwitch << 0 << "TransmissionMode" << "[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16]";
    QTest::newRow("589: a full-width protocol name") << kProtocols << 0 << "ProtocolName" << text('P', 16);
    QTest::newRow("589: the second record's position") << kProtocols << 1 << "ch" << "1";
    QTest::newRow("589: the sub stream port") << kProtocols << 0 << "SubPort" << "8554";
}

void tst_CloudPages::fieldsRead()
{
    QFETCH(int, page);
    QFETCH(int, element);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    const ParamDevsim::Reply got = m_sim.get("nvr", page);
    QCOMPARE(got.result, 0);
    const QJsonDocument document = got.document();
    // An element past the end of the array reads as an empty object, so a reply that is too short
    // fails at the check below, which prints the whole reply.
    const QJsonObject object = document.isArray() ? document.array().at(element).toObject() : document.object();
    QVERIFY2(object.contains(key), qPrintable(got.text));
    // The value is put in an array to be written as JSON, and the outer brackets are then cut off:
    // [465] becomes 465, and [[192,168,1,2]] becomes [192,168,1,2]. This way numbers, texts and
    // arrays compare through one column.
    const QJsonArray wrapped{object.value(key)};
    const QString value = textOf(wrapped).mid(1).chopped(1);
    QCOMPARE(value, expected);
}

void tst_CloudPages::setWritesItsBytes_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("element");     // of an array set
    QTest::addColumn<QString>("changes"); // JSON object laid over the reply
    QTest::addColumn<int>("record");      // -1 the device record, else the channel record
    QTest::addColumn<QByteArray>("expected");

    // Each expectation is the whole fixture record with only the named bytes replaced, so a write
    // that spills into a neighbouring field fails the row as surely as a wrong value does.
    const QByteArray storage = fixtures.bytes("storage");
    QTest::newRow("563: a fractional channel word is cut toward zero")
        << kStorage << 0 << "{\"Channel\": 3.9}" << -1 << patched(storage, 424, le32(3));
    // The 9 goes into bytes 464 to 467. The seven words the array does not give, bytes 468 to 495,
    // become zero and do not keep their old values.
    QTest::newRow("563: an extended word missing from the array reads 0")
        << kStorage << 0 << "{\"Channel_EX\": [9]}" << -1
        << patched(patched(storage, 464, le32(9)), 468, QByteArray(28, '\0'));
    // Of the 40 letters, 32 fill bytes 392 to 423 and the rest are dropped. The channel word
    // starts at 424, so even one byte more would change it.
    QTest::newRow("563: a longer folder fills its 32 bytes without a NUL")
        << kStorage << 0 << "{\"DriveName\": \"" + QString(40, 'd') + "\"}" << -1
        << patched(storage, 392, QByteArray(32, 'd'));
    const QByteArray email = fixtures.bytes("email");
    // The password field is 36 bytes from offset 76. "new" is followed by 33 zeros, so nothing of
    // the longer old password stays behind it.
    QTest::newRow("564: the sender password and port")
        << kEmail << 0 << "{\"SendEmailPW\": \"new\", \"Port\": 587}" << -1
        << patched(patched(email, 76, QByteArray("new").leftJustified(36, '\0')), 220, le32(587));
    const QByteArray common = fixtures.bytes("cloudCommon");
    // Only the record of channel 1 is compared: the folder fills the 64 bytes from offset 36, and
    // the other two keys must leave no trace in that record.
    QTest::newRow("805: a channel's folder, and the device's own bytes shown but kept")
        << kCloud << 1 << "{\"DriveName\": \"back\", \"HttpsEnable\": 0, \"MaxChnRecNum\": 9}" << 1
        << patched(fixtures.bytes("cloudChannel1"), 36, QByteArray("back").leftJustified(64, '\0'));
    // The changes sit in element 0, but "curCh" points at element 1, which still holds the values
    // just read. The common record must therefore come out unchanged.
    QTest::newRow("805: the common keys come from the element \"curCh\" names")
        << kCloud << 0 << "{\"curCh\": 1, \"CloudType\": 9, \"Dropboxtoken\": \"x\"}" << -1 << common;
    // The type is the single byte at 4 and the token the 128 bytes from 5. The expectation has no
    // change for "HttpsEnable", so setting it must not reach the record.
    QTest::newRow("805: the common keys of element 0")
        << kCloud << 0 << "{\"CloudType\": 7, \"Dropboxtoken\": \"tok\", \"HttpsEnable\": 0}" << -1
        << patched(patched(common, 4, QByteArray(1, 7)), 5, QByteArray("tok").leftJustified(128, '\0'));
    const QByteArray wifi = fixtures.bytes("wifi");
    // The channel is a 32-bit word at 4 and the region one byte at 16. The version given in the
    // set has no place in the expected bytes.
    QTest::newRow("717: the version never changes")
        << kWifi << 0 << "{\"channel\": 1, \"region\": 3, \"wifiVersion\": \"X\"}" << -1
        << patched(patched(wifi, 4, le32(1)), 16, QByteArray(1, 3));
    const QByteArray sw = fixtures.bytes("switch");
    // The address [10, 9] becomes 0A 09 00 00 at offset 4: the missing bytes are cleared, not
    // kept. The switch mode is the single byte at 32.
    QTest::newRow("713: a short address writes 0 into the missing bytes, the port modes stay")
        << kSwitch << 0 << "{\"IPAddr\": [10, 9], \"TransmissionMode\": [0], \"SwitchMode\": 1}" << -1
        << patched(patched(sw, 4, QByteArray::fromHex("0a090000")), 32, QByteArray(1, 1));
    // The name takes bytes 12 to 27, padded with zeros, and the port follows at 28: 1935 is
    // 0x078F, stored as 8F 07 00 00.
    QTest::newRow("589: the second record's name and port")
        << kProtocols << 1 << "{\"ProtocolName\": \"RTMP\", \"MainPort\": 1935}" << 1
        << patched(patched(fixtures.bytes("protocol1"), 12, QByteArray("RTMP").leftJustified(16, '\0')), 28,
                   le32(1935));
}

void tst_CloudPages::setWritesItsBytes()
{
    QFETCH(int, page);
    QFETCH(int, element);
    QFETCH(QString, changes);
    QFETCH(int, record);
    QFETCH(QByteArray, expected);
    // The get does two jobs: the page needs one on this connection before it accepts a set, and
    // the reply is the text that restores the records at the end.
    const ParamDevsim::Reply got = m_sim.get("hvr", page);
    QCOMPARE(got.result, 0);
    const QJsonObject patch = QJsonDocument::fromJson(changes.toUtf8()).object();
    QCOMPARE(m_sim.set("hvr", page, withChanges(got.document(), patch, element)).result, 0);
    QByteArray device;
    QList<QByteArray> channels;
    // The stored bytes are read directly and not through a second get, so a wrong offset shared by
    // reading and writing cannot cancel itself out.
    QVERIFY(m_sim.records("hvr", page, &device, &channels));
    // A channel record that is not there gives an empty array here, so the row ends in a failed
    // comparison and not in an access past the list.
    const QByteArray after = record < 0 ? device : channels.value(record);
    QCOMPARE(after.toHex(), expected.toHex());
    // The device's records go back as they were for the next row.
    QCOMPARE(m_sim.set("hvr", page, got.text).result, 0);
}

void tst_CloudPages::emptySetClearsTheCloudAccount()
{
    const ParamDevsim::Reply got = m_sim.get("hvr", kStorage);
    QCOMPARE(got.result, 0);
    // An object without keys does not mean "change nothing" on this page: the absent keys are
    // written as cleared, and the result has its own fixture, "storageCleared".
    QCOMPARE(m_sim.set("hvr", kStorage, "{}").result, 0);
    QByteArray device;
    QVERIFY(m_sim.records("hvr", kStorage, &device, nullptr));
    QCOMPARE(device.toHex(), fixtures.bytes("storageCleared").toHex());
    QCOMPARE(m_sim.set("hvr", kStorage, got.text).result, 0);
    // This second look shows that the text of the first get holds enough to rebuild the record
    // byte for byte, even after everything was cleared.
    QVERIFY(m_sim.records("hvr", kStorage, &device, nullptr));
    QCOMPARE(device.toHex(), fixtures.bytes("storage").toHex());
}

void tst_CloudPages::cloudSetNamingNoElementSendsNothing_data()
{
    QTest::addColumn<QString>("text");
    // The array has two elements, so 1 is the last valid index and 2 the first one beyond it.
    QTest::newRow("\"curCh\" beyond the array") << "[{\"curCh\": 2}, {}]";
    QTest::newRow("\"curCh\" -1") << "[{\"curCh\": -1}, {}]";
    QTest::newRow("an empty array") << "[]";
    QTest::newRow("\"curCh\" a text") << "[{\"curCh\": \"0\"}]";
}

void tst_CloudPages::cloudSetNamingNoElementSendsNothing()
{
    QFETCH(QString, text);
    pagefailures::refusedTextSendsNothing(m_sim, "nvr", kCloud, text);
    QList<QByteArray> channels;
    QByteArray common;
    QVERIFY(m_sim.records("nvr", kCloud, &common, &channels));
    QCOMPARE(common.toHex(), fixtures.bytes("cloudCommon").toHex());
}


void tst_CloudPages::pushRegistrationCarriesItsTimeOut()
{
    const int before = pushLog("nvr").size();
    // The page only writes: no get comes first.
    QCOMPARE(m_sim.set("nvr", kPush, textOf(pushRegistration(5000))).result, 0);
    const QJsonArray log = pushLog("nvr");
    // Exactly one more entry: the registration arrived, and it was not sent twice.
    QCOMPARE(log.size(), before + 1);
    const QJsonObject entry = log.last().toObject();
    QCOMPARE(entry.value("time out").toInt(), 5000);
    QCOMPARE(entry.value("push type").toInt(), 3);
    QCOMPARE(entry.value("status").toInt(), -1);
    QByteArray device;
    QVERIFY(m_sim.records("nvr", kPush, &device, nullptr));
    // The record begins with its own length. The last text field starts at 1568 and is 256 bytes
    // wide, which ends at 1824.
    QCOMPARE(device.mid(0, 4), le32(1824));
    // These eight bytes lie directly before the device token at 32 and stay zero.
    QCOMPARE(device.mid(24, 8), QByteArray(8, '\0'));
    QCOMPARE(device.mid(800, 256), QByteArray("sec").leftJustified(256, '\0'));
    QCOMPARE(device.mid(1568, 256), QByteArray("android").leftJustified(256, '\0'));
}

void tst_CloudPages::pushTokenFillsItsField()
{
    QJsonObject registration = pushRegistration(0);
    // The 300 characters change letter at 250, so the 256 that fit are 250 times a and 6 times b.
    // The change of letter shows that the cut falls at the right place.
    const QByteArray token = QByteArray(250, 'a') + QByteArray(50, 'b');
    registration.insert("device token", QString::fromLatin1(token));
    QCOMPARE(m_sim.set("ipc", kPush, textOf(registration)).result, 0);
    QByteArray device;
    QVERIFY(m_sim.records("ipc", kPush, &device, nullptr));
    QCOMPARE(device.mid(32, 256), token.left(256));
    // The channel id starts right where the token field ends, 32 + 256 = 288. It must be whole
    // although the token fills its field without a zero byte.
    QCOMPARE(device.mid(288, 256), QByteArray("chan").leftJustified(256, '\0'));
    // A time out of 0 reaches the device as 0 and is not replaced by some default.
    QCOMPARE(pushLog("ipc").last().toObject().value("time out").toInt(), 0);
}

void tst_CloudPages::pushRefusals_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("injected");
    QTest::addColumn<int>("result");
    QTest::newRow("596 refused") << kPush << 2 << -18;
    QTest::newRow("596 failed") << kPush << 0 << -1;
    QTest::newRow("728 refused") << kSubscription << 2 << -18;
    QTest::newRow("728 failed") << kSubscription << 0 << -1;
}

// A refusal is reported as one, not as success.
void tst_CloudPages::pushRefusals()
{
    QFETCH(int, page);
    QFETCH(int, injected);
    QFETCH(int, result);
    // The subscription page accepts an empty object, but the registration page refuses a text with
    // missing keys before sending it. It needs the full registration for the injected answer to be
    // reached at all.
    const QString text = page == kPush ? textOf(pushRegistration(10)) : QStringLiteral("{}");
    const int logged = pushLog("hvr").size();
    QVERIFY(m_sim.failNext("hvr", page, injected, true));
    QCOMPARE(m_sim.set("hvr", page, text).result, result);
    QCOMPARE(pushLog("hvr").size(), logged);
}

void tst_CloudPages::pushTextsRequired_data()
{
    QTest::addColumn<QString>("text");
    const QJsonObject full = pushRegistration(1);
    QJsonObject noToken = full;
    noToken.remove("device token");
    QJsonObject numberName = full;
    numberName.insert("phone name", 5);
    QJsonObject textStatus = full;
    textStatus.insert("status", "x");
    QTest::newRow("a text missing") << textOf(noToken);
    QTest::newRow("a number where a text is read") << textOf(numberName);
    QTest::newRow("a text where a number is read") << textOf(textStatus);
    QTest::newRow("null") << "null";
    QTest::newRow("no JSON") << "{\"a\": [";
    // The registration inside is valid; only the array around it makes the page refuse the text.
    QTest::newRow("an array at the top") << "[" + textOf(full) + "]";
}

void tst_CloudPages::pushTextsRequired()
{
    QFETCH(QString, text);
    // The result -1 alone would not tell a text refused beforehand from a set that failed on the
    // device, which also gives -1. The unchanged count shows that nothing was sent.
    const int sets = m_sim.setCount("nvr", kPush);
    QCOMPARE(m_sim.set("nvr", kPush, text).result, -1);
    QCOMPARE(m_sim.setCount("nvr", kPush), sets);
}

void tst_CloudPages::subscriptionBuildsAFreshRecord()
{
    // The page keeps nothing between calls: a set needs no get first.
    QVERIFY(m_sim.reconnect("ipc"));
    // The arrays are deliberately not eight long: "motionAlarm" gives two words, so the rest must
    // read as zero, and "smartAlarm" gives nine, so the last must be dropped. The largest 32-bit
    // value is written as a double because it does not fit an int.
    const QJsonObject set{{"intellect", 1},
                          {"hddPushSub", 4294967295.0},
                          {"motionAlarm", QJsonArray{4294967295.0, 5}},
                          {"smartAlarm", QJsonArray{1, 2, 3, 4, 5, 6, 7, 8, 9}}};
    QCOMPARE(m_sim.set("ipc", kSubscription, textOf(set)).result, 0);
    QByteArray device;
    QVERIFY(m_sim.records("ipc", kSubscription, &device, nullptr));
    // The expected record is built from zeros and not from a previous reply: a byte the set does
    // not name has to be zero, apart from the length 620 at the start.
    QByteArray expected(620, '\0');
    expected = patched(expected, 0, le32(620));
    expected[10] = 1;
    expected = patched(expected, 12, le32(0xFFFFFFFF));
    expected = patched(patched(expected, 76, le32(0xFFFFFFFF)), 80, le32(5));
    // Eight words fill bytes 236 to 267. The ninth value would land at 268, which is expected to
    // stay zero.
    for (int k = 0; k < 8; ++k)
        expected = patched(expected, 236 + 4 * k, le32(quint32(k + 1)));
    QCOMPARE(device.toHex(), expected.toHex());
    const ParamDevsim::Reply got = m_sim.get("ipc", kSubscription);
    QCOMPARE(got.result, 0);
    const QJsonObject read = got.document().object();
    // The same 32 set bits read back differently: the alarm words are signed and give -1, while
    // "hddPushSub" is unsigned and gives 4294967295.
    QCOMPARE(read.value("motionAlarm").toArray().at(0).toInt(), -1);
    QCOMPARE(read.value("hddPushSub").toDouble(), 4294967295.0);
    // The set never named this key, yet the reply lists all eight words.
    QCOMPARE(read.value("pirAlarm").toArray().size(), 8);
    // An empty set sends a record of zeros.
    QCOMPARE(m_sim.set("ipc", kSubscription, "{}").result, 0);
    QVERIFY(m_sim.records("ipc", kSubscription, &device, nullptr));
    // Nothing of the set before is carried over; only the length at the start is not zero.
    QCOMPARE(device.toHex(), patched(QByteArray(620, '\0'), 0, le32(620)).toHex());
}

void tst_CloudPages::secretsStayOutOfTheLogs_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("key");
    QTest::newRow("563 first key") << kStorage << "key_0";
    QTest::newRow("563 second secret") << kStorage << "secret_1";
    QTest::newRow("564 sender password") << kEmail << "SendEmailPW";
    QTest::newRow("805 access token") << kCloud << "Dropboxtoken";
    QTest::newRow("596 device token") << kPush << "device token";
    QTest::newRow("596 API key") << kPush << "api key";
    QTest::newRow("596 secret key") << kPush << "secret key";
}

// With every logging category on, a secret goes to the device and back and
// shows in no log line, in clear, hex or base64.
void tst_CloudPages::secretsStayOutOfTheLogs()
{
    QFETCH(int, page);
    QFETCH(QString, key);
    // The page number and the key's length make the value different in every row: "api key" gives
    // 7 and "secret key" gives 10. Log lines left from one row can thus not be mistaken for
    // another's.
    const QString secret = QStringLiteral("Qv7%1s3cr%2").arg(page).arg(key.size());
    {
        // The capture lives only in this inner block, which ends before the lines are examined.
        // The check after it that the page number was logged matters too: with nothing captured,
        // the search for the secret would pass without proving anything.
        LogCapture capture(LogCapture::Everything);
        if (page == kPush) {
            QJsonObject registration = pushRegistration(30);
            registration.insert(key, secret);
            QCOMPARE(m_sim.set("nvr", kPush, textOf(registration)).result, 0);
        } else {
            const ParamDevsim::Reply got = m_sim.get("nvr", page);
            QCOMPARE(got.result, 0);
            const QJsonObject change{{key, secret}};
            QCOMPARE(m_sim.set("nvr", page, withChanges(got.document(), change, 0)).result, 0);
            const ParamDevsim::Reply read = m_sim.get("nvr", page);
            QCOMPARE(read.result, 0);
            // The secret must really have come back from the device; otherwise its absence from
            // the log would say nothing.
            QVERIFY(read.text.contains(secret));
            QCOMPARE(m_sim.set("nvr", page, got.text).result, 0);
        }
    }
    // The secret went to the device (and back), and the requests were logged
    // (the push registration is only set, without a logged get).
    if (page != kPush)
        QVERIFY(!LogCapture::lines().filter(QString::number(page)).isEmpty());
    // This runs for every row, including the push rows, for which no logged request is demanded
    // first.
    LogCapture::verifyNoneShown({secret});
}

void tst_CloudPages::deviceFailures_data()
{
    // Pages read through the copy callback: a refused get is "no_right".
    pagefailures::addDeviceFailureRows({kCloud, kSwitch, kProtocols});
}

void tst_CloudPages::deviceFailures()
{
    pagefailures::deviceFailure(m_sim, "hvr");
}

void tst_CloudPages::bufferPageFailures_data()
{
    // Pages read into a buffer: the library has no refusal for their read,
    // so a refused read counts as done; their sets are refused as any.
    QTest::addColumn<int>("page");
    // In these rows 0 injects a failure, answered with -1, and 2 a refusal, answered with -18. The
    // refusal appears only for sets.
    QTest::addColumn<int>("injected");
    QTest::addColumn<bool>("onSet");
    QTest::addColumn<int>("result");
    for (int page : {kStorage, kEmail, kWifi}) {
        const QByteArray id = QByteArray::number(page);
        QTest::newRow((id + ": get fails").constData()) << page << 0 << false << -1;
        QTest::newRow((id + ": set fails").constData()) << page << 0 << true << -1;
        QTest::newRow((id + ": set refused").constData()) << page << 2 << true << -18;
    }
}

void tst_CloudPages::bufferPageFailures()
{
    // The call names no page, code or expected result; these come from the columns of the current
    // row, so the column names and types declared in the data function have to stay as they are.
    pagefailures::deviceFailure(m_sim, "hvr");
}

void tst_CloudPages::refusedTextsSendNothing_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("text");
    // The last argument follows the shape of the page's text: false for pages set with one object,
    // true for those set with an array. The columns must be declared first, because Qt Test takes
    // rows only after its columns.
    pagefailures::addCommonRefusedRows({kStorage, kEmail, kWifi, kSwitch}, false);
    pagefailures::addCommonRefusedRows({kCloud, kProtocols}, true);
    // This row and those after it are well-formed JSON with one value of the wrong type. Such a
    // value is refused and not converted: the text "1" is no channel word, although the number 3.9
    // is accepted and cut to 3.
    QTest::newRow("563: a key that is a number") << kStorage << "{\"key_0\": 5}";
    QTest::newRow("563: an object where the words are read") << kStorage << "{\"Channel_EX\": {}}";
    QTest::newRow("563: a channel word that is a text") << kStorage << "{\"Channel\": \"1\"}";
    QTest::newRow("564: a password that is an array") << kEmail << "{\"SendEmailPW\": [\"x\"]}";
    QTest::newRow("717: a channel that is a text") << kWifi << "{\"channel\": \"6\"}";
    QTest::newRow("713: an address that is a text") << kSwitch << "{\"IPAddr\": \"10.0.0.1\"}";
    QTest::newRow("805: an element that is a number") << kCloud << "[1]";
    QTest::newRow("805: a token that is a number") << kCloud << "[{\"Dropboxtoken\": 1}]";
    QTest::newRow("589: a port that is a text") << kProtocols << "[{\"MainPort\": \"554\"}]";
}

void tst_CloudPages::refusedTextsSendNothing()
{
    QFETCH(int, page);
    QFETCH(QString, text);
    pagefailures::refusedTextSendsNothing(m_sim, "nvr", page, text);
}

void tst_CloudPages::setNeedsAGetOnItsOwnConnection_data()
{
    QTest::addColumn<int>("page");
    // The smallest text of the page's shape. For page 563 the same "{}" succeeds after a get, as
    // emptySetClearsTheCloudAccount shows, so a failure here comes from the missing get and not
    // from the text.
    QTest::addColumn<QString>("empty");
    for (int page : {kStorage, kEmail, kWifi, kSwitch})
        QTest::newRow(qPrintable(QString::number(page))) << page << "{}";
    for (int page : {kCloud, kProtocols})
        QTest::newRow(qPrintable(QString::number(page))) << page << "[{}]";
}

void tst_CloudPages::setNeedsAGetOnItsOwnConnection()
{
    QFETCH(int, page);
    QFETCH(QString, empty);
    pagefailures::setNeedsAGetOnItsOwnConnection(m_sim, page, empty);
}

void tst_CloudPages::deviceDroppedDuringAGet_data()
{
    QTest::addColumn<int>("page");
    // The rows cover the different ways a get is under way when the device goes: answered through
    // a callback, read into a buffer, and read by a page that keeps no record between calls.
    QTest::newRow("805, copy callback") << kCloud;
    QTest::newRow("563, buffer") << kStorage;
    QTest::newRow("728, buffer, nothing held") << kSubscription;
}

void tst_CloudPages::deviceDroppedDuringAGet()
{
    QFETCH(int, page);
    pagefailures::droppedDuringAGet(m_sim, "hvr", page);
}

// This main gives the tests an event loop without needing a display. The generated file is
// included below because the class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_CloudPages)
#include "tst_cloudpages.moc"
