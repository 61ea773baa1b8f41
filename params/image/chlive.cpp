#include "params/image/chlive.h"

#include "params/alarmrecordwriter.h"
#include "params/paramjson.h"

#include <cstring>

namespace {

template <std::size_t Lines, std::size_t Width>
Json::Value chLiveLines(const char (&lines)[Lines][Width])
{
    Json::Value out(Json::arrayValue);
    for (std::size_t k = 0; k < Lines; ++k)
        out.append(paramjson::fieldText(lines[k], Width));
    return out;
}

} // namespace

ChLive::ChLive()
{
    // A refused read of the factory values answers "no_right" here too.
    defaultRefusalIsRefusal = true;
}

ChLive::~ChLive() = default;

std::string ChLive::getParam(bool useDefault)
{
    return getRecords(paramId, useDefault);
}

std::string ChLive::getChannelParam(int channel)
{
    return getOneRecord(paramId, channel);
}

int ChLive::setParam(std::string json)
{
    return setRecords(paramId, json);
}

Json::Value ChLive::recordToJson(const ChLiveRecord &record, int ch, int)
{
    Json::Value out(Json::objectValue);
    out["ch"] = ch;
    out["ChnNamePos_X"] = int(record.ChnNamePos_X);
    out["ChnNamePos_Y"] = int(record.ChnNamePos_Y);
    out["DateTimePos_X"] = int(record.DateTimePos_X);
    out["DateTimePos_Y"] = int(record.DateTimePos_Y);
    out["ChnName"] = paramjson::fieldText(record.ChnName, sizeof record.ChnName);
    out["ChnNameFlag"] = int(record.ChnNameFlag);
    out["PreviewTimeFlag"] = int(record.PreviewTimeFlag);
    out["TimeMode"] = int(record.TimeDateMode & 0x0F);
    out["DateMode"] = int(record.TimeDateMode >> 4);
    out["FlickerCtrl"] = int(record.FlickerCtrl);
    out["DisplayRule"] = int(record.DisplayRule);
    out["Covert"] = int(record.Covert);
    out["Transparent"] = int(record.Transparent);
    out["RecTimeFlag"] = int(record.RecTimeFlag);
    out["AHD_QESwitch"] = int(record.AHD_QESwitch);
    out["NewNameFlag"] = int(record.NewNameFlag);
    out["ChnName2Enable"] = int(record.ChnName2Enable);
    out["NewOsdLenEnable"] = int(record.NewOsdLenEnable);
    out["NewChNameStrlen"] = int(record.NewChNameStrlen);
    out["ShowLiveFpsFlag"] = int(record.ShowLiveFpsFlag);
    out["signalStrength"] = int(record.signalStrength);
    out["NewChName"] = paramjson::fieldText(record.NewChName, sizeof record.NewChName);
    out["ChnNamePosX2"] = int(record.ChnNamePosX2);
    out["ChnNamePosY2"] = int(record.ChnNamePosY2);
    out["WaterMaskPosX"] = int(record.WaterMaskPosX);
    out["WaterMaskPosY"] = int(record.WaterMaskPosY);
    out["ShowChnNameFlag2"] = int(record.ShowChnNameFlag2);
    out["ChnAlarmPosX"] = int(record.ChnAlarmPosX);
    out["ChnAlarmPosY"] = int(record.ChnAlarmPosY);
    out["ChnName2"] = paramjson::fieldText(record.ChnName2, sizeof record.ChnName2);
    out["MulitRowOsdPosX"] = Json::UInt(record.MulitRowOsdPosX);
    out["MulitRowOsdPosY"] = Json::UInt(record.MulitRowOsdPosY);
    out["MulitRowOsdContent"] = chLiveLines(record.MulitRowOsdContent);
    out["ShowMulitRowOsdEnable"] = int(record.ShowMulitRowOsdEnable);
    out["ShowMulitRowOsdFlag"] = int(record.ShowMulitRowOsdFlag);
    out["TypeAlignment"] = int(record.TypeAlignment);
    out["WaterMark"] = int(record.WaterMark);
    out["FontSize"] = int(record.FontSize);
    out["ShowChnAlarmFlag"] = int(record.ShowChnAlarmFlag);
    out["SupportChnAlarmFlag"] = int(record.SupportChnAlarmFlag);
    out["MulitRowOsdContent2"] = chLiveLines(record.MulitRowOsdContent2);
    Json::Value colours(Json::arrayValue);
    for (const auto &row : record.ColorArr) {
        Json::Value entries(Json::arrayValue);
        for (uint8_t entry : row)
            entries.append(int(entry));
        colours.append(entries);
    }
    out["ColorArr"] = colours;
    return out;
}

