// The exported LAN calls: searches, network change and P2P tunnels.
#include "ktlancalls.h"

#include "jsonread.h"
#include "ktlansearch.h"
#include "ktlanudp.h"
#include "ktnettiming.h"
#include "ktp2ptunnel.h"

#include <ktnet/ktnet.h>

#include <messages.h>

#include <json/value.h>

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace {

struct TunnelRegistry
{
    std::mutex mutex;
    std::map<KTNetHandle, std::shared_ptr<KtP2PTunnel>> tunnels;
    KTNetHandle nextHandle = 1;
};

// Never destroyed, like the logins' registry.
TunnelRegistry &tunnelRegistry()
{
    static TunnelRegistry *registry = new TunnelRegistry;
    return *registry;
}

std::string fieldText(const char *field, std::size_t width)
{
    return std::string(field, strnlen(field, width));
}

std::string addressText(const uint8_t (&bytes)[4])
{
    return ktIpv4Text(std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 | std::uint32_t(bytes[2]) << 8
                      | bytes[3]);
}

// P2P types whose "ip or id" is an address: "ip" and "ddns".
bool isAddressType(std::uint32_t p2pType)
{
    return p2pType == 0 || p2pType == 23;
}

// The parts both kinds of LAN search share.
template <typename Search>
ktlansearch::Request searchRequestOf(const Search &search)
{
    ktlansearch::Request request;
    request.callback = search.Callback;
    request.user = search.User;
    request.oem = search.OemType;
    return request;
}

} // namespace

void ktLanRelease()
{
    std::vector<std::shared_ptr<KtP2PTunnel>> tunnels;
    {
        TunnelRegistry &registry = tunnelRegistry();
        const std::lock_guard<std::mutex> lock(registry.mutex);
        for (auto &entry : registry.tunnels)
            tunnels.push_back(entry.second);
        registry.tunnels.clear();
    }
    for (const std::shared_ptr<KtP2PTunnel> &tunnel : tunnels)
        tunnel->stop();
    ktlansearch::stopAll();
}

extern "C" {

int32_t KTNetSearchDev(const LanSearchRecord *search)
{
    if (!search)
        return 0;
    const ktlansearch::Request request = searchRequestOf(*search);
    return ktlansearch::start(request) ? 1 : 0;
}

int32_t KTNetSearchDevPoint2Point(const LanSearchRangeRecord *search)
{
    if (!search)
        return 0;
    ktlansearch::Request request = searchRequestOf(*search);
    request.range = true;
    request.startIp = fieldText(search->StartIp, sizeof search->StartIp);
    request.stopIp = fieldText(search->StopIp, sizeof search->StopIp);
    return ktlansearch::start(request) ? 1 : 0;
}

int32_t KTNetSetNewDevInfoEx(const NewDevInfoRecord *info)
{
    if (!info)
        return 0;
    const KtLanConfig config = KtLanConfig::load();
    std::uint32_t target = config.address;
    const bool pointToPoint = info->PointToPoint != 0;
    if (pointToPoint) {
        target = std::uint32_t(info->CurrentIp[0]) << 24 | std::uint32_t(info->CurrentIp[1]) << 16
               | std::uint32_t(info->CurrentIp[2]) << 8 | info->CurrentIp[3];
        if (target == 0)
            return 0;
    }
    Json::Value change(Json::objectValue);
    change["user"] = fieldText(info->UserName, sizeof info->UserName);
    change["password"] = fieldText(info->Password, sizeof info->Password);
    change["mac addr"] = fieldText(info->MacAddr, sizeof info->MacAddr);
    change["original ip"] = addressText(info->CurrentIp);
    change["change ip"] = addressText(info->NewIp);
    change["netmask"] = addressText(info->Netmask);
    change["gateway"] = addressText(info->Gateway);
    change["dns1"] = addressText(info->Dns1);
    change["dns2"] = addressText(info->Dns2);
    change["device type ull"] = std::to_string(info->DeviceType);
    change["media port"] = Json::Int(info->MediaPort);
    change["web port"] = Json::Int(info->WebPort);
    change["network mode"] = Json::UInt(info->NetworkMode);
    change["point to point"] = pointToPoint;
    const std::string changeText = ktJsonText(change);

    KtLanSocket socket;
    if (!socket.open(!pointToPoint && config.isBroadcast()))
        return 0;
    const std::uint32_t requestId = ktLanRequestId();
    const std::int64_t deadline = KtNetTiming::nowMs() + config.searchMs;
    // Sent up to three times within the search time: a datagram may be lost,
    // and the device takes the same change twice as once.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!socket.send(target, config.port, devsim::MsgLanModify, requestId, changeText))
            return 0;
        const std::int64_t left = deadline - KtNetTiming::nowMs();
        if (left <= 0)
            return 0;
        devsim::Frame frame;
        if (socket.receive(devsim::MsgLanModifyReply, requestId, int(left / (3 - attempt)), -1, frame)
            != KtLanSocket::Received)
            continue;
        Json::Value answer;
        if (!ktParseJsonObject(frame.payload, answer))
            return 0;
        return ktJsonInt(answer, "result", -1) == 0 ? 1 : 0;
    }
    return 0;
}

KTNetHandle KTNetStartP2PTunnel(const P2PTunnelRecord *tunnel)
{
    if (!tunnel || !tunnel->Address || !*tunnel->Address || !tunnel->StateCallback)
        return 0;
    KtP2PTunnel::Settings settings;
    settings.address.assign(tunnel->Address, strnlen(tunnel->Address, 1024));
    settings.port = tunnel->MediaPort;
    settings.lookup = !isAddressType(tunnel->P2PType);
    settings.callback = tunnel->StateCallback;
    settings.user = tunnel->User;
    if (!settings.lookup && (settings.port <= 0 || settings.port > 65535))
        return 0;
    auto session = std::make_shared<KtP2PTunnel>(std::move(settings));
    KTNetHandle handle = 0;
    {
        TunnelRegistry &registry = tunnelRegistry();
        const std::lock_guard<std::mutex> lock(registry.mutex);
        handle = registry.nextHandle++;
        registry.tunnels.emplace(handle, session);
    }
    if (!session->start()) {
        TunnelRegistry &registry = tunnelRegistry();
        const std::lock_guard<std::mutex> lock(registry.mutex);
        registry.tunnels.erase(handle);
        return 0;
    }
    // States wait until the handle is on its way to the caller.
    session->releaseReports();
    return handle;
}

int32_t KTNetStopP2PTunnel(KTNetHandle *tunnel)
{
    if (!tunnel)
        return -1;
    std::shared_ptr<KtP2PTunnel> session;
    {
        TunnelRegistry &registry = tunnelRegistry();
        const std::lock_guard<std::mutex> lock(registry.mutex);
        const auto found = registry.tunnels.find(*tunnel);
        if (found != registry.tunnels.end()) {
            session = found->second;
            registry.tunnels.erase(found);
        }
    }
    *tunnel = 0;
    if (!session)
        return -1;
    session->stop();
    return 0;
}

} // extern "C"
