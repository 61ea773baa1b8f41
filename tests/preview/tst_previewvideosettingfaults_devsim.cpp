// The live channel settings dialog against simulated devices, through the
// real device object, HTTP client, parameter road and live stream: what the
// operator is told when a device answers badly or not at all. A recorder with
// the HTTP JSON interface (a floodlight on every channel) and a camera
// without it (pages 573, 508 and 715). Each load that fails ends the loading
// with the status line's error text and the close button enabled again; a
// set the device refuses ends with the failure text; a channel without video
// gives no picture and a disabled dialog.
#include "comm/deviceiteminfo.h"
#include "comm/httpobj.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/iconhelper.h"
#include "model/ktchanneldata.h"
#include "preview/panels/previewvideosetting.h"
#include "preview/panels/previewvideosetting_ui.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"
#include "widgets/inputs/ktxpcombobox.h"
#include "devsimrecordersession.h"
#include "support/basequeries.h"
#include "support/devsimprocess.h"
#include "support/testtimescale.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <memory>

namespace tstsettingdevsim {

// Both simulated devices are configured with this password and login() uses the same constant, so
// the two sides cannot drift apart.
const char kPassword[] = "Colour#2026";

// The sessions by device ID: 1 the recorder, 2 the camera.
QList<DeviceIteminfo *> &sessions()
{
    // A function-local static, built on first use and returned by reference, so every caller works
    // on the same list. The entries are raw pointers: login() appends them and cleanupTestCase()
    // deletes them.
    static QList<DeviceIteminfo *> list;
    return list;
}

// Installed in initTestCase() as the device lookup of ktChannelData. An ID that no session carries
// gives null; with the two logins here only 1 and 2 are found.
DeviceIteminfo *findSession(qulonglong deviceId)
{
    for (DeviceIteminfo *session : sessions()) {
        if (session->ID == deviceId)
            return session;
    }
    return nullptr;
}

// How far the recorder's HTTP clock runs ahead of the wall clock, in seconds.
std::atomic<int> &httpClockAhead()
{
    // The clock handed to the recorder's HTTP object reads this value on each call, so a test
    // moves that clock just by storing a number. Being atomic, it may be read on another thread
    // than the one that stores it.
    static std::atomic<int> seconds{0};
    return seconds;
}

// Shared by both device configurations. The clip is tiny: 5 frames a second over a 2 second loop
// makes 10 frames per stream.
QJsonObject smallMedia()
{
    return QJsonObject{{"main", QJsonObject{{"width", 320}, {"height", 180}, {"bitrate", 200000}}},
                       {"sub", QJsonObject{{"width", 160}, {"height", 90}, {"bitrate", 100000}}},
                       {"fps", 5},
                       {"loop_seconds", 2}};
}

// The channel count stands here three times: in "channels", in the loop bound that fills both
// arrays, and in the count initTestCase() passes to login(). All three are 4 and have to change
// together.
QJsonObject recorderConfig()
{
    QJsonArray channelInfo;
    QJsonArray lights;
    for (int i = 0; i < 4; ++i) {
        channelInfo.append(QJsonObject{{"ability", QJsonArray{"Mainstream", "Substream", "Floodlight", "AudioAlarm"}}});
        lights.append(QJsonObject{{"floodlight", true}, {"siren", true}});
    }
    return QJsonObject{{"id", "nvr"},
                       {"class", "nvr"},
                       {"channels", 4},
                       {"channel_info", channelInfo},
                       {"lights", QJsonObject{{"channels", lights}}},
                       {"media", smallMedia()},
                       {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}};
}

// Floodlight and siren by its control bits, no web side.
QJsonObject cameraConfig()
{
    // JSON numbers are doubles and QJsonValue has no unsigned constructor, hence the casts.
    // Nothing is lost by them: bits 27 and 28 together are 134217728 + 268435456 = 402653184, far
    // below the 2^53 up to which a double holds each integer exactly.
    return QJsonObject{
        {"id", "cam"},
        {"class", "ipc"},
        {"channels", 1},
        {"http_api", false},
        {"capabilities", QJsonObject{{"PageControl2", double((1u << 27) | (1u << 28))},
                                     {"ControlBitArray", QJsonArray{0, 0, 0, 0, double(1u << 28), 0, 0, 0}}}},
        {"lights", QJsonObject{{"channels", QJsonArray{QJsonObject{{"floodlight", true}}}}}},
        {"media", smallMedia()},
        {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}};
}

// Gives an empty string while there is no helper or no popup yet, so a caller can poll it from the
// start. For the same reason an expected text must be known to be non-empty before it is compared
// with this.
QString noticeText()
{
    Model_MsgHelper *notices = Model_MsgHelper::instance();
    return notices != nullptr && notices->popupWindow() != nullptr ? notices->popupWindow()->textLabel()->text()
                                                                    : QString();
}

} // namespace tstsettingdevsim

