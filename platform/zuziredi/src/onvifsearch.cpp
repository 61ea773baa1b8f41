#include "onvifconfig.h"
#include "onvifdiscovery.h"

#include <zuziredi.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <system_error>
#include <thread>

namespace zuziredi {

namespace {

// How long the search thread waits for a datagram before it looks at its
// stop flag again: the most a stop waits for the thread.
constexpr int kSearchSliceMs = 50;
// Cameras one search reports at most; answers beyond are ignored.
constexpr size_t kSearchMaxCameras = 256;

// One search: its probe, its thread and the caller's callback. The thread
// makes every callback, including the one null result that ends the search;
// a stop made inside a callback (on that thread) delivers the null itself.
struct RunningSearch
{
    RunningSearch(KTOnvifSearchCallback callback, void *user, LibraryConfig config)
        : callback(callback)
        , user(user)
        , config(std::move(config))
    {
    }

    // The null result, once. Only ever called on the search's thread.
    void end()
    {
        if (ended)
            return;
        ended = true;
        callback(nullptr, user);
    }

    const KTOnvifSearchCallback callback;
    void *const user;
    const LibraryConfig config;
    DiscoveryProbe probe;
    std::atomic<bool> stopRequested{false};
    bool ended = false;
    std::thread thread;
};

// The searches that have not ended or been stopped, by handle. Whoever takes
// a search out of it owns its thread: a stop joins it, a search that ends by
// itself detaches its own. Never destroyed, so that a search still running
// when the program exits does not meet a destroyed registry.
struct SearchRegistry
{
    std::mutex mutex;
    std::map<uint64_t, std::shared_ptr<RunningSearch>> searches;
    uint64_t lastHandle = 0;
};

SearchRegistry &searchRegistry()
{
    static SearchRegistry *const instance = new SearchRegistry;
    return *instance;
}

void runSearchThread(const std::shared_ptr<RunningSearch> &search, uint64_t handle)
{
    if (search->probe.send(search->config.probeHost, search->config.probePort)) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(search->config.searchTimeMs);
        // A camera that answers twice (two interfaces, a repeated probe) is
        // reported once: by its endpoint reference and by its address.
        std::set<std::string> endpoints;
        std::set<std::string> addresses;
        const DiscoveryProbe::MatchHandler found = [&](const onvif_search_result &result, const std::string &endpoint) {
            if (search->stopRequested.load() || search->ended || endpoints.size() >= kSearchMaxCameras)
                return;
            const std::string address = std::string(result.ip) + ' ' + std::to_string(result.mediaPort);
            if (endpoints.count(endpoint) || addresses.count(address))
                return;
            endpoints.insert(endpoint);
            addresses.insert(address);
            search->callback(&result, search->user);
        };
        while (!search->stopRequested.load() && !search->ended) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now()).count();
            if (left <= 0)
                break;
            search->probe.receive(int(std::min<long long>(left, kSearchSliceMs)), found);
        }
    }
    search->end();
    SearchRegistry &searches = searchRegistry();
    std::lock_guard<std::mutex> lock(searches.mutex);
    const auto entry = searches.searches.find(handle);
    if (entry != searches.searches.end() && entry->second == search) {
        searches.searches.erase(entry);
        search->thread.detach();
    }
}

} // namespace

} // namespace zuziredi

extern "C" {

uint64_t KTOnvifSearchDevStart(const onvif_search_start *start)
{
    using namespace zuziredi;
    if (!start || !start->callback)
        return 0;
    auto search = std::make_shared<RunningSearch>(start->callback, start->user, LibraryConfig::load());
    if (!search->probe.open())
        return 0;
    SearchRegistry &searches = searchRegistry();
    // The thread is made under the lock, so that it cannot leave the registry
    // before it is in it with its thread.
    std::lock_guard<std::mutex> lock(searches.mutex);
    uint64_t handle = ++searches.lastHandle;
    if (handle == 0)
        handle = ++searches.lastHandle;
    try {
        search->thread = std::thread(runSearchThread, search, handle);
    } catch (const std::system_error &) {
        return 0;
    }
    searches.searches.emplace(handle, search);
    return handle;
}

// 0 when a search was ended; -1 for a null pointer or a handle of no
// running search (a search that already ended by itself). *handle is 0
// afterwards either way.
int32_t KTOnvifSearchDevStop(uint64_t *handle)
{
    using namespace zuziredi;
    if (!handle)
        return -1;
    std::shared_ptr<RunningSearch> search;
    {
        SearchRegistry &searches = searchRegistry();
        std::lock_guard<std::mutex> lock(searches.mutex);
        const auto entry = searches.searches.find(*handle);
        if (entry != searches.searches.end()) {
            search = entry->second;
            searches.searches.erase(entry);
        }
    }
    *handle = 0;
    if (!search)
        return -1;
    search->stopRequested.store(true);
    if (search->thread.get_id() == std::this_thread::get_id()) {
        // Called from one of its own callbacks: the thread cannot wait for
        // itself, so the end is delivered here and the thread lets go.
        search->end();
        search->thread.detach();
    } else {
        search->thread.join();
    }
    return 0;
}

} // extern "C"
