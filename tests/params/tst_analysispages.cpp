// The intelligent analysis pages: face detection (706, with its named default
// sets), goods lost (568), human detection (705), intrusion detection (725)
// and snapshot tuning (826). Records to JSON and back on hand-written record
// fixtures (analysisfixtures.py), the float rounding, then end to end through
// the request thread to simulated devices on 127.0.0.1, checked byte for byte
// on the device.
#include "pagefailurechecks.h"
#include "paramdevsim.h"
#include "recordfixtures.h"

#include "params/ai/facedetection.h"
#include "params/ai/goodslostlegacy.h"
#include "params/ai/humandetection.h"
#include "params/ai/intelligentnewuser.h"
#include "params/ai/intrusiondetection.h"
#include "params/paramjson.h"
#include "params/roundtodigits.h"

#include <QtEndian>
#include <QtTest>


namespace {

// The ids are both the page number sent to the simulator and the key by which the switches below
// choose the types. The named default sets 873 and 874 have no case there, since they are read
// through page 706.
const int kFace = 706;
const int kGoodsLost = 568;
const int kHuman = 705;
const int kIntrusion = 725;
const int kNewUser = 826;

// initTestCase checks that this is not empty, so a fixture file that did not load is reported once
// at the start and not as a failure of each row.
const recordfixtures::File analysisFixtures(QStringLiteral("analysisfixtures.json"));

// Brings a value to one canonical text. Both sides of a comparison pass through it, so spacing and
// member order in the rows' JSON do not matter; the trim drops the writer's line end.
QString analysisWritten(const Json::Value &value)
{
    return QString::fromStdString(paramjson::write(value)).trimmed();
}

// Calls the page's static conversion on a typed copy of the bytes, so the record rules can be
// tested without a device, a connection or a lock.
template <typename Page, typename Record>
Json::Value analysisRead(const QByteArray &bytes)
{
    return Page::recordToJson(recordfixtures::recordOf<Record>(bytes), 0, 0);
}

// A page's JSON of one record, as its get reports it.
Json::Value analysisReadRecord(int page, const QByteArray &bytes)
{
    // Each page number must be paired with the record type of its page, and the same pairs appear
    // in analysisWriteRecord. A page added to one switch is needed in the other too; an unlisted
    // number reads as null.
    switch (page) {
    case kFace:
        return analysisRead<FaceDetection, FaceDetectionRecord>(bytes);
    case kGoodsLost:
        return analysisRead<GoodsLostLegacy, GoodsLostRecord>(bytes);
    case kHuman:
        return analysisRead<HumanDetection, HumanDetectionRecord>(bytes);
    case kIntrusion:
        return analysisRead<IntrusionDetection, IntrusionDetectionRecord>(bytes);
    case kNewUser:
        return analysisRead<IntelligentNewUser, IntelligentNewUserRecord>(bytes);
    default:
        return Json::Value();
    }
}

// Works on a typed copy and hands the bytes back only when writeRecord accepted the element. A
// refused element therefore leaves the caller's bytes as they were, even if part of the copy had
// been filled.
template <typename Page, typename Record>
bool analysisWrite(const Json::Value &element, QByteArray *bytes)
{
    auto record = recordfixtures::recordOf<Record>(*bytes);
    if (!Page::writeRecord(element, 0, &record))
        return false;
    *bytes = recordfixtures::bytesOf(record);
    return true;
}

// A page's set of one element over a held record.
bool analysisWriteRecord(int page, const Json::Value &element, QByteArray *bytes)
{
    switch (page) {
    case kFace:
        return analysisWrite<FaceDetection, FaceDetectionRecord>(element, bytes);
    case kGoodsLost:
        return analysisWrite<GoodsLostLegacy, GoodsLostRecord>(element, bytes);
    case kHuman:
        return analysisWrite<HumanDetection, HumanDetectionRecord>(element, bytes);
    case kIntrusion:
        return analysisWrite<IntrusionDetection, IntrusionDetectionRecord>(element, bytes);
    case kNewUser:
        return analysisWrite<IntelligentNewUser, IntelligentNewUserRecord>(element, bytes);
    default:
        return false;
    }
}

// The member at a path such as "RuleRect/1" or "points/15/x"; null when absent.
const Json::Value *analysisMemberAt(const Json::Value &root, const QString &path)
{
    // Walks the path one step at a time and returns a pointer into root, so root has to outlive
    // the result. "points/15/x" takes the member points, its element 15, then that element's x.
    const Json::Value *at = &root;
    for (const QString &step : path.split(QLatin1Char('/'))) {
        bool isIndex = false;
        // A step that reads as a whole number is an array index, any other a member name.
        const int index = step.toInt(&isIndex);
        if (isIndex) {
            // Existence is tested before the lookup because JsonCpp's const operator[] answers a
            // null value for something absent, which could not be told from a member that is null.
            if (!at->isArray() || index < 0 || index >= int(at->size()))
                return nullptr;
            at = &(*at)[Json::ArrayIndex(index)];
        } else {
            const std::string key = step.toStdString();
            if (!at->isObject() || !at->isMember(key))
                return nullptr;
            at = &(*at)[key];
        }
    }
    return at;
}

// The bytes "offset:hex offset:hex ..." written over a record.
QByteArray analysisPatched(const QByteArray &record, const QString &patches)
{
    // Offsets are decimal and count bytes, the data is hex, and the order of the patches is free:
    // "432:05 27:01" sets byte 432 to 5 and byte 27 to 1.
    return recordfixtures::patched(record, patches);
}

// Four channel records of the page's pattern fixture.
QJsonObject analysisPatternPages()
{
    // Pairs each page with the stem of its fixture names; the loop below appends 0 to 3, so
    // "facePattern" stands for facePattern0 to facePattern3.
    const QList<QPair<int, QString>> pages{{kFace, "facePattern"},
                                           {kGoodsLost, "goodsPattern"},
                                           {kHuman, "humanPattern"},
                                           {kIntrusion, "intrusionPattern"},
                                           {kNewUser, "newUserPattern"}};
    QJsonObject params;
    // Produces one entry per page, keyed by the id as text, holding the channel records as hex:
    // {"706": {"channels": [four texts]}, ...}.
    for (const auto &page : pages) {
        QJsonArray channels;
        for (int c = 0; c < 4; ++c)
            channels.append(QString::fromLatin1(analysisFixtures.bytes(page.second + QString::number(c)).toHex()));
        params.insert(QString::number(page.first), QJsonObject{{"channels", channels}});
    }
    return params;
}

// `count` copies of a JSON element, as array text.
QString analysisRepeated(const QString &element, int count)
{
    // The element is pasted in as JSON text, so it can be a number, an object or an array: "1"
    // three times gives [1,1,1]. Rows use it to bring more elements than a record has room for.
    QStringList elements;
    for (int i = 0; i < count; ++i)
        elements << element;
    return QLatin1Char('[') + elements.join(QLatin1Char(',')) + QLatin1Char(']');
}

} // namespace

