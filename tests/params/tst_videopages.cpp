// The video pages: the picture colour page (508) with the play library's
// volume it reports and sets, the privacy covers (509) and the regions of
// interest (591), whose records go to JSON and back on hand-written record
// fixtures (videofixtures.py); then end to end through the request thread to
// simulated devices on 127.0.0.1, checked on the device's records.
#include "pagefailurechecks.h"
#include "paramdevsim.h"
#include "recordfixtures.h"

#include "params/image/videocover.h"
#include "params/image/videoroi.h"
#include "params/image/voicectrl.h"
#include "params/image/zerochannel.h"
#include "params/paramjson.h"
#include "params/system/videooutput.h"

#include <ktplay/ktplay.h>

#include <QtTest>

namespace {

const int kColour = 508;
// Byte offset of the four-byte channel selector in a colour record, low byte first.
const int kSelectorAt = 4;
// Byte offset in a colour record of a byte that a write is expected to leave at 0.
const int kDefaultRequestAt = 12;
const int kCover = 509;
const int kRoi = 591;
const int kVoice = 581;
const int kZero = 601;
const int kOutput = 807;

using recordfixtures::parsed;
using recordfixtures::recordOf;
using recordfixtures::textOf;

// The writer ends its text with a line break, which is trimmed so that the result can be compared
// with one-line literals.
QString jsonText(const Json::Value &value)
{
    return QString::fromStdString(paramjson::write(value)).trimmed();
}

QByteArray videoFixture(const QString &name)
{
    // Function-local static: the fixture file is opened on the first call and then shared by all
    // rows, including those built in the _data functions.
    static const recordfixtures::File fixtures(QStringLiteral("videofixtures.json"));
    return fixtures.bytes(name);
}

// `bytes` with `patch` written over it at `at`.
QByteArray patched(QByteArray bytes, int at, const QByteArray &patch)
{
    // Replaces as many bytes as the patch holds, so the length stays the same as long as the patch
    // ends inside the record. `bytes` is a copy, so the caller's fixture is not changed.
    bytes.replace(at, patch.size(), patch);
    return bytes;
}

// Packs the values low byte first whatever the host's byte order. The cast to unsigned keeps the
// two's complement bits: -5 becomes fb ff ff ff.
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
    // The rectangles start at byte 12 and take 24 bytes each, the first four reserved. Rectangle 2
    // therefore has its values at 12 + 48 + 4 = 64.
    return 12 + 24 * k + 4;
}

// Element `element` of `list` with `key` set to `value`.
QJsonArray withValue(QJsonArray list, int element, const QString &key, const QJsonValue &value)
{
    // Qt's JSON containers hand out copies, so the changed object has to be put back with replace;
    // inserting into it alone would leave the list as it was. `element` must exist in the list.
    QJsonObject object = list.at(element).toObject();
    object.insert(key, value);
    list.replace(element, object);
    return list;
}

// Element `element` of `list` with `member` of entry `index` of its array
// `arrayKey` set to `value`.
QJsonArray withNestedValue(QJsonArray list, int element, const QString &arrayKey, int index, const QString &member,
                           const QJsonValue &value)
{
    QJsonObject object = list.at(element).toObject();
    // The inner array is a copy too, so the change is carried outwards step by step: entry, array,
    // element, list.
    object.insert(arrayKey, withValue(object.value(arrayKey).toArray(), index, member, value));
    list.replace(element, object);
    return list;
}

// Stream entries 0 .. count - 1 of the regions of interest.
QByteArrayList roiEntries(int count)
{
    QByteArrayList entries;
    for (int entry = 0; entry < count; ++entry)
        entries << videoFixture(QStringLiteral("roiEntry%1").arg(entry));
    return entries;
}

// Region k of a regions-of-interest record: its five bytes (place, switch,
// quality mode, level, background rate) and its rectangle x, y, w, h.
QByteArray roiRegion(QByteArray record, int k, const QByteArray &head, std::initializer_list<qint32> rectangle)
{
    // Regions start at byte 8 and take 24 bytes each. The five head bytes are followed by three
    // that stay as they are, then the rectangle at + 8. Region 7 starts at 176 and its rectangle
    // ends at 199, right before the frame rate.
    const int at = 8 + 24 * k;
    return patched(patched(record, at, head), at + 8, int32s(rectangle));
}

// The stream type and the maximum frame rate of a regions-of-interest record.
QByteArray roiStream(QByteArray record, qint32 streamType, int maxfps)
{
    // Stream type is the 32-bit value at byte 4; the frame rate is the single byte at 200, so
    // rates above 255 cannot be expressed here.
    return patched(patched(record, 4, int32s({streamType})), 200, QByteArray(1, char(maxfps)));
}

// The record as an empty set element leaves it: each region at its place
// with every written value 0, stream type and frame rate 0; the reserved
// bytes as they were.
QByteArray roiCleared(QByteArray record)
{
    // The head is the place k followed by four zero bytes. The place is not cleared, because a
    // write numbers the regions by position.
    for (int k = 0; k < 8; ++k)
        record = roiRegion(record, k, QByteArray(1, char(k)) + QByteArray(4, '\0'), {0, 0, 0, 0});
    return roiStream(record, 0, 0);
}

