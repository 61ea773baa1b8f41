#pragma once

// Talk start/stop cycles of the network library from several threads while
// devsim drops every connection of the device again and again: the talks'
// callbacks count every call made after KTNetStopDualtalk (or the stop of the
// talk's login) returned. Plain C++, for the ThreadSanitizer build of the
// network library's stress.

#include "ktnetstress.h"
#include "stresssupport.h"

#include <ktnet/ktnet.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace talkstress {

struct TalkCycle
{
    std::atomic<bool> stopped{false};
    std::atomic<int> lateCalls{0};
    std::atomic<int> audio{0};
    std::atomic<int> statuses{0};
    std::atomic<int> texts{0};
    std::mutex mutex;
    std::condition_variable changed;
};

inline void countCall(TalkCycle &cycle, std::atomic<int> &counter)
{
    if (cycle.stopped)
        ++cycle.lateCalls;
    ++counter;
    // Stay in the callback a moment, so stops often meet a running callback.
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    std::lock_guard<std::mutex> lock(cycle.mutex);
    cycle.changed.notify_all();
}

inline void onTalkAudio(const uint8_t *, uint32_t, void *user)
{
    auto *cycle = static_cast<TalkCycle *>(user);
    countCall(*cycle, cycle->audio);
}

inline void onTalkStatus(int32_t, void *user)
{
    auto *cycle = static_cast<TalkCycle *>(user);
    countCall(*cycle, cycle->statuses);
}

inline void onTalkText(const char *, void *user)
{
    auto *cycle = static_cast<TalkCycle *>(user);
    countCall(*cycle, cycle->texts);
}

// 20 ms of A-law silence at 8 kHz as a talk audio frame, written by hand from
// its layout: "ZTA1", format 1, reserved 0, rate 8000, length 160.
inline std::string silenceFrame()
{
    std::string frame("ZTA1", 4);
    const unsigned char rest[12] = {1, 0, 0, 0, 0x40, 0x1f, 0, 0, 160, 0, 0, 0};
    frame.append(reinterpret_cast<const char *>(rest), sizeof rest);
    frame.append(160, char(0xd5));
    return frame;
}

struct TalkOutcome
{
    int cycles = 0;
    int withAudio = 0;
    int lateCalls = 0;
    int refusedStarts = 0;
    int drops = 0;
};

// Threads start talks on a shared login (channels in turn, the four modes)
// and stop them right after the start, after the first audio, or after
// sending the device some audio, in turn; every fourth cycle of a thread runs
// on a login of its own that is stopped with its talk running. Meanwhile a
// thread drops the device's connections every tenth of a second. A talk
// the drop meets while it opens is refused; one that was running ends with 350.
inline TalkOutcome runTalkCycles(int port, int control, const char *user, const char *password, int channels,
                                 int threads, int cyclesPerThread)
{
    ktnetstress::Cycle shared;
    KTNetHandle login = ktnetstress::startLogin(port, user, password, shared);
    const std::vector<std::unique_ptr<TalkCycle>> all =
        ktnetstress::makeProbes<TalkCycle>(size_t(threads * cyclesPerThread));
    const std::vector<std::unique_ptr<ktnetstress::Cycle>> ownLogins =
        ktnetstress::makeProbes<ktnetstress::Cycle>(all.size());
    std::atomic<bool> cyclesDone{false};
    std::atomic<int> drops{0};
    std::thread dropper([&] {
        while (!cyclesDone) {
            stresssupport::sendControl(control, R"({"cmd": "drop", "device": "nvr"})");
            ++drops;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    const std::string frame = silenceFrame();
    const int refused = ktnetstress::runOnThreads(threads, cyclesPerThread, [&](int t, int i, size_t index) {
        TalkCycle &cycle = *all[index];
        KTNetHandle owner = login;
        const bool ownLogin = i % 4 == 3;
        if (ownLogin)
            owner = ktnetstress::startLogin(port, user, password, *ownLogins[index]);
        DualtalkRecord request{};
        request.AudioCallback = &onTalkAudio;
        request.User = &cycle;
        request.ModeA = uint8_t((t + i) % 2);
        request.FullDuplex = uint8_t((t + i) % 3 == 0);
        request.AnalogueAudio = uint8_t(request.ModeA == 0 && i % 2 == 1);
        request.Channel = uint32_t((t + i) % channels);
        request.StatusCallback = &onTalkStatus;
        request.TextCallback = &onTalkText;
        KTNetHandle talk = KTNetStartDualtalk(owner, &request);
        if (!talk) {
            if (ownLogin)
                KTNetConnectionStop(&owner);
            return false;
        }
        const int mode = (t + i) % 3;
        if (mode == 1) {
            std::unique_lock<std::mutex> lock(cycle.mutex);
            cycle.changed.wait_for(lock, std::chrono::seconds(5), [&] { return cycle.audio > 0 || cycle.statuses > 0; });
        } else if (mode == 2) {
            for (int sent = 0; sent < 5; ++sent)
                KTNetSendDualtalkData(talk, reinterpret_cast<const uint8_t *>(frame.data()), uint32_t(frame.size()),
                                      uint32_t(frame.size()));
        }
        if (ownLogin)
            KTNetConnectionStop(&owner); // the login's stop ends the talk first
        else
            KTNetStopDualtalk(&talk);
        cycle.stopped = true;
        // A stopped talk takes no more audio.
        if (talk != 0 && KTNetSendDualtalkData(talk, reinterpret_cast<const uint8_t *>(frame.data()),
                                               uint32_t(frame.size()), uint32_t(frame.size()))
                             == 0)
            ++cycle.lateCalls;
        return true;
    });
    cyclesDone = true;
    dropper.join();
    KTNetConnectionStop(&login);
    // Anything still to come would arrive now.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    TalkOutcome outcome;
    outcome.refusedStarts = refused;
    outcome.drops = drops;
    for (const auto &cycle : all) {
        ++outcome.cycles;
        outcome.withAudio += cycle->audio > 0 ? 1 : 0;
        outcome.lateCalls += cycle->lateCalls;
    }
    return outcome;
}

} // namespace talkstress
