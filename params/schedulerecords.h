#pragma once

// Records of the weekly schedule pages (alarm, snapshot and e-mail
// schedules), as the network library exchanges them (little-endian). A week
// is 7 days x 48 half-hour slots, one byte per slot from day 0 slot 0; each
// schedule of a page owns one bit of the slot byte.

#include <cstddef>
#include <cstdint>

// Alarm schedule of a channel (716): bit t of a slot byte arms alarm type t + 1.
struct AlarmPlanRecord
{
    uint32_t StructSize;
    uint8_t reserved4[4];
    uint8_t slotBytes[7 * 48];
    uint8_t reserved344[48];
};
static_assert(sizeof(AlarmPlanRecord) == 392, "AlarmPlanRecord size");
static_assert(offsetof(AlarmPlanRecord, slotBytes) == 8, "AlarmPlanRecord layout");
static_assert(offsetof(AlarmPlanRecord, reserved344) == 344, "AlarmPlanRecord layout");

// Snapshot schedule of a channel (599): bit 0 normal, 1 motion, 2 alarm,
// 3 intelligent, 7 PIR; bits 4 to 6 carry nothing.
struct CaptureJhRecord
{
    uint32_t StructSize;
    uint32_t channelWord;
    uint8_t slotBytes[7 * 48];
    uint8_t reserved344[48];
    uint8_t PageBit;
    uint8_t reserved393[3];
};
static_assert(sizeof(CaptureJhRecord) == 396, "CaptureJhRecord size");
static_assert(offsetof(CaptureJhRecord, slotBytes) == 8, "CaptureJhRecord layout");
static_assert(offsetof(CaptureJhRecord, reserved344) == 344, "CaptureJhRecord layout");
static_assert(offsetof(CaptureJhRecord, PageBit) == 392, "CaptureJhRecord layout");

// E-mail schedule, device part (578): the device-wide event schedule, one
// byte per slot holding 0 or 1.
struct EmailPlanDeviceRecord
{
    uint32_t StructSize;
    uint8_t eventSlots[7 * 48];
    uint8_t reserved340[1584];
};
static_assert(sizeof(EmailPlanDeviceRecord) == 1924, "EmailPlanDeviceRecord size");
static_assert(offsetof(EmailPlanDeviceRecord, eventSlots) == 4, "EmailPlanDeviceRecord layout");
static_assert(offsetof(EmailPlanDeviceRecord, reserved340) == 340, "EmailPlanDeviceRecord layout");

// E-mail schedule of a channel (578): bit 0 motion, 1 alarm, 2 event,
// 3 intelligent, 4 alarm kind 1, 5 PIR (also read as alarm kind 2), 6 alarm
// kind 3; bit 7 carries nothing.
struct EmailPlanRecord
{
    uint32_t StructSize;
    uint32_t channelWord;
    uint8_t slotBytes[7 * 48];
    uint8_t reserved344[48];
};
static_assert(sizeof(EmailPlanRecord) == 392, "EmailPlanRecord size");
static_assert(offsetof(EmailPlanRecord, slotBytes) == 8, "EmailPlanRecord layout");
static_assert(offsetof(EmailPlanRecord, reserved344) == 344, "EmailPlanRecord layout");
