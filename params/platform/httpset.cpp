#include "params/platform/httpset.h"

#include "params/alarmrecordwriter.h"
#include "params/paramjson.h"

namespace {

// The entries' one-byte numbers are signed on the device.
uint8_t *signedByte(int8_t *field)
{
    return reinterpret_cast<uint8_t *>(field);
}

} // namespace

HttpSet::HttpSet() = default;

HttpSet::~HttpSet() = default;

std::string HttpSet::getParam(bool)
{
    return getRecord(paramId, Delivery::Buffer, false);
}

int HttpSet::setParam(std::string json)
{
    return setRecord(paramId, json);
}

Json::Value HttpSet::recordToJson(const HttpSetRecord &record)
{
    using paramjson::fieldText;
    Json::Value out(Json::objectValue);
    out["Switch"] = int(record.Switch);
    out["CurAlarmType"] = int(record.CurAlarmType);
    out["c2Name"] = fieldText(record.c2Name, sizeof record.c2Name);
    out["c2URL"] = fieldText(record.c2URL, sizeof record.c2URL);
    out["UserName"] = fieldText(record.UserName, sizeof record.UserName);
    out["Password"] = fieldText(record.Password, sizeof record.Password);
    // The entries are read back too, so that a get's text written back as it
    // came keeps them.
    Json::Value data(Json::arrayValue);
    for (const HttpAlarmEntry &entry : record.data) {
        Json::Value item(Json::objectValue);
        item["AlarmType"] = int(entry.AlarmType);
        item["PostAlarmTime"] = int(entry.PostAlarmTime);
        item["IntervalTime"] = int(entry.IntervalTime);
        item["AlarmEnable"] = int(entry.AlarmEnable);
        item["MessageInfo"] = fieldText(entry.MessageInfo, sizeof entry.MessageInfo);
        data.append(item);
    }
    out["data"] = data;
    return out;
}

bool HttpSet::writeRecord(const Json::Value &object, HttpSetRecord *record)
{
    AlarmRecordWriter write(object);
    write.byte("Switch", signedByte(&record->Switch));
    write.byte("CurAlarmType", signedByte(&record->CurAlarmType));
    write.text("c2Name", record->c2Name, sizeof record->c2Name);
    write.text("c2URL", record->c2URL, sizeof record->c2URL);
    write.text("UserName", record->UserName, sizeof record->UserName);
    write.text("Password", record->Password, sizeof record->Password);
    const Json::Value &data = write.arrayMember("data");
    for (std::size_t n = 0; n < 9; ++n) {
        HttpAlarmEntry &entry = record->data[n];
        AlarmRecordWriter item(paramjson::element(data, n));
        item.byte("AlarmType", signedByte(&entry.AlarmType));
        item.byte("PostAlarmTime", signedByte(&entry.PostAlarmTime));
        item.byte("IntervalTime", signedByte(&entry.IntervalTime));
        item.byte("AlarmEnable", signedByte(&entry.AlarmEnable));
        item.text("MessageInfo", entry.MessageInfo, sizeof entry.MessageInfo);
        write.take(item);
    }
    return write.ok();
}
