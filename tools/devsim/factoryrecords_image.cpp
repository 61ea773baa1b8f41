#include "factoryrecords.h"

#include "paramrecordwriter.h"
#include "simconfig.h"

namespace {

// Image settings of a channel (587), 104 bytes from `at`; the mode records
// (712) hold three of them. The settings apply from `startHour` to `endHour`
// o'clock (24: to 23:59:59).
void writeImageSettings(ParamRecordWriter &record, int at, int channel, int startHour, int endHour)
{
    record.u32(at, 104);
    record.channelBit(at + 4, channel);
    record.u8(at + 8, 0);        // IR-cut: automatic
    record.u8(at + 9, 5);        // IR-cut delay, s
    record.u8(at + 10, 1);       // IR-cut sensitivity
    record.u8(at + 15, 50);      // back-light level
    record.u8(at + 16, 1);       // 3D noise reduction on
    record.u8(at + 17, 50);      // its target
    record.u8(at + 19, 50);      // wide dynamic range strength
    record.u8(at + 20, 1);       // gain control: automatic
    record.u8(at + 22, 128);     // red, green and blue gains
    record.u8(at + 23, 128);
    record.u8(at + 24, 128);
    record.u8(at + 27, 1);       // AGC mode (the device's)
    record.u32(at + 28, 25);     // electronic shutter 1/25 s
    record.u8(at + 32, 1);       // flicker control: 50 Hz
    record.u8(at + 34, 50);      // defog strength
    record.u8(at + 36, 1);       // auto focus
    record.u8(at + 38, startHour);
    if (endHour == 24) {
        record.u8(at + 42, 23);
        record.u8(at + 43, 59);
        record.u8(at + 44, 59);
    } else {
        record.u8(at + 42, endHour);
    }
    record.u8(at + 48, 50);      // colour gain
    record.u8(at + 49, 50);      // brightness gain
    record.u8(at + 50, 1);       // 2D noise reduction on
    record.u8(at + 56, 1);       // anti-shake level
    record.u8(at + 57, 1);       // the device offers anti-shake,
    record.u8(at + 58, 1);       // back-light levels
    record.u8(at + 59, 1);       // and wide dynamic range
    record.u8(at + 61, 50);      // highlight compensation strength
    record.u8(at + 62, 50);      // IR LED brightness
    record.u8(at + 63, 50);      // IR LED strength
    record.u8(at + 65, 2);       // IR LEDs fitted
}

QByteArray imageSettingsRecord(int channel)
{
    ParamRecordWriter record(104);
    writeImageSettings(record, 0, channel, 0, 24);
    return record.bytes();
}

// Image modes of a channel (712), 336 bytes: the mode at 8 (0: by time of
// day) and three settings from 24: day (6 to 18 o'clock), night (18 to 6)
// and the whole day.
QByteArray imageModeRecord(int channel)
{
    ParamRecordWriter record(336);
    writeImageSettings(record, 24, channel, 6, 18);
    writeImageSettings(record, 128, channel, 18, 6);
    writeImageSettings(record, 232, channel, 0, 24);
    return record.bytes();
}

// Fisheye settings (711), one 80-byte device record: correction mode 1,
// save position on, software correction mounted on the ceiling (0) shown as
// a panorama (1), hardware correction shown as four windows (2), the four
// position windows the quarters of a 1920 x 1080 picture (x, y, w, h, signed
// 16-bit from 48).
QByteArray fishEyeRecord()
{
    ParamRecordWriter record(80);
    record.u8(4, 1);
    record.u8(6, 1);
    record.u8(17, 1);
    record.u8(33, 2);
    for (int k = 0; k < 4; ++k) {
        const int at = 48 + 8 * k;
        record.u16(at, (k % 2) * 960);
        record.u16(at + 2, (k / 2) * 540);
        record.u16(at + 4, 960);
        record.u16(at + 6, 540);
    }
    return record.bytes();
}

// Record plan of a channel (520), 2268 bytes: the slot bytes (8 rows of 48
// from 348: bit 0 normal, 1 motion recording) record normally and on motion
// all week; the slot cells (8 rows of 48 words from 732: intelligent and AI
// recording) are empty, as is everything else.
QByteArray recordPlanRecord()
{
    ParamRecordWriter record(2268);
    record.fill(348, 7 * 48, 0x03);
    return record.bytes();
}

} // namespace

namespace factoryrecords {

void addImage(const SimDeviceConfig &config, Pages &pages)
{
    ParamStore::Page fishEye;
    fishEye.deviceRecord = fishEyeRecord();
    ParamStore::Page settings;
    ParamStore::Page modes;
    ParamStore::Page recordPlan;
    for (int channel = 0; channel < channelRecordCount(config); ++channel) {
        settings.channelRecords.append(imageSettingsRecord(channel));
        modes.channelRecords.append(imageModeRecord(channel));
        recordPlan.channelRecords.append(recordPlanRecord());
    }
    pages.insert(711, fishEye);
    pages.insert(kImageSettingsParamId, settings);
    pages.insert(712, modes);
    pages.insert(520, recordPlan);
}

} // namespace factoryrecords
