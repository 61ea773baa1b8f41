// The floodlight and siren tab of the live channel settings dialog.
// Parameter road (page 715) against a scripted device object that records the
// reads and writes it is asked for, so each write and its record can be
// counted; both roads end to end against simulated devices: a camera and a
// recorder with the HTTP JSON interface, and a recorder without it.
#include "comm/deviceiteminfo.h"
#include "comm/devopcode.h"
#include "comm/ktdevparamwrap.h"
#include "comm/qdevdataevent.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "preview/panels/previewvideosetting.h"
#include "preview/panels/previewvideosetting_ui.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "support/testtimescale.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/inputs/ktxpcombobox.h"

#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "support/basequeries.h"
#include "support/devsimprocess.h"
#include "support/fakedevice.h"

#include <memory>

namespace tstvslight {

const char kPassword[] = "Lamp#2024";
const char kGetPath[] = "/API/PreviewChannel/Floodlight2AudioAlarm/Get";
// Used to pick the writes out of the request log and also to script a refusal, so both must name
// the same path.
const char kSetPath[] = "/API/PreviewChannel/Floodlight2AudioAlarm/Set";

// The thirteen keys of a light write, in the order the device reads them.
const QStringList kRecordKeys{"chn", "OperBtn", "FlashLight", "FloodLightMode", "FloodLightValue",
                              "LineOutVolume", "IntCrossSwitch", "AudioAlarmSwitch", "PreviewAudioEnable",
                              "SirenTime", "SirenValue", "SirenSwitch", "StrobeFrequency"};

// A device object that also gives the dialog a picture stream, so that the
// dialog stays usable.
class LightDevice : public FakeDevice
{
public:
    // The handle is a made-up non-null number that only signals success. It points at nothing and
    // must not be dereferenced; closePreview therefore has nothing to release.
    void *openPreview(StreamOpenRequest *) override { return reinterpret_cast<void *>(quintptr(0x5000)); }
    void closePreview(void *) override {}
};

// Owns the sessions of both kinds, scripted and logged in; cleanupTestCase deletes them from here.
// The class members only point into it.
QList<DeviceIteminfo *> &sessions()
{
    static QList<DeviceIteminfo *> list;
    return list;
}

// Device lookup for ktChannelData. It searches the live list, so sessions added after it was
// installed are found too; ids must be unique across scripted and simulated devices.
DeviceIteminfo *findSession(qulonglong deviceId)
{
    for (DeviceIteminfo *session : sessions()) {
        if (session->ID == deviceId)
            return session;
    }
    return nullptr;
}

// A session without network on a scripted device: a recorder (floodlight by
// its channel ability bit) or a camera (floodlight by its named ability),
// both without the HTTP JSON interface.
DeviceIteminfo *scriptedSession(qulonglong id, bool camera)
{
    auto *session = new DeviceIteminfo(false);
    session->ID = id;
    session->Name = camera ? QStringLiteral("scripted camera") : QStringLiteral("scripted recorder");
    session->ChannelNum = camera ? 1 : 2;
    // The connection is set directly instead of through login(), which is why scripted() may cast
    // it back to LightDevice.
    session->m_conn = new LightDevice;
    // The same value that initTestCase expects on the simulated recorder without the HTTP
    // interface; it sends the dialog down the parameter road.
    session->m_IsHttps = 2;
    session->m_ParamWrap = new KTDevParamWrap(session);
    session->m_ParamWrap->init(camera ? 4 : 3, QJsonObject{{"ChannelNum", session->ChannelNum}}, 0, camera);
    for (KTDevParamWrap::ChannelRecord *record : session->m_ParamWrap->m_ChannelList) {
        // Both marks are set on the channels of either kind, so this helper needs no case
        // distinction; the parameter wrapper was told the kind in init().
        record->abilityFlags |= 1u << 26;
        record->abilities[KTDevParamWrap::AbilityFloodlight] = 1;
    }
    // From here on findSession can resolve the id, and cleanupTestCase will delete the session.
    sessions().append(session);
    return session;
}

// Small pictures keep the simulated streams cheap: 5 pictures a second over a loop of 2 seconds
// makes 10 pictures.
QJsonObject smallMedia()
{
    return QJsonObject{{"main", QJsonObject{{"width", 320}, {"height", 180}, {"bitrate", 200000}}},
                       {"sub", QJsonObject{{"width", 160}, {"height", 90}, {"bitrate", 100000}}},
                       {"fps", 5},
                       {"loop_seconds", 2}};
}

// One entry for each channel, all with the same abilities, so a test may open whichever channel it
// likes and still get the light tab.
QJsonArray floodlightAbilities(int channels)
{
    QJsonArray items;
    for (int i = 0; i < channels; ++i)
        items.append(QJsonObject{{"ability", QJsonArray{"Mainstream", "Substream", "Floodlight", "AudioAlarm"}}});
    return items;
}

// The lights array goes by channel position, so callers pass as many entries as channels. The user
// matches the name and password that loginSession uses.
QJsonObject deviceConfig(const QString &id, const QString &kind, int channels, const QJsonArray &lights)
{
    return QJsonObject{{"id", id},
                       {"class", kind},
                       {"channels", channels},
                       {"channel_info", floodlightAbilities(channels)},
                       {"lights", QJsonObject{{"channels", lights}}},
                       {"media", smallMedia()},
                       {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}};
}

// The value is not held to the stated range of 1 to 100: initTestCase passes 150 on purpose.
// Without a second argument the strobe frequency is 0.
QJsonObject lightEntry(int value, int strobe = 0)
{
    return QJsonObject{{"floodlight_value", value}, {"floodlight_range", QJsonArray{1, 100}},
                       {"siren_value", 3},          {"siren_range", QJsonArray{1, 10}},
                       {"floodlight_strobe_frequency", strobe}};
}

// Text that is not a JSON object gives an empty object, so a malformed write shows up as a failed
// comparison.
QJsonObject parsedObject(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// Works on the raw text because QJsonObject does not keep the order in which keys were written. A
// quoted word counts only when a colon follows, so {"chn":0,"OperBtn":2} gives chn, OperBtn, while
// string values are passed over.
QStringList keysInOrder(const QString &text)
{
    QStringList keys;
    QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("\"(\\w+)\"\\s*:")).globalMatch(text);
    while (it.hasNext())
        keys << it.next().captured(1);
    return keys;
}

} // namespace tstvslight

