#include "factoryrecords.h"

#include "paramrecordwriter.h"
#include "simconfig.h"

namespace {

// Smart recording schedule of a channel (585), 392 bytes: 8 rows of 48 slot
// bytes from 8; the device's factory setting records smartly on weekdays from
// 08:00 to 20:00 (slots 16 to 39, all six smart bits).
QByteArray smartRecordPlanRecord()
{
    ParamRecordWriter record(392);
    for (int day = 0; day < 5; ++day)
        record.fill(8 + day * 48 + 16, 24, 0x3f);
    return record.bytes();
}

// Recording settings of the device (519), 8 bytes: record mode 0 (by the
// schedule), packs of 60 minutes (pack time 1), 5 s of pre-recording, no
// redundant recording.
QByteArray recordSettingsDeviceRecord()
{
    ParamRecordWriter record(8);
    record.u8(4, 0);
    record.u8(5, 1);
    record.u8(6, 5);
    return record.bytes();
}

// Recording settings of a channel (519), 116 bytes: recording on, main
// stream, pre-recording on, audio with the device's audio; one range entry
// (at 12) of the main stream: 1 to its frame rate, its size, its bit rate
// in kbit/s; "Num" 1, encoder types offered H.264 and H.265 (0x3) and the
// main stream's in use (0 H.264, 1 H.265).
QByteArray recordSettingsRecord(const SimDeviceConfig &config)
{
    const MediaEncoding &main = config.media.main;
    const bool audio = config.media.audioCodec != 0;
    ParamRecordWriter record(116);
    record.u8(8, 1);
    record.u8(9, 0);
    record.u8(10, 1);
    record.u8(11, audio ? 1 : 0);
    record.u8(12, 1);
    record.u8(13, main.framesPerSecond);
    record.u16(16, main.width);
    record.u16(18, main.height);
    record.u32(20, quint32(main.bitRate / 1000));
    record.u8(108, 1);
    record.u8(112, audio ? 1 : 0);
    record.u8(113, 0x3);
    record.u8(114, main.codec == QLatin1String("h265") ? 1 : 0);
    return record.bytes();
}

// Recording state of a channel (702), 32 bytes: present, recording (status
// 1) by the schedule (type 0) the main stream at its frame rate, bit rate
// (kbit/s) and size, recording switched on.
QByteArray recordStateRecord(const SimDeviceConfig &config)
{
    const MediaEncoding &main = config.media.main;
    ParamRecordWriter record(32);
    record.u32(4, 1);
    record.u8(8, 1);
    record.u8(9, 0);
    record.u8(10, main.framesPerSecond);
    record.u32(12, quint32(main.bitRate / 1000));
    record.u16(16, main.width);
    record.u16(18, main.height);
    record.u8(20, 0);
    record.u8(21, 1);
    return record.bytes();
}

// FTP upload schedule of a channel (866), 456 bytes: slot bytes (8 x 48
// from 8) 0x06, motion and alarm uploads all week; "PageBit" 0x1f at 392
// (all five schedules offered).
QByteArray ftpPlanRecord()
{
    ParamRecordWriter record(456);
    record.fill(8, 7 * 48, 0x06);
    record.u8(392, 0x1f);
    return record.bytes();
}

// Sound alarm of a channel (861), 664 bytes: detection off, rise detection
// on, intensity 50, sensitivities 3, alarm output time 10 s, recording of
// the own channel (words from 408) with a 30 s delay, message shown,
// schedule (slot bytes from 24) all week, every alarm output linked off.
QByteArray soundAlarmRecord(int channel)
{
    ParamRecordWriter record(664);
    record.u8(9, 1);
    record.u8(10, 50);
    record.u8(11, 3);
    record.u8(12, 3);
    record.u8(15, 10);
    record.u8(16, 1);
    record.u8(17, 30);
    record.fill(24, 7 * 48, 0x01);
    record.u32(408 + 4 * (channel / 32), quint32(1) << (channel % 32));
    record.u8(440, 1);
    return record.bytes();
}

} // namespace

namespace factoryrecords {

void addRecordPlans(const SimDeviceConfig &config, Pages &pages)
{
    ParamStore::Page smart;
    ParamStore::Page settings;
    ParamStore::Page state;
    ParamStore::Page ftp;
    ParamStore::Page sound;
    settings.deviceRecord = recordSettingsDeviceRecord();
    for (int channel = 0; channel < channelRecordCount(config); ++channel) {
        smart.channelRecords.append(smartRecordPlanRecord());
        settings.channelRecords.append(recordSettingsRecord(config));
        state.channelRecords.append(recordStateRecord(config));
        ftp.channelRecords.append(ftpPlanRecord());
        sound.channelRecords.append(soundAlarmRecord(channel));
    }
    pages.insert(585, smart);
    pages.insert(519, settings);
    pages.insert(702, state);
    pages.insert(866, ftp);
    pages.insert(861, sound);
}

} // namespace factoryrecords
