// The four video encoder pages against the network library fake: what they
// query, what they answer, and which bytes of which device's records a set
// sends.

#include "params/image/alarmencode.h"
#include "params/image/mainencode.h"
#include "params/image/mobileencode.h"
#include "params/image/subencode.h"
#include "params/paramjson.h"
#include "support/fakektnet.h"
#include "testparamconnection.h"

#include <QtTest>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>

namespace {

// A device with the page-control word and video format the encoder pages read.
class EncodeTestConnection : public TestParamConnection
{
public:
    EncodeTestConnection(KTNetHandle login, uint32_t pageControl = 0, uint8_t videoFormat = 1)
        : TestParamConnection(login), m_pageControl(pageControl), m_videoFormat(videoFormat)
    {
    }
    void setPageControl(uint32_t word) { m_pageControl = word; }
    uint32_t PageControl() override { return m_pageControl; }
    uint8_t VideoFormat() override { return m_videoFormat; }

private:
    uint32_t m_pageControl;
    uint8_t m_videoFormat;
};

void put16(QByteArray *b, int at, quint16 v)
{
    (*b)[at] = char(v & 0xFF);
    (*b)[at + 1] = char(v >> 8);
}

void put32(QByteArray *b, int at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        (*b)[at + i] = char((v >> (8 * i)) & 0xFF);
}

// A 132-byte stream encoder record of one channel, laid out from the record
// table; `marker` tells devices and streams apart in the reserve bytes.
QByteArray streamRecord(int channel, quint8 fps, quint8 marker)
{
    QByteArray b(132, '\0');
    put32(&b, 0, 132);
    put32(&b, 4, 1u << (channel % 32));
    b[8] = 1;           // BitRateMode
    b[9] = 5;           // Bitrate
    put16(&b, 10, 2048);
    b[13] = 2;          // VideoQuality
    b[15] = 2;          // Num
    b[16] = 50;         // IFrameInterval
    b[17] = char(fps);
    b[19] = 1;          // HaveAudio
    for (int k = 0; k < 8; ++k) {
        const int e = 20 + 12 * k;
        b[e] = 1;
        b[e + 1] = 25;
        put16(&b, e + 4, quint16(k < 2 ? 1920 / (k + 1) : 0));
        put16(&b, e + 6, quint16(k < 2 ? 1080 / (k + 1) : 0));
        put32(&b, e + 8, 0xFFu >> k);
    }
    b[116] = 1;         // VideoSwitch
    b[118] = 1;         // VideoEncType
    b[120] = 1;         // UsedEncType
    b[123] = 1;         // JPEG in use
    b[124] = char(0xEE);
    for (int n = 0; n < 7; ++n)
        b[125 + n] = char(marker + n);
    return b;
}

// A 160-byte mobile area encoder record.
QByteArray areaRecord(int channel, quint8 fps)
{
    QByteArray b(160, '\0');
    put32(&b, 0, 160);
    put32(&b, 4, 1u << (channel % 32));
    put16(&b, 8, 640);
    put16(&b, 10, 360);
    put16(&b, 12, 0xFFFF);
    put16(&b, 16, 320);
    put16(&b, 18, 180);
    b[28] = 1;
    b[35] = 1;          // Num
    b[37] = char(fps);
    put16(&b, 40 + 4, 640);
    b[152] = 1;         // areaSwitch
    b[159] = char(0x5A);
    return b;
}

QByteArrayList streamRecords(int count, quint8 fps, quint8 marker)
{
    QByteArrayList records;
    for (int c = 0; c < count; ++c)
        records.append(streamRecord(c, quint8(fps + c), marker));
    return records;
}

void scriptStreams(int32_t paramId, const QByteArrayList &records, KTNetHandle login = 0, int32_t result = 1,
                   int32_t setResult = 1)
{
    fakektnet::ParamScript script;
    script.result = result;
    script.defaultResult = result;
    script.channelRecords = records;
    script.setResult = setResult;
    fakektnet::setParamScript(paramId, script, login);
}

Json::Value parsed(const std::string &text)
{
    Json::Value value;
    if (!paramjson::parse(text, &value))
        return Json::Value();
    return value;
}

std::string written(const Json::Value &value)
{
    return paramjson::write(value);
}

// The channel records a set sent (the first entry is the device record).
QByteArrayList sentChannels(const fakektnet::Call &set)
{
    return set.records.mid(1);
}

ParamSetHeader setHeader(const fakektnet::Call &set)
{
    ParamSetHeader header;
    std::memcpy(&header, set.record.constData(), sizeof header);
    return header;
}

ParamQueryHeader queryHeader(const fakektnet::Call &query)
{
    ParamQueryHeader header;
    std::memcpy(&header, query.record.constData(), sizeof header);
    return header;
}

// Offsets at which two records differ.
QList<int> differences(const QByteArray &a, const QByteArray &b)
{
    QList<int> offsets;
    for (int i = 0; i < qMax(a.size(), b.size()); ++i) {
        const char left = i < a.size() ? a[i] : '\0';
        const char right = i < b.size() ? b[i] : '\0';
        if (i >= a.size() || i >= b.size() || left != right)
            offsets.append(i);
    }
    return offsets;
}

enum PageKind { Main, Sub, Mobile, Alarm };

std::unique_ptr<CParamBase> makePage(int kind)
{
    switch (kind) {
    case Main: return std::make_unique<MainEncode>();
    case Sub: return std::make_unique<SubEncode>();
    case Mobile: return std::make_unique<MobileEncode>();
    default: return std::make_unique<AlarmEncode>();
    }
}

} // namespace

