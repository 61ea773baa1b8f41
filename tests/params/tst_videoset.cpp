// Parameter 508 (picture colour of each channel) against the network library
// fake: its record read into JSON, a write's keys into the record, and what
// each write sends. Fixture records are typed from the record's offset table.

#include "recordfixtures.h"

#include "params/paramjson.h"
#include "params/videoset.h"
#include "support/fakektnet.h"
#include "testparamconnection.h"

#include <QtTest>

#include <cstring>

namespace {

// A 32-byte record: size, channel bit at 4, hue, brightness, contrast,
// saturation at 8..11, sharpness 12, noise reduction 13, operation key 14;
// the reserve holds `reserve`, which the page must send back untouched.
QByteArray colourRecord(int channel, quint8 hue, quint8 brightness, quint8 contrast, quint8 saturation,
                        quint8 sharpness = 7, quint8 denoise = 2, quint8 reserve = 0x5A)
{
    QByteArray b(32, char(reserve));
    b[0] = 32;
    b[1] = b[2] = b[3] = 0;
    const quint32 selector = 1u << (channel % 32);
    for (int i = 0; i < 4; ++i)
        b[4 + i] = char((selector >> (8 * i)) & 0xFF);
    b[8] = char(hue);
    b[9] = char(brightness);
    b[10] = char(contrast);
    b[11] = char(saturation);
    b[12] = char(sharpness);
    b[13] = char(denoise);
    b[14] = 0;
    return b;
}

void scriptPage(const QByteArrayList &records, int32_t result = 1, int32_t setResult = 1)
{
    fakektnet::ParamScript script;
    script.result = result;
    script.defaultResult = result;
    script.channelRecords = records;
    script.setResult = setResult;
    fakektnet::setParamScript(VideoSet::paramId, script);
}

Json::Value parsed(const std::string &text)
{
    Json::Value value;
    if (!paramjson::parse(text, &value))
        return Json::Value();
    return value;
}

using recordfixtures::recordOf;

// The one channel record each write sent.
QByteArrayList sentRecords()
{
    QByteArrayList sent;
    for (const fakektnet::Call &set : fakektnet::callsOf("KTNetSetParam")) {
        ParamSetHeader header;
        std::memcpy(&header, set.record.constData(), sizeof header);
        if (header.paramId == VideoSet::paramId && header.channelCount == 1 && set.records.size() == 2)
            sent.append(set.records.at(1));
    }
    return sent;
}

} // namespace

class tst_VideoSet : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void recordToJson();
    void writeRecord_data();
    void writeRecord();
    void channelReadAndWrite_data();
    void channelReadAndWrite();
    void writeNeedsAReadOfTheChannel();
    void factoryWriteIsAskedOnce();
    void results_data();
    void results();
};

void tst_VideoSet::init()
{
    fakektnet::reset();
}

void tst_VideoSet::recordToJson()
{
    const std::string text = paramjson::write(VideoSet::recordToJson(recordOf<VideoSetRecord>(colourRecord(3, 1, 200, 63, 255)), 3));
    QCOMPARE(QByteArray::fromStdString(text).trimmed(),
             QByteArray(R"({"Brightness":200,"Chroma":1,"Denoise":2,"chn":3,"contrast":63,"saturation":255,)"
                        R"("sharpness":7})"));
}

void tst_VideoSet::writeRecord_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("expected"); // bytes 8..14 after the write, as hex
    QTest::newRow("the dialog's hue change")
        << QByteArray(R"({"key":4,"Chroma":90,"Brightness":10,"contrast":20,"saturation":30})") << true
        << QByteArray("5a0a141e070204");
    QTest::newRow("absent keys keep the record, absent key writes 0")
        << QByteArray(R"({"Brightness":99})") << true << QByteArray("0b63212c070200");
    QTest::newRow("factory colour: the key, values as given")
        << QByteArray(R"({"key":6,"Chroma":11,"Brightness":22,"contrast":33,"saturation":44})") << true
        << QByteArray("0b16212c070206");
    QTest::newRow("cut to the byte") << QByteArray(R"({"key":1,"Brightness":256,"sharpness":-1})") << true
                                     << QByteArray("0b00212cff0201");
    QTest::newRow("key 5: \"Chroma\" is the play volume, the record stays")
        << QByteArray(R"({"key":5,"Chroma":40,"Brightness":99})") << true << QByteArray("0b16212c070200");
    QTest::newRow("a value that is a text") << QByteArray(R"({"key":1,"Brightness":"9"})") << false
                                            << QByteArray("0b16212c070200");
    QTest::newRow("a key that is a text") << QByteArray(R"({"key":"5","Chroma":40})") << false
                                          << QByteArray("0b16212c070200");
    QTest::newRow("key 5 with a volume that is an object") << QByteArray(R"({"key":5,"Chroma":{}})") << false
                                                           << QByteArray("0b16212c070200");
}

