// The video pages: the picture colour page (508) with the play library's
// volume it reports and sets, and the privacy covers (509), whose records go
// to JSON and back on hand-written record fixtures (videofixtures.py); then
// end to end through the request thread to simulated devices on 127.0.0.1,
// checked on the device's records.
#include "pagefailurechecks.h"
#include "paramdevsim.h"
#include "recordfixtures.h"

#include "params/paramjson.h"
#include "params/videocover.h"
#include "params/videooutput.h"
#include "params/voicectrl.h"
#include "params/zerochannel.h"

#include <ktplay/ktplay.h>

#include <QtTest>

namespace {

const int kColour = 508;
const int kSelectorAt = 4;
const int kOperKeyAt = 14;
const int kCover = 509;
const int kVoice = 581;
const int kZero = 601;
const int kOutput = 807;

using recordfixtures::parsed;
using recordfixtures::recordOf;
using recordfixtures::textOf;

QString jsonText(const Json::Value &value)
{
    return QString::fromStdString(paramjson::write(value)).trimmed();
}

QByteArray coverFixture(const QString &name)
{
    static const recordfixtures::File fixtures(QStringLiteral("videofixtures.json"));
    return fixtures.bytes(name);
}

// `bytes` with `patch` written over it at `at`.
QByteArray patched(QByteArray bytes, int at, const QByteArray &patch)
{
    bytes.replace(at, patch.size(), patch);
    return bytes;
}

QByteArray int32s(std::initializer_list<qint32> values)
{
    QByteArray bytes;
    for (qint32 value : values) {
        for (int i = 0; i < 4; ++i)
            bytes.append(char((quint32(value) >> (8 * i)) & 0xFF));
    }
    return bytes;
}

// A cover rectangle's five values after its reserved word.
int areaAt(int k)
{
    return 12 + 24 * k + 4;
}

} // namespace

class tst_VideoPages : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void coverRecordToJson_data();
    void coverRecordToJson();
    void coverWriteRecord_data();
    void coverWriteRecord();
    void coverRoundTrip_data();
    void coverRoundTrip();
    void coverDeviceFailures_data();
    void coverDeviceFailures();
    void coverSetNeedsAGetOnItsOwnConnection();
    void coverElementsBeyondTheRecordsAreIgnored();
    void audioAndZeroChannelWrites_data();
    void audioAndZeroChannelWrites();
    void videoOutputWrites_data();
    void videoOutputWrites();
    void deviceRecordPagesOnTheDevice_data();
    void deviceRecordPagesOnTheDevice();
    void deviceRecordFailures_data();
    void deviceRecordFailures();
    void deviceRecordSetNeedsAGetOnItsOwnConnection_data();
    void deviceRecordSetNeedsAGetOnItsOwnConnection();
    void playVolumeKeySetsTheLibraryVolume_data();
    void playVolumeKeySetsTheLibraryVolume();
    void channelFailures_data();
    void channelFailures();
    void colourSetNeedsAReadOnItsOwnConnection();
    void refusedTextsSendNothing_data();
    void refusedTextsSendNothing();
    void deviceDroppedDuringAGet_data();
    void deviceDroppedDuringAGet();

private:
    ParamDevsim m_sim;
};

void tst_VideoPages::initTestCase()
{
    QVERIFY2(m_sim.start(), qPrintable(m_sim.errorText()));
}

void tst_VideoPages::cleanupTestCase()
{
    m_sim.stop();
}

