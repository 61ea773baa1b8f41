// The on-screen display page (573): a channel's record read into JSON and an
// array element written back into it, on a hand-written record
// (channelfixtures.py) whose texts all fill their fields.
#include "recordfixtures.h"

#include "params/image/chlive.h"
#include "params/paramjson.h"

#include <QtTest>

namespace {

using recordfixtures::bytesOf;
using recordfixtures::parsed;
using recordfixtures::recordOf;

} // namespace

class tst_ChLive : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readsEveryFieldWithinItsWidth();
    void writeElement_data();
    void writeElement();
    void wrongKindsLeaveTheRecord_data();
    void wrongKindsLeaveTheRecord();
    void readBackWhatWasWritten();

private:
    QByteArray m_fixture;
};

void tst_ChLive::initTestCase()
{
    m_fixture = recordfixtures::File(QStringLiteral("channelfixtures.json")).bytes(QStringLiteral("chLive"));
    QCOMPARE(m_fixture.size(), 1696);
}

void tst_ChLive::readsEveryFieldWithinItsWidth()
{
    const Json::Value json = ChLive::recordToJson(recordOf<ChLiveRecord>(m_fixture), 3);
    QCOMPARE(json["ch"].asInt(), 3);
    QCOMPARE(json["ChnNamePos_X"].asInt(), 640);
    QCOMPARE(json["DateTimePos_Y"].asInt(), 16);
    QCOMPARE(json["TimeMode"].asInt(), 1);
    QCOMPARE(json["DateMode"].asInt(), 2);
    QCOMPARE(json["NewNameFlag"].asInt(), 0xA5);
    QCOMPARE(json["signalStrength"].asInt(), 4);
    QCOMPARE(json["ChnAlarmPosY"].asInt(), 200);
    QCOMPARE(json["MulitRowOsdPosX"].asUInt(), 70000u);
    QCOMPARE(json["FontSize"].asInt(), 3);
    QCOMPARE(json["SupportChnAlarmFlag"].asInt(), 1);
    // Texts that fill their field end at its width, not at the next field.
    QCOMPARE(json["ChnName"].asString(), std::string(40, 'N'));
    QCOMPARE(json["NewChName"].asString(), std::string(128, 'L'));
    QCOMPARE(json["ChnName2"].asString(), std::string(40, 'S'));
    QCOMPARE(json["MulitRowOsdContent"].size(), 11u);
    QCOMPARE(json["MulitRowOsdContent"][0].asString(), std::string("line 0"));
    QCOMPARE(json["MulitRowOsdContent"][10].asString().size(), std::size_t(64));
    QCOMPARE(json["MulitRowOsdContent2"].size(), 9u);
    QCOMPARE(json["MulitRowOsdContent2"][8].asString(), std::string("second 8"));
    // Row r, entry c of the colour table.
    QCOMPARE(json["ColorArr"].size(), 4u);
    for (Json::ArrayIndex r = 0; r < 4; ++r) {
        QCOMPARE(json["ColorArr"][r].size(), 4u);
        for (Json::ArrayIndex c = 0; c < 4; ++c)
            QCOMPARE(json["ColorArr"][r][c].asInt(), int(4 * r + c + 1));
    }
    // "ch" and the 42 keys of the record, nothing of its bookkeeping.
    QCOMPARE(json.size(), 43u);
    QVERIFY(!json.isMember("StructSize"));
}