// Qt Test runs initTestCase() once, then init(), one data row and cleanup() for each row, and
// cleanupTestCase() at the end. The logged-in sessions and the simulator therefore live through
// all rows, while the dialog, its spy and the scripted answers belong to a single row.
class tst_PreviewVideoSettingFaultsDevsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void failedLoadEndsLoadingWithError_data();
    void failedLoadEndsLoadingWithError();
    void refusedSetEndsWithFailureText_data();
    void refusedSetEndsWithFailureText();
    void channelWithoutVideoDisablesTheDialog();

private:
    // Returns null when the login does not complete in time. The session is in sessions() even
    // then, so the caller never deletes it.
    DeviceIteminfo *login(const QString &id, qulonglong deviceId, int channels);
    // Opens the dialog on a channel (from 0) of the device, as the live cell
    // does (without running it modally).
    void openDialog(const QString &device, int channel);
    // Whether the close button was last enabled.
    bool closeEnabled() const
    {
        // A spy that has recorded nothing counts as "not enabled", so waiting on this cannot
        // succeed before the dialog has reported at least once. Only the latest signal counts:
        // after false, true the result is true.
        return !m_closeSpy->isEmpty() && m_closeSpy->last().value(0).toBool();
    }
    QString statusText() const { return m_dialog->form()->mInfoLabel->text(); }
    int requestsTo(const QString &device, const QString &path);
    // Which of the three groups are enabled, for a failure's message.
    QString groupStates() const
    {
        // Builds text such as "groupBox_name on, groupBox_rgb off, groupBox_light on"; a group
        // that findChild() does not find is reported as "none" instead of being dereferenced.
        QStringList states;
        for (const char *name : {"groupBox_name", "groupBox_rgb", "groupBox_light"}) {
            const auto *group = m_dialog->findChild<QGroupBox *>(QLatin1String(name));
            states << QStringLiteral("%1 %2").arg(QLatin1String(name), group == nullptr ? QStringLiteral("none")
                                                                      : group->isEnabled() ? QStringLiteral("on")
                                                                                           : QStringLiteral("off"));
        }
        return states.join(QStringLiteral(", "));
    }

    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    QList<ktChannelData *> m_channels;
    // Declared before the spy that watches it. Members are destroyed in reverse order, so the spy
    // goes first here too, as in cleanup().
    std::unique_ptr<PreviewVideoSetting> m_dialog;
    std::unique_ptr<QSignalSpy> m_closeSpy;
    // HTTP paths given a scripted answer by the current row; cleanup() takes the scripts back so
    // that the next row's load gets normal answers.
    QStringList m_scriptedPaths;
};

void tst_PreviewVideoSettingFaultsDevsim::initTestCase()
{
    using namespace tstsettingdevsim;
    QVERIFY(m_dir.isValid());
    // With the environment variable unset the path would begin at "/resources". The result of the
    // load is not checked here; the tests notice a missing table because they require each
    // expected text to be non-empty first.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // The driver has to be registered before the next step opens the database copy in the
    // temporary directory.
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    deviceLoginMode = 0;
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    ktChannelData::setDeviceLookup(&findSession);
    createMapIconsAndImages();
    Model_MsgHelper::instance()->setShowTimes(60000, 60000);
    // The simulator must be running before the logins below, because login() asks it for each
    // device's port.
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{recorderConfig(), cameraConfig()}}}),
             qPrintable(m_devsim.errorText()));

    DeviceIteminfo *recorder = login(QStringLiteral("nvr"), 1, 4);
    QVERIFY(recorder != nullptr);
    // login() waits only for the login status and the parameter object. The HTTP side is waited
    // for separately, since the next line dereferences m_httpObj.
    QTRY_VERIFY_WITH_TIMEOUT(recorder->m_IsHttps != 2 && recorder->m_httpObj != nullptr, TestTimeScale::ms(60000));
    recorder->m_httpObj->setClock([] { return QDateTime::currentDateTime().addSecs(httpClockAhead()); });
    DeviceIteminfo *camera = login(QStringLiteral("cam"), 2, 1);
    QVERIFY(camera != nullptr);
    // The value 2 is the one the recorder had to leave behind above. Here it must hold, as the
    // "cam" rows expect the dialog to use the parameter pages and not HTTP.
    QCOMPARE(camera->m_IsHttps, 2);
}