// The hybrid recorder holds five stream entries of regions of interest.
QMap<QString, QJsonObject> devicesWithFiveRoiEntries()
{
    // The simulator takes its records as hex text in JSON. Five entries are more than the three
    // the page asks for, so reads and writes can be checked against entries that must stay out of
    // it.
    QJsonArray entries;
    for (const QByteArray &entry : roiEntries(5))
        entries.append(QString::fromLatin1(entry.toHex()));
    const QJsonObject pages{{QString::number(kRoi), QJsonObject{{"channels", entries}}}};
    return {{QStringLiteral("hvr"), QJsonObject{{"params", pages}}}};
}

} // namespace

// One simulator serves the whole class, and what a test writes stays on its devices. Tests that
// write therefore compare with records fetched just before. Qt Test runs the slots in the order
// declared here, which matters where a test expects starting values.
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
    void roiRecordToJson_data();
    void roiRecordToJson();
    void roiWriteRecords_data();
    void roiWriteRecords();
    // Must stay ahead of roiSetOnTheDevice: it expects the starting frame rates 20 and 25 in entry
    // 0, which that test overwrites with 9.
    void roiGetAsksForTheFirstThreeEntries_data();
    void roiGetAsksForTheFirstThreeEntries();
    void roiSetOnTheDevice_data();
    void roiSetOnTheDevice();
    void listDeviceFailures_data();
    void listDeviceFailures();
    void listSetNeedsAGetOnItsOwnConnection_data();
    void listSetNeedsAGetOnItsOwnConnection();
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
    // A failure here makes Qt Test skip the test functions, so a simulator that does not start is
    // reported once, with its own error text.
    QVERIFY2(m_sim.start(devicesWithFiveRoiEntries()), qPrintable(m_sim.errorText()));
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
    const QByteArray voice = videoFixture("voice");
    const QByteArray zero = videoFixture("zero");
    // From byte 4: VoiceCtrl 0, the missing MicInVolume 0, LineOutVolume 90 (0x5a) and
    // AdecEncoding 1; byte 10 takes the 2. The zeros given for AudioSampleEnable and
    // AdecEncodingSupport are expected to change nothing.
    QTest::newRow("581: the device's sampling and encodings stay; a missing volume writes 0")
        << kVoice << R"({"VoiceCtrl":0,"LineOutVolume":90,"AdecEncoding":1,"AudioSampleRate":2,"AudioSampleEnable":0,"AdecEncodingSupport":0})"
        << true << patched(patched(voice, 4, QByteArray::fromHex("00005a01")), 10, QByteArray::fromHex("02"));
    QTest::newRow("581: a volume that is a text") << kVoice << R"({"MicInVolume":"40"})" << false << QByteArray();
    QByteArray shortName = patched(zero, 4, QByteArray("Hall").leftJustified(64, '\0'));
    // Seven single bytes from 68 on: Position 1, fps 25 (0x19), resolution 2, switch 1, bitrate 6,
    // SplitMode 4, DwellTime 9. Bytes 75 to 79 are not patched and so must come through as read.
    shortName = patched(shortName, 68, QByteArray::fromHex("01190201060409"));
    shortName = patched(shortName, 80, QByteArray(256, '\0'));
    QTest::newRow("601: a short name leaves the rest zero; no list clears it")
        << kZero << R"({"ChnName":"Hall","Position":1,"fps":25,"resolution":2,"zeroChnSwitch":1,"bitrate":6,"SplitMode":4,"DwellTime":9})"
        << true << shortName;
    // A name that fills the field has no closing zero byte; 64 bytes is the full width, not 63 and
    // a terminator.
    QByteArray longName = patched(zero, 4, QByteArray(64, 'a'));
    longName = patched(longName, 68, QByteArray(7, '\0'));
    longName = patched(longName, 80, QByteArray(256, '\0'));
    // The list field was zeroed first, so the two entries 1 and 2 are followed by 254 zero bytes
    // whatever the fixture held.
    longName = patched(longName, 80, QByteArray::fromHex("0102"));
    QTest::newRow("601: a 70-byte name keeps 64 bytes; a list of two clears the rest")
        << kZero << QStringLiteral(R"({"ChnName":"%1","ChnList":[1,2]})").arg(QString(70, QLatin1Char('a'))) << true
        << longName;
    // In UTF-8 the input is 62 + 2 + 2 = 66 bytes. The first two-byte character ends exactly at
    // byte 64 and stays; the second would start past the field and is dropped whole.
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
    // The two pages have different record types, so each branch makes its own record; both leave
    // plain bytes for the common comparison.
    if (page == kVoice) {
        before = videoFixture("voice");
        VoiceCtrlRecord record = recordOf<VoiceCtrlRecord>(before);
        QCOMPARE(VoiceCtrl::writeRecord(parsed(input), &record), ok);
        after = recordfixtures::bytesOf(record);
    } else {
        before = videoFixture("zero");
        ZeroChannelRecord record = recordOf<ZeroChannelRecord>(before);
        QCOMPARE(ZeroChannel::writeRecord(parsed(input), &record), ok);
        after = recordfixtures::bytesOf(record);
    }
    // A row without expected bytes demands the record as it was, so a refused text must not leave
    // a partly written record. Hex makes a mismatch readable in the test log.
    QCOMPARE(after.toHex(), (expected.isEmpty() ? before : expected).toHex());
}

