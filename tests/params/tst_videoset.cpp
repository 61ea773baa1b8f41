// Parameter 508 (picture colour of each channel) against the network library
// fake: its record read into the list and channel JSON, the list and channel
// writes into the record, and what each write sends. The fixture record is
// written by colourfixtures.py from the record's offset table.

#include "recordfixtures.h"

#include "params/image/videoset.h"
#include "params/paramjson.h"
#include "support/fakektnet.h"
#include "testparamconnection.h"

#include <ktplay/ktplay.h>

#include <QtTest>

#include <cstring>

namespace {

using recordfixtures::patched;
using recordfixtures::recordOf;

// Channel 2's record: hue 11, brightness 22, contrast 33, saturation 44,
// default request 0, sharpness 7, display 0xE6 (colour mode 2, rule 9, show
// default 1, bit 7), load balancing 1 under device bits 0xA4, gamma 55, the
// second set 66/77/88/99/3, sunrise 06:30:15, sunset 18:45:50, 0xA5 reserve.
QByteArray channel2()
{
    // The fixture file is loaded once, at the first call, and kept for the whole run; each call
    // hands out the bytes by value, so a test can patch its copy without changing what the next
    // test gets.
    static const recordfixtures::File fixtures(QStringLiteral("colourfixtures.json"));
    return fixtures.bytes(QStringLiteral("channel2"));
}

// The fixture as the device delivers it for `channel` (its bit in the word at 4).
QByteArray recordOfChannel(int channel)
{
    // The remainder keeps the shift inside 32 bits, so channel 32 gets bit 0, the same word as
    // channel 0. The unsigned 1 is needed for channel 31, whose bit is the top one, 0x80000000.
    const quint32 bit = 1u << (channel % 32);
    QByteArray selector(4, '\0');
    // The word is laid down low byte first whatever the host's byte order: channel 2 gives
    // 0x00000004 and so the bytes 04 00 00 00.
    for (int i = 0; i < 4; ++i)
        selector[i] = char((bit >> (8 * i)) & 0xFF);
    return patched(channel2(), QStringLiteral("4:") + QString::fromLatin1(selector.toHex()));
}

// The device holds `channel`'s record alone (or nothing when `channel` is -1).
void scriptPage(int channel, int32_t result = 1, int32_t setResult = 1)
{
    // The current and the default query get the same result code. A record's place in the list is
    // its channel number, so the channels below the wanted one are filled with empty entries:
    // channel 1 gives an empty entry and then the record. With -1 the loop does not run and the
    // list stays empty.
    fakektnet::ParamScript script;
    script.result = result;
    script.defaultResult = result;
    for (int c = 0; c <= channel; ++c)
        script.channelRecords.append(c == channel ? recordOfChannel(c) : QByteArray());
    script.setResult = setResult;
    fakektnet::setParamScript(VideoSet::paramId, script);
}

// Object members come out sorted by byte value, capitals before small letters, which is why
// "contrast" follows "SunSetTime" in the expected texts. Trimming drops white space the writer may
// put around the text.
QString compact(const Json::Value &value)
{
    return QString::fromStdString(paramjson::write(value)).trimmed();
}

// The channel records each set sent.
QList<QByteArrayList> sentRecords()
{
    // One inner list per set call, in call order. The first entry of a call's records is left out,
    // so sent[0][0] is the first channel record of the first set.
    QList<QByteArrayList> sent;
    for (const fakektnet::Call &set : fakektnet::callsOf("KTNetSetParam"))
        sent.append(set.records.mid(1));
    return sent;
}

} // namespace

// Qt Test runs the private slots in the order declared; a slot ending in _data supplies the rows
// for the slot of the same name, and init runs again before each row.
class tst_VideoSet : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void readShapes();
    void channelWrite_data();
    void channelWrite();
    void listWrite_data();
    void listWrite();
    void channelReadAndWrite_data();
    void channelReadAndWrite();
    void writeNeedsAReadOfTheChannel();
    void factoryWriteIsAskedOnce();
    void listReadAndWrite_data();
    void listReadAndWrite();
    void results_data();
    void results();
};

