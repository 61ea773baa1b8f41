// The network library fake's LAN searches, network changes and P2P tunnels.
#include "support/fakektnet.h"

#include "support/callbackthread.h"

#include <ktnet/ktnet.h>

#include <map>
#include <mutex>

namespace {

// The one state shared by the test-side functions and the C calls below. dataMutex guards the
// fields; where both mutexes are held, deliveryMutex is taken first, in the delivery task as in
// the stop, since opposite orders could deadlock.
class FakeLanState : public CallbackThread
{
public:
    // Stops the thread here, because the members below are destroyed before the base class
    // destructor runs and a task still running would use them.
    ~FakeLanState() { stop(); }

    std::mutex dataMutex;
    QVector<fakektnet::Call> calls;
    int32_t searchResult = 1;
    int32_t newDevInfoResult = 1;
    KTNetSearchDevCallback searchCallback = nullptr;
    void *searchUser = nullptr;
    struct Tunnel
    {
        P2PTunnelRecord request{};
        bool stopped = false;
    };
    // Entries stay after a stop, marked as stopped, until resetLan clears them.
    std::map<KTNetHandle, Tunnel> tunnels;
    KTNetHandle nextTunnel = 4001;
    // -1 means nothing is scripted; 0 makes the next start fail. One start uses it up.
    KTNetHandle scriptedTunnel = -1;
    KTNetHandle lastTunnel = 0;
    // Held while a tunnel's callback runs, so that its stop waits for it.
    std::mutex deliveryMutex;
};

FakeLanState &lanFake()
{
    static FakeLanState state;
    return state;
}

// Takes dataMutex itself, so callers must have released it: a std::mutex cannot be locked twice by
// one thread.
void recordLanCall(const char *function, const void *record, std::size_t size, int64_t value,
                   const QByteArrayList &texts = {})
{
    const fakektnet::Call call = fakektnet::makeCall(function, 0, record, size, value, texts);
    const std::lock_guard<std::mutex> guard(lanFake().dataMutex);
    lanFake().calls.append(call);
}

int32_t startSearch(const char *function, const void *record, std::size_t size, KTNetSearchDevCallback callback,
                    void *user)
{
    FakeLanState &state = lanFake();
    int32_t result = 0;
    {
        const std::lock_guard<std::mutex> guard(state.dataMutex);
        result = state.searchResult;
        // Only a search that succeeds replaces the callback; with a scripted result of 0 the one
        // of an earlier search stays in place.
        if (result) {
            state.searchCallback = callback;
            state.searchUser = user;
        }
    }
    recordLanCall(function, record, size, result);
    return result;
}

} // namespace

namespace fakektnet {

void resetLan()
{
    // Waits before locking: queued tasks need dataMutex, so a wait with it held would not end.
    lanFake().waitIdle();
    const std::lock_guard<std::mutex> guard(lanFake().dataMutex);
    FakeLanState &state = lanFake();
    state.calls.clear();
    state.searchResult = 1;
    state.newDevInfoResult = 1;
    state.searchCallback = nullptr;
    state.searchUser = nullptr;
    state.tunnels.clear();
    state.nextTunnel = 4001;
    state.scriptedTunnel = -1;
    state.lastTunnel = 0;
}

QVector<Call> lanCalls()
{
    const std::lock_guard<std::mutex> guard(lanFake().dataMutex);
    return lanFake().calls;
}

void setLanSearchResult(int32_t result)
{
    const std::lock_guard<std::mutex> guard(lanFake().dataMutex);
    lanFake().searchResult = result;
}

void setNewDevInfoResult(int32_t result)
{
    const std::lock_guard<std::mutex> guard(lanFake().dataMutex);
    lanFake().newDevInfoResult = result;
}

int32_t deliverLanSearchRecord(const QByteArray &record)
{
    FakeLanState &state = lanFake();
    KTNetSearchDevCallback callback = nullptr;
    void *user = nullptr;
    {
        const std::lock_guard<std::mutex> guard(state.dataMutex);
        callback = state.searchCallback;
        user = state.searchUser;
    }
    if (!callback)
        return -1;
    int32_t answer = -1;
    // The task writes to locals by reference, which holds only because waitIdle comes before the
    // return. An empty record reaches the callback as a null pointer with size 0. The result is
    // the callback's own answer, or -1 when no search has registered one.
    state.post([&] {
        answer = callback(record.isEmpty() ? nullptr : reinterpret_cast<const LanSearchDeviceRecord *>(record.constData()),
                          user, int32_t(record.size()), 0);
    });
    state.waitIdle();
    return answer;
}

void setTunnelStartResult(KTNetHandle tunnel)
{
    const std::lock_guard<std::mutex> guard(lanFake().dataMutex);
    lanFake().scriptedTunnel = tunnel;
}

KTNetHandle lastTunnelHandle()
{
    const std::lock_guard<std::mutex> guard(lanFake().dataMutex);
    return lanFake().lastTunnel;
}

// An unknown handle, 0 included, counts as stopped.
bool tunnelStopped(KTNetHandle tunnel)
{
    const std::lock_guard<std::mutex> guard(lanFake().dataMutex);
    const auto found = lanFake().tunnels.find(tunnel);
    return found == lanFake().tunnels.end() || found->second.stopped;
}

void postTunnelState(int32_t state, int32_t port)
{
    FakeLanState &fake = lanFake();
    fake.post([&fake, state, port] {
        const std::lock_guard<std::mutex> delivery(fake.deliveryMutex);
        P2PTunnelRecord request;
        {
            const std::lock_guard<std::mutex> guard(fake.dataMutex);
            // The tunnel is looked up when the task runs, not when it is posted: if 4002 is
            // started after 4001 in between, 4002 gets the state. A stopped tunnel gets nothing.
            const auto found = fake.tunnels.find(fake.lastTunnel);
            if (found == fake.tunnels.end() || found->second.stopped)
                return;
            // Copied so that the callback runs without dataMutex and can itself make calls that
            // lock it, such as lastTunnelHandle.
            request = found->second.request;
        }
        P2PTunnelStateRecord record{};
        record.State = state;
        record.Port = port;
        record.User = request.User;
        if (request.StateCallback)
            request.StateCallback(&record);
    });
}

void deliverTunnelState(int32_t state, int32_t port)
{
    postTunnelState(state, port);
    lanFake().waitIdle();
}

} // namespace fakektnet

