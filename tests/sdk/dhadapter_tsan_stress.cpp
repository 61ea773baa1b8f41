// The Dahua adapter under ThreadSanitizer: logins, logouts and deletions of
// connections while the simulated Dahua recorder pushes alarms, drops its
// logins and reports download progress. Every callback checks that its
// connection or download was not released yet: once a logout, a destroy or
// a release returned, nothing may call back.
//
// Usage: dhadapter_tsan_stress [cycles per worker]. Exit code 0 when sound,
// 1 when a callback came late or nothing was exercised, 2 when the
// simulator did not start.

#include "sdk/adapter_connection.h"
#include "sdk/adapter_instance.h"
#include "sdk/dh_api.h"
#include "stressharness.h"
#include "support/devsimprocess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace dhstress {

const char kPassword[] = "Stress2024!";
constexpr int kThreads = 4;
constexpr int kMaxProbes = 4096;

// What reached one connection's or one download's callbacks.
struct Probe
{
    std::atomic<bool> released{false};
    std::atomic<bool> success{false};
    std::atomic<int> calls{0};
    std::atomic<int> lateCalls{0};
    std::atomic<int> results{0};
    std::atomic<int> firstIndex{-1};
};

std::array<Probe, kMaxProbes> g_probes;
std::atomic<int> g_nextProbe{0};

Probe *newProbe()
{
    const int index = g_nextProbe++;
    return index < kMaxProbes ? &g_probes[size_t(index)] : nullptr;
}

void noteCall(Probe *probe)
{
    if (probe->released.load())
        ++probe->lateCalls;
    ++probe->calls;
}

void status(const char *json, void *user)
{
    auto *probe = static_cast<Probe *>(user);
    noteCall(probe);
    if (json && std::string(json).find("\"success\"") != std::string::npos)
        probe->success = true;
}

void alarm(const char *, const char *, void *user)
{
    noteCall(static_cast<Probe *>(user));
}

void result(const char *json, void *user)
{
    auto *probe = static_cast<Probe *>(user);
    noteCall(probe);
    if (!json)
        return;
    ++probe->results;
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

std::string loginText(int port)
{
    const QJsonObject request{{"ip or id", "127.0.0.1"}, {"media port", port}, {"user", "admin"},
                              {"password", kPassword}};
    return QJsonDocument(request).toJson(QJsonDocument::Compact).toStdString();
}

// One worker: each cycle a new connection that is deleted while its login
// runs, logged out while alarms arrive, or deleted while a download reports.
void runWorker(int worker, int port, const std::string &folder, int cycles, Totals *totals)
{
    std::mt19937 random(unsigned(worker) * 7919u + 1u);
    const std::string login = loginText(port);
    for (int cycle = 0; cycle < cycles; ++cycle) {
        Probe *probe = newProbe();
        if (!probe)
            return;
        void *connection = dhCreateConnection();
        const LoginCallRecord call{connection, login.c_str(), status, alarm, nullptr, probe};
        dhLogin(&call);
        const int mode = int(random() % 3);
        if (mode == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(random() % 20));
            dhDestroyConnection(connection);
            probe->released = true;
            ++totals->deletedDuringLogin;
            continue;
        }
        if (!stressharness::waitFor([&] { return probe->success.load(); }, 20000, 5)) {
            ++totals->refused;
            dhDestroyConnection(connection);
            probe->released = true;
            continue;
        }
        ++totals->logins;
        if (mode == 1) {
            std::this_thread::sleep_for(std::chrono::milliseconds(random() % 200));
            dhLogout(connection);
            probe->released = true;
            ++totals->logouts;
            dhDestroyConnection(connection);
            continue;
        }
        Probe *files = newProbe();
        Probe *progress = newProbe();
        if (!files || !progress) {
            dhDestroyConnection(connection);
            probe->released = true;
            return;
        }
        void *search = dhSearchRecordByDay(
            connection, R"({"channel": 0, "begin time": "2024-03-05 00:00:00", "end time": "2024-03-05 23:59:59"})",
            result, files);
        // A search delivers everything before it returns.
        files->released = true;
        void *download = nullptr;
        if (search && files->firstIndex.load() > 0) {
            const std::string target = folder + "/w" + std::to_string(worker) + "_" + std::to_string(cycle) + ".dav";
            const QJsonObject request{{"index", files->firstIndex.load()},
                                      {"file name", QString::fromStdString(target)}};
            const QByteArray text = QJsonDocument(request).toJson(QJsonDocument::Compact);
            download = dhDownloadByFile(connection, text.constData(), result, progress);
        }
        if (download) {
            ++totals->downloads;
            stressharness::waitFor([&] { return progress->calls.load() > 0; }, 5000, 2);
            std::this_thread::sleep_for(std::chrono::milliseconds(random() % 50));
            // Half of the downloads are released alone first, the rest with the connection.
            if (random() % 2) {
                destroy_instance(static_cast<adapter_connection *>(connection), static_cast<adapter_instance *>(download));
                progress->released = true;
            }
        }
        dhDestroyConnection(connection);
        probe->released = true;
        progress->released = true;
    }
}