class tst_PreviewVideoSettingLight : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test runs this after each data row, so every row opens a dialog of its own.
    void cleanup();
    void cleanupTestCase();

    // Parameter road, scripted device.
    void recorderLevelShowsTheReportedValue_data();
    void recorderLevelShowsTheReportedValue();
    void recorderReplyFillsTheControlsAndIsEchoed();
    void recorderLevelChoiceSendsItsValue_data();
    void recorderLevelChoiceSendsItsValue();
    void changesOfOneTickLeaveAsOneWrite_data();
    void changesOfOneTickLeaveAsOneWrite();
    void cameraChangesSetTheRecord_data();
    void cameraChangesSetTheRecord();
    void failedLoadKeepsTheTabDisabled();

    // HTTP JSON road, simulated devices.
    void cameraLightSliderTurnsTheSwitchOnWithOneSet();
    void eachChangeNamesItsOperation_data();
    void eachChangeNamesItsOperation();
    void reportedStrobeFrequencyGoesBack();
    void refusedSetShowsFailure();

    // Parameter road, simulated recorder.
    void recorderWriteReachesTheDevice();

private:
    // A dialog bound to the channel, loads started.
    PreviewVideoSetting *openDialog(DeviceIteminfo *session, int channelNo);
    // Answers the scripted device's light read with the keys given.
    void answerLightRead(const QJsonObject &reply, const char *raw = nullptr);
    // Valid only for m_recorder and m_camera, whose connection scriptedSession made. The cast is
    // unchecked, and the logged-in sessions hold another kind of connection.
    tstvslight::LightDevice *scripted(DeviceIteminfo *session) const
    {
        return static_cast<tstvslight::LightDevice *>(session->m_conn);
    }
    // Needs an open dialog: m_dialog is null before openDialog and after cleanup.
    Ui::PreviewVideoSetting *ui() const { return m_dialog->form(); }
    // Opens the dialog on a simulated device's channel and waits for its light load.
    void openLoaded(DeviceIteminfo *session, int channelNo);
    QJsonArray setsTo(const QString &device);
    QJsonObject channelLights(const QString &device, int channel);
    DeviceIteminfo *loginSession(const QString &id, qulonglong deviceId, int channels);

    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    // These five are not owned here; sessions() holds and deletes them.
    DeviceIteminfo *m_recorder = nullptr;
    DeviceIteminfo *m_camera = nullptr;
    DeviceIteminfo *m_httpCamera = nullptr;
    DeviceIteminfo *m_httpRecorder = nullptr;
    DeviceIteminfo *m_plainRecorder = nullptr;
    // Owned by the test. The dialog is given a plain pointer to its channel, so the channels must
    // outlive m_dialog; cleanup keeps that order.
    QList<ktChannelData *> m_channels;
    std::unique_ptr<PreviewVideoSetting> m_dialog;
};

