#pragma once

// Start/stop cycles of the network library from several threads, with status
// and alarm callbacks that count every call made after KTNetConnectionStop
// returned; the same for live previews and KTNetStopPreview. Logged-in cycles
// ask the device for its channel list and status summary first, so that
// device messages are on their way at the stop. The frame of the cycles
// (logins, threads, the tally of streams) serves the record play stress too.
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

// A login on 127.0.0.1 reporting to cycle; waits up to 10 s for it to be in.
inline KTNetHandle startLogin(int port, const char *user, const char *password, Cycle &cycle)
{
    ConnectionStartRecord start{};
    start.Address = "127.0.0.1";
    start.MediaPort = port;
    start.UserName = user;
    start.Password = password;
    start.User = &cycle;
    start.StatusTextsCallback = &onStatus;
    const KTNetHandle login = KTNetConnectionStartV1(&start);
    std::unique_lock<std::mutex> lock(cycle.mutex);
    cycle.changed.wait_for(lock, std::chrono::seconds(10), [&] { return cycle.loggedIn.load(); });
    return login;
}

// Runs cyclesPerThread cycles on each of threads threads at once: runCycle(t,
// i, index) runs cycle i of thread t, the index-th of all, and returns false
// when the library refused its start. Returns the refused starts once every
// thread is done.
template <typename RunCycle>
inline int runOnThreads(int threads, int cyclesPerThread, RunCycle runCycle)
{
    std::atomic<int> refused{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (int i = 0; i < cyclesPerThread; ++i) {
                if (!runCycle(t, i, size_t(t * cyclesPerThread + i)))
                    ++refused;
            }
        });
    }
    for (std::thread &worker : workers)
        worker.join();
    return refused;
}

