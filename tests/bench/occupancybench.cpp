/*
 * Measures what the occupancy window costs in processor time and GUI stalls beyond the streams it
 * shows. run opens the databases, starts a simulated recorder, logs one session in and loads its
 * channels into the tree. measureBareTiles then plays the sub streams in plain tiles and closes
 * them, and measureScenePage plays them in the real window while a CrossingPusher thread sends
 * counts and timers turn pages and move the window. Both share the session and the event loop of
 * the GUI thread. The first stage to fail sets Figures::error, which keeps the later stages from
 * running.
 */
#include "occupancybench.h"

#include "benchevents.h"
#include "benchheartbeat.h"
#include "benchtile.h"
#include "gridphases.h"

#include "ai/aidevicelist.h"
#include "ai/faces/faceoperateobj.h"
#include "ai/occupancy/ktaiscene.h"
#include "ai/occupancy/ktaiscenescreen.h"
#include "ai/occupancy/ktscenegroupchannel.h"
#include "ai/occupancy/ktscenepreview.h"
#include "app/devicesessionservices.h"
#include "comm/devbase.h"
#include "comm/deviceiteminfo.h"
#include "comm/devrequests.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/iconhelper.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "storage/ktuser.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/layouts/ktvideoscreenlayout.h"
#include "widgets/layouts/ktvideoscreenlayoutmanager.h"

#include <model/treefixture.h>
#include <support/basequeries.h>
#include <support/devsimprocess.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

namespace OccupancyBench {

namespace {

const char kPassword[] = "bench-occupancy";
const char kDeviceId[] = "occ";
constexpr int kHeartbeatMs = 5;
constexpr int kWaitMs = 120000;
constexpr qulonglong kRecorderGroup = 10;
// Tree ids start here while the recorder counts its channels from 0, so tree channel 1003 is
// device channel 3.
constexpr qulonglong kFirstChannel = 1000;
// The 8 x 8 preset of the layout manager (2 x 2 is 1).
constexpr int kLayout8x8 = 17;
constexpr int kLayout2x2 = 1;

// Counts only the calling thread, so both readings of a difference must be taken on the thread
// being measured, as CrossingPusher::loop does.
double occupancyThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

bool runEventsUntil(const std::function<bool()> &done, int limitMs)
{
    return bench::runEventsUntil(done, limitMs, 5);
}

// The condition never holds, so this handles events for the full time given.
void runEventsFor(int ms)
{
    bench::runEventsUntil([] { return false; }, ms, 50);
}

// One settable slot for the session under test, handed out by reference so that run can assign it.
// run must clear it before the session is destroyed, since findOccupancySession follows the
// pointer.
DeviceIteminfo *&occupancySession()
{
    static DeviceIteminfo *session = nullptr;
    return session;
}

// Gives null for another id and also while no session is set, so callers must be ready for null.
DeviceIteminfo *findOccupancySession(qulonglong deviceId)
{
    DeviceIteminfo *session = occupancySession();
    return session != nullptr && session->ID == deviceId ? session : nullptr;
}

// Builds the simulated recorder's description. Its only user has to match the name and password
// that run gives the session.
QJsonObject recorder(const Options &options)
{
    // The main stream stays tiny because the bare tiles ask for the sub stream; only the sub
    // stream grows to 640 x 360 outside the smoke run.
    const QJsonObject small{{"codec", "h264"}, {"width", 160}, {"height", 90}, {"bitrate", 100000}};
    const QJsonObject sub{{"codec", "h264"},
                          {"width", options.smoke ? 160 : 640},
                          {"height", options.smoke ? 90 : 360},
                          {"bitrate", options.smoke ? 100000 : 512000}};
    // A page turn opens every stream again while the old ones close.
    const QJsonObject media{{"main", small}, {"sub", sub}, {"fps", 25}, {"loop_seconds", 2},
                            {"preview_limit", 4 * options.channels}};
    // Every eighth channel, 7, 15 and so on, counts vehicles; the others count persons.
    QJsonArray channels;
    for (int channel = 0; channel < options.channels; ++channel)
        channels.append(QJsonObject{{"channel", channel}, {"object", channel % 8 == 7 ? "Vehicle" : "Person"},
                                    {"capacity", 1000}});
    // Eight groups of eight channels, as a large site groups its doors.
    QJsonArray groups;
    // Both limits matter for small or uneven counts: 4 channels give one group with 0 to 3, and 20
    // channels give groups of 8, 8 and 4. At most the first 64 channels are grouped.
    for (int group = 0; group < 8 && group * 8 < options.channels; ++group) {
        QJsonArray members;
        for (int channel = group * 8; channel < std::min(options.channels, group * 8 + 8); ++channel)
            members.append(channel);
        groups.append(QJsonObject{{"id", group}, {"channels", members}, {"capacity", 5000}});
    }
    return QJsonObject{{"id", kDeviceId},
                       {"name", "Occupancy NVR"},
                       {"class", "nvr"},
                       {"channels", options.channels},
                       {"media", media},
                       {"max_connections", 4 * options.channels + 8},
                       {"device_info", QJsonObject{{"support_face_config", true}}},
                       {"occupancy", QJsonObject{{"channels", channels}, {"groups", groups}}},
                       {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}};
}

// Counts the paints of the video areas: a painted picture of the play
// library is a paint of its window's widget.
class PaintCounter : public QObject
{
public:
    void watch(QWidget *widget) { widget->installEventFilter(this); }
    int paints() const { return m_paints; }
    // Counts distinct widgets, where paints counts every paint. The waits use this one to learn
    // that each area has shown something; the rates use the difference of two paints readings.
    int widgetsPainted() const { return m_painted.size(); }

protected:
    // Returns false so that the paint still reaches the widget; the filter only watches.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            ++m_paints;
            if (!m_painted.contains(watched))
                m_painted.append(watched);
        }
        return false;
    }

private:
    int m_paints = 0;
    QList<QObject *> m_painted;
};

