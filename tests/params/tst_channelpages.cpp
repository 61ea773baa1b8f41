// The channel pages: analogue channels (597), channel information (701),
// on-screen display (573) and snapshot settings (598). Records to JSON and
// back on hand-written record fixtures (channelfixtures.py), then end to end
// through the request thread to simulated devices on 127.0.0.1, checked byte
// for byte on the device.
#include "pagefailurechecks.h"
#include "paramdevsim.h"
#include "recordfixtures.h"

#include "params/image/analogch.h"
#include "params/image/chninfo.h"
#include "params/paramjson.h"
#include "params/record/captureset.h"

#include <QtTest>

namespace {

const int kAnalog = 597;
const int kInfo = 701;
const int kOsd = 573;
const int kCapture = 598;

using recordfixtures::bytesOf;
using recordfixtures::objectOf;
using recordfixtures::parsed;
using recordfixtures::recordOf;
using recordfixtures::textOf;

const recordfixtures::File channelFixtures(QStringLiteral("channelfixtures.json"));

// The device's channel names: the recorder's from its configuration.
const QStringList recorderNames{"Gate", "Yard", "Loading bay", "Back door"};

} // namespace

class tst_ChannelPages : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    // Records and JSON.
    void analogReadsNamesWithinTheirWidth();
    void analogWritesTheStateAlone_data();
    void analogWritesTheStateAlone();
    void channelInformation_data();
    void channelInformation();
    void captureReadsEveryKey();
    void captureWrite_data();
    void captureWrite();
    void wrongKindsLeaveTheRecord_data();
    void wrongKindsLeaveTheRecord();

    // End to end.
    void osdSetStoresItsBytes_data();
    void osdSetStoresItsBytes();
    void osdOneChannelGetAfterAFullGet_data();
    void osdOneChannelGetAfterAFullGet();
    void analogShowsAndWritesOnlyAnalogueChannels_data();
    void analogShowsAndWritesOnlyAnalogueChannels();
    void channelInformationShowsTheServedStreams_data();
    void channelInformationShowsTheServedStreams();
    void captureSetKeepsWhatItDoesNotName_data();
    void captureSetKeepsWhatItDoesNotName();
    void elementsBeyondTheRecordsAreIgnored_data();
    void elementsBeyondTheRecordsAreIgnored();
    void deviceFailures_data();
    void deviceFailures();
    void refusedFactoryGet_data();
    void refusedFactoryGet();
    void refusedTextsSendNothing_data();
    void refusedTextsSendNothing();
    void setNeedsAGetOnItsOwnConnection_data();
    void setNeedsAGetOnItsOwnConnection();
    void deviceDroppedDuringAGet_data();
    void deviceDroppedDuringAGet();

private:
    ParamDevsim m_sim;
};

void tst_ChannelPages::initTestCase()
{
    QCOMPARE(channelFixtures.bytes("analogFull").size(), 96);
    QCOMPARE(channelFixtures.bytes("chnInfoMain").size(), 160);
    QCOMPARE(channelFixtures.bytes("captureFull").size(), 344);
    QJsonArray names;
    for (const QString &name : recorderNames)
        names.append(name);
    const QMap<QString, QJsonObject> extra{{"nvr", QJsonObject{{"channel_names", names}}}};
    QVERIFY2(m_sim.start(extra), qPrintable(m_sim.errorText()));
}

void tst_ChannelPages::cleanupTestCase()
{
    m_sim.stop();
}

void tst_ChannelPages::analogReadsNamesWithinTheirWidth()
{
    const Json::Value json = AnalogCh::recordToJson(recordOf<AnalogChRecord>(channelFixtures.bytes("analogFull")), 1);
    const QJsonObject expected{{"ch", 1}, {"NewNameFlag", 1}, {"ChnName", "ABCDEFGHIJKLMNOPQRST"},
                               {"ExtendChnNameMask", QString(64, QLatin1Char('x'))}, {"Status", 1}};
    QCOMPARE(objectOf(json), expected);
}

