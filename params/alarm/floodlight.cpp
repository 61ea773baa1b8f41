#include "params/alarm/floodlight.h"

#include "params/alarm/alarmregion.h"
#include "params/alarmrecordwriter.h"
#include "params/weekschedule.h"

namespace {

// The light schedule is bit 0 of its slot bytes; a set leaves each byte 0 or 1.
const weekschedule::SlotSchedule floodSchedule{"Flood", 0, "FloodLo", "FloodHi"};

} // namespace

FloodLight::FloodLight() = default;

FloodLight::~FloodLight() = default;

std::string FloodLight::getParam(bool useDefault)
{
    return getRecords(paramId, useDefault);
}

int FloodLight::setParam(std::string json)
{
    return setRecords(paramId, json);
}

Json::Value FloodLight::recordToJson(const FloodLightRecord &record, int ch, int)
{
    Json::Value json(Json::objectValue);
    json["ch"] = ch;
    json["BrightTime"] = int(record.BrightTime);
    json["FloodLightMode"] = int(record.FloodLightMode);
    json["FloodLightValue"] = int(record.FloodLightValue);
    json["FloodLightSwitch"] = int(record.FloodLightSwitch);
    json["StrobeFrequency"] = int(record.StrobeFrequency);
    json["MbRow"] = int(record.MbRow);
    json["MbCol"] = int(record.MbCol);
    json["Sensitivity"] = int(record.Sensitivity);
    weekschedule::slotSchedulesToJson(record.floodSlots, &floodSchedule, 1, &json);
    alarmregion::toJson(record.regionArea, &json);
    json["AlarmOutTime"] = int(record.AlarmOutTime);
    json["RecordDelayTime"] = int(record.RecordDelayTime);
    json["EmailLink"] = int(record.EmailLink);
    json["RecordSwitch"] = int(record.RecordSwitch);
    json["AlarmOut"] = int(record.AlarmOut);
    json["SensitivityExNight"] = int(record.SensitivityExNight);
    json["loudAlarmLink"] = int(record.loudAlarmLink);
    json["SirenSwitch"] = int(record.SirenSwitch);
    json["SirenValue"] = int(record.SirenValue);
    json["SirenTime"] = int(record.SirenTime);
    json["ColorImageCtrl"] = int(record.ColorImageCtrl);
    json["SirenType"] = int(record.SirenType);
    json["PageBit"] = int(record.PageBit);
    json["WirelessLightMode"] = int(record.WirelessLightMode);
    json["RedBlueLightSwitch"] = int(record.RedBlueLightSwitch);
    json["RedBlueLightTime"] = int(record.RedBlueLightTime);
    return json;
}

bool FloodLight::writeRecord(const Json::Value &element, int, FloodLightRecord *record)
{
    AlarmRecordWriter writer(element);
    writer.byte("BrightTime", &record->BrightTime);
    writer.byte("FloodLightMode", &record->FloodLightMode);
    writer.byte("FloodLightValue", &record->FloodLightValue);
    writer.byte("FloodLightSwitch", &record->FloodLightSwitch);
    writer.byte("StrobeFrequency", &record->StrobeFrequency);
    writer.byte("Sensitivity", &record->Sensitivity);
    writer.byte("AlarmOutTime", &record->AlarmOutTime);
    writer.byte("RecordDelayTime", &record->RecordDelayTime);
    writer.byte("EmailLink", &record->EmailLink);
    writer.byte("RecordSwitch", &record->RecordSwitch);
    writer.byte("AlarmOut", &record->AlarmOut);
    writer.byte("SensitivityExNight", &record->SensitivityExNight);
    writer.byte("loudAlarmLink", &record->loudAlarmLink);
    writer.byte("SirenSwitch", &record->SirenSwitch);
    writer.byte("SirenValue", &record->SirenValue);
    writer.byte("SirenTime", &record->SirenTime);
    writer.byte("ColorImageCtrl", &record->ColorImageCtrl);
    writer.byte("WirelessLightMode", &record->WirelessLightMode);
    writer.optionalByte("RedBlueLightSwitch", &record->RedBlueLightSwitch);
    writer.optionalByte("RedBlueLightTime", &record->RedBlueLightTime);
    writer.optionalByte("SirenType", &record->SirenType);
    if (!writer.ok()
        || !weekschedule::slotSchedulesFromJson(element, &floodSchedule, 1, record->floodSlots))
        return false;
    // The form of the region is the one the device reported for this record.
    alarmregion::write(&writer, record->MbRow, record->regionArea, alarmregion::AbsentRect::StoresZero);
    record->StructSize = sizeof(FloodLightRecord);
    return writer.ok();
}