DeviceIteminfo *tst_PreviewVideoSettingFaultsDevsim::login(const QString &id, qulonglong deviceId, int channels)
{
    DeviceIteminfo *session = newDevsimRecorderSession(m_devsim, tstsettingdevsim::kPassword, channels);
    // ID, name and port are filled in before login() is called. The ID is what findSession()
    // matches and the name is what openDialog() matches.
    session->ID = deviceId;
    session->Name = id;
    session->Port = quint16(m_devsim.devicePort(id));
    tstsettingdevsim::sessions().append(session);
    session->login(0, 1, QString());
    // qWaitFor() keeps the event loop running while it polls, so events that complete the login
    // can be delivered on this thread.
    if (!QTest::qWaitFor([session] { return session->m_LoginStatus == 1 && session->m_ParamWrap != nullptr; },
                         TestTimeScale::ms(60000)))
        return nullptr;
    // Channel IDs are the device ID times 1000 plus the index: the recorder gets 1000 to 1003, the
    // camera 2000. The number counts from 0 but the name from 1, so index 1 of the recorder is
    // "nvr-2".
    for (int i = 0; i < channels; ++i) {
        auto *channel = new ktChannelData;
        channel->setId(qulonglong(deviceId * 1000 + quint64(i)));
        channel->m_deviceId = deviceId;
        channel->m_channelNo = qulonglong(i);
        channel->m_streamType = 1;
        channel->m_previewStatus = 1;
        channel->m_online = true;
        channel->setName(QStringLiteral("%1-%2").arg(id).arg(i + 1));
        // m_channels owns the object and m_ChnList only borrows it. Appending in index order is
        // what lets openDialog() use a channel number as a list position.
        m_channels.append(channel);
        session->m_ChnList.append(channel);
    }
    return session;
}

void tst_PreviewVideoSettingFaultsDevsim::init()
{
    tstsettingdevsim::httpClockAhead() = 0;
    // The popup outlives a row, so its last text would too. Without clearing it, a notice from an
    // earlier row could satisfy or spoil this row's check.
    if (Model_MsgHelper::instance()->popupWindow() != nullptr)
        Model_MsgHelper::instance()->popupWindow()->textLabel()->clear();
    m_devsim.httpRequests(QStringLiteral("nvr"), true);
}

void tst_PreviewVideoSettingFaultsDevsim::cleanup()
{
    // The spy is dropped before the dialog it observes. The dialog in turn goes before the
    // sessions, whose connection and channel it was given.
    m_closeSpy.reset();
    m_dialog.reset();
    // Clears on the recorder only, which is enough because the rows with a path are all "nvr"
    // rows. A row that scripts a path on another device would need its device remembered as well.
    for (const QString &path : qAsConst(m_scriptedPaths))
        m_devsim.clearHttpScript(QStringLiteral("nvr"), path);
    m_scriptedPaths.clear();
    tstsettingdevsim::httpClockAhead() = 0;
}

void tst_PreviewVideoSettingFaultsDevsim::cleanupTestCase()
{
    m_locator.reset();
    for (DeviceIteminfo *session : tstsettingdevsim::sessions()) {
        // The channels are deleted through m_channels below, so the borrowed pointers are taken
        // out of the session before it is logged out and deleted.
        session->m_ChnList.clear();
        if (session->m_conn != nullptr)
            session->logout(true);
    }
    qDeleteAll(tstsettingdevsim::sessions());
    tstsettingdevsim::sessions().clear();
    // Runs after the sessions are gone, so no session is left holding one of these channels.
    qDeleteAll(m_channels);
    m_channels.clear();
    ktChannelData::setDeviceLookup(nullptr);
}

