// The local playback page over the "Local" index in a test folder and the
// maker's player defined in this executable: its layouts and swaps, the
// month marks and searches with their refusals, and the synchronous play.
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "localrecord/playback/ktdeltreemodel.h"
#include "localrecord/playback/ktdeltreeview.h"
#include "localrecord/playback/widget_localplayback.h"
#include "localrecord/playback/widget_localplayback_controlbar.h"
#include "localrecord/playback/widget_localplayback_fisheye.h"
#include "localrecord/playback/widget_localplayback_option.h"
#include "localrecord/playback/widget_localplayback_timectrl.h"
#include "localrecord/playback/widget_localplayback_videos.h"
#include "localrecord/recording/ktlocalmanualrecordfileinfotable.h"
#include "localrecord/recording/ktlocalrecordfileinfo.h"
#include "localrecord/recording/ktlocalrecordfileinfotable.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "sdk/maker/base_instance.h"
#include "sdk/wrapper_api.h"
#include "services/ktchannelright.h"
#include "services/ktcuruserright.h"
#include "storage/databasewrap.h"
#include "storage/ktuser.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"
#include "widgets/inputs/ktcalendar.h"
#include "widgets/inputs/ktcalendarbutton.h"
#include "widgets/video/ktvolumewidget.h"
#include "widgets/video/widget_video_controlbar.h"

#include "indexfixture.h"
#include "model/treefixture.h"
#include "support/basequeries.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMutex>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QtTest>

#include <memory>

namespace localpage {

// Taken by note(), calls() and the played-time fake, so that a fake called from another thread
// can't change the list while it is being copied.
QMutex g_mutex;
// One text for each recorded engine call, in call order: "open", "group of 2", "stop pane", "pane
// seek ...", "group 2 times faster". The tests compare these texts literally, so a changed format
// breaks them.
QStringList g_calls;
// Makes the next group starts return null. The attempt is still recorded, since
// wrapperStartSyncPlayback() notes it before it looks at this flag.
bool g_syncFails = false;
// What the engine reports as played, for panes and the group alike.
QByteArray g_playedTime;

// Returns 0 so that a fake can record a call and report success in the same statement.
int note(const QString &call)
{
    QMutexLocker lock(&g_mutex);
    g_calls << call;
    return 0;
}

// Hands out a copy made under the lock, so a test can loop over it while further calls are
// recorded.
QStringList calls()
{
    QMutexLocker lock(&g_mutex);
    return g_calls;
}

// Stands for both a single pane's player and the group's player; the kind text tells them apart in
// the list. A stop puts the kind last ("stop group") and the other calls put it first ("group
// normal"), so a filter on the prefix "group " passes over stops.
class FakePlayer : public base_instance
{
public:
    explicit FakePlayer(const char *kind)
        : base_instance(nullptr, 0, kind)
    {
    }
    int32_t stop() override { return note(QStringLiteral("stop %1").arg(QString::fromStdString(kindName()))); }
    int32_t setOperation(const char *json) override
    {
        // Only the operation's name is kept. Text that is no JSON object yields an empty name, and
        // the entry is then just the kind and a blank.
        const QString type =
            QJsonDocument::fromJson(json).object().value(QStringLiteral("operation type")).toString();
        return note(QStringLiteral("%1 %2").arg(QString::fromStdString(kindName()), type));
    }
    int32_t seekTime(const char *text) override
    {
        return note(QStringLiteral("%1 seek %2").arg(QString::fromStdString(kindName()), QString::fromLatin1(text)));
    }
};

} // namespace localpage

extern "C" {

void *wrapperOpenLocalPlayback(const LocalPlaybackRecord *)
{
    localpage::note(QStringLiteral("open"));
    // The cast comes before the conversion to void *, which drops the type: the handle then holds
    // the address of the base_instance part, whatever class was created.
    return static_cast<base_instance *>(new localpage::FakePlayer("pane"));
}

void *wrapperStartSyncPlayback(const SyncPlaybackRecord *record)
{
    // A null record is noted as -1, which keeps it apart from a real record with a count of 0.
    localpage::note(QStringLiteral("group of %1").arg(record != nullptr ? record->count : -1));
    if (localpage::g_syncFails)
        return nullptr;
    return static_cast<base_instance *>(new localpage::FakePlayer("group"));
}

int32_t wrapperOpenSound(void *) { return localpage::note(QStringLiteral("openSound")); }
int32_t wrapperCloseSound(void *) { return localpage::note(QStringLiteral("closeSound")); }
int32_t wrapperSetPlayVolume(void *, int32_t volume)
{
    return localpage::note(QStringLiteral("volume %1").arg(volume));
}
int32_t wrapperGetPlayedTimeText(void *, char *buffer, int32_t size)
{
    QMutexLocker lock(&localpage::g_mutex);
    // Fails unless the text and its terminator fit. "2020-01-02 08:04:05" has 19 characters, so a
    // size of 19 is refused and 20 is enough. An empty text is how a test lets the read fail.
    if (buffer == nullptr || localpage::g_playedTime.isEmpty() || size <= localpage::g_playedTime.size())
        return -1;
    qstrcpy(buffer, localpage::g_playedTime.constData());
    return 0;
}

} // extern "C"

// The locator, the tree and both databases are made once and shared by the tests, while init()
// builds a new page before each test and each data row. Whatever a test leaves in the shared part
// must be taken back by cleanup() or set anew by init(), otherwise it reaches the next test.
class tst_WidgetLocalPlayback : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void monthEnd_data();
    void monthEnd();
    void layoutsAndDoubleClick();
    void swapsInEveryLayout();
    void fourPanesHideTheLayoutButton();

    void searchRefusals_data();
    void searchRefusals();
    void manualMarksThenIndexMarks();
    void untickingOneOfTwo();
    void searchFillsPanesFromTheIndex();
    void channelWithoutRightIsNamed();
    void dragSearchDuringAnotherSearch();
    void recordsReachThePaneWithTheCompletion();
    void pageGoesWhileASearchRuns();
    void monthChangeMarksEveryTickedChannel();
    void deviceDropRefusals_data();
    void deviceDropRefusals();
    void deviceDropFillsFreePanes_data();
    void deviceDropFillsFreePanes();

    void syncSteps_data();
    void syncSteps();
    void syncStartFailureClosesMembers();
    void noModeSwitchWhilePlaying();
    void exportWithoutFiles();
    void recordImageOnlyInFullScreen();
    void fisheyeHidesAndRestoresThePage();
    void soundAndVolume();
    void syncSeekAndPositionTick();
    void windowHooks_data();
    void windowHooks();
    void fullScreenGridClosesWithTheWindow();

private:
    ktChannelData *channel(qulonglong id) const { return Model_ServiceLocator::getTreeModel()->findChannel(id); }
    void tick(qulonglong id, bool on);
    // A file of the channel on the test day from h:00 for one hour, indexed.
    void indexFile(qulonglong channelId, int hour);
    QString lastNotice() const;
    void waitIdle();
    // Ticks the channels, searches and waits for the panes to be drawn.
    void searchTicked(const QList<qulonglong> &ids);
    void setSearchTimes(const QTime &begin, const QTime &end);
    QList<QDate> markedDates() const;

    QTemporaryDir m_dir;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    TreeFixture::Services m_services;
    // Replaced within some tests when the page must be built under other settings. It is declared
    // after the locator, so it would also be destroyed before it.
    std::unique_ptr<Widget_LocalPlayback> m_page;
    // The day indexFile() writes to. A test that needs files on another day changes it for the
    // time of the call and then puts it back.
    QDate m_day;
};

