// The occupancy screen against a simulated recorder: each cell of the shown
// page plays its own channel (the block strip of its video area names it),
// only the shown page streams, and the streams close when the screen is
// cleared and when the recorder logs out, the cells then staying idle with
// their set-up button.
#include "ai/occupancy/ktaiscenescreen.h"
#include "ai/occupancy/ktscenepreview.h"
#include "app/devicesessionservices.h"
#include "comm/deviceiteminfo.h"
#include "model/ktchanneldata.h"
#include "storage/databasewrap.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/layouts/ktvideoscreenlayoutmanager.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>
#include <vector>

#include "support/basequeries.h"
#include "support/blockstripreader.h"
#include "support/devsimprocess.h"
#include "support/testtimescale.h"

namespace SceneScreenDevsimTest {

const char password[] = "Scene#3107";
const int waitMs = TestTimeScale::ms(20000);
DeviceIteminfo *session = nullptr;

DeviceIteminfo *findDevice(qulonglong id)
{
    return session != nullptr && session->ID == id ? session : nullptr;
}

QJsonObject recorder()
{
    return QJsonObject{{"id", "a"},
                       {"name", "Recorder A"},
                       {"class", "nvr"},
                       {"channels", 6},
                       {"users", QJsonArray{DevsimProcess::user("admin", password)}}};
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace SceneScreenDevsimTest

class tst_ktAISceneScreenDevsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void shownPageCellsPlayTheirChannels();
    void clearClosesTheStreams();
    void cellWithOverlaysKeepsPainting();
    void logoutClosesTheStreams();

private:
    int mediaSessions();
    // The channel (from 1) the cell's video area shows, -1 for none.
    static int shownChannel(ktScenePreview *cell);

    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
    std::vector<std::unique_ptr<ktChannelData>> m_channels;
    std::unique_ptr<QWidget> m_window;
    ktAISceneScreen *m_screen = nullptr;
};

void tst_ktAISceneScreenDevsim::initTestCase()
{
    using namespace SceneScreenDevsimTest;
    QVERIFY(m_dir.isValid());
    registerSqlCipherDriver();
    for (const char *name : {"base", "Local", "Alarm"})
        QVERIFY(BaseQueries::startFromTemplate(QLatin1String(name),
                                               m_dir.filePath(QLatin1String(name) + QStringLiteral(".db"))));
    QVERIFY(QDir().mkpath(LocalConfig::instance()->faceCacheDir));
    deviceLoginMode = 0;
    DeviceSessionServices::install();
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{recorder()}}}), qPrintable(m_devsim.errorText()));
    session = new DeviceIteminfo(true, nullptr);
    session->ID = 3107;
    session->Name = QStringLiteral("Recorder A");
    session->ChannelNum = 6;
    session->Address = QStringLiteral("127.0.0.1");
    session->Port = static_cast<quint16>(m_devsim.devicePort(QStringLiteral("a")));
    session->User = QStringLiteral("admin");
    session->Password = QString::fromLatin1(password);
    ktChannelData::setDeviceLookup(&SceneScreenDevsimTest::findDevice);
    for (int number = 0; number < 6; ++number) {
        auto channel = std::make_unique<ktChannelData>();
        channel->m_deviceId = session->ID;
        channel->m_channelNo = qulonglong(number);
        m_channels.push_back(std::move(channel));
    }
}

void tst_ktAISceneScreenDevsim::init()
{
    using namespace SceneScreenDevsimTest;
    if (session->m_LoginStatus != 1) {
        session->login(0, 1, QString());
        QTRY_COMPARE_WITH_TIMEOUT(session->m_LoginStatus, 1, waitMs);
    }
    QVERIFY(session->m_conn != nullptr);
    m_window = std::make_unique<QWidget>();
    auto *box = new QVBoxLayout(m_window.get());
    box->setContentsMargins(0, 0, 0, 0);
    box->setSizeConstraint(QLayout::SetNoConstraint);
    m_screen = new ktAISceneScreen(m_window.get());
    box->addWidget(m_screen);
    m_window->resize(800, 600);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QList<ktChannelData *> list;
    for (const auto &channel : m_channels)
        list << channel.get();
    m_screen->setDevice(session);
    // Six channels in the 2 x 2 preset.
    m_screen->setChannels(list);
}

void tst_ktAISceneScreenDevsim::cleanup()
{
    m_window.reset();
    m_screen = nullptr;
    QTRY_COMPARE_WITH_TIMEOUT(mediaSessions(), 0, SceneScreenDevsimTest::waitMs);
}

void tst_ktAISceneScreenDevsim::cleanupTestCase()
{
    using namespace SceneScreenDevsimTest;
    m_window.reset();
    m_channels.clear();
    ktChannelData::setDeviceLookup(nullptr);
    if (session != nullptr) {
        session->logout(false);
        delete session;
        session = nullptr;
    }
    for (const char *name : {"Alarm", "Local", "base"})
        DataBaseWrap::closeDataBase(QLatin1String(name));
}

