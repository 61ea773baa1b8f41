// Record searches, remote playbacks and downloads started, operated, stopped
// and released on several threads at once through the wrapper, against devsim
// with the real network and play libraries, while the simulator drops record
// plays and downloads midway and delays its answers; built with
// ThreadSanitizer (tests/tsan/tree). Every session has its own probe: its
// callbacks count into it and count as late when they start, or are still
// running, once its stop or release (or its login's logout) has returned.
// Exits 0 when no call came late, sessions reported, and the sanitizer found
// nothing.
//
// Usage: recordings_tsan_stress [cycles per thread]; needs ZELVO_BIN_DIR.

#include "stressharness.h"

#include "sdk/maker/base_instance.h"
#include "sdk/wrapper_api.h"
#include "support/devsimprocess.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QWidget>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace recordingsstress {

const char kPassword[] = "Stress2024!";
constexpr int kThreads = 4;
constexpr int kMaxProbes = 2048;

// One session's callbacks. Probes live until the program ends, so a late
// callback is counted rather than touching freed memory.
struct Probe
{
    std::atomic<bool> released{false};
    std::atomic<int> reports{0};
    std::atomic<int> ends{0};
    std::atomic<int> lateCalls{0};

    // Each call takes a little while, so that stops land in the middle of
    // callbacks.
    void called(bool end)
    {
        if (released.load())
            ++lateCalls;
        ++(end ? ends : reports);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (released.load())
            ++lateCalls;
    }
};

std::array<Probe, kMaxProbes> g_probes;
std::atomic<int> g_nextProbe{0};

void onReport(const char *json, void *user)
{
    if (auto *probe = static_cast<Probe *>(user))
        probe->called(json == nullptr);
}

struct Totals
{
    std::atomic<int> searches{0};
    std::atomic<int> playbacks{0};
    std::atomic<int> downloads{0};
    std::atomic<int> refused{0};
    std::atomic<int> operations{0};
    std::atomic<int> racedStops{0};
    std::atomic<int> disturbances{0};
    std::atomic<int> acceptedAfterStop{0};
};

// Looks every 5 ms.
bool waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    return stressharness::waitFor(condition, timeoutMs, 5);
}

std::string timeText(int day, int hour, int minute, int second)
{
    char text[32];
    std::snprintf(text, sizeof text, "2024-03-%02d %02d:%02d:%02d", day, hour, minute, second);
    return text;
}

// The simulator's control port, shared by the workers.
class Disturber
{
public:
    explicit Disturber(DevsimProcess *devsim)
        : m_devsim(devsim)
    {
    }

    // One of: drop the device's record plays or downloads (now or after a
    // few frames), hold its answers back for a while, or nothing.
    void disturb(std::mt19937 &random, Totals *totals)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        const QString device = QStringLiteral("nvr");
        bool done = false;
        switch (random() % 4) {
        case 0:
            done = m_devsim->dropRecordSessions(device, QStringLiteral("play"), int(random() % 40)) >= 0;
            break;
        case 1:
            done = m_devsim->dropRecordSessions(device, QStringLiteral("download"), int(random() % 40)) >= 0;
            break;
        case 2:
            done = m_devsim->setRecordReplyDelay(device, int(random() % 300));
            break;
        default:
            done = m_devsim->setRecordReplyDelay(device, 0);
            break;
        }
        if (done)
            ++totals->disturbances;
    }

private:
    std::mutex m_mutex;
    DevsimProcess *m_devsim;
};

// A remote playback of `request` into `window`, reporting to `probe`.
void *openPlayback(void *connection, WId window, const std::string &request, Probe &probe)
{
    PlaybackOpenRecord record{};
    record.connection = connection;
    record.request = request.c_str();
    record.window = reinterpret_cast<void *>(window);
    record.statusCallback = onReport;
    record.user = &probe;
    return wrapperOpenRemotePlayback(&record);
}

