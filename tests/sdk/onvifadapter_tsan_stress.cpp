// The ONVIF adapter under ThreadSanitizer: logins, logouts and deletions of
// connections, previews opened, switched and closed, and LAN searches
// started and stopped on worker threads while the in-process fake of the
// ONVIF library delivers statuses, motion and channel messages, frames and
// stream statuses from its own thread (the fake of the play library takes
// the frames). Once a logout, a destroy, a preview's close or a search stop
// returned, nothing may call back: no status or message of that connection,
// no status of that preview, no frame into its play instance after the play
// instance went, and each search ends with exactly one end report.
//
// Usage: onvifadapter_tsan_stress [cycles per worker]. Exit code 0 when
// sound, 1 when a callback came late, a session stayed registered, a search
// did not end exactly once or nothing was exercised.

#include "sdk/adapter_connection.h"
#include "sdk/onvif/onvif_api.h"
#include "sdk/onvif/onvif_base_instance.h"
#include "sdk/onvif/onvif_session.h"
#include "support/fakektplay.h"
#include "support/fakezuziredi.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <thread>
#include <vector>

namespace onvifstress {

constexpr int kThreads = 4;
constexpr int kMaxProbes = 8192;

const char kLogin[] = R"({"ip or id": "127.0.0.1", "media port": 27712, "user": "admin", "password": "Stress-7"})";

// What reached one connection's or one preview's callbacks.
struct Probe
{
    std::atomic<bool> released{false};
    std::atomic<int> calls{0};
    std::atomic<int> lateCalls{0};
};

std::array<Probe, kMaxProbes> &probes()
{
    static std::array<Probe, kMaxProbes> all;
    return all;
}

std::atomic<int> nextProbe{0};
std::atomic<int> searchStarts{0};
std::atomic<int> searchEnds{0};
std::atomic<int> searchLateResults{0};
std::atomic<bool> searchOpen{false};
std::atomic<bool> workersDone{false};

Probe *newProbe()
{
    const int index = nextProbe++;
    return index < kMaxProbes ? &probes()[std::size_t(index)] : nullptr;
}

void note(void *user)
{
    auto *probe = static_cast<Probe *>(user);
    if (!probe)
        return;
    ++probe->calls;
    if (probe->released.load())
        ++probe->lateCalls;
}

void statusCallback(const char *, void *user) { note(user); }
void messageCallback(const char *, const char *, void *user) { note(user); }

int searcher = 0;

void searchCallback(const char *json, void *)
{
    if (json) {
        if (!searchOpen.load())
            ++searchLateResults;
        return;
    }
    ++searchEnds;
}

QByteArray motionMessage()
{
    QByteArray record(616, '\0');
    const int32_t status = 1;
    const uint16_t year = 2024;
    std::memcpy(record.data() + 4, &status, 4);
    std::memcpy(record.data() + 8, &year, 2);
    return record;
}

QByteArray deviceInfo()
{
    QByteArray record(1232, '\0');
    record[166] = 2;
    return record;
}

// Waits until the library's thread reached the probe (or the stress ends):
// the ends below then race deliveries that are really under way.
void waitReached(const Probe *probe, int calls)
{
    for (long spins = 0; probe->calls.load() < calls && spins < 2000000; ++spins)
        std::this_thread::yield();
}

// One worker's connections: login, previews, switches and ends, in a
// random order of its own.
void worker(int seed, int cycles)
{
    std::mt19937 random{uint32_t(seed)};
    for (int cycle = 0; cycle < cycles; ++cycle) {
        Probe *device = newProbe();
        if (!device)
            return;
        void *connection = onvifCreateConnection();
        const LoginCallRecord call{connection, kLogin, statusCallback, messageCallback, nullptr, device};
        if (onvifLogin(&call) != 0) {
            onvifDestroyConnection(connection);
            device->released = true;
            continue;
        }
        waitReached(device, 1 + int(random() % 3));
        std::vector<std::pair<void *, Probe *>> previews;
        const int count = 1 + int(random() % 3);
        for (int i = 0; i < count; ++i) {
            Probe *probe = newProbe();
            if (!probe)
                break;
            PreviewOpenRecord record{};
            record.connection = connection;
            record.request = i % 2 ? R"({"channel": 1, "stream type": "sub stream", "auto connect": true})"
                                   : R"({"channel": 0, "stream type": "main stream"})";
            record.statusCallback = statusCallback;
            record.user = probe;
            if (void *preview = onvifOpenPreview(&record))
                previews.emplace_back(preview, probe);
            else
                probe->released = true;
        }
        for (auto &preview : previews) {
            waitReached(preview.second, 1);
            auto *instance = static_cast<adapter_instance *>(preview.first);
            if (random() % 2)
                instance->start_stream(random() % 2 ? R"({"stream type": "sub stream"})"
                                                    : R"({"stream type": "main stream"})");
            instance->open_sound();
            std::this_thread::yield();
        }
        // Close some previews alone, then end the rest with the connection.
        for (auto &preview : previews) {
            waitReached(preview.second, 2 + int(random() % 3));
            if (random() % 2 == 0) {
                auto *instance = static_cast<onvif_base_instance *>(preview.first);
                destroy_instance(instance->ownerConnection(), instance);
                preview.second->released = true;
                preview.first = nullptr;
            }
        }
        std::this_thread::yield();
        if (random() % 2)
            onvifLogout(connection);
        onvifDestroyConnection(connection);
        device->released = true;
        for (auto &preview : previews) {
            if (preview.first)
                preview.second->released = true;
        }
    }
}

// Starts and stops searches while results arrive.
void searchWorker(int cycles)
{
    for (int cycle = 0; cycle < cycles * 4; ++cycle) {
        searchOpen = true;
        if (onvif_search_start(searchCallback, &searcher) == 0)
            ++searchStarts;
        std::this_thread::yield();
        // Results may come until the stop returned, none after.
        onvif_search_stop();
        searchOpen = false;
    }
}

// Frames into a play instance after it was destroyed.
int framesIntoDestroyedPlayInstances()
{
    std::map<KTPlayHandle, bool> destroyed;
    int late = 0;
    for (const fakektplay::Call &call : fakektplay::calls()) {
        if (call.function == "KTPlayDestroyPlayInstance")
            destroyed[call.play] = true;
        else if (call.function == "KTPlayInputNetFrame" && destroyed[call.play])
            ++late;
    }
    return late;
}

} // namespace onvifstress

