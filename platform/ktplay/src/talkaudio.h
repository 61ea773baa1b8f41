#pragma once

#include <ktplay/ktplay_records.h>

#include <cstdint>

// The talk audio of the play library's talk instances (kind 3): the
// microphone through QtMultimedia, coded in the talk's format and handed to
// the microphone callback as talk audio frames (talkaudioframe.h; the first
// frame carries no samples and only names the format), the device's audio
// decoded and played, and the two levels reported five times a second.
//
// Each running talk has a thread of its own with an event loop: the
// microphone and level callbacks run there, and the sound devices live
// there. stop() is synchronous: when it returns that thread has ended and no
// callback of the talk runs any more. Callbacks registered before the start
// are the ones the talk uses.
namespace talkaudio {

// The results are the library's: 0 done, -1 refused (no talk instance, a
// format or rate not offered, no application object for the sound devices).
int32_t registerMicrophoneCallback(KTPlayHandle play, KTPlayDualCallback callback, void *user);
int32_t registerLevelCallback(KTPlayHandle play, KTPlayAudioDbCallback callback, void *user);
int32_t start(KTPlayHandle play, const KTPlayDualTalkRecord *talk);
int32_t stop(KTPlayHandle play);
// The device's audio (one talk audio frame) for a talk instance: 0 taken,
// -1 refused (a talk not started, a bad frame, another format than the talk's).
int32_t input(KTPlayHandle play, const uint8_t *data, uint32_t length);
// The instance is destroyed (all of them for null): its talk stops.
void forget(KTPlayHandle play);

} // namespace talkaudio