void tst_VideoPages::videoOutputWrites_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("expected"); // the record afterwards; empty: as before
    const QByteArray output = videoFixture("output");
    // Starting from a real read gives an input with the page's own keys, so a row has to change
    // only what it is about.
    const Json::Value read = VideoOutput::recordToJson(recordOf<VideoOutputRecord>(output));
    Json::Value overscan = read;
    overscan["HDMIOverscan"] = 0;
    // UseMask and OutputDevFlag are changed in the text as well but are missing from the expected
    // bytes: they report what the device has, and a write must not take them over.
    overscan["UseMask"][0] = 0;
    overscan["OutputDevFlag"] = 0;
    QTest::newRow("what a read shows with the overscan changed: only that byte; the offers stay")
        << jsonText(overscan) << true << patched(output, 84, QByteArray(1, '\0'));
    // Clears bytes 56 to 83, sets byte 84 to 2 and clears 1074 bytes from 86 up to 1159. Byte 85
    // is left out on purpose of the row: it must come through as read.
    QByteArray bare = patched(output, 56, QByteArray(28, '\0'));
    bare = patched(bare, 84, QByteArray(1, char(2)));
    bare = patched(bare, 86, QByteArray(2 + 8 + 32 + 1024 + 8, '\0'));
    QTest::newRow("the overscan alone: lists and spot values cleared, HideNCD and IsSpot kept")
        << R"({"HDMIOverscan":2})" << true << bare;
    Json::Value last = read;
    // Each of the four channel lists takes 256 bytes from byte 128 on, so the last entry of list 3
    // lies at 128 + 768 + 255 = 1151.
    last["VideoIndex"][3][255] = 7;
    // Two entries remain, so bytes 130 to 383, the other 254 of list 0, are expected to be zero.
    last["VideoIndex"][0].resize(2);
    // Null counts as not given here, and for IsSpot that means keeping the device's value, unlike
    // the lists, which are cleared when absent.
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
    const QByteArray before = videoFixture("output");
    VideoOutputRecord record = recordOf<VideoOutputRecord>(before);
    QCOMPARE(VideoOutput::writeRecord(parsed(input), &record), ok);
    // As with the audio pages, an empty expectation stands for the untouched record, so the
    // refused rows also check that nothing was written before the wrong value was met.
    QCOMPARE(recordfixtures::bytesOf(record).toHex(), (expected.isEmpty() ? before : expected).toHex());
}

void tst_VideoPages::deviceRecordPagesOnTheDevice_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("value");
    // `at` and `bytes` say where the changed value lies in the device's record. They are given by
    // hand rather than taken from the struct, so a field that moved would be noticed.
    QTest::addColumn<int>("at");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("581 recorder: microphone volume") << "nvr" << kVoice << "MicInVolume" << QJsonValue(77) << 5
                                                     << QByteArray::fromHex("4d");
    QTest::newRow("581 camera: line-out volume") << "ipc" << kVoice << "LineOutVolume" << QJsonValue(9) << 6
                                                 << QByteArray::fromHex("09");
    // The name is eight bytes in UTF-8, and the rest of the 64-byte field must be zero, so no tail
    // of a longer earlier name stays behind.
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
    // These pages keep one record for the whole device, so the channel list is passed as null; the
    // colour, cover and region tests do it the other way round.
    QVERIFY(m_sim.records(device, page, &before, nullptr));
    const ParamDevsim::Reply got = m_sim.get(device, page);
    QCOMPARE(got.result, 0);
    QJsonObject object = got.document().object();
    object.insert(key, value);
    QCOMPARE(m_sim.set(device, page, recordfixtures::textOf(object)).result, 0);
    QByteArray after;
    QVERIFY(m_sim.records(device, page, &after, nullptr));
    QCOMPARE(after.toHex(), patched(before, at, bytes).toHex());
    // The last argument is the request type: 1200 asks for factory values, 1000 for the whole
    // page, and a small number names a channel.
    QCOMPARE(m_sim.get(device, page, 1200).document().object().value(key), value);
}

