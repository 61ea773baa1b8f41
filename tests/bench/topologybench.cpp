/*
 * Measures a refresh of the switch topology page, from the first request to a painted image,
 * against a plain QGraphicsScene with the same shapes. A simulator process plays the switches, one
 * client session logs in to each, and the page then refreshes several times. After each refresh
 * the shapes are copied out of the page's scene and rebuilt bare, so both sides of a round draw
 * the same tree. Timer gaps on the GUI thread give the longest stall, and a PDF export is read
 * back at the end. The results go to the console and, if asked, to a JSON file.
 */
#include "topologybench.h"

#include "benchevents.h"
#include "benchheartbeat.h"
#include "benchspread.h"

#include "ai/faces/faceoperateobj.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "storage/localconfig.h"
#include "switch/ktexportimage.h"
#include "switch/ktgraphicsscene.h"
#include "switch/ktgraphicsview.h"
#include "switch/ktlineitem.h"
#include "switch/ktnettopology.h"
#include "switch/ktrectitem.h"

#include <support/devsimprocess.h>
#include <switch/switchtopology.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsPathItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <memory>
#include <vector>

namespace TopologyBench {

namespace {

const char kPassword[] = "Bench#Switch1";
// The deepest display level the page offers: a tree rooted at the first
// switch to answer is shown whole unless that switch lies deep in it.
constexpr int kAllLevels = 10;
// A stall is the gap between two ticks, so even an undisturbed thread shows about 5 ms, not zero.
// The idle measurement uses the same interval to make the two comparable.
constexpr int kHeartbeatMs = 5;

// Counts only the time the calling thread spends on a processor, so waiting for replies adds
// nothing. The absolute value has no meaning here; callers subtract two readings taken on the same
// thread.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Divides nanoseconds as a double to keep fractions of a millisecond: 1,250,000 ns gives 1.25,
// where the clock's own elapsed() would give 1.
double msSince(const QElapsedTimer &clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> values)
{
    return BenchSpread::of(std::move(values)).median;
}

// What the built scene holds, in scene coordinates: the outline of each
// node and the curve of each link, with whether the painting shows them.
struct SceneShapes
{
    // One type serves both lists: nodes fill rect and leave path empty, links do the reverse.
    struct Shape
    {
        bool visible = true;
        QRectF rect;
        QPainterPath path;
    };
    std::vector<Shape> rects;
    std::vector<Shape> paths;
    QRectF source; // the area painted into the image
};

// Tells nodes and links apart by the item's type number, which is what makes the static casts
// valid. Coordinates are mapped to the scene because the bare items are later added without a
// position of their own. Items of other types are not copied, but they still count in the bounding
// rectangle, so both sides paint the same area.
SceneShapes shapesOf(QGraphicsScene *scene)
{
    SceneShapes shapes;
    for (QGraphicsItem *item : scene->items()) {
        if (item->type() == ktRectItem::Type) {
            const auto *node = static_cast<const ktRectItem *>(item);
            shapes.rects.push_back({node->isVisible(), node->mapRectToScene(node->rect()), QPainterPath()});
        } else if (item->type() == ktLineItem::Type) {
            const auto *link = static_cast<const ktLineItem *>(item);
            shapes.paths.push_back({link->isVisible(), QRectF(), link->mapToScene(link->linkPath())});
        }
    }
    shapes.source = scene->itemsBoundingRect();
    return shapes;
}

// Both sides paint the same way: the whole area fitted into an image of the
// same size, antialiased, on white.
void paintInto(QGraphicsScene *scene, const QRectF &source, QImage *image)
{
    // The page's image is reused from run to run and a new QImage starts with undefined pixels, so
    // both need clearing before anything is drawn.
    image->fill(Qt::white);
    QPainter painter(image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The smaller of the two scale factors applies. A 2000x1000 area painted into 640x360 is
    // scaled by 0.32, not 0.36, and covers 640x320.
    scene->render(&painter, QRectF(image->rect()), source, Qt::KeepAspectRatio);
}

// The bare side: a plain scene of as many rectangles and cubic paths at the
// same places, drawn with the links' and nodes' pen, built and painted.
void bareRun(const SceneShapes &shapes, const QSize &size, Run *run)
{
    QElapsedTimer clock;
    const double cpuBefore = threadCpuMs();
    clock.start();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    {
        // The scene is destroyed at the end of this block, after the wall times have been taken,
        // so bareMs covers building and painting but not the teardown.
        QGraphicsScene scene;
        const QPen pen(QColor(25, 123, 244), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
        for (const SceneShapes::Shape &shape : shapes.rects) {
            QGraphicsRectItem *item = scene.addRect(shape.rect, pen);
            // Hidden items are created as well and then hidden, so the bare scene holds as many
            // items as the page's and skips the same ones when painting.
            item->setVisible(shape.visible);
        }
        for (const SceneShapes::Shape &shape : shapes.paths) {
            QGraphicsPathItem *item = scene.addPath(shape.path, pen);
            item->setVisible(shape.visible);
        }
        run->bareBuildMs = msSince(clock);
        const double paintStart = msSince(clock);
        paintInto(&scene, shapes.source, &image);
        run->barePaintMs = msSince(clock) - paintStart;
        run->bareMs = msSince(clock);
    }
    run->bareCpuMs = threadCpuMs() - cpuBefore;
}

// The switches' sessions, logged in as the client logs in a device.
class Sessions
{
public:
    // Every session is logged out before the first one is deleted. This needs the simulator to be
    // still running, which run ensures by declaring it earlier than the sessions.
    ~Sessions()
    {
        for (DeviceIteminfo *session : m_sessions)
            session->logout(true);
        qDeleteAll(m_sessions);
    }

    // Creates one session per switch, logs them in batch by batch and returns an empty string on
    // success or a message naming what failed. Sessions created before a failure stay in the list
    // and are cleaned up by the destructor. Meant to be called once per object, since the batches
    // run over the whole list.
    QString login(const DevsimProcess &devsim, const SwitchTopology &topology, int ports)
    {
        for (int node = 0; node < topology.nodeCount(); ++node) {
            if (!topology.isSwitch(node))
                continue;
            auto *session = new DeviceIteminfo(true);
            // Ids count up from 1, as the list is still empty when the first session is made.
            session->ID = qulonglong(m_sessions.size() + 1);
            session->Name = topology.id(node);
            session->Address = QStringLiteral("127.0.0.1");
            session->Port = quint16(devsim.devicePort(topology.id(node)));
            session->User = QStringLiteral("admin");
            session->Password = QString::fromLatin1(kPassword);
            session->FactoryType = 0;
            // As the stored device record holds it: the login keeps a
            // stored count when the device reports none.
            session->ChannelNum = ports;
            m_sessions << session;
        }
        // A few at a time, as the client's start-up does not flood a network either.
        constexpr int Batch = 32;
        // With 300 switches this makes ten batches, the last holding the 12 sessions from 288 to
        // 299. A batch must be in completely before the next one starts.
        for (int first = 0; first < m_sessions.size(); first += Batch) {
            const int last = std::min<int>(first + Batch, m_sessions.size());
            for (int i = first; i < last; ++i)
                m_sessions.at(i)->login(0, 1, QString());
            // Events have to keep running while the logins are under way. The batch counts as in
            // only when each session reports status 1, has its HTTP object and uses HTTPS; the
            // whole batch shares one limit of 120000 ms.
            const bool in = bench::runEventsUntil(
                [&] {
                    for (int i = first; i < last; ++i) {
                        const DeviceIteminfo *session = m_sessions.at(i);
                        if (session->m_LoginStatus != 1 || session->m_httpObj == nullptr
                            || session->m_IsHttps != 1)
                            return false;
                    }
                    return true;
                },
                120000);
            if (!in) {
                // Looks for the first session that explains the timeout, so the message can name
                // it with its state. The HTTP object is not tested here, so a batch that lacks
                // only that falls through to the general message below.
                for (int i = first; i < last; ++i) {
                    const DeviceIteminfo *session = m_sessions.at(i);
                    if (session->m_LoginStatus != 1 || session->m_IsHttps != 1)
                        return QStringLiteral("%1 did not log in over HTTPS (login status %2, https %3)")
                            .arg(session->Name)
                            .arg(session->m_LoginStatus)
                            .arg(session->m_IsHttps);
                }
                return QStringLiteral("a switch did not log in");
            }
        }
        // Checked once all sessions are in, because a switch without a MAC could not be matched to
        // its node: run looks up placed nodes by their MAC.
        for (const DeviceIteminfo *session : qAsConst(m_sessions)) {
            if (session->ChannelNum < 1 || session->m_MacAddr.isEmpty())
                return QStringLiteral("%1 logged in without its ports or MAC (ports %2, MAC \"%3\")")
                    .arg(session->Name)
                    .arg(session->ChannelNum)
                    .arg(session->m_MacAddr);
        }
        return QString();
    }

    const QList<DeviceIteminfo *> &list() const { return m_sessions; }

private:
    // Owned here and deleted in the destructor. The list handed out by list() holds the same raw
    // pointers, so no user of it may outlive this object.
    QList<DeviceIteminfo *> m_sessions;
};

// Counts the neighbour reports as they reach the page while a heartbeat
// timer measures the GUI thread's longest stall: until the last reply
// arrives, and until the refresh returns (the last reply's handler places
// the tree, which blocks the thread too).
class ReplyWatch : public QObject
{
public:
    ReplyWatch(FaceOperateObj *hub, int expected)
        : m_expected(expected)
    {
        // A precise timer keeps ticks to about a millisecond, so that a longer gap points to a
        // busy thread and not to timer tolerance.
        m_ticks.setTimerType(Qt::PreciseTimer);
        m_ticks.setInterval(kHeartbeatMs);
        // A tick that is due while the thread is blocked arrives late, and the delay shows as a
        // gap. If one tick is handled at 10 ms and the next at 95 ms, the gap is 85 ms.
        connect(&m_ticks, &QTimer::timeout, this, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longest = std::max(m_longest, now - m_lastTick);
            m_lastTick = now;
        });
        // Connected before the page is made: each reply is seen here first.
        connect(hub, &FaceOperateObj::SwitchBroadcastInfo_Req, this, [this] {
            // Equality makes this fire once per run, at the expected reply, so extra replies do
            // not move the recorded time. The gap still open is included: with the last tick at
            // 100 ms and this reply at 140 ms, those 40 ms count although no tick has ended them
            // yet. m_longest is left alone, as the same gap goes on growing through the placement.
            if (++m_replies == m_expected) {
                m_lastReplyMs = msSince(m_clock);
                m_repliesStallMs = double(std::max(m_longest, m_clock.nsecsElapsed() - m_lastTick)) / 1e6;
            }
        });
    }

    // Resets everything, so one watch serves all runs. The last tick is set to 0 because tick
    // times are read from the clock restarted here; a value left from the previous run would give
    // a wrong first gap.
    void start()
    {
        m_replies = 0;
        m_lastReplyMs = -1;
        m_repliesStallMs = -1;
        m_longest = 0;
        m_lastTick = 0;
        m_clock.start();
        m_ticks.start();
    }
    void finish()
    {
        m_ticks.stop();
        // Closes the gap that was open when the refresh returned. Without this a placement that
        // blocks to the very end would go unseen, since no tick follows it. It must come before
        // the fallback below, which reads m_longest.
        m_longest = std::max(m_longest, m_clock.nsecsElapsed() - m_lastTick);
        // A run that did not see every reply ends its reply phase here.
        if (m_lastReplyMs < 0) {
            m_lastReplyMs = msSince(m_clock);
            m_repliesStallMs = double(m_longest) / 1e6;
        }
    }

    int replies() const { return m_replies; }
    double lastReplyMs() const { return m_lastReplyMs; }
    double repliesStallMs() const { return m_repliesStallMs; }
    double stallMs() const { return double(m_longest) / 1e6; }

private:
    QTimer m_ticks;
    QElapsedTimer m_clock;
    // Tick times and gaps are kept in nanoseconds since start(); the accessors hand out
    // milliseconds.
    qint64 m_lastTick = 0;
    qint64 m_longest = 0;
    int m_expected = 0;
    int m_replies = 0;
    // -1 stands for a last reply not seen yet, which finish() tests to decide whether to end the
    // reply phase itself.
    double m_lastReplyMs = -1;
    double m_repliesStallMs = -1;
};

// Runs the pdfinfo command and picks two lines out of its output. A line "Page size: 842 x 595
// pts" yields "842 x 595 pts". If the tool cannot be started, takes over 60 seconds or fails, the
// result is empty and pages keeps its old value.
QString pdfinfo(const QString &file, int *pages)
{
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {file});
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QString();
    QString pageSize;
    for (const QString &line : QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("Page size:")))
            pageSize = line.mid(10).trimmed();
        else if (line.startsWith(QLatin1String("Pages:")))
            *pages = line.mid(6).trimmed().toInt();
    }
    return pageSize;
}

