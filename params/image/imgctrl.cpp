#include "params/image/imgctrl.h"

#include "params/alarmrecordwriter.h"
#include "params/paramjson.h"

#include <algorithm>

namespace imgctrldetail {

// How a set treats a one-byte key of the image-setting block.
enum class BlockWrite {
    Always,      // written, 0 when the key is absent
    Never,       // read only
    WhenPresent, // written only when the key is present and not null
    NotByModes,  // written by a block set, kept by a mode set
};

struct BlockByte
{
    const char *key;
    std::size_t offset;
    BlockWrite write;
};

#define IMAGE_BLOCK_BYTE(name, write) BlockByte{#name, offsetof(ImageSettingBlock, name), BlockWrite::write}

const BlockByte blockBytes[] = {
    IMAGE_BLOCK_BYTE(IRCutMode, Always),
    IMAGE_BLOCK_BYTE(IRCutDelay, Always),
    IMAGE_BLOCK_BYTE(IRCutSensitive, Always),
    IMAGE_BLOCK_BYTE(Mirror, Always),
    IMAGE_BLOCK_BYTE(Flip, Always),
    IMAGE_BLOCK_BYTE(Rotate, Always),
    IMAGE_BLOCK_BYTE(BackLightMode, Always),
    IMAGE_BLOCK_BYTE(BackLightLevel, Always),
    IMAGE_BLOCK_BYTE(R3dnrMode, Always),
    IMAGE_BLOCK_BYTE(R3dnrThreshTarget, Always),
    IMAGE_BLOCK_BYTE(DwdrMode, Always),
    IMAGE_BLOCK_BYTE(DwdrStrength, Always),
    IMAGE_BLOCK_BYTE(GainControlMode, Always),
    IMAGE_BLOCK_BYTE(WBMode, Always),
    IMAGE_BLOCK_BYTE(Rgain, Always),
    IMAGE_BLOCK_BYTE(Ggain, Always),
    IMAGE_BLOCK_BYTE(Bgain, Always),
    IMAGE_BLOCK_BYTE(ShutterMode, Always),
    IMAGE_BLOCK_BYTE(AgcMode, Never),
    IMAGE_BLOCK_BYTE(FlickerCtrl, Always),
    IMAGE_BLOCK_BYTE(DefogMode, Always),
    IMAGE_BLOCK_BYTE(DefogStrength, Always),
    IMAGE_BLOCK_BYTE(IRISMode, Always),
    IMAGE_BLOCK_BYTE(autoFocus, Always),
    IMAGE_BLOCK_BYTE(LEDEnable, Always),
    IMAGE_BLOCK_BYTE(HideRotate, NotByModes),
    IMAGE_BLOCK_BYTE(GainSwitch, Always),
    IMAGE_BLOCK_BYTE(ColorGain, Always),
    IMAGE_BLOCK_BYTE(BrightGain, Always),
    IMAGE_BLOCK_BYTE(R2dnrMode, Always),
    IMAGE_BLOCK_BYTE(DefogFakeLottery, Always),
    IMAGE_BLOCK_BYTE(BackLightZone, Always),
    IMAGE_BLOCK_BYTE(AntiShakeEnable, Always),
    IMAGE_BLOCK_BYTE(AntiShakeLevel, Always),
    IMAGE_BLOCK_BYTE(AntiShakeLevelFlag, Never),
    IMAGE_BLOCK_BYTE(BackLightLevelCheck, Never),
    IMAGE_BLOCK_BYTE(WDRFlag, Never),
    IMAGE_BLOCK_BYTE(HLCSwitch, Always),
    IMAGE_BLOCK_BYTE(HLCStrength, Always),
    IMAGE_BLOCK_BYTE(IRLEDBrightness, WhenPresent),
    IMAGE_BLOCK_BYTE(IRLEDStrength, WhenPresent),
    IMAGE_BLOCK_BYTE(IRLEDStrengthEx, WhenPresent),
    IMAGE_BLOCK_BYTE(IRLEDNum, Never),
};

#undef IMAGE_BLOCK_BYTE

// The keys of one block; a mode set (byMode) keeps "HideRotate" and the
// seconds of both times.
bool writeBlockKeys(const Json::Value &object, bool byMode, ImageSettingBlock *block)
{
    ImageSettingBlock written = *block;
    auto *bytes = reinterpret_cast<uint8_t *>(&written);
    AlarmRecordWriter writer(object);
    for (const BlockByte &field : blockBytes) {
        switch (field.write) {
        case BlockWrite::Always:
            writer.byte(field.key, bytes + field.offset);
            break;
        case BlockWrite::WhenPresent:
            writer.optionalByte(field.key, bytes + field.offset);
            break;
        case BlockWrite::NotByModes:
            if (!byMode)
                writer.byte(field.key, bytes + field.offset);
            break;
        case BlockWrite::Never:
            break;
        }
    }
    writer.integer32("eShutterSpeed", &written.eShutterSpeed);
    // A mode set keeps the seconds.
    writer.timeOfDay("StartTime", &written.StartHour, &written.StartMinute, byMode ? nullptr : &written.StartSecond);
    writer.timeOfDay("EndTime", &written.EndHour, &written.EndMinute, byMode ? nullptr : &written.EndSecond);
    if (!writer.ok())
        return false;
    *block = written;
    return true;
}

// "ch" of a one-element block set: a whole number, 0 when absent.
bool readChannel(const Json::Value &element, int *channel)
{
    const Json::Value &ch = paramjson::member(element, "ch");
    if (ch.isNull()) {
        *channel = 0;
        return true;
    }
    if (ch.isBool() || !ch.isInt())
        return false;
    *channel = ch.asInt();
    return true;
}

} // namespace imgctrldetail

