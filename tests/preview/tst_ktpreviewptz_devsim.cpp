/*
 * Drives one live-preview page through its PTZ and lens panels and checks what the devices behind
 * it received. initTestCase builds the whole fixture once: a simulator process with three devices,
 * a scripted ONVIF camera, four logged-in sessions and a page playing five channels. A test
 * selects a frame, clicks a lens button or emits a panel's signal, then reads the device's request
 * log, the widgets or the notice popup. Sessions, page, logs and popup are shared by the tests, so
 * init resets rights and notice, while logs are cleared inside the tests that need it. The tests
 * run in declaration order, and the last one logs a device out.
 */
#include "comm/deviceiteminfo.h"
#include "comm/devopcode.h"
#include "comm/httpobj.h"
#include "comm/ktdevparamwrap.h"
#include "comm/qdevdataevent.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "preview/grid/ktvideoscreen.h"
#include "preview/grid/previewvideoframe.h"
#include "preview/ktpreview.h"
#include "preview/ktpreviewui.h"
#include "preview/previewvideo/previewvideo.h"
#include "preview/ptz/previewptz.h"
#include "preview/ptz/ptzcontrolwidget.h"
#include "services/ktchannelright.h"
#include "services/ktcuruserright.h"
#include "storage/databasewrap.h"
#include "storage/ktuser.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>
#include <QtTest>

#include "platform/scriptedonvifcamera.h"
#include "support/basequeries.h"
#include "support/devsimprocess.h"
#include "support/testtimescale.h"

#include <zuziredi.h>

#include <memory>

namespace KtPreviewPtzDevsim {

// Used both for the simulated users and for the logins, so the two sides stay equal when it
// changes.
const char kPassword[] = "Ptz-Lens-9";

// One map for the whole run, keyed by the device's ID. It owns the sessions: initTestCase inserts
// them and cleanupTestCase deletes them, while the test class only keeps plain pointers.
QMap<qulonglong, DeviceIteminfo *> &sessions()
{
    static QMap<qulonglong, DeviceIteminfo *> byId;
    return byId;
}

// Installed as the device lookup of ktChannelData, which is how a channel's m_deviceId leads to
// its session. An unknown ID gives null.
DeviceIteminfo *findSession(qulonglong id)
{
    return sessions().value(id, nullptr);
}

// Lens-only channel 2 of the recorder: no pan and tilt, a described lens.
QJsonObject lensOnlyRange()
{
    // The direction object is present but empty; with it the tests expect the lens panel and not
    // the PTZ panel. The zoom of 40 and focus of 60 set up for this channel lie inside the two
    // slider ranges.
    return QJsonObject{{"ptz_direction_control", QJsonObject()},
                       {"btn_autofocus", QJsonObject{{"show", true}}},
                       {"btn_default", QJsonObject{{"show", true}}},
                       {"btn_refresh", QJsonObject{{"show", true}}},
                       {"zoom_step", QJsonObject{{"items", QJsonArray{1, 5, 20}}}},
                       {"focus_step", QJsonObject{{"items", QJsonArray{1, 5, 20}}}},
                       {"zoom_slider", QJsonObject{{"min", 0}, {"max", 100}}},
                       {"focus_slider", QJsonObject{{"min", 0}, {"max", 100}}}};
}

// The HTTP PTZ requests devsim received with the path's last part, oldest first.
QList<QJsonObject> requestsTo(const QJsonArray &requests, const QString &pathEnd)
{
    QList<QJsonObject> found;
    for (const QJsonValue &value : requests) {
        const QJsonObject request = value.toObject();
        // The match is on the end of the path, so "/PTZ/Control" finds the control requests but
        // not those to "/PTZ/Control/Progress", which are counted separately.
        if (request.value("path").toString().endsWith(pathEnd))
            found << request;
    }
    return found;
}

// The client's requests may reach the device over several connections, so
// their order is not checked across requests.
QJsonObject controlWith(const QJsonArray &requests, const QString &key, const QString &value)
{
    // The first match wins, and an empty object means none, which callers test with isEmpty().
    // Values are compared as strings: a key that is missing or holds a number reads as an empty
    // string and does not match a command name.
    for (const QJsonObject &request : requestsTo(requests, QStringLiteral("/PTZ/Control"))) {
        if (request.value(key).toString() == value)
            return request;
    }
    return QJsonObject();
}

// A null state accepts a request whatever its state is, including one without any. To show that a
// command went out without "Start", a caller therefore needs a second check with that state, as
// the refresh test does.
bool hasControl(const QJsonArray &requests, const QString &cmd, const QString &state)
{
    for (const QJsonObject &request : requestsTo(requests, QStringLiteral("/PTZ/Control"))) {
        if (request.value("cmd").toString() == cmd
            && (state.isNull() || request.value("state").toString() == state))
            return true;
    }
    return false;
}

} // namespace KtPreviewPtzDevsim

// The live page's PTZ and lens requests against devsim: a recorder on the
// HTTP road (channel 1 with pan and tilt, channel 2 a motorised lens only)
// and a camera on the SDK road; and an ONVIF camera of the test's own that
// answers its moves a byte at a time.
class tst_KTPreviewPtzDevsim : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds these private slots through the meta-object: initTestCase runs once before the
    // tests, init before each one, cleanupTestCase once after them. The others run in the order
    // declared here, which matters because they share the page and the devices.
    void initTestCase();
    void init();
    void cleanupTestCase();

    void lensOnlyChannelShowsTheLensPanel();
    void lensStepsPollUntilTheLensSettles();
    void unreadableProgressStopsPolling();
    void rangeWithDirectionsShowsThePtzPanel();
    void presetsCruiseAndCoaxReachTheDevice();
    void stopWaitsForTheLensReply();
    void withoutThePtzRightNothingIsSent();
    void sdkRoadCommandsAndRefusal();
    void lensModesThroughTheAfocusPages();
    void cameraLensModesThroughItsFocusPage();
    void parameterRoadLensFollowsTheCamera();
    void slowOnvifCameraNeverHoldsTheGuiThread();
    // Last: it logs the ONVIF camera out.
    void logoutDuringASlowOnvifMoveIsPrompt();