// Crossings pushed by devsim at a steady rate, from a thread of the
// benchmark's own so that the GUI thread never waits on the control port;
// its CPU time is taken out of the client's.
class CrossingPusher
{
public:
    // Keeps a reference, so the DevsimProcess has to outlive the pusher. No thread runs until
    // start.
    CrossingPusher(DevsimProcess &devsim, int channels, int perSecond)
        : m_devsim(devsim)
        , m_channels(channels)
        , m_perSecond(perSecond)
    {
    }
    // Joins on every way out, as destroying a std::thread that is still joinable would end the
    // program.
    ~CrossingPusher() { stop(); }

    void start()
    {
        // Set before the thread exists; otherwise the loop could read false and end at once.
        m_running = true;
        m_thread = std::thread([this] { loop(); });
    }
    // Blocks the caller until the control call in progress and the sleep after it are over. It can
    // be called twice, since a joined thread is no longer joinable; measureScenePage and the
    // destructor both call it.
    void stop()
    {
        m_running = false;
        if (m_thread.joinable())
            m_thread.join();
    }
    int sent() const { return m_sent.load(); }
    int failed() const { return m_failed.load(); }
    // Stays 0 until the loop has ended, so it is to be read after stop.
    double cpuSeconds() const { return m_cpuSeconds.load(); }

private:
    void loop()
    {
        const double cpuStart = occupancyThreadCpuSeconds();
        // 20 pushes a second give a step of 50,000 microseconds. The lower bound of 1 avoids a
        // division by zero.
        const auto step = std::chrono::microseconds(1000000 / std::max(1, m_perSecond));
        // Each deadline is the previous deadline plus a step, not the current time plus a step.
        // After a slow control call sleep_until returns at once, and the thread catches up to hold
        // the average rate.
        auto next = std::chrono::steady_clock::now();
        int k = 0;
        while (m_running) {
            // People come and go: two in, one out on every fourth.
            const QJsonObject reply = m_devsim.control({{"cmd", "occupancy_cross"},
                                                        {"device", kDeviceId},
                                                        {"channel", k % m_channels},
                                                        {"enter", 2},
                                                        {"exit", k % 4 == 3 ? 1 : 0}},
                                                       10000);
            // A reply without a "sent" value, such as an empty one, reads as 0 and counts as
            // failed.
            if (reply.value("sent").toInt() >= 1)
                ++m_sent;
            else
                ++m_failed;
            ++k;
            next += step;
            std::this_thread::sleep_until(next);
        }
        m_cpuSeconds = occupancyThreadCpuSeconds() - cpuStart;
    }

