#include "comm/ktdevmodellist.h"
#include "comm/ktdevparamwrap.h"
#include "storage/localconfig.h"

#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include <functional>

#include "paramwrapdevice.h"
#include "wrapsignallog.h"

// The capability wrapper at login: its channel records, model flags, the
// playback stream choice and the sweep timer; and every capability answer.
class tst_KTDevParamWrap : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void recordsAtLogin_data();
    void recordsAtLogin();
    void reloginKeepsRecords();
    void modelFlags_data();
    void modelFlags();
    void modelFlagsStaySet();
    void sweepTimer_data();
    void sweepTimer();
    void sweepTimerFollowsTheDeviceToItsThread();
    void playbackStreamChoice_data();
    void playbackStreamChoice();
    void earlyChannelReportAppliedOnce();
    void earlyChannelReportWaitsForRecords();

    void controlBits_data();
    void controlBits();
    void deviceQueries_data();
    void deviceQueries();
    void channelQueries_data();
    void channelQueries();
    void talkModeText_data();
    void talkModeText();
    void listedModelsFollowSettings();
};

namespace ParamWrapQueries {

using Query = std::function<int(const KTDevParamWrap &, int channel)>;

const QHash<QString, Query> &queries()
{
    static const QHash<QString, Query> table = {
        {"uiType", [](const KTDevParamWrap &w, int) { return w.uiType(); }},
        {"isIpc", [](const KTDevParamWrap &w, int) { return int(w.isIpc()); }},
        {"hasControlArrayBit23", [](const KTDevParamWrap &w, int) { return int(w.hasControlArrayBit23()); }},
        {"hasControlArrayBit41", [](const KTDevParamWrap &w, int) { return int(w.hasControlArrayBit41()); }},
        {"hasControlArrayBit139", [](const KTDevParamWrap &w, int) { return int(w.hasControlArrayBit139()); }},
        {"supportControlBit2", [](const KTDevParamWrap &w, int) { return int(w.supportControlBit2()); }},
        {"previewCount", [](const KTDevParamWrap &w, int) { int n = -1; w.previewCount(&n); return n; }},
        {"previewCountNamed", [](const KTDevParamWrap &w, int) { int n = -1; return int(w.previewCount(&n)); }},
        {"supportAutoFocus", [](const KTDevParamWrap &w, int) { return w.supportAutoFocus(); }},
        {"supportPlaybackNewRecDetail",
         [](const KTDevParamWrap &w, int) { return int(w.supportPlaybackNewRecDetail()); }},
        {"supportSound", [](const KTDevParamWrap &w, int) { return int(w.supportSound()); }},
        {"supportTalkback", [](const KTDevParamWrap &w, int) { return int(w.supportTalkback()); }},
        {"supportFaceConfig", [](const KTDevParamWrap &w, int) { return int(w.supportFaceConfig()); }},
        {"supportFaceConfigEx", [](const KTDevParamWrap &w, int) { return int(w.supportFaceConfigEx()); }},
        {"supportHumanVehicleSearchEx",
         [](const KTDevParamWrap &w, int) { return int(w.supportHumanVehicleSearchEx()); }},
        {"supportIeDownSnap", [](const KTDevParamWrap &w, int) { return int(w.supportIeDownSnap()); }},
        {"supportHumanVehicleSearch",
         [](const KTDevParamWrap &w, int) { return int(w.supportHumanVehicleSearch()); }},
        {"supportFtpUpgrade", [](const KTDevParamWrap &w, int) { return int(w.supportFtpUpgrade()); }},
        {"supportHttpUpgrade", [](const KTDevParamWrap &w, int) { return int(w.supportHttpUpgrade()); }},
        {"supportAlarmInput", [](const KTDevParamWrap &w, int) { return int(w.supportAlarmInput()); }},
        {"isPtzShown", [](const KTDevParamWrap &w, int) { return int(w.isPtzShown()); }},
        {"supportRemoteLogSearch", [](const KTDevParamWrap &w, int) { return int(w.supportRemoteLogSearch()); }},
        {"supportBackwardPlay", [](const KTDevParamWrap &w, int) { return int(w.supportBackwardPlay()); }},
        {"supportSmartRecord", [](const KTDevParamWrap &w, int) { return int(w.supportSmartRecord()); }},
        {"supportPirRecord", [](const KTDevParamWrap &w, int) { return int(w.supportPirRecord()); }},
        {"useHdSdStreamNames", [](const KTDevParamWrap &w, int) { return int(w.useHdSdStreamNames()); }},
        {"isSpecialLowTypeModel", [](const KTDevParamWrap &w, int) { return int(w.isSpecialLowTypeModel()); }},
        {"forceSubStream", [](const KTDevParamWrap &w, int) { return int(w.forceSubStream()); }},
        {"modelFlag24", [](const KTDevParamWrap &w, int) { return int(w.modelFlag24()); }},
        {"isLowTypeSeries", [](const KTDevParamWrap &w, int) { return int(w.isLowTypeSeries()); }},

        {"channelConnectStatus", [](const KTDevParamWrap &w, int c) { return w.channelConnectStatus(c); }},
        {"channelStatusFlag", [](const KTDevParamWrap &w, int c) { return w.channelStatusFlag(c); }},
        {"alarmActive191", [](const KTDevParamWrap &w, int c) { return int(w.channelAlarmActive(c, 191)); }},
        {"alarmActive192", [](const KTDevParamWrap &w, int c) { return int(w.channelAlarmActive(c, 192)); }},
        {"alarmActive187", [](const KTDevParamWrap &w, int c) { return int(w.channelAlarmActive(c, 187)); }},
        {"alarmActive194", [](const KTDevParamWrap &w, int c) { return int(w.channelAlarmActive(c, 194)); }},
        {"alarmActive213", [](const KTDevParamWrap &w, int c) { return int(w.channelAlarmActive(c, 213)); }},
        {"alarmActive189", [](const KTDevParamWrap &w, int c) { return int(w.channelAlarmActive(c, 189)); }},
        {"isIpChannel", [](const KTDevParamWrap &w, int c) { return int(w.isIpChannel(c)); }},
        {"isMainStreamOnly", [](const KTDevParamWrap &w, int c) { return int(w.isMainStreamOnly(c)); }},
        {"supportAlarmIn", [](const KTDevParamWrap &w, int c) { return int(w.supportAlarmIn(c)); }},
        {"channelAlarmInFlag", [](const KTDevParamWrap &w, int c) { return int(w.channelAlarmInFlag(c)); }},
        {"channelAbilityBit25", [](const KTDevParamWrap &w, int c) { return int(w.channelAbilityBit25(c)); }},
        {"supportTalk", [](const KTDevParamWrap &w, int c) { return int(w.supportTalk(c)); }},
        {"isFishEye", [](const KTDevParamWrap &w, int c) { return int(w.isFishEye(c)); }},
        {"supportFloodLight", [](const KTDevParamWrap &w, int c) { return int(w.supportFloodLight(c)); }},
        {"supportMobileStream", [](const KTDevParamWrap &w, int c) { return int(w.supportMobileStream(c)); }},
        {"supportSubStream", [](const KTDevParamWrap &w, int c) { return int(w.supportSubStream(c)); }},
        {"isChannelPtzShown", [](const KTDevParamWrap &w, int c) { return int(w.isChannelPtzShown(c)); }},
        {"supportRedBlueLight", [](const KTDevParamWrap &w, int c) { return int(w.supportRedBlueLight(c)); }},
        {"supportAudioAlarm", [](const KTDevParamWrap &w, int c) { return int(w.supportAudioAlarm(c)); }},
    };
    return table;
}

QJsonArray words(std::initializer_list<double> values)
{
    QJsonArray array;
    for (double v : values)
        array.append(v);
    return array;
}

} // namespace ParamWrapQueries