void exportPdf(KTNetTopology *page, const QString &file, Figures *figures)
{
    ktExportImage exporter;
    exporter.setScene(page->scene());
    // The export page is driven through its own widgets, so the path field is found by its object
    // name. Renaming that widget would end up in the error below.
    auto *path = exporter.findChild<QLineEdit *>(QStringLiteral("m_pLinePath"));
    if (path == nullptr) {
        figures->error = QStringLiteral("the export page has no path field");
        return;
    }
    path->setText(file);
    QElapsedTimer clock;
    clock.start();
    exporter.saveImage();
    figures->pdfMs = msSince(clock);
    // QFileInfo reports size 0 for a missing file too, so this covers both no file and an empty
    // one. pdfinfo runs after the clock was read and does not count in pdfMs.
    figures->pdfWritten = QFileInfo(file).size() > 0;
    if (figures->pdfWritten)
        figures->pdfPageSize = pdfinfo(file, &figures->pdfPages);
}

} // namespace

// Sets up the simulator, the services, the sessions and the page in that order, then runs the
// rounds. Failures on the way return early with figures.error set, and the destructors undo what
// was built so far.
Figures run(const Options &options)
{
    Figures figures;
    if (!qEnvironmentVariableIsEmpty("ZELVO_SOURCE_DIR"))
        LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    deviceLoginMode = 0;

    const SwitchTopology topology = SwitchTopology::tree(options.switches, options.ports, options.devices);
    if (topology.switchCount() != options.switches) {
        figures.error = QStringLiteral("the generator made no tree of that size");
        return figures;
    }
    SwitchTopology::Options config;
    config.password = QString::fromLatin1(kPassword);
    // Only the switches above on each uplink: the whole address table of 300
    // switches is 85 MB of configuration and changes nothing the page draws.
    config.uplink = SwitchTopology::UplinkReport::SwitchesAbove;
    DevsimProcess devsim;
    if (!devsim.start(topology.devsimConfig(config), 600000)) {
        figures.error = QStringLiteral("devsim did not start: ") + devsim.errorText();
        return figures;
    }

    auto locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(locator.get());
    FaceOperateObj *hub = Model_ServiceLocator::getFaceOperateObj(nullptr);
    if (hub == nullptr) {
        figures.error = QStringLiteral("no face operations hub to carry the replies");
        return figures;
    }
    // As many levels shown as the page can show.
    getUserSettings()->setValue(LocalConfig::instance()->switchLevel.key, kAllLevels);

    {
        // Declaration order matters in this block: the page is destroyed first, then the watch,
        // then the sessions whose pointers the page uses. The simulator and the service locator
        // lie outside and outlive all three.
        Sessions sessions;
        figures.error = sessions.login(devsim, topology, options.ports);
        if (!figures.error.isEmpty())
            return figures;

        ReplyWatch watch(hub, sessions.list().size());
        KTNetTopology page;
        // Stops the page's own periodic refresh, so that no refresh other than the measured ones
        // adds requests or replies.
        page.refreshTimer()->stop();
        page.resize(1280, 800);
        ktGraphicsView *view = page.view();
        const QList<DeviceIteminfo *> list = sessions.list();
        view->setDeviceSource([list] { return list; });

        // The GUI thread's stalls with nothing to do, for comparison.
        {
            bench::Heartbeat idle(kHeartbeatMs);
            idle.start();
            // The condition is never true, so events simply run for the full 500 ms.
            bench::runEventsUntil([] { return false; }, 500);
            figures.idleStallMs = idle.stop();
        }

        QImage image(options.image, QImage::Format_ARGB32_Premultiplied);
        figures.complete = true;
        SceneShapes shapes;
        // The steps share one clock. With the last reply at 900 ms, the refresh back at 1000 and
        // the image done at 1150, this gives 900 for the replies, 100 for the placement and 150
        // for the paint. The shapes are copied last, after all readings, so the copying is in none
        // of them.
        const auto topologyRun = [&](Run *run) {
            QElapsedTimer clock;
            const double cpuBefore = threadCpuMs();
            clock.start();
            watch.start();
            view->reGetTopology();
            watch.finish();
            const double placed = msSince(clock);
            paintInto(page.scene(), page.scene()->itemsBoundingRect(), &image);
            run->topologyMs = msSince(clock);
            run->topologyCpuMs = threadCpuMs() - cpuBefore;
            run->paintMs = run->topologyMs - placed;
            run->repliesMs = watch.lastReplyMs();
            run->placementMs = placed - run->repliesMs;
            run->repliesStallMs = watch.repliesStallMs();
            run->longestStallMs = watch.stallMs();
            shapes = shapesOf(page.scene());
        };
        for (int round = 0; round < options.runs; ++round) {
            Run run;
            // The root is whichever switch answers first, so each refresh may
            // draw another tree: the bare side copies the one just built.
            topologyRun(&run);
            bareRun(shapes, options.image, &run);
            run.root = page.rootItem() != nullptr ? page.rootItem()->m_DeviceName : QString();
            run.shownNodes = int(std::count_if(shapes.rects.begin(), shapes.rects.end(),
                                               [](const SceneShapes::Shape &shape) { return shape.visible; }));
            figures.runs << run;

            // These counts are overwritten each round and end up describing the last one. Only
            // complete carries over: it is combined with its former value, so a single incomplete
            // round leaves it false.
            figures.requests = view->requestCount();
            figures.replies = view->replyCount();
            figures.switchNodes = 0;
            figures.endDeviceNodes = view->m_EndDeviceItems.size();
            // Counts a node only if it is of the switch kind and the page has really placed it, so
            // a switch that answered but was left out of the tree shows up as a shortfall.
            for (const ktRectItem *node : qAsConst(view->m_SwitchItems))
                figures.switchNodes += node->m_Kind == TopologySwitch && page.isItemPlaced(node->m_Mac) ? 1 : 0;
            figures.nodes = int(shapes.rects.size());
            figures.links = int(shapes.paths.size());
            figures.visibleNodes = run.shownNodes;
            figures.complete = figures.complete && figures.replies == sessions.list().size()
                               && figures.switchNodes == options.switches
                               && figures.endDeviceNodes == options.devices;
        }

        std::vector<double> topologyTimes, bareTimes, placements, paints, barePaints, topologyCpu, bareCpu;
        for (const Run &run : qAsConst(figures.runs)) {
            topologyTimes.push_back(run.topologyMs);
            bareTimes.push_back(run.bareMs);
            placements.push_back(run.placementMs);
            paints.push_back(run.paintMs);
            barePaints.push_back(run.barePaintMs);
            topologyCpu.push_back(run.topologyCpuMs);
            bareCpu.push_back(run.bareCpuMs);
            // Stalls take the worst round instead of the median, because the goal is a limit that
            // may never be passed.
            figures.repliesStallMs = std::max(figures.repliesStallMs, run.repliesStallMs);
            figures.longestStallMs = std::max(figures.longestStallMs, run.longestStallMs);
        }
        figures.topologyMedianMs = median(topologyTimes);
        figures.bareMedianMs = median(bareTimes);
        figures.placementMedianMs = median(placements);
        figures.paintMedianMs = median(paints);
        figures.barePaintMedianMs = median(barePaints);
        figures.ratio = BenchSpread::ratio(figures.topologyMedianMs, figures.bareMedianMs);
        figures.topologyCpuMedianMs = median(topologyCpu);
        figures.bareCpuMedianMs = median(bareCpu);
        figures.cpuRatio = BenchSpread::ratio(figures.topologyCpuMedianMs, figures.bareCpuMedianMs);

        // The folder and the PDF in it are deleted at the end of this block, so the file has to be
        // read back inside exportPdf.
        QTemporaryDir folder;
        exportPdf(&page, folder.filePath(QStringLiteral("topology.pdf")), &figures);
    }
    return figures;
}

