#pragma once

#include <QtGlobal>

// Paces the live pictures of the built-in device pages and of the ONVIF
// window's live page. Pictures come on the devices' threads at the devices'
// frame rates; at most one every 200 ms is copied and posted to the GUI
// thread, for all pages together. Times are
// taken on a monotonic clock, so neither midnight nor a change of the time of
// day stalls or floods the stream.
class WebPicturePacer
{
public:
    // A picture is posted only when more than this has passed since the last.
    static constexpr qint64 PostGapMs = 200;

    // Milliseconds on the monotonic clock, or on the clock a test set.
    static qint64 now();
    // Tests run the pacing on a clock of their own; null sets the monotonic
    // clock back. Set it while no picture arrives.
    using Clock = qint64 (*)();
    static void setClock(Clock clock);

    // Any thread: true when the picture of stream (any pointer naming one
    // stream; it is only compared) may be posted, which then counts as the
    // last one posted. Of several threads at the same moment only one gets
    // true. Streams take turns: the stream that posted last stands back
    // while another has been turned away since, so two streams whose frames
    // come in step do not leave one of them without pictures.
    static bool tryPost(const void *stream);
    // A new stream starts its wait for a picture now.
    static void restart();
};
