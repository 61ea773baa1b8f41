/*
 * Translates between the caller's fixed-layout records and ONVIF requests for device, network,
 * clock, on-screen text and PTZ. The public functions run their requests inside a callback given
 * to withClient and report through a captured variable that starts as failure, so an early return
 * needs no cleanup. Reading fills a zeroed record that is handed to a callback or copied to the
 * caller's buffer. Writing first fetches the camera's current objects and changes copies of them,
 * so that fields the record does not carry go back unchanged. The helpers at the top convert
 * addresses, masks, positions and date formats, and the read and write paths must agree on them.
 */
#include "onvifparams.h"
#include "onvifconnection.h"
#include "onviftext.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace zuziredi {

namespace {

// The live record's date and time modes are the parameter window's: four
// date orders and two hour systems. Each mode is written as its first
// format here; a camera's other formats are read as the mode they show.
struct OsdFormat
{
    const char *format;
    int mode;
};
const OsdFormat kDateFormats[] = {{"MM/dd/yyyy", 0}, {"yyyy-MM-dd", 1}, {"dd/MM/yyyy", 2},
                                  {"yyyy/MM/dd", 3}, {"M/d/yyyy", 0}};
const OsdFormat kTimeFormats[] = {{"HH:mm:ss", 0}, {"hh:mm:ss tt", 1}, {"H:mm:ss", 0}, {"h:mm:ss tt", 1}};
// Modes at or above these counts are left alone by formatFor, so a new mode in a table also needs
// its count raised here.
constexpr int kDateModes = 4;
constexpr int kTimeModes = 2;

// A format the window cannot show reads as mode 0.
template<size_t N>
int modeOf(const OsdFormat (&table)[N], const std::string &format)
{
    for (const OsdFormat &f : table) {
        if (format == f.format)
            return f.mode;
    }
    return 0;
}

// The format to write for a mode: the camera's own while it reads as that
// mode, so that saving an untouched page changes nothing; a mode the
// window does not have leaves the format as it is.
template<size_t N>
std::string formatFor(const OsdFormat (&table)[N], int modes, int mode, const std::string &current)
{
    // An unlisted format reads as mode 0, so asking for mode 0 keeps it as well. With "M/d/yyyy"
    // on the camera, mode 0 returns it untouched, while mode 1 gives "yyyy-MM-dd".
    if (mode >= modes || modeOf(table, current) == mode)
        return current;
    for (const OsdFormat &f : table) {
        if (f.mode == mode)
            return f.format;
    }
    return current;
}


// Record fields are fixed arrays that may be filled to the last byte without a terminating zero;
// the length is therefore bounded by the field's size.
std::string textOf(const char *field, size_t size)
{
    return std::string(field, strnlen(field, size));
}

std::string ipv4Text(const uint8_t bytes[4])
{
    // Room for the longest text, four numbers of three digits with three dots, and the terminating
    // zero.
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", bytes[0], bytes[1], bytes[2], bytes[3]);
    return text;
}

void maskOfPrefix(int prefix, uint8_t out[4])
{
    // Prefix 24 gives 1 << 8 = 256, less one 255, inverted 0xFFFFFF00. Prefix 0 has a case of its
    // own because shifting a 32-bit value by 32 is undefined.
    const uint32_t mask = prefix <= 0 ? 0 : prefix >= 32 ? 0xFFFFFFFFu : ~((1u << (32 - prefix)) - 1);
    out[0] = uint8_t(mask >> 24);
    out[1] = uint8_t(mask >> 16);
    out[2] = uint8_t(mask >> 8);
    out[3] = uint8_t(mask);
}

// The first port of the first entry that has this name and at least one port; 0 stands for none
// found, and callers choose their own fallback.
int portOf(const std::vector<OnvifNetworkProtocol> &protocols, const char *name)
{
    for (const OnvifNetworkProtocol &p : protocols) {
        if (p.name == name && !p.ports.empty())
            return p.ports.front();
    }
    return 0;
}

// The first IPv4 address of the first interface: its manual one, else the
// one DHCP gave.
const OnvifIPv4Address *firstAddress(const std::vector<OnvifNetworkInterface> &nics)
{
    if (nics.empty())
        return nullptr;
    const OnvifNetworkInterface &nic = nics.front();
    // While DHCP is on, the address it gave is preferred to a manual one. The last test below
    // covers an interface that lists a DHCP address with neither the flag nor a manual address.
    // The result points into nics and is valid only as long as that vector is unchanged.
    if (nic.dhcp && !nic.fromDhcp.empty())
        return &nic.fromDhcp.front();
    if (!nic.manual.empty())
        return &nic.manual.front();
    if (!nic.fromDhcp.empty())
        return &nic.fromDhcp.front();
    return nullptr;
}

int loginPort(const std::string &deviceAddress)
{
    const size_t hostStart = deviceAddress.find("://");
    const size_t pathStart = deviceAddress.find('/', hostStart == std::string::npos ? 0 : hostStart + 3);
    // The search runs backwards from the path, so without a port it meets the colon of the scheme.
    // That one lies before hostStart + 3, which the next test takes as "no port given".
    const size_t colon = deviceAddress.rfind(':', pathStart);
    if (colon == std::string::npos || colon < hostStart + 3)
        return 80;
    return std::atoi(deviceAddress.substr(colon + 1, pathStart - colon - 1).c_str());
}

// Finds the first text OSD of the wanted kind: a date, a time or both when dateTime is set,
// otherwise plain text. Other text types match neither. The pointer is into osds, so callers keep
// the vector alive and copy the entry before changing it.
const OnvifOsd *findOsd(const std::vector<OnvifOsd> &osds, bool dateTime)
{
    for (const OnvifOsd &o : osds) {
        if (!o.text)
            continue;
        const bool isDate = o.textType == "Date" || o.textType == "Time" || o.textType == "DateAndTime";
        if (dateTime ? isDate : o.textType == "Plain")
            return &o;
    }
    return nullptr;
}

void recordPosition(const OnvifOsd &osd, uint16_t &x, uint16_t &y)
{
    // An OSD with coordinates but no position type is treated like "Custom". The named corners
    // carry their place in the name: "LowerRight" becomes 704, 576 and "UpperLeft" becomes 0, 0.
    if (osd.hasPos && (osd.positionType == "Custom" || osd.positionType.empty())) {
        x = osdCoordinateToRecord(osd.x, false);
        y = osdCoordinateToRecord(osd.y, true);
    } else {
        x = uint16_t(osd.positionType.find("Right") != std::string::npos ? kOsdFrameWidth : 0);
        y = uint16_t(osd.positionType.find("Lower") != std::string::npos ? kOsdFrameHeight : 0);
    }
}

// Writing turns a named corner into a "Custom" position, since the record holds coordinates only.
// The coordinates alone would not do: the type says how the position is to be read.
void placeAt(OnvifOsd &osd, uint16_t x, uint16_t y)
{
    osd.positionType = "Custom";
    osd.hasPos = true;
    osd.x = osdCoordinateFromRecord(x, false);
    osd.y = osdCoordinateFromRecord(y, true);
}

// The on-screen texts are asked for by this token, taken from the first profile of the first
// channel; it is empty when the topology has no such profile.
std::string firstVideoSourceConfiguration(const OnvifTopology &topology)
{
    const OnvifProfile *profile = topology.profileFor(0, 0);
    return profile ? profile->videoSourceConfigurationToken : std::string();
}

} // namespace