void tst_VideoPages::audioAndZeroChannelWrites_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("expected"); // the record afterwards; empty: as before
    const QByteArray voice = coverFixture("voice");
    const QByteArray zero = coverFixture("zero");
    QTest::newRow("581: the device's sampling and encodings stay; a missing volume writes 0")
        << kVoice << R"({"VoiceCtrl":0,"LineOutVolume":90,"AdecEncoding":1,"AudioSampleRate":2,"AudioSampleEnable":0,"AdecEncodingSupport":0})"
        << true << patched(patched(voice, 4, QByteArray::fromHex("00005a01")), 10, QByteArray::fromHex("02"));
    QTest::newRow("581: a volume that is a text") << kVoice << R"({"MicInVolume":"40"})" << false << QByteArray();
    QByteArray shortName = patched(zero, 4, QByteArray("Hall").leftJustified(64, '\0'));
    shortName = patched(shortName, 68, QByteArray::fromHex("01190201060409"));
    shortName = patched(shortName, 80, QByteArray(256, '\0'));
    QTest::newRow("601: a short name leaves the rest zero; no list clears it")
        << kZero << R"({"ChnName":"Hall","Position":1,"fps":25,"resolution":2,"zeroChnSwitch":1,"bitrate":6,"SplitMode":4,"DwellTime":9})"
        << true << shortName;
    QByteArray longName = patched(zero, 4, QByteArray(64, 'a'));
    longName = patched(longName, 68, QByteArray(7, '\0'));
    longName = patched(longName, 80, QByteArray(256, '\0'));
    longName = patched(longName, 80, QByteArray::fromHex("0102"));
    QTest::newRow("601: a 70-byte name keeps 64 bytes; a list of two clears the rest")
        << kZero << QStringLiteral(R"({"ChnName":"%1","ChnList":[1,2]})").arg(QString(70, QLatin1Char('a'))) << true
        << longName;
    QByteArray wholeCharacters = patched(zero, 4, QByteArray(62, 'b') + QByteArray("\xc3\xbc"));
    wholeCharacters = patched(wholeCharacters, 68, QByteArray(7, '\0'));
    wholeCharacters = patched(wholeCharacters, 80, QByteArray(256, '\0'));
    QTest::newRow("601: a name ends on a whole character")
        << kZero << QStringLiteral(R"({"ChnName":"%1\u00fc\u00fc"})").arg(QString(62, QLatin1Char('b'))) << true
        << wholeCharacters;
    QTest::newRow("601: a name that is an object") << kZero << R"({"ChnName":{}})" << false << QByteArray();
    QTest::newRow("601: a list entry that is a text") << kZero << R"({"ChnList":["1"]})" << false << QByteArray();
    QTest::newRow("601: a list that is an object") << kZero << R"({"ChnList":{"0":1}})" << false << QByteArray();
}

void tst_VideoPages::audioAndZeroChannelWrites()
{
    QFETCH(int, page);
    QFETCH(QString, input);
    QFETCH(bool, ok);
    QFETCH(QByteArray, expected);
    QByteArray before;
    QByteArray after;
    if (page == kVoice) {
        before = coverFixture("voice");
        VoiceCtrlRecord record = recordOf<VoiceCtrlRecord>(before);
        QCOMPARE(VoiceCtrl::writeRecord(parsed(input), &record), ok);
        after = recordfixtures::bytesOf(record);
    } else {
        before = coverFixture("zero");
        ZeroChannelRecord record = recordOf<ZeroChannelRecord>(before);
        QCOMPARE(ZeroChannel::writeRecord(parsed(input), &record), ok);
        after = recordfixtures::bytesOf(record);
    }
    QCOMPARE(after.toHex(), (expected.isEmpty() ? before : expected).toHex());
}

void tst_VideoPages::videoOutputWrites_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("expected"); // the record afterwards; empty: as before
    const QByteArray output = coverFixture("output");
    const Json::Value read = VideoOutput::recordToJson(recordOf<VideoOutputRecord>(output));
    Json::Value overscan = read;
    overscan["HDMIOverscan"] = 0;
    overscan["UseMask"][0] = 0;
    overscan["OutputDevFlag"] = 0;
    QTest::newRow("what a read shows with the overscan changed: only that byte; the offers stay")
        << jsonText(overscan) << true << patched(output, 84, QByteArray(1, '\0'));
    QByteArray bare = patched(output, 56, QByteArray(28, '\0'));
    bare = patched(bare, 84, QByteArray(1, char(2)));
    bare = patched(bare, 86, QByteArray(2 + 8 + 32 + 1024 + 8, '\0'));
    QTest::newRow("the overscan alone: lists and spot values cleared, HideNCD and IsSpot kept")
        << R"({"HDMIOverscan":2})" << true << bare;
    Json::Value last = read;
    last["VideoIndex"][3][255] = 7;
    last["VideoIndex"][0].resize(2);
    last["IsSpot"] = Json::Value();
    QByteArray lastEntry = patched(output, 128 + 3 * 256 + 255, QByteArray(1, char(7)));
    lastEntry = patched(lastEntry, 128 + 2, QByteArray(254, '\0'));
    QTest::newRow("the last list entry written; a short list cleared after its end; IsSpot null kept")
        << jsonText(last) << true << lastEntry;
    QTest::newRow("a sequence time that is a text") << R"({"AutoSEQTime":["5"]})" << false << QByteArray();
    QTest::newRow("a channel list that is a number") << R"({"VideoIndex":[5]})" << false << QByteArray();
    QTest::newRow("a list entry that is a text") << R"({"VideoIndex":[["x"]]})" << false << QByteArray();
    QTest::newRow("HideNCD a text") << R"({"HideNCD":"1"})" << false << QByteArray();
}

