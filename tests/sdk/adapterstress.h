#pragma once

// What the vendor adapters' ThreadSanitizer stresses share: worker threads
// that log connections in to the simulated device and delete them while the
// login runs, log them out while alarms arrive, or delete them while a
// download reports, and the GUI-less main loop that disturbs the device
// meanwhile. Every callback checks that its connection or download was not
// released yet: once a logout, a destroy or a release returned, nothing may
// call back.

#include "stressharness.h"
#include "support/devsimprocess.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <array>
#include <atomic>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace adapterstress {

constexpr int kThreads = 4;
constexpr int kMaxProbes = 4096;

// One vendor adapter's entries as the stress calls them.
struct AdapterEntries
{
    void *(*createConnection)();
    int32_t (*destroyConnection)(void *connection);
    int32_t (*login)(const LoginCallRecord *call);
    int32_t (*logout)(void *connection);
    void *(*searchRecordByDay)(void *connection, const char *json, WrapperStatusCallback callback, void *user);
    void *(*downloadByFile)(void *connection, const char *json, WrapperStatusCallback callback, void *user);
    // Releases a download alone, its connection still logged in.
    void (*releaseDownload)(void *connection, void *download);
    // The day search of a catalogued day of the device.
    const char *daySearch;
    // The file ending of downloads.
    const char *fileEnding;
};

// What reached one connection's or one download's callbacks.
struct Probe
{
    std::atomic<bool> released{false};
    std::atomic<bool> settled{false};
    std::atomic<bool> success{false};
    std::atomic<int> calls{0};
    std::atomic<int> lateCalls{0};
    std::atomic<int> firstIndex{-1};
};

inline std::array<Probe, kMaxProbes> &probes()
{
    static std::array<Probe, kMaxProbes> all;
    return all;
}

inline std::atomic<int> &nextProbe()
{
    static std::atomic<int> next{0};
    return next;
}

inline Probe *newProbe()
{
    const int index = nextProbe()++;
    return index < kMaxProbes ? &probes()[size_t(index)] : nullptr;
}

inline void noteCall(Probe *probe)
{
    if (probe->released.load())
        ++probe->lateCalls;
    ++probe->calls;
}

inline void status(const char *json, void *user)
{
    auto *probe = static_cast<Probe *>(user);
    noteCall(probe);
    if (json && std::string(json).find("\"success\"") != std::string::npos)
        probe->success = true;
    probe->settled = true;
}

inline void alarm(const char *, const char *, void *user)
{
    noteCall(static_cast<Probe *>(user));
}

inline void result(const char *json, void *user)
{
    auto *probe = static_cast<Probe *>(user);
    noteCall(probe);
    if (!json)
        return;
    const QJsonObject object = QJsonDocument::fromJson(QByteArray(json)).object();
    int expected = -1;
    if (object.contains(QStringLiteral("index")))
        probe->firstIndex.compare_exchange_strong(expected, object.value(QStringLiteral("index")).toInt());
}

struct Totals
{
    std::atomic<int> logins{0};
    std::atomic<int> deletedDuringLogin{0};
    std::atomic<int> logouts{0};
    std::atomic<int> downloads{0};
    std::atomic<int> refused{0};
};

inline std::string loginText(int port, const char *password)
{
    const QJsonObject request{{"ip or id", "127.0.0.1"}, {"media port", port}, {"user", "admin"},
                              {"password", password}};
    return QJsonDocument(request).toJson(QJsonDocument::Compact).toStdString();
}

