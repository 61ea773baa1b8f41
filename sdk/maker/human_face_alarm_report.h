#pragma once

// The face alarm report session of a logged-in device: a face channel of the
// network library on which the device pushes its face reports. Snapshot
// reports (kind 0) reach the caller as the "FaceInfo" and "SnapedObjInfo"
// texts (face_snapshot_report.h); reports of kinds 1, 2 and 6 are passed on
// as they came, with {"report type", "version"}; the channel's state reaches
// the status callback as {"status": "success" | "fail"}.
//
// Every report reaches the caller holding the instance lock after a last
// look at the running flag, which stop clears under the same lock before it
// stops the channel: once stop has returned nothing more reaches the caller.
// A connection holds at most one face alarm report (wrapperStartFaceAlarmReport).

#include "sdk/maker/base_instance.h"
#include "sdk/wrapper_api.h"

#include <ktnet/ktnet_records.h>

#include <mutex>

class human_face_alarm_report : public base_instance
{
public:
    explicit human_face_alarm_report(wrapper_connection *owner);
    ~human_face_alarm_report() override;

    // Opens the channel with the record's callbacks (first: a
    // WrapperFaceReportCallback); 0, or -1 when the library refused.
    int32_t start(const FaceSessionRecord &record);
    int32_t stop() override;

    // Whether the connection's instance set holds a face alarm report (under
    // the connection's lock).
    static bool heldBy(wrapper_connection *connection);

    // The library's report callback (data, length, 2-byte head, instance).
    static void onReport(const uint8_t *data, uint32_t length, const uint8_t *head, void *user);
    static void onStatus(int32_t code, void *user);

private:
    // Hands (data, length, text) to the caller while the instance runs.
    void deliver(const uint8_t *data, int32_t length, const char *text);
    void endSession();

    std::recursive_mutex m_operationLock;   // start and stop one at a time
    KTNetHandle m_loginHandle = 0;
    KTNetHandle m_sessionHandle = 0;
    WrapperFaceReportCallback m_reportCallback = nullptr; // the instance lock
    void *m_user = nullptr;
};
