/*
 * Times how long a touring preview page needs after a step until every cell shows its first
 * picture, and how long the same channels need in a fresh grid. runMain calls run, which opens
 * template databases, builds the model objects, starts a simulated recorder, logs a session in and
 * fills the channel tree and a two-view plan by hand. The fresh grid is timed and closed first,
 * then the page is stepped; both wait on allShowing while the event loop runs. The first failure
 * is kept in the figures' error text and skips the measurements after it. Channels find the
 * session through a static pointer, which is cleared before the session is destroyed.
 */
#include "tourstepbench.h"

#include "benchevents.h"

#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/iconhelper.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "preview/grid/ktvideoscreen.h"
#include "preview/grid/previewvideoframe.h"
#include "preview/ktpreview.h"
#include "preview/ktpreviewui.h"
#include "preview/previewvideo/previewvideo.h"
#include "preview/views/ktcruiseplan.h"
#include "preview/views/ktcruiseplans.h"
#include "preview/views/ktview.h"
#include "settings/widget_config_general.h"
#include "storage/databasewrap.h"
#include "storage/ktuser.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/inputs/ktxpcombobox.h"
#include "widgets/layouts/ktvideoscreenlayoutmanager.h"

#include <model/treefixture.h>
#include <support/basequeries.h>
#include <support/devsimprocess.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

namespace TourStepBench {

namespace {

using SteadyClock = std::chrono::steady_clock;

const char kPassword[] = "tour-pass";
constexpr qulonglong kRecorderGroup = 10;
// Channel ids count up from here: with 64 cells the tree holds 1000 to 1063 for the recorder's
// channel numbers 0 to 63.
constexpr qulonglong kFirstChannel = 1000;

// Keeps the fraction of a millisecond. The steady clock is not moved by a change of the system
// time during a run.
double msSince(SteadyClock::time_point from)
{
    return std::chrono::duration<double, std::milli>(SteadyClock::now() - from).count();
}

// Tells whether done came true within limitMs. Given a condition that is never true, it serves as
// a plain wait that keeps the event loop running.
bool runEventsUntil(const std::function<bool()> &done, int limitMs)
{
    return bench::runEventsUntil(done, limitMs, 2);
}

// Every one of the first cells holds a channel whose first picture came.
bool allShowing(const KTVideoScreen *grid, int cells)
{
    // A grid with too few cells counts as not showing, which also keeps at() below within the
    // list.
    if (grid->cells().size() < cells)
        return false;
    for (int i = 0; i < cells; ++i) {
        const PreviewVideoFrame *cell = grid->cells().at(i);
        if (cell->channel() == nullptr || cell->video() == nullptr || !cell->video()->isFirstFrameArrived())
            return false;
    }
    return true;
}

// Holds the session for findSession, a plain function with no context of its own. The pointer does
// not own the session: run sets it before the login and clears it on each way out after that.
DeviceIteminfo *&benchSession()
{
    static DeviceIteminfo *session = nullptr;
    return session;
}

// Answers null for every id but that of the one session, and for that id too once run has cleared
// the pointer.
DeviceIteminfo *findSession(qulonglong deviceId)
{
    DeviceIteminfo *session = benchSession();
    return session != nullptr && session->ID == deviceId ? session : nullptr;
}

// Why a grid is not showing: every cell without its first picture, with its
// channel, the channel's state and the cell's stream, and devsim's count of
// open streams.
QString describeWaitingCells(const KTVideoScreen *grid, int cells, DevsimProcess &devsim)
{
    QStringList lines;
    // Bounded by both counts, since a grid with fewer cells than asked for is itself one of the
    // ways allShowing fails.
    for (int i = 0; i < cells && i < grid->cells().size(); ++i) {
        const PreviewVideoFrame *cell = grid->cells().at(i);
        const PreviewVideo *video = cell->video();
        if (cell->channel() != nullptr && video != nullptr && video->isFirstFrameArrived())
            continue;
        const ktChannelData *channel = cell->channel();
        const ktChannelData *bound = video != nullptr ? video->channel() : nullptr;
        // A missing channel or video is given as "none" or -1. The cell's channel and the one its
        // video is bound to are listed apart, so that a video still bound to another channel can
        // be told from one that is merely waiting.
        lines << QStringLiteral("  cell %1: channel %2 (state %3), video channel %4 no %5, playing %6, handle %7, "
                                "stream %8, suspended %9")
                     .arg(i)
                     .arg(channel != nullptr ? channel->name() : QStringLiteral("none"))
                     .arg(channel != nullptr ? channel->m_previewStatus : -1)
                     .arg(bound != nullptr ? bound->name() : QStringLiteral("none"))
                     .arg(video != nullptr ? video->channelNo() : -1)
                     .arg(video != nullptr && video->isPlaying())
                     .arg(video != nullptr && video->previewHandle() != nullptr)
                     .arg(video != nullptr ? video->streamType() : -1)
                     .arg(video != nullptr && video->isSuspended());
    }
    const QJsonObject sessions =
        devsim.control(QJsonObject{{"cmd", "sessions"}, {"device", "rec"}}, 10000);
    lines << QStringLiteral("  devsim: ") + QString::fromUtf8(QJsonDocument(sessions).toJson(QJsonDocument::Compact));
    return lines.join(QLatin1Char('\n'));
}

// Sorts its own copy, so the caller's steps keep their order. Ten values give the mean of the
// fifth and sixth, three give the second, and an empty list gives 0.
double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const int n = values.size();
    return n % 2 == 1 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2;
}

} // namespace

