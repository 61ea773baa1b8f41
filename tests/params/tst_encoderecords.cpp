// The encoder records against hand-written bytes laid out from the record
// tables, and their JSON in both directions.

#include "recordfixtures.h"

#include "params/image/encoderecords.h"

#include <json/reader.h>

#include <QtTest>

namespace {

// A 132-byte stream encoder record with every field a distinct value.
QByteArray streamBytes()
{
    QByteArray b(132, '\0');
    auto put16 = [&b](int at, quint16 v) { b[at] = char(v & 0xFF); b[at + 1] = char(v >> 8); };
    auto put32 = [&b](int at, quint32 v) { for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF); };
    put32(0, 132);
    put32(4, 0x2);
    b[8] = 1;       // BitRateMode
    b[9] = 7;       // Bitrate
    put16(10, 4096);
    b[12] = 2;      // BitrateType
    b[13] = 3;      // VideoQuality
    b[14] = 1;      // AudioSwitch
    b[15] = 2;      // Num
    b[16] = 50;     // IFrameInterval
    b[17] = 25;     // Fps
    b[18] = 1;      // ResolutionsetIndex
    b[19] = 1;      // HaveAudio
    for (int k = 0; k < 8; ++k) {
        const int e = 20 + 12 * k;
        b[e] = char(1 + k);
        b[e + 1] = char(25 + k);
        put16(e + 4, quint16(1920 - k));
        put16(e + 6, quint16(1080 - k));
        put32(e + 8, k == 7 ? 0xFFFFFFFFu : (0x10u << k));
    }
    b[116] = 1;     // VideoSwitch
    b[117] = 4;     // AudioEncType
    b[118] = 5;     // VideoEncType
    b[119] = 6;     // ProfileLevel
    b[120] = 8;     // UsedEncType
    b[121] = 1;     // AMRSwitch
    b[122] = 9;     // SoleResolutionMode
    b[123] = 2;     // flags: hide the codec type only
    b[124] = char(0xEE);
    for (int n = 0; n < 7; ++n)
        b[125 + n] = char(0xA0 + n);
    return b;
}

QByteArray mobileBytes()
{
    QByteArray b(160, '\0');
    auto put16 = [&b](int at, quint16 v) { b[at] = char(v & 0xFF); b[at + 1] = char(v >> 8); };
    b[0] = char(160);
    b[4] = 1;
    put16(8, 640);
    put16(10, 360);
    put16(12, 0xFFFF);  // x: -1
    put16(14, 20);
    put16(16, 300);
    put16(18, 0x8000);  // h: -32768
    b[28] = 1;
    b[35] = 3;          // Num
    b[37] = 15;         // Fps
    put16(40 + 4, 704);
    b[136] = 1;         // VideoSwitch
    b[137] = 2;         // AudioEncType
    b[140] = 3;         // UsedEncType
    b[143] = 1;         // flags: JPEG
    b[152] = 1;         // areaSwitch
    b[159] = char(0x77);
    return b;
}

using recordfixtures::bytesOf;
using recordfixtures::recordOf;

Json::Value parsed(const QByteArray &text)
{
    Json::Value value;
    Json::Reader reader;
    if (!reader.parse(text.toStdString(), value))
        qFatal("fixture does not parse: %s", text.constData());
    return value;
}

enum Page { Main, Sub, Mobile, Alarm };

EncodeKeys keysOf(int page)
{
    switch (page) {
    case Main: return encoderecords::mainStreamKeys();
    case Sub: return encoderecords::subStreamKeys();
    case Mobile: return encoderecords::mobileStreamKeys();
    default: return encoderecords::alarmStreamKeys();
    }
}

} // namespace

class tst_EncodeRecords : public QObject
{
    Q_OBJECT
private slots:
    void readsEveryField();
    void readKeysPerPage_data();
    void readKeysPerPage();
    void writesFields_data();
    void writesFields();
    void refusesWrongKinds_data();
    void refusesWrongKinds();
    void readsMobileArea();
    void writesMobileArea_data();
    void writesMobileArea();
};