void tst_PreviewVideoSettingLight::initTestCase()
{
    using namespace tstvslight;
    QVERIFY(m_dir.isValid());
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    // Installed while the session list is still empty, which is fine because findSession walks the
    // list anew at each call.
    ktChannelData::setDeviceLookup(&findSession);
    Model_MsgHelper::instance()->setShowTimes(60000, 60000);
    deviceLoginMode = 0;

    // Ids 1 and 2 here and 11 to 13 for the simulated devices share one lookup, so they must not
    // overlap.
    m_recorder = scriptedSession(1, false);
    m_camera = scriptedSession(2, true);

    // Channel 0 of the HTTP recorder reports strobe frequency 2; the plain
    // recorder's channels report light values at and around the level bounds.
    QJsonObject plain = deviceConfig(QStringLiteral("rec"), QStringLiteral("nvr"), 2,
                                     QJsonArray{lightEntry(34), lightEntry(150)});
    // Without its HTTP interface this recorder can be reached only by the parameter road.
    plain.insert(QStringLiteral("http_api"), false);
    const QJsonArray devices{
        deviceConfig(QStringLiteral("cam"), QStringLiteral("ipc"), 1, QJsonArray{lightEntry(20)}),
        deviceConfig(QStringLiteral("nvr"), QStringLiteral("nvr"), 2, QJsonArray{lightEntry(50, 2), lightEntry(50)}),
        plain};
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", devices}}), qPrintable(m_devsim.errorText()));
    m_httpCamera = loginSession(QStringLiteral("cam"), 11, 1);
    m_httpRecorder = loginSession(QStringLiteral("nvr"), 12, 2);
    m_plainRecorder = loginSession(QStringLiteral("rec"), 13, 2);
    // loginSession gives null on a timeout, so the pointers are checked before the waits below
    // dereference them.
    QVERIFY(m_httpCamera != nullptr && m_httpRecorder != nullptr && m_plainRecorder != nullptr);
    // A finished login does not yet mean that the HTTP side is known, so this is waited for
    // separately. Opening a dialog earlier could take the parameter road by mistake.
    QTRY_VERIFY_WITH_TIMEOUT(m_httpCamera->m_IsHttps != 2 && m_httpCamera->m_httpObj != nullptr,
                             TestTimeScale::ms(60000));
    QTRY_VERIFY_WITH_TIMEOUT(m_httpRecorder->m_IsHttps != 2 && m_httpRecorder->m_httpObj != nullptr,
                             TestTimeScale::ms(60000));
    QCOMPARE(m_plainRecorder->m_IsHttps, 2);
    // The recorder without an HTTP side tells its floodlight by its channel abilities.
    QTRY_VERIFY_WITH_TIMEOUT(m_plainRecorder->m_ParamWrap->supportFloodLight(0), TestTimeScale::ms(30000));
    QVERIFY(m_httpCamera->m_ParamWrap->supportFloodLight(0));
    QVERIFY(m_httpRecorder->m_ParamWrap->supportFloodLight(0));
}

// Logs in to the simulated device with the given config id. Returns null when the login does not
// finish in time; the session then still sits in sessions() and is deleted at the end.
DeviceIteminfo *tst_PreviewVideoSettingLight::loginSession(const QString &id, qulonglong deviceId, int channels)
{
    auto *session = new DeviceIteminfo(true);
    session->ID = deviceId;
    session->Name = id;
    session->Address = QStringLiteral("127.0.0.1");
    // The simulator assigns the port, so it can be asked for only after m_devsim.start() has
    // succeeded.
    session->Port = quint16(m_devsim.devicePort(id));
    session->User = QStringLiteral("admin");
    session->Password = QString::fromLatin1(tstvslight::kPassword);
    session->FactoryType = 0;
    session->ChannelNum = channels;
    // Added before the login, so the lookup already knows the session while the login runs, and a
    // failed one is still cleaned up.
    tstvslight::sessions().append(session);
    session->login(0, 1, QString());
    // The QTRY macros leave the function with a plain return, which does not compile where a
    // pointer is returned; hence qWaitFor. The parameter wrapper is part of the condition because
    // initTestCase uses it right after.
    if (!QTest::qWaitFor([session] { return session->m_LoginStatus == 1 && session->m_ParamWrap != nullptr; },
                         TestTimeScale::ms(60000)))
        return nullptr;
    return session;
}

void tst_PreviewVideoSettingLight::cleanup()
{
    // The dialog goes first because it was given a pointer to one of the channels deleted next.
    m_dialog.reset();
    qDeleteAll(m_channels);
    m_channels.clear();
}

void tst_PreviewVideoSettingLight::cleanupTestCase()
{
    // The locator's objects go while the sessions still exist, the sessions are then logged out
    // and deleted, and the lookup is removed last.
    m_locator.reset();
    for (DeviceIteminfo *session : tstvslight::sessions()) {
        // Only a session that is logged in is logged out; one whose login timed out is merely
        // deleted.
        if (session->m_conn != nullptr && session->m_LoginStatus == 1)
            session->logout(true);
    }
    qDeleteAll(tstvslight::sessions());
    tstvslight::sessions().clear();
    ktChannelData::setDeviceLookup(nullptr);
}

// Makes a fresh channel and dialog and leaves both with the test; the returned pointer is not the
// caller's to delete. A channel of an earlier call stays alive until cleanup, so a dialog being
// replaced never loses its own.
PreviewVideoSetting *tst_PreviewVideoSettingLight::openDialog(DeviceIteminfo *session, int channelNo)
{
    auto *channel = new ktChannelData;
    // Numbered by position: the first channel of a row gets 1000, and a second dialog in the same
    // row gets 1001.
    channel->setId(qulonglong(1000 + m_channels.size()));
    channel->m_deviceId = session->ID;
    channel->m_channelNo = qulonglong(channelNo);
    channel->m_online = true;
    m_channels.append(channel);
    m_dialog = std::make_unique<PreviewVideoSetting>();
    m_dialog->setChannel(session->m_conn, channel);
    return m_dialog.get();
}

// A non-null raw replaces the JSON reply, which allows answers that are not JSON at all. The reply
// is delivered to the dialog directly, as if the device object had sent it.
void tst_PreviewVideoSettingLight::answerLightRead(const QJsonObject &reply, const char *raw)
{
    const QByteArray text = raw != nullptr ? QByteArray(raw) : QJsonDocument(reply).toJson(QJsonDocument::Compact);
    QDevDataEvent event(DevOpCode::ParamGetReply, PreviewVideoSetting::LightMessage, 0, text.constData(), nullptr);
    // sendEvent returns only after the dialog has handled the event. The controls can therefore be
    // checked at once, and the local text outlives its use.
    QCoreApplication::sendEvent(m_dialog.get(), &event);
}

