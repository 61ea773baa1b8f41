#include "sdk/dahua/dh_lan_search.h"

#include "sdk/dahua/dh_api.h"
#include "sdk/dahua/dh_library.h"
#include "sdk/wrapper_json.h"

#include <cstring>
#include <mutex>
#include <set>
#include <string>

namespace {

// Guarded by its lock; a result is delivered under it, so once a stop or a
// new start took the lock no result of the old search follows.
struct dh_search_state
{
    std::mutex lock;
    bool running = false;
    void *searcher = nullptr;
    WrapperSearchCallback callback = nullptr;
    int64_t handle = 0;
    std::set<std::string> reported;
};

dh_search_state &searchState()
{
    static dh_search_state state;
    return state;
}

// The text of a field that ends where the next begins, NUL or not.
std::string fieldText(const uint8_t *record, uint32_t offset, uint32_t end)
{
    const char *text = reinterpret_cast<const char *>(record + offset);
    return std::string(text, strnlen(text, end - offset));
}

template <typename Value>
Value fieldValue(const uint8_t *record, uint32_t offset)
{
    Value value;
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}

std::string deviceJson(const uint8_t *record)
{
    Json::Value object(Json::objectValue);
    object["ip"] = fieldText(record, 4, 68);
    object["media port"] = fieldValue<int32_t>(record, 68);
    object["NetMask"] = fieldText(record, 72, 200);
    object["MacAddr"] = fieldText(record, 200, 274);
    object["network mode"] = record[274] != 0 ? "dhcp" : "manual";
    object["DevVer"] = fieldText(record, 540, 700);
    object["DeviceName"] = fieldText(record, 700, 796);
    object["web port"] = int(fieldValue<uint16_t>(record, 796));
    object["channel number"] = int(fieldValue<uint16_t>(record, 798));
    return wrapperjson::write(object);
}

// Ends the running search with the state's lock held by the caller: no
// result is delivered afterwards. The library's handle to stop, 0 for none.
int64_t endSearch(dh_search_state &state)
{
    state.running = false;
    state.reported.clear();
    const int64_t handle = state.handle;
    state.handle = 0;
    return handle;
}

} // namespace

void dh_device_search_callback(const uint8_t *record)
{
    dh_search_state &state = searchState();
    const std::lock_guard<std::mutex> guard(state.lock);
    if (!state.running || !state.callback)
        return;
    if (!record) {
        state.callback(nullptr, state.searcher);
        return;
    }
    const std::string address = fieldText(record, 4, 68);
    if (address.find('.') == std::string::npos || !state.reported.insert(address).second)
        return;
    const std::string text = deviceJson(record);
    state.callback(text.c_str(), state.searcher);
}

extern "C" {

int32_t dhStartDeviceSearch(const char *, WrapperSearchCallback callback, void *searcher)
{
    if (!callback || !searcher)
        return -1;
    dh_search_state &state = searchState();
    int64_t old = 0;
    {
        const std::lock_guard<std::mutex> guard(state.lock);
        if (state.running)
            old = endSearch(state);
    }
    if (old != 0)
        dhlib::stopDeviceSearch(old);
    {
        const std::lock_guard<std::mutex> guard(state.lock);
        state.searcher = searcher;
        state.callback = callback;
        state.running = true;
    }
    // Outside the lock: the library may deliver a first result at once.
    const int64_t handle = dhlib::startDeviceSearch();
    bool stoppedMeanwhile = false;
    {
        const std::lock_guard<std::mutex> guard(state.lock);
        if (state.running)
            state.handle = handle;
        else
            stoppedMeanwhile = true;
    }
    if (stoppedMeanwhile && handle != 0)
        dhlib::stopDeviceSearch(handle);
    return handle != 0 ? 0 : -1;
}

int32_t dhStopDeviceSearch(void)
{
    dh_search_state &state = searchState();
    int64_t handle = 0;
    {
        const std::lock_guard<std::mutex> guard(state.lock);
        if (!state.running)
            return 0;
        handle = endSearch(state);
    }
    return handle == 0 || dhlib::stopDeviceSearch(handle) ? 0 : -1;
}

} // extern "C"