class tst_EncodePages : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void mainAnswersOneObjectPerChannel();
    void getResults_data();
    void getResults();
    void fpsOfOneChannelChangesOneByte();
    void setMapsResults_data();
    void setMapsResults();
    void setFailsWithoutRecordsOfThatDevice_data();
    void setFailsWithoutRecordsOfThatDevice();
    void extraElementsAreIgnored();
    void emptyArraySendsRecordsUnchanged();
    void mobileKindPerDevice();
    void mobileModeSetEvenWhenReadFails();
    void alarmPairsRecords();
    void alarmStopsAtFailedRead();
    void alarmSetOrder_data();
    void alarmSetOrder();
    void alarmSetWritesBothStreams();
    void forgottenDeviceHasNoRecords();
    void twoDevicesOnTwoThreads();
};

void tst_EncodePages::init()
{
    fakektnet::reset();
}

void tst_EncodePages::mainAnswersOneObjectPerChannel()
{
    scriptStreams(570, streamRecords(4, 20, 0xA0));
    MainEncode page;
    EncodeTestConnection device(7);
    page.connection = &device;
    const std::string text = page.getParam(false);
    QVERIFY(text.size() > 2 && text.back() == '\n' && text.find('\n') == text.size() - 1);

    const Json::Value channels = parsed(text);
    QVERIFY(channels.isArray());
    QCOMPARE(int(channels.size()), 4);
    const char *capability[5] = {"FrameRateMin", "FrameRateMax", "ResolutionWidth", "ResolutionHight", "BitrateRange"};
    for (Json::ArrayIndex i = 0; i < channels.size(); ++i) {
        const Json::Value &channel = channels[i];
        QCOMPARE(channel["ch"].asInt(), int(i));
        QCOMPARE(channel["Fps"].asInt(), int(20 + i));
        QCOMPARE(channel["reserver0"].asInt(), 0xA0);
        for (const char *key : capability) {
            QVERIFY2(channel[key].isArray() && channel[key].size() == 8, key);
            for (const Json::Value &element : channel[key])
                QVERIFY(element.isObject() && element.getMemberNames() == std::vector<std::string>{"item"});
        }
        QCOMPARE(channel["ResolutionWidth"][1]["item"].asInt(), 960);
        QCOMPARE(channel["BitrateRange"][0]["item"].asUInt(), 0xFFu);
        QCOMPARE(channel["UseJPEG"].asInt(), 1);
        QVERIFY(!channel.isMember("VideoSwitch"));
        QVERIFY(!channel.isMember("TvSystem"));
    }

    const QVector<fakektnet::Call> queries = fakektnet::callsOf("KTNetQueryParam");
    QCOMPARE(queries.size(), 1);
    QCOMPARE(queries[0].handle, KTNetHandle(7));
    const ParamQueryHeader header = queryHeader(queries[0]);
    QCOMPARE(header.paramId, 570);
    QCOMPARE(header.channelRecordSize, 132u);
    QCOMPARE(header.deviceRecordSize, 0u);
    QCOMPARE(queries[0].records.value(0).toHex(), QByteArray("24000000" + QByteArray(64, 'f')));
}

