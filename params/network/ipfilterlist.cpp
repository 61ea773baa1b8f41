#include "params/network/ipfilterlist.h"

#include "params/alarmrecordwriter.h"
#include "params/paramjson.h"

namespace {

Json::Value bytesToJson(const uint8_t *bytes, int count)
{
    Json::Value out(Json::arrayValue);
    for (int i = 0; i < count; ++i)
        out.append(int(bytes[i]));
    return out;
}

Json::Value rangesToJson(const IPFilterRange (&ranges)[64])
{
    Json::Value out(Json::arrayValue);
    for (const IPFilterRange &range : ranges) {
        Json::Value item(Json::objectValue);
        item["StartIPAddress"] = bytesToJson(range.StartIPAddress, 16);
        item["EndIPAddress"] = bytesToJson(range.EndIPAddress, 16);
        item["IPType"] = int(range.IPType);
        out.append(item);
    }
    return out;
}

// Every range from the array's element of the same place; a missing element
// clears its range (the reserved bytes stay).
void writeRanges(AlarmRecordWriter &write, const char *key, IPFilterRange (&ranges)[64])
{
    const Json::Value &array = write.arrayMember(key);
    for (std::size_t i = 0; i < 64; ++i) {
        IPFilterRange &range = ranges[i];
        AlarmRecordWriter item(paramjson::element(array, i));
        item.bytesBelow("StartIPAddress", range.StartIPAddress, 16);
        item.bytesBelow("EndIPAddress", range.EndIPAddress, 16);
        item.byte("IPType", &range.IPType);
        write.take(item);
    }
}

} // namespace

IPFilterList::IPFilterList() = default;

IPFilterList::~IPFilterList() = default;

std::string IPFilterList::getParam(bool useDefault)
{
    return getRecord(paramId, Delivery::Buffer, useDefault);
}

int IPFilterList::setParam(std::string json)
{
    return setRecord(paramId, json);
}

Json::Value IPFilterList::recordToJson(const IPFilterListRecord &record)
{
    Json::Value out(Json::objectValue);
    out["EnableIPFilter"] = int(record.EnableIPFilter);
    out["ChooseIPFilter"] = int(record.ChooseIPFilter);
    out["RestrictedType"] = int(record.RestrictedType);
    out["BlacklistCount"] = Json::UInt(record.BlacklistCount);
    out["WhitelistCount"] = Json::UInt(record.WhitelistCount);
    out["Blacklist"] = rangesToJson(record.Blacklist);
    out["Whitelist"] = rangesToJson(record.Whitelist);
    return out;
}

bool IPFilterList::writeRecord(const Json::Value &object, IPFilterListRecord *record)
{
    AlarmRecordWriter write(object);
    writeRanges(write, "Blacklist", record->Blacklist);
    writeRanges(write, "Whitelist", record->Whitelist);
    write.byte("EnableIPFilter", &record->EnableIPFilter);
    write.word("BlacklistCount", &record->BlacklistCount);
    write.word("WhitelistCount", &record->WhitelistCount);
    write.byte("ChooseIPFilter", &record->ChooseIPFilter);
    write.byte("RestrictedType", &record->RestrictedType);
    return write.ok();
}
