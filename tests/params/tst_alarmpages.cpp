// The motion, PIR and alarm-input pages against the network library fake:
// which parameter is asked for, what reaches the device on a set, and that
// one device's records never reach another. Each operation runs as the
// parameter entries run it: under the page's lock, with `connection` set.

#include "params/alarm/alarmio.h"
#include "params/alarm/alarmmotion.h"
#include "params/alarm/alarmnewio.h"
#include "params/alarm/alarmpir.h"
#include "params/paramjson.h"

#include "support/fakektnet.h"
#include "testparamconnection.h"

#include <QtTest>

#include <memory>
#include <mutex>
#include <thread>

namespace {

// A device of class `deviceClass` with `alarmOuts` alarm outputs on login `login`.
class TestConnection : public TestParamConnection
{
public:
    // The class is widened to 64 bits before the shift, because shifting an int by 40 bits would
    // be undefined. Class 4 gives 0x40000000102. The output count is cut to one byte, so 255 is
    // the largest that arrives unchanged.
    TestConnection(KTNetHandle login, int deviceClass, int alarmOuts)
        : TestParamConnection(login, uint64_t(deviceClass) << 40 | 0x0102, uint8_t(alarmOuts)) {}
};

// Builds a zero-filled record one field at a time. The setters return the object itself so that
// calls chain, and they check no bounds: offsets have to lie within the size given at
// construction.
class RecordBytes
{
public:
    explicit RecordBytes(int size) : bytes(size, '\0') {}
    RecordBytes &u8(int offset, quint8 value) { bytes[offset] = char(value); return *this; }
    RecordBytes &u32(int offset, quint32 value)
    {
        // Stores the low byte first whatever the host's byte order, so 440 (0x1b8) becomes b8 01
        // 00 00.
        for (int k = 0; k < 4; ++k)
            bytes[offset + k] = char(value >> (8 * k));
        return *this;
    }
    QByteArray bytes;
};

// A device record of `page` for channel (or record) c; `version` tells a
// refreshed record from the first one.
QByteArray deviceRecord(const QString &page, int c, int version = 0)
{
    // Both pages share the layout written here and differ only in size. The PIR record's bytes 440
    // to 471 stay zero.
    if (page == "motion" || page == "pir") {
        RecordBytes r(page == "motion" ? 440 : 472);
        // The modulo keeps the shift below 32, where it is defined, and makes channels 1 and 33
        // carry the same bit; refreshBeyond32Channels depends on that clash. Byte 8 reads back as
        // Sensitivity: channel 3 gives 3 at first and 103 once refreshed.
        r.u32(0, page == "motion" ? 440 : 472).u32(4, 1u << (c % 32))
            .u8(8, quint8(c + 100 * version)).u8(9, 1).u32(12, 0xffffffff).u8(52, 22).u8(53, 18);
        // All 32 region bytes hold the channel number, so a region copied from the wrong channel
        // shows up in a byte comparison.
        for (int k = 0; k < 32; ++k)
            r.u8(20 + k, quint8(c));
        // The 16 output bytes count 0 to 15, which makes a shifted or shortened copy visible.
        for (int k = 0; k < 16; ++k)
            r.u8(56 + k, quint8(k));
        // One marker byte moves with the channel. The modulo keeps it between 72 and 271, inside
        // both record sizes.
        r.u8(72 + c % 200, 1);
        return r.bytes;
    }
    if (page == "io") {
        RecordBytes r(136);
        // Byte 8 reads back as IoAlarmSet. The record number goes in here and not into a channel
        // bit, as this fixture sets no channel word.
        r.u32(0, 136).u8(8, quint8(c + 100 * version)).u32(12, 0xffffffff).u8(39, 1).u8(78, 1);
        for (int k = 0; k < 16; ++k)
            r.u8(20 + k, quint8(k));
        return r.bytes;
    }
    RecordBytes r(3632);
    r.u32(0, 3632);
    // Three inputs share one record: their blocks start at 8, 160 and 312, and their 256-byte
    // arrays at 560, 816 and 1072. Block 1 of record 2 holds 10 + 2 = 12 in its first byte, or 112
    // when refreshed.
    for (int b = 0; b < 3; ++b)
        r.u8(8 + 152 * b, quint8(10 * b + c + 100 * version)).u8(560 + 256 * b, quint8(b));
    return r.bytes;
}

// The position in the list is the channel number, so a test can rebuild the expected record r with
// deviceRecord(page, r).
QByteArrayList deviceRecords(const QString &page, int count, int version = 0)
{
    QByteArrayList records;
    for (int c = 0; c < count; ++c)
        records << deviceRecord(page, c, version);
    return records;
}

// Only the "io" page depends on the device class: class 4 asks for 531, the other classes for 518.
// A name that matches none of the three tests falls through to 808, so spell page names exactly.
int32_t paramIdOf(const QString &page, int deviceClass)
{
    if (page == "motion")
        return 516;
    if (page == "pir")
        return 723;
    if (page == "io")
        return deviceClass == 4 ? 531 : 518;
    return 808;
}

// A new page object per call starts without held records, so no data row can pass on what an
// earlier row read. The fallback to AlarmNewIO has to match the one in paramIdOf.
std::unique_ptr<CParamBase> pageOf(const QString &page)
{
    if (page == "motion")
        return std::make_unique<AlarmMotion>();
    if (page == "pir")
        return std::make_unique<AlarmPIR>();
    if (page == "io")
        return std::make_unique<AlarmIO>();
    return std::make_unique<AlarmNewIO>();
}

// Scripts the current records and both result codes. With login left at 0 the one script serves
// the tests' devices on login 1 or 2; twoThreadsKeepConnectionsApart passes a login to give each
// device its own records.
void script(int32_t paramId, const QByteArrayList &records, int32_t result = 1, int32_t setResult = 1,
            KTNetHandle login = 0)
{
    fakektnet::ParamScript s;
    s.result = result;
    s.channelRecords = records;
    s.setResult = setResult;
    fakektnet::setParamScript(paramId, s, login);
}

// The page has a single connection pointer, so setting it and running the operation must happen
// under one lock. Released in between, another thread could point the page at its own device
// before getParam runs.
std::string get(CParamBase *page, ParamConnection *connection, bool useDefault = false)
{
    const std::lock_guard<std::mutex> guard(page->pageLock());
    page->connection = connection;
    return page->getParam(useDefault);
}

// Sets the connection anew, since the pointer may still name the device of the previous call.
std::string getChannel(CParamBase *page, ParamConnection *connection, int channel)
{
    const std::lock_guard<std::mutex> guard(page->pageLock());
    page->connection = connection;
    return page->getChannelParam(channel);
}

// Follows the same locking rule as get. The result is the page's own code: in these tests 1 is
// done, 2 refused by the device and 0 failed.
int set(CParamBase *page, ParamConnection *connection, const std::string &text)
{
    const std::lock_guard<std::mutex> guard(page->pageLock());
    page->connection = connection;
    return page->setParam(text);
}

// A parse failure only logs a warning here. The test itself fails at the caller, which checks for
// the array, object or value it expects.
Json::Value parsed(const std::string &text)
{
    Json::Value value;
    if (!paramjson::parse(text, &value))
        qWarning("reply does not parse: %s", text.c_str());
    return value;
}

// The channel records of every set, in order.
QVector<fakektnet::Call> sets()
{
    return fakektnet::callsOf("KTNetSetParam");
}

// A recorded set has one entry ahead of the channel records. Dropping it makes index 0 channel 0;
// kept, it would put each size and index comparison off by one.
QByteArrayList sentRecords(const fakektnet::Call &call)
{
    return call.records.mid(1);
}

// For example, value 9 and count 3 give [9,9,9], and a count of 0 gives [].
QByteArray jsonArrayOf(int value, int count)
{
    QByteArrayList values;
    for (int k = 0; k < count; ++k)
        values << QByteArray::number(value);
    return "[" + values.join(',') + "]";
}

} // namespace

