// The live page on an X server of its own, against a simulated 16-channel
// recorder on 127.0.0.1: the operator picks the 16-window layout and drags the
// recorder's channels from the live tree onto the grid with the mouse; every
// cell plays the channel it was given (read back from the picture's block
// strip), the tree rows show "playing"; layouts keep the channels in window
// order and pages turn; a maximised cell plays the main stream and goes back
// to the sub stream; full screen covers the screen until Escape; a channel's
// video loss pauses only its cell; a dropped recorder's cells pause and come
// back by themselves; stop all empties the grid and the recorder's media
// sessions; a new page restores the saved cells; deleting the recorder asks
// with its in-use text and closes its cells.
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "devices/widget_device_table.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"
#include "preview/grid/ktvideoscreen.h"
#include "preview/grid/mainviewstatus.h"
#include "preview/grid/previewcellregistry.h"
#include "preview/grid/previewvideoframe.h"
#include "preview/ktpreview.h"
#include "preview/ktpreviewui.h"
#include "preview/panels/previewtree.h"
#include "preview/previewvideo/previewvideo.h"
#include "preview/previewvideo/videoscreen.h"
#include "services/ktcuruserright.h"
#include "services/ktequipmentmodel.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/ktuser.h"
#include "storage/localconfig.h"
#include "storage/passwordcipher.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "support/testtimescale.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_dialogbase.h"
#include "widgets/dialogs/widget_popup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>

#include "support/basequeries.h"
#include "support/blockstripreader.h"
#include "support/devsimprocess.h"
#include "support/privatexdisplay.h"
#include "support/storedrecorder.h"

namespace LiveViewTest {

// The same password goes into the simulator's user and into the stored recorder row, so the
// client's login matches the account the simulator knows.
const char kPassword[] = "Live#2024";
// Channel numbers and cell indexes both run from 0 to 15, and the tests keep channel n in cell n.
// Only the block strip counts from 1.
const int kChannels = 16;
// Where the pointer rests after each gesture: beside the page, for a pointer
// on a playing cell brings up the cell's tool bar over the bottom band, where
// the block strip is read.
const char kRestX[] = "1800";
// The page covers 1600 by 900 pixels from the top left corner of a 1920 by 1080 screen, so
// 1800,1000 is on the screen but outside the page. Both values are text because they go to xdotool
// as arguments.
const char kRestY[] = "1000";

// Stands in for the main window of the start chain.
class ChainWindow : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool liveViewRestored MEMBER liveViewRestored)
public:
    // Q_INVOKABLE and the Q_PROPERTY above let callers reach these members by name through the
    // meta-object, without knowing this class.
    Q_INVOKABLE void openSubWindow(int, bool) { ++opened; }
    bool liveViewRestored = true;
    int opened = 0;
};

QJsonObject recorderConfig()
{
    // The two streams differ in picture size and bitrate but share frame rate and loop length.
    // Which one a cell plays is read from the strip inside the picture, not from its size.
    const QJsonObject media{
        {"main", QJsonObject{{"codec", "h264"}, {"width", 320}, {"height", 180}, {"bitrate", 200000}}},
        {"sub", QJsonObject{{"codec", "h264"}, {"width", 160}, {"height", 96}, {"bitrate", 100000}}},
        {"fps", 10},
        {"loop_seconds", 2},
        {"preview_limit", 48}};
    // The id is the key by which later calls address this recorder: devicePort, setChannel,
    // setVideo, mediaSessions and the control commands all pass "nvr16".
    return QJsonObject{{"id", "nvr16"},
                       {"name", "Warehouse NVR"},
                       {"class", "nvr"},
                       {"channels", kChannels},
                       {"max_connections", 64},
                       {"media", media},
                       {"http_port", -1},
                       {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}};
}

// The recorder's row, its group under the root group and its channels, as the
// device table stores a device.
qulonglong storeRecorder(int port)
{
    // The port is known only once the simulator runs, so this is called after its start. The
    // caller takes a returned id of 0 as failure.
    StoredRecorder::Options options;
    options.port = port;
    options.channels = kChannels;
    options.password = QString::fromLatin1(kPassword);
    return StoredRecorder::store(options);
}

// Runs xdotool on the display without blocking this process's event loop,
// which has to answer the pointer while xdotool moves it.
bool xdotool(const QStringList &arguments)
{
    // The process object is local: if the time limit below is reached, its destructor kills the
    // xdotool that still runs.
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForStarted(TestTimeScale::ms(30000)))
        return false;
    // A safety net only: xdotool ends at once unless the machine is very busy.
    QElapsedTimer clock;
    clock.start();
    // Each round handles pending events for at most 20 ms, then waits up to 10 ms for xdotool to
    // end, which also keeps the loop from spinning. Without the event handling, the page would not
    // react to the pointer until the whole gesture was over.
    while (tool.state() != QProcess::NotRunning && clock.elapsed() < TestTimeScale::ms(60000)) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        tool.waitForFinished(10);
    }
    // A run that hit the time limit is still in the running state and counts as failed, as does a
    // non-zero exit code.
    return tool.state() == QProcess::NotRunning && tool.exitCode() == 0;
}

