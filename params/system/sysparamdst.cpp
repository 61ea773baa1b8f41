#include "params/system/sysparamdst.h"

namespace sysparamdstdetail {

Json::Value byteArray(const uint8_t *bytes)
{
    Json::Value array(Json::arrayValue);
    for (int k = 0; k < 3; ++k)
        array.append(int(bytes[k]));
    return array;
}

} // namespace sysparamdstdetail

SysParamDst::SysParamDst() = default;

SysParamDst::~SysParamDst() = default;

std::string SysParamDst::getParam(bool useDefault)
{
    if (!connection)
        return errText;
    const QueryResult result = queryDeviceBuffer(paramId, useDefault, &m_record, true);
    if (result == QueryFailed)
        return errText;
    return reply(recordToJson(m_record));
}

Json::Value SysParamDst::recordToJson(const SysTimeRecord &r)
{
    using sysparamdstdetail::byteArray;
    const DstBlock &d = r.DSTSet;
    Json::Value dst(Json::objectValue);
    dst["Year"] = int(d.Year);
    dst["Month"] = int(d.Month);
    dst["Day"] = int(d.Day);
    dst["Hour"] = int(d.Hour);
    dst["Minute"] = int(d.Minute);
    dst["Second"] = int(d.Second);
    dst["TimeMode"] = int(d.TimeMode);
    dst["DateMode"] = int(d.DateMode);
    dst["Dst"] = int(d.Dst);
    dst["Offset"] = int(d.Offset);
    dst["DstMode"] = int(d.DstMode);
    dst["StartMonth"] = int(d.StartMonth);
    dst["StartWeek"] = int(d.StartWeek);
    dst["StartWeekDay"] = int(d.StartWeekDay);
    dst["EndMonth"] = int(d.EndMonth);
    dst["EndWeek"] = int(d.EndWeek);
    dst["EndWeekDay"] = int(d.EndWeekDay);
    dst["StartSecond"] = int(d.StartSecond);
    dst["EndSecond"] = int(d.EndSecond);
    dst["StartDate"] = byteArray(d.StartDate);
    dst["StartHour"] = byteArray(d.StartHour);
    dst["EndDate"] = byteArray(d.EndDate);
    dst["EndHour"] = byteArray(d.EndHour);

    Json::Value ntp(Json::objectValue);
    ntp["NtpIPAddr"] = int(r.NtpSet.NtpIPAddr);
    ntp["UseNtp"] = int(r.NtpSet.UseNtp);
    ntp["TimeZone"] = int(r.NtpSet.TimeZone);
    ntp["SyncPeriod"] = Json::UInt(r.NtpSet.SyncPeriod);

    Json::Value json(Json::objectValue);
    json["DSTSet"] = dst;
    json["NtpSet"] = ntp;
    json["LanguageMask"] = Json::UInt(r.LanguageMask);
    json["Language"] = int(r.Language);
    json["VideoFormat"] = int(r.VideoFormat);
    json["AutoLogout"] = int(r.AutoLogout);
    json["DateMode"] = int(r.DateMode);
    json["TimeMode"] = int(r.TimeMode);
    json["ShowWizard"] = int(r.ShowWizard);
    json["hybirdEnable"] = int(r.hybirdEnable);
    json["vgaresolution"] = int(r.vgaresolution);
    json["PageBit"] = int(r.PageBit);
    json["ExtendLanguageMask"] = Json::UInt(r.ExtendLanguageMask);
    json["NtpServAddr"] = paramjson::fieldText(r.NtpServAddr, sizeof r.NtpServAddr);
    json["TimeZone_EX"] = int(r.TimeZone_EX);
    json["WaterMark"] = int(r.WaterMark);
    json["FishOrFace"] = int(r.FishOrFace);
    json["ClientAutoLogoutTime"] = Json::UInt(r.ClientAutoLogoutTime);
    json["SiteNumber"] = Json::UInt(r.SiteNumber);
    json["ServiceUrl"] = paramjson::fieldText(r.ServiceUrl, sizeof r.ServiceUrl);
    return json;
}
