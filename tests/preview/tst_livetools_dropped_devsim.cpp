// A camera that drops off the network while its cell plays under the pointer,
// on an X server of its own: the camera's connections close and new ones are
// refused. The cell pauses and its hover bar goes with it; the bar's tools,
// the PTZ panel and the light switches then send the camera nothing, neither
// while it is away nor once it takes connections again.
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/iconhelper.h"
#include "model/ktchanneldata.h"
#include "preview/grid/ktvideoscreen.h"
#include "preview/grid/previewvideoframe.h"
#include "preview/grid/videocontrolbarmanager.h"
#include "preview/ktpreview.h"
#include "preview/ktpreviewui.h"
#include "preview/previewvideo/previewvideo.h"
#include "preview/ptz/ptzcontrolwidget.h"
#include "services/ktchannelright.h"
#include "services/ktcuruserright.h"
#include "storage/databasewrap.h"
#include "storage/ktuser.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "support/testtimescale.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/video/widget_video_controlbar.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <memory>

#include "support/basequeries.h"
#include "support/devsimprocess.h"
#include "support/privatexdisplay.h"

namespace DroppedCameraTest {

const char kPassword[] = "Drop#Cam-7";

DeviceIteminfo *&camera()
{
    static DeviceIteminfo *session = nullptr;
    return session;
}

DeviceIteminfo *findCamera(qulonglong deviceId)
{
    DeviceIteminfo *session = camera();
    return session != nullptr && session->ID == deviceId ? session : nullptr;
}

// Runs xdotool without blocking the event loop, which has to answer the
// pointer while xdotool moves it.
bool movePointer(const QPoint &global)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--sync"),
                                           QString::number(global.x()), QString::number(global.y())});
    if (!tool.waitForStarted(TestTimeScale::ms(30000)))
        return false;
    QElapsedTimer clock;
    clock.start();
    while (tool.state() != QProcess::NotRunning && clock.elapsed() < TestTimeScale::ms(60000)) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        tool.waitForFinished(10);
    }
    return tool.state() == QProcess::NotRunning && tool.exitCode() == 0;
}

} // namespace DroppedCameraTest

class tst_LiveToolsDroppedDevsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void droppedCameraTakesNoRequests();

private:
    QJsonArray ptzRequests(bool clear = false)
    {
        return m_devsim.control({{"cmd", "ptz_requests"}, {"device", "cam"}, {"clear", clear}})
            .value("requests")
            .toArray();
    }
    QString pageRecord(int id)
    {
        return m_devsim.control({{"cmd", "param"}, {"device", "cam"}, {"id", id}})
            .value("channels")
            .toArray()
            .first()
            .toString();
    }

    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    std::unique_ptr<KTPreview> m_page;
    DeviceIteminfo *m_session = nullptr;
    ktChannelData m_channel;
};

