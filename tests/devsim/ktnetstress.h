#pragma once

// Start/stop cycles of the network library from several threads, with status
// and alarm callbacks that count every call made after KTNetConnectionStop
// returned; the same for live previews and KTNetStopPreview. Logged-in cycles ask the device for its channel list and status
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

// One live preview of the preview cycles.
struct PreviewCycle
{
    std::atomic<bool> stopped{false};
    std::atomic<int> lateCalls{0};
    std::atomic<int> statuses{0};
    std::atomic<int> frames{0};
    std::mutex mutex;
    std::condition_variable changed;
};

inline void onPreviewStatus(int32_t, void *user)
{
    auto *cycle = static_cast<PreviewCycle *>(user);
    if (cycle->stopped)
        ++cycle->lateCalls;
    ++cycle->statuses;
    std::lock_guard<std::mutex> lock(cycle->mutex);
    cycle->changed.notify_all();
}

inline void onPreviewFrame(const uint8_t *, uint32_t, void *user)
{
    auto *cycle = static_cast<PreviewCycle *>(user);
    if (cycle->stopped)
        ++cycle->lateCalls;
    ++cycle->frames;
    // Stay in the callback a moment, so stops often meet a running callback.
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    std::lock_guard<std::mutex> lock(cycle->mutex);
    cycle->changed.notify_all();
}

struct PreviewOutcome
{
    int cycles = 0;
    int withFrames = 0;
    int lateCalls = 0;
    int refusedStarts = 0;
};

// Threads start previews of a shared login (channels of the device in turn,
// main and sub, half with auto connect) and stop them right after the start,
// after the first status or after the first frame, in turn. Every fourth
// cycle of a thread runs on a login of its own that is stopped with its
// preview still running.
inline PreviewOutcome runPreviewCycles(int port, const char *user, const char *password, int channels, int threads,
                                       int cyclesPerThread)
{
    Cycle shared;
    ConnectionStartRecord start{};
    start.Address = "127.0.0.1";
    start.MediaPort = port;
    start.UserName = user;
    start.Password = password;
    start.User = &shared;
    start.StatusTextsCallback = &onStatus;
    KTNetHandle login = KTNetConnectionStartV1(&start);
    {
        std::unique_lock<std::mutex> lock(shared.mutex);
        shared.changed.wait_for(lock, std::chrono::seconds(10), [&] { return shared.loggedIn.load(); });
    }
    std::vector<std::unique_ptr<PreviewCycle>> all(size_t(threads * cyclesPerThread));
    for (auto &cycle : all)
        cycle.reset(new PreviewCycle);
    std::vector<std::unique_ptr<Cycle>> ownLogins(all.size());
    for (auto &cycle : ownLogins)
        cycle.reset(new Cycle);
    std::atomic<int> refused{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (int i = 0; i < cyclesPerThread; ++i) {
                const size_t index = size_t(t * cyclesPerThread + i);
                PreviewCycle &cycle = *all[index];
                KTNetHandle owner = login;
                const bool ownLogin = i % 4 == 3;
                if (ownLogin) {
                    Cycle &own = *ownLogins[index];
                    ConnectionStartRecord ownStart = start;
                    ownStart.User = &own;
                    owner = KTNetConnectionStartV1(&ownStart);
                    std::unique_lock<std::mutex> lock(own.mutex);
                    own.changed.wait_for(lock, std::chrono::seconds(10), [&] { return own.loggedIn.load(); });
                }
                PreviewStreamRecord request{};
                request.Channel = uint32_t((t + i) % channels);
                request.StreamType = uint8_t(i % 2);
                request.AutoConnect = uint32_t((t + i) % 2);
                request.FrameCallback = &onPreviewFrame;
                request.StatusCallback = &onPreviewStatus;
                request.User = &cycle;
                KTNetHandle preview = KTNetStartPreviewV1(owner, &request);
                if (!preview) {
                    ++refused;
                    if (ownLogin)
                        KTNetConnectionStop(&owner);
                    continue;
                }
                const int mode = (t + i) % 3;
                if (mode > 0) {
                    std::unique_lock<std::mutex> lock(cycle.mutex);
                    cycle.changed.wait_for(lock, std::chrono::seconds(10), [&] {
                        return mode == 1 ? cycle.statuses > 0 : cycle.frames > 0;
                    });
                }
                if (ownLogin) {
                    // The login's stop ends the preview first.
                    KTNetConnectionStop(&owner);
                } else {
                    KTNetStopPreview(owner, &preview);
                }
                cycle.stopped = true;
            }
        });
    }
    for (std::thread &worker : workers)
        worker.join();
    KTNetConnectionStop(&login);
    // Anything still to come would arrive now.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    PreviewOutcome outcome;
    outcome.refusedStarts = refused;
    for (const auto &cycle : all) {
        ++outcome.cycles;
        outcome.withFrames += cycle->frames > 0 ? 1 : 0;
        outcome.lateCalls += cycle->lateCalls;
    }
    return outcome;
}

} // namespace ktnetstress