void tst_WidgetLocalPlayback::initTestCase()
{
    // Loaded first, because the tests compare notices with LanguageTable::text() by id and not
    // with fixed words.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    QVERIFY(m_dir.isValid());
    // The set-up goes from the bottom up: the SQL driver, the two database files, the locator with
    // its core objects and then the others, and last the tree rows, which refer to the devices
    // entered before them.
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Local"), m_dir.filePath(QStringLiteral("Local.db"))));
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    // Long show times keep a notice up until lastNotice() reads it, even when waitIdle() has used
    // much of its time in between.
    Model_MsgHelper::instance()->setShowTimes(600000, 600000);
    ktTreeModelServices::setServices(&m_services);
    ktChannelData::setDeviceLookup(&TreeFixture::findDevice);
    auto *device = new DeviceIteminfo(false);
    device->ID = 1;
    device->GroupID = 10;
    TreeFixture::devices().insert(1, device);
    // A second recorder whose channel no drop of the first device touches.
    auto *other = new DeviceIteminfo(false);
    other->ID = 2;
    other->GroupID = 11;
    TreeFixture::devices().insert(2, other);
    QList<TreeFixture::ChannelRow> channels;
    // Gives ids 100 to 105 the names "Cam 1" to "Cam 6", all on device 1 in group 10. Id 101 is
    // thus "Cam 2", the name channelWithoutRightIsNamed() looks for.
    for (qulonglong n = 0; n < 6; ++n)
        channels.append({100 + n, QStringLiteral("Cam %1").arg(n + 1), 10, 1, n});
    channels.append({200, QStringLiteral("Lobby"), 11, 2, 0});
    TreeFixture::load(*Model_ServiceLocator::getTreeModel(),
                      {{1, QStringLiteral("Devices"), 0, 1}, {2, QStringLiteral("Custom"), 0, 1},
                       {10, QStringLiteral("NVR"), 1, 1}, {11, QStringLiteral("DVR"), 1, 1}},
                      channels);
    // A day of this month, so that the calendar shows it at start.
    m_day = QDate::currentDate();
}

void tst_WidgetLocalPlayback::init()
{
    localpage::g_calls.clear();
    localpage::g_syncFails = false;
    localpage::g_playedTime.clear();
    // Must be set before the page is built: the page takes its number of panes from it in the
    // constructor and keeps that number when the value changes later. Setting it here also takes
    // back the 4 left by fourPanesHideTheLayoutButton().
    getMaxPlaybackChannels() = 16;
    auto *user = new KTUser;
    user->ID = 1;
    user->Type = 0;
    Model_ServiceLocator::setCurrentUser(user);
    m_page = std::make_unique<Widget_LocalPlayback>();
    m_page->resize(1600, 900);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    // Overwrites the text of the previous test's notice. Without it a test that expects the same
    // text could pass although its own page had shown nothing.
    Model_MsgHelper::instance()->showMessage(QStringLiteral("-"), NoticeKind::Information);
}

void tst_WidgetLocalPlayback::cleanup()
{
    // The page goes first. Its destructor waits for the queries it has queued, so none of them is
    // still reading when the tables are dropped below, and it no longer sees the ticks being
    // cleared.
    m_page.reset();
    if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel())
        tree->clearLocalPlaybackTicks();
    // Only manualMarksThenIndexMarks() adds a row here; left in place, it would mark a day for
    // channel 100 in later tests.
    indexfixture::run(QStringLiteral("DELETE FROM TLocalManualRecordFileInfo"));
    // Through the index, so that it forgets the tables it made.
    KTLocalRecordFileInfoTable index;
    for (const QString &table : indexfixture::tablesLike(QStringLiteral("TLocalRecordFileInfo_")))
        index.dropTable(table);
}

void tst_WidgetLocalPlayback::tick(qulonglong id, bool on)
{
    // Goes through the model's setData(), so the page learns of the tick from the model and starts
    // the channel's month query, which waitIdle() waits for. 2 and 0 are the values of Qt::Checked
    // and Qt::Unchecked. A failing QVERIFY leaves only this helper: the test is marked as failed,
    // but its next line still runs.
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    QVERIFY(tree->setData(tree->indexForItem(channel(id)), on ? 2 : 0, ktTreeModel::LocalPlaybackCheckRole));
}

void tst_WidgetLocalPlayback::indexFile(qulonglong channelId, int hour)
{
    // The folder carries the day, and dayTableName() below derives the table from this path.
    // Channel 100 at hour 8 gives rec/<yyyyMMdd>/100_8.rf with a span from 08:00:00 to 08:59:00,
    // so files of consecutive hours don't touch. The hour must lie in 0 to 23 for QTime to be
    // valid.
    const QString path = m_dir.filePath(QStringLiteral("rec/%1/%2_%3.rf")
                                            .arg(m_day.toString(QStringLiteral("yyyyMMdd")))
                                            .arg(channelId)
                                            .arg(hour));
    QVERIFY(indexfixture::writeFile(path, 2048));
    KTLocalRecordFileInfo record;
    record.ChannelId = channelId;
    record.GroupDevId = 1;
    record.filePath = path;
    record.StartTime = QDateTime(m_day, QTime(hour, 0, 0));
    record.EndTime = QDateTime(m_day, QTime(hour, 59, 0));
    record.SaveStartTime = record.StartTime;
    KTLocalRecordFileInfoTable table;
    // Has to come before the update: record.ID, which the update uses to name the row, is not set
    // by this helper and is read only after the insert.
    QVERIFY(table.insertRecordFile(&record));
    // The second step writes the end and save times to the row in its day table. A test calls this
    // helper before it ticks the channel, because the tick starts the query that reads these rows.
    KTRecordTimeUpdate update;
    update.table = table.dayTableName(path);
    update.id = record.ID;
    update.StartTime = QDateTime(m_day, QTime(hour, 0, 0));
    update.EndTime = QDateTime(m_day, QTime(hour, 59, 0));
    update.SaveTime = update.EndTime;
    QVERIFY(table.updateRecordTime(update));
}

QString tst_WidgetLocalPlayback::lastNotice() const
{
    // Without a pop-up the result is an empty string, so a comparison fails with a readable
    // message instead of crashing on a null pointer.
    Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
    return popup != nullptr ? popup->textLabel()->text() : QString();
}

void tst_WidgetLocalPlayback::waitIdle()
{
    // Two things must end: the month marks, during which the page is waiting, and the searches for
    // files. The macro runs the event loop while it polls, and that delivers the replies from the
    // database thread. It gives up after 20 seconds and returns at once when nothing is running.
    QTRY_VERIFY_WITH_TIMEOUT(!m_page->isWaiting() && m_page->runningSearches() == 0, 20000);
}

void tst_WidgetLocalPlayback::searchTicked(const QList<qulonglong> &ids)
{
    for (qulonglong id : ids)
        tick(id, true);
    // The search is refused while the selected day has no mark, so the month replies to the ticks
    // must be in before the button is pressed. The second wait lets the files reach the panes.
    waitIdle();
    m_page->onBtnSearchClicked();
    waitIdle();
}