QJsonObject stressConfig()
{
    const QJsonObject media{
        {"main", QJsonObject{{"codec", "h264"}, {"width", 192}, {"height", 108}, {"bitrate", 150000}}},
        {"sub", QJsonObject{{"codec", "h264"}, {"width", 128}, {"height", 72}, {"bitrate", 80000}}},
        {"loop_seconds", 60}};
    const QJsonArray spans{
        QJsonObject{{"begin", "10:00:00"}, {"end", "11:00:00"}, {"type", 1}, {"file_seconds", 600}}};
    const QJsonArray recordings{
        QJsonObject{{"days", QJsonArray{"2024-03-05"}}, {"channels", QJsonArray{1}}, {"spans", spans}}};
    return QJsonObject{
        {"devices", QJsonArray{QJsonObject{{"id", "dh"}, {"name", "Stress DVR"}, {"vendor", "dahua"},
                                           {"class", "dvr"}, {"channels", 4}, {"max_connections", 64},
                                           {"media", media}, {"http_port", -1}, {"recordings", recordings},
                                           {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}}}}};
}

} // namespace dhstress

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    const int cycles = argc > 1 ? std::max(1, std::atoi(argv[1])) : 6;

    DevsimProcess devsim;
    devsim.setExtraArguments({QStringLiteral("--preencode")});
    if (!devsim.start(dhstress::stressConfig(), 300000)) {
        std::fprintf(stderr, "devsim did not start: %s\n", qPrintable(devsim.errorText()));
        return 2;
    }
    QTemporaryDir files;
    const std::string folder = files.path().toStdString();
    const int port = devsim.devicePort(QStringLiteral("dh"));

    dhstress::Totals totals;
    std::atomic<int> running{dhstress::kThreads};
    std::vector<std::thread> workers;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < dhstress::kThreads; ++i) {
        workers.emplace_back([&, i] {
            dhstress::runWorker(i, port, folder, cycles, &totals);
            --running;
        });
    }
    // Meanwhile the recorder's channels change (alarm messages to every
    // login) and now and then it drops its logins (disconnect, reconnect).
    std::mt19937 random(4711u);
    int disturbances = 0;
    while (running.load() > 0) {
        const int channel = int(random() % 4);
        const QString flag = random() % 2 ? QStringLiteral("motion") : QStringLiteral("io");
        if (!devsim.setChannel(QStringLiteral("dh"), channel, QJsonObject{{flag, bool(random() % 2)}}).isEmpty())
            ++disturbances;
        if (random() % 25 == 0 && devsim.control({{"cmd", "drop"}, {"device", "dh"}}).value("ok").toBool())
            ++disturbances;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    for (std::thread &worker : workers)
        worker.join();
    devsim.stop();

    int late = 0;
    int calls = 0;
    for (int i = 0; i < dhstress::g_nextProbe.load() && i < dhstress::kMaxProbes; ++i) {
        late += dhstress::g_probes[size_t(i)].lateCalls.load();
        calls += dhstress::g_probes[size_t(i)].calls.load();
    }
    std::printf("logins %d, deleted while logging in %d, logouts %d, downloads %d, refused %d, "
                "disturbances %d, callbacks %d, late callbacks %d, %.1f s\n",
                totals.logins.load(), totals.deletedDuringLogin.load(), totals.logouts.load(),
                totals.downloads.load(), totals.refused.load(), disturbances, calls, late, clock.elapsed() / 1000.0);
    const bool sound = late == 0 && totals.logins.load() > 0 && totals.deletedDuringLogin.load() > 0
                       && totals.downloads.load() > 0 && calls > 0;
    return sound ? 0 : 1;
}