void tst_ChannelPages::analogWritesTheStateAlone_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<int>("status"); // byte 28 afterwards
    QTest::newRow("off") << R"({"Status":0})" << 0;
    QTest::newRow("the low 8 bits") << R"({"Status":258})" << 2;
    QTest::newRow("left out: 0") << R"({"ch":5})" << 0;
    QTest::newRow("names are never written") << R"({"Status":1,"ChnName":"x","ExtendChnNameMask":"y","NewNameFlag":0})" << 1;
}

void tst_ChannelPages::analogWritesTheStateAlone()
{
    QFETCH(QString, element);
    QFETCH(int, status);
    const QByteArray fixture = channelFixtures.bytes("analogFull");
    auto record = recordOf<AnalogChRecord>(fixture);
    QVERIFY(AnalogCh::writeRecord(parsed(element), &record));
    QByteArray expected = fixture;
    expected[28] = char(status);
    QCOMPARE(bytesOf(record).toHex(), expected.toHex());
}

void tst_ChannelPages::channelInformation_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<int>("ch");
    QTest::addColumn<QJsonObject>("expected");
    QTest::newRow("only the main stream; an alias filling its field")
        << channelFixtures.bytes("chnInfoMain") << 2
        << QJsonObject{{"ch", 2}, {"ChnNo", 2}, {"NewChnAliasFlag", 1}, {"ChnAlias", QString(36, QLatin1Char('A'))},
                       {"ExtendChnAliasMask", QString(64, QLatin1Char('E'))}, {"ChnStatus", 1},
                       {"Mainstream", "1920 x 1080,25Fps,4096Kbps"}, {"Substream", 0}, {"Mobilestream", 0},
                       {"MotionDetection", 0}, {"PrivacyZone", 1}};
    QTest::newRow("all three streams")
        << channelFixtures.bytes("chnInfoAll") << 0
        << QJsonObject{{"ch", 0}, {"ChnNo", 0}, {"NewChnAliasFlag", 0}, {"ChnAlias", "Gate"}, {"ExtendChnAliasMask", ""},
                       {"ChnStatus", 0}, {"Mainstream", "1920 x 1080,25Fps,4096Kbps"},
                       {"Substream", "640 x 360,15Fps,512Kbps"}, {"Mobilestream", "320 x 180,10Fps,128Kbps"},
                       {"MotionDetection", 1}, {"PrivacyZone", 0}};
    QTest::newRow("a record for no channel") << channelFixtures.bytes("chnInfoNone") << 1 << QJsonObject{{"ch", 1}};
}

void tst_ChannelPages::channelInformation()
{
    QFETCH(QByteArray, record);
    QFETCH(int, ch);
    QFETCH(QJsonObject, expected);
    QCOMPARE(objectOf(ChnInfo::recordToJson(recordOf<ChnInfoRecord>(record), ch)), expected);
}

void tst_ChannelPages::captureReadsEveryKey()
{
    const Json::Value json =
        CaptureSet::recordToJson(recordOf<CaptureSetRecord>(channelFixtures.bytes("captureFull")), 2, 0);
    const QJsonObject expected{{"ch", 2}, {"ChnEnable", 1}, {"ManualEnable", 1}, {"StreamType", 1},
                               {"NormalCapInterv", 10}, {"AlarmCapInterv", 2}, {"HideStreamType", 1},
                               {"AlarmCapEncIndex", 3}, {"AlarmCapQuality", 4},
                               {"MainResolutionWidth", QJsonArray{1920, 1280, 704}},
                               {"MainResolutionHeight", QJsonArray{1080, 720, 576}},
                               {"SubResolutionWidth", QJsonArray{640, 352, 176}},
                               {"SubResolutionHeight", QJsonArray{360, 288, 144}},
                               {"FileName", QString(64, QLatin1Char('F'))}, {"FileMode", 5}, {"PhotoSize", 6},
                               {"EmailCapEnable", 1}, {"FTPCapEnable", 1}, {"EmailCapInterv", 3600},
                               {"FTPCapInterv", 4294967295.0}};
    QCOMPARE(objectOf(json), expected);
}

