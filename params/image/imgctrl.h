#pragma once

#include "params/cparambase.h"

#include <json/value.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The image settings of a channel (parameter 587, 104 bytes): IR-cut filter,
// mirror, flip and rotation, back-light and highlight compensation, noise
// reduction, wide dynamic range, gain, white balance, shutter, flicker,
// defog, iris, focus, LEDs and IR LEDs, and the time of day they apply from
// and to. One-byte fields are unsigned.
struct ImageSettingBlock
{
    uint32_t StructSize;
    uint32_t channelWord;
    uint8_t IRCutMode;
    uint8_t IRCutDelay;
    uint8_t IRCutSensitive;
    uint8_t Mirror;
    uint8_t Flip;
    uint8_t Rotate;
    uint8_t BackLightMode;
    uint8_t BackLightLevel;
    uint8_t R3dnrMode;
    uint8_t R3dnrThreshTarget;
    uint8_t DwdrMode;
    uint8_t DwdrStrength;
    uint8_t GainControlMode;
    uint8_t WBMode;
    uint8_t Rgain;
    uint8_t Ggain;
    uint8_t Bgain;
    uint8_t ShutterMode;
    uint8_t reserved26;
    uint8_t AgcMode;
    int32_t eShutterSpeed;
    uint8_t FlickerCtrl;
    uint8_t DefogMode;
    uint8_t DefogStrength;
    uint8_t IRISMode;
    uint8_t autoFocus;
    uint8_t LEDEnable;
    uint8_t StartHour;
    uint8_t StartMinute;
    uint8_t StartSecond;
    uint8_t reserved41;
    uint8_t EndHour;
    uint8_t EndMinute;
    uint8_t EndSecond;
    uint8_t reserved45;
    uint8_t HideRotate;
    uint8_t GainSwitch;
    uint8_t ColorGain;
    uint8_t BrightGain;
    uint8_t R2dnrMode;
    uint8_t DefogFakeLottery;
    uint8_t reserved52[2];
    uint8_t BackLightZone;
    uint8_t AntiShakeEnable;
    uint8_t AntiShakeLevel;
    uint8_t AntiShakeLevelFlag;
    uint8_t BackLightLevelCheck;
    uint8_t WDRFlag;
    uint8_t HLCSwitch;
    uint8_t HLCStrength;
    uint8_t IRLEDBrightness;
    uint8_t IRLEDStrength;
    uint8_t IRLEDStrengthEx;
    uint8_t IRLEDNum;
    uint8_t reserved66[38];
};
static_assert(sizeof(ImageSettingBlock) == 104, "ImageSettingBlock size");
static_assert(offsetof(ImageSettingBlock, IRCutMode) == 8, "ImageSettingBlock layout");
static_assert(offsetof(ImageSettingBlock, ShutterMode) == 25, "ImageSettingBlock layout");
static_assert(offsetof(ImageSettingBlock, AgcMode) == 27, "ImageSettingBlock layout");
static_assert(offsetof(ImageSettingBlock, eShutterSpeed) == 28, "ImageSettingBlock layout");
static_assert(offsetof(ImageSettingBlock, LEDEnable) == 37, "ImageSettingBlock layout");
static_assert(offsetof(ImageSettingBlock, StartHour) == 38, "ImageSettingBlock layout");
static_assert(offsetof(ImageSettingBlock, EndHour) == 42, "ImageSettingBlock layout");
static_assert(offsetof(ImageSettingBlock, HideRotate) == 46, "ImageSettingBlock layout");
static_assert(offsetof(ImageSettingBlock, DefogFakeLottery) == 51, "ImageSettingBlock layout");
static_assert(offsetof(ImageSettingBlock, BackLightZone) == 54, "ImageSettingBlock layout");
static_assert(offsetof(ImageSettingBlock, HLCSwitch) == 60, "ImageSettingBlock layout");
static_assert(offsetof(ImageSettingBlock, IRLEDNum) == 65, "ImageSettingBlock layout");

// The image modes of a channel (parameter 712, 336 bytes): the mode byte and
// three image-setting blocks, whose size and channel words the page leaves
// alone.
struct ImageModeRecord
{
    uint32_t StructSize;
    uint8_t reserved4[4];
    uint8_t mode;
    uint8_t reserved9[15];
    ImageSettingBlock sets[3];
};
static_assert(sizeof(ImageModeRecord) == 336, "ImageModeRecord size");
static_assert(offsetof(ImageModeRecord, mode) == 8, "ImageModeRecord layout");
static_assert(offsetof(ImageModeRecord, sets) == 24, "ImageModeRecord layout");

// The image control page (message 587): the image settings of every channel
// (get and set of parameter 587, one channel's refresh by request type) and,
// through a query with an argument ({"isDefault": bool}), the image modes
// (parameter 712). A set text whose first element has a "mode" writes modes,
// otherwise blocks: one element writes only the block of its "ch", several
// write every block. Everything a set writes comes from a get of the same
// kind on the same connection.
class ImgCtrl : public CParamBase
{
public:
    ImgCtrl();
    ~ImgCtrl() override;

    std::string queryWithArg(std::string arg) override;
    std::string getParam(bool useDefault) override;
    std::string getChannelParam(int channel) override;
    int setParam(std::string json) override;

    // The block's keys ("ch" left to the caller), "StartTime" and "EndTime"
    // included.
    static Json::Value blockToJson(const ImageSettingBlock &block);
    static Json::Value modeToJson(const ImageModeRecord &record, int ch);
    // The keys a block set writes; false when the object holds a value of the
    // wrong kind (block untouched).
    static bool writeBlock(const Json::Value &object, ImageSettingBlock *block);
    // The keys a mode set writes: the mode and the three sets from "item",
    // each as a block set writes it but keeping "HideRotate" and the seconds
    // of its start and end times.
    static bool writeMode(const Json::Value &object, ImageModeRecord *record);

private:
    static constexpr int32_t blockParamId = 587;
    static constexpr int32_t modeParamId = 712;

    int setBlocks(const Json::Value &elements);
    int setModes(const Json::Value &elements);

    struct State
    {
        std::vector<ImageSettingBlock> blocks;
        std::vector<ImageModeRecord> modes;
    };
    ConnectionState<State> m_state{this};
};
