#include "sdk/onvif/onvif_preview.h"

#include "sdk/onvif/onvif_connection.h"
#include "sdk/sdklogging.h"
#include "sdk/wrapper_json.h"

#include <cstring>
#include <string>

namespace {

constexpr int32_t cushionMinFrames = 1;
constexpr int32_t cushionMaxFrames = 200;

struct PreviewStatusText
{
    int32_t code;
    const char *text;
};

// The texts the live view knows, spelt as it expects them.
constexpr PreviewStatusText previewStatusTexts[] = {
    {201, "start open stream"},
    {202, "open stream success"},
    {203, "open stream failed"},
    {204, "preivew closed"},
    {208, "max preivew number"},
    {209, "network frame arrieved"},
    {306, "device playback"},
    {308, "not enough bandwidth"},
    {309, "no authority"},
    {323, "preview active failed"},
};

// "main stream" 0, "sub stream" 1, "mobile stream" 2, anything else 0.
uint8_t previewStreamType(const std::string &text)
{
    if (text == "sub stream")
        return 1;
    if (text == "mobile stream")
        return 2;
    return 0;
}

} // namespace

onvif_preview::onvif_preview(onvif_connection *owner, uint64_t connection)
    : onvif_base_instance(owner)
    , m_connection(connection)
{
    std::memset(&m_info, 0, sizeof m_info);
}

onvif_preview::~onvif_preview()
{
    stop();
}

const char *onvif_preview::statusText(int32_t code)
{
    for (const PreviewStatusText &entry : previewStatusTexts) {
        if (entry.code == code)
            return entry.text;
    }
    return nullptr;
}

void onvif_preview::onFrame(const void *bytes, uint32_t length, void *user)
{
    auto *preview = static_cast<onvif_preview *>(user);
    if (!preview || !preview->m_active.load())
        return;
    if (KTPlayHandle play = preview->m_play.load())
        KTPlayInputNetFrame(play, static_cast<const uint8_t *>(bytes), length);
}

void onvif_preview::onStatus(int32_t code, void *user)
{
    auto *preview = static_cast<onvif_preview *>(user);
    if (!preview || !preview->m_active.load() || !preview->m_statusCallback)
        return;
    const char *text = statusText(code);
    if (!text)
        return;
    Json::Value status(Json::objectValue);
    status["status"] = text;
    preview->m_statusCallback(wrapperjson::write(status).c_str(), preview->m_statusUser);
}

bool onvif_preview::openPlayInstance()
{
    KTPlayHandle play = KTPlayCreatePlayInstance(KTPLAY_KIND_PREVIEW);
    if (!play)
        return false;
    if (m_window) {
        KTPlayWndOptions options;
        std::memset(&options, 0, sizeof options);
        options.DisableHardwareDecode = m_disableHardwareDecode ? 1 : 0;
        KTPlaySetPlayWndEx(play, reinterpret_cast<uintptr_t>(m_window), &options);
    }
    KTPlaySetCushionRange(play, cushionMinFrames, cushionMaxFrames);
    if (m_drawCallback)
        KTPlayRegisterSdkwrapperDrawCallback(play, m_drawCallback, m_user);
    KTPlayPictureCallbackRecord pictures;
    std::memset(&pictures, 0, sizeof pictures);
    if (m_frameCallback) {
        pictures.Callback = m_frameCallback;
        pictures.User = m_user;
    }
    if (m_pictureCallback && m_pictureParam != 0) {
        pictures.SecondCallback = m_pictureCallback;
        pictures.SecondValue = m_pictureParam;
        pictures.User = m_user;
    }
    if (pictures.Callback || pictures.SecondCallback)
        KTPlayRegisterPictureCallback(play, &pictures);
    KTPlayStartPlay(play);
    m_play.store(play);
    return true;
}

bool onvif_preview::openStream()
{
    // Active before the start: the stream's first status comes at once.
    m_active.store(true);
    m_preview = KTOnvifStartPreview(m_connection, &m_info);
    if (m_preview == 0)
        m_active.store(false);
    return m_preview != 0;
}

void onvif_preview::closeStream()
{
    m_active.store(false);
    if (m_preview != 0) {
        KTOnvifStopPreview(m_connection, m_preview);
        m_preview = 0;
    }
    if (KTPlayHandle play = m_play.exchange(nullptr)) {
        KTPlayStopPlay(play);
        KTPlayDestroyPlayInstance(play);
    }
}

int32_t onvif_preview::start(const PreviewOpenRecord &record)
{
    stop();
    Json::Value request;
    if (!wrapperjson::parse(record.request, &request))
        return -3;
    m_window = record.window;
    m_disableHardwareDecode = wrapperjson::boolMember(request, "disable hardware decode");
    m_drawCallback = record.drawCallback;
    m_user = record.user;
    m_frameCallback = record.frameCallback;
    m_pictureCallback = record.pictureCallback;
    m_pictureParam = record.pictureParam;
    if (!openPlayInstance())
        return -1;
    m_statusCallback = record.statusCallback;
    m_statusUser = record.user;

    std::memset(&m_info, 0, sizeof m_info);
    m_info.channel = uint32_t(wrapperjson::intMember(request, "channel"));
    m_info.streamType = previewStreamType(wrapperjson::stringMember(request, "stream type"));
    m_info.autoConnect = wrapperjson::boolMember(request, "auto connect") ? 1 : 0;
    m_info.frameCallback = onFrame;
    m_info.user = this;
    m_info.window = record.window;
    m_info.statusCallback = onStatus;
    return openStream() ? 0 : -1;
}