using D = ParamWrapDevice;

void tst_KTDevParamWrap::initTestCase()
{
    qRegisterMetaType<DevTime>();
}

// ---------------------------------------------------------------------------
// Login

void tst_KTDevParamWrap::recordsAtLogin_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QJsonObject>("info");
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("firstStatus");
    QTest::addColumn<int>("lastStatus");
    QTest::newRow("camera has its channel online at once")
        << 4 << QJsonObject{{"ChannelNum", 1}} << 1 << 2 << 2;
    QTest::newRow("analogue-only recorder starts all online")
        << 0 << QJsonObject{{"ChannelNum", 4}, {"AnalogChNum", 4}} << 4 << 2 << 2;
    QTest::newRow("hybrid recorder waits for reports")
        << 0 << QJsonObject{{"ChannelNum", 8}, {"AnalogChNum", 4}} << 8 << 0 << 0;
    QTest::newRow("network recorder waits for reports")
        << 3 << QJsonObject{{"ChannelNum", 16}, {"AnalogChNum", 0}} << 16 << 0 << 0;
    QTest::newRow("channel count stops at 256 records")
        << 3 << QJsonObject{{"ChannelNum", 100000}} << 256 << 0 << 0;
    QTest::newRow("channel count as text reads as a number")
        << 3 << QJsonObject{{"ChannelNum", "4"}} << 4 << 0 << 0;
    QTest::newRow("negative channel count makes no records")
        << 3 << QJsonObject{{"ChannelNum", -5}} << 0 << -1 << -1;
    QTest::newRow("absent channel count makes no records") << 3 << QJsonObject() << 0 << -1 << -1;
}

void tst_KTDevParamWrap::recordsAtLogin()
{
    QFETCH(int, kind);
    QFETCH(QJsonObject, info);
    QFETCH(int, records);
    QFETCH(int, firstStatus);
    QFETCH(int, lastStatus);
    KTDevParamWrap wrap;
    QCOMPARE(wrap.m_UiType, 3);
    wrap.init(kind, info, 0, false);
    QCOMPARE(wrap.channelCount(), records);
    QCOMPARE(wrap.channelConnectStatus(0), firstStatus);
    QCOMPARE(wrap.channelConnectStatus(records - 1), lastStatus);
    QCOMPARE(wrap.channelConnectStatus(records), -1);
    QCOMPARE(wrap.m_UiType, 0);
    QCOMPARE(wrap.m_DeviceKind, kind);
    QCOMPARE(wrap.m_LoginRsp, info);
    QVERIFY(wrap.m_FirstSummaryPending);
}

void tst_KTDevParamWrap::reloginKeepsRecords()
{
    KTDevParamWrap wrap;
    wrap.init(3, QJsonObject{{"ChannelNum", 16}, {"ProductName", "NVR-16"}, {"UiType", 5}}, 0, false);
    wrap.updateChannelOnline(R"([{"online":1},{"online":0},{"online":0},{"online":0},{"online":0},
        {"online":0},{"online":0},{"online":0},{"online":0},{"online":0},{"online":0},{"online":0},{"online":3}])");
    QCOMPARE(wrap.channelConnectStatus(12), 6);

    wrap.init(3, QJsonObject{{"ChannelNum", 8}, {"ProductName", "NVR-8"}}, 0, false);
    QCOMPARE(wrap.channelCount(), 16);
    QCOMPARE(wrap.channelConnectStatus(0), 2);
    QCOMPARE(wrap.channelConnectStatus(12), 6);
    QCOMPARE(wrap.m_DeviceNameType, QStringLiteral("NVR-8"));
    QCOMPARE(wrap.uiType(), 0);
}

void tst_KTDevParamWrap::modelFlags_data()
{
    QTest::addColumn<double>("high");
    QTest::addColumn<double>("low");
    QTest::addColumn<QList<bool>>("flags"); // low series, 18, 24, special low type, no face config
    using F = QList<bool>;
    QTest::newRow("plain model") << double(0x4B540300) << double(0x00110100) << F{0, 0, 0, 0, 0};
    QTest::newRow("low byte series 2") << double(0x4B540300) << double(0x02000000) << F{1, 0, 0, 0, 0};
    QTest::newRow("low byte series 5") << double(0x4B540300) << double(0x05FFFFFF) << F{1, 0, 0, 0, 0};
    QTest::newRow("low byte series 6 is not") << double(0x4B540300) << double(0x06000000) << F{0, 0, 0, 0, 0};
    QTest::newRow("series by exact type") << double(0x4B540305) << double(0x00120105) << F{1, 0, 0, 0, 0};
    QTest::newRow("flag 18 and 24 model") << double(0x4B540305) << double(0x03120101) << F{1, 1, 1, 0, 0};
    QTest::newRow("flag 24 model") << double(0x4B540305) << double(0x02120900) << F{1, 0, 1, 0, 0};
    QTest::newRow("special low type 07220100") << double(0x4B540305) << double(0x07220100) << F{0, 0, 0, 1, 0};
    QTest::newRow("special low type 07220200") << double(0x4B540305) << double(0x07220200) << F{0, 0, 0, 1, 0};
    QTest::newRow("special low type 071C0200") << double(0x4B540305) << double(0x071C0200) << F{0, 0, 0, 1, 0};
    QTest::newRow("special low type of 030A") << double(0x4B54030A) << double(0x071E0100) << F{0, 0, 0, 1, 0};
    QTest::newRow("special low type needs its high type")
        << double(0x4B54030A) << double(0x07220100) << F{0, 0, 0, 0, 0};
    QTest::newRow("no face configuration") << double(0x4B540700) << double(0) << F{0, 0, 0, 0, 1};
}