// Each case scripts the fake, runs a page through get, getChannel or set, and then reads the
// fake's call log. A set with "[]" changes nothing, so several cases use it to reveal which
// records the page holds for a connection.
class tst_AlarmPages : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each data row as well as each function, so the call counts compared in a test
    // cover that row alone.
    void init() { fakektnet::reset(); }

    void fullGet_data();
    void fullGet();
    void getFailures_data();
    void getFailures();
    void singleChannel_data();
    void singleChannel();
    void singleChannelFailures_data();
    void singleChannelFailures();
    void refreshBeyond32Channels();
    void setWithoutHeldRecords_data();
    void setWithoutHeldRecords();
    void setChanges_data();
    void setChanges();
    void setResults_data();
    void setResults();
    void wrongKindKeepsHeldRecords();
    void forgottenConnectionHoldsNothing();
    void twoThreadsKeepConnectionsApart_data();
    void twoThreadsKeepConnectionsApart();
};

// The elements column is the expected length of the reply. It equals the record count except for
// "newio", where a record yields three inputs: 16 records give 48 elements.
void tst_AlarmPages::fullGet_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("deviceClass");
    QTest::addColumn<int>("records");
    QTest::addColumn<bool>("useDefault");
    QTest::addColumn<int>("elements");

    QTest::newRow("motion current values") << "motion" << 3 << 4 << false << 4;
    QTest::newRow("motion defaults") << "motion" << 3 << 4 << true << 4;
    QTest::newRow("PIR current values") << "pir" << 4 << 1 << false << 1;
    QTest::newRow("PIR defaults") << "pir" << 4 << 2 << true << 2;
    QTest::newRow("alarm input on a recorder reads 518") << "io" << 3 << 4 << false << 4;
    QTest::newRow("alarm input on a hybrid recorder reads 518") << "io" << 6 << 8 << false << 8;
    QTest::newRow("alarm input on an IP camera reads 531") << "io" << 4 << 1 << false << 1;
    QTest::newRow("alarm input defaults on an IP camera read 531") << "io" << 4 << 1 << true << 1;
    QTest::newRow("new alarm input, 16 records give 48 inputs") << "newio" << 3 << 16 << false << 48;
    QTest::newRow("new alarm input defaults") << "newio" << 3 << 2 << true << 6;
    // A device without records is a success with an empty array, not an error.
    QTest::newRow("motion on a device without records") << "motion" << 3 << 0 << false << 0;
}

