#pragma once

#include "params/cparambase.h"

#include <json/value.h>

#include <cstddef>
#include <cstdint>
#include <string>

// Fisheye correction settings of a device (parameter 711), one record: the
// correction mode, the mount and display mode of the software (client-side)
// and hardware (device-side) correction, four position windows, the current
// position and the save-position flag.
struct FishEyeRecord
{
    uint32_t StructSize;
    uint8_t code_mode;
    uint8_t cur_pos;
    uint8_t bsave_pos;
    uint8_t reserved7[9];
    uint8_t mount_mode_0;
    uint8_t show_mode_0;
    uint8_t reserved18[14];
    uint8_t mount_mode_1;
    uint8_t show_mode_1;
    uint8_t reserved34[14];
    struct Window
    {
        int16_t x;
        int16_t y;
        int16_t w;
        int16_t h;
    } pos[4];
};
static_assert(sizeof(FishEyeRecord) == 80, "FishEyeRecord size");
static_assert(offsetof(FishEyeRecord, code_mode) == 4, "FishEyeRecord layout");
static_assert(offsetof(FishEyeRecord, bsave_pos) == 6, "FishEyeRecord layout");
static_assert(offsetof(FishEyeRecord, mount_mode_0) == 16, "FishEyeRecord layout");
static_assert(offsetof(FishEyeRecord, mount_mode_1) == 32, "FishEyeRecord layout");
static_assert(offsetof(FishEyeRecord, show_mode_1) == 33, "FishEyeRecord layout");
static_assert(offsetof(FishEyeRecord, pos) == 48, "FishEyeRecord layout");

// The fisheye page (message and parameter 711): one JSON object both ways. A
// get always reads the current values (the device offers no defaults here);
// a set changes the named fields of the record the last get on the same
// connection read and sends the whole record.
class FishEye : public CParamBase
{
public:
    FishEye();
    ~FishEye() override;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

    static Json::Value recordToJson(const FishEyeRecord &record);
    // False when the object holds a value of the wrong kind (record untouched).
    static bool writeRecord(const Json::Value &object, FishEyeRecord *record);

private:
    static constexpr int32_t paramId = 711;

    struct State
    {
        bool read = false;
        FishEyeRecord record{};
    };
    ConnectionState<State> m_state{this};
};