// The first group of cases converts fixture records directly and needs no device. The end-to-end
// group shares one simulator for the whole run, so what a case writes is what the next one finds;
// cases that change records either put them back or leave them for those that follow.
class tst_AnalysisPages : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    // Records and JSON.
    void roundToDigits_data();
    void roundToDigits();
    void readRules_data();
    void readRules();
    void writeRules_data();
    void writeRules();
    void wrongKindsAreRefused_data();
    void wrongKindsAreRefused();
    void defaultKind_data();
    void defaultKind();

    // End to end.
    void factoryRecordsNameTheirChannel_data();
    void factoryRecordsNameTheirChannel();
    void setChangesOnlyItsBytes_data();
    void setChangesOnlyItsBytes();
    void fewerElementsKeepTheOtherRecords();
    void elementsBeyondTheRecordsAreIgnored_data();
    void elementsBeyondTheRecordsAreIgnored();
    void defaultGetReadsTheFactoryRecords_data();
    void defaultGetReadsTheFactoryRecords();
    void namedDefaultSetIsReadAndWrittenAsThePage_data();
    void namedDefaultSetIsReadAndWrittenAsThePage();
    void namedDefaultSetFailures_data();
    void namedDefaultSetFailures();
    void namedDefaultSetArgumentRefused_data();
    void namedDefaultSetArgumentRefused();
    void deviceFailures_data();
    void deviceFailures();
    void refusedTextsSendNothing_data();
    void refusedTextsSendNothing();
    void setNeedsAGetOnItsOwnConnection_data();
    void setNeedsAGetOnItsOwnConnection();
    void deviceDroppedDuringAGet();

private:
    // Started once in initTestCase and stopped in cleanupTestCase. Because set counts keep growing
    // over the run, cases take a count before acting and compare the difference.
    ParamDevsim m_sim;
};

void tst_AnalysisPages::initTestCase()
{
    // Has to come first: the simulator's recorder is filled from these fixtures in the next step.
    QVERIFY2(!analysisFixtures.isEmpty(), "analysisfixtures.json");
    // The recorder holds the hand-written pattern records; the camera and the
    // hybrid recorder their factory records.
    QVERIFY2(m_sim.start({{"nvr", QJsonObject{{"params", analysisPatternPages()}}}}), qPrintable(m_sim.errorText()));
}

void tst_AnalysisPages::cleanupTestCase()
{
    m_sim.stop();
}

void tst_AnalysisPages::roundToDigits_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("digits");
    QTest::addColumn<double>("expected");
    // 0.12345 * 10^4 is 1234.5, which goes up to 1235 and back to 0.1235. The next row shows that
    // a negative half moves away from zero, not upwards.
    QTest::newRow("half rounds up") << 0.12345 << 4 << 0.1235;
    QTest::newRow("negative half rounds away from zero") << -0.12345 << 4 << -0.1235;
    // Widened to double, the float 0.3 is about 0.3000000119. Four digits bring it back to the 0.3
    // a user typed.
    QTest::newRow("the float 0.3 reads as 0.3") << double(0.3f) << 4 << 0.3;
    QTest::newRow("the float 0.1 reads as 0.1") << double(0.1f) << 4 << 0.1;
    QTest::newRow("the float -0.45 reads as -0.45") << double(-0.45f) << 4 << -0.45;
    QTest::newRow("below half rounds down") << 0.12344 << 4 << 0.1234;
    QTest::newRow("a whole number stays") << 3.0 << 4 << 3.0;
    QTest::newRow("no decimals") << 2.5 << 0 << 3.0;
    // 65540 cut to 16 bits is 4, so the result equals that of the first row.
    QTest::newRow("digits taken as 16 bits") << 0.12345 << 65536 + 4 << 0.1235;
}

void tst_AnalysisPages::roundToDigits()
{
    QFETCH(double, value);
    QFETCH(int, digits);
    QFETCH(double, expected);
    // Exactly the double nearest the decimal, not one a few units off.
    const double rounded = ::roundToDigits(value, digits);
    // Plain equality is meant: QCOMPARE on doubles is fuzzy and would accept a result a few units
    // off. Seventeen digits in the message tell neighbouring doubles apart. The leading :: in the
    // call reaches the function under test, as the slot of the same name hides it.
    QVERIFY2(rounded == expected, qPrintable(QString::number(rounded, 'g', 17)));
}

// Each row reads one fixture record and looks at a single member by path. An empty expected text
// means that the member must be absent, which is different from null or 0.
void tst_AnalysisPages::readRules_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected"); // JSON text; empty: no such member

    const QString zeros = "{\"x1\":0,\"x2\":0,\"y1\":0,\"y2\":0}";
    // On pages 706 and 705 a negative x1 alone zeroes all four corners of a rectangle. Other
    // negative corners are passed on, as the next row shows with y1 at -2. Page 568 follows
    // another rule, further down.
    QTest::newRow("706: a negative x1 zeroes the rectangle") << kFace << "faceNegative" << "RuleRect/0" << zeros;
    QTest::newRow("706: a negative y1 is kept") << kFace << "faceNegative" << "RuleRect/1"
                                                << "{\"x1\":5,\"x2\":30,\"y1\":-2,\"y2\":40}";
    QTest::newRow("706: a negative x1 zeroes the line") << kFace << "faceNegative" << "RuleLine/0" << zeros;
    QTest::newRow("706: a negative x2 of a line is kept") << kFace << "faceNegative" << "RuleLine/1"
                                                          << "{\"x1\":4,\"x2\":-6,\"y1\":5,\"y2\":7}";
    // The mask has to come out unsigned; as a signed value all 32 bits would read -1.
    QTest::newRow("706: every record channel bit") << kFace << "faceNegative" << "RecordChannel" << "4294967295";
    QTest::newRow("706: an extra record channel word unsigned") << kFace << "faceNegative" << "RecordChannel_EX/7"
                                                                << "4294967295";
    // The array has 16 entries, 0 to 15, so index 16 must not exist.
    QTest::newRow("706: 16 rectangles") << kFace << "faceNegative" << "RuleRect/16" << "";
    // Three groups of 32 entries lie in a row, so entry 31 of group 2 is number 2 * 32 + 31 = 95.
    // The pattern counts up from 0x20, giving 127.
    QTest::newRow("706: the last output group entry") << kFace << "facePattern0" << "AlarmOutManagerEx/2/31"
                                                      << QString::number(0x20 + 95);
    QTest::newRow("706: four outputs") << kFace << "facePattern0" << "AlarmOutManager" << "[1,0,1,1]";
    QTest::newRow("706: the face settings") << kFace << "facePattern2" << "YawRange" << "34";
    QTest::newRow("706: the enhancement") << kFace << "facePattern0" << "FaceEnhance" << "7";
    QTest::newRow("705: a negative x1 zeroes the rectangle") << kHuman << "humanNegative" << "RuleRect/0" << zeros;
    QTest::newRow("705: a negative y1 is kept") << kHuman << "humanNegative" << "RuleRect/1"
                                                << "{\"x1\":5,\"x2\":30,\"y1\":-2,\"y2\":40}";
    // 40000 does not fit a signed 16-bit value and would read as -25536.
    QTest::newRow("705: a size of 40000 reads unsigned") << kHuman << "humanNegative" << "MinPixel" << "40000";
    QTest::newRow("705: rule type and scene at their own places") << kHuman << "humanPattern1" << "RuleType" << "9";
    // The face members belong to page 706 only; the 705 reply must not carry the key, not even
    // with a 0.
    QTest::newRow("705: no face settings") << kHuman << "humanPattern0" << "FaceEnhance" << "";
    // Here each corner is judged alone: the negative ones become 0 while 30 and 20 stay. Pages 705
    // and 706 zero the whole rectangle for a negative x1.
    QTest::newRow("568: each negative value reads 0") << kGoodsLost << "goodsNegative" << "RuleRect/0"
                                                      << "{\"x1\":0,\"x2\":30,\"y1\":20,\"y2\":0}";
    QTest::newRow("568: the 16-bit extremes") << kGoodsLost << "goodsNegative" << "RuleRect/1"
                                              << "{\"x1\":0,\"x2\":0,\"y1\":0,\"y2\":32767}";
    QTest::newRow("568: 32 rectangles") << kGoodsLost << "goodsNegative" << "RuleRect/31" << zeros;
    // This byte is signed, unlike the sizes and masks, so 0xFF comes out as -1 and not 255.
    QTest::newRow("568: the AI channel byte 0xFF reads -1") << kGoodsLost << "goodsNegative" << "AIChannel" << "-1";
    QTest::newRow("568: 8 rectangle switches") << kGoodsLost << "goodsPattern3" << "RuleRectEnable"
                                               << "[1,0,1,0,0,1,1,3]";
    QTest::newRow("568: FTP link and FTP after the outputs") << kGoodsLost << "goodsPattern1" << "DetonateTime" << "16";
    // The record holds a float. Without rounding, the reply would show the digits of its widened
    // value, 0.30000001...
    QTest::newRow("725: the float 0.3 reads 0.3") << kIntrusion << "intrusionPattern0" << "minPersonConf" << "0.3";
    QTest::newRow("725: a negative ratio") << kIntrusion << "intrusionPattern0" << "footRectRatioTo" << "-0.45";
    // This fixture names five points, so index 4 is the last one and the next row expects index 5
    // to be absent.
    QTest::newRow("725: the points the count names") << kIntrusion << "intrusionPattern1" << "points/4"
                                                     << "{\"x\":401,\"y\":-200}";
    QTest::newRow("725: no point past the count") << kIntrusion << "intrusionPattern1" << "points/5" << "";
    // With a count of 0 the key is left out altogether; a client must not count on finding an
    // empty array.
    QTest::newRow("725: no points key for a count of 0") << kIntrusion << "intrusionNoPoints" << "points" << "";
    // The count comes from the device and the record has room for 16 points. It is limited before
    // use, so the reported count and the length of the array agree, as the next two rows check.
    QTest::newRow("725: a count above 16 reads 16") << kIntrusion << "intrusionTooManyPoints" << "totalPoints" << "16";
    QTest::newRow("725: ... with 16 points") << kIntrusion << "intrusionTooManyPoints" << "points/15/x" << "1500";
    QTest::newRow("725: ... and no 17th") << kIntrusion << "intrusionTooManyPoints" << "points/16" << "";
    // A negative count is treated as 0, points key included, and does not become a huge unsigned
    // number.
    QTest::newRow("725: a negative count reads 0") << kIntrusion << "intrusionNegativePoints" << "totalPoints" << "0";
    QTest::newRow("725: ... without points") << kIntrusion << "intrusionNegativePoints" << "points" << "";
    // 4294967280 is 0xfffffff0; read as signed it would be -16.
    QTest::newRow("725: the unsigned background factor") << kIntrusion << "intrusionPattern0" << "bgsUpdataFactor"
                                                         << "4294967280";
    QTest::newRow("725: the signed enable byte") << kIntrusion << "intrusionPattern0" << "Enable" << "-3";
    QTest::newRow("826: every bit of the delay count") << kNewUser << "newUserAllBits" << "delaycount" << "4294967295";
    QTest::newRow("826: the signed rectangle") << kNewUser << "newUserPattern0" << "Rect"
                                               << "{\"h\":360,\"w\":640,\"x\":-1,\"y\":12}";
    QTest::newRow("826: two snapshot frames") << kNewUser << "newUserPattern2" << "SnapShotFrame" << "[5,9]";
    QTest::newRow("826: picture saving") << kNewUser << "newUserPattern0" << "SavePic" << "1";
}

