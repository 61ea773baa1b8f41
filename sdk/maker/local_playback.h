#pragma once

// Record files stored on the PC played into a window: one file, or a list of
// files played as one timeline, through a play instance of the file kind. The
// play library's messages reach the caller's status callback as
// {"status": word}.
//
// An instance opened with "sync play" is loaded but not started: the
// synchronised-playback group that lists it starts and drives it, and owns it
// from then on (its release through wrapperCloseSyncMember is refused).
//
// stop ends the play instance (synchronously) after clearing the running flag
// under the instance lock, so nothing reaches the caller once it returns.

#include "sdk/maker/base_instance.h"
#include "sdk/wrapper_api.h"

#include <ktplay/ktplay_records.h>

#include <json/value.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

class local_playback : public base_instance
{
public:
    local_playback();
    ~local_playback() override;

    // Opens the files of the record's request; 0, -1, -3 (request does not
    // parse) or the start result of the play library's answer
    // (startResultOf).
    int32_t start(const LocalPlaybackRecord &record);

    int32_t stop() override;
    // A time text "YYYY-MM-DD HH:MM:SS" (not JSON), taken as UTC: 0 or -1.
    int32_t seekTime(const char *text) override;
    // JSON {"operation type"}: 0, -1 (no play instance, unlisted type), -3.
    int32_t setOperation(const char *json) override;
    // The index-th key frame of the timeline: 0 or -1.
    int32_t seekKeyFrame(int32_t index) override;
    bool syncPlay() const override;

    void setSyncPlay(bool syncPlay) override;

    // Code of an "operation type" text ("normal" 1 ... "16 times faster"
    // 19); -1 for a text not listed. There is no reverse for files.
    static int32_t operationCode(const std::string &text);
    // The body of setOperation on a play instance, shared with the group.
    static int32_t applyOperation(KTPlayHandle play, const char *json);
    // The start result of a KTPlayNewOpenPlayFileListExV1 answer other than
    // 0, and the word the call log writes after "error:".
    static int32_t startResultOf(int32_t libraryResult, const char **logWord);
    // The file records of a request: one for a non-empty "file name" (both
    // times 0), else one per element of "file list"; "password" in each.
    // Paths are cut at 1023 bytes, passwords at 63.
    static std::vector<KTPlayFileRecord> fileRecords(const Json::Value &request);

private:
    static void onPlayMessage(int32_t code, void *user, int64_t value1, int64_t value2);

    void endSession();

    std::recursive_mutex m_operationLock;   // start, operations and stop one at a time
    KTPlayHandle m_play = nullptr;
    std::atomic<bool> m_syncPlay{false};
    bool m_disableHardwareDecode = false;
};
