// The parameter page base: the base answers of the eleven operations, the
// get and set steps every page shares against the network library fake (also
// through pages built on them), the per-connection records, the number reader
// and the weekly schedules.

#include "params/cparambase.h"
#include "params/image/fisheye.h"
#include "params/image/videoroi.h"
#include "params/paramjson.h"
#include "params/weekschedule.h"
#include "support/fakektnet.h"
#include "testparamconnection.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <thread>

namespace {

// The pages here query this id and the tests script the fake under the same one, so a page's query
// meets the scripted answer.
constexpr int32_t testParamId = 4711;

// 16 bytes: size, channel word, one value and padding.
struct TestRecord
{
    // The size word comes first and the channel word second, so Value lies at byte 8. sentValues
    // reads the sent bytes by that offset, so moving a field here means changing it there too.
    uint32_t StructSize;
    uint32_t ChannelMask;
    uint8_t Value;
    uint8_t Reserved[7];
};
// The tests compare sizes with a literal 16. Without the seven reserved bytes the nine used ones
// would round up to 12, and those comparisons would fail.
static_assert(sizeof(TestRecord) == 16, "TestRecord size");

// Eight bytes, matching the hex device records that bufferKind scripts: the size word first, then
// Count.
struct TestDevice
{
    uint32_t StructSize;
    uint32_t Count;
};

// A page of the callback kind with "Value" per channel.
class TestPage : public CParamBase
{
public:
    std::string getParam(bool useDefault) override
    {
        // of() gives this connection a place to read into, even on its first read. The operations
        // that need an earlier read use find() instead, which can come back null.
        std::vector<TestRecord> &records = m_records.of(connection);
        // The query fills records before the body of answer runs, and answer takes the vector by
        // reference, so it sees the fresh content whatever order the arguments are evaluated in.
        return answer(queryChannelRecords(testParamId, useDefault, &records), records);
    }

    // The first channels only, as many as the argument says.
    std::string queryWithArg(std::string arg) override
    {
        std::vector<TestRecord> &records = m_records.of(connection);
        // The argument is a plain decimal number: "3" selects channels 0 to 2, which is mask word
        // 0x7. Text that is not a number gives 0 from atoi and so an empty mask.
        const ChannelMask mask = channelsBelow(std::atoi(arg.c_str()));
        return answer(queryMaskedRecords(testParamId, false, mask, &records), records);
    }

    // Refreshes one record inside the cache of an earlier getParam and leaves the others as they
    // were. The pointer may be null when nothing was read on this connection; refreshChannelRecord
    // then has to report something other than QueryDone, because the line that dereferences it
    // relies on that.
    std::string getChannelParam(int channel) override
    {
        std::vector<TestRecord> *records = m_records.find(connection);
        const QueryResult result = refreshChannelRecord(testParamId, channel, records);
        if (result != QueryDone)
            return failureText(result);
        // QueryDone implies that channel lies within the held records, so the cast of a negative
        // number to size_t is not reached.
        return reply(toJson((*records)[std::size_t(channel)], channel));
    }

    // Writes the elements into the held records and sends all of these, not just the changed ones.
    // The text is parsed before any record is touched, so a rejected text leaves the cache as it
    // was.
    int setParam(std::string text) override
    {
        Json::Value channels;
        if (!parseSetArray(text, &channels))
            return 0;
        // Null means that the page was not read on this connection. There is then no base to apply
        // the changes to, so the set fails without a call to the device.
        std::vector<TestRecord> *records = m_records.find(connection);
        if (!records)
            return 0;
        // Surplus elements are ignored and records without an element keep their value. With 10,
        // 11, 12 held and two elements of value 1 and 2, the records sent are 1, 2, 12.
        const std::size_t count = std::min(records->size(), paramjson::arraySize(channels));
        for (std::size_t j = 0; j < count; ++j)
            (*records)[j].Value = paramjson::field<uint8_t>(paramjson::element(channels, j), "Value");
        // The device's answer comes back mapped to 0, 1 or 2. With no records held, as after a
        // masked read of no channels, the result is 0 and nothing is sent.
        return setChannelRecords(testParamId, records);
    }

    // Lets a test see that forgetConnection drops the entry itself, which a failing set alone
    // would not prove.
    std::size_t connectionsHeld() { return m_records.connectionCount(); }

private:
    // Turns a query result into the reply: the failure text for anything but QueryDone, otherwise
    // an array with one object per held record.
    static std::string answer(QueryResult result, const std::vector<TestRecord> &records)
    {
        if (result != QueryDone)
            return failureText(result);
        Json::Value channels(Json::arrayValue);
        // The channel number is the record's position in the vector, not its channel word, so
        // channel 33 is reported as 33 although its word may carry the same bit as channel 1.
        for (std::size_t i = 0; i < records.size(); ++i)
            channels.append(toJson(records[i], int(i)));
        return reply(channels);
    }

    // JsonCpp keeps object members sorted by key, upper case before lower, so the text reads
    // StructSize, Value, ch whatever the order of these assignments. The expected strings in the
    // tests depend on that.
    static Json::Value toJson(const TestRecord &record, int ch)
    {
        Json::Value object(Json::objectValue);
        object["ch"] = ch;
        object["StructSize"] = record.StructSize;
        object["Value"] = record.Value;
        return object;
    }