int main(int argc, char **argv)
{
    using namespace onvifstress;
    const int cycles = argc > 1 ? std::max(1, std::atoi(argv[1])) : 6;
    fakezuziredi::setDeviceInfo(deviceInfo());

    std::vector<std::thread> workers;
    for (int i = 0; i < kThreads; ++i)
        workers.emplace_back(worker, 1000 + i, cycles);
    workers.emplace_back(searchWorker, cycles);
    std::thread finisher([&workers] {
        for (std::thread &thread : workers)
            thread.join();
        workersDone = true;
    });

    // Meanwhile the library reports on every connection and stream it runs.
    const QByteArray motion = motionMessage();
    const QByteArray states(R"({"data": [{"ChnStatus": 2}, {"ChnStatus": 1}]})");
    const QByteArray frame("ZMF1 stress frame");
    const int32_t statuses[] = {0, 101, 3, 103, 101};
    std::mt19937 random(7);
    int deliveries = 0;
    while (!workersDone.load()) {
        for (uint64_t connection : fakezuziredi::liveConnections()) {
            fakezuziredi::postStatus(connection, statuses[random() % 5]);
            fakezuziredi::postMessage(connection, random() % 2 ? 191 : 611, random() % 2 ? motion : states);
            deliveries += 2;
        }
        for (int32_t preview : fakezuziredi::livePreviews()) {
            fakezuziredi::postFrame(preview, frame);
            fakezuziredi::postPreviewStatus(preview, random() % 2 ? 202 : 209);
            deliveries += 2;
        }
        if (fakezuziredi::searchRunning()) {
            onvif_search_result result;
            std::memset(&result, 0, sizeof result);
            std::strcpy(result.ip, "127.0.0.1");
            fakezuziredi::deliverSearchResult(result);
        }
        fakezuziredi::waitIdle();
        std::this_thread::yield();
    }
    finisher.join();
    fakezuziredi::waitIdle();

    int late = 0;
    int reached = 0;
    const int used = std::min(nextProbe.load(), kMaxProbes);
    for (int i = 0; i < used; ++i) {
        late += probes()[std::size_t(i)].lateCalls.load();
        reached += probes()[std::size_t(i)].calls.load();
    }
    const int lateFrames = framesIntoDestroyedPlayInstances();
    const int frames = fakektplay::callsOf("KTPlayInputNetFrame").size();
    const std::size_t registered = onvif_session::registeredSessions();
    std::printf("%d deliveries posted, %d callbacks reached the device layer, %d frames the play library, "
                "%d search starts, %d end reports\n",
                deliveries, reached, frames, searchStarts.load(), searchEnds.load());
    bool sound = true;
    if (late > 0 || lateFrames > 0 || searchLateResults.load() > 0) {
        std::printf("late: %d callbacks, %d frames, %d search results\n", late, lateFrames, searchLateResults.load());
        sound = false;
    }
    if (registered != 0) {
        std::printf("%zu sessions still registered after every connection was deleted\n", registered);
        sound = false;
    }
    if (searchEnds.load() != searchStarts.load()) {
        std::printf("searches did not end exactly once each\n");
        sound = false;
    }
    if (reached == 0 || deliveries == 0 || frames == 0) {
        std::printf("nothing was exercised\n");
        sound = false;
    }
    return sound ? 0 : 1;
}