void tst_VideoSet::init()
{
    // The tests count the calls made, often expecting exactly one, so calls and scripts of an
    // earlier row must not carry over. The size check guards the patches, whose offsets reach up
    // to byte 93; when it fails, Qt Test skips the test function.
    fakektnet::reset();
    QCOMPARE(channel2().size(), 96);
}

void tst_VideoSet::readShapes()
{
    const VideoSetRecord record = recordOf<VideoSetRecord>(channel2());
    // The display byte 0xE6 is 1 1 1001 10 in bits: the low two give colour mode 2, the next four
    // rule 9, then show default 1 and bit 7. The list form leaves out the colour mode and the load
    // balancing. Whole texts are compared, so an extra key fails as well as a missing one.
    QCOMPARE(compact(VideoSet::recordToJson(record, 2, 0)),
             QStringLiteral(R"({"Brightness":22,"Brightness2":77,"Chroma":11,"Chroma2":66,"DisplayRule":9,"Gamma":55,)"
                         R"("Sharpness":7,"Sharpness2":3,"ShowDefault":1,)"
                         R"("SunRiseTime":{"Hour":6,"Minute":30,"Second":15},)"
                         R"("SunSetTime":{"Hour":18,"Minute":45,"Second":50},)"
                         R"("contrast":33,"contrast2":88,"saturation":44,"saturation2":99})"));
    // The channel form has ColorMode, which the list form lacks, but neither the second colour set
    // nor the sun times.
    QCOMPARE(compact(VideoSet::channelToJson(record)),
             QStringLiteral(R"({"Brightness":22,"Chroma":11,"ColorMode":2,"DisplayRule":9,"Gamma":55,)"
                         R"("Sharpness":7,"ShowDefault":1,"contrast":33,"saturation":44})"));
}