    // Tied to the page through this, so that forgetConnection, which this class does not override,
    // also drops the connection's entry here.
    ConnectionState<std::vector<TestRecord>> m_records{this};
};

// A page of the buffer kind: one inline device record.
class TestBufferPage : public CParamBase
{
public:
    // Reads into a single struct instead of a vector of channel records. In this kind a device
    // result of 2 still ends in QueryDone, so the page answers with the values and not with
    // no_right.
    std::string getParam(bool useDefault) override
    {
        TestDevice &device = m_device.of(connection);
        const QueryResult result = queryDeviceBuffer(testParamId, useDefault, &device, true);
        if (result != QueryDone)
            return failureText(result);
        Json::Value object(Json::objectValue);
        object["Count"] = device.Count;
        return reply(object);
    }

private:
    ConnectionState<TestDevice> m_device{this};
};

QByteArray record(uint8_t value, uint32_t channelWord, uint32_t structSize = 16)
{
    // Value initialization zeroes the reserved bytes too, so the scripted records have the same
    // bytes on each run.
    TestRecord r{};
    r.StructSize = structSize;
    r.ChannelMask = channelWord;
    r.Value = value;
    // This QByteArray constructor copies the bytes, which matters because r ends with the
    // function.
    return QByteArray(reinterpret_cast<const char *>(&r), sizeof r);
}

// Channel c's record has value first + c and the channel word bit c mod 32.
QByteArrayList channelRecords(int count, uint8_t first, bool selectorWords = false)
{
    QByteArrayList records;
    // The plain word repeats after 32 channels: channels 1 and 33 both get bit 1. With
    // selectorWords the word comes from channelSelector instead, the same helper pages can use.
    for (int c = 0; c < count; ++c)
        records << record(uint8_t(first + c), selectorWords ? CParamBase::channelSelector(c) : 1u << (c % 32));
    return records;
}

// With login left at 0 the script answers the tests' devices whatever their handle. A non-zero
// login ties it to one handle, so that two connections can be given different records.
void scriptChannels(int count, uint8_t first, KTNetHandle login = 0, int32_t result = 1, bool selectorWords = false)
{
    fakektnet::ParamScript script;
    script.result = result;
    script.channelRecords = channelRecords(count, first, selectorWords);
    fakektnet::setParamScript(testParamId, script, login);
}

// Collects the Value byte of each channel record a set sent. Entry 0 of the recorded list is not a
// channel record, so the loop starts at 1; byte 8 follows the two 32-bit words.
QList<uint8_t> sentValues(const fakektnet::Call &set)
{
    QList<uint8_t> values;
    for (int i = 1; i < set.records.size(); ++i)
        values << uint8_t(set.records[i].at(8));
    return values;
}

// The query asked for the test page's 16-byte channel records, without a
// device record, by a 36-byte mask.
bool asksForTestRecords(const fakektnet::Call &query)
{
    // The recorded bytes are copied into a header object, since a byte array's data may not be
    // read through a struct pointer without breaking aliasing and alignment rules.
    ParamQueryHeader header;
    std::memcpy(&header, query.record.constData(), sizeof header);
    // The 36 bytes are a 4-byte size word and eight 32-bit mask words. value(0) yields an empty
    // array when no mask was recorded, so the size comparison fails instead of reading outside the
    // list.
    return header.paramId == testParamId && header.channelRecordSize == 16 && header.deviceRecordSize == 0
        && query.records.value(0).size() == 36;
}

// Word n covers channels 32n to 32n + 31, so channel 40 is bit 8 of word 1. The words start after
// the 4-byte size, which puts word 7 at bytes 32 to 35.
uint32_t maskWord(const fakektnet::Call &query, int word)
{
    uint32_t bits = 0;
    std::memcpy(&bits, query.records.value(0).constData() + 4 + 4 * word, sizeof bits);
    return bits;
}

} // namespace

// Qt Test runs the private slots as test functions. A slot ending in _data fills the rows for the
// slot of the same name, which then runs once per row, and init runs before each of those runs.
class tst_ParamBase : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void baseOperationsAnswerNotOffered_data();
    void baseOperationsAnswerNotOffered();
    void getAllChannels_data();
    void getAllChannels();
    void getQueriesEveryChannel();
    void deviceRecordQueryNamesEveryChannel();
    void maskedQuery_data();
    void maskedQuery();
    void maskedPageRead_data();
    void maskedPageRead();
    void setFailsAndSendsNothing_data();
    void setFailsAndSendsNothing();
    void setSendsHeldRecords_data();
    void setSendsHeldRecords();
    void setResultMapsDeviceAnswer_data();
    void setResultMapsDeviceAnswer();
    void singleChannelRefresh_data();
    void singleChannelRefresh();
    void connectionsKeepTheirRecords();
    void forgottenConnectionHoldsNothing();
    void twoThreadsKeepTheirRecordsApart();
    void bufferKind_data();
    void bufferKind();
    void lowWord_data();
    void lowWord();
    void setTextParsing_data();
    void setTextParsing();
    void weekSchedule_data();
    void weekSchedule();
    void weekScheduleSlotBytes();
    void textFields();
};

void tst_ParamBase::init()
{
    // Without this the calls and scripts of an earlier row would stay in the fake, and the checks
    // on the number of calls would count them as well.
    fakektnet::reset();
}

void tst_ParamBase::baseOperationsAnswerNotOffered_data()
{
    QTest::addColumn<QString>("operation");
    // The row name doubles as the key into the two maps of the test. A name found in neither makes
    // sets.at throw, so a new operation needs an entry in both places.
    for (const char *name : {"queryWithArg", "getParam", "getParam default", "getParamEx", "getChannelParam",
                             "getParamByType", "getTemporaryParam", "setParam", "setChannelParam",
                             "setParamEx", "setParamEx2"})
        QTest::newRow(name) << QString(name);
}

