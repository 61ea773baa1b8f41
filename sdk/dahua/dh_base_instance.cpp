#include "sdk/dahua/dh_base_instance.h"

#include "sdk/dahua/dh_library.h"
#include "sdk/wrapper_json.h"

dh_base_instance::dh_base_instance(adapter_connection *owner)
    : m_loginConnection(owner)
{
}

dh_base_instance::~dh_base_instance() = default;

int32_t dh_base_instance::play_time_value()
{
    return 0;
}

dh_speed_operation dhSpeedOperation(const std::string &text)
{
    struct Entry
    {
        const char *text;
        dh_speed_operation::Kind kind;
        int steps;
    };
    static const Entry table[] = {
        {"normal", dh_speed_operation::Normal, 0},
        {"pause", dh_speed_operation::Pause, 0},
        {"single frame", dh_speed_operation::SingleFrame, 0},
        {"2 times slower", dh_speed_operation::Slower, 1},
        {"4 times slower", dh_speed_operation::Slower, 2},
        {"8 times slower", dh_speed_operation::Slower, 4},
        {"16 times slower", dh_speed_operation::Slower, 8},
        {"2 times faster", dh_speed_operation::Faster, 1},
        {"4 times faster", dh_speed_operation::Faster, 2},
        {"8 times faster", dh_speed_operation::Faster, 4},
        {"16 times faster", dh_speed_operation::Faster, 8},
    };
    for (const Entry &entry : table) {
        if (text == entry.text)
            return dh_speed_operation{entry.kind, entry.steps};
    }
    return dh_speed_operation{};
}

int32_t dhPictureFormat(const std::string &name)
{
    const bool bitmap = name.find(".BMP") != std::string::npos || name.find(".bmp") != std::string::npos;
    return bitmap ? 0 : 1;
}

int32_t dhCapturePicture(int64_t stream, const char *json)
{
    if (stream == 0)
        return -1;
    Json::Value request;
    if (!wrapperjson::parse(json, &request))
        return -3;
    const std::string name = wrapperjson::stringMember(request, "picture name");
    return dhlib::capturePicture(stream, name.c_str(), dhPictureFormat(name)) ? 0 : -1;
}

int32_t dhStopRecord(int64_t stream, bool &recording)
{
    if (stream == 0 || !recording)
        return -1;
    recording = false;
    return dhlib::stopSaving(stream) ? 0 : -1;
}