void tst_VideoPages::deviceRecordFailures_data()
{
    // The rows come from the same helper set as the check itself, and the test passes no row value
    // on, so the two helpers have to be used as a pair.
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
    // An empty object holds no value of a wrong kind, so the outcome rests on whether this
    // connection has read the page.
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
    // The library's volume belongs to the process and not to a device, so every row starts from a
    // known 50, which the read below must report as "sound".
    QCOMPARE(KTPlaySetPlayVolume(50), 0);
    QList<QByteArray> before;
    QVERIFY(m_sim.records(device, kColour, nullptr, &before));
    QVERIFY(before.size() > channel);

    const ParamDevsim::Reply got = m_sim.get(device, kColour, channel);
    QCOMPARE(got.result, 0);
    QJsonObject colour = got.document().object();
    QCOMPARE(colour.value("sound").toInt(-1), 50);
    const int hue = colour.value("Chroma").toInt(-1);
    // If the device's own value were 40 already, the test could not tell whether the new "Chroma"
    // had wrongly reached the colour record.
    QVERIFY(hue != 40);

    colour.insert("key", 5);
    colour.insert("Chroma", 40);
    // A changed brightness is added on purpose: with key 5 it must not reach the device, and the
    // expected record below keeps the old one.
    colour.insert("Brightness", 3);
    const int sets = m_sim.setCount(device, kColour);
    QCOMPARE(m_sim.set(device, kColour, textOf(colour), channel).result, 0);
    QCOMPARE(KTPlayGetPlayVolume(), 40);
    QCOMPARE(m_sim.setCount(device, kColour), sets + 1);

    QList<QByteArray> after;
    QVERIFY(m_sim.records(device, kColour, nullptr, &after));
    QByteArray expected = before.at(channel);
    // Only these four bytes take the new selector, low byte first: channel 2 gives 04 00 00 00.
    for (int i = 0; i < 4; ++i)
        expected[kSelectorAt + i] = char((selector >> (8 * i)) & 0xFF);
    expected[kDefaultRequestAt] = 0;
    QCOMPARE(after.at(channel).toHex(), expected.toHex());
    // The write goes to one channel, so every other record has to be identical byte for byte.
    for (int other = 0; other < before.size(); ++other) {
        if (other != channel)
            QCOMPARE(after.at(other).toHex(), before.at(other).toHex());
    }

    // A fresh read shows both effects apart: "sound" follows the library's new volume, while
    // "Chroma" is still the device's value.
    const QJsonObject reread = m_sim.get(device, kColour, channel).document().object();
    QCOMPARE(reread.value("sound").toInt(-1), 40);
    QCOMPARE(reread.value("Chroma").toInt(-1), hue);

    // A volume outside 0 to 100 leaves the library's volume as it is.
    colour.insert("Chroma", 101);
    // The result is still 0: an out-of-range volume is passed over, not reported as a failure.
    QCOMPARE(m_sim.set(device, kColour, textOf(colour), channel).result, 0);
    QCOMPARE(KTPlayGetPlayVolume(), 40);
    // Puts the process-wide volume back, so the 40 does not carry over into later tests.
    QCOMPARE(KTPlaySetPlayVolume(50), 0);
}

void tst_VideoPages::channelFailures_data()
{
    QTest::addColumn<int>("injected");
    QTest::addColumn<bool>("onSet");
    QTest::addColumn<int>("result");
    // An injected 0 is a failure and comes back as -1; an injected 2 is a refusal and comes back
    // as -18. Reads and writes map alike.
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
    // This read has to succeed before the failure is set up: the write needs the channel's record,
    // and the injected answer is meant for the next call, not for this one.
    const ParamDevsim::Reply got = m_sim.get("hvr", kColour, channel);
    QCOMPARE(got.result, 0);
    QJsonObject colour = got.document().object();
    colour.insert("key", 1);
    QVERIFY(m_sim.failNext("hvr", kColour, injected, onSet));
    const int sets = m_sim.setCount("hvr", kColour);
    if (onSet) {
        QCOMPARE(m_sim.set("hvr", kColour, textOf(colour), channel).result, result);
        // The counter goes up even though the device answered with an error, which shows that the
        // write did go out and that -1 or -18 is the device's answer.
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
    // Reads made by earlier tests belong to the old connection; without reconnecting, the camera
    // could still hold channel 0 and the first write would go out.
    QVERIFY(m_sim.reconnect("ipc"));
    const int sets = m_sim.setCount("ipc", kColour);
    QCOMPARE(m_sim.set("ipc", kColour, "{\"key\": 1, \"Brightness\": 9}", 0).result, -1);
    // The recorder's reply is a complete colour text, so the refusal that follows comes from the
    // camera connection having read nothing, not from the text.
    const ParamDevsim::Reply recorder = m_sim.get("nvr", kColour, 0);
    QCOMPARE(recorder.result, 0);
    QJsonObject colour = recorder.document().object();
    colour.insert("key", 1);
    QCOMPARE(m_sim.set("ipc", kColour, textOf(colour), 0).result, -1);
    QCOMPARE(m_sim.setCount("ipc", kColour), sets);
    // The same channel and key now succeed, and the only difference is that this connection has
    // read the channel itself.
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
    // Page 509 takes an array at the top and uses the default; pages 591, 581, 601 and 807 take an
    // object and pass false.
    pagefailures::addCommonRefusedRows({kCover});
    pagefailures::addCommonRefusedRows({kRoi}, false);
    QTest::newRow("591: data that is an object") << kRoi << "{\"data\": {\"0\": {}}}";
    QTest::newRow("591: a region value that is a text") << kRoi << "{\"data\": [{\"roi\": [{\"Rect_x\": \"1\"}]}]}";
    pagefailures::addCommonRefusedRows({kVoice, kZero, kOutput}, false);
    QTest::newRow("509: an element that is a text") << kCover << "[\"x\"]";
    QTest::newRow("509: a rectangle's switch that is a text")
        << kCover << "[{\"VideoCoverArea\": [{\"CoverSwitch\": \"1\"}]}]";
    QTest::newRow("508: null") << kColour << "null";
    QTest::newRow("508: no JSON") << kColour << "{\"key\": 1, ";
    QTest::newRow("508: an array at the top") << kColour << "[{\"key\": 1, \"Brightness\": 9}]";
    QTest::newRow("508: a value that is a text") << kColour << "{\"key\": 1, \"Brightness\": \"9\"}";
    QTest::newRow("508: a key that is an object") << kColour << "{\"key\": {}, \"Brightness\": 9}";
    // Key 5 goes to the library's volume, so this row is the one that could alter it; the check on
    // 50 at the end of the test covers it.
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
    // The read comes first so that a -1 can only be due to the text and not to a missing record.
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
    // The colour page is read by channel, so its type is the channel number 1; the other pages use
    // 1000, the whole page.
    QTest::newRow("508, channel 1") << kColour << 1;
    QTest::newRow("509") << kCover << 1000;
    QTest::newRow("591") << kRoi << 1000;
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
    // Modes 0 and 1 show both keys, the one not in use filled with zeros, here the grid "0 0".
    // Mode 2 shows neither, which the empty texts stand for.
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
    const QByteArray bytes = videoFixture(fixture);
    // Checked before the bytes are taken as a record: 12 bytes of head, 8 rectangles and 4 further
    // ones of 24 bytes, and 8 bytes at the end make 308.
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
        // All 48 grid bytes are listed even in rectangle mode. Comparing the first and the last
        // catches a shifted start as well as a short list.
        QCOMPARE(json["regionSonix"].size(), 48u);
        QCOMPARE(QStringLiteral("%1 %2").arg(json["regionSonix"][0].asInt()).arg(json["regionSonix"][47].asInt()),
                 grid);
    }
    // The further rectangles in every mode, negative values as they are.
    QCOMPARE(json["VideoCoverArea2"].size(), 4u);
    // Cover coordinates are signed, so -1 stays -1; the rectangles of the regions of interest are
    // unsigned and show such values near 4294967295.
    QCOMPARE(jsonText(json["VideoCoverArea2"][1]), QStringLiteral(R"({"CoverSwitch":0,"h":5,"w":5,"x":-1,"y":0})"));
}