void tst_ParamBase::baseOperationsAnswerNotOffered()
{
    QFETCH(QString, operation);
    CParamBase page;
    TestParamConnection device(1);
    page.connection = &device;
    // The lambdas capture page by reference and are only stored here; a row calls just the one its
    // name selects.
    const std::map<QString, std::function<std::string()>> gets = {
        {"queryWithArg", [&] { return page.queryWithArg("{}"); }},
        {"getParam", [&] { return page.getParam(false); }},
        {"getParam default", [&] { return page.getParam(true); }},
        {"getParamEx", [&] { return page.getParamEx(); }},
        {"getChannelParam", [&] { return page.getChannelParam(0); }},
        {"getParamByType", [&] { return page.getParamByType(300); }},
        {"getTemporaryParam", [&] { return page.getTemporaryParam(); }},
    };
    const std::map<QString, std::function<int()>> sets = {
        {"setParam", [&] { return page.setParam("[]"); }},
        {"setChannelParam", [&] { return page.setChannelParam(0, "{}"); }},
        {"setParamEx", [&] { return page.setParamEx("{}"); }},
        {"setParamEx2", [&] { return page.setParamEx2("{}"); }},
    };
    // Gets answer with text and sets with a number, so the two groups are kept in separate maps
    // and compared with different failure values.
    if (gets.count(operation))
        QCOMPARE(QString::fromStdString(gets.at(operation)()), QString("err"));
    else
        QCOMPARE(sets.at(operation)(), 0); // never success without the device
    QVERIFY(fakektnet::calls().isEmpty());
}

void tst_ParamBase::getAllChannels_data()
{
    QTest::addColumn<bool>("useDefault");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("expected");
    // The written text is compact and ends in a newline, and its keys are in sorted order. Failure
    // texts such as err come without that newline.
    const QString two = "[{\"StructSize\":16,\"Value\":10,\"ch\":0},{\"StructSize\":16,\"Value\":11,\"ch\":1}]\n";
    QTest::newRow("current values") << false << 1 << two;
    QTest::newRow("any other non-zero result is success") << false << 7 << two;
    QTest::newRow("failure answers err") << false << 0 << "err";
    QTest::newRow("refusal answers no_right") << false << 2 << "no_right";
    QTest::newRow("defaults") << true << 1 << two;
    // Result 2 means refusal for the current values only. The query for defaults treats it like
    // any other non-zero result.
    QTest::newRow("refusal of the defaults counts as success") << true << 2 << two;
    QTest::newRow("failure of the defaults answers err") << true << 0 << "err";
}

void tst_ParamBase::getAllChannels()
{
    QFETCH(bool, useDefault);
    QFETCH(int, result);
    QFETCH(QString, expected);
    fakektnet::ParamScript script;
    // The query that should not be used is scripted to succeed. If a page sent the wrong one in a
    // failure row, it would answer with an array and the comparison with err would fail.
    script.result = useDefault ? 1 : result;
    script.defaultResult = useDefault ? result : 1;
    script.channelRecords = channelRecords(2, 10);
    fakektnet::setParamScript(testParamId, script);
    TestPage page;
    TestParamConnection device(5);
    page.connection = &device;
    QCOMPARE(QString::fromStdString(page.getParam(useDefault)), expected);
    const char *function = useDefault ? "KTNetQueryDefaultParam" : "KTNetQueryParam";
    QCOMPARE(fakektnet::callsOf(function).size(), 1);
    QCOMPARE(fakektnet::callsOf(function).first().handle, KTNetHandle(5));
}

void tst_ParamBase::getQueriesEveryChannel()
{
    // The device has a single channel, so a full mask cannot have been derived from the number of
    // channels it delivers.
    scriptChannels(1, 1);
    TestPage page;
    TestParamConnection device(5);
    page.connection = &device;
    page.getParam(false);
    const fakektnet::Call query = fakektnet::callsOf("KTNetQueryParam").value(0);
    QVERIFY(asksForTestRecords(query));
    // Eight words of 32 bits name channels 0 to 255.
    for (int word = 0; word < 8; ++word)
        QCOMPARE(maskWord(query, word), 0xFFFFFFFFu);
}

void tst_ParamBase::deviceRecordQueryNamesEveryChannel()
{
    // The fisheye settings are one device record: the query still selects
    // every channel with a channel mask, not with the page's own record, and
    // reads the current values whatever the default flag says.
    fakektnet::ParamScript script;
    // The device record is filled with non-zero bytes and then gets its own length, 80, written
    // over the first four as the size word.
    script.deviceRecord = QByteArray(80, '\x07');
    const uint32_t size = 80;
    std::memcpy(script.deviceRecord.data(), &size, sizeof size);
    fakektnet::setParamScript(711, script);
    FishEye page;
    TestParamConnection device(5);
    page.connection = &device;
    // An opening brace shows that the page answered with an object and not with err or no_right.
    // The argument is true, yet the checks below expect the query for current values.
    QCOMPARE(QString::fromStdString(page.getParam(true)).left(1), QStringLiteral("{"));
    QVERIFY(fakektnet::callsOf("KTNetQueryDefaultParam").isEmpty());
    const fakektnet::Call query = fakektnet::callsOf("KTNetQueryParam").value(0);
    ParamQueryHeader header;
    std::memcpy(&header, query.record.constData(), sizeof header);
    QCOMPARE(header.paramId, 711);
    QCOMPARE(header.deviceRecordSize, 80u);
    QCOMPARE(header.channelRecordSize, 0u);
    // The first word of the selecting record tells the two candidates apart: a channel mask says
    // 36, while the page's own record would say 80.
    uint32_t maskSize = 0;
    std::memcpy(&maskSize, query.records.value(0).constData(), sizeof maskSize);
    QCOMPARE(maskSize, 36u);
    for (int word = 0; word < 8; ++word)
        QCOMPARE(maskWord(query, word), 0xFFFFFFFFu);
}

