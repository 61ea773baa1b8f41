// The live grid as the client shows it: native child windows (winId()) of
// one top-level window on an X server of its own (Xvfb), each playing a live
// stream from devsim through the wrapper's preview: 8 x 8 sub streams
// (640x360) by default, 4 x 4 main streams (1920x1080) with --stream main,
// the 128-window layout with --cells 128.
// Prints the process's CPU time per stream-second, the pictures painted per
// second per cell and the time from each open to its first painted picture
// (all cells: median and maximum).
//
// A program run by hand (docs/benchmark.md), not a test.
#include "benchevents.h"
#include "benchspread.h"
#include "benchtile.h"

#include <support/devsimprocess.h>
#include <support/privatexdisplay.h>

#include <sdk/wrapper_api.h>

#include <ktnet/ktnet.h>
#include <ktplay/ktplay.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

namespace livegrid {

using SteadyClock = std::chrono::steady_clock;

// Used twice, for the user gridConfig() gives the simulated device and for the login request in
// run(); the two must agree or the login fails.
const QString kPassword = QStringLiteral("grid-pass");

// CPU time of all threads of this process together, so the difference of two readings can be
// larger than the wall time between them: 30 s of CPU in 20 s of wall time are 1.5 cores.
double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// CPU time of the calling thread (the GUI thread here: painting).
double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The fraction is kept (1,500 microseconds give 1.5), and the result is negative when the second
// time is the earlier one.
double millisecondsSince(SteadyClock::time_point from, SteadyClock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

using bench::runEventsUntil;

// One cell: its preview's draw callback marks that a picture has gone to the
// painter; the first paint after that is the first picture shown.
class Cell : public QObject
{
public:
    // The cell watches its tile from outside through an event filter and does not own it. The tile
    // belongs to the window in run(), and QObject takes the filter off again when the cell is
    // destroyed first.
    Cell(BenchTile *tile)
        : m_tile(tile)
    {
        tile->installEventFilter(this);
    }

    // Static, so that it can be handed over as a plain function pointer; the cell comes back
    // through the user pointer set in run(). It touches nothing but the atomic counter, so it may
    // run on another thread than the GUI thread.
    static void drawn(void *user)
    {
        auto *cell = static_cast<Cell *>(user);
        ++cell->m_draws;
    }

    // Called just before the preview is opened, so that the time spent in the open call itself
    // counts towards the first picture.
    void opened() { m_openedAt = SteadyClock::now(); }
    bool shown() const { return m_shown; }
    // Has a meaning only once shown() is true. Before that m_firstPaint is still the clock's zero
    // point, and the difference would be a large negative number.
    double firstPictureMs() const { return millisecondsSince(m_openedAt, m_firstPaint); }
    int draws() const { return m_draws.load(); }
    BenchTile *tile() const { return m_tile; }

protected:
    // A filter runs before the tile handles the event, so the time taken is that of the paint's
    // beginning. Paints with no picture drawn yet are only the empty tile and are passed over;
    // after the first real one the time stays fixed. False lets the tile go on and paint.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_shown && m_draws.load() > 0) {
            m_shown = true;
            m_firstPaint = SteadyClock::now();
        }
        return false;
    }

private:
    BenchTile *m_tile;
    std::atomic<int> m_draws{0};
    bool m_shown = false;
    SteadyClock::time_point m_openedAt;
    SteadyClock::time_point m_firstPaint;
};

// The streams of one run: the one the cells play at its full size, the other
// one small (it is coded by devsim all the same).
struct StreamChoice
{
    bool main = false;
    QSize size;
    int bitRate = 0;
};