void tst_VideoPages::coverWriteRecord_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("expected"); // the record afterwards; empty: as before
    const QByteArray areas = videoFixture("areas");
    const QByteArray grid = videoFixture("grid");
    const QByteArray mode2 = videoFixture("mode2");
    // The grid takes 48 bytes from byte 12, the same place where the rectangles begin. The
    // record's mode decides which of the two a write puts there, so writing both would destroy
    // one.
    const QByteArray zeroGrid(48, '\0');

    // The switch is two bits wide: 5 is binary 101 and keeps 01, and the expected 0xF5 ends in
    // those bits. Its upper bits are not part of the switch.
    QTest::newRow("switch 5 sets the switch bits to 1; the grid absent writes zeros")
        << "grid" << R"({"VideoCoverSwitch":5})" << true
        << patched(patched(grid, 8, QByteArray(1, char(0xF5))), 12, zeroGrid);
    // The areas at 16, 40 and 64 get five values each. An empty element counts as given and writes
    // zeros, while areas 3 to 7, which have no element, stay as read.
    QTest::newRow("three rectangles rewrite areas 0 to 2 and keep the rest")
        << "areas" << R"({"VideoCoverSwitch":1,"VideoCoverArea":[{"CoverSwitch":0,"x":1,"y":2,"w":3,"h":4},{},{"x":-5}]})"
        << true
        << patched(patched(patched(areas, areaAt(0), int32s({0, 1, 2, 3, 4})), areaAt(1), int32s({0, 0, 0, 0, 0})),
                   areaAt(2), int32s({0, -5, 0, 0, 0}));
    QTest::newRow("rectangles: the grid is not read")
        << "areas" << R"({"VideoCoverSwitch":1,"regionSonix":[9,9,9]})" << true << areas;
    // Two entries replace the whole grid: 09 08 and then 46 zeros. The rectangle with x 5 would
    // land in the same bytes if it were read in this mode.
    QTest::newRow("grid: the rectangles are not read")
        << "grid" << R"({"VideoCoverSwitch":2,"regionSonix":[9,8],"VideoCoverArea":[{"x":5}]})" << true
        << patched(patched(grid, 12, zeroGrid), 12, QByteArray::fromHex("0908"));
    // The further rectangles start at 12 + 8 * 24 = 204 and are written in every mode. The values
    // start after the reserved word at 208, with the missing CoverSwitch as 0; the mosaic level is
    // byte 11.
    QTest::newRow("mode 2: neither; further rectangles and mosaic written, the device's values not")
        << "mode2"
        << R"({"VideoCoverSwitch":1,"VideoCoverArea":[{"x":5}],"regionSonix":[1],"VideoCoverArea2":[{"x":9,"y":9,"w":9,"h":9}],)"
           R"("mosaicLevel":6,"ShelterMode":0,"VideoCoverNum":0,"resWidth":1,"resHeight":1})"
        << true << patched(patched(mode2, 204 + 4, int32s({0, 9, 9, 9, 9})), 11, QByteArray(1, char(6)));
    // Each rectangle is x 1 with the rest 0. A ninth one written at the next place would hit the
    // first further rectangle, which must stay as in the fixture.
    QByteArray nineAreas = areas;
    for (int k = 0; k < 8; ++k)
        nineAreas = patched(nineAreas, areaAt(k), int32s({0, 1, 0, 0, 0}));
    QTest::newRow("nine rectangles: the ninth goes nowhere")
        << "areas" << R"({"VideoCoverSwitch":1,"VideoCoverArea":[{"x":1},{"x":1},{"x":1},{"x":1},{"x":1},{"x":1},{"x":1},{"x":1},{"x":1}]})"
        << true << nineAreas;
    QTest::newRow("a switch that is a text") << "areas" << R"({"VideoCoverSwitch":"1"})" << false << QByteArray();
    // The container's kind matters only where it is read: this fixture is in rectangle mode, so
    // the object is met and the text refused.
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
    const QByteArray before = videoFixture(fixture);
    VideoCoverRecord record = recordOf<VideoCoverRecord>(before);
    QCOMPARE(VideoCover::writeRecord(parsed(input), 0, &record), ok);
    const QByteArray after = recordfixtures::bytesOf(record);
    // Whole records are compared, so the reserved words and the values that belong to the device
    // are checked along with the written ones.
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
    // One value from the head and one from a nested rectangle, so that both ways of writing are
    // used in a single set.
    covers = withNestedValue(withValue(covers, 0, "mosaicLevel", 5), 0, "VideoCoverArea2", 1, "x", 33);
    QCOMPARE(m_sim.set(device, kCover, recordfixtures::textOf(covers)).result, 0);

    QList<QByteArray> after;
    QVERIFY(m_sim.records(device, kCover, nullptr, &after));
    QList<QByteArray> expected = before;
    // The second further rectangle starts at 204 + 24 = 228; its x comes after the reserved word
    // and the switch, at 236.
    expected[0] = patched(patched(expected[0], 11, QByteArray(1, char(5))), 204 + 24 + 8, int32s({33}));
    // Compares the records of all channels, so the elements sent back unedited must reproduce
    // theirs exactly, reserved bytes included.
    QCOMPARE(after, expected);
    const ParamDevsim::Reply channel = m_sim.get(device, kCover, 0);
    QCOMPARE(channel.result, 0);
    QCOMPARE(channel.document().object().value("mosaicLevel").toInt(), 5);
}