void tst_VideoPages::videoOutputWrites()
{
    QFETCH(QString, input);
    QFETCH(bool, ok);
    QFETCH(QByteArray, expected);
    const QByteArray before = coverFixture("output");
    VideoOutputRecord record = recordOf<VideoOutputRecord>(before);
    QCOMPARE(VideoOutput::writeRecord(parsed(input), &record), ok);
    QCOMPARE(recordfixtures::bytesOf(record).toHex(), (expected.isEmpty() ? before : expected).toHex());
}

void tst_VideoPages::deviceRecordPagesOnTheDevice_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<int>("at");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("581 recorder: microphone volume") << "nvr" << kVoice << "MicInVolume" << QJsonValue(77) << 5
                                                     << QByteArray::fromHex("4d");
    QTest::newRow("581 camera: line-out volume") << "ipc" << kVoice << "LineOutVolume" << QJsonValue(9) << 6
                                                 << QByteArray::fromHex("09");
    QTest::newRow("601 hybrid recorder: the name") << "hvr" << kZero << "ChnName" << QJsonValue("Halle \u00fc") << 4
                                                   << QByteArray("Halle \xc3\xbc").leftJustified(64, '\0');
    QTest::newRow("601 recorder: the switch") << "nvr" << kZero << "zeroChnSwitch" << QJsonValue(1) << 71
                                              << QByteArray::fromHex("01");
    QTest::newRow("807 hybrid recorder: the overscan") << "hvr" << kOutput << "HDMIOverscan" << QJsonValue(1) << 84
                                                       << QByteArray::fromHex("01");
}

// What a get shows goes back with one value changed: on the device only that
// value's bytes differ, and a get of the factory values shows the change too.
void tst_VideoPages::deviceRecordPagesOnTheDevice()
{
    QFETCH(QString, device);
    QFETCH(int, page);
    QFETCH(QString, key);
    QFETCH(QJsonValue, value);
    QFETCH(int, at);
    QFETCH(QByteArray, bytes);
    QByteArray before;
    QVERIFY(m_sim.records(device, page, &before, nullptr));
    const ParamDevsim::Reply got = m_sim.get(device, page);
    QCOMPARE(got.result, 0);
    QJsonObject object = got.document().object();
    object.insert(key, value);
    QCOMPARE(m_sim.set(device, page, recordfixtures::textOf(object)).result, 0);
    QByteArray after;
    QVERIFY(m_sim.records(device, page, &after, nullptr));
    QCOMPARE(after.toHex(), patched(before, at, bytes).toHex());
    QCOMPARE(m_sim.get(device, page, 1200).document().object().value(key), value);
}

void tst_VideoPages::deviceRecordFailures_data()
{
    pagefailures::addDeviceFailureRows({kVoice, kZero, kOutput});
}

void tst_VideoPages::deviceRecordFailures()
{
    pagefailures::deviceFailure(m_sim, "hvr");
}

void tst_VideoPages::deviceRecordSetNeedsAGetOnItsOwnConnection_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("581") << kVoice;
    QTest::newRow("601") << kZero;
    QTest::newRow("807") << kOutput;
}

void tst_VideoPages::deviceRecordSetNeedsAGetOnItsOwnConnection()
{
    QFETCH(int, page);
    pagefailures::setNeedsAGetOnItsOwnConnection(m_sim, pagefailures::Read(page), "{}");
}

void tst_VideoPages::playVolumeKeySetsTheLibraryVolume_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("channel");
    QTest::addColumn<quint32>("selector");
    QTest::newRow("recorder, channel 2") << "nvr" << 2 << quint32(4);
    QTest::newRow("hybrid recorder, channel 2") << "hvr" << 2 << quint32(4);
    QTest::newRow("camera, channel 0") << "ipc" << 0 << quint32(1);
}