void tst_KTDevParamWrap::modelFlags()
{
    QFETCH(double, high);
    QFETCH(double, low);
    QFETCH(QList<bool>, flags);
    KTDevParamWrap wrap;
    wrap.init(3, QJsonObject{{"HighType", high}, {"LowType", low}}, 0, false);
    QCOMPARE(wrap.isLowTypeSeries(), flags.at(0));
    QCOMPARE(wrap.m_ModelFlag18, flags.at(1));
    QCOMPARE(wrap.modelFlag24(), flags.at(2));
    QCOMPARE(wrap.isSpecialLowTypeModel(), flags.at(3));
    QCOMPARE(wrap.m_NoFaceConfigModel, flags.at(4));
}

void tst_KTDevParamWrap::modelFlagsStaySet()
{
    // Only the face-configuration flag follows every login; the others,
    // once set, stay for the wrapper's life.
    KTDevParamWrap wrap;
    wrap.init(3, QJsonObject{{"HighType", double(0x4B540305)}, {"LowType", double(0x03120101)}}, 0, false);
    wrap.init(3, QJsonObject{{"HighType", double(0x4B540700)}}, 0, false);
    QVERIFY(wrap.m_NoFaceConfigModel);
    wrap.init(3, QJsonObject{{"HighType", double(0x4B540300)}}, 0, false);
    QVERIFY(!wrap.m_NoFaceConfigModel);
    QVERIFY(wrap.isLowTypeSeries());
    QVERIFY(wrap.m_ModelFlag18);
    QVERIFY(wrap.modelFlag24());
}

void tst_KTDevParamWrap::sweepTimer_data()
{
    QTest::addColumn<int>("vendor");
    QTest::addColumn<bool>("running");
    QTest::newRow("maker's devices end their alarms themselves") << 0 << false;
    QTest::newRow("Hikvision") << 1 << true;
    QTest::newRow("Dahua") << 2 << true;
    QTest::newRow("ONVIF") << 3 << true;
}

void tst_KTDevParamWrap::sweepTimer()
{
    QFETCH(int, vendor);
    QFETCH(bool, running);
    KTDevParamWrap wrap;
    QCOMPARE(wrap.m_SweepTimer.interval(), 1000);
    QVERIFY(!wrap.m_SweepTimer.isActive());
    wrap.init(3, QJsonObject{{"ChannelNum", 4}}, vendor, false);
    QCOMPARE(wrap.m_SweepTimer.isActive(), running);
    QVERIFY(!wrap.m_SweepTimer.isSingleShot());
}

// The device list builds a device on the database thread and then hands it,
// with the wrap it owns, to the main thread: the wrap's timer must go along,
// or starting it at login is refused.
void tst_KTDevParamWrap::sweepTimerFollowsTheDeviceToItsThread()
{
    QThread target;
    auto *device = new QObject;
    auto *wrap = new KTDevParamWrap(device);
    device->moveToThread(&target);
    QCOMPARE(wrap->thread(), &target);
    QCOMPARE(wrap->m_SweepTimer.thread(), &target);
    delete device;
}

void tst_KTDevParamWrap::playbackStreamChoice_data()
{
    QTest::addColumn<ParamWrapDevice>("device");
    QTest::addColumn<int>("loginMode");
    QTest::addColumn<bool>("choice");
    QTest::addColumn<bool>("switchOn");
    const D api = D::apiRecorder().with("ProductName", "N-API8");
    QTest::newRow("HTTP-API device offers it") << api << 1 << true << true;
    QTest::newRow("listed HTTP-API model does not, switch on all the same")
        << api.with("ProductName", KTDevModelList::noPlaybackStreamChoiceModel()) << 1 << false << true;
    QTest::newRow("page control bit 0x800 set") << D::nvr().with("PageControl", 0x800) << 1 << true << true;
    QTest::newRow("page control bit clear, device login")
        << D::nvr().with("PageControl", 0x7FF) << 1 << false << false;
    QTest::newRow("page control bit clear, client login turns the switch on")
        << D::nvr().with("PageControl", 0x7FF) << 0 << false << true;
    QTest::newRow("no page control word, device login") << D::nvr() << 1 << true << false;
    QTest::newRow("no page control word, client login") << D::nvr() << 0 << true << true;
    QTest::newRow("other vendors leave it") << D::nvr().ofVendor(1).with("PageControl", 0) << 0 << true << false;
}

void tst_KTDevParamWrap::playbackStreamChoice()
{
    QFETCH(ParamWrapDevice, device);
    QFETCH(int, loginMode);
    QFETCH(bool, choice);
    QFETCH(bool, switchOn);
    LocalConfig::instance()->playbackStreamChoice = false;
    const int savedMode = deviceLoginMode;
    deviceLoginMode = loginMode;
    auto wrap = device.make();
    deviceLoginMode = savedMode;
    QCOMPARE(wrap->m_PlaybackStreamChoice, choice);
    QCOMPARE(LocalConfig::instance()->playbackStreamChoice, switchOn);

    // The switch is never turned off by a later login.
    LocalConfig::instance()->playbackStreamChoice = true;
    wrap->init(device.kind, device.info, device.vendor, device.api);
    QVERIFY(LocalConfig::instance()->playbackStreamChoice);
}

