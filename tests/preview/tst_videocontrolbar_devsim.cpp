// The live grid's hover bar on an X server of its own, against a simulated
// recorder on 127.0.0.1: four cells play their channels (read back from the
// pictures' block strips), the real pointer rests on one of them, and the bar
// appears on the screen over that cell's bottom band, inside its border; the
// pointer leaving the grid takes it away.
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/iconhelper.h"
#include "model/ktchanneldata.h"
#include "preview/grid/ktvideoscreen.h"
#include "preview/grid/previewvideoframe.h"
#include "preview/grid/videocontrolbarmanager.h"
#include "preview/previewvideo/previewvideo.h"
#include "storage/ktuser.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/layouts/ktvideoscreenlayoutmanager.h"
#include "widgets/video/widget_video_controlbar.h"
#include "devsimrecordersession.h"
#include "support/testtimescale.h"
#include "widgets/buttons/sstoolbutton.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <memory>

#include "support/basequeries.h"
#include "support/blockstripreader.h"
#include "support/devsimprocess.h"
#include "support/privatexdisplay.h"

namespace ControlBarDevsim {

const char kPassword[] = "Bar#2024";
const int kChannels = 4;

DeviceIteminfo *&recorder()
{
    static DeviceIteminfo *session = nullptr;
    return session;
}

DeviceIteminfo *findRecorder(qulonglong deviceId)
{
    DeviceIteminfo *session = recorder();
    return session != nullptr && session->ID == deviceId ? session : nullptr;
}

// Runs xdotool without blocking the event loop, which has to answer the
// pointer while xdotool moves it.
bool xdotool(const QStringList &arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForStarted(TestTimeScale::ms(30000)))
        return false;
    // A safety net only: xdotool ends at once unless the machine is very busy.
    QElapsedTimer clock;
    clock.start();
    while (tool.state() != QProcess::NotRunning && clock.elapsed() < TestTimeScale::ms(60000)) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        tool.waitForFinished(10);
    }
    return tool.state() == QProcess::NotRunning && tool.exitCode() == 0;
}

bool movePointer(const QPoint &global)
{
    return xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(global.x()),
                    QString::number(global.y())});
}

QImage grabScreen()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
}

// Pixels of the buttons' light strokes (the normal state of their sprites)
// inside rect of the screen picture.
int strokePixels(const QImage &screen, const QRect &rect)
{
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor c = screen.pixelColor(x, y);
            count += qAbs(c.red() - 200) < 24 && qAbs(c.green() - 210) < 24 && qAbs(c.blue() - 208) < 24 ? 1 : 0;
        }
    }
    return count;
}

} // namespace ControlBarDevsim

class tst_VideoControlBarDevsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void pointerOnPlayingCellShowsBarInsideItsBorder();

private:
    bool cellPlays(int index, int channelNo) const;

    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    DeviceIteminfo *m_session = nullptr;
    QList<ktChannelData *> m_channels;
    std::unique_ptr<KTVideoScreen> m_grid;
};

void tst_VideoControlBarDevsim::initTestCase()
{
    using namespace ControlBarDevsim;
    QVERIFY(m_dir.isValid());
    LanguageTable::load(qEnvironmentVariable("ZELVO_BIN_DIR") + QStringLiteral("/Language/ENU.xml"));
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    ktChannelData::setDeviceLookup(&findRecorder);
    createMapIconsAndImages();
    deviceLoginMode = 0;
    KTUser admin;
    admin.Name = QStringLiteral("admin");
    admin.Type = 0;
    Model_ServiceLocator::setCurrentUser(new KTUser(admin));

    const QJsonObject media{
        {"main", QJsonObject{{"codec", "h264"}, {"width", 320}, {"height", 180}, {"bitrate", 200000}}},
        {"sub", QJsonObject{{"codec", "h264"}, {"width", 320}, {"height", 180}, {"bitrate", 200000}}},
        {"fps", 10},
        {"loop_seconds", 2}};
    const QJsonObject rec{{"id", "rec"},
                          {"class", "nvr"},
                          {"channels", kChannels},
                          {"media", media},
                          {"http_port", -1},
                          {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}};
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{rec}}}), qPrintable(m_devsim.errorText()));

    m_session = newDevsimRecorderSession(m_devsim, kPassword, kChannels);
    recorder() = m_session;
    m_session->login(0, 1, QString());
    QTRY_VERIFY_WITH_TIMEOUT(m_session->m_LoginStatus == 1, TestTimeScale::ms(60000));

    for (int n = 0; n < kChannels; ++n) {
        auto *channel = new ktChannelData(this);
        channel->setId(qulonglong(100 + n));
        channel->m_deviceId = m_session->ID;
        channel->m_channelNo = qulonglong(n);
        channel->m_streamType = 1;
        channel->m_previewStatus = 1;
        m_channels << channel;
    }
}