// Writes the options next to the results, so that a stored file tells what was measured. A ratio
// of 0 does not count as meeting the goal, since that is no valid comparison.
QJsonObject toJson(const Options &options, const Figures &figures)
{
    QJsonArray runs;
    for (const Run &run : figures.runs)
        runs.append(QJsonObject{{"topology_ms", run.topologyMs},
                                {"replies_ms", run.repliesMs},
                                {"placement_ms", run.placementMs},
                                {"paint_ms", run.paintMs},
                                {"root", run.root},
                                {"shown_nodes", run.shownNodes},
                                {"replies_stall_ms", run.repliesStallMs},
                                {"longest_stall_ms", run.longestStallMs},
                                {"gui_cpu_ms", run.topologyCpuMs},
                                {"bare_ms", run.bareMs},
                                {"bare_cpu_ms", run.bareCpuMs},
                                {"bare_build_ms", run.bareBuildMs},
                                {"bare_paint_ms", run.barePaintMs}});
    return QJsonObject{{"switches", options.switches},
                       {"ports", options.ports},
                       {"devices", options.devices},
                       {"image", QStringLiteral("%1x%2").arg(options.image.width()).arg(options.image.height())},
                       {"requests", figures.requests},
                       {"replies", figures.replies},
                       {"switch_nodes", figures.switchNodes},
                       {"end_device_nodes", figures.endDeviceNodes},
                       {"nodes", figures.nodes},
                       {"links", figures.links},
                       {"visible_nodes", figures.visibleNodes},
                       {"complete", figures.complete},
                       {"runs", runs},
                       {"topology_median_ms", figures.topologyMedianMs},
                       {"bare_median_ms", figures.bareMedianMs},
                       {"ratio", figures.ratio},
                       {"ratio_within_goal", figures.ratio > 0 && figures.ratio <= 3},
                       {"placement_median_ms", figures.placementMedianMs},
                       {"paint_median_ms", figures.paintMedianMs},
                       {"bare_paint_median_ms", figures.barePaintMedianMs},
                       {"gui_cpu_median_ms", figures.topologyCpuMedianMs},
                       {"bare_cpu_median_ms", figures.bareCpuMedianMs},
                       {"gui_cpu_ratio", figures.cpuRatio},
                       {"replies_stall_ms", figures.repliesStallMs},
                       {"longest_stall_ms", figures.longestStallMs},
                       {"idle_stall_ms", figures.idleStallMs},
                       {"stall_within_goal", figures.longestStallMs <= 200},
                       {"pdf_written", figures.pdfWritten},
                       {"pdf_page_size", figures.pdfPageSize},
                       {"pdf_pages", figures.pdfPages},
                       {"pdf_ms", figures.pdfMs}};
}