// Both streams are always described, the played one under the key the cells ask for. The limits
// follow the number of cells: 64 cells give a preview_limit of 64 and max_connections of 72, which
// leaves 8 over for connections other than one per cell.
QJsonObject gridConfig(int channels, int cells, const StreamChoice &stream)
{
    const auto encoding = [](const QSize &size, int bitRate) {
        return QJsonObject{{"codec", "h264"}, {"width", size.width()}, {"height", size.height()}, {"bitrate", bitRate}};
    };
    const QJsonObject played = encoding(stream.size, stream.bitRate);
    const QJsonObject idle = encoding(QSize(320, 180), 300000);
    const QJsonObject media{{"main", stream.main ? played : idle},
                            {"sub", stream.main ? idle : played},
                            {"fps", 25},
                            {"loop_seconds", 2},
                            {"preview_limit", cells}};
    return QJsonObject{
        {"devices", QJsonArray{QJsonObject{{"id", "grid"}, {"name", "Grid NVR"}, {"channels", channels},
                                           {"max_connections", cells + 8}, {"media", media}, {"http_port", -1},
                                           {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}}}}};
}

// The cells of the live grid's layout for count windows over area: a square
// grid up to 8 x 8 (the count rounded to the nearest square), and the
// 128-window layout, 12 x 12 tracks whose two first cells span 3 x 3.
std::vector<QRect> gridCells(int count, const QSize &area)
{
    // Each count from 128 up gives the same layout: two cells of 3 x 3 cover 18 of the 144 tracks,
    // the other 126 tracks hold one cell each, together 128.
    const bool large = count >= 128;
    // The count asked for is only a hint: 20 gives a root of 4.47, so 4 x 4 = 16 cells; 100 would
    // give 10 and is held to 8 x 8 = 64. Zero and negative counts become one cell, which also
    // keeps the division below from dividing by zero.
    const int tracks = large ? 12 : std::clamp(int(std::lround(std::sqrt(double(std::max(1, count))))), 1, 8);
    const QSize track(area.width() / tracks, area.height() / tracks);
    std::vector<QRect> rects;
    // One flag per track, row after row: the track at row r, column c is r * tracks + c.
    std::vector<bool> taken(size_t(tracks * tracks), false);
    // Marks the tracks as taken and adds the rectangle in one step, so that the filling loop can't
    // cover a large cell. The span is not checked against the grid's edge; callers keep row + span
    // and column + span within tracks.
    const auto place = [&](int row, int column, int span) {
        for (int r = row; r < row + span; ++r) {
            for (int c = column; c < column + span; ++c)
                taken[size_t(r * tracks + c)] = true;
        }
        rects.emplace_back(column * track.width(), row * track.height(), span * track.width(),
                           span * track.height());
    };
    // The large cells go first, while their tracks are still free. That makes them cells 0 and 1
    // and leaves a single-track cell at the end of the list, which run() relies on for the
    // smallest size.
    if (large) {
        place(0, 0, 3);
        place(0, 3, 3);
    }
    // Fills the free tracks from left to right, top to bottom. In the 12-track layout index 6 is
    // the first free one, at row 0, column 6.
    for (int i = 0; i < tracks * tracks; ++i) {
        if (!taken[size_t(i)])
            place(i / tracks, i % tracks, 1);
    }
    return rects;
}

// Only a status of "success" sets the flag. Any other answer, or text that is no JSON object,
// leaves it false, and run() gives up when its wait ends.
void loginStatus(const char *json, void *user)
{
    if (QJsonDocument::fromJson(QByteArray(json)).object().value("status").toString() == QLatin1String("success"))
        static_cast<std::atomic<bool> *>(user)->store(true);
}

} // namespace livegrid