uint16_t osdCoordinateToRecord(float value, bool vertical)
{
    // NaN and infinities are caught before the clamp, as NaN compares false with everything and
    // would otherwise reach the rounding.
    if (!std::isfinite(value))
        return 0;
    const double clamped = std::max(-1.0, std::min(1.0, double(value)));
    // The vertical axis is flipped, because the record counts downwards. For x = -0.5 the share is
    // 0.25 and the result 176; for y = 0.5 the share is also 0.25 and the result 144.
    const double share = vertical ? (1.0 - clamped) / 2.0 : (clamped + 1.0) / 2.0;
    return uint16_t(std::lround(share * (vertical ? kOsdFrameHeight : kOsdFrameWidth)));
}

float osdCoordinateFromRecord(uint16_t value, bool vertical)
{
    const int frame = vertical ? kOsdFrameHeight : kOsdFrameWidth;
    // Values beyond the frame are held at its edge: x = 800 counts as 704 and gives 1.0. Inside
    // the frame this reverses osdCoordinateToRecord, so 176 gives -0.5 and a vertical 144 gives
    // 0.5.
    const double share = double(std::min<int>(value, frame)) / frame;
    return float(vertical ? 1.0 - 2.0 * share : 2.0 * share - 1.0);
}

int osdDateModeOf(const std::string &format)
{
    return modeOf(kDateFormats, format);
}