    DevsimProcess &m_devsim;
    int m_channels;
    int m_perSecond;
    // Atomic because the GUI thread writes this flag and reads the counters while the loop runs.
    std::atomic<bool> m_running{false};
    std::atomic<int> m_sent{0};
    std::atomic<int> m_failed{0};
    std::atomic<double> m_cpuSeconds{0};
    std::thread m_thread;
};

// The side of the square layout: 64 channels give 8 and 4 give 2. Never below 1, since
// measureBareTiles divides by it.
int columnsOf(int channels)
{
    return std::max(1, int(std::lround(std::sqrt(double(channels)))));
}

// The same streams in bare tiles: the live grid's baseline.
bool measureBareTiles(DeviceIteminfo *session, const Options &options, Figures *f)
{
    const int columns = columnsOf(options.channels);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare tiles"));
    window.resize(1920, 1080);
    PaintCounter counter;
    std::vector<BenchTile *> tiles;
    // In the 8 x 8 case each tile is 240 x 135 pixels.
    const QSize tile(window.width() / columns, window.height() / columns);
    for (int i = 0; i < options.channels; ++i) {
        auto *t = new BenchTile(&window);
        t->setGeometry((i % columns) * tile.width(), (i / columns) * tile.height(), tile.width(), tile.height());
        // Forces a native window for the tile now, so that the stream opened below has a handle to
        // draw into.
        t->winId();
        counter.watch(t);
        tiles.push_back(t);
    }
    window.show();
    runEventsUntil([&] { return window.windowHandle() != nullptr && window.windowHandle()->isExposed(); }, 10000);

    std::vector<void *> streams;
    // Holds the option texts, because each request carries only a plain pointer to its characters.
    std::vector<std::string> requests;
    for (int i = 0; i < options.channels; ++i) {
        requests.push_back(QStringLiteral("{\"channel\":%1,\"stream type\":\"sub stream\",\"auto connect\":true}")
                               .arg(i)
                               .toStdString());
        StreamOpenRequest request;
        request.receiver = tiles[size_t(i)];
        request.user = tiles[size_t(i)];
        request.options = requests.back().c_str();
        request.window = reinterpret_cast<void *>(tiles[size_t(i)]->winId());
        // A stream that fails to open is kept as null, so the check below sees it and the closing
        // loop skips it.
        streams.push_back(session->m_conn->openPreview(&request));
    }
    // The first test spares the two-minute wait when a stream did not open at all. Otherwise each
    // tile must have painted at least once before anything is measured.
    const bool shown = std::all_of(streams.begin(), streams.end(), [](void *s) { return s != nullptr; })
                       && runEventsUntil([&] { return counter.widgetsPainted() >= options.channels; }, kWaitMs);
    if (!shown) {
        f->error = QStringLiteral("the bare tiles did not all show their streams (%1 of %2 painted)")
                       .arg(counter.widgetsPainted())
                       .arg(options.channels);
    } else {
        // Lets the cost of opening the streams die down before the clocks start. The page gets the
        // same three seconds, so both measurements begin in a steady state.
        runEventsFor(3000);
        bench::Heartbeat heartbeat(kHeartbeatMs);
        const int paintsBefore = counter.paints();
        // Covers the whole process, so work done by other threads for the streams is included
        // along with the GUI thread's.
        const double cpuBefore = gridphases::processCpuSeconds();
        QElapsedTimer wall;
        wall.start();
        heartbeat.start();
        runEventsFor(options.seconds * 1000);
        // Turns the gap into lateness: 12 ms between beats of a 5 ms heartbeat count as 7 ms. Gaps
        // shorter than the interval count as 0.
        f->bareStallMs = std::max(0.0, heartbeat.stop() - kHeartbeatMs);
        f->bareSeconds = wall.nsecsElapsed() / 1e9;
        f->bareCpuSeconds = gridphases::processCpuSeconds() - cpuBefore;
        f->barePaintsPerSecond = int((counter.paints() - paintsBefore) / f->bareSeconds);
    }
    // Also runs after a failure, and while the tiles still exist, since the streams were given
    // their window handles. The events handled afterwards give the closing time to finish before
    // the page opens its own streams.
    for (void *stream : streams) {
        if (stream != nullptr)
            session->m_conn->closePreview(stream);
    }
    runEventsFor(500);
    return f->error.isEmpty();
}