bool ChLive::writeRecord(const Json::Value &element, int, ChLiveRecord *record)
{
    ChLiveRecord written = *record;
    AlarmRecordWriter writer(element, AlarmRecordWriter::Texts::WholeCharacters);
    writer.unsigned16("ChnNamePos_X", &written.ChnNamePos_X);
    writer.unsigned16("ChnNamePos_Y", &written.ChnNamePos_Y);
    writer.unsigned16("DateTimePos_X", &written.DateTimePos_X);
    writer.unsigned16("DateTimePos_Y", &written.DateTimePos_Y);
    writer.text("ChnName", written.ChnName, sizeof written.ChnName);
    writer.byte("ChnNameFlag", &written.ChnNameFlag);
    writer.byte("PreviewTimeFlag", &written.PreviewTimeFlag);
    // The time format replaces the low half of the byte, then the date
    // format the high half.
    uint8_t timeMode = 0;
    uint8_t dateMode = 0;
    writer.byte("TimeMode", &timeMode);
    writer.byte("DateMode", &dateMode);
    written.TimeDateMode = uint8_t((written.TimeDateMode & 0xF0) | (timeMode & 0x0F));
    written.TimeDateMode = uint8_t((written.TimeDateMode & 0x0F) | ((dateMode & 0x0F) << 4));
    writer.byte("FlickerCtrl", &written.FlickerCtrl);
    writer.byte("DisplayRule", &written.DisplayRule);
    writer.byte("Covert", &written.Covert);
    writer.byte("Transparent", &written.Transparent);
    writer.byte("RecTimeFlag", &written.RecTimeFlag);
    writer.byte("AHD_QESwitch", &written.AHD_QESwitch);
    writer.optionalByte("ShowLiveFpsFlag", &written.ShowLiveFpsFlag);
    writer.optionalByte("signalStrength", &written.signalStrength);
    writer.text("NewChName", written.NewChName, sizeof written.NewChName);
    writer.unsigned16("ChnNamePosX2", &written.ChnNamePosX2);
    writer.unsigned16("ChnNamePosY2", &written.ChnNamePosY2);
    writer.unsigned16("WaterMaskPosX", &written.WaterMaskPosX);
    writer.unsigned16("WaterMaskPosY", &written.WaterMaskPosY);
    writer.byte("ShowChnNameFlag2", &written.ShowChnNameFlag2);
    writer.optionalUnsigned16("ChnAlarmPosX", &written.ChnAlarmPosX);
    writer.optionalUnsigned16("ChnAlarmPosY", &written.ChnAlarmPosY);
    writer.text("ChnName2", written.ChnName2, sizeof written.ChnName2);
    writer.word("MulitRowOsdPosX", &written.MulitRowOsdPosX);
    writer.word("MulitRowOsdPosY", &written.MulitRowOsdPosY);
    writer.texts("MulitRowOsdContent", written.MulitRowOsdContent[0], 11, sizeof written.MulitRowOsdContent[0]);
    writer.byte("ShowMulitRowOsdFlag", &written.ShowMulitRowOsdFlag);
    writer.byte("TypeAlignment", &written.TypeAlignment);
    writer.byte("WaterMark", &written.WaterMark);
    writer.byte("FontSize", &written.FontSize);
    writer.optionalByte("ShowChnAlarmFlag", &written.ShowChnAlarmFlag);
    writer.texts("MulitRowOsdContent2", written.MulitRowOsdContent2[0], 9, sizeof written.MulitRowOsdContent2[0]);
    std::memset(written.ColorArr, 0, sizeof written.ColorArr);
    writer.byteGroups("ColorArr", written.ColorArr[0], 4, 4);
    if (!writer.ok())
        return false;
    *record = written;
    return true;
}
