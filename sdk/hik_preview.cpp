#include "sdk/hik_preview.h"

#include "sdk/hik_connection.h"
#include "sdk/hik_library.h"
#include "sdk/sdklogging.h"
#include "sdk/wrapper_json.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int32_t playModeSubStreamIfAny = 4096;
constexpr int32_t abilityChannelInput = 17;
constexpr std::size_t abilityReplySize = 2097152;

// Device channel of the request's "channel", read as unsigned; false for a
// value that is not a non-negative 32-bit number.
bool requestChannel(const Json::Value &request, uint32_t *channel)
{
    const Json::Value &value = wrapperjson::member(request, "channel");
    if (!value.isUInt64() || value.asUInt64() > 0xffffffffULL)
        return false;
    *channel = uint32_t(value.asUInt64());
    return true;
}

struct PtzDirection
{
    const char *operation;
    DWORD command;
};

constexpr PtzDirection ptzCommands[] = {
    {"up", 21},         {"down", 22},         {"left", 23},      {"right", 24},     {"up left", 25},
    {"up right", 26},   {"down left", 27},    {"down right", 28}, {"auto scan", 29}, {"zoom in", 11},
    {"zoom out", 12},   {"focus near", 13},   {"focus far", 14},  {"iris open", 15}, {"iris close", 16},
};

constexpr DWORD presetCall = 39;
constexpr DWORD presetSet = 8;
constexpr DWORD presetClear = 9;
constexpr DWORD cruiseAddPoint = 30;
constexpr DWORD cruiseRemovePoint = 33;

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
    if (!NET_DVR_GetDeviceAbility(loginId, abilityChannelInput, request, DWORD(std::strlen(request)), reply.data(),
                                  DWORD(reply.size())))
        return false;
    // Searched within the buffer: the reply need not end with a NUL.
    static const char marker[] = "<recordPlanAbility opt=\"substream\"/>";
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
    NET_DVR_PREVIEWINFO preview;
    std::memset(&preview, 0, sizeof(preview));
    preview.lChannel = m_deviceChannel;
    preview.dwStreamType = DWORD(m_streamType);
    preview.hPlayWnd = m_window;
    if (m_window)
        preview.dwDisplayBufNum = 4;
    m_streamHandle = int32_t(NET_DVR_RealPlay_V40(m_loginId, &preview, nullptr, nullptr));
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
    if (!NET_DVR_SetCapturePictureMode(1))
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
    if (m_streamHandle < 0 || !m_recording)
        return -1;
    m_recording = false;
    return NET_DVR_StopSaveRealData(m_streamHandle) ? 0 : -1;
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
    uint32_t channel = 0;
    if (!requestChannel(request, &channel) || channel >= 0x80000000U)
        return -1;
    const int32_t loginId = session.loginId();
    if (loginId == 0)
        return -1;
    const std::string operation = wrapperjson::stringMember(request, "operation");
    const std::string type = wrapperjson::stringMember(request, "ptz type");
    if (type == "normal") {
        const PtzDirection *found = nullptr;
        for (const PtzDirection &direction : ptzCommands) {
            if (operation == direction.operation)
                found = &direction;
        }
        if (!found)
            return -1;
        int speed = 0;
        wrapperjson::readIntMember(request, "speed", &speed);
        // "stop" ends the movement that "start" (or no flag) began.
        const DWORD stopArgument = wrapperjson::stringMember(request, "flag") == "stop" ? 1 : 0;
        return NET_DVR_PTZControlWithSpeed_Other(loginId, LONG(channel), found->command, stopArgument,
                                                 DWORD(speed / 7))
            ? 0
            : -1;
    }
    if (type == "preset") {
        DWORD command = 0;
        if (operation == "call")
            command = presetCall;
        else if (operation == "set")
            command = presetSet;
        else if (operation == "clear")
            command = presetClear;
        else
            return -1;
        int index = 0;
        wrapperjson::readIntMember(request, "index", &index);
        if (!NET_DVR_PTZPreset_Other(loginId, LONG(channel), command, DWORD(index)))
            return -1;
        if (command == presetSet)
            return 0;
        const DWORD cruise = command == presetCall ? cruiseAddPoint : cruiseRemovePoint;
        return NET_DVR_PTZCruise_Other(loginId, LONG(channel), cruise, 1, BYTE(index), WORD(index)) ? 0 : -1;
    }
    return -12;
}
