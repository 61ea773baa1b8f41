// Live previews opened, switched, stopped and released on several threads at
// once through the wrapper, against devsim with the real network and play
// libraries; built with ThreadSanitizer (tests/tsan/tree). Every preview
// has its own probe: its status, draw and picture callbacks count into it and
// count as late when they start or are still running once its release (or
// stop, or its login's logout) has returned. Exits 0 when no call
// came late, pictures and draws arrived, and the sanitizer found nothing.
//
// Usage: preview_tsan_stress [cycles per thread]; needs ZELVO_BIN_DIR.

#include "stressharness.h"

#include "sdk/maker/base_instance.h"
#include "sdk/wrapper_api.h"
#include "support/devsimprocess.h"
#include "support/pulsenullsink.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QWidget>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace previewstress {

const char kPassword[] = "Stress2024!";
constexpr int kThreads = 4;
constexpr int kWindows = kThreads;
constexpr int kMaxProbes = 1024;

// One preview's callbacks. Probes live until the program ends, so a late
// callback is counted rather than touching freed memory.
struct Probe
{
    std::atomic<bool> released{false};
    std::atomic<int> statuses{0};
    std::atomic<int> draws{0};
    std::atomic<int> pictures{0};
    std::atomic<int> lateCalls{0};

    // A callback that starts, or is still running, once the release has
    // returned is late. Each one takes a little while, so that releases
    // land in the middle of callbacks.
    void called(std::atomic<int> &counter)
    {
        if (released.load())
            ++lateCalls;
        ++counter;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (released.load())
            ++lateCalls;
    }
};

std::array<Probe, kMaxProbes> g_probes;
std::atomic<int> g_nextProbe{0};

Probe *probeOf(void *user)
{
    return static_cast<Probe *>(user);
}

void onStatus(const char *, void *user)
{
    if (Probe *probe = probeOf(user))
        probe->called(probe->statuses);
}

void onDraw(void *user)
{
    if (Probe *probe = probeOf(user))
        probe->called(probe->draws);
}

// First picture callback: the user pointer.
void onFrame(const uint8_t *, int32_t, int64_t, void *user)
{
    if (Probe *probe = probeOf(user))
        probe->called(probe->pictures);
}

// Second picture callback: the probe's index as its value.
void onPicture(const uint8_t *, int32_t, int64_t value, void *)
{
    if (value > 0 && value <= kMaxProbes)
        g_probes[size_t(value - 1)].called(g_probes[size_t(value - 1)].pictures);
}

struct Totals
{
    std::atomic<int> opened{0};
    std::atomic<int> refusedOpens{0};
    std::atomic<int> withPictures{0};
    std::atomic<int> withSound{0};
    std::atomic<int> switches{0};
    std::atomic<int> refusedSwitches{0};
    std::atomic<int> racedStops{0};
    std::atomic<int> switchesAfterStop{0};
};

// Looks every 10 ms.
bool waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    return stressharness::waitFor(condition, timeoutMs, 10);
}

// One worker: opens a preview of a random channel and stream (into its
// window with draws and second picture callbacks, or to first picture
// callbacks without a window), waits for pictures, switches the stream,
// sometimes races a stop on another thread against a switch, and releases.
// The last preview stays open for the logout to end (leftOpen).
void runWorker(int index, void *connection, WId window, int cycles, Totals *totals, Probe **leftOpen)
{
    std::mt19937 random(unsigned(1234 + index));
    for (int cycle = 0; cycle < cycles; ++cycle) {
        const int probeIndex = g_nextProbe++;
        if (probeIndex >= kMaxProbes)
            return;
        Probe &probe = g_probes[size_t(probeIndex)];
        const bool intoWindow = (cycle + index) % 2 == 0;
        const int channel = int(random() % 8);
        const bool mainFirst = random() % 2 == 0;
        const std::string request = "{\"channel\": " + std::to_string(channel) + ", \"stream type\": \""
                                    + (mainFirst ? "main stream" : "sub stream") + "\"}";
        PreviewOpenRecord record{};
        record.connection = connection;
        record.request = request.c_str();
        record.statusCallback = onStatus;
        record.user = &probe;
        if (intoWindow) {
            record.window = reinterpret_cast<void *>(window);
            record.drawCallback = onDraw;
            record.pictureCallback = onPicture;
            record.pictureParam = probeIndex + 1;
        } else {
            record.frameCallback = onFrame;
        }
        void *session = wrapperOpenPreview(&record);
        if (!session) {
            ++totals->refusedOpens;
            probe.released = true;
            continue;
        }
        ++totals->opened;
        if (waitFor([&] { return probe.pictures.load() > 0; }, 8000))
            ++totals->withPictures;
        // Sound on for every other preview: its output is made on the GUI
        // thread and fed from the decode thread.
        if (cycle % 2 == 1 && wrapperOpenSound(session) == 0) {
            ++totals->withSound;
            wrapperSetPlayVolume(session, 40);
        }

        auto *instance = static_cast<base_instance *>(session);
        const char *other = mainFirst ? R"({"stream type": "sub stream"})" : R"({"stream type": "main stream"})";
        if (cycle % 3 == 2) {
            // A stop on a second thread against a switch on this one.
            std::atomic<bool> stopped{false};
            std::thread stopper([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(random() % 3));
                instance->stop();
                probe.released = true;
                stopped = true;
            });
            instance->switchStream(other);
            stopper.join();
            ++totals->racedStops;
            // A stopped instance refuses to switch.
            if (instance->switchStream(R"({"stream type": "main stream"})") != -1
                || instance->switchStream(R"({"stream type": "sub stream"})") != -1)
                ++totals->switchesAfterStop;
        } else {
            if (instance->switchStream(other) == 0)
                ++totals->switches;
            else
                ++totals->refusedSwitches;
            const int before = probe.pictures.load();
            waitFor([&] { return probe.pictures.load() > before; }, 4000);
        }
        if (cycle == cycles - 1 && !probe.released.load()) {
            *leftOpen = &probe;
            return;
        }
        wrapperReleaseInstance(connection, session);
        probe.released = true;
    }
}