void tst_EncodePages::getResults_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("paramId");
    QTest::addColumn<bool>("useDefault");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("function");
    QTest::newRow("main: failed read") << int(Main) << 570 << false << 0 << "err" << "KTNetQueryParam";
    QTest::newRow("main: refused read") << int(Main) << 570 << false << 2 << "no_right" << "KTNetQueryParam";
    QTest::newRow("main: defaults, 2 is success") << int(Main) << 570 << true << 2 << "" << "KTNetQueryDefaultParam";
    QTest::newRow("main: defaults failed") << int(Main) << 570 << true << 0 << "err" << "KTNetQueryDefaultParam";
    QTest::newRow("sub: read") << int(Sub) << 571 << false << 1 << "" << "KTNetQueryParam";
    QTest::newRow("sub: refused read") << int(Sub) << 571 << false << 2 << "no_right" << "KTNetQueryParam";
    QTest::newRow("sub: defaults") << int(Sub) << 571 << true << 1 << "" << "KTNetQueryDefaultParam";
    QTest::newRow("mobile: stream records by default") << int(Mobile) << 572 << true << 1 << ""
                                                       << "KTNetQueryDefaultParam";
    QTest::newRow("mobile: failed read") << int(Mobile) << 572 << false << 0 << "err" << "KTNetQueryParam";
    QTest::newRow("alarm: refused read of the alarm stream") << int(Alarm) << 815 << false << 2 << "no_right"
                                                              << "KTNetQueryParam";
}

void tst_EncodePages::getResults()
{
    QFETCH(int, page);
    QFETCH(int, paramId);
    QFETCH(bool, useDefault);
    QFETCH(int, result);
    QFETCH(QString, expected);
    QFETCH(QString, function);
    scriptStreams(paramId, streamRecords(2, 10, 0), 0, result);
    scriptStreams(570, streamRecords(2, 10, 0), 0, paramId == 570 ? result : 1);
    std::unique_ptr<CParamBase> encoder = makePage(page);
    EncodeTestConnection device(3);
    encoder->connection = &device;
    const std::string text = encoder->getParam(useDefault);
    if (expected.isEmpty()) {
        const Json::Value channels = parsed(text);
        QVERIFY2(channels.isArray() && channels.size() == 2, text.c_str());
    } else {
        QCOMPARE(QString::fromStdString(text), expected);
    }
    const QVector<fakektnet::Call> queries = fakektnet::callsOf(function.toLatin1().constData());
    QVERIFY(!queries.isEmpty());
    QCOMPARE(int(queries[0].value), paramId);
}

