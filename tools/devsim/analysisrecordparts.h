#pragma once

#include "paramrecordwriter.h"

// The parts of the factory analysis alarm records that the analysis pages
// (face, human and goods-lost detection) and the intelligent views (people
// counting, the perimeter rules) lay out alike.
namespace analysisrecordparts {

// Rule rectangles, lines and the intrusion polygon span the picture in the
// detectors' 0..1000 coordinates.
constexpr int kPictureSpan = 1000;

// A rule rectangle, or a rule line by its two end points.
inline void writeRect(ParamRecordWriter &record, int at, int x1, int y1, int x2, int y2)
{
    record.u16(at, x1);
    record.u16(at + 2, y1);
    record.u16(at + 4, x2);
    record.u16(at + 6, y2);
}

// Bytes 4 to 23: the channel word and the linkage (detection off, alarm
// output time 10 s, record delay 30 s, record the own channel, show a
// message); and the extra record channel words, which also name the own
// channel.
inline void writeLinkage(ParamRecordWriter &record, int channel, int recordChannelsAt)
{
    record.channelBit(4, channel);
    record.u8(10, 10);
    record.u8(11, 30);
    record.channelBit(16, channel);
    record.u8(20, 1);
    record.u8(21, 1);
    record.channelBit(recordChannelsAt + 4 * (channel / 32 % 8), channel);
}

} // namespace analysisrecordparts
