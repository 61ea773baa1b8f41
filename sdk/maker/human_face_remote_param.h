#pragma once

// The face parameter session of a logged-in device: a face channel of the
// network library that carries the caller's JSON messages to the device
// (sendJson) and hands the device's messages, unchanged, to the caller's data
// callback. The channel's state reaches the status callback as {"status":
// "success" | "fail"}. As for the face alarm report, every message reaches
// the caller holding the instance lock after a last look at the running
// flag, so nothing reaches the caller once stop has returned.

#include "sdk/maker/base_instance.h"
#include "sdk/wrapper_api.h"

#include <ktnet/ktnet_records.h>

#include <mutex>

class human_face_remote_param : public base_instance
{
public:
    explicit human_face_remote_param(wrapper_connection *owner);
    ~human_face_remote_param() override;

    // Opens the channel with the record's callbacks (first: a
    // WrapperDataCallback); 0, or -1 when the library refused.
    int32_t start(const FaceSessionRecord &record);
    int32_t stop() override;
    // Sends a JSON text to the device while the session runs; a text sent on
    // a stopped session, a null text or a length of 0 is dropped. Always 0.
    int32_t sendJson(const char *data, int32_t length) override;

    static void onData(const uint8_t *data, uint32_t length, void *user, int32_t last);
    static void onStatus(int32_t code, void *user);

private:
    void endSession();

    std::recursive_mutex m_operationLock;   // start, send and stop one at a time
    KTNetHandle m_loginHandle = 0;
    KTNetHandle m_sessionHandle = 0;
    WrapperDataCallback m_dataCallback = nullptr; // the instance lock
    void *m_user = nullptr;
};
