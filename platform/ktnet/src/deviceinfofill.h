#pragma once

#include <ktnet/ktnet_records.h>

namespace Json {
class Value;
}

// Fills the device information record from the device's reply, whose keys are
// the record's field names (the JSON keys of the device information text).
// Keys it does not know and values of the wrong type are skipped; texts are
// cut to their field and always end in a NUL.
void fillDeviceInfoRecord(const Json::Value &fields, DeviceInfoRecord &record);
