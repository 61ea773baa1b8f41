#pragma once

#include "params/alarmrecordpage.h"

#include <json/value.h>

#include <cstddef>
#include <cstdint>
#include <string>

// What the intelligent-analysis pages of a channel show (parameter 708, 288
// bytes, read only): display flags and whether cloud or FTP upload of video
// and pictures is in use.
struct ShowIntellRecord
{
    uint32_t StructSize;
    uint32_t channelWord;
    uint32_t FunSwitchDisplay;
    uint32_t RecordDisplay;
    uint32_t EmailDisplay;
    uint32_t AlarmOutDisplay;
    uint32_t AlramDisplay;
    uint32_t InCountDisplay;
    uint32_t OutCountDisplay;
    uint8_t SceneDisplay;
    uint8_t CloudVideoIsUsed;
    uint8_t CloudPictureIsUsed;
    uint8_t FtpVideoIsUsed;
    uint8_t FtpPictureIsUsed;
    uint8_t reserved41[247];
};
static_assert(sizeof(ShowIntellRecord) == 288, "ShowIntellRecord size");
static_assert(offsetof(ShowIntellRecord, FunSwitchDisplay) == 8, "ShowIntellRecord layout");
static_assert(offsetof(ShowIntellRecord, OutCountDisplay) == 32, "ShowIntellRecord layout");
static_assert(offsetof(ShowIntellRecord, SceneDisplay) == 36, "ShowIntellRecord layout");
static_assert(offsetof(ShowIntellRecord, FtpPictureIsUsed) == 40, "ShowIntellRecord layout");

// The intelligent display flags page (message and parameter 708): every
// channel's flags, read only; a default get reads the current values.
class ShowIntell : public AlarmRecordPage<ShowIntellRecord, ShowIntell>
{
public:
    ShowIntell();
    ~ShowIntell() override;

    std::string getParam(bool useDefault) override;

    static Json::Value recordToJson(const ShowIntellRecord &record, int ch, int alarmOutCount);

private:
    static constexpr int32_t paramId = 708;
};