void tst_VideoPages::listDeviceFailures_data()
{
    pagefailures::addDeviceFailureRows({kCover, kRoi});
}

void tst_VideoPages::listDeviceFailures()
{
    pagefailures::deviceFailure(m_sim, "hvr");
}

void tst_VideoPages::listSetNeedsAGetOnItsOwnConnection_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("emptyText");
    // Each text has the shape its page expects, with a single empty element, so it is not refused
    // for its form.
    QTest::newRow("509") << kCover << "[{}]";
    QTest::newRow("591") << kRoi << "{\"data\": [{}]}";
}

void tst_VideoPages::listSetNeedsAGetOnItsOwnConnection()
{
    QFETCH(int, page);
    QFETCH(QString, emptyText);
    pagefailures::setNeedsAGetOnItsOwnConnection(m_sim, pagefailures::Read(page), emptyText);
}

void tst_VideoPages::roiRecordToJson_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("region");
    QTest::addColumn<QString>("regionText");
    QTest::addColumn<QString>("streamType");
    QTest::addColumn<int>("maxfps");
    QTest::newRow("entry 1, region 3")
        << "roiEntry1" << 3
        << R"({"IsAbsQp":1,"ROIBgFrameRate":8,"ROILevel":13,"Rect_h":403,"Rect_w":303,"Rect_x":103,"Rect_y":203,"RoiIndex":3,"RoiSwitch":1})"
        << "1" << 21;
    // The fixture numbers its regions in reverse, so region 0 reports place 7. Its x has the bits
    // of -16, read unsigned as 4294967296 - 16 = 4294967280, and the stream type is 0x80000001.
    QTest::newRow("the device's own places; unsigned rectangle and stream type; a level above 127")
        << "roiBackwards" << 0
        << R"({"IsAbsQp":0,"ROIBgFrameRate":12,"ROILevel":200,"Rect_h":3,"Rect_w":2,"Rect_x":4294967280,"Rect_y":1,"RoiIndex":7,"RoiSwitch":1})"
        << "2147483649" << 30;
    QTest::newRow("the last region")
        << "roiBackwards" << 7
        << R"({"IsAbsQp":1,"ROIBgFrameRate":0,"ROILevel":7,"Rect_h":7,"Rect_w":7,"Rect_x":7,"Rect_y":7,"RoiIndex":0,"RoiSwitch":0})"
        << "2147483649" << 30;
}

void tst_VideoPages::roiRecordToJson()
{
    QFETCH(QString, fixture);
    QFETCH(int, region);
    QFETCH(QString, regionText);
    QFETCH(QString, streamType);
    QFETCH(int, maxfps);
    const QByteArray bytes = videoFixture(fixture);
    // The size check guards the conversion: 8 bytes of head, 8 regions of 24 bytes, and 8 more
    // starting with the frame rate make 208.
    QCOMPARE(bytes.size(), 208);
    const Json::Value json = VideoRoi::recordToJson(recordOf<VideoRoiRecord>(bytes));
    // Comparing the full list of names rules out extra keys such as a channel number. JsonCpp
    // returns the names sorted, hence this order.
    QCOMPARE(json.getMemberNames(), (std::vector<std::string>{"Maxfps", "StreamType", "roi"}));
    QCOMPARE(json["roi"].size(), 8u);
    QCOMPARE(jsonText(json["roi"][region]), regionText);
    QCOMPARE(jsonText(json["StreamType"]), streamType);
    QCOMPARE(json["Maxfps"].asInt(), maxfps);
}

