#pragma once

// Two-way talk with a channel of a logged-in device: a talk session of the
// network library carries the device's audio into a talk play instance of
// the play library, which plays it and hands the microphone's audio back to
// be sent. The device's end of the talk reaches the caller as
// {"status": "talk close"}, the device's texts unchanged, and with "enable db"
// the two audio levels as {"record db": n, "play db": m}.
//
// Start and stop are serialised by the operation lock. stop ends both library
// sessions (synchronously) before it forgets the caller's callback, so after
// it returns nothing reaches the caller.

#include "sdk/maker/base_instance.h"
#include "sdk/wrapper_api.h"

#include <ktnet/ktnet_records.h>
#include <ktplay/ktplay_records.h>

#include <atomic>
#include <mutex>

class talk : public base_instance
{
public:
    explicit talk(wrapper_connection *owner);
    ~talk() override;

    // 0, -1 (no play instance, or the device did not take the talk) or -3
    // (request does not parse).
    int32_t start(const char *json, WrapperStatusCallback callback, void *user);
    int32_t stop() override;

    // The records handed to the libraries (for tests).
    const DualtalkRecord &talkRequest() const { return m_request; }
    const KTPlayDualTalkRecord &playRequest() const { return m_playRequest; }

    // The talk mode bytes and play flag of a "talk mode" text.
    struct ModeBytes
    {
        uint8_t modeA;
        uint8_t fullDuplex;
        uint8_t analogueAudio;
        uint32_t playFlag;
    };
    static ModeBytes modeBytes(const std::string &mode, bool echoCancellation);
    // The play library's code of an "audio format" text.
    static uint32_t audioFormatCode(const std::string &format);

private:
    static void onAudio(const uint8_t *data, uint32_t length, void *user);
    static int32_t onMicrophone(int32_t length, const uint8_t *data, void *user);
    static void onStatusCode(int32_t code, void *user);
    static void onText(const char *text, void *user);
    static void onAudioLevel(int32_t recordDb, int32_t playDb, void *user);

    void endSession();

    std::recursive_mutex m_operationLock;   // start and stop one at a time
    KTNetHandle m_loginHandle = 0;
    KTPlayHandle m_play = nullptr;
    std::atomic<KTNetHandle> m_talkHandle{0}; // read by the microphone callback
    std::atomic<bool> m_enableDb{false};
    DualtalkRecord m_request;
    KTPlayDualTalkRecord m_playRequest;
};
