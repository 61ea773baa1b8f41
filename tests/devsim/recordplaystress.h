#pragma once

// Start/stop cycles of record plays against a device with recordings, shared
// by the plain test and the ThreadSanitizer build (no Qt): threads start
// plays, ask for data from a thread of their own meanwhile, refuse frames now
// and then, and stop the plays at every moment (right after the start, after
// a status, after a frame, from the play's own frame callback, or by stopping
// the login that owns them). No callback may come after a stop.
#include <ktnet/ktnet.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace recordplaystress {

struct LoginProbe
{
    std::atomic<bool> loggedIn{false};
    std::mutex mutex;
    std::condition_variable changed;
};

inline void onLoginStatus(int32_t status, const char *, const char *, void *user)
{
    auto *probe = static_cast<LoginProbe *>(user);
    if (status == KTNET_STATUS_LOGIN_OK)
        probe->loggedIn = true;
    std::lock_guard<std::mutex> lock(probe->mutex);
    probe->changed.notify_all();
}

// One record play of the cycles.
struct PlayCycle
{
    std::atomic<bool> stopped{false};
    std::atomic<bool> stopInCallback{false};
    std::atomic<bool> stoppedInCallback{false};
    std::atomic<KTNetHandle> handle{0};
    std::atomic<int> lateCalls{0};
    std::atomic<int> statuses{0};
    std::atomic<int> frames{0};
    std::atomic<int> offers{0};
    std::mutex mutex;
    std::condition_variable changed;
};

inline void onPlayStatus(int32_t, void *user)
{
    auto *cycle = static_cast<PlayCycle *>(user);
    if (cycle->stopped)
        ++cycle->lateCalls;
    ++cycle->statuses;
    std::lock_guard<std::mutex> lock(cycle->mutex);
    cycle->changed.notify_all();
}

inline int32_t onPlayFrame(const uint8_t *, uint32_t, void *user)
{
    auto *cycle = static_cast<PlayCycle *>(user);
    if (cycle->stopped || cycle->stoppedInCallback)
        ++cycle->lateCalls;
    // Every third offer is refused: the frame comes again.
    if (++cycle->offers % 3 == 0)
        return 0;
    ++cycle->frames;
    if (cycle->stopInCallback.exchange(false)) {
        KTNetHandle handle = cycle->handle.exchange(0);
        KTNetStopRecordPlay(&handle);
        cycle->stoppedInCallback = true;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    std::lock_guard<std::mutex> lock(cycle->mutex);
    cycle->changed.notify_all();
    return 1;
}

struct Outcome
{
    int cycles = 0;
    int withFrames = 0;
    int lateCalls = 0;
    int refusedStarts = 0;
};

inline KTNetHandle startLogin(int port, const char *user, const char *password, LoginProbe &probe)
{
    ConnectionStartRecord start{};
    start.Address = "127.0.0.1";
    start.MediaPort = port;
    start.UserName = user;
    start.Password = password;
    start.User = &probe;
    start.StatusTextsCallback = &onLoginStatus;
    const KTNetHandle login = KTNetConnectionStartV1(&start);
    std::unique_lock<std::mutex> lock(probe.mutex);
    probe.changed.wait_for(lock, std::chrono::seconds(10), [&] { return probe.loggedIn.load(); });
    return login;
}

// begin: a time with recordings on every channel of the device.
inline Outcome runRecordPlayCycles(int port, const char *user, const char *password, int channels,
                                   const TimeRecord &begin, int threads, int cyclesPerThread)
{
    LoginProbe shared;
    KTNetHandle login = startLogin(port, user, password, shared);
    std::vector<std::unique_ptr<PlayCycle>> all(size_t(threads * cyclesPerThread));
    for (auto &cycle : all)
        cycle.reset(new PlayCycle);
    std::vector<std::unique_ptr<LoginProbe>> ownLogins(all.size());
    for (auto &probe : ownLogins)
        probe.reset(new LoginProbe);
    std::atomic<int> refused{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (int i = 0; i < cyclesPerThread; ++i) {
                const size_t index = size_t(t * cyclesPerThread + i);
                PlayCycle &cycle = *all[index];
                KTNetHandle owner = login;
                const bool ownLogin = i % 5 == 4;
                if (ownLogin)
                    owner = startLogin(port, user, password, *ownLogins[index]);
                RecordPlayRecord request{};
                request.Channel = uint32_t((t + i) % channels);
                request.RecordType = 0xFFFFFFFFu;
                request.BeginTime = begin;
                request.EndTime = begin;
                request.EndTime.Hour = 23;
                request.EndTime.Minute = 59;
                request.EndTime.Second = 59;
                request.StreamType = uint8_t(i % 2);
                request.StreamClass = uint8_t(i % 3 == 2 ? 20 : 0);
                request.FrameCallback = &onPlayFrame;
                request.StatusCallback = &onPlayStatus;
                request.User = &cycle;
                const int mode = (t + i) % 4;
                cycle.stopInCallback = mode == 3;
                const KTNetHandle play = KTNetStartRecordPlayEx(owner, &request);
                if (!play) {
                    ++refused;
                    if (ownLogin)
                        KTNetConnectionStop(&owner);
                    continue;
                }
                cycle.handle = play;
                // Data asked for from another thread while the play runs
                // and stops.
                std::atomic<bool> asking{true};
                std::thread asker([&cycle, &asking, play] {
                    while (asking) {
                        KTNetReqRecordData(play);
                        std::this_thread::sleep_for(std::chrono::milliseconds(2));
                    }
                });
                if (mode > 0) {
                    std::unique_lock<std::mutex> lock(cycle.mutex);
                    cycle.changed.wait_for(lock, std::chrono::seconds(10), [&] {
                        return mode == 1 ? cycle.statuses > 0
                                         : (mode == 2 ? cycle.frames > 0 : cycle.stoppedInCallback.load());
                    });
                }
                if (ownLogin) {
                    // The login's stop ends the play first.
                    KTNetConnectionStop(&owner);
                } else {
                    KTNetHandle handle = cycle.handle.exchange(0);
                    KTNetStopRecordPlay(&handle);
                }
                cycle.stopped = true;
                asking = false;
                asker.join();
            }
        });
    }
    for (std::thread &worker : workers)
        worker.join();
    KTNetConnectionStop(&login);
    // Anything still to come would arrive now.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Outcome outcome;
    outcome.refusedStarts = refused;
    for (const auto &cycle : all) {
        ++outcome.cycles;
        outcome.withFrames += cycle->frames > 0 ? 1 : 0;
        outcome.lateCalls += cycle->lateCalls;
    }
    return outcome;
}

} // namespace recordplaystress
