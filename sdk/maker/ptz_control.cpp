/*
 * Turns one JSON request into one or two KTNetPTZControl calls and maps the library's answers to
 * the wrapper's status codes. The overload that takes a connection copies the login handle, log
 * name and PTZ version under the state lock, lets go of the lock and passes the copy to the
 * overload that does the work. There "ptz type" picks a branch, which fills a zeroed record and
 * sends it with its command code. A request no command can be made of ends in -12 before anything
 * is sent.
 */
#include "sdk/maker/ptz_control.h"

#include "sdk/maker/wrapper_connection.h"
#include "sdk/maker/wrapper_log.h"
#include "sdk/sdklogging.h"
#include "sdk/wrapper_json.h"

#include <ktnet/ktnet.h>

#include <cstring>
#include <mutex>

namespace ptzcontrol {

constexpr int32_t kPresetSet = 91;
constexpr int32_t kPresetClear = 92;
constexpr int32_t kPresetCall = 93;
// Also the number of "scan line" in the table below. The cruise branches send it with 1 at offset
// 8, where a normal operation carries its speed.
constexpr int32_t kCruise = 51;
constexpr int32_t kTourList = 53;
constexpr int32_t kTourStart = 54;
constexpr uint8_t kTourConstant = 50;

struct Operation
{
    const char *name;
    int32_t command;      // PTZVersion 0
    int32_t newCommand;   // PTZVersion not 0
};

// normalCommand takes the first match, so names must be unique, and no code may be 0, which means
// "not found". In the second column both zooms share 103 and both focus moves share 104;
// normalAction then tells the two directions apart.
const Operation kOperations[] = {
    {"up", 1, 1},
    {"down", 2, 2},
    {"left", 3, 3},
    {"right", 4, 4},
    {"up left", 5, 5},
    {"up right", 6, 6},
    {"down left", 7, 7},
    {"down right", 8, 8},
    {"zoom in", 11, 103},
    {"zoom out", 12, 103},
    {"focus near", 13, 104},
    {"focus far", 14, 104},
    {"iris open", 15, 15},
    {"iris close", 16, 16},
    {"auto scan", 21, 105},
    {"scan line", 51, 51},
    {"restore", 100, 100},
    {"zoom position", 101, 101},
    {"focus position", 102, 102},
    {"auto focus", 105, 105},
    {"refresh", 107, 107},
};

// The offset must be at least 4, since the channel in front of Fields is not reached from here.
// Offset 8, for example, fills Fields[4] to Fields[7]. memcpy keeps the write valid at an
// unaligned place.
void putInt32(PtzControlRecord &record, int offset, uint32_t value)
{
    // Offsets count from the record's start; the channel is at 0.
    std::memcpy(record.Fields + (offset - 4), &value, sizeof value);
}

PtzControlRecord recordFor(int32_t channel)
{
    PtzControlRecord record;
    // Fields a branch does not set go out as zeros, so a branch writes just what its command
    // needs.
    std::memset(&record, 0, sizeof record);
    record.Channel = channel;
    return record;
}

// The low 32 bits of a number member; 0 when it is missing or no number.
uint32_t low32(const Json::Value &request, const char *key)
{
    return uint32_t(uint64_t(wrapperjson::intMember(request, key)));
}

// 0 for 1, -18 for 2, -1 for anything else.
int32_t mapResult(int32_t result)
{
    return result == 1 ? 0 : result == 2 ? -18 : -1;
}

int32_t rejected(const std::string &logName)
{
    wrapperLogLine("[%s] call <ptz_control start> error:kt_parse_ptz_param_error\n", logName.c_str());
    return -12;
}

// `kind` is used for the log line alone; a tour start logs itself as "cruise" too.
int32_t sendLogged(const ptz_control::Target &target, int32_t command, const PtzControlRecord &record,
                   const char *kind)
{
    const int32_t result = KTNetPTZControl(target.handle, command, &record);
    wrapperLogLine("[%s] call <ptz_control start %s> result:%s\n", target.logName.c_str(), kind,
                   result != 0 ? "success" : "fail");
    return mapResult(result);
}

} // namespace ptzcontrol

