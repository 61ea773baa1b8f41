// The video tampering (592), meter recognition (724), intelligent display
// flags (708), red mantle detection (726), brand 150's face capture (817),
// people counting (707), perimeter line and zone rule (566, 703) and PTZ
// line settings (510) and PTZ schedule (868) pages. Records to JSON and back on hand-written record fixtures
// (intelligencefixtures.py), then end to end through the request thread to
// simulated devices on 127.0.0.1, checked byte for byte on the device.
#include "pagefailurechecks.h"
#include "paramdevsim.h"
#include "recordfixtures.h"

#include "params/ai/brand150fd.h"
#include "params/ai/peoplecrosscounting.h"
#include "params/ai/perimeterline.h"
#include "params/ai/redmantledetection.h"
#include "params/ai/showintell.h"
#include "params/ai/typemeterrecognition.h"
#include "params/alarm/lensshade.h"
#include "params/image/ptzschedule.h"
#include "params/image/sysparamptz.h"
#include "params/paramjson.h"

#include <QtTest>

#include <cstring>

namespace {

// Checks that page records turn into JSON and back with exact bytes, first as plain function calls
// on fixture records, then through devices that m_sim simulates. The helpers at the top map a page
// number to its fixture, its record type and its read or write function, so one test body can
// serve many pages. Expected writes are given as patches, "offset:hex" pairs laid over the
// original bytes, and a byte outside the patches must stay as it was. The device cases share one
// simulator whose records persist from case to case, so cases that rely on starting values need
// the earlier ones to have put them back. On a device a get comes before a set, because a set
// works on the records that the connection last read.
const int kLensShade = 592;
const int kMeter = 724;
const int kShowIntell = 708;
const int kRedMantle = 726;
const int kBrand150Face = 817;
const int kCrossCounting = 707;
const int kPerimeterLine = 566;
const int kPerimeterZone = 703;
const int kPtz = 510;
const int kPtzSchedule = 868;
// These pages are looped over together because the members tested for them sit at the same offsets
// in both record types: outputs at 12, record channel at 16, switch at 24, lines from 32 and extra
// record channels at 288. The output groups differ, at 320 for 707 and at 328 for 566.
const QList<int> kRulePages{kCrossCounting, kPerimeterLine, kPerimeterZone};

// Loaded once for the whole run; initTestCase stops the run with a named failure when it turns out
// empty.
const recordfixtures::File intelligenceFixtures(QStringLiteral("intelligencefixtures.json"));

// Comparing written text rather than values makes a failure readable and keeps the kind of a
// number visible, such as 2.0 against 2. Expected texts are parsed and written by the same
// function, so their spacing and key order don't matter.
QString intelligenceWritten(const Json::Value &value)
{
    return QString::fromStdString(paramjson::write(value)).trimmed();
}

// Pages 566 and 703 share one pattern because they share a record type. A page without a case
// falls through to the 708 pattern, so a new page needs its own case here and in the read and
// write switches below.
QString fixtureOf(int page)
{
    switch (page) {
    case kLensShade:
        return QStringLiteral("lensShadePattern");
    case kMeter:
        return QStringLiteral("meterPattern");
    case kRedMantle:
        return QStringLiteral("redMantlePattern");
    case kBrand150Face:
        return QStringLiteral("brand150Pattern");
    case kCrossCounting:
        return QStringLiteral("crossPattern");
    case kPerimeterLine:
    case kPerimeterZone:
        return QStringLiteral("perimeterPattern");
    case kPtz:
        return QStringLiteral("ptzPattern");
    case kPtzSchedule:
        return QStringLiteral("ptzSchedulePattern");
    default:
        return QStringLiteral("showIntellPattern");
    }
}

// The page's JSON of one record as its get reports it (channel 0).
Json::Value intelligenceRead(int page, const QByteArray &bytes, int alarmOutCount)
{
    switch (page) {
    case kLensShade:
        return LensShade::recordToJson(recordfixtures::recordOf<LensShadeRecord>(bytes), 0, alarmOutCount);
    case kMeter:
        return TypeMeterRecognition::recordToJson(recordfixtures::recordOf<MeterRecognitionRecord>(bytes), 0,
                                                  alarmOutCount);
    case kRedMantle:
        return RedMantleDetection::recordToJson(recordfixtures::recordOf<RedMantleRecord>(bytes), 0,
                                                alarmOutCount);
    case kBrand150Face:
        return Brand150FD::recordToJson(recordfixtures::recordOf<Brand150FDRecord>(bytes), 0, alarmOutCount);
    case kCrossCounting:
        return PeopleCrossCounting::recordToJson(recordfixtures::recordOf<CrossCountingRecord>(bytes), 0,
                                                 alarmOutCount);
    case kPerimeterLine:
    case kPerimeterZone:
        return PerimeterLine::recordToJson(recordfixtures::recordOf<PerimeterRuleRecord>(bytes), 0, alarmOutCount);
    case kPtz:
        return SysParamPTZ::recordToJson(recordfixtures::recordOf<PtzSerialRecord>(bytes), 0, alarmOutCount);
    case kPtzSchedule:
        return PtzSchedule::recordToJson(recordfixtures::recordOf<PtzScheduleRecord>(bytes), 0, alarmOutCount);
    default:
        return ShowIntell::recordToJson(recordfixtures::recordOf<ShowIntellRecord>(bytes), 0, alarmOutCount);
    }
}

// Copies the bytes into a record, lets the page write into it and copies the result back, so
// members that the page doesn't touch keep their fixture values.
template <typename Page, typename Record>
bool intelligenceWriteAs(const Json::Value &element, int alarmOutCount, QByteArray *bytes)
{
    auto record = recordfixtures::recordOf<Record>(*bytes);
    // The bytes are replaced even when the page refuses the element, so after false they may hold
    // a partly written record and shouldn't be compared.
    const bool ok = Page::writeRecord(element, alarmOutCount, &record);
    *bytes = recordfixtures::bytesOf(record);
    return ok;
}

// Writes `element` into the record of `bytes`; false when the page refuses it.
bool intelligenceWrite(int page, const Json::Value &element, int alarmOutCount, QByteArray *bytes)
{
    switch (page) {
    case kLensShade:
        return intelligenceWriteAs<LensShade, LensShadeRecord>(element, alarmOutCount, bytes);
    case kMeter:
        return intelligenceWriteAs<TypeMeterRecognition, MeterRecognitionRecord>(element, alarmOutCount, bytes);
    case kRedMantle:
        return intelligenceWriteAs<RedMantleDetection, RedMantleRecord>(element, alarmOutCount, bytes);
    case kCrossCounting:
        return intelligenceWriteAs<PeopleCrossCounting, CrossCountingRecord>(element, alarmOutCount, bytes);
    case kPerimeterLine:
    case kPerimeterZone:
        return intelligenceWriteAs<PerimeterLine, PerimeterRuleRecord>(element, alarmOutCount, bytes);
    case kPtz:
        return intelligenceWriteAs<SysParamPTZ, PtzSerialRecord>(element, alarmOutCount, bytes);
    case kPtzSchedule:
        return intelligenceWriteAs<PtzSchedule, PtzScheduleRecord>(element, alarmOutCount, bytes);
    default:
        return intelligenceWriteAs<Brand150FD, Brand150FDRecord>(element, alarmOutCount, bytes);
    }
}

// The video tampering pattern without its outputs, as a device reads it.
const char *const kLensShadeKeys =
    "\"ODSwitch\": 1, \"Sensitivity\": 4, \"EmailLink\": 1, \"FtpLink\": 0, \"Alarmout\": 1,"
    " \"LatchTime\": 20, \"sendToFTP\": 1, \"RecordDelayTime\": 60, \"ShowMessage\": 1, \"FullScreen\": 0,"
    " \"RecordSwitch\": 1, \"BuzzerMooTime\": 200,"
    " \"RecordChannel\": [5, 2147483648, 0, 4294967295, 7, 8, 9, 305419896],"
    " \"FtpVideoLink\": 1, \"CloudPicUpload\": 0, \"CloudVideoUpload\": 255";

// `outputs` is either empty or starts with a comma, because it is appended directly after the last
// fixed key. Both parts go in with one arg call, so a percent sign in one can't be taken for a
// place marker of the other.
QString lensShadeJson(const QString &outputs)
{
    return QStringLiteral("{%1%2}").arg(QLatin1String(kLensShadeKeys), outputs);
}

// The negative values show which members are signed. Enable is a single byte: -5 is stored as 0xfb
// and would read as 251 if it were taken as unsigned.
const char *const kMeterJson = "{\"ch\": 0, \"left\": 10, \"top\": 20, \"width\": 300, \"height\": 400,"
                               " \"begangle\": -45, \"anglescale\": 270, \"initv\": -100,"
                               " \"valuescale\": 2000000000, \"Enable\": -5}";

// 4294967295 and 2147483648 don't fit a signed 32-bit number and 200 doesn't fit a signed byte, so
// these values fail if a member is read as signed.
const char *const kShowIntellJson =
    "{\"ch\": 0, \"FunSwitchDisplay\": 1, \"RecordDisplay\": 0, \"EmailDisplay\": 4294967295,"
    " \"AlarmOutDisplay\": 2, \"AlramDisplay\": 3, \"InCountDisplay\": 4, \"OutCountDisplay\": 2147483648,"
    " \"SceneDisplay\": 200, \"CloudVideoIsUsed\": 1, \"CloudPictureIsUsed\": 0, \"FtpVideoIsUsed\": 1,"
    " \"FtpPictureIsUsed\": 0}";

// Floats at four decimals: 1.23455 is stored as 1.2345499..., and 2 is a real.
const char *const kRedMantleJson =
    "{\"ch\": 0, \"fImgResizeFactor\": 0.1235, \"minCircleConf\": -0.1235, \"filterSeconds\": 1.2345,"
    " \"minFilterSize\": -7, \"nSkipFrames\": -1, \"bgsUpdateSecondsSlow\": 2.0, \"bgsUpdateSecondsFast\": 0.3,"
    " \"fDetectRatioFixed\": 0.25, \"fDetectRatioLosted\": 0.5, \"fDetectRatioOcclusion\": 0.75,"
    " \"fDetectRatioNonOcclusion\": 1.5, \"vanishKeepSeconds\": 3.5, \"toFixKeepSeconds\": 100.0,"
    " \"occlusionKeepSeconds\": 0.0001, \"toMonitorWaitSeconds\": 12.5, \"reinitWaitSeconds\": 60.0,"
    " \"Enable\": -3}";

// Mixes both kinds on purpose: 4294967295 and 2147483648 need unsigned words, while the two image
// types -3 and -2 need signed ones. SiaIntSwitch is a signed byte, so the stored byte 200 reads as
// 200 - 256 = -56.
const char *const kBrand150FaceJson =
    "{\"faceSensitivity\": 4294967295, \"faceQualityEnhancement\": 1, \"picQuality\": 80, \"ploy\": 2,"
    " \"bigSourceImageWidth\": 1920, \"bigSourceImageHeight\": 1080, \"smallSourceImageWidth\": 640,"
    " \"smallSourceImageHeight\": 360, \"sceneNumber\": 3, \"minFaceWidth\": 40, \"maxFaceWidth\": 400,"
    " \"minFaceHeight\": 41, \"maxFaceHeight\": 401, \"isSendFullImage\": 1, \"isPreviewFaceInfo\": 2147483648,"
    " \"faceImageType\": -3, \"fullImageType\": -2, \"bigSourceImageType\": 4, \"smallSourceImageType\": 5,"
    " \"SiaIntSwitch\": -56}";

} // namespace

