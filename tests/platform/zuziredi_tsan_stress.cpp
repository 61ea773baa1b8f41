// The ONVIF library (ZUZiredi64) under ThreadSanitizer, driven through its C
// entries against devsim's ONVIF cameras on 127.0.0.1. Worker threads log in
// (some with a wrong password, some to a port that refuses, some to a camera
// whose answers devsim spoils or delays), open and close main and sub
// streams, move the PTZ, read the device information, queue snapshots and
// stop their connections at random moments, also while logging in and while
// streams run; some connections are stopped meanwhile by another thread, by
// their own status callback or by a preview's frame callback, and some
// previews stop themselves from their frame callback. Meanwhile a searcher
// starts WS-Discovery searches and stops them early (some from their own
// result callback) or lets them run out, and the main thread raises and ends
// motion (so the pull points have events to pull), spoils the flaky camera
// and now and then reboots the camera, so connections and streams reconnect.
//
// Once KTOnvifConnectionStop, KTOnvifStopPreview or KTOnvifSearchDevStop
// returned, no callback of what it stopped (a connection's previews too) may
// run: every callback's user data is looked up in a guarded set of live
// ones, and one retired counts a late callback. Each connection is stopped
// exactly once, and each search ends with exactly one null result.
//
// Usage: zuziredi_tsan_stress [cycles per worker]. Exit code 0 when sound,
// 1 when a contract broke or nothing was exercised (logins, frames and
// search results must each have come), 2 when devsim did not start.

#include "support/devsimprocess.h"

#include <mediaframe.h>
#include <zuziredi.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace zuziredistress {

constexpr int kWorkers = 4;
const char kPassword[] = "Stress-0nvif!";
// Safety nets for a loaded machine under the sanitizer: a camera that works
// answers long before them; when one passes, the cycle simply goes on.
constexpr auto kLoginWait = std::chrono::seconds(40);
constexpr auto kFirstFrameWait = std::chrono::seconds(30);
constexpr auto kSearchEndWait = std::chrono::seconds(60);
constexpr auto kStopWait = std::chrono::seconds(120);

std::atomic<int> g_logins{0};
std::atomic<int> g_frames{0};
std::atomic<int> g_motions{0};
std::atomic<int> g_channelStates{0};
std::atomic<int> g_previewsStarted{0};
std::atomic<int> g_previewsWithFrames{0};
std::atomic<int> g_ptzTaken{0};
std::atomic<int> g_captures{0};
std::atomic<int> g_paramReads{0};
std::atomic<int> g_searches{0};
std::atomic<int> g_searchResults{0};
std::atomic<int> g_reboots{0};
std::atomic<int> g_stopsInCallbacks{0};
std::atomic<int> g_failures{0};

void fail(const char *what)
{
    ++g_failures;
    std::printf("broken: %s\n", what);
    std::fflush(stdout);
}

// Prints what took long (not a failure: a loaded machine is slow), so that
// a run that took long tells where it waited.
class SlowWatch
{
public:
    explicit SlowWatch(const char *what)
        : m_what(what)
        , m_start(std::chrono::steady_clock::now())
    {
    }
    ~SlowWatch()
    {
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now()
                                                                                  - m_start).count();
        if (took >= 3000)
            std::printf("slow: %s took %lld ms\n", m_what, static_cast<long long>(took));
    }

private:
    const char *m_what;
    std::chrono::steady_clock::time_point m_start;
};

template<typename Call>
auto timed(const char *what, Call &&call)
{
    const SlowWatch watch(what);
    return call();
}

// The user data of everything started that may call back. A callback whose
// user data is not (or no longer) in the set came late.
class LiveSet
{
public:
    void add(const void *user)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_live.insert(user);
    }
    void retire(const void *user)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_live.erase(user);
    }
    bool check(const void *user, const char *what)
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (m_live.count(user))
                return true;
        }
        ++m_late;
        if (m_late.load() <= 5)
            std::printf("late callback: %s\n", what);
        return false;
    }
    int late() const { return m_late.load(); }

private:
    std::mutex m_lock;
    std::set<const void *> m_live;
    std::atomic<int> m_late{0};
};

LiveSet g_live;