void tst_VideoSet::channelWrite_data()
{
    // The fixture after the write: "offset:hex" patches; accepted false:
    // the record stays as it was.
    QTest::addColumn<QString>("input");
    // In the patches the offset is decimal and the bytes are hex, running on from that offset; a
    // space parts two patches. "8:01c80203" puts 1, 200, 2 and 3 into bytes 8 to 11: hue,
    // brightness, contrast, saturation.
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("patches");
    QTest::newRow("1: brightness") << R"({"key":1,"Brightness":200})" << true << "9:c8";
    QTest::newRow("2: contrast") << R"({"key":2,"contrast":1})" << true << "10:01";
    QTest::newRow("3: saturation") << R"({"key":3,"saturation":2})" << true << "11:02";
    QTest::newRow("4: hue") << R"({"key":4,"Chroma":3})" << true << "8:03";
    QTest::newRow("1: brightness, with the other colour values given")
        << R"({"key":1,"Brightness":200,"Chroma":1,"contrast":2,"saturation":3,"Gamma":9})" << true << "8:01c80203";
    // Under keys 1 to 4 the value the key names is written even when missing, as 0, while the
    // other three colour values are written only when given. Here hue becomes 0, brightness 5, and
    // contrast and saturation stay 33 and 44.
    QTest::newRow("4: hue without its value writes 0") << R"({"key":4,"Brightness":5})" << true << "8:00 9:05";
    QTest::newRow("9: gamma, the colour values given are not taken")
        << R"({"key":9,"Gamma":5,"Chroma":1,"Brightness":2})" << true << "16:05";
    QTest::newRow("5: the play volume, no field") << R"({"key":5,"Chroma":40})" << true << "";
    QTest::newRow("6: the factory colour asked") << R"({"key":6,"Chroma":40})" << true << "12:01";
    QTest::newRow("7: sharpness") << R"({"key":7,"Sharpness":4})" << true << "13:04";
    // Byte 15 holds 0xA4 with load balancing 1, so 0xA5. Of the 6 given (binary 110) just the low
    // two bits count, which is 2, and the device bits stay: 0xA4 with 2 is 0xA6.
    QTest::newRow("8: load balancing, bits 0-1 only") << R"({"key":8,"LoadBalancing":6})" << true << "15:a6";
    QTest::newRow("9: gamma") << R"({"key":9,"Gamma":5})" << true << "16:05";
    QTest::newRow("10: second brightness from ColorBright2")
        << R"({"key":10,"ColorBright2":6,"Brightness2":9})" << true << "18:06";
    QTest::newRow("10: Brightness2 alone writes 0") << R"({"key":10,"Brightness2":9})" << true << "18:00";
    QTest::newRow("11: second contrast") << R"({"key":11,"contrast2":7})" << true << "19:07";
    QTest::newRow("12: second saturation") << R"({"key":12,"saturation2":8})" << true << "20:08";
    QTest::newRow("13: second hue") << R"({"key":13,"Chroma2":9})" << true << "17:09";
    QTest::newRow("14: second sharpness") << R"({"key":14,"Sharpness2":1})" << true << "21:01";
    QTest::newRow("another key: no field") << R"({"key":99,"Brightness":1})" << true << "";
    QTest::newRow("no key: no field") << R"({"Brightness":1})" << true << "";
    // 257 is 0x101, so the key has to be compared at full width; only the values are cut to a
    // byte, as the next row shows.
    QTest::newRow("a key whose low byte is 1 is not 1") << R"({"key":257,"Brightness":1})" << true << "";
    QTest::newRow("cut to the byte") << R"({"key":1,"Brightness":257})" << true << "9:01";
    // Bytes 88 and 89 take 7 and 5, but byte 90 keeps second 15 although 9 is given. The sunset
    // has no minute, so 0 is written: 0x13 is hour 19, and its second stays 50.
    QTest::newRow("sun times given: hours and minutes, seconds kept")
        << R"({"key":0,"SunRiseTime":{"Hour":7,"Minute":5,"Second":9},"SunSetTime":{"Hour":19}})" << true
        << "88:0705 92:1300";
    QTest::newRow("a value that is a text") << R"({"key":1,"Brightness":"9"})" << false << "";
    QTest::newRow("a key that is a text") << R"({"key":"1","Brightness":9})" << false << "";
    // The brightness is valid here, yet it must not reach the record: one wrong type anywhere
    // leaves all of it as it was.
    QTest::newRow("a sunrise that is a number") << R"({"key":1,"Brightness":9,"SunRiseTime":6})" << false << "";
    QTest::newRow("a sunset hour that is a text") << R"({"key":1,"SunSetTime":{"Hour":"6"}})" << false << "";
    // Key 5 writes no field, but its value still has to be a number.
    QTest::newRow("key 5 with a volume that is an object") << R"({"key":5,"Chroma":{}})" << false << "";
}

void tst_VideoSet::channelWrite()
{
    QFETCH(QString, input);
    QFETCH(bool, accepted);
    QFETCH(QString, patches);
    VideoSetRecord record = recordOf<VideoSetRecord>(channel2());
    QCOMPARE(VideoSet::writeChannel(recordfixtures::parsed(input), &record), accepted);
    // All 96 bytes are compared, so a write that touches a neighbouring field fails too. Hex makes
    // the differing offset readable in the failure message.
    QCOMPARE(recordfixtures::bytesOf(record).toHex(), patched(channel2(), patches).toHex());
}

void tst_VideoSet::listWrite_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("patches");
    // The gaps between the patches are fields the list write leaves alone: byte 12 (default
    // request), bytes 14 and 15 (display and load balancing), and the seconds, though a sunrise
    // second of 3 is given.
    QTest::newRow("every key")
        << R"({"Chroma":1,"Brightness":2,"contrast":3,"saturation":4,"Sharpness":5,"Gamma":6,"Chroma2":7,)"
           R"("Brightness2":8,"contrast2":9,"saturation2":10,"Sharpness2":11,)"
           R"("SunRiseTime":{"Hour":5,"Minute":4,"Second":3},"SunSetTime":{"Hour":20,"Minute":1}})"
        << true << "8:01020304 13:05 16:060708090a0b 88:0504 92:1401";
    // The writable keys repeat the fixture's own values, so any changed byte would come from a
    // read-only key. ColorBright2 counts as one here: the list write takes the second brightness
    // from Brightness2, unlike key 10 of the channel write.
    QTest::newRow("read-only keys are not written")
        << R"({"Chroma":11,"Brightness":22,"contrast":33,"saturation":44,"Sharpness":7,"Gamma":55,"Chroma2":66,)"
           R"("Brightness2":77,"contrast2":88,"saturation2":99,"Sharpness2":3,"DisplayRule":1,"ShowDefault":0,)"
           R"("ColorMode":0,"ColorBright2":1,"LoadBalancing":0,)"
           R"("SunRiseTime":{"Hour":6,"Minute":30},"SunSetTime":{"Hour":18,"Minute":45}})"
        << true << "";
    QTest::newRow("a missing key writes 0; the default request and the seconds stay")
        << "{}" << true << "8:00000000 13:00 16:000000000000 88:0000 92:0000";
    QTest::newRow("an element that is a number") << "5" << false << "";
    QTest::newRow("a value that is a text") << R"({"Gamma":"5"})" << false << "";
    QTest::newRow("a sunset that is an array") << R"({"SunSetTime":[18,0]})" << false << "";
}