void tst_LiveToolsDroppedDevsim::initTestCase()
{
    using namespace DroppedCameraTest;
    QVERIFY(m_dir.isValid());
    LanguageTable::load(qEnvironmentVariable("ZELVO_BIN_DIR") + QStringLiteral("/Language/ENU.xml"));
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    deviceLoginMode = 0;
    LocalConfig::instance()->applyBrandDefaults(QString(), QString(), false, false);

    const QJsonObject media{
        {"main", QJsonObject{{"codec", "h264"}, {"width", 320}, {"height", 180}, {"bitrate", 200000}}},
        {"sub", QJsonObject{{"codec", "h264"}, {"width", 320}, {"height", 180}, {"bitrate", 200000}}},
        {"fps", 10},
        {"loop_seconds", 2}};
    const QJsonObject cam{{"id", "cam"},
                          {"class", "ipc"},
                          {"channels", 1},
                          {"media", media},
                          {"http_port", -1},
                          {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}};
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{cam}}}), qPrintable(m_devsim.errorText()));

    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    ktChannelData::setDeviceLookup(&findCamera);
    createMapIconsAndImages();
    Model_MsgHelper::instance()->setShowTimes(60000, 60000);

    m_session = new DeviceIteminfo(true);
    m_session->ID = 1;
    m_session->Name = QStringLiteral("cam");
    m_session->Address = QStringLiteral("127.0.0.1");
    m_session->Port = quint16(m_devsim.devicePort("cam"));
    m_session->User = QStringLiteral("admin");
    m_session->Password = QString::fromLatin1(kPassword);
    m_session->FactoryType = 0;
    m_session->ChannelNum = 1;
    camera() = m_session;
    m_session->login(0, 1, QString());
    QTRY_VERIFY_WITH_TIMEOUT(m_session->m_LoginStatus == 1, TestTimeScale::ms(60000));
    QCOMPARE(m_session->m_IsHttps, 2);

    m_channel.setId(100);
    m_channel.m_deviceId = m_session->ID;
    m_channel.m_channelNo = 0;
    m_channel.m_streamType = 1;
    m_channel.m_previewStatus = 1;

    auto *user = new KTUser;
    user->ID = 7;
    user->Name = QStringLiteral("operator");
    user->Type = 1;
    Model_ServiceLocator::setCurrentUser(user);
    auto *right = new KTChannelRight;
    right->init(7, qint64(m_channel.id()));
    right->LiveView = true;
    right->PTZControl = true;
    Model_ServiceLocator::getCurrentUserRight()->cacheChannelRight(qint64(m_channel.id()), right);
}

void tst_LiveToolsDroppedDevsim::cleanupTestCase()
{
    m_devsim.control({{"cmd", "refuse"}, {"device", "cam"}, {"on", false}});
    m_page.reset();
    Model_ServiceLocator::setCurrentUser(nullptr);
    m_locator.reset();
    ktChannelData::setDeviceLookup(nullptr);
    DroppedCameraTest::camera() = nullptr;
    delete m_session;
    DataBaseWrap::closeDataBase(QStringLiteral("base"));
}

