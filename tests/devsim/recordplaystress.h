#pragma once

// Start/stop cycles of record plays against a device with recordings, shared
// by the plain test and the ThreadSanitizer build (no Qt): threads start
// plays, ask for data from a thread of their own meanwhile, refuse frames now
// and then, and stop the plays at every moment (right after the start, after
// a status, after a frame, from the play's own frame callback, or by stopping
// the login that owns them). No callback may come after a stop. The cycles
// run in the frame of the network library's stress (ktnetstress.h).
#include "ktnetstress.h"

#include <ktnet/ktnet.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace recordplaystress {

// One record play of the cycles; the play's callbacks get it as its
// StreamCycle.
struct PlayCycle : ktnetstress::StreamCycle
{
    std::atomic<bool> stopInCallback{false};
    std::atomic<bool> stoppedInCallback{false};
    std::atomic<KTNetHandle> handle{0};
    std::atomic<int> offers{0};
};

inline int32_t onPlayFrame(const uint8_t *, uint32_t, void *user)
{
    auto *cycle = static_cast<PlayCycle *>(static_cast<ktnetstress::StreamCycle *>(user));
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

using Outcome = ktnetstress::StreamOutcome;

// begin: a time with recordings on every channel of the device.
inline Outcome runRecordPlayCycles(int port, const char *user, const char *password, int channels,
                                   const TimeRecord &begin, int threads, int cyclesPerThread)
{
    ktnetstress::Cycle shared;
    KTNetHandle login = ktnetstress::startLogin(port, user, password, shared);
    const std::vector<std::unique_ptr<PlayCycle>> all =
        ktnetstress::makeProbes<PlayCycle>(size_t(threads * cyclesPerThread));
    const std::vector<std::unique_ptr<ktnetstress::Cycle>> ownLogins =
        ktnetstress::makeProbes<ktnetstress::Cycle>(all.size());
    const int refused = ktnetstress::runOnThreads(threads, cyclesPerThread, [&](int t, int i, size_t index) {
        PlayCycle &cycle = *all[index];
        KTNetHandle owner = login;
        const bool ownLogin = i % 5 == 4;
        if (ownLogin)
            owner = ktnetstress::startLogin(port, user, password, *ownLogins[index]);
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
        request.StatusCallback = &ktnetstress::onStreamStatus;
        request.User = static_cast<ktnetstress::StreamCycle *>(&cycle);
        const int mode = (t + i) % 4;
        cycle.stopInCallback = mode == 3;
        const KTNetHandle play = KTNetStartRecordPlayEx(owner, &request);
        if (!play) {
            if (ownLogin)
                KTNetConnectionStop(&owner);
            return false;
        }
        cycle.handle = play;
        // Data asked for from another thread while the play runs and stops.
        std::atomic<bool> asking{true};
        std::thread asker([&asking, play] {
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
        return true;
    });
    KTNetConnectionStop(&login);
    // Anything still to come would arrive now.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return ktnetstress::streamOutcome(all, refused);
}

} // namespace recordplaystress
