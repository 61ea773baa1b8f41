// The remote playback's creator: the recordings of one channel of a logged-in
// device into a window.

#include "sdk/wrapper_api.h"

#include "sdk/maker/remote_playback.h"
#include "sdk/maker/wrapper_connection.h"

extern "C" {

void *wrapperOpenRemotePlayback(const PlaybackOpenRecord *record)
{
    if (!record || !record->connection)
        return nullptr;
    auto *instance = new remote_playback(static_cast<wrapper_connection *>(record->connection));
    return enterStartedInstance(instance, instance->start(*record));
}

} // extern "C"