void tst_PreviewVideoSettingFaultsDevsim::openDialog(const QString &device, int channel)
{
    DeviceIteminfo *session = nullptr;
    for (DeviceIteminfo *candidate : tstsettingdevsim::sessions()) {
        if (candidate->Name == device)
            session = candidate;
    }
    QVERIFY(session != nullptr);
    m_dialog = std::make_unique<PreviewVideoSetting>();
    // The spy is attached before setChannel(), so it also records a doneClose sent from within
    // that call. The load test relies on this when it reads the first recorded value right after
    // opening.
    m_closeSpy = std::make_unique<QSignalSpy>(m_dialog.get(), &Widget_DialogBase::doneClose);
    m_dialog->setChannel(session->m_conn, session->m_ChnList.at(channel));
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
}

int tst_PreviewVideoSettingFaultsDevsim::requestsTo(const QString &device, const QString &path)
{
    // Counts exact matches of the whole path in the simulator's request log; a path that only
    // begins the same is not counted.
    int count = 0;
    for (const QJsonValue &request : m_devsim.httpRequests(device)) {
        if (request.toObject().value(QLatin1String("path")).toString() == path)
            ++count;
    }
    return count;
}

// HTTP rows carry a path and page 0, parameter page rows an empty path and the page number. The
// last column names the group that must stay disabled because its values did not arrive.
void tst_PreviewVideoSettingFaultsDevsim::failedLoadEndsLoadingWithError_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("path");
    // "500" (no body), "500 reason" (a JSON body), "text" (a body that is no JSON), "silent" (never answered),
    // "refused" (the parameter page answers failure).
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("page");
    // Notice 1515 is shown for the colour and light requests.
    QTest::addColumn<bool>("notice");
    QTest::addColumn<QString>("stillDisabled");

    const QString range = QStringLiteral("/API/ChannelConfig/Color/Range");
    const QString get = QStringLiteral("/API/ChannelConfig/Color/Get");
    const QString light = QStringLiteral("/API/PreviewChannel/Floodlight2AudioAlarm/Get");
    const QString osd = QStringLiteral("/API/ChannelConfig/OSD/Get");
    const QString rgb = QStringLiteral("groupBox_rgb");
    QTest::newRow("colour range answers 500") << "nvr" << range << "500" << 0 << true << rgb;
    // A failure the device explains in JSON is read as an answer without values.
    QTest::newRow("colour range answers 500 with a reason") << "nvr" << range << "500 reason" << 0 << false << rgb;
    QTest::newRow("colour values answer a text") << "nvr" << get << "text" << 0 << true << rgb;
    QTest::newRow("colour values never answered") << "nvr" << get << "silent" << 0 << true << rgb;
    QTest::newRow("floodlight answers 500") << "nvr" << light << "500" << 0 << true
                                            << QStringLiteral("groupBox_light");
    QTest::newRow("on-screen text answers a text") << "nvr" << osd << "text" << 0 << false
                                                   << QStringLiteral("groupBox_name");
    QTest::newRow("colour page refused") << "cam" << QString() << "refused" << 508 << false << rgb;
    QTest::newRow("light page refused") << "cam" << QString() << "refused" << 715 << false
                                        << QStringLiteral("groupBox_light");
    QTest::newRow("on-screen text page refused") << "cam" << QString() << "refused" << 573 << false
                                                 << QStringLiteral("groupBox_name");
}