enum class Target { Good, WrongPassword, Refused, Flaky };

// What one connection's callbacks saw.
struct ConnectionProbe
{
    Target target = Target::Good;
    std::mutex lock;
    std::condition_variable changed;
    int lastStatus = -1;
    bool loggedIn = false;
    std::atomic<uint64_t> handle{0};
    // Stopped from its own status callback once logged in.
    std::atomic<bool> stopOnLogin{false};
    // Stops that returned 1 (the worker's, another thread's or a callback's):
    // exactly one per connection. Guarded by lock, as the stops under way.
    int stops = 0;
    int stopsUnderWay = 0;
    // Its previews' probes, retired with it: a stop of the connection ends
    // its previews too.
    std::vector<const void *> previews;
};

// Stops a connection from any thread, a callback's too; its probe is retired
// once a stop that ended it returned.
void stopConnection(ConnectionProbe *probe, uint64_t handle)
{
    {
        std::lock_guard<std::mutex> guard(probe->lock);
        ++probe->stopsUnderWay;
    }
    const int32_t stopped = timed("a connection stop", [&] { return KTOnvifConnectionStop(&handle); });
    if (stopped == 1) {
        g_live.retire(probe);
        std::lock_guard<std::mutex> guard(probe->lock);
        for (const void *preview : probe->previews)
            g_live.retire(preview);
    }
    if (handle != 0)
        fail("a connection's stop left its handle");
    {
        std::lock_guard<std::mutex> guard(probe->lock);
        --probe->stopsUnderWay;
        if (stopped == 1)
            ++probe->stops;
    }
    probe->changed.notify_all();
}

// Waits until no stop of the connection is under way: one that took the
// connection (and so made the others return 0) may still be running on a
// callback's thread. True when it was stopped exactly once.
bool stoppedOnce(ConnectionProbe *probe)
{
    std::unique_lock<std::mutex> guard(probe->lock);
    if (!probe->changed.wait_for(guard, kStopWait, [probe] { return probe->stopsUnderWay == 0; }))
        fail("a connection's stop never returned");
    return probe->stops == 1;
}

struct PreviewProbe
{
    uint32_t channel = 0;
    uint8_t stream = 0;
    std::mutex lock;
    std::condition_variable changed;
    int frames = 0;
    std::vector<int> statuses;
    // Stopped from its own frame callback: the preview alone, or its
    // connection (owner set).
    uint64_t connection = 0;
    std::atomic<int32_t> stopInCallback{0};
    ConnectionProbe *owner = nullptr;
};

struct SearchProbe
{
    std::mutex lock;
    std::condition_variable changed;
    int results = 0;
    int ends = 0;
    int afterEnd = 0;
    // Stopped from its own result callback (its null result then comes
    // inside that stop).
    std::atomic<uint64_t> stopInCallback{0};
};

// Every probe lives until the program ends, so that a late callback finds
// memory it may touch and is only counted.
template<typename T>
class Pool
{
public:
    T *make()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_items.emplace_back(new T);
        return m_items.back().get();
    }

private:
    std::mutex m_lock;
    std::vector<std::unique_ptr<T>> m_items;
};

Pool<ConnectionProbe> g_connections;
Pool<PreviewProbe> g_previews;
Pool<SearchProbe> g_searchProbes;

// Ports the search results may name: the two cameras' device services.
std::atomic<int> g_camPort{0};
std::atomic<int> g_flakyPort{0};

void onStatus(int32_t code, void *user)
{
    if (!g_live.check(user, "connection status"))
        return;
    auto *probe = static_cast<ConnectionProbe *>(user);
    switch (code) {
    case KTONVIF_STATUS_CONNECTING:
    case KTONVIF_STATUS_UNREACHABLE:
    case KTONVIF_STATUS_LOST:
    case KTONVIF_STATUS_NOT_ONVIF:
    case KTONVIF_STATUS_AUTH_FAILED:
        break;
    case KTONVIF_STATUS_LOGGED_IN:
        ++g_logins;
        if (probe->target == Target::WrongPassword || probe->target == Target::Refused)
            fail("a login that cannot succeed reported status 101");
        if (probe->handle.load() != 0 && probe->stopOnLogin.exchange(false)) {
            ++g_stopsInCallbacks;
            stopConnection(probe, probe->handle.load());
            return;
        }
        break;
    default:
        fail("a connection reported an unknown status");
    }
    {
        std::lock_guard<std::mutex> guard(probe->lock);
        probe->lastStatus = code;
        if (code == KTONVIF_STATUS_LOGGED_IN)
            probe->loggedIn = true;
    }
    probe->changed.notify_all();
}