void tst_EncodePages::fpsOfOneChannelChangesOneByte()
{
    const QByteArrayList records = streamRecords(4, 20, 0xA0);
    scriptStreams(570, records);
    MainEncode page;
    EncodeTestConnection device(1);
    page.connection = &device;
    Json::Value channels = parsed(page.getParam(false));
    channels[1]["Fps"] = 12;
    QCOMPARE(page.setParam(written(channels)), 1);

    const QVector<fakektnet::Call> sets = fakektnet::callsOf("KTNetSetParam");
    QCOMPARE(sets.size(), 1);
    QCOMPARE(sets[0].handle, KTNetHandle(1));
    const ParamSetHeader header = setHeader(sets[0]);
    QCOMPARE(header.paramId, 570);
    QCOMPARE(header.channelCount, 4u);
    QVERIFY(header.deviceRecord == nullptr);
    const QByteArrayList sent = sentChannels(sets[0]);
    QCOMPARE(sent.size(), 4);
    for (int c = 0; c < 4; ++c)
        QCOMPARE(differences(records[c], sent[c]), c == 1 ? QList<int>{17} : QList<int>{});
    QCOMPARE(int(quint8(sent[1][17])), 12);
}

void tst_EncodePages::setMapsResults_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("paramId");
    QTest::addColumn<int>("deviceResult");
    QTest::addColumn<int>("expected");
    QTest::newRow("main done") << int(Main) << 570 << 1 << 1;
    QTest::newRow("main: any other non-zero is done") << int(Main) << 570 << 7 << 1;
    QTest::newRow("main refused") << int(Main) << 570 << 2 << 2;
    QTest::newRow("main failed") << int(Main) << 570 << 0 << 0;
    QTest::newRow("sub refused") << int(Sub) << 571 << 2 << 2;
    QTest::newRow("mobile failed") << int(Mobile) << 572 << 0 << 0;
}

void tst_EncodePages::setMapsResults()
{
    QFETCH(int, page);
    QFETCH(int, paramId);
    QFETCH(int, deviceResult);
    QFETCH(int, expected);
    scriptStreams(paramId, streamRecords(2, 10, 0), 0, 1, deviceResult);
    std::unique_ptr<CParamBase> encoder = makePage(page);
    EncodeTestConnection device(3);
    encoder->connection = &device;
    QVERIFY(parsed(encoder->getParam(false)).isArray());
    QCOMPARE(encoder->setParam("[{\"Fps\":5}]"), expected);
    QCOMPARE(fakektnet::callsOf("KTNetSetParam").size(), 1);
}

void tst_EncodePages::setFailsWithoutRecordsOfThatDevice_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("readOtherDevice");
    QTest::addColumn<bool>("readThisDevice");
    QTest::newRow("main: only another device was read") << int(Main) << "[{\"Fps\":5}]" << true << false;
    QTest::newRow("sub: only another device was read") << int(Sub) << "[{\"Fps\":5}]" << true << false;
    QTest::newRow("mobile: only another device was read") << int(Mobile) << "[{\"Fps\":5}]" << true << false;
    QTest::newRow("alarm: only another device was read") << int(Alarm) << "[{\"Fps\":5}]" << true << false;
    QTest::newRow("main: nothing read at all") << int(Main) << "[{\"Fps\":5}]" << false << false;
    QTest::newRow("null text") << int(Main) << "null" << false << true;
    QTest::newRow("text that does not parse") << int(Main) << "[{\"Fps\":" << false << true;
    QTest::newRow("object instead of an array") << int(Main) << "{\"Fps\":5}" << false << true;
    QTest::newRow("number instead of an array") << int(Sub) << "5" << false << true;
    QTest::newRow("text where a number belongs") << int(Main) << "[{\"Fps\":\"25\"}]" << false << true;
    QTest::newRow("object where a number belongs") << int(Sub) << "[{\"Bitrate\":{\"item\":3}}]" << false << true;
    QTest::newRow("array where a number belongs") << int(Mobile) << "[{\"VideoSwitch\":[1]}]" << false << true;
    QTest::newRow("element that is a number") << int(Main) << "[{\"Fps\":5},3]" << false << true;
    QTest::newRow("alarm stream that is a number") << int(Alarm) << "[{\"AlarmStream\":3}]" << false << true;
    QTest::newRow("alarm stream member of the wrong kind") << int(Alarm) << "[{\"AlarmStream\":{\"Fps\":\"x\"}}]"
                                                           << false << true;
}