void tst_WidgetLocalPlayback::setSearchTimes(const QTime &begin, const QTime &end)
{
    auto *from = m_page->searchOptions()->findChild<QTimeEdit *>(QStringLiteral("m_pEditBeginTime"));
    auto *to = m_page->searchOptions()->findChild<QTimeEdit *>(QStringLiteral("m_pEditEndTime"));
    QVERIFY(from != nullptr && to != nullptr);
    from->setTime(begin);
    to->setTime(end);
}

QList<QDate> tst_WidgetLocalPlayback::markedDates() const
{
    QList<QDate> dates;
    KtCalendar *calendar = m_page->dateCalendar();
    // dayButton() returns null past the last cell, which ends the loop.
    for (int i = 0; calendar->dayButton(i) != nullptr; ++i) {
        const KtCalendarButton *button = calendar->dayButton(i);
        // The calendar also has cells for days of the neighbouring months; comparing the month
        // keeps those out. The list is sorted afterwards, so tests can compare it with dates in
        // ascending order.
        if (button->recordMark() && button->date().month() == calendar->shownMonth().month())
            dates << button->date();
    }
    std::sort(dates.begin(), dates.end());
    return dates;
}

// --- structure ---------------------------------------------------------------

void tst_WidgetLocalPlayback::monthEnd_data()
{
    QTest::addColumn<QDate>("first");
    QTest::addColumn<int>("lastDay");
    QTest::newRow("February 2000, leap by 400") << QDate(2000, 2, 1) << 29;
    QTest::newRow("February 2024") << QDate(2024, 2, 1) << 29;
    QTest::newRow("February 1900, no leap by 100") << QDate(1900, 2, 1) << 28;
    QTest::newRow("February 2023") << QDate(2023, 2, 1) << 28;
    QTest::newRow("April") << QDate(2024, 4, 1) << 30;
    QTest::newRow("January") << QDate(2024, 1, 1) << 31;
}

void tst_WidgetLocalPlayback::monthEnd()
{
    QFETCH(QDate, first);
    QFETCH(int, lastDay);
    // Takes the first day of a month and must give its last: 2023-02-01 gives 2023-02-28, and
    // 2024-02-01 gives 2024-02-29. The function is static, so the page built by init() has no part
    // in it.
    const QDate last = Widget_LocalPlayback::monthMarkEnd(first);
    QCOMPARE(last, QDate(first.year(), first.month(), lastDay));
}

void tst_WidgetLocalPlayback::layoutsAndDoubleClick()
{
    // layoutMenuResponse() and currentLayout() work with an index and not with a number of
    // windows: 0 shows one window, 1 shows four, 2 shows six and 10 shows sixteen. A new page
    // starts at 1 with pane 0 current.
    const auto &panes = m_page->paneList();
    QCOMPARE(m_page->currentLayout(), 1);
    QCOMPARE(m_page->currentPane, panes.at(0));
    // 16 windows, pane 9 current; then 4 windows: pane 0 takes over.
    m_page->layoutMenuResponse(10);
    // Pane 9 exists only in the larger layouts. When the page goes down to four windows its
    // current pane would be out of sight, so the first pane has to become current.
    panes.at(9)->setSelected(true);
    m_page->layoutMenuResponse(1);
    QCOMPARE(m_page->currentPane, panes.at(0));
    QCOMPARE(m_page->timeline()->rowMode(), 4);
    // Double-click shows the current pane alone and brings the layout back.
    panes.at(2)->setSelected(true);
    // The same call works as a toggle. The first one goes to layout 0 and remembers layout 1; the
    // second goes back to it and leaves pane 2 current, although it was not the first pane.
    m_page->mouseDoubleRes();
    QCOMPARE(m_page->currentLayout(), 0);
    QTRY_VERIFY(panes.at(2)->isVisible());
    QVERIFY(!panes.at(0)->isVisible());
    QCOMPARE(m_page->timeline()->rowMode(), 1);
    m_page->mouseDoubleRes();
    QCOMPARE(m_page->currentLayout(), 1);
    QCOMPARE(m_page->currentPane, panes.at(2));
    QTRY_VERIFY(panes.at(0)->isVisible() && panes.at(3)->isVisible());
}

void tst_WidgetLocalPlayback::swapsInEveryLayout()
{
    // A copy and not a reference, because each swap reorders the page's own list. The copy keeps
    // the old places, against which the new order is checked.
    const QVector<Widget_LocalPlayback_Video *> before = m_page->paneList();
    // Layout 4: the grid is rebuilt and the dragged pane sits at the target's place.
    m_page->changeFramPositionRsp(before.at(0), before.at(3));
    QCOMPARE(m_page->paneList().at(3), before.at(0));
    QCOMPARE(m_page->paneList().at(0), before.at(3));
    QCOMPARE(m_page->currentPane, before.at(0));
    QTRY_VERIFY(before.at(0)->isVisible());
    // Layout 0: only the order changes.
    m_page->mouseDoubleRes();
    Widget_LocalPlayback_Video *shown = m_page->currentPane;
    // Panes 1 and 2 are both hidden in the single view, where the pane dragged before is the one
    // shown. Swapping them must neither change the current pane nor bring either of them into
    // view.
    m_page->changeFramPositionRsp(before.at(1), before.at(2));
    QCOMPARE(m_page->paneList().at(1), before.at(2));
    QCOMPARE(m_page->currentPane, shown);
    QVERIFY(!before.at(1)->isVisible());
    // A pane of another page swaps nothing.
    KtLocalIndexObject otherSlot;
    Widget_LocalPlayback_Video stranger(nullptr, &otherSlot);
    const QVector<Widget_LocalPlayback_Video *> order = m_page->paneList();
    // The stranger is tried both as the dragged pane and as the target, since each side has to be
    // looked up in the page's list before anything moves.
    m_page->changeFramPositionRsp(&stranger, order.at(0));
    m_page->changeFramPositionRsp(order.at(0), &stranger);
    QCOMPARE(m_page->paneList(), order);
}

void tst_WidgetLocalPlayback::fourPanesHideTheLayoutButton()
{
    // The page from init() already has sixteen panes, so it is dropped and a local one is built
    // under the limit of four.
    m_page.reset();
    getMaxPlaybackChannels() = 4;
    Widget_LocalPlayback page;
    page.show();
    QCOMPARE(page.paneCountOfPage(), 4);
    QCOMPARE(page.layoutCounts(), QVector<int>({1, 4}));
    // isHidden() tells whether the button itself was hidden, while isVisible() would also be false
    // just because a parent isn't shown.
    QVERIFY(page.barButton(QStringLiteral("m_pBtnLayoutMenu"))->isHidden());
    // With only the layouts {1, 4} the valid indexes are 0 and 1. Index 5 is outside and must
    // leave the layout as it is.
    page.layoutMenuResponse(5);
    QCOMPARE(page.currentLayout(), 1);
}

// --- marks and searches ------------------------------------------------------