int osdTimeModeOf(const std::string &format)
{
    return modeOf(kTimeFormats, format);
}

int prefixOfMask(const uint8_t mask[4])
{
    const uint32_t bits = (uint32_t(mask[0]) << 24) | (uint32_t(mask[1]) << 16) | (uint32_t(mask[2]) << 8) | mask[3];
    int prefix = 0;
    // Counts the leading one bits; the bound is tested first so that the shift never reaches 32.
    while (prefix < 32 && (bits & (0x80000000u >> prefix)))
        ++prefix;
    const uint32_t expected = prefix == 0 ? 0 : prefix == 32 ? 0xFFFFFFFFu : ~((1u << (32 - prefix)) - 1);
    return bits == expected ? prefix : -1;
}

bool parseIPv4(const std::string &text, uint8_t out[4])
{
    unsigned a, b, c, d;
    char tail;
    if (text.size() > 15 || std::sscanf(text.c_str(), "%3u.%3u.%3u.%3u%c", &a, &b, &c, &d, &tail) != 4)
        return false;
    if (a > 255 || b > 255 || c > 255 || d > 255)
        return false;
    // The output is written only after every check, so a refused text leaves the caller's bytes as
    // they were. queryParamEx relies on this to keep zeros for an address it cannot read.
    out[0] = uint8_t(a);
    out[1] = uint8_t(b);
    out[2] = uint8_t(c);
    out[3] = uint8_t(d);
    return true;
}

bool readServices(OnvifConnection &connection, onvif_services &services)
{
    // Cleared first, so that the fields read 0 if the requests below are not made.
    services = onvif_services{};
    return connection.withClient([&](OnvifSoapClient &client, const OnvifTopology &topology) {
        services.firmwareUpgrade = topology.services.firmwareUpgrade ? 1 : 0;
        std::vector<OnvifOsd> osds;
        // OSD support is probed by asking for the list: any successful answer counts, an empty
        // list included.
        services.osd = client.osds(topology.mediaAddress, firstVideoSourceConfiguration(topology), osds)
                               == OnvifResult::Ok ? 1 : 0;
    });
}