// Bands and captions on view.
int floatingShown(const ktAISceneScreen *screen)
{
    // Up to two per cell, the band and the caption, so 64 cells can give at most 128.
    int shown = 0;
    for (const ktScenePreview *cell : screen->cells()) {
        shown += cell->overlay()->isVisible() ? 1 : 0;
        shown += cell->caption()->isVisible() ? 1 : 0;
    }
    return shown;
}

// A cell counts only if it has a channel and its stream runs, so cells that are still empty cannot
// satisfy the wait.
bool allCellsStreaming(const ktAISceneScreen *screen, int channels)
{
    int streaming = 0;
    for (const ktScenePreview *cell : screen->cells())
        streaming += cell->channel() != nullptr && cell->isStreaming() ? 1 : 0;
    return streaming >= channels;
}

// Brings the window up in steps, each waiting for the one before: recorder listed, cells bound,
// layout switched, streams open, pictures painted. Only then does the timed span begin. The window
// has the size of the bare one, so the picture areas are comparable. A step that fails sets
// f->error and returns false.
bool measureScenePage(DeviceIteminfo *session, DevsimProcess &devsim, const Options &options, Figures *f)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("occupancy"));
    window.resize(1920, 1080);
    window.move(0, 0);
    auto *scene = new ktAIScene(&window);
    scene->setObjectName(QStringLiteral("AI_Scene"));
    scene->setGeometry(0, 0, 1920, 1080);
    scene->setNoticeSink([](const QString &) {});
    scene->setPollInterval(options.pollMs);
    window.show();
    runEventsUntil([&] { return window.windowHandle() != nullptr && window.windowHandle()->isExposed(); }, 10000);
    scene->setWidgetVisible(true);

    // Each reply and report is timed from a receiver connected before the
    // window's to one connected after it: the window's handling in between.
    int replies = 0;
    QElapsedTimer handling;
    // The lambda starts the clock on every reply, whatever its index, and counts only index 89. Qt
    // calls directly connected receivers in the order they were connected, which is what makes the
    // bracketing work.
    QObject::connect(session, &DeviceIteminfo::sendHttpObjSigAISceneCC, &window, [&](int index, QJsonObject, int) {
        if (index == 89)
            ++replies;
        handling.start();
    });
    int received = 0;
    if (session->m_FaceOperate != nullptr)
        QObject::connect(session->m_FaceOperate, &FaceOperateObj::QueryFaceScene, &window, [&](QJsonObject) {
            ++received;
            handling.start();
        });

    // The list is read straight after this call without handling events, so the session must
    // already be logged in and offered through AiDeviceList, as run arranges.
    scene->updataDevLogin();
    QListWidget *list = scene->form().m_pListGroup;
    if (list->count() < 1) {
        f->error = QStringLiteral("the occupancy window did not list the recorder");
        return false;
    }
    scene->OnSingleClicked(list->item(0));
    // Stays false during the setup and after the span, so the replies that build the page do not
    // enter the worst figures. The receivers below have to be connected after the click above;
    // ahead of the window's own receivers they would measure almost nothing.
    bool timing = false;
    QObject::connect(session, &DeviceIteminfo::sendHttpObjSigAISceneCC, &window, [&](int index, QJsonObject, int) {
        if (!timing || !handling.isValid())
            return;
        // Index 89 is the real-time reply and 91 the day statistics; all other indexes share one
        // figure.
        double &worst = index == 89 ? f->worstRealTimeMs : index == 91 ? f->worstDayStatisticsMs : f->worstOtherReplyMs;
        worst = std::max(worst, handling.nsecsElapsed() / 1e6);
    });
    if (session->m_FaceOperate != nullptr)
        QObject::connect(session->m_FaceOperate, &FaceOperateObj::QueryFaceScene, &window, [&](QJsonObject) {
            if (timing && handling.isValid())
                f->worstReportMs = std::max(f->worstReportMs, handling.nsecsElapsed() / 1e6);
        });
    ktSceneGroupChannel *page = scene->groupChannelPage();
    ktAISceneScreen *screen = page->channelScreen();
    // The first reply makes the cells (in the 2 x 2 preset); then the layout.
    // The screen starts with empty cells that fill its page: those go when
    // the reply binds the channels, so only cells bound to a channel count.
    const auto boundCells = [&] {
        int bound = 0;
        for (const ktScenePreview *cell : screen->cells())
            bound += cell->channel() != nullptr ? 1 : 0;
        return bound;
    };
    if (!runEventsUntil([&] { return boundCells() >= options.channels; }, kWaitMs)) {
        f->error = QStringLiteral("the page bound %1 of %2 cells").arg(boundCells()).arg(options.channels);
        return false;
    }
    // Up to four channels fit the 2 x 2 preset that the page starts with.
    if (options.channels > 4)
        page->switchScreenLayout(kLayout8x8);
    // Watched once the layout has settled: a cell made afterwards would go
    // unwatched and its pictures uncounted.
    if (!runEventsUntil([&] { return allCellsStreaming(screen, options.channels); }, kWaitMs)) {
        f->error = QStringLiteral("the page's cells did not all open their streams");
        return false;
    }
    PaintCounter counter;
    // Watches the picture area alone, so paints of a cell's band or caption do not raise the
    // count.
    for (ktScenePreview *cell : screen->cells())
        counter.watch(cell->videoArea());
    if (!runEventsUntil(
            [&] { return allCellsStreaming(screen, options.channels) && counter.widgetsPainted() >= options.channels; },
            kWaitMs)) {
        f->error = QStringLiteral("the page's cells did not all show their streams (%1 of %2 painted)")
                       .arg(counter.widgetsPainted())
                       .arg(options.channels);
        return false;
    }
    runEventsFor(3000);

    // Compared by pointer and order at the end: if one cell was replaced during the run, the lists
    // differ.
    const QVector<ktScenePreview *> cellsBefore = screen->cells();
    CrossingPusher pusher(devsim, options.channels, options.pushesPerSecond);
    bench::Heartbeat heartbeat(kHeartbeatMs);
    // The counters have been running since the setup, so the figures are differences from these
    // readings.
    const int repliesBefore = replies;
    const int receivedBefore = received;
    const int paintsBefore = counter.paints();
    QElapsedTimer wall;
    // Read before the pusher starts, so that its thread lies wholly inside the process time and
    // can be subtracted in full.
    const double cpuBefore = gridphases::processCpuSeconds();
    wall.start();
    timing = true;
    heartbeat.start();
    // Where in the minute the longest stall ended, to tell it from the
    // operator's moments.
    QTimer stallClock;
    stallClock.setTimerType(Qt::PreciseTimer);
    qint64 lastTick = 0;
    double longestGap = 0;
    // Remembers when the longest gap ended, in seconds from the start of the span. Ticks at 10.000
    // s and 10.080 s make a gap of 80 ms that ended at 10.08 s. The first tick is measured from
    // the start of the wall clock.
    QObject::connect(&stallClock, &QTimer::timeout, &window, [&] {
        const qint64 now = wall.nsecsElapsed();
        if ((now - lastTick) / 1e6 > longestGap) {
            longestGap = (now - lastTick) / 1e6;
            f->worstStallEndedAtS = now / 1e9;
        }
        lastTick = now;
    });
    stallClock.start(kHeartbeatMs);
    pusher.start();

    // The operator's moments, spread over the minute: a page turn forward at
    // a quarter, the window moved at a half (and back soon after), a turn
    // back at three quarters.
    const int totalMs = options.seconds * 1000;
    // Times only the call itself. Repaints and stream changes that follow from the event loop show
    // up in the heartbeat instead.
    const auto timed = [](const std::function<void()> &action) {
        QElapsedTimer clock;
        clock.start();
        action();
        return clock.nsecsElapsed() / 1e6;
    };
    const auto turn = [&](bool forward) {
        const double ms = timed([&] { forward ? screen->nextScreenPage() : screen->lastScreenPage(); });
        f->worstPageTurnMs = std::max(f->worstPageTurnMs, ms);
        ++f->pageTurns;
    };
    const auto move = [&](const QPoint &by) {
        // The move of the bare window stays outside the timed action; only the page's answer to it
        // is measured.
        window.move(window.pos() + by);
        // As the main window tells its pages when it moved.
        const double ms = timed([&] { scene->windowBaseMoveRes(); });
        f->worstMoveMs = std::max(f->worstMoveMs, ms);
        f->floatingWindowsPlaced = std::max(f->floatingWindowsPlaced, floatingShown(screen));
        ++f->moves;
    };
    // In a run of 60 seconds the page turns at 15 s, the window moves at 30 s and back at 32 s,
    // and the page turns back at 45 s.
    QTimer::singleShot(totalMs / 4, &window, [&] { turn(true); });
    QTimer::singleShot(totalMs / 2, &window, [&] { move(QPoint(40, 30)); });
    QTimer::singleShot(totalMs / 2 + 2000, &window, [&] { move(QPoint(-40, -30)); });
    QTimer::singleShot(totalMs * 3 / 4, &window, [&] { turn(false); });
    // Everything measured happens inside this call: streams, polls, pushed reports and the timers
    // above.
    runEventsFor(totalMs);

    // The heartbeat and the stall clock stop before the pusher does, because pusher.stop blocks
    // the GUI thread in a join and that wait would otherwise count as a stall of the page.
    f->pageStallMs = std::max(0.0, heartbeat.stop() - kHeartbeatMs);
    stallClock.stop();
    timing = false;
    pusher.stop();
    f->pageSeconds = wall.nsecsElapsed() / 1e9;
    f->pusherCpuSeconds = pusher.cpuSeconds();
    // With 12.0 s for the process and 0.5 s for the pusher the page is charged 11.5 s. The
    // pusher's figure is available because stop has already joined its thread.
    f->pageCpuSeconds = gridphases::processCpuSeconds() - cpuBefore - f->pusherCpuSeconds;
    f->realTimeReplies = replies - repliesBefore;
    f->pushesSent = pusher.sent();
    f->pushesReceived = received - receivedBefore;
    f->pagePaintsPerSecond = int((counter.paints() - paintsBefore) / f->pageSeconds);
    // New cells, or fewer windows than channels, mean that the page no longer carried the load the
    // bare tiles did, so the comparison is rejected below.
    f->cellsKept = screen->cells() == cellsBefore;
    f->windowsShown = screen->screenLayout() != nullptr ? screen->screenLayout()->windowCount() : 0;
    // Single failed pushes are tolerated; it is an error only if none got through.
    if (pusher.failed() > 0 && f->pushesSent == 0)
        f->error = QStringLiteral("no crossing reached a report channel");
    if (!f->cellsKept || f->windowsShown < options.channels)
        f->error = QStringLiteral("the page made its cells anew (%1, %2 cells now) or left the layout (%3 windows, "
                                  "first cell %4) while it played")
                       .arg(f->cellsKept ? "kept" : "not kept")
                       .arg(screen->cells().size())
                       .arg(f->windowsShown)
                       .arg(screen->firstCell());
    // Hides the page and takes the device from it while the session is still alive, then handles
    // events for half a second before the window is destroyed.
    scene->setWidgetVisible(false);
    scene->onDeviceDeleted(session->ID);
    runEventsFor(500);
    return f->error.isEmpty();
}

} // namespace