ptz_control::Target ptz_control::targetOf(wrapper_connection &connection)
{
    // One hold covers the three reads. The library call later works on the copy, so a slow device
    // does not keep this lock taken.
    const std::lock_guard<std::recursive_mutex> guard(connection.stateLock);
    Target target;
    target.handle = connection.loginHandle;
    target.logName = connection.logName;
    target.ptzVersion = connection.deviceInfo.PTZVersion;
    return target;
}

int32_t ptz_control::normalCommand(const std::string &operation, uint8_t ptzVersion)
{
    // The match is exact and case-sensitive. "zoom in" gives 11 for PTZVersion 0 and 103 for any
    // other version; an unknown name gives 0, which the caller turns into -12.
    for (const ptzcontrol::Operation &entry : ptzcontrol::kOperations) {
        if (operation == entry.name)
            return ptzVersion == 0 ? entry.command : entry.newCommand;
    }
    return 0;
}

int32_t ptz_control::normalAction(const std::string &operation, const std::string &flag, uint8_t ptzVersion)
{
    // Anything but "start", a missing flag included, counts as a stop.
    const bool start = flag == "start";
    if (ptzVersion == 0)
        return start ? 0 : 1;
    if (!start)
        return 2;
    // The direction for the shared codes: a started "zoom in" goes out as 103 with action 1, a
    // started "zoom out" as 103 with action 0. On PTZVersion 0 the two have commands of their own,
    // so the action there just says start (0) or stop (1).
    return operation == "zoom in" || operation == "focus far" ? 1 : 0;
}

int32_t ptz_control::operator()(const char *json, wrapper_connection &connection) const
{
    return (*this)(json, targetOf(connection));
}