void tst_AlarmPages::fullGet()
{
    QFETCH(QString, page);
    QFETCH(int, deviceClass);
    QFETCH(int, records);
    QFETCH(bool, useDefault);
    QFETCH(int, elements);

    const int32_t paramId = paramIdOf(page, deviceClass);
    fakektnet::ParamScript s;
    s.channelRecords = deviceRecords(page, records);
    // The defaults are version 1 and the current records version 0, so the first value, 100 or 0,
    // tells which of the two was reported.
    s.defaultChannelRecords = deviceRecords(page, records, 1);
    fakektnet::setParamScript(paramId, s);
    TestConnection device(1, deviceClass, 4);
    const auto subject = pageOf(page);

    const std::string text = get(subject.get(), &device, useDefault);
    QVERIFY(!text.empty());
    QCOMPARE(text.back(), '\n');
    const Json::Value reply = parsed(text);
    QVERIFY(reply.isArray());
    QCOMPARE(int(reply.size()), elements);

    const char *function = useDefault ? "KTNetQueryDefaultParam" : "KTNetQueryParam";
    const auto queries = fakektnet::callsOf(function);
    // One query has to fetch all channels; a query per channel would fail here.
    QCOMPARE(queries.size(), 1);
    QCOMPARE(queries[0].value, int64_t(paramId));
    QCOMPARE(queries[0].handle, KTNetHandle(1));
    // The condition is 36 bytes: its own size, 0x24, low byte first, then eight words with all
    // bits set, which selects 256 channels.
    QCOMPARE(queries[0].records.value(0).toHex(), ("24000000" + QByteArray(64, 'f')));

    // Without records there is no element 0 to look at, and elements - 1 would be -1.
    if (elements == 0)
        return;
    const int version = useDefault ? 1 : 0;
    const char *first = page == "newio" ? "IoAlarmSet" : page == "io" ? "IoAlarmSet" : "Sensitivity";
    // Record 0 has channel number 0, so its first byte is 0 in the current set and 0 + 100 in the
    // defaults.
    QCOMPARE(reply[0][first].asInt(), 100 * version);
    if (page != "newio")
        QCOMPARE(reply[elements - 1]["ch"].asInt(), elements - 1);
}