void tst_WidgetLocalPlayback::searchRefusals_data()
{
    QTest::addColumn<int>("ticked");
    QTest::addColumn<bool>("indexed");
    QTest::addColumn<bool>("otherDay");
    QTest::addColumn<bool>("playing");
    QTest::addColumn<QTime>("begin");
    QTest::addColumn<QTime>("end");
    QTest::addColumn<int>("textId");
    const QTime dayStart(0, 0, 0);
    const QTime dayEnd(23, 59, 59);
    // The last four rows have a ticked channel and an indexed file, so each gets past the checks
    // for ticks and for marks and differs only in what it names. "end before start" uses 12:00:00
    // and 11:59:59, one second the wrong way round.
    QTest::newRow("no channel ticked") << 0 << false << false << false << dayStart << dayEnd << 1225;
    QTest::newRow("no day marked") << 1 << false << false << false << dayStart << dayEnd << 825;
    QTest::newRow("selected day not marked") << 1 << true << true << false << dayStart << dayEnd << 1142;
    QTest::newRow("a pane still playing") << 1 << true << false << true << dayStart << dayEnd << 826;
    QTest::newRow("end before start") << 1 << true << false << false << QTime(12, 0) << QTime(11, 59, 59) << 641;
    // The file lies at 08:00: the search runs and finds nothing.
    QTest::newRow("nothing found") << 1 << true << false << false << QTime(20, 0) << QTime(23, 0) << 155;
}

void tst_WidgetLocalPlayback::searchRefusals()
{
    QFETCH(int, ticked);
    QFETCH(bool, indexed);
    QFETCH(bool, otherDay);
    QFETCH(bool, playing);
    QFETCH(QTime, begin);
    QFETCH(QTime, end);
    QFETCH(int, textId);
    // The file is indexed before the tick, because the tick starts the month query; a file added
    // after that query would leave the day without a mark.
    if (indexed)
        indexFile(100, 8);
    for (int i = 0; i < ticked; ++i)
        tick(100 + qulonglong(i), true);
    waitIdle();
    Widget_LocalPlayback_Video *first = m_page->paneList().at(0);
    // A first search has to succeed to give the pane a file to play. The search further down is
    // then the one that is refused.
    if (playing) {
        m_page->onBtnSearchClicked();
        waitIdle();
        m_page->playVideo();
        QVERIFY(first->isPlaying());
    }
    if (otherDay) {
        // Stays within the same month, so that its marks remain loaded: the day before, or the 2nd
        // when today is the 1st. The month then still has marks but the selected day has none,
        // which separates text 1142 from text 825.
        const QDate other = m_day.day() > 1 ? m_day.addDays(-1) : m_day.addDays(1);
        m_page->dateCalendar()->setSelectedDate(other);
        waitIdle();
        QVERIFY(m_page->dateCalendar()->hasRecordMarks());
    }
    setSearchTimes(begin, end);
    m_page->onBtnSearchClicked();
    waitIdle();
    QCOMPARE(lastNotice(), LanguageTable::text(textId));
    QCOMPARE(m_page->runningSearches(), 0);
    // A running search disables the button, so each way out, refusals included, must leave it
    // enabled or the user could not search again.
    QVERIFY(m_page->searchButton()->isEnabled());
    if (playing) {
        // The refused search leaves the playing pane as it was.
        QVERIFY(first->isPlaying());
        QCOMPARE(first->channel(), channel(100));
        QCOMPARE(m_page->timeline()->spanCount(first->windowIndex()), 1);
    }
    // Finding nothing is not a refusal: the search ran, and the pane has its channel even without
    // files.
    if (textId == 155)
        QCOMPARE(first->channel(), channel(100));
}

void tst_WidgetLocalPlayback::manualMarksThenIndexMarks()
{
    // A manual clip on day 3 and an indexed file today.
    const QDate manualDay(m_day.year(), m_day.month(), m_day.day() == 3 ? 4 : 3);
    KTLocalRecordFileInfo manual;
    manual.ChannelId = 100;
    manual.filePath = m_dir.filePath(QStringLiteral("clip.rf"));
    manual.StartTime = QDateTime(manualDay, QTime(9, 0));
    manual.EndTime = QDateTime(manualDay, QTime(9, 5));
    Model_ServiceLocator::getLocalManualRecordTable()->insertRecord(&manual);
    indexFile(100, 8);
    tick(100, true);
    // Day d of the month is bit d - 1: the 3rd gives 1 << 2 = 4. The shift is done in qint64
    // because QCOMPARE wants both sides to have the same type as the stored mask.
    const qint64 manualBit = qint64(1) << (manualDay.day() - 1);
    const qint64 indexBit = qint64(1) << (m_day.day() - 1);
    // At once from the manual table.
    QCOMPARE(m_page->monthMarkMasks().value(100), manualBit);
    // No event loop has run since the tick, so the index's reply can't have been delivered yet and
    // the mask above comes from the manual table alone.
    QVERIFY(m_page->isWaiting());
    // Then the index's reply replaces it.
    QTRY_COMPARE(m_page->monthMarkMasks().value(100), indexBit);
    waitIdle();
    QVERIFY(m_page->dateCalendar()->isSelectedDateMarked());
}

void tst_WidgetLocalPlayback::untickingOneOfTwo()
{
    const QDate otherDay(m_day.year(), m_day.month(), m_day.day() == 1 ? 2 : 1);
    indexFile(100, 8);
    tick(100, true);
    tick(101, true);
    waitIdle();
    QVERIFY(m_page->dateCalendar()->isSelectedDateMarked());
    tick(100, false);
    // Checked straight after the untick, without waiting: the entry of channel 100 has to be
    // removed at once. Channel 101 keeps its entry although it has no files, and with only that
    // one left the calendar shows no marks.
    QCOMPARE(m_page->monthMarkMasks().keys(), QList<qint64>({101}));
    QVERIFY(!m_page->dateCalendar()->hasRecordMarks());
    Q_UNUSED(otherDay)
}

void tst_WidgetLocalPlayback::searchFillsPanesFromTheIndex()
{
    indexFile(100, 8);
    indexFile(100, 10);
    indexFile(102, 9);
    // Five ticked channels on a page of four panes: only four are searched.
    m_page.reset();
    getMaxPlaybackChannels() = 4;
    m_page = std::make_unique<Widget_LocalPlayback>();
    m_page->show();
    // Set back right after the constructor; the new page keeps its four panes.
    getMaxPlaybackChannels() = 16;
    for (qulonglong id = 100; id < 105; ++id)
        tick(id, true);
    waitIdle();
    m_page->onBtnSearchClicked();
    // Still in the same call chain, before any reply can arrive: the button is off as long as the
    // search runs.
    QVERIFY(!m_page->searchButton()->isEnabled());
    waitIdle();
    const auto &panes = m_page->paneList();
    // The channels take the panes in order: 100 with two files on pane 0, 101 without files on
    // pane 1, 102 with one on pane 2 and 103 on pane 3. Channel 104 has no pane left.
    QCOMPARE(panes.at(0)->fileList().size(), 2);
    QCOMPARE(m_page->timeline()->spanCount(0), 2);
    QCOMPARE(panes.at(1)->fileList().size(), 0);
    QCOMPARE(m_page->timeline()->spanCount(2), 1);
    QCOMPARE(panes.at(3)->channel(), channel(103));
    QVERIFY(m_page->searchButton()->isEnabled());
    QVERIFY(m_page->barButton(QStringLiteral("m_pBtnPlay"))->isEnabled());
}