QString number(int value)
{
    return QString::number(value);
}

} // namespace LiveViewTest

// The slots run in the order they are declared and build on one another. The first fills the 16
// cells; the layout, maximise, full screen, loss, drop and restart slots work on that full grid,
// and stopping all empties it. The slots after that start from an empty grid and fill it as they
// need, and the last one removes the recorder itself.
class tst_LiveViewDevsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void draggedChannelsPlayInTheirCells();
    void layoutsKeepWindowOrderAndPagesTurn_data();
    void layoutsKeepWindowOrderAndPagesTurn();
    void maximisedCellPlaysTheMainStream();
    void fullScreenUntilEscape();
    void videoLossPausesOnlyItsCell();
    void droppedRecorderComesBackByItself();
    void restartRestoresTheCells();
    void stopAllEmptiesGridAndDevice();
    void offlineChannelIsRefusedWithItsNotice();
    void accountWithoutLiveViewOnAChannel();
    void deletingThePlayingRecorderClosesItsCells();

private:
    ktChannelData *channel(int number) const;
    KTVideoScreen *grid() const { return m_page->videoScreen(); }
    PreviewVideoFrame *cell(int index) const { return grid()->cells().value(index); }
    // Gives -1 when the page offers no layout with that many windows; the first slot checks this
    // for 16.
    int layoutIndexOf(int windows) const { return m_page->windowCounts().indexOf(windows); }
    // Drags the channel's tree row onto the cell with the mouse.
    bool dragChannelToCell(int number, int cellIndex);
    // Drags a tree row (an index of the tree model) onto the cell.
    bool dragRowToCell(const QModelIndex &treeIndex, int cellIndex);
    static QString noticeText();
    int occupiedCells() const;
    // The channel and stream the cell's picture shows (channel 0 when none
    // is read).
    BlockStripCode shownCode(int cellIndex) const;
    bool cellPlays(int cellIndex, int number, int stream) const;
    // The cell's caption is on the screen: its name's and its state word's
    // colours are there, not only the cell's dark background.
    bool showsCaption(int cellIndex) const;
    // A double click of the pointer in the middle of the cell.
    bool doubleClick(PreviewVideoFrame *frame);
    int registeredCells() const;
    void makePage();

    // Holds the three database files. It is declared first, so it is destroyed, and its directory
    // removed, after the other members.
    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
    // The raw pointers are owned here and freed in cleanupTestCase. Only the page is replaced
    // during the run, by restartRestoresTheCells.
    Model_ServiceLocator *m_locator = nullptr;
    LiveViewTest::ChainWindow *m_window = nullptr;
    KTPreview *m_page = nullptr;
    qulonglong m_deviceId = 0;
};

// Order matters here: the databases come before the recorder's row, the simulator before that row
// because it supplies the port, and the row before the services, whose start leads to the login.
// The page comes last, over a tree whose channels are already online.
void tst_LiveViewDevsim::initTestCase()
{
    using namespace LiveViewTest;
    QVERIFY(m_dir.isValid());
    // The checks read pictures off the X screen and send it real pointer input, which another
    // platform plugin, such as offscreen, would not provide.
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    // A skip in initTestCase skips the whole test, since the drags and double clicks cannot be
    // made without xdotool.
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        QSKIP("needs xdotool");
    // The library's pause between login attempts, short: a device that comes
    // back is logged in again at once.
    qputenv("ZELVO_KTNET_RETRY_MAX_MS", "200");
    // Later checks compare captions, notices and dialog texts with LanguageTable::text, so the
    // table is loaded before anything is shown.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Local"), m_dir.filePath(QStringLiteral("Local.db"))));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Alarm"), m_dir.filePath(QStringLiteral("Alarm.db"))));
    deviceLoginMode = 0;
    upgradeBaseSchema();
    // This row has the same ID, name and type as the KTUser that is made the current user further
    // down.
    QVERIFY(BaseQueries::run(QStringLiteral("INSERT INTO TUser(ID, Name, Type) VALUES(1, 'admin', 0)")));

    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{recorderConfig()}}}), qPrintable(m_devsim.errorText()));
    m_deviceId = storeRecorder(m_devsim.devicePort("nvr16"));
    QVERIFY(m_deviceId != 0);

    m_locator = new Model_ServiceLocator;
    Model_ServiceLocator::createCoreObjects(m_locator);
    Model_ServiceLocator::createObjects(m_locator);
    auto *admin = new KTUser;
    admin->ID = 1;
    admin->Name = QStringLiteral("admin");
    admin->Type = 0;
    // The user and the main window are both set before startServices, so they are in place when
    // the services begin their work.
    Model_ServiceLocator::setCurrentUser(admin);
    m_window = new ChainWindow;
    Model_ServiceLocator::setMainWindow(m_window);
    Model_ServiceLocator::startServices(m_locator);
    KTEquipmentModel *devices = Model_ServiceLocator::getEquipmentModel();
    // The macro evaluates the whole condition again on every try, so the device is looked up anew
    // until it exists and its login status is 1.
    QTRY_VERIFY_WITH_TIMEOUT(devices->findDeviceById(m_deviceId) != nullptr
                                 && devices->findDeviceById(m_deviceId)->m_LoginStatus == 1,
                             TestTimeScale::ms(60000));
    for (int n = 0; n < kChannels; ++n) {
        // The null test comes first because the channel may not be in the tree yet when the
        // polling begins.
        QTRY_VERIFY_WITH_TIMEOUT(channel(n) != nullptr && channel(n)->m_online, TestTimeScale::ms(60000));
    }
    makePage();
}