// A remote playback of a random channel and time, operated a little, then
// stopped or released; sometimes a stop on another thread races a seek.
void cyclePlayback(void *connection, WId window, std::mt19937 &random, Probe &probe, Totals *totals)
{
    const int day = random() % 2 ? 12 : 5;
    const std::string request = "{\"channel\": 0, \"record type\": 4294967295, \"stream type\": \""
                                + std::string(random() % 2 ? "main stream" : "sub stream")
                                + "\", \"begin time\": \"" + timeText(day, 10, int(random() % 50), 0)
                                + "\", \"end time\": \"" + timeText(day, 23, 59, 59) + "\"}";
    void *session = openPlayback(connection, window, request, probe);
    if (!session) {
        ++totals->refused;
        probe.released = true;
        return;
    }
    ++totals->playbacks;
    if (random() % 4 == 0) {
        // Released at once, while its record play's link is still being made.
        wrapperReleaseInstance(connection, session);
        probe.released = true;
        return;
    }
    waitFor([&] { return probe.reports.load() > 0; }, int(random() % 1500));
    auto *playback = static_cast<base_instance *>(session);
    static const char *const operations[] = {
        R"({"operation type": "2 times faster"})", R"({"operation type": "4 times faster"})",
        R"({"operation type": "8 times faster"})", R"({"operation type": "1 times reverse"})",
        R"({"operation type": "4 times reverse"})", R"({"operation type": "pause"})",
        R"({"operation type": "normal"})"};
    for (int i = int(random() % 3); i > 0; --i) {
        playback->setOperation(operations[random() % (sizeof operations / sizeof *operations)]);
        ++totals->operations;
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % 200));
    }
    const std::string seek = "{\"curDateTime\": \"" + timeText(day, 10, int(random() % 59), int(random() % 60))
                             + "\"}";
    if (random() % 3 == 0) {
        std::thread stopper([&] {
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
            playback->stop();
            probe.released = true;
        });
        playback->seekTime(seek.c_str());
        playback->switchStream(R"({"stream type": "sub stream"})");
        stopper.join();
        ++totals->racedStops;
        // A stopped playback holds no record play: it neither seeks nor switches.
        if (playback->seekTime(seek.c_str()) != -1 || playback->switchStream(R"({"stream type": "main stream"})") != -1)
            ++totals->acceptedAfterStop;
    } else {
        playback->seekTime(seek.c_str());
        ++totals->operations;
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % 300));
    }
    wrapperReleaseInstance(connection, session);
    probe.released = true;
}

// A day or month search, released before, while or after its results come.
void cycleSearch(void *connection, std::mt19937 &random, Probe &probe, Totals *totals)
{
    void *search = nullptr;
    if (random() % 2) {
        const std::string request = "{\"channel\": " + std::to_string(random() % 2)
                                    + ", \"record type\": 4294967295, \"stream type\": \"main stream\", "
                                      "\"count\": "
                                    + std::to_string(random() % 2 ? 100 : 0) + ", \"begin time\": \""
                                    + timeText(12, 0, 0, 0) + "\", \"end time\": \"" + timeText(12, 23, 59, 59)
                                    + "\"}";
        search = wrapperSearchRecordByDay(connection, request.c_str(), onReport, &probe);
    } else {
        search = wrapperSearchRecordByMonth(
            connection, R"({"channel": "0 1", "record type": 4294967295, "stream type": "main stream", "time": "2024-03"})",
            onReport, &probe);
    }
    if (!search) {
        ++totals->refused;
        probe.released = true;
        return;
    }
    ++totals->searches;
    waitFor([&] { return probe.ends.load() > 0; }, int(random() % 200));
    wrapperReleaseInstance(connection, search);
    probe.released = true;
}

// A download of a random minute, stopped midway or at its end.
void cycleDownload(void *connection, const std::string &folder, int index, std::mt19937 &random, Probe &probe,
                   Totals *totals)
{
    const int minute = int(random() % 50);
    const std::string request = "{\"channel\": 0, \"streamtype\": 0, \"type\": 1, \"file name\": \"" + folder
                                + "/download-" + std::to_string(index) + ".alkt\", \"begin time\": \""
                                + timeText(12, 10, minute, 0) + "\", \"end time\": \""
                                + timeText(12, 10, minute + 1, 0) + "\"}";
    void *download = wrapperDownloadByTime(connection, request.c_str(), onReport, &probe);
    if (!download) {
        ++totals->refused;
        probe.released = true;
        return;
    }
    ++totals->downloads;
    // Now and then stopped at once, while its link is still being made.
    if (random() % 3 != 0)
        waitFor([&] { return probe.reports.load() > 2; }, int(random() % 1000));
    if (random() % 2) {
        static_cast<base_instance *>(download)->stop();
        probe.released = true;
    }
    wrapperReleaseInstance(connection, download);
    probe.released = true;
}

void runWorker(int index, void *connection, WId window, const std::string &folder, int cycles, Totals *totals,
               Disturber *disturber, Probe **leftOpen)
{
    std::mt19937 random(unsigned(4321 + index));
    for (int cycle = 0; cycle < cycles; ++cycle) {
        const int probeIndex = g_nextProbe++;
        if (probeIndex >= kMaxProbes)
            return;
        Probe &probe = g_probes[size_t(probeIndex)];
        if (random() % 3 == 0)
            disturber->disturb(random, totals);
        switch ((cycle + index) % 3) {
        case 0:
            cyclePlayback(connection, window, random, probe, totals);
            break;
        case 1:
            cycleSearch(connection, random, probe, totals);
            break;
        default:
            cycleDownload(connection, folder, probeIndex, random, probe, totals);
            break;
        }
    }
    // One playback stays open for the logout to end.
    const int probeIndex = g_nextProbe++;
    if (probeIndex >= kMaxProbes)
        return;
    Probe &probe = g_probes[size_t(probeIndex)];
    const std::string request = "{\"channel\": 1, \"record type\": 4294967295, \"stream type\": \"sub stream\", "
                                "\"begin time\": \""
                                + timeText(12, 10, 30, 0) + "\", \"end time\": \"" + timeText(12, 23, 59, 59) + "\"}";
    if (openPlayback(connection, window, request, probe))
        *leftOpen = &probe;
    else
        probe.released = true;
}