void tst_EncodePages::setFailsWithoutRecordsOfThatDevice()
{
    QFETCH(int, page);
    QFETCH(QString, text);
    QFETCH(bool, readOtherDevice);
    QFETCH(bool, readThisDevice);
    for (int32_t paramId : {570, 571, 572, 815})
        scriptStreams(paramId, streamRecords(2, 10, 0));
    std::unique_ptr<CParamBase> encoder = makePage(page);
    EncodeTestConnection recorder(1), camera(2);
    if (readOtherDevice) {
        encoder->connection = &recorder;
        QVERIFY(parsed(encoder->getParam(false)).isArray());
    }
    encoder->connection = &camera;
    if (readThisDevice)
        QVERIFY(parsed(encoder->getParam(false)).isArray());
    QCOMPARE(encoder->setParam(text.toStdString()), 0);
    QVERIFY(fakektnet::callsOf("KTNetSetParam").isEmpty());

    // A refused text leaves the records as read: an empty set sends them back unchanged.
    if (readThisDevice) {
        QCOMPARE(encoder->setParam("[]"), 1);
        const QVector<fakektnet::Call> sets = fakektnet::callsOf("KTNetSetParam");
        QVERIFY(!sets.isEmpty());
        QCOMPARE(sentChannels(sets.last()), streamRecords(2, 10, 0));
    }
}

void tst_EncodePages::extraElementsAreIgnored()
{
    const QByteArrayList records = streamRecords(2, 10, 0x30);
    scriptStreams(571, records);
    SubEncode page;
    EncodeTestConnection device(4);
    page.connection = &device;
    Json::Value channels = parsed(page.getParam(false));
    for (int extra = 0; extra < 3; ++extra)
        channels.append(channels[0]);
    for (Json::Value &channel : channels)
        channel["Fps"] = 9;
    QCOMPARE(page.setParam(written(channels)), 1);
    const QVector<fakektnet::Call> sets = fakektnet::callsOf("KTNetSetParam");
    QCOMPARE(sets.size(), 1);
    QCOMPARE(setHeader(sets[0]).channelCount, 2u);
    const QByteArrayList sent = sentChannels(sets[0]);
    QCOMPARE(sent.size(), 2);
    for (int c = 0; c < 2; ++c) {
        QCOMPARE(differences(records[c], sent[c]), QList<int>{17});
        QCOMPARE(int(sent[c][17]), 9);
    }
}

void tst_EncodePages::emptyArraySendsRecordsUnchanged()
{
    const QByteArrayList records = streamRecords(3, 10, 0x30);
    scriptStreams(572, records);
    MobileEncode page;
    EncodeTestConnection device(4);
    page.connection = &device;
    QVERIFY(parsed(page.getParam(false)).isArray());
    QCOMPARE(page.setParam("[]"), 1);
    const QVector<fakektnet::Call> sets = fakektnet::callsOf("KTNetSetParam");
    QCOMPARE(sets.size(), 1);
    QCOMPARE(sentChannels(sets[0]), records);
}

