#include "params/network/netfilter.h"

#include "params/alarmrecordwriter.h"
#include "params/paramjson.h"

#include <algorithm>

NetFilter::NetFilter() = default;

NetFilter::~NetFilter() = default;

std::string NetFilter::getParam(bool)
{
    return getRecord(paramId, Delivery::Buffer, false);
}

int NetFilter::setParam(std::string json)
{
    return setRecord(paramId, json);
}

Json::Value NetFilter::recordToJson(const NetFilterRecord &record)
{
    const int rows = std::max(0, std::min(int(record.RowNum), NetFilterRecord::RowCapacity));
    Json::Value out(Json::objectValue);
    out["FilterEnable"] = int(record.FilterEnable);
    out["FilterMode"] = int(record.FilterMode);
    out["RowNum"] = rows;
    Json::Value data(Json::arrayValue);
    for (int i = 0; i < rows; ++i) {
        Json::Value row(Json::objectValue);
        row["Type"] = int(record.Type[i]);
        Json::Value address(Json::arrayValue);
        for (int k = 0; k < 8; ++k)
            address.append(int(record.rows[i][k]));
        row["AddressArr"] = address;
        data.append(row);
    }
    out["RowsData"] = data;
    return out;
}

bool NetFilter::writeRecord(const Json::Value &object, NetFilterRecord *record)
{
    AlarmRecordWriter write(object);
    write.byte("FilterEnable", &record->FilterEnable);
    write.byte("FilterMode", &record->FilterMode);
    // Rows beyond the record's room are ignored.
    const Json::Value &data = write.arrayMember("RowsData");
    const int rows = int(std::min(data.size(), Json::ArrayIndex(NetFilterRecord::RowCapacity)));
    record->RowNum = rows;
    for (int i = 0; i < rows; ++i) {
        AlarmRecordWriter row(data[Json::ArrayIndex(i)]);
        row.byte("Type", &record->Type[i]);
        row.bytesBelow("AddressArr", record->rows[i], 8);
        write.take(row);
    }
    return write.ok();
}