void tst_ChannelPages::captureWrite_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<int>("at");
    QTest::addColumn<QByteArray>("expected"); // the bytes from `at` afterwards, as hex; nothing else changes
    QTest::newRow("the five switches and intervals, nothing else")
        << R"({"ChnEnable":0,"ManualEnable":0,"StreamType":2,"NormalCapInterv":300,"AlarmCapInterv":1})" << 8
        << QByteArray("0000022c01");
    QTest::newRow("StreamType left out stores 0") << R"({"ChnEnable":1,"ManualEnable":1,"NormalCapInterv":10,"AlarmCapInterv":2})" << 10
        << QByteArray("00");
    QTest::newRow("optional bytes given") << R"({"ChnEnable":1,"ManualEnable":1,"StreamType":1,"NormalCapInterv":10,"AlarmCapInterv":2,"AlarmCapEncIndex":0,"AlarmCapQuality":257})" << 14
        << QByteArray("0001");
    QTest::newRow("a 64-byte file name fills the field")
        << QStringLiteral(R"({"ChnEnable":1,"ManualEnable":1,"StreamType":1,"NormalCapInterv":10,"AlarmCapInterv":2,"FileName":"%1"})")
               .arg(QString(64, QLatin1Char('n')))
        << 88 << (QByteArray(64, 'n') + char(5)).toHex();
    QTest::newRow("a longer file name is cut to 64 bytes")
        << QStringLiteral(R"({"ChnEnable":1,"ManualEnable":1,"StreamType":1,"NormalCapInterv":10,"AlarmCapInterv":2,"FileName":"%1"})")
               .arg(QString(80, QLatin1Char('m')))
        << 88 << QByteArray(64, 'm').toHex();
    QTest::newRow("a short file name zeroes the field")
        << R"({"ChnEnable":1,"ManualEnable":1,"StreamType":1,"NormalCapInterv":10,"AlarmCapInterv":2,"FileName":"a"})" << 88
        << (QByteArray("a") + QByteArray(63, '\0')).toHex();
    QTest::newRow("e-mail and FTP settings given")
        << R"({"ChnEnable":1,"ManualEnable":1,"StreamType":1,"NormalCapInterv":10,"AlarmCapInterv":2,"FileMode":0,"PhotoSize":1,"EmailCapEnable":0,"FTPCapEnable":0,"EmailCapInterv":4294967296,"FTPCapInterv":7})"
        << 152 << QByteArray("00010000" "eeeeeeee" "00000000" "07000000");
    QTest::newRow("null optional keys keep their bytes")
        << R"({"ChnEnable":1,"ManualEnable":1,"StreamType":1,"NormalCapInterv":10,"AlarmCapInterv":2,"FileName":null,"EmailCapInterv":null})"
        << 160 << QByteArray("100e0000");
}

void tst_ChannelPages::captureWrite()
{
    QFETCH(QString, element);
    QFETCH(int, at);
    QFETCH(QByteArray, expected);
    const QByteArray fixture = channelFixtures.bytes("captureFull");
    auto record = recordOf<CaptureSetRecord>(fixture);
    QVERIFY(CaptureSet::writeRecord(parsed(element), 0, &record));
    QByteArray wanted = fixture;
    const QByteArray bytes = QByteArray::fromHex(expected);
    wanted.replace(at, bytes.size(), bytes);
    QCOMPARE(bytesOf(record).toHex(), wanted.toHex());
}

void tst_ChannelPages::wrongKindsLeaveTheRecord_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("element");
    QTest::newRow("597: a state that is a text") << kAnalog << R"({"Status":"x"})";
    QTest::newRow("597: a state that is an array") << kAnalog << R"({"Status":[1]})";
    QTest::newRow("597: the element a text") << kAnalog << R"("x")";
    QTest::newRow("598: a switch that is an object") << kCapture << R"({"ChnEnable":{}})";
    QTest::newRow("598: an optional byte that is a text") << kCapture << R"({"PhotoSize":"1"})";
    QTest::newRow("598: a file name that is a number") << kCapture << R"({"FileName":1})";
    QTest::newRow("598: an interval that is a text") << kCapture << R"({"FTPCapInterv":"60"})";
    QTest::newRow("598: the element an array") << kCapture << R"([])";
}

