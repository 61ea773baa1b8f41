// Parameter 715 (live-view controls of a channel): its record read into JSON
// and a channel write's keys into the record.
// The fixture record is typed from the record's offset table.
#include "recordfixtures.h"

#include "params/image/liveparam.h"

#include <json/reader.h>

#include <QtTest>

namespace {

using recordfixtures::recordOf;

// Bytes that no line sets stay 0, so a reader that takes a value from the wrong offset tends to
// show up as a 0 or as a neighbour's value in readKeys.
QByteArray fixtureBytes()
{
    QByteArray bytes(64, '\0');
    bytes[0] = 64;
    // The channel is held as a bit: 1 << 2 is 0x04.
    bytes[4] = 0x04;                      // channel 2
    bytes[8] = 1;                         // IntCrossSwitch
    bytes[12] = 1;                        // PreviewAudioEnable
    bytes[13] = 1;                        // FloodLightMode
    bytes[14] = 80;                       // FloodLightValue
    bytes[15] = 0;                        // AudioAlarmSwitch
    bytes[16] = 1;                        // FlashLight
    bytes[17] = 6;                        // LineOutVolume
    // As a signed byte 0xfe is -2, the value readKeys expects; an unsigned read would give 254.
    bytes[18] = char(0xfe);               // FlashFrequency, read signed
    bytes[19] = 1;                        // SirenSwitch
    bytes[20] = 4;                        // SirenValue
    bytes[21] = 30;                       // SirenTime
    bytes[22] = 2;                        // OperBtn, never read
    // The replaced length equals the text's six characters, so the array stays 64 bytes long and
    // the offsets set after this line still hold.
    bytes.replace(24, 6, "V2.1.0");       // OnvifVersion
    bytes[40] = 5;                        // PageBit
    bytes[41] = 1;                        // RedBlueLightSwitch
    bytes[42] = 2;                        // StrobeFrequency
    return bytes;
}

// The default reader accepts a bare value at the top, so the text "5" arrives at writeRecord as a
// number and the refusal tested there is the record writer's own.
Json::Value parsed(const char *text)
{
    Json::Value value;
    Json::Reader().parse(text, value);
    return value;
}

} // namespace

// Qt Test runs the private slots in the order declared, and a slot ending in _data fills the table
// for the slot of the same name. The class is declared in a .cpp, so its moc output is included at
// the end.
class tst_LiveParam : public QObject
{
    Q_OBJECT

private slots:
    void readKeys();
    void channelWrite_data();
    void channelWrite();
};

void tst_LiveParam::readKeys()
{
    const Json::Value json = LiveParam::recordToJson(recordOf<LiveParamRecord>(fixtureBytes()), 2);
    QCOMPARE(json["chn"].asInt(), 2);
    QCOMPARE(json["IntCrossSwitch"].asInt(), 1);
    QCOMPARE(json["PreviewAudioEnable"].asInt(), 1);
    QCOMPARE(json["FloodLightMode"].asInt(), 1);
    QCOMPARE(json["FloodLightValue"].asInt(), 80);
    QCOMPARE(json["AudioAlarmSwitch"].asInt(), 0);
    QCOMPARE(json["FlashLight"].asInt(), 1);
    QCOMPARE(json["LineOutVolume"].asInt(), 6);
    QCOMPARE(json["FlashFrequency"].asInt(), -2);
    QCOMPARE(QString::fromStdString(json["OnvifVersion"].asString()), QStringLiteral("V2.1.0"));
    QCOMPARE(json["PageBit"].asInt(), 5);
    QCOMPARE(json["RedBlueLightSwitch"].asInt(), 1);
    QCOMPARE(json["SirenSwitch"].asInt(), 1);
    QCOMPARE(json["SirenValue"].asInt(), 4);
    QCOMPARE(json["SirenTime"].asInt(), 30);
    QCOMPARE(json["StrobeFrequency"].asInt(), 2);
    // The fixture holds 2 in this byte, so a reader that passed it on would be caught here.
    QVERIFY(!json.isMember("OperBtn"));
    QVERIFY(!json.isMember("SnapFlag"));
}