// Qt Test runs the private slots in the order they are declared and calls a slot once for each row
// of its _data function. The cases on plain records come first and need no device; those from
// devicesReadTheirRecords on talk to the simulator.
class tst_IntelligencePages : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void readRecords_data();
    void readRecords();
    void readRuleMembers_data();
    void readRuleMembers();
    void duplicateAddresses_data();
    void duplicateAddresses();
    void writeTours_data();
    void writeTours();
    void writeRecords_data();
    void writeRecords();
    void wrongKindsAreRefused_data();
    void wrongKindsAreRefused();

    void devicesReadTheirRecords_data();
    void devicesReadTheirRecords();
    void setChangesOnlyItsBytes_data();
    void setChangesOnlyItsBytes();
    void defaultGet_data();
    void defaultGet();
    void displayFlagsAreReadOnly();
    void sharedPtzAddressesAreRefused();
    void oneChannelTours();
    void elementsBeyondTheRecordsAreIgnored_data();
    void elementsBeyondTheRecordsAreIgnored();
    void deviceFailures_data();
    void deviceFailures();
    void refusedTextsSendNothing_data();
    void refusedTextsSendNothing();
    void setNeedsAGetOnItsOwnConnection_data();
    void setNeedsAGetOnItsOwnConnection();
    void deviceDroppedDuringAGet_data();
    void deviceDroppedDuringAGet();

private:
    // Started once in initTestCase and shared by the device cases, so whatever a case leaves in a
    // device's records is what the next one reads.
    ParamDevsim m_sim;
};

// A failure here makes Qt Test skip the test functions, so a missing fixture file or a simulator
// that doesn't start shows up as one error instead of many.
void tst_IntelligencePages::initTestCase()
{
    QVERIFY2(!intelligenceFixtures.isEmpty(), "intelligencefixtures.json");
    // The camera holds the hand-written records of the three pages.
    QJsonObject params;
    // Four pages get their pattern, because devicesReadTheirRecords expects exactly these values
    // from the camera. Page 708 depends on it most: it can't be written, so its values have to be
    // there from the start.
    for (int page : {kLensShade, kMeter, kShowIntell, kBrand150Face}) {
        // The parameter key is the page number as text, and the one-element channel list gives the
        // camera a single record per page. Cases that expect one element in the camera's reply
        // rely on that.
        params.insert(QString::number(page),
                      QJsonObject{{"channels", QJsonArray{intelligenceFixtures.hex(fixtureOf(page))}}});
    }
    // Extra settings by device name. The hybrid recorder "hvr" is left out, so it keeps its own
    // settings and starts from factory records, which defaultGet needs.
    QMap<QString, QJsonObject> extra;
    extra.insert(QStringLiteral("ipc"), QJsonObject{{"params", params}});
    // The recorder's analogue channels and UI type let PTZ addresses repeat.
    extra.insert(QStringLiteral("nvr"), QJsonObject{{"analog_channels", 4}, {"ui_type", 50}});
    QVERIFY2(m_sim.start(extra), qPrintable(m_sim.errorText()));
}

void tst_IntelligencePages::cleanupTestCase()
{
    m_sim.stop();
}

// `alarmOutCount` matters to page 592 alone in these rows, so the other pages pass 0.
void tst_IntelligencePages::readRecords_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("alarmOutCount");
    QTest::addColumn<QString>("expected");
    QTest::newRow("592, four outputs") << kLensShade << 4
                                       << lensShadeJson(", \"AlarmOutManager\": [10, 11, 12, 13]");
    QTest::newRow("592, no outputs: the key is left out") << kLensShade << 0 << lensShadeJson(QString());
    // The record has room for 17 output bytes, so a count of 40 has to be cut to 17: the values 10
    // to 26. Without that limit the read would run on into the members behind them.
    QTest::newRow("592, more outputs than the record holds: 17")
        << kLensShade << 40
        << lensShadeJson(", \"AlarmOutManager\": [10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,"
                         " 25, 26]");
    QTest::newRow("724, signed values and a signed enable byte") << kMeter << 0 << QString(kMeterJson);
    QTest::newRow("708, unsigned words and bytes") << kShowIntell << 0 << QString(kShowIntellJson);
    QTest::newRow("726, floats at four decimals, a signed enable") << kRedMantle << 0 << QString(kRedMantleJson);
    // Byte 15 packs three things: the signal type in bits 7 and 6, the focus mode in bit 5 and
    // bits 4 to 0, which are not reported. The pattern's byte is 0x9f, binary 10 0 11111, giving
    // signal type 2 and focus mode 0. The address 4294967294 is 0xfffffffe and would read as -2 if
    // signed.
    QTest::newRow("510, signal type and focus mode from byte 15, the address unsigned")
        << kPtz << 0
        << "{\"ch\": 0, \"Protocol\": 3, \"Baudrate\": 5, \"DataBit\": 3, \"StopBit\": 1, \"Check\": 2,"
           " \"EnablePtzCruise\": 1, \"SignalType\": 2, \"FocusMode\": 0, \"Number\": 4294967294,"
           " \"StructSize\": 1300}";
    QTest::newRow("817, unsigned words, signed types and switch") << kBrand150Face << 0 << QString(kBrand150FaceJson);
}

