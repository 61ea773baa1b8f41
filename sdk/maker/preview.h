#pragma once

// The live stream of one channel of a logged-in device played into a window:
// a preview session of the network library feeds its frames into a play
// instance of the play library, which decodes and renders them. Status codes
// of both libraries reach the caller's status callback as {"status": word}.
//
// Start, switchStream and stop are serialised by the operation lock, so a
// switch racing a stop (or the owner's logout) never opens a stream after the
// stop; a stopped instance refuses to switch. stop ends the library sessions
// (synchronously) before it forgets the caller's callbacks.

#include "sdk/maker/base_instance.h"
#include "sdk/wrapper_api.h"

#include <ktnet/ktnet_records.h>
#include <ktplay/ktplay_records.h>

#include <mutex>

class preview : public base_instance
{
public:
    explicit preview(wrapper_connection *owner);
    ~preview() override;

    // Opens the stream of the record's request; 0, -1 (refused, no play
    // instance) or -3 (request does not parse).
    int32_t start(const PreviewOpenRecord &record);

    int32_t stop() override;
    // JSON {"stream type"}: 0 (also when that type already plays), -1, -3.
    int32_t switchStream(const char *json) override;

    // The stream request handed to the network library (for tests).
    const PreviewStreamRecord &streamRequest() const { return m_request; }

    // Code of a "stream type" text: "main stream" 0, "sub stream" 1, "mobile
    // stream" 2, "zero stream" 4, anything else 0.
    static uint8_t streamTypeCode(const char *text);

private:
    static void onFrame(const uint8_t *data, uint32_t length, void *user);
    static void onStatusCode(int32_t code, void *user);
    static void onDeviceMessage(const char *text, void *user);
    static void onPlayMessage(int32_t code, void *user, int64_t value1, int64_t value2);

    // Opens the stream of m_request holding the instance lock, so a report of
    // the new session waits until the running flag says whether it counts.
    void openStream();
    void endSession();

    std::recursive_mutex m_operationLock;   // start, switch and stop one at a time
    KTNetHandle m_loginHandle = 0;
    PreviewStreamRecord m_request;
    KTPlayHandle m_play = nullptr;
    KTNetHandle m_previewHandle = 0;
    uint32_t m_channel = 0;
    bool m_disableHardwareDecode = false;
};
