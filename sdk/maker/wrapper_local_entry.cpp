// The creators of the playbacks without owner connection: record files on
// the PC and synchronised groups of playbacks.

#include "sdk/wrapper_api.h"

#include "sdk/maker/local_playback.h"
#include "sdk/maker/sync_playback.h"

extern "C" {

void *wrapperOpenLocalPlayback(const LocalPlaybackRecord *record)
{
    if (!record)
        return nullptr;
    auto *instance = new local_playback;
    return enterStartedInstance(instance, instance->start(*record));
}

void *wrapperStartSyncPlayback(const SyncPlaybackRecord *record)
{
    if (!record)
        return nullptr;
    auto *instance = new sync_playback;
    return enterStartedInstance(instance, instance->start(*record));
}

} // extern "C"
