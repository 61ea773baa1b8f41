#include "sdk/maker/base_instance.h"

#include "sdk/maker/wrapper_connection.h"
#include "sdk/session_reports.h"

#include <ktplay/ktplay.h>

#include <cstring>

const char *instanceKindName(int32_t typeCode)
{
    switch (typeCode) {
    case InstanceConvertFileType: return "convert_file_type";
    case InstanceDownloadRecord: return "download_record";
    case InstanceFaceAlarmReport: return "human_face_alarm_report";
    case InstanceFaceRemoteParam: return "human_face_remote_param";
    case InstanceLocalPlayback: return "local_playback";
    case InstancePreview: return "preview";
    case InstanceRemotePlayback: return "remote_playback";
    case InstanceSearchRecord: return "search_record";
    case InstanceTalk: return "talk";
    case InstanceUpgrade: return "upgrade";
    case InstanceSyncPlayback: return "sync_playback";
    case InstanceP2pTunnel: return "p2p_tunnel";
    case InstanceHttpClient: return "kt_wrapper_http_client";
    default: return "";
    }
}

base_instance::base_instance(wrapper_connection *owner, int32_t typeCode, const std::string &kindName)
    : m_owner(owner)
    , m_typeCode(typeCode)
    , m_kindName(kindName)
{
    if (owner) {
        const std::lock_guard<std::recursive_mutex> guard(owner->stateLock);
        m_nameText = owner->logName;
    }
}

base_instance::~base_instance() = default;

void base_instance::registerDrawAndZoom(void *play, WrapperDrawCallback draw, void *user,
                                        WrapperStatusCallback zoomTarget)
{
    if (draw)
        KTPlayRegisterSdkwrapperDrawCallback(play, draw, user);
    if (!zoomTarget)
        return;
    {
        const std::lock_guard<std::recursive_mutex> guard(m_instanceLock);
        m_zoomTarget = zoomTarget;
        m_zoomUser = user;
    }
    KTPlayZoomCallbackRecord zoom;
    std::memset(&zoom, 0, sizeof zoom);
    zoom.Callback = onZoom;
    zoom.User = this;
    KTPlaySetZoomCallback(play, &zoom);
}

void base_instance::registerMoreCallbacks(void *play, void *user, void *const moreCallbacks[3])
{
    if (!moreCallbacks[0] && !moreCallbacks[1] && !moreCallbacks[2])
        return;
    KTPlayManyCallbacksRecord many;
    std::memset(&many, 0, sizeof many);
    many.User = user;
    for (int i = 0; i < 3; ++i)
        many.Callbacks[i] = moreCallbacks[i];
    KTPlayRegisterManyCallbacks(play, &many);
}

void *base_instance::createPlay(int32_t kind)
{
    void *play = KTPlayCreatePlayInstance(kind);
    if (play)
        setPlayHandle(play);
    return play;
}

void base_instance::releasePlay(void **play)
{
    void *taken = *play;
    if (!taken)
        return;
    setPlayHandle(nullptr);
    *play = nullptr;
    stopAndDestroyPlay(taken);
}

void base_instance::stopAndDestroyPlay(void *play)
{
    KTPlayStopPlay(play);
    KTPlayDestroyPlayInstance(play);
}

void base_instance::setPlayWindow(void *play, uintptr_t window, bool disableHardwareDecode)
{
    KTPlayWndOptions options;
    std::memset(&options, 0, sizeof options);
    options.DisableHardwareDecode = disableHardwareDecode ? 1 : 0;
    KTPlaySetPlayWndEx(play, window, &options);
}

void base_instance::setStatusTarget(WrapperStatusCallback callback, void *user)
{
    const std::lock_guard<std::recursive_mutex> guard(m_instanceLock);
    m_statusTarget = callback;
    m_statusUser = user;
}

void base_instance::forgetCallerCallbacks()
{
    const std::lock_guard<std::recursive_mutex> guard(m_instanceLock);
    m_statusTarget = nullptr;
    m_statusUser = nullptr;
    m_zoomTarget = nullptr;
}

void base_instance::reportToCaller(const char *text)
{
    reportWhileRunning([&] {
        if (text && m_statusTarget)
            m_statusTarget(text, m_statusUser);
    });
}

void base_instance::reportStatusWord(const char *word)
{
    if (!word || !*word)
        return;
    reportToCaller(sessionreports::statusReport(word).c_str());
}

void base_instance::onZoom(const KTPlayZoomInfo *zoom, void *user)
{
    base_instance *instance = static_cast<base_instance *>(user);
    if (!instance || !zoom)
        return;
    const std::string report = sessionreports::zoomReport(*zoom);
    instance->reportWhileRunning([&] {
        if (instance->m_zoomTarget)
            instance->m_zoomTarget(report.c_str(), instance->m_zoomUser);
    });
}

char *base_instance::popMessage()
{
    return m_messages.pop();
}

int32_t base_instance::switchStream(const char *)
{
    return -1;
}

int32_t base_instance::seekTime(const char *)
{
    return -1;
}

int32_t base_instance::setOperation(const char *)
{
    return -1;
}

int32_t base_instance::seekKeyFrame(int32_t)
{
    return -1;
}

int32_t base_instance::sendJson(const char *, int32_t)
{
    return -1;
}

int32_t base_instance::restartPlay()
{
    return -1;
}

int32_t base_instance::stopPlay()
{
    return -1;
}

bool base_instance::syncPlay() const
{
    return false;
}

void base_instance::detachFromConnection()
{
}

int32_t base_instance::addMember(base_instance *)
{
    return -1;
}

int32_t base_instance::removeMember(base_instance *)
{
    return -1;
}

int32_t base_instance::clearRunning()
{
    return -1;
}

void base_instance::setSyncPlay(bool)
{
}

void base_instance::clearRunningFlag()
{
    const std::lock_guard<std::recursive_mutex> guard(m_instanceLock);
    m_running.store(false, std::memory_order_release);
}

base_instance *enterStartedInstance(base_instance *instance, int32_t startResult)
{
    if (!instance)
        return nullptr;
    if (startResult != 0) {
        // A start may fail after it made its play instance or library
        // session: stop ends them, whatever the kind's destructor does.
        instance->stop();
        delete instance;
        return nullptr;
    }
    if (wrapper_connection *owner = instance->ownerConnection()) {
        const std::lock_guard<std::recursive_mutex> guard(owner->lock);
        owner->instances.insert(instance);
    }
    return instance;
}