Figures run(int cells, int steps, bool smoke)
{
    Figures figures;
    figures.cells = cells;
    figures.steps = steps;
    QTemporaryDir dir;
    registerSqlCipherDriver();
    deviceLoginMode = 0;
    if (!qEnvironmentVariableIsEmpty("ZELVO_SOURCE_DIR"))
        LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    for (const char *name : {"base", "Alarm", "Local"}) {
        if (!BaseQueries::startFromTemplate(QString::fromLatin1(name), dir.filePath(QString::fromLatin1(name) + ".db"))) {
            figures.error = QStringLiteral("the templates did not open");
            return figures;
        }
    }
    // Declared ahead of the locator and therefore destroyed after it, so the session object is
    // still in memory while the locator is taken down. The assignment comes only once devsim has a
    // port to offer.
    std::unique_ptr<DeviceIteminfo> session;
    auto locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(locator.get());
    Model_ServiceLocator::createObjects(locator.get());
    ktChannelData::setDeviceLookup(&findSession);
    // The probe answers true whatever the machine has, so the opening of many cells does not
    // depend on where the bench runs.
    Widget_Config_General::setVideoMemoryProbe([] { return true; });
    createMapIconsAndImages();
    // The administrator: live view on every channel the device allows.
    auto *user = new KTUser;
    user->ID = 1;
    user->Name = QStringLiteral("admin");
    user->Type = 0;
    Model_ServiceLocator::setCurrentUser(user);

    const QJsonObject small{{"codec", "h264"}, {"width", 160}, {"height", 90}, {"bitrate", 100000}};
    // A smoke run codes the sub stream as small as the main one, which leaves less to encode
    // before devsim is ready.
    const QJsonObject sub{{"codec", "h264"},
                          {"width", smoke ? 160 : 640},
                          {"height", smoke ? 90 : 360},
                          {"bitrate", smoke ? 100000 : 512000}};
    const QJsonObject media{{"main", small}, {"sub", sub}, {"fps", 25}, {"loop_seconds", 2}, {"preview_limit", 256}};
    DevsimProcess devsim;
    devsim.setExtraArguments({QStringLiteral("--preencode")});
    // Encoding ahead of the start can take long, hence the limit of ten minutes. With 64 cells the
    // recorder accepts 136 connections, with 4 cells 16.
    if (!devsim.start(QJsonObject{{"devices", QJsonArray{QJsonObject{
                                      {"id", "rec"}, {"class", "nvr"}, {"channels", cells}, {"media", media},
                                      // The closing view's connections overlap the opening one's.
                                      {"max_connections", 2 * cells + 8},
                                      {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}}}}},
                      600000)) {
        figures.error = QStringLiteral("devsim did not start: ") + devsim.errorText();
        return figures;
    }
    session = std::make_unique<DeviceIteminfo>(true);
    session->ID = 1;
    session->Name = QStringLiteral("rec");
    session->Address = QStringLiteral("127.0.0.1");
    session->Port = quint16(devsim.devicePort(QStringLiteral("rec")));
    session->User = QStringLiteral("admin");
    session->Password = QString::fromLatin1(kPassword);
    session->FactoryType = 0;
    session->ChannelNum = cells;
    benchSession() = session.get();
    session->login(0, 1, QString());
    // The login is answered through the event loop. Both the status and the HTTP object are waited
    // for, up to a minute; on failure the lookup is cleared first, because the session is
    // destroyed by the return.
    if (!runEventsUntil([&] { return session->m_LoginStatus == 1 && session->m_httpObj != nullptr; }, 60000)) {
        figures.error = QStringLiteral("the recorder did not log in");
        benchSession() = nullptr;
        return figures;
    }

    // The recorder's channels in the device tree, as loaded after login.
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    QList<TreeFixture::ChannelRow> rows;
    for (int n = 0; n < cells; ++n)
        rows.append({kFirstChannel + qulonglong(n), QStringLiteral("CH%1").arg(n + 1), kRecorderGroup, session->ID,
                     qulonglong(n)});
    TreeFixture::load(*tree,
                      {{1, QStringLiteral("devices"), 0, 1},
                       {2, QStringLiteral("custom"), 0, 2},
                       {kRecorderGroup, QStringLiteral("rec"), 1, 1}},
                      rows);
    // The state is set by hand on each channel. Only ids that were just loaded are asked for, so
    // the results are used without a null check.
    for (int n = 0; n < cells; ++n)
        tree->findChannel(kFirstChannel + qulonglong(n))->m_previewStatus = 1;

    // Two views of every cell on the sub stream: the second shows the channels
    // in reverse, so every cell changes its channel at each step. The bench
    // steps the tour itself; the dwell time never runs out meanwhile.
    const int layoutIndex = cells > 16 ? 17 : 1;
    KTCruisePlans *plans = Model_ServiceLocator::getCruisePlans();
    // The list holds bare pointers, so it must be emptied after the deletion or it would keep
    // dangling ones.
    qDeleteAll(plans->plans);
    plans->plans.clear();
    auto *plan = new KTCruisePlan(plans);
    plan->ID = 1;
    plan->Name = QStringLiteral("bench");
    for (int v = 0; v < 2; ++v) {
        auto *view = new KTView(plan);
        view->ID = v + 1;
        view->CruisePlanID = plan->ID;
        view->ScreenIndex = layoutIndex;
        view->Time = 3600;
        for (int n = 0; n < cells; ++n) {
            ViewCellChannel cell;
            // With 64 cells, cell 0 holds channel 1000 in the first view and 1063 in the second,
            // cell 63 the other way round. The count has to be even for every cell to change: with
            // 5 cells, cell 2 would hold channel 1002 in both views.
            cell.channelId = kFirstChannel + qulonglong(v == 0 ? n : cells - 1 - n);
            cell.streamType = 1;
            view->cells.insert(n, cell);
        }
        plan->views << view;
    }
    plans->plans << plan;

    const QSize area = smoke ? QSize(640, 360) : QSize(1600, 900);
    // The yardstick: the first view's channels in a fresh grid.
    {
        // The grid lives in a block of its own, so it is gone before the page is built and the two
        // never show the channels at once.
        KTVideoScreen fresh;
        fresh.resize(area);
        fresh.setScreenLayout(KTVideoScreenLayoutManager::instance()->layoutAt(layoutIndex));
        fresh.setViewChannelPause(0);
        fresh.show();
        runEventsUntil([&] { return fresh.isVisible(); }, 5000);
        // Keyed by channel with the cell as value, so a channel can stand in one cell only; the
        // first view names each channel once.
        QMap<ktChannelData *, int> map;
        for (auto it = plan->views.first()->cells.constBegin(); it != plan->views.first()->cells.constEnd(); ++it)
            map.insert(tree->findChannel(it.value().channelId), int(it.key()));
        // Started after the grid is visible and the map is filled, so that only the opening and
        // the wait for pictures are timed.
        const SteadyClock::time_point start = SteadyClock::now();
        fresh.openViewChannels(map);
        if (!runEventsUntil([&] { return allShowing(&fresh, cells); }, 120000)) {
            // freshMs stays 0 here, and the error text keeps the tour below from starting.
            figures.error = QStringLiteral("the fresh grid did not show every channel\n")
                            + describeWaitingCells(&fresh, cells, devsim);
        } else {
            figures.freshMs = msSince(start);
        }
        fresh.stopAllPreview();
        // Half a second of events after the stop, so that the closing can run its course before
        // the grid is destroyed.
        runEventsUntil([] { return false; }, 500);
    }

    if (figures.error.isEmpty()) {
        KTPreview page;
        page.resize(area + QSize(300, 120));
        page.videoScreen()->setViewChannelPause(0);
        page.show();
        runEventsUntil([&] { return page.isVisible(); }, 5000);
        // The tour is started through the page's own controls: the plan is chosen before the
        // click, and isTouring is read right after it, so a tour that did not start fails at once
        // instead of after two minutes.
        page.ui()->m_pComSwitch->setCurrentIndex(0);
        page.ui()->m_pBtnAutoSwitchScreen->click();
        if (!page.isTouring() || !runEventsUntil([&] { return allShowing(page.videoScreen(), cells); }, 120000)) {
            figures.error = QStringLiteral("the tour's first view did not show\n")
                            + describeWaitingCells(page.videoScreen(), cells, devsim);
        }
        // The tour alternates between the two views. allShowing asks whether a cell has a channel
        // and its first picture, not which channel it is, so the time measured rests on the step
        // clearing the first-picture flag of the cells it changes.
        for (int step = 0; step < steps && figures.error.isEmpty(); ++step) {
            const SteadyClock::time_point start = SteadyClock::now();
            page.OnTimeOut();
            if (!runEventsUntil([&] { return allShowing(page.videoScreen(), cells); }, 120000)) {
                figures.error = QStringLiteral("tour step %1 did not show every channel\n").arg(step + 1)
                                + describeWaitingCells(page.videoScreen(), cells, devsim);
                break;
            }
            figures.stepMs << msSince(start);
        }
        page.ui()->m_pBtnStopAll->click();
        runEventsUntil([] { return false; }, 500);
    }
    figures.medianMs = median(figures.stepMs);
    // max_element returns end() for an empty list, which must not be dereferenced, so a run
    // without finished steps gives 0.
    figures.maxMs = figures.stepMs.isEmpty() ? 0 : *std::max_element(figures.stepMs.begin(), figures.stepMs.end());

    // The session logs out while the lookup still finds it; the pointer is cleared before the
    // return destroys the object.
    session->logout(true);
    benchSession() = nullptr;
    Model_ServiceLocator::setCurrentUser(nullptr);
    return figures;
}