void tst_EncodeRecords::readsEveryField()
{
    const StreamEncodeRecord record = recordOf<StreamEncodeRecord>(streamBytes());
    Json::Value o;
    encoderecords::readStream(record, encoderecords::mainStreamKeys(), &o);
    QCOMPARE(o["BitRateMode"].asInt(), 1);
    QCOMPARE(o["Bitrate"].asInt(), 7);
    QCOMPARE(o["CustomBitrate"].asInt(), 4096);
    QCOMPARE(o["BitrateType"].asInt(), 2);
    QCOMPARE(o["VideoQuality"].asInt(), 3);
    QCOMPARE(o["AudioSwitch"].asInt(), 1);
    QCOMPARE(o["Num"].asInt(), 2);
    QCOMPARE(o["IFrameInterval"].asInt(), 50);
    QCOMPARE(o["Fps"].asInt(), 25);
    QCOMPARE(o["ResolutionsetIndex"].asInt(), 1);
    QCOMPARE(o["HaveAudio"].asInt(), 1);
    QCOMPARE(o["VideoEncType"].asInt(), 5);
    QCOMPARE(o["ProfileLevel"].asInt(), 6);
    QCOMPARE(o["UsedEncType"].asInt(), 8);
    QCOMPARE(o["AMRSwitch"].asInt(), 1);
    QCOMPARE(o["SoleResolutionMode"].asInt(), 9);
    QCOMPARE(o["UseJPEG"].asInt(), 0);
    QCOMPARE(o["HideEncType"].asInt(), 1);
    for (int n = 0; n < 7; ++n)
        QCOMPARE(o["reserver" + std::to_string(n)].asInt(), 0xA0 + n);

    const char *capability[5] = {"FrameRateMin", "FrameRateMax", "ResolutionWidth", "ResolutionHight", "BitrateRange"};
    for (const char *key : capability) {
        QVERIFY2(o[key].isArray() && o[key].size() == 8, key);
        for (const Json::Value &element : o[key])
            QVERIFY(element.isObject() && element.size() == 1 && element.isMember("item"));
    }
    for (int k = 0; k < 8; ++k) {
        QCOMPARE(o["FrameRateMin"][k]["item"].asInt(), 1 + k);
        QCOMPARE(o["FrameRateMax"][k]["item"].asInt(), 25 + k);
        QCOMPARE(o["ResolutionWidth"][k]["item"].asInt(), 1920 - k);
        QCOMPARE(o["ResolutionHight"][k]["item"].asInt(), 1080 - k);
    }
    QCOMPARE(o["BitrateRange"][3]["item"].asUInt(), 0x80u);
    QVERIFY(o["BitrateRange"][7]["item"].isUInt());
    QCOMPARE(o["BitrateRange"][7]["item"].asUInt(), 0xFFFFFFFFu);
}

void tst_EncodeRecords::readKeysPerPage_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    QTest::newRow("main: AMR and resolution mode, codec type only written")
        << int(Main) << QStringList{"AMRSwitch", "SoleResolutionMode", "reserver0", "reserver6"}
        << QStringList{"VideoSwitch", "AudioEncType"};
    QTest::newRow("sub: video switch and reserves")
        << int(Sub) << QStringList{"VideoSwitch", "reserver3"}
        << QStringList{"AudioEncType", "AMRSwitch", "SoleResolutionMode"};
    QTest::newRow("mobile: video switch, codec type and reserves")
        << int(Mobile) << QStringList{"VideoSwitch", "AudioEncType", "reserver5"}
        << QStringList{"AMRSwitch", "SoleResolutionMode"};
    QTest::newRow("alarm: AMR and resolution mode, no reserves")
        << int(Alarm) << QStringList{"AMRSwitch", "SoleResolutionMode"}
        << QStringList{"VideoSwitch", "AudioEncType", "reserver0"};
}

