#pragma once

#include <ktplay/ktplay_records.h>

#include <cstdint>

// Conversion of a record file (the local record container) into the
// container its target's extension names, ".mp4" or ".avi": the video
// frames are copied as they are (no new coding) by libavformat, on a thread
// of the conversion's own, one conversion per play instance.
//
// start() checks what can be checked at once and answers 0, or -1 with
// nothing started: a source that is not a whole record file (foreign,
// password-protected, cut short without its index, without pictures, or of a
// codec the target cannot hold), a target of another extension, one that
// cannot be written, or the source itself. The callback then gets, on the
// conversion's thread, 0 and every growth of the percent done up to 99, and
// 100 exactly once when the target is complete; -1 when the target could not
// be written to its end (the target is removed then). stop() is synchronous:
// once it returns no callback runs; a target not complete by then is removed.
namespace fileconversion {

int32_t start(KTPlayHandle play, const char *source, const char *target, void *user,
              KTPlayConvertCallback callback);
// 0, or -1 when the instance converts nothing.
int32_t stop(KTPlayHandle play);
// Stops every conversion (library release).
void stopAll();

} // namespace fileconversion