QJsonObject stressConfig()
{
    const QJsonObject media{
        {"main", QJsonObject{{"codec", "h264"}, {"width", 192}, {"height", 108}, {"bitrate", 150000}}},
        {"sub", QJsonObject{{"codec", "h264"}, {"width", 128}, {"height", 72}, {"bitrate", 80000}}},
        {"loop_seconds", 60}, {"preview_limit", 64}};
    const QJsonArray spans{
        QJsonObject{{"begin", "10:00:00"}, {"end", "11:00:00"}, {"type", 1}, {"file_seconds", 600}}};
    const QJsonArray recordings{
        QJsonObject{{"days", QJsonArray{"2024-03-05", "2024-03-12"}}, {"channels", QJsonArray{1}}, {"spans", spans}},
        QJsonObject{{"days", QJsonArray{"2024-03-12"}}, {"channels", QJsonArray{2}}, {"spans", spans}}};
    return QJsonObject{
        {"devices", QJsonArray{QJsonObject{{"id", "nvr"}, {"name", "Stress NVR"}, {"channels", 2},
                                           {"max_connections", 64}, {"media", media}, {"http_port", -1},
                                           {"capabilities", QJsonObject{{"PlaybackSpeedKind", 2}, {"ControlBit2", 2}}},
                                           {"recordings", recordings},
                                           {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}}}}};
}

} // namespace recordingsstress

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int cycles = argc > 1 ? std::max(1, std::atoi(argv[1])) : 6;

    DevsimProcess devsim;
    devsim.setExtraArguments({QStringLiteral("--preencode")});
    if (!devsim.start(recordingsstress::stressConfig(), 300000)) {
        std::fprintf(stderr, "devsim did not start: %s\n", qPrintable(devsim.errorText()));
        return 2;
    }
    if (!stressharness::startLibraries()) {
        std::fprintf(stderr, "the libraries did not start\n");
        return 2;
    }
    QTemporaryDir files;
    const std::string folder = files.path().toStdString();
    const int port = devsim.devicePort(QStringLiteral("nvr"));
    // Two logins, each shared by two workers.
    std::array<void *, 2> connections{stressharness::loggedInConnection(port, recordingsstress::kPassword, 5),
                                      stressharness::loggedInConnection(port, recordingsstress::kPassword, 5)};
    if (!connections[0] || !connections[1]) {
        std::fprintf(stderr, "login failed\n");
        return 2;
    }

    std::vector<std::unique_ptr<QWidget>> windows = stressharness::showWindows(recordingsstress::kThreads, 192, 108, 200);
    app.processEvents();

    recordingsstress::Totals totals;
    recordingsstress::Disturber disturber(&devsim);
    std::array<recordingsstress::Probe *, recordingsstress::kThreads> leftOpen{};
    QElapsedTimer clock;
    clock.start();
    stressharness::runWhilePainting(app, windows, [&](int i, WId window) {
        recordingsstress::runWorker(i, connections[size_t(i % 2)], window, folder, cycles, &totals, &disturber,
                                    &leftOpen[size_t(i)]);
    });
    // The logouts end the playbacks left open while they play.
    for (void *connection : connections)
        wrapperDestroyConnection(connection);
    for (recordingsstress::Probe *probe : leftOpen) {
        if (probe)
            probe->released = true;
    }
    stressharness::settle(app, 500);

    int late = 0;
    int reports = 0;
    int ends = 0;
    for (int i = 0; i < recordingsstress::g_nextProbe.load() && i < recordingsstress::kMaxProbes; ++i) {
        late += recordingsstress::g_probes[size_t(i)].lateCalls.load();
        reports += recordingsstress::g_probes[size_t(i)].reports.load();
        ends += recordingsstress::g_probes[size_t(i)].ends.load();
    }
    windows.clear();
    devsim.stop();

    std::printf("playbacks %d, searches %d, downloads %d (refused %d), operations %d, stops raced against a "
                "seek %d, seeks or switches accepted after a stop %d, simulator disturbances %d\n",
                totals.playbacks.load(), totals.searches.load(), totals.downloads.load(), totals.refused.load(),
                totals.operations.load(), totals.racedStops.load(), totals.acceptedAfterStop.load(),
                totals.disturbances.load());
    std::printf("reports %d, search ends %d, late callbacks %d, %.1f s\n", reports, ends, late,
                clock.elapsed() / 1000.0);
    const bool sound = late == 0 && totals.acceptedAfterStop.load() == 0 && reports > 0 && ends > 0 && totals.playbacks.load() > 0
                       && totals.searches.load() > 0 && totals.downloads.load() > 0;
    return sound ? 0 : 1;
}