void onMessage(uint16_t type, const void *bytes, uint32_t length, void *user)
{
    if (!g_live.check(user, "connection message"))
        return;
    if (type == KTONVIF_MSG_MOTION) {
        onvif_motion_alarm alarm{};
        if (!bytes || length < 16)
            fail("a motion message without its record");
        else
            std::memcpy(&alarm, bytes, std::min<size_t>(length, sizeof alarm));
        if (alarm.channel < 0 || alarm.channel > 1 || (alarm.status != 0 && alarm.status != 1))
            fail("a motion message of an unknown channel or state");
        ++g_motions;
    } else if (type == KTONVIF_MSG_CHANNEL_STATUS) {
        if (!bytes || length == 0 || std::memchr(bytes, '{', length) != bytes)
            fail("a channel status message that is not JSON");
        ++g_channelStates;
    } else {
        fail("a message of an unknown type");
    }
}

void onFrame(const void *bytes, uint32_t length, void *user)
{
    if (!g_live.check(user, "preview frame"))
        return;
    auto *probe = static_cast<PreviewProbe *>(user);
    // A whole media frame of the preview's own stream and channel (1-based).
    devsim::MediaFrameHeader header;
    const char *payload = nullptr;
    if (!bytes || !devsim::parseMediaFrame(static_cast<const char *>(bytes), length, &header, &payload))
        fail("a frame that is not a media frame");
    else if (header.stream != probe->stream || header.channel != probe->channel + 1 || header.payloadLength == 0)
        fail("a frame of another stream or channel");
    ++g_frames;
    int frames = 0;
    {
        std::lock_guard<std::mutex> guard(probe->lock);
        frames = ++probe->frames;
    }
    if (frames == 1) {
        ++g_previewsWithFrames;
        probe->changed.notify_all();
    }
    if (const int32_t handle = probe->stopInCallback.exchange(0)) {
        ++g_stopsInCallbacks;
        if (probe->owner) {
            stopConnection(probe->owner, probe->owner->handle.load());
        } else if (KTOnvifStopPreview(probe->connection, handle) == 1) {
            // Else the connection was being stopped, and the preview with it.
            g_live.retire(probe);
        }
    }
}

void onPreviewStatus(int32_t code, void *user)
{
    if (!g_live.check(user, "preview status"))
        return;
    switch (code) {
    case KTONVIF_PREVIEW_OPENING:
    case KTONVIF_PREVIEW_OPENED:
    case KTONVIF_PREVIEW_OPEN_FAILED:
    case KTONVIF_PREVIEW_CLOSED:
    case KTONVIF_PREVIEW_FIRST_FRAME:
        break;
    case KTONVIF_PREVIEW_NO_AUTHORITY:
        fail("the stream refused the connection's own credentials");
        break;
    default:
        fail("a preview reported an unknown status");
    }
    auto *probe = static_cast<PreviewProbe *>(user);
    std::lock_guard<std::mutex> guard(probe->lock);
    probe->statuses.push_back(code);
}

int32_t onSearchResult(const onvif_search_result *result, void *user)
{
    if (!g_live.check(user, "search result"))
        return 0;
    auto *probe = static_cast<SearchProbe *>(user);
    if (result) {
        const int port = int(result->mediaPort);
        if (std::strcmp(result->ip, "127.0.0.1") != 0 || (port != g_camPort.load() && port != g_flakyPort.load()))
            fail("a search result that is none of the cameras");
    }
    {
        std::lock_guard<std::mutex> guard(probe->lock);
        if (probe->ends > 0)
            ++probe->afterEnd;
        if (result)
            ++probe->results;
        else
            ++probe->ends;
    }
    if (!result) {
        probe->changed.notify_all();
    } else if (uint64_t handle = probe->stopInCallback.exchange(0)) {
        ++g_stopsInCallbacks;
        KTOnvifSearchDevStop(&handle);
        g_live.retire(probe);
    }
    return 0;
}