void tst_VideoPages::roiWriteRecords_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArrayList>("expected"); // empty: as read
    const QByteArray backwards = videoFixture("roiBackwards");
    const QByteArrayList entries = roiEntries(3);
    // Entry 0 is the fixture with reversed places, so clearing it also changes the place bytes to
    // 0 to 7. An entry that is written is renumbered; one that is left alone keeps its own places.
    const QByteArray first = roiCleared(backwards);

    // The head 00 01 01 09 04 is place 0, switch 1, IsAbsQp 1, level 9 and background rate 4. The
    // RoiIndex of 5 has no effect, and the seven regions not given are cleared.
    QTest::newRow("one element: its regions take their places, not the input's; entries 1 and 2 as read")
        << R"({"data":[{"roi":[{"RoiIndex":5,"RoiSwitch":1,"IsAbsQp":1,"ROILevel":9,"ROIBgFrameRate":4,)"
           R"("Rect_x":11,"Rect_y":12,"Rect_w":13,"Rect_h":14}],"StreamType":2,"Maxfps":15}]})"
        << true
        << QByteArrayList{roiStream(roiRegion(first, 0, QByteArray::fromHex("0001010904"), {11, 12, 13, 14}), 2, 15),
                          entries[1], entries[2]};
    QTest::newRow("empty elements write zeros; the entry without one as read")
        << R"({"data":[{},{"roi":[]}]})" << true << QByteArrayList{first, roiCleared(entries[1]), entries[2]};
    // The fifth element holds a text where a number belongs and is still accepted, so elements
    // past the last entry are not even checked.
    QTest::newRow("elements beyond the entries go nowhere")
        << R"({"data":[{},{},{},{"Maxfps":1},{"Maxfps":"x"}]})" << true
        << QByteArrayList{first, roiCleared(entries[1]), roiCleared(entries[2])};
    // An absent "data" is no error: nothing is changed and the call succeeds, unlike "data" of a
    // wrong kind, which is refused below.
    QTest::newRow("no data: every entry as read") << R"({"Maxfps":1})" << true << QByteArrayList();
    QByteArray nine = first;
    // The eight regions get their place and a switch of 1. The input has one more, made from eight
    // repeats and a last element.
    for (int k = 0; k < 8; ++k)
        nine = roiRegion(nine, k, QByteArray(1, char(k)) + QByteArray::fromHex("01000000"), {0, 0, 0, 0});
    QTest::newRow("nine regions: the ninth goes nowhere")
        << QStringLiteral(R"({"data":[{"roi":[%1{"RoiSwitch":1}]}]})").arg(QString(R"({"RoiSwitch":1},)").repeated(8))
        << true << QByteArrayList{nine, entries[1], entries[2]};
    // 300 is 0x12c and keeps 0x2c in its byte; -1 and -2 keep their 32-bit patterns; true counts
    // as the number 1.
    QTest::newRow("values cut to their fields: -1, a level of 300, a stream type of -2")
        << R"({"data":[{"roi":[{"Rect_x":-1,"ROILevel":300}],"StreamType":-2,"Maxfps":true}]})" << true
        << QByteArrayList{roiStream(roiRegion(first, 0, QByteArray::fromHex("0000002c00"), {-1, 0, 0, 0}), -2, 1),
                          entries[1], entries[2]};
    QTest::newRow("an array at the top") << R"([{"data":[]}])" << false << QByteArrayList();
    QTest::newRow("data that is an object") << R"({"data":{"0":{}}})" << false << QByteArrayList();
    QTest::newRow("an element that is a text") << R"({"data":["x"]})" << false << QByteArrayList();
    QTest::newRow("regions that are an object") << R"({"data":[{"roi":{"0":{}}}]})" << false << QByteArrayList();
    QTest::newRow("a region that is a number") << R"({"data":[{"roi":[3]}]})" << false << QByteArrayList();
    QTest::newRow("a rectangle value that is a text")
        << R"({"data":[{"roi":[{"Rect_w":"5"}]}]})" << false << QByteArrayList();
    QTest::newRow("a stream type that is a text") << R"({"data":[{"StreamType":"1"}]})" << false << QByteArrayList();
    // The first element is valid and would set a rate of 9, but the records must come out as they
    // were: either the whole text is written or none of it.
    QTest::newRow("a wrong kind in the last element: the first stays as read too")
        << R"({"data":[{"Maxfps":9},{},{"Maxfps":[]}]})" << false << QByteArrayList();
}

void tst_VideoPages::roiWriteRecords()
{
    QFETCH(QString, input);
    QFETCH(bool, ok);
    QFETCH(QByteArrayList, expected);
    // Entry 0 is the reversed fixture in place of the usual one; mid(1) drops the usual entry 0
    // and leaves entries 1 and 2 behind it.
    const QByteArrayList before = QByteArrayList{videoFixture("roiBackwards")} + roiEntries(3).mid(1);
    std::vector<VideoRoiRecord> records;
    for (const QByteArray &bytes : before) {
        QCOMPARE(bytes.size(), 208);
        records.push_back(recordOf<VideoRoiRecord>(bytes));
    }
    QCOMPARE(VideoRoi::writeRecords(parsed(input), &records), ok);
    QByteArrayList after;
    for (const VideoRoiRecord &record : records)
        after << recordfixtures::bytesOf(record).toHex();
    QByteArrayList wanted;
    // An empty expectation means all entries as read, which serves the refused rows and the row
    // without "data" alike.
    for (const QByteArray &bytes : expected.isEmpty() ? before : expected)
        wanted << bytes.toHex();
    QCOMPARE(after, wanted);
}