void tst_EncodePages::mobileKindPerDevice()
{
    // The camera keeps area records (page-control bit 4), the recorder stream records.
    fakektnet::ParamScript areas;
    areas.channelRecords = {areaRecord(0, 15), areaRecord(1, 12)};
    fakektnet::setParamScript(704, areas, 1);
    scriptStreams(572, streamRecords(3, 20, 0x40), 2);
    MobileEncode page;
    EncodeTestConnection camera(1, 0x10, 2), recorder(2, 0xEF, 1);

    page.connection = &camera;
    const Json::Value cameraChannels = parsed(page.getParam(true));
    QCOMPARE(int(cameraChannels.size()), 2);
    QCOMPARE(cameraChannels[0]["rect"]["x"].asInt(), -1);
    QCOMPARE(cameraChannels[0]["res_w"].asInt(), 640);
    QCOMPARE(cameraChannels[1]["Fps"].asInt(), 12);
    QCOMPARE(cameraChannels[1]["TvSystem"].asInt(), 2);
    QVERIFY(!cameraChannels[0].isMember("reserver0"));
    // Area records are read with current values even when defaults are asked.
    QVERIFY(fakektnet::callsOf("KTNetQueryDefaultParam").isEmpty());
    QCOMPARE(int(fakektnet::callsOf("KTNetQueryParam").value(0).value), 704);
    QCOMPARE(queryHeader(fakektnet::callsOf("KTNetQueryParam").value(0)).channelRecordSize, 160u);

    page.connection = &recorder;
    const Json::Value recorderChannels = parsed(page.getParam(true));
    QCOMPARE(int(recorderChannels.size()), 3);
    QCOMPARE(recorderChannels[2]["TvSystem"].asInt(), 1);
    QCOMPARE(recorderChannels[2]["reserver0"].asInt(), 0x40);
    QVERIFY(!recorderChannels[0].isMember("rect"));
    QCOMPARE(int(fakektnet::callsOf("KTNetQueryDefaultParam").value(0).value), 572);

    // Each device's set writes the kind its own read left, whichever was read last.
    Json::Value change = cameraChannels;
    change[0]["rect"]["w"] = 100;
    page.connection = &camera;
    QCOMPARE(page.setParam(written(change)), 1);
    page.connection = &recorder;
    QCOMPARE(page.setParam("[{\"Fps\":7}]"), 1);

    const QVector<fakektnet::Call> sets = fakektnet::callsOf("KTNetSetParam");
    QCOMPARE(sets.size(), 2);
    QCOMPARE(sets[0].handle, KTNetHandle(1));
    QCOMPARE(setHeader(sets[0]).paramId, 704);
    QCOMPARE(sentChannels(sets[0]).size(), 2);
    QCOMPARE(sentChannels(sets[0])[0].size(), 160);
    QCOMPARE(differences(areaRecord(0, 15), sentChannels(sets[0])[0]), (QList<int>{16, 17}));
    QCOMPARE(sentChannels(sets[0])[1], areaRecord(1, 12));
    QCOMPARE(sets[1].handle, KTNetHandle(2));
    QCOMPARE(setHeader(sets[1]).paramId, 572);
    QCOMPARE(sentChannels(sets[1]).size(), 3);
    QCOMPARE(sentChannels(sets[1])[0].size(), 132);
}

void tst_EncodePages::mobileModeSetEvenWhenReadFails()
{
    fakektnet::ParamScript areas;
    areas.channelRecords = {areaRecord(0, 15)};
    fakektnet::setParamScript(704, areas, 1);
    scriptStreams(572, QByteArrayList(), 1, 0);
    MobileEncode page;
    EncodeTestConnection device(1, 0x10);
    page.connection = &device;
    QVERIFY(parsed(page.getParam(false)).isArray());
    // The device no longer keeps area records: the failed read of stream
    // records still switches the kind, so the area records are not sent.
    device.setPageControl(0);
    QCOMPARE(QString::fromStdString(page.getParam(false)), QString("err"));
    QCOMPARE(page.setParam("[]"), 0);
    QVERIFY(fakektnet::callsOf("KTNetSetParam").isEmpty());
}