// Compares the whole object, so a key that is missing, extra or misspelt fails as well as a wrong
// value.
void tst_IntelligencePages::readRecords()
{
    QFETCH(int, page);
    QFETCH(int, alarmOutCount);
    QFETCH(QString, expected);
    // An unknown fixture name would give empty bytes, which the next line reports before they are
    // taken for a record.
    const QByteArray record = intelligenceFixtures.bytes(fixtureOf(page));
    QVERIFY(!record.isEmpty());
    QCOMPARE(intelligenceWritten(intelligenceRead(page, record, alarmOutCount)),
             intelligenceWritten(recordfixtures::parsed(expected)));
}

void tst_IntelligencePages::readRuleMembers_data()
{
    // One member of the rule pages' read of their pattern, by its path.
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    // Both rule record types must give the same values for these members, so the rows are
    // generated per page with the page number in front to keep the row names unique.
    for (int page : kRulePages) {
        const QByteArray id = QByteArray::number(page);
        // A line whose start lies left of the picture is reported as four zeros, not with its
        // stored numbers. The next row shows that a negative y1 alone doesn't trigger this.
        QTest::newRow((id + ": a line left of the picture reads as zeros").constData())
            << page << "RuleLine/0" << "{\"x1\": 0, \"y1\": 0, \"x2\": 0, \"y2\": 0}";
        QTest::newRow((id + ": a negative y1 reads as itself").constData())
            << page << "RuleLine/1" << "{\"x1\": 3, \"y1\": -4, \"x2\": 5, \"y2\": 6}";
        QTest::newRow((id + ": the last of 32 lines").constData())
            << page << "RuleLine/31" << "{\"x1\": 39, \"y1\": 49, \"x2\": 59, \"y2\": 69}";
        QTest::newRow((id + ": every record channel").constData()) << page << "RecordChannel" << "4294967295";
        // These rows are read with an alarm output count of 0 and still expect four entries:
        // unlike page 592, the rule pages don't size this list by the device's outputs.
        QTest::newRow((id + ": four outputs").constData()) << page << "AlarmOutManager" << "[1, 0, 1, 201]";
        QTest::newRow((id + ": the extra record channels").constData())
            << page << "RecordChannel_EX" << "[1, 2, 4, 8, 16, 32, 64, 2147483648]";
        // The path is group 2, byte 31. With three groups of 32 bytes that is index 2 * 32 + 31 =
        // 95, the last of the 96 bytes.
        QTest::newRow((id + ": the last output byte").constData()) << page << "AlarmOutManagerEx/2/31" << "143";
    }
    QTest::newRow("566: a signed AI channel") << kPerimeterLine << "AIChannel" << "-56";
    QTest::newRow("703: two-way lines") << kPerimeterZone << "LineTwoWay" << "1";
    QTest::newRow("707: IVA lines") << kCrossCounting << "IVALines" << "2";
    // The record keeps one 32-bit word per half hour with one bit per schedule, while the JSON
    // turns this round: per schedule and day, one bit per half hour. PTZLo holds half hours 0 to
    // 31 and PTZHi 32 to 47.
    QTest::newRow("868: schedule 0 on day 0") << kPtzSchedule << "PTZ0/0" << "{\"PTZLo\": 1, \"PTZHi\": 0}";
    // Half hour 33 is bit 33 - 32 = 1 of PTZHi, so the value is 2.
    QTest::newRow("868: schedule 7 on day 1, half hour 33")
        << kPtzSchedule << "PTZ7/1" << "{\"PTZLo\": 0, \"PTZHi\": 2}";
    // The last half hour is 47, bit 47 - 32 = 15 of PTZHi, so the value is 32768. Bits above 15
    // have no half hour.
    QTest::newRow("868: schedule 3 on day 6, the last half hour")
        << kPtzSchedule << "PTZ3/6" << "{\"PTZLo\": 0, \"PTZHi\": 32768}";
    QTest::newRow("868: schedule 3 on day 0") << kPtzSchedule << "PTZ3/0" << "{\"PTZLo\": 0, \"PTZHi\": 0}";
    QTest::newRow("868: the recovery time unsigned") << kPtzSchedule << "Recovertime" << "4294967295";
    QTest::newRow("868: the cruise switch") << kPtzSchedule << "CruiseSwhich" << "200";
}

// Checks one member by its path, because the full JSON of these pages is too long to spell out in
// a row.
void tst_IntelligencePages::readRuleMembers()
{
    QFETCH(int, page);
    QFETCH(QString, path);
    QFETCH(QString, expected);
    const Json::Value read = intelligenceRead(page, intelligenceFixtures.bytes(fixtureOf(page)), 0);
    if (page == kPtzSchedule) {
        // Seven days are reported although the record has eight day rows; the eighth isn't part of
        // the JSON.
        QCOMPARE(int(read["PTZ7"].size()), 7);
    } else {
        QCOMPARE(int(read["RuleLine"].size()), 32);
        QCOMPARE(int(read["AlarmOutManagerEx"].size()), 3);
    }
    // The pointer walks inside `read`, which therefore has to stay alive until the comparison. As
    // `read` is const, looking up an unknown key gives null instead of adding it, so a mistyped
    // path fails the comparison.
    const Json::Value *at = &read;
    for (const QString &step : path.split(QLatin1Char('/'))) {
        bool isIndex = false;
        const int index = step.toInt(&isIndex);
        // A step made of digits is an array index and anything else is a key. "PTZ3/6" takes the
        // key PTZ3 and then element 6.
        at = isIndex ? &(*at)[Json::ArrayIndex(index)] : &(*at)[step.toStdString()];
    }
    QCOMPARE(intelligenceWritten(*at), intelligenceWritten(recordfixtures::parsed(expected)));
}

// The result counts the channels involved, not the pairs or the shared addresses: 5, 5, 5, 1 gives
// 3, and 5, 6, 5, 6 gives 4.
void tst_IntelligencePages::duplicateAddresses_data()
{
    QTest::addColumn<QList<int>>("numbers");
    QTest::addColumn<QList<int>>("cruise");
    QTest::addColumn<int>("analogChannels");
    QTest::addColumn<int>("duplicates");
    QTest::newRow("two channels share an address") << QList<int>{5, 5, 7, 9} << QList<int>{1, 1, 1, 1} << 4 << 2;
    QTest::newRow("three channels share one") << QList<int>{5, 5, 5, 1} << QList<int>{1, 1, 1, 1} << 4 << 3;
    QTest::newRow("two pairs") << QList<int>{5, 6, 5, 6} << QList<int>{1, 1, 1, 1} << 4 << 4;
    // A channel takes part only when its cruise value is exactly 1. With 1 and 0 just one channel
    // is left, so nothing is shared; the next row shows the same for 1 and 2.
    QTest::newRow("cruise off on one of them") << QList<int>{5, 5} << QList<int>{1, 0} << 2 << 0;
    QTest::newRow("cruise 2 is not on") << QList<int>{5, 5} << QList<int>{1, 2} << 2 << 0;
    // Address 0 doesn't count as shared, however many channels hold it.
    QTest::newRow("addresses 0") << QList<int>{0, 0} << QList<int>{1, 1} << 2 << 0;
    // With two analogue channels only the addresses 1 and 2 are compared; the two fives belong to
    // channels 2 and 3 and are not looked at.
    QTest::newRow("beyond the analogue channels") << QList<int>{1, 2, 5, 5} << QList<int>{1, 1, 1, 1} << 2 << 0;
    // The channel count comes from the device and can exceed the list, so the search must stop at
    // the records held: 200 channels with two records still gives 2.
    QTest::newRow("more analogue channels than records held")
        << QList<int>{5, 5} << QList<int>{1, 1} << 200 << 2;
    QTest::newRow("no analogue channels") << QList<int>{5, 5} << QList<int>{1, 1} << 0 << 0;
}

