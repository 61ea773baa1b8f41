#pragma once

#include "params/connectionstate.h"
#include "params/cparambase.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Parameter 573: the on-screen text of each channel (name, date and time,
// their places, the second name and the multi-row text), one 576-byte record
// per channel. Positions are in the device's 704 x 576 space.
struct ChLiveRecord
{
    uint32_t StructSize;
    uint32_t ChannelMask;
    uint8_t ChnNameFlag;
    uint8_t PreviewTimeFlag;
    // TimeMode in the low four bits (0 24-hour, 1 12-hour), DateMode in the
    // high four (0 MM/DD/YYYY, 1 YYYY-MM-DD, 2 DD/MM/YYYY).
    uint8_t TimeDateMode;
    uint8_t RecTimeFlag;
    uint16_t ChnNamePos_X;
    uint16_t ChnNamePos_Y;
    uint16_t DateTimePos_X;
    uint16_t DateTimePos_Y;
    uint8_t Covert;
    uint8_t FlickerCtrl;
    uint8_t Transparent;
    uint8_t DisplayRule;
    uint8_t WaterMark;
    uint8_t AHD_QESwitch;
    uint16_t WaterMaskPosX;
    uint16_t WaterMaskPosY;
    // 0xA5: the device draws NewChName instead of ChnName.
    uint8_t NewNameFlag;
    uint8_t ChnName2Enable;
    uint8_t NewOsdLenEnable;
    uint8_t NewChNameStrlen;
    uint16_t ChnNamePosX2;
    uint16_t ChnNamePosY2;
    uint8_t ShowChnNameFlag2;
    uint8_t ShowMulitRowOsdEnable;
    uint16_t MulitRowOsdPosX;
    uint16_t MulitRowOsdPosY;
    uint8_t ShowMulitRowOsdFlag;
    uint8_t TypeAlignment;
    uint8_t FontSize;
    uint8_t Reserved1;
    int32_t ColorArr[4];
    char ChnName[40];
    char NewChName[128];
    char ChnName2[64];
    char MulitRowOsdContent[128];
    char MulitRowOsdContent2[128];
    uint8_t Reserved2[24];
};
static_assert(sizeof(ChLiveRecord) == 576, "ChLiveRecord size");
static_assert(offsetof(ChLiveRecord, ChnNameFlag) == 8, "ChLiveRecord layout");
static_assert(offsetof(ChLiveRecord, ChnNamePos_X) == 12, "ChLiveRecord layout");
static_assert(offsetof(ChLiveRecord, Covert) == 20, "ChLiveRecord layout");
static_assert(offsetof(ChLiveRecord, WaterMaskPosX) == 26, "ChLiveRecord layout");
static_assert(offsetof(ChLiveRecord, NewNameFlag) == 30, "ChLiveRecord layout");
static_assert(offsetof(ChLiveRecord, ChnNamePosX2) == 34, "ChLiveRecord layout");
static_assert(offsetof(ChLiveRecord, MulitRowOsdPosX) == 40, "ChLiveRecord layout");
static_assert(offsetof(ChLiveRecord, ColorArr) == 48, "ChLiveRecord layout");
static_assert(offsetof(ChLiveRecord, ChnName) == 64, "ChLiveRecord layout");
static_assert(offsetof(ChLiveRecord, NewChName) == 104, "ChLiveRecord layout");
static_assert(offsetof(ChLiveRecord, ChnName2) == 232, "ChLiveRecord layout");
static_assert(offsetof(ChLiveRecord, MulitRowOsdContent) == 296, "ChLiveRecord layout");
static_assert(offsetof(ChLiveRecord, MulitRowOsdContent2) == 424, "ChLiveRecord layout");

// Request type 1000 reads every channel as a JSON array, one object per
// channel in channel order; type 2000 writes the whole array back. A write
// changes the records the last read left for the same device, element i
// into channel i; a key that is absent or null keeps the record's value.
class ChLive : public CParamBase
{
public:
    static constexpr int32_t paramId = 573;
    static constexpr uint8_t longNameFlag = 0xA5;

    ChLive();
    ~ChLive() override;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

    static Json::Value recordToJson(const ChLiveRecord &record);
    // False when the element is not an object; the record is left as it was.
    static bool writeRecord(const Json::Value &element, ChLiveRecord *record);
    // Copies text into a field of width bytes, cut at the last whole UTF-8
    // character within width - 1 bytes so that a zero always ends it.
    static void copyName(char *field, std::size_t width, const std::string &text);

private:
    ConnectionState<std::vector<ChLiveRecord>> m_records{this};
};