private:
    // Fetches the simulator's list of HTTP PTZ requests for one device. Every call is a new query,
    // so inside a QTRY macro the list is read again on each attempt. Calls with clear set ignore
    // the result and only start a new list.
    QJsonArray httpPtz(const QString &device, bool clear = false)
    {
        return m_devsim.control({{"cmd", "http_ptz"}, {"device", device}, {"clear", clear}})
            .value("requests")
            .toArray();
    }
    PreviewVideoFrame *playIn(int cell, ktChannelData *channel);
    void select(PreviewVideoFrame *frame);
    void grantPtz(ktChannelData *channel, bool granted);
    static QString noticeText();
    static void markNotice();

    // Holds the database and the ONVIF settings file. As the first member it is destroyed last, so
    // the directory outlasts everything declared below it.
    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    std::unique_ptr<KTPreview> m_page;
    // The session pointers are not owned here; they are set during initTestCase and belong to
    // sessions().
    DeviceIteminfo *m_recorder = nullptr;
    DeviceIteminfo *m_camera = nullptr;
    DeviceIteminfo *m_lensCamera = nullptr;
    std::unique_ptr<onviftest::ScriptedOnvifCamera> m_onvifCamera;
    DeviceIteminfo *m_onvif = nullptr;
    // The channels are members by value and the page's frames are given their addresses. Members
    // are destroyed in reverse order, which would end the channels before m_page, so
    // cleanupTestCase has to reset the page first.
    ktChannelData m_onvifChannel;
    PreviewVideoFrame *m_onvifFrame = nullptr;
    ktChannelData m_ptzChannel;
    ktChannelData m_lensChannel;
    ktChannelData m_cameraChannel;
    ktChannelData m_lensCameraChannel;
    // The frames come from the page's grid and are not owned here; they must not be used once
    // m_page is reset.
    PreviewVideoFrame *m_ptzFrame = nullptr;
    PreviewVideoFrame *m_lensFrame = nullptr;
    PreviewVideoFrame *m_cameraFrame = nullptr;
    PreviewVideoFrame *m_lensCameraFrame = nullptr;
};

