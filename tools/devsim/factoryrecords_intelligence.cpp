#include "factoryrecords.h"

#include "analysisrecordparts.h"
#include "paramrecordwriter.h"
#include "simconfig.h"

namespace {

// Video tampering (592, 88 bytes): off, sensitivity 3, latch 10 s, record
// delay 30 s, record the own channel, show a message.
QByteArray lensShadeRecord(int channel)
{
    ParamRecordWriter record(88);
    record.channelBit(4, channel);
    record.u8(9, 3);
    record.u8(13, 10);
    record.u8(15, 30);
    record.u8(16, 1);
    record.channelBit(24 + 4 * (channel / 32 % 8), channel);
    return record.bytes();
}

// Meter recognition (724, 48 bytes): off, the whole picture in 0..1000
// coordinates, a 270-degree dial from 0 to 100.
QByteArray meterRecognitionRecord(int channel)
{
    ParamRecordWriter record(48);
    record.channelBit(4, channel);
    record.u32(16, 1000);
    record.u32(20, 1000);
    record.u32(28, 270);
    record.u32(36, 100);
    return record.bytes();
}

// Intelligent display flags (708, 288 bytes): the function switch, record,
// e-mail and alarm display shown, the alarm outputs where the device has
// some; no counts, scene or upload in use.
QByteArray showIntellRecord(const SimDeviceConfig &config, int channel)
{
    ParamRecordWriter record(288);
    record.channelBit(4, channel);
    record.u32(8, 1);
    record.u32(12, 1);
    record.u32(16, 1);
    record.u32(20, config.alarmOutputs > 0 ? 1 : 0);
    record.u32(24, 1);
    return record.bytes();
}

// Red mantle detection (726, 80 bytes): off, the detector's tuning values.
QByteArray redMantleRecord(int channel)
{
    ParamRecordWriter record(80);
    record.channelBit(4, channel);
    const float reals[] = {0.5f, 0.6f, 2.0f};
    for (int k = 0; k < 3; ++k)
        record.f32(8 + 4 * k, reals[k]);
    record.u32(20, 16); // minimum filter size
    record.u32(24, 2);  // frames skipped
    const float times[] = {10.0f, 1.0f, 0.5f, 0.3f, 0.2f, 0.4f, 3.0f, 5.0f, 2.0f, 1.0f, 10.0f};
    for (int k = 0; k < 11; ++k)
        record.f32(28 + 4 * k, times[k]);
    return record.bytes();
}

// Face capture of brand 150 (817, 96 bytes): sensitivity 5, quality
// enhancement on, quality 80, pictures 1920 x 1080 and 640 x 360, faces of
// 40 to 400 pixels, full pictures sent and face information shown.
QByteArray brand150FaceRecord(int channel)
{
    ParamRecordWriter record(96);
    record.channelBit(4, channel);
    const quint32 words[] = {5, 1, 80, 0, 1920, 1080, 640, 360, 0, 40, 400, 40, 400, 1, 1};
    for (int k = 0; k < 15; ++k)
        record.u32(8 + 4 * k, words[k]);
    return record.bytes();
}

// The linkage shared by people counting (707) and the perimeter rules (566,
// 703): alarm output time 10 s, record delay 30 s, record the own channel
// (also in the extra record channel words at 288), show a message;
// sensitivity 3 at `sensitivityAt`; line 0 across the middle of the picture
// in 0..1000 coordinates.
QByteArray ruleLineRecord(int size, int sensitivityAt, int channel)
{
    ParamRecordWriter record(size);
    analysisrecordparts::writeLinkage(record, channel, 288);
    record.u8(sensitivityAt, 3);
    const int middle = analysisrecordparts::kPictureSpan / 2;
    analysisrecordparts::writeRect(record, 32, 0, middle, analysisrecordparts::kPictureSpan, middle);
    return record.bytes();
}

// PTZ line settings (510, 1300 bytes, as the list read delivers them):
// protocol 1, baud rate 4, data bits 3, cruise off, address the channel
// number plus one.
QByteArray ptzSerialRecord(int channel)
{
    ParamRecordWriter record(1300);
    record.channelBit(4, channel);
    record.u8(8, 1);
    record.u8(9, 4);
    record.u8(10, 3);
    record.u32(16, quint32(channel + 1));
    return record.bytes();
}

// PTZ schedules (868, 1560 bytes): schedule 0 every day from 08:00 to 18:00
// (half hours 16 to 35), recovery after 60 s, cruise off.
QByteArray ptzScheduleRecord(int channel)
{
    ParamRecordWriter record(1560);
    record.channelBit(4, channel);
    for (int day = 0; day < 7; ++day) {
        for (int slot = 16; slot < 36; ++slot)
            record.u32(8 + 4 * (48 * day + slot), 1);
    }
    record.u32(1544, 60);
    return record.bytes();
}

} // namespace

namespace factoryrecords {

void addIntelligence(const SimDeviceConfig &config, Pages &pages)
{
    ParamStore::Page tampering;
    ParamStore::Page meters;
    ParamStore::Page display;
    ParamStore::Page redMantle;
    ParamStore::Page brand150Face;
    ParamStore::Page crossCounting;
    ParamStore::Page perimeterLine;
    ParamStore::Page perimeterZone;
    ParamStore::Page ptzSerial;
    ParamStore::Page ptzSchedules;
    for (int channel = 0; channel < channelRecordCount(config); ++channel) {
        tampering.channelRecords.append(lensShadeRecord(channel));
        meters.channelRecords.append(meterRecognitionRecord(channel));
        display.channelRecords.append(showIntellRecord(config, channel));
        redMantle.channelRecords.append(redMantleRecord(channel));
        brand150Face.channelRecords.append(brand150FaceRecord(channel));
        crossCounting.channelRecords.append(ruleLineRecord(440, 26, channel));
        perimeterLine.channelRecords.append(ruleLineRecord(424, 28, channel));
        perimeterZone.channelRecords.append(ruleLineRecord(424, 28, channel));
        ptzSerial.channelRecords.append(ptzSerialRecord(channel));
        ptzSchedules.channelRecords.append(ptzScheduleRecord(channel));
    }
    pages.insert(592, tampering);
    pages.insert(724, meters);
    pages.insert(708, display);
    pages.insert(726, redMantle);
    pages.insert(817, brand150Face);
    pages.insert(707, crossCounting);
    pages.insert(566, perimeterLine);
    pages.insert(703, perimeterZone);
    pages.insert(kPtzParamId, ptzSerial);
    pages.insert(868, ptzSchedules);
}

} // namespace factoryrecords