// An ordinary query tells failure (0, "err") from refusal (2, "no_right"). A default query treats
// 2 as done, which the last row of each page pins down.
void tst_AlarmPages::getFailures_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("useDefault");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("expected");   // "array": the records

    for (const QString page : {"motion", "pir", "io", "newio"}) {
        const QByteArray name = page.toLatin1();
        QTest::addRow("%s query fails", name.constData()) << page << false << 0 << "err";
        QTest::addRow("%s query refused", name.constData()) << page << false << 2 << "no_right";
        QTest::addRow("%s default query fails", name.constData()) << page << true << 0 << "err";
        QTest::addRow("%s default query answering 2 is done", name.constData()) << page << true << 2 << "array";
    }
}

void tst_AlarmPages::getFailures()
{
    QFETCH(QString, page);
    QFETCH(bool, useDefault);
    QFETCH(int, result);
    QFETCH(QString, expected);

    fakektnet::ParamScript s;
    s.result = result;
    // Both results are scripted alike, so the useDefault column alone decides which query meets
    // the failure.
    s.defaultResult = result;
    s.channelRecords = deviceRecords(page, 2);
    fakektnet::setParamScript(paramIdOf(page, 3), s);
    TestConnection device(1, 3, 0);
    const auto subject = pageOf(page);

    const std::string text = get(subject.get(), &device, useDefault);
    if (expected == "array")
        QVERIFY(parsed(text).isArray());
    else
        QCOMPARE(QString::fromStdString(text), expected);
}

void tst_AlarmPages::singleChannel_data()
{
    QTest::addColumn<QString>("page");
    QTest::newRow("motion") << "motion";
    QTest::newRow("PIR") << "pir";
}

void tst_AlarmPages::singleChannel()
{
    QFETCH(QString, page);

    const int32_t paramId = paramIdOf(page, 3);
    // The first get fills the page's held records. Without it getChannel would answer "err", as
    // singleChannelFailures shows.
    script(paramId, deviceRecords(page, 4));
    TestConnection device(1, 3, 2);
    const auto subject = pageOf(page);
    QVERIFY(parsed(get(subject.get(), &device)).isArray());

    // The device's channel 3 changed since; the other channels did too, but
    // only channel 3 is asked for.
    script(paramId, deviceRecords(page, 4, 1));
    const std::string text = getChannel(subject.get(), &device, 3);
    QCOMPARE(text.back(), '\n');
    const Json::Value reply = parsed(text);
    QVERIFY(reply.isObject());
    QCOMPARE(reply["ch"].asInt(), 3);
    // Channel 3 of the refreshed version holds 3 + 100.
    QCOMPARE(reply["Sensitivity"].asInt(), 103);
    // The record has 16 output bytes, but the reply is cut to the two outputs this connection has.
    QCOMPARE(int(reply["AlarmOutManager"].size()), 2);

    const auto queries = fakektnet::callsOf("KTNetQueryParam");
    QCOMPARE(queries.size(), 2);
    QCOMPARE(queries[1].value, int64_t(paramId));
    // Only channel 3 is selected: the size 0x24, then a first word of 8, which is 1 << 3, then 28
    // zero bytes.
    QCOMPARE(queries[1].records.value(0).toHex(), ("2400000008000000" + QByteArray(56, '0')));

    // The other channels keep what the full get read.
    QCOMPARE(set(subject.get(), &device, "[]"), 1);
    const QByteArrayList sent = sentRecords(sets().value(0));
    QCOMPARE(sent.size(), 4);
    // Channels 0 to 2 must still be version 0, although the device has held version 1 of them
    // since the second script. A refresh that replaced more than the one record would send version
    // 1 here.
    for (int c = 0; c < 3; ++c)
        QCOMPARE(sent[c].toHex(), deviceRecord(page, c).toHex());
    QCOMPARE(sent[3].toHex(), deviceRecord(page, 3, 1).toHex());
}

