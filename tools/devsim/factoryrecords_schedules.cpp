#include "factoryrecords.h"

#include "paramrecordwriter.h"
#include "simconfig.h"

#include <paramwire.h>

namespace {

// A week of half-hour slots: one byte per slot, day after day.
constexpr int kScheduleSlotsAt = 8;
constexpr int kScheduleWeekSlots = 7 * 48;

// Alarm schedule (716), 392 bytes: size, a reserved word, the slot bytes
// (bit t arms alarm type t + 1), 48 reserved bytes. The device arms its first
// two alarm types all week.
QByteArray alarmPlanRecord()
{
    ParamRecordWriter record(392);
    record.fill(kScheduleSlotsAt, kScheduleWeekSlots, 0x03);
    return record.bytes();
}

// Snapshot schedule (599), 396 bytes: size, channel bit, the slot bytes (bit
// 0 normal, 1 motion, 2 alarm, 3 intelligent, 7 PIR), 48 reserved bytes, the
// page bits at 392 (the schedules the device offers: all five). Snapshots of
// motion all week.
QByteArray captureScheduleRecord(int channel)
{
    ParamRecordWriter record(396);
    record.channelBit(4, channel);
    record.fill(kScheduleSlotsAt, kScheduleWeekSlots, 0x02);
    record.u8(392, 0x8f);
    return record.bytes();
}

// E-mail schedule (578), 392 bytes per channel: size, channel bit, the slot
// bytes (bit 0 motion, 1 alarm, 2 event, 3 intelligent, 4 alarm kind 1, 5
// PIR, 6 alarm kind 3), 48 reserved bytes. Mail on motion and alarms all week.
QByteArray emailScheduleRecord(int channel)
{
    ParamRecordWriter record(392);
    record.channelBit(4, channel);
    record.fill(kScheduleSlotsAt, kScheduleWeekSlots, 0x03);
    return record.bytes();
}

// Its device record, 1924 bytes: size, the device-wide event schedule (one
// byte per slot, 0 or 1; off at the factory), 1584 reserved bytes.
QByteArray emailDeviceRecord()
{
    return ParamRecordWriter(1924).bytes();
}

} // namespace

namespace factoryrecords {

int channelRecordCount(const SimDeviceConfig &config)
{
    return qBound(0, config.channels, int(devsim::kMaxParamRecords));
}

void addSchedules(const SimDeviceConfig &config, Pages &pages)
{
    ParamStore::Page alarmPlan;
    ParamStore::Page capture;
    ParamStore::Page email;
    email.deviceRecord = emailDeviceRecord();
    for (int channel = 0; channel < channelRecordCount(config); ++channel) {
        alarmPlan.channelRecords.append(alarmPlanRecord());
        capture.channelRecords.append(captureScheduleRecord(channel));
        email.channelRecords.append(emailScheduleRecord(channel));
    }
    pages.insert(716, alarmPlan);
    pages.insert(599, capture);
    pages.insert(578, email);
}

} // namespace factoryrecords