int32_t onvif_preview::stop()
{
    closeStream();
    m_statusCallback = nullptr;
    m_statusUser = nullptr;
    return 0;
}

int32_t onvif_preview::start_stream(const char *json)
{
    if (m_preview < 0 || !m_play.load())
        return -1;
    Json::Value request;
    if (!wrapperjson::parse(json, &request))
        return -3;
    const uint8_t type = previewStreamType(wrapperjson::stringMember(request, "stream type"));
    if (type == m_info.streamType)
        return 0;
    m_info.streamType = type;
    // The status target, the window and the draw and picture callbacks carry
    // over to the new play instance.
    closeStream();
    if (!openPlayInstance())
        return -1;
    if (m_sound && KTPlayOpenSound(m_play.load()) != 0)
        m_sound = false;
    return openStream() ? 0 : -1;
}

int32_t onvif_preview::open_sound()
{
    KTPlayHandle play = m_play.load();
    if (!m_active.load() || m_preview < 0 || !play)
        return -1;
    if (m_sound)
        return 0;
    if (KTPlayOpenSound(play) != 0)
        return -1;
    m_sound = true;
    return 0;
}

int32_t onvif_preview::close_sound()
{
    KTPlayHandle play = m_play.load();
    if (!m_active.load() || m_preview < 0 || !play)
        return -1;
    if (!m_sound)
        return 0;
    if (KTPlayCloseSound(play) != 0)
        return -1;
    m_sound = false;
    return 0;
}

int32_t onvif_preview::start_record(const char *json)
{
    KTPlayHandle play = m_play.load();
    if (m_recording || !play)
        return -1;
    Json::Value request;
    if (!wrapperjson::parse(json, &request))
        return -3;
    const std::string fileName = wrapperjson::stringMember(request, "file name");
    const std::string pictureName = wrapperjson::stringMember(request, "picture name");
    const int32_t maxSize = int32_t(wrapperjson::intMember(request, "max single file size"));
    qCDebug(lcSdk) << "onvif rec file:" << fileName.c_str() << "pic:" << pictureName.c_str() << "size:" << maxSize;
    KTPlayLocalRecordRequest record;
    std::memset(&record, 0, sizeof record);
    record.FileName = fileName.c_str();
    record.PictureName = pictureName.c_str();
    record.MaxSingleFileSize = maxSize;
    if (KTPlayStartlocalrecordFileEx(play, &record) != 0)
        return -1;
    m_recording = true;
    return 0;
}

int32_t onvif_preview::stop_record()
{
    return stop_record(nullptr, nullptr);
}

int32_t onvif_preview::stop_record(int64_t *firstTime, int64_t *lastTime)
{
    KTPlayHandle play = m_play.load();
    if (!m_recording || !play)
        return -1;
    m_recording = false;
    int64_t first = 0;
    int64_t last = 0;
    if (KTPlayStoplocalrecord(play, &first, &last) != 0)
        return -1;
    if (firstTime)
        *firstTime = first;
    if (lastTime)
        *lastTime = last;
    return 0;
}

int32_t onvif_preview::capture_picture(const char *json)
{
    KTPlayHandle play = m_play.load();
    if (m_preview < 0 || !play)
        return -1;
    Json::Value request;
    if (!wrapperjson::parse(json, &request))
        return -3;
    const std::string path = wrapperjson::stringMember(request, "picture name");
    return KTPlayCapturePicture(play, path.c_str()) == 0 ? 0 : -1;
}

int32_t onvif_preview::set_view_area(const ViewArea *area)
{
    KTPlayHandle play = m_play.load();
    if (!play || !area)
        return 0;
    int32_t width = 0;
    int32_t height = 0;
    KTPlayGetPlayPicSize(play, &width, &height);
    if (width == 0 || height == 0)
        return 0;
    const float w = float(width);
    const float h = float(height);
    KTPlayAdjustViewArea(play, int32_t(w * area->left), int32_t(w * (1.0f - area->rightMargin)),
                         int32_t(h * area->top), int32_t(h * (1.0f - area->bottomMargin)));
    return 0;
}

int32_t onvif_preview::set_draw_color(const WrapperDrawColor *colour, const void *shape)
{
    KTPlayHandle play = m_play.load();
    if (!colour || !m_active.load() || !play)
        return 0;
    KTPlayDrawColor drawColour;
    static_assert(sizeof drawColour == sizeof colour->bytes, "drawing colour size");
    std::memcpy(&drawColour, colour->bytes, sizeof drawColour);
    KTPlaySetColor(play, drawColour, static_cast<const KTPlayDrawShape *>(shape));
    return 0;
}

int32_t onvif_preview::draw_rect(const void *shape, int32_t value)
{
    KTPlayHandle play = m_play.load();
    if (m_active.load() && play)
        KTPlayDrawRect(play, static_cast<const KTPlayDrawShape *>(shape), value);
    return 0;
}
