// Parameter 714 (focus settings of each channel) against the network library
// fake: its records read into JSON, the keys written back into the records,
// and which records each write sends.

#include "recordfixtures.h"

#include "params/image/useraf.h"
#include "params/paramjson.h"
#include "support/fakektnet.h"
#include "testparamconnection.h"

#include <QtTest>

#include <cstring>

namespace {

// A 32-byte record from the record table; `reserve` marks the bytes the page
// must send back untouched.
QByteArray afRecord(int channel, quint8 afMode, quint8 powerMode, quint8 tdnSwitch, quint8 reserve = 0x5A)
{
    // Bytes 11 to 31 keep the fill value, and 0x5A is not zero, so a page that cleared or rebuilt
    // the reserve would fail the byte comparisons.
    QByteArray b(32, char(reserve));
    b[0] = 32;
    b[1] = b[2] = b[3] = 0;
    // One bit per channel, wrapping at 32: channel 31 gives 0x80000000, channel 32 gives 1 again.
    // The fixture for channel 32 therefore differs from the 0xFFFF0020 that a write must send.
    const quint32 selector = 1u << (channel % 32);
    for (int i = 0; i < 4; ++i)
        b[4 + i] = char((selector >> (8 * i)) & 0xFF);
    b[8] = char(afMode);
    b[9] = char(powerMode);
    b[10] = char(tdnSwitch);
    return b;
}

// Sets what the fake answers for parameter 714. `result` serves current and default reads alike
// and `setResult` answers writes. Call it before the page is read; with an empty `records` a read
// can succeed and still bring nothing.
void scriptPage(const QByteArrayList &records, int32_t result = 1, int32_t setResult = 1)
{
    fakektnet::ParamScript script;
    script.result = result;
    script.defaultResult = result;
    script.channelRecords = records;
    // Defaults the page must never ask for.
    for (int c = 0; c < records.size(); ++c)
        script.defaultChannelRecords.append(afRecord(c, 99, 99, 99));
    script.setResult = setResult;
    fakektnet::setParamScript(UserAF::paramId, script);
}

// Text that does not parse becomes a null value, so the isArray and isObject checks on replies
// such as "err" fail instead of reading a half-filled value.
Json::Value parsed(const std::string &text)
{
    Json::Value value;
    if (!paramjson::parse(text, &value))
        return Json::Value();
    return value;
}

// The first entry of a recorded set is not a channel record: a write of three channels, which
// names no device record, is expected to leave three entries after it.
QByteArrayList sentChannels(const fakektnet::Call &set)
{
    return set.records.mid(1);
}

using recordfixtures::recordOf;

} // namespace

// Qt Test runs each private slot once per row of the slot of the same name ending in _data. The
// pages under test are local to the test functions, so records read in one row cannot serve a
// write in another.
class tst_UserAF : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void recordToJson_data();
    void recordToJson();
    void writeRecord_data();
    void writeRecord();
    void listReadIgnoresDefaults_data();
    void listReadIgnoresDefaults();
    void readFailures_data();
    void readFailures();
    void listWriteChangesTheNamedRecords();
    void channelReadAndWrite_data();
    void channelReadAndWrite();
    void writeResults_data();
    void writeResults();
};

// Runs before every row, not just every function. The tests compare absolute call counts, so calls
// or scripts left from an earlier row would break them.
void tst_UserAF::init()
{
    fakektnet::reset();
}

void tst_UserAF::recordToJson_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("list element: no position key")
        << afRecord(0, 3, 2, 1) << QByteArray(R"({"AFMode":3,"PowerMode":2,"TDNAFSwitch":1})");
    // Values above 127 show that the bytes are read as unsigned: taken as signed, 200 would come
    // out as -56 and 255 as -1.
    QTest::newRow("a byte reads 0 to 255")
        << afRecord(0, 200, 255, 128) << QByteArray(R"({"AFMode":200,"PowerMode":255,"TDNAFSwitch":128})");
}

