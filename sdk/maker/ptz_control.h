#pragma once

// Pan, tilt, zoom, focus, iris, presets and tours of a channel of the maker's
// devices: one JSON request ({"ptz type", "channel", "operation", "flag",
// "speed", "index", "time", "Ppsarray", "PpCount"}) becomes one or two PTZ
// commands of the network library.

#include <ktnet/ktnet_records.h>

#include <cstdint>
#include <string>

class wrapper_connection;

class ptz_control
{
public:
    // What the request needs of its connection, read at once under the
    // connection's state lock (the login thread writes it).
    struct Target
    {
        KTNetHandle handle = 0;
        std::string logName;
        uint8_t ptzVersion = 0;
    };
    static Target targetOf(wrapper_connection &connection);

    // 0 done; -3 not JSON; -12 no command can be made of it (or no login);
    // -18 the device refused it for want of the PTZ right; -1 it failed.
    int32_t operator()(const char *json, wrapper_connection &connection) const;
    int32_t operator()(const char *json, const Target &target) const;

    // The command code of a "normal" operation (0: none) and its action field.
    static int32_t normalCommand(const std::string &operation, uint8_t ptzVersion);
    static int32_t normalAction(const std::string &operation, const std::string &flag, uint8_t ptzVersion);
    // Presets of a tour the record holds.
    static constexpr int MaxTourPresets = 32;
};
