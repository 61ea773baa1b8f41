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
    const size_t total = size_t(threads * cyclesPerThread);
    std::vector<std::unique_ptr<JsonSetProbe>> sharedSets(total);
    std::vector<std::unique_ptr<JsonSetProbe>> ownSets(total);
    std::vector<std::unique_ptr<Cycle>> ownLogins(total);
    for (size_t i = 0; i < total; ++i) {
        sharedSets[i].reset(new JsonSetProbe);
        ownSets[i].reset(new JsonSetProbe);
        ownLogins[i].reset(new Cycle);
    }
    std::atomic<int> queries{0};
    std::atomic<int> answered{0};
    std::atomic<int> foreign{0};
    std::atomic<int> sets{0};
    std::atomic<int> started{0};
    static const char kText[] = "{\"Async\":true,\"Stress\":1}";
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (int i = 0; i < cyclesPerThread; ++i) {
                const size_t index = size_t(t * cyclesPerThread + i);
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
                    Cycle &own = *ownLogins[index];
                    ConnectionStartRecord ownStart = start;
                    ownStart.User = &own;
                    KTNetHandle owner = KTNetConnectionStartV1(&ownStart);
                    {
                        std::unique_lock<std::mutex> lock(own.mutex);
                        own.changed.wait_for(lock, std::chrono::seconds(10), [&] { return own.loggedIn.load(); });
                    }
                    json.userData = ownSets[index].get();
                    KTNetAsyncStartSetParamJson(owner, &json);
                    KTNetAsyncStartSetParamJson(owner, &json);
                    KTNetConnectionStop(&owner);
                    ownSets[index]->stopped = true;
                }
            }
        });
    }
    for (std::thread &worker : workers)
        worker.join();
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