void tst_VideoSet::listWrite()
{
    QFETCH(QString, input);
    QFETCH(bool, accepted);
    QFETCH(QString, patches);
    VideoSetRecord record = recordOf<VideoSetRecord>(channel2());
    QCOMPARE(VideoSet::writeRecord(recordfixtures::parsed(input), 0, &record), accepted);
    QCOMPARE(recordfixtures::bytesOf(record).toHex(), patched(channel2(), patches).toHex());
}

void tst_VideoSet::channelReadAndWrite_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("selector"); // the word at 4 sent, as hex
    QTest::newRow("channel 2") << 2 << "04000000";
    QTest::newRow("channel 31: bit 31 alone") << 31 << "00000080";
    // Low byte first, 20 00 ff ff is 32 in the low half and 0xFFFF in the high half. The device
    // delivered 01 00 00 00 for this channel, so the selector sent is worked out at the write and
    // not copied from the read.
    QTest::newRow("channel 32: 0xFFFF over 32") << 32 << "2000ffff";
}

// Key 5 with "Chroma" 40: the play library's volume becomes 40 and the
// channel's record goes back unchanged but for its size, default request
// and selector.
void tst_VideoSet::channelReadAndWrite()
{
    QFETCH(int, channel);
    QFETCH(QString, selector);
    // Gives the read a known volume to report as "sound".
    QCOMPARE(KTPlaySetPlayVolume(50), 0);
    scriptPage(channel);
    VideoSet page;
    TestParamConnection device(4);
    page.connection = &device;
    Json::Value read = recordfixtures::parsed(QString::fromStdString(page.getChannelParam(channel)));
    QCOMPARE(read["sound"].asInt(), 50);
    // "sound" comes from the play library and not from the record, so it is taken out before
    // comparing with the JSON made from the record alone.
    read.removeMember("sound");
    QCOMPARE(compact(read), compact(VideoSet::channelToJson(recordOf<VideoSetRecord>(channel2()))));

    // The brightness 3 must not be written under key 5; the comparison of the sent record below
    // would show it.
    QCOMPARE(page.setChannelParam(channel, R"({"key":5,"Chroma":40,"Brightness":3})"), 1);
    QCOMPARE(KTPlayGetPlayVolume(), 40);
    // The volume belongs to the play library and not to the page, so it would outlast this test.
    QCOMPARE(KTPlaySetPlayVolume(50), 0);
    // The write follows the read: no second query.
    QCOMPARE(fakektnet::callsOf("KTNetQueryParam").size(), 1);
    const QList<QByteArrayList> sent = sentRecords();
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].size(), 1);
    QCOMPARE(sent[0][0].toHex(), patched(channel2(), QStringLiteral("4:") + selector).toHex());
}