void tst_LiveViewDevsim::makePage()
{
    m_page = new KTPreview;
    m_page->setWindowFlag(Qt::FramelessWindowHint);
    // Leaves 320 pixels free on the right and 180 at the bottom of the screen. The pointer's
    // resting place lies there, and the full screen check relies on the page being narrower than
    // the screen.
    m_page->setGeometry(0, 0, 1600, 900);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page));
    QTest::qWait(300);
}

void tst_LiveViewDevsim::cleanupTestCase()
{
    // The page goes first because its cells use channels and services reached through the locator.
    // The recorder is logged out while the equipment model still exists. The null test covers a
    // run that ended before the models were created; deleting null pointers does nothing.
    delete m_page;
    if (KTEquipmentModel *devices = Model_ServiceLocator::getEquipmentModel())
        devices->logoutAll();
    delete m_locator;
    delete m_window;
}

ktChannelData *tst_LiveViewDevsim::channel(int number) const
{
    // The lookup is made anew on each call and gives null when there is no tree or no such
    // channel. The number counts from 0.
    QList<ktChannelData *> list;
    if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel())
        tree->findChannelsOfDevice(m_deviceId, list, number);
    return list.value(0);
}

bool tst_LiveViewDevsim::dragChannelToCell(int number, int cellIndex)
{
    // The channel carries its index in the tree model, not in the view's proxy; dragRowToCell does
    // the mapping.
    return channel(number) != nullptr && dragRowToCell(channel(number)->m_modelIndex, cellIndex);
}

bool tst_LiveViewDevsim::dragRowToCell(const QModelIndex &treeIndex, int cellIndex)
{
    PreviewTree *tree = m_page->ui()->m_pGroupTree;
    auto *proxy = qobject_cast<QSortFilterProxyModel *>(tree->model());
    if (proxy == nullptr)
        return false;
    // The view shows a filtered proxy of the tree model. A row the filter hides maps to an invalid
    // index and cannot be dragged.
    const QModelIndex row = proxy->mapFromSource(treeIndex);
    if (!row.isValid())
        return false;
    // A row under a collapsed parent or outside the viewport has no usable place on the screen.
    // The events are processed before the position is read, so that pending layout and scrolling
    // are done.
    tree->expand(row.parent());
    tree->scrollTo(row);
    QCoreApplication::processEvents();
    const QPoint from = tree->viewport()->mapToGlobal(tree->visualRect(row).center());
    PreviewVideoFrame *target = cell(cellIndex);
    // A cell on another page, or hidden behind a maximised one, cannot take a drop.
    if (target == nullptr || !target->isVisible())
        return false;
    const QPoint to = target->mapToGlobal(target->rect().center());
    using LiveViewTest::number;
    // The whole gesture is one xdotool run. The first move, 12 and 4 pixels, exceeds Qt's default
    // drag distance of 10, so the press becomes a drag. From 100,200 to 900,400 the pointer goes
    // to 112,204, then 500,300, 900,400 and 903,403, where the button is released. The last small
    // step gives the target a move inside it before the drop, and the pauses let the page handle
    // each step.
    return LiveViewTest::xdotool(
        {"mousemove", "--sync", number(from.x()), number(from.y()), "sleep", "0.1", "mousedown", "1", "sleep", "0.1",
         "mousemove", number(from.x() + 12), number(from.y() + 4), "sleep", "0.1", "mousemove",
         number((from.x() + to.x()) / 2), number((from.y() + to.y()) / 2), "sleep", "0.1", "mousemove",
         number(to.x()), number(to.y()), "sleep", "0.15", "mousemove", number(to.x() + 3), number(to.y() + 3),
         "sleep", "0.15", "mouseup", "1", "sleep", "0.1", "mousemove", LiveViewTest::kRestX, LiveViewTest::kRestY});
}

bool tst_LiveViewDevsim::doubleClick(PreviewVideoFrame *frame)
{
    const QPoint at = frame->mapToGlobal(frame->rect().center());
    using LiveViewTest::number;
    // Two clicks 80 ms apart fall within Qt's default double click interval of 400 ms. The pointer
    // stays 0.2 s more before it leaves for its resting place.
    return LiveViewTest::xdotool({"mousemove", "--sync", number(at.x()), number(at.y()), "sleep", "0.1", "click",
                                  "--repeat", "2", "--delay", "80", "1", "sleep", "0.2", "mousemove",
                                  LiveViewTest::kRestX, LiveViewTest::kRestY});
}

