#include "params/chlive.h"

#include <algorithm>
#include <cstring>

namespace {

// Zero-terminated UTF-8 text fields of the record.
Json::Value chLiveText(const char *field, std::size_t width)
{
    return Json::Value(paramjson::fieldText(field, width));
}

template <typename Field>
void chLiveOptional(const Json::Value &element, const char *key, Field *field)
{
    const Json::Value &value = paramjson::member(element, key);
    if (!value.isNull())
        *field = static_cast<Field>(paramjson::lowWord(value));
}

void chLiveOptionalText(const Json::Value &element, const char *key, char *field, std::size_t width)
{
    const Json::Value &value = paramjson::member(element, key);
    if (value.isString())
        ChLive::copyName(field, width, value.asString());
}

} // namespace

ChLive::ChLive() = default;

ChLive::~ChLive() = default;

void ChLive::copyName(char *field, std::size_t width, const std::string &text)
{
    std::memset(field, 0, width);
    if (width == 0)
        return;
    std::size_t length = std::min(text.size(), width - 1);
    // Step back over continuation bytes to the start of the character that
    // does not fit, unless the cut falls right after a whole character.
    if (length < text.size()) {
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
            --length;
    }
    std::memcpy(field, text.data(), length);
}

Json::Value ChLive::recordToJson(const ChLiveRecord &record)
{
    Json::Value json(Json::objectValue);
    json["ChnNameFlag"] = record.ChnNameFlag;
    json["PreviewTimeFlag"] = record.PreviewTimeFlag;
    json["RecTimeFlag"] = record.RecTimeFlag;
    json["TimeMode"] = record.TimeDateMode & 0x0F;
    json["DateMode"] = (record.TimeDateMode >> 4) & 0x0F;
    json["ChnNamePos_X"] = record.ChnNamePos_X;
    json["ChnNamePos_Y"] = record.ChnNamePos_Y;
    json["DateTimePos_X"] = record.DateTimePos_X;
    json["DateTimePos_Y"] = record.DateTimePos_Y;
    json["Covert"] = record.Covert;
    json["FlickerCtrl"] = record.FlickerCtrl;
    json["Transparent"] = record.Transparent;
    json["DisplayRule"] = record.DisplayRule;
    json["WaterMark"] = record.WaterMark;
    json["WaterMaskPosX"] = record.WaterMaskPosX;
    json["WaterMaskPosY"] = record.WaterMaskPosY;
    json["AHD_QESwitch"] = record.AHD_QESwitch;
    json["NewNameFlag"] = record.NewNameFlag;
    json["ChnName2Enable"] = record.ChnName2Enable;
    json["NewOsdLenEnable"] = record.NewOsdLenEnable;
    json["NewChNameStrlen"] = record.NewChNameStrlen;
    json["ChnNamePosX2"] = record.ChnNamePosX2;
    json["ChnNamePosY2"] = record.ChnNamePosY2;
    json["ShowChnNameFlag2"] = record.ShowChnNameFlag2;
    json["MulitRowOsdPosX"] = record.MulitRowOsdPosX;
    json["MulitRowOsdPosY"] = record.MulitRowOsdPosY;
    json["ShowMulitRowOsdEnable"] = record.ShowMulitRowOsdEnable;
    json["ShowMulitRowOsdFlag"] = record.ShowMulitRowOsdFlag;
    json["TypeAlignment"] = record.TypeAlignment;
    json["FontSize"] = record.FontSize;
    json["ChnName"] = chLiveText(record.ChnName, sizeof record.ChnName);
    json["NewChName"] = chLiveText(record.NewChName, sizeof record.NewChName);
    json["ChnName2"] = chLiveText(record.ChnName2, sizeof record.ChnName2);
    json["MulitRowOsdContent"] = chLiveText(record.MulitRowOsdContent, sizeof record.MulitRowOsdContent);
    json["MulitRowOsdContent2"] = chLiveText(record.MulitRowOsdContent2, sizeof record.MulitRowOsdContent2);
    Json::Value colours(Json::arrayValue);
    for (int32_t colour : record.ColorArr)
        colours.append(colour);
    json["ColorArr"] = colours;
    return json;
}

