/*
 * Measures how long the local playback page needs from the search button to the bars of every
 * pane, and how long it blocks the GUI thread meanwhile. A temporary database and a day of empty
 * record files are filled first, then each round reads the rows by a plain query and after that
 * through the page. The page's searches answer with events to one receiver; the last answer starts
 * the drawing, and a signal from each pane ends the round. Database, service tables, files and
 * rows must exist in that order before the page is built. Each side has to deliver panes times
 * files results, or the run ends with an error instead of figures.
 */
#include "localsearchbench.h"

#include "benchevents.h"
#include "benchheartbeat.h"
#include "benchspread.h"

#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "localrecord/playback/widget_localplayback_option.h"
#include "localrecord/playback/widget_localplayback_timectrl.h"
#include "localrecord/playback/widget_localplayback_video.h"
#include "localrecord/playback/widget_localplayback_videos.h"
#include "localrecord/recording/ktlocalalarmrecordfileinfotable.h"
#include "localrecord/recording/ktlocalmanualrecordfileinfotable.h"
#include "localrecord/recording/ktlocalrecordfileinfo.h"
#include "localrecord/recording/ktlocalrecordfileinfotable.h"
#include "model/ktchanneldata.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"

#include <support/basequeries.h>

#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace LocalSearchBench {

