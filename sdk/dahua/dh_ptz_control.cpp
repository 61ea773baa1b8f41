#include "sdk/dahua/dh_ptz_control.h"

#include "sdk/dahua/dh_library.h"
#include "sdk/wrapper_json.h"

#include <cstring>

namespace {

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
            return -1;
        const int32_t stop = wrapperjson::stringMember(request, "flag") == "stop" ? 1 : 0;
        return dhlib::ptzCommand(loginHandle, int32_t(channel), command, 0, 0, 0, stop) ? 0 : -1;
    }
    if (type == "preset") {
        const int32_t command = presetCommand(operation);
        if (command < 0)
            return -1;
        const int64_t index = wrapperjson::intMember(request, "index");
        return dhlib::ptzCommand(loginHandle, int32_t(channel), command, 0, int32_t(index), 0, 0) ? 0 : -1;
    }
    return -1;
}