void tst_PreviewVideoSettingLight::openLoaded(DeviceIteminfo *session, int channelNo)
{
    openDialog(session, channelNo);
    // Every load over: the last one's completion empties the status line, so
    // a change made before it would lose its result text.
    QTRY_VERIFY_WITH_TIMEOUT(ui()->groupBox_light->isEnabled() && ui()->groupBox_rgb->isEnabled()
                                 && ui()->groupBox_name->isEnabled(),
                             TestTimeScale::ms(30000));
}

// Gives the bodies of the logged Set requests in log order. The body is a string inside the
// request's JSON and so needs a parse of its own. Tests empty the log first to count only their
// own writes.
QJsonArray tst_PreviewVideoSettingLight::setsTo(const QString &device)
{
    QJsonArray found;
    for (const QJsonValue &request : m_devsim.httpRequests(device)) {
        if (request.toObject().value("path").toString() == QLatin1String(tstvslight::kSetPath))
            found.append(QJsonDocument::fromJson(request.toObject().value("body").toString().toUtf8()).object());
    }
    return found;
}

// Asks the simulator for the state it holds, not for what was sent to it. The channel is
// zero-based; a missing one gives an empty object.
QJsonObject tst_PreviewVideoSettingLight::channelLights(const QString &device, int channel)
{
    const QJsonObject reply = m_devsim.control(QJsonObject{{"cmd", "lights"}, {"device", device}});
    return reply.value("channels").toArray().at(channel).toObject();
}

// ---- Parameter road, scripted device

void tst_PreviewVideoSettingLight::recorderLevelShowsTheReportedValue_data()
{
    QTest::addColumn<int>("reported");
    QTest::addColumn<int>("level");
    // The rows sit on both sides of each bound: 33 and 34 part low from middle, 66 and 67 part
    // middle from high. 150 shows that a value above 100 falls back to low instead of counting as
    // high.
    QTest::newRow("33: low") << 33 << 0;
    QTest::newRow("34: middle") << 34 << 1;
    QTest::newRow("66: middle") << 66 << 1;
    QTest::newRow("67: high") << 67 << 2;
    QTest::newRow("100: high") << 100 << 2;
    QTest::newRow("150, beyond the scale: low") << 150 << 0;
}

void tst_PreviewVideoSettingLight::recorderLevelShowsTheReportedValue()
{
    QFETCH(int, reported);
    QFETCH(int, level);
    // The scripted device lives through all rows, so the reads already recorded are counted and
    // skipped below.
    const int reads = scripted(m_recorder)->webGets.size();
    openDialog(m_recorder, 1);
    // The read asks for the channel's record.
    QJsonObject request;
    // The dialog may start other reads as well, so the light read is picked out by its message
    // number.
    for (const QString &text : scripted(m_recorder)->webGets.mid(reads)) {
        if (tstvslight::parsedObject(text).value("message").toInt() == 715)
            request = tstvslight::parsedObject(text);
    }
    QCOMPARE(request, (QJsonObject{{"data", ""}, {"type", 1}, {"message", 715}}));
    // The tab stays locked until the reply is in, so nobody can change and write back values that
    // were never read.
    QVERIFY(!ui()->groupBox_light->isEnabled());
    answerLightRead(QJsonObject{{"chn", 1}, {"FloodLightValue", reported}, {"FloodLightMode", 1}});
    QCOMPARE(ui()->combox_Lightlevel->currentIndex(), level);
    QVERIFY(ui()->groupBox_light->isEnabled());
    // Showing the device's state is no change: nothing waits to be written.
    const int writes = scripted(m_recorder)->webSetData.size();
    // The tick is called by hand. No event loop runs in this test, so the count cannot be
    // disturbed by a timer.
    m_dialog->setAllInfo();
    QCOMPARE(scripted(m_recorder)->webSetData.size(), writes);
}

void tst_PreviewVideoSettingLight::recorderReplyFillsTheControlsAndIsEchoed()
{
    openDialog(m_recorder, 0);
    // No siren fields: an older device; they read as 0.
    answerLightRead(QJsonObject{{"chn", 0},
                                {"FloodLightMode", 1},
                                {"FloodLightValue", 80},
                                {"FlashLight", 1},
                                {"StrobeFrequency", 2},
                                {"AudioAlarmSwitch", 1},
                                {"LineOutVolume", 6},
                                {"IntCrossSwitch", 5},
                                {"PreviewAudioEnable", 1},
                                {"PageBit", 9}});
    QCOMPARE(ui()->m_pLightControl->currentIndex(), 1);
    // 80 lies above 66 and so shows as high, index 2.
    QCOMPARE(ui()->combox_Lightlevel->currentIndex(), 2);
    QCOMPARE(ui()->combox_lightMode->currentIndex(), 1);
    QCOMPARE(ui()->combox_StrobeFrequency->currentIndex(), 2);
    QCOMPARE(ui()->m_pSirenControl->currentIndex(), 1);
    QCOMPARE(ui()->m_pSetSirenValue->value(), 6);
    QCOMPARE(ui()->m_pLabSirenValue->text(), QStringLiteral("6"));

    ui()->m_pLightControl->setCurrentIndex(0);
    // Only the light switch was operated. The brightness must go back as the reported 80 and not
    // as 90, the value that choosing the high level would send.
    m_dialog->setAllInfo();
    // An absolute count: it holds because the rows before it on this recorder are checked to write
    // nothing.
    QCOMPARE(scripted(m_recorder)->webSetData.size(), 1);
    const QString text = scripted(m_recorder)->webSetData.last();
    // The order is checked on the text, since the comparison of parsed objects below would accept
    // the keys in any order. PageBit was in the reply but is not among the keys, so it must not be
    // sent back.
    QCOMPARE(tstvslight::keysInOrder(text), tstvslight::kRecordKeys);
    const QJsonObject expected{{"chn", 0},
                               {"OperBtn", 2},
                               {"FlashLight", 1},
                               {"FloodLightMode", 0},
                               {"FloodLightValue", 80},
                               {"LineOutVolume", 6},
                               {"IntCrossSwitch", 5},
                               {"AudioAlarmSwitch", 1},
                               {"PreviewAudioEnable", 1},
                               {"SirenTime", 0},
                               {"SirenValue", 0},
                               {"SirenSwitch", 0},
                               {"StrobeFrequency", 2}};
    QCOMPARE(tstvslight::parsedObject(text), expected);
    // The header travels apart from the record: the same message number as the read, but type 0
    // instead of 1.
    QCOMPARE(tstvslight::parsedObject(scripted(m_recorder)->webSetHeaders.last()),
             (QJsonObject{{"type", 0}, {"message", 715}}));
}