BlockStripCode tst_LiveViewDevsim::shownCode(int cellIndex) const
{
    BlockStripCode code;
    // Channel 0 means that nothing was read, which is unambiguous because the strip counts
    // channels from 1.
    code.channel = 0;
    PreviewVideoFrame *frame = cell(cellIndex);
    if (frame == nullptr || !frame->isVisible() || frame->video() == nullptr)
        return code;
    QWidget *video = frame->video();
    const QPoint origin = video->mapToGlobal(QPoint(0, 0));
    // The shot is taken of the whole screen, not of the widget: the player paints into a native
    // window, and only the screen holds what is really visible there. The global position of the
    // video widget then serves as the pixel position in the shot.
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const QImage picture = screen.copy(QRect(origin, video->size()));
    // A failed read may have touched the code, so the channel is set back to 0.
    if (!BlockStripReader::read(picture, &code))
        code.channel = 0;
    return code;
}

bool tst_LiveViewDevsim::cellPlays(int cellIndex, int number, int stream) const
{
    const BlockStripCode code = shownCode(cellIndex);
    // Stream 0 is the main stream, 1 the sub stream, and a negative value accepts either. For
    // example, cellPlays(2, 2, 0) needs a strip that reads channel 3 on the main stream. An unread
    // strip gives 0, which never matches, as number + 1 is at least 1.
    return code.channel == number + 1 && (stream < 0 || code.stream == stream);
}

bool tst_LiveViewDevsim::showsCaption(int cellIndex) const
{
    PreviewVideoFrame *frame = cell(cellIndex);
    if (frame == nullptr || !frame->isVisible() || frame->video() == nullptr)
        return false;
    QWidget *video = frame->video();
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const QImage picture = screen.copy(QRect(video->mapToGlobal(QPoint(0, 0)), video->size()));
    int name = 0;
    int word = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            // Nearly white pixels count for the name and clearly red ones for the state word. No
            // pixel counts for both, since green would have to be above 200 and below 140.
            name += c.red() > 200 && c.green() > 200 && c.blue() > 200 ? 1 : 0;
            word += c.red() > 200 && c.green() < 140 && c.blue() < 140 ? 1 : 0;
        }
    }
    // Requires more than 20 pixels of each colour, so a few stray ones do not pass for a caption.
    return name > 20 && word > 20;
}

QString tst_LiveViewDevsim::noticeText()
{
    Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
    // Gives an empty text when there is no popup. The text of an earlier notice can still be
    // there, which is why the tests show a marker before they expect a new one.
    return popup != nullptr ? popup->textLabel()->text() : QString();
}

int tst_LiveViewDevsim::occupiedCells() const
{
    int n = 0;
    for (PreviewVideoFrame *frame : grid()->cells())
        n += frame->channel() != nullptr ? 1 : 0;
    return n;
}

int tst_LiveViewDevsim::registeredCells() const
{
    // Asks the registry and not the grid, so it also works while there is no page. A channel shown
    // in two cells counts twice.
    int n = 0;
    for (int number = 0; number < LiveViewTest::kChannels; ++number)
        n += PreviewCellRegistry::previewCellsOfChannel(channel(number)).size();
    return n;
}

void tst_LiveViewDevsim::draggedChannelsPlayInTheirCells()
{
    const int sixteen = layoutIndexOf(16);
    QVERIFY(sixteen >= 0);
    m_page->switchScreenLayout(sixteen);
    QTest::qWait(300);
    for (int n = 0; n < LiveViewTest::kChannels; ++n) {
        // Channel n goes to cell n; the slots up to stopAllEmptiesGridAndDevice rely on this
        // arrangement.
        QVERIFY2(dragChannelToCell(n, n), qPrintable(QStringLiteral("drag of channel %1").arg(n)));
        QTRY_VERIFY2_WITH_TIMEOUT(cell(n)->channel() == channel(n), qPrintable(QString::number(n)), TestTimeScale::ms(60000));
    }
    // Playing is checked in a second pass, after the last drag, so the cells dropped first must
    // still play while the others have been added.
    for (int n = 0; n < LiveViewTest::kChannels; ++n) {
        QTRY_VERIFY_WITH_TIMEOUT(cell(n)->video()->isPlaying(), TestTimeScale::ms(60000));
        // Sub stream in a 16-window grid.
        QTRY_VERIFY2_WITH_TIMEOUT(cellPlays(n, n, 1), qPrintable(QString::number(n)), TestTimeScale::ms(60000));
        QCOMPARE(channel(n)->m_previewStatus, 2);
    }
    QCOMPARE(registeredCells(), LiveViewTest::kChannels);
}

void tst_LiveViewDevsim::layoutsKeepWindowOrderAndPagesTurn_data()
{
    QTest::addColumn<int>("windows");
    // The row for 16 windows stands last, so the following slots find the 16-window layout again.
    for (int windows : {1, 4, 9, 25, 64, 16})
        QTest::newRow(qPrintable(QStringLiteral("%1 windows").arg(windows))) << windows;
}