void tst_WidgetLocalPlayback::channelWithoutRightIsNamed()
{
    indexFile(100, 8);
    indexFile(101, 8);
    auto *user = new KTUser;
    user->ID = 31;
    user->Type = 1;
    // The user is changed after the page was built, so the search has to go by the rights of the
    // user who is current when it runs. The rights object comes from setCurrentUser(), hence the
    // user is set before the rights are cached.
    KTCurUserRight *rights = Model_ServiceLocator::setCurrentUser(user);
    for (qulonglong id : {100ull, 101ull}) {
        auto *right = new KTChannelRight;
        right->init(31, qint64(id));
        // Only channel 100 may be played back. Both channels have a file at the same hour, so the
        // right is the only difference between them.
        right->LocalPlayBack = id == 100;
        rights->cacheChannelRight(qint64(id), right);
    }
    tick(100, true);
    tick(101, true);
    waitIdle();
    m_page->onBtnSearchClicked();
    waitIdle();
    QCOMPARE(m_page->timeline()->spanCount(0), 1);
    // The refused channel gets no pane at all, unlike a channel that merely has no files. The
    // notice must carry both its name and text 183, so each is looked for separately.
    QVERIFY(m_page->paneList().at(1)->channel() == nullptr);
    QVERIFY(lastNotice().contains(QStringLiteral("Cam 2")));
    QVERIFY(lastNotice().contains(LanguageTable::text(183)));
}

void tst_WidgetLocalPlayback::dragSearchDuringAnotherSearch()
{
    indexFile(100, 8);
    indexFile(101, 9);
    indexFile(102, 10);
    tick(100, true);
    tick(101, true);
    waitIdle();
    m_page->onBtnSearchClicked();
    // A drop on pane 2 while the button's search runs: both finish, each
    // with its own files.
    m_page->dragSearchRequest(channel(102), 2);
    QCOMPARE(m_page->runningSearches(), 2);
    waitIdle();
    const auto &panes = m_page->paneList();
    QCOMPARE(panes.at(0)->fileList().size(), 1);
    QCOMPARE(panes.at(1)->fileList().size(), 1);
    QCOMPARE(panes.at(2)->fileList().size(), 1);
    QCOMPARE(m_page->timeline()->spanCount(2), 1);
    // The other notice would show that one of the two searches had been taken for empty.
    QVERIFY(lastNotice() != LanguageTable::text(155));
    // A channel some pane shows already starts nothing.
    m_page->dragSearchRequest(channel(102), 3);
    QCOMPARE(m_page->runningSearches(), 0);
}

void tst_WidgetLocalPlayback::recordsReachThePaneWithTheCompletion()
{
    indexFile(100, 8);
    indexFile(100, 10);
    tick(100, true);
    waitIdle();
    m_page->onBtnSearchClicked();
    // Every query has run on the database thread, but its event is not yet
    // delivered: the pane's list is untouched until then.
    QVERIFY(DataBaseWrap::instance(QStringLiteral("Local"))->sendSql([](ktDataBase *) {}));
    Widget_LocalPlayback_Video *pane = m_page->paneList().at(0);
    QVERIFY(pane->fileList().isEmpty());
    QCOMPARE(m_page->runningSearches(), 1);
    waitIdle();
    QCOMPARE(pane->fileList().size(), 2);
    QCOMPARE(m_page->timeline()->spanCount(0), 2);
}

void tst_WidgetLocalPlayback::pageGoesWhileASearchRuns()
{
    for (qulonglong id = 100; id < 104; ++id)
        indexFile(id, 8);
    for (qulonglong id = 100; id < 104; ++id)
        tick(id, true);
    waitIdle();
    DataBaseWrap *local = DataBaseWrap::instance(QStringLiteral("Local"));
    m_page->onBtnSearchClicked();
    QVERIFY(m_page->isWaiting());
    // A QPointer becomes null when its widget is deleted, so it can still be tested after the page
    // and its dialog are gone.
    QPointer<QWidget> waiting = QApplication::activeModalWidget();
    QVERIFY(waiting != nullptr);
    // Queued behind the search's queries: the page waits for them, which
    // fill its lists, before it goes.
    QAtomicInt queriesDone;
    local->postSql([&queriesDone](ktDataBase *) { queriesDone = 1; });
    m_page.reset();
    // Read directly after the destructor, with no event loop in between: a 0 would mean that the
    // page went while its queries could still write to its lists.
    QCOMPARE(queriesDone.loadAcquire(), 1);
    // Nothing of the gone page stays modal.
    QVERIFY(local->sendSql([](ktDataBase *) {}));
    QCoreApplication::sendPostedEvents();
    // A plain sendPostedEvents() leaves deferred deletions alone, so they are sent by naming their
    // type. Only then is a dialog released with deleteLater() really deleted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(waiting.isNull());
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    // A new page searches as usual.
    m_page = std::make_unique<Widget_LocalPlayback>();
    m_page->show();
    // The account login mode clears the ticks with the page.
    searchTicked({100, 101, 102, 103});
    QCOMPARE(m_page->timeline()->spanCount(3), 1);
}

// Records whether the page still waits each time a month reply arrives.
class MonthReplyWatch : public QObject
{
public:
    // A filter on the application sees an event before the receiver handles it. The state noted is
    // therefore the one before the page has worked on that reply, which also holds for the last
    // one.
    explicit MonthReplyWatch(const Widget_LocalPlayback *page)
        : m_page(page)
    {
        qApp->installEventFilter(this);
    }
    ~MonthReplyWatch() override { qApp->removeEventFilter(this); }
    QList<bool> waitingAtReply;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // QEvent::User is 1000, so this is an event type of the program itself and must stay equal
        // to the one the month replies use. The event is passed on, so watching changes nothing
        // for the page.
        if (event->type() == QEvent::Type(1048))
            waitingAtReply << m_page->isWaiting();
        return QObject::eventFilter(watched, event);
    }

private:
    const Widget_LocalPlayback *m_page;
};

void tst_WidgetLocalPlayback::monthChangeMarksEveryTickedChannel()
{
    // Two channels recorded on two days of the previous month.
    const QDate shown = m_page->dateCalendar()->shownMonth();
    // Goes back from the first of the month, since addMonths() shortens a day the target month
    // doesn't have: 31 March would turn into the end of February. Days 5, 20 and 10 are derived
    // from it, and every month has these.
    const QDate previous = QDate(shown.year(), shown.month(), 1).addMonths(-1);
    const QDate dayA = previous.addDays(4);
    const QDate dayB = previous.addDays(19);
    const QDate today = m_day;
    // indexFile() takes its day from m_day, so the member is changed for each call and today is
    // put back before anything else uses it.
    m_day = dayA;
    indexFile(100, 8);
    m_day = dayB;
    indexFile(101, 9);
    // A channel kept from a deleted device, ticked in its own tree.
    const QDate dayC = previous.addDays(9);
    m_day = dayC;
    indexFile(300, 10);
    m_day = today;
    // Not part of the main tree, so it is ticked through its own model and role instead of tick().
    // It is declared before the model that points to it and therefore outlives it.
    ktChannelData kept(nullptr);
    kept.m_id = 300;
    kept.setName(QStringLiteral("Old gate"));
    kept.m_groupId = 50;
    kept.m_keptGroupId = 50;
    ktDelTreeModel keptModel({&kept});
    m_page->deletedTree()->bindModel(&keptModel, 2);
    QVERIFY(keptModel.setData(keptModel.indexOfChannel(&kept), 2, Qt::CheckStateRole));
    tick(100, true);
    tick(101, true);
    waitIdle();
    // Three channels are ticked, but their files lie in the previous month, so the month shown now
    // has no marks.
    QVERIFY(markedDates().isEmpty());

    // Installed after the wait, so that the replies to the ticks are not counted with those of the
    // month change.
    MonthReplyWatch watch(m_page.get());
    m_page->dateCalendar()->backTOLastMonth();
    QVERIFY(m_page->isWaiting());
    waitIdle();
    // Every reply came while the dialog was shown; it closed after the last.
    QCOMPARE(watch.waitingAtReply, QList<bool>({true, true, true}));
    // The 5th is bit 4, the 20th bit 19 and the 10th bit 9. The marked dates come sorted, which is
    // why dayC stands between dayA and dayB.
    QCOMPARE(m_page->monthMarkMasks().value(100), qint64(1) << 4);
    QCOMPARE(m_page->monthMarkMasks().value(101), qint64(1) << 19);
    QCOMPARE(m_page->monthMarkMasks().value(300), qint64(1) << 9);
    QCOMPARE(markedDates(), QList<QDate>({dayA, dayC, dayB}));
    // Back to this month: nothing of the other month stays marked.
    m_page->dateCalendar()->forwordToMonth();
    waitIdle();
    QCOMPARE(markedDates(), QList<QDate>());
    // The page's tree of deleted devices is bound to keptModel, a local of this function. The page
    // has to go before that model and its channel do.
    m_page.reset();
}