void tst_EncodeRecords::readKeysPerPage()
{
    QFETCH(int, page);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    Json::Value o;
    encoderecords::readStream(recordOf<StreamEncodeRecord>(streamBytes()), keysOf(page), &o);
    for (const QString &key : present)
        QVERIFY2(o.isMember(key.toStdString()), qPrintable(key));
    for (const QString &key : absent)
        QVERIFY2(!o.isMember(key.toStdString()), qPrintable(key));
}

void tst_EncodeRecords::writesFields_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QList<int>>("offsets");
    QTest::addColumn<QList<int>>("values");

    // Every written key present with its own value: only the written bytes change.
    const QByteArray all = R"({"BitRateMode":2,"Bitrate":8,"CustomBitrate":4096,"BitrateType":2,"VideoQuality":3,
        "AudioSwitch":1,"IFrameInterval":50,"Fps":25,"ResolutionsetIndex":1,"VideoEncType":5,"ProfileLevel":6,
        "UsedEncType":8,"VideoSwitch":1,"AudioEncType":4,"AMRSwitch":1,"SoleResolutionMode":0,"Num":0,"HaveAudio":0,
        "UseJPEG":1,"HideEncType":0,"reserver0":160,"reserver1":161,"reserver2":162,"reserver3":163,
        "reserver4":164,"reserver5":165,"reserver6":166})";
    QTest::newRow("main: a changed bit-rate mode and preset change bytes 8 and 9 only")
        << int(Main) << all << QList<int>{8, 9} << QList<int>{2, 8};
    QTest::newRow("fps 300 is stored as its low byte 44")
        << int(Main) << QByteArray(R"({"BitRateMode":1,"Bitrate":7,"CustomBitrate":4096,"BitrateType":2,
            "VideoQuality":3,"AudioSwitch":1,"IFrameInterval":50,"Fps":300,"ResolutionsetIndex":1,"VideoEncType":5,
            "ProfileLevel":6,"UsedEncType":8,"AudioEncType":4,"AMRSwitch":1})")
        << QList<int>{17} << QList<int>{44};
    QTest::newRow("main: absent codec type writes 0, absent reserve keeps the device's byte")
        << int(Main) << QByteArray(R"({"BitRateMode":1,"Bitrate":7,"CustomBitrate":4096,"BitrateType":2,
            "VideoQuality":3,"AudioSwitch":1,"IFrameInterval":50,"Fps":25,"ResolutionsetIndex":1,"VideoEncType":5,
            "ProfileLevel":6,"UsedEncType":8,"AMRSwitch":1,"reserver3":null})")
        << QList<int>{117} << QList<int>{0};
    QTest::newRow("main: a reserve key that is present is stored")
        << int(Main) << QByteArray(R"({"BitRateMode":1,"Bitrate":7,"CustomBitrate":4096,"BitrateType":2,
            "VideoQuality":3,"AudioSwitch":1,"IFrameInterval":50,"Fps":25,"ResolutionsetIndex":1,"VideoEncType":5,
            "ProfileLevel":6,"UsedEncType":8,"AudioEncType":4,"AMRSwitch":1,"reserver3":7})")
        << QList<int>{128} << QList<int>{7};
    QTest::newRow("read-only keys are not written")
        << int(Main) << QByteArray(R"({"BitRateMode":1,"Bitrate":7,"CustomBitrate":4096,"BitrateType":2,
            "VideoQuality":3,"AudioSwitch":1,"IFrameInterval":50,"Fps":25,"ResolutionsetIndex":1,"VideoEncType":5,
            "ProfileLevel":6,"UsedEncType":8,"AudioEncType":4,"AMRSwitch":1,"Num":8,"HaveAudio":0,"UseJPEG":1,
            "HideEncType":0,"SoleResolutionMode":0,"VideoSwitch":0,"FrameRateMin":[{"item":0}]})")
        << QList<int>{} << QList<int>{};
    QTest::newRow("sub: video switch written, AMR and codec type kept")
        << int(Sub) << QByteArray(R"({"BitRateMode":1,"Bitrate":7,"CustomBitrate":4096,"BitrateType":2,
            "VideoQuality":3,"AudioSwitch":1,"IFrameInterval":50,"Fps":25,"ResolutionsetIndex":1,"VideoEncType":5,
            "ProfileLevel":6,"UsedEncType":8,"VideoSwitch":0,"AudioEncType":0,"AMRSwitch":0})")
        << QList<int>{116} << QList<int>{0};
    QTest::newRow("alarm: reserves are not written")
        << int(Alarm) << QByteArray(R"({"BitRateMode":1,"Bitrate":7,"CustomBitrate":4096,"BitrateType":2,
            "VideoQuality":3,"AudioSwitch":1,"IFrameInterval":50,"Fps":25,"ResolutionsetIndex":1,"VideoEncType":5,
            "ProfileLevel":6,"UsedEncType":8,"AudioEncType":4,"AMRSwitch":1,"reserver0":1})")
        << QList<int>{} << QList<int>{};
    QTest::newRow("an empty object writes 0 into every written field")
        << int(Mobile) << QByteArray("{}")
        << QList<int>{8, 9, 10, 11, 12, 13, 14, 16, 17, 18, 116, 117, 118, 119, 120}
        << QList<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    QTest::newRow("custom bit rate 70000 keeps its low 16 bits")
        << int(Sub) << QByteArray(R"({"BitRateMode":1,"Bitrate":7,"CustomBitrate":70000,"BitrateType":2,
            "VideoQuality":3,"AudioSwitch":1,"IFrameInterval":50,"Fps":25,"ResolutionsetIndex":1,"VideoEncType":5,
            "ProfileLevel":6,"UsedEncType":8,"VideoSwitch":1})")
        << QList<int>{10, 11} << QList<int>{70000 & 0xFF, (70000 >> 8) & 0xFF};
    QTest::newRow("numbers by the low 32 bits: -1, 2^32+5, 25.9, true, 1e300")
        << int(Sub) << QByteArray(R"({"BitRateMode":-1,"Bitrate":4294967301,"CustomBitrate":4096,"BitrateType":true,
            "VideoQuality":1e300,"AudioSwitch":1,"IFrameInterval":50,"Fps":25.9,"ResolutionsetIndex":1,
            "VideoEncType":5,"ProfileLevel":6,"UsedEncType":8,"VideoSwitch":1})")
        << QList<int>{8, 9, 12, 13, 17} << QList<int>{255, 5, 1, 0, 25};
}