void tst_ChannelPages::wrongKindsLeaveTheRecord()
{
    QFETCH(int, page);
    QFETCH(QString, element);
    const Json::Value value = parsed(element);
    if (page == kAnalog) {
        auto record = recordOf<AnalogChRecord>(channelFixtures.bytes("analogFull"));
        QVERIFY(!AnalogCh::writeRecord(value, &record));
        QCOMPARE(bytesOf(record), channelFixtures.bytes("analogFull"));
    } else {
        auto record = recordOf<CaptureSetRecord>(channelFixtures.bytes("captureFull"));
        QVERIFY(!CaptureSet::writeRecord(value, 0, &record));
        QCOMPARE(bytesOf(record), channelFixtures.bytes("captureFull"));
    }
}

void tst_ChannelPages::osdSetStoresItsBytes_data()
{
    QTest::addColumn<QString>("device");
    QTest::newRow("recorder") << "nvr";
    QTest::newRow("camera") << "ipc";
    QTest::newRow("hybrid recorder") << "hvr";
}

void tst_ChannelPages::osdSetStoresItsBytes()
{
    QFETCH(QString, device);
    QList<QByteArray> before;
    QVERIFY(m_sim.records(device, kOsd, nullptr, &before));
    const ParamDevsim::Reply got = m_sim.get(device, kOsd);
    QCOMPARE(got.result, 0);
    QJsonArray channels = got.document().array();
    QCOMPARE(channels.size(), before.size());
    const int last = channels.size() - 1;
    const QByteArray original = before.at(last);

    // First the alarm mark shown, then a set that leaves it out.
    QJsonObject element = channels.at(last).toObject();
    element.insert("ShowChnAlarmFlag", 1);
    channels[last] = element;
    QCOMPARE(m_sim.set(device, kOsd, textOf(channels)).result, 0);
    const QString longName(50, QLatin1Char('n'));
    element.remove("ShowChnAlarmFlag");
    element.insert("TimeMode", 2);
    element.insert("DateMode", 1);
    element.insert("ChnName", longName);
    QJsonArray colours = element.value("ColorArr").toArray();
    QJsonArray row = colours.at(1).toArray();
    row[2] = 9;
    colours[1] = row;
    element.insert("ColorArr", colours);
    channels[last] = element;
    const int sets = m_sim.setCount(device, kOsd);
    QCOMPARE(m_sim.set(device, kOsd, textOf(channels)).result, 0);
    QCOMPARE(m_sim.setCount(device, kOsd), sets + 1);

    QList<QByteArray> after;
    QVERIFY(m_sim.records(device, kOsd, nullptr, &after));
    QCOMPARE(after.size(), before.size());
    QByteArray expected = original;
    expected.replace(16, 40, longName.left(40).toLatin1());
    expected[58] = 0x12;
    expected[973] = 1;
    expected[1552 + 4 + 2] = 9;
    QCOMPARE(after.at(last).toHex(), expected.toHex());
    for (int i = 0; i < last; ++i)
        QCOMPARE(after.at(i).toHex(), before.at(i).toHex());

    // The name that fills its field reads back whole.
    const ParamDevsim::Reply again = m_sim.get(device, kOsd);
    QCOMPARE(again.result, 0);
    const QJsonObject read = again.document().array().at(last).toObject();
    QCOMPARE(read.value("ChnName").toString(), longName.left(40));
    QCOMPARE(read.value("TimeMode").toInt(), 2);
    QCOMPARE(read.value("DateMode").toInt(), 1);
    QCOMPARE(read.value("ShowChnAlarmFlag").toInt(), 1);
    QCOMPARE(read.value("ColorArr").toArray().at(1).toArray(), (QJsonArray{0, 0, 9, 0}));
    // Put back for later cases.
    QCOMPARE(m_sim.set(device, kOsd, got.text).result, 0);
    QVERIFY(m_sim.records(device, kOsd, nullptr, &after));
    QCOMPARE(after.at(last).toHex(), original.toHex());
}