// The asked column says whether the device is queried at all. A channel without a held record is
// turned down before a query goes out; a device failure shows only after one.
void tst_AlarmPages::singleChannelFailures_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("fullGetFirst");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("asked");

    QTest::newRow("motion channel beyond the held records") << "motion" << true << 10 << 1 << "err" << false;
    // Four records are held, so 4 is the first channel out of range.
    QTest::newRow("PIR channel beyond the held records") << "pir" << true << 4 << 1 << "err" << false;
    QTest::newRow("motion without a full get on this connection") << "motion" << false << 0 << 1 << "err" << false;
    QTest::newRow("motion negative channel") << "motion" << true << -1 << 1 << "err" << false;
    QTest::newRow("motion single channel refused") << "motion" << true << 1 << 2 << "no_right" << true;
    QTest::newRow("PIR single channel fails") << "pir" << true << 1 << 0 << "err" << true;
}

void tst_AlarmPages::singleChannelFailures()
{
    QFETCH(QString, page);
    QFETCH(bool, fullGetFirst);
    QFETCH(int, channel);
    QFETCH(int, result);
    QFETCH(QString, expected);
    QFETCH(bool, asked);

    const int32_t paramId = paramIdOf(page, 3);
    script(paramId, deviceRecords(page, 4));
    TestConnection device(1, 3, 0);
    const auto subject = pageOf(page);
    if (fullGetFirst)
        QVERIFY(parsed(get(subject.get(), &device)).isArray());
    // Counted after the full get, so that the difference below belongs to getChannel alone.
    const int queriesBefore = fakektnet::callsOf("KTNetQueryParam").size();

    // The failing result is scripted only now, because the full get before it has to succeed.
    script(paramId, deviceRecords(page, 4, 1), result);
    QCOMPARE(QString::fromStdString(getChannel(subject.get(), &device, channel)), expected);
    QCOMPARE(fakektnet::callsOf("KTNetQueryParam").size() - queriesBefore, asked ? 1 : 0);
}

void tst_AlarmPages::refreshBeyond32Channels()
{
    // Channel 33's record carries bit 1 in its channel word, as channel 1's
    // does: only channel 33's held record takes it.
    script(516, deviceRecords("motion", 40));
    TestConnection device(1, 3, 0);
    AlarmMotion page;
    QCOMPARE(int(parsed(get(&page, &device)).size()), 40);

    script(516, deviceRecords("motion", 40, 1));
    // Channel 33 refreshed holds 33 + 100.
    QCOMPARE(parsed(getChannel(&page, &device, 33))["Sensitivity"].asInt(), 133);
    // 33 is 32 + 1, so the request sets bit 1 of the second mask word and leaves the first word
    // zero.
    QCOMPARE(fakektnet::callsOf("KTNetQueryParam").value(1).records.value(0).toHex(),
             "24000000" + QByteArray(8, '0') + "02000000" + QByteArray(48, '0'));

    QCOMPARE(set(&page, &device, "[]"), 1);
    const QByteArrayList sent = sentRecords(sets().value(0));
    QCOMPARE(sent.size(), 40);
    // Channel 1 has to stay at version 0. Choosing the held record by the channel word instead of
    // by index could refresh it in place of channel 33, as both carry bit 1.
    for (int c = 0; c < 40; ++c)
        QCOMPARE(sent[c].toHex(), deviceRecord("motion", c, c == 33 ? 1 : 0).toHex());
}

// Three ways for a connection to hold no records: only another device was read, nothing was read,
// or the read returned none.
void tst_AlarmPages::setWithoutHeldRecords_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("before");

    for (const QString page : {"motion", "pir", "io", "newio"}) {
        const QByteArray name = page.toLatin1();
        QTest::addRow("%s read only on another device", name.constData()) << page << "other device";
        QTest::addRow("%s never read", name.constData()) << page << "nothing";
        QTest::addRow("%s read without records", name.constData()) << page << "no records";
    }
}

