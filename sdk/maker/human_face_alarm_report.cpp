#include "sdk/maker/human_face_alarm_report.h"

#include "sdk/maker/face_snapshot_report.h"
#include "sdk/maker/wrapper_connection.h"
#include "sdk/maker/wrapper_log.h"
#include "sdk/session_reports.h"

#include <ktnet/ktnet.h>

#include <cstring>

human_face_alarm_report::human_face_alarm_report(wrapper_connection *owner)
    : base_instance(owner, InstanceFaceAlarmReport, instanceKindName(InstanceFaceAlarmReport))
{
    if (owner)
        m_loginHandle = owner->currentHandle();
}

human_face_alarm_report::~human_face_alarm_report()
{
    endSession();
}

bool human_face_alarm_report::heldBy(wrapper_connection *connection)
{
    const std::lock_guard<std::recursive_mutex> guard(connection->lock);
    for (base_instance *instance : connection->instances) {
        if (instance->typeCode() == InstanceFaceAlarmReport)
            return true;
    }
    return false;
}

int32_t human_face_alarm_report::start(const FaceSessionRecord &record)
{
    const std::lock_guard<std::recursive_mutex> operation(m_operationLock);
    stop();
    {
        const std::lock_guard<std::recursive_mutex> guard(m_instanceLock);
        m_reportCallback = reinterpret_cast<WrapperFaceReportCallback>(record.firstCallback);
        m_user = record.user;
    }
    setStatusTarget(record.statusCallback, record.user);

    AlarmSessionRecord request;
    std::memset(&request, 0, sizeof request);
    request.ReportCallback = onReport;
    request.StatusCallback = onStatus;
    request.User = this;
    {
        // A report of the new channel waits here until the flag says it counts.
        const std::lock_guard<std::recursive_mutex> guard(m_instanceLock);
        m_sessionHandle = KTNetStartAlarmRequestInfo(m_loginHandle, &request);
        if (m_sessionHandle != 0)
            setRunning();
    }
    const bool started = m_sessionHandle != 0;
    wrapperLogLine("[%s] call <human_face_alarm_report start> result:%s\n", m_nameText.c_str(),
                   started ? "success" : "fail");
    return started ? 0 : -1;
}

int32_t human_face_alarm_report::stop()
{
    endSession();
    return 0;
}

void human_face_alarm_report::endSession()
{
    const std::lock_guard<std::recursive_mutex> operation(m_operationLock);
    if (!isRunning() && m_sessionHandle == 0)
        return;
    // No report starts from here on; one that was running has finished.
    clearRunningFlag();
    // Synchronous: afterwards no callback of the channel runs.
    if (m_sessionHandle != 0)
        KTNetStopAlarmRequestInfo(&m_sessionHandle);
    m_sessionHandle = 0;
    {
        const std::lock_guard<std::recursive_mutex> guard(m_instanceLock);
        m_reportCallback = nullptr;
        m_user = nullptr;
    }
    forgetCallerCallbacks();
    wrapperLogLine("[%s] call <human_face_alarm_report stop> result:success\n", m_nameText.c_str());
}

void human_face_alarm_report::deliver(const uint8_t *data, int32_t length, const char *text)
{
    reportWhileRunning([&] {
        if (m_reportCallback)
            m_reportCallback(data, length, text, m_user);
    });
}

void human_face_alarm_report::onReport(const uint8_t *data, uint32_t length, const uint8_t *head, void *user)
{
    auto *instance = static_cast<human_face_alarm_report *>(user);
    if (!instance || !instance->isRunning())
        return;
    // Parsed and written without the lock: the lock is held only while the
    // caller takes each text.
    facesnapshot::handleReport(
        data, length, head,
        [](const uint8_t *bytes, int32_t size, const char *text, void *context) {
            static_cast<human_face_alarm_report *>(context)->deliver(bytes, size, text);
        },
        instance);
}

void human_face_alarm_report::onStatus(int32_t code, void *user)
{
    if (auto *instance = static_cast<human_face_alarm_report *>(user))
        instance->reportStatusWord(sessionreports::faceStatusText(code));
}