int32_t ptz_control::operator()(const char *json, const Target &target) const
{
    using namespace ptzcontrol;
    Json::Value request;
    if (!wrapperjson::parse(json, &request)) {
        wrapperLogLine("[%s] call <ptz_control start> error:kt_parse_json_error\n", target.logName.c_str());
        return -3;
    }
    const std::string type = wrapperjson::stringMember(request, "ptz type");
    qCDebug(lcSdk) << "afordf:" << int(target.ptzVersion) << "ptz:" << json;

    // Read as 64 bits and checked before it is narrowed: 4294967296 would otherwise turn into
    // channel 0. A handle of 0 means there is no login to send through.
    const int64_t channelValue = wrapperjson::intMember(request, "channel");
    if (channelValue < 0 || channelValue > INT32_MAX || target.handle == 0)
        return rejected(target.logName);
    const int32_t channel = int32_t(channelValue);
    const std::string flag = wrapperjson::stringMember(request, "flag");

    if (type == "normal") {
        const std::string operation = wrapperjson::stringMember(request, "operation");
        const int32_t command = normalCommand(operation, target.ptzVersion);
        if (command == 0)
            return rejected(target.logName);
        PtzControlRecord record = recordFor(channel);
        putInt32(record, 4, uint32_t(normalAction(operation, flag, target.ptzVersion)));
        putInt32(record, 8, low32(request, "speed"));
        return sendLogged(target, command, record, "normal");
    }
    // Presets and plain cruises exist here for PTZVersion 0 alone; with another version the
    // request falls through to the rejection at the end.
    if (type == "preset" && target.ptzVersion == 0) {
        const std::string operation = wrapperjson::stringMember(request, "operation");
        const int32_t command = operation == "call" ? kPresetCall
                              : operation == "set"  ? kPresetSet
                              : operation == "clear" ? kPresetClear
                                                     : 0;
        if (command == 0)
            return rejected(target.logName);
        const uint32_t index = low32(request, "index");
        const uint32_t time = low32(request, "time");
        PtzControlRecord record = recordFor(channel);
        // The request counts presets from 0 and the record from 1, so index 0 is sent as 1. The
        // sum is unsigned: an index of -1 arrives as 0xFFFFFFFF and wraps to 0.
        putInt32(record, 4, index + 1);
        putInt32(record, 8, time);
        qCDebug(lcSdk) << "ptz_control::operator ()" << "Time: " << time << "index: " << index;
        return sendLogged(target, command, record, "preset");
    }
    if (type == "cruise" && target.ptzVersion == 0) {
        const uint32_t time = low32(request, "time");
        PtzControlRecord record = recordFor(channel);
        // A missing or unknown flag starts the cruise; "stop" is the one that ends it.
        putInt32(record, 4, flag == "stop" ? 1 : 0);
        putInt32(record, 8, 1);
        putInt32(record, 12, time);
        putInt32(record, 16, low32(request, "speed"));
        qCDebug(lcSdk) << "ptz_control::operator ()" << "time:" << time;
        return sendLogged(target, kCruise, record, "cruise");
    }
    // A tour takes two commands, the preset list and then the start, and is accepted for every
    // PTZVersion. A stop needs no list and goes straight to the second command.
    if (type == "ptzcruise") {
        const bool stop = flag == "stop";
        if (!stop) {
            // The tour's presets first; the record holds at most 32 of them,
            // and its count never names more than it holds.
            PtzControlRecord list = recordFor(channel);
            putInt32(list, 4, 1);
            const int64_t countValue = wrapperjson::intMember(request, "PpCount");
            // 0 to 32 is taken as it is and more becomes 32. A negative count keeps its low byte,
            // which may still exceed the limit: -1 gives 255, and the second cap below brings it
            // to 32, while -250 gives 6.
            const uint32_t count = countValue >= 0 && countValue <= MaxTourPresets ? uint32_t(countValue)
                                 : countValue > MaxTourPresets                    ? uint32_t(MaxTourPresets)
                                                                                  : uint32_t(countValue & 0xff);
            // The record has one byte for the time, so 300 is sent as 44.
            const uint32_t time = low32(request, "time") & 0xff;
            list.Fields[4] = uint8_t(count > uint32_t(MaxTourPresets) ? uint32_t(MaxTourPresets) : count);
            list.Fields[5] = uint8_t(time);
            list.Fields[6] = kTourConstant;
            const Json::Value &presets = wrapperjson::member(request, "Ppsarray");
            if (presets.isArray()) {
                // The count comes from "PpCount" and not from the array, so a shorter array leaves
                // the remaining preset bytes at 0. Entries past the 32nd are ignored and never
                // written behind the list.
                const Json::ArrayIndex used =
                    presets.size() < Json::ArrayIndex(MaxTourPresets) ? presets.size() : Json::ArrayIndex(MaxTourPresets);
                for (Json::ArrayIndex i = 0; i < used; ++i) {
                    const Json::Value &preset = presets[i];
                    // An entry that is no integer becomes 0 but keeps its position, so the presets
                    // after it do not move up.
                    const uint64_t value = preset.isInt64() ? uint64_t(preset.asInt64())
                                         : preset.isUInt64() ? preset.asUInt64()
                                                             : 0;
                    list.Fields[8 + i] = uint8_t(value & 0xff);
                }
            }
            qCDebug(lcSdk) << "ptz_control::operator ()" << "Time: " << time << "index: " << count;
            // The list has to be accepted before the tour may start; any answer but 1 ends the
            // request here with its mapped code.
            const int32_t listed = KTNetPTZControl(target.handle, kTourList, &list);
            if (listed != 1)
                return mapResult(listed);
        }
        PtzControlRecord record = recordFor(channel);
        putInt32(record, 4, stop ? 1 : 0);
        // With kTourStart the value 1 goes along with "start", whereas with kCruise it stands for
        // "stop". A flag that is neither sends the list and then kCruise with 0.
        if (flag == "start") {
            putInt32(record, 4, 1);
            return sendLogged(target, kTourStart, record, "cruise");
        }
        putInt32(record, 8, 1);
        return sendLogged(target, kCruise, record, "cruise");
    }
    // Reached by unknown types, and by "preset" and "cruise" when PTZVersion is not 0.
    return rejected(target.logName);
}
