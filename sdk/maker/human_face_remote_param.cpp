#include "sdk/maker/human_face_remote_param.h"

#include "sdk/maker/wrapper_connection.h"
#include "sdk/maker/wrapper_log.h"
#include "sdk/session_reports.h"

#include <ktnet/ktnet.h>

#include <climits>
#include <cstring>

human_face_remote_param::human_face_remote_param(wrapper_connection *owner)
    : base_instance(owner, InstanceFaceRemoteParam, instanceKindName(InstanceFaceRemoteParam))
{
    if (owner)
        m_loginHandle = owner->currentHandle();
}

human_face_remote_param::~human_face_remote_param()
{
    endSession();
}

int32_t human_face_remote_param::start(const FaceSessionRecord &record)
{
    const std::lock_guard<std::recursive_mutex> operation(m_operationLock);
    stop();
    {
        const std::lock_guard<std::recursive_mutex> guard(m_instanceLock);
        m_dataCallback = reinterpret_cast<WrapperDataCallback>(record.firstCallback);
        m_user = record.user;
    }
    setStatusTarget(record.statusCallback, record.user);

    AlarmSessionRecord request;
    std::memset(&request, 0, sizeof request);
    request.DataCallback = onData;
    request.StatusCallback = onStatus;
    request.User = this;
    {
        const std::lock_guard<std::recursive_mutex> guard(m_instanceLock);
        m_sessionHandle = KTNetStartAlarmParamInfo(m_loginHandle, &request);
        if (m_sessionHandle != 0)
            setRunning();
    }
    const bool started = m_sessionHandle != 0;
    wrapperLogLine("[%s] call <human_face_remote_param start> result:%s\n", m_nameText.c_str(),
                   started ? "success" : "fail");
    return started ? 0 : -1;
}

int32_t human_face_remote_param::stop()
{
    endSession();
    return 0;
}

int32_t human_face_remote_param::sendJson(const char *data, int32_t length)
{
    const std::lock_guard<std::recursive_mutex> operation(m_operationLock);
    if (!isRunning() || m_sessionHandle == 0 || !data || length <= 0)
        return 0;
    AlarmParamMessageRecord message;
    std::memset(&message, 0, sizeof message);
    message.Json = data;
    message.Length = uint32_t(length);
    KTNetSendAlarmParamJson(m_sessionHandle, &message);
    return 0;
}

void human_face_remote_param::endSession()
{
    const std::lock_guard<std::recursive_mutex> operation(m_operationLock);
    if (!isRunning() && m_sessionHandle == 0)
        return;
    clearRunningFlag();
    if (m_sessionHandle != 0)
        KTNetStopAlarmParamInfo(&m_sessionHandle);
    m_sessionHandle = 0;
    {
        const std::lock_guard<std::recursive_mutex> guard(m_instanceLock);
        m_dataCallback = nullptr;
        m_user = nullptr;
    }
    forgetCallerCallbacks();
    wrapperLogLine("[%s] call <human_face_remote_param stop> result:success\n", m_nameText.c_str());
}

void human_face_remote_param::onData(const uint8_t *data, uint32_t length, void *user, int32_t)
{
    auto *instance = static_cast<human_face_remote_param *>(user);
    if (!instance || length > uint32_t(INT32_MAX))
        return;
    instance->reportWhileRunning([&] {
        if (instance->m_dataCallback)
            instance->m_dataCallback(data, int32_t(length), instance->m_user);
    });
}

void human_face_remote_param::onStatus(int32_t code, void *user)
{
    if (auto *instance = static_cast<human_face_remote_param *>(user))
        instance->reportStatusWord(sessionreports::faceStatusText(code));
}