// Returns 0 if the run was complete and its PDF was read back, otherwise 1. Missed goals for ratio
// or stall change only the printed words and the JSON flags, not the exit code.
int runMain(bool smoke, const QString &json)
{
    Options options;
    if (smoke) {
        options.switches = 12;
        options.ports = 9;
        options.devices = 40;
        options.runs = 2;
        options.image = QSize(640, 360);
    }
    std::printf("bench --topology: %d switches of %d ports with %d end devices, %d runs, image %dx%d\n",
                options.switches, options.ports, options.devices, options.runs, options.image.width(),
                options.image.height());
    // Flushed so that the header is visible during the long run and comes before anything written
    // to stderr.
    std::fflush(stdout);
    const Figures figures = run(options);
    if (!figures.error.isEmpty()) {
        std::fprintf(stderr, "bench: %s\n", qPrintable(figures.error));
        return 1;
    }
    std::printf("\nSwitch topology: %d requests, %d replies; %d switches and %d end devices placed (%s); "
                "%d nodes (%d shown), %d links\n",
                figures.requests, figures.replies, figures.switchNodes, figures.endDeviceNodes,
                figures.complete ? "complete" : "INCOMPLETE", figures.nodes, figures.visibleNodes, figures.links);
    for (int i = 0; i < figures.runs.size(); ++i) {
        const Run &run = figures.runs.at(i);
        std::printf("  run %d (root %s, %d nodes shown): refresh to painted image %.1f ms (replies %.1f, placement %.1f, paint %.1f; GUI "
                    "thread CPU %.1f ms), longest stall %.1f ms (%.1f until the last reply); bare scene %.1f ms "
                    "(build %.1f, paint %.1f; CPU %.1f ms)\n",
                    i + 1, qPrintable(run.root), run.shownNodes, run.topologyMs, run.repliesMs, run.placementMs, run.paintMs, run.topologyCpuMs,
                    run.longestStallMs, run.repliesStallMs, run.bareMs, run.bareBuildMs, run.barePaintMs,
                    run.bareCpuMs);
    }
    std::printf("Refresh to painted image, median of %d runs (goal: ratio <= 3)\n"
                "  topology page %.1f ms, bare QGraphicsScene %.1f ms -> ratio %.2f (%s)\n"
                "  placement after the last reply %.1f ms, paint %.1f ms against bare paint %.1f ms\n"
                "  GUI thread CPU time: page %.1f ms, bare %.1f ms -> ratio %.2f (the rest of the page's time "
                "is waiting for the switches)\n",
                int(figures.runs.size()), figures.topologyMedianMs, figures.bareMedianMs, figures.ratio,
                figures.ratio > 0 && figures.ratio <= 3 ? "goal met" : "goal missed", figures.placementMedianMs,
                figures.paintMedianMs, figures.barePaintMedianMs, figures.topologyCpuMedianMs,
                figures.bareCpuMedianMs, figures.cpuRatio);
    std::printf("GUI thread while the replies arrive (goal: never over 200 ms)\n"
                "  longest stall %.1f ms until the last reply, %.1f ms with the placement in its handler (%s); "
                "idle %.1f ms\n",
                figures.repliesStallMs, figures.longestStallMs, figures.longestStallMs <= 200 ? "goal met" : "goal missed",
                figures.idleStallMs);
    std::printf("PDF export: %s in %.1f ms, pdfinfo: %d page(s) of %s\n",
                figures.pdfWritten ? "written" : "FAILED", figures.pdfMs, figures.pdfPages,
                figures.pdfPageSize.isEmpty() ? "(unread)" : qPrintable(figures.pdfPageSize));
    std::fflush(stdout);
    if (!json.isEmpty()) {
        QFile out(json);
        // write() may only fill the buffer, so the flush is checked as well; a full disk could
        // otherwise go unnoticed. The file is written before the final check, so the figures of an
        // incomplete run are kept too.
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || out.write(QJsonDocument(QJsonObject{{"topology", toJson(options, figures)}}).toJson()) < 0
            || !out.flush()) {
            std::fprintf(stderr, "bench: cannot write %s\n", qPrintable(json));
            return 1;
        }
        std::printf("\nfigures written to %s\n", qPrintable(QFileInfo(out).absoluteFilePath()));
    }
    // The smoke run judges no figure, only that every step ran through.
    if (!figures.complete || !figures.pdfWritten || figures.pdfPages != 1
        || !figures.pdfPageSize.startsWith(QLatin1String("842 x 595"))) {
        std::fprintf(stderr, "bench: the topology was not built whole or its PDF was not read back\n");
        return 1;
    }
    return 0;
}

} // namespace TopologyBench
