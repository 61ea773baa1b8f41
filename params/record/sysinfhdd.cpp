#include "params/record/sysinfhdd.h"

#include "params/alarmrecordwriter.h"

#include <memory>

SysInfHdd::SysInfHdd() = default;

SysInfHdd::~SysInfHdd() = default;

std::string SysInfHdd::getParam(bool useDefault)
{
    if (!connection)
        return errText;
    State &state = m_state.of(connection);
    const auto common = std::make_unique<HddCommonRecord>();
    std::vector<HddRecord> disks;
    const QueryResult result = queryRecords(paramId, useDefault, common.get(), &disks);
    if (result != QueryDone) {
        state.valid = false;
        return failureText(result);
    }
    state.common = *common;
    state.valid = true;
    return reply(disksToJson(state.common, disks));
}

int SysInfHdd::setParam(std::string json)
{
    Json::Value array;
    if (!parseSetArray(json, &array))
        return 0;
    State *held = connection ? m_state.find(connection) : nullptr;
    if (!held || !held->valid)
        return 0;
    const auto common = std::make_unique<HddCommonRecord>(held->common);
    if (!writeCommon(array, common.get()))
        return 0;
    held->common = *common;
    return setDeviceRecord(paramId, &held->common);
}

namespace {

// Sizes are shown in units of 1024, as far as 32 bits hold them.
Json::UInt kibibytes(uint64_t bytes)
{
    return Json::UInt(uint32_t(bytes >> 10));
}

} // namespace

Json::Value SysInfHdd::disksToJson(const HddCommonRecord &common, const std::vector<HddRecord> &disks)
{
    Json::Value overwriteList(Json::arrayValue);
    for (const char *entry : common.OverWriteList)
        overwriteList.append(paramjson::fieldText(entry, sizeof common.OverWriteList[0]));
    Json::Value out(Json::arrayValue);
    for (const HddRecord &disk : disks) {
        Json::Value element(Json::objectValue);
        element["OverWrite"] = int(common.OverWrite);
        element["RecordState"] = int(common.RecordState);
        element["ESataRecEnable"] = int(common.ESataRecEnable);
        element["OverWriteList"] = overwriteList;
        element["HddState"] = Json::UInt(disk.HddState);
        element["HddTotalSize"] = kibibytes(disk.HddTotalSize);
        element["HddFreeSize"] = kibibytes(disk.HddFreeSize);
        element["HddFreeRecord"] = Json::UInt(disk.HddFreeRecord);
        element["HddType"] = int(disk.HddType);
        element["HddNo"] = int(disk.HddNo);
        element["HddFreeRecord_Min"] = Json::UInt(disk.HddFreeRecord_Min);
        out.append(element);
    }
    return out;
}

bool SysInfHdd::writeCommon(const Json::Value &array, HddCommonRecord *common)
{
    static const Json::Value none;
    const Json::Value &first = array.empty() ? none : array[0];
    if (!first.isObject() && !first.isNull())
        return false;
    AlarmRecordWriter writer(first);
    HddCommonRecord written = *common;
    writer.byte("OverWrite", &written.OverWrite);
    writer.byte("ESataRecEnable", &written.ESataRecEnable);
    if (!writer.ok())
        return false;
    *common = written;
    return true;
}