void tst_PreviewVideoSettingFaultsDevsim::failedLoadEndsLoadingWithError()
{
    QFETCH(QString, device);
    QFETCH(QString, path);
    QFETCH(QString, fault);
    QFETCH(int, page);
    QFETCH(bool, notice);
    QFETCH(QString, stillDisabled);

    // The fault is set up before the dialog is opened, because opening starts the load. Strings
    // not matched by a branch fall through to the parameter page failure, so a misspelt fault in
    // the table would end up there.
    if (fault == QLatin1String("500")) {
        QVERIFY(m_devsim.scriptHttp(device, path, 500, QJsonValue()));
    } else if (fault == QLatin1String("500 reason")) {
        QVERIFY(m_devsim.scriptHttp(device, path, 500, QJsonObject{{"result", "error"}, {"reason", "busy"}}));
    } else if (fault == QLatin1String("text")) {
        QVERIFY(m_devsim.scriptHttp(device, path, 200, QJsonValue(QStringLiteral("<html>busy</html>"))));
    } else if (fault == QLatin1String("silent")) {
        QVERIFY(m_devsim.scriptHttpNoAnswer(device, path));
    } else {
        QVERIFY(m_devsim.failNextParam(device, page, 0));
    }
    // Only the parameter page rows have an empty path, and they leave no HTTP script behind to
    // clear.
    if (!path.isEmpty())
        m_scriptedPaths << path;

    openDialog(device, 0);
    // While loading, the close button is disabled.
    QVERIFY(!m_closeSpy->isEmpty());
    QCOMPARE(m_closeSpy->first().value(0).toBool(), false);
    if (fault == QLatin1String("silent")) {
        // The request must have reached the device before the clock is moved, so that it is this
        // pending request that runs out. Moving the clock by 25 s passes the 20 s limit at once
        // instead of waiting for it in real time.
        QTRY_VERIFY_WITH_TIMEOUT(requestsTo(device, path) > 0, TestTimeScale::ms(30000));
        QVERIFY(!closeEnabled());
        // The request's 20 s run out on the HTTP client's clock.
        tstsettingdevsim::httpClockAhead() = 25;
    }

    QTRY_VERIFY_WITH_TIMEOUT(closeEnabled(), TestTimeScale::ms(60000));
    // If the language table lacked this entry, an empty status line would equal the empty text and
    // the comparison would pass without proving anything.
    QVERIFY(!LanguageTable::text(51).isEmpty());
    QCOMPARE(statusText(), LanguageTable::text(51));
    if (notice) {
        QVERIFY(!LanguageTable::text(1515).isEmpty());
        QCOMPARE(tstsettingdevsim::noticeText(), LanguageTable::text(1515));
    } else {
        // Passes with no notice or with a different one; only text 1515 is ruled out. The second
        // half keeps an empty table entry from matching an empty notice.
        QVERIFY(tstsettingdevsim::noticeText() != LanguageTable::text(1515) || LanguageTable::text(1515).isEmpty());
    }
    auto *group = m_dialog->findChild<QGroupBox *>(stillDisabled);
    QVERIFY(group != nullptr);
    QVERIFY(!group->isEnabled());
    // The parts that loaded are usable.
    for (const char *name : {"groupBox_name", "groupBox_rgb"}) {
        // The failed group is skipped. In a colour row only groupBox_name is checked, in a light
        // row both names are.
        if (stillDisabled != QLatin1String(name))
            QVERIFY2(m_dialog->findChild<QGroupBox *>(QLatin1String(name))->isEnabled(), name);
    }
}

// Three changes, each over both routes: HTTP on the recorder and the parameter page on the camera.
// As in the load table, a row has either a path or a page.
void tst_PreviewVideoSettingFaultsDevsim::refusedSetEndsWithFailureText_data()
{
    QTest::addColumn<QString>("device");
    // "colour" a slider moved, "apply" the on-screen text applied, "light"
    // the floodlight switched.
    QTest::addColumn<QString>("change");
    // HTTP: the path answers {"result": "error"}; parameter road: the page's
    // next set is refused.
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("page");

    QTest::newRow("colour set answered error") << "nvr" << "colour" << "/API/ChannelConfig/Color/Set" << 0;
    QTest::newRow("on-screen text set answered error") << "nvr" << "apply" << "/API/ChannelConfig/OSD/Set" << 0;
    QTest::newRow("floodlight set answered error")
        << "nvr" << "light" << "/API/PreviewChannel/Floodlight2AudioAlarm/Set" << 0;
    QTest::newRow("colour page set refused") << "cam" << "colour" << QString() << 508;
    QTest::newRow("on-screen text page set refused") << "cam" << "apply" << QString() << 573;
    QTest::newRow("light page set refused") << "cam" << "light" << QString() << 715;
}