ImgCtrl::ImgCtrl() = default;

ImgCtrl::~ImgCtrl() = default;

std::string ImgCtrl::queryWithArg(std::string arg)
{
    if (!connection)
        return errText;
    State &state = m_state.of(connection);
    state.modes.clear();
    Json::Value request;
    if (!paramjson::parse(arg, &request) || !(request.isObject() || request.isNull()))
        return errText;
    const Json::Value &isDefault = paramjson::member(request, "isDefault");
    if (!isDefault.isNull() && !isDefault.isBool() && !isDefault.isNumeric())
        return errText;
    const QueryResult result = queryChannelRecords(modeParamId, isDefault.asBool(), &state.modes);
    if (result != QueryDone) {
        state.modes.clear();
        return failureText(result);
    }
    Json::Value array(Json::arrayValue);
    for (std::size_t i = 0; i < state.modes.size(); ++i)
        array.append(modeToJson(state.modes[i], int(i)));
    return reply(array);
}

std::string ImgCtrl::getParam(bool useDefault)
{
    if (!connection)
        return errText;
    State &state = m_state.of(connection);
    const QueryResult result = queryChannelRecords(blockParamId, useDefault, &state.blocks);
    if (result != QueryDone) {
        // What a failed query delivered is no read to write back.
        state.blocks.clear();
        return failureText(result);
    }
    Json::Value array(Json::arrayValue);
    for (std::size_t i = 0; i < state.blocks.size(); ++i) {
        Json::Value block = blockToJson(state.blocks[i]);
        block["ch"] = int(i);
        array.append(block);
    }
    return reply(array);
}

std::string ImgCtrl::getChannelParam(int channel)
{
    // Only a channel that a full get on this connection holds.
    State *state = connection ? m_state.find(connection) : nullptr;
    if (!state)
        return errText;
    const QueryResult result = refreshChannelRecord(blockParamId, channel, &state->blocks);
    if (result != QueryDone)
        return failureText(result);
    Json::Value block = blockToJson(state->blocks[std::size_t(channel)]);
    block["ch"] = channel;
    return reply(block);
}