void tst_VideoSet::writeNeedsAReadOfTheChannel()
{
    // Channel 0 gets an empty entry, so reading it below answers "err" and gives a write nothing
    // to go over.
    scriptPage(1);
    VideoSet page;
    TestParamConnection device(4);
    TestParamConnection other(5);
    const std::string write = R"({"key":1,"Brightness":100})";
    // Nothing read on this connection, another channel read, or the channel
    // read on another connection: nothing is sent.
    page.connection = &device;
    QCOMPARE(page.setChannelParam(1, write), 0);
    QCOMPARE(QString::fromStdString(page.getChannelParam(0)), QStringLiteral("err"));
    QCOMPARE(page.setChannelParam(0, write), 0);
    // The same page object reads channel 1 successfully, but on the other connection; going back
    // to the first one must not make that record usable there.
    page.connection = &other;
    QVERIFY(recordfixtures::parsed(QString::fromStdString(page.getChannelParam(1))).isObject());
    page.connection = &device;
    QCOMPARE(page.setChannelParam(1, write), 0);
    QVERIFY(fakektnet::callsOf("KTNetSetParam").isEmpty());
    // Channel 1 read on the connection: its own record goes back.
    QVERIFY(recordfixtures::parsed(QString::fromStdString(page.getChannelParam(1))).isObject());
    QCOMPARE(page.setChannelParam(1, write), 1);
    const QList<QByteArrayList> sent = sentRecords();
    QCOMPARE(sent.size(), 1);
    // Channel 1 is bit 1, so the selector is 02 00 00 00, and brightness 100 is 0x64.
    QCOMPARE(sent[0][0].toHex(), patched(channel2(), QStringLiteral("4:02000000 9:64")).toHex());
}

void tst_VideoSet::factoryWriteIsAskedOnce()
{
    scriptPage(0);
    VideoSet page;
    TestParamConnection device(4);
    page.connection = &device;
    QVERIFY(recordfixtures::parsed(QString::fromStdString(page.getChannelParam(0))).isObject());
    QCOMPARE(page.setChannelParam(0, R"({"key":6})"), 1);
    // After the factory colour only the device knows the values: a write
    // needs a new read, and then asks for no factory colour.
    const std::string write = R"({"key":3,"saturation":9})";
    QCOMPARE(page.setChannelParam(0, write), 0);
    QVERIFY(recordfixtures::parsed(QString::fromStdString(page.getChannelParam(0))).isObject());
    QCOMPARE(page.setChannelParam(0, write), 1);
    const QList<QByteArrayList> sent = sentRecords();
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent[0][0].toHex(), patched(channel2(), QStringLiteral("4:01000000 12:01")).toHex());
    // The script still delivers the fixture, so byte 12 is 0 again after the new read. A factory
    // request left over from the first write would show up here as a difference at that byte.
    QCOMPARE(sent[1][0].toHex(), patched(channel2(), QStringLiteral("4:01000000 11:09")).toHex());
}

void tst_VideoSet::listReadAndWrite_data()
{
    QTest::addColumn<bool>("useDefault");
    QTest::newRow("current values") << false;
    QTest::newRow("defaults") << true;
}

// The list read asks for current or default values of every channel; the
// list write goes over what it held on the same connection only.
void tst_VideoSet::listReadAndWrite()
{
    QFETCH(bool, useDefault);
    fakektnet::ParamScript script;
    // The empty middle entry makes list position and channel number differ: the second element of
    // the current list is channel 2. The default record has hue 0x63 (99) instead of 11, so the
    // values show which query answered.
    script.channelRecords = {recordOfChannel(0), QByteArray(), recordOfChannel(2)};
    script.defaultChannelRecords = {patched(recordOfChannel(0), QStringLiteral("8:63"))};
    fakektnet::setParamScript(VideoSet::paramId, script);
    VideoSet page;
    TestParamConnection device(4);
    TestParamConnection other(5);
    page.connection = &device;
    const Json::Value list = recordfixtures::parsed(QString::fromStdString(page.getParam(useDefault)));
    QCOMPARE(int(list.size()), useDefault ? 1 : 2);
    QCOMPARE(list[0]["Chroma"].asInt(), useDefault ? 0x63 : 11);
    QCOMPARE(fakektnet::callsOf("KTNetQueryDefaultParam").size(), useDefault ? 1 : 0);
    QCOMPARE(fakektnet::callsOf("KTNetQueryParam").size(), useDefault ? 0 : 1);

    page.connection = &other;
    // The refused write must not drop the held records either, since the write on the first
    // connection below relies on them without another read.
    QCOMPARE(page.setParam(R"([{"Chroma":1}])"), 0);
    QVERIFY(fakektnet::callsOf("KTNetSetParam").isEmpty());
    page.connection = &device;
    // Elements beyond the held records are ignored.
    QCOMPARE(page.setParam(R"([{"Chroma":1}, {"Chroma":2}, {"Chroma":3}])"), 1);
    const QList<QByteArrayList> sent = sentRecords();
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].size(), useDefault ? 1 : 2);
    QCOMPARE(int(quint8(sent[0][0].at(8))), 1);
    // The second element goes to the second held record, which is channel 2's and not channel 1's.
    if (!useDefault)
        QCOMPARE(int(quint8(sent[0][1].at(8))), 2);
}