void tst_IntelligencePages::duplicateAddresses()
{
    QFETCH(QList<int>, numbers);
    QFETCH(QList<int>, cruise);
    QFETCH(int, analogChannels);
    QFETCH(int, duplicates);
    // The records start zeroed, so the address and the cruise switch are the only members that can
    // affect the count.
    std::vector<PtzSerialRecord> records(std::size_t(numbers.size()), PtzSerialRecord{});
    for (int k = 0; k < numbers.size(); ++k) {
        records[std::size_t(k)].Number = numbers[k];
        records[std::size_t(k)].EnablePtzCruise = uint8_t(cruise[k]);
    }
    QCOMPARE(SysParamPTZ::duplicateAddresses(records, analogChannels), duplicates);
}

// `points` is empty in the refused rows because their result isn't compared.
void tst_IntelligencePages::writeTours_data()
{
    // Tours written over a record whose points all hold 0xaa: `points` lists
    // "tour.point:hex" of the points that do not end as zeros.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("points");
    // The four bytes of a point are preset, speed, delay and reservel in that order, so the values
    // 1 to 4 become 01020304.
    QTest::newRow("one point given: every other point zeroed")
        << "{\"Tour\": [[{\"preset\": 1, \"speed\": 2, \"delay\": 3, \"reservel\": 4}]]}" << true << "0.0:01020304";
    // 257 is 0x101 and keeps its low byte 01; -1 becomes ff. The two keys not given become 00, and
    // the empty point before it is zeroed too.
    QTest::newRow("values cut to 8 bits, a later tour")
        << "{\"Tour\": [[], [{}, {\"preset\": 257, \"speed\": -1}]]}" << true << "1.1:01ff0000";
    // A missing Tour key is accepted and clears the tours. A Tour of the wrong kind, as in the
    // rows below, is refused instead.
    QTest::newRow("no tours: every point zeroed") << "{}" << true << "";
    QTest::newRow("tours that are an object") << "{\"Tour\": {}}" << false << "";
    QTest::newRow("a tour that is a number") << "{\"Tour\": [1]}" << false << "";
    QTest::newRow("a point that is a text") << "{\"Tour\": [[\"x\"]]}" << false << "";
    QTest::newRow("a preset that is a text") << "{\"Tour\": [[{\"preset\": \"1\"}]]}" << false << "";
}

void tst_IntelligencePages::writeTours()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(QString, points);
    PtzCruiseRecord record{};
    // Two different fill values make untouched bytes recognisable: a point that writeTours skips
    // would still hold 0xaa, and a cruise time that it writes would no longer hold 0x55.
    std::memset(record.ChnCruiseTime, 0x55, sizeof record.ChnCruiseTime);
    std::memset(record.Tour, 0xaa, sizeof record.Tour);
    QCOMPARE(SysParamPTZ::writeTours(recordfixtures::parsed(text), &record), accepted);
    // After a refusal the record's content is not specified here, so it isn't compared.
    if (!accepted)
        return;
    // Starts from all zeros because a point that the text doesn't give must be cleared, not left
    // at 0xaa.
    QByteArray expected(int(sizeof record.Tour), '\0');
    for (const QString &point : points.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList parts = point.split(QLatin1Char(':'));
        const QStringList at = parts[0].split(QLatin1Char('.'));
        // A tour has 32 points of 4 bytes, so "1.1" lands at 4 * (32 * 1 + 1) = 132.
        expected.replace(4 * (32 * at[0].toInt() + at[1].toInt()), 4, QByteArray::fromHex(parts[1].toLatin1()));
    }
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(record.Tour), int(sizeof record.Tour)).toHex(),
             expected.toHex());
    // The cruise times are not written.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(record.ChnCruiseTime), 256), QByteArray(256, '\x55'));
}

