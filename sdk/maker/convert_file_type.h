#pragma once

// A conversion of a local record file into an MP4 or AVI file by the play
// library, which reports the progress on its own thread as
// {"progress": n} to the caller's callback (100 once the target is
// complete, -1 when it could not be written). The conversion has no owner
// connection: the caller releases it with wrapperDeleteInstance.
//
// The progress callback tests the running flag and calls the caller under
// the instance lock; stop clears the flag under it and stops the library's
// conversion synchronously: nothing reaches the caller after stop returns.

#include "sdk/maker/base_instance.h"
#include "sdk/wrapper_api.h"

#include <cstdint>

class convert_file_type : public base_instance
{
public:
    convert_file_type();
    ~convert_file_type() override;

    // The creator of wrapperConvertFileType: null when the start did not
    // succeed (its play instance is stopped and destroyed then).
    static convert_file_type *create(const char *json, WrapperConvertCallback callback, void *user);

    // 0, -1 (refused) or -3 (does not parse).
    int32_t start(const char *json, WrapperConvertCallback callback, void *user);
    int32_t stop() override;

    // The library's callback (the instance is the user pointer); 0.
    static int32_t onProgress(int32_t progress, void *user);

private:
    void progress(int32_t value);

    void *m_play = nullptr;
    // Read by the reports under the instance lock.
    void *m_user = nullptr;
    WrapperConvertCallback m_callback = nullptr;
};