void tst_PreviewVideoSettingLight::recorderLevelChoiceSendsItsValue_data()
{
    QTest::addColumn<int>("reported");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<int>("sent");
    // The reported values are chosen so that the level really changes: 95 shows as high before low
    // or middle is picked, and 10 shows as low before high is picked. Setting an index that is
    // already current would signal nothing, and nothing would be written.
    QTest::newRow("middle: 70") << 95 << 1 << 70;
    QTest::newRow("low: 40") << 95 << 0 << 40;
    QTest::newRow("high: 90") << 10 << 2 << 90;
}

void tst_PreviewVideoSettingLight::recorderLevelChoiceSendsItsValue()
{
    QFETCH(int, reported);
    QFETCH(int, chosen);
    QFETCH(int, sent);
    openDialog(m_recorder, 0);
    answerLightRead(QJsonObject{{"FloodLightValue", reported}, {"FlashLight", 1}, {"StrobeFrequency", 2}});
    // Earlier tests and rows have left their writes in the list, so only the increase is compared.
    const int writes = scripted(m_recorder)->webSetData.size();
    ui()->combox_Lightlevel->setCurrentIndex(chosen);
    m_dialog->setAllInfo();
    QCOMPARE(scripted(m_recorder)->webSetData.size(), writes + 1);
    const QJsonObject written = tstvslight::parsedObject(scripted(m_recorder)->webSetData.last());
    QCOMPARE(written.value("FloodLightValue").toInt(), sent);
    // The fields not operated must survive the write with the reported values, not fall back to
    // defaults.
    QCOMPARE(written.value("FlashLight").toInt(), 1);
    QCOMPARE(written.value("StrobeFrequency").toInt(), 2);
}

void tst_PreviewVideoSettingLight::changesOfOneTickLeaveAsOneWrite_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("statusText");
    // The second number is the language table id of the status text expected for that result.
    QTest::newRow("the device takes it") << 0 << 18;
    QTest::newRow("the device refuses it") << -1 << 17;
}

void tst_PreviewVideoSettingLight::changesOfOneTickLeaveAsOneWrite()
{
    QFETCH(int, result);
    QFETCH(int, statusText);
    // An empty text would let the last comparison succeed on an empty status line.
    QVERIFY(!LanguageTable::text(statusText).isEmpty());
    openDialog(m_recorder, 0);
    answerLightRead(QJsonObject{{"chn", 0}, {"FloodLightValue", 90}});
    // Created after the load, so it records only what the changes and the reply cause.
    QSignalSpy closable(m_dialog.get(), &Widget_DialogBase::doneClose);
    const int writes = scripted(m_recorder)->webSetData.size();

    ui()->m_pLightControl->setCurrentIndex(1);
    ui()->combox_lightMode->setCurrentIndex(1);
    ui()->m_pSirenControl->setCurrentIndex(1);
    ui()->combox_StrobeFrequency->setCurrentIndex(2);
    QVERIFY(!closable.isEmpty());
    // An unsent change holds the dialog open: doneClose reports false until the device has
    // answered.
    QCOMPARE(closable.last().at(0).toBool(), false);
    // The four changes are only collected so far; a write for each of them would show here.
    QCOMPARE(scripted(m_recorder)->webSetData.size(), writes);

    m_dialog->setAllInfo();
    QCOMPARE(scripted(m_recorder)->webSetData.size(), writes + 1);
    const QJsonObject written = tstvslight::parsedObject(scripted(m_recorder)->webSetData.last());
    QCOMPARE(written.value("FloodLightMode").toInt(), 1);
    QCOMPARE(written.value("FlashLight").toInt(), 1);
    QCOMPARE(written.value("AudioAlarmSwitch").toInt(), 1);
    QCOMPARE(written.value("StrobeFrequency").toInt(), 2);
    QCOMPARE(written.value("FloodLightValue").toInt(), 90);
    // The siren switch was operated after the light switch.
    QCOMPARE(written.value("OperBtn").toInt(), 1);
    // Nothing is left for the next tick.
    m_dialog->setAllInfo();
    QCOMPARE(scripted(m_recorder)->webSetData.size(), writes + 1);

    // Drops the earlier signals, so that the true expected below can come only from the reply.
    closable.clear();
    QDevDataEvent reply(DevOpCode::ParamSetReply, PreviewVideoSetting::LightMessage, result, "", nullptr);
    QCoreApplication::sendEvent(m_dialog.get(), &reply);
    QVERIFY(!closable.isEmpty());
    // Refused or taken, the answer lets the dialog close again; only the status text differs.
    QCOMPARE(closable.last().at(0).toBool(), true);
    QCOMPARE(ui()->mInfoLabel->text(), LanguageTable::text(statusText));
}

