#pragma once

#include "params/alarmrecordpage.h"

#include <json/value.h>

#include <cstddef>
#include <cstdint>
#include <string>

// Floodlight, siren and red-blue light deterrence of one channel (parameter
// 838), 624 bytes, little-endian.
struct FloodLightRecord
{
    uint32_t StructSize;
    uint32_t channelWord;
    uint8_t BrightTime;
    uint8_t FloodLightMode;
    uint8_t FloodLightValue;
    uint8_t FloodLightSwitch;
    uint8_t StrobeFrequency;
    // 200 to 202: the motion region holds rectangles, otherwise grid blocks.
    uint8_t MbRow;
    uint8_t MbCol;
    uint8_t Sensitivity;
    // The light schedule: one byte per half-hour slot, day after day; bit 0 on.
    uint8_t floodSlots[7 * 48];
    uint8_t reserved352[48];
    uint8_t regionArea[200];
    uint8_t AlarmOutTime;
    uint8_t RecordDelayTime;
    uint8_t EmailLink;
    uint8_t RecordSwitch;
    uint8_t AlarmOut;
    uint8_t SensitivityExNight;
    uint8_t loudAlarmLink;
    uint8_t SirenSwitch;
    uint8_t SirenValue;
    uint8_t SirenTime;
    uint8_t reserved610;
    uint8_t ColorImageCtrl;
    uint8_t SirenType;
    uint8_t PageBit;
    uint8_t WirelessLightMode;
    uint8_t RedBlueLightSwitch;
    uint8_t RedBlueLightTime;
    uint8_t reserved617[7];
};
static_assert(sizeof(FloodLightRecord) == 624, "FloodLightRecord size");
static_assert(offsetof(FloodLightRecord, BrightTime) == 8, "FloodLightRecord layout");
static_assert(offsetof(FloodLightRecord, MbRow) == 13, "FloodLightRecord layout");
static_assert(offsetof(FloodLightRecord, Sensitivity) == 15, "FloodLightRecord layout");
static_assert(offsetof(FloodLightRecord, floodSlots) == 16, "FloodLightRecord layout");
static_assert(offsetof(FloodLightRecord, reserved352) == 352, "FloodLightRecord layout");
static_assert(offsetof(FloodLightRecord, regionArea) == 400, "FloodLightRecord layout");
static_assert(offsetof(FloodLightRecord, AlarmOutTime) == 600, "FloodLightRecord layout");
static_assert(offsetof(FloodLightRecord, SirenTime) == 609, "FloodLightRecord layout");
static_assert(offsetof(FloodLightRecord, ColorImageCtrl) == 611, "FloodLightRecord layout");
static_assert(offsetof(FloodLightRecord, SirenType) == 612, "FloodLightRecord layout");
static_assert(offsetof(FloodLightRecord, PageBit) == 613, "FloodLightRecord layout");
static_assert(offsetof(FloodLightRecord, RedBlueLightTime) == 616, "FloodLightRecord layout");
static_assert(offsetof(FloodLightRecord, reserved617) == 617, "FloodLightRecord layout");

// The floodlight and siren alarm of every channel (message and parameter
// 838): light mode, brightness and on-time, the weekly light schedule
// ("Flood", days of {"FloodLo", "FloodHi"}), the motion region that triggers
// it, the siren and the alarm linkage. A set writes the region in the form
// the held record's "MbRow" names; "MbRow", "MbCol" and "PageBit" are the
// device's and are never written.
class FloodLight : public AlarmRecordPage<FloodLightRecord, FloodLight>
{
public:
    static constexpr int32_t paramId = 838;

    FloodLight();
    ~FloodLight() override;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

    static Json::Value recordToJson(const FloodLightRecord &record, int ch, int alarmOutCount);
    // False when the element holds a value of the wrong kind; the record is
    // then partly written and must be dropped.
    static bool writeRecord(const Json::Value &element, int alarmOutCount, FloodLightRecord *record);
};
