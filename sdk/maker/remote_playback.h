#pragma once

// Recordings of one channel of a logged-in device played into a window: a
// record play of the network library feeds its frames into a play instance
// (kind 1) of the play library. Speed, direction, position and stream changes
// ask the device for a new record play from the played time where the
// device's playback-speed kind needs one; the play library is switched into
// the matching play mode after every change.
//
// Locks, outermost first:
// - the operation lock serialises the caller's operations (start, stop,
//   setOperation, seekTime, switchStream, restartPlay), so none of them
//   opens a record play after a stop;
// - the instance lock (base) guards the running flag against the reports;
// - the play lock guards the record-play handle and the play instance. Every
//   operation that uses them holds it, and so does the play library's message
//   33, which stops the record play and releases the play instance on the
//   library's thread. The frame callback only tries it: while an operation
//   holds it the frame is refused and the network library offers it again, so
//   a synchronous stop of the record play never waits for a frame callback
//   that waits for the lock. The play instance is stopped and destroyed after
//   it has been taken out under the play lock, so a message callback that
//   waits for the lock never blocks the play library's synchronous stop.
// Message 1 reads the record-play handle without a lock: the network library
// refuses a handle it has stopped.

#include "sdk/maker/base_instance.h"
#include "sdk/wrapper_api.h"

#include <ktnet/ktnet_records.h>
#include <ktplay/ktplay_records.h>

#include <json/value.h>

#include <atomic>
#include <mutex>

class remote_playback : public base_instance
{
public:
    // Operation codes of "operation type".
    enum OperationCode : int32_t
    {
        OperationNone = 0,          // an unlisted text
        OperationNormal = 1,
        OperationPause = 3,
        OperationSlow2 = 4,
        OperationSlow4 = 5,
        OperationSlow8 = 6,
        OperationSlow16 = 7,
        OperationFast2 = 16,
        OperationFast4 = 17,
        OperationFast8 = 18,
        OperationFast16 = 19,
        OperationSingleFrame = 48,
        OperationReverse1 = 50,
        OperationReverse2 = 51,
        OperationReverse4 = 52,
        OperationReverse8 = 53,
        OperationReverse16 = 54
    };

    explicit remote_playback(wrapper_connection *owner);
    ~remote_playback() override;

    // Opens the record play of the record's request (with "sync play" only
    // the play instance: the group starts the record play with restartPlay).
    // 0, -1 (refused, no play instance, a time that does not parse) or -3
    // (request does not parse).
    int32_t start(const PlaybackOpenRecord &record);

    int32_t stop() override;
    // JSON {"stream type"}: 0 (also when that type already plays), -1, -3.
    int32_t switchStream(const char *json) override;
    // JSON {"curDateTime", "isBrand102"}: 0, -1, -3.
    int32_t seekTime(const char *json) override;
    // JSON {"operation type", "isBrand102"}: 0, -1, -3, -19 (reverse on a
    // device without reverse play).
    int32_t setOperation(const char *json) override;
    // Starts the record play of the kept request (a group starts its members
    // so); one still open is stopped first. 0, or -1 when refused or stopped.
    int32_t restartPlay() override;
    // Stops the record play; the play instance keeps running. Always 0.
    int32_t stopPlay() override;
    bool syncPlay() const override;
    void detachFromConnection() override;
    int32_t clearRunning() override;

    // A synchronised group that hands a member back (its start failed)
    // clears the flag, so that the caller's release stops and deletes it.
    void setSyncPlay(bool syncPlay) override;

    // The record-play handle (0 without one), read without a lock.
    KTNetHandle recordPlayHandle() const { return m_recordPlay.load(std::memory_order_acquire); }
    // The request sent on every (re)start, for tests.
    RecordPlayRecord recordPlayRequest();
    int32_t currentOperation();
    uint8_t lastStreamClass();
    bool reverseMode();

    // Code of an "operation type" text; OperationNone when unlisted.
    static int32_t operationCode(const char *text);
    // Code of a "stream type" text: "main stream" 0, "sub stream" 1,
    // "mobile stream" 2, anything else 0.
    static uint8_t streamTypeCode(const char *text);
    // The stream class sent for an operation code on a device of a
    // playback-speed kind; pause and single frame keep the last class.
    static uint8_t streamClass(int32_t code, int32_t speedKind, uint8_t lastClass);
    // Whether changing from the current code to the requested one needs a new
    // record play.
    static bool needsRestart(int32_t current, int32_t requested, int32_t speedKind, uint8_t lastClass);

private:
    static int32_t onFrame(const uint8_t *data, uint32_t length, void *user);
    static void onStatusCode(int32_t code, void *user);
    static void onDeviceText(const char *text, void *user);
    static void onPlayMessage(int32_t code, void *user, int64_t value1, int64_t value2);

    void reportStatus(const char *word);
    // The opening of an operation on a playing instance: 0 with the parsed
    // request, -1 without a record play or play instance, -3 when the JSON
    // does not parse. Under the play lock.
    int32_t playingRequest(const char *json, Json::Value *request);
    // Asks the device for the record play of the request; keeps the handle
    // and the stream class. Under the play lock.
    bool sendRecordPlay(const RecordPlayRecord &request);
    // Sends a copy of the request with the stream class of the code and the
    // given speed and seek bytes. Under the play lock.
    bool openRecordPlay(int32_t code, int32_t speedKind, uint8_t speedChange, uint8_t seek);
    // Stops the record play and empties the player's buffers. Under the play
    // lock.
    void stopForRestart();
    // stopForRestart, then moves the request's begin time to the played time
    // (when the player has one). Under the play lock.
    void stopAtPlayedTime();
    void applyPlayMode(int32_t code, bool brand102);
    // Stops the record play and releases the play instance: stop and the
    // play library's message 33.
    void endPlay();
    void endSession();
    int32_t speedKind(bool brand102);
    bool deviceHasReversePlay();

    std::recursive_mutex m_operationLock;
    KTNetHandle m_loginHandle = 0;
    RecordPlayRecord m_request;
    int32_t m_operation = OperationNormal;
    uint8_t m_lastClass = 0;
    KTPlayHandle m_play = nullptr;                  // under the play lock
    std::atomic<KTNetHandle> m_recordPlay{0};       // written under the play lock
    uint32_t m_channel = 0;
    std::atomic<bool> m_syncPlay{false};
    std::recursive_mutex m_playLock;
    bool m_reverse = false;
    bool m_disableHardwareDecode = false;
    TimeRecord m_firstBegin;
    TimeRecord m_firstEnd;
};