void tst_ParamBase::maskedQuery_data()
{
    QTest::addColumn<int>("count");
    // The word columns hold the mask expected on the wire, and held is the number of records left
    // afterwards. The test's device has five channels, so held stops at 5 however many are asked
    // for.
    QTest::addColumn<quint32>("word0");
    QTest::addColumn<quint32>("word1");
    QTest::addColumn<quint32>("others"); // words 2 to 7
    QTest::addColumn<int>("held");
    QTest::newRow("the first three") << 3 << 0x7u << 0u << 0u << 3;
    QTest::newRow("the first sixteen") << 16 << 0xFFFFu << 0u << 0u << 5;
    // 40 channels are 32 in the first word and 8 in the second, hence 0xFF there.
    QTest::newRow("forty reach into the second word") << 40 << 0xFFFFFFFFu << 0xFFu << 0u << 5;
    QTest::newRow("none") << 0 << 0u << 0u << 0u << 0;
    // 300 exceeds the 256 channels a mask can name, so it fills all eight words and must not run
    // past them.
    QTest::newRow("beyond 256: every channel") << 300 << 0xFFFFFFFFu << 0xFFFFFFFFu << 0xFFFFFFFFu << 5;
}

// A query of the channels a mask names sends that mask and holds what it
// delivered in place of an earlier read of every channel: a set then sends
// those records only, and nothing when none came.
void tst_ParamBase::maskedQuery()
{
    QFETCH(int, count);
    QFETCH(quint32, word0);
    QFETCH(quint32, word1);
    QFETCH(quint32, others);
    QFETCH(int, held);
    scriptChannels(5, 10);
    TestPage page;
    TestParamConnection device(5);
    page.connection = &device;
    // A full read comes first so that the masked query has five held records to replace. Otherwise
    // the set below could not show whether old records survive.
    QCOMPARE(QJsonDocument::fromJson(QByteArray::fromStdString(page.getParam(false))).array().size(), 5);
    const std::string reply = page.queryWithArg(std::to_string(count));
    QCOMPARE(QJsonDocument::fromJson(QByteArray::fromStdString(reply)).array().size(), held);
    // Index 1 is the masked query, as index 0 is the full read above.
    const fakektnet::Call query = fakektnet::callsOf("KTNetQueryParam").value(1);
    QVERIFY(asksForTestRecords(query));
    QCOMPARE(maskWord(query, 0), word0);
    QCOMPARE(maskWord(query, 1), word1);
    for (int word = 2; word < 8; ++word)
        QCOMPARE(maskWord(query, word), others);

    // An empty array changes nothing, so what goes out is exactly what the page holds. With
    // nothing held the set answers 0 and makes no call.
    QCOMPARE(page.setParam("[]"), held > 0 ? 1 : 0);
    const QVector<fakektnet::Call> sets = fakektnet::callsOf("KTNetSetParam");
    QCOMPARE(sets.size(), held > 0 ? 1 : 0);
    QList<uint8_t> values;
    for (int c = 0; c < held; ++c)
        values << uint8_t(10 + c);
    if (held > 0)
        QCOMPARE(sentValues(sets.first()), values);
}

void tst_ParamBase::maskedPageRead_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("delivered");
    QTest::addColumn<QString>("reply"); // empty: the entries shown
    QTest::newRow("five entries held, three asked for") << 1 << 5 << QString();
    QTest::newRow("no entry delivered") << 1 << 0 << "err";
    QTest::newRow("refused") << 2 << 5 << "no_right";
    // The fake hands over entries and still reports failure, so this row catches a page that keeps
    // records from a query that did not succeed.
    QTest::newRow("failed after delivering entries") << 0 << 5 << "err";
}

// The regions of interest ask for stream entries 0 to 2 by mask; a read
// that delivered nothing, or whose query failed or was refused, answers so
// and leaves nothing for a set to send.
void tst_ParamBase::maskedPageRead()
{
    QFETCH(int, result);
    QFETCH(int, delivered);
    QFETCH(QString, reply);
    fakektnet::ParamScript script;
    script.result = result;
    for (int entry = 0; entry < delivered; ++entry) {
        QByteArray record(int(sizeof(VideoRoiRecord)), '\0');
        // Each entry starts with its size and then its index, here 0 to 4. The remaining bytes
        // stay zero.
        const uint32_t words[2] = {uint32_t(sizeof(VideoRoiRecord)), uint32_t(entry)};
        std::memcpy(record.data(), words, sizeof words);
        script.channelRecords << record;
    }
    fakektnet::setParamScript(VideoRoi::paramId, script);
    VideoRoi page;
    TestParamConnection device(5);
    page.connection = &device;
    // Trimming drops the newline after a JSON answer, so one comparison form serves both answers
    // and failure texts. The true asks for defaults, but this page reads current values.
    const QString answer = QString::fromStdString(page.getParam(true)).trimmed();
    QVERIFY(fakektnet::callsOf("KTNetQueryDefaultParam").isEmpty());
    const fakektnet::Call query = fakektnet::callsOf("KTNetQueryParam").value(0);
    QCOMPARE(maskWord(query, 0), 0x7u);
    for (int word = 1; word < 8; ++word)
        QCOMPARE(maskWord(query, word), 0u);
    // An empty reply column marks the successful row. In the other rows the set must find nothing
    // to send, even when entries were delivered along with the failure.
    if (!reply.isEmpty()) {
        QCOMPARE(answer, reply);
        QCOMPARE(page.setParam("{\"data\":[]}"), 0);
        QVERIFY(fakektnet::callsOf("KTNetSetParam").isEmpty());
        return;
    }
    const QJsonArray data = QJsonDocument::fromJson(answer.toUtf8()).object().value("data").toArray();
    QCOMPARE(data.size(), 3);
    // The fallback of -1 matters for entry 0: with the usual fallback of 0 a missing StreamType
    // would pass as correct.
    for (int entry = 0; entry < 3; ++entry)
        QCOMPARE(data.at(entry).toObject().value("StreamType").toInt(-1), entry);
    QCOMPARE(page.setParam("{\"data\":[]}"), 1);
    const QVector<fakektnet::Call> sets = fakektnet::callsOf("KTNetSetParam");
    QCOMPARE(sets.size(), 1);
    ParamSetHeader header;
    std::memcpy(&header, sets.first().record.constData(), sizeof header);
    // Three records are sent although the device delivered five, since the entries outside the
    // mask are not kept.
    QCOMPARE(header.channelCount, 3u);
}