void tst_WidgetLocalPlayback::deviceDropRefusals_data()
{
    QTest::addColumn<bool>("playingChannelOfDevice");
    QTest::addColumn<int>("textId");
    QTest::addColumn<QList<qulonglong>>("tickedAfter");
    // Channel 100 is ticked by the search before the drop. The refused drop must add none of the
    // device's other channels, and in the second row it must leave nothing ticked.
    QTest::newRow("a channel plays on a pane") << true << 1299 << QList<qulonglong>({100});
    QTest::newRow("selected date not marked") << false << 1142 << QList<qulonglong>();
}

void tst_WidgetLocalPlayback::deviceDropRefusals()
{
    QFETCH(bool, playingChannelOfDevice);
    QFETCH(int, textId);
    QFETCH(QList<qulonglong>, tickedAfter);
    if (playingChannelOfDevice) {
        indexFile(100, 8);
        searchTicked({100});
        m_page->playVideo();
        QVERIFY(m_page->paneList().at(0)->isPlaying());
    }
    m_page->openDragDevResp(Model_ServiceLocator::getTreeModel()->findGroup(10));
    waitIdle();
    QCOMPARE(lastNotice(), LanguageTable::text(textId));
    QList<qulonglong> ticked;
    for (const ktChannelData *c : Model_ServiceLocator::getTreeModel()->localPlaybackChannels())
        ticked << c->m_id;
    QCOMPARE(ticked, tickedAfter);
    // Pane 0 is left out because it shows the playing channel in the first row.
    for (Widget_LocalPlayback_Video *pane : m_page->paneList().mid(1))
        QVERIFY(pane->channel() == nullptr);
}

void tst_WidgetLocalPlayback::deviceDropFillsFreePanes_data()
{
    QTest::addColumn<bool>("busyPane");
    // Only the dropped channels' own month replies mark the day.
    QTest::newRow("nothing marked before") << false;
    QTest::newRow("pane 0 plays another recorder") << true;
}

void tst_WidgetLocalPlayback::deviceDropFillsFreePanes()
{
    QFETCH(bool, busyPane);
    // Of the dropped device's six channels, three have files today.
    for (qulonglong id = 100; id < 103; ++id)
        indexFile(id, 8);
    Widget_LocalPlayback_Video *busy = m_page->paneList().at(0);
    if (busyPane) {
        // Channel 200 belongs to the second device. A playing channel of the dropped device itself
        // would have the drop refused with text 1299.
        indexFile(200, 7);
        searchTicked({200});
        m_page->playVideo();
        QVERIFY(busy->isPlaying());
    }
    QVERIFY(m_page->dateCalendar()->isSelectedDateMarked() == busyPane);

    m_page->openDragDevResp(Model_ServiceLocator::getTreeModel()->findGroup(10));
    waitIdle();
    QCOMPARE(Model_ServiceLocator::getTreeModel()->localPlaybackChannels().size(), busyPane ? 7 : 6);
    // The channels take the free panes in order, the smallest layout that
    // holds six windows is shown, and the panes with files play.
    const auto &panes = m_page->paneList();
    // With the busy pane the six channels go to panes 1 to 6, otherwise to panes 0 to 5.
    const int first = busyPane ? 1 : 0;
    for (int i = 0; i < 6; ++i)
        QCOMPARE(panes.at(first + i)->channel(), channel(100 + qulonglong(i)));
    // The layout follows the number of dropped channels and not the number of panes in use: it is
    // the one with six windows also when the busy pane makes seven.
    QCOMPARE(m_page->currentLayout(), 2);
    QCOMPARE(m_page->layoutCounts().at(2), 6);
    for (int i = 0; i < 3; ++i)
        QTRY_VERIFY(panes.at(first + i)->isPlaying());
    // Channels 103 to 105 have no files. They get their panes and ticks but nothing to play.
    for (int i = 3; i < 6; ++i)
        QVERIFY(!panes.at(first + i)->isPlaying());
    if (busyPane) {
        QVERIFY(busy->isPlaying());
        QCOMPARE(busy->channel(), channel(200));
    }
}

// --- play --------------------------------------------------------------------

void tst_WidgetLocalPlayback::syncSteps_data()
{
    // "sent" holds only the operations that reach the group's player, so clicks on stop and play
    // have no counterpart in it.
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QStringList>("sent");
    QTest::newRow("three faster") << QStringList{"faster", "faster", "faster"}
                                  << QStringList{"2 times faster", "4 times faster", "8 times faster"};
    QTest::newRow("faster wraps after 16x")
        << QStringList{"faster", "faster", "faster", "faster", "faster"}
        << QStringList{"2 times faster", "4 times faster", "8 times faster", "16 times faster", "2 times faster"};
    QTest::newRow("after normal 2x again") << QStringList{"faster", "faster", "normal", "faster"}
                                           << QStringList{"2 times faster", "4 times faster", "normal",
                                                          "2 times faster"};
    QTest::newRow("slower") << QStringList{"slower", "slower", "slower", "slower", "slower"}
                            << QStringList{"2 times slower", "4 times slower", "8 times slower",
                                           "16 times slower", "2 times slower"};
    // Faster and slower count their steps separately, so the slower after one faster begins at 2
    // again. After stop and play both start from the beginning.
    QTest::newRow("stop resets the steps") << QStringList{"faster", "slower", "stop", "play", "faster", "slower"}
                                           << QStringList{"2 times faster", "2 times slower", "2 times faster",
                                                          "2 times slower"};
}