void tst_KTDevParamWrap::earlyChannelReportAppliedOnce()
{
    KTDevParamWrap wrap;
    WrapSignalLog log(&wrap);
    const char report[] = R"([{"online":1},{"online":4},{"online":3}])";
    wrap.updateChannelOnline(report);
    QCOMPARE(wrap.m_PendingChannelStatus, QString::fromUtf8(report));
    // No record yet: no channel changed, none is announced.
    QCOMPARE(log.take(), QStringList());

    wrap.init(3, QJsonObject{{"ChannelNum", 4}}, 0, false);
    const QStringList applied = log.take();
    QVERIFY2(applied.contains("state 0 0") && applied.contains("state 1 0") && applied.contains("state 2 0")
                 && !applied.contains("state 3 0"),
             qPrintable(applied.join('|')));
    QCOMPARE(wrap.channelConnectStatus(0), 2);
    QCOMPARE(wrap.channelConnectStatus(1), 3);
    QCOMPARE(wrap.channelConnectStatus(2), 6);
    QCOMPARE(wrap.channelConnectStatus(3), 0);
    QVERIFY(wrap.m_PendingChannelStatus.isEmpty());

    // A later login does not bring the old report back over fresher states.
    wrap.updateChannelOnline(R"([{"online":0},{"online":0},{"online":0},{"online":0}])");
    wrap.init(3, QJsonObject{{"ChannelNum", 4}}, 0, false);
    QCOMPARE(wrap.channelConnectStatus(0), -1);
    QCOMPARE(wrap.channelConnectStatus(1), -1);
}

void tst_KTDevParamWrap::earlyChannelReportWaitsForRecords()
{
    KTDevParamWrap wrap;
    const char report[] = R"([{"online":1}])";
    wrap.updateChannelOnline(report);
    wrap.init(3, QJsonObject{{"ChannelNum", 0}}, 0, false);
    QCOMPARE(wrap.m_PendingChannelStatus, QString::fromUtf8(report));
    wrap.init(3, QJsonObject{{"ChannelNum", 2}}, 0, false);
    QCOMPARE(wrap.channelConnectStatus(0), 2);
    QVERIFY(wrap.m_PendingChannelStatus.isEmpty());
}

// ---------------------------------------------------------------------------
// Capability answers

void tst_KTDevParamWrap::controlBits_data()
{
    QTest::addColumn<QJsonObject>("info");
    QTest::addColumn<int>("word");
    QTest::addColumn<int>("bit");
    QTest::addColumn<bool>("set");
    using ParamWrapQueries::words;
    QTest::newRow("array element 1 bit 9") << QJsonObject{{"ControlBitArray", words({1, 512})}} << 4 << 41 << true;
    QTest::newRow("array without element 1") << QJsonObject{{"ControlBitArray", words({1})}} << 4 << 41 << false;
    QTest::newRow("array element 0 bit 0") << QJsonObject{{"ControlBitArray", words({1})}} << 4 << 0 << true;
    QTest::newRow("array that is no array") << QJsonObject{{"ControlBitArray", 512}} << 4 << 9 << false;
    QTest::newRow("array element with top bit")
        << QJsonObject{{"ControlBitArray", words({0, 0, 0, 0, double(0x90000000u)})}} << 4 << 159 << true;
    QTest::newRow("ControlBit bit 25") << QJsonObject{{"ControlBit", 0x2000000}} << 0 << 25 << true;
    QTest::newRow("ControlBit2 bit 7") << QJsonObject{{"ControlBit2", 0x80}} << 1 << 7 << true;
    QTest::newRow("PageControl bit 11") << QJsonObject{{"PageControl", 0x800}} << 2 << 11 << true;
    QTest::newRow("PageControl2 bit 31") << QJsonObject{{"PageControl2", -1}} << 3 << 31 << true;
    QTest::newRow("word bit 32 does not exist") << QJsonObject{{"ControlBit", -1}} << 0 << 32 << false;
    QTest::newRow("negative bit") << QJsonObject{{"ControlBit", -1}} << 0 << -1 << false;
    QTest::newRow("unknown word") << QJsonObject{{"ControlBit", -1}} << 5 << 0 << false;
    QTest::newRow("text word reads 0") << QJsonObject{{"ControlBit", "255"}} << 0 << 0 << false;
}

void tst_KTDevParamWrap::controlBits()
{
    QFETCH(QJsonObject, info);
    QFETCH(int, word);
    QFETCH(int, bit);
    QFETCH(bool, set);
    KTDevParamWrap wrap;
    wrap.init(3, info, 0, false);
    QCOMPARE(wrap.testControlBit(word, bit), set);
    // Devices with an HTTP API answer from the same words.
    wrap.init(3, info, 0, true);
    QCOMPARE(wrap.testControlBit(word, bit), set);
}