int32_t queryParam(OnvifConnection &connection, const onvif_query_request &request)
{
    // Becomes 1 only after the caller's callback has run, so 0 means that no record was delivered.
    // The records live on the stack of the lambda, and the pointer a callback receives is valid
    // only during that call.
    int32_t answer = 0;
    connection.withClient([&](OnvifSoapClient &client, const OnvifTopology &topology) {
        switch (request.paramId) {
        case KTONVIF_PARAM_BASE: {
            if (!request.baseCallback)
                return;
            OnvifDeviceInformation device;
            std::vector<OnvifNetworkInterface> nics;
            if (client.deviceInformation(device) != OnvifResult::Ok || client.networkInterfaces(nics) != OnvifResult::Ok)
                return;
            std::vector<OnvifNetworkProtocol> protocols;
            // Unlike the two requests above, this one may fail: the web port then falls back to
            // the port of the device address used for the login.
            const bool haveProtocols = client.networkProtocols(protocols) == OnvifResult::Ok;
            onvif_base_param base{};
            base.size = sizeof base;
            copyTextField(base.deviceName, device.model);
            copyTextField(base.softwareVer, device.firmwareVersion);
            copyTextField(base.hardwareVer, device.hardwareId);
            copyTextField(base.serialNumberEx, device.serialNumber);
            if (!nics.empty())
                copyTextField(base.macAddr, nics.front().hwAddress);
            if (const OnvifIPv4Address *a = firstAddress(nics))
                copyTextField(base.ipAddr, a->address);
            const int http = haveProtocols ? portOf(protocols, "HTTP") : 0;
            base.webPort = uint32_t(http > 0 ? http : loginPort(client.deviceAddress()));
            request.baseCallback(&base, request.user);
            answer = 1;
            return;
        }
        case KTONVIF_PARAM_LIVE: {
            if (!request.liveCallback)
                return;
            std::vector<OnvifOsd> osds;
            if (client.osds(topology.mediaAddress, firstVideoSourceConfiguration(topology), osds) != OnvifResult::Ok)
                return;
            // With no matching OSD the show flags stay 0, and the record is still delivered as a
            // successful answer.
            onvif_live_param live{};
            live.size = sizeof live;
            if (const OnvifOsd *name = findOsd(osds, false)) {
                live.showChnNameFlag = 1;
                copyTextField(live.chnName, name->plainText);
                recordPosition(*name, live.chnNamePosX, live.chnNamePosY);
            }
            if (const OnvifOsd *date = findOsd(osds, true)) {
                live.showDateTimeFlag = 1;
                recordPosition(*date, live.dateTimePosX, live.dateTimePosY);
                // Date mode in the high four bits, time mode in the low four: "dd/MM/yyyy" with
                // "h:mm:ss tt" is 2 << 4 | 1 = 0x21. setLive takes it apart the same way.
                live.dateTimeMode = uint8_t((osdDateModeOf(date->dateFormat) << 4) | osdTimeModeOf(date->timeFormat));
            }
            request.liveCallback(&live, request.user);
            answer = 1;
            return;
        }
        case KTONVIF_PARAM_UPGRADE: {
            if (!request.liveCallback)
                return;
            OnvifUpgradeAnswer upgrade;
            if (client.startFirmwareUpgrade(upgrade) != OnvifResult::Ok)
                return;
            onvif_upgrade_param record{};
            record.size = sizeof record;
            // The delays are signed in the answer and unsigned in the record; without the lower
            // bound a negative one would turn into a huge number.
            record.uploadDelay = uint64_t(std::max<int64_t>(0, upgrade.uploadDelaySeconds));
            record.expectedDownTime = uint64_t(std::max<int64_t>(0, upgrade.expectedDownTimeSeconds));
            copyTextField(record.url, upgrade.uploadUri);
            request.liveCallback(&record, request.user);
            answer = 1;
            return;
        }
        default:
            return;
        }
    });
    return answer;
}

