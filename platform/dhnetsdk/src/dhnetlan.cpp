// The LAN device search: the simulator's search datagram to the address and
// port of "KTNet.ini" (as the maker's library uses them), asking for Dahua
// devices; each answering device is reported once per search, then a null
// record ends it.

#include "dhnetstate.h"

#include "../../hcnetsdk/src/hiklink.h"
#include "../../ktnet/src/ktlanudp.h"
#include "../../ktnet/src/ktnettiming.h"
#include "../../ktnet/src/ktwakeevent.h"

#include <messages.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace {

struct Search
{
    DhNetSearchDevicesCallback callback = nullptr;
    void *user = nullptr;
    KtWakeEvent wake;
    std::atomic<bool> stopping{false};
    std::thread thread;
};

std::mutex g_searchLock;
std::map<DhNetHandle, std::shared_ptr<Search>> g_searches;

void copyText(char *field, std::size_t size, const Json::Value &value)
{
    const std::string text = value.isString() ? value.asString() : std::string();
    const std::size_t length = std::min(text.size(), size - 1);
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

int intOf(const Json::Value &value)
{
    return value.isInt() ? value.asInt() : 0;
}

DhNetLanDevice deviceOf(const Json::Value &found)
{
    DhNetLanDevice device{};
    copyText(device.ip, sizeof device.ip, found["ip"]);
    device.port = intOf(found["media port"]);
    copyText(device.netMask, sizeof device.netMask, found["netmask"]);
    copyText(device.gateway, sizeof device.gateway, found["gateway"]);
    copyText(device.mac, sizeof device.mac, found["mac addr"]);
    copyText(device.deviceType, sizeof device.deviceType, found["device type"]);
    device.dhcp = found["network mode"].isString() && found["network mode"].asString() == "dhcp" ? 1 : 0;
    copyText(device.version, sizeof device.version, found["device version"]);
    copyText(device.deviceName, sizeof device.deviceName, found["device name"]);
    device.webPort = std::uint16_t(std::max(0, std::min(65535, intOf(found["web port"]))));
    device.channelCount = std::uint16_t(std::max(0, std::min(65535, intOf(found["channel number"]))));
    return device;
}

void run(Search &search)
{
    const KtLanConfig config = KtLanConfig::load();
    KtLanSocket socket;
    const std::uint32_t requestId = ktLanRequestId();
    Json::Value request;
    request["oem"] = 0;
    request["vendor"] = "dahua";
    if (socket.open(config.isBroadcast())
        && socket.send(config.address, config.port, devsim::MsgLanSearch, requestId, hikjson::compact(request))) {
        std::set<std::string> reported;
        const std::int64_t deadline = KtNetTiming::nowMs() + config.searchMs;
        while (!search.stopping) {
            const std::int64_t left = deadline - KtNetTiming::nowMs();
            if (left <= 0)
                break;
            devsim::Frame frame;
            const KtLanSocket::Result result =
                socket.receive(devsim::MsgLanFound, requestId, int(left), search.wake.fd(), frame);
            if (result != KtLanSocket::Received)
                break;
            Json::Value found;
            if (!frame.isJson() || !hikjson::parseObject(frame.payload, found))
                continue;
            const DhNetLanDevice device = deviceOf(found);
            // Each device once: by its address and media port.
            if (!reported.insert(std::string(device.ip) + ":" + std::to_string(device.port)).second)
                continue;
            if (!search.stopping)
                search.callback(&device, search.user);
        }
    }
    if (!search.stopping)
        search.callback(nullptr, search.user);
}

void stopSearch(const std::shared_ptr<Search> &search)
{
    search->stopping = true;
    search->wake.wake();
    if (search->thread.get_id() == std::this_thread::get_id())
        search->thread.detach(); // stopped from its own callback: that callback is the last
    else if (search->thread.joinable())
        search->thread.join();
}

} // namespace

namespace dhnet {

void stopAllSearches()
{
    std::map<DhNetHandle, std::shared_ptr<Search>> searches;
    {
        const std::lock_guard<std::mutex> guard(g_searchLock);
        searches.swap(g_searches);
    }
    for (auto &search : searches)
        stopSearch(search.second);
}

} // namespace dhnet

extern "C" {

DhNetHandle dhnet_start_search_devices(DhNetSearchDevicesCallback callback, void *user)
{
    if (!callback) {
        dhnet::setLastError(DHNET_ERR_BAD_ARGUMENT);
        return 0;
    }
    auto search = std::make_shared<Search>();
    if (!search->wake.isValid()) {
        dhnet::setLastError(DHNET_ERR_NOT_SUPPORTED);
        return 0;
    }
    search->callback = callback;
    search->user = user;
    // The thread keeps its search alive: a stop from its own callback lets it go on to its end.
    search->thread = std::thread([search] { run(*search); });
    const DhNetHandle handle = dhnet::newHandle();
    const std::lock_guard<std::mutex> guard(g_searchLock);
    g_searches[handle] = search;
    return handle;
}

int32_t dhnet_stop_search_devices(DhNetHandle handle)
{
    std::shared_ptr<Search> search;
    {
        const std::lock_guard<std::mutex> guard(g_searchLock);
        const auto found = g_searches.find(handle);
        if (found == g_searches.end())
            return dhnet::fail(DHNET_ERR_INVALID_HANDLE);
        search = found->second;
        g_searches.erase(found);
    }
    stopSearch(search);
    return 1;
}

} // extern "C"