namespace livegrid {

// Returns 2 when an option or the setup fails before anything is measured, 1 when a preview did
// not open or a cell never showed a picture, otherwise 0. The figures are printed in the last two
// cases alike.
int run(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Live streams in a grid of native windows: 8 x 8 sub streams, or 4 x 4 main streams"));
    parser.addHelpOption();
    const QCommandLineOption seconds(QStringLiteral("seconds"), QStringLiteral("Steady playing measured (20)."),
                                     QStringLiteral("n"), QStringLiteral("20"));
    const QCommandLineOption stream(QStringLiteral("stream"),
                                    QStringLiteral("sub (640x360, 64 cells) or main (1920x1080, 16 cells)."),
                                    QStringLiteral("sub|main"), QStringLiteral("sub"));
    const QCommandLineOption cellsOption(QStringLiteral("cells"),
                                         QStringLiteral("Cells: a square grid up to 64 (64 for sub, 16 for "
                                                        "main), or 128 in the 128-window layout."),
                                         QStringLiteral("n"));
    const QCommandLineOption channels(QStringLiteral("channels"),
                                      QStringLiteral("Device channels the cells share (16)."), QStringLiteral("n"),
                                      QStringLiteral("16"));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Figures also to this JSON file."),
                                  QStringLiteral("file"));
    parser.addOptions({seconds, stream, cellsOption, channels, json});
    parser.process(app);
    StreamChoice choice;
    choice.main = parser.value(stream) == QLatin1String("main");
    if (!choice.main && parser.value(stream) != QLatin1String("sub")) {
        std::fprintf(stderr, "--stream is sub or main\n");
        return 2;
    }
    choice.size = choice.main ? QSize(1920, 1080) : QSize(640, 360);
    choice.bitRate = choice.main ? 4000000 : 512000;
    // Text that is no number reads as 0 and is raised to one second, so the rates below have a
    // span to divide by.
    const int steadySeconds = std::max(1, parser.value(seconds).toInt());
    const int wantedCells = parser.isSet(cellsOption) ? parser.value(cellsOption).toInt() : (choice.main ? 16 : 64);
    const std::vector<QRect> cellRects = livegrid::gridCells(wantedCells, QSize(1920, 1080));
    // From here on the number of cells the layout really gave counts, not the number asked for;
    // the device's limits and the averages are taken from it.
    const int cellCount = int(cellRects.size());
    // At least one channel, because the cells are dealt out with a modulo by this number, and at
    // most one per cell, so that no channel is left without a viewer.
    const int channelCount = std::clamp(parser.value(channels).toInt(), 1, cellCount);

    DevsimProcess devsim;
    // Has to be set before start(), which launches the simulator.
    devsim.setExtraArguments({QStringLiteral("--preencode")});
    if (!devsim.start(livegrid::gridConfig(channelCount, cellCount, choice), 600000)) {
        std::fprintf(stderr, "devsim did not start: %s\n", qPrintable(devsim.errorText()));
        return 2;
    }
    KTNetInit();
    KTPlayInitPlayLib(4, 0, 0);
    wrapperInit("{}");
    void *connection = wrapperCreateConnection();
    // Shared with the login callback through the record's user pointer; atomic because the
    // callback may come on another thread.
    std::atomic<bool> loggedIn{false};
    const QJsonObject loginRequest{{"ip or id", "127.0.0.1"}, {"media port", devsim.devicePort("grid")},
                                   {"user", "admin"}, {"password", livegrid::kPassword}};
    // A named array, not a temporary: the login record holds a bare pointer to its bytes.
    const QByteArray loginText = QJsonDocument(loginRequest).toJson(QJsonDocument::Compact);
    LoginCallRecord login{connection, loginText.constData(), livegrid::loginStatus, nullptr, nullptr, &loggedIn};
    // A return of 0 is not yet a login. The outcome comes through loginStatus(), so events are run
    // until it sets the flag, for 20 seconds at the longest.
    if (wrapperLogin(&login) != 0 || !livegrid::runEventsUntil([&] { return loggedIn.load(); }, 20000)) {
        std::fprintf(stderr, "login failed\n");
        return 2;
    }