void tst_EncodePages::alarmPairsRecords()
{
    const QByteArrayList alarm = streamRecords(3, 5, 0x10);
    const QByteArrayList main = streamRecords(4, 25, 0x20);
    scriptStreams(815, alarm);
    scriptStreams(570, main);
    AlarmEncode page;
    EncodeTestConnection device(6);
    page.connection = &device;
    const Json::Value channels = parsed(page.getParam(false));
    QCOMPARE(int(channels.size()), 3);
    const Json::Value &third = channels[2];
    QCOMPARE(third["ch"].asInt(), 2);
    QCOMPARE(third["Fps"].asInt(), 27);
    QCOMPARE(third["AlarmStream"]["ch"].asInt(), 2);
    QCOMPARE(third["AlarmStream"]["Fps"].asInt(), 7);
    QCOMPARE(int(third["AlarmStream"]["FrameRateMax"].size()), 8);
    QVERIFY(!third.isMember("reserver0"));
    QVERIFY(third.isMember("AMRSwitch") && third["AlarmStream"].isMember("SoleResolutionMode"));
    const QVector<fakektnet::Call> queries = fakektnet::callsOf("KTNetQueryParam");
    QCOMPARE(queries.size(), 2);
    QCOMPARE(int(queries[0].value), 815);
    QCOMPARE(int(queries[1].value), 570);

    // A set pairs the same records and sends both lists whole.
    QCOMPARE(page.setParam(written(channels)), 1);
    const QVector<fakektnet::Call> sets = fakektnet::callsOf("KTNetSetParam");
    QCOMPARE(sets.size(), 2);
    QCOMPARE(sentChannels(sets[0]), alarm);
    QCOMPARE(sentChannels(sets[1]), main);
}

void tst_EncodePages::alarmStopsAtFailedRead()
{
    scriptStreams(815, streamRecords(2, 5, 0x10), 0, 0);
    scriptStreams(570, streamRecords(2, 25, 0x20));
    AlarmEncode page;
    EncodeTestConnection device(6);
    page.connection = &device;
    QCOMPARE(QString::fromStdString(page.getParam(false)), QString("err"));
    const QVector<fakektnet::Call> queries = fakektnet::callsOf("KTNetQueryParam");
    QCOMPARE(queries.size(), 1);
    QCOMPARE(int(queries[0].value), 815);
}

void tst_EncodePages::alarmSetOrder_data()
{
    QTest::addColumn<int>("alarmResult");
    QTest::addColumn<int>("mainResult");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QList<int>>("sent");
    QTest::newRow("both done") << 1 << 1 << 1 << QList<int>{815, 570};
    QTest::newRow("alarm stream failed: main not sent") << 0 << 1 << 0 << QList<int>{815};
    QTest::newRow("alarm stream refused: main not sent") << 2 << 1 << 2 << QList<int>{815};
    QTest::newRow("main refused") << 1 << 2 << 2 << QList<int>{815, 570};
    QTest::newRow("main failed") << 3 << 0 << 0 << QList<int>{815, 570};
}

void tst_EncodePages::alarmSetOrder()
{
    QFETCH(int, alarmResult);
    QFETCH(int, mainResult);
    QFETCH(int, expected);
    QFETCH(QList<int>, sent);
    scriptStreams(815, streamRecords(2, 5, 0x10), 0, 1, alarmResult);
    scriptStreams(570, streamRecords(2, 25, 0x20), 0, 1, mainResult);
    AlarmEncode page;
    EncodeTestConnection device(6);
    page.connection = &device;
    QVERIFY(parsed(page.getParam(false)).isArray());
    QCOMPARE(page.setParam("[]"), expected);
    QList<int> ids;
    for (const fakektnet::Call &set : fakektnet::callsOf("KTNetSetParam"))
        ids.append(int(set.value));
    QCOMPARE(ids, sent);
}