void tst_ChLive::writeElement_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<int>("at");
    QTest::addColumn<QByteArray>("expected"); // the bytes from `at` after the write, as hex

    QTest::newRow("TimeMode 2 with DateMode 1 stores 0x12") << R"({"TimeMode":2,"DateMode":1})" << 58 << QByteArray("12");
    QTest::newRow("a format left out stores 0 in its half") << R"({"TimeMode":1})" << 58 << QByteArray("01");
    QTest::newRow("formats keep to their half") << R"({"TimeMode":255,"DateMode":17})" << 58 << QByteArray("1f");
    QTest::newRow("places are 16 bits, low byte first")
        << R"({"ChnNamePos_X":65888,"ChnNamePos_Y":288,"DateTimePos_X":0,"DateTimePos_Y":576})" << 8
        << QByteArray("60012001" "00004002");
    QTest::newRow("a 50-byte name stores its first 40 bytes, no NUL")
        << QStringLiteral("{\"ChnName\":\"%1\"}").arg(QString(50, QLatin1Char('a'))) << 16
        << QByteArray(40, 'a').toHex();
    QTest::newRow("a name cut on a whole character")
        << QStringLiteral("{\"ChnName\":\"%1\"}").arg(QString(39, QLatin1Char('a')) + QChar(0xe9)) << 16
        << (QByteArray(39, 'a') + '\0').toHex();
    QTest::newRow("a short name zeroes the rest of the field")
        << R"({"ChnName":"Yd"})" << 16 << (QByteArray("Yd") + QByteArray(38, '\0')).toHex();
    QTest::newRow("names left out are empty")
        << R"({})" << 72 << QByteArray(128, '\0').toHex();
    QTest::newRow("FontSize left out stores 0") << R"({"TypeAlignment":2})" << 970 << QByteArray("020000");
    QTest::newRow("the optional keys left out keep their bytes") << R"({})" << 70 << QByteArray("0104");
    QTest::newRow("alarm mark place left out is kept") << R"({})" << 212 << QByteArray("6400c800");
    QTest::newRow("alarm mark shown left out is kept") << R"({"FontSize":7})" << 972 << QByteArray("070101");
    QTest::newRow("optional keys given are written")
        << R"({"ShowLiveFpsFlag":0,"signalStrength":9,"ChnAlarmPosX":1,"ChnAlarmPosY":2,"ShowChnAlarmFlag":0})" << 70
        << QByteArray("0009");
    QTest::newRow("optional keys null keep their bytes")
        << R"({"ChnAlarmPosX":null,"ShowChnAlarmFlag":null})" << 212 << QByteArray("6400c800");
    QTest::newRow("read-only keys are not written")
        << R"({"NewNameFlag":0,"ChnName2Enable":0,"NewOsdLenEnable":0,"NewChNameStrlen":0})" << 65
        << QByteArray("a501010c");
    QTest::newRow("multi-row place is 32 bits") << R"({"MulitRowOsdPosX":4294967295,"MulitRowOsdPosY":-2})" << 256
        << QByteArray("ffffffff" "feffffff");
    QTest::newRow("lines the array lacks are empty")
        << R"({"MulitRowOsdContent":["one"]})" << 264
        << (QByteArray("one") + QByteArray(61 + 64, '\0')).toHex();
    QTest::newRow("lines beyond 9 are ignored, a colour table left out is 0")
        << R"({"MulitRowOsdContent2":["a","b","c","d","e","f","g","h","i","j","k"]})" << 976 + 8 * 64
        << (QByteArray("i") + QByteArray(63 + 16, '\0') + QByteArray(2, char(0xee))).toHex();
    QTest::newRow("ColorArr row r entry c at 4r + c")
        << R"({"ColorArr":[[1,2,3,4],[5],[],[13,14,15,16,17]]})" << 1552
        << QByteArray("01020304" "05000000" "00000000" "0d0e0f10" "eeee");
}

void tst_ChLive::writeElement()
{
    QFETCH(QString, element);
    QFETCH(int, at);
    QFETCH(QByteArray, expected);
    ChLiveRecord record = recordOf<ChLiveRecord>(m_fixture);
    QVERIFY(ChLive::writeRecord(parsed(element), 0, &record));
    const QByteArray bytes = bytesOf(record);
    QCOMPARE(bytes.mid(at, expected.size() / 2).toHex(), expected);
    // Size, channel word and the reserved tail stay as read.
    QCOMPARE(bytes.left(8), m_fixture.left(8));
    QCOMPARE(bytes.mid(1568), m_fixture.mid(1568));
}

void tst_ChLive::wrongKindsLeaveTheRecord_data()
{
    QTest::addColumn<QString>("element");
    QTest::newRow("a number that is a text") << R"({"TimeMode":"2"})";
    QTest::newRow("a place that is an object") << R"({"ChnAlarmPosX":{}})";
    QTest::newRow("a 32-bit place that is a text") << R"({"MulitRowOsdPosY":"x"})";
    QTest::newRow("a name that is a number") << R"({"ChnName":5})";
    QTest::newRow("text lines that are a text") << R"({"MulitRowOsdContent":"x"})";
    QTest::newRow("a text line that is a number") << R"({"MulitRowOsdContent2":["a",2]})";
    QTest::newRow("a colour row that is a number") << R"({"ColorArr":[1,2,3,4]})";
    QTest::newRow("a colour that is a text") << R"({"ColorArr":[["x"]]})";
    QTest::newRow("the element an array") << R"([{"FontSize":1}])";
    QTest::newRow("the element a number") << R"(3)";
}

void tst_ChLive::wrongKindsLeaveTheRecord()
{
    QFETCH(QString, element);
    ChLiveRecord record = recordOf<ChLiveRecord>(m_fixture);
    QVERIFY(!ChLive::writeRecord(parsed(element), 0, &record));
    QCOMPARE(bytesOf(record).toHex(), m_fixture.toHex());
}

void tst_ChLive::readBackWhatWasWritten()
{
    // The settings dialog sends back what it read with a few values changed.
    Json::Value element = ChLive::recordToJson(recordOf<ChLiveRecord>(m_fixture), 3);
    element["NewChName"] = "Back door";
    element["DateTimePos_Y"] = 560;
    element["ColorArr"][2][1] = 200;
    ChLiveRecord record = recordOf<ChLiveRecord>(m_fixture);
    QVERIFY(ChLive::writeRecord(element, 0, &record));
    QVERIFY(ChLive::recordToJson(record, 3) == element);
    QCOMPARE(int(record.ColorArr[2][1]), 200);
}

QTEST_GUILESS_MAIN(tst_ChLive)
#include "tst_chlive.moc"