// One worker: each cycle a new connection that is deleted while its login
// runs, logged out while alarms arrive, or deleted while a download reports.
// A login the device refuses is deleted once it reported.
inline void runWorker(const AdapterEntries &adapter, int worker, int port, const char *password,
                      const std::string &folder, int cycles, Totals *totals)
{
    std::mt19937 random(unsigned(worker) * 7919u + 1u);
    const std::string login = loginText(port, password);
    for (int cycle = 0; cycle < cycles; ++cycle) {
        Probe *probe = newProbe();
        if (!probe)
            return;
        void *connection = adapter.createConnection();
        const LoginCallRecord call{connection, login.c_str(), status, alarm, nullptr, probe};
        adapter.login(&call);
        const int mode = int(random() % 3);
        if (mode == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(random() % 20));
            adapter.destroyConnection(connection);
            probe->released = true;
            ++totals->deletedDuringLogin;
            continue;
        }
        if (!stressharness::waitFor([&] { return probe->settled.load(); }, 20000, 5) || !probe->success.load()) {
            ++totals->refused;
            adapter.destroyConnection(connection);
            probe->released = true;
            continue;
        }
        ++totals->logins;
        if (mode == 1) {
            std::this_thread::sleep_for(std::chrono::milliseconds(random() % 200));
            adapter.logout(connection);
            probe->released = true;
            ++totals->logouts;
            adapter.destroyConnection(connection);
            continue;
        }
        Probe *files = newProbe();
        Probe *progress = newProbe();
        if (!files || !progress) {
            adapter.destroyConnection(connection);
            probe->released = true;
            return;
        }
        void *search = adapter.searchRecordByDay(connection, adapter.daySearch, result, files);
        // A search delivers everything before it returns.
        files->released = true;
        void *download = nullptr;
        if (search && files->firstIndex.load() > 0) {
            const std::string target = folder + "/w" + std::to_string(worker) + "_" + std::to_string(cycle)
                                       + adapter.fileEnding;
            const QJsonObject request{{"index", files->firstIndex.load()},
                                      {"file name", QString::fromStdString(target)}};
            const QByteArray text = QJsonDocument(request).toJson(QJsonDocument::Compact);
            download = adapter.downloadByFile(connection, text.constData(), result, progress);
        }
        if (download) {
            ++totals->downloads;
            stressharness::waitFor([&] { return progress->calls.load() > 0; }, 5000, 2);
            std::this_thread::sleep_for(std::chrono::milliseconds(random() % 50));
            // Half of the downloads are released alone first, the rest with the connection.
            if (random() % 2) {
                adapter.releaseDownload(connection, download);
                progress->released = true;
            }
        }
        adapter.destroyConnection(connection);
        probe->released = true;
        progress->released = true;
    }
}

// The callbacks counted, and those after a release.
struct CallCount
{
    int calls = 0;
    int late = 0;
};

inline CallCount countCalls()
{
    CallCount count;
    for (int i = 0; i < nextProbe().load() && i < kMaxProbes; ++i) {
        count.late += probes()[size_t(i)].lateCalls.load();
        count.calls += probes()[size_t(i)].calls.load();
    }
    return count;
}

// Runs `cycles` cycles on each of the workers against the device at `port`
// while `disturb` is called every 20 ms on this thread (it returns whether it
// changed anything), prints the totals and returns whether the run was sound:
// no late callback, and logins, deletions during logins and downloads done.
inline bool runStress(const AdapterEntries &adapter, int port, const char *password, int cycles,
                      const std::function<bool(std::mt19937 &)> &disturb)
{
    QTemporaryDir files;
    const std::string folder = files.path().toStdString();
    Totals totals;
    std::atomic<int> running{kThreads};
    std::vector<std::thread> workers;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < kThreads; ++i) {
        workers.emplace_back([&, i] {
            runWorker(adapter, i, port, password, folder, cycles, &totals);
            --running;
        });
    }
    std::mt19937 random(4711u);
    int disturbances = 0;
    while (running.load() > 0) {
        if (disturb(random))
            ++disturbances;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    for (std::thread &worker : workers)
        worker.join();

    const CallCount count = countCalls();
    std::printf("logins %d, deleted while logging in %d, logouts %d, downloads %d, refused %d, "
                "disturbances %d, callbacks %d, late callbacks %d, %.1f s\n",
                totals.logins.load(), totals.deletedDuringLogin.load(), totals.logouts.load(),
                totals.downloads.load(), totals.refused.load(), disturbances, count.calls, count.late,
                clock.elapsed() / 1000.0);
    return count.late == 0 && totals.logins.load() > 0 && totals.deletedDuringLogin.load() > 0
           && totals.downloads.load() > 0 && count.calls > 0;
}

} // namespace adapterstress