void tst_EncodeRecords::writesFields()
{
    QFETCH(int, page);
    QFETCH(QByteArray, json);
    QFETCH(QList<int>, offsets);
    QFETCH(QList<int>, values);

    QByteArray expected = streamBytes();
    for (int i = 0; i < offsets.size(); ++i)
        expected[offsets[i]] = char(values[i]);
    StreamEncodeRecord record = recordOf<StreamEncodeRecord>(streamBytes());
    record.StructSize = 0;  // a write sets the record's size
    QVERIFY(encoderecords::writeStream(parsed(json), keysOf(page), &record));
    QCOMPARE(bytesOf(record).toHex(), expected.toHex());
}

void tst_EncodeRecords::refusesWrongKinds_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("text where a number belongs") << QByteArray(R"({"Fps":"25"})");
    QTest::newRow("object where a number belongs") << QByteArray(R"({"Bitrate":{"item":1}})");
    QTest::newRow("array where a number belongs") << QByteArray(R"({"AMRSwitch":[1]})");
    QTest::newRow("text in a reserve byte") << QByteArray(R"({"reserver2":"x"})");
    QTest::newRow("element is a number") << QByteArray("5");
    QTest::newRow("element is an array") << QByteArray("[1,2]");
    QTest::newRow("element is a text") << QByteArray(R"("Fps")");
}