void tst_VideoControlBarDevsim::cleanupTestCase()
{
    m_grid.reset();
    m_locator.reset();
    ControlBarDevsim::recorder() = nullptr;
    delete m_session;
    Model_ServiceLocator::setCurrentUser(nullptr);
}

bool tst_VideoControlBarDevsim::cellPlays(int index, int channelNo) const
{
    PreviewVideoFrame *frame = m_grid->cells().at(index);
    QWidget *video = frame->video();
    const QImage picture =
        ControlBarDevsim::grabScreen().copy(QRect(video->mapToGlobal(QPoint(0, 0)), video->size()));
    BlockStripCode code;
    const bool ok = BlockStripReader::read(picture, &code) && code.channel == channelNo + 1;
    return ok;
}

void tst_VideoControlBarDevsim::pointerOnPlayingCellShowsBarInsideItsBorder()
{
    using namespace ControlBarDevsim;
    // The pointer starts away from the grid.
    QVERIFY(movePointer(QPoint(20, 20)));
    m_grid = std::make_unique<KTVideoScreen>();
    m_grid->setGeometry(100, 100, 2 * 400 + 2, 2 * 240 + 2);
    m_grid->setScreenLayout(KTVideoScreenLayoutManager::instance()->layoutAt(1));
    m_grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
    for (int n = 0; n < kChannels; ++n)
        m_grid->cells().at(n)->setChannel(m_channels.at(n), true);
    for (int n = 0; n < kChannels; ++n) {
        QTRY_VERIFY_WITH_TIMEOUT(cellPlays(n, n), TestTimeScale::ms(60000));
    }

    VideoControlBarManager *bars = m_grid->controlBarManager();
    Widget_Video_Controlbar *bar = bars->controlBar();
    PreviewVideoFrame *cell = m_grid->cells().at(3);
    const QRect cellOnScreen(cell->mapToGlobal(QPoint(0, 0)), cell->size());
    QTRY_VERIFY_WITH_TIMEOUT(bar->isHidden(), TestTimeScale::ms(30000));
    const QImage before = grabScreen();

    QVERIFY(movePointer(cellOnScreen.center()));
    QTRY_VERIFY_WITH_TIMEOUT(bar->isVisible(), TestTimeScale::ms(30000));
    QCOMPARE(bars->currentFrame(), cell);
    // Over the bottom band, inside the cell's 1-pixel border.
    QCOMPARE(bar->geometry(), QRect(cellOnScreen.left() + 1, cellOnScreen.bottom() - 30, cell->width() - 2, 30));
    // The buttons the recorder offers sit centred on the bar, the snapshot
    // button first.
    SSToolButton *snapshot = bars->button(LiveBarSnapshot);
    QVERIFY(snapshot->isVisible());
    QTRY_VERIFY(snapshot->mapToGlobal(QPoint(0, 0)).x() > cellOnScreen.left() + 6);
    const QRect snapshotButton(snapshot->mapToGlobal(QPoint(0, 0)), snapshot->size());
    QVERIFY(QRect(bar->pos(), bar->size()).contains(snapshotButton));
    const int strokesBefore = strokePixels(before, snapshotButton);

    // The screen shows the buttons' strokes there, and the cell's border
    // around the bar keeps its picture.
    QTRY_VERIFY_WITH_TIMEOUT(strokePixels(grabScreen(), snapshotButton) > strokesBefore + 20,
                             TestTimeScale::ms(30000));
    const QImage screen = grabScreen();
    const QRect borderBelow(cellOnScreen.left(), cellOnScreen.bottom(), cell->width(), 1);
    const QRect borderLeft(cellOnScreen.left(), cellOnScreen.bottom() - 30, 1, 31);
    const QRect borderRight(cellOnScreen.right(), cellOnScreen.bottom() - 30, 1, 31);
    for (const QRect &border : {borderBelow, borderLeft, borderRight})
        QCOMPARE(screen.copy(border), before.copy(border));

    // The pointer leaves the grid: the bar goes.
    QVERIFY(movePointer(QPoint(20, 20)));
    QTRY_VERIFY_WITH_TIMEOUT(bar->isHidden(), TestTimeScale::ms(30000));
    // The cell under the bar played on all along.
    QTRY_VERIFY_WITH_TIMEOUT(cellPlays(3, 3), TestTimeScale::ms(30000));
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
    tst_VideoControlBarDevsim test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_videocontrolbar_devsim.moc"
