#include "sdk/maker/lan_search.h"

#include "sdk/maker/wrapper_log.h"
#include "sdk/session_reports.h"
#include "sdk/wrapper_api.h"
#include "sdk/wrapper_json.h"

#include <ktnet/ktnet.h>

#include <cstring>
#include <cstdlib>

namespace {

// The search context handed to the library as its user pointer: the
// caller's callback and user, and room the library does not use. The search's
// end report frees it; the library always ends a search exactly once.
struct LanSearchContext
{
    WrapperSearchCallback callback;
    void *user;
    uint8_t reserved[64];
};
static_assert(sizeof(LanSearchContext) == 80, "LanSearchContext size");

int32_t onLanSearchResult(const LanSearchDeviceRecord *device, void *user, int32_t size, int32_t)
{
    auto *context = static_cast<LanSearchContext *>(user);
    if (!context)
        return 1;
    if (!device) {
        // The end frees the context, with or without a callback to tell.
        if (context->callback)
            context->callback(nullptr, context->user);
        delete context;
        return 1;
    }
    if (!context->callback || size < int32_t(sessionreports::LanSearchRecordSize))
        return 1;
    const std::string report = sessionreports::lanSearchDeviceReport(reinterpret_cast<const uint8_t *>(device));
    context->callback(report.c_str(), context->user);
    return 1;
}

// Copies a text into a field of the given width: a text of the full width
// keeps no terminating NUL.
void copyField(char *field, std::size_t width, const std::string &text)
{
    std::memcpy(field, text.data(), text.size() < width ? text.size() : width);
}

} // namespace

namespace lansearch {

uint8_t searchOemCode(const std::string &oemType)
{
    static const struct
    {
        const char *text;
        uint8_t code;
    } kCodes[] = {{"brand901", 1}, {"brand232", 2}, {"brand080", 3}, {"brand124", 4},
                  {"brand127", 6}, {"brand902", 7}, {"brand242", 8}};
    for (const auto &entry : kCodes) {
        if (oemType == entry.text)
            return entry.code;
    }
    return 0;
}

int parseIpv4(const char *text, uint8_t out[4])
{
    if (!text || !*text || !out)
        return 0;
    unsigned octets[4] = {0, 0, 0, 0};
    int started = 0;        // octets begun
    bool inOctet = false;   // the last character was a digit
    for (const char *c = text; *c; ++c) {
        if (*c >= '0' && *c <= '9') {
            if (!inOctet) {
                if (started == 4)
                    return 0;
                ++started;
                inOctet = true;
            }
            unsigned &octet = octets[started - 1];
            octet = octet * 10 + unsigned(*c - '0');
            if (octet > 255)
                return 0;
        } else if (*c == '.') {
            if (!inOctet || started >= 4)
                return 0;
            inOctet = false;
        } else {
            return 0;
        }
    }
    if (started < 4 || !inOctet)
        return 0;
    for (int i = 0; i < 4; ++i)
        out[i] = uint8_t(octets[i]);
    return 1;
}

} // namespace lansearch

extern "C" {

int32_t wrapperSearchDevice(const char *json, WrapperSearchCallback callback, void *user)
{
    Json::Value request;
    if (!wrapperjson::parse(json, &request)) {
        wrapperLogLine("[:] call <searh_device> error:kt_parse_json_error\n");
        return -3;
    }
    const uint8_t oem = lansearch::searchOemCode(wrapperjson::stringMember(request, "oem type"));
    const std::string startIp = wrapperjson::stringMember(request, "start ip");
    const std::string stopIp = wrapperjson::stringMember(request, "stop ip");
    auto *context = new LanSearchContext{callback, user, {}};
    if (!startIp.empty() && !stopIp.empty()) {
        LanSearchRangeRecord record{};
        record.Callback = onLanSearchResult;
        record.User = context;
        record.OemType = oem;
        copyField(record.StartIp, sizeof record.StartIp, startIp);
        copyField(record.StopIp, sizeof record.StopIp, stopIp);
        if (!KTNetSearchDevPoint2Point(&record))
            delete context; // nothing will end it
        wrapperLogLine("[:] call <searh_device udp_point_to_point> result:success\n");
    } else {
        LanSearchRecord record{};
        record.Callback = onLanSearchResult;
        record.User = context;
        record.OemType = oem;
        if (!KTNetSearchDev(&record))
            delete context;
        wrapperLogLine("[:] call <searh_device normal> result:success\n");
    }
    return 0;
}

int32_t wrapperModifyDevice(const char *json)
{
    Json::Value request;
    if (!wrapperjson::parse(json, &request)) {
        wrapperLogLine("[:] call <modify_device> error:kt_parse_json_error\n");
        return -3;
    }
    NewDevInfoRecord record{};
    copyField(record.Header, sizeof record.Header, "12");
    copyField(record.UserName, sizeof record.UserName, wrapperjson::stringMember(request, "user"));
    copyField(record.Password, sizeof record.Password, wrapperjson::stringMember(request, "password"));
    copyField(record.MacAddr, sizeof record.MacAddr, wrapperjson::stringMember(request, "mac addr"));
    const struct
    {
        const char *key;
        uint8_t *field;
    } addresses[] = {{"original ip", record.CurrentIp}, {"change ip", record.NewIp}, {"netmask", record.Netmask},
                     {"gateway", record.Gateway},       {"dns1", record.Dns1},       {"dns2", record.Dns2}};
    for (const auto &address : addresses)
        lansearch::parseIpv4(wrapperjson::stringMember(request, address.key).c_str(), address.field);
    const Json::Value &type = wrapperjson::member(request, "device type ull");
    record.DeviceType = type.isUInt64() ? type.asUInt64() : 0;
    record.MediaPort = int32_t(wrapperjson::intMember(request, "media port"));
    record.WebPort = int32_t(wrapperjson::intMember(request, "web port"));
    const std::string mode = wrapperjson::stringMember(request, "network mode");
    record.NetworkMode = mode == "pppoe" ? 1 : mode == "static" ? 2 : 0;
    record.Flag225 = 1;
    record.PointToPoint = wrapperjson::boolMember(request, "point to point") ? 1 : 0;
    const int32_t sent = KTNetSetNewDevInfoEx(&record);
    // The record carries the password: wipe it before the stack is reused.
    std::memset(record.Password, 0, sizeof record.Password);
    if (sent == 0) {
        wrapperLogLine("[:] call <modify_device> result:fail\n");
        return -1;
    }
    wrapperLogLine("[:] call <modify_device> result:success\n");
    return 0;
}

} // extern "C"