void tst_EncodeRecords::refusesWrongKinds()
{
    QFETCH(QByteArray, json);
    StreamEncodeRecord record = recordOf<StreamEncodeRecord>(streamBytes());
    QVERIFY(!encoderecords::writeStream(parsed(json), encoderecords::mainStreamKeys(), &record));
}

void tst_EncodeRecords::readsMobileArea()
{
    Json::Value o;
    encoderecords::readMobileArea(recordOf<MobileAreaEncodeRecord>(mobileBytes()), &o);
    QCOMPARE(o["res_w"].asInt(), 640);
    QCOMPARE(o["res_h"].asInt(), 360);
    QCOMPARE(o["rect"]["x"].asInt(), -1);
    QCOMPARE(o["rect"]["y"].asInt(), 20);
    QCOMPARE(o["rect"]["w"].asInt(), 300);
    QCOMPARE(o["rect"]["h"].asInt(), -32768);
    QCOMPARE(o["BitRateMode"].asInt(), 1);
    QCOMPARE(o["Num"].asInt(), 3);
    QCOMPARE(o["Fps"].asInt(), 15);
    QCOMPARE(o["ResolutionWidth"][0]["item"].asInt(), 704);
    QCOMPARE(o["VideoSwitch"].asInt(), 1);
    QCOMPARE(o["AudioEncType"].asInt(), 2);
    QCOMPARE(o["UsedEncType"].asInt(), 3);
    QCOMPARE(o["UseJPEG"].asInt(), 1);
    QCOMPARE(o["HideEncType"].asInt(), 0);
    QCOMPARE(o["areaSwitch"].asInt(), 1);
    QVERIFY(!o.isMember("reserver0"));
    QVERIFY(!o.isMember("AMRSwitch"));
}

void tst_EncodeRecords::writesMobileArea_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QByteArray>("changes");   // offset:byte pairs, hex

    const QByteArray keep = R"("BitRateMode":1,"Fps":15,"VideoSwitch":1,"AudioEncType":2,"UsedEncType":3,"areaSwitch":1)";
    QTest::newRow("region written as 16-bit fields, -1 as 0xFFFF")
        << QByteArray("{" + keep + R"(,"rect":{"x":-1,"y":21,"w":65536,"h":100}})") << true
        << QByteArray("0e15,0f00,1000,1100,1264,1300");
    QTest::newRow("encoded size is not written")
        << QByteArray("{" + keep + R"(,"rect":{"x":-1,"y":20,"w":300,"h":-32768},"res_w":1,"res_h":2})") << true
        << QByteArray();
    QTest::newRow("region switch off")
        << QByteArray(R"({"BitRateMode":1,"Fps":15,"VideoSwitch":1,"AudioEncType":2,"UsedEncType":3,"areaSwitch":0,
            "rect":{"x":-1,"y":20,"w":300,"h":-32768}})") << true
        << QByteArray("9800");
    QTest::newRow("region that is not an object fails") << QByteArray("{" + keep + R"(,"rect":[1,2,3,4]})") << false
        << QByteArray();
    QTest::newRow("region member that is a text fails") << QByteArray("{" + keep + R"(,"rect":{"x":"1"}})") << false
        << QByteArray();
}

void tst_EncodeRecords::writesMobileArea()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, accepted);
    QFETCH(QByteArray, changes);

    MobileAreaEncodeRecord record = recordOf<MobileAreaEncodeRecord>(mobileBytes());
    QCOMPARE(encoderecords::writeMobileArea(parsed(json), &record), accepted);
    if (!accepted)
        return;
    QByteArray expected = mobileBytes();
    for (const QByteArray &change : changes.split(',')) {
        if (change.isEmpty())
            continue;
        const QByteArray pair = QByteArray::fromHex(change);
        expected[quint8(pair[0])] = pair[1];
    }
    QCOMPARE(bytesOf(record).toHex(), expected.toHex());
}

QTEST_APPLESS_MAIN(tst_EncodeRecords)
#include "tst_encoderecords.moc"