// Both ratios are the tour's time over the fresh grid's, so 2.0 means a step takes twice as long.
// Without a fresh grid time they are 0 rather than a division by zero.
QJsonObject toJson(const Figures &f)
{
    QJsonArray steps;
    for (double ms : f.stepMs)
        steps.append(ms);
    return QJsonObject{{"cells", f.cells},
                       {"steps_ms", steps},
                       {"median_ms", f.medianMs},
                       {"max_ms", f.maxMs},
                       {"fresh_grid_ms", f.freshMs},
                       {"median_ratio", f.freshMs > 0 ? f.medianMs / f.freshMs : 0.0},
                       {"max_ratio", f.freshMs > 0 ? f.maxMs / f.freshMs : 0.0}};
}

int runMain(bool smoke, const QString &json)
{
    const Figures f = run(smoke ? 4 : 64, smoke ? 2 : 10, smoke);
    // A failed run prints no figures and leaves the json file untouched.
    if (!f.error.isEmpty()) {
        std::fprintf(stderr, "bench: %s\n", qPrintable(f.error));
        return 1;
    }
    std::printf("(j) tour step on the live page, two views of %d sub-stream cells: from the step to the last cell's "
                "first picture, against the same channels opened in a fresh grid (view pacing off)\n",
                f.cells);
    std::printf("  %d steps: median %.1f ms, max %.1f ms; fresh grid %.1f ms -> ratio %.2f (median), %.2f (max)\n",
                f.stepMs.size(), f.medianMs, f.maxMs, f.freshMs, f.freshMs > 0 ? f.medianMs / f.freshMs : 0.0,
                f.freshMs > 0 ? f.maxMs / f.freshMs : 0.0);
    // The figures are already printed by now, so they are not lost when the file cannot be
    // written; the exit code is 1 all the same.
    QFile out(json);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || out.write(QJsonDocument(QJsonObject{{"tour_step", toJson(f)}}).toJson()) < 0) {
        std::fprintf(stderr, "bench: cannot write %s\n", qPrintable(json));
        return 1;
    }
    return 0;
}

} // namespace TourStepBench
