// Parameter 573 (on-screen text of each channel): the record read into JSON
// and an array element written back into the record. The fixture record is
// typed from the record's offset table.
#include "params/chlive.h"

#include <json/reader.h>

#include <QtTest>

#include <cstring>

namespace {

ChLiveRecord chLiveRecordFromBytes(const QByteArray &bytes)
{
    ChLiveRecord record;
    std::memcpy(&record, bytes.constData(), sizeof record);
    return record;
}

QByteArray chLiveBytes(const ChLiveRecord &record)
{
    return QByteArray(reinterpret_cast<const char *>(&record), sizeof record);
}

void putLe16(QByteArray &bytes, int at, int value)
{
    bytes[at] = char(value & 0xff);
    bytes[at + 1] = char((value >> 8) & 0xff);
}

QByteArray chLiveFixture()
{
    QByteArray bytes(576, '\0');
    putLe16(bytes, 0, 576);
    bytes[4] = 0x02;                   // channel 1
    bytes[8] = 1;                      // ChnNameFlag
    bytes[9] = 0;                      // PreviewTimeFlag
    bytes[10] = char(0x21);            // DateMode 2, TimeMode 1
    bytes[11] = 1;                     // RecTimeFlag
    putLe16(bytes, 12, 640);           // ChnNamePos_X
    putLe16(bytes, 14, 500);           // ChnNamePos_Y
    putLe16(bytes, 16, 8);             // DateTimePos_X
    putLe16(bytes, 18, 16);            // DateTimePos_Y
    bytes[20] = 1;                     // Covert
    bytes[23] = 3;                     // DisplayRule
    putLe16(bytes, 26, 300);           // WaterMaskPosX
    bytes[30] = char(0xA5);            // NewNameFlag
    bytes[33] = 12;                    // NewChNameStrlen
    putLe16(bytes, 34, 700);           // ChnNamePosX2
    bytes[46] = 2;                     // FontSize
    bytes[48] = char(0xff);            // ColorArr[0] = 0x00ff00ff
    bytes[50] = char(0xff);
    bytes[52] = char(0xff);            // ColorArr[1] = -1
    bytes[53] = char(0xff);
    bytes[54] = char(0xff);
    bytes[55] = char(0xff);
    bytes.replace(64, 4, "Gate");      // ChnName
    bytes.replace(104, 12, "Gate of yard"); // NewChName
    bytes.replace(232, 3, "Two");      // ChnName2
    return bytes;
}

Json::Value chLiveParsed(const char *text)
{
    Json::Value value;
    Json::Reader().parse(text, value);
    return value;
}

} // namespace

class tst_ChLive : public QObject
{
    Q_OBJECT

private slots:
    void readKeys();
    void writeElement_data();
    void writeElement();
    void readBackWhatWasWritten();
    void namesEndOnAWholeCharacter_data();
    void namesEndOnAWholeCharacter();
};

void tst_ChLive::readKeys()
{
    const Json::Value json = ChLive::recordToJson(chLiveRecordFromBytes(chLiveFixture()));
    QCOMPARE(json["ChnNameFlag"].asInt(), 1);
    QCOMPARE(json["PreviewTimeFlag"].asInt(), 0);
    QCOMPARE(json["RecTimeFlag"].asInt(), 1);
    QCOMPARE(json["TimeMode"].asInt(), 1);
    QCOMPARE(json["DateMode"].asInt(), 2);
    QCOMPARE(json["ChnNamePos_X"].asInt(), 640);
    QCOMPARE(json["ChnNamePos_Y"].asInt(), 500);
    QCOMPARE(json["DateTimePos_X"].asInt(), 8);
    QCOMPARE(json["DateTimePos_Y"].asInt(), 16);
    QCOMPARE(json["Covert"].asInt(), 1);
    QCOMPARE(json["DisplayRule"].asInt(), 3);
    QCOMPARE(json["WaterMaskPosX"].asInt(), 300);
    QCOMPARE(json["NewNameFlag"].asInt(), 0xA5);
    QCOMPARE(json["NewChNameStrlen"].asInt(), 12);
    QCOMPARE(json["ChnNamePosX2"].asInt(), 700);
    QCOMPARE(json["FontSize"].asInt(), 2);
    QCOMPARE(json["ColorArr"].size(), 4u);
    QCOMPARE(json["ColorArr"][0].asInt(), 0x00ff00ff);
    QCOMPARE(json["ColorArr"][1].asInt(), -1);
    QCOMPARE(QString::fromStdString(json["ChnName"].asString()), QStringLiteral("Gate"));
    QCOMPARE(QString::fromStdString(json["NewChName"].asString()), QStringLiteral("Gate of yard"));
    QCOMPARE(QString::fromStdString(json["ChnName2"].asString()), QStringLiteral("Two"));
    QCOMPARE(QString::fromStdString(json["MulitRowOsdContent"].asString()), QString());
    // Every key of the page, and no field of the record's own bookkeeping.
    QCOMPARE(json.size(), 36u);
    QVERIFY(!json.isMember("StructSize"));
    QVERIFY(!json.isMember("ChannelMask"));
}