void tst_AlarmPages::setWithoutHeldRecords()
{
    QFETCH(QString, page);
    QFETCH(QString, before);

    // The two devices differ in login and class but share one page object, so records kept per
    // page instead of per connection would let the camera's set go through.
    TestConnection recorder(1, 3, 2);
    TestConnection camera(2, 4, 2);
    const auto subject = pageOf(page);
    if (before == "other device") {
        script(paramIdOf(page, 3), deviceRecords(page, 4));
        QVERIFY(parsed(get(subject.get(), &recorder)).isArray());
    } else if (before == "no records") {
        script(paramIdOf(page, 4), {});
        QCOMPARE(parsed(get(subject.get(), &camera)).size(), 0u);
    }

    // A refused set returns 0 and must not reach the device either, which the next line checks.
    QCOMPARE(set(subject.get(), &camera, "[{}]"), 0);
    QCOMPARE(sets().size(), 0);
}

// The element column is the position in the reply and record the position among the device
// records; they differ for "newio". At offset, the bytes of hex replace the held ones.
void tst_AlarmPages::setChanges_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("deviceClass");
    QTest::addColumn<int>("alarmOuts");
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("element");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("record");
    QTest::addColumn<int>("offset");        // -1: nothing changes
    QTest::addColumn<QByteArray>("hex");

    // The region occupies bytes 20 to 51. A 33rd value would land on byte 52, which the fixture
    // sets to 22, so an overrun shows. The replace call turns each of 32 characters into "09",
    // giving 32 bytes of 9.
    QTest::newRow("motion 40-element region setting changes only the 32 region bytes")
        << "motion" << 3 << 0 << 4 << 1 << QByteArray("RegionSetting") << jsonArrayOf(9, 40)
        << 1 << 20 << QByteArray(32, '0').replace('0', "09");
    QTest::newRow("PIR 40-element region setting changes only the 32 region bytes")
        << "pir" << 3 << 0 << 2 << 0 << QByteArray("RegionSetting") << jsonArrayOf(9, 40)
        << 0 << 20 << QByteArray(32, '0').replace('0', "09");
    // The connection claims 255 outputs and the text brings 20, yet only the 16 bytes from 56 to
    // 71 may change.
    QTest::newRow("motion outputs clamp at the 16 held for 255 outputs")
        << "motion" << 3 << 255 << 1 << 0 << QByteArray("AlarmOutManager") << jsonArrayOf(1, 20)
        << 0 << 56 << QByteArray(16, '0').replace('0', "01");
    QTest::newRow("alarm input outputs clamp at the 16 held for 255 outputs")
        << "io" << 3 << 255 << 1 << 0 << QByteArray("AlarmOutManager") << jsonArrayOf(1, 20)
        << 0 << 20 << QByteArray(16, '0').replace('0', "01");
    QTest::newRow("alarm input on an IP camera writes 531")
        << "io" << 4 << 1 << 2 << 1 << QByteArray("IoAlarmSet") << QByteArray("7") << 1 << 8 << QByteArray("07");
    QTest::newRow("alarm input on a recorder writes 518")
        << "io" << 3 << 1 << 2 << 0 << QByteArray("IoAlarmSet") << QByteArray("7") << 0 << 8 << QByteArray("07");
    // The fixture already holds 0xffffffff here, so no byte may change. A conversion through a
    // signed 32-bit value would risk losing the mask.
    QTest::newRow("alarm input every record channel survives")
        << "io" << 3 << 1 << 2 << 0 << QByteArray("RecordChannel") << QByteArray("4294967295") << 0 << -1 << QByteArray();
    // -1 has the same 32 bits as the mask already held, hence again no change.
    QTest::newRow("motion record channel -1 survives")
        << "motion" << 3 << 0 << 2 << 0 << QByteArray("RecordChannel") << QByteArray("-1") << 0 << -1 << QByteArray();
    // The reply lists block 0 of all records first, then block 1, then block 2. With 16 records,
    // element 17 is 1 * 16 + 1: block 1 of record 1, whose first byte is at 8 + 152 = 160.
    QTest::newRow("new alarm input element 17 is block 1 of record 1")
        << "newio" << 3 << 0 << 16 << 17 << QByteArray("IoAlarmSet") << QByteArray("99") << 1 << 160 << QByteArray("63");
    // With two records, element 5 is 2 * 2 + 1: block 2 of record 1. Its array starts at 560 + 2 *
    // 256 = 1072 and takes 256 of the 300 values.
    QTest::newRow("new alarm input PTZ preset of block 2 cut at 256")
        << "newio" << 3 << 0 << 2 << 5 << QByteArray("LinkagePtzPresetIndex") << jsonArrayOf(4, 300)
        << 1 << 1072 << QByteArray(256, '0').replace('0', "04");
}

