#include "sdk/onvif/onvif_device_control.h"

#include "sdk/wrapper_json.h"

#include <zuziredi.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

struct PtzOperation
{
    const char *operation;
    int32_t command;
};

// Moves of "normal" requests. Codes without an ONVIF counterpart (iris, scans)
// are still sent: the library refuses them.
constexpr PtzOperation moveCommands[] = {
    {"up", KTONVIF_PTZ_UP},
    {"down", KTONVIF_PTZ_DOWN},
    {"left", KTONVIF_PTZ_LEFT},
    {"right", KTONVIF_PTZ_RIGHT},
    {"up left", KTONVIF_PTZ_UP_LEFT},
    {"up right", KTONVIF_PTZ_UP_RIGHT},
    {"down left", KTONVIF_PTZ_DOWN_LEFT},
    {"down right", KTONVIF_PTZ_DOWN_RIGHT},
    {"zoom in", KTONVIF_PTZ_ZOOM_IN},
    {"zoom out", KTONVIF_PTZ_ZOOM_OUT},
    {"focus near", KTONVIF_PTZ_FOCUS_NEAR},
    {"focus far", KTONVIF_PTZ_FOCUS_FAR},
    {"iris open", 15},
    {"iris close", 16},
    {"auto scan", 21},
    {"scan line", 51},
};

constexpr PtzOperation presetCommands[] = {
    {"call", KTONVIF_PTZ_PRESET_CALL},
    {"set", KTONVIF_PTZ_PRESET_SET},
    {"clear", KTONVIF_PTZ_PRESET_CLEAR},
};

constexpr int32_t cruiseCommand = 51;
constexpr int32_t cruiseMode = 1;
constexpr int32_t captureFormat = 8;

template <std::size_t N>
int32_t commandOf(const PtzOperation (&table)[N], const std::string &operation)
{
    for (const PtzOperation &entry : table) {
        if (operation == entry.operation)
            return entry.command;
    }
    return 0;
}

int32_t stopFlag(const Json::Value &request)
{
    return wrapperjson::stringMember(request, "flag") == "stop" ? 1 : 0;
}

// The request's "channel" as the library's signed channel; a value of
// another kind reads 0.
int32_t channelOf(const Json::Value &request)
{
    return int32_t(uint32_t(wrapperjson::intMember(request, "channel")));
}

} // namespace

int32_t onvif_ptz_control(const char *json, uint64_t connection)
{
    Json::Value request;
    if (!wrapperjson::parse(json, &request))
        return -3;
    const std::string type = wrapperjson::stringMember(request, "ptz type");
    const std::string operation = wrapperjson::stringMember(request, "operation");
    onvif_ptz_param param;
    std::memset(&param, 0, sizeof param);
    param.channel = channelOf(request);
    int32_t command = 0;
    if (type == "normal") {
        command = commandOf(moveCommands, operation);
        param.stopOrPreset = stopFlag(request);
        param.speed = int32_t(wrapperjson::intMember(request, "speed"));
    } else if (type == "preset") {
        command = commandOf(presetCommands, operation);
        param.stopOrPreset = int32_t(wrapperjson::intMember(request, "index")) + 1;
    } else if (type == "cruise") {
        command = cruiseCommand;
        param.stopOrPreset = stopFlag(request);
        param.speed = cruiseMode;
        param.time = int32_t(uint32_t(wrapperjson::intMember(request, "time")));
        param.cruiseSpeed = int32_t(wrapperjson::intMember(request, "speed"));
    }
    if (command == 0 || param.channel < 0 || connection == 0)
        return -12;
    return KTOnvifPTZControl(connection, command, &param) != 0 ? 0 : -1;
}

int32_t onvif_async_capture(const char *json, uint64_t connection, int32_t *captureHandle)
{
    Json::Value request;
    if (!wrapperjson::parse(json, &request))
        return -3;
    const std::string name = wrapperjson::stringMember(request, "picture name");
    if (connection == 0)
        return -13;
    onvif_capture_info info;
    std::memset(&info, 0, sizeof info);
    info.channel = uint32_t(wrapperjson::intMember(request, "channel"));
    std::memcpy(info.fileName, name.data(), std::min(name.size(), sizeof info.fileName - 1));
    info.format = captureFormat;
    const int32_t handle = KTOnvifAsyncCapture(connection, &info);
    if (captureHandle)
        *captureHandle = handle;
    return handle != 0 ? 0 : -1;
}