void tst_ParamBase::setFailsAndSendsNothing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("readFirst");
    // The text rows read the page first, so the missing call can only come from the text. The last
    // row reverses this: its text is good, but no records are held.
    QTest::newRow("null text") << "null" << true;
    QTest::newRow("text that does not parse") << "[{\"Value\":" << true;
    QTest::newRow("object where the array belongs") << "{\"Value\":1}" << true;
    QTest::newRow("plain string") << "\"abc\"" << true;
    QTest::newRow("page never read on this connection") << "[{\"Value\":1}]" << false;
}

void tst_ParamBase::setFailsAndSendsNothing()
{
    QFETCH(QString, text);
    QFETCH(bool, readFirst);
    scriptChannels(2, 10);
    TestPage page;
    TestParamConnection device(5);
    page.connection = &device;
    if (readFirst)
        page.getParam(false);
    QCOMPARE(page.setParam(text.toStdString()), 0);
    QVERIFY(fakektnet::callsOf("KTNetSetParam").isEmpty());
}

void tst_ParamBase::setSendsHeldRecords_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<uint8_t>>("sent");
    // How a page's elements map onto its records (and that elements beyond
    // the held records are ignored) is each page's own, checked on the pages
    // themselves (tst_alarmpages, tst_encodepages): this page writes
    // "Value" of element j into record j.
    QTest::newRow("empty array sends the held records unchanged") << 3 << "[]" << QList<uint8_t>{10, 11, 12};
    QTest::newRow("the held records go with the page's changes") << 3 << "[{\"Value\":1},{\"Value\":2}]"
                                                                 << QList<uint8_t>{1, 2, 12};
    // An element that is present but lacks the key overwrites its record with 0, while a record
    // without any element keeps its value. So 10 becomes 0 and 11 stays.
    QTest::newRow("absent key writes 0") << 2 << "[{}]" << QList<uint8_t>{0, 11};
    // 258 is 0x102, and the one-byte field keeps the low byte, 2.
    QTest::newRow("number cut to the field") << 1 << "[{\"Value\":258}]" << QList<uint8_t>{2};
    QTest::newRow("string where a number belongs reads 0") << 1 << "[{\"Value\":\"7\"}]" << QList<uint8_t>{0};
    QTest::newRow("object element of the wrong kind reads 0") << 1 << "[5]" << QList<uint8_t>{0};
    QTest::newRow("comments are allowed") << 1 << "[/* c */ {\"Value\":4}]" << QList<uint8_t>{4};
}

void tst_ParamBase::setSendsHeldRecords()
{
    QFETCH(int, channels);
    QFETCH(QString, text);
    QFETCH(QList<uint8_t>, sent);
    fakektnet::ParamScript script;
    // Devices may answer with records that carry another size; the set
    // stamps the page's own.
    for (int c = 0; c < channels; ++c)
        script.channelRecords << record(uint8_t(10 + c), 1u << c, 99);
    fakektnet::setParamScript(testParamId, script);
    TestPage page;
    TestParamConnection device(5);
    page.connection = &device;
    page.getParam(false);
    QCOMPARE(page.setParam(text.toStdString()), 1);
    const QVector<fakektnet::Call> sets = fakektnet::callsOf("KTNetSetParam");
    QCOMPARE(sets.size(), 1);
    // A set describes its records in this header: the parameter id, the number of channel records
    // and a device record pointer, which stays null for a page made of channel records alone.
    ParamSetHeader header;
    std::memcpy(&header, sets.first().record.constData(), sizeof header);
    QCOMPARE(header.paramId, testParamId);
    QCOMPARE(header.channelCount, uint32_t(channels));
    QVERIFY(header.deviceRecord == nullptr);
    QCOMPARE(sets.first().handle, KTNetHandle(5));
    QCOMPARE(sentValues(sets.first()), sent);
    // Each record goes out whole, its size word the page's 16, not the 99
    // the device answered with.
    for (int i = 1; i < sets.first().records.size(); ++i) {
        QCOMPARE(sets.first().records[i].size(), 16);
        uint32_t structSize = 0;
        std::memcpy(&structSize, sets.first().records[i].constData(), sizeof structSize);
        QCOMPARE(structSize, 16u);
    }
}

void tst_ParamBase::setResultMapsDeviceAnswer_data()
{
    QTest::addColumn<int>("deviceResult");
    QTest::addColumn<int>("expected");
    QTest::newRow("failure") << 0 << 0;
    QTest::newRow("done") << 1 << 1;
    QTest::newRow("refused") << 2 << 2;
    // Only 2 is passed on as refusal; 9 stands for the remaining non-zero results, which become 1.
    QTest::newRow("other non-zero is done") << 9 << 1;
}