void tst_VideoSet::writeRecord()
{
    QFETCH(QByteArray, input);
    QFETCH(bool, ok);
    QFETCH(QByteArray, expected);
    const QByteArray before = colourRecord(3, 11, 22, 33, 44);
    VideoSetRecord record = recordOf<VideoSetRecord>(before);
    QCOMPARE(VideoSet::writeRecord(parsed(input.toStdString()), &record), ok);
    const QByteArray after(reinterpret_cast<const char *>(&record), sizeof record);
    QCOMPARE(after.mid(8, 7).toHex(), expected);
    // The size, the selector and the reserve are the caller's or the device's.
    QCOMPARE(after.left(8), before.left(8));
    QCOMPARE(after.mid(15), before.mid(15));
}

void tst_VideoSet::channelReadAndWrite_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<quint32>("selector");
    QTest::newRow("channel 0") << 0 << quint32(0x1);
    QTest::newRow("channel 31: bit 31 alone") << 31 << quint32(0x80000000u);
    QTest::newRow("channel 32: 0xFFFF over 32") << 32 << quint32(0xFFFF0020u);
}

void tst_VideoSet::channelReadAndWrite()
{
    QFETCH(int, channel);
    QFETCH(quint32, selector);
    QByteArrayList records;
    for (int c = 0; c <= channel; ++c)
        records.append(colourRecord(c, quint8(c), 50, 60, 70));
    scriptPage(records);
    VideoSet page;
    TestParamConnection device(4);
    page.connection = &device;
    const Json::Value read = parsed(page.getChannelParam(channel));
    QCOMPARE(read["chn"].asInt(), channel);
    QCOMPARE(read["Chroma"].asInt(), channel);
    QCOMPARE(read["Brightness"].asInt(), 50);
    QCOMPARE(read["contrast"].asInt(), 60);
    QCOMPARE(read["saturation"].asInt(), 70);

    QCOMPARE(page.setChannelParam(channel, R"({"key":2,"Chroma":1,"Brightness":2,"contrast":3,"saturation":4})"), 1);
    // The write follows the read: no second query.
    QCOMPARE(fakektnet::callsOf("KTNetQueryParam").size(), 1);
    const QByteArrayList sent = sentRecords();
    QCOMPARE(sent.size(), 1);
    const VideoSetRecord written = recordOf<VideoSetRecord>(sent[0]);
    QCOMPARE(written.StructSize, 32u);
    QCOMPARE(written.ChannelMask, selector);
    QCOMPARE(sent[0].mid(8, 7).toHex(), QByteArray("01020304070202"));
    QCOMPARE(sent[0].mid(15), records[channel].mid(15));
}

void tst_VideoSet::writeNeedsAReadOfTheChannel()
{
    scriptPage({colourRecord(0, 1, 1, 1, 1, 3, 1), colourRecord(1, 5, 6, 7, 8, 9, 4)});
    VideoSet page;
    TestParamConnection device(4);
    TestParamConnection other(4);
    const std::string write = R"({"key":1,"Chroma":5,"Brightness":100,"contrast":7,"saturation":8})";
    // Nothing read on this connection, or another channel read: nothing is
    // sent, and channel 0's record never goes out as channel 1's.
    page.connection = &device;
    QCOMPARE(page.setChannelParam(1, write), 0);
    QVERIFY(parsed(page.getChannelParam(0)).isObject());
    QCOMPARE(page.setChannelParam(1, write), 0);
    page.connection = &other;
    QCOMPARE(page.setChannelParam(0, write), 0);
    QCOMPARE(fakektnet::callsOf("KTNetSetParam").size(), 0);
    // Channel 1 read on the connection: its own values go back.
    page.connection = &device;
    QVERIFY(parsed(page.getChannelParam(1)).isObject());
    QCOMPARE(page.setChannelParam(1, write), 1);
    const QByteArrayList sent = sentRecords();
    QCOMPARE(sent.size(), 1);
    QCOMPARE(recordOf<VideoSetRecord>(sent[0]).ChannelMask, 0x2u);
    QCOMPARE(sent[0].mid(8, 7).toHex(), QByteArray("05640708090401"));
}