int tst_ktAISceneScreenDevsim::mediaSessions()
{
    return m_devsim.control({{"cmd", "sessions"}, {"device", "a"}}).value("media_sessions").toInt(-1);
}

int tst_ktAISceneScreenDevsim::shownChannel(ktScenePreview *cell)
{
    const QImage picture = cell->videoArea()->grab().toImage();
    const QPair<int, int> shown = BlockStripReader::shownChannel(picture);
    return shown.first == 0 ? shown.second : -1;
}

void tst_ktAISceneScreenDevsim::shownPageCellsPlayTheirChannels()
{
    const QVector<ktScenePreview *> cells = m_screen->cells();
    QCOMPARE(cells.size(), 6);
    for (int index = 0; index < 4; ++index) {
        QVERIFY(cells.at(index)->isStreaming());
        QVERIFY(cells.at(index)->setupButton()->isHidden());
    }
    QVERIFY(!cells.at(4)->isStreaming());
    QTRY_COMPARE_WITH_TIMEOUT(mediaSessions(), 4, SceneScreenDevsimTest::waitMs);
    for (int index = 0; index < 4; ++index)
        QTRY_COMPARE_WITH_TIMEOUT(shownChannel(cells.at(index)), index + 1, SceneScreenDevsimTest::waitMs);

    // The second page: channels 5 and 6 play, the first page's streams close.
    m_screen->nextScreenPage();
    QCOMPARE(m_screen->cells().size(), 8);
    QTRY_COMPARE_WITH_TIMEOUT(mediaSessions(), 2, SceneScreenDevsimTest::waitMs);
    for (int index = 0; index < 4; ++index)
        QVERIFY(!cells.at(index)->isStreaming());
    QTRY_COMPARE_WITH_TIMEOUT(shownChannel(cells.at(4)), 5, SceneScreenDevsimTest::waitMs);
    QTRY_COMPARE_WITH_TIMEOUT(shownChannel(cells.at(5)), 6, SceneScreenDevsimTest::waitMs);
    // Empty cells play nothing and offer the set-up page.
    QVERIFY(!m_screen->cells().at(6)->isStreaming());
    QVERIFY(m_screen->cells().at(6)->setupButton()->isVisible());
}

void tst_ktAISceneScreenDevsim::clearClosesTheStreams()
{
    QTRY_COMPARE_WITH_TIMEOUT(mediaSessions(), 4, SceneScreenDevsimTest::waitMs);
    // The recorder is being deleted: the owner clears the screen, which keeps
    // nothing of the recorder.
    m_screen->clear();
    QVERIFY(m_screen->cells().isEmpty());
    QVERIFY(m_screen->device() == nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(mediaSessions(), 0, SceneScreenDevsimTest::waitMs);
}

void tst_ktAISceneScreenDevsim::logoutClosesTheStreams()
{
    using namespace SceneScreenDevsimTest;
    QTRY_COMPARE_WITH_TIMEOUT(mediaSessions(), 4, waitMs);
    const QVector<ktScenePreview *> cells = m_screen->cells();
    session->logout(false);
    QTRY_COMPARE_WITH_TIMEOUT(mediaSessions(), 0, waitMs);
    // The cells stay on the page, bound and idle.
    for (int index = 0; index < 4; ++index) {
        QVERIFY(!cells.at(index)->isStreaming());
        QVERIFY(cells.at(index)->channel() != nullptr);
        QVERIFY(!cells.at(index)->isHidden());
        QVERIFY(cells.at(index)->setupButton()->isVisible());
    }
    QCOMPARE(m_screen->cells(), cells);
    // A page laid out without a logged-in recorder opens nothing.
    m_screen->nextScreenPage();
    QVERIFY(!cells.at(4)->isStreaming());
    QCOMPARE(mediaSessions(), 0);
}

void tst_ktAISceneScreenDevsim::cellWithOverlaysKeepsPainting()
{
    // Band and caption float over the picture; each new picture must still
    // reach the video area through the window's own paint pass (a grab paints
    // the widget by itself and would show the picture either way).
    m_screen->setPlacementInterval(10);
    ktScenePreview *cell = m_screen->cells().at(0);
    QTRY_COMPARE_WITH_TIMEOUT(shownChannel(cell), 1, SceneScreenDevsimTest::waitMs);
    QTRY_VERIFY_WITH_TIMEOUT(cell->overlay()->isVisible() && cell->caption()->isVisible(),
                             SceneScreenDevsimTest::waitMs);
    QWidget *video = cell->videoArea();
    SceneScreenDevsimTest::PaintCounter counter(video);
    QTRY_VERIFY_WITH_TIMEOUT(counter.paints >= 5, SceneScreenDevsimTest::waitMs);
    const int before = counter.paints;
    video->repaint();
    QVERIFY(counter.paints > before);
}

QTEST_MAIN(tst_ktAISceneScreenDevsim)
#include "tst_ktaiscenescreendevsim.moc"