// The order is strict: databases, services and the device lookup, then the recorder, then the
// session, then the tree. On return the locals go in reverse, so the session is destroyed before
// the recorder process, the service locator and the folder with the databases.
Figures run(const Options &options)
{
    Figures f;
    f.channels = options.channels;
    QTemporaryDir dir;
    registerSqlCipherDriver();
    deviceLoginMode = 0;
    for (const char *name : {"base", "Alarm", "Local"}) {
        if (!BaseQueries::startFromTemplate(QString::fromLatin1(name), dir.filePath(QString::fromLatin1(name) + ".db"))) {
            f.error = QStringLiteral("the database templates did not open");
            return f;
        }
    }
    QDir().mkpath(LocalConfig::instance()->faceCacheDir);
    LocalConfig::instance()->faceReportSwitch = true;
    auto locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(locator.get());
    Model_ServiceLocator::createObjects(locator.get());
    DeviceSessionServices::install();
    // Finds nothing until occupancySession is set further down, just before the login.
    ktChannelData::setDeviceLookup(&findOccupancySession);
    createMapIconsAndImages();
    auto *user = new KTUser;
    user->ID = 1;
    user->Name = QStringLiteral("admin");
    user->Type = 0;
    Model_ServiceLocator::setCurrentUser(user);

    DevsimProcess devsim;
    devsim.setExtraArguments({QStringLiteral("--preencode")});
    if (!devsim.start(QJsonObject{{"devices", QJsonArray{recorder(options)}}}, 600000)) {
        f.error = QStringLiteral("devsim did not start: ") + devsim.errorText();
        return f;
    }
    auto session = std::make_unique<DeviceIteminfo>(true);
    // This id ties the parts together: the lookup compares against it and the tree rows below
    // carry it. GroupID is likewise the group that those rows hang under.
    session->ID = 1;
    session->Name = QStringLiteral("Occupancy NVR");
    session->GroupID = qint64(kRecorderGroup);
    session->Address = QStringLiteral("127.0.0.1");
    // Known only once the simulator has started.
    session->Port = quint16(devsim.devicePort(QString::fromLatin1(kDeviceId)));
    session->User = QStringLiteral("admin");
    session->Password = QString::fromLatin1(kPassword);
    session->FactoryType = 0;
    session->ChannelNum = options.channels;
    occupancySession() = session.get();
    session->login(0, 1, QString());
    DeviceIteminfo *dev = session.get();
    // The login status alone is not enough. The HTTP side, the scenario support and both face
    // objects must be there too, as the page's replies and pushed reports come through them.
    if (!runEventsUntil(
            [dev] {
                return dev->m_LoginStatus == 1 && dev->m_httpObj != nullptr && dev->support_cc_scenario
                       && dev->m_FaceOperate != nullptr && dev->m_FaceAlarmSession != nullptr;
            },
            kWaitMs)) {
        f.error = QStringLiteral("the recorder did not log in with its HTTP side and its face report channel");
        // The session is destroyed on return, so the shared pointer is cleared first.
        occupancySession() = nullptr;
        return f;
    }
    // Captures a plain pointer to the session, which is why the source is emptied below before the
    // session goes away.
    AiDeviceList::setDeviceSource([dev] { return QList<DeviceIteminfo *>{dev}; });

    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    QList<TreeFixture::ChannelRow> rows;
    // Row 3, for example, has id 1003, name "CH4" and device channel 3.
    for (int n = 0; n < options.channels; ++n)
        rows.append({kFirstChannel + qulonglong(n), QStringLiteral("CH%1").arg(n + 1), kRecorderGroup, session->ID,
                     qulonglong(n)});
    TreeFixture::load(*tree,
                      {{1, QStringLiteral("devices"), 0, 1},
                       {2, QStringLiteral("custom"), 0, 2},
                       {kRecorderGroup, QStringLiteral("Occupancy NVR"), 1, 1}},
                      rows);
    // Each lookup finds its channel because the rows were loaded just above.
    for (int n = 0; n < options.channels; ++n)
        tree->findChannel(kFirstChannel + qulonglong(n))->m_previewStatus = 1;

    // The page is measured only after a good baseline, and never while the bare streams play.
    if (measureBareTiles(dev, options, &f))
        measureScenePage(dev, devsim, options, &f);
    // Compares processor time per second, so spans of slightly different length do not distort it:
    // 30 s over 60 s bare and 33 s over 60 s for the page give 0.55 / 0.5 = 1.1. The tests avoid
    // dividing by zero.
    if (f.error.isEmpty() && f.bareCpuSeconds > 0 && f.bareSeconds > 0 && f.pageSeconds > 0)
        f.cpuRatio = (f.pageCpuSeconds / f.pageSeconds) / (f.bareCpuSeconds / f.bareSeconds);

    // Removes the device source before the logout and clears the shared pointer after it, so
    // nothing set up here still points to the session when it is destroyed.
    AiDeviceList::setDeviceSource({});
    session->logout(true);
    occupancySession() = nullptr;
    Model_ServiceLocator::setCurrentUser(nullptr);
    return f;
}