int32_t queryParamEx(OnvifConnection &connection, const onvif_query_request &request)
{
    if (!request.result)
        return 0;
    // Only the low 32 bits of outputSize are taken as the size of the result buffer. Each branch
    // compares it with its record before asking the camera, so a buffer too small is left
    // untouched and answered with 0.
    const uint32_t room = uint32_t(uint64_t(request.outputSize) & 0xFFFFFFFFu);
    int32_t answer = 0;
    connection.withClient([&](OnvifSoapClient &client, const OnvifTopology &) {
        if (request.paramId == KTONVIF_PARAM_NETWORK) {
            if (room < sizeof(onvif_network_param))
                return;
            std::vector<OnvifNetworkInterface> nics;
            std::vector<std::string> gateways;
            OnvifDns dns;
            std::vector<OnvifNetworkProtocol> protocols;
            // All four answers are needed: one failure returns 0 rather than a half-filled record.
            if (client.networkInterfaces(nics) != OnvifResult::Ok || client.defaultGateway(gateways) != OnvifResult::Ok
                || client.dns(dns) != OnvifResult::Ok || client.networkProtocols(protocols) != OnvifResult::Ok)
                return;
            onvif_network_param network{};
            network.size = sizeof network;
            if (const OnvifIPv4Address *a = firstAddress(nics)) {
                parseIPv4(a->address, network.ipAddr);
                maskOfPrefix(a->prefixLength, network.netMask);
            }
            // Takes the first gateway that parses as IPv4 and skips other entries, such as IPv6
            // ones; if none parses, the field stays zero. The name servers below are chosen in the
            // same way.
            for (const std::string &g : gateways) {
                if (parseIPv4(g, network.gateWay))
                    break;
            }
            // Servers from DHCP count only if the camera uses DHCP for DNS and has listed some;
            // otherwise the manual ones are shown.
            const std::vector<std::string> &servers = dns.fromDhcp && !dns.dhcp.empty() ? dns.dhcp : dns.manual;
            for (const std::string &server : servers) {
                if (parseIPv4(server, network.dns1))
                    break;
            }
            network.port = uint32_t(std::max(0, portOf(protocols, "RTSP")));
            network.webPort = uint32_t(std::max(0, portOf(protocols, "HTTP")));
            const bool dhcp = !nics.empty() && nics.front().dhcp;
            // The two fields say the same thing in two ways, and setNetwork takes either
            // networkMode 0 or a nonzero enableDhcp as DHCP.
            network.networkMode = dhcp ? 0 : 2;
            network.enableDhcp = dhcp ? 1 : 0;
            std::memcpy(request.result, &network, sizeof network);
            answer = 1;
        } else if (request.paramId == KTONVIF_PARAM_GENERAL) {
            if (room < sizeof(onvif_general_param))
                return;
            OnvifDateTime clock;
            if (client.systemDateAndTime(clock) != OnvifResult::Ok)
                return;
            onvif_general_param general{};
            copyTextField(general.timeZone, clock.timeZone);
            general.dateTimeType = clock.ntp ? 1 : 0;
            general.daylightSavings = clock.daylightSavings ? 1 : 0;
            const bool known = clock.hasLocal || clock.hasUtc;
            // The camera's local time is preferred, with UTC as the substitute. Without either,
            // the date fields remain 0 and the record is still returned with its time zone and
            // flags.
            const time_t local = time_t(clock.hasLocal ? clock.local : clock.utc);
            if (known) {
                std::tm tm{};
                // gmtime_r only splits the seconds into fields. localtime_r would add the time
                // zone of this device to a value that is already the camera's local time.
                gmtime_r(&local, &tm);
                general.year = tm.tm_year + 1900;
                general.month = int8_t(tm.tm_mon + 1);
                general.day = int8_t(tm.tm_mday);
                general.hour = int8_t(tm.tm_hour);
                general.minute = int8_t(tm.tm_min);
                general.second = int8_t(tm.tm_sec);
            }
            std::memcpy(request.result, &general, sizeof general);
            answer = 1;
        }
    });
    return answer;
}