// Key 5 takes "Chroma" as this computer's play volume: the library's volume
// follows, and the channel's record goes to the device with its colour as
// read, only its selector named.
void tst_VideoPages::playVolumeKeySetsTheLibraryVolume()
{
    QFETCH(QString, device);
    QFETCH(int, channel);
    QFETCH(quint32, selector);
    QCOMPARE(KTPlaySetPlayVolume(50), 0);
    QList<QByteArray> before;
    QVERIFY(m_sim.records(device, kColour, nullptr, &before));
    QVERIFY(before.size() > channel);

    const ParamDevsim::Reply got = m_sim.get(device, kColour, channel);
    QCOMPARE(got.result, 0);
    QJsonObject colour = got.document().object();
    QCOMPARE(colour.value("sound").toInt(-1), 50);
    const int hue = colour.value("Chroma").toInt(-1);
    QVERIFY(hue != 40);

    colour.insert("key", 5);
    colour.insert("Chroma", 40);
    colour.insert("Brightness", 3);
    const int sets = m_sim.setCount(device, kColour);
    QCOMPARE(m_sim.set(device, kColour, textOf(colour), channel).result, 0);
    QCOMPARE(KTPlayGetPlayVolume(), 40);
    QCOMPARE(m_sim.setCount(device, kColour), sets + 1);

    QList<QByteArray> after;
    QVERIFY(m_sim.records(device, kColour, nullptr, &after));
    QByteArray expected = before.at(channel);
    for (int i = 0; i < 4; ++i)
        expected[kSelectorAt + i] = char((selector >> (8 * i)) & 0xFF);
    expected[kOperKeyAt] = 0;
    QCOMPARE(after.at(channel).toHex(), expected.toHex());
    for (int other = 0; other < before.size(); ++other) {
        if (other != channel)
            QCOMPARE(after.at(other).toHex(), before.at(other).toHex());
    }

    const QJsonObject reread = m_sim.get(device, kColour, channel).document().object();
    QCOMPARE(reread.value("sound").toInt(-1), 40);
    QCOMPARE(reread.value("Chroma").toInt(-1), hue);

    // A volume outside 0 to 100 leaves the library's volume as it is.
    colour.insert("Chroma", 101);
    QCOMPARE(m_sim.set(device, kColour, textOf(colour), channel).result, 0);
    QCOMPARE(KTPlayGetPlayVolume(), 40);
    QCOMPARE(KTPlaySetPlayVolume(50), 0);
}

void tst_VideoPages::channelFailures_data()
{
    QTest::addColumn<int>("injected");
    QTest::addColumn<bool>("onSet");
    QTest::addColumn<int>("result");
    QTest::newRow("get fails") << 0 << false << -1;
    QTest::newRow("set fails") << 0 << true << -1;
    QTest::newRow("get refused") << 2 << false << -18;
    QTest::newRow("set refused") << 2 << true << -18;
}

// The device failing or refusing a one-channel read or write gives the
// entry's result; a failed read sends nothing.
void tst_VideoPages::channelFailures()
{
    QFETCH(int, injected);
    QFETCH(bool, onSet);
    QFETCH(int, result);
    const int channel = 1;
    const ParamDevsim::Reply got = m_sim.get("hvr", kColour, channel);
    QCOMPARE(got.result, 0);
    QJsonObject colour = got.document().object();
    colour.insert("key", 1);
    QVERIFY(m_sim.failNext("hvr", kColour, injected, onSet));
    const int sets = m_sim.setCount("hvr", kColour);
    if (onSet) {
        QCOMPARE(m_sim.set("hvr", kColour, textOf(colour), channel).result, result);
        QCOMPARE(m_sim.setCount("hvr", kColour), sets + 1);
        return;
    }
    QCOMPARE(m_sim.get("hvr", kColour, channel).result, result);
    QCOMPARE(m_sim.setCount("hvr", kColour), sets);
}

