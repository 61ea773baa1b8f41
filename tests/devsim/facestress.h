#pragma once

// Start/stop cycles of face channels (alarm reports and parameter
// messages) while the device drops every login now and then and pushes
// reports, shared by the plain test and the ThreadSanitizer build (no Qt):
// threads open channels on a shared login or on logins of their own, send
// parameter messages, and end them by their stop (from the caller's thread
// or from the channel's own callback) or by stopping their login. No
// callback may come after a stop.
#include "ktnetstress.h"
#include "stresssupport.h"

#include <ktnet/ktnet.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace facestress {

struct FaceCycle
{
    std::atomic<bool> stopped{false};
    std::atomic<bool> stopInCallback{false};
    std::atomic<bool> stoppedInCallback{false};
    std::atomic<KTNetHandle> handle{0};
    std::atomic<int> lateCalls{0};
    std::atomic<int> opened{0};
    std::atomic<int> reports{0};
    std::atomic<int> messages{0};
    std::mutex mutex;
    std::condition_variable changed;

    // A callback that starts, or is still running, once its stop returned.
    void noteCall()
    {
        if (stopped || stoppedInCallback)
            ++lateCalls;
    }
    // The end of a callback: it stays a moment first, so that stops often
    // meet a running callback and must wait for it.
    void noteEnd()
    {
        std::this_thread::sleep_for(std::chrono::microseconds(300));
        if (stopped)
            ++lateCalls;
    }
    void notify()
    {
        std::lock_guard<std::mutex> lock(mutex);
        changed.notify_all();
    }
};

inline void onReport(const uint8_t *, uint32_t, const uint8_t *, void *user)
{
    auto *cycle = static_cast<FaceCycle *>(user);
    cycle->noteCall();
    ++cycle->reports;
    // A stop from the channel's own callback is its last callback.
    if (cycle->stopInCallback && !cycle->stoppedInCallback) {
        KTNetHandle handle = cycle->handle.exchange(0);
        if (handle) {
            KTNetStopAlarmRequestInfo(&handle);
            cycle->stoppedInCallback = true;
        }
    }
    if (!cycle->stoppedInCallback)
        cycle->noteEnd();
    cycle->notify();
}

inline void onData(const uint8_t *, uint32_t, void *user, int32_t)
{
    auto *cycle = static_cast<FaceCycle *>(user);
    cycle->noteCall();
    ++cycle->messages;
    cycle->noteEnd();
    cycle->notify();
}

inline void onStatus(int32_t code, void *user)
{
    auto *cycle = static_cast<FaceCycle *>(user);
    cycle->noteCall();
    if (code == 1)
        ++cycle->opened;
    cycle->noteEnd();
    cycle->notify();
}

struct Outcome
{
    int cycles = 0;
    int opened = 0;
    int reports = 0;
    int messages = 0;
    int lateCalls = 0;
    int refusedStarts = 0;
};

// Cycle i of thread t: an alarm channel (even) or a parameter channel (odd)
// on the shared login, or on a login of its own every third cycle; ended
// right after the start, after its first status, or after its first report
// or message, in turn; every fifth alarm channel stops itself from its
// report callback, and a login of its own is stopped with its channel open.
inline Outcome runFaceCycles(int port, int controlPort, const char *device, const char *user, const char *password,
                             int threads, int cyclesPerThread)
{
    ktnetstress::Cycle shared;
    KTNetHandle login = ktnetstress::startLogin(port, user, password, shared);
    std::atomic<bool> cyclesDone{false};
    // The device drops every login and pushes reports while the cycles run.
    std::thread device_([&] {
        const std::string id = std::string("\"device\": \"") + device + "\"";
        int round = 0;
        while (!cyclesDone) {
            for (int i = 0; i < 4; ++i)
                stresssupport::sendControl(controlPort,
                                           "{\"cmd\": \"face_report\", " + id + ", \"kind\": 1, \"hex\": \"01020304\"}");
            if (++round % 8 == 0)
                stresssupport::sendControl(controlPort, "{\"cmd\": \"drop\", " + id + "}");
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    const std::vector<std::unique_ptr<FaceCycle>> all =
        ktnetstress::makeProbes<FaceCycle>(size_t(threads * cyclesPerThread));
    const std::vector<std::unique_ptr<ktnetstress::Cycle>> ownLogins =
        ktnetstress::makeProbes<ktnetstress::Cycle>(all.size());
    const int refused = ktnetstress::runOnThreads(threads, cyclesPerThread, [&](int t, int i, size_t index) {
        FaceCycle &cycle = *all[index];
        const bool reports = (t + i) % 2 == 0;
        const bool ownLogin = i % 3 == 2;
        KTNetHandle owner = ownLogin ? ktnetstress::startLogin(port, user, password, *ownLogins[index]) : login;
        cycle.stopInCallback = reports && i % 5 == 4;
        AlarmSessionRecord request{};
        if (reports)
            request.ReportCallback = &onReport;
        else
            request.DataCallback = &onData;
        request.StatusCallback = &onStatus;
        request.User = &cycle;
        const KTNetHandle started =
            reports ? KTNetStartAlarmRequestInfo(owner, &request) : KTNetStartAlarmParamInfo(owner, &request);
        if (!started) {
            if (ownLogin)
                KTNetConnectionStop(&owner);
            return false;
        }
        cycle.handle = started;
        const int mode = (t + i) % 3;
        if (mode > 0) {
            std::unique_lock<std::mutex> lock(cycle.mutex);
            cycle.changed.wait_for(lock, std::chrono::seconds(5), [&] { return cycle.opened > 0; });
        }
        if (!reports && cycle.opened > 0) {
            const char text[] = "{\"cmd\": \"face list\", \"password\": \"Stress2024!\"}";
            AlarmParamMessageRecord message{};
            message.Json = text;
            message.Length = uint32_t(sizeof text - 1);
            KTNetSendAlarmParamJson(started, &message);
        }
        if (mode == 2) {
            std::unique_lock<std::mutex> lock(cycle.mutex);
            cycle.changed.wait_for(lock, std::chrono::seconds(5),
                                   [&] { return cycle.reports > 0 || cycle.messages > 0; });
        }
        if (ownLogin) {
            KTNetConnectionStop(&owner);
        } else {
            KTNetHandle handle = cycle.handle.exchange(0);
            if (handle) {
                if (reports)
                    KTNetStopAlarmRequestInfo(&handle);
                else
                    KTNetStopAlarmParamInfo(&handle);
            }
        }
        cycle.stopped = true;
        return true;
    });
    cyclesDone = true;
    device_.join();
    KTNetConnectionStop(&login);
    // Anything still to come would arrive now.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Outcome outcome;
    outcome.refusedStarts = refused;
    for (const auto &cycle : all) {
        ++outcome.cycles;
        outcome.opened += cycle->opened > 0 ? 1 : 0;
        outcome.reports += cycle->reports;
        outcome.messages += cycle->messages;
        outcome.lateCalls += cycle->lateCalls;
    }
    return outcome;
}

} // namespace facestress