extern "C" {

int32_t KTNetSearchDev(const LanSearchRecord *search)
{
    if (!search)
        return 0;
    return startSearch("KTNetSearchDev", search, sizeof *search, search->Callback, search->User);
}

int32_t KTNetSearchDevPoint2Point(const LanSearchRangeRecord *search)
{
    if (!search)
        return 0;
    return startSearch("KTNetSearchDevPoint2Point", search, sizeof *search, search->Callback, search->User);
}

int32_t KTNetSetNewDevInfoEx(const NewDevInfoRecord *info)
{
    int32_t result = 0;
    {
        const std::lock_guard<std::mutex> guard(lanFake().dataMutex);
        result = lanFake().newDevInfoResult;
    }
    // A null info is still logged, with size 0, though the call then returns 0.
    recordLanCall("KTNetSetNewDevInfoEx", info, info ? sizeof *info : 0, result);
    return info ? result : 0;
}

KTNetHandle KTNetStartP2PTunnel(const P2PTunnelRecord *tunnel)
{
    if (!tunnel)
        return 0;
    FakeLanState &state = lanFake();
    KTNetHandle handle = 0;
    {
        const std::lock_guard<std::mutex> guard(state.dataMutex);
        if (state.scriptedTunnel >= 0) {
            handle = state.scriptedTunnel;
            state.scriptedTunnel = -1;
        } else {
            handle = state.nextTunnel++;
        }
        // A scripted 0 stores no tunnel and leaves lastTunnel alone, yet the start is logged
        // below. Unscripted starts give 4001, 4002 and so on.
        if (handle) {
            state.tunnels[handle] = FakeLanState::Tunnel{*tunnel, false};
            state.lastTunnel = handle;
        }
    }
    const QByteArrayList texts{tunnel->Address ? QByteArray(tunnel->Address) : QByteArray("(null)"),
                               tunnel->DdnsServer ? QByteArray(tunnel->DdnsServer) : QByteArray("(null)")};
    recordLanCall("KTNetStartP2PTunnel", tunnel, sizeof *tunnel, handle, texts);
    return handle;
}

int32_t KTNetStopP2PTunnel(KTNetHandle *tunnel)
{
    if (!tunnel)
        return -1;
    FakeLanState &state = lanFake();
    bool known = false;
    {
        // Waits for a running callback, then marks the tunnel while no delivery can begin, so its
        // callback is not called after the stop returns.
        const std::lock_guard<std::mutex> delivery(state.deliveryMutex);
        const std::lock_guard<std::mutex> guard(state.dataMutex);
        const auto found = state.tunnels.find(*tunnel);
        if (found != state.tunnels.end() && !found->second.stopped) {
            found->second.stopped = true;
            known = true;
        }
    }
    // Logged before the handle is cleared, so that the log holds the stopped one. Stopping the
    // same tunnel twice gives 0, then -1.
    recordLanCall("KTNetStopP2PTunnel", nullptr, 0, *tunnel);
    *tunnel = 0;
    return known ? 0 : -1;
}

} // extern "C"