int ImgCtrl::setParam(std::string json)
{
    Json::Value elements;
    // An empty array names no channel and no mode: nothing to write.
    if (!parseSetArray(json, &elements) || elements.empty())
        return 0;
    if (paramjson::member(elements[0], "mode").isNull())
        return setBlocks(elements);
    return setModes(elements);
}

int ImgCtrl::setBlocks(const Json::Value &elements)
{
    State *state = connection ? m_state.find(connection) : nullptr;
    if (!state || state->blocks.empty())
        return 0;
    if (elements.size() == 1) {
        // One channel: its "ch" names a block this connection holds.
        int channel = 0;
        if (!imgctrldetail::readChannel(elements[0], &channel) || channel < 0
            || std::size_t(channel) >= state->blocks.size())
            return 0;
        ImageSettingBlock block = state->blocks[std::size_t(channel)];
        if (!writeBlock(elements[0], &block))
            return 0;
        state->blocks[std::size_t(channel)] = block;
        return setChannelArray(blockParamId, &state->blocks[std::size_t(channel)], 1);
    }
    // Every block goes out; elements beyond the blocks held are ignored.
    std::vector<ImageSettingBlock> blocks = state->blocks;
    const std::size_t count = std::min<std::size_t>(elements.size(), blocks.size());
    for (std::size_t j = 0; j < count; ++j) {
        if (!writeBlock(elements[Json::ArrayIndex(j)], &blocks[j]))
            return 0;
    }
    state->blocks = blocks;
    return setChannelRecords(blockParamId, &state->blocks);
}

int ImgCtrl::setModes(const Json::Value &elements)
{
    State *state = connection ? m_state.find(connection) : nullptr;
    if (!state || state->modes.empty())
        return 0;
    std::vector<ImageModeRecord> modes = state->modes;
    const std::size_t count = std::min<std::size_t>(elements.size(), modes.size());
    for (std::size_t j = 0; j < count; ++j) {
        if (!writeMode(elements[Json::ArrayIndex(j)], &modes[j]))
            return 0;
    }
    state->modes = modes;
    return setChannelRecords(modeParamId, &state->modes);
}

Json::Value ImgCtrl::blockToJson(const ImageSettingBlock &block)
{
    Json::Value json(Json::objectValue);
    const auto *bytes = reinterpret_cast<const uint8_t *>(&block);
    for (const imgctrldetail::BlockByte &field : imgctrldetail::blockBytes)
        json[field.key] = int(bytes[field.offset]);
    json["eShutterSpeed"] = block.eShutterSpeed;
    json["StartTime"] = paramjson::timeOfDay(block.StartHour, block.StartMinute, block.StartSecond);
    json["EndTime"] = paramjson::timeOfDay(block.EndHour, block.EndMinute, block.EndSecond);
    return json;
}

Json::Value ImgCtrl::modeToJson(const ImageModeRecord &record, int ch)
{
    Json::Value json(Json::objectValue);
    json["ch"] = ch;
    json["mode"] = int(record.mode);
    Json::Value items(Json::arrayValue);
    for (const ImageSettingBlock &set : record.sets)
        items.append(blockToJson(set));
    json["item"] = items;
    return json;
}

bool ImgCtrl::writeBlock(const Json::Value &object, ImageSettingBlock *block)
{
    return imgctrldetail::writeBlockKeys(object, false, block);
}

bool ImgCtrl::writeMode(const Json::Value &object, ImageModeRecord *record)
{
    ImageModeRecord written = *record;
    AlarmRecordWriter writer(object);
    writer.byte("mode", &written.mode);
    const Json::Value &items = writer.arrayMember("item");
    if (!writer.ok())
        return false;
    for (Json::ArrayIndex k = 0; k < 3; ++k) {
        const Json::Value &item = k < items.size() ? items[k] : Json::Value::nullSingleton();
        if (!imgctrldetail::writeBlockKeys(item, true, &written.sets[k]))
            return false;
    }
    *record = written;
    return true;
}