// A free port on 127.0.0.1 that refuses connections: bound, never listening.
class RefusingPort
{
public:
    RefusingPort()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (m_socket >= 0 && ::bind(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
            && ::getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &size) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~RefusingPort()
    {
        if (m_socket >= 0)
            ::close(m_socket);
    }
    int port() const { return m_port; }

private:
    int m_socket = -1;
    int m_port = 0;
};

struct Targets
{
    int camPort = 0;
    int flakyPort = 0;
    int refusedPort = 0;
    std::string folder;  // for the snapshots
};

void sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Starts a connection to target; 0 when the library refused the start.
uint64_t startConnection(ConnectionProbe *probe, const Targets &targets, Target target)
{
    probe->target = target;
    const char *password = target == Target::WrongPassword ? "Stress-0nvif?" : kPassword;
    onvif_connect_info info{};
    info.address = "127.0.0.1";
    info.port = target == Target::Refused ? targets.refusedPort
              : target == Target::Flaky   ? targets.flakyPort
                                          : targets.camPort;
    info.user = "admin";
    info.password = password;
    info.userData = probe;
    info.messageEnabled = 1;
    info.messageCallback = onMessage;
    info.statusEnabled = 1;
    info.statusCallback = onStatus;
    g_live.add(probe);
    const uint64_t handle = timed("a connection start", [&] { return KTOnvifConnectionStart(&info); });
    if (!handle) {
        g_live.retire(probe);
        fail("a connection start was refused");
    }
    return handle;
}

// Waits for the login's outcome: true once logged in; false when the login
// failed for good (wrong password, refused port, not an ONVIF answer) or the
// safety net passed.
bool waitForLogin(ConnectionProbe *probe, std::chrono::steady_clock::duration limit)
{
    std::unique_lock<std::mutex> guard(probe->lock);
    const SlowWatch watch("the wait for a login");
    probe->changed.wait_for(guard, limit, [probe] {
        return probe->loggedIn || probe->lastStatus == KTONVIF_STATUS_AUTH_FAILED
            || probe->lastStatus == KTONVIF_STATUS_UNREACHABLE || probe->lastStatus == KTONVIF_STATUS_NOT_ONVIF;
    });
    return probe->loggedIn;
}

struct RunningPreview
{
    int32_t handle = 0;
    PreviewProbe *probe = nullptr;
};

// One connection as a worker uses it. In some cycles another thread stops
// it at a random moment while the worker goes on: the library's calls then
// meet a stop under way or a handle already gone, and may be refused.
struct Session
{
    uint64_t handle = 0;
    ConnectionProbe *probe = nullptr;
    bool shared = false;
    uint32_t channels = 2;  // of the camera it logs in to
    std::vector<RunningPreview> previews;  // stopped with the connection

    // The other thread's stop comes at a random moment or, when it races a
    // preview's stop, as soon as the worker begins to stop one.
    bool raceAPreviewStop = false;
    std::mutex raceLock;
    std::condition_variable raceStarts;
    bool previewStopBegins = false;

    void beginPreviewStop()
    {
        if (!raceAPreviewStop)
            return;
        {
            std::lock_guard<std::mutex> guard(raceLock);
            previewStopBegins = true;
        }
        raceStarts.notify_all();
    }
    void waitForRace(int ms)
    {
        std::unique_lock<std::mutex> guard(raceLock);
        raceStarts.wait_for(guard, std::chrono::milliseconds(ms), [this] { return previewStopBegins; });
    }