void tst_AnalysisPages::readRules()
{
    QFETCH(int, page);
    QFETCH(QString, fixture);
    QFETCH(QString, path);
    QFETCH(QString, expected);
    const QByteArray record = analysisFixtures.bytes(fixture);
    QVERIFY(!record.isEmpty());
    const Json::Value json = analysisReadRecord(page, record);
    const Json::Value *member = analysisMemberAt(json, path);
    // Absence is the whole expectation for such a row, so the test ends here. Otherwise a missing
    // member fails at the next check, before it is dereferenced.
    if (expected.isEmpty()) {
        QVERIFY2(!member, qPrintable(path));
        return;
    }
    QVERIFY2(member, qPrintable(path));
    // The expected text is parsed and written again, so both sides have the same form.
    QCOMPARE(analysisWritten(*member), analysisWritten(recordfixtures::parsed(expected)));
}

void tst_AnalysisPages::writeRules_data()
{
    // Each set element is the record's own reply with `members` laid over it
    // and `removed` taken out; the record must come out as the fixture with
    // `patches` ("offset:hex ...") written over it and nothing else changed.
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("members");
    QTest::addColumn<QStringList>("removed");
    QTest::addColumn<QString>("patches");

    // The corners are stored as 16-bit values in the order x1, y1, x2, y2, low byte first, so one
    // rectangle is the eight bytes of rectHex.
    const QString rect1234 = "{\"x1\":1,\"y1\":2,\"x2\":3,\"y2\":4}";
    const QString rectHex = "0100020003000400";
    // This member takes numbers more freely than the others: a fraction is cut off, a value past
    // 32 bits keeps its low word, and a huge number or a text reads 0. The following rows go
    // through these in turn.
    QTest::newRow("706: a record channel mask of 4294967295 sets all 32 bits")
        << kFace << "facePattern0" << "{\"RecordChannel\":4294967295}" << QStringList() << "16:ffffffff";
    QTest::newRow("706: a record channel mask of 3.9 stores 3")
        << kFace << "facePattern0" << "{\"RecordChannel\":3.9}" << QStringList() << "16:03000000";
    QTest::newRow("706: a negative record channel mask keeps its low 32 bits")
        << kFace << "facePattern0" << "{\"RecordChannel\":-1}" << QStringList() << "16:ffffffff";
    // 4294967301 is 2^32 + 5, so the low word is 5.
    QTest::newRow("706: a record channel mask past 32 bits keeps its low word")
        << kFace << "facePattern0" << "{\"RecordChannel\":4294967301}" << QStringList() << "16:05000000";
    QTest::newRow("706: a huge record channel mask reads 0")
        << kFace << "facePattern0" << "{\"RecordChannel\":1e300}" << QStringList() << "16:00000000";
    // A text is accepted here and stores 0, whereas a text for SnapNum makes the whole element
    // refused, as wrongKindsAreRefused shows.
    QTest::newRow("706: a record channel mask that is a text reads 0")
        << kFace << "facePattern0" << "{\"RecordChannel\":\"x\"}" << QStringList() << "16:00000000";
    QTest::newRow("706: three lines change lines 0 to 2 only")
        << kFace << "facePattern1" << ("{\"RuleLine\":" + analysisRepeated(rect1234, 3) + "}") << QStringList()
        << ("160:" + rectHex.repeated(3));
    // What lies behind a full array is left out of the element, so that
    // nothing written later covers a write past the array.
    QTest::newRow("706: a 17th rectangle is ignored")
        << kFace << "facePattern1" << ("{\"RuleRect\":" + analysisRepeated(rect1234, 17) + "}") << QStringList{"RuleLine"}
        << ("32:" + rectHex.repeated(16));
    // Sixteen lines fill bytes 160 to 287, and the extra record channel words begin at 288. With
    // that key removed, a 17th line written there would stay visible.
    QTest::newRow("706: a 17th line is ignored")
        << kFace << "facePattern1" << ("{\"RuleLine\":" + analysisRepeated(rect1234, 17) + "}") << QStringList{"RecordChannel_EX"}
        << ("160:" + rectHex.repeated(16));
    QTest::newRow("706: a 5th output is ignored")
        << kFace << "facePattern0" << "{\"AlarmOutManager\":[9,9,9,9,9]}" << QStringList() << "12:09090909";
    // A short array changes only the entries it has: bytes 12 and 13 are written, 14 and 15 kept.
    QTest::newRow("706: two outputs keep the other two")
        << kFace << "facePattern0" << "{\"AlarmOutManager\":[0,9]}" << QStringList() << "12:0009";
    QTest::newRow("706: a 9th extra record channel word is ignored")
        << kFace << "facePattern0" << "{\"RecordChannel_EX\":[7,7,7,7,7,7,7,7,7]}" << QStringList()
        << ("288:" + QStringLiteral("07000000").repeated(8));
    // An absent array leaves its words alone. The output groups three rows down behave the other
    // way round, so the two must not be handled by one common rule.
    QTest::newRow("706: without extra record channel words they are kept")
        << kFace << "facePattern0" << "{}" << QStringList{"RecordChannel_EX"} << "";
    QTest::newRow("706: two extra record channel words keep the others")
        << kFace << "facePattern0" << "{\"RecordChannel_EX\":[1,-1]}" << QStringList() << "288:01000000ffffffff";
    // For the output groups, absence means all off: 192 hex digits are the 96 bytes of three
    // groups of 32.
    QTest::newRow("706: without output groups all 96 bytes are cleared")
        << kFace << "facePattern0" << "{}" << QStringList{"AlarmOutManagerEx"} << ("320:" + QString(192, '0'));
    // The groups are cleared before they are filled, so [[5,6]] leaves two set bytes and 94 zeros.
    QTest::newRow("706: a short output group clears the rest")
        << kFace << "facePattern0" << "{\"AlarmOutManagerEx\":[[5,6]]}" << QStringList()
        << ("320:0506" + QString(188, '0'));
    // Two empty groups give 64 zero bytes, and the third takes 32 of its 33 values. The fourth
    // group would begin at 320 + 96 = 416, past the outputs, and is dropped.
    QTest::newRow("706: a 4th output group and a 33rd output are ignored")
        << kFace << "facePattern0"
        << ("{\"AlarmOutManagerEx\":[[],[]," + analysisRepeated("1", 33) + "," + analysisRepeated("2", 32) + "]}")
        << QStringList() << ("320:" + QString(128, '0') + QStringLiteral("01").repeated(32));
    // This member is optional: absent or null, it keeps the held byte. An ordinary member such as
    // SnapNum stores 0 when left out, as the row after the next shows.
    QTest::newRow("706: without the enhancement its byte is kept")
        << kFace << "facePattern0" << "{}" << QStringList{"FaceEnhance"} << "";
    QTest::newRow("706: a null enhancement keeps its byte")
        << kFace << "facePattern0" << "{\"FaceEnhance\":null}" << QStringList() << "";
    QTest::newRow("706: a key left out stores 0") << kFace << "facePattern0" << "{}" << QStringList{"SnapNum"}
                                                  << "431:00";
    // 257 is 0x101, and the byte keeps 0x01.
    QTest::newRow("706: a byte takes the low 8 bits") << kFace << "facePattern0" << "{\"YawRange\":257}"
                                                      << QStringList() << "426:01";
    QTest::newRow("705: a size of 40000") << kHuman << "humanPattern0" << "{\"MinPixel\":40000}" << QStringList()
                                          << "428:409c";
    QTest::newRow("705: a 17th line is ignored")
        << kHuman << "humanPattern2" << ("{\"RuleLine\":" + analysisRepeated(rect1234, 17) + "}") << QStringList{"RecordChannel_EX"}
        << ("160:" + rectHex.repeated(16));
    QTest::newRow("705: two rectangles change rectangles 0 and 1 only")
        << kHuman << "humanPattern2" << ("{\"RuleRect\":" + analysisRepeated(rect1234, 2) + "}") << QStringList()
        << ("32:" + rectHex.repeated(2));
    // 65537 keeps 1, -1 becomes ffff, and 32768 is stored as 0x8000, which appears as 0080 with
    // the low byte first.
    QTest::newRow("705: a corner past 16 bits keeps its low 16 bits")
        << kHuman << "humanPattern2" << "{\"RuleRect\":[{\"x1\":65537,\"y1\":-1,\"x2\":0,\"y2\":32768}]}"
        << QStringList() << "32:0100ffff00000080";
    QTest::newRow("705: detect type, rule type and scene")
        << kHuman << "humanPattern0" << "{\"DetectType\":5,\"RuleType\":1,\"RuleScene\":2}" << QStringList()
        << "432:05 27:01 25:02";
    QTest::newRow("705: without output groups all 96 bytes are cleared")
        << kHuman << "humanPattern3" << "{}" << QStringList{"AlarmOutManagerEx"} << ("320:" + QString(192, '0'));
    // Thirty-two rectangles from 40 end at 40 + 32 * 8 = 296, exactly where the extra record
    // channel words start. Those are left out of the element so that a 33rd rectangle would show.
    QTest::newRow("568: a 33rd rectangle is ignored")
        << kGoodsLost << "goodsPattern0" << ("{\"RuleRect\":" + analysisRepeated(rect1234, 33) + "}")
        << QStringList{"RecordChannel_EX"} << ("40:" + rectHex.repeated(32));
    // The eight switches end at byte 39 and the rectangles begin at 40, so RuleRect is removed to
    // expose a ninth switch.
    QTest::newRow("568: a 9th rectangle switch is ignored")
        << kGoodsLost << "goodsPattern0" << "{\"RuleRectEnable\":[9,9,9,9,9,9,9,9,9]}" << QStringList{"RuleRect"}
        << ("32:" + QStringLiteral("09").repeated(8));
    QTest::newRow("568: three rectangle switches keep the others")
        << kGoodsLost << "goodsPattern0" << "{\"RuleRectEnable\":[0,1,0]}" << QStringList() << "32:000100";
    QTest::newRow("568: an AI channel of -1") << kGoodsLost << "goodsPattern0" << "{\"AIChannel\":-1}"
                                              << QStringList() << "29:ff";
    QTest::newRow("568: a 9th extra record channel word is ignored")
        << kGoodsLost << "goodsPattern1" << "{\"RecordChannel_EX\":[7,7,7,7,7,7,7,7,7]}" << QStringList()
        << ("296:" + QStringLiteral("07000000").repeated(8));
    QTest::newRow("568: without output groups all 96 bytes are cleared")
        << kGoodsLost << "goodsPattern1" << "{}" << QStringList{"AlarmOutManagerEx"} << ("328:" + QString(192, '0'));
    QTest::newRow("568: FTP, link and detonate time after the outputs")
        << kGoodsLost << "goodsPattern1" << "{\"FtpLink\":0,\"sendToFTP\":0,\"DetonateTime\":99}" << QStringList()
        << "424:0000 428:63";
    // The count decides how many points are written, not the length of the array. The missing
    // fourth is stored as (0, 0), so no old point is left within the count. The two literals join
    // into one patch of 32 bytes.
    QTest::newRow("725: four points from three: the 4th is (0, 0)")
        << kIntrusion << "intrusionPattern0"
        << "{\"totalPoints\":4,\"points\":[{\"x\":1,\"y\":2},{\"x\":3,\"y\":4},{\"x\":5,\"y\":6}]}" << QStringList()
        << "8:04000000 12:010000000200000003000000040000000500000006000000" "0000000000000000";
    // The count is limited to 16 (0x10) before the points are stored. Sixteen points of eight
    // bytes fill 12 to 139, and the four points beyond are ignored.
    QTest::newRow("725: a count of 20 stores 16 and 16 points")
        << kIntrusion << "intrusionPattern0"
        << ("{\"totalPoints\":20,\"points\":" + analysisRepeated("{\"x\":1,\"y\":-1}", 20) + "}") << QStringList()
        << ("8:10000000 12:" + QStringLiteral("01000000ffffffff").repeated(16));
    // With the count raised to 0 no point is written, so the one in the text is ignored and the
    // held points stay in the record behind the count.
    QTest::newRow("725: a negative count stores 0 and keeps the points")
        << kIntrusion << "intrusionPattern0" << "{\"totalPoints\":-3,\"points\":[{\"x\":1,\"y\":1}]}"
        << QStringList() << "8:00000000";
    // 4294967297 is 2^32 + 1, so x stores 1. The coordinates are signed, and -2 becomes feffffff.
    QTest::newRow("725: a point past 32 bits keeps its low word")
        << kIntrusion << "intrusionPattern0" << "{\"totalPoints\":1,\"points\":[{\"x\":4294967297,\"y\":-2}]}"
        << QStringList() << "8:01000000 12:01000000feffffff";
    // 0.75 is exact as a float, 0x3f400000, so the expected bytes need no rounding.
    QTest::newRow("725: a ratio of 0.75") << kIntrusion << "intrusionPattern0" << "{\"minPersonConf\":0.75}"
                                          << QStringList() << "144:0000403f";
    // 1e300 has no float value. It stores 0 instead of an infinity.
    QTest::newRow("725: a ratio beyond the float range reads 0")
        << kIntrusion << "intrusionPattern0" << "{\"pesRectRatio\":1e300}" << QStringList() << "172:00000000";
    QTest::newRow("725: a negative threshold and enable")
        << kIntrusion << "intrusionPattern0" << "{\"fgPesBBThr\":-2,\"Enable\":-1}" << QStringList()
        << "164:feffffff 188:ff";
    // 70000 - 65536 is 4464, or 0x1170, stored as 70 11. Only x differs from the held rectangle,
    // so two bytes are patched.
    QTest::newRow("826: a rectangle x of 70000 stores 4464")
        << kNewUser << "newUserPattern0" << "{\"Rect\":{\"x\":70000,\"y\":12,\"w\":640,\"h\":360}}" << QStringList()
        << "48:7011";
    // A missing Rect clears all eight bytes, unlike a missing RuleLine or RuleRect on the other
    // pages, which is kept.
    QTest::newRow("826: without the rectangle it is cleared") << kNewUser << "newUserPattern0" << "{}"
                                                              << QStringList{"Rect"} << "48:0000000000000000";
    QTest::newRow("826: a 3rd snapshot frame is ignored")
        << kNewUser << "newUserPattern0" << "{\"SnapShotFrame\":[7,8,9]}" << QStringList() << "68:0700000008000000";
    // The second frame, at 72, keeps its held value when the array has one entry.
    QTest::newRow("826: one snapshot frame keeps the other")
        << kNewUser << "newUserPattern0" << "{\"SnapShotFrame\":[7]}" << QStringList() << "68:07000000";
    QTest::newRow("826: a delay count of -1 sets every bit")
        << kNewUser << "newUserPattern0" << "{\"delaycount\":-1}" << QStringList() << "8:ffffffff";
    QTest::newRow("826: the mode and picture saving")
        << kNewUser << "newUserPattern0" << "{\"SnapShotMode\":4294967295,\"SavePic\":0}" << QStringList()
        << "64:ffffffff 76:00000000";
}