// Numbers in the patches are little-endian. The "as read" rows have no changes and prove that
// reading and writing back loses nothing, apart from the values that a page deliberately
// normalises.
void tst_IntelligencePages::writeRecords_data()
{
    // The pattern read with `alarmOutCount` outputs, `members` laid over the
    // element and written back: the record is the pattern with `patches`.
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("alarmOutCount");
    QTest::addColumn<QString>("members");
    QTest::addColumn<QString>("patches");
    QTest::newRow("592, as read: unchanged") << kLensShade << 4 << "{}" << "";
    // The eight channel words start at byte 24. 4294967295 and -1 both give ffffffff and 2.9 is
    // cut to 2; the five words not given, bytes 36 to 55, become 0.
    QTest::newRow("592, record channels 4294967295, -1 and 2.9; the missing words 0")
        << kLensShade << 4 << "{\"RecordChannel\": [4294967295, -1, 2.9]}"
        << "24:ffffffffffffffff02000000 36:0000000000000000000000000000000000000000";
    // The count of outputs limits the write, not the length of the array: the values 5 and 6 are
    // ignored and the bytes from 60 on stay as held.
    QTest::newRow("592, four outputs write bytes 56 to 59 only")
        << kLensShade << 4 << "{\"AlarmOutManager\": [1, 2, 3, 4, 5, 6]}" << "56:01020304";
    QTest::newRow("592, no outputs write none") << kLensShade << 0 << "{\"AlarmOutManager\": [1, 2, 3]}" << "";
    QTest::newRow("592, a short output array clears the rest")
        << kLensShade << 3 << "{\"AlarmOutManager\": [7]}" << "56:070000";
    // The array has more than 17 entries and the count is 40, so the record's own size is the
    // limit that applies: bytes 56 to 72 are written and nothing behind them.
    QTest::newRow("592, 40 outputs write the record's 17")
        << kLensShade << 40
        << "{\"AlarmOutManager\": [1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1]}"
        << "56:0101010101010101010101010101010101";
    // 261 is 0x105 and keeps 05, and -1 becomes ff. Null counts as a number with the value 0,
    // which sets it apart from a text or an array, both of which are refused.
    QTest::newRow("592, null writes 0, a byte is cut to its width")
        << kLensShade << 4 << "{\"ODSwitch\": null, \"Sensitivity\": 261, \"CloudPicUpload\": -1}"
        << "8:00 9:05 74:ff";
    QTest::newRow("724, as read: unchanged") << kMeter << 0 << "{}" << "";
    // 4294967295 keeps its bits and lands as ffffffff in a signed word, the same as -1 would. 2.9
    // loses its fraction and -7 becomes f9ffffff.
    QTest::newRow("724, words by their low 32 bits")
        << kMeter << 0 << "{\"left\": 4294967295, \"top\": 2.9, \"valuescale\": -7, \"initv\": null}"
        << "8:ffffffff 12:02000000 36:f9ffffff 32:00000000";
    QTest::newRow("724, an enable of 200 is the byte 200") << kMeter << 0 << "{\"Enable\": 200}" << "40:c8";
    QTest::newRow("726, as read: unchanged") << kRedMantle << 0 << "{}" << "";
    // 0.1 as a 32-bit float is 0x3dcccccd, stored low byte first. The fraction of -2.9 is dropped
    // towards zero, so the count becomes -2, not -3.
    QTest::newRow("726, floats narrowed, counts by their low 32 bits")
        << kRedMantle << 0
        << "{\"fImgResizeFactor\": 0.1, \"reinitWaitSeconds\": null, \"nSkipFrames\": 4294967295,"
           " \"minFilterSize\": -2.9, \"Enable\": 200}"
        << "8:cdcccc3d 68:00000000 24:ffffffff 20:feffffff 72:c8";
    // The rule pages' line 0 lies left of the picture: it reads and goes
    // back as zeros.
    const QString lineZero = "32:0000000000000000";
    for (int page : kRulePages) {
        const QByteArray id = QByteArray::number(page);
        QTest::newRow((id + ", as read: line 0 zeroed").constData()) << page << 0 << "{}" << lineZero;
        QTest::newRow((id + ", two lines rewrite lines 0 and 1 only, cut to 16 bits").constData())
            << page << 0
            << "{\"RuleLine\": [{\"x1\": 1, \"y1\": 2, \"x2\": 3, \"y2\": 4},"
               " {\"x1\": -5, \"y1\": 6, \"x2\": 7, \"y2\": 70000}]}"
            << "32:0100020003000400 40:fbff060007007011";
        // On these pages a short array leaves the remaining entries alone, whereas page 592 clears
        // them. One output therefore changes byte 12 alone, and one extra channel the word at 288
        // alone.
        QTest::newRow((id + ", one output and one extra record channel: the rest as held").constData())
            << page << 0 << "{\"AlarmOutManager\": [9], \"RecordChannel_EX\": [5], \"RecordChannel\": 2.9}"
            << lineZero + " 12:09 288:05000000 16:02000000";
    }
    // Null for the output groups clears them, unlike a short array, which keeps the rest. The 192
    // hex digits are 96 bytes, three groups of 32.
    QTest::newRow("707, no output groups clear all 96 bytes")
        << kCrossCounting << 0 << "{\"AlarmOutManagerEx\": null}" << lineZero + " 320:" + QString(192, QLatin1Char('0'));
    QTest::newRow("566, no output groups clear all 96 bytes")
        << kPerimeterLine << 0 << "{\"AlarmOutManagerEx\": null}" << lineZero + " 328:" + QString(192, QLatin1Char('0'));
    QTest::newRow("566, an AI channel of 200 is the byte 200")
        << kPerimeterLine << 0 << "{\"AIChannel\": 200}" << lineZero + " 30:c8";
    QTest::newRow("510, as read: unchanged") << kPtz << 0 << "{}" << "";
    // The signal type keeps its low two bits, so 5 becomes 1, and the focus mode its lowest bit,
    // so 2 becomes 0. Together with the kept bits 11111 that gives binary 01 0 11111, which is 5f.
    QTest::newRow("510, signal type 5 is 1, focus mode 2 is 0, bits 4 to 0 kept")
        << kPtz << 0 << "{\"SignalType\": 5, \"FocusMode\": 2}" << "15:5f";
    // Focus mode 1 sets bit 5 and signal type 0 clears bits 7 and 6: binary 00 1 11111 is 3f.
    QTest::newRow("510, focus mode 1") << kPtz << 0 << "{\"FocusMode\": 1, \"SignalType\": 0}" << "15:3f";
    // StructSize is reported but never taken from the text, so the 7 has no effect. Protocol is a
    // byte, and 257 keeps 01.
    QTest::newRow("510, the size word stays, the address by its low 32 bits")
        << kPtz << 0 << "{\"StructSize\": 7, \"Number\": 4294967295, \"Protocol\": 257}" << "16:ffffffff 8:01";
    // Day rows keep only the schedules' bits; row 7 stays as read.
    QTest::newRow("868, as read: a bit of no schedule cleared")
        << kPtzSchedule << 0 << "{}" << "332:80000000";
    // Offset 1348 is day 6, half hour 47, where all eight schedule bits are set. Without schedule
    // 3 its bit 3 goes and ff becomes f7.
    QTest::newRow("868, without schedule 3: its bit cleared, the others kept")
        << kPtzSchedule << 0 << "{\"PTZ3\": null}" << "332:80000000 1348:f7000000";
    // PTZHi 256 is bit 8, half hour 32 + 8 = 40, at offset 8 + 4 * 40 = 168. The word at 8 becomes
    // 05 because schedule 0 already holds bit 0 there. Days 1 to 6 aren't given, so schedule 2
    // loses its bit on day 6 and ff becomes fb.
    QTest::newRow("868, schedule 2 on day 0 half hours 0 and 40")
        << kPtzSchedule << 0 << "{\"PTZ2\": [{\"PTZLo\": 1, \"PTZHi\": 256}], \"Recovertime\": 30, \"CruiseSwhich\": 1}"
        << "332:80000000 8:05000000 168:04000000 1348:fb000000 1544:1e000000 1548:01";
    QTest::newRow("817, as read: unchanged") << kBrand150Face << 0 << "{}" << "";
    // A signed type word takes 4294967295 by its bits, so it ends the same as -1. SiaIntSwitch is
    // one byte, and 257 keeps 01.
    QTest::newRow("817, words by their low 32 bits, null writes 0")
        << kBrand150Face << 0
        << "{\"fullImageType\": 4294967295, \"faceImageType\": -1, \"picQuality\": null,"
           " \"SiaIntSwitch\": 257, \"ploy\": 2.9}"
        << "72:ffffffff 68:ffffffff 16:00000000 84:01 20:02000000";
}

// Starts from a complete element, as a client would after a get, so a row has to name just the
// members it changes.
void tst_IntelligencePages::writeRecords()
{
    QFETCH(int, page);
    QFETCH(int, alarmOutCount);
    QFETCH(QString, members);
    QFETCH(QString, patches);
    // Red mantle floats written back at four decimals change: its exact record.
    const QByteArray original =
        intelligenceFixtures.bytes(page == kRedMantle ? QStringLiteral("redMantleExact") : fixtureOf(page));
    QVERIFY(!original.isEmpty());
    Json::Value element = intelligenceRead(page, original, alarmOutCount);
    const Json::Value changes = recordfixtures::parsed(members);
    // Members are replaced whole, not merged: a row that gives RecordChannel with three entries
    // drops the eight that were read.
    for (const std::string &key : changes.getMemberNames())
        element[key] = changes[key];
    // A separate copy is written to, since `original` is still needed as the base of the expected
    // bytes.
    QByteArray record = original;
    QVERIFY(intelligenceWrite(page, element, alarmOutCount, &record));
    QCOMPARE(record.toHex(), recordfixtures::patched(original, patches).toHex());
}

// The elements hold just the wrong member, so nothing else can be the reason for the refusal. An
// empty object or array counts as a wrong kind too, even though it carries no value.
void tst_IntelligencePages::wrongKindsAreRefused_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("element");
    QTest::newRow("592, a switch that is a text") << kLensShade << "{\"ODSwitch\": \"1\"}";
    QTest::newRow("592, an object where the record channels are read") << kLensShade << "{\"RecordChannel\": {}}";
    QTest::newRow("592, a number where the outputs are read") << kLensShade << "{\"AlarmOutManager\": 3}";
    QTest::newRow("592, an output that is an array") << kLensShade << "{\"AlarmOutManager\": [[1]]}";
    QTest::newRow("724, a corner that is a text") << kMeter << "{\"left\": \"x\"}";
    QTest::newRow("724, an enable that is an array") << kMeter << "{\"Enable\": [1]}";
    QTest::newRow("726, a float that is a text") << kRedMantle << "{\"minCircleConf\": \"0.5\"}";
    QTest::newRow("726, a count that is an object") << kRedMantle << "{\"nSkipFrames\": {}}";
    QTest::newRow("817, a size that is a text") << kBrand150Face << "{\"minFaceWidth\": \"40\"}";
    QTest::newRow("817, a type that is an array") << kBrand150Face << "{\"faceImageType\": []}";
    QTest::newRow("707, a line corner that is a text") << kCrossCounting << "{\"RuleLine\": [{\"x1\": \"x\"}]}";
    QTest::newRow("707, an output group that is an object") << kCrossCounting << "{\"AlarmOutManagerEx\": [{}]}";
    QTest::newRow("566, an object where the lines are read") << kPerimeterLine << "{\"RuleLine\": {}}";
    QTest::newRow("868, a schedule that is an object") << kPtzSchedule << "{\"PTZ0\": {}}";
    QTest::newRow("868, a day that is a number") << kPtzSchedule << "{\"PTZ1\": [1]}";
    QTest::newRow("868, a word that is a text") << kPtzSchedule << "{\"PTZ7\": [{\"PTZLo\": \"x\"}]}";
    QTest::newRow("868, a recovery time that is an array") << kPtzSchedule << "{\"Recovertime\": []}";
    QTest::newRow("510, an address that is a text") << kPtz << "{\"Number\": \"1\"}";
    QTest::newRow("510, a signal type that is an object") << kPtz << "{\"SignalType\": {}}";
    QTest::newRow("566, an AI channel that is a text") << kPerimeterLine << "{\"AIChannel\": \"1\"}";
}