void tst_EncodePages::alarmSetWritesBothStreams()
{
    // Unequal lists: two alarm-stream records, three main-stream ones.
    const QByteArrayList alarm = streamRecords(2, 5, 0x10);
    const QByteArrayList main = streamRecords(3, 25, 0x20);
    scriptStreams(815, alarm);
    scriptStreams(570, main);
    AlarmEncode page;
    EncodeTestConnection device(6);
    page.connection = &device;
    Json::Value channels = parsed(page.getParam(false));
    QCOMPARE(int(channels.size()), 2);
    for (Json::Value &channel : channels) {
        channel["AudioEncType"] = 0;
        channel["AlarmStream"]["AudioEncType"] = 0;
    }
    channels[1]["Fps"] = 11;
    channels[1]["AlarmStream"]["Fps"] = 3;
    channels.append(channels[1]);   // a third element has no alarm-stream record to pair with
    channels[2]["Fps"] = 1;
    QCOMPARE(page.setParam(written(channels)), 1);

    const QVector<fakektnet::Call> sets = fakektnet::callsOf("KTNetSetParam");
    QCOMPARE(sets.size(), 2);
    const QByteArrayList sentAlarm = sentChannels(sets[0]);
    const QByteArrayList sentMain = sentChannels(sets[1]);
    QCOMPARE(sentAlarm.size(), 2);
    QCOMPARE(sentMain.size(), 3);
    QCOMPARE(sentAlarm[0], alarm[0]);
    QCOMPARE(differences(alarm[1], sentAlarm[1]), QList<int>{17});
    QCOMPARE(int(sentAlarm[1][17]), 3);
    QCOMPARE(sentMain[0], main[0]);
    QCOMPARE(differences(main[1], sentMain[1]), QList<int>{17});
    QCOMPARE(int(sentMain[1][17]), 11);
    QCOMPARE(sentMain[2], main[2]);
}

void tst_EncodePages::forgottenDeviceHasNoRecords()
{
    scriptStreams(570, streamRecords(2, 10, 0));
    MainEncode page;
    EncodeTestConnection device(1);
    page.connection = &device;
    QVERIFY(parsed(page.getParam(false)).isArray());
    {
        const std::lock_guard<std::mutex> guard(page.pageLock());
        page.forgetConnection(&device);
    }
    page.connection = &device;
    QCOMPARE(page.setParam("[]"), 0);
    QVERIFY(fakektnet::callsOf("KTNetSetParam").isEmpty());
}

void tst_EncodePages::twoDevicesOnTwoThreads()
{
    for (int32_t paramId : {570, 815}) {
        scriptStreams(paramId, streamRecords(4, 10, 0x10), 1);
        scriptStreams(paramId, streamRecords(6, 100, 0x60), 2);
    }
    AlarmEncode page;
    EncodeTestConnection first(1), second(2);
    std::atomic<int> mixed{0};
    auto run = [&](EncodeTestConnection *device, int channels, int fps) {
        for (int round = 0; round < 100; ++round) {
            Json::Value read;
            {
                const std::lock_guard<std::mutex> guard(page.pageLock());
                page.connection = device;
                read = parsed(page.getParam(false));
            }
            if (int(read.size()) != channels || read[0]["Fps"].asInt() != fps
                || read[0]["AlarmStream"]["Fps"].asInt() != fps)
                ++mixed;
            const std::lock_guard<std::mutex> guard(page.pageLock());
            page.connection = device;
            if (page.setParam("[]") != 1)
                ++mixed;
        }
    };
    std::thread one(run, &first, 4, 10);
    std::thread two(run, &second, 6, 100);
    one.join();
    two.join();
    QCOMPARE(mixed.load(), 0);
    const QVector<fakektnet::Call> sets = fakektnet::callsOf("KTNetSetParam");
    QCOMPARE(sets.size(), 400);
    for (const fakektnet::Call &set : sets) {
        const QByteArrayList sent = sentChannels(set);
        QCOMPARE(sent.size(), set.handle == 1 ? 4 : 6);
        QCOMPARE(int(quint8(sent[0][125])), set.handle == 1 ? 0x10 : 0x60);
    }
}

QTEST_GUILESS_MAIN(tst_EncodePages)
#include "tst_encodepages.moc"