void tst_WidgetLocalPlayback::syncSteps()
{
    QFETCH(QStringList, clicks);
    QFETCH(QStringList, sent);
    indexFile(100, 8);
    indexFile(101, 8);
    tick(100, true);
    tick(101, true);
    waitIdle();
    m_page->onBtnSearchClicked();
    waitIdle();
    // The mode is chosen before playing, since the page doesn't change it while something plays.
    m_page->barButton(QStringLiteral("mode"))->click();
    QVERIFY(m_page->isSyncMode());
    m_page->playVideo();
    QVERIFY(m_page->hasSyncPlayback());
    QVERIFY(localpage::calls().contains(QStringLiteral("group of 2")));
    localpage::g_calls.clear();
    for (const QString &click : clicks) {
        if (click == QLatin1String("faster"))
            m_page->fasterVideo();
        else if (click == QLatin1String("slower"))
            m_page->slowerVideo();
        else if (click == QLatin1String("normal"))
            m_page->normalPlayVideo();
        else if (click == QLatin1String("stop"))
            m_page->stopVideo();
        else
            m_page->playVideo();
    }
    QStringList groupOps;
    for (const QString &call : localpage::calls()) {
        // Operations read "group 2 times faster", while a new start reads "group of 2" and has the
        // same beginning, so it is excluded. mid(6) cuts off "group " and leaves "2 times faster".
        if (call.startsWith(QLatin1String("group ")) && !call.startsWith(QLatin1String("group of")))
            groupOps << call.mid(6);
    }
    QCOMPARE(groupOps, sent);
}

void tst_WidgetLocalPlayback::syncStartFailureClosesMembers()
{
    indexFile(100, 8);
    indexFile(101, 8);
    tick(100, true);
    tick(101, true);
    waitIdle();
    m_page->onBtnSearchClicked();
    waitIdle();
    m_page->barButton(QStringLiteral("mode"))->click();
    // Only the start of the group fails; the panes' own players still open. The page has to stop
    // those two itself, which the two "stop pane" entries show.
    localpage::g_syncFails = true;
    m_page->playVideo();
    QVERIFY(!m_page->hasSyncPlayback());
    for (Widget_LocalPlayback_Video *pane : m_page->paneList())
        QVERIFY(!pane->isPlaying() && !pane->isOpen());
    QCOMPARE(localpage::calls().count(QStringLiteral("stop pane")), 2);
    // Nothing plays: the mode and the day can change again.
    QVERIFY(m_page->barButton(QStringLiteral("mode"))->isEnabled());
    QVERIFY(m_page->dateCalendar()->isEnabled());
    // State 0 is the button at rest; while a pane plays it is 2, as
    // fisheyeHidesAndRestoresThePage() checks.
    QCOMPARE(m_page->playButtonState(), 0);
}

void tst_WidgetLocalPlayback::noModeSwitchWhilePlaying()
{
    indexFile(100, 8);
    tick(100, true);
    waitIdle();
    m_page->onBtnSearchClicked();
    waitIdle();
    m_page->playVideo();
    QVERIFY(m_page->paneList().at(0)->isPlaying());
    m_page->toggleSyncMode();
    QVERIFY(!m_page->isSyncMode());
    m_page->stopVideo();
    SSToolButton *mode = m_page->barButton(QStringLiteral("mode"));
    // Called directly and not through the button, so the button's checked state has to be set by
    // the page. The click afterwards covers the other way.
    m_page->toggleSyncMode();
    QVERIFY(m_page->isSyncMode());
    QVERIFY(mode->isChecked());
    // The button shows the mode: released when it is off again.
    mode->click();
    QVERIFY(!m_page->isSyncMode());
    QVERIFY(!mode->isChecked());
}

void tst_WidgetLocalPlayback::exportWithoutFiles()
{
    int runs = 0;
    // Counts the dialogs instead of opening them, so no modal dialog can hold up the test. A page
    // without files must give its notice before it gets as far as the runner.
    m_page->setDialogRunner([&runs](QWidget *, const QString &) {
        ++runs;
        return -1;
    });
    m_page->onBtnDownloadClicked();
    QCOMPARE(lastNotice(), LanguageTable::text(824));
    QCOMPARE(runs, 0);
}

void tst_WidgetLocalPlayback::recordImageOnlyInFullScreen()
{
    Widget_LocalPlayback_Video *pane = m_page->paneList().at(0);
    SSToolButton *record = m_page->hoverBar()->button(Widget_LocalPlayback_Controlbar::Record);
    const QString before = record->styleSheet();
    // The pane's signal is sent by hand, so no real recording is needed. The changed image is
    // recognised by the button's style sheet, which must stay the same as long as the page is not
    // in full screen.
    emit pane->updateVideoRecord(true);
    QCOMPARE(record->styleSheet(), before);
    m_page->FullScreen();
    QVERIFY(m_page->isFullScreen());
    emit pane->updateVideoRecord(true);
    QVERIFY(record->styleSheet() != before);
    // Leaves full screen again, so that the grid is back in the page before cleanup() destroys it.
    m_page->paneGrid()->toggleFullScreen();
}

void tst_WidgetLocalPlayback::fisheyeHidesAndRestoresThePage()
{
    indexFile(100, 8);
    searchTicked({100});
    m_page->playVideo();
    Widget_LocalPlayback_Video *pane = m_page->paneList().at(0);
    QVERIFY(pane->isPlaying());
    auto *stack = m_page->findChild<QStackedWidget *>(QStringLiteral("m_pVideosStackedWidget"));
    // The bar and the left column are reached through a widget that lies in them; hiding the
    // parent is what hides the whole group.
    QWidget *bar = m_page->barButton(QStringLiteral("m_pBtnPlay"))->parentWidget();
    QWidget *leftColumn = m_page->dateCalendar()->parentWidget();

    m_page->onBtnFisheyeClicked();
    QCOMPARE(stack->currentWidget(), static_cast<QWidget *>(m_page->fisheyeWindow()));
    QVERIFY(!m_page->timeline()->isVisible());
    QVERIFY(!bar->isVisible());
    QVERIFY(!leftColumn->isVisible());

    m_page->quitFisheyeMode();
    QCOMPARE(stack->currentWidget(), static_cast<QWidget *>(m_page->paneGrid()));
    QVERIFY(m_page->timeline()->isVisible());
    QVERIFY(bar->isVisible());
    QVERIFY(leftColumn->isVisible());
    // The pane keeps playing behind the fisheye view. Restoring the page must therefore bring back
    // the playing state as well: the calendar stays disabled and must not be enabled just because
    // it is visible again.
    QVERIFY(pane->isPlaying());
    QCOMPARE(m_page->playButtonState(), 2);
    QVERIFY(!m_page->dateCalendar()->isEnabled());
}

