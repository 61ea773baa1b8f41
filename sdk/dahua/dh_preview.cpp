#include "sdk/dahua/dh_preview.h"

#include "sdk/dahua/dh_connection.h"
#include "sdk/dahua/dh_library.h"
#include "sdk/wrapper_json.h"

namespace {

enum : int32_t { MainStream = 2, SubStream = 3, Refused = -1 };

int32_t streamKind(const std::string &type, int32_t otherwise)
{
    if (type == "main stream")
        return MainStream;
    if (type == "sub stream")
        return SubStream;
    if (type == "mobile stream")
        return Refused;
    return otherwise;
}

} // namespace

dh_preview::dh_preview(dh_connection *owner)
    : dh_base_instance(owner)
    , m_owner(owner)
{
}

dh_preview::~dh_preview()
{
    if (m_stream != 0)
        dhlib::stopRealPlay(m_stream);
}

bool dh_preview::openStream()
{
    m_stream = dhlib::realPlay(m_owner->session.loginHandle(), m_channel, m_window, m_streamKind);
    m_started = m_stream != 0;
    return m_started;
}

int32_t dh_preview::start(const PreviewOpenRecord &record)
{
    stop();
    Json::Value request;
    if (!wrapperjson::parse(record.request, &request))
        return -3;
    int channel = 0;
    wrapperjson::readIntMember(request, "channel", &channel);
    const int32_t kind = streamKind(wrapperjson::stringMember(request, "stream type"), MainStream);
    if (kind == Refused)
        return -1;
    m_channel = channel;
    m_window = record.window;
    m_streamKind = kind;
    return openStream() ? 0 : -1;
}

int32_t dh_preview::stop()
{
    if (m_stream == 0)
        return -1;
    const bool stopped = dhlib::stopRealPlay(m_stream);
    m_stream = 0;
    m_started = false;
    return stopped ? 0 : -1;
}

int32_t dh_preview::start_stream(const char *json)
{
    Json::Value request;
    if (!wrapperjson::parse(json, &request))
        return -3;
    const int32_t kind = streamKind(wrapperjson::stringMember(request, "stream type"), 0);
    if (kind == Refused)
        return -1;
    if (kind == m_streamKind)
        return 0;
    m_streamKind = kind;
    stop();
    return openStream() ? 0 : -1;
}

int32_t dh_preview::open_sound()
{
    return switchSound(true, true, [this] { return dhlib::openSound(m_stream); });
}

int32_t dh_preview::close_sound()
{
    return switchSound(false, true, [this] { return dhlib::closeSound(); });
}

int32_t dh_preview::start_record(const char *json)
{
    if (m_recording)
        stop_record();
    if (m_stream == 0)
        return -1;
    Json::Value request;
    if (!wrapperjson::parse(json, &request))
        return -3;
    m_recordFileName = wrapperjson::stringMember(request, "file name");
    m_recording = true;
    return dhlib::startSaving(m_stream, m_recordFileName.c_str()) ? 0 : -1;
}

int32_t dh_preview::stop_record()
{
    return dhStopRecord(m_stream, m_recording);
}

int32_t dh_preview::capture_picture(const char *json)
{
    return dhCapturePicture(m_stream, json);
}