void tst_AnalysisPages::writeRules()
{
    QFETCH(int, page);
    QFETCH(QString, fixture);
    QFETCH(QString, members);
    QFETCH(QStringList, removed);
    QFETCH(QString, patches);
    const QByteArray original = analysisFixtures.bytes(fixture);
    QVERIFY(!original.isEmpty());
    // Starting from the record's own reply means that members the row does not name write back
    // their old values. An element with only the changed members would store 0 in the others.
    Json::Value element = analysisReadRecord(page, original);
    const Json::Value changes = recordfixtures::parsed(members);
    QVERIFY(changes.isObject());
    for (const std::string &key : changes.getMemberNames())
        element[key] = changes[key];
    // Removal comes after the changes are laid over, so a key named in both columns ends up
    // absent.
    for (const QString &key : removed)
        element.removeMember(key.toStdString());

    QByteArray record = original;
    QVERIFY(analysisWriteRecord(page, element, &record));
    // The whole record is compared, so the patches must list all the bytes a row changes.
    QCOMPARE(record.toHex(), analysisPatched(original, patches).toHex());
}

// A wrong kind has to refuse the element as a whole, also deep inside arrays. It must not be read
// as 0, or a mistyped text would switch settings off on the device.
void tst_AnalysisPages::wrongKindsAreRefused_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("element");
    QTest::newRow("706: a byte that is a text") << kFace << "{\"SnapNum\": \"x\"}";
    QTest::newRow("706: an object where the rectangles are read") << kFace << "{\"RuleRect\": {}}";
    QTest::newRow("706: a rectangle that is a number") << kFace << "{\"RuleRect\": [5]}";
    QTest::newRow("706: a corner that is a text") << kFace << "{\"RuleLine\": [{\"x1\": \"a\"}]}";
    QTest::newRow("706: the outputs a number") << kFace << "{\"AlarmOutManager\": 3}";
    QTest::newRow("706: an output that is an object") << kFace << "{\"AlarmOutManager\": [{}]}";
    QTest::newRow("706: the extra record channels an object") << kFace << "{\"RecordChannel_EX\": {}}";
    QTest::newRow("706: an output group that is a number") << kFace << "{\"AlarmOutManagerEx\": [1]}";
    QTest::newRow("706: the enhancement a text") << kFace << "{\"FaceEnhance\": \"on\"}";
    QTest::newRow("706: the element an array") << kFace << "[1]";
    QTest::newRow("705: the size an array") << kHuman << "{\"MinPixel\": [1]}";
    QTest::newRow("705: the detect type a text") << kHuman << "{\"DetectType\": \"1\"}";
    QTest::newRow("568: the rectangle switches a text") << kGoodsLost << "{\"RuleRectEnable\": \"x\"}";
    QTest::newRow("568: the AI channel an object") << kGoodsLost << "{\"AIChannel\": {}}";
    QTest::newRow("568: the element a number") << kGoodsLost << "7";
    // A count is given together with the points because a count of 0 would read none of them, and
    // the wrong kind would go unnoticed.
    QTest::newRow("725: the points an object") << kIntrusion << "{\"totalPoints\": 1, \"points\": {}}";
    QTest::newRow("725: a point that is a number") << kIntrusion << "{\"totalPoints\": 1, \"points\": [3]}";
    // The bad coordinate is in the second point, so the check has to reach beyond the first.
    QTest::newRow("725: a point's x a text") << kIntrusion << "{\"totalPoints\": 2, \"points\": [{}, {\"x\": \"1\"}]}";
    QTest::newRow("725: a ratio that is a text") << kIntrusion << "{\"minPersonConf\": \"0.3\"}";
    QTest::newRow("725: the count a text") << kIntrusion << "{\"totalPoints\": \"4\"}";
    QTest::newRow("725: a threshold that is an array") << kIntrusion << "{\"skipFrameNum\": []}";
    QTest::newRow("826: the rectangle an array") << kNewUser << "{\"Rect\": [1]}";
    QTest::newRow("826: a rectangle side a text") << kNewUser << "{\"Rect\": {\"w\": \"x\"}}";
    QTest::newRow("826: the snapshot frames an object") << kNewUser << "{\"SnapShotFrame\": {}}";
    QTest::newRow("826: a snapshot frame that is a text") << kNewUser << "{\"SnapShotFrame\": [\"x\"]}";
    QTest::newRow("826: a count that is a text") << kNewUser << "{\"delaycount\": \"5\"}";
}