namespace {

bool setLive(OnvifSoapClient &client, const OnvifTopology &topology, const onvif_live_param &live)
{
    std::vector<OnvifOsd> osds;
    if (client.osds(topology.mediaAddress, firstVideoSourceConfiguration(topology), osds) != OnvifResult::Ok)
        return false;
    const OnvifOsd *name = findOsd(osds, false);
    const OnvifOsd *date = findOsd(osds, true);
    // Texts are only changed, not created, so a camera with neither kind of OSD is a failure.
    if (!name && !date)
        return false;
    if (name) {
        // Works on a copy of the camera's own OSD, so that everything except text and position is
        // sent back as it was read.
        OnvifOsd changed = *name;
        changed.plainText = textOf(live.chnName, sizeof live.chnName);
        placeAt(changed, live.chnNamePosX, live.chnNamePosY);
        // The name and the date are separate requests: if the date is refused later, the result is
        // false although the new name has already been taken.
        if (client.setOsd(topology.mediaAddress, changed) != OnvifResult::Ok)
            return false;
    }
    if (date) {
        OnvifOsd changed = *date;
        placeAt(changed, live.dateTimePosX, live.dateTimePosY);
        // A time-only OSD keeps its date format and a date-only OSD its time format, since the
        // record's mode for the part not shown says nothing about it.
        if (changed.textType != "Time")
            changed.dateFormat = formatFor(kDateFormats, kDateModes, live.dateTimeMode >> 4, changed.dateFormat);
        if (changed.textType != "Date")
            changed.timeFormat = formatFor(kTimeFormats, kTimeModes, live.dateTimeMode & 0x0F, changed.timeFormat);
        if (client.setOsd(topology.mediaAddress, changed) != OnvifResult::Ok)
            return false;
    }
    return true;
}

// Each request only after the one before was taken: a refusal (an account
// without the right, or a setting the camera does not take) leaves the rest
// of the camera's settings as they were.
bool setNetwork(OnvifSoapClient &client, const onvif_network_param &network)
{
    const bool dhcp = network.enableDhcp != 0 || network.networkMode == 0;
    const int prefix = prefixOfMask(network.netMask);
    // A manual address needs a usable mask. Both an all-zero mask (prefix 0) and one with gaps
    // (-1) end here, before the camera has received any request.
    if (!dhcp && (prefix <= 0 || prefix > 32))
        return false;
    std::vector<OnvifNetworkInterface> nics;
    if (client.networkInterfaces(nics) != OnvifResult::Ok || nics.empty())
        return false;
    bool rebootNeeded = false;
    if (client.setNetworkInterface(nics.front().token, dhcp, ipv4Text(network.ipAddr), prefix, rebootNeeded)
        != OnvifResult::Ok)
        return false;
    // Gateway and name servers are sent for a manual address only; with DHCP these two requests
    // are skipped.
    if (!dhcp) {
        if (client.setDefaultGateway(ipv4Text(network.gateWay)) != OnvifResult::Ok)
            return false;
        std::vector<std::string> dns;
        // A first byte of 0 means that no server was entered, and the request then goes out with
        // an empty list.
        if (network.dns1[0] != 0)
            dns.push_back(ipv4Text(network.dns1));
        if (client.setDns(false, dns) != OnvifResult::Ok)
            return false;
    }
    std::vector<OnvifNetworkProtocol> protocols;
    // A port outside 1 to 65535 is left out of the request instead of being refused, so 0 in the
    // record means no change to that protocol. With both left out, no request is made.
    if (network.webPort > 0 && network.webPort <= 65535)
        protocols.push_back(OnvifNetworkProtocol{"HTTP", true, {int(network.webPort)}});
    if (network.port > 0 && network.port <= 65535)
        protocols.push_back(OnvifNetworkProtocol{"RTSP", true, {int(network.port)}});
    if (!protocols.empty() && client.setNetworkProtocols(protocols) != OnvifResult::Ok)
        return false;
    return true;
}

} // namespace

int32_t setParam(OnvifConnection &connection, const onvif_set_request &request)
{
    bool done = false;
    connection.withClient([&](OnvifSoapClient &client, const OnvifTopology &topology) {
        switch (request.paramId) {
        case KTONVIF_PARAM_LIVE:
            // The null test comes first, so a request without the record its paramId needs ends as
            // 0 without asking the camera.
            done = request.live && setLive(client, topology, *request.live);
            return;
        case KTONVIF_PARAM_NETWORK:
            done = request.network && setNetwork(client, *request.network);
            return;
        case KTONVIF_PARAM_RESTORE:
            done = client.softFactoryDefault() == OnvifResult::Ok;
            return;
        case KTONVIF_PARAM_REBOOT:
            done = client.reboot() == OnvifResult::Ok;
            return;
        default:
            return;
        }
    });
    return done ? 1 : 0;
}