void tst_PreviewVideoSettingFaultsDevsim::refusedSetEndsWithFailureText()
{
    QFETCH(QString, device);
    QFETCH(QString, change);
    QFETCH(QString, path);
    QFETCH(int, page);

    openDialog(device, 0);
    QTRY_VERIFY_WITH_TIMEOUT(closeEnabled(), TestTimeScale::ms(60000));
    // The load has to be free of errors first, so that the failure text awaited later can only
    // come from the set. The group states are added to the message to show which part did not
    // load.
    QVERIFY2(statusText().isEmpty(), qPrintable(statusText() + QLatin1Char(' ') + groupStates()));
    if (!path.isEmpty()) {
        // Scripted only after the load has finished, so the fault meets the set alone.
        QVERIFY(m_devsim.scriptHttp(device, path, 200, QJsonObject{{"result", "error"}}));
        m_scriptedPaths << path;
    } else {
        // The refusal is limited to sets by "on". A reply without an "ok" field counts as success,
        // because toBool(true) returns its default for a missing value.
        QVERIFY(m_devsim.control(QJsonObject{{"cmd", "param-fail"}, {"device", device}, {"id", page},
                                             {"result", 0}, {"on", "set"}})
                    .value(QLatin1String("ok"))
                    .toBool(true));
    }

    Ui::PreviewVideoSetting *form = m_dialog->form();
    // Taken after the load, so the final check can tell whether the set itself caused any further
    // doneClose.
    const int closes = m_closeSpy->size();
    if (change == QLatin1String("colour")) {
        QSlider *slider = form->mBrightnessSlider;
        // The value has to change, as a slider emits nothing when set to the value it already has.
        // From 50 it goes to 51; at the maximum, where one more would be clamped back, it jumps to
        // the minimum.
        slider->setValue(slider->value() == slider->maximum() ? slider->minimum() : slider->value() + 1);
    } else if (change == QLatin1String("apply")) {
        form->m_pChkShowName->setChecked(!form->m_pChkShowName->isChecked());
        // click() does nothing on a disabled button. Checking first makes the test stop here
        // instead of timing out on a status text that never comes.
        QVERIFY(form->m_pBtnApply->isEnabled());
        form->m_pBtnApply->click();
    } else {
        // Index 0 becomes 1 and any other index becomes 0, so the selection differs from the
        // loaded one in each case.
        form->m_pLightControl->setCurrentIndex(form->m_pLightControl->currentIndex() == 0 ? 1 : 0);
    }
    QVERIFY(!LanguageTable::text(17).isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(statusText(), LanguageTable::text(17), TestTimeScale::ms(30000));
    // Sets that disabled the close button enable it again with their answer.
    QTRY_VERIFY_WITH_TIMEOUT(closeEnabled(), TestTimeScale::ms(30000));
    if (m_closeSpy->size() > closes)
        QCOMPARE(m_closeSpy->last().value(0).toBool(), true);
}

// Video loss on the channel: the stream gives no picture, the dialog says so
// with its typed notice and is disabled.
void tst_PreviewVideoSettingFaultsDevsim::channelWithoutVideoDisablesTheDialog()
{
    // Channel numbers count from 0 here as in openDialog(), so both calls mean the recorder's
    // second channel. The other tests open channel 0 and do not touch it.
    QVERIFY(m_devsim.setVideo(QStringLiteral("nvr"), 1, false) >= 0);
    openDialog(QStringLiteral("nvr"), 1);
    QVERIFY(!LanguageTable::text(165).isEmpty());
    // The device refuses the stream after the open has handed back its
    // handle.
    const auto restore = qScopeGuard([this] { m_devsim.setVideo(QStringLiteral("nvr"), 1, true); });
    QTRY_VERIFY_WITH_TIMEOUT(m_devsim.control(QJsonObject{{"cmd", "sessions"}, {"device", "nvr"}})
                                     .value(QLatin1String("media_sessions")).toInt() == 0,
                             TestTimeScale::ms(30000));
    // The notice and the disabled state are both polled, since they may follow some time after
    // openDialog() has returned.
    QTRY_COMPARE_WITH_TIMEOUT(tstsettingdevsim::noticeText(), LanguageTable::text(165), TestTimeScale::ms(10000));
    QTRY_VERIFY_WITH_TIMEOUT(!m_dialog->isEnabled(), TestTimeScale::ms(30000));
}

// Supplies main() with a GUI application object, which the widgets need.
QTEST_MAIN(tst_PreviewVideoSettingFaultsDevsim)
#include "tst_previewvideosettingfaults_devsim.moc"