void tst_IntelligencePages::wrongKindsAreRefused()
{
    QFETCH(int, page);
    QFETCH(QString, element);
    QByteArray record = intelligenceFixtures.bytes(fixtureOf(page));
    // Four outputs are passed because page 592 looks at AlarmOutManager only when there are
    // outputs; with 0 its two output rows would be accepted.
    QVERIFY(!intelligenceWrite(page, recordfixtures::parsed(element), 4, &record));
}

// The same texts as in readRecords, now fetched from the camera, so a difference points at the
// transport or the channel handling and not at the conversion. The output list is cut to the
// camera's single output, the value 10.
void tst_IntelligencePages::devicesReadTheirRecords_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("expected");
    // The camera has one alarm output.
    QTest::newRow("592") << kLensShade << lensShadeJson(", \"AlarmOutManager\": [10]");
    QTest::newRow("724") << kMeter << QString(kMeterJson);
    QTest::newRow("708") << kShowIntell << QString(kShowIntellJson);
    QTest::newRow("817") << kBrand150Face << QString(kBrand150FaceJson);
}

// A device's reply is an array with one element per channel and ends with a newline, even when the
// device has a single channel.
void tst_IntelligencePages::devicesReadTheirRecords()
{
    QFETCH(int, page);
    QFETCH(QString, expected);
    const ParamDevsim::Reply got = m_sim.get("ipc", page);
    QCOMPARE(got.result, 0);
    QVERIFY(got.text.endsWith(QLatin1Char('\n')));
    const Json::Value reply = recordfixtures::parsed(got.text);
    QVERIFY(reply.isArray());
    QCOMPARE(int(reply.size()), 1);
    QCOMPARE(intelligenceWritten(reply[0]), intelligenceWritten(recordfixtures::parsed(expected)));
}

// The devices differ in their number of alarm outputs, so the same 592 text with four outputs
// changes two bytes on the recorder and one on the others.
void tst_IntelligencePages::setChangesOnlyItsBytes_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("outputs");
    QTest::addColumn<QString>("members");
    QTest::addColumn<QString>("patches");
    // One record channel word given: the other seven are cleared.
    const QString lensMembers =
        "{\"ODSwitch\": 1, \"RecordChannel\": [4294967295], \"AlarmOutManager\": [1, 1, 1, 1]}";
    // The first channel word is set, and the 56 zeros are the 28 bytes of the other seven words,
    // up to the outputs at 56.
    const QString lensWords = "8:01 24:ffffffff" + QString(56, QLatin1Char('0'));
    QTest::newRow("recorder, 592: two outputs") << "nvr" << kLensShade << 2 << lensMembers << lensWords + " 56:0101";
    QTest::newRow("camera, 592: one output") << "ipc" << kLensShade << 1 << lensMembers << lensWords + " 56:01";
    QTest::newRow("hybrid recorder, 592: one output")
        << "hvr" << kLensShade << 1 << lensMembers << lensWords + " 56:01";
    const QString meterMembers = "{\"Enable\": 200, \"initv\": -5}";
    // 200 is stored as the byte c8 and -5 as the word fbffffff; the test body reads this Enable
    // back as a signed byte.
    QTest::newRow("recorder, 724") << "nvr" << kMeter << 0 << meterMembers << "32:fbffffff 40:c8";
    QTest::newRow("camera, 724") << "ipc" << kMeter << 0 << meterMembers << "32:fbffffff 40:c8";
    QTest::newRow("hybrid recorder, 724") << "hvr" << kMeter << 0 << meterMembers << "32:fbffffff 40:c8";
    const QString redMantleMembers = "{\"Enable\": 1, \"filterSeconds\": 0.75, \"nSkipFrames\": 9}";
    for (const char *name : {"nvr", "ipc", "hvr"}) {
        const QString device = QString::fromLatin1(name);
        // 0.75 is exact as a 32-bit float, 0x3f400000, so its bytes can be given without rounding.
        QTest::newRow(qPrintable(device + ", 726")) << device << kRedMantle << 0 << redMantleMembers
                                                    << "16:0000403f 24:09000000 72:01";
        QTest::newRow(qPrintable(device + ", 817")) << device << kBrand150Face << 0
                                                    << "{\"maxFaceWidth\": 4294967295, \"SiaIntSwitch\": -1}"
                                                    << "48:ffffffff 84:ff";
        QTest::newRow(qPrintable(device + ", 868")) << device << kPtzSchedule << 0
                                                    << "{\"Recovertime\": 5, \"CruiseSwhich\": 1}"
                                                    << "1544:05000000 1548:01";
        // Signal type 3 and focus mode 1 fill bits 7 to 5, which gives e0; the low five bits are 0
        // in the records of these devices.
        QTest::newRow(qPrintable(device + ", 510")) << device << kPtz << 0
                                                    << "{\"Protocol\": 2, \"SignalType\": 3, \"FocusMode\": 1}"
                                                    << "8:02 15:e0";
        for (int page : kRulePages) {
            QTest::newRow(qPrintable(device + ", " + QString::number(page)))
                << device << page << 0 << "{\"RuleSwitch\": 1, \"RuleLine\": [{\"x1\": 1, \"y1\": 2, \"x2\": 3, \"y2\": 4}]}"
                << "24:01 32:0100020003000400";
        }
    }
}

// Works on the raw records that the simulated device holds, taken before and after, so the check
// doesn't depend on the conversion under test.
void tst_IntelligencePages::setChangesOnlyItsBytes()
{
    QFETCH(QString, device);
    QFETCH(int, page);
    QFETCH(int, outputs);
    QFETCH(QString, members);
    QFETCH(QString, patches);
    QList<QByteArray> before;
    QVERIFY(m_sim.records(device, page, nullptr, &before));
    QVERIFY(!before.isEmpty());
    const ParamDevsim::Reply got = m_sim.get(device, page);
    QCOMPARE(got.result, 0);
    QJsonArray channels = got.document().array();
    QCOMPARE(channels.size(), before.size());
    for (int i = 0; i < channels.size(); ++i) {
        const QJsonObject object = channels[i].toObject();
        // Pages that report "ch" must number their channels in list order. Page 592 reports none
        // and is checked by its output count; of the pages tested here that leaves 817, which must
        // not report "ch" at all.
        if (page == kMeter || page == kRedMantle || page == kPtz || page == kPtzSchedule || kRulePages.contains(page))
            QCOMPARE(object.value("ch").toInt(), i);
        else if (page == kLensShade)
            QCOMPARE(object.value("AlarmOutManager").toArray().size(), outputs);
        else
            QVERIFY(!object.contains("ch"));
    }

    // The last channel changes; every other channel goes back as read.
    QJsonObject last = channels.last().toObject();
    const QJsonObject changes = QJsonDocument::fromJson(members.toUtf8()).object();
    for (auto it = changes.begin(); it != changes.end(); ++it)
        last.insert(it.key(), it.value());
    channels[channels.size() - 1] = last;
    // The count is compared afterwards, so a set that sends one request per channel, or none,
    // fails even if the bytes happen to be right.
    const int sets = m_sim.setCount(device, page);
    QCOMPARE(m_sim.set(device, page, recordfixtures::textOf(channels)).result, 0);
    QCOMPARE(m_sim.setCount(device, page), sets + 1);
    QList<QByteArray> after;
    QVERIFY(m_sim.records(device, page, nullptr, &after));
    QCOMPARE(after.size(), before.size());
    // The last channel is used so that on a device with several channels a write at the wrong
    // index would hit another record and be noticed.
    QCOMPARE(after.last().toHex(), recordfixtures::patched(before.last(), patches).toHex());
    for (int i = 0; i + 1 < after.size(); ++i)
        QCOMPARE(after[i].toHex(), before[i].toHex());
    if (page == kMeter) {
        const ParamDevsim::Reply reread = m_sim.get(device, page);
        // The 200 written above comes back as 200 - 256 = -56, because Enable is a signed byte.
        QCOMPARE(reread.document().array().last().toObject().value("Enable").toInt(), -56);
    }

    // The reply as first read writes every record back byte for byte.
    QCOMPARE(m_sim.get(device, page).result, 0);
    QCOMPARE(m_sim.set(device, page, got.text).result, 0);
    QVERIFY(m_sim.records(device, page, nullptr, &after));
    QCOMPARE(after, before);
}

