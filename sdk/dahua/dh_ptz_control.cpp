#include "sdk/dahua/dh_ptz_control.h"

#include "sdk/dahua/dh_library.h"
#include "sdk/wrapper_json.h"

#include <algorithm>
#include <cstring>

namespace {

// Answers the live page with words: a control this adapter does not carry.
constexpr int32_t dhPtzNotOffered = -12;
constexpr int64_t dhPresetCount = 255;

// The panel's speed runs 0 to 100; the library's from 1 (slowest) to 8.
int32_t dhPtzSpeed(int64_t speed)
{
    const int64_t bounded = std::clamp<int64_t>(speed, 0, 100);
    return int32_t(1 + bounded * 7 / 100);
}

// The library's command code of a "normal" operation; -1 for none.
int32_t normalCommand(const std::string &operation)
{
    struct Entry
    {
        const char *operation;
        int32_t command;
    };
    static const Entry table[] = {
        {"up", 0},          {"down", 1},          {"left", 2},          {"right", 3},
        {"zoom in", 4},     {"zoom out", 5},      {"focus far", 6},     {"focus near", 7},
        {"iris open", 8},   {"iris close", 9},    {"auto scan", 13},    {"up left", 32},
        {"up right", 33},   {"down left", 34},    {"down right", 35},
    };
    for (const Entry &entry : table) {
        if (operation == entry.operation)
            return entry.command;
    }
    return -1;
}

int32_t presetCommand(const std::string &operation)
{
    if (operation == "call")
        return 10;
    if (operation == "set")
        return 11;
    if (operation == "clear")
        return 12;
    return -1;
}

} // namespace

int32_t dh_ptz_control(const char *json, int64_t loginHandle)
{
    Json::Value request;
    if (!wrapperjson::parse(json, &request))
        return -3;
    // A missing channel reads as 0; one of another kind is refused.
    const bool missing = wrapperjson::member(request, "channel").isNull();
    const int64_t channel = missing ? 0 : wrapperjson::intMember(request, "channel", -1);
    if (channel < 0 || channel > INT32_MAX || loginHandle == 0)
        return -1;
    const std::string operation = wrapperjson::stringMember(request, "operation");
    const std::string type = wrapperjson::stringMember(request, "ptz type");
    if (type == "normal") {
        // The move runs from "start" to "stop": the operation's command with
        // stop word 0 starts it and the same command with 1 ends it.
        const int32_t command = normalCommand(operation);
        if (command < 0)
            return dhPtzNotOffered;
        const int32_t stop = wrapperjson::stringMember(request, "flag") == "stop" ? 1 : 0;
        const int32_t speed = dhPtzSpeed(wrapperjson::intMember(request, "speed", 50));
        // A diagonal takes its vertical speed in parameter 1 and its
        // horizontal one in parameter 2; every other move only parameter 2.
        const int32_t vertical = command >= 32 ? speed : 0;
        return dhlib::ptzCommand(loginHandle, int32_t(channel), command, vertical, speed, 0, stop) ? 0 : -1;
    }
    if (type == "preset") {
        const int32_t command = presetCommand(operation);
        if (command < 0)
            return dhPtzNotOffered;
        // "index" is the panel's row: preset 1 is row 0.
        const int64_t row = wrapperjson::intMember(request, "index", -1);
        if (row < 0 || row >= dhPresetCount)
            return -1;
        return dhlib::ptzCommand(loginHandle, int32_t(channel), command, 0, int32_t(row + 1), 0, 0) ? 0 : -1;
    }
    return dhPtzNotOffered;
}