void tst_AnalysisPages::wrongKindsAreRefused()
{
    QFETCH(int, page);
    QFETCH(QString, element);
    // Any valid record of the page will do as the one written over; only the refusal is of
    // interest.
    const QMap<int, QString> fixtures{{kFace, "facePattern0"},
                                      {kHuman, "humanPattern0"},
                                      {kGoodsLost, "goodsPattern0"},
                                      {kIntrusion, "intrusionPattern0"},
                                      {kNewUser, "newUserPattern0"}};
    QByteArray record = analysisFixtures.bytes(fixtures.value(page));
    QVERIFY(!record.isEmpty());
    const Json::Value value = recordfixtures::parsed(element);
    // A row text that does not parse would reach the page as null and could be refused for that
    // reason instead of the one under test.
    QVERIFY(!value.isNull());
    QVERIFY(!analysisWriteRecord(page, value, &record));
}

// The argument is stricter than the record members: negative values, fractions, booleans and
// numbers past 32 bits are refused, not cut to size.
void tst_AnalysisPages::defaultKind_data()
{
    QTest::addColumn<QString>("arg");
    QTest::addColumn<bool>("reads");
    QTest::addColumn<int>("paramId");
    QTest::newRow("a named set") << "{\"defaultKind\": 873}" << true << 873;
    QTest::newRow("a whole real") << "{\"defaultKind\": 874.0}" << true << 874;
    // An object without the key is accepted and gives set 0, whereas an empty text is refused as
    // not being JSON.
    QTest::newRow("absent reads 0") << "{}" << true << 0;
    // 4294967295 is the largest value accepted. It is stored in an int32_t, where its bits read
    // -1.
    QTest::newRow("all 32 bits") << "{\"defaultKind\": 4294967295}" << true << -1;
    QTest::newRow("a text") << "{\"defaultKind\": \"873\"}" << false << 0;
    QTest::newRow("negative") << "{\"defaultKind\": -1}" << false << 0;
    QTest::newRow("past 32 bits") << "{\"defaultKind\": 4294967296}" << false << 0;
    QTest::newRow("a fraction") << "{\"defaultKind\": 873.5}" << false << 0;
    QTest::newRow("a boolean") << "{\"defaultKind\": true}" << false << 0;
    QTest::newRow("not an object") << "[873]" << false << 0;
    QTest::newRow("not JSON") << "{\"defaultKind\": 873" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
}