// `readsDefaults` tells how a page answers the default request: with the device's default records,
// or with the current values.
void tst_IntelligencePages::defaultGet_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("readsDefaults");
    QTest::newRow("592 reads the current values") << kLensShade << "{\"ODSwitch\": 1}" << false;
    QTest::newRow("724 reads the device's defaults") << kMeter << "{\"Enable\": 1}" << true;
    QTest::newRow("726 reads the device's defaults") << kRedMantle << "{\"Enable\": 1}" << true;
    QTest::newRow("817 reads the current values") << kBrand150Face << "{\"ploy\": 7}" << false;
    QTest::newRow("510 reads the device's defaults") << kPtz << "{\"Baudrate\": 9}" << true;
    QTest::newRow("868 reads the device's defaults") << kPtzSchedule << "{\"CruiseSwhich\": 1}" << true;
    for (int page : kRulePages)
        QTest::newRow((QByteArray::number(page) + " reads the device's defaults").constData())
            << page << "{\"RuleSwitch\": 1}" << true;
}

void tst_IntelligencePages::defaultGet()
{
    // The hybrid recorder starts from its factory records.
    QFETCH(int, page);
    QFETCH(QString, change);
    QFETCH(bool, readsDefaults);
    // This is an ordinary get. It equals the defaults only while the hybrid recorder's records are
    // unchanged, so the earlier cases must have restored them.
    const ParamDevsim::Reply factory = m_sim.get("hvr", page);
    QCOMPARE(factory.result, 0);
    QJsonArray channels = factory.document().array();
    QJsonObject first = channels.first().toObject();
    const QJsonObject changes = QJsonDocument::fromJson(change.toUtf8()).object();
    for (auto it = changes.begin(); it != changes.end(); ++it)
        first.insert(it.key(), it.value());
    channels[0] = first;
    QCOMPARE(m_sim.set("hvr", page, recordfixtures::textOf(channels)).result, 0);
    const ParamDevsim::Reply changed = m_sim.get("hvr", page);
    QCOMPARE(changed.result, 0);
    // Without a visible change the two possible answers would be the same and the comparison below
    // would prove nothing.
    QVERIFY(changed.document() != factory.document());

    // Request type 1200 asks for the defaults instead of the current values.
    const ParamDevsim::Reply defaults = m_sim.get("hvr", page, 1200);
    QCOMPARE(defaults.result, 0);
    QCOMPARE(defaults.document(), readsDefaults ? factory.document() : changed.document());

    // Put back for the later cases.
    QCOMPARE(m_sim.get("hvr", page).result, 0);
    QCOMPARE(m_sim.set("hvr", page, factory.text).result, 0);
}

// The text sent is the device's own reply, so the set is refused because of the page and not
// because of anything in the text.
void tst_IntelligencePages::displayFlagsAreReadOnly()
{
    // A default get answers the current flags; a set sends nothing.
    const ParamDevsim::Reply current = m_sim.get("ipc", kShowIntell);
    QCOMPARE(current.result, 0);
    const ParamDevsim::Reply defaults = m_sim.get("ipc", kShowIntell, 1200);
    QCOMPARE(defaults.result, 0);
    QCOMPARE(defaults.document(), current.document());
    const int sets = m_sim.setCount("ipc", kShowIntell);
    QCOMPARE(m_sim.set("ipc", kShowIntell, current.text).result, -1);
    QCOMPARE(m_sim.setCount("ipc", kShowIntell), sets);
}

// Covers the duplicate check inside a real set: the device's analogue channel count and UI type
// decide whether it applies.
void tst_IntelligencePages::sharedPtzAddressesAreRefused()
{
    // Channels 0 and 1 with cruise on and address 9: the hybrid recorder
    // (two analogue channels, UI type 0) refuses the list and is sent
    // nothing; the recorder (four analogue channels, UI type 50) takes it.
    const auto shared = [](const QJsonArray &read) {
        QJsonArray channels = read;
        for (int k = 0; k < 2; ++k) {
            QJsonObject channel = channels[k].toObject();
            channel.insert("EnablePtzCruise", 1);
            channel.insert("Number", 9);
            channels[k] = channel;
        }
        return recordfixtures::textOf(channels);
    };
    QList<QByteArray> before;
    QVERIFY(m_sim.records("hvr", kPtz, nullptr, &before));
    const ParamDevsim::Reply hybrid = m_sim.get("hvr", kPtz);
    QCOMPARE(hybrid.result, 0);
    const int sets = m_sim.setCount("hvr", kPtz);
    QCOMPARE(m_sim.set("hvr", kPtz, shared(hybrid.document().array())).result, -1);
    // An unchanged count shows that the refusal happened before anything was sent, not that the
    // device turned the request down.
    QCOMPARE(m_sim.setCount("hvr", kPtz), sets);
    // The held records stay as read: the list as read still goes out.
    QCOMPARE(m_sim.set("hvr", kPtz, hybrid.text).result, 0);
    QList<QByteArray> after;
    QVERIFY(m_sim.records("hvr", kPtz, nullptr, &after));
    QCOMPARE(after, before);

    const ParamDevsim::Reply recorder = m_sim.get("nvr", kPtz);
    QCOMPARE(recorder.result, 0);
    QCOMPARE(m_sim.set("nvr", kPtz, shared(recorder.document().array())).result, 0);
    QVERIFY(m_sim.records("nvr", kPtz, nullptr, &after));
    QCOMPARE(after.size(), 4);
    // Byte 13 is the cruise switch and bytes 16 to 19 are the address, 9 stored low byte first.
    // One is checked on channel 0 and the other on channel 1, so both channels must have been
    // written.
    QCOMPARE(after[0].mid(13, 1).toHex(), QByteArray("01"));
    QCOMPARE(after[1].mid(16, 4).toHex(), QByteArray("09000000"));
    QCOMPARE(m_sim.set("nvr", kPtz, recorder.text).result, 0);
}