// A fresh camera connection that read nothing, or read another channel,
// sends nothing, also with the recorder's reply text; its own read of the
// channel lets the write go out.
void tst_VideoPages::colourSetNeedsAReadOnItsOwnConnection()
{
    QVERIFY(m_sim.reconnect("ipc"));
    const int sets = m_sim.setCount("ipc", kColour);
    QCOMPARE(m_sim.set("ipc", kColour, "{\"key\": 1, \"Brightness\": 9}", 0).result, -1);
    const ParamDevsim::Reply recorder = m_sim.get("nvr", kColour, 0);
    QCOMPARE(recorder.result, 0);
    QJsonObject colour = recorder.document().object();
    colour.insert("key", 1);
    QCOMPARE(m_sim.set("ipc", kColour, textOf(colour), 0).result, -1);
    QCOMPARE(m_sim.setCount("ipc", kColour), sets);
    const ParamDevsim::Reply own = m_sim.get("ipc", kColour, 0);
    QCOMPARE(own.result, 0);
    colour = own.document().object();
    colour.insert("key", 1);
    QCOMPARE(m_sim.set("ipc", kColour, textOf(colour), 0).result, 0);
    QCOMPARE(m_sim.setCount("ipc", kColour), sets + 1);
}

void tst_VideoPages::refusedTextsSendNothing_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("text");
    pagefailures::addCommonRefusedRows({kCover});
    pagefailures::addCommonRefusedRows({kVoice, kZero, kOutput}, false);
    QTest::newRow("509: an element that is a text") << kCover << "[\"x\"]";
    QTest::newRow("509: a rectangle's switch that is a text")
        << kCover << "[{\"VideoCoverArea\": [{\"CoverSwitch\": \"1\"}]}]";
    QTest::newRow("508: null") << kColour << "null";
    QTest::newRow("508: no JSON") << kColour << "{\"key\": 1, ";
    QTest::newRow("508: an array at the top") << kColour << "[{\"key\": 1, \"Brightness\": 9}]";
    QTest::newRow("508: a value that is a text") << kColour << "{\"key\": 1, \"Brightness\": \"9\"}";
    QTest::newRow("508: a key that is an object") << kColour << "{\"key\": {}, \"Brightness\": 9}";
    QTest::newRow("508: key 5 with a volume that is a text") << kColour << "{\"key\": 5, \"Chroma\": \"40\"}";
}

void tst_VideoPages::refusedTextsSendNothing()
{
    QFETCH(int, page);
    QFETCH(QString, text);
    if (page != kColour) {
        pagefailures::refusedTextSendsNothing(m_sim, "nvr", pagefailures::Read(page), text);
        return;
    }
    // The colour page is read and written one channel at a time.
    QCOMPARE(KTPlaySetPlayVolume(50), 0);
    QCOMPARE(m_sim.get("nvr", kColour, 0).result, 0);
    const int sets = m_sim.setCount("nvr", kColour);
    QCOMPARE(m_sim.set("nvr", kColour, text, 0).result, -1);
    QCOMPARE(m_sim.setCount("nvr", kColour), sets);
    QCOMPARE(KTPlayGetPlayVolume(), 50);
}

void tst_VideoPages::deviceDroppedDuringAGet_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("type");
    QTest::newRow("508, channel 1") << kColour << 1;
    QTest::newRow("509") << kCover << 1000;
    QTest::newRow("581") << kVoice << 1000;
    QTest::newRow("601") << kZero << 1000;
    QTest::newRow("807") << kOutput << 1000;
}

void tst_VideoPages::deviceDroppedDuringAGet()
{
    QFETCH(int, page);
    QFETCH(int, type);
    pagefailures::droppedDuringAGet(m_sim, "hvr", pagefailures::Read(page, type));
}

void tst_VideoPages::coverRecordToJson_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("coverSwitch");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("area3");  // "VideoCoverArea"[3], empty: no such key
    QTest::addColumn<QString>("grid");   // "regionSonix" first and last, empty: no such key
    QTest::addColumn<int>("mosaic");
    QTest::addColumn<int>("width");
    QTest::newRow("rectangles") << "areas" << 1 << 0 << R"({"CoverSwitch":1,"h":36,"w":64,"x":300,"y":53})"
                                << "0 0" << 3 << 1920;
    QTest::newRow("the grid, rectangles of zeros")
        << "grid" << 2 << 1 << R"({"CoverSwitch":0,"h":0,"w":0,"x":0,"y":0})" << "1 48" << 0 << 704;
    QTest::newRow("mode 2: neither") << "mode2" << 1 << 2 << "" << "" << 1 << 1280;
}