void tst_VideoSet::results_data()
{
    QTest::addColumn<int>("queryResult");
    QTest::addColumn<int>("channel"); // the channel the device holds; -1: none
    QTest::addColumn<int>("setResult");
    QTest::addColumn<QString>("text");
    // An empty text here means that the read is expected to give a JSON object; otherwise it is
    // the exact answer.
    QTest::addColumn<QString>("read");
    QTest::addColumn<int>("written");
    QTest::addColumn<int>("sets");
    const QString hue = QStringLiteral(R"({"key":4,"Chroma":1})");
    QTest::newRow("done") << 1 << 0 << 1 << hue << "" << 1 << 1;
    QTest::newRow("set refused") << 1 << 0 << 2 << hue << "" << 2 << 1;
    QTest::newRow("set failed") << 1 << 0 << 0 << hue << "" << 0 << 1;
    // Just 0 and 2 are passed on as they are; any other set result, here 7, is reported as 1.
    QTest::newRow("another non-zero set result") << 1 << 0 << 7 << hue << "" << 1 << 1;
    QTest::newRow("read failed: nothing written") << 0 << 0 << 1 << hue << "err" << 0 << 0;
    QTest::newRow("read refused: nothing written") << 2 << 0 << 1 << hue << "no_right" << 0 << 0;
    // The query itself succeeds with 1 but brings no record, which is answered like a failed
    // query.
    QTest::newRow("read without a record: nothing written") << 1 << -1 << 1 << hue << "err" << 0 << 0;
    QTest::newRow("null text") << 1 << 0 << 1 << "null" << "" << 0 << 0;
    QTest::newRow("null after a space") << 1 << 0 << 1 << " null" << "" << 0 << 0;
    QTest::newRow("not JSON") << 1 << 0 << 1 << "{Chroma" << "" << 0 << 0;
    // The element would be a valid write by itself; the array around it is what gets it refused,
    // before anything is sent.
    QTest::newRow("an array at the top") << 1 << 0 << 1 << R"([{"key":4,"Chroma":1}])" << "" << 0 << 0;
    QTest::newRow("a number at the top") << 1 << 0 << 1 << "4" << "" << 0 << 0;
}

void tst_VideoSet::results()
{
    QFETCH(int, queryResult);
    QFETCH(int, channel);
    QFETCH(int, setResult);
    QFETCH(QString, text);
    QFETCH(QString, read);
    QFETCH(int, written);
    QFETCH(int, sets);
    scriptPage(channel, queryResult, setResult);
    VideoSet page;
    TestParamConnection device(4);
    page.connection = &device;
    const std::string answer = page.getChannelParam(0);
    if (read.isEmpty())
        QVERIFY(recordfixtures::parsed(QString::fromStdString(answer)).isObject());
    else
        QCOMPARE(QString::fromStdString(answer), read);
    // The write is tried after a failed read as well, so those rows prove that nothing is sent
    // without a held record. Result and number of sets are both checked, because 0 can mean a set
    // that failed or one never made.
    QCOMPARE(page.setChannelParam(0, text.toStdString()), written);
    QCOMPARE(fakektnet::callsOf("KTNetSetParam").size(), sets);
}

// Runs the tests on a QCoreApplication, so no display is needed. The moc include below is required
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(tst_VideoSet)
#include "tst_videoset.moc"