void tst_ParamBase::setResultMapsDeviceAnswer()
{
    QFETCH(int, deviceResult);
    QFETCH(int, expected);
    fakektnet::ParamScript script;
    script.channelRecords = channelRecords(1, 1);
    script.setResult = deviceResult;
    fakektnet::setParamScript(testParamId, script);
    TestPage page;
    TestParamConnection device(5);
    page.connection = &device;
    // The read has to come first: a set with nothing held answers 0, which would look the same as
    // a failure of the device.
    page.getParam(false);
    QCOMPARE(page.setParam("[]"), expected);
}

void tst_ParamBase::singleChannelRefresh_data()
{
    QTest::addColumn<int>("held");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("asksDevice");
    QTest::addColumn<bool>("selectorWords");
    QTest::newRow("channel of the cache") << 4 << 2 << "{\"StructSize\":16,\"Value\":202,\"ch\":2}\n" << true << false;
    // In this row the records of channels 1 and 33 carry the same word, 1 << 1, so a match on the
    // word alone could update the wrong one.
    QTest::newRow("channel 33 of a 40-channel device") << 40 << 33 << "{\"StructSize\":16,\"Value\":233,\"ch\":33}\n"
                                                       << true << false;
    QTest::newRow("channel 40 named by its selector word") << 48 << 40
                                                           << "{\"StructSize\":16,\"Value\":240,\"ch\":40}\n" << true
                                                           << true;
    // Channels count from 0, so 4 is the first number outside a cache of four. The page must
    // answer without asking the device.
    QTest::newRow("channel beyond the cache answers err") << 4 << 4 << "err" << false << false;
    QTest::newRow("nothing read on this connection answers err") << 0 << 0 << "err" << false << false;
    QTest::newRow("negative channel answers err") << 4 << -1 << "err" << false << false;
}

void tst_ParamBase::singleChannelRefresh()
{
    QFETCH(int, held);
    QFETCH(int, channel);
    QFETCH(QString, expected);
    QFETCH(bool, asksDevice);
    QFETCH(bool, selectorWords);
    // The first read caches c for channel c and the second script answers 200 + c, so each value
    // tells which of the two reads it came from.
    scriptChannels(held, 0);
    TestPage page;
    TestParamConnection device(5);
    page.connection = &device;
    if (held)
        page.getParam(false);
    // The device now answers 200 + c for channel c.
    fakektnet::reset();
    // With nothing held the device still offers channel 0, so the err of that row comes from the
    // empty cache and not from a device without channels.
    scriptChannels(qMax(held, 1), 200, 0, 1, selectorWords);
    QCOMPARE(QString::fromStdString(page.getChannelParam(channel)), expected);
    const QVector<fakektnet::Call> queries = fakektnet::callsOf("KTNetQueryParam");
    QCOMPARE(queries.size(), asksDevice ? 1 : 0);
    if (!asksDevice)
        return;
    // The mask names the one channel: for channel 33 this is bit 1 of word 1, with the other seven
    // words 0.
    for (int word = 0; word < 8; ++word)
        QCOMPARE(maskWord(queries.first(), word), word == channel / 32 ? 1u << (channel % 32) : 0u);
    // Only the requested channel changed: channel 1 (whose bit the record of
    // channel 33 shares) keeps its value.
    QCOMPARE(page.setParam("[]"), 1);
    // The set sends the whole cache, which makes the held records visible without a further read.
    QList<uint8_t> values = sentValues(fakektnet::callsOf("KTNetSetParam").first());
    for (int c = 0; c < held; ++c)
        QCOMPARE(int(values[c]), c == channel ? 200 + c : c);
}

void tst_ParamBase::connectionsKeepTheirRecords()
{
    scriptChannels(2, 10, 1);
    scriptChannels(3, 50, 2);
    TestPage page;
    TestParamConnection recorder(1), camera(2);
    page.connection = &recorder;
    page.getParam(false);
    page.connection = &camera;
    page.getParam(false);
    // Going back to the first connection without a new read is the point here: the set must send
    // 10 and 11 on handle 1, not the three records read last from handle 2.
    page.connection = &recorder;
    QCOMPARE(page.setParam("[]"), 1);
    const fakektnet::Call set = fakektnet::callsOf("KTNetSetParam").first();
    QCOMPARE(set.handle, KTNetHandle(1));
    QCOMPARE(sentValues(set), (QList<uint8_t>{10, 11}));
}

void tst_ParamBase::forgottenConnectionHoldsNothing()
{
    scriptChannels(2, 10);
    TestPage page;
    TestParamConnection recorder(1), camera(2);
    page.connection = &recorder;
    page.getParam(false);
    page.connection = &camera;
    page.getParam(false);
    QCOMPARE(page.connectionsHeld(), std::size_t(2));
    // The connection object's address identifies the entry, and the entry of the other connection
    // must survive, as the last check shows.
    page.forgetConnection(&recorder);
    QCOMPARE(page.connectionsHeld(), std::size_t(1));
    page.connection = &recorder;
    QCOMPARE(page.setParam("[]"), 0);
    QVERIFY(fakektnet::callsOf("KTNetSetParam").isEmpty());
    page.connection = &camera;
    QCOMPARE(page.setParam("[]"), 1);
}

