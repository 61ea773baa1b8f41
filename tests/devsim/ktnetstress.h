#pragma once

// Start/stop cycles of the network library from several threads, with status
// and alarm callbacks that count every call made after KTNetConnectionStop
// returned. Logged-in cycles ask the device for its channel list and status
// summary first, so that device messages are on their way at the stop.
// Plain C++, shared by the QtTest and the ThreadSanitizer build.

#include <ktnet/ktnet.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ktnetstress {

struct Cycle
{
    std::atomic<bool> stopped{false};
    std::atomic<int> lateCalls{0};
    std::atomic<int> calls{0};
    std::atomic<int> messages{0};
    std::atomic<bool> loggedIn{false};
    std::mutex mutex;
    std::condition_variable changed;
};

inline void onStatus(int32_t status, const char *, const char *, void *user)
{
    auto *cycle = static_cast<Cycle *>(user);
    if (cycle->stopped)
        ++cycle->lateCalls;
    ++cycle->calls;
    // Stay in the callback a moment, so stops often meet a running callback.
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    if (status == KTNET_STATUS_LOGIN_OK)
        cycle->loggedIn = true;
    std::lock_guard<std::mutex> lock(cycle->mutex);
    cycle->changed.notify_all();
}

inline void onMessage(uint16_t, const uint8_t *, uint32_t, void *user)
{
    auto *cycle = static_cast<Cycle *>(user);
    if (cycle->stopped)
        ++cycle->lateCalls;
    ++cycle->messages;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    std::lock_guard<std::mutex> lock(cycle->mutex);
    cycle->changed.notify_all();
}

struct Outcome
{
    int cycles = 0;
    int logins = 0;
    int messages = 0;
    int lateCalls = 0;
    int refusedStarts = 0;
};

// Stops right after the start, after the first callback, or after the login,
// in turn.
inline Outcome runStartStopCycles(int port, const char *user, const char *password, int threads, int cyclesPerThread)
{
    std::vector<std::unique_ptr<Cycle>> all(size_t(threads * cyclesPerThread));
    for (auto &cycle : all)
        cycle.reset(new Cycle);
    std::atomic<int> refused{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (int i = 0; i < cyclesPerThread; ++i) {
                Cycle &cycle = *all[size_t(t * cyclesPerThread + i)];
                ConnectionStartRecord start{};
                start.Address = "127.0.0.1";
                start.MediaPort = port;
                start.UserName = user;
                start.Password = password;
                start.User = &cycle;
                start.StatusTextsCallback = &onStatus;
                start.AlarmEnable = 1;
                start.AlarmCallback = &onMessage;
                KTNetHandle handle = KTNetConnectionStartV1(&start);
                if (!handle) {
                    ++refused;
                    continue;
                }
                const int mode = (t + i) % 3;
                if (mode > 0) {
                    std::unique_lock<std::mutex> lock(cycle.mutex);
                    cycle.changed.wait_for(lock, std::chrono::seconds(5), [&] {
                        return mode == 1 ? cycle.calls > 0 : cycle.loggedIn.load();
                    });
                }
                if (mode == 2 && cycle.loggedIn) {
                    for (uint32_t code : {611u, 610u}) {
                        SimpleCommandRecord query{};
                        query.FirstWord = 890;
                        query.Command = code;
                        KTNetSimpleCmd(handle, &query);
                    }
                    std::unique_lock<std::mutex> lock(cycle.mutex);
                    cycle.changed.wait_for(lock, std::chrono::seconds(2), [&] { return cycle.messages > 0; });
                }
                KTNetConnectionStop(&handle);
                cycle.stopped = true;
            }
        });
    }
    for (std::thread &worker : workers)
        worker.join();
    // Anything still to come would arrive now.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Outcome outcome;
    outcome.refusedStarts = refused;
    for (const auto &cycle : all) {
        ++outcome.cycles;
        outcome.logins += cycle->loggedIn ? 1 : 0;
        outcome.messages += cycle->messages;
        outcome.lateCalls += cycle->lateCalls;
    }
    return outcome;
}

} // namespace ktnetstress
