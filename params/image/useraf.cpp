#include "params/image/useraf.h"

#include "params/alarmrecordwriter.h"

UserAF::UserAF() = default;

UserAF::~UserAF() = default;

Json::Value UserAF::recordToJson(const UserAFRecord &record, int, int)
{
    Json::Value json(Json::objectValue);
    json["AFMode"] = int(record.AFMode);
    json["PowerMode"] = int(record.PowerMode);
    json["TDNAFSwitch"] = int(record.TDNAFSwitch);
    return json;
}

bool UserAF::writeRecord(const Json::Value &input, int, UserAFRecord *record)
{
    AlarmRecordWriter writer(input);
    writer.byte("AFMode", &record->AFMode);
    writer.byte("PowerMode", &record->PowerMode);
    writer.byte("TDNAFSwitch", &record->TDNAFSwitch);
    return writer.ok();
}

std::string UserAF::getParam(bool)
{
    return getRecords(paramId, false);
}

std::string UserAF::getChannelParam(int channel)
{
    return readChannelReply(paramId, channel, [channel](const UserAFRecord &record) {
        Json::Value json = recordToJson(record, channel, 0);
        json["chn"] = channel;
        return json;
    });
}

int UserAF::setParam(std::string json)
{
    return setRecords(paramId, json);
}

int UserAF::setChannelParam(int channel, std::string json)
{
    return writeChannelReply(paramId, channel, json,
                             [](const Json::Value &input, UserAFRecord *record) { return writeRecord(input, 0, record); });
}