void tst_PreviewVideoSettingLight::cameraChangesSetTheRecord_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("value");
    QTest::addColumn<QJsonObject>("expected");
    // The two switch columns give the index that each combo box must show after the change, so the
    // rows also prove that the light controls leave the siren alone and the reverse.
    QTest::addColumn<int>("lightSwitch");
    QTest::addColumn<int>("sirenSwitch");

    // The switch is operated alone, so the brightness goes out as the 25 that was reported.
    QTest::newRow("light switch on")
        << "light switch" << 1 << QJsonObject{{"OperBtn", 2}, {"FloodLightMode", 1}, {"FloodLightValue", 25}} << 1
        << 0;
    QTest::newRow("light slider while the switch shows off: the switch follows")
        << "light slider" << 55 << QJsonObject{{"OperBtn", 2}, {"FloodLightMode", 1}, {"FloodLightValue", 55}} << 1
        << 0;
    // The switch and the slider of the siren differ in the record: the switch leaves SirenSwitch
    // at 0 and sends the reported volume 4, while the slider row expects SirenSwitch 1 and the new
    // volume 7.
    QTest::newRow("siren switch on")
        << "siren switch" << 1
        << QJsonObject{{"OperBtn", 1}, {"AudioAlarmSwitch", 1}, {"SirenSwitch", 0}, {"LineOutVolume", 4}} << 0 << 1;
    QTest::newRow("siren slider while the switch shows off: the switch follows")
        << "siren slider" << 7
        << QJsonObject{{"OperBtn", 1}, {"AudioAlarmSwitch", 1}, {"SirenSwitch", 1}, {"LineOutVolume", 7}} << 0 << 1;
}

void tst_PreviewVideoSettingLight::cameraChangesSetTheRecord()
{
    QFETCH(QString, control);
    QFETCH(int, value);
    QFETCH(QJsonObject, expected);
    QFETCH(int, lightSwitch);
    QFETCH(int, sirenSwitch);
    openDialog(m_camera, 0);
    // A camera shows its brightness as the plain number on a slider, where the recorder shows one
    // of three levels.
    answerLightRead(QJsonObject{{"FloodLightMode", 0}, {"FloodLightValue", 25}, {"LineOutVolume", 4}});
    QCOMPARE(ui()->m_pSetLightValue->value(), 25);
    QCOMPARE(ui()->m_pLabLightValue->text(), QStringLiteral("25"));
    const int writes = scripted(m_camera)->webSetData.size();

    if (control == QLatin1String("light switch"))
        ui()->m_pLightControl->setCurrentIndex(value);
    else if (control == QLatin1String("light slider"))
        ui()->m_pSetLightValue->setValue(value);
    else if (control == QLatin1String("siren switch"))
        ui()->m_pSirenControl->setCurrentIndex(value);
    else
        ui()->m_pSetSirenValue->setValue(value);
    // Checked before the tick: a switch follows its slider at once in the dialog, not only in the
    // record that is written.
    QCOMPARE(ui()->m_pLightControl->currentIndex(), lightSwitch);
    QCOMPARE(ui()->m_pSirenControl->currentIndex(), sirenSwitch);
    if (control == QLatin1String("light slider"))
        QCOMPARE(ui()->m_pLabLightValue->text(), QString::number(value));
    if (control == QLatin1String("siren slider"))
        QCOMPARE(ui()->m_pLabSirenValue->text(), QString::number(value));

    m_dialog->setAllInfo();
    QCOMPARE(scripted(m_camera)->webSetData.size(), writes + 1);
    const QJsonObject written = tstvslight::parsedObject(scripted(m_camera)->webSetData.last());
    // Only the keys named in the row are compared; the rest of the record is free to differ. A
    // failure reports the key concerned.
    for (auto it = expected.constBegin(); it != expected.constEnd(); ++it)
        QVERIFY2(written.value(it.key()) == it.value(), qPrintable(it.key()));
}

void tst_PreviewVideoSettingLight::failedLoadKeepsTheTabDisabled()
{
    openDialog(m_recorder, 0);
    // The event still carries result 0, so the dialog has to recognise the failure from the text
    // itself.
    answerLightRead(QJsonObject(), "err");
    QVERIFY(!ui()->groupBox_light->isEnabled());
}

// ---- HTTP JSON road, simulated devices