void tst_VideoPages::coverRecordToJson()
{
    QFETCH(QString, fixture);
    QFETCH(int, coverSwitch);
    QFETCH(int, mode);
    QFETCH(QString, area3);
    QFETCH(QString, grid);
    QFETCH(int, mosaic);
    QFETCH(int, width);
    const QByteArray bytes = coverFixture(fixture);
    QCOMPARE(bytes.size(), 308);
    const Json::Value json = VideoCover::recordToJson(recordOf<VideoCoverRecord>(bytes), 4, 0);
    QCOMPARE(json["ch"].asInt(), 4);
    QCOMPARE(json["VideoCoverSwitch"].asInt(), coverSwitch);
    QCOMPARE(json["ShelterMode"].asInt(), mode);
    QCOMPARE(json["mosaicLevel"].asInt(), mosaic);
    QCOMPARE(json["resWidth"].asInt(), width);
    QCOMPARE(json.isMember("VideoCoverArea"), !area3.isEmpty());
    QCOMPARE(json.isMember("regionSonix"), !grid.isEmpty());
    if (!area3.isEmpty()) {
        QCOMPARE(json["VideoCoverArea"].size(), 8u);
        QCOMPARE(jsonText(json["VideoCoverArea"][3]), area3);
        QCOMPARE(json["regionSonix"].size(), 48u);
        QCOMPARE(QStringLiteral("%1 %2").arg(json["regionSonix"][0].asInt()).arg(json["regionSonix"][47].asInt()),
                 grid);
    }
    // The further rectangles in every mode, negative values as they are.
    QCOMPARE(json["VideoCoverArea2"].size(), 4u);
    QCOMPARE(jsonText(json["VideoCoverArea2"][1]), QStringLiteral(R"({"CoverSwitch":0,"h":5,"w":5,"x":-1,"y":0})"));
}

void tst_VideoPages::coverWriteRecord_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("expected"); // the record afterwards; empty: as before
    const QByteArray areas = coverFixture("areas");
    const QByteArray grid = coverFixture("grid");
    const QByteArray mode2 = coverFixture("mode2");
    const QByteArray zeroGrid(48, '\0');

    QTest::newRow("switch 5 sets the switch bits to 1; the grid absent writes zeros")
        << "grid" << R"({"VideoCoverSwitch":5})" << true
        << patched(patched(grid, 8, QByteArray(1, char(0xF5))), 12, zeroGrid);
    QTest::newRow("three rectangles rewrite areas 0 to 2 and keep the rest")
        << "areas" << R"({"VideoCoverSwitch":1,"VideoCoverArea":[{"CoverSwitch":0,"x":1,"y":2,"w":3,"h":4},{},{"x":-5}]})"
        << true
        << patched(patched(patched(areas, areaAt(0), int32s({0, 1, 2, 3, 4})), areaAt(1), int32s({0, 0, 0, 0, 0})),
                   areaAt(2), int32s({0, -5, 0, 0, 0}));
    QTest::newRow("rectangles: the grid is not read")
        << "areas" << R"({"VideoCoverSwitch":1,"regionSonix":[9,9,9]})" << true << areas;
    QTest::newRow("grid: the rectangles are not read")
        << "grid" << R"({"VideoCoverSwitch":2,"regionSonix":[9,8],"VideoCoverArea":[{"x":5}]})" << true
        << patched(patched(grid, 12, zeroGrid), 12, QByteArray::fromHex("0908"));
    QTest::newRow("mode 2: neither; further rectangles and mosaic written, the device's values not")
        << "mode2"
        << R"({"VideoCoverSwitch":1,"VideoCoverArea":[{"x":5}],"regionSonix":[1],"VideoCoverArea2":[{"x":9,"y":9,"w":9,"h":9}],)"
           R"("mosaicLevel":6,"ShelterMode":0,"VideoCoverNum":0,"resWidth":1,"resHeight":1})"
        << true << patched(patched(mode2, 204 + 4, int32s({0, 9, 9, 9, 9})), 11, QByteArray(1, char(6)));
    QByteArray nineAreas = areas;
    for (int k = 0; k < 8; ++k)
        nineAreas = patched(nineAreas, areaAt(k), int32s({0, 1, 0, 0, 0}));
    QTest::newRow("nine rectangles: the ninth goes nowhere")
        << "areas" << R"({"VideoCoverSwitch":1,"VideoCoverArea":[{"x":1},{"x":1},{"x":1},{"x":1},{"x":1},{"x":1},{"x":1},{"x":1},{"x":1}]})"
        << true << nineAreas;
    QTest::newRow("a switch that is a text") << "areas" << R"({"VideoCoverSwitch":"1"})" << false << QByteArray();
    QTest::newRow("an object where the rectangles are read")
        << "areas" << R"({"VideoCoverArea":{"x":1}})" << false << QByteArray();
    QTest::newRow("a rectangle that is a number") << "areas" << R"({"VideoCoverArea":[7]})" << false << QByteArray();
    QTest::newRow("a coordinate that is a text")
        << "areas" << R"({"VideoCoverArea2":[{"x":"1"}]})" << false << QByteArray();
    QTest::newRow("a grid byte that is an object") << "grid" << R"({"regionSonix":[{}]})" << false << QByteArray();
    QTest::newRow("a mosaic level that is an array") << "mode2" << R"({"mosaicLevel":[]})" << false << QByteArray();
}