void tst_LiveViewDevsim::layoutsKeepWindowOrderAndPagesTurn()
{
    QFETCH(int, windows);
    m_page->switchScreenLayout(layoutIndexOf(windows));
    QTest::qWait(200);
    // Rounds up: 9 windows give (16 + 8) / 9 = 2 pages, 1 window gives 16, and 25 or 64 windows
    // give 1.
    const int pages = (LiveViewTest::kChannels + windows - 1) / windows;
    QCOMPARE(m_page->pageCount() >= pages, true);
    for (int page = 0; page < pages; ++page) {
        // The last page may be only partly filled: with 9 windows, page 1 has min(9, 16 - 9) = 7
        // channels to check, at indexes 9 to 15.
        for (int i = 0; i < qMin(windows, LiveViewTest::kChannels - page * windows); ++i) {
            const int index = page * windows + i;
            QCOMPARE(cell(index)->channel(), channel(index));
            QVERIFY2(cell(index)->isVisible(), qPrintable(QString::number(index)));
        }
        // Pictures are read only in the layouts of 4 and 9 windows, and there only in the first
        // cell of each page. The single window would need 16 pages of waiting, and the larger
        // layouts fail the first condition. Either stream will do.
        if (windows < LiveViewTest::kChannels && pages <= 4)
            QTRY_VERIFY_WITH_TIMEOUT(cellPlays(page * windows, page * windows, -1), TestTimeScale::ms(60000));
        if (page + 1 < pages)
            grid()->nextScreenPage();
        QTest::qWait(100);
    }
    // Steps back page by page until the first cell is in front, so the next layout starts from
    // page 0.
    while (grid()->firstCell() > 0)
        grid()->lastScreenPage();
}

void tst_LiveViewDevsim::maximisedCellPlaysTheMainStream()
{
    PreviewVideoFrame *third = cell(2);
    QVERIFY(doubleClick(third));
    QTRY_VERIFY(grid()->isMaximised());
    QTRY_VERIFY_WITH_TIMEOUT(cellPlays(2, 2, 0), TestTimeScale::ms(60000));
    QCOMPARE(third->video()->streamType(), 0);
    // The same cell is double clicked again, which must undo the enlargement, bring back the sub
    // stream and show the other cells.
    QVERIFY(doubleClick(third));
    QTRY_VERIFY(!grid()->isMaximised());
    QTRY_VERIFY_WITH_TIMEOUT(cellPlays(2, 2, 1), TestTimeScale::ms(60000));
    for (int n = 0; n < LiveViewTest::kChannels; ++n)
        QVERIFY(cell(n)->isVisible());
}

void tst_LiveViewDevsim::fullScreenUntilEscape()
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    grid()->dofullOrRestoreScreen();
    QTRY_VERIFY(grid()->isFullScreen());
    // The comparison is in global coordinates, so the grid must cover the screen exactly, not just
    // have its size.
    QTRY_COMPARE(QRect(grid()->mapToGlobal(QPoint(0, 0)), grid()->size()), screen);
    // The window is asked for while the grid is full screen, so the key goes to whichever
    // top-level window holds the grid at that moment.
    QTest::keyClick(grid()->window(), Qt::Key_Escape);
    QTRY_VERIFY(!grid()->isFullScreen());
    QVERIFY(grid()->width() < screen.width());
}