void tst_KTDevParamWrap::deviceQueries_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<ParamWrapDevice>("device");
    QTest::addColumn<int>("expected");
    using ParamWrapQueries::words;
    const auto row = [](const char *name, const char *query, const D &device, int expected) {
        QTest::newRow(name) << QString::fromLatin1(query) << device << expected;
    };
    const D rec = D::recorder();
    const D nvr = D::nvr();
    const D ipc = D::ipc();
    const D api = D::apiRecorder();

    row("ui type", "uiType", rec.with("UiType", 7), 7);
    row("ui type absent is 0", "uiType", rec, 0);
    row("camera kind", "isIpc", ipc, 1);
    row("recorder kind", "isIpc", nvr, 0);

    row("array bit 23", "hasControlArrayBit23", nvr.with("ControlBitArray", words({1 << 23})), 1);
    row("array bit 23 clear", "hasControlArrayBit23", nvr.with("ControlBitArray", words({0})), 0);
    row("array bit 23 of an API device", "hasControlArrayBit23", api, 1);
    row("array bit 41", "hasControlArrayBit41", nvr.with("ControlBitArray", words({0, 0x200})), 1);
    row("array bit 41 of a short array", "hasControlArrayBit41", nvr.with("ControlBitArray", words({-1})), 0);
    row("array bit 139", "hasControlArrayBit139", nvr.with("ControlBitArray", words({0, 0, 0, 0, 0x800})), 1);
    row("array bit 139 of an API device", "hasControlArrayBit139", api, 1);

    row("control bit 2 of a recorder", "supportControlBit2", nvr, 1);
    row("control bit 2 of an API camera", "supportControlBit2", D::apiIpc(), 1);
    row("control bit 2 of a camera, set", "supportControlBit2", ipc.with("ControlBit", 4), 1);
    row("control bit 2 of a camera, clear", "supportControlBit2", ipc.with("ControlBit", 3), 0);

    row("preview count without PreviewNum", "previewCount", nvr.with("ChannelNum", 16), 16);
    row("preview count without PreviewNum is not named", "previewCountNamed", nvr.with("ChannelNum", 16), 0);
    row("preview count from PreviewNum", "previewCount", nvr.with("PreviewNum", 4), 4);
    row("preview count from PreviewNum is named", "previewCountNamed", nvr.with("PreviewNum", 4), 1);
    const D eightView = nvr.with("HighType", double(0x4B540609)).with("LowType", double(0x00140500)).with("PreviewNum", 16);
    row("preview count of a listed type in BRAND_001", "previewCount", eightView.inBrand("BRAND_001"), 8);
    row("listed type in BRAND_001 is named", "previewCountNamed", eightView.inBrand("BRAND_001"), 1);
    row("preview count of the listed type elsewhere", "previewCount", eightView, 16);
    row("preview count of the second listed type", "previewCount",
        nvr.with("HighType", double(0x4B540306)).with("LowType", double(0x000E0301)).inBrand("BRAND_001"), 8);

    row("auto focus of an API device", "supportAutoFocus",
        api.with("autoFocus", QJsonObject{{"PTZVersion", 2}}), 0);
    row("auto focus version", "supportAutoFocus", ipc.with("autoFocus", QJsonObject{{"PTZVersion", 2}}), 2);
    row("new record detail, API", "supportPlaybackNewRecDetail", api.with("support_playback_new_rec_detail", true), 1);
    row("new record detail, ControlBit2 bit 7", "supportPlaybackNewRecDetail", nvr.with("ControlBit2", 0x80), 1);
    row("new record detail, clear", "supportPlaybackNewRecDetail", nvr.with("ControlBit2", 0x7F), 0);
    row("sound, API", "supportSound", api.with("sound", true), 1);
    row("sound, API without key", "supportSound", api.with("UserSetRight", 0x200), 0);
    row("sound, user right bit 9", "supportSound", nvr.with("UserSetRight", 0x200), 1);
    row("sound, bit 8 is not", "supportSound", nvr.with("UserSetRight", 0x100), 0);
    row("talkback, API text", "supportTalkback", api.with("talkback", "half"), 1);
    row("talkback, API empty text", "supportTalkback", api.with("talkback", ""), 0);
    row("talkback, dual talk tag", "supportTalkback", ipc.with("DualtalkShowTag", 1), 1);
    row("talkback, no dual talk tag", "supportTalkback", ipc.with("DualtalkShowTag", 0), 0);

    row("face configuration, API", "supportFaceConfig", api.with("support_face_config", true), 1);
    row("face configuration, array bit 6", "supportFaceConfig", nvr.with("ControlBitArray", words({0x40})), 1);
    row("face configuration, empty array", "supportFaceConfig", nvr.with("ControlBitArray", QJsonArray()), 0);
    row("face configuration, model without it", "supportFaceConfig",
        api.with("support_face_config", true).with("HighType", double(0x4B540700)), 0);
    row("face configuration ex, array bit 7", "supportFaceConfigEx", nvr.with("ControlBitArray", words({0x80})), 1);
    row("face configuration ex, bit 6 is not", "supportFaceConfigEx", nvr.with("ControlBitArray", words({0x40})), 0);
    row("face configuration ex, model without it", "supportFaceConfigEx",
        nvr.with("ControlBitArray", words({0xFF})).with("HighType", double(0x4B540700)), 0);
    row("human vehicle search ex, element 1 bit 0", "supportHumanVehicleSearchEx",
        nvr.with("ControlBitArray", words({0, 1})), 1);
    row("human vehicle search ex, one element", "supportHumanVehicleSearchEx",
        nvr.with("ControlBitArray", words({1})), 0);
    row("human vehicle search ex, API", "supportHumanVehicleSearchEx", api.with("support_human_vehicle_search", true), 1);
    row("human vehicle search ex, model without it", "supportHumanVehicleSearchEx",
        api.with("support_human_vehicle_search", true).with("HighType", double(0x4B540700)), 0);
    row("IE snapshot download, array bit 11", "supportIeDownSnap", nvr.with("ControlBitArray", words({0x800})), 1);
    row("IE snapshot download, API", "supportIeDownSnap", api.with("support_ie_down_snap", true), 1);
    row("human vehicle search, API", "supportHumanVehicleSearch", api, 1);
    row("human vehicle search, PageControl2 bit 3", "supportHumanVehicleSearch", nvr.with("PageControl2", 8), 1);
    row("human vehicle search, clear", "supportHumanVehicleSearch", nvr.with("PageControl2", 7), 0);

    const D ftp = nvr.with("RemoteFtpUpgradeSupport", 1).with("ISAdmin", 1);
    row("FTP upgrade", "supportFtpUpgrade", ftp, 1);
    row("FTP upgrade needs an administrator", "supportFtpUpgrade", ftp.with("ISAdmin", 0), 0);
    row("FTP upgrade never for API devices", "supportFtpUpgrade", api.with("RemoteFtpUpgradeSupport", 1).with("ISAdmin", 1), 0);
    row("HTTP upgrade in BRAND_001 builds", "supportHttpUpgrade", nvr.inBrand("BRAND_001"), 1);
    row("HTTP upgrade, ControlBit bit 25", "supportHttpUpgrade", api.with("ControlBit", 0x2000000), 1);
    row("HTTP upgrade, clear", "supportHttpUpgrade", nvr.with("ControlBit", 0x1000000), 0);

    row("alarm input, API", "supportAlarmInput", api.with("ProductName", "N-API8"), 1);
    row("alarm input, listed API model", "supportAlarmInput",
        api.with("ProductName", KTDevModelList::noAlarmInputModel()), 0);
    row("alarm input, inputs counted", "supportAlarmInput", rec.with("AlarmInNum", 2), 1);
    row("alarm input, an IP channel with inputs", "supportAlarmInput",
        rec.withSetup("at", 5).withSetup("abilityFlags", 0x200), 1);
    row("alarm input, an analogue channel's flag does not count", "supportAlarmInput",
        rec.withSetup("at", 3).withSetup("abilityFlags", 0x200), 0);
    row("PTZ shown, API", "isPtzShown", api.with("PtzHiddenFlag", 1), 1);
    row("PTZ hidden", "isPtzShown", nvr.with("PtzHiddenFlag", 1), 0);
    row("PTZ not hidden", "isPtzShown", nvr.with("PtzHiddenFlag", false), 1);
    row("remote log search, API", "supportRemoteLogSearch", api, 1);
    row("remote log search with the right", "supportRemoteLogSearch",
        nvr.with("RemoteSearchLogFlag", true).with("UserSetRight", 0x10), 1);
    row("remote log search without the right", "supportRemoteLogSearch",
        nvr.with("RemoteSearchLogFlag", true).with("UserSetRight", 0x0F), 0);
    row("remote log search without the flag", "supportRemoteLogSearch", nvr.with("UserSetRight", 0x10), 0);
    row("backward play, API", "supportBackwardPlay", D::apiIpc().with("support_backward_play", true), 1);
    row("backward play, ControlBit2 bit 1", "supportBackwardPlay", nvr.with("ControlBit2", 2), 1);
    row("backward play never on a camera", "supportBackwardPlay", ipc.with("ControlBit2", 2), 0);
    row("smart record, API", "supportSmartRecord", api.with("support_smart_record", true), 1);
    row("smart record, ControlBit bit 28", "supportSmartRecord", nvr.with("ControlBit", 0x10000000), 1);

    row("PIR record, API", "supportPirRecord", api.with("support_pir_record", true), 1);
    row("PIR record, bit 12", "supportPirRecord", nvr.with("PageControl2", 0x1000), 1);
    row("PIR record, bit 5 alone is not", "supportPirRecord", nvr.with("PageControl2", 0x20), 0);
    row("PIR record in BRAND_006, bit 5", "supportPirRecord", rec.with("PageControl2", 0x20).inBrand("BRAND_006"), 1);
    row("PIR record in BRAND_006, bit 12 alone is not", "supportPirRecord",
        rec.with("PageControl2", 0x1000).inBrand("BRAND_006"), 0);
    row("PIR record of a BRAND_001 NVR, bit 5", "supportPirRecord", nvr.with("PageControl2", 0x20).inBrand("BRAND_001"), 1);
    const D flag18 = nvr.with("HighType", double(0x4B540305)).with("LowType", double(0x03120101)).inBrand("BRAND_001");
    row("PIR record of the flag-18 NVR, bit 12", "supportPirRecord", flag18.with("PageControl2", 0x1000), 1);
    row("PIR record of the flag-18 NVR, bit 5 is not", "supportPirRecord", flag18.with("PageControl2", 0x20), 0);
    row("PIR record of a BRAND_001 DVR, bit 5 is not", "supportPirRecord",
        rec.with("PageControl2", 0x20).inBrand("BRAND_001"), 0);

    const D hdvr = rec.ofKind(6).inBrand("BRAND_001");
    row("HD and SD on a BRAND_001 HDVR", "useHdSdStreamNames", hdvr, 1);
    row("HD and SD not on a listed HDVR 0609", "useHdSdStreamNames",
        hdvr.with("HighType", double(0x4B540609)).with("LowType", double(0x00110900)), 0);
    row("HD and SD not on a listed HDVR 0605", "useHdSdStreamNames",
        hdvr.with("HighType", double(0x4B540605)).with("LowType", double(0x00110700)), 0);
    row("HD and SD on another HDVR 0605", "useHdSdStreamNames",
        hdvr.with("HighType", double(0x4B540605)).with("LowType", double(0x00140700)), 1);
    row("HD and SD not in other builds", "useHdSdStreamNames", rec.ofKind(6), 0);
    row("HD and SD not on an NVR", "useHdSdStreamNames", nvr.inBrand("BRAND_001"), 0);

    row("special low type model", "isSpecialLowTypeModel",
        ipc.with("HighType", double(0x4B540305)).with("LowType", double(0x071C0200)), 1);
    row("model flag 24", "modelFlag24", ipc.with("HighType", double(0x4B540305)).with("LowType", double(0x02120900)), 1);
    row("low type series", "isLowTypeSeries", ipc.with("LowType", double(0x03010000)), 1);
    row("sub stream not forced by default", "forceSubStream", ipc, 0);
}

