#include "sdk/onvif/onvif_search.h"

#include "sdk/onvif/onvif_api.h"
#include "sdk/onvif/onvif_session.h"
#include "sdk/sdklogging.h"
#include "sdk/wrapper_json.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

// One search, owned by the search state until its end is reported.
struct onvif_search_context
{
    WrapperSearchCallback callback = nullptr;
    void *search = nullptr;
    uint64_t id = 0;
};

// The running search. The state lock guards the fields and is never held
// while the library or the searcher is called; the control lock keeps one
// start or stop at a time, held across the library's calls (its callbacks
// never take it).
struct SearchState
{
    std::mutex controlLock;
    std::mutex lock;
    bool running = false;
    uint64_t handle = 0;
    uint64_t runningId = 0;   // the id of the running search's context
    uint64_t lastId = 0;
};

SearchState &searchState()
{
    // Never destroyed: a library thread may still report during exit.
    static auto *state = new SearchState;
    return *state;
}

// A text field of the result: up to its first zero byte, never past its width.
template <std::size_t Width>
std::string resultText(const char (&field)[Width])
{
    const void *zero = std::memchr(field, 0, Width);
    return std::string(field, zero ? static_cast<const char *>(zero) - field : Width);
}

const char *networkModeText(uint32_t mode)
{
    switch (mode) {
    case 0: return "dhcp";
    case 1: return "pppoe";
    case 2: return "static";
    default: return "unknown";
    }
}

bool startsWithLetterOrDigit(const std::string &text)
{
    if (text.empty())
        return false;
    const unsigned char first = static_cast<unsigned char>(text.front());
    return (first >= '0' && first <= '9') || (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
}

// Clears the state when the context is the running search's: it has ended.
void endSearch(const onvif_search_context *context)
{
    SearchState &state = searchState();
    const std::lock_guard<std::mutex> guard(state.lock);
    if (!state.running || state.runningId != context->id)
        return;
    state.running = false;
    state.handle = 0;
    state.runningId = 0;
}

bool isRunningSearch(const onvif_search_context *context)
{
    SearchState &state = searchState();
    const std::lock_guard<std::mutex> guard(state.lock);
    return state.running && state.runningId == context->id;
}

int32_t onvif_search_callback(const onvif_search_result *result, void *user)
{
    auto *context = static_cast<onvif_search_context *>(user);
    if (!context || !context->callback)
        return 1;
    if (!result) {
        // The library ends each search with exactly one null result: the
        // end report, after which the context is freed here and only here.
        endSearch(context);
        context->callback(nullptr, context->search);
        delete context;
        return 1;
    }
    if (isRunningSearch(context))
        context->callback(onvif_search_result_json(*result).c_str(), context->search);
    return 1;
}

// Ends the running search, if any, with the control lock held: the library
// delivers its end report before the stop returns.
void stopRunningSearch()
{
    SearchState &state = searchState();
    uint64_t handle = 0;
    {
        const std::lock_guard<std::mutex> guard(state.lock);
        if (!state.running)
            return;
        handle = state.handle;
    }
    if (handle != 0)
        KTOnvifSearchDevStop(&handle);
}

} // namespace

std::string onvif_search_result_json(const onvif_search_result &result)
{
    Json::Value device(Json::objectValue);
    device["ip"] = resultText(result.ip);
    device["netmask"] = resultText(result.netmask);
    device["gateway"] = resultText(result.gateway);
    device["dns1"] = resultText(result.dns1);
    device["dns2"] = resultText(result.dns2);
    device["media port"] = Json::UInt(result.mediaPort);
    // A camera's ONVIF services answer on the HTTP port of its device
    // service address: that is its web port when the library names no other.
    device["web port"] = Json::UInt(result.webPort != 0 ? result.webPort : result.mediaPort);
    device["network mode"] = networkModeText(result.networkMode);
    device["device type"] = resultText(result.deviceType);
    // What answers the probe is a network video transmitter: a camera, of
    // one channel until its device information tells more.
    device["device type ull"] = Json::UInt64(
        result.deviceTypeCode != 0 ? result.deviceTypeCode
                                   : onvif_type_word(int32_t(std::max<uint32_t>(result.channelNumber, 1))));
    device["device version"] = resultText(result.deviceVersion);
    device["device name"] = resultText(result.deviceName);
    device["mac addr"] = resultText(result.macAddr);
    device["channel number"] = Json::UInt(result.channelNumber);
    const std::string p2pId = resultText(result.p2pId);
    device["p2p id"] = startsWithLetterOrDigit(p2pId) ? p2pId : std::string();
    return wrapperjson::write(device);
}

bool onvif_search_running()
{
    SearchState &state = searchState();
    const std::lock_guard<std::mutex> guard(state.lock);
    return state.running;
}

extern "C" {

int32_t onvif_search_start(WrapperSearchCallback callback, void *search)
{
    if (!callback || !search)
        return -1;
    SearchState &state = searchState();
    const std::lock_guard<std::mutex> control(state.controlLock);
    // One search at a time: a new one ends the one before, with its end report.
    stopRunningSearch();

    auto *context = new onvif_search_context;
    context->callback = callback;
    context->search = search;
    uint64_t id = 0;
    {
        const std::lock_guard<std::mutex> guard(state.lock);
        id = ++state.lastId;
        context->id = id;
        state.runningId = id;
        state.running = true;
        state.handle = 0;
    }
    // The record shares its name with the entry above: named as a struct.
    struct onvif_search_start start;
    std::memset(&start, 0, sizeof start);
    start.callback = onvif_search_callback;
    start.user = context;
    const uint64_t handle = KTOnvifSearchDevStart(&start);

    const std::lock_guard<std::mutex> guard(state.lock);
    if (!state.running || state.runningId != id) {
        // It ended already, during the start: the end report freed it.
        return handle != 0 ? 0 : -1;
    }
    if (handle == 0) {
        // No search, so no end report will come.
        state.running = false;
        state.runningId = 0;
        delete context;
        qCDebug(lcSdk) << "onvif search did not start";
        return -1;
    }
    state.handle = handle;
    return 0;
}

int32_t onvif_search_stop(void)
{
    SearchState &state = searchState();
    const std::lock_guard<std::mutex> control(state.controlLock);
    stopRunningSearch();
    return 0;
}

} // extern "C"