// Builds the fixture in order of need: texts and database, the simulator whose ports the logins
// ask for, the service objects, the ONVIF library and its camera, then sessions, channels and
// user, and the page last because it works on all of them.
void tst_KTPreviewPtzDevsim::initTestCase()
{
    using namespace KtPreviewPtzDevsim;
    QVERIFY(m_dir.isValid());
    // Most expected notices are looked up by number in this table, so it has to be loaded before a
    // test compares one. The folder comes from the environment of the test run.
    LanguageTable::load(qEnvironmentVariable("ZELVO_BIN_DIR") + QStringLiteral("/Language/ENU.xml"));
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    deviceLoginMode = 0;
    LocalConfig::instance()->applyBrandDefaults(QString(), QString(), false, false);

    // The inner "channels" list is indexed by channel number from 0: the empty object leaves
    // channel 1 as it is, the second entry makes channel 2 lens-only. With progress_polls at 2 the
    // step test expects three progress requests.
    const QJsonObject recorder{
        {"id", "rec"},
        {"class", "nvr"},
        {"channels", 2},
        {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}},
        {"ptz_lens", QJsonObject{{"progress_polls", 2},
                                 {"channels", QJsonArray{QJsonObject(),
                                                         QJsonObject{{"range", lensOnlyRange()},
                                                                     {"zoom", 40},
                                                                     {"focus", 60}}}}}}};
    // With http_port at -1 the login is expected to end with m_IsHttps at 2, where the recorder
    // gets 0. The afocus entry is what the focus page test reads back first: FocusMode 2,
    // PowerMode 1 and TDNAF 0 arrive as AFMode 2, PowerMode 1 and TDNAFSwitch 0.
    const QJsonObject camera{{"id", "cam"},
                             {"class", "ipc"},
                             {"channels", 1},
                             {"http_port", -1},
                             {"ptz_lens", QJsonObject{{"afocus", QJsonArray{QJsonObject{{"Channel", 0},
                                                                                        {"FocusMode", 2},
                                                                                        {"PowerMode", 1},
                                                                                        {"TDNAF", 0}}}}}},
                             {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}};
    // A camera with a motorised lens and no pan and tilt, on the SDK road.
    const QJsonObject lensCamera{{"id", "lenscam"},
                                 {"class", "ipc"},
                                 {"channels", 1},
                                 {"http_port", -1},
                                 {"capabilities", QJsonObject{{"PTZVersion", 1},
                                                              {"mixZoomPosition", 0},
                                                              {"maxZoomPosition", 3000},
                                                              {"mixFocusPosition", 0},
                                                              {"maxFocusPosition", 1000}}},
                                 {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}};
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{recorder, camera, lensCamera}}}),
             qPrintable(m_devsim.errorText()));

    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    // Set before any channel gets a device ID, so a lookup during the logins or the page's start
    // already has a function to call.
    ktChannelData::setDeviceLookup(&findSession);
    // noticeText reads what the popup holds at that moment, so a notice has to stay up while a
    // test polls for it.
    Model_MsgHelper::instance()->setShowTimes(60000, 60000);

    // The ONVIF camera's whole answer has 800 ms; its moves come a byte
    // every 20 ms (a 64 KiB answer: over twenty minutes).
    QFile ini(m_dir.filePath(QStringLiteral("ZUZiredi.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // The two timeouts grow with the test time scale, and the bounds that depend on them are
    // scaled in the same way. The reconnect and event intervals are fixed.
    ini.write(QStringLiteral("connect_timeout_ms=%1\nio_timeout_ms=%2\nreconnect_ms=200\nevent_pull_s=1\n")
                      .arg(TestTimeScale::ms(3000))
                      .arg(TestTimeScale::ms(800))
                      .toUtf8());
    // Closing writes out the buffered text. The file must be complete and its path in the
    // environment before KTOnvifInit is called.
    ini.close();
    qputenv("ZELVO_ZUZIREDI_INI", QFile::encodeName(ini.fileName()));
    QCOMPARE(KTOnvifInit(), 0);
    m_onvifCamera = std::make_unique<onviftest::ScriptedOnvifCamera>();
    m_onvifCamera->withEvents = false;
    m_onvifCamera->answers[QStringLiteral("ContinuousMove")] = [](const onviftest::SoapCall &) {
        ScriptedAnswer answer = onviftest::soapAnswer("<tptz:ContinuousMoveResponse>" + QByteArray(64 * 1024, ' ')
                                                      + "</tptz:ContinuousMoveResponse>");
        // The answer is split behind the blank line that ends the HTTP headers; the 4 skips the
        // two line ends that were searched for. The headers go out at once and only the body
        // trickles. A byte every 20 ms never leaves a gap near 800 ms, so only a limit on the
        // whole answer can end the request.
        const int headerEnd = answer.raw.indexOf("\r\n\r\n") + 4;
        // The remaining body lives behind a shared pointer, so copies of the callback below
        // consume the same bytes. Each move builds its own, so a second move starts again with the
        // full body.
        auto rest = std::make_shared<QByteArray>(answer.raw.mid(headerEnd));
        answer.raw.truncate(headerEnd);
        // Hands out one byte per call and, once the body is used up, an empty array.
        answer.more = [rest] {
            const QByteArray one = rest->left(1);
            rest->remove(0, 1);
            return one;
        };
        answer.moreEveryMs = 20;
        return answer;
    };
    const quint16 onvifPort = m_onvifCamera->start();

    int id = 1;
    // Pairs the address of a session member with the simulator's name for the device, so one loop
    // can log in and fill all three members. The names must equal the "id" values above.
    const QList<QPair<DeviceIteminfo **, QString>> logins{
        {&m_recorder, QStringLiteral("rec")}, {&m_camera, QStringLiteral("cam")}, {&m_lensCamera, QStringLiteral("lenscam")}};
    for (const auto &login : logins) {
        DeviceIteminfo **session = login.first;
        const QString name = login.second;
        auto *device = new DeviceIteminfo(true);
        device->ID = qulonglong(id++);
        device->Name = name;
        device->Address = QStringLiteral("127.0.0.1");
        // The simulator chooses the ports, so they can only be asked for after it has started.
        device->Port = quint16(m_devsim.devicePort(name));
        device->User = QStringLiteral("admin");
        device->Password = QString::fromLatin1(kPassword);
        device->FactoryType = 0;
        // Registered before the login starts, so that findSession can already resolve the ID while
        // the login runs.
        sessions().insert(device->ID, device);
        device->login(0, 1, QString());
        *session = device;
    }
    // The fourth session, ID 4, points at the test's own ONVIF camera: port and credentials come
    // from that object, and its FactoryType is 3 where the simulator's devices have 0.
    m_onvif = new DeviceIteminfo(true);
    m_onvif->ID = qulonglong(id++);
    m_onvif->Name = QStringLiteral("onvif");
    m_onvif->Address = QStringLiteral("127.0.0.1");
    m_onvif->Port = onvifPort;
    m_onvif->User = QString::fromLatin1(m_onvifCamera->user);
    m_onvif->Password = QString::fromLatin1(m_onvifCamera->password);
    m_onvif->FactoryType = 3;
    sessions().insert(m_onvif->ID, m_onvif);
    m_onvif->login(0, 1, QString());
    // The logins were started one after the other without waiting, so they overlap. Only here does
    // the setup wait, up to 60 s (scaled) for each device.
    for (DeviceIteminfo *device : {m_recorder, m_camera, m_lensCamera, m_onvif})
        QTRY_VERIFY_WITH_TIMEOUT(device->m_LoginStatus == 1, TestTimeScale::ms(60000));
    // These pin the road each device takes. The later tests rely on it: the recorder is checked
    // through its HTTP request log, the camera through its ptz_requests log.
    QCOMPARE(m_onvif->m_IsHttps, 2);
    QCOMPARE(m_recorder->m_IsHttps, 0);
    QCOMPARE(m_camera->m_IsHttps, 2);
    QVERIFY(m_camera->isIpc());

    // Channel numbers count from 0 within a device, so the recorder's channels 1 and 2 are 0 and 1
    // here.
    const struct
    {
        ktChannelData *channel;
        DeviceIteminfo *device;
        int number;
    } channels[] = {{&m_ptzChannel, m_recorder, 0},
                    {&m_lensChannel, m_recorder, 1},
                    {&m_cameraChannel, m_camera, 0},
                    {&m_lensCameraChannel, m_lensCamera, 0},
                    {&m_onvifChannel, m_onvif, 0}};
    // The IDs run from 100 to 104 in table order and must differ, because grantPtz stores the
    // rights under them.
    qulonglong channelId = 100;
    for (const auto &entry : channels) {
        entry.channel->setId(channelId++);
        entry.channel->m_deviceId = entry.device->ID;
        entry.channel->m_channelNo = qulonglong(entry.number);
        entry.channel->m_streamType = 1;
        entry.channel->m_previewStatus = 1;
    }

    auto *user = new KTUser;
    // Must be the same user ID that grantPtz writes into the rights.
    user->ID = 7;
    user->Name = QStringLiteral("operator");
    user->Type = 1;
    Model_ServiceLocator::setCurrentUser(user);

    // Created only now because the page finds its services, the current user and the channels'
    // devices through what was set up above. It is shown and exposed so that later mouse events
    // meet widgets with a real size.
    m_page = std::make_unique<KTPreview>();
    m_page->resize(1200, 800);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    m_ptzFrame = playIn(0, &m_ptzChannel);
    m_lensFrame = playIn(1, &m_lensChannel);
    m_cameraFrame = playIn(2, &m_cameraChannel);
    m_lensCameraFrame = playIn(3, &m_lensCameraChannel);
    m_onvifFrame = playIn(4, &m_onvifChannel);
}

// The test without the PTZ right withdraws it from two channels; granting it to all five again
// before every test keeps that from reaching the next one. The marker replaces the last test's
// notice, so an old text cannot satisfy a new comparison.
void tst_KTPreviewPtzDevsim::init()
{
    for (ktChannelData *channel : {&m_ptzChannel, &m_lensChannel, &m_cameraChannel, &m_lensCameraChannel, &m_onvifChannel})
        grantPtz(channel, true);
    markNotice();
}

// Takes the fixture down against the order of its setup. The page goes first, since its frames
// point at the channels, and the sessions go before the ONVIF library they were logged in through
// is released.
void tst_KTPreviewPtzDevsim::cleanupTestCase()
{
    m_page.reset();
    Model_ServiceLocator::setCurrentUser(nullptr);
    m_locator.reset();
    // Removed before the sessions are deleted, so that no lookup can return a pointer to a deleted
    // one.
    ktChannelData::setDeviceLookup(nullptr);
    qDeleteAll(KtPreviewPtzDevsim::sessions());
    // qDeleteAll deletes the objects but leaves their pointers in the map.
    KtPreviewPtzDevsim::sessions().clear();
    m_onvifCamera.reset();
    KTOnvifRelease();
    DataBaseWrap::closeDataBase(QStringLiteral("base"));
}

PreviewVideoFrame *tst_KTPreviewPtzDevsim::playIn(int cell, ktChannelData *channel)
{
    KTVideoScreen *grid = m_page->videoScreen();
    // Adds cells until the index exists: for cell 4 the grid needs five, so with four present one
    // more is created. Cells already there are reused.
    while (grid->cells().size() <= cell)
        grid->createCell(false);
    PreviewVideoFrame *frame = grid->cells().at(cell);
    frame->setChannel(channel, true);
    return frame;
}

// Makes a frame the current one, which is what sends the page's requests to that channel's device.
// On the HTTP road this also asks for the channel's PTZ range, so tests clear the log before
// selecting when they count that. A failed QCOMPARE in here is recorded but leaves only this
// helper, not the calling test.
void tst_KTPreviewPtzDevsim::select(PreviewVideoFrame *frame)
{
    m_page->videoScreen()->setSelectedVideo(frame);
    QCOMPARE(m_page->currentChannel(), frame->channel());
}

// Puts a new right for user 7 into the cache instead of changing the existing one. LiveView stays
// on in both cases, so a test sees the effect of the PTZ right alone.
void tst_KTPreviewPtzDevsim::grantPtz(ktChannelData *channel, bool granted)
{
    auto *right = new KTChannelRight;
    right->init(7, qint64(channel->id()));
    right->LiveView = true;
    right->PTZControl = granted;
    Model_ServiceLocator::getCurrentUserRight()->cacheChannelRight(qint64(channel->id()), right);
}

// Gives an empty string while there is no popup, which matches neither the marker nor a real
// notice.
QString tst_KTPreviewPtzDevsim::noticeText()
{
    Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
    return popup != nullptr ? popup->textLabel()->text() : QString();
}

// Puts a known text into the popup. A test can then prove that a new notice came, or, when the
// marker is still there, that none came.
void tst_KTPreviewPtzDevsim::markNotice()
{
    Model_MsgHelper::instance()->showMessage(QStringLiteral("-- marker --"), NoticeKind::Information);
}

void tst_KTPreviewPtzDevsim::lensOnlyChannelShowsTheLensPanel()
{
    using namespace KtPreviewPtzDevsim;
    PTZControlWidget *ptz = m_page->ui()->m_pPtzControl;
    previewPTZ *lens = m_page->ui()->m_pPtzNewIPCControl;
    // Cleared before the selection, so the single "Get" counted below can only come from this
    // selection.
    httpPtz("rec", true);
    select(m_lensFrame);
    QTRY_VERIFY(!lens->isHidden() && ptz->isHidden());
    // The range's lens description, then the refresh through "Get" with the
    // channel only, whose positions reach the sliders.
    QTRY_COMPARE(lens->form()->m_HSFoStep->value(), 60);
    // Focus 60 and zoom 40 are the recorder's configured positions. Only the first comparison
    // waits; once the focus has arrived the zoom is expected to be there too.
    QCOMPARE(lens->form()->m_HSZoStep->value(), 40);
    const QList<QJsonObject> gets = requestsTo(httpPtz("rec"), QStringLiteral("/PTZ/Get"));
    QCOMPARE(gets.size(), 1);
    QCOMPARE(gets.first().value("channel").toString(), m_recorder->defaultChannelName(1));
    QVERIFY(!gets.first().contains("cmd"));
    QVERIFY(lens->httpMode());
}

void tst_KTPreviewPtzDevsim::lensStepsPollUntilTheLensSettles()
{
    using namespace KtPreviewPtzDevsim;
    previewPTZ *lens = m_page->ui()->m_pPtzNewIPCControl;
    select(m_lensFrame);
    QTRY_VERIFY(!lens->isHidden());
    // The flag is false while the client waits for a PTZ reply, and a start pressed in that time
    // is dropped. Without this wait the press below could get lost behind the refresh that the
    // selection caused.
    QTRY_VERIFY(m_recorder->m_httpObj->m_bPtzReady);
    httpPtz("rec", true);

    // Zoom step: press (126) and release (127); the empty answer to the
    // release starts the polling (128), which ends with "isctl".
    lens->form()->m_CBxZoStepNum->setCurrentIndex(1);
    QTest::mousePress(lens->form()->m_pBtnZoStepAdd, Qt::LeftButton);
    QTest::mouseRelease(lens->form()->m_pBtnZoStepAdd, Qt::LeftButton);
    QTRY_VERIFY(hasControl(httpPtz("rec"), "Ptz_Cmd_ZoomAdd", "Start"));
    QTRY_VERIFY(hasControl(httpPtz("rec"), "Ptz_Cmd_ZoomAdd", "Stop"));
    // Polling does not begin with the click but with the reply to the release, so this has to
    // wait. The zoom button is locked from then until the polling ends.
    QTRY_VERIFY(lens->isPolling());
    QVERIFY(!lens->form()->m_pBtnZoStepAdd->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!lens->isPolling(), TestTimeScale::ms(30000));
    QVERIFY(lens->form()->m_pBtnZoStepAdd->isEnabled());
    // Two replies that keep the polling going, from progress_polls, and the one that ends it.
    QCOMPARE(requestsTo(httpPtz("rec"), QStringLiteral("/Control/Progress")).size(), 3);

    // A release on the slider sends the position (129) and polls again.
    httpPtz("rec", true);
    QSlider *zoom = lens->form()->m_HSZoStep;
    QTest::mouseRelease(zoom, Qt::LeftButton, Qt::NoModifier, QPoint(zoom->width() / 4, zoom->height() / 2));
    // Read back from the slider, because the value a click at a quarter of the width gives depends
    // on the widget style.
    const int position = zoom->value();
    QTRY_VERIFY(hasControl(httpPtz("rec"), "Ptz_Zoom_Position", QString()));
    QTRY_VERIFY_WITH_TIMEOUT(!lens->isPolling(), TestTimeScale::ms(30000));
    // Looks at the simulator's own lens state, entry 1 for channel 2, so the position is proven to
    // have been applied and not only sent.
    QCOMPARE(m_devsim.control({{"cmd", "http_ptz"}, {"device", "rec"}})
                 .value("lens")
                 .toArray()
                 .at(1)
                 .toObject()
                 .value("zoom_slider")
                 .toInt(),
             position);
}

void tst_KTPreviewPtzDevsim::unreadableProgressStopsPolling()
{
    previewPTZ *lens = m_page->ui()->m_pPtzNewIPCControl;
    select(m_lensFrame);
    QTRY_VERIFY(!lens->isHidden());
    QVERIFY(m_devsim.scriptHttp("rec", "/API/PreviewChannel/PTZ/Control/Progress", 200, QJsonValue("not json"), 0));
    lens->form()->m_pBtnAutoFocus->click();
    // Checked without waiting, unlike after a zoom step: the auto focus click starts the polling
    // at once and locks the sliders with it.
    QVERIFY(lens->isPolling());
    QVERIFY(!lens->form()->m_HSZoStep->isEnabled());
    // The first progress reply is not JSON: polling ends, the lens is usable.
    QTRY_VERIFY_WITH_TIMEOUT(!lens->isPolling(), TestTimeScale::ms(30000));
    QVERIFY(lens->form()->m_HSZoStep->isEnabled());
    QVERIFY(!lens->isHidden());
    // Scripted replies stay with the shared simulator, so each is removed again before later tests
    // use the path.
    QVERIFY(m_devsim.clearHttpScript("rec", "/API/PreviewChannel/PTZ/Control/Progress"));

    // A range reply that is not JSON leaves the panels as they were.
    QVERIFY(m_devsim.scriptHttp("rec", "/API/PreviewChannel/PTZ/Range", 200, QJsonValue("<html>"), 0));
    QTRY_VERIFY(m_recorder->m_httpObj->m_bPtzReady);
    httpPtz("rec", true);
    // The range request with a scripted reply is noticed through the count of all HTTP requests,
    // since the PTZ log is expected to stay empty here.
    const int ranges = m_devsim.httpRequests("rec").size();
    select(m_ptzFrame);
    QTRY_VERIFY(m_devsim.httpRequests("rec").size() > ranges);
    // Nothing is meant to change, so there is no condition to wait for. The pause gives the client
    // time to handle the reply before the panels are checked.
    QTest::qWait(200);
    QVERIFY(!lens->isHidden());
    QVERIFY(m_page->ui()->m_pPtzControl->isHidden());
    QVERIFY(!lens->isPolling());
    QVERIFY(httpPtz("rec").isEmpty());
    QVERIFY(m_devsim.clearHttpScript("rec", "/API/PreviewChannel/PTZ/Range"));
}

void tst_KTPreviewPtzDevsim::rangeWithDirectionsShowsThePtzPanel()
{
    using namespace KtPreviewPtzDevsim;
    PTZControlWidget *ptz = m_page->ui()->m_pPtzControl;
    previewPTZ *lens = m_page->ui()->m_pPtzNewIPCControl;
    // From the lens-only channel, once its refresh is answered.
    httpPtz("rec", true);
    // Starting from the lens-only channel makes the lens panel the visible one, so the switch to
    // the PTZ panel below is a real change.
    select(m_lensFrame);
    QTRY_VERIFY(!requestsTo(httpPtz("rec"), QStringLiteral("/PTZ/Get")).isEmpty());
    // The client must be free again, otherwise the requests of the next selection would meet one
    // still under way.
    QTRY_VERIFY(m_recorder->m_httpObj->m_bPtzReady);
    QVERIFY(!lens->isHidden());
    httpPtz("rec", true);
    select(m_ptzFrame);
    QTRY_VERIFY(!ptz->isHidden() && lens->isHidden());
    QCOMPARE(requestsTo(httpPtz("rec"), QStringLiteral("/PTZ/Range")).size(), 1);
    QTRY_VERIFY(m_recorder->m_httpObj->m_bPtzReady);

    // A disc press and release: Start and Stop of the same command (97).
    emit ptz->ptzNormalCtrl(1, true, 5, QStringLiteral("Ptz_Cmd_Up"));
    emit ptz->ptzNormalCtrl(1, false, 5, QStringLiteral("Ptz_Cmd_Up"));
    // Stop and Start are each waited for on their own, in no fixed order. The count of two then
    // rules out a repeated command.
    QTRY_VERIFY(hasControl(httpPtz("rec"), "Ptz_Cmd_Up", "Stop"));
    QTRY_VERIFY(hasControl(httpPtz("rec"), "Ptz_Cmd_Up", "Start"));
    const QList<QJsonObject> controls = requestsTo(httpPtz("rec"), QStringLiteral("/PTZ/Control"));
    QCOMPARE(controls.size(), 2);
    for (const QJsonObject &control : controls) {
        QCOMPARE(control.value("channel").toString(), m_recorder->defaultChannelName(0));
        QCOMPARE(control.value("speed").toInt(), 5);
    }

    // A refresh while the PTZ panel is shown goes to Control without a state.
    emit ptz->ptzNormalCtrl(20, true, 50, QStringLiteral("Ptz_Btn_Refresh"));
    // The null state matches any refresh request, so the next line is needed to rule out one sent
    // with "Start".
    QTRY_VERIFY(hasControl(httpPtz("rec"), "Ptz_Btn_Refresh", QString()));
    QVERIFY(!hasControl(httpPtz("rec"), "Ptz_Btn_Refresh", "Start"));
}

void tst_KTPreviewPtzDevsim::presetsCruiseAndCoaxReachTheDevice()
{
    using namespace KtPreviewPtzDevsim;
    PTZControlWidget *ptz = m_page->ui()->m_pPtzControl;
    select(m_ptzFrame);
    QTRY_VERIFY(!ptz->isHidden());
    httpPtz("rec", true);

    // The codes in use here are 16 to set, 17 to clear and 18 to call a preset. The first argument
    // counts from 0 and the device's index from 1, so 4 becomes preset 5.
    emit ptz->ptzPresetCtrlReq(4, 16, 10, 3);
    emit ptz->ptzPresetCtrlReq(4, 16, 12, 3);
    // Setting preset 5 twice leaves one entry in the bookkeeping, and the second dwell time, 12,
    // replaces the 10. The call below passes 99, yet the device must receive 12.
    QCOMPARE(m_ptzChannel.ptzPresetCount, 1);
    QCOMPARE(ptz->cruisePointTimes().value(5), 12);
    // A call takes the dwell time kept for the preset.
    emit ptz->ptzPresetCtrlReq(4, 18, 99, 3);
    emit ptz->ptzPresetCtrlReq(4, 17, 0, 3);
    QCOMPARE(m_ptzChannel.ptzPresetCount, 0);
    emit ptz->ptzCruiseCtrl(30, true, 4);
    emit ptz->ptzCruiseCtrl(30, false, 4);
    for (int code : {2, 5, 8})
        emit ptz->setPtzUtcProtocol(code, QStringLiteral("HDCVI"));

    // Eight requests: two sets, one call, one clear, cruise start and stop, and two coax commands,
    // because one of the three codes sends nothing.
    QTRY_COMPARE(requestsTo(httpPtz("rec"), QStringLiteral("/PTZ/Control")).size(), 8);
    const QJsonArray requests = httpPtz("rec");
    const QList<QJsonObject> controls = requestsTo(requests, QStringLiteral("/PTZ/Control"));
    int sets = 0;
    for (const QJsonObject &control : controls)
        sets += control.value("cmd").toString() == QLatin1String("Ptz_Cmd_AddPreset") ? 1 : 0;
    QCOMPARE(sets, 2);
    // controlWith returns whichever set is listed first. Both carry index 5, so their order of
    // arrival does not matter.
    QCOMPARE(controlWith(requests, "cmd", "Ptz_Cmd_AddPreset").value("preset_point_index").toInt(), 5);
    QCOMPARE(controlWith(requests, "cmd", "Ptz_Cmd_CallPreset").value("preset_point_time").toInt(), 12);
    QCOMPARE(controlWith(requests, "cmd", "Ptz_Cmd_ClearPreset").value("preset_point_index").toInt(), 5);
    QVERIFY(hasControl(requests, "Ptz_Cmd_Cruise", "Start"));
    QVERIFY(hasControl(requests, "Ptz_Cmd_Cruise", "Stop"));
    // Of the three disc codes only the centre and left are coax commands.
    QVERIFY(!controlWith(requests, "utc_cmd", "Coax_Cmd_Menu").isEmpty());
    QCOMPARE(controlWith(requests, "utc_cmd", "Coax_Cmd_Left").value("utc_protocol").toString(), QStringLiteral("HDCVI"));
}

void tst_KTPreviewPtzDevsim::stopWaitsForTheLensReply()
{
    using namespace KtPreviewPtzDevsim;
    PTZControlWidget *ptz = m_page->ui()->m_pPtzControl;
    previewPTZ *lens = m_page->ui()->m_pPtzNewIPCControl;
    select(m_ptzFrame);
    QTRY_VERIFY(!ptz->isHidden());
    QTRY_VERIFY(m_recorder->m_httpObj->m_bPtzReady);
    // The client's clock reads this variable by reference, so moving it forward makes a 20 s
    // timeout due without waiting for it.
    QDateTime now = QDateTime::currentDateTimeUtc();
    m_recorder->m_httpObj->setClock([&now] { return now; });
    QVERIFY(m_devsim.scriptHttpNoAnswer("rec", "/API/PreviewChannel/PTZ/Control/Progress"));
    httpPtz("rec", true);

    // A progress request that gets no answer holds the client.
    lens->startProgressPolling(QStringLiteral("other"));
    // Waits until the progress request is really under way. Stopping the polling afterwards does
    // not free the client, which still waits for that reply.
    QTRY_VERIFY(!m_recorder->m_httpObj->m_bPtzReady);
    lens->stopProgressPolling();
    emit ptz->ptzNormalCtrl(6, true, 3, QStringLiteral("Ptz_Cmd_Down"));
    emit ptz->ptzNormalCtrl(6, false, 3, QStringLiteral("Ptz_Cmd_Down"));
    // Both commands met a busy client, so nothing may have gone out yet.
    QVERIFY(requestsTo(httpPtz("rec"), QStringLiteral("/PTZ/Control")).isEmpty());

    // The progress request times out (20 s on the client's clock): the stop
    // goes out then, the start stays dropped.
    now = now.addSecs(21);
    QTRY_VERIFY(m_recorder->m_httpObj->m_bPtzReady);
    QTRY_VERIFY(hasControl(httpPtz("rec"), "Ptz_Cmd_Down", "Stop"));
    // A start sent this late would come after the user had let go, and with no stop behind it the
    // camera would keep moving.
    QVERIFY(!hasControl(httpPtz("rec"), "Ptz_Cmd_Down", "Start"));
    QVERIFY(m_devsim.clearHttpScript("rec", "/API/PreviewChannel/PTZ/Control/Progress"));
    m_recorder->m_httpObj->setClock(nullptr);
}

void tst_KTPreviewPtzDevsim::withoutThePtzRightNothingIsSent()
{
    using namespace KtPreviewPtzDevsim;
    PTZControlWidget *ptz = m_page->ui()->m_pPtzControl;
    select(m_ptzFrame);
    QTRY_VERIFY(!ptz->isHidden());
    // Withdrawn after the selection, so the PTZ panel is already showing and its signals still
    // reach the page.
    grantPtz(&m_ptzChannel, false);
    httpPtz("rec", true);
    emit ptz->ptzNormalCtrl(3, true, 3, QStringLiteral("Ptz_Cmd_Right"));
    QCOMPARE(noticeText(), LanguageTable::text(183));
    // Both refusals show the same text. Without the marker in between, the second comparison would
    // pass on the first notice.
    markNotice();
    emit ptz->ptzPresetCtrlReq(1, 16, 5, 3);
    QCOMPARE(noticeText(), LanguageTable::text(183));
    QCOMPARE(m_ptzChannel.ptzPresetCount, 0);
    // Let anything that was posted arrive before looking.
    emit ptz->setPtzUtcProtocol(1, QStringLiteral("HDCVI"));
    QTRY_VERIFY(!requestsTo(httpPtz("rec"), QStringLiteral("/PTZ/Control")).isEmpty());
    const QList<QJsonObject> controls = requestsTo(httpPtz("rec"), QStringLiteral("/PTZ/Control"));
    // The coax command goes out even without the right. As the only request in the log it shows
    // that neither the direction nor the preset was sent.
    QCOMPARE(controls.size(), 1);
    QCOMPARE(controls.first().value("utc_cmd").toString(), QStringLiteral("Coax_Cmd_Up"));

    // The camera: nothing reaches the device either.
    select(m_cameraFrame);
    grantPtz(&m_cameraChannel, false);
    m_devsim.control({{"cmd", "ptz_requests"}, {"device", "cam"}, {"clear", true}});
    markNotice();
    emit ptz->ptzCruiseCtrl(10, true, 3);
    QCOMPARE(noticeText(), LanguageTable::text(183));
    QVERIFY(m_devsim.control({{"cmd", "ptz_requests"}, {"device", "cam"}}).value("requests").toArray().isEmpty());
}

void tst_KTPreviewPtzDevsim::sdkRoadCommandsAndRefusal()
{
    PTZControlWidget *ptz = m_page->ui()->m_pPtzControl;
    select(m_cameraFrame);
    QVERIFY(!ptz->isHidden());
    QVERIFY(!m_page->ui()->m_pPtzNewIPCControl->httpMode());
    m_devsim.control({{"cmd", "ptz_requests"}, {"device", "cam"}, {"clear", true}});

    emit ptz->ptzNormalCtrl(3, true, 4, QStringLiteral("Ptz_Cmd_Right"));
    emit ptz->ptzNormalCtrl(3, false, 4, QStringLiteral("Ptz_Cmd_Right"));
    const QJsonArray requests =
        m_devsim.control({{"cmd", "ptz_requests"}, {"device", "cam"}}).value("requests").toArray();
    // Compared without waiting: on this road both commands are expected to have reached the device
    // when the emits return.
    QCOMPARE(requests.size(), 2);
    for (const QJsonValue &request : requests) {
        QCOMPARE(request.toObject().value("user").toString(), QStringLiteral("admin"));
        QCOMPARE(request.toObject().value("channel").toInt(), 0);
    }
    // Accepted commands show no notice, so the marker set by init is still there.
    QCOMPARE(noticeText(), QStringLiteral("-- marker --"));

    // The device refuses for lack of rights: notice 183.
    QVERIFY(m_devsim.control({{"cmd", "ptz-fail"}, {"device", "cam"}, {"result", 2}}).value("ok").toBool());
    emit ptz->ptzNormalCtrl(3, true, 4, QStringLiteral("Ptz_Cmd_Right"));
    QCOMPARE(noticeText(), LanguageTable::text(183));
    // Result 1 makes the device accept commands again, which the preset steps below need.
    QVERIFY(m_devsim.control({{"cmd", "ptz-fail"}, {"device", "cam"}, {"result", 1}}).value("ok").toBool());

    // Presets of a camera: at 32 in the bookkeeping set and clear are
    // refused with the notice; a call still goes out on this road.
    m_devsim.control({{"cmd", "ptz_requests"}, {"device", "cam"}, {"clear", true}});
    emit ptz->ptzPresetCtrlReq(2, 16, 8, 3);
    // Argument 2 is kept as preset number 3, the same shift by one as on the HTTP road.
    QCOMPARE(m_cameraChannel.ptzPresetNumbers, (QList<int>{3}));
    QJsonArray presets = m_devsim.control({{"cmd", "ptz_requests"}, {"device", "cam"}}).value("requests").toArray();
    QCOMPARE(presets.size(), 1);
    QCOMPARE(presets.first().toObject().value("kind").toString(), QStringLiteral("preset set"));
    // The limit is reached by writing the count directly instead of setting 32 presets.
    m_cameraChannel.ptzPresetCount = 32;
    markNotice();
    emit ptz->ptzPresetCtrlReq(5, 16, 8, 3);
    QCOMPARE(noticeText(), QStringLiteral("The camera cannot hold more than 32 presets."));
    emit ptz->ptzPresetCtrlReq(2, 18, 8, 3);
    presets = m_devsim.control({{"cmd", "ptz_requests"}, {"device", "cam"}}).value("requests").toArray();
    // The log still holds the set from above; the call is the second entry, and the refused set
    // added none.
    QCOMPARE(presets.size(), 2);
    QCOMPARE(presets.last().toObject().value("kind").toString(), QStringLiteral("preset call"));
    // Back to the true count, as preset 3 is the only one the camera's channel keeps.
    m_cameraChannel.ptzPresetCount = 1;
}

void tst_KTPreviewPtzDevsim::lensModesThroughTheAfocusPages()
{
    // The recorder's lens modes go as "setAfocusInfo"; the device's answer
    // comes back on its SDK thread and shows 225.
    select(m_lensFrame);
    // The delay lets the device's answer arrive after the slot has returned, so the notice has to
    // come through the callback.
    QVERIFY(m_devsim.setJsonAsyncDelay("rec", 50));
    m_page->setPTZJsonSlot(1, 2, 0);
    QTRY_COMPARE(noticeText(), LanguageTable::text(225));
    const QJsonArray requests = m_devsim.control({{"cmd", "http_ptz"}, {"device", "rec"}}).value("requests").toArray();
    const QList<QJsonObject> sets = KtPreviewPtzDevsim::requestsTo(requests, QStringLiteral("setAfocusInfo"));
    // The log is not cleared in this test, so a setAfocusInfo sent by an earlier step would raise
    // this count.
    QCOMPARE(sets.size(), 1);
    const QJsonObject set = sets.first();
    // The slot's arguments 1, 2, 0 become focus mode, power mode and TDNAF. Channel is 1 because
    // the current channel is the recorder's second, counted from 0.
    QCOMPARE(set.value("Channel").toArray().first().toObject(),
             (QJsonObject{{"Channel", 1}, {"FocusMode", 1}, {"PowerMode", 2}, {"TDNAF", 0}}));

    // A refused set shows 1171; the callback finds the page by its token only.
    markNotice();
    // Calls the callback directly with the page's token, in place of a device that refuses. The
    // notice is waited for, not expected when the call returns.
    KTPreview::PTZSetCallBack(R"({"msgType":"setAfocusInfo","data":{"result":"fail"}})", m_page->lensCallbackUser());
    QTRY_COMPARE(noticeText(), LanguageTable::text(1171));
    markNotice();
    {
        // A second page that lives only inside this block. The queued call captures the token's
        // value, not the page, and runs when qWait turns the event loop, after the page's
        // destruction.
        KTPreview gone;
        void *token = gone.lensCallbackUser();
        QVERIFY(token != m_page->lensCallbackUser());
        // Destroyed below; its token must reach nobody afterwards.
        QMetaObject::invokeMethod(this, [token] {
            KTPreview::PTZSetCallBack(R"({"msgType":"setAfocusInfo","data":{"result":"success"}})", token);
        }, Qt::QueuedConnection);
    }
    QTest::qWait(100);
    QCOMPARE(noticeText(), QStringLiteral("-- marker --"));

    // "getAfocusInfo": the page applies the current channel's entry only.
    m_lensFrame->video()->queryLensState(m_page.get());
    // The fallback of -1 keeps a missing entry from reading as channel 0. The focus mode 1 checked
    // next is the one set at the top of this test.
    QTRY_COMPARE(m_page->ui()->m_pPtzControl->lensSettings().value("Channel").toInt(-1), 1);
    QCOMPARE(m_page->ui()->m_pPtzControl->lensSettings().value("FocusMode").toInt(), 1);
    QVERIFY(m_devsim.setJsonAsyncDelay("rec", 0));

}

void tst_KTPreviewPtzDevsim::cameraLensModesThroughItsFocusPage()
{
    PTZControlWidget *ptz = m_page->ui()->m_pPtzControl;
    // A camera keeps its lens modes in its focus page (message 714), read
    // for the current channel and answered to the page.
    select(m_cameraFrame);
    // Emptied first, so that a non-empty result can only come from the query that follows. The two
    // later reads do the same.
    ptz->applyLensSettings(QJsonObject());
    m_cameraFrame->video()->queryLensState(m_page.get());
    QTRY_VERIFY(!ptz->lensSettings().isEmpty());
    QCOMPARE(ptz->lensSettings(), (QJsonObject{{"chn", 0}, {"AFMode", 2}, {"PowerMode", 1}, {"TDNAFSwitch", 0}}));

    // The lens-mode boxes of a camera write the channel's record.
    const auto focusBytes = [this] {
        const QJsonObject page = m_devsim.control({{"cmd", "param"}, {"device", "cam"}, {"id", 714}});
        return QByteArray::fromHex(page.value("channels").toArray().first().toString().toLatin1()).mid(8, 3);
    };
    QCOMPARE(focusBytes().toHex(), QByteArray("020100"));
    m_page->setPTZconSlot(QStringLiteral(R"({"AFMode":1,"PowerMode":0,"TDNAFSwitch":1})"));
    QTRY_COMPARE(focusBytes().toHex(), QByteArray("010001"));
    ptz->applyLensSettings(QJsonObject());
    m_cameraFrame->video()->queryLensState(m_page.get());
    QTRY_VERIFY(!ptz->lensSettings().isEmpty());
    QCOMPARE(ptz->lensSettings().value("AFMode").toInt(), 1);
    QCOMPARE(ptz->lensSettings().value("TDNAFSwitch").toInt(), 1);

    // A set the camera fails changes nothing there; the next read, behind it
    // on the same request thread, still shows the modes it has.
    QVERIFY(m_devsim.control({{"cmd", "param-fail"}, {"device", "cam"}, {"id", 714}, {"result", 0}, {"on", "set"}})
                .value("ok")
                .toBool());
    // Had this set been applied, the bytes would read 030200. They must still be 010001 at the
    // end.
    m_page->setPTZconSlot(QStringLiteral(R"({"AFMode":3,"PowerMode":2,"TDNAFSwitch":0})"));
    ptz->applyLensSettings(QJsonObject());
    m_cameraFrame->video()->queryLensState(m_page.get());
    QTRY_VERIFY(!ptz->lensSettings().isEmpty());
    QCOMPARE(ptz->lensSettings().value("AFMode").toInt(), 1);
    QCOMPARE(focusBytes().toHex(), QByteArray("010001"));
}

void tst_KTPreviewPtzDevsim::parameterRoadLensFollowsTheCamera()
{
    PTZControlWidget *ptz = m_page->ui()->m_pPtzControl;
    previewPTZ *lens = m_page->ui()->m_pPtzNewIPCControl;
    m_devsim.control({{"cmd", "ptz_requests"}, {"device", "lenscam"}, {"clear", true}});
    select(m_lensCameraFrame);
    // A camera with auto focus: the lens panel, bound to its capabilities,
    // asks for the lens state through the device's PTZ control.
    QVERIFY(!lens->isHidden());
    QVERIFY(ptz->isHidden());
    QVERIFY(!lens->httpMode());
    QCOMPARE(lens->paramWrap(), m_lensCamera->m_ParamWrap);
    QCOMPARE(lens->form()->m_HSZoStep->maximum(), 3000);
    QCOMPARE(lens->form()->m_HSFoStep->maximum(), 1000);
    // The one request is the query for the lens state. More than one would mean the selection
    // asked twice.
    QCOMPARE(m_devsim.control({{"cmd", "ptz_requests"}, {"device", "lenscam"}}).value("requests").toArray().size(), 1);

    // The camera reports its lens (message 253): positions, steps, focusing.
    QByteArray state(56, '\0');
    const quint32 fields[] = {0, 1, 1200, 2, 400, 1};
    // Writes six little-endian 32-bit values from offset 0. Offset 8 holds 1200 and offset 16
    // holds 400, the zoom and focus positions expected below; the byte at offset 24 is the
    // focusing flag.
    for (int i = 0; i < 6; ++i)
        qToLittleEndian(fields[i], state.data() + 4 * i);
    state[24] = 1;
    QVERIFY(m_devsim.pushMessage("lenscam", 253, state) > 0);
    QTRY_COMPARE(lens->form()->m_HSZoStep->value(), 1200);
    QCOMPARE(lens->form()->m_HSFoStep->value(), 400);
    QCOMPARE(lens->form()->m_CBxZoStepNum->currentIndex(), 2);
    // While it focuses, every lens control waits.
    QVERIFY(!lens->form()->m_pBtnZoStepAdd->isEnabled());
    // Only the flag changes between the two messages, so the button can be enabled again for no
    // other reason.
    state[24] = 0;
    QVERIFY(m_devsim.pushMessage("lenscam", 253, state) > 0);
    QTRY_VERIFY(lens->form()->m_pBtnZoStepAdd->isEnabled());
}

// A press and release of a direction at an ONVIF camera whose answer comes a
// byte at a time: the GUI thread goes on (a tick every 10 ms never waits
// 100 ms or more), the move ends at the answer's deadline with the failure
// notice in words, and the stop still follows the move, in order.
void tst_KTPreviewPtzDevsim::slowOnvifCameraNeverHoldsTheGuiThread()
{
    PTZControlWidget *ptz = m_page->ui()->m_pPtzControl;
    select(m_onvifFrame);
    // The camera's counters run on through all tests, so this one compares differences.
    const int movesBefore = m_onvifCamera->count(QStringLiteral("ContinuousMove"));
    const int stopsBefore = m_onvifCamera->count(QStringLiteral("Stop"));

    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer tick;
    tick.setInterval(10);
    // Keeps the longest gap between two ticks: ticks at 10, 20 and 95 ms would give 75. While the
    // GUI thread is blocked no tick arrives, and the next one shows the whole delay.
    connect(&tick, &QTimer::timeout, this, [&] {
        const qint64 now = clock.elapsed();
        longest = qMax(longest, now - last);
        last = now;
    });
    // Clock and timer start before the emits, so an emit that blocks would lengthen the first gap.
    clock.start();
    tick.start();
    emit ptz->ptzNormalCtrl(3, true, 4, QStringLiteral("Ptz_Cmd_Right"));
    emit ptz->ptzNormalCtrl(3, false, 4, QStringLiteral("Ptz_Cmd_Right"));
    QTRY_COMPARE_WITH_TIMEOUT(noticeText(), LanguageTable::text(2175), TestTimeScale::ms(20000));
    // The stop is queued behind the move and reaches the camera only after the move has ended, so
    // it is waited for after the notice.
    QTRY_COMPARE_WITH_TIMEOUT(m_onvifCamera->count(QStringLiteral("Stop")), stopsBefore + 1, TestTimeScale::ms(20000));
    tick.stop();
    QCOMPARE(m_onvifCamera->count(QStringLiteral("ContinuousMove")), movesBefore + 1);
    // The limit of 100 ms is not scaled. It lies far below the answer's 800 ms deadline, so a GUI
    // thread that waited for the move would exceed it.
    QVERIFY2(longest < 100, qPrintable(QStringLiteral("GUI thread held %1 ms").arg(longest)));
}

// The ONVIF camera logs out while its move is still being answered a byte at
// a time and a stop waits behind it: the logout on the GUI thread cuts the
// move instead of waiting for its deadline (800 ms), the waiting stop is
// dropped with the device, and the move's end comes back harmlessly.
void tst_KTPreviewPtzDevsim::logoutDuringASlowOnvifMoveIsPrompt()
{
    PTZControlWidget *ptz = m_page->ui()->m_pPtzControl;
    select(m_onvifFrame);
    const int moves = m_onvifCamera->count(QStringLiteral("ContinuousMove"));
    const int stops = m_onvifCamera->count(QStringLiteral("Stop"));
    emit ptz->ptzNormalCtrl(3, true, 4, QStringLiteral("Ptz_Cmd_Right"));
    emit ptz->ptzNormalCtrl(3, false, 4, QStringLiteral("Ptz_Cmd_Right"));
    // The move must have reached the camera before the logout starts, otherwise there would be no
    // request under way to cut.
    QTRY_COMPARE_WITH_TIMEOUT(m_onvifCamera->count(QStringLiteral("ContinuousMove")), moves + 1, TestTimeScale::ms(20000));
    QElapsedTimer logout;
    logout.start();
    m_onvif->logout(true);
    // Half of the 800 ms deadline, both scaled alike, so a logout that waited for the move to time
    // out would take too long at any scale.
    QVERIFY2(logout.elapsed() < TestTimeScale::ms(400), qPrintable(QString::number(logout.elapsed())));
    // The failure notice still arrives after the logout, which shows that the end of the cut move
    // was delivered to the page.
    QTRY_COMPARE_WITH_TIMEOUT(noticeText(), LanguageTable::text(2175), TestTimeScale::ms(20000));
    // Leaves time for a wrongly sent stop to reach the camera before the counter is compared.
    QTest::qWait(50);
    QCOMPARE(m_onvifCamera->count(QStringLiteral("Stop")), stops);
}

// Provides main() with the application object and runs the class. The moc output is included after
// it because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(tst_KTPreviewPtzDevsim)
#include "tst_ktpreviewptz_devsim.moc"