void tst_ChannelPages::osdOneChannelGetAfterAFullGet_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("channel");
    QTest::addColumn<bool>("held"); // a full get on the connection left a record at that position
    QTest::newRow("recorder, channel 3") << "nvr" << 3 << true;
    QTest::newRow("hybrid recorder, channel 3") << "hvr" << 3 << true;
    QTest::newRow("camera, channel 0") << "ipc" << 0 << true;
    QTest::newRow("camera, channel 3: none held") << "ipc" << 3 << false;
}

void tst_ChannelPages::osdOneChannelGetAfterAFullGet()
{
    QFETCH(QString, device);
    QFETCH(int, channel);
    QFETCH(bool, held);
    // A connection that read nothing has nothing to refresh.
    QVERIFY(m_sim.reconnect(device));
    QCOMPARE(m_sim.get(device, kOsd, channel).result, -1);
    const ParamDevsim::Reply full = m_sim.get(device, kOsd);
    QCOMPARE(full.result, 0);
    const ParamDevsim::Reply one = m_sim.get(device, kOsd, channel);
    if (!held) {
        QCOMPARE(one.result, -1);
        return;
    }
    QCOMPARE(one.result, 0);
    QVERIFY(one.document().isObject());
    QCOMPARE(one.document().object(), full.document().array().at(channel).toObject());
    QCOMPARE(one.document().object().value("ch").toInt(), channel);
    if (device == QLatin1String("nvr"))
        QCOMPARE(one.document().object().value("ChnName").toString(), recorderNames.at(channel));
}

void tst_ChannelPages::analogShowsAndWritesOnlyAnalogueChannels_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("analogue");
    QTest::newRow("recorder: none") << "nvr" << 0;
    QTest::newRow("camera: none") << "ipc" << 0;
    QTest::newRow("hybrid recorder: 2 of 4") << "hvr" << 2;
}

void tst_ChannelPages::analogShowsAndWritesOnlyAnalogueChannels()
{
    QFETCH(QString, device);
    QFETCH(int, analogue);
    QList<QByteArray> before;
    QVERIFY(m_sim.records(device, kAnalog, nullptr, &before));
    const ParamDevsim::Reply got = m_sim.get(device, kAnalog);
    QCOMPARE(got.result, 0);
    const QJsonArray shown = got.document().array();
    QCOMPARE(shown.size(), analogue);
    for (int n = 0; n < shown.size(); ++n) {
        QCOMPARE(shown.at(n).toObject().value("ch").toInt(), n);
        QCOMPARE(shown.at(n).toObject().value("Status").toInt(), 1);
        QVERIFY(!shown.at(n).toObject().value("ChnName").toString().isEmpty());
    }
    // Every position of the text flips its state (the analogue channels are
    // on, the others off); only the analogue ones are written.
    QJsonArray off;
    for (int n = 0; n < before.size(); ++n)
        off.append(QJsonObject{{"ch", n}, {"Status", n < analogue ? 0 : 1}, {"ChnName", "renamed"}});
    const int sets = m_sim.setCount(device, kAnalog);
    QCOMPARE(m_sim.set(device, kAnalog, textOf(off)).result, 0);
    QCOMPARE(m_sim.setCount(device, kAnalog), sets + 1);
    QList<QByteArray> after;
    QVERIFY(m_sim.records(device, kAnalog, nullptr, &after));
    QCOMPARE(after.size(), before.size());
    for (int n = 0; n < before.size(); ++n) {
        QByteArray expected = before.at(n);
        QCOMPARE(int(expected.at(28)), n < analogue ? 1 : 0);
        expected[28] = 0;
        QCOMPARE(after.at(n).toHex(), expected.toHex());
    }
    QCOMPARE(m_sim.set(device, kAnalog, got.text).result, 0);
}

void tst_ChannelPages::channelInformationShowsTheServedStreams_data()
{
    QTest::addColumn<QString>("device");
    QTest::newRow("recorder") << "nvr";
    QTest::newRow("camera") << "ipc";
    QTest::newRow("hybrid recorder") << "hvr";
}