void tst_IntelligencePages::oneChannelTours()
{
    // The recorder's channel 2: its tours read by request type 2, one point
    // changed and written back by the same type, placed by the selector.
    QList<QByteArray> before;
    QVERIFY(m_sim.records("nvr", kPtz, nullptr, &before));
    QCOMPARE(before.size(), 4);
    // For this page a small request type is a channel number. The reply is then a single object
    // with that channel's tours, not an array over the channels.
    const ParamDevsim::Reply got = m_sim.get("nvr", kPtz, 2);
    QCOMPARE(got.result, 0);
    QJsonObject object = got.document().object();
    // The sizes are checked before indexing, as the steps below reach for tour 1 and its point 3.
    QCOMPARE(object.value("ChnCruiseTime").toArray().size(), 256);
    QJsonArray tours = object.value("Tour").toArray();
    QCOMPARE(tours.size(), 8);
    QCOMPARE(tours[1].toArray().size(), 32);
    QJsonArray tour = tours[1].toArray();
    QJsonObject point = tour[3].toObject();
    point.insert("preset", 7);
    tour[3] = point;
    // QJsonArray hands out copies, so the changed point has to be put back into its tour, the tour
    // into the list and the list into the object.
    tours[1] = tour;
    object.insert("Tour", tours);
    const int sets = m_sim.setCount("nvr", kPtz);
    QCOMPARE(m_sim.set("nvr", kPtz, recordfixtures::textOf(object), 2).result, 0);
    QCOMPARE(m_sim.setCount("nvr", kPtz), sets + 1);
    QList<QByteArray> after;
    QVERIFY(m_sim.records("nvr", kPtz, nullptr, &after));
    QCOMPARE(after.size(), 4);
    // The serial settings take 20 bytes and the cruise times 256, so the tours start at 276. Tour
    // 1, point 3 adds 4 * (32 * 1 + 3) = 140, which gives 416, the preset byte.
    QCOMPARE(after[2].toHex(), recordfixtures::patched(before[2], "416:07").toHex());
    for (int c : {0, 1, 3})
        QCOMPARE(after[c].toHex(), before[c].toHex());

    // Another channel, or a connection that read nothing, sends nothing.
    QCOMPARE(m_sim.set("nvr", kPtz, got.text, 3).result, -1);
    QCOMPARE(m_sim.setCount("nvr", kPtz), sets + 1);
    // A new connection has read nothing yet, so even a valid text for channel 0 must be refused.
    // The camera is used so the recorder's connection keeps its tours.
    QVERIFY(m_sim.reconnect("ipc"));
    const int cameraSets = m_sim.setCount("ipc", kPtz);
    QCOMPARE(m_sim.set("ipc", kPtz, got.text, 0).result, -1);
    QCOMPARE(m_sim.setCount("ipc", kPtz), cameraSets);

    // A failed one-channel read leaves nothing to write.
    QVERIFY(m_sim.failNext("nvr", kPtz, 0, false));
    QCOMPARE(m_sim.get("nvr", kPtz, 2).result, -1);
    QCOMPARE(m_sim.set("nvr", kPtz, got.text, 2).result, -1);
    QCOMPARE(m_sim.setCount("nvr", kPtz), sets + 1);
}

// Page 708 isn't listed because it never sends a set.
void tst_IntelligencePages::elementsBeyondTheRecordsAreIgnored_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("592") << kLensShade;
    QTest::newRow("724") << kMeter;
    QTest::newRow("726") << kRedMantle;
    QTest::newRow("817") << kBrand150Face;
    for (int page : kRulePages)
        QTest::newRow(QByteArray::number(page).constData()) << page;
    QTest::newRow("510") << kPtz;
    QTest::newRow("868") << kPtzSchedule;
}

void tst_IntelligencePages::elementsBeyondTheRecordsAreIgnored()
{
    // The camera holds one record per page; the text brings three.
    QFETCH(int, page);
    // One object serves many pages, since a page ignores the keys it doesn't know: ODSwitch
    // belongs to 592, Enable to 724 and 726, ploy to 817, RuleSwitch to the rule pages and
    // CruiseSwhich to 868.
    const QJsonObject other{{"ODSwitch", 0}, {"Enable", 9},       {"left", 77},
                            {"ploy", 3},     {"RuleSwitch", 1},   {"CruiseSwhich", 1}};
    pagefailures::elementsBeyondTheRecordsAreIgnored(m_sim, page, 1, 1, other);
}

void tst_IntelligencePages::deviceFailures_data()
{
    // This call also adds the columns, so it has to come before the two rows below.
    pagefailures::addDeviceFailureRows(
        {kLensShade, kMeter, kRedMantle, kBrand150Face, kCrossCounting, kPerimeterLine, kPerimeterZone, kPtz,
         kPtzSchedule});
    // The display flags are only read.
    QTest::newRow("708: get fails") << kShowIntell << 0 << false << -1;
    QTest::newRow("708: get refused") << kShowIntell << 2 << false << -18;
}

void tst_IntelligencePages::deviceFailures()
{
    // The helper fetches the row's values itself, so its column names and types have to match the
    // rows added in deviceFailures_data.
    pagefailures::deviceFailure(m_sim, "hvr");
}

void tst_IntelligencePages::refusedTextsSendNothing_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("text");
    // The columns must exist before this call, because unlike addDeviceFailureRows it only adds
    // rows.
    pagefailures::addCommonRefusedRows(
        {kLensShade, kMeter, kRedMantle, kBrand150Face, kCrossCounting, kPerimeterLine, kPerimeterZone, kPtz,
         kPtzSchedule});
    QTest::newRow("592: a switch that is a text") << kLensShade << "[{\"ODSwitch\": \"x\"}]";
    // The first element is valid and the second is not. The text must be refused as a whole, with
    // no set sent for the first channel.
    QTest::newRow("592: the second element a text") << kLensShade << "[{}, \"x\"]";
    // Run on the recorder, which has two outputs, so the output list is really looked at. On a
    // device without outputs the same text would pass.
    QTest::newRow("592: an object where the outputs are read") << kLensShade << "[{\"AlarmOutManager\": {}}]";
    QTest::newRow("724: an angle that is an object") << kMeter << "[{\"begangle\": {}}]";
    QTest::newRow("726: a float that is an array") << kRedMantle << "[{\"vanishKeepSeconds\": []}]";
    QTest::newRow("817: a width that is a text") << kBrand150Face << "[{\"bigSourceImageWidth\": \"x\"}]";
    QTest::newRow("707: an output group that is a number") << kCrossCounting << "[{\"AlarmOutManagerEx\": [1]}]";
    QTest::newRow("703: a line that is a text") << kPerimeterZone << "[{\"RuleLine\": [\"x\"]}]";
}

// Uses the recorder because it has several channels, which the row with a wrong second element
// needs.
void tst_IntelligencePages::refusedTextsSendNothing()
{
    QFETCH(int, page);
    QFETCH(QString, text);
    pagefailures::refusedTextSendsNothing(m_sim, "nvr", page, text);
}

// Page 708 is left out because its set is refused with or without a get.
void tst_IntelligencePages::setNeedsAGetOnItsOwnConnection_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("592") << kLensShade;
    QTest::newRow("724") << kMeter;
    QTest::newRow("726") << kRedMantle;
    QTest::newRow("817") << kBrand150Face;
    for (int page : kRulePages)
        QTest::newRow(QByteArray::number(page).constData()) << page;
    QTest::newRow("510") << kPtz;
    QTest::newRow("868") << kPtzSchedule;
}

void tst_IntelligencePages::setNeedsAGetOnItsOwnConnection()
{
    QFETCH(int, page);
    pagefailures::setNeedsAGetOnItsOwnConnection(m_sim, page);
}

// Page 708 is included here, since losing the device during a read concerns the read-only page
// too.
void tst_IntelligencePages::deviceDroppedDuringAGet_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("592") << kLensShade;
    QTest::newRow("724") << kMeter;
    QTest::newRow("708") << kShowIntell;
    QTest::newRow("726") << kRedMantle;
    QTest::newRow("817") << kBrand150Face;
    QTest::newRow("707") << kCrossCounting;
    QTest::newRow("566") << kPerimeterLine;
    QTest::newRow("510") << kPtz;
    QTest::newRow("868") << kPtzSchedule;
}

void tst_IntelligencePages::deviceDroppedDuringAGet()
{
    QFETCH(int, page);
    pagefailures::droppedDuringAGet(m_sim, "hvr", page);
}

// Starts the tests with a QCoreApplication, so no display is needed. The moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_IntelligencePages)
#include "tst_intelligencepages.moc"