// Carries no error text; runMain leaves before writing when a run failed.
QJsonObject toJson(const Options &options, const Figures &f)
{
    return QJsonObject{{"channels", f.channels},
                       {"seconds", options.seconds},
                       {"poll_ms", options.pollMs},
                       {"pushes_per_second", options.pushesPerSecond},
                       {"bare_cpu_s", f.bareCpuSeconds},
                       {"bare_wall_s", f.bareSeconds},
                       {"page_cpu_s", f.pageCpuSeconds},
                       {"page_wall_s", f.pageSeconds},
                       {"pusher_cpu_s", f.pusherCpuSeconds},
                       {"cpu_ratio", f.cpuRatio},
                       {"bare_worst_stall_ms", f.bareStallMs},
                       {"page_worst_stall_ms", f.pageStallMs},
                       {"worst_page_turn_ms", f.worstPageTurnMs},
                       {"worst_move_ms", f.worstMoveMs},
                       {"worst_real_time_reply_ms", f.worstRealTimeMs},
                       {"worst_day_statistics_reply_ms", f.worstDayStatisticsMs},
                       {"worst_other_reply_ms", f.worstOtherReplyMs},
                       {"worst_pushed_report_ms", f.worstReportMs},
                       {"worst_stall_ended_at_s", f.worstStallEndedAtS},
                       {"page_turns", f.pageTurns},
                       {"moves", f.moves},
                       {"floating_windows_placed", f.floatingWindowsPlaced},
                       {"real_time_replies", f.realTimeReplies},
                       {"pushes_sent", f.pushesSent},
                       {"pushes_received", f.pushesReceived},
                       {"bare_paints_per_s", f.barePaintsPerSecond},
                       {"page_paints_per_s", f.pagePaintsPerSecond}};
}