// Cycles of a kind, made before the threads start.
template <typename Probe>
inline std::vector<std::unique_ptr<Probe>> makeProbes(size_t count)
{
    std::vector<std::unique_ptr<Probe>> probes(count);
    for (auto &probe : probes)
        probe.reset(new Probe);
    return probes;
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
    const std::vector<std::unique_ptr<Cycle>> all = makeProbes<Cycle>(size_t(threads * cyclesPerThread));
    const int refused = runOnThreads(threads, cyclesPerThread, [&](int t, int i, size_t index) {
        Cycle &cycle = *all[index];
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
        if (!handle)
            return false;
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
        return true;
    });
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

// One stream (a live preview, a record play) of the stream cycles.
struct StreamCycle
{
    std::atomic<bool> stopped{false};
    std::atomic<int> lateCalls{0};
    std::atomic<int> statuses{0};
    std::atomic<int> frames{0};
    std::mutex mutex;
    std::condition_variable changed;
};

// A stream's status callback; user: its StreamCycle.
inline void onStreamStatus(int32_t, void *user)
{
    auto *cycle = static_cast<StreamCycle *>(user);
    if (cycle->stopped)
        ++cycle->lateCalls;
    ++cycle->statuses;
    std::lock_guard<std::mutex> lock(cycle->mutex);
    cycle->changed.notify_all();
}

// What the cycles of a stream kind came to.
struct StreamOutcome
{
    int cycles = 0;
    int withFrames = 0;
    int lateCalls = 0;
    int refusedStarts = 0;
};

// The tally of stream cycles, taken once what was still to come had time to
// arrive.
template <typename Stream>
inline StreamOutcome streamOutcome(const std::vector<std::unique_ptr<Stream>> &all, int refusedStarts)
{
    StreamOutcome outcome;
    outcome.refusedStarts = refusedStarts;
    for (const auto &cycle : all) {
        ++outcome.cycles;
        outcome.withFrames += cycle->frames > 0 ? 1 : 0;
        outcome.lateCalls += cycle->lateCalls;
    }
    return outcome;
}

// One live preview of the preview cycles.
using PreviewCycle = StreamCycle;
using PreviewOutcome = StreamOutcome;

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

// Threads start previews of a shared login (channels of the device in turn,
// main and sub, half with auto connect) and stop them right after the start,
// after the first status or after the first frame, in turn. Every fourth
// cycle of a thread runs on a login of its own that is stopped with its
// preview still running.
inline PreviewOutcome runPreviewCycles(int port, const char *user, const char *password, int channels, int threads,
                                       int cyclesPerThread)
{
    Cycle shared;
    KTNetHandle login = startLogin(port, user, password, shared);
    const std::vector<std::unique_ptr<PreviewCycle>> all = makeProbes<PreviewCycle>(size_t(threads * cyclesPerThread));
    const std::vector<std::unique_ptr<Cycle>> ownLogins = makeProbes<Cycle>(all.size());
    const int refused = runOnThreads(threads, cyclesPerThread, [&](int t, int i, size_t index) {
        PreviewCycle &cycle = *all[index];
        KTNetHandle owner = login;
        const bool ownLogin = i % 4 == 3;
        if (ownLogin)
            owner = startLogin(port, user, password, *ownLogins[index]);
        PreviewStreamRecord request{};
        request.Channel = uint32_t((t + i) % channels);
        request.StreamType = uint8_t(i % 2);
        request.AutoConnect = uint32_t((t + i) % 2);
        request.FrameCallback = &onPreviewFrame;
        request.StatusCallback = &onStreamStatus;
        request.User = &cycle;
        KTNetHandle preview = KTNetStartPreviewV1(owner, &request);
        if (!preview) {
            if (ownLogin)
                KTNetConnectionStop(&owner);
            return false;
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
        return true;
    });
    KTNetConnectionStop(&login);
    // Anything still to come would arrive now.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return streamOutcome(all, refused);
}

// One asynchronous JSON set of the parameter cycles.
struct JsonSetProbe
{
    std::atomic<bool> stopped{false};
    std::atomic<int> completions{0};
    std::atomic<int> lateCompletions{0};
};

inline void onJsonSetDone(KTNetHandle, const char *, int32_t, void *user)
{
    auto *probe = static_cast<JsonSetProbe *>(user);
    if (probe->stopped)
        ++probe->lateCompletions;
    ++probe->completions;
}

struct ParamRecords
{
    std::thread::id caller;
    std::atomic<int> records{0};
    std::atomic<int> foreignThread{0};
    std::vector<unsigned char> bytes;
};

inline void onParamRecord(const void *record, void *user)
{
    auto *sink = static_cast<ParamRecords *>(user);
    if (std::this_thread::get_id() != sink->caller)
        ++sink->foreignThread;
    const auto *at = static_cast<const unsigned char *>(record);
    sink->bytes.insert(sink->bytes.end(), at, at + 132);
    ++sink->records;
}

struct ParamOutcome
{
    int queries = 0;
    int answeredQueries = 0;
    int foreignThreadRecords = 0;
    int sets = 0;
    int startedJsonSets = 0;
    int doubleCompletions = 0;
    int lateCompletions = 0;
};

// Threads query and write the main stream encoder page and start
// asynchronous JSON sets on a shared login; every third cycle also starts
// sets on a login of its own and stops it at once, so stops meet sets in
// flight. No completion may come twice or after its login's stop.
inline ParamOutcome runParamCycles(int port, const char *user, const char *password, int threads, int cyclesPerThread)
{
    Cycle shared;
    KTNetHandle login = startLogin(port, user, password, shared);
    const size_t total = size_t(threads * cyclesPerThread);
    const std::vector<std::unique_ptr<JsonSetProbe>> sharedSets = makeProbes<JsonSetProbe>(total);
    const std::vector<std::unique_ptr<JsonSetProbe>> ownSets = makeProbes<JsonSetProbe>(total);
    const std::vector<std::unique_ptr<Cycle>> ownLogins = makeProbes<Cycle>(total);
    std::atomic<int> queries{0};
    std::atomic<int> answered{0};
    std::atomic<int> foreign{0};
    std::atomic<int> sets{0};
    std::atomic<int> started{0};
    static const char kText[] = "{\"Async\":true,\"Stress\":1}";
    runOnThreads(threads, cyclesPerThread, [&](int, int i, size_t index) {
        ParamRecords sink;
        sink.caller = std::this_thread::get_id();
        ChannelMask mask{};
        mask.size = sizeof(ChannelMask);
        for (uint32_t &word : mask.bits)
            word = 0xffffffffu;
        ParamQueryHeader query{};
        query.paramId = 570;
        query.channelMask = &mask;
        query.channelRecordSize = 132;
        query.onChannelRecord = &onParamRecord;
        query.userData = &sink;
        ++queries;
        if (KTNetQueryParam(login, &query) == 1) {
            ++answered;
            ParamSetHeader set{};
            set.paramId = 570;
            set.channelRecords = sink.bytes.data();
            set.channelCount = uint32_t(sink.records);
            if (set.channelCount > 0 && KTNetSetParam(login, &set) == 1)
                ++sets;
        }
        foreign += sink.foreignThread;

        JsonSetRecord json{};
        json.paramId = 429;
        json.text = kText;
        json.textLength = uint32_t(sizeof kText - 1);
        json.onDone = &onJsonSetDone;
        json.userData = sharedSets[index].get();
        json.async = 1;
        if (KTNetAsyncStartSetParamJson(login, &json) != 0)
            ++started;

        if (i % 3 == 2) {
            KTNetHandle owner = startLogin(port, user, password, *ownLogins[index]);
            json.userData = ownSets[index].get();
            KTNetAsyncStartSetParamJson(owner, &json);
            KTNetAsyncStartSetParamJson(owner, &json);
            KTNetConnectionStop(&owner);
            ownSets[index]->stopped = true;
        }
        return true;
    });
    // The shared login's sets complete before it stops.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    KTNetConnectionStop(&login);
    for (auto &probe : sharedSets)
        probe->stopped = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ParamOutcome outcome;
    outcome.queries = queries;
    outcome.answeredQueries = answered;
    outcome.foreignThreadRecords = foreign;
    outcome.sets = sets;
    outcome.startedJsonSets = started;
    for (size_t i = 0; i < total; ++i) {
        outcome.doubleCompletions += sharedSets[i]->completions > 1 ? 1 : 0;
        outcome.doubleCompletions += ownSets[i]->completions > 2 ? 1 : 0;
        outcome.lateCompletions += sharedSets[i]->lateCompletions + ownSets[i]->lateCompletions;
    }
    return outcome;
}

} // namespace ktnetstress