void tst_AnalysisPages::defaultKind()
{
    QFETCH(QString, arg);
    QFETCH(bool, reads);
    QFETCH(int, paramId);
    // A start value that no row expects proves that the function really stores its result, above
    // all in the row that reads 0.
    int32_t kind = 12345;
    QCOMPARE(FaceDetection::defaultKindOf(arg.toStdString(), &kind), reads);
    // After a refusal the stored kind is not looked at; callers should rely on the return value
    // alone.
    if (reads)
        QCOMPARE(int(kind), paramId);
}

void tst_AnalysisPages::factoryRecordsNameTheirChannel_data()
{
    // The words of devsim's factory records that must hold the record's own
    // channel bit: the channel word, and where the record has them the record
    // channel mask and the first extra record channel word.
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("size");
    QTest::addColumn<QList<int>>("channelWords");
    // The recorder is left out because initTestCase gives it the pattern records in place of
    // factory ones.
    for (const QString &device : {QStringLiteral("ipc"), QStringLiteral("hvr")}) {
        const QByteArray name = device.toLatin1();
        QTest::newRow((name + ": 706").constData()) << device << kFace << 440 << QList<int>{4, 16, 288};
        QTest::newRow((name + ": 705").constData()) << device << kHuman << 440 << QList<int>{4, 16, 288};
        // The extra words lie eight bytes later than on 706 and 705, at 296, since 568 has its
        // rectangles from 40 and not from 32.
        QTest::newRow((name + ": 568").constData()) << device << kGoodsLost << 432 << QList<int>{4, 16, 296};
        QTest::newRow((name + ": 725").constData()) << device << kIntrusion << 200 << QList<int>{4};
        QTest::newRow((name + ": 826").constData()) << device << kNewUser << 208 << QList<int>{4};
    }
}

// Declared ahead of the cases that set. Qt Test runs slots in the order of their declaration, so
// the records are still as the simulator started them.
void tst_AnalysisPages::factoryRecordsNameTheirChannel()
{
    QFETCH(QString, device);
    QFETCH(int, page);
    QFETCH(int, size);
    QFETCH(QList<int>, channelWords);
    QList<QByteArray> records;
    QVERIFY(m_sim.records(device, page, nullptr, &records));
    // The camera has one channel, the hybrid recorder four.
    QCOMPARE(records.size(), device == QLatin1String("ipc") ? 1 : 4);
    for (int c = 0; c < records.size(); ++c) {
        const QByteArray &record = records[c];
        QCOMPARE(record.size(), size);
        // The first word of each record is its own size.
        QCOMPARE(qFromLittleEndian<quint32>(record.constData()), quint32(size));
        // Channel 2, for example, must have 4 in each of these words. A factory record copied from
        // channel 0 without its bit being moved would have 1.
        for (int at : channelWords)
            QCOMPARE(qFromLittleEndian<quint32>(record.constData() + at), quint32(1) << c);
    }
}

void tst_AnalysisPages::setChangesOnlyItsBytes_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("members");
    QTest::addColumn<QString>("patches");
    const QList<QPair<QString, const char *>> devices{{"nvr", "recorder"}, {"ipc", "camera"}, {"hvr", "hybrid recorder"}};
    // Gives 15 rows, five pages on three devices, so that each page is also tried where there is
    // just one channel. The changes favour values at the edges of their types, such as -1, 40000
    // and a full mask.
    for (const auto &device : devices) {
        const QByteArray name = device.second;
        QTest::newRow((name + ", 706: snapshots and every record channel").constData())
            << device.first << kFace << "{\"SnapNum\": 5, \"RecordChannel\": 4294967295}" << "431:05 16:ffffffff";
        QTest::newRow((name + ", 568: AI channel -1 and three rectangle switches").constData())
            << device.first << kGoodsLost << "{\"AIChannel\": -1, \"RuleRectEnable\": [1, 0, 1]}" << "29:ff 32:010001";
        QTest::newRow((name + ", 705: a size of 40000 and line 0").constData())
            << device.first << kHuman << "{\"MinPixel\": 40000, \"RuleLine\": [{\"x1\": 1, \"y1\": 2, \"x2\": 3, \"y2\": 4}]}"
            << "428:409c 160:0100020003000400";
        QTest::newRow((name + ", 725: a ratio of 0.75 and enable -1").constData())
            << device.first << kIntrusion << "{\"minPersonConf\": 0.75, \"Enable\": -1}" << "144:0000403f 188:ff";
        QTest::newRow((name + ", 826: picture saving and the first frame").constData())
            << device.first << kNewUser << "{\"SavePic\": 7, \"SnapShotFrame\": [9]}" << "76:07000000 68:09000000";
    }
}