// Returns 1 if the measurement failed or the file could not be written, otherwise 0. The goals are
// only printed: a ratio above 1.15 still ends with 0.
int runMain(bool smoke, int seconds, const QString &json)
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // Lets the pointer type travel as an argument of queued signals.
    qRegisterMetaType<DeviceIteminfo *>();
    Options options;
    options.smoke = smoke;
    if (smoke) {
        options.channels = 4;
        options.seconds = 4;
    }
    // A positive value overrides even the four seconds of the smoke run; 0 or less keeps the
    // preset.
    if (seconds > 0)
        options.seconds = seconds;
    const Figures f = run(options);
    if (!f.error.isEmpty()) {
        std::fprintf(stderr, "bench: %s\n", qPrintable(f.error));
        return 1;
    }
    const int columns = columnsOf(options.channels);
    std::printf("(k) occupancy live page: %d channels of one devsim recorder in the %d x %d layout, each a live sub "
                "stream with its counter band and caption, the real-time poll every %d ms and %d pushed crossings "
                "a second for %d s, two page turns and two window moves, against the same sub streams in %d x %d "
                "bare tiles (goals: client CPU ratio at most 1.15; no heartbeat late over 50 ms)\n",
                options.channels, columns, columns, options.pollMs, options.pushesPerSecond, options.seconds, columns,
                columns);
    std::printf("  bare tiles %.2f s CPU over %.1f s (%d paints/s, worst lateness %.1f ms); page %.2f s CPU over "
                "%.1f s (%d paints/s), less %.2f s of the benchmark's pusher -> ratio %.2f\n",
                f.bareCpuSeconds, f.bareSeconds, f.barePaintsPerSecond, f.bareStallMs, f.pageCpuSeconds, f.pageSeconds,
                f.pagePaintsPerSecond, f.pusherCpuSeconds, f.cpuRatio);
    std::printf("  page: worst lateness of a %d ms heartbeat %.1f ms; %d page turns (worst %.1f ms), %d moves "
                "(worst %.1f ms, %d floating windows placed); %d real-time replies; %d crossings pushed, %d "
                "reports received\n",
                kHeartbeatMs, f.pageStallMs, f.pageTurns, f.worstPageTurnMs, f.moves, f.worstMoveMs,
                f.floatingWindowsPlaced, f.realTimeReplies, f.pushesSent, f.pushesReceived);
    std::printf("  the longest stall ended %.1f s into the page's window (page turns at a quarter and three "
                "quarters, moves at a half and 2 s later)\n",
                f.worstStallEndedAtS);
    std::printf("  the window's handling at worst: real-time reply %.1f ms, day statistics reply %.1f ms, other "
                "replies %.1f ms, pushed report %.1f ms\n",
                f.worstRealTimeMs, f.worstDayStatisticsMs, f.worstOtherReplyMs, f.worstReportMs);
    // Without a file name the printed figures are the whole result.
    if (json.isEmpty())
        return 0;
    QFile out(json);
    // QFile::write returns -1 on failure, so an unwritable target is reported whether it fails at
    // opening or at writing. The figures sit under the key "occupancy".
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || out.write(QJsonDocument(QJsonObject{{"occupancy", toJson(options, f)}}).toJson()) < 0) {
        std::fprintf(stderr, "bench: cannot write %s\n", qPrintable(json));
        return 1;
    }
    return 0;
}

// Matches the exact argument at any position after the program's name.
bool requested(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--occupancy") == 0)
            return true;
    }
    return false;
}

} // namespace OccupancyBench
