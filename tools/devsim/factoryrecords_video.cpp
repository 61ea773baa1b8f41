#include "factoryrecords.h"

#include "paramrecordwriter.h"
#include "simconfig.h"

namespace {

// Privacy covers (509), 308 bytes: size, channel bit, switch (bits 0-1) and
// cover mode (bits 2-3) at 8, cover count at 9, mosaic level at 11, eight
// rectangles of 24 bytes at 12 (reserve, switch, x, y, w, h as int32) whose
// first 48 bytes are the cover grid in mode 1, four further rectangles at
// 204, the picture's width and height at 300 and 304. Network channels use
// rectangles with the first one on; analogue channels use the grid with its
// first row covered.
QByteArray coverRecord(int channel, bool analogue, const SimMediaConfig &media)
{
    ParamRecordWriter record(308);
    record.channelBit(4, channel);
    if (analogue) {
        record.u8(8, 0x1 | (1 << 2));
        record.u8(9, 1);
        record.fill(12, 6, 0xff);
    } else {
        record.u8(8, 0x1);
        record.u8(9, 8);
        record.u32(12 + 4, 1);
        record.u32(12 + 8, quint32(16 + 8 * channel));
        record.u32(12 + 12, 32);
        record.u32(12 + 16, 320);
        record.u32(12 + 20, 180);
    }
    record.u8(11, 2);
    record.u32(204 + 4, 0);
    record.u32(204 + 16, 64);
    record.u32(204 + 20, 64);
    record.u32(300, quint32(media.main.width));
    record.u32(304, quint32(media.main.height));
    return record.bytes();
}

// Audio settings (581), a 24-byte device record: audio control 1,
// microphone volume 50 and line-out volume 60 at 4 to 6, encoding 0 (G.711
// A-law) at 7, sample rate 0 (8 kHz) at 10, sampling on at 11, encodings
// offered 0x3 at 12.
QByteArray voiceRecord()
{
    ParamRecordWriter record(24);
    record.u8(4, 1);
    record.u8(5, 50);
    record.u8(6, 60);
    record.u8(11, 1);
    record.u8(12, 0x3);
    return record.bytes();
}

// Zero channel (601), a 352-byte device record: name "Zero channel" at 4
// (64 bytes), position 0, 25 frames a second, resolution 1, off, bit rate
// 5, split mode 4, dwell time 5 s at 68 to 74; every channel of the device
// shown (byte 1 at 80 + channel).
QByteArray zeroChannelRecord(int channels)
{
    ParamRecordWriter record(352);
    const QByteArray name("Zero channel");
    for (int i = 0; i < name.size(); ++i)
        record.u8(4 + i, quint8(name.at(i)));
    record.u8(69, 25);
    record.u8(70, 1);
    record.u8(72, 5);
    record.u8(73, 4);
    record.u8(74, 5);
    record.fill(80, qMin(channels, 256), 1);
    return record.bytes();
}

// Video outputs (807), a 1216-byte device record: output 0 present (flag 1
// at 52) offering features 0x7, resolutions 0x1f and layouts 0xf (4, 20,
// 36), a 5 s sequence (56) in layout 4 (72) at resolution 2 (76); its list
// (128) shows channel k at position k.
QByteArray videoOutputRecord(int channels)
{
    ParamRecordWriter record(1216);
    record.u32(4, 0x7);
    record.u32(20, 0x1f);
    record.u32(36, 0xf);
    record.u32(52, 0x1);
    record.u32(56, 5);
    record.u8(72, 4);
    record.u8(76, 2);
    for (int k = 0; k < qMin(channels, 256); ++k)
        record.u8(128 + k, k);
    return record.bytes();
}

// Regions of interest (591), one 208-byte record per stream entry: the
// stream type at 4 (0 main, 1 sub, 2 the third stream, served as the sub
// stream), eight regions of 24 bytes at 8 (place, switch, quality mode,
// level, background frame rate, then x, y, w, h as uint32 at 8 to 20 of the
// region), the maximum frame rate at 200. Region 0 is on at level 3 over the
// middle quarter of the stream's picture, the others off; each region holds
// its place.
QByteArray roiRecord(int entry, const MediaEncoding &stream)
{
    ParamRecordWriter record(208);
    record.u32(4, quint32(entry));
    for (int k = 0; k < 8; ++k)
        record.u8(8 + 24 * k, k);
    record.u8(9, 1);
    record.u8(11, 3);
    record.u8(12, stream.framesPerSecond);
    record.u32(16, quint32(stream.width / 4));
    record.u32(20, quint32(stream.height / 4));
    record.u32(24, quint32(stream.width / 2));
    record.u32(28, quint32(stream.height / 2));
    record.u8(200, stream.framesPerSecond);
    return record.bytes();
}

} // namespace

namespace factoryrecords {

void addVideo(const SimDeviceConfig &config, Pages &pages)
{
    QList<QByteArray> covers;
    for (int channel = 0; channel < channelRecordCount(config); ++channel)
        covers.append(coverRecord(channel, channel < config.analogChannels, config.media));
    pages[509].channelRecords = covers;
    pages[591].channelRecords = {roiRecord(0, config.media.main), roiRecord(1, config.media.sub),
                                 roiRecord(2, config.media.sub)};
    pages[581].deviceRecord = voiceRecord();
    pages[601].deviceRecord = zeroChannelRecord(channelRecordCount(config));
    pages[807].deviceRecord = videoOutputRecord(channelRecordCount(config));
}

} // namespace factoryrecords
