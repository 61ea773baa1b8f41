#pragma once

// A download of one recording from a logged-in device to a local file, by
// file (a file a day search found, named by its index in the connection's
// record file store) or by time (a time range of a channel). The download
// runs inside the network library, which reports progress on its own
// threads: {"status": word, "percent": n}, and passes its texts on unchanged.
//
// The progress and text callbacks test the running flag and call the caller
// under the instance lock; stop clears the flag under it and stops the
// library download synchronously: nothing reaches the caller after stop
// returns.

#include "sdk/maker/base_instance.h"
#include "sdk/maker/record_file_store.h"
#include "sdk/wrapper_api.h"

#include <ktnet/ktnet_records.h>

#include <cstdint>

class download_record : public base_instance
{
public:
    explicit download_record(wrapper_connection *owner);
    ~download_record() override;

    // The creators of the entries: null for a null connection, a text that
    // does not parse or lacks "channel", a by-file "index" the store does not
    // hold, or a refused start. By time without "index" the request's
    // "channel", "streamtype" and "type" name what to download.
    static download_record *createByFile(wrapper_connection *owner, const char *json,
                                         WrapperStatusCallback callback, void *user);
    static download_record *createByTime(wrapper_connection *owner, const char *json,
                                         WrapperStatusCallback callback, void *user);

    // What a download by time asks for besides the request's own members.
    struct TimeSource
    {
        uint32_t channel = 0;
        uint32_t recordType = 0;
        uint32_t streamType = 0;
        uint64_t expectedSize = 0;
    };

    // 0, -1 (refused) or -3 (request does not parse).
    int32_t startByFile(const char *json, const FoundRecordFile &file, WrapperStatusCallback callback,
                        void *user);
    int32_t startByTime(const char *json, const TimeSource &source, WrapperStatusCallback callback, void *user);

    int32_t stop() override;

    uint32_t channel() const { return m_channel; }

    // The library's callbacks (the instance is the user pointer).
    static void onProgress(int32_t code, uint32_t percent, int64_t bytes, void *user);
    static void onText(const char *text, void *user, int32_t value1, int32_t value2);

private:
    int32_t begin(const char *json, bool byTime, const FoundRecordFile *file, const TimeSource *source,
                  WrapperStatusCallback callback, void *user);
    void progress(int32_t code, uint32_t percent);
    void text(const char *text);

    KTNetHandle m_loginHandle = 0;
    KTNetHandle m_downloadHandle = 0;
    // Read by the reports under the instance lock.
    WrapperStatusCallback m_callback = nullptr;
    void *m_user = nullptr;
    uint32_t m_channel = 0;
};
