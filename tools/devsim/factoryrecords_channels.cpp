#include "factoryrecords.h"

#include "deviceinfo.h"
#include "paramrecordwriter.h"
#include "simchannelstate.h"
#include "simconfig.h"

#include <paramwire.h>

namespace {

// A NUL-padded text field: the UTF-8 bytes, cut at the last whole character
// that fits the field.
void putChannelText(ParamRecordWriter &record, int at, int width, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    int length = qMin(bytes.size(), width);
    while (length < bytes.size() && length > 0 && (quint8(bytes.at(length)) & 0xC0) == 0x80)
        --length;
    for (int i = 0; i < length; ++i)
        record.u8(at + i, quint8(bytes.at(i)));
}

// Analogue channel (597), 96 bytes: size, channel bit, name at 8 (20 bytes),
// state at 28 (1 on), new-name flag at 31, extended name at 32 (64 bytes).
// Every channel has a record; the analogue ones come first and are on.
QByteArray analogChannelRecord(int channel, const SimChannelState &state, bool analogue)
{
    ParamRecordWriter record(96);
    record.channelBit(4, channel);
    putChannelText(record, 8, 20, state.name);
    record.u8(28, analogue ? 1 : 0);
    putChannelText(record, 32, 64, state.name);
    return record.bytes();
}

// Channel information (701), 160 bytes: size, channel bit, state at 8 (1
// online), motion detection in use (bit 0 at 9; the factory motion records
// detect), the streams present at 10, the alias at 12 (36 bytes), then per
// stream s (main, sub, mobile) width at 48 + 2s, height at 56 + 2s, kbit/s at
// 64 + 4s, frames per second at 80 + s; extended alias at 96 (64 bytes). The
// mobile stream is served as the sub stream.
QByteArray channelInfoRecord(int channel, const SimChannelState &state, const SimMediaConfig &media)
{
    ParamRecordWriter record(160);
    record.channelBit(4, channel);
    record.u8(8, state.connectStatus == 2 ? 1 : 0);
    record.u8(9, 0x01);
    record.u8(10, int(state.abilities & 0x7));
    putChannelText(record, 12, 36, state.name);
    const MediaEncoding *streams[3] = {&media.main, &media.sub, &media.sub};
    for (int s = 0; s < 3; ++s) {
        record.u16(48 + 2 * s, streams[s]->width);
        record.u16(56 + 2 * s, streams[s]->height);
        record.u32(64 + 4 * s, quint32(streams[s]->bitRate / 1000));
        record.u8(80 + s, streams[s]->framesPerSecond);
    }
    putChannelText(record, 96, 64, state.name);
    return record.bytes();
}

// Snapshot settings (598), 344 bytes: size, channel bit, snapshots on (8),
// manual snapshots on (9), main stream (10), every 5 s normally (11) and
// every second on alarm (12), alarm snapshot quality 2 (15), resolution
// entries of 12 bytes from 16 (width at +4, height at +6: entry 0 the main
// stream served, entry 3 the sub stream), file name at 88, e-mail and FTP
// intervals of 60 s at 160 and 164.
QByteArray captureSettingsRecord(int channel, const SimMediaConfig &media)
{
    ParamRecordWriter record(344);
    record.channelBit(4, channel);
    record.u8(8, 1);
    record.u8(9, 1);
    record.u8(11, 5);
    record.u8(12, 1);
    record.u8(15, 2);
    record.u16(16 + 4, media.main.width);
    record.u16(16 + 6, media.main.height);
    record.u16(16 + 36 + 4, media.sub.width);
    record.u16(16 + 36 + 6, media.sub.height);
    putChannelText(record, 88, 64, QStringLiteral("snapshot"));
    record.u32(160, 60);
    record.u32(164, 60);
    return record.bytes();
}

} // namespace

namespace factoryrecords {

void addChannels(const SimDeviceConfig &config, Pages &pages)
{
    const QList<SimChannelState> states = initialChannelStates(config);
    ParamStore::Page analog;
    ParamStore::Page info;
    ParamStore::Page capture;
    for (int channel = 0; channel < channelRecordCount(config) && channel < states.size(); ++channel) {
        const SimChannelState &state = states.at(channel);
        analog.channelRecords.append(analogChannelRecord(channel, state, channel < config.analogChannels));
        info.channelRecords.append(channelInfoRecord(channel, state, config.media));
        capture.channelRecords.append(captureSettingsRecord(channel, config.media));
    }
    pages.insert(597, analog);
    pages.insert(701, info);
    pages.insert(598, capture);
}

} // namespace factoryrecords