void tst_KTDevParamWrap::deviceQueries()
{
    QFETCH(QString, query);
    QFETCH(ParamWrapDevice, device);
    QFETCH(int, expected);
    QVERIFY2(ParamWrapQueries::queries().contains(query), qPrintable(query));
    auto wrap = device.make();
    QCOMPARE(ParamWrapQueries::queries().value(query)(*wrap, 0), expected);
}

void tst_KTDevParamWrap::channelQueries_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<ParamWrapDevice>("device");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("expected");
    using ParamWrapQueries::words;
    const auto row = [](const char *name, const char *query, const D &device, int channel, int expected) {
        QTest::newRow(name) << QString::fromLatin1(query) << device << channel << expected;
    };
    const D rec = D::recorder();
    const D nvr = D::nvr();
    const D ipc = D::ipc();
    const D api = D::apiRecorder();
    const D apiIpc = D::apiIpc();

    row("online channel", "channelConnectStatus", nvr.withSetup("connectStatus", 2), 1, 2);
    row("offline channel reads -1", "channelConnectStatus", nvr.withSetup("connectStatus", 255), 1, -1);
    row("channel without record reads -1", "channelConnectStatus", nvr, 8, -1);
    row("negative channel reads -1", "channelConnectStatus", nvr, -1, -1);
    row("recording state", "channelStatusFlag", nvr.withSetup("recordState", 1), 2, 1);
    row("recording state without record", "channelStatusFlag", nvr, 9, -1);

    row("motion active", "alarmActive191", nvr.withSetup("motionState", 1), 0, 1);
    row("motion state 2 is not active", "alarmActive191", nvr.withSetup("motionState", 2), 0, 0);
    row("I/O active", "alarmActive192", nvr.withSetup("ioState", 1), 0, 1);
    row("PIR active", "alarmActive187", nvr.withSetup("pirState", 1), 0, 1);
    row("intelligent alarm active", "alarmActive194", nvr.withSetup("smartState", 1), 0, 1);
    row("disk alarm active", "alarmActive213", nvr.withSetup("hddState", 1), 0, 1);
    row("video loss is no state query", "alarmActive189", nvr.withSetup("motionState", 1), 0, 0);
    row("alarm of a channel without record", "alarmActive191", nvr, 8, 0);

    row("IP channel of a hybrid recorder", "isIpChannel", rec, 4, 1);
    row("analogue channel of a hybrid recorder", "isIpChannel", rec, 3, 0);
    row("IP channel beyond the records", "isIpChannel", rec, 100, 1);
    row("analogue-only recorder has no IP channel", "isIpChannel",
        rec.with("ChannelNum", 4).with("AnalogChNum", 4), 5, 0);
    row("every channel of an NVR", "isIpChannel", nvr, 0, 1);

    row("main stream only", "isMainStreamOnly", rec.withSetup("mainStreamOnly", 1), 2, 1);
    row("main stream only never on API devices", "isMainStreamOnly", api.withSetup("mainStreamOnly", 1), 2, 0);
    row("main stream only without record", "isMainStreamOnly", rec, 8, 0);

    row("alarm in, API", "supportAlarmIn", api, 3, 1);
    row("alarm in below the input count", "supportAlarmIn", rec.with("AlarmInNum", 4), 3, 1);
    row("alarm in, IP channel with the ability", "supportAlarmIn", rec.withSetup("abilityFlags", 0x200), 5, 1);
    row("alarm in, analogue channel beyond the inputs", "supportAlarmIn", rec.withSetup("abilityFlags", 0x200), 3, 0);
    row("alarm in without record", "supportAlarmIn", api, 8, 0);
    row("alarm-in flag, IP channel with the ability", "channelAlarmInFlag", rec.withSetup("abilityFlags", 0x10000), 4, 1);
    row("alarm-in flag, 0x200 is not", "channelAlarmInFlag", rec.withSetup("abilityFlags", 0x200), 4, 0);
    row("alarm-in flag, API", "channelAlarmInFlag", api, 0, 1);

    const D bit25 = rec.withSetup("abilityFlags", 0x2000000);
    row("ability bit 25 answers the status byte", "channelAbilityBit25", bit25.withSetup("extStatus", 1), 4, 1);
    row("ability bit 25 with status 0", "channelAbilityBit25", bit25, 4, 0);
    row("without bit 25, low type series answers false", "channelAbilityBit25",
        rec.with("LowType", double(0x02000000)), 4, 0);
    row("without bit 25 otherwise true", "channelAbilityBit25", rec, 4, 1);
    row("bit 25 of an analogue channel is not read", "channelAbilityBit25", bit25, 2, 1);
    row("ability bit 25, API", "channelAbilityBit25", api, 1, 1);

    row("talk, API half duplex", "supportTalk", api.withSetup("abilities", QJsonArray{"TalkHalf"}), 1, 1);
    row("talk, API full duplex", "supportTalk", api.withSetup("abilities", QJsonArray{"talkfull"}), 1, 1);
    row("talk, API without it", "supportTalk", api.withSetup("abilities", QJsonArray{"Speaker"}), 1, 0);
    row("talk, camera with dual talk", "supportTalk", ipc.with("DualtalkShowTag", 1), 0, 1);
    row("talk, analogue channel with audio", "supportTalk", rec.with("TalkMode", 4).with("AudioNum", 2), 1, 1);
    row("talk, analogue channel beyond the audio inputs", "supportTalk",
        rec.with("TalkMode", 4).with("AudioNum", 2), 2, 0);
    row("talk, analogue channel in another mode", "supportTalk", rec.with("TalkMode", 1).with("AudioNum", 2), 1, 0);
    row("talk, IP channel with half duplex", "supportTalk", rec.withSetup("abilityFlags", 0x10000000), 5, 1);
    row("talk, IP channel with full duplex", "supportTalk", rec.withSetup("abilityFlags", 0x20000000), 5, 1);

    row("fisheye, API ability in lower case", "isFishEye", api.withSetup("abilities", QJsonArray{"fisheye camera"}), 0, 1);
    row("fisheye, camera", "isFishEye", ipc.with("FishEye", QJsonObject{{"isFishEye", 1}}), 0, 1);
    row("fisheye, camera without it", "isFishEye", ipc.with("FishEye", QJsonObject{{"isFishEye", 0}}), 0, 0);
    row("fisheye, recorder channel bit 19", "isFishEye", rec.withSetup("abilityFlags", 0x80000), 5, 1);

    row("floodlight, API", "supportFloodLight", api.withSetup("abilities", QJsonArray{"Floodlight"}), 1, 1);
    row("floodlight, camera PageControl2 bit 27", "supportFloodLight", ipc.with("PageControl2", 0x8000000), 0, 1);
    row("floodlight, ONVIF camera", "supportFloodLight", ipc.ofVendor(3).withSetup("onvif", QJsonArray{"FloodLight"}), 0, 1);
    row("floodlight, ONVIF camera without it", "supportFloodLight",
        ipc.ofVendor(3).with("PageControl2", 0x8000000), 0, 0);
    row("floodlight, Hikvision camera", "supportFloodLight", ipc.ofVendor(1).with("PageControl2", 0x8000000), 0, 0);
    row("floodlight, recorder channel bit 26", "supportFloodLight", rec.withSetup("abilityFlags", 0x4000000), 5, 1);
    row("floodlight, ONVIF recorder", "supportFloodLight", nvr.ofVendor(3).withSetup("onvif", QJsonArray{"FloodLight"}), 0, 1);
    row("floodlight, Dahua recorder", "supportFloodLight", nvr.ofVendor(2).withSetup("abilityFlags", 0x4000000), 0, 0);

    row("mobile stream, API", "supportMobileStream", api.withSetup("abilities", QJsonArray{"MobileStream"}), 1, 1);
    row("mobile stream, camera", "supportMobileStream", ipc, 0, 1);
    row("mobile stream, camera that hides it", "supportMobileStream", ipc.with("PageControl2", 0x40), 0, 0);
    row("mobile stream, IP channel bit 2", "supportMobileStream", rec.withSetup("abilityFlags", 4), 4, 1);
    row("mobile stream, analogue channel bit 2", "supportMobileStream", rec.withSetup("abilityFlags", 4), 0, 0);
    row("sub stream, camera without ability bits", "supportSubStream", ipc, 0, 1);
    row("sub stream, API camera", "supportSubStream", apiIpc, 0, 1);
    row("sub stream, API recorder", "supportSubStream", api.withSetup("abilities", QJsonArray{"Substream"}), 2, 1);
    row("sub stream, API recorder without it", "supportSubStream", api.withSetup("abilities", QJsonArray{"Mainstream"}), 2, 0);
    row("sub stream, recorder channel bit 1", "supportSubStream", rec.withSetup("abilityFlags", 2), 0, 1);
    row("sub stream, recorder channel without it", "supportSubStream", rec, 0, 0);

    row("channel PTZ of an API camera follows its hidden flag", "isChannelPtzShown",
        apiIpc.with("PtzHiddenFlag", 1).withSetup("abilityFlags", 0x400), 0, 0);
    row("channel PTZ of a camera", "isChannelPtzShown", ipc, 0, 1);
    row("channel PTZ of a recorder channel bit 10", "isChannelPtzShown", api.withSetup("abilityFlags", 0x400), 3, 1);
    row("channel PTZ of a recorder channel without it", "isChannelPtzShown", rec, 3, 0);

    row("red-blue light, camera array bit 156", "supportRedBlueLight",
        ipc.with("ControlBitArray", words({0, 0, 0, 0, 0x10000000})), 0, 1);
    row("red-blue light, camera without the bit", "supportRedBlueLight",
        ipc.with("ControlBitArray", words({0, 0, 0, 0x10000000})), 0, 0);
    row("red-blue light, listed model of BRAND_001", "supportRedBlueLight",
        ipc.with("ControlBitArray", words({0, 0, 0, 0, 0x10000000}))
            .with("ProductName", KTDevModelList::noRedBlueLightModel()).inBrand("BRAND_001"), 0, 0);
    row("red-blue light, listed model outside BRAND_001", "supportRedBlueLight",
        ipc.with("ControlBitArray", words({0, 0, 0, 0, 0x10000000}))
            .with("ProductName", KTDevModelList::noRedBlueLightModel()), 0, 1);
    row("red-blue light, ONVIF camera", "supportRedBlueLight", ipc.ofVendor(3).withSetup("onvif", QJsonArray{"RedBlueLight"}), 0, 1);
    row("red-blue light, Dahua camera", "supportRedBlueLight",
        ipc.ofVendor(2).with("ControlBitArray", words({0, 0, 0, 0, 0x10000000})), 0, 0);
    row("red-blue light, recorder channel word 0 bit 13", "supportRedBlueLight", rec.withSetup("abilityEx0", 0x2000), 5, 1);
    row("red-blue light, API recorder reads the channel word", "supportRedBlueLight",
        api.withSetup("abilities", QJsonArray{"RedBlueLight"}), 1, 0);

    row("audio alarm, API", "supportAudioAlarm", api.withSetup("abilities", QJsonArray{"AudioAlarm"}), 1, 1);
    row("audio alarm, API in lower case sets nothing", "supportAudioAlarm",
        api.withSetup("abilities", QJsonArray{"audioalarm"}), 1, 0);
    row("audio alarm, camera PageControl2 bit 28", "supportAudioAlarm", ipc.with("PageControl2", 0x10000000), 0, 1);
    row("audio alarm, recorder channel bit 27", "supportAudioAlarm", rec.withSetup("abilityFlags", 0x8000000), 6, 1);
    row("audio alarm without record", "supportAudioAlarm", rec.withSetup("abilityFlags", 0x8000000), 8, 0);
}