void tst_ParamBase::twoThreadsKeepTheirRecordsApart()
{
    scriptChannels(4, 10, 1);
    scriptChannels(4, 100, 2);
    TestPage page;
    TestParamConnection first(1), second(2);
    // The threads only count mismatches, because a failing QCOMPARE returns from the function it
    // stands in, which would merely leave the lambda. The count is compared after both threads
    // have ended.
    std::atomic<int> mixed{0};
    auto run = [&](TestParamConnection *device, uint8_t base) {
        for (int round = 0; round < 200; ++round) {
            std::string text;
            {
                // The page has one connection member for both threads, so the lock must cover the
                // assignment and the call that uses it. The inner block releases it, which lets
                // the other thread step in between read and set; locking the mutex again while
                // still holding it would be undefined.
                const std::lock_guard<std::mutex> guard(page.pageLock());
                page.connection = device;
                text = page.getParam(false);
            }
            Json::Value channels;
            // Channel 0 holds the base value of the thread's own device, 10 or 100, so any other
            // number means that the answer came from the other connection.
            if (!paramjson::parse(text, &channels)
                || paramjson::lowWord(paramjson::member(paramjson::element(channels, 0), "Value")) != base)
                ++mixed;
            const std::lock_guard<std::mutex> guard(page.pageLock());
            // The other thread may have changed the connection since the read, so it is set again
            // under the new lock.
            page.connection = device;
            if (page.setParam("[]") != 1)
                ++mixed;
        }
    };
    std::thread one(run, &first, uint8_t(10));
    std::thread two(run, &second, uint8_t(100));
    one.join();
    two.join();
    QCOMPARE(mixed.load(), 0);
    // The calls are checked from the receiving side as well: handle 1 must have been sent 10 first
    // and handle 2 must have been sent 100. A set without records gives 0 and matches neither.
    for (const fakektnet::Call &set : fakektnet::callsOf("KTNetSetParam"))
        QCOMPARE(int(sentValues(set).value(0)), set.handle == 1 ? 10 : 100);
}

void tst_ParamBase::bufferKind_data()
{
    QTest::addColumn<bool>("useDefault");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("expected");
    QTest::newRow("current values") << false << 1 << "{\"Count\":7}\n";
    QTest::newRow("defaults") << true << 1 << "{\"Count\":9}\n";
    QTest::newRow("failure answers err") << false << 0 << "err";
    // Result 2 is refusal for channel records, but here it counts as success and the values are
    // answered.
    QTest::newRow("no refusal in the buffer kind") << false << 2 << "{\"Count\":7}\n";
}

void tst_ParamBase::bufferKind()
{
    QFETCH(bool, useDefault);
    QFETCH(int, result);
    QFETCH(QString, expected);
    fakektnet::ParamScript script;
    script.result = result;
    // Two little-endian words: the size 8 and Count 7. The default record differs only in Count,
    // 9, so the answer shows which record was read.
    script.deviceRecord = QByteArray::fromHex("0800000007000000");
    script.defaultDeviceRecord = QByteArray::fromHex("0800000009000000");
    fakektnet::setParamScript(testParamId, script);
    TestBufferPage page;
    TestParamConnection device(3);
    page.connection = &device;
    QCOMPARE(QString::fromStdString(page.getParam(useDefault)), expected);
    const QVector<fakektnet::Call> queries =
        fakektnet::callsOf(useDefault ? "KTNetQueryDefaultParamEx" : "KTNetQueryParamEx");
    QCOMPARE(queries.size(), 1);
    ParamQueryExHeader header;
    std::memcpy(&header, queries.first().record.constData(), sizeof header);
    QCOMPARE(header.deviceBufferSize, 8u);
    // One device record needs no channel selection, so the mask pointer stays null.
    QVERIFY(header.channelMask == nullptr);
}

void tst_ParamBase::lowWord_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint32_t>("expected");
    QTest::newRow("plain") << "[5]" << 5u;
    QTest::newRow("minus one is every bit") << "[-1]" << 0xFFFFFFFFu;
    // 4294967301 is 2^32 + 5, so the low 32 bits are 5.
    QTest::newRow("above 32 bits keeps the low bits") << "[4294967301]" << 5u;
    QTest::newRow("largest unsigned 64-bit") << "[18446744073709551615]" << 0xFFFFFFFFu;
    QTest::newRow("real keeps its whole part") << "[3.9]" << 3u;
    // The fraction is cut toward zero before the conversion: -1.5 becomes -1, whose low 32 bits
    // are all set.
    QTest::newRow("negative real") << "[-1.5]" << 0xFFFFFFFFu;
    QTest::newRow("real above 32 bits") << "[4294967301.0]" << 5u;
    // 1e30 does not fit in 64 bits, and converting such a real to an integer is undefined in C++.
    // The reader has to test the range first and give 0.
    QTest::newRow("huge real reads 0") << "[1e30]" << 0u;
    QTest::newRow("huge negative real reads 0") << "[-1e30]" << 0u;
    QTest::newRow("true") << "[true]" << 1u;
    QTest::newRow("false") << "[false]" << 0u;
    QTest::newRow("string reads 0") << "[\"12\"]" << 0u;
    QTest::newRow("object reads 0") << "[{\"a\":1}]" << 0u;
    QTest::newRow("array reads 0") << "[[1]]" << 0u;
    QTest::newRow("null reads 0") << "[null]" << 0u;
}

void tst_ParamBase::lowWord()
{
    QFETCH(QString, text);
    QFETCH(uint32_t, expected);
    Json::Value array;
    QVERIFY(paramjson::parse(text.toStdString(), &array));
    QCOMPARE(paramjson::lowWord(paramjson::element(array, 0)), expected);
}

void tst_ParamBase::setTextParsing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("parses");
    QTest::newRow("array") << "[]" << true;
    QTest::newRow("object") << "{}" << true;
    // Valid JSON, yet refused as the text of a set. Arrays and objects both pass here, while
    // parseSetArray also turns objects away.
    QTest::newRow("null text") << "null" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("cut short") << "{\"a\":" << false;
}