void tst_AnalysisPages::setChangesOnlyItsBytes()
{
    QFETCH(QString, device);
    QFETCH(int, page);
    QFETCH(QString, members);
    QFETCH(QString, patches);
    QList<QByteArray> before;
    QVERIFY(m_sim.records(device, page, nullptr, &before));
    QVERIFY(!before.isEmpty());
    // The get is more than a check: it fills the records held for this connection, and the set
    // further down writes onto those.
    const ParamDevsim::Reply got = m_sim.get(device, page);
    QCOMPARE(got.result, 0);
    QVERIFY(got.text.endsWith(QLatin1Char('\n')));
    QJsonArray channels = got.document().array();
    QCOMPARE(channels.size(), before.size());
    // The ch member must follow the array order, because a set matches elements to records by
    // position.
    for (int i = 0; i < channels.size(); ++i)
        QCOMPARE(channels[i].toObject().value("ch").toInt(), i);

    // The last channel changes; every other channel goes back as read.
    QJsonObject last = channels.last().toObject();
    const QJsonObject changes = QJsonDocument::fromJson(members.toUtf8()).object();
    for (auto it = changes.begin(); it != changes.end(); ++it)
        last.insert(it.key(), it.value());
    channels[channels.size() - 1] = last;
    // The simulator counts over the whole run, so the count before the set is needed to see that
    // exactly one more arrives for all channels together.
    const int sets = m_sim.setCount(device, page);
    QCOMPARE(m_sim.set(device, page, recordfixtures::textOf(channels)).result, 0);
    QCOMPARE(m_sim.setCount(device, page), sets + 1);

    QList<QByteArray> after;
    QVERIFY(m_sim.records(device, page, nullptr, &after));
    QCOMPARE(after.size(), before.size());
    QCOMPARE(after.last().toHex(), analysisPatched(before.last(), patches).toHex());
    // On the camera the last channel is also the first, and this loop has nothing to compare.
    for (int i = 0; i + 1 < after.size(); ++i)
        QCOMPARE(after[i].toHex(), before[i].toHex());

    // The reply as read writes every record back byte for byte.
    QCOMPARE(m_sim.set(device, page, got.text).result, 0);
    // This also puts the device back to its earlier records, so the rows that follow start from
    // the same state.
    QVERIFY(m_sim.records(device, page, nullptr, &after));
    for (int i = 0; i < after.size(); ++i)
        QCOMPARE(after[i].toHex(), before[i].toHex());
}

void tst_AnalysisPages::fewerElementsKeepTheOtherRecords()
{
    // Two elements for the recorder's four channels: channels 0 and 1
    // change, 2 and 3 keep what they hold.
    QList<QByteArray> before;
    QVERIFY(m_sim.records("nvr", kFace, nullptr, &before));
    QCOMPARE(before.size(), 4);
    const ParamDevsim::Reply got = m_sim.get("nvr", kFace);
    QCOMPARE(got.result, 0);
    const QJsonArray channels = got.document().array();
    QJsonArray two;
    // Only SnapNum changes, which is byte 431 of the record, and only in the two elements that are
    // sent.
    for (int i = 0; i < 2; ++i) {
        QJsonObject channel = channels[i].toObject();
        channel.insert("SnapNum", 9);
        two.append(channel);
    }
    QCOMPARE(m_sim.set("nvr", kFace, recordfixtures::textOf(two)).result, 0);
    QList<QByteArray> after;
    QVERIFY(m_sim.records("nvr", kFace, nullptr, &after));
    QCOMPARE(after[0].toHex(), analysisPatched(before[0], "431:09").toHex());
    QCOMPARE(after[1].toHex(), analysisPatched(before[1], "431:09").toHex());
    QCOMPARE(after[2].toHex(), before[2].toHex());
    QCOMPARE(after[3].toHex(), before[3].toHex());
    // Puts the four records back for the later cases on the recorder.
    QCOMPARE(m_sim.set("nvr", kFace, got.text).result, 0);
}

void tst_AnalysisPages::elementsBeyondTheRecordsAreIgnored_data()
{
    QTest::addColumn<int>("page");
    for (int page : {kFace, kGoodsLost, kHuman, kIntrusion, kNewUser})
        QTest::newRow(QByteArray::number(page).constData()) << page;
}

void tst_AnalysisPages::elementsBeyondTheRecordsAreIgnored()
{
    // The camera holds one record per page; the text brings three.
    QFETCH(int, page);
    // One object serves all five pages, so each page also meets keys that belong to another:
    // totalPoints is a member of 725, delaycount one of 826.
    const QJsonObject other{{"ChnSwitch", 1}, {"RuleSwitch", 1}, {"totalPoints", 16}, {"delaycount", 99}};
    pagefailures::elementsBeyondTheRecordsAreIgnored(m_sim, page, 1, 1, other);
}

void tst_AnalysisPages::defaultGetReadsTheFactoryRecords_data()
{
    QTest::addColumn<int>("page");
    for (int page : {kFace, kGoodsLost, kHuman, kIntrusion, kNewUser})
        QTest::newRow(QByteArray::number(page).constData()) << page;
}

void tst_AnalysisPages::defaultGetReadsTheFactoryRecords()
{
    // The hybrid recorder starts from its factory records.
    QFETCH(int, page);
    const ParamDevsim::Reply factory = m_sim.get("hvr", page);
    QCOMPARE(factory.result, 0);
    // Members left out store 0 on most fields, so empty elements clear much of channels 0 and 1.
    // The check below makes sure that current and factory values now differ; otherwise a get that
    // returned the current records could pass as the defaults.
    QCOMPARE(m_sim.set("hvr", page, "[{}, {}]").result, 0);
    const ParamDevsim::Reply cleared = m_sim.get("hvr", page);
    QCOMPARE(cleared.result, 0);
    QVERIFY(cleared.document() != factory.document());

    // The third argument selects the read: 1200 gives the factory records, while the gets without
    // it give the current ones.
    const ParamDevsim::Reply defaults = m_sim.get("hvr", page, 1200);
    QCOMPARE(defaults.result, 0);
    QCOMPARE(defaults.document(), factory.document());
    // Proves that the defaults can be written back as they were read, and returns the hybrid
    // recorder to its factory state for the cases that follow.
    QCOMPARE(m_sim.set("hvr", page, defaults.text).result, 0);
    QCOMPARE(m_sim.get("hvr", page).document(), factory.document());
}

void tst_AnalysisPages::namedDefaultSetIsReadAndWrittenAsThePage_data()
{
    // devsim's named sets (docs/devsim/parameters.md): 873 frontal faces, 874 every side.
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("snapModel");
    QTest::addColumn<int>("yawRange");
    QTest::addColumn<int>("minPixel");
    QTest::addColumn<int>("faceEnhance");
    // The two sets differ in all four members, so the rows also show that the kind in the argument
    // decides which set is read.
    QTest::newRow("873 on the hybrid recorder") << "hvr" << 873 << 1 << 15 << 64 << 1;
    QTest::newRow("874 on the hybrid recorder") << "hvr" << 874 << 2 << 90 << 32 << 0;
    QTest::newRow("873 on the camera") << "ipc" << 873 << 1 << 15 << 64 << 1;
}