void tst_KTDevParamWrap::channelQueries()
{
    QFETCH(QString, query);
    QFETCH(ParamWrapDevice, device);
    QFETCH(int, channel);
    QFETCH(int, expected);
    QVERIFY2(ParamWrapQueries::queries().contains(query), qPrintable(query));
    auto wrap = device.make(channel);
    QCOMPARE(ParamWrapQueries::queries().value(query)(*wrap, channel), expected);
}

void tst_KTDevParamWrap::talkModeText_data()
{
    QTest::addColumn<ParamWrapDevice>("device");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");
    const D rec = D::recorder();
    const D ipc = D::ipc();
    QTest::newRow("API device, whole device") << D::apiRecorder() << -1 << 0 << "old mode";
    QTest::newRow("API device, a channel") << D::apiRecorder() << 2 << 1 << "half duplex";
    QTest::newRow("mode 0") << rec.with("TalkMode", 0) << 0 << 0 << "old mode";
    QTest::newRow("mode 3") << rec.with("TalkMode", 3) << 0 << 3 << "old mode";
    QTest::newRow("mode 4") << rec.with("TalkMode", 4) << 0 << 4 << "analogue audio";
    QTest::newRow("camera mode 1") << ipc.with("TalkMode", 1) << 0 << 1 << "half duplex";
    QTest::newRow("camera mode 2") << ipc.with("TalkMode", 2) << 0 << 2 << "full duplex";
    QTest::newRow("camera mode 2 keeps its answer over ability bits")
        << ipc.with("TalkMode", 2).withSetup("abilityFlags", 0x10000000) << 0 << 2 << "full duplex";
    QTest::newRow("recorder mode 2 has no text") << rec.with("TalkMode", 2) << 1 << 2 << "";
    QTest::newRow("IP channel with talk turns half duplex")
        << rec.with("TalkMode", 0).withSetup("abilityFlags", 0x20000000) << 5 << 1 << "half duplex";
    QTest::newRow("analogue channel's talk bits are not read")
        << rec.with("TalkMode", 4).withSetup("abilityFlags", 0x20000000) << 1 << 4 << "analogue audio";
    QTest::newRow("IP channel without record") << rec.with("TalkMode", 2) << 20 << 2 << "";
}

void tst_KTDevParamWrap::talkModeText()
{
    QFETCH(ParamWrapDevice, device);
    QFETCH(int, channel);
    QFETCH(int, mode);
    QFETCH(QString, text);
    auto wrap = device.make(channel);
    int answered = -7;
    QCOMPARE(wrap->talkModeText(&answered, channel), text);
    QCOMPARE(answered, mode);
    QCOMPARE(wrap->talkModeText(nullptr, channel), text);
}

void tst_KTDevParamWrap::listedModelsFollowSettings()
{
    getUserSettings()->setValue(KTDevModelList::noAlarmInputItem().key, QStringLiteral("N-RENAMED"));
    auto renamed = D::apiRecorder().with("ProductName", "N-RENAMED").make();
    QVERIFY(!renamed->supportAlarmInput());
    getUserSettings()->setValue(KTDevModelList::noAlarmInputItem().key, QString());
    QVERIFY(renamed->supportAlarmInput());
    auto unnamed = D::apiRecorder().make();
    QVERIFY(unnamed->supportAlarmInput());
    getUserSettings()->remove(KTDevModelList::noAlarmInputItem().key);
}

QTEST_GUILESS_MAIN(tst_KTDevParamWrap)
#include "tst_ktdevparamwrap.moc"