void tst_ChannelPages::channelInformationShowsTheServedStreams()
{
    QFETCH(QString, device);
    const ParamDevsim::Reply got = m_sim.get(device, kInfo);
    QCOMPARE(got.result, 0);
    const QJsonArray channels = got.document().array();
    QCOMPARE(channels.size(), device == QLatin1String("ipc") ? 1 : 4);
    for (int n = 0; n < channels.size(); ++n) {
        const QJsonObject channel = channels.at(n).toObject();
        QCOMPARE(channel.value("ch").toInt(), n);
        QCOMPARE(channel.value("ChnNo").toInt(), n);
        QCOMPARE(channel.value("ChnStatus").toInt(), 1);
        QCOMPARE(channel.value("Mainstream").toString(), QStringLiteral("1920 x 1080,25Fps,4000Kbps"));
        QCOMPARE(channel.value("Substream").toString(), QStringLiteral("640 x 360,25Fps,512Kbps"));
        QCOMPARE(channel.value("Mobilestream").toInt(-1), 0);
        QCOMPARE(channel.value("MotionDetection").toInt(), 1);
        QCOMPARE(channel.value("PrivacyZone").toInt(), 0);
        if (device == QLatin1String("nvr"))
            QCOMPARE(channel.value("ChnAlias").toString(), recorderNames.at(n));
    }
    // A factory read shows the current values; a set is not offered and sends nothing.
    const ParamDevsim::Reply factory = m_sim.get(device, kInfo, 1200);
    QCOMPARE(factory.result, 0);
    QCOMPARE(factory.document(), got.document());
    const int sets = m_sim.setCount(device, kInfo);
    QCOMPARE(m_sim.set(device, kInfo, got.text).result, -1);
    QCOMPARE(m_sim.setCount(device, kInfo), sets);
}

void tst_ChannelPages::captureSetKeepsWhatItDoesNotName_data()
{
    QTest::addColumn<QString>("device");
    QTest::newRow("recorder") << "nvr";
    QTest::newRow("camera") << "ipc";
    QTest::newRow("hybrid recorder") << "hvr";
}

void tst_ChannelPages::captureSetKeepsWhatItDoesNotName()
{
    QFETCH(QString, device);
    QList<QByteArray> before;
    QVERIFY(m_sim.records(device, kCapture, nullptr, &before));
    const ParamDevsim::Reply got = m_sim.get(device, kCapture);
    QCOMPARE(got.result, 0);
    QJsonArray channels = got.document().array();
    QCOMPARE(channels.size(), before.size());
    const QJsonObject first = channels.at(0).toObject();
    QCOMPARE(first.value("MainResolutionWidth").toArray(), (QJsonArray{1920, 0, 0}));
    QCOMPARE(first.value("SubResolutionHeight").toArray(), (QJsonArray{360, 0, 0}));
    // Channel 0 with the five always-written keys only; the last channel's file name filled.
    channels[0] = QJsonObject{{"ChnEnable", 0}, {"ManualEnable", 1}, {"StreamType", 1}, {"NormalCapInterv", 30},
                              {"AlarmCapInterv", 3}};
    const int last = channels.size() - 1;
    const QString fileName(64, QLatin1Char('f'));
    QJsonObject named = last == 0 ? channels.at(0).toObject() : channels.at(last).toObject();
    named.insert("FileName", fileName);
    channels[last] = named;
    QCOMPARE(m_sim.set(device, kCapture, textOf(channels)).result, 0);

    QList<QByteArray> after;
    QVERIFY(m_sim.records(device, kCapture, nullptr, &after));
    QByteArray expected = before.at(0);
    expected.replace(8, 5, QByteArray::fromHex("0001011e03"));
    if (last == 0)
        expected.replace(88, 64, fileName.toLatin1());
    QCOMPARE(after.at(0).toHex(), expected.toHex());
    if (last > 0) {
        expected = before.at(last);
        expected.replace(88, 64, fileName.toLatin1());
        QCOMPARE(after.at(last).toHex(), expected.toHex());
    }
    const ParamDevsim::Reply again = m_sim.get(device, kCapture);
    QCOMPARE(again.document().array().at(last).toObject().value("FileName").toString(), fileName);
    QCOMPARE(m_sim.set(device, kCapture, got.text).result, 0);
}