    // Declared before the cells, so it is destroyed after them: the cells let go of their tiles
    // first, then the window deletes the tiles as its children.
    QWidget window;
    window.resize(1920, 1080);
    std::vector<std::unique_ptr<livegrid::Cell>> cells;
    for (int i = 0; i < cellCount; ++i) {
        auto *tile = new BenchTile(&window);
        tile->setGeometry(cellRects[size_t(i)]);
        // Asking for the id makes the tile a native window of its own at once. Without it the
        // tiles could share the top-level window's surface, and the grid would not be the one to
        // be measured.
        tile->winId();
        cells.push_back(std::make_unique<livegrid::Cell>(tile));
    }
    window.show();
    // Waits for the window to be on screen, so that creating and mapping it is not counted in the
    // first picture times. If it isn't exposed within 10 seconds, the run goes on all the same.
    livegrid::runEventsUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }, 10000);

    // All opened at once, as a saved view comes back.
    std::vector<void *> sessions;
    const double cpuAtOpen = livegrid::processCpuSeconds();
    const auto openedAt = livegrid::SteadyClock::now();
    const QString streamType = choice.main ? QStringLiteral("main stream") : QStringLiteral("sub stream");
    // Channels are dealt out in turn: with 64 cells on 16 channels, cells 0, 16, 32 and 48 all
    // play channel 0.
    for (int i = 0; i < cellCount; ++i) {
        const QByteArray request = QJsonDocument(QJsonObject{{"channel", i % channelCount}, {"stream type", streamType}})
                                       .toJson(QJsonDocument::Compact);
        PreviewOpenRecord record{};
        record.connection = connection;
        record.request = request.constData();
        record.window = reinterpret_cast<void *>(cells[size_t(i)]->tile()->winId());
        // The callback gets this address back for as long as the preview plays. The cells are held
        // by unique_ptr, so it doesn't move, and they outlive the sessions released below.
        record.user = cells[size_t(i)].get();
        record.drawCallback = livegrid::Cell::drawn;
        cells[size_t(i)]->opened();
        // A null session is kept in the list as well: it counts as not opened and is skipped at
        // the release.
        sessions.push_back(wrapperOpenPreview(&record));
    }
    const int openedCount = int(std::count_if(sessions.begin(), sessions.end(), [](void *s) { return s != nullptr; }));
    // One preview that fails to open makes this wait its full 60 seconds, since its cell never
    // shows. The steady span is measured even then, and the exit code tells.
    const bool allShown = livegrid::runEventsUntil(
        [&] { return std::all_of(cells.begin(), cells.end(), [](const auto &cell) { return cell->shown(); }); }, 60000);
    // The end of the wait, so after a timeout this is about 60,000 ms and not the time of a
    // picture.
    const double allShownMs = livegrid::millisecondsSince(openedAt, livegrid::SteadyClock::now());
    const double cpuToAllShown = livegrid::processCpuSeconds() - cpuAtOpen;
    std::vector<double> firstPictures;
    for (const auto &cell : cells) {
        if (cell->shown())
            firstPictures.push_back(cell->firstPictureMs());
    }

    // Steady playing: a few seconds to settle, then the measured span.
    livegrid::runEventsUntil([] { return false; }, 3000);
    // The counters run on from the opening and are never reset, so their values at the start of
    // the span are kept and taken off at its end.
    int paintsBefore = 0;
    int drawsBefore = 0;
    std::vector<int> cellPaintsBefore;
    for (const auto &cell : cells) {
        paintsBefore += cell->tile()->paints();
        drawsBefore += cell->draws();
        cellPaintsBefore.push_back(cell->tile()->paints());
    }
    const double cpuBefore = livegrid::processCpuSeconds();
    const double guiCpuBefore = livegrid::threadCpuSeconds();
    const auto steadyFrom = livegrid::SteadyClock::now();
    livegrid::runEventsUntil([] { return false; }, steadySeconds * 1000);
    // The rates are divided by the time really passed, as the event loop may come back later than
    // asked.
    const double wall = livegrid::millisecondsSince(steadyFrom, livegrid::SteadyClock::now()) / 1000.0;
    const double cpu = livegrid::processCpuSeconds() - cpuBefore;
    const double guiCpu = livegrid::threadCpuSeconds() - guiCpuBefore;
    // Starts below zero by the old count, so adding the final counts leaves the difference: 6,400
    // before and 38,400 after give 32,000.
    int paints = -paintsBefore;
    int draws = -drawsBefore;
    int idleCells = 0;
    std::vector<double> cellRates;
    for (size_t i = 0; i < cells.size(); ++i) {
        const int cellPaints = cells[i]->tile()->paints() - cellPaintsBefore[i];
        paints += cells[i]->tile()->paints();
        draws += cells[i]->draws();
        cellRates.push_back(cellPaints / wall);
        // Counts cells without a paint in the measured span, even if they had shown a picture
        // earlier.
        if (cellPaints == 0)
            ++idleCells;
    }

    // Sessions go before the connection they were opened on, and both before the cells whose
    // addresses the callbacks use.
    for (void *session : sessions) {
        if (session)
            wrapperReleaseInstance(connection, session);
    }
    wrapperDestroyConnection(connection);
    devsim.stop();

    // For example 32,000 paints in 20 s over 64 cells are 25 per cell and second.
    const double perCell = paints / wall / cellCount;
    // The CPU time spread over all streams: 10 s of CPU in 20 s of wall time for 64 cells are 1000
    // * 10 / 20 / 64 = 7.8 ms for each second of one stream.
    const double cpuPerStreamSecondMs = 1000.0 * cpu / wall / cellCount;
    const double slowestCell = cellRates.empty() ? 0 : *std::min_element(cellRates.begin(), cellRates.end());
    const double maxFirst = firstPictures.empty() ? 0 : *std::max_element(firstPictures.begin(), firstPictures.end());
    // The last cell is a single track in both layouts: 240 x 135 in the 8 x 8 grid, 160 x 90 in
    // the one of 128 windows.
    const QSize smallest = cellRects.back().size();
    std::printf("%d native windows (the smallest %dx%d), %d x %dx%d H.264 %s streams at 25 fps from %d channels\n",
                cellCount, smallest.width(), smallest.height(), cellCount, choice.size.width(),
                choice.size.height(), choice.main ? "main" : "sub", channelCount);
    std::printf("opened %d/%d, first picture shown in %d/%d: median %.0f ms, maximum %.0f ms, all shown after "
                "%.0f ms (%.2f s CPU until then)\n",
                openedCount, cellCount, int(firstPictures.size()), cellCount, BenchSpread::of(firstPictures).median,
                maxFirst, allShownMs, cpuToAllShown);
    std::printf("steady %.1f s: per cell %.2f pictures/s painted (goal 25; slowest cell %.2f), %.1f ms CPU per "
                "stream-second\n",
                wall, perCell, slowestCell, cpuPerStreamSecondMs);
    std::printf("  CPU %.2f s = %.2f cores, of it the GUI thread %.2f cores; painted %.1f/s, rendered %.1f/s; "
                "cells never painted %d\n",
                cpu, cpu / wall, guiCpu / wall, paints / wall, draws / wall, idleCells);
    if (parser.isSet(json)) {
        const QJsonObject figures{{"stream", choice.main ? "main" : "sub"},
                                  {"cells", cellCount},
                                  {"opened", openedCount},
                                  {"shown", int(firstPictures.size())},
                                  {"first_picture_median_ms", BenchSpread::of(firstPictures).median},
                                  {"first_picture_max_ms", maxFirst},
                                  {"all_shown_ms", allShownMs},
                                  {"steady_seconds", wall},
                                  {"cpu_cores", cpu / wall},
                                  {"cpu_ms_per_stream_second", cpuPerStreamSecondMs},
                                  {"gui_thread_cores", guiCpu / wall},
                                  {"painted_per_second", paints / wall},
                                  {"painted_per_cell_second", perCell},
                                  {"slowest_cell_per_second", slowestCell},
                                  {"rendered_per_second", draws / wall}};
        QFile file(parser.value(json));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(QJsonDocument(figures).toJson());
    }
    return allShown && openedCount == cellCount ? 0 : 1;
}

} // namespace livegrid

// The environment has to be complete before run() makes the QApplication, because Qt reads the
// display and the platform name at that moment.
int main(int argc, char **argv)
{
    // The X server first: the application connects to it when made. An X
    // display named in ZELVO_GRID_DISPLAY is used instead.
    PrivateXDisplay display;
    if (!qEnvironmentVariableIsEmpty("ZELVO_GRID_DISPLAY")) {
        qputenv("DISPLAY", qgetenv("ZELVO_GRID_DISPLAY"));
    } else if (PrivateXDisplay::available() && display.start(QSize(1920, 1080))) {
        qputenv("DISPLAY", display.display().toLatin1());
    } else {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 2;
    }
    // The wrapper is given window ids of the X server, so Qt must use its X11 platform here,
    // whatever the surrounding session asks for.
    qputenv("QT_QPA_PLATFORM", "xcb");
    const int result = livegrid::run(argc, argv);
    // The QApplication lived inside run() and has closed its connection by now, so the server is
    // not taken away from under it.
    display.stop();
    return result;
}