void tst_LiveToolsDroppedDevsim::droppedCameraTakesNoRequests()
{
    using namespace DroppedCameraTest;
    QVERIFY(movePointer(QPoint(5, 5)));
    m_page = std::make_unique<KTPreview>();
    m_page->setWindowFlag(Qt::FramelessWindowHint);
    m_page->setGeometry(20, 20, 1200, 720);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    KTVideoScreen *grid = m_page->videoScreen();
    if (grid->cells().isEmpty())
        grid->createCell(false);
    PreviewVideoFrame *cell = grid->cells().first();
    cell->setChannel(&m_channel, true);
    QTRY_VERIFY_WITH_TIMEOUT(cell->video()->isPlaying() && cell->video()->isFirstFrameArrived(),
                             TestTimeScale::ms(60000));
    grid->setSelectedVideo(cell);
    QCOMPARE(m_page->currentChannel(), &m_channel);

    // While the camera is there, a PTZ move and a light switch reach it.
    PTZControlWidget *ptz = m_page->ui()->m_pPtzControl;
    ptzRequests(true);
    emit ptz->ptzNormalCtrl(3, true, 4, QStringLiteral("Ptz_Cmd_Right"));
    emit ptz->ptzNormalCtrl(3, false, 4, QStringLiteral("Ptz_Cmd_Right"));
    QTRY_COMPARE(ptzRequests().size(), 2);
    ptzRequests(true);
    const QString lightsBefore = pageRecord(715);
    // The lights are written over the page's read of the channel, as a click does.
    m_page->queryLightState();
    m_page->setLightState(QJsonObject{{"FloodLightMode", 1}, {"FloodLightValue", 40}});
    QTRY_VERIFY(pageRecord(715) != lightsBefore);
    const QString lights = pageRecord(715);
    const QString focus = pageRecord(714);

    // The pointer rests on the playing cell: its bar shows.
    VideoControlBarManager *bars = grid->controlBarManager();
    Widget_Video_Controlbar *bar = bars->controlBar();
    const QRect cellOnScreen(cell->mapToGlobal(QPoint(0, 0)), cell->size());
    QVERIFY(movePointer(cellOnScreen.center()));
    QTRY_VERIFY_WITH_TIMEOUT(bar->isVisible(), TestTimeScale::ms(30000));
    QCOMPARE(bars->currentFrame(), cell);

    // The camera drops off and takes no new connection.
    QVERIFY(!m_devsim.control({{"cmd", "refuse"}, {"device", "cam"}, {"on", true}}).isEmpty());
    QVERIFY(!m_devsim.control({{"cmd", "drop"}, {"device", "cam"}}).isEmpty());
    // The session sees it go; the channel follows its device, as the tree
    // has it do, and the cell pauses with its channel kept. The bar goes
    // with it although the pointer has not moved.
    QTRY_VERIFY_WITH_TIMEOUT(m_session->m_ConnState == 2, TestTimeScale::ms(30000));
    m_channel.syncStatusWithDevice(m_session->m_ConnState);
    QTRY_VERIFY_WITH_TIMEOUT(!cell->video()->isPlaying(), TestTimeScale::ms(30000));
    QCOMPARE(cell->channel(), &m_channel);
    QTRY_VERIFY_WITH_TIMEOUT(bar->isHidden(), TestTimeScale::ms(10000));

    // The bar's tools on the paused cell, the PTZ panel and the lights.
    bars->OnCaptureBtnClick();
    bars->OnRecordBtnClick();
    bars->OnTalkBtnClick();
    QVERIFY(!cell->video()->isRecording());
    QVERIFY(!cell->video()->isTalking());
    emit ptz->ptzNormalCtrl(3, true, 4, QStringLiteral("Ptz_Cmd_Left"));
    emit ptz->ptzNormalCtrl(3, false, 4, QStringLiteral("Ptz_Cmd_Left"));
    m_page->setLightState(QJsonObject{{"FloodLightMode", 0}, {"FloodLightValue", 90}});
    m_page->setPTZconSlot(QStringLiteral(R"({"AFMode":0,"PowerMode":0,"TDNAFSwitch":0})"));
    QVERIFY(bar->isHidden());

    // Back again: the client logs in anew, and nothing of the above arrives
    // late. A PTZ move sent now is the first the camera sees.
    QVERIFY(!m_devsim.control({{"cmd", "refuse"}, {"device", "cam"}, {"on", false}}).isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(m_session->m_ConnState == 0 && m_session->m_LoginStatus == 1,
                             TestTimeScale::ms(60000));
    m_channel.syncStatusWithDevice(m_session->m_ConnState);
    QTRY_VERIFY_WITH_TIMEOUT(cell->video()->isPlaying(), TestTimeScale::ms(60000));
    emit ptz->ptzNormalCtrl(3, true, 4, QStringLiteral("Ptz_Cmd_Up"));
    QTRY_VERIFY_WITH_TIMEOUT(!ptzRequests().isEmpty(), TestTimeScale::ms(30000));
    const QJsonArray after = ptzRequests();
    QCOMPARE(after.size(), 1);
    QCOMPARE(pageRecord(715), lights);
    QCOMPARE(pageRecord(714), focus);
    const QJsonObject talk = m_devsim.control({{"cmd", "talk"}, {"device", "cam"}});
    QCOMPARE(talk.value("sessions").toInt(), 0);
    QCOMPARE(talk.value("bytes_received").toInt(), 0);
    emit ptz->ptzNormalCtrl(3, false, 4, QStringLiteral("Ptz_Cmd_Up"));
}

int main(int argc, char *argv[])
{
    // The cells are native windows the player paints into and the bar a
    // window of its own over them: only a real X server shows both.
    PrivateXDisplay display;
    if (!PrivateXDisplay::available() || !display.start(QSize(1280, 800))) {
        std::fprintf(stdout, "SKIP: needs Xvfb\n");
        return 0;
    }
    qputenv("DISPLAY", display.display().toLatin1());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    tst_LiveToolsDroppedDevsim test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_livetools_dropped_devsim.moc"