void tst_LiveViewDevsim::videoLossPausesOnlyItsCell()
{
    // The camera behind channel 5 goes away: its video ends and the recorder
    // reports the channel offline.
    QVERIFY(m_devsim.setVideo("nvr16", 5, false) >= 0);
    // The simulator counts channels from 0 as the tree does, so 5 is the channel whose strip reads
    // 6. An empty reply would mean that the command failed.
    QVERIFY(!m_devsim.setChannel("nvr16", 5, QJsonObject{{"online", false}}).isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(channel(5)->m_previewStatus, 3, TestTimeScale::ms(60000));
    QTRY_VERIFY(!cell(5)->video()->isPlaying());
    QCOMPARE(cell(5)->channel(), channel(5));
    // The operator sees the channel and its state, not a blank cell.
    QTRY_COMPARE(cell(5)->video()->surface()->caption().state, LanguageTable::text(67));
    QCOMPARE(cell(5)->video()->surface()->caption().title, channel(5)->name());
    QTRY_VERIFY(showsCaption(5));
    for (int n = 0; n < LiveViewTest::kChannels; ++n) {
        // Checked once the lost channel's cell has paused, so a pause that spread to other cells
        // would show here.
        if (n != 5)
            QVERIFY2(cell(n)->video()->isPlaying() && channel(n)->m_previewStatus == 2, qPrintable(QString::number(n)));
    }
    QVERIFY(m_devsim.setVideo("nvr16", 5, true) >= 0);
    // The video is switched on before the channel is reported online, so the stream is there when
    // the cell opens it again.
    QVERIFY(!m_devsim.setChannel("nvr16", 5, QJsonObject{{"online", true}}).isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(cell(5)->video()->isPlaying(), TestTimeScale::ms(60000));
    QTRY_VERIFY_WITH_TIMEOUT(cellPlays(5, 5, 1), TestTimeScale::ms(60000));
    QCOMPARE(channel(5)->m_previewStatus, 2);
}

void tst_LiveViewDevsim::droppedRecorderComesBackByItself()
{
    // Logins are refused before the connection is dropped. The other way round, the library, which
    // pauses at most 200 ms here, could be back before the paused state was seen.
    QVERIFY(!m_devsim.control({{"cmd", "refuse"}, {"device", "nvr16"}, {"on", true}}).isEmpty());
    // Logins are accepted again whatever the outcome.
    struct Accept
    {
        DevsimProcess &devsim;
        // Runs on every way out of the slot, a failed check included, because QVERIFY returns from
        // the function. After a normal run it only repeats the command.
        ~Accept() { devsim.control({{"cmd", "refuse"}, {"device", "nvr16"}, {"on", false}}); }
    } accept{m_devsim};
    QVERIFY(!m_devsim.control({{"cmd", "drop"}, {"device", "nvr16"}}).isEmpty());
    for (int n = 0; n < LiveViewTest::kChannels; ++n)
        QTRY_COMPARE_WITH_TIMEOUT(channel(n)->m_previewStatus, 3, TestTimeScale::ms(60000));
    QVERIFY(!cell(0)->video()->isPlaying());
    for (int n = 0; n < LiveViewTest::kChannels; ++n)
        QTRY_COMPARE(cell(n)->video()->surface()->caption().state, LanguageTable::text(2034));
    // Since when nothing came: the time the recorder went.
    QVERIFY(cell(0)->video()->surface()->caption().detail.startsWith(LanguageTable::text(2036).arg(QString())));
    QTRY_VERIFY(showsCaption(0));
    // Ten times the longest retry pause, so several login attempts meet the refusal before the
    // recorder accepts them again.
    QTest::qWait(2000);
    // Without anyone asking: the library tries again by itself (its pause
    // between attempts is short in this test).
    QVERIFY(!m_devsim.control({{"cmd", "refuse"}, {"device", "nvr16"}, {"on", false}}).isEmpty());
    for (int n = 0; n < LiveViewTest::kChannels; ++n)
        QTRY_VERIFY_WITH_TIMEOUT(cell(n)->video()->isPlaying(), TestTimeScale::ms(60000));
    for (int n = 0; n < LiveViewTest::kChannels; ++n)
        QTRY_VERIFY_WITH_TIMEOUT(cellPlays(n, n, 1), TestTimeScale::ms(60000));
}

void tst_LiveViewDevsim::restartRestoresTheCells()
{
    // Cell 8 maximised and selected when the view is saved.
    QVERIFY(doubleClick(cell(7)));
    QTRY_VERIFY(grid()->isMaximised());
    // The double click must also have selected the cell, as the selection is part of what is
    // restored below.
    QCOMPARE(grid()->selectedVideo(), cell(7));
    MainViewStatus saved;
    m_page->saveViewState(saved);
    QCOMPARE(saved.stream_status.size(), LiveViewTest::kChannels);
    QCOMPARE(saved.isScreenEnlarge, 1);
    delete m_page;
    // Cleared at once: if a check fails before makePage has set a new page, cleanupTestCase must
    // not delete the old one again.
    m_page = nullptr;
    // With no media session left, whatever plays later was opened by the new page.
    QTRY_COMPARE_WITH_TIMEOUT(m_devsim.mediaSessions("nvr16"), 0, TestTimeScale::ms(60000));
    QCOMPARE(registeredCells(), 0);
    makePage();
    m_page->restoreViewState(saved);
    for (int n = 0; n < LiveViewTest::kChannels; ++n)
        QTRY_COMPARE_WITH_TIMEOUT(cell(n)->channel(), channel(n), TestTimeScale::ms(60000));
    QCOMPARE(grid()->selectedVideo(), cell(7));
    QTRY_VERIFY_WITH_TIMEOUT(grid()->isMaximised(), TestTimeScale::ms(60000));
    // The restored cell is maximised again and therefore has to play the main stream, not just
    // hold its channel.
    QTRY_VERIFY_WITH_TIMEOUT(cellPlays(7, 7, 0), TestTimeScale::ms(60000));
    QVERIFY(doubleClick(cell(7)));
    QTRY_VERIFY(!grid()->isMaximised());
    for (int n = 0; n < LiveViewTest::kChannels; ++n)
        QTRY_VERIFY_WITH_TIMEOUT(cellPlays(n, n, -1), TestTimeScale::ms(60000));
}

void tst_LiveViewDevsim::stopAllEmptiesGridAndDevice()
{
    // Makes sure that something is playing, or the zero expected at the end would prove nothing.
    QVERIFY(m_devsim.mediaSessions("nvr16") > 0);
    m_page->doStopAllClicked();
    for (int n = 0; n < LiveViewTest::kChannels; ++n) {
        // The cells must be empty as soon as the call returns, so nothing waits here. Only the
        // recorder's side, reached over the network, is polled below. Status 1 is that of an
        // online channel that no cell plays.
        QVERIFY(cell(n)->channel() == nullptr);
        QVERIFY(!cell(n)->video()->isPlaying());
        QCOMPARE(channel(n)->m_previewStatus, 1);
    }
    QCOMPARE(registeredCells(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_devsim.mediaSessions("nvr16"), 0, TestTimeScale::ms(60000));
}

void tst_LiveViewDevsim::offlineChannelIsRefusedWithItsNotice()
{
    // Keeps notices up long enough to be read by the polling checks below.
    Model_MsgHelper::instance()->setShowTimes(60000, 60000);
    m_page->switchScreenLayout(layoutIndexOf(16));
    QVERIFY(!m_devsim.setChannel("nvr16", 6, QJsonObject{{"online", false}}).isEmpty());
    // The drag must wait until the tree knows that the channel is offline, otherwise it would
    // simply open.
    QTRY_VERIFY_WITH_TIMEOUT(!channel(6)->m_online, TestTimeScale::ms(60000));
    struct Back
    {
        DevsimProcess &devsim;
        ~Back() { devsim.setChannel("nvr16", 6, QJsonObject{{"online", true}}); }
    } back{m_devsim};

    // The offline channel alone: its notice, no cell taken.
    Model_MsgHelper::instance()->showMessage(QStringLiteral("-- marker --"), NoticeKind::Information);
    QVERIFY(dragChannelToCell(6, 0));
    QTRY_COMPARE_WITH_TIMEOUT(noticeText(), LanguageTable::text(164), TestTimeScale::ms(60000));
    QCOMPARE(occupiedCells(), 0);

    // The recorder's group: the 15 others open, one notice names the refused one.
    ktGroupData *group = Model_ServiceLocator::getTreeModel()->findGroup(300);
    QVERIFY(group != nullptr);
    // Overwrites the previous notice, so the text expected below can only come from the drag that
    // follows.
    Model_MsgHelper::instance()->showMessage(QStringLiteral("-- marker --"), NoticeKind::Information);
    QVERIFY(dragRowToCell(group->m_modelIndex, 0));
    // The group is dropped on one cell, and its channels spread over the grid from there: 16 less
    // the offline one gives 15 occupied cells.
    QTRY_COMPARE_WITH_TIMEOUT(occupiedCells(), LiveViewTest::kChannels - 1, TestTimeScale::ms(60000));
    QTRY_COMPARE_WITH_TIMEOUT(noticeText(), LanguageTable::text(282) + channel(6)->name() + QLatin1Char(' ')
                                                + LanguageTable::text(37),
                              TestTimeScale::ms(60000));
    QVERIFY(PreviewCellRegistry::previewCellsOfChannel(channel(6)).isEmpty());
    m_page->doStopAllClicked();
    QTRY_COMPARE_WITH_TIMEOUT(m_devsim.mediaSessions("nvr16"), 0, TestTimeScale::ms(60000));
}

void tst_LiveViewDevsim::accountWithoutLiveViewOnAChannel()
{
    // A view of all 16 channels, saved by the administrator.
    QList<ktChannelData *> all;
    for (int n = 0; n < LiveViewTest::kChannels; ++n)
        all << channel(n);
    grid()->openChannels(all);
    QTRY_COMPARE_WITH_TIMEOUT(occupiedCells(), LiveViewTest::kChannels, TestTimeScale::ms(60000));
    MainViewStatus saved;
    m_page->saveViewState(saved);
    m_page->doStopAllClicked();
    QCOMPARE(occupiedCells(), 0);

    // An operator who may watch every channel but channel 3.
    QVERIFY(BaseQueries::run(QStringLiteral("INSERT INTO TUser(ID, Name, Type) VALUES(2, 'operator', 1)")));
    // One right row per channel. Only LiveView varies, 0 for channel 3 and 1 for the others, so
    // nothing but that right can cause the refusals below.
    for (int n = 0; n < LiveViewTest::kChannels; ++n) {
        QVERIFY(BaseQueries::run(QStringLiteral(
            "INSERT INTO TChannelRight(UserID, GroupChannelID, LiveView, PTZControl, Capture, Record, Playback, "
            "DownloadRecord, RemoteRecord, LocalPlayBack) VALUES(2, %1, %2, 1, 1, 1, 1, 1, 1, 1)")
                                     .arg(channel(n)->m_id)
                                     .arg(n == 3 ? 0 : 1)));
    }
    auto *operatorUser = new KTUser;
    operatorUser->ID = 2;
    operatorUser->Name = QStringLiteral("operator");
    operatorUser->Type = 1;
    Model_ServiceLocator::setCurrentUser(operatorUser);
    struct Administrator
    {
        // Makes the administrator current again on every way out, so the last slot does not run
        // with the operator's rights.
        ~Administrator()
        {
            auto *admin = new KTUser;
            admin->ID = 1;
            admin->Name = QStringLiteral("admin");
            admin->Type = 0;
            Model_ServiceLocator::setCurrentUser(admin);
        }
    } administrator;
    // Confirms that the rights took effect, one refused and one granted channel, before the
    // refusals are tested through the page.
    QVERIFY(!Model_ServiceLocator::getCurrentUserRight()->canLiveView(channel(3)));
    QVERIFY(Model_ServiceLocator::getCurrentUserRight()->canLiveView(channel(4)));

    Model_MsgHelper::instance()->setShowTimes(60000, 60000);
    Model_MsgHelper::instance()->showMessage(QStringLiteral("-- marker --"), NoticeKind::Information);
    QVERIFY(dragChannelToCell(3, 0));
    QTRY_COMPARE_WITH_TIMEOUT(noticeText(), LanguageTable::text(183), TestTimeScale::ms(60000));
    QCOMPARE(occupiedCells(), 0);

    Model_MsgHelper::instance()->showMessage(QStringLiteral("-- marker --"), NoticeKind::Information);
    QVERIFY(dragRowToCell(Model_ServiceLocator::getTreeModel()->findGroup(300)->m_modelIndex, 0));
    QTRY_COMPARE_WITH_TIMEOUT(occupiedCells(), LiveViewTest::kChannels - 1, TestTimeScale::ms(60000));
    QTRY_COMPARE_WITH_TIMEOUT(noticeText(), KTVideoScreen::refusedChannelsNotice({channel(3)}, 0, 1), TestTimeScale::ms(60000));
    QVERIFY(PreviewCellRegistry::previewCellsOfChannel(channel(3)).isEmpty());
    m_page->doStopAllClicked();

    // The administrator's saved view comes back without channel 3.
    m_page->restoreViewState(saved);
    QTRY_COMPARE_WITH_TIMEOUT(occupiedCells(), LiveViewTest::kChannels - 1, TestTimeScale::ms(60000));
    // Reaching 15 cells is not enough: the extra 1.5 s would let a late opening of channel 3 show
    // up as a sixteenth cell.
    QTest::qWait(1500);
    QCOMPARE(occupiedCells(), LiveViewTest::kChannels - 1);
    QVERIFY(PreviewCellRegistry::previewCellsOfChannel(channel(3)).isEmpty());
    m_page->doStopAllClicked();
    QTRY_COMPARE_WITH_TIMEOUT(m_devsim.mediaSessions("nvr16"), 0, TestTimeScale::ms(60000));
}

// Has to stay the last slot, since afterwards the recorder that the other slots use is gone.
void tst_LiveViewDevsim::deletingThePlayingRecorderClosesItsCells()
{
    grid()->openChannels({channel(0), channel(1), channel(2), channel(3)});
    for (int n = 0; n < 4; ++n)
        QTRY_VERIFY_WITH_TIMEOUT(cell(n)->video()->isPlaying(), TestTimeScale::ms(60000));
    widget_device_table table;
    QStringList asked;
    // Replaces the modal dialog, which would block the test waiting for a click: it collects the
    // dialog's label texts and answers that the user confirmed.
    table.setDialogRunner([&asked](QWidget *content, const QString &, QObject **) {
        for (QLabel *label : content->findChildren<QLabel *>())
            asked << label->text();
        return int(ResultConfirmed);
    });
    KTEquipmentModel *devices = Model_ServiceLocator::getEquipmentModel();
    int row = -1;
    // Finds the table row by device id; -1 remains when the recorder is not listed.
    for (int r = 0; r < devices->deviceList().size(); ++r)
        row = devices->deviceAt(r)->ID == m_deviceId ? r : row;
    QVERIFY(row >= 0);
    // The table hears when the rows are gone; it lives until then.
    QSignalSpy stored(&table, &widget_device_table::StopWaitForDialgRequest);
    table.deleteInfo(row);
    // No waiting is needed, as the dialog runner has to be called within deleteInfo for its answer
    // to count.
    QVERIFY2(asked.contains(LanguageTable::text(614)), qPrintable(asked.join('|')));
    for (int n = 0; n < 4; ++n) {
        QTRY_VERIFY(cell(n)->channel() == nullptr);
        QVERIFY(!cell(n)->video()->isPlaying());
    }
    // The recorder's media sessions must end too, not just the display in the cells.
    QTRY_COMPARE_WITH_TIMEOUT(m_devsim.mediaSessions("nvr16"), 0, TestTimeScale::ms(60000));
    QTRY_COMPARE_WITH_TIMEOUT(stored.count(), 1, TestTimeScale::ms(60000));
}

int main(int argc, char *argv[])
{
    // The grid's cells are native windows the player paints into, and the
    // drags are real pointer input: an X server of the test's own.
    PrivateXDisplay display;
    // Without the private X server the test ends with exit code 0, so a machine lacking Xvfb does
    // not report a failure.
    if (!PrivateXDisplay::available() || !display.start(QSize(1920, 1080))) {
        std::fprintf(stdout, "SKIP: needs Xvfb\n");
        return 0;
    }
    // Both variables must be set before QApplication is constructed, because it picks its platform
    // plugin and connects to the display there. The display object is declared earlier than the
    // application, so the X server outlives it.
    qputenv("DISPLAY", display.display().toLatin1());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    tst_LiveViewDevsim test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_liveview_devsim.moc"