void tst_AnalysisPages::namedDefaultSetIsReadAndWrittenAsThePage()
{
    QFETCH(QString, device);
    QFETCH(int, kind);
    QFETCH(int, snapModel);
    QFETCH(int, yawRange);
    QFETCH(int, minPixel);
    QFETCH(int, faceEnhance);
    QList<QByteArray> before;
    QVERIFY(m_sim.records(device, kFace, nullptr, &before));
    const ParamDevsim::Reply current = m_sim.get(device, kFace);
    QCOMPARE(current.result, 0);

    // Reads the named set as if it were page 706: request 900 with the kind as a JSON argument.
    const ParamDevsim::Reply named =
        m_sim.get(device, kFace, 900, QStringLiteral("{\"defaultKind\": %1}").arg(kind));
    QCOMPARE(named.result, 0);
    const QJsonArray channels = named.document().array();
    QCOMPARE(channels.size(), before.size());
    // The preset must differ from the current settings, or the comparisons after the set would
    // prove nothing.
    QVERIFY(named.document() != current.document());
    for (int i = 0; i < channels.size(); ++i) {
        const QJsonObject channel = channels[i].toObject();
        QCOMPARE(channel.value("ch").toInt(), i);
        QCOMPARE(channel.value("SnapModel").toInt(), snapModel);
        QCOMPARE(channel.value("YawRange").toInt(), yawRange);
        QCOMPARE(channel.value("MinPixel").toInt(), minPixel);
        QCOMPARE(channel.value("FaceEnhance").toInt(), faceEnhance);
    }

    // A set after the named read writes the preset as page 706.
    const int sets = m_sim.setCount(device, kFace);
    // The named read replaced the records held for page 706, so this set writes onto the preset.
    // It counts as a set of 706, not of the named id.
    QCOMPARE(m_sim.set(device, kFace, named.text).result, 0);
    QCOMPARE(m_sim.setCount(device, kFace), sets + 1);
    QList<QByteArray> after;
    QVERIFY(m_sim.records(device, kFace, nullptr, &after));
    QCOMPARE(after.size(), before.size());
    // Looks at the device's own bytes: 422, 426 and the 16-bit size at 428, low byte first, so 64
    // is 40 00. The casts to quint8 keep a byte above 127 from turning negative.
    for (const QByteArray &record : after) {
        QCOMPARE(int(quint8(record[422])), snapModel);
        QCOMPARE(int(quint8(record[426])), yawRange);
        QCOMPARE(int(quint8(record[428])) | int(quint8(record[429])) << 8, minPixel);
    }
    const ParamDevsim::Reply reread = m_sim.get(device, kFace);
    QCOMPARE(reread.result, 0);
    // FaceEnhance and the members not compared by byte are covered here, since the reread reply
    // must equal the named one in full.
    QCOMPARE(reread.document(), named.document());

    // Put back for the next rows and later cases.
    QCOMPARE(m_sim.set(device, kFace, current.text).result, 0);
    QVERIFY(m_sim.records(device, kFace, nullptr, &after));
    QCOMPARE(after, before);
}

// The first row needs no injected failure, as 875 is not among the simulator's sets. The second
// makes the read of an existing set fail.
void tst_AnalysisPages::namedDefaultSetFailures_data()
{
    QTest::addColumn<QString>("arg");
    QTest::addColumn<int>("injected"); // devsim's failure of the named set, -1 for none
    QTest::newRow("a set the device does not hold") << "{\"defaultKind\": 875}" << -1;
    QTest::newRow("the device fails the read") << "{\"defaultKind\": 873}" << 0;
}

void tst_AnalysisPages::namedDefaultSetFailures()
{
    // A named read the device fails answers -1 and leaves the connection
    // nothing to write back.
    QFETCH(QString, arg);
    QFETCH(int, injected);
    // Without this successful get, the set below would fail for want of held records and would say
    // nothing about the named read.
    QCOMPARE(m_sim.get("hvr", kFace).result, 0);
    if (injected >= 0)
        QVERIFY(m_sim.failNext("hvr", 873, injected));
    QCOMPARE(m_sim.get("hvr", kFace, 900, arg).result, -1);
    const int sets = m_sim.setCount("hvr", kFace);
    // The set must not fall back to the records of the first get: the user would believe to be
    // editing the preset while writing over the old settings.
    QCOMPARE(m_sim.set("hvr", kFace, "[{}]").result, -1);
    QCOMPARE(m_sim.setCount("hvr", kFace), sets);
}

// defaultKind tests the parsing by itself; these rows show that its refusal arrives as -1 at the
// end of a request. An empty argument is refused too and is not taken for a plain read.
void tst_AnalysisPages::namedDefaultSetArgumentRefused_data()
{
    QTest::addColumn<QString>("arg");
    QTest::newRow("the kind a text") << "{\"defaultKind\": \"873\"}";
    QTest::newRow("a negative kind") << "{\"defaultKind\": -873}";
    QTest::newRow("an argument that does not parse") << "{\"defaultKind\": ";
    QTest::newRow("an empty argument") << "";
}

void tst_AnalysisPages::namedDefaultSetArgumentRefused()
{
    QFETCH(QString, arg);
    QCOMPARE(m_sim.get("hvr", kFace, 900, arg).result, -1);
}

void tst_AnalysisPages::deviceFailures_data()
{
    // The helper defines the columns as well as the rows, and deviceFailure fetches them itself,
    // so no QFETCH appears in the case below.
    pagefailures::addDeviceFailureRows({kFace, kGoodsLost, kHuman, kIntrusion, kNewUser});
}

void tst_AnalysisPages::deviceFailures()
{
    pagefailures::deviceFailure(m_sim, "hvr");
}

void tst_AnalysisPages::refusedTextsSendNothing_data()
{
    // These two columns must exist before addCommonRefusedRows adds its rows, and their names and
    // types have to match what it fills in.
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("text");
    pagefailures::addCommonRefusedRows({kFace, kGoodsLost, kHuman, kIntrusion, kNewUser});
    QTest::newRow("706: a byte that is a text") << kFace << "[{\"SnapNum\": \"x\"}]";
    QTest::newRow("706: an object where the lines are read") << kFace << "[{\"RuleLine\": {}}]";
    // The first element is acceptable and the second is not; nothing may be sent for either, as a
    // set covers all channels or none.
    QTest::newRow("706: the second element a text") << kFace << "[{}, \"x\"]";
    QTest::newRow("568: an object where the rectangles are read") << kGoodsLost << "[{\"RuleRect\": {}}]";
    QTest::newRow("568: a switch that is a text") << kGoodsLost << "[{\"ChnSwitch\": \"x\"}]";
    QTest::newRow("705: a corner that is a text") << kHuman << "[{\"RuleRect\": [{\"x1\": \"x\"}]}]";
    QTest::newRow("705: an output group that is an object") << kHuman << "[{\"AlarmOutManagerEx\": [{}]}]";
    // The count of 2 makes the page look at points; without it the wrong kind would not be
    // reached.
    QTest::newRow("725: an object where the points are read") << kIntrusion << "[{\"totalPoints\": 2, \"points\": {}}]";
    QTest::newRow("725: a ratio that is a text") << kIntrusion << "[{\"minOverlapRatio\": \"x\"}]";
    QTest::newRow("826: an array where the rectangle is read") << kNewUser << "[{\"Rect\": []}]";
    QTest::newRow("826: a count that is an object") << kNewUser << "[{\"misscount\": {}}]";
}

void tst_AnalysisPages::refusedTextsSendNothing()
{
    QFETCH(int, page);
    QFETCH(QString, text);
    // Runs on the recorder with its pattern records, where a text that wrongly got through would
    // alter non-zero bytes.
    pagefailures::refusedTextSendsNothing(m_sim, "nvr", page, text);
}

void tst_AnalysisPages::setNeedsAGetOnItsOwnConnection_data()
{
    QTest::addColumn<int>("page");
    for (int page : {kFace, kGoodsLost, kHuman, kIntrusion, kNewUser})
        QTest::newRow(QByteArray::number(page).constData()) << page;
}

void tst_AnalysisPages::setNeedsAGetOnItsOwnConnection()
{
    QFETCH(int, page);
    // Held records belong to one connection, so a get made on another must not make this set
    // possible.
    pagefailures::setNeedsAGetOnItsOwnConnection(m_sim, page);
}

// Declared last, so no other case runs after the hybrid recorder's connection has been dropped.
void tst_AnalysisPages::deviceDroppedDuringAGet()
{
    pagefailures::droppedDuringAGet(m_sim, "hvr", kFace);
}

// A QCoreApplication is enough for the event loop the requests need; no case opens a window, so
// the test also runs without a display.
QTEST_GUILESS_MAIN(tst_AnalysisPages)
#include "tst_analysispages.moc"