namespace {

constexpr int kHeartbeatMs = 5;
// At the largest load of 2,880 files a pane the files follow each other without a gap: 2,880 * 30
// s are the 86,400 s of a day.
constexpr int kFileSecs = 30;
constexpr int kRoundLimitMs = 300000;
constexpr qulonglong kDeviceId = 1;
// Pane i plays channel 1000 + i. The file rows, the page's channels and the bare query all count
// from here and find the same rows only because of that.
constexpr qulonglong kFirstChannelId = 1000;
const QDate kDay(2024, 3, 5);

// Taken from nanoseconds, as the clock's own milliseconds are whole numbers and would lose short
// turns.
double msOf(const QElapsedTimer &clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

QString dayFolder(const QTemporaryDir &dir)
{
    return dir.filePath(QStringLiteral("rec/") + kDay.toString(QStringLiteral("yyyyMMdd")));
}

// One file of the recorder's naming, as the recorder writes them: channel
// after channel within each 30 seconds of the day. The files are empty (the
// index only asks whether they are there, and a finished row is never
// repaired).
struct DayFile
{
    qulonglong channelId;
    QString path;
    QDateTime start;
    QDateTime end;
};

// Spreads each pane's files evenly over the day: 120 files start every 720 s, 2,880 every 30 s.
// The count must be at least 1, as it divides the day; run() checks this. The list is never empty
// then, which fillIndex() needs.
std::vector<DayFile> dayFiles(const QString &folder, int panes, int filesPerPane)
{
    std::vector<DayFile> files;
    files.reserve(size_t(panes) * size_t(filesPerPane));
    const int spacing = 24 * 3600 / filesPerPane;
    for (int i = 0; i < filesPerPane; ++i) {
        const QDateTime start(kDay, QTime(0, 0).addSecs(i * spacing));
        // Held to 23:59:59 because QTime wraps at midnight. The last of 2,880 files starts at
        // second 86,370 and would end at 86,400, which is 00:00:00 and so before its own start.
        const QDateTime end(kDay, QTime(0, 0).addSecs(std::min(i * spacing + kFileSecs, 24 * 3600 - 1)));
        for (int c = 0; c < panes; ++c) {
            const qulonglong channel = kFirstChannelId + qulonglong(c);
            // The first file of pane 0 becomes 1000_CH1_20240305000000.rf. Channel and start time
            // together keep the names apart.
            files.push_back({channel,
                             folder + QStringLiteral("/%1_CH%2_%3.rf")
                                          .arg(channel)
                                          .arg(c + 1)
                                          .arg(start.toString(QStringLiteral("yyyyMMddhhmmss"))),
                             start, end});
        }
    }
    return files;
}

// The files on disk and their finished rows in the day table: the first
// through the index (which makes the day table), the rest in one
// transaction.
QString fillIndex(const std::vector<DayFile> &files)
{
    // The files come before the rows, since both the page's search and the bare read look for them
    // on disk. Opening for writing is enough to create each one; it is closed again at the end of
    // the pass.
    for (const DayFile &file : files) {
        QFile out(file.path);
        if (!out.open(QIODevice::WriteOnly))
            return QStringLiteral("cannot write %1").arg(file.path);
    }
    KTLocalRecordFileInfoTable index;
    KTLocalRecordFileInfo first;
    first.GroupDevId = kDeviceId;
    first.ChannelId = files.front().channelId;
    first.filePath = files.front().path;
    first.StartTime = first.SaveStartTime = files.front().start;
    first.EndTime = first.SaveTime = files.front().end;
    // This row has to go in before the bulk insert below, which writes to the day table directly
    // and needs it to exist.
    if (!index.insertRecordFile(&first))
        return QStringLiteral("the index took no row");
    const QString table = index.dayTableName(first.filePath);
    // Stays false if the transaction doesn't begin, so that case is reported as well. It is read
    // right after sendSql(), which means the function passed in must have run by then.
    bool stored = false;
    DataBaseWrap::instance(QStringLiteral("Local"))->sendSql([&](ktDataBase *db) {
        if (!db->db.transaction())
            return;
        QSqlQuery query(db->db);
        // A table name can't be a bound value, so it is put into the text. The statement is
        // prepared once and run for each row, which spares parsing it up to 46,079 times.
        query.prepare(QStringLiteral("INSERT INTO %1 (GroupDevId, ChannelId, filePath, SaveTime, StartTime, EndTime, "
                                     "Factory, SaveStartTime) VALUES (?, ?, ?, ?, ?, ?, 0, ?)")
                          .arg(table));
        // With a single file the loop has nothing to do, and this leaves the outcome to the commit
        // alone.
        stored = true;
        for (size_t i = 1; i < files.size() && stored; ++i) {
            const DayFile &file = files[i];
            const QString end = KTLocalRecordFileInfoTable::timeText(file.end);
            const QString start = KTLocalRecordFileInfoTable::timeText(file.start);
            // Values are bound by position, so the order must follow the column list: SaveTime
            // takes the end and SaveStartTime the start, the same as in the first row above.
            query.addBindValue(KTLocalRecordFileInfoTable::idValue(kDeviceId));
            query.addBindValue(KTLocalRecordFileInfoTable::idValue(file.channelId));
            query.addBindValue(file.path);
            query.addBindValue(end);
            query.addBindValue(start);
            query.addBindValue(end);
            query.addBindValue(start);
            stored = query.exec();
        }
        // The commit stands first so that it runs even after a failed insert and the shared
        // connection is not left inside a transaction. Either failure makes the result false.
        stored = db->db.commit() && stored;
    });
    return stored ? QString() : QStringLiteral("the day table did not take the rows");
}

// The page's side of a search: counts the queries' answers, and when the
// last is in has every pane draw its files.
class SearchReplies : public QObject
{
public:
    // The number of searches accepted in this round. It must be final before the first answer is
    // delivered: with a count still at 1, the first answer would already pass for the last.
    int expected = 0;
    int received = 0;
    std::function<void()> allAnswered;

protected:
    void customEvent(QEvent *event) override
    {
        // Only events of this type are answers; others must not move the count.
        if (event->type() != QEvent::Type(1047))
            return;
        // Compared for equality, so the drawing is started once a round, by the answer that
        // completes the count.
        if (++received == expected && allAnswered)
            allAnswered();
    }
};

struct Page
{
    // Owns the widgets below through Qt's parent links, so the pointers to them are not deleted by
    // hand. The channels belong to this struct, and the panes get plain pointers to them.
    QWidget window;
    Widget_LocalPlayback_Videos *grid = nullptr;
    Widget_LocalPlayback_TimeCtrl *timeline = nullptr;
    Widget_LocalPlayback_Option *options = nullptr;
    // One object shared by all panes, which hold its address.
    KtLocalIndexObject selection;
    std::vector<Widget_LocalPlayback_Video *> panes;
    std::vector<std::unique_ptr<ktChannelData>> channels;
};

// 4 x 4 panes over the timeline, as the page lays out its largest grid.
void buildPage(Page &page, int panes)
{
    page.window.resize(1600, 1000);
    auto *column = new QVBoxLayout(&page.window);
    page.grid = new Widget_LocalPlayback_Videos(&page.window);
    auto *cells = qobject_cast<QGridLayout *>(page.grid->layout());
    page.timeline = new Widget_LocalPlayback_TimeCtrl(&page.window);
    page.timeline->setRowMode(4);
    column->addWidget(page.grid, 1);
    column->addWidget(page.timeline);
    page.options = new Widget_LocalPlayback_Option(&page.window);
    // Only asked for its ticked record types, so it is neither shown nor put into the layout.
    page.options->hide();
    for (int i = 0; i < panes; ++i) {
        auto *pane = new Widget_LocalPlayback_Video(page.grid, &page.selection);
        pane->setWindowIndex(i);
        pane->setTimeCtrl(page.timeline);
        // Four panes to a row: pane 5 goes to row 1, column 1. The two panes of the smoke run
        // share row 0.
        cells->addWidget(pane, i / 4, i % 4);
        page.panes.push_back(pane);
        auto channel = std::make_unique<ktChannelData>();
        // The same numbering as in dayFiles(), so that each pane's search meets its own files.
        channel->setId(kFirstChannelId + qulonglong(i));
        channel->setName(QStringLiteral("CH%1").arg(i + 1));
        channel->m_deviceId = kDeviceId;
        channel->m_channelNo = qulonglong(i + 1);
        page.channels.push_back(std::move(channel));
    }
    page.window.show();
}

// What the search button does once the channels are ticked and the day is
// marked: every pane cleared, then each pane's channel, range and queries.
void startSearch(Page &page, SearchReplies &replies)
{
    // All panes are emptied before the first search starts, as the searches are given the panes'
    // file lists to fill and an earlier round's files would be counted again.
    for (Widget_LocalPlayback_Video *pane : page.panes)
        pane->clearFiles();
    const QDateTime begin(kDay, QTime(0, 0, 0));
    const QDateTime end(kDay, QTime(23, 59, 59));
    const QList<qint64> codes = page.options->checkedRecordTypes();
    replies.expected = 0;
    replies.received = 0;
    for (size_t i = 0; i < page.panes.size(); ++i) {
        Widget_LocalPlayback_Video *pane = page.panes[i];
        ktChannelData *channel = page.channels[i].get();
        pane->setChannel(channel);
        pane->setSearchRange(begin, end);
        // Only a search that was accepted will answer, so only such a one is counted; counting a
        // refused one would keep the round waiting until its limit. The alarm table is asked once
        // per pane with all codes, whichever are ticked.
        if (Model_ServiceLocator::getLocalAlarmRecordTable()->searchDay(codes, channel->id(), begin, end, &replies,
                                                                        &pane->fileList()))
            ++replies.expected;
        // Codes 100 and 200 each have a table of their own and add one search to the alarm search.
        // With both ticked a pane waits for 3 answers, 16 panes for 48, all into the pane's one
        // list.
        for (qint64 code : codes) {
            if (code == 100) {
                KTLocalRecordFileInfoTable index;
                if (index.searchDay(channel->id(), begin, end, &replies, &pane->fileList()))
                    ++replies.expected;
            } else if (code == 200) {
                if (Model_ServiceLocator::getLocalManualRecordTable()->searchDay(&pane->fileList(), channel->id(),
                                                                                 begin, end, &replies))
                    ++replies.expected;
            }
        }
    }
}

struct Round
{
    double stallMs = 0;
    double startMs = 0;
    double drawStartMs = 0;
    // Stays at -1 when the round ran into its time limit; run() takes that for a failure.
    double searchMs = -1;
    int spans = 0;
};

// Runs one search from the button's turn to the last pane's bars. The handlers set here refer to
// locals of this call, while page and receiver live on to the next round, so they are all taken
// off before it returns.
Round runRound(Page &page, SearchReplies &replies)
{
    Round round;
    int drawn = 0;
    std::vector<QMetaObject::Connection> counting;
    for (Widget_LocalPlayback_Video *pane : page.panes)
        counting.push_back(QObject::connect(pane, &Widget_LocalPlayback_Video::repairFileFinish, [&drawn] { ++drawn; }));
    QElapsedTimer total;
    // Times only the calls that start the drawing. The panes report its end later through
    // repairFileFinish, which the wait below counts.
    replies.allAnswered = [&] {
        QElapsedTimer clock;
        clock.start();
        for (Widget_LocalPlayback_Video *pane : page.panes)
            pane->resetTimeCtrlBarRespone();
        round.drawStartMs = msOf(clock);
    };
    bench::Heartbeat heartbeat(kHeartbeatMs);
    heartbeat.start();
    // Started from the event loop, as a click would be, with the heartbeat already beating; that
    // way a long button turn shows up as a stall. The total clock starts in the same turn and so
    // leaves out the wait before it.
    QTimer::singleShot(0, &page.window, [&] {
        total.start();
        QElapsedTimer clock;
        clock.start();
        startSearch(page, replies);
        round.startMs = msOf(clock);
    });
    const bool done = bench::runEventsUntil([&] { return drawn >= int(page.panes.size()); }, kRoundLimitMs, 1);
    if (done)
        round.searchMs = msOf(total);
    round.stallMs = heartbeat.stop();
    replies.allAnswered = nullptr;
    for (const QMetaObject::Connection &connection : counting)
        QObject::disconnect(connection);
    // Row i of the timeline carries the bars of pane i; their sum is what run() compares with the
    // number of files.
    for (size_t row = 0; row < page.panes.size(); ++row)
        round.spans += page.timeline->spanCount(int(row));
    return round;
}

// The same day query on a plain connection of the bench's thread: every row
// read, every file looked up.
double bareRead(const QString &databasePath, const QString &table, int panes, int *rows)
{
    const QString name = QStringLiteral("localsearch-bare");
    double ms = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(databasePath);
        if (db.open()) {
            QElapsedTimer clock;
            clock.start();
            *rows = 0;
            qint64 checksum = 0;
            for (int c = 0; c < panes; ++c) {
                QSqlQuery query(db);
                // The day needs no condition of its own, as the table holds a single one.
                query.prepare(QStringLiteral("SELECT ID, GroupDevId, ChannelId, filePath, SaveTime, StartTime, "
                                             "EndTime, Factory, SaveStartTime FROM %1 WHERE ChannelId = ?")
                                  .arg(table));
                query.addBindValue(qint64(kFirstChannelId) + c);
                // A failed query only leaves the count short; run() notices that by comparing it
                // with the rows it expects.
                if (!query.exec())
                    break;
                while (query.next()) {
                    // The page's index looks up each file too, so the lookup belongs to the work
                    // compared.
                    if (!QFileInfo::exists(query.value(3).toString()))
                        continue;
                    checksum += query.value(0).toLongLong() + query.value(5).toString().size()
                                + query.value(6).toString().size() + query.value(7).toInt();
                    ++*rows;
                }
            }
            ms = msOf(clock);
            if (checksum == 42)
                *rows = -1;   // keeps the reads alive
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ms;
}

double median(std::vector<double> values)
{
    return BenchSpread::of(std::move(values)).median;
}

} // namespace

Figures run(int panes, int filesPerPane, int rounds)
{
    Figures f;
    f.panes = panes;
    f.filesPerPane = filesPerPane;
    f.rounds = rounds;
    // 16 panes fill the 4 x 4 grid, and 2,880 files of 30 s fill the day; more would overlap.
    if (panes < 1 || panes > 16 || filesPerPane < 1 || filesPerPane > 2880 || rounds < 1) {
        f.error = QStringLiteral("1 to 16 panes, 1 to 2,880 files, at least one round");
        return f;
    }
    // Declared before the service tables and the page, so the folder is deleted after both are
    // gone.
    QTemporaryDir dir;
    registerSqlCipherDriver();
    deviceLoginMode = 0;
    getMaxPlaybackChannels() = 16;
    const QString localPath = dir.filePath(QStringLiteral("Local.db"));
    // The copies must be in place before the service objects are made. The path of the second is
    // kept, because the bare read opens that same file on a connection of its own.
    if (!BaseQueries::startFromTemplate(QStringLiteral("base"), dir.filePath(QStringLiteral("base.db")))
        || !BaseQueries::startFromTemplate(QStringLiteral("Local"), localPath)) {
        f.error = QStringLiteral("the database templates did not open");
        return f;
    }
    auto locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(locator.get());
    Model_ServiceLocator::createObjects(locator.get());
    // Checked once here, as startSearch() uses both tables without asking again.
    if (Model_ServiceLocator::getLocalAlarmRecordTable() == nullptr
        || Model_ServiceLocator::getLocalManualRecordTable() == nullptr) {
        f.error = QStringLiteral("no alarm or manual record table");
        return f;
    }

    QElapsedTimer fillClock;
    fillClock.start();
    const QString folder = dayFolder(dir);
    // Opening a file for writing does not make its folder, so this comes before fillIndex().
    QDir().mkpath(folder);
    const std::vector<DayFile> files = dayFiles(folder, panes, filesPerPane);
    f.error = fillIndex(files);
    f.fillSeconds = double(fillClock.elapsed()) / 1000.0;
    if (!f.error.isEmpty())
        return f;
    const QString table = KTLocalRecordFileInfoTable().dayTableName(files.front().path);

    std::vector<double> stalls, starts, drawStarts, searches, bares;
    {
        // The inner block destroys the page and its receiver while the service tables still exist.
        Page page;
        buildPage(page, panes);
        SearchReplies replies;
        // The sizes arrive through events after the window is shown. Without this wait the first
        // round would also pay for the layout.
        if (!bench::runEventsUntil([&] { return page.timeline->pixelsPerDivision() > 0; }, 5000)) {
            f.error = QStringLiteral("the timeline never took its size");
            return f;
        }
        // Half a second without a search gives the gaps the machine causes by itself, against
        // which the rounds' stalls can be judged.
        bench::Heartbeat idle(kHeartbeatMs);
        idle.start();
        bench::runEventsUntil([] { return false; }, 500);
        f.idleStallMs = idle.stop();

        for (int r = 0; r < rounds && f.error.isEmpty(); ++r) {
            // Turn about, so that both sides meet the same load.
            int bareRows = 0;
            bares.push_back(bareRead(localPath, table, panes, &bareRows));
            // Both sides must have handled the same rows for the times to be comparable: 16 *
            // 2,880 = 46,080, or 240 in the smoke run.
            if (bareRows != panes * filesPerPane) {
                f.error = QStringLiteral("the bare read found %1 files instead of %2").arg(bareRows).arg(panes * filesPerPane);
                break;
            }
            const Round round = runRound(page, replies);
            if (round.searchMs < 0) {
                f.error = QStringLiteral("not every pane drew its files");
                break;
            }
            if (round.spans != panes * filesPerPane) {
                f.error = QStringLiteral("%1 bars instead of %2").arg(round.spans).arg(panes * filesPerPane);
                break;
            }
            // Stored only after both checks, so an incomplete round never enters the medians.
            stalls.push_back(round.stallMs);
            starts.push_back(round.startMs);
            drawStarts.push_back(round.drawStartMs);
            searches.push_back(round.searchMs);
            f.spans = round.spans;
        }
        // Emptied while the timeline and the channels the panes point to are still there.
        for (Widget_LocalPlayback_Video *pane : page.panes)
            pane->clearFiles();
    }
    if (!f.error.isEmpty())
        return f;
    // At least one round is complete here, since there is no error and the rounds are 1 or more,
    // so the list is not empty. The worst round is given beside the median because the goal is a
    // limit on every stall.
    f.longestStallMs = *std::max_element(stalls.begin(), stalls.end());
    f.medianStallMs = median(stalls);
    f.startMs = median(starts);
    f.drawStartMs = median(drawStarts);
    f.searchMs = median(searches);
    f.bareMs = median(bares);
    return f;
}

QJsonObject toJson(const Figures &f)
{
    return QJsonObject{{"panes", f.panes},
                       {"files_per_pane", f.filesPerPane},
                       {"rounds", f.rounds},
                       {"fill_s", f.fillSeconds},
                       {"heartbeat_ms", kHeartbeatMs},
                       {"idle_stall_ms", f.idleStallMs},
                       {"longest_stall_ms", f.longestStallMs},
                       {"median_stall_ms", f.medianStallMs},
                       {"search_button_ms", f.startMs},
                       {"draw_start_ms", f.drawStartMs},
                       {"search_ms", f.searchMs},
                       {"bare_ms", f.bareMs},
                       {"ratio", BenchSpread::ratio(f.searchMs, f.bareMs)},
                       {"bars", f.spans}};
}

// Returns 1 when the run or the writing of the figures fails, otherwise 0. After a failed run the
// JSON file is not touched, so one from an earlier run stays as it was.
int runMain(bool smoke, const QString &json)
{
    // Loaded before run() builds the widgets, so that they find their texts; without the variable
    // the step is left out.
    if (!qEnvironmentVariableIsEmpty("ZELVO_SOURCE_DIR"))
        LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    const Figures f = smoke ? run(2, 120, 1) : run(16, 2880, 5);
    if (!f.error.isEmpty()) {
        std::fprintf(stderr, "bench: %s\n", qPrintable(f.error));
        return 1;
    }
    std::printf("(l) local day search: %d panes of %d record files of one day (index filled in %.1f s), the page's "
                "search from the button to every pane's bars, against the same day query through a plain QSqlQuery "
                "on one thread, median of %d (goal: no stall over 50 ms)\n",
                f.panes, f.filesPerPane, f.fillSeconds, f.rounds);
    std::printf("  longest stall of a %d ms heartbeat %.1f ms (median of the rounds %.1f ms, %.1f ms idle); the "
                "button's turn %.1f ms, the panes' drawing start %.1f ms\n",
                kHeartbeatMs, f.longestStallMs, f.medianStallMs, f.idleStallMs, f.startMs, f.drawStartMs);
    std::printf("  search %.1f ms for %d bars, bare %.1f ms -> ratio %.2f\n", f.searchMs, f.spans, f.bareMs,
                BenchSpread::ratio(f.searchMs, f.bareMs));
    QFile out(json);
    // An empty path fails to open and so ends with 1 as well, though the figures are printed by
    // then.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || out.write(QJsonDocument(QJsonObject{{"local_search", toJson(f)}}).toJson()) < 0) {
        std::fprintf(stderr, "bench: cannot write %s\n", qPrintable(json));
        return 1;
    }
    return 0;
}

} // namespace LocalSearchBench