int32_t ptzControl(OnvifConnection &connection, int32_t command, const onvif_ptz_param &param)
{
    // Pan and tilt directions of the moves: up is a positive tilt, left a
    // negative pan.
    struct Move { int32_t command; int pan; int tilt; int zoom; };
    static const Move kMoves[] = {
        {KTONVIF_PTZ_UP, 0, 1, 0},        {KTONVIF_PTZ_DOWN, 0, -1, 0},      {KTONVIF_PTZ_LEFT, -1, 0, 0},
        {KTONVIF_PTZ_RIGHT, 1, 0, 0},     {KTONVIF_PTZ_UP_LEFT, -1, 1, 0},   {KTONVIF_PTZ_UP_RIGHT, 1, 1, 0},
        {KTONVIF_PTZ_DOWN_LEFT, -1, -1, 0}, {KTONVIF_PTZ_DOWN_RIGHT, 1, -1, 0}, {KTONVIF_PTZ_ZOOM_IN, 0, 0, 1},
        {KTONVIF_PTZ_ZOOM_OUT, 0, 0, -1},
    };
    // Commands are sorted into move, focus or preset, and unknown ones leave before the connection
    // is used.
    const Move *move = nullptr;
    for (const Move &m : kMoves) {
        if (m.command == command)
            move = &m;
    }
    const bool focus = command == KTONVIF_PTZ_FOCUS_NEAR || command == KTONVIF_PTZ_FOCUS_FAR;
    const bool preset = command == KTONVIF_PTZ_PRESET_SET || command == KTONVIF_PTZ_PRESET_CLEAR
                        || command == KTONVIF_PTZ_PRESET_CALL;
    if (!move && !focus && !preset)
        return 0;
    // Must precede the cast to size_t below, where -1 would become a very large index.
    if (param.channel < 0)
        return 0;
    // The caller's scale is 1 to 10, with 5 for zero or less. Speed 7 gives a velocity of 0.7 and
    // speed 20 is held at 1.0.
    const int speed = param.speed <= 0 ? 5 : std::min(param.speed, 10);
    const float velocity = float(speed) / 10.0f;
    // stopOrPreset has two meanings: for moves and focus the value 1 means stop, for preset
    // commands it is the preset's number. The preset branch therefore does not look at stop.
    const bool stop = param.stopOrPreset == 1;

    bool done = false;
    connection.withClient([&](OnvifSoapClient &client, const OnvifTopology &topology) {
        const size_t channel = size_t(param.channel);
        if (focus) {
            // Focus belongs to the imaging service and addresses a video source, so it needs
            // neither a PTZ service nor a profile.
            if (topology.services.imaging.empty() || channel >= topology.videoSources.size())
                return;
            const std::string &source = topology.videoSources[channel];
            // Near pulls the focus closer (a negative speed), far pushes it out.
            const float focusSpeed = command == KTONVIF_PTZ_FOCUS_NEAR ? -velocity : velocity;
            done = (stop ? client.focusStop(topology.services.imaging, source)
                         : client.focusMove(topology.services.imaging, source, focusSpeed))
                   == OnvifResult::Ok;
            return;
        }
        const OnvifProfile *profile = topology.profileFor(channel, 0);
        if (topology.services.ptz.empty() || !profile)
            return;
        const std::string &ptz = topology.services.ptz;
        if (move) {
            if (stop) {
                done = client.stopMove(ptz, profile->token) == OnvifResult::Ok;
            } else {
                // A command moves either pan and tilt or zoom, and the flags passed along tell
                // which. KTONVIF_PTZ_UP_LEFT at speed 5 sends pan -0.5 and tilt 0.5 with zoom
                // switched off.
                const bool panTilt = move->zoom == 0;
                done = client.continuousMove(ptz, profile->token, panTilt, move->pan * velocity, move->tilt * velocity,
                                             !panTilt, move->zoom * velocity)
                       == OnvifResult::Ok;
            }
            return;
        }
        // Presets are numbered from 1 in the order of the camera's list: number 3 is presets[2].
        // The list is fetched for each command, so a number refers to the list as it stands at
        // that moment.
        const int number = param.stopOrPreset;
        if (number < 1)
            return;
        std::vector<OnvifPreset> presets;
        if (client.presets(ptz, profile->token, presets) != OnvifResult::Ok)
            return;
        const bool known = size_t(number) <= presets.size();
        const std::string token = known ? presets[size_t(number) - 1].token : std::string();
        if (command == KTONVIF_PTZ_PRESET_SET) {
            std::string created;
            done = client.setPreset(ptz, profile->token, token, created) == OnvifResult::Ok;
        } else if (command == KTONVIF_PTZ_PRESET_CLEAR) {
            // Clearing and calling need a preset that exists; a number past the end of the list
            // fails here without a request.
            done = known && client.removePreset(ptz, profile->token, token) == OnvifResult::Ok;
        } else {
            done = known && client.gotoPreset(ptz, profile->token, token) == OnvifResult::Ok;
        }
    });
    return done ? 1 : 0;
}

} // namespace zuziredi