    // How long the worker waits for what it waits for: a stop from the other
    // thread may mean it never comes.
    std::chrono::steady_clock::duration limit(std::chrono::steady_clock::duration alone) const
    {
        return shared ? std::chrono::steady_clock::duration(std::chrono::milliseconds(500)) : alone;
    }
};

void startPreview(Session &session, std::mt19937 &random, RunningPreview &preview)
{
    preview.probe = g_previews.make();
    preview.probe->channel = uint32_t(random() % session.channels);
    preview.probe->stream = uint8_t(random() % 2);
    onvif_preview_info info{};
    info.channel = preview.probe->channel;
    info.streamType = preview.probe->stream;
    info.autoConnect = 1;
    info.frameCallback = onFrame;
    info.statusCallback = onPreviewStatus;
    info.user = preview.probe;
    g_live.add(preview.probe);
    {
        std::lock_guard<std::mutex> guard(session.probe->lock);
        session.probe->previews.push_back(preview.probe);
    }
    preview.handle = timed("a preview start", [&] { return KTOnvifStartPreview(session.handle, &info); });
    if (preview.handle == 0) {
        g_live.retire(preview.probe);  // nothing of it may call back
        if (!session.shared)
            fail("a preview of a logged-in connection could not start");
    } else {
        ++g_previewsStarted;
    }
}

void waitForFirstFrame(const Session &session, PreviewProbe *probe)
{
    std::unique_lock<std::mutex> guard(probe->lock);
    const SlowWatch watch("the wait for a first frame");
    if (!probe->changed.wait_for(guard, session.limit(kFirstFrameWait), [probe] { return probe->frames > 0; })
        && !session.shared) {
        std::string seen;
        for (int code : probe->statuses)
            seen += ' ' + std::to_string(code);
        std::printf("no first frame of channel %u stream %u; statuses:%s\n", probe->channel, probe->stream, seen.c_str());
    }
}

void stopPreview(Session &session, RunningPreview &preview)
{
    session.beginPreviewStop();
    if (timed("a preview stop", [&] { return KTOnvifStopPreview(session.handle, preview.handle); }) == 1) {
        g_live.retire(preview.probe);
    } else if (session.shared) {
        session.previews.push_back(preview);  // ended by the connection's stop
    } else {
        fail("a running preview could not be stopped");
        session.previews.push_back(preview);
    }
}

void moveCamera(const Session &session, std::mt19937 &random)
{
    static const int32_t kCommands[] = {KTONVIF_PTZ_UP,       KTONVIF_PTZ_LEFT,       KTONVIF_PTZ_DOWN_RIGHT,
                                        KTONVIF_PTZ_ZOOM_IN,  KTONVIF_PTZ_FOCUS_FAR,  KTONVIF_PTZ_PRESET_CALL};
    const int32_t command = kCommands[random() % (sizeof kCommands / sizeof kCommands[0])];
    onvif_ptz_param param{};
    param.channel = int32_t(random() % session.channels);
    param.speed = 1 + int32_t(random() % 10);
    param.stopOrPreset = command == KTONVIF_PTZ_PRESET_CALL ? 1 + int32_t(random() % 3) : 0;
    if (timed("a PTZ command", [&] { return KTOnvifPTZControl(session.handle, command, &param); }) != 0)
        ++g_ptzTaken;
    if (command != KTONVIF_PTZ_PRESET_CALL) {
        param.stopOrPreset = 1;
        KTOnvifPTZControl(session.handle, command, &param);
    }
}

void queueCapture(const Session &session, const Targets &targets, int worker, int cycle, std::mt19937 &random)
{
    onvif_capture_info info{};
    info.channel = uint32_t(random() % session.channels);
    info.format = 8;
    std::snprintf(info.fileName, sizeof info.fileName, "%s/snap-%d-%d.jpg", targets.folder.c_str(), worker, cycle);
    if (KTOnvifAsyncCapture(session.handle, &info) > 0)
        ++g_captures;
}

// A parameter page's record comes to its callback on the caller's thread,
// before the query returns.
struct ParamRead
{
    std::thread::id caller = std::this_thread::get_id();
    int records = 0;
    bool elsewhere = false;
};

void onParamRecord(const void *record, void *user)
{
    auto *read = static_cast<ParamRead *>(user);
    ++read->records;
    if (std::this_thread::get_id() != read->caller)
        read->elsewhere = true;
    uint32_t size = 0;
    if (record)
        std::memcpy(&size, record, sizeof size);
    if (size != sizeof(onvif_base_param))
        fail("a base page record of another size");
}

void readBasePage(const Session &session)
{
    ParamRead read;
    onvif_query_request request{};
    request.paramId = KTONVIF_PARAM_BASE;
    request.baseCallback = onParamRecord;
    request.user = &read;
    const int32_t result = timed("a parameter query", [&] { return KTOnvifQueryParam(session.handle, &request); });
    if (read.elsewhere)
        fail("a parameter record came on another thread");
    if (read.records != (result == 1 ? 1 : 0))
        fail("a parameter query's record did not come exactly once with its success");
    if (result == 1)
        ++g_paramReads;
}

// What a client does with a logged-in camera: device information, a
// parameter page, PTZ, a snapshot, and previews stopped at once, at a random moment, after
// their first frame, or left to the connection's stop.
void useCamera(Session &session, const Targets &targets, int index, int cycle, std::mt19937 &random)
{
    onvif_device_info info{};
    if (!KTOnvifGetDevInfo(session.handle, &info, int32_t(sizeof info))) {
        if (!session.shared)
            fail("no device information after the login");
    } else if (info.channelNum != session.channels) {
        fail("the device information names another number of channels");
    }
    if (random() % 3 == 0)
        readBasePage(session);
    if (random() % 2)
        moveCamera(session, random);
    if (random() % 3 == 0)
        queueCapture(session, targets, index, cycle, random);
    const int count = 1 + int(random() % 3);
    for (int i = 0; i < count; ++i) {
        RunningPreview preview;
        startPreview(session, random, preview);
        if (preview.handle == 0)
            continue;
        switch (random() % 5) {
        case 0: // before the first frame
            stopPreview(session, preview);
            break;
        case 1: // at a random moment
            sleepMs(int(random() % 300));
            stopPreview(session, preview);
            break;
        case 2: // after the first frame
            waitForFirstFrame(session, preview.probe);
            sleepMs(int(random() % 100));
            stopPreview(session, preview);
            break;
        case 3: // left running until the connection stops
            session.previews.push_back(preview);
            break;
        default: // stopped from its own frame callback, alone or with its connection
            preview.probe->connection = session.handle;
            if (random() % 3 == 0) {
                preview.probe->owner = session.probe;
                session.shared = true;
            }
            preview.probe->stopInCallback = preview.handle;
            session.previews.push_back(preview);
            if (random() % 2)
                waitForFirstFrame(session, preview.probe);
        }
    }
    if (!session.previews.empty() && random() % 2)
        waitForFirstFrame(session, session.previews.front().probe);
    if (random() % 2 == 0)
        moveCamera(session, random);
}

// One worker's connections, each a random walk through what a client does
// with a camera, ended at a random moment.
void worker(int index, int cycles, const Targets &targets)
{
    std::mt19937 random{uint32_t(4711 + index)};
    for (int cycle = 0; cycle < cycles; ++cycle) {
        const unsigned pick = random() % 10;
        const Target target = pick == 0 ? Target::WrongPassword
                            : pick == 1 ? Target::Refused
                            : pick == 2 ? Target::Flaky
                                        : Target::Good;
        Session session;
        session.probe = g_connections.make();
        session.channels = target == Target::Flaky ? 1 : 2;
        session.handle = startConnection(session.probe, targets, target);
        if (!session.handle)
            continue;
        session.probe->handle = session.handle;
        // Who else may stop it: another thread at a random moment, or its
        // own status callback at the login.
        const unsigned stoppers = random() % 8;
        session.shared = stoppers < 3;
        std::thread stopper;
        if (stoppers < 2) {
            session.raceAPreviewStop = stoppers == 1;
            stopper = std::thread([&session, delay = int(random() % 400)] {
                if (session.raceAPreviewStop)
                    session.waitForRace(4 * delay);
                else
                    sleepMs(delay);
                stopConnection(session.probe, session.handle);
            });
        } else if (stoppers == 2) {
            session.probe->stopOnLogin = true;
        }
        const unsigned plan = random() % 8;
        if (plan == 0) {
            // Stopped while it logs in.
            sleepMs(int(random() % 20));
        } else if (target != Target::Good && plan < 4) {
            sleepMs(int(random() % 150));
        } else if (waitForLogin(session.probe, session.limit(kLoginWait))) {
            useCamera(session, targets, index, cycle, random);
        }
        if (random() % 2)
            sleepMs(int(random() % 50));
        stopConnection(session.probe, session.handle);
        if (stopper.joinable())
            stopper.join();
        if (!stoppedOnce(session.probe))
            fail("a connection was not stopped exactly once");
        for (RunningPreview &preview : session.previews)
            g_live.retire(preview.probe);
    }
}

// Searches, each stopped early or left to run out; every one ends with
// exactly one null result, before its stop returns.
void searcher(const std::atomic<bool> &done)
{
    std::mt19937 random{815};
    while (!done.load()) {
        SearchProbe *probe = g_searchProbes.make();
        g_live.add(probe);
        onvif_search_start start{};
        start.callback = onSearchResult;
        start.user = probe;
        uint64_t handle = KTOnvifSearchDevStart(&start);
        if (!handle) {
            g_live.retire(probe);
            fail("a search could not start");
            sleepMs(50);
            continue;
        }
        ++g_searches;
        const unsigned plan = random() % 4;
        if (plan == 0) {
            sleepMs(int(random() % 200));
        } else {
            if (plan == 3)
                probe->stopInCallback = handle;
            std::unique_lock<std::mutex> guard(probe->lock);
            const SlowWatch watch("the wait for a search's end");
            probe->changed.wait_for(guard, kSearchEndWait, [probe] { return probe->ends > 0; });
        }
        timed("a search stop", [&] { return KTOnvifSearchDevStop(&handle); });
        g_live.retire(probe);
        std::lock_guard<std::mutex> guard(probe->lock);
        g_searchResults += probe->results;
        if (probe->ends != 1)
            fail("a search did not end with exactly one null result");
        if (probe->afterEnd != 0)
            fail("a search reported after its null result");
    }
}

QJsonObject camera(const QString &id, int channels, const QJsonArray &users)
{
    const QJsonObject media{{"main", QJsonObject{{"codec", "h264"}, {"width", 160}, {"height", 96}, {"bitrate", 100000}}},
                            {"sub", QJsonObject{{"codec", "h264"}, {"width", 96}, {"height", 64}, {"bitrate", 60000}}},
                            {"fps", 10},
                            {"loop_seconds", 4}};
    return QJsonObject{{"id", id},
                       {"vendor", "onvif"},
                       {"class", "ipc"},
                       {"channels", channels},
                       {"media", media},
                       {"onvif", QJsonObject{{"rtsp_port", 0}, {"reboot_ms", 300}, {"discovery_port", 0}}},
                       {"users", users}};
}

int discoveryPort(DevsimProcess &devsim)
{
    const QJsonObject ports = devsim.control(QJsonObject{{"cmd", "ports"}});
    for (const QJsonValue &device : ports.value(QLatin1String("devices")).toArray()) {
        const QJsonObject entry = device.toObject();
        if (entry.value(QLatin1String("id")).toString() == QLatin1String("cam"))
            return entry.value(QLatin1String("onvif_discovery")).toInt();
    }
    return 0;
}

} // namespace zuziredistress