void tst_WidgetLocalPlayback::soundAndVolume()
{
    indexFile(100, 8);
    indexFile(101, 8);
    searchTicked({100, 101});
    m_page->playAllVideo();
    const auto &panes = m_page->paneList();
    QVERIFY(panes.at(0)->isPlaying() && panes.at(1)->isPlaying());
    KtVolumeWidget *volume = m_page->volumePopup();
    SSToolButton *sound = m_page->barButton(QStringLiteral("m_pBtnSound"));

    // The button opens and closes the pop-up of a playing pane.
    m_page->onBtnSoundClicked();
    // The page's own flag and the real visibility are checked together, as the next click decides
    // by the state whether to open or to close.
    QVERIFY(volume->shown);
    QVERIFY(volume->isVisible());
    m_page->onBtnSoundClicked();
    QVERIFY(!volume->shown);
    QVERIFY(!volume->isVisible());

    // Sound on: the current pane plays it at the pop-up's volume.
    m_page->onBtnSoundClicked();
    volume->setSoundState(true, 60, 0, 100);
    localpage::g_calls.clear();
    m_page->setSoundResp(true);
    // The exact list: the sound is opened first and then gets the volume, with no further calls.
    // The list was cleared after the pop-up was set, so only setSoundResp() counts.
    QCOMPARE(localpage::calls(), QStringList({"openSound", "volume 60"}));
    QVERIFY(sound->styleSheet().contains(QLatin1String("Volume")));
    volume->slider()->setValue(40);
    QCOMPARE(localpage::calls().last(), QStringLiteral("volume 40"));

    // A pane that becomes current takes the sound state.
    localpage::g_calls.clear();
    // Pane 1 takes over the switched-on sound and the volume last chosen, 40 and not the earlier
    // 60, and the pop-up stays open.
    panes.at(1)->setSelected(true);
    QVERIFY(localpage::calls().contains(QStringLiteral("openSound")));
    QVERIFY(localpage::calls().contains(QStringLiteral("volume 40")));
    QVERIFY(volume->isVisible());

    m_page->setSoundResp(false);
    QVERIFY(localpage::calls().contains(QStringLiteral("closeSound")));
    QVERIFY(sound->styleSheet().contains(QLatin1String("Mute")));

    // Off: the pop-up is reset and hidden.
    volume->setSoundState(true, 70, 0, 100);
    m_page->setSoundButtonOff();
    QVERIFY(!volume->soundOn);
    QCOMPARE(volume->slider()->value(), 25);
    QVERIFY(!volume->isVisible());
    QVERIFY(sound->styleSheet().contains(QLatin1String("Mute")));
}

void tst_WidgetLocalPlayback::syncSeekAndPositionTick()
{
    indexFile(100, 8);
    indexFile(101, 8);
    searchTicked({100, 101});
    // Outside synchronous play a pick seeks the pane of that row.
    m_page->playVideo();
    // Digits are no format characters for QDate::toString(), so the time in the pattern is copied
    // as it stands and only the date is filled in.
    localpage::g_playedTime = m_day.toString(QStringLiteral("yyyy-MM-dd 08:00:10")).toLatin1();
    m_page->paneList().at(0)->updatePlayedTime();
    localpage::g_calls.clear();
    // The second argument is the row of the timeline. Row 0 is pane 0, and only its player may
    // receive a seek.
    m_page->changePlayPos(QTime(8, 30, 0), 0);
    QVERIFY(localpage::calls().size() == 1 && localpage::calls().first().startsWith(QLatin1String("pane seek")));
    m_page->stopVideo();

    m_page->barButton(QStringLiteral("mode"))->click();
    m_page->playVideo();
    QVERIFY(m_page->hasSyncPlayback());
    // The engine reports another date than the calendar's: the pointer,
    // every pane and the next seek follow the engine.
    localpage::g_playedTime = QByteArrayLiteral("2020-01-02 08:04:05");
    m_page->syncPositionTick();
    QCOMPARE(m_page->timeline()->syncCursorTime(), QTime(8, 4, 5));
    QCOMPARE(m_page->paneList().at(0)->dateTimeText(), QStringLiteral("2020-01-02 08:04:05"));
    QCOMPARE(m_page->paneList().at(1)->dateTimeText(), QStringLiteral("2020-01-02 08:04:05"));
    localpage::g_calls.clear();
    // In synchronous play the row only has to be a real one: the pick goes to the group once, with
    // the picked time and the date from the last tick. The pick with row -1 sends nothing, so the
    // list holds a single seek.
    m_page->changePlayPos(QTime(8, 20, 30), 1);
    m_page->changePlayPos(QTime(9, 0, 0), -1);
    QCOMPARE(localpage::calls(), QStringList({"group seek 2020-01-02 08:20:30"}));

    // A failed read moves nothing.
    localpage::g_playedTime.clear();
    m_page->syncPositionTick();
    QCOMPARE(m_page->timeline()->syncCursorTime(), QTime(8, 4, 5));
}

void tst_WidgetLocalPlayback::windowHooks_data()
{
    QTest::addColumn<QString>("hook");
    QTest::addColumn<bool>("syncMode");
    QTest::addColumn<bool>("playsAfter");
    QTest::addColumn<bool>("filesAfter");
    // The first word of the hook chooses the method and the second one sets its flag. Only this
    // row keeps playing, as it asks for no stop.
    QTest::newRow("window change without stop") << "change" << false << true << true;
    QTest::newRow("window change") << "change stop" << false << false << true;
    QTest::newRow("window change in sync") << "change stop" << true << false << true;
    QTest::newRow("close keeping files") << "close" << false << false << true;
    QTest::newRow("close clearing") << "close clear" << false << false << false;
    QTest::newRow("close clearing in sync") << "close clear" << true << false << false;
}

void tst_WidgetLocalPlayback::windowHooks()
{
    QFETCH(QString, hook);
    QFETCH(bool, syncMode);
    QFETCH(bool, playsAfter);
    QFETCH(bool, filesAfter);
    indexFile(100, 8);
    indexFile(101, 8);
    searchTicked({100, 101});
    if (syncMode) {
        m_page->barButton(QStringLiteral("mode"))->click();
        m_page->playVideo();
        QVERIFY(m_page->hasSyncPlayback());
    } else {
        m_page->playAllVideo();
    }
    const auto &panes = m_page->paneList();
    QVERIFY(panes.at(0)->isPlaying() && panes.at(1)->isPlaying());
    localpage::g_calls.clear();
    if (hook.startsWith(QLatin1String("change")))
        m_page->stopForWindowChange(hook.endsWith(QLatin1String("stop")));
    else
        m_page->closeAllWindows(hook.endsWith(QLatin1String("clear")));
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(panes.at(i)->isPlaying(), playsAfter);
        // Stopping and clearing are separate: after a plain close the panes are still but keep
        // files and channel, and only "clear" takes both away.
        QCOMPARE(!panes.at(i)->fileList().isEmpty(), filesAfter);
        QCOMPARE(panes.at(i)->channel() != nullptr, filesAfter);
    }
    QVERIFY(!m_page->hasSyncPlayback());
    // The group is stopped exactly in the rows that started one; in the others no such call may
    // appear.
    QCOMPARE(localpage::calls().contains(QStringLiteral("stop group")), syncMode);
}

void tst_WidgetLocalPlayback::fullScreenGridClosesWithTheWindow()
{
    // In the page the grid stays.
    m_page->closeDetachedWindow();
    QVERIFY(m_page->paneGrid()->isVisible());
    m_page->FullScreen();
    // Full screen takes the grid out of the page and makes it a window of its own. Closing the
    // page's window would not take it along, so closeDetachedWindow() has to hide it, yet must
    // leave it alone while it still sits in the page.
    QVERIFY(m_page->paneGrid()->parentWidget() == nullptr);
    QTRY_VERIFY(m_page->paneGrid()->isVisible());
    m_page->closeDetachedWindow();
    QVERIFY(!m_page->paneGrid()->isVisible());
}

// Creates the QApplication that the widgets need and runs the private slots as tests. The moc
// include after it is required because the class with Q_OBJECT is defined in this source file and
// not in a header.
QTEST_MAIN(tst_WidgetLocalPlayback)
#include "tst_widget_localplayback.moc"