void tst_LiveParam::channelWrite_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected"); // bytes 8..42 after the write, as hex

    // Siren bytes, PageBit and StrobeFrequency are not in the text and keep 01 04 1e, 05 and 02.
    // FloodLightValue 80 is 0x50, and OperBtn goes from 2 to 1.
    QTest::newRow("the page's set: switches and the button operated")
        << QByteArray(R"({"FloodLightMode":0,"FloodLightValue":80,"AudioAlarmSwitch":1,"RedBlueLightSwitch":0,
                          "OperBtn":1,"IntCrossSwitch":1,"FlashLight":1,"LineOutVolume":6})")
        << QByteArray("01000000" "01" "00" "50" "01" "01" "06" "fe" "01041e" "01" "00"
                      "56322e312e30" "00000000000000000000" "05" "00" "02");
    // Two rules for an absent key meet here. IntCrossSwitch, FloodLightMode, FloodLightValue,
    // FlashLight and LineOutVolume drop to 0, while the siren fields, OperBtn, PageBit,
    // RedBlueLightSwitch and StrobeFrequency keep what was read.
    QTest::newRow("absent FloodLightMode writes 0, absent PageBit keeps the read")
        << QByteArray(R"({"AudioAlarmSwitch":1})")
        << QByteArray("00000000" "01" "00" "00" "01" "00" "00" "fe" "01041e" "02" "00"
                      "56322e312e30" "00000000000000000000" "05" "01" "02");
    QTest::newRow("PreviewAudioEnable and OnvifVersion never come from the input")
        << QByteArray(R"({"PreviewAudioEnable":0,"OnvifVersion":"X","FloodLightMode":1,"PageBit":7})")
        << QByteArray("00000000" "01" "01" "00" "00" "00" "00" "fe" "01041e" "02" "00"
                      "56322e312e30" "00000000000000000000" "07" "01" "02");
    // FloodLightValue 70 becomes 0x46 and the siren's 0, 3 and 15 become 00 03 0f.
    // RedBlueLightSwitch and PageBit are absent and stay 1 and 5.
    QTest::newRow("the settings dialog's record: siren fields and strobe frequency written")
        << QByteArray(R"({"chn":2,"OperBtn":2,"FlashLight":1,"FloodLightMode":1,"FloodLightValue":70,
                          "LineOutVolume":9,"IntCrossSwitch":0,"AudioAlarmSwitch":0,"PreviewAudioEnable":1,
                          "SirenTime":15,"SirenValue":3,"SirenSwitch":0,"StrobeFrequency":1})")
        << QByteArray("00000000" "01" "01" "46" "00" "01" "09" "fe" "00030f" "02" "00"
                      "56322e312e30" "00000000000000000000" "05" "01" "01");
    // A member of the wrong kind refuses the whole write (no bytes expected).
    QTest::newRow("a switch that is a text") << QByteArray(R"({"IntCrossSwitch":"1"})") << QByteArray();
    QTest::newRow("a value that is an object") << QByteArray(R"({"FloodLightValue":{}})") << QByteArray();
    // An absent PageBit is allowed and keeps the held value, but once present its kind is checked
    // like that of the other members.
    QTest::newRow("a flag given only when present, an array") << QByteArray(R"({"PageBit":[1]})")
                                                              << QByteArray();
    QTest::newRow("a number at the top") << QByteArray("5") << QByteArray();
}

// An empty expected value stands for a refusal, so one column gives both the result and the bytes.
// Each row starts from a new fixture record, and after a refusal the bytes are not compared.
void tst_LiveParam::channelWrite()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    LiveParamRecord record = recordOf<LiveParamRecord>(fixtureBytes());
    const bool ok = LiveParam::writeRecord(parsed(input.constData()), &record);
    QCOMPARE(ok, !expected.isEmpty());
    if (!ok)
        return;
    const QByteArray bytes(reinterpret_cast<const char *>(&record), sizeof record);
    // Offsets 8 to 42 inclusive are 35 bytes.
    QCOMPARE(bytes.mid(8, 35).toHex(), expected);
}

QTEST_GUILESS_MAIN(tst_LiveParam)
#include "tst_liveparam.moc"