void tst_PreviewVideoSettingLight::cameraLightSliderTurnsTheSwitchOnWithOneSet()
{
    // Empties the request log, so that the Get found below belongs to this dialog.
    m_devsim.httpRequests(QStringLiteral("cam"), true);
    openLoaded(m_httpCamera, 0);
    // The Get asked for the channel by its key.
    QJsonObject get;
    for (const QJsonValue &request : m_devsim.httpRequests(QStringLiteral("cam"))) {
        if (request.toObject().value("path").toString() == QLatin1String(tstvslight::kGetPath))
            get = QJsonDocument::fromJson(request.toObject().value("body").toString().toUtf8()).object();
    }
    // Channels are named from 1 on this road: channel 0 is asked for as CH1.
    QCOMPARE(get, (QJsonObject{{"data", QJsonObject{{"channel", "CH1"}}}}));
    QCOMPARE(ui()->m_pLightControl->currentIndex(), 0);
    QCOMPARE(ui()->m_pSetLightValue->value(), 20);
    // The log is emptied again once loading is over, so the count of Sets starts with the slider.
    m_devsim.httpRequests(QStringLiteral("cam"), true);

    // Moving the slider from 20 to 80 also flips the switch. Those are two control changes, and
    // the test wants them in a single Set.
    ui()->m_pSetLightValue->setValue(80);
    QCOMPARE(ui()->m_pLightControl->currentIndex(), 1);
    // The Set travels over the network, so the device's own state is polled; once it holds 80, the
    // request is in the log and can be counted.
    QTRY_COMPARE_WITH_TIMEOUT(channelLights("cam", 0).value("floodlight_value").toInt(), 80, TestTimeScale::ms(30000));
    QVERIFY(channelLights("cam", 0).value("floodlight_switch").toBool());
    const QJsonArray sets = setsTo(QStringLiteral("cam"));
    QCOMPARE(sets.size(), 1);
    const QJsonObject body = sets.at(0).toObject();
    QCOMPARE(body.value("version").toString(), QStringLiteral("1.0"));
    const QJsonObject data = body.value("data").toObject();
    QCOMPARE(data.value("operation_type").toString(), QStringLiteral("Floodlight"));
    QCOMPARE(data.value("floodlight_switch").toBool(), true);
    QCOMPARE(data.value("floodlight_value").toInt(), 80);
    // What the device reported and the dialog does not show goes back as it came.
    QCOMPARE(data.value("channel").toString(), QStringLiteral("CH1"));
    QVERIFY(data.value("floodlight_value_range").isObject());
    QTRY_COMPARE_WITH_TIMEOUT(ui()->mInfoLabel->text(), LanguageTable::text(18), TestTimeScale::ms(30000));
}

void tst_PreviewVideoSettingLight::eachChangeNamesItsOperation_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("sent");
    // The slider row looks at the switch key, not at the value: moving the slider has to turn the
    // siren on as well.
    QTest::newRow("siren slider") << "siren slider" << "AudioAlarm" << "audioAlarm_switch" << QJsonValue(true);
    QTest::newRow("strobe frequency") << "strobe frequency" << "Floodlight" << "floodlight_strobe_frequency"
                                      << QJsonValue(1);
    QTest::newRow("light mode") << "light mode" << "Floodlight" << "floodlight_mode" << QJsonValue(1);
    // Relies on the first row having left the siren on in the simulated device; run alone, it
    // finds nothing to switch off.
    QTest::newRow("siren switch") << "siren switch" << "AudioAlarm" << "audioAlarm_switch" << QJsonValue(false);
}

void tst_PreviewVideoSettingLight::eachChangeNamesItsOperation()
{
    QFETCH(QString, control);
    QFETCH(QString, operation);
    QFETCH(QString, key);
    QFETCH(QJsonValue, sent);
    // Channel 1 is used here and channel 0 in reportedStrobeFrequencyGoesBack, so the strobe
    // frequency written by these rows does not disturb the 2 expected there.
    openLoaded(m_httpRecorder, 1);
    m_devsim.httpRequests(QStringLiteral("nvr"), true);
    // The rows run in order on one channel: the siren starts off, light mode
    // and strobe frequency at 0, and the siren switch row finds the siren on.
    if (control == QLatin1String("siren slider")) {
        QCOMPARE(ui()->m_pSirenControl->currentIndex(), 0);
        // The device reports a siren value of 3, so 6 is a real change of the slider.
        ui()->m_pSetSirenValue->setValue(6);
    } else if (control == QLatin1String("strobe frequency")) {
        ui()->combox_StrobeFrequency->setCurrentIndex(1);
    } else if (control == QLatin1String("light mode")) {
        ui()->combox_lightMode->setCurrentIndex(1);
    } else {
        ui()->m_pSirenControl->setCurrentIndex(0);
    }
    // Gives the data part of the newest Set, or an empty object while none has arrived, which
    // makes it usable as a poll condition.
    const auto lastSet = [this] {
        const QJsonArray sets = setsTo(QStringLiteral("nvr"));
        return sets.isEmpty() ? QJsonObject() : sets.last().toObject().value("data").toObject();
    };
    QTRY_VERIFY_WITH_TIMEOUT(!lastSet().isEmpty(), TestTimeScale::ms(30000));
    QCOMPARE(lastSet().value("operation_type").toString(), operation);
    QCOMPARE(lastSet().value(key), sent);
    // A logged request need not have taken effect yet, so the simulator's state is polled too. The
    // remembered operation is read after that.
    QTRY_COMPARE_WITH_TIMEOUT(channelLights("nvr", 1).value(key), sent, TestTimeScale::ms(30000));
    QCOMPARE(channelLights("nvr", 1).value("last_operation").toString(), operation);
}