bool ChLive::writeRecord(const Json::Value &element, ChLiveRecord *record)
{
    if (!element.isObject())
        return false;
    chLiveOptional(element, "ChnNameFlag", &record->ChnNameFlag);
    chLiveOptional(element, "PreviewTimeFlag", &record->PreviewTimeFlag);
    chLiveOptional(element, "RecTimeFlag", &record->RecTimeFlag);
    uint8_t timeMode = record->TimeDateMode & 0x0F;
    uint8_t dateMode = (record->TimeDateMode >> 4) & 0x0F;
    chLiveOptional(element, "TimeMode", &timeMode);
    chLiveOptional(element, "DateMode", &dateMode);
    record->TimeDateMode = uint8_t((timeMode & 0x0F) | ((dateMode & 0x0F) << 4));
    chLiveOptional(element, "ChnNamePos_X", &record->ChnNamePos_X);
    chLiveOptional(element, "ChnNamePos_Y", &record->ChnNamePos_Y);
    chLiveOptional(element, "DateTimePos_X", &record->DateTimePos_X);
    chLiveOptional(element, "DateTimePos_Y", &record->DateTimePos_Y);
    chLiveOptional(element, "Covert", &record->Covert);
    chLiveOptional(element, "FlickerCtrl", &record->FlickerCtrl);
    chLiveOptional(element, "Transparent", &record->Transparent);
    chLiveOptional(element, "DisplayRule", &record->DisplayRule);
    chLiveOptional(element, "WaterMark", &record->WaterMark);
    chLiveOptional(element, "WaterMaskPosX", &record->WaterMaskPosX);
    chLiveOptional(element, "WaterMaskPosY", &record->WaterMaskPosY);
    chLiveOptional(element, "AHD_QESwitch", &record->AHD_QESwitch);
    chLiveOptional(element, "NewNameFlag", &record->NewNameFlag);
    chLiveOptional(element, "ChnName2Enable", &record->ChnName2Enable);
    chLiveOptional(element, "NewOsdLenEnable", &record->NewOsdLenEnable);
    chLiveOptional(element, "NewChNameStrlen", &record->NewChNameStrlen);
    chLiveOptional(element, "ChnNamePosX2", &record->ChnNamePosX2);
    chLiveOptional(element, "ChnNamePosY2", &record->ChnNamePosY2);
    chLiveOptional(element, "ShowChnNameFlag2", &record->ShowChnNameFlag2);
    chLiveOptional(element, "MulitRowOsdPosX", &record->MulitRowOsdPosX);
    chLiveOptional(element, "MulitRowOsdPosY", &record->MulitRowOsdPosY);
    chLiveOptional(element, "ShowMulitRowOsdEnable", &record->ShowMulitRowOsdEnable);
    chLiveOptional(element, "ShowMulitRowOsdFlag", &record->ShowMulitRowOsdFlag);
    chLiveOptional(element, "TypeAlignment", &record->TypeAlignment);
    chLiveOptional(element, "FontSize", &record->FontSize);
    chLiveOptionalText(element, "ChnName", record->ChnName, sizeof record->ChnName);
    chLiveOptionalText(element, "NewChName", record->NewChName, sizeof record->NewChName);
    chLiveOptionalText(element, "ChnName2", record->ChnName2, sizeof record->ChnName2);
    chLiveOptionalText(element, "MulitRowOsdContent", record->MulitRowOsdContent, sizeof record->MulitRowOsdContent);
    chLiveOptionalText(element, "MulitRowOsdContent2", record->MulitRowOsdContent2,
                       sizeof record->MulitRowOsdContent2);
    const Json::Value &colours = paramjson::member(element, "ColorArr");
    const std::size_t count = std::min<std::size_t>(paramjson::arraySize(colours), 4);
    for (std::size_t i = 0; i < count; ++i)
        record->ColorArr[i] = int32_t(paramjson::lowWord(paramjson::element(colours, i)));
    return true;
}

std::string ChLive::getParam(bool useDefault)
{
    std::vector<ChLiveRecord> records;
    const QueryResult result = queryChannelRecords(paramId, useDefault, &records);
    if (result != QueryDone)
        return failureText(result);
    Json::Value list(Json::arrayValue);
    for (const ChLiveRecord &record : records)
        list.append(recordToJson(record));
    if (!useDefault)
        m_records.of(connection) = records;
    return reply(list);
}

int ChLive::setParam(std::string json)
{
    Json::Value array;
    if (!parseSetArray(json, &array))
        return 0;
    std::vector<ChLiveRecord> &held = m_records.of(connection);
    // More elements than the device has channels is no array of this device.
    if (held.empty() || array.size() > held.size())
        return 0;
    std::vector<ChLiveRecord> records = held;
    for (Json::ArrayIndex i = 0; i < array.size(); ++i) {
        if (!writeRecord(array[i], &records[i]))
            return 0;
    }
    const int result = setChannelRecords(paramId, &records);
    if (result == 1)
        held = records;
    return result;
}