void tst_UserAF::recordToJson()
{
    QFETCH(QByteArray, record);
    QFETCH(QByteArray, expected);
    // The 5 is a position that must not show up in the text, as the expected objects hold the
    // three mode keys only. Those keys stand in alphabetical order because JsonCpp sorts object
    // members.
    const std::string text = paramjson::write(UserAF::recordToJson(recordOf<UserAFRecord>(record), 5, 0));
    QCOMPARE(QByteArray::fromStdString(text).trimmed(), expected);
}

void tst_UserAF::writeRecord_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("expected"); // bytes 8..10 after the write, as hex
    QTest::newRow("all three keys") << QByteArray(R"({"AFMode":2,"PowerMode":1,"TDNAFSwitch":1})") << true
                                    << QByteArray("020101");
    QTest::newRow("a missing or null key writes 0") << QByteArray(R"({"AFMode":4,"TDNAFSwitch":null})") << true
                                                    << QByteArray("040000");
    // Values are neither clamped nor refused: 258 is 0x102 and keeps 0x02, -1 becomes 0xff, and
    // the switch takes 7 as it is.
    QTest::newRow("cut to the byte") << QByteArray(R"({"AFMode":258,"PowerMode":-1,"TDNAFSwitch":7})") << true
                                     << QByteArray("02ff07");
    // The kind of a value decides, not its content: the text "2" is refused although it spells a
    // number.
    QTest::newRow("a mode that is a text") << QByteArray(R"({"AFMode":"2"})") << false << QByteArray();
    QTest::newRow("a mode that is an array") << QByteArray(R"({"PowerMode":[1]})") << false << QByteArray();
    QTest::newRow("an element that is a number") << QByteArray("3") << false << QByteArray();
}

void tst_UserAF::writeRecord()
{
    QFETCH(QByteArray, input);
    QFETCH(bool, ok);
    QFETCH(QByteArray, expected);
    // All three modes start at 9, so a 0 afterwards proves that a missing or null key was written
    // and not skipped.
    const QByteArray before = afRecord(3, 9, 9, 9);
    UserAFRecord record = recordOf<UserAFRecord>(before);
    QCOMPARE(UserAF::writeRecord(parsed(input.toStdString()), 0, &record), ok);
    if (!ok)
        return;
    const QByteArray after(reinterpret_cast<const char *>(&record), sizeof record);
    QCOMPARE(after.mid(8, 3).toHex(), expected);
    // The size, the selector and the reserve are the caller's or the device's.
    QCOMPARE(after.left(8), before.left(8));
    QCOMPARE(after.mid(11), before.mid(11));
}

void tst_UserAF::listReadIgnoresDefaults_data()
{
    QTest::addColumn<bool>("useDefault");
    QTest::newRow("current values") << false;
    QTest::newRow("defaults asked: still the current values") << true;
}

void tst_UserAF::listReadIgnoresDefaults()
{
    QFETCH(bool, useDefault);
    scriptPage({afRecord(0, 3, 2, 1), afRecord(1, 1, 0, 0)});
    UserAF page;
    TestParamConnection device(4);
    page.connection = &device;
    const Json::Value list = parsed(page.getParam(useDefault));
    QVERIFY(list.isArray());
    QCOMPARE(int(list.size()), 2);
    // The scripted defaults hold 99 in every mode, so a 3 here can only come from the current
    // records.
    QCOMPARE(list[0]["AFMode"].asInt(), 3);
    QCOMPARE(list[1]["AFMode"].asInt(), 1);
    QVERIFY(!list[0].isMember("chn"));
    QVERIFY(fakektnet::callsOf("KTNetQueryDefaultParam").isEmpty());
    const QVector<fakektnet::Call> queries = fakektnet::callsOf("KTNetQueryParam");
    QCOMPARE(queries.size(), 1);
    ParamQueryHeader header;
    // The header is copied out because the recorded call is a plain byte array, with no promise of
    // the alignment a struct pointer would need.
    std::memcpy(&header, queries[0].record.constData(), sizeof header);
    QCOMPARE(header.paramId, 714);
    QCOMPARE(header.channelRecordSize, 32u);
    QCOMPARE(header.deviceRecordSize, 0u);
}