void tst_ParamBase::setTextParsing()
{
    QFETCH(QString, text);
    QFETCH(bool, parses);
    // Calls parseSetText from inside a class derived from CParamBase, as a page does. The wrapper
    // is static, so no page object or connection is needed.
    struct Probe : CParamBase
    {
        static bool parses(const std::string &text)
        {
            Json::Value value;
            return parseSetText(text, &value);
        }
    };
    QCOMPARE(Probe::parses(text.toStdString()), parses);
}

void tst_ParamBase::weekSchedule_data()
{
    QTest::addColumn<QString>("day");
    QTest::addColumn<qulonglong>("mask");
    // A day has 48 slots of one bit each. The low word holds slots 0 to 31 and the high word slots
    // 32 to 47, so a full day is 32 ones and 16 ones.
    QTest::newRow("every slot") << "{\"Lo\":4294967295,\"Hi\":65535}" << qulonglong(weekschedule::daySlots);
    // 131071 is 0x1FFFF. Its bit 16 would be slot 48, which does not exist, so 0xFFFF shifted up
    // by 32 remains.
    QTest::newRow("slots above 47 are ignored") << "{\"Lo\":0,\"Hi\":131071}" << qulonglong(0xFFFFull << 32);
    QTest::newRow("signed low word") << "{\"Lo\":-1,\"Hi\":0}" << qulonglong(0xFFFFFFFFull);
    QTest::newRow("low word above 32 bits keeps its low bits") << "{\"Lo\":4294967297}" << qulonglong(1);
    // 32768 is bit 15 of the high word, and 32 + 15 gives slot 47.
    QTest::newRow("slot 47 only") << "{\"Lo\":0,\"Hi\":32768}" << qulonglong(1ull << 47);
    // The real is cut to 1, which is slot 32. The missing low word reads as 0.
    QTest::newRow("high word as a real") << "{\"Hi\":1.7}" << qulonglong(1ull << 32);
    QTest::newRow("string words read 0") << "{\"Lo\":\"5\",\"Hi\":\"1\"}" << qulonglong(0);
    QTest::newRow("day that is not an object") << "[1,2]" << qulonglong(0);
}

void tst_ParamBase::weekSchedule()
{
    QFETCH(QString, day);
    QFETCH(qulonglong, mask);
    Json::Value value;
    QVERIFY(paramjson::parse(day.toStdString(), &value));
    QCOMPARE(qulonglong(weekschedule::dayFromJson(value, "Lo", "Hi")), mask);
    // Writing the mask and reading it back must give the same slots, even in rows whose input was
    // out of range or of the wrong kind.
    const Json::Value back = weekschedule::dayToJson(mask, "Lo", "Hi");
    QCOMPARE(qulonglong(weekschedule::dayFromJson(back, "Lo", "Hi")), mask);
}

void tst_ParamBase::weekScheduleSlotBytes()
{
    // One byte per slot, at day * 48 + slot, and within each byte one bit per type. The types
    // share the array, so a week of one type is spread over one bit position in 336 bytes.
    uint8_t slotBytes[7 * 48] = {};
    slotBytes[6 * 48 + 47] = 0x04; // type 3, day 6, slot 47
    slotBytes[0] = 0x01;
    // The type argument counts from 0, so 2 selects bit value 0x04. The 0x01 in byte 0 belongs to
    // type 0 and must not show up in this week.
    const weekschedule::Week third = weekschedule::weekFromSlotBytes(slotBytes, 2);
    QCOMPARE(qulonglong(third[6]), qulonglong(1ull << 47));
    QCOMPARE(qulonglong(third[0]), qulonglong(0));
    QCOMPARE(QString::fromStdString(paramjson::write(weekschedule::weekToJson(third, "AlarmLo", "AlarmHi")[6])),
             QString("{\"AlarmHi\":32768,\"AlarmLo\":0}\n"));
    weekschedule::Week week{};
    // Slots 0 and 1 of day 1, which are bytes 48 and 49 of the array.
    week[1] = 0x3;
    // Writing clears as well as sets: slot 47 of day 6 is not in the new week, so the 0x04 placed
    // there above has to go.
    weekschedule::weekToSlotBytes(week, slotBytes, 2);
    QCOMPARE(int(slotBytes[6 * 48 + 47]), 0);
    QCOMPARE(int(slotBytes[48]), 0x04);
    QCOMPARE(int(slotBytes[49]), 0x04);
    QCOMPARE(int(slotBytes[0]), 0x01); // other types' bits stay
    Json::Value days;
    // Days missing from a short array come out with no slots set.
    QVERIFY(paramjson::parse("[{\"Lo\":1}]", &days));
    const weekschedule::Week shortWeek = weekschedule::weekFromJson(days, "Lo", "Hi");
    QCOMPARE(qulonglong(shortWeek[0]), qulonglong(1));
    QCOMPARE(qulonglong(shortWeek[6]), qulonglong(0));
}

void tst_ParamBase::textFields()
{
    char field[4];
    // A text that fills the field is cut to its size and gets no terminating zero, so the field
    // must not be handed to functions that expect a C string. fieldText takes the size and stops
    // there.
    paramjson::copyText(field, sizeof field, "abcdef");
    QCOMPARE(QByteArray(field, 4), QByteArray("abcd"));
    QCOMPARE(QString::fromStdString(paramjson::fieldText(field, sizeof field)), QString("abcd"));
    // The rest of the field is filled with zeros, so nothing of the longer text before it remains.
    paramjson::copyText(field, sizeof field, "x");
    // The length is given because the constructor would otherwise stop at the first zero byte and
    // compare just the x.
    QCOMPARE(QByteArray(field, 4), QByteArray("x\0\0\0", 4));
    QCOMPARE(QString::fromStdString(paramjson::fieldText(field, sizeof field)), QString("x"));
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file has to be included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_ParamBase)
#include "tst_parambase.moc"