int main(int argc, char **argv)
{
    using namespace zuziredistress;
    QCoreApplication app(argc, argv);
    const int cycles = argc > 1 ? std::max(1, std::atoi(argv[1])) : 8;

    const QJsonArray users{QJsonObject{{"name", "admin"}, {"password", kPassword}, {"level", "admin"}}};
    DevsimProcess devsim;
    devsim.setExtraArguments({QStringLiteral("--preencode")});
    if (!devsim.start(QJsonObject{{"devices", QJsonArray{camera("cam", 2, users), camera("flaky", 1, users)}}},
                      300000)) {
        std::fprintf(stderr, "devsim did not start: %s\n", qPrintable(devsim.errorText()));
        return 2;
    }
    QTemporaryDir folder;
    RefusingPort refusing;
    Targets targets;
    targets.camPort = devsim.httpPort(QStringLiteral("cam"));
    targets.flakyPort = devsim.httpPort(QStringLiteral("flaky"));
    targets.refusedPort = refusing.port();
    targets.folder = folder.path().toStdString();
    const int probePort = discoveryPort(devsim);
    if (!folder.isValid() || targets.camPort <= 0 || targets.flakyPort <= 0 || targets.refusedPort <= 0
        || probePort <= 0) {
        std::fprintf(stderr, "devsim's ports or a free port could not be had\n");
        return 2;
    }
    g_camPort = targets.camPort;
    g_flakyPort = targets.flakyPort;

    // The library's settings: probes to devsim's discovery port only, short
    // searches (some run out while the searcher waits), quick reconnects and
    // short event pulls.
    const std::string ini = targets.folder + "/ZUZiredi.ini";
    if (FILE *file = std::fopen(ini.c_str(), "w")) {
        std::fprintf(file,
                     "probe_target=127.0.0.1:%d\nsearch_time_ms=800\nconnect_timeout_ms=5000\n"
                     "io_timeout_ms=8000\nreconnect_ms=200\nevent_pull_s=1\n",
                     probePort);
        std::fclose(file);
    }
    ::setenv("ZELVO_ZUZIREDI_INI", ini.c_str(), 1);
    KTOnvifInit();

    // The main thread's own connection, which reboots the camera; left
    // running for KTOnvifRelease to end.
    ConnectionProbe *rebooter = g_connections.make();
    uint64_t rebooterHandle = startConnection(rebooter, targets, Target::Good);

    std::atomic<bool> workersDone{false};
    std::atomic<bool> searchesDone{false};
    std::vector<std::thread> workers;
    for (int i = 0; i < kWorkers; ++i)
        workers.emplace_back(worker, i, cycles, std::cref(targets));
    std::thread search(searcher, std::cref(searchesDone));
    std::thread finisher([&workers, &workersDone] {
        for (std::thread &thread : workers)
            thread.join();
        workersDone = true;
    });

    // Meanwhile motion comes and goes on the camera's channels, the flaky
    // camera's device information is refused, delayed or spoilt by turns,
    // and the camera reboots now and then.
    const QJsonObject spoils[] = {QJsonObject{{"none", true}}, QJsonObject{{"fault", "ter:ActionNotSupported"}},
                                  QJsonObject{{"delay_ms", 400}}, QJsonObject{{"http_status", 503}}};
    int tick = 0;
    while (!workersDone.load()) {
        ++tick;
        devsim.setChannel(QStringLiteral("cam"), tick % 2, QJsonObject{{"motion", (tick / 2) % 2 == 0}});
        devsim.setChannel(QStringLiteral("flaky"), 0, QJsonObject{{"motion", tick % 2 == 0}});
        if (tick % 10 == 0) {
            QJsonObject command = spoils[(tick / 10) % 4];
            command.insert("cmd", "onvif-fail");
            command.insert("device", "flaky");
            command.insert("operation", "GetDeviceInformation");
            devsim.control(command);
        }
        if (tick % 20 == 5 && rebooterHandle) {
            onvif_set_request reboot{};
            reboot.paramId = KTONVIF_PARAM_REBOOT;
            if (KTOnvifSetParam(rebooterHandle, &reboot) == 1)
                ++g_reboots;
        }
        QThread::msleep(100);
    }
    finisher.join();
    searchesDone = true;
    search.join();
    KTOnvifRelease();
    g_live.retire(rebooter);
    devsim.stop();

    std::printf("logins %d, frames %d (previews %d, with frames %d), motion messages %d, channel states %d, "
                "PTZ commands taken %d, base pages read %d, snapshots queued %d, reboots %d, "
                "stops from callbacks %d, searches %d, results %d, late callbacks %d\n",
                g_logins.load(), g_frames.load(), g_previewsStarted.load(), g_previewsWithFrames.load(),
                g_motions.load(), g_channelStates.load(), g_ptzTaken.load(), g_paramReads.load(), g_captures.load(),
                g_reboots.load(), g_stopsInCallbacks.load(), g_searches.load(), g_searchResults.load(), g_live.late());
    bool sound = g_failures.load() == 0 && g_live.late() == 0;
    if (g_logins.load() == 0 || g_frames.load() == 0 || g_searchResults.load() == 0) {
        std::printf("nothing was exercised\n");
        sound = false;
    }
    return sound ? 0 : 1;
}