void tst_UserAF::readFailures_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("delivered");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("channel");
    QTest::newRow("failed") << 0 << true << "err" << "err";
    QTest::newRow("refused") << 2 << true << "no_right" << "no_right";
    // A successful query with no records: the list is then an empty array, while a one-channel
    // read has nothing to show and answers "err".
    QTest::newRow("done without a record") << 1 << false << "[]\n" << "err";
}

// A channel read that fails, or brings no record of the channel, leaves
// nothing a write of it could send, nor does a failed list read.
void tst_UserAF::readFailures()
{
    QFETCH(int, result);
    QFETCH(bool, delivered);
    QFETCH(QString, list);
    QFETCH(QString, channel);
    scriptPage(delivered ? QByteArrayList{afRecord(0, 3, 2, 1)} : QByteArrayList{}, result);
    UserAF page;
    TestParamConnection device(4);
    page.connection = &device;
    QCOMPARE(QString::fromStdString(page.getParam(false)), list);
    QCOMPARE(QString::fromStdString(page.getChannelParam(0)), channel);
    // The write texts are well formed, so the 0 comes from the lack of records read before. A
    // write patches records kept from a read; it does not build them.
    QCOMPARE(page.setParam(R"([{"AFMode":1}])"), 0);
    QCOMPARE(page.setChannelParam(0, R"({"AFMode":1})"), 0);
    QVERIFY(fakektnet::callsOf("KTNetSetParam").isEmpty());
}

void tst_UserAF::listWriteChangesTheNamedRecords()
{
    // The three records differ from each other, so a record sent in the wrong place would be
    // noticed.
    const QByteArrayList records = {afRecord(0, 3, 2, 1), afRecord(1, 1, 0, 0), afRecord(2, 2, 2, 2)};
    scriptPage(records);
    UserAF page;
    TestParamConnection device(4);
    page.connection = &device;
    QVERIFY(parsed(page.getParam(false)).isArray());
    // Element j updates record j; the third record is not named and goes back as read.
    QCOMPARE(page.setParam(R"([{"AFMode":0,"PowerMode":1,"TDNAFSwitch":0},{"AFMode":3}])"), 1);

    const QVector<fakektnet::Call> sets = fakektnet::callsOf("KTNetSetParam");
    QCOMPARE(sets.size(), 1);
    ParamSetHeader header;
    std::memcpy(&header, sets[0].record.constData(), sizeof header);
    QCOMPARE(header.paramId, 714);
    // All three records go out although the text names two; the count follows the records read,
    // not the elements given.
    QCOMPARE(header.channelCount, 3u);
    QVERIFY(header.deviceRecord == nullptr);
    const QByteArrayList sent = sentChannels(sets[0]);
    QCOMPARE(sent.size(), 3);
    QCOMPARE(sent[0], afRecord(0, 0, 1, 0));
    QCOMPARE(sent[1], afRecord(1, 3, 0, 0));
    QCOMPARE(sent[2], records[2]);
}

void tst_UserAF::channelReadAndWrite_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<quint32>("selector");
    QTest::newRow("channel 1") << 1 << quint32(0x2);
    QTest::newRow("channel 31: bit 31 alone") << 31 << quint32(0x80000000u);
    // From channel 32 on, the selector is no longer a bit: the high half is 0xFFFF and the low
    // half holds the channel number, 32 being 0x20.
    QTest::newRow("channel 32: 0xFFFF over 32") << 32 << quint32(0xFFFF0020u);
}