void tst_VideoPages::roiGetAsksForTheFirstThreeEntries_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("held");
    QTest::addColumn<int>("maxfps0");
    QTest::addColumn<int>("rectX1"); // entry 1, region 0
    QTest::newRow("hybrid recorder holding five entries") << "hvr" << 5 << 20 << 100;
    // Both stand-alone devices hold exactly three entries, so only the hybrid recorder shows that
    // the limit comes from the request and not from the device.
    QTest::newRow("recorder") << "nvr" << 3 << 25 << 160;
    QTest::newRow("camera") << "ipc" << 3 << 25 << 160;
}

// The get names stream entries 0, 1 and 2 only: a device holding more
// answers those three, in order.
void tst_VideoPages::roiGetAsksForTheFirstThreeEntries()
{
    QFETCH(QString, device);
    QFETCH(int, held);
    QFETCH(int, maxfps0);
    QFETCH(int, rectX1);
    QList<QByteArray> records;
    QVERIFY(m_sim.records(device, kRoi, nullptr, &records));
    QCOMPARE(records.size(), held);
    const ParamDevsim::Reply got = m_sim.get(device, kRoi);
    QCOMPARE(got.result, 0);
    const QJsonObject reply = got.document().object();
    // The list is wrapped in an object with "data" as its only key, and a set has to bring the
    // same wrapping back.
    QCOMPARE(reply.keys(), QStringList{"data"});
    const QJsonArray data = reply.value("data").toArray();
    QCOMPARE(data.size(), 3);
    for (int entry = 0; entry < 3; ++entry) {
        const QJsonObject element = data.at(entry).toObject();
        // In these fixtures the stream type equals the entry number, so this check proves the
        // order of the reply as well as its length.
        QCOMPARE(element.value("StreamType").toInt(-1), entry);
        QCOMPARE(element.value("roi").toArray().size(), 8);
    }
    QCOMPARE(data.at(0).toObject().value("Maxfps").toInt(), maxfps0);
    QCOMPARE(data.at(1).toObject().value("roi").toArray().at(0).toObject().value("Rect_x").toInt(), rectX1);
    // A default get reads the current values all the same.
    QCOMPARE(m_sim.get(device, kRoi, 1200).text, got.text);
}

void tst_VideoPages::roiSetOnTheDevice_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("elements");
    QTest::newRow("camera: every element back, one value changed") << "ipc" << 3;
    QTest::newRow("recorder: only the first element; the other entries stay as read") << "nvr" << 1;
    QTest::newRow("hybrid recorder: the first element of five entries") << "hvr" << 1;
    QTest::newRow("camera: two elements beyond the entries go nowhere") << "ipc" << 5;
}

// What a get shows goes back with entry 0's frame rate and region 2's width
// changed: on the device only those bytes differ, whatever number of
// elements the text brings.
void tst_VideoPages::roiSetOnTheDevice()
{
    QFETCH(QString, device);
    QFETCH(int, elements);
    QList<QByteArray> before;
    QVERIFY(m_sim.records(device, kRoi, nullptr, &before));
    const ParamDevsim::Reply got = m_sim.get(device, kRoi);
    QCOMPARE(got.result, 0);
    QJsonArray data = got.document().object().value("data").toArray();
    // Both edits are in entry 0, the one entry that every row sends, so the expected result is the
    // same for 1, 3 and 5 elements.
    data = withNestedValue(withValue(data, 0, "Maxfps", 9), 0, "roi", 2, "Rect_w", 77);
    while (data.size() > elements)
        data.removeLast();
    // The added elements carry a frame rate of 1, which would show up in the comparison if one of
    // them reached an entry.
    while (data.size() < elements)
        data.append(QJsonObject{{"Maxfps", 1}});
    const int sets = m_sim.setCount(device, kRoi);
    QCOMPARE(m_sim.set(device, kRoi, textOf(QJsonObject{{"data", data}})).result, 0);
    // The page goes out in one set, however many entries were changed or left out.
    QCOMPARE(m_sim.setCount(device, kRoi), sets + 1);

    QList<QByteArray> after;
    QVERIFY(m_sim.records(device, kRoi, nullptr, &after));
    QList<QByteArray> expected = before;
    // Region 2 starts at 8 + 48 = 56, its rectangle at 64, and the width is the third value, at
    // 72. The frame rate is the byte at 200.
    expected[0] = patched(patched(expected[0], 200, QByteArray(1, char(9))), 8 + 24 * 2 + 16, int32s({77}));
    // For the hybrid recorder the list has five records, so entries 3 and 4, which the page never
    // read, are checked as well.
    QCOMPARE(after, expected);
}

void tst_VideoPages::coverElementsBeyondTheRecordsAreIgnored()
{
    // mosaicLevel is a value the page does write, so an extra element that reached a record would
    // change a byte there.
    pagefailures::elementsBeyondTheRecordsAreIgnored(m_sim, kCover, 1, 1, QJsonObject{{"mosaicLevel", 9}});
}

QTEST_GUILESS_MAIN(tst_VideoPages)
#include "tst_videopages.moc"
