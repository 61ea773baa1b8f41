#pragma once

// A firmware upgrade of a logged-in device from a firmware file. The
// network library sends the file and reports the device's progress on its
// own thread; each code becomes {"status": word} with "percent" and
// "channel" where the code carries them, handed to the caller's callback.
//
// The progress callback tests the running flag and calls the caller under
// the instance lock; stop clears the flag under it and stops the library's
// upgrade synchronously: nothing reaches the caller after stop returns.

#include "sdk/maker/base_instance.h"
#include "sdk/wrapper_api.h"

#include <ktnet/ktnet_records.h>

#include <cstdint>
#include <string>

namespace Json {
class Value;
}

class upgrade : public base_instance
{
public:
    explicit upgrade(wrapper_connection *owner);
    ~upgrade() override;

    // The creator of wrapperStartUpgrade: null for a null connection or a
    // start that did not succeed.
    static upgrade *create(wrapper_connection *owner, const char *json, WrapperProgressCallback callback,
                           void *user);

    // 0, -1 (unlisted "file type", refused start), -3 (does not parse) or
    // -14 (a camera file type without a channel list, or "all").
    int32_t start(const char *json, WrapperProgressCallback callback, void *user);
    int32_t stop() override;

    // Fills the library's record from a parsed request (the file name's
    // pointer is left to the caller); 0, -1 or -14 as start answers.
    // Channel words that are not numbers from 0 to 543 are ignored.
    static int32_t fillRequest(const Json::Value &request, RemoteUpgradeRecord *record);
    // The file type code of a "file type" text; 0 for an unlisted one.
    static int32_t fileTypeCode(const std::string &text);

    // The library's callback (the instance is the user pointer).
    static void onProgress(int32_t code, int64_t value, void *user);

private:
    void progress(int32_t code, int64_t value);

    KTNetHandle m_loginHandle = 0;
    KTNetHandle m_upgradeHandle = 0;
    // Read by the reports under the instance lock.
    WrapperProgressCallback m_callback = nullptr;
    void *m_user = nullptr;
};