void tst_UserAF::channelReadAndWrite()
{
    QFETCH(int, channel);
    QFETCH(quint32, selector);
    QByteArrayList records;
    // Builds channel + 1 records so that the wanted index exists. The mode c % 4 tells neighbours
    // apart: channel 31 must read 3 and channel 32 must read 0.
    for (int c = 0; c <= channel; ++c)
        records.append(afRecord(c, quint8(c % 4), 1, 0));
    scriptPage(records);
    UserAF page;
    TestParamConnection device(4);
    page.connection = &device;
    const Json::Value read = parsed(page.getChannelParam(channel));
    QCOMPARE(read["chn"].asInt(), channel);
    QCOMPARE(read["AFMode"].asInt(), channel % 4);
    QCOMPARE(read["PowerMode"].asInt(), 1);

    QCOMPARE(page.setChannelParam(channel, R"({"AFMode":2,"PowerMode":0,"TDNAFSwitch":1})"), 1);
    const QVector<fakektnet::Call> sets = fakektnet::callsOf("KTNetSetParam");
    QCOMPARE(sets.size(), 1);
    ParamSetHeader header;
    std::memcpy(&header, sets[0].record.constData(), sizeof header);
    QCOMPARE(header.channelCount, 1u);
    const QByteArrayList sent = sentChannels(sets[0]);
    QCOMPARE(sent.size(), 1);
    const UserAFRecord written = recordOf<UserAFRecord>(sent[0]);
    QCOMPARE(written.StructSize, 32u);
    // For channel 32 the device's record carried selector 1, so this also shows that the write
    // sets the selector itself rather than sending back the one it read.
    QCOMPARE(written.ChannelMask, selector);
    QCOMPARE(int(written.AFMode), 2);
    QCOMPARE(int(written.PowerMode), 0);
    QCOMPARE(int(written.TDNAFSwitch), 1);
    // The reserve goes back as the device gave it.
    QCOMPARE(sent[0].mid(11), records[channel].mid(11));
}

void tst_UserAF::writeResults_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("setResult");
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("sent");
    QTest::newRow("done") << R"({"AFMode":1})" << 1 << 1 << true;
    QTest::newRow("refused") << R"({"AFMode":1})" << 2 << 2 << true;
    QTest::newRow("failed") << R"({"AFMode":1})" << 0 << 0 << true;
    // Only 0 and 2 are passed through as they are; 5 counts as done and comes back as 1.
    QTest::newRow("another non-zero result") << R"({"AFMode":1})" << 5 << 1 << true;
    QTest::newRow("null text") << "null" << 1 << 0 << false;
    QTest::newRow("null after a space") << " null" << 1 << 0 << false;
    QTest::newRow("not JSON") << "{AFMode" << 1 << 0 << false;
    // The list form is refused here because a one-channel write takes a single object.
    QTest::newRow("an array at the top") << R"([{"AFMode":1}])" << 1 << 0 << false;
    QTest::newRow("a mode that is a text") << R"({"AFMode":"1"})" << 1 << 0 << false;
}

void tst_UserAF::writeResults()
{
    QFETCH(QString, text);
    QFETCH(int, setResult);
    QFETCH(int, expected);
    QFETCH(bool, sent);
    scriptPage({afRecord(0, 3, 2, 1)}, 1, setResult);
    UserAF page;
    TestParamConnection device(4);
    page.connection = &device;
    // Without this read every write would give 0, and the refused rows would pass for the wrong
    // reason.
    QVERIFY(parsed(page.getChannelParam(0)).isObject());
    QCOMPARE(page.setChannelParam(0, text.toStdString()), expected);
    QCOMPARE(fakektnet::callsOf("KTNetSetParam").size(), sent ? 1 : 0);
}

// Supplies a main without GUI classes, so the test runs without a display. The moc include after
// it is needed because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(tst_UserAF)
#include "tst_useraf.moc"