void tst_PreviewVideoSettingLight::reportedStrobeFrequencyGoesBack()
{
    openLoaded(m_httpRecorder, 0);
    // The 2 comes from the entry lightEntry(50, 2) in initTestCase.
    QCOMPARE(ui()->combox_StrobeFrequency->currentIndex(), 2);
    m_devsim.httpRequests(QStringLiteral("nvr"), true);
    // Flips whatever state is shown, so there is a change to send whichever way the switch stands.
    ui()->m_pLightControl->setCurrentIndex(ui()->m_pLightControl->currentIndex() == 0 ? 1 : 0);
    QTRY_COMPARE_WITH_TIMEOUT(setsTo(QStringLiteral("nvr")).size(), 1, TestTimeScale::ms(30000));
    const QJsonObject data = setsTo(QStringLiteral("nvr")).at(0).toObject().value("data").toObject();
    // The strobe frequency was not touched, so the reported 2 must be in the Set; sending 0
    // instead would wipe the device's setting.
    QCOMPARE(data.value("floodlight_strobe_frequency").toInt(), 2);
    QCOMPARE(data.value("operation_type").toString(), QStringLiteral("Floodlight"));
    // The success text tells that the reply is in, so the state read next is the state after the
    // Set.
    QTRY_COMPARE_WITH_TIMEOUT(ui()->mInfoLabel->text(), LanguageTable::text(18), TestTimeScale::ms(30000));
    QCOMPARE(channelLights("nvr", 0).value("floodlight_strobe_frequency").toInt(), 2);
}

void tst_PreviewVideoSettingLight::refusedSetShowsFailure()
{
    QVERIFY(!LanguageTable::text(17).isEmpty());
    openLoaded(m_httpCamera, 0);
    // The refusal comes with HTTP status 200, so the dialog must judge by the result in the body
    // and not by the status.
    QVERIFY(m_devsim.scriptHttp(QStringLiteral("cam"), QLatin1String(tstvslight::kSetPath), 200,
                                QJsonObject{{"result", "fail"}}));
    ui()->m_pSirenControl->setCurrentIndex(ui()->m_pSirenControl->currentIndex() == 0 ? 1 : 0);
    QTRY_COMPARE_WITH_TIMEOUT(ui()->mInfoLabel->text(), LanguageTable::text(17), TestTimeScale::ms(30000));
    // The operator's choice stays; nothing is read again.
    QVERIFY(ui()->groupBox_light->isEnabled());
    // The script would otherwise keep answering later Sets to this camera with a failure.
    QVERIFY(m_devsim.clearHttpScript(QStringLiteral("cam"), QLatin1String(tstvslight::kSetPath)));
}

// ---- Parameter road, simulated recorder

void tst_PreviewVideoSettingLight::recorderWriteReachesTheDevice()
{
    openLoaded(m_plainRecorder, 0);
    // Its channel ability bit offers the tab.
    QCOMPARE(ui()->tabWidget->count(), 3);
    // Channel 0 reports 34: middle.
    QCOMPARE(ui()->combox_Lightlevel->currentIndex(), 1);
    // The four changes go out together in the one tick below. The light switch comes last and no
    // siren control is touched, so OperBtn is the floodlight's.
    ui()->combox_Lightlevel->setCurrentIndex(2);
    ui()->combox_StrobeFrequency->setCurrentIndex(1);
    ui()->combox_lightMode->setCurrentIndex(1);
    ui()->m_pLightControl->setCurrentIndex(1);
    m_dialog->setAllInfo();
    // Fetches the record that the simulated device holds for channel 0. A failed read or an empty
    // list gives an empty array, which the size check then catches.
    const auto record = [this] {
        QByteArray device;
        QList<QByteArray> records;
        return m_devsim.readParam(QStringLiteral("rec"), 715, device, records) && !records.isEmpty()
                   ? records.at(0)
                   : QByteArray();
    };
    // The status text shows that the device has answered; a record read before that could still be
    // the old one.
    QTRY_COMPARE_WITH_TIMEOUT(ui()->mInfoLabel->text(), LanguageTable::text(18), TestTimeScale::ms(30000));
    const QByteArray written = record();
    // Must come first: a failed comparison ends the test here, so the fixed offsets below are
    // never read past the end of a short record.
    QCOMPARE(written.size(), 64);
    QCOMPARE(int(written.at(13)), 1);  // FloodLightMode: on
    QCOMPARE(int(written.at(14)), 90); // FloodLightValue: high
    QCOMPARE(int(written.at(16)), 1);  // FlashLight: the light mode
    QCOMPARE(int(written.at(22)), 2);  // OperBtn: floodlight
    QCOMPARE(int(written.at(42)), 1);  // StrobeFrequency

    // Read back by a new dialog.
    m_dialog.reset();
    openLoaded(m_plainRecorder, 0);
    // The device now reports 90, which is above 66 and so shows as high; it was middle with 34
    // before.
    QCOMPARE(ui()->combox_Lightlevel->currentIndex(), 2);
    QCOMPARE(ui()->combox_StrobeFrequency->currentIndex(), 1);
    QCOMPARE(ui()->combox_lightMode->currentIndex(), 1);
    QCOMPARE(ui()->m_pLightControl->currentIndex(), 1);
}

QTEST_MAIN(tst_PreviewVideoSettingLight)
#include "tst_previewvideosetting_light.moc"
