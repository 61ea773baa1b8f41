#include "sdk/maker/preview.h"

#include "sdk/maker/wrapper_connection.h"
#include "sdk/maker/wrapper_log.h"
#include "sdk/sdklogging.h"
#include "sdk/session_reports.h"
#include "sdk/wrapper_json.h"

#include <ktnet/ktnet.h>
#include <ktplay/ktplay.h>

#include <QDebug>

#include <cstring>

namespace {

preview *previewOf(void *user)
{
    return static_cast<preview *>(user);
}

} // namespace

preview::preview(wrapper_connection *owner)
    : base_instance(owner, InstancePreview, instanceKindName(InstancePreview))
{
    std::memset(&m_request, 0, sizeof m_request);
    if (owner)
        m_loginHandle = owner->currentHandle();
}

preview::~preview()
{
    endSession();
}

uint8_t preview::streamTypeCode(const char *text)
{
    if (!text)
        return 0;
    if (std::strcmp(text, "sub stream") == 0)
        return 1;
    if (std::strcmp(text, "mobile stream") == 0)
        return 2;
    if (std::strcmp(text, "zero stream") == 0)
        return 4;
    return 0;
}

int32_t preview::start(const PreviewOpenRecord &record)
{
    const std::lock_guard<std::recursive_mutex> operation(m_operationLock);
    stop();

    Json::Value request;
    if (!wrapperjson::parse(record.request, &request)) {
        wrapperLogLine("[%s] call <preview start> error:kt_parse_json_error\n", m_nameText.c_str());
        return -3;
    }
    m_disableHardwareDecode = wrapperjson::boolMember(request, "disable hardware decode");

    m_play = createPlay(KTPLAY_KIND_PREVIEW);
    if (!m_play)
        return -1;
    setStatusTarget(record.statusCallback, record.user);
    KTPlaySetCallbackMessageEx(m_play, onPlayMessage, this);

    const uintptr_t window = record.frameCallback ? 0 : reinterpret_cast<uintptr_t>(record.window);
    setPlayWindow(m_play, window, m_disableHardwareDecode);
    KTPlaySetCushionRange(m_play, 1, 200);

    registerDrawAndZoom(m_play, record.drawCallback, record.user, record.zoomTarget);

    KTPlayPictureCallbackRecord pictures;
    std::memset(&pictures, 0, sizeof pictures);
    bool picturesFilled = false;
    if (record.frameCallback) {
        pictures.Callback = record.frameCallback;
        pictures.User = record.user;
        picturesFilled = true;
    }
    if (record.pictureCallback && record.pictureParam != 0) {
        pictures.SecondCallback = record.pictureCallback;
        pictures.SecondValue = record.pictureParam;
        // The play library hands both picture callbacks the one User: without
        // a frame callback the picture callback still needs the caller's
        // context to find its receiver.
        pictures.User = record.user;
        picturesFilled = true;
    }
    if (picturesFilled)
        KTPlayRegisterPictureCallback(m_play, &pictures);

    registerMoreCallbacks(m_play, record.user, record.moreCallbacks);
    KTPlayStartPlay(m_play);

    std::memset(&m_request, 0, sizeof m_request);
    m_channel = uint32_t(wrapperjson::intMember(request, "channel"));
    m_request.Channel = m_channel;
    m_request.StreamType = streamTypeCode(wrapperjson::stringMember(request, "stream type").c_str());
    m_request.AutoConnect = wrapperjson::boolMember(request, "auto connect") ? 1 : 0;
    m_request.FrameCallback = onFrame;
    m_request.User = this;
    m_request.StatusCallback = onStatusCode;
    m_request.MessageCallback = onDeviceMessage;

    openStream();
    const bool started = m_previewHandle != 0;
    wrapperLogLine("[%s ch:%d] call <preview start> result:%s\n", m_nameText.c_str(), int(m_channel),
                   started ? "success" : "fail");
    return started ? 0 : -1;
}

void preview::openStream()
{
    const std::lock_guard<std::recursive_mutex> guard(m_instanceLock);
    m_previewHandle = KTNetStartPreviewV1(m_loginHandle, &m_request);
    if (m_previewHandle != 0)
        setRunning();
}

int32_t preview::switchStream(const char *json)
{
    const std::lock_guard<std::recursive_mutex> operation(m_operationLock);
    if (!isRunning() || m_previewHandle == 0 || !m_play)
        return -1;
    Json::Value request;
    if (!wrapperjson::parse(json, &request))
        return -3;
    const uint8_t code = streamTypeCode(wrapperjson::stringMember(request, "stream type").c_str());
    if (code == m_request.StreamType)
        return 0;
    m_request.StreamType = code;
    KTNetStopPreview(m_loginHandle, &m_previewHandle);
    m_previewHandle = 0;
    KTPlayClearFrameBuffer(m_play);
    KTPlayClearFlagEx(m_play, 1);
    openStream();
    return m_previewHandle != 0 ? 0 : -1;
}

int32_t preview::stop()
{
    endSession();
    return 0;
}

void preview::endSession()
{
    const std::lock_guard<std::recursive_mutex> operation(m_operationLock);
    if (!isRunning() && m_previewHandle == 0 && !m_play)
        return;
    // No report starts from here on; one that was running has finished.
    clearRunningFlag();
    // Both stops are synchronous: after them no callback of either library
    // runs, so the caller's callbacks can be forgotten.
    if (m_previewHandle != 0)
        KTNetStopPreview(m_loginHandle, &m_previewHandle);
    m_previewHandle = 0;
    releasePlay(&m_play);
    forgetCallerCallbacks();
    m_messages.clear([this] {
        wrapperLogLine("[%s ch:%d] call <preview stop> result:success\n", m_nameText.c_str(), int(m_channel));
    });
}

void preview::onFrame(const uint8_t *data, uint32_t length, void *user)
{
    preview *instance = previewOf(user);
    if (!instance || !instance->isRunning())
        return;
    // A play handle destroyed meanwhile is refused by the play library.
    if (void *play = instance->playHandle())
        KTPlayInputNetFrame(play, data, length);
}

void preview::onStatusCode(int32_t code, void *user)
{
    if (preview *instance = previewOf(user))
        instance->reportStatusWord(sessionreports::previewStatusText(code));
}

void preview::onPlayMessage(int32_t code, void *user, int64_t, int64_t)
{
    if (preview *instance = previewOf(user))
        instance->reportStatusWord(sessionreports::previewMessageText(code));
}

void preview::onDeviceMessage(const char *text, void *user)
{
    preview *instance = previewOf(user);
    if (!instance)
        return;
    const std::lock_guard<std::recursive_mutex> guard(instance->m_instanceLock);
    qCDebug(lcSdk).noquote() << "pre msg:" << (text ? text : "");
    instance->reportToCaller(text);
}