QJsonObject stressConfig()
{
    const QJsonObject media{
        {"main", QJsonObject{{"codec", "h264"}, {"width", 192}, {"height", 108}, {"bitrate", 150000}}},
        {"sub", QJsonObject{{"codec", "jpeg"}, {"width", 128}, {"height", 72}}},
        {"loop_seconds", 2}, {"preview_limit", 64}, {"audio", "g711a"}};
    return QJsonObject{
        {"devices", QJsonArray{QJsonObject{{"id", "nvr"}, {"name", "Stress NVR"}, {"channels", 8},
                                           {"max_connections", 64}, {"media", media}, {"http_port", -1},
                                           {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}}}}};
}

} // namespace previewstress

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int cycles = argc > 1 ? std::max(1, std::atoi(argv[1])) : 6;

    // Sound goes to a null sink of the run's own when PulseAudio is there.
    PulseNullSink pulse;
    if (PulseNullSink::available() && !pulse.start())
        std::fprintf(stderr, "PulseAudio did not start; previews play without sound\n");

    DevsimProcess devsim;
    devsim.setExtraArguments({QStringLiteral("--preencode")});
    if (!devsim.start(previewstress::stressConfig(), 120000)) {
        std::fprintf(stderr, "devsim did not start: %s\n", qPrintable(devsim.errorText()));
        return 2;
    }
    if (!stressharness::startLibraries()) {
        std::fprintf(stderr, "the libraries did not start\n");
        return 2;
    }
    const int port = devsim.devicePort(QStringLiteral("nvr"));
    // Two logins, each shared by two workers.
    std::array<void *, 2> connections{stressharness::loggedInConnection(port, previewstress::kPassword, 10),
                                      stressharness::loggedInConnection(port, previewstress::kPassword, 10)};
    if (!connections[0] || !connections[1]) {
        std::fprintf(stderr, "login failed\n");
        return 2;
    }

    std::vector<std::unique_ptr<QWidget>> windows = stressharness::showWindows(previewstress::kWindows, 160, 90, 170);
    app.processEvents();

    previewstress::Totals totals;
    std::array<previewstress::Probe *, previewstress::kThreads> leftOpen{};
    QElapsedTimer clock;
    clock.start();
    stressharness::runWhilePainting(app, windows, [&](int i, WId window) {
        previewstress::runWorker(i, connections[size_t(i % 2)], window, cycles, &totals, &leftOpen[size_t(i)]);
    });
    // The logouts end the previews left open while they play.
    for (void *connection : connections)
        wrapperDestroyConnection(connection);
    for (previewstress::Probe *probe : leftOpen) {
        if (probe)
            probe->released = true;
    }
    // Whatever the windows still had queued runs now; nothing may report.
    stressharness::settle(app, 500);

    int late = 0;
    int draws = 0;
    int pictures = 0;
    int statuses = 0;
    for (int i = 0; i < previewstress::g_nextProbe.load() && i < previewstress::kMaxProbes; ++i) {
        late += previewstress::g_probes[size_t(i)].lateCalls.load();
        draws += previewstress::g_probes[size_t(i)].draws.load();
        pictures += previewstress::g_probes[size_t(i)].pictures.load();
        statuses += previewstress::g_probes[size_t(i)].statuses.load();
    }
    windows.clear();
    devsim.stop();
    pulse.stop();

    std::printf("previews opened %d (refused %d), with pictures %d, with sound %d, switches %d (refused %d), "
                "stops raced against a switch %d, switches accepted after a stop %d\n",
                totals.opened.load(), totals.refusedOpens.load(), totals.withPictures.load(), totals.withSound.load(),
                totals.switches.load(),
                totals.refusedSwitches.load(), totals.racedStops.load(), totals.switchesAfterStop.load());
    std::printf("status reports %d, draws %d, pictures %d, late callbacks %d, %.1f s\n", statuses, draws, pictures,
                late, clock.elapsed() / 1000.0);
    const bool sound = late == 0 && totals.switchesAfterStop.load() == 0 && totals.refusedOpens.load() == 0
                       && totals.withPictures.load() > 0 && draws > 0 && statuses > 0;
    return sound ? 0 : 1;
}