void tst_AlarmPages::setChanges()
{
    QFETCH(QString, page);
    QFETCH(int, deviceClass);
    QFETCH(int, alarmOuts);
    QFETCH(int, records);
    QFETCH(int, element);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);
    QFETCH(int, record);
    QFETCH(int, offset);
    QFETCH(QByteArray, hex);

    const int32_t paramId = paramIdOf(page, deviceClass);
    script(paramId, deviceRecords(page, records));
    TestConnection device(1, deviceClass, alarmOuts);
    const auto subject = pageOf(page);
    Json::Value text = parsed(get(subject.get(), &device));
    QVERIFY(text.isArray());
    // Only one member changes; the rest goes back as read, so the comparison below also proves the
    // round trip of the other fields.
    text[element][key.toStdString()] = parsed(value.toStdString());

    QCOMPARE(set(subject.get(), &device, paramjson::write(text)), 1);
    QCOMPARE(sets().size(), 1);
    QCOMPARE(sets()[0].value, int64_t(paramId));
    const QByteArrayList sent = sentRecords(sets()[0]);
    QCOMPARE(sent.size(), records);
    // Whole records are compared, including those the row does not touch, so a stray write
    // anywhere fails.
    for (int r = 0; r < records; ++r) {
        QByteArray expected = deviceRecord(page, r);
        if (r == record && offset >= 0)
            expected.replace(offset, hex.size() / 2, QByteArray::fromHex(hex));
        QCOMPARE(sent[r].toHex(), expected.toHex());
    }
}

// The sent column separates texts the page turns down itself, which must not reach the device,
// from results the device gives after a set has gone out.
void tst_AlarmPages::setResults_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("setResult");
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("sent");

    for (const QString page : {"motion", "pir", "io", "newio"}) {
        const QByteArray name = page.toLatin1();
        QTest::addRow("%s null text", name.constData()) << page << QByteArray("null") << 1 << 0 << false;
        QTest::addRow("%s text that does not parse", name.constData()) << page << QByteArray("[{") << 1 << 0 << false;
        QTest::addRow("%s object instead of array", name.constData()) << page << QByteArray("{}") << 1 << 0 << false;
        QTest::addRow("%s member of the wrong kind", name.constData()) << page << QByteArray("[{\"Record\":\"on\"}]") << 1 << 0 << false;
        QTest::addRow("%s element of the wrong kind", name.constData()) << page << QByteArray("[[]]") << 1 << 0 << false;
        QTest::addRow("%s empty array sends the held records", name.constData()) << page << QByteArray("[]") << 1 << 1 << true;
        // Eight elements exceed what two records provide: two elements on most pages, six on
        // "newio".
        QTest::addRow("%s extra elements are ignored", name.constData()) << page << QByteArray("[{},{},{},{},{},{},{},{}]") << 1 << 1 << true;
        QTest::addRow("%s device refuses", name.constData()) << page << QByteArray("[]") << 2 << 2 << true;
        QTest::addRow("%s device fails", name.constData()) << page << QByteArray("[]") << 0 << 0 << true;
    }
}