void tst_ChLive::writeElement_data()
{
    QTest::addColumn<QByteArray>("element");
    QTest::addColumn<int>("at");
    QTest::addColumn<QByteArray>("expected"); // bytes at..at+n after the write, as hex

    QTest::newRow("flags and both modes share their byte")
        << QByteArray(R"({"ChnNameFlag":0,"PreviewTimeFlag":1,"RecTimeFlag":0,"TimeMode":0,"DateMode":1})") << 8
        << QByteArray("00011000");
    QTest::newRow("only TimeMode keeps DateMode")
        << QByteArray(R"({"TimeMode":0})") << 10 << QByteArray("20");
    QTest::newRow("positions are 16 bits, little end first")
        << QByteArray(R"({"ChnNamePos_X":352,"ChnNamePos_Y":288,"DateTimePos_X":0,"DateTimePos_Y":576})") << 12
        << QByteArray("60012001" "00004002");
    QTest::newRow("null and absent keys keep the record")
        << QByteArray(R"({"Covert":null,"FlickerCtrl":null,"ChnNamePos_X":null})") << 12
        << QByteArray("8002f401" "08001000" "01000003");
    QTest::newRow("a name replaces the whole field")
        << QByteArray(R"({"ChnName":"Yd"})") << 64 << QByteArray("596400000000");
    QTest::newRow("ColorArr shorter than the field changes its first words")
        << QByteArray(R"({"ColorArr":[7]})") << 48 << QByteArray("07000000" "ffffffff");
}

void tst_ChLive::writeElement()
{
    QFETCH(QByteArray, element);
    QFETCH(int, at);
    QFETCH(QByteArray, expected);
    ChLiveRecord record = chLiveRecordFromBytes(chLiveFixture());
    QVERIFY(ChLive::writeRecord(chLiveParsed(element.constData()), &record));
    QCOMPARE(chLiveBytes(record).mid(at, expected.size() / 2).toHex(), expected);
    // Nothing but the named keys moves.
    QCOMPARE(chLiveBytes(record).left(8), chLiveFixture().left(8));
}

void tst_ChLive::readBackWhatWasWritten()
{
    // The dialog sends back what it read with a few values changed.
    Json::Value element = ChLive::recordToJson(chLiveRecordFromBytes(chLiveFixture()));
    element["NewChName"] = "Back door";
    element["DateTimePos_Y"] = 560;
    ChLiveRecord record{};
    QVERIFY(ChLive::writeRecord(element, &record));
    Json::Value again = ChLive::recordToJson(record);
    QVERIFY(again == element);
    QVERIFY(!ChLive::writeRecord(Json::Value(Json::arrayValue), &record));
}

void tst_ChLive::namesEndOnAWholeCharacter_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("stored");
    QTest::newRow("ASCII: the first 39 of a short field")
        << QString(130, QLatin1Char('a')) << 40 << QString(39, QLatin1Char('a'));
    QTest::newRow("ASCII: the first 127 of the long field")
        << QString(130, QLatin1Char('b')) << 128 << QString(127, QLatin1Char('b'));
    QTest::newRow("two-byte characters: 19 whole ones in 39 bytes")
        << QString(30, QChar(0xe9)) << 40 << QString(19, QChar(0xe9));
    QTest::newRow("three-byte characters: 13 whole ones in 39 bytes")
        << QString(20, QChar(0x4e2d)) << 40 << QString(13, QChar(0x4e2d));
    QTest::newRow("a name that fits is kept") << QStringLiteral("Hof \u00e9") << 40 << QStringLiteral("Hof \u00e9");
}

void tst_ChLive::namesEndOnAWholeCharacter()
{
    QFETCH(QString, name);
    QFETCH(int, width);
    QFETCH(QString, stored);
    QByteArray field(width, 'x');
    ChLive::copyName(field.data(), std::size_t(width), name.toStdString());
    const int end = field.indexOf('\0');
    QVERIFY(end >= 0);
    QCOMPARE(QString::fromUtf8(field.left(end)), stored);
    QCOMPARE(field.mid(end), QByteArray(width - end, '\0'));
}

QTEST_GUILESS_MAIN(tst_ChLive)
#include "tst_chlive.moc"