void tst_VideoPages::coverWriteRecord()
{
    QFETCH(QString, fixture);
    QFETCH(QString, input);
    QFETCH(bool, ok);
    QFETCH(QByteArray, expected);
    const QByteArray before = coverFixture(fixture);
    VideoCoverRecord record = recordOf<VideoCoverRecord>(before);
    QCOMPARE(VideoCover::writeRecord(parsed(input), 0, &record), ok);
    const QByteArray after = recordfixtures::bytesOf(record);
    QCOMPARE(after.toHex(), (expected.isEmpty() ? before : expected).toHex());
}

void tst_VideoPages::coverRoundTrip_data()
{
    QTest::addColumn<QString>("device");
    QTest::newRow("recorder") << "nvr";
    QTest::newRow("camera") << "ipc";
    QTest::newRow("hybrid recorder: the grid of an analogue channel") << "hvr";
}

// What a get shows goes back unchanged but for the edited values, on the
// device byte for byte; a one-channel read then shows the new value.
void tst_VideoPages::coverRoundTrip()
{
    QFETCH(QString, device);
    QList<QByteArray> before;
    QVERIFY(m_sim.records(device, kCover, nullptr, &before));
    const ParamDevsim::Reply got = m_sim.get(device, kCover);
    QCOMPARE(got.result, 0);
    QJsonArray covers = got.document().array();
    QCOMPARE(covers.size(), before.size());
    QJsonObject first = covers.at(0).toObject();
    first.insert("mosaicLevel", 5);
    QJsonArray further = first.value("VideoCoverArea2").toArray();
    QJsonObject second = further.at(1).toObject();
    second.insert("x", 33);
    further.replace(1, second);
    first.insert("VideoCoverArea2", further);
    covers.replace(0, first);
    QCOMPARE(m_sim.set(device, kCover, recordfixtures::textOf(covers)).result, 0);

    QList<QByteArray> after;
    QVERIFY(m_sim.records(device, kCover, nullptr, &after));
    QList<QByteArray> expected = before;
    expected[0] = patched(patched(expected[0], 11, QByteArray(1, char(5))), 204 + 24 + 8, int32s({33}));
    QCOMPARE(after, expected);
    const ParamDevsim::Reply channel = m_sim.get(device, kCover, 0);
    QCOMPARE(channel.result, 0);
    QCOMPARE(channel.document().object().value("mosaicLevel").toInt(), 5);
}

void tst_VideoPages::coverDeviceFailures_data()
{
    pagefailures::addDeviceFailureRows({kCover});
}

void tst_VideoPages::coverDeviceFailures()
{
    pagefailures::deviceFailure(m_sim, "hvr");
}

void tst_VideoPages::coverSetNeedsAGetOnItsOwnConnection()
{
    pagefailures::setNeedsAGetOnItsOwnConnection(m_sim, pagefailures::Read(kCover));
}

void tst_VideoPages::coverElementsBeyondTheRecordsAreIgnored()
{
    pagefailures::elementsBeyondTheRecordsAreIgnored(m_sim, kCover, 1, 1, QJsonObject{{"mosaicLevel", 9}});
}

QTEST_GUILESS_MAIN(tst_VideoPages)
#include "tst_videopages.moc"