void tst_AlarmPages::setResults()
{
    QFETCH(QString, page);
    QFETCH(QByteArray, text);
    QFETCH(int, setResult);
    QFETCH(int, expected);
    QFETCH(bool, sent);

    const int32_t paramId = paramIdOf(page, 3);
    // The get succeeds with 1 whatever the row says; setResult applies to the set alone.
    script(paramId, deviceRecords(page, 2), 1, setResult);
    TestConnection device(1, 3, 2);
    const auto subject = pageOf(page);
    QVERIFY(parsed(get(subject.get(), &device)).isArray());

    QCOMPARE(set(subject.get(), &device, text.toStdString()), expected);
    QCOMPARE(sets().size(), sent ? 1 : 0);
    if (sent)
        QCOMPARE(sentRecords(sets()[0]).size(), 2);
}

void tst_AlarmPages::wrongKindKeepsHeldRecords()
{
    script(516, deviceRecords("motion", 2));
    TestConnection device(1, 3, 0);
    AlarmMotion page;
    QVERIFY(parsed(get(&page, &device)).isArray());

    // The first element is valid and the second is not. The 50 of the first must not stay in the
    // held records, so a set may replace them only after all elements have been read.
    QCOMPARE(set(&page, &device, "[{\"Sensitivity\":50},{\"Sensitivity\":\"high\"}]"), 0);
    QCOMPARE(set(&page, &device, "[]"), 1);
    const QByteArrayList sent = sentRecords(sets().value(0));
    QCOMPARE(sent.value(0).toHex(), deviceRecord("motion", 0).toHex());
}

void tst_AlarmPages::forgottenConnectionHoldsNothing()
{
    script(516, deviceRecords("motion", 2));
    TestConnection device(1, 3, 0);
    AlarmMotion page;
    QVERIFY(parsed(get(&page, &device)).isArray());
    {
        // forgetConnection alters what the page holds per connection, so it runs under the same
        // lock as the other operations.
        const std::lock_guard<std::mutex> guard(page.pageLock());
        page.forgetConnection(&device);
    }
    QCOMPARE(set(&page, &device, "[]"), 0);
    QCOMPARE(getChannel(&page, &device, 0), std::string("err"));
    QCOMPARE(sets().size(), 0);
}

void tst_AlarmPages::twoThreadsKeepConnectionsApart_data()
{
    QTest::addColumn<QString>("page");
    QTest::newRow("motion") << "motion";
    QTest::newRow("PIR") << "pir";
    QTest::newRow("alarm input") << "io";
    QTest::newRow("new alarm input") << "newio";
}

void tst_AlarmPages::twoThreadsKeepConnectionsApart()
{
    QFETCH(QString, page);

    // Two recorders with different records: 3 and 5 of them, distinct bytes.
    const int32_t paramId = paramIdOf(page, 3);
    // The two devices differ in record count and in version, so records mixed between them show by
    // size or by content.
    const QByteArrayList first = deviceRecords(page, 3);
    const QByteArrayList second = deviceRecords(page, 5, 1);
    script(paramId, first, 1, 1, 1);
    script(paramId, second, 1, 1, 2);
    TestConnection one(1, 3, 2);
    TestConnection two(2, 3, 2);
    const auto subject = pageOf(page);

    // Get and set take the lock separately, so the other thread's get can fall between them. The
    // results are not compared in the threads; the call log is examined after both have joined.
    auto run = [&](TestConnection *device, int rounds) {
        for (int i = 0; i < rounds; ++i) {
            get(subject.get(), device);
            set(subject.get(), device, "[]");
        }
    };
    std::thread a(run, &one, 30);
    std::thread b(run, &two, 30);
    a.join();
    b.join();

    const auto written = sets();
    // Two threads of 30 rounds each. A set refused for want of held records would leave fewer
    // calls.
    QCOMPARE(written.size(), 60);
    for (const fakektnet::Call &call : written) {
        const QByteArrayList expected = call.handle == 1 ? first : second;
        QCOMPARE(sentRecords(call), expected);
    }
}

QTEST_MAIN(tst_AlarmPages)
#include "tst_alarmpages.moc"
