#include "sdk/hikvision/hik_preview.h"

#include "sdk/hikvision/hik_connection.h"
#include "sdk/hikvision/hik_library.h"
#include "sdk/sdklogging.h"
#include "sdk/wrapper_json.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace {

constexpr int32_t playModeSubStreamIfAny = 4096;
constexpr std::size_t abilityReplySize = 2097152;

// PTZ answers the live page words: a control this adapter does not carry,
// and a command refused for want of the PTZ right.
constexpr int32_t hikPtzNotOffered = -12;
constexpr int32_t hikPtzNoRight = -18;
constexpr int hikPresetCount = 255;
constexpr uint8_t hikCruiseRoute = 1;

// The panel's speed runs 0 to 100; the library's from 1 (slowest) to 7.
uint32_t hikPtzSpeed(int speed)
{
    const int bounded = std::clamp(speed, 0, 100);
    return uint32_t(1 + bounded * 6 / 100);
}

int32_t hikPtzResult(bool done)
{
    if (done)
        return 0;
    return NET_DVR_GetLastError() == HIK_ERROR_NO_RIGHT ? hikPtzNoRight : -1;
}

// The request's "channel", read as unsigned (a missing value or one of
// another kind is 0); false for a number that no 32-bit channel is.
bool requestChannel(const Json::Value &request, uint32_t *channel)
{
    const Json::Value &value = wrapperjson::member(request, "channel");
    *channel = 0;
    if (value.isUInt64()) {
        if (value.asUInt64() > 0xffffffffULL)
            return false;
        *channel = uint32_t(value.asUInt64());
    } else if (value.isInt64()) {
        *channel = uint32_t(int32_t(value.asInt64()));
        return value.asInt64() >= std::numeric_limits<int32_t>::min();
    }
    return true;
}

struct PtzDirection
{
    const char *operation;
    uint32_t command;
};

constexpr PtzDirection ptzCommands[] = {
    {"up", HIK_PTZ_UP},
    {"down", HIK_PTZ_DOWN},
    {"left", HIK_PTZ_LEFT},
    {"right", HIK_PTZ_RIGHT},
    {"up left", HIK_PTZ_UP_LEFT},
    {"up right", HIK_PTZ_UP_RIGHT},
    {"down left", HIK_PTZ_DOWN_LEFT},
    {"down right", HIK_PTZ_DOWN_RIGHT},
    {"auto scan", HIK_PTZ_AUTO_SCAN},
    {"zoom in", HIK_PTZ_ZOOM_IN},
    {"zoom out", HIK_PTZ_ZOOM_OUT},
    {"focus near", HIK_PTZ_FOCUS_NEAR},
    {"focus far", HIK_PTZ_FOCUS_FAR},
    {"iris open", HIK_PTZ_IRIS_OPEN},
    {"iris close", HIK_PTZ_IRIS_CLOSE},
};

} // namespace

int32_t hikStreamType(const std::string &text)
{
    if (text == "sub stream")
        return 1;
    if (text == "mobile stream")
        return 2;
    return 0;
}

bool hik_session::channel_has_substream(int32_t loginId, int32_t deviceChannel) const
{
    if (loginId == -1)
        return false;
    char request[500];
    std::snprintf(request, sizeof(request),
                  "<?xml version=\"1.0\" encoding=\"utf-8\" ?><ChannelInputAbility version=\"2.0\">"
                  "<channelNO>%d</channelNO></ChannelInputAbility>",
                  deviceChannel);
    std::vector<char> reply(abilityReplySize, 0);
    if (!NET_DVR_GetDeviceAbility(loginId, HIK_ABILITY_CHANNEL_INPUT, request, uint32_t(std::strlen(request)), reply.data(),
                                  uint32_t(reply.size())))
        return false;
    // Searched within the buffer: the reply need not end with a NUL.
    static const char marker[] = HIK_SUBSTREAM_ABILITY_ELEMENT;
    const auto end = reply.end();
    return std::search(reply.begin(), end, marker, marker + sizeof(marker) - 1) != end;
}

hik_preview::hik_preview(hik_connection *connection, int32_t loginId)
    : hik_base_instance(connection)
    , m_connection(connection)
    , m_loginId(loginId)
{
}

hik_preview::~hik_preview()
{
    stop();
}

int32_t hik_preview::openStream()
{
    HikPreviewInfo preview;
    std::memset(&preview, 0, sizeof(preview));
    preview.channel = m_deviceChannel;
    preview.streamType = uint32_t(m_streamType);
    preview.window = m_window;
    if (m_window)
        preview.displayBufferCount = 4;
    m_streamHandle = NET_DVR_RealPlay_V40(m_loginId, &preview, nullptr, nullptr);
    return m_streamHandle;
}

int32_t hik_preview::start(const char *json, void *window)
{
    stop();
    Json::Value request;
    if (!wrapperjson::parse(json, &request))
        return -3;
    int32_t stream = hikStreamType(wrapperjson::stringMember(request, "stream type"));
    if (stream == 2)
        return -1;
    if (!NET_DVR_SetCapturePictureMode(HIK_CAPTURE_JPEG))
        return -1;
    uint32_t channel = 0;
    if (!requestChannel(request, &channel) || channel > 0x7fffffffU)
        return -1;
    m_deviceChannel = m_connection->session.deviceChannel(int32_t(channel));
    if (m_deviceChannel > 32) {
        int playMode = 0;
        wrapperjson::readIntMember(request, "play mode", &playMode);
        if (playMode == playModeSubStreamIfAny) {
            stream = m_connection->session.channel_has_substream(m_loginId, m_deviceChannel) ? 1 : 0;
        } else if (stream == 1 && !m_connection->session.channel_has_substream(m_loginId, m_deviceChannel)) {
            return -1;
        }
    }
    m_streamType = stream;
    m_window = window;
    if (openStream() == -1) {
        m_playing = false;
        return -1;
    }
    m_playing = true;
    return 0;
}

