#include "ktlansearch.h"

#include "jsonread.h"
#include "ktlanudp.h"
#include "ktnetlog.h"
#include "ktnettiming.h"
#include "ktwakeevent.h"

#include <messages.h>

#include <json/value.h>

#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

// A range search asks at most this many addresses.
constexpr std::uint32_t kMaxRangeAddresses = 4096;

struct RunningSearch
{
    KtWakeEvent wake;
    std::atomic<bool> stopping{false};
};

struct SearchRegistry
{
    std::mutex mutex;
    std::condition_variable ended;
    std::set<std::shared_ptr<RunningSearch>> running;
};

// Never destroyed: a search still running at exit must find it.
SearchRegistry &searchRegistry()
{
    static SearchRegistry *registry = new SearchRegistry;
    return *registry;
}

// A number of the answer within [low, high]; anything else is 0. A cast alone
// would wrap a hostile -1 or 300 into a port or a count that looks sound.
std::int64_t boundedNumber(const Json::Value &answer, const char *key, std::int64_t low, std::int64_t high)
{
    const std::int64_t value = ktJsonInt(answer, key, 0);
    return value >= low && value <= high ? value : 0;
}

void copyText(char *field, std::size_t width, const std::string &text)
{
    std::memset(field, 0, width);
    std::memcpy(field, text.data(), text.size() < width ? text.size() : width - 1);
}

std::string boundedText(const char *field, std::size_t width)
{
    return std::string(field, strnlen(field, width));
}

void runSearch(const ktlansearch::Request &request, const KtLanConfig &config,
               const std::shared_ptr<RunningSearch> &self)
{
    std::vector<std::uint32_t> targets;
    if (!request.range) {
        targets.push_back(config.address);
    } else {
        std::uint32_t first = 0;
        std::uint32_t last = 0;
        if (ktParseIpv4(request.startIp, first) && ktParseIpv4(request.stopIp, last) && first <= last) {
            if (last - first >= kMaxRangeAddresses)
                last = first + kMaxRangeAddresses - 1;
            for (std::uint32_t address = first;; ++address) {
                targets.push_back(address);
                if (address == last)
                    break;
            }
        }
    }

    KtLanSocket socket;
    const bool opened = socket.open(!request.range && config.isBroadcast());
    const std::uint32_t requestId = ktLanRequestId();
    Json::Value ask(Json::objectValue);
    ask["oem"] = Json::UInt(request.oem);
    const std::string askText = ktJsonText(ask);
    const auto sendAll = [&] {
        for (const std::uint32_t address : targets)
            socket.send(address, config.port, devsim::MsgLanSearch, requestId, askText);
    };

    const std::int64_t begin = KtNetTiming::nowMs();
    const std::int64_t deadline = begin + config.searchMs;
    // A datagram may be lost: everything is asked once more a third of the
    // way in, and each device is reported once however often it answers.
    std::int64_t resendAt = begin + config.searchMs / 3;
    std::set<std::string> reported;
    if (opened)
        sendAll();
    while (opened && !self->stopping.load()) {
        const std::int64_t now = KtNetTiming::nowMs();
        if (now >= deadline)
            break;
        if (resendAt && now >= resendAt) {
            sendAll();
            resendAt = 0;
        }
        const std::int64_t until = resendAt ? resendAt : deadline;
        devsim::Frame frame;
        const KtLanSocket::Result result =
            socket.receive(devsim::MsgLanFound, requestId, int(until - now), self->wake.fd(), frame);
        if (result == KtLanSocket::Failed)
            break;
        if (result != KtLanSocket::Received)
            continue;
        Json::Value answer;
        LanSearchDeviceRecord record{};
        if (!ktParseJsonObject(frame.payload, answer) || !ktlansearch::fillDeviceRecord(answer, record))
            continue;
        std::string key = boundedText(record.MacAddr, sizeof record.MacAddr);
        if (key.empty())
            key = boundedText(record.Ip, sizeof record.Ip) + ":" + std::to_string(record.MediaPort);
        if (!reported.insert(key).second)
            continue;
        request.callback(&record, request.user, int32_t(sizeof record), 0);
    }
    if (!opened)
        ktnetLog("LAN search: no UDP socket");
    request.callback(nullptr, request.user, 0, 0);
}

} // namespace

namespace ktlansearch {

bool fillDeviceRecord(const Json::Value &answer, LanSearchDeviceRecord &record)
{
    record = LanSearchDeviceRecord{};
    const std::string ip = ktJsonString(answer, "ip");
    if (ip.empty())
        return false;
    copyText(record.Ip, sizeof record.Ip, ip);
    copyText(record.Netmask, sizeof record.Netmask, ktJsonString(answer, "netmask"));
    copyText(record.Gateway, sizeof record.Gateway, ktJsonString(answer, "gateway"));
    copyText(record.Dns1, sizeof record.Dns1, ktJsonString(answer, "dns1"));
    copyText(record.Dns2, sizeof record.Dns2, ktJsonString(answer, "dns2"));
    record.MediaPort = std::uint32_t(boundedNumber(answer, "media port", 0, 65535));
    record.WebPort = std::uint32_t(boundedNumber(answer, "web port", 0, 65535));
    record.NetworkMode = int32_t(ktJsonInt(answer, "network mode", 0));
    copyText(record.DeviceType, sizeof record.DeviceType, ktJsonString(answer, "device type"));
    // 64 bits do not survive a JSON number: the value travels as decimal text.
    const std::string typeText = ktJsonString(answer, "device type ull");
    std::uint64_t type = 0;
    for (const char c : typeText) {
        const std::uint64_t digit = std::uint64_t(c - '0');
        if (c < '0' || c > '9' || type > (UINT64_MAX - digit) / 10) {
            type = 0;
            break;
        }
        type = type * 10 + digit;
    }
    record.DeviceTypeUll = type;
    copyText(record.DeviceVersion, sizeof record.DeviceVersion, ktJsonString(answer, "device version"));
    copyText(record.DeviceName, sizeof record.DeviceName, ktJsonString(answer, "device name"));
    copyText(record.MacAddr, sizeof record.MacAddr, ktJsonString(answer, "mac addr"));
    record.ChannelNumber = std::uint32_t(boundedNumber(answer, "channel number", 0, INT32_MAX));
    copyText(record.P2pId, sizeof record.P2pId, ktJsonString(answer, "p2p id"));
    record.AnalogChannelNumber = int8_t(boundedNumber(answer, "analog channel number", 0, INT8_MAX));
    return true;
}

bool start(const Request &request)
{
    if (!request.callback)
        return false;
    const KtLanConfig config = KtLanConfig::load();
    auto self = std::make_shared<RunningSearch>();
    SearchRegistry &registry = searchRegistry();
    {
        const std::lock_guard<std::mutex> lock(registry.mutex);
        registry.running.insert(self);
    }
    // Detached: the registry tells stopAll when the search is gone.
    std::thread([request, config, self] {
        runSearch(request, config, self);
        SearchRegistry &registry = searchRegistry();
        const std::lock_guard<std::mutex> lock(registry.mutex);
        registry.running.erase(self);
        registry.ended.notify_all();
    }).detach();
    return true;
}

void stopAll()
{
    SearchRegistry &registry = searchRegistry();
    std::unique_lock<std::mutex> lock(registry.mutex);
    for (const std::shared_ptr<RunningSearch> &search : registry.running) {
        search->stopping.store(true);
        search->wake.wake();
    }
    registry.ended.wait(lock, [&registry] { return registry.running.empty(); });
}

} // namespace ktlansearch