void tst_ChannelPages::elementsBeyondTheRecordsAreIgnored_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("573") << kOsd;
    QTest::newRow("598") << kCapture;
    QTest::newRow("597") << kAnalog;
}

void tst_ChannelPages::elementsBeyondTheRecordsAreIgnored()
{
    // The camera holds one record per page (its analogue channel record
    // not shown); the text brings three.
    QFETCH(int, page);
    const QJsonObject other{{"ChnEnable", 0}, {"FontSize", 9}, {"Status", 0}, {"ChnName", "x"}};
    pagefailures::elementsBeyondTheRecordsAreIgnored(m_sim, page, 1, page == kAnalog ? 0 : 1, other);
}

void tst_ChannelPages::deviceFailures_data()
{
    pagefailures::addDeviceFailureRows({kAnalog, kOsd, kCapture});
    // Read only: its gets fail alike.
    QTest::newRow("701: get fails") << kInfo << 0 << false << -1;
    QTest::newRow("701: get refused") << kInfo << 2 << false << -18;
}

void tst_ChannelPages::deviceFailures()
{
    pagefailures::deviceFailure(m_sim, "hvr");
}

void tst_ChannelPages::refusedFactoryGet_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("result");
    QTest::newRow("573: no right") << kOsd << -18;
    QTest::newRow("597: counts as done") << kAnalog << 0;
    QTest::newRow("598: counts as done") << kCapture << 0;
}

void tst_ChannelPages::refusedFactoryGet()
{
    QFETCH(int, page);
    QFETCH(int, result);
    QCOMPARE(m_sim.get("hvr", page, 1200).result, 0);
    QVERIFY(m_sim.failNext("hvr", page, 2));
    QCOMPARE(m_sim.get("hvr", page, 1200).result, result);
}

void tst_ChannelPages::refusedTextsSendNothing_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("text");
    pagefailures::addCommonRefusedRows({kAnalog, kOsd, kCapture, kInfo});
    QTest::newRow("597: a state that is a text") << kAnalog << R"([{"Status":"x"}])";
    QTest::newRow("597: a state that is an object") << kAnalog << R"([{"Status":{}}])";
    QTest::newRow("573: a name that is a number") << kOsd << R"([{"ChnName":1}])";
    QTest::newRow("573: an object where the text lines are read") << kOsd << R"([{"MulitRowOsdContent":{}}])";
    QTest::newRow("573: a colour row that is a number") << kOsd << R"([{"ColorArr":[1,2,3,4]}])";
    QTest::newRow("573: a place that is a text") << kOsd << R"([{"ChnNamePos_X":"x"}])";
    QTest::newRow("573: a wrong kind in the last element") << kOsd << R"([{}, {}, {}, {"FontSize":"9"}])";
    QTest::newRow("598: a switch that is a text") << kCapture << R"([{"ChnEnable":"x"}])";
    QTest::newRow("598: a file name that is an array") << kCapture << R"([{"FileName":[]}])";
    QTest::newRow("598: an interval that is an object") << kCapture << R"([{"EmailCapInterv":{}}])";
    QTest::newRow("701: its own reply") << kInfo << R"([{"ch":0}])";
}

void tst_ChannelPages::refusedTextsSendNothing()
{
    QFETCH(int, page);
    QFETCH(QString, text);
    pagefailures::refusedTextSendsNothing(m_sim, "hvr", page, text);
}

void tst_ChannelPages::setNeedsAGetOnItsOwnConnection_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("597") << kAnalog;
    QTest::newRow("573") << kOsd;
    QTest::newRow("598") << kCapture;
}

void tst_ChannelPages::setNeedsAGetOnItsOwnConnection()
{
    QFETCH(int, page);
    pagefailures::setNeedsAGetOnItsOwnConnection(m_sim, page);
}

void tst_ChannelPages::deviceDroppedDuringAGet_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("573") << kOsd;
    QTest::newRow("701") << kInfo;
}

void tst_ChannelPages::deviceDroppedDuringAGet()
{
    QFETCH(int, page);
    pagefailures::droppedDuringAGet(m_sim, "hvr", page);
}

QTEST_GUILESS_MAIN(tst_ChannelPages)
#include "tst_channelpages.moc"
