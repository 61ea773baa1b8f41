#pragma once

#include "params/cparambase.h"

#include <cstddef>
#include <cstdint>

// The restore of default settings (parameter 521, 24 bytes): each flag, 1,
// selects a group of settings the device returns to its factory values.
struct DefaultparamRecord
{
    uint32_t StructSize;
    uint8_t DisplaySet_flag;
    uint8_t RecordSet_flag;
    uint8_t NetworkSet_flag;
    uint8_t AlarmSet_flag;
    uint8_t DeviceSet_flag;
    uint8_t SystemSet_flag;
    uint8_t AdvanceSet_flag;
    uint8_t IntelligentSet_flag;
    uint8_t Pairing_flag;
    uint8_t reserved13[11];
};
static_assert(sizeof(DefaultparamRecord) == 24, "DefaultparamRecord size");
static_assert(offsetof(DefaultparamRecord, DisplaySet_flag) == 4 && offsetof(DefaultparamRecord, NetworkSet_flag) == 6
                  && offsetof(DefaultparamRecord, Pairing_flag) == 12 && offsetof(DefaultparamRecord, reserved13) == 13,
              "DefaultparamRecord layout");

// Parameter page of the restore of default settings (message 521), set
// only: a JSON object of flags, absent ones 0, sent as a fresh record. It
// keeps nothing between calls, so it needs no get first; a get answers "err".
class Defaultparam : public CParamBase
{
public:
    static constexpr int32_t paramId = 521;

    Defaultparam();
    ~Defaultparam() override;

    int setParam(std::string json) override;

    // The record of a set text's object, zeroed first; false for a flag of
    // the wrong kind.
    static bool writeRecord(const Json::Value &object, DefaultparamRecord *record);
};