void tst_VideoSet::factoryWriteIsAskedOnce()
{
    scriptPage({colourRecord(0, 10, 20, 30, 40)});
    VideoSet page;
    TestParamConnection device(4);
    page.connection = &device;
    QVERIFY(parsed(page.getChannelParam(0)).isObject());
    QCOMPARE(page.setChannelParam(0, R"({"key":6,"Chroma":10,"Brightness":20,"contrast":30,"saturation":40})"), 1);
    // After the reset only the device knows the values: a write needs a new
    // read, and then carries no factory key.
    const std::string write = R"({"key":3,"Chroma":50,"Brightness":128,"contrast":128,"saturation":9})";
    QCOMPARE(page.setChannelParam(0, write), 0);
    scriptPage({colourRecord(0, 50, 128, 128, 128)});
    QVERIFY(parsed(page.getChannelParam(0)).isObject());
    QCOMPARE(page.setChannelParam(0, write), 1);
    const QByteArrayList sent = sentRecords();
    QCOMPARE(sent.size(), 2);
    QCOMPARE(int(recordOf<VideoSetRecord>(sent[0]).OperKey), 6);
    QCOMPARE(sent[1].mid(8, 7).toHex(), QByteArray("32808009070203"));
}

void tst_VideoSet::results_data()
{
    QTest::addColumn<int>("queryResult");
    QTest::addColumn<int>("setResult");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("read");
    QTest::addColumn<int>("written");
    QTest::addColumn<int>("sets");
    QTest::newRow("done") << 1 << 1 << R"({"key":4,"Chroma":1})" << "" << 1 << 1;
    QTest::newRow("set refused") << 1 << 2 << R"({"key":4,"Chroma":1})" << "" << 2 << 1;
    QTest::newRow("set failed") << 1 << 0 << R"({"key":4,"Chroma":1})" << "" << 0 << 1;
    QTest::newRow("read failed: nothing written") << 0 << 1 << R"({"key":4,"Chroma":1})" << "err" << 0 << 0;
    QTest::newRow("read refused: nothing written") << 2 << 1 << R"({"key":4,"Chroma":1})" << "no_right" << 0 << 0;
    QTest::newRow("null text") << 1 << 1 << "null" << "" << 0 << 0;
    QTest::newRow("not JSON") << 1 << 1 << "{Chroma" << "" << 0 << 0;
    QTest::newRow("an array at the top") << 1 << 1 << R"([{"key":4,"Chroma":1}])" << "" << 0 << 0;
    QTest::newRow("a number at the top") << 1 << 1 << "4" << "" << 0 << 0;
    QTest::newRow("a value that is a text") << 1 << 1 << R"({"key":4,"Chroma":"1"})" << "" << 0 << 0;
}

void tst_VideoSet::results()
{
    QFETCH(int, queryResult);
    QFETCH(int, setResult);
    QFETCH(QString, text);
    QFETCH(QString, read);
    QFETCH(int, written);
    QFETCH(int, sets);
    scriptPage({colourRecord(0, 1, 2, 3, 4)}, queryResult, setResult);
    VideoSet page;
    TestParamConnection device(4);
    page.connection = &device;
    const std::string answer = page.getChannelParam(0);
    if (read.isEmpty())
        QVERIFY(parsed(answer).isObject());
    else
        QCOMPARE(QString::fromStdString(answer), read);
    QCOMPARE(page.setChannelParam(0, text.toStdString()), written);
    QCOMPARE(fakektnet::callsOf("KTNetSetParam").size(), sets);
}

QTEST_GUILESS_MAIN(tst_VideoSet)
#include "tst_videoset.moc"