int32_t hik_preview::stop()
{
    if (m_streamHandle >= 0)
        NET_DVR_StopRealPlay(m_streamHandle);
    m_streamHandle = -1;
    return 0;
}

int32_t hik_preview::start_stream(const char *json)
{
    if (m_streamHandle < 0)
        return -1;
    Json::Value request;
    if (!wrapperjson::parse(json, &request))
        return -3;
    const int32_t stream = hikStreamType(wrapperjson::stringMember(request, "stream type"));
    if (stream == m_streamType)
        return 0;
    m_streamType = stream;
    stop();
    if (openStream() == -1) {
        qCWarning(lcSdk) << "play err:" << unsigned(NET_DVR_GetLastError());
        return -1;
    }
    return 0;
}

int32_t hik_preview::open_sound()
{
    if (!m_playing || m_streamHandle < 0)
        return -1;
    if (m_sound)
        return 0;
    if (!NET_DVR_OpenSound(m_streamHandle))
        return -1;
    m_sound = true;
    return 0;
}

int32_t hik_preview::close_sound()
{
    if (!m_playing || m_streamHandle < 0)
        return -1;
    if (!m_sound)
        return 0;
    if (!NET_DVR_CloseSound())
        return -1;
    m_sound = false;
    return 0;
}

int32_t hik_preview::start_record(const char *json)
{
    if (m_recording)
        stop_record();
    if (m_streamHandle < 0)
        return -1;
    Json::Value request;
    if (!wrapperjson::parse(json, &request))
        return -3;
    m_recordFile = wrapperjson::stringMember(request, "file name");
    if (NET_DVR_SaveRealData(m_streamHandle, const_cast<char *>(m_recordFile.c_str()))) {
        m_recording = true;
        return 0;
    }
    stop_record();
    return -1;
}

int32_t hik_preview::stop_record()
{
    return hikStopRecord(m_streamHandle, m_recording);
}

int32_t hik_preview::capture_picture(const char *json)
{
    if (m_streamHandle < 0)
        return -1;
    Json::Value request;
    if (!wrapperjson::parse(json, &request))
        return -3;
    std::string path = wrapperjson::stringMember(request, "picture name");
    return NET_DVR_CapturePicture(m_streamHandle, &path[0]) ? 0 : -1;
}

hik_base_instance *hik_connection::create_preview(const PreviewOpenRecord *record)
{
    auto *preview = new hik_preview(this, session.loginId());
    return registerStarted(preview, preview->start(record->request, record->window));
}

int32_t hik_connection::ptz_control(const char *json)
{
    Json::Value request;
    if (!wrapperjson::parse(json, &request))
        return -3;
    uint32_t index = 0;
    if (!requestChannel(request, &index) || index >= 0x80000000U)
        return -1;
    const int32_t loginId = session.loginId();
    if (loginId == 0)
        return -1;
    // The request names the channel as the client counts it (analog
    // channels, then IP channels); the library wants the device's own number,
    // as the live preview does.
    const HikSessionInfo info = session.deviceInfo();
    if (index >= uint32_t(info.analogCount()) + info.ipCount())
        return -1;
    const int32_t channel = info.deviceChannel(int32_t(index));
    const std::string operation = wrapperjson::stringMember(request, "operation");
    const std::string type = wrapperjson::stringMember(request, "ptz type");
    const std::string flag = wrapperjson::stringMember(request, "flag");
    if (type == "normal") {
        const PtzDirection *found = nullptr;
        for (const PtzDirection &direction : ptzCommands) {
            if (operation == direction.operation)
                found = &direction;
        }
        if (!found)
            return hikPtzNotOffered;
        int speed = 0;
        wrapperjson::readIntMember(request, "speed", &speed);
        // "stop" ends the movement that "start" (or no flag) began.
        const uint32_t stopArgument = flag == "stop" ? 1 : 0;
        return hikPtzResult(
            NET_DVR_PTZControlWithSpeed_Other(loginId, channel, found->command, stopArgument, hikPtzSpeed(speed)));
    }
    if (type == "preset") {
        uint32_t command = 0;
        if (operation == "call")
            command = HIK_PTZ_PRESET_CALL;
        else if (operation == "set")
            command = HIK_PTZ_PRESET_SET;
        else if (operation == "clear")
            command = HIK_PTZ_PRESET_CLEAR;
        else
            return hikPtzNotOffered;
        // "index" is the panel's row: preset 1 is row 0.
        int row = -1;
        wrapperjson::readIntMember(request, "index", &row);
        if (row < 0 || row >= hikPresetCount)
            return -1;
        const uint32_t preset = uint32_t(row) + 1;
        if (!NET_DVR_PTZPreset_Other(loginId, channel, command, preset))
            return hikPtzResult(false);
        if (command == HIK_PTZ_PRESET_SET)
            return 0;
        const uint32_t cruise = command == HIK_PTZ_PRESET_CALL ? HIK_PTZ_CRUISE_ADD_POINT : HIK_PTZ_CRUISE_REMOVE_POINT;
        return hikPtzResult(NET_DVR_PTZCruise_Other(loginId, channel, cruise, hikCruiseRoute, uint8_t(preset),
                                                    uint16_t(preset)));
    }
    if (type == "cruise") {
        // The panel's cruise runs the route the called presets joined.
        const uint32_t command = flag == "stop" ? HIK_PTZ_CRUISE_STOP : HIK_PTZ_CRUISE_RUN;
        return hikPtzResult(NET_DVR_PTZCruise_Other(loginId, channel, command, hikCruiseRoute, 0, 0));
    }
    return hikPtzNotOffered;
}
