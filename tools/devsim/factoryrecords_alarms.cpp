#include "factoryrecords.h"

#include "paramrecordwriter.h"
#include "simconfig.h"

namespace {

// Abnormity alarm (517): six 128-byte records, one per abnormal condition:
// enable at 8, buzzer 9, message 10, e-mail 11, alarm output 12 and its time
// 13, a byte per alarm output from 16, three groups of 32 output bytes from
// 32. Every condition is on, shown on screen, with a 10 s output time.
QByteArray abnormityRecord()
{
    ParamRecordWriter record(128);
    record.u8(8, 1);
    record.u8(10, 1);
    record.u8(13, 10);
    return record.bytes();
}

// Alarm PTZ linkage (814), per channel 112 bytes: channel bit, switches at
// 8 to 12 (channel, motion, alarm input, PIR, intelligent), then 32 linkage
// entries as three byte arrays (PTZ channel at 16, preset at 48, enable at
// 80). At the factory nothing is linked; every entry names the own channel.
QByteArray alarmPtzRecord(int channel)
{
    ParamRecordWriter record(112);
    record.channelBit(4, channel);
    record.fill(16, 32, channel);
    return record.bytes();
}

// Its 65544-byte device record: the preset table from 8, row r (256 bytes)
// for PTZ channel r, byte i non-zero when preset i + 1 can be linked. Each
// channel of the device offers its first 16 presets.
constexpr int kPresetsOffered = 16;

QByteArray alarmPtzDeviceRecord(int channels)
{
    ParamRecordWriter record(65544);
    for (int row = 0; row < channels; ++row)
        record.fill(8 + 256 * row, kPresetsOffered, 1);
    return record.bytes();
}

// Floodlight and siren (838), per channel 624 bytes: channel bit; on-time 8,
// mode 9, brightness 10, switch 11, strobe 12, grid rows 13 and columns 14,
// sensitivity 15; the light schedule from 16 (a byte per half hour, bit 0
// on); the motion region from 400 (200 block bytes); the linkage from 600
// (output time, record delay, e-mail, record, output, night sensitivity,
// loud alarm, siren switch, volume, time), colour image 611, siren type 612,
// page bits 613, wireless light 614, red-blue light 615 and 616. The light
// is on from 18:00 to 06:00 every day; motion on every block of an 18 x 22
// grid.
QByteArray floodLightRecord(int channel)
{
    ParamRecordWriter record(624);
    record.channelBit(4, channel);
    record.u8(8, 30);
    record.u8(10, 50);
    record.u8(12, 2);
    record.u8(13, 18);
    record.u8(14, 22);
    record.u8(15, 3);
    for (int day = 0; day < 7; ++day) {
        record.fill(16 + 48 * day, 12, 1);
        record.fill(16 + 48 * day + 36, 12, 1);
    }
    record.fill(400, 50, 0xff);
    record.u8(600, 10);
    record.u8(601, 30);
    record.u8(608, 5);
    record.u8(609, 10);
    return record.bytes();
}

} // namespace

namespace factoryrecords {

void addAlarmLinks(const SimDeviceConfig &config, Pages &pages)
{
    ParamStore::Page abnormity;
    for (int condition = 0; condition < 6; ++condition)
        abnormity.channelRecords.append(abnormityRecord());
    pages.insert(517, abnormity);

    const int channels = channelRecordCount(config);
    ParamStore::Page ptz;
    ParamStore::Page flood;
    ptz.deviceRecord = alarmPtzDeviceRecord(channels);
    for (int channel = 0; channel < channels; ++channel) {
        ptz.channelRecords.append(alarmPtzRecord(channel));
        flood.channelRecords.append(floodLightRecord(channel));
    }
    pages.insert(814, ptz);
    pages.insert(838, flood);
}

} // namespace factoryrecords
