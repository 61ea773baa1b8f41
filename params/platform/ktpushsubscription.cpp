#include "params/platform/ktpushsubscription.h"

#include "params/alarmrecordwriter.h"
#include "params/platform/cloudpagejson.h"

KTPushSubscription::KTPushSubscription() = default;

KTPushSubscription::~KTPushSubscription() = default;

std::string KTPushSubscription::getParam(bool useDefault)
{
    if (!connection)
        return errText;
    PushSubscriptionRecord record;
    const QueryResult result = queryDeviceBuffer(paramId, useDefault, &record, true);
    if (result != QueryDone)
        return failureText(result);
    return reply(recordToJson(record));
}

int KTPushSubscription::setParam(std::string json)
{
    Json::Value object;
    if (!parseSetText(json, &object) || !object.isObject() || !connection)
        return 0;
    PushSubscriptionRecord record{};
    if (!writeRecord(object, &record))
        return 0;
    return setDeviceRecord(paramId, &record);
}

Json::Value KTPushSubscription::recordToJson(const PushSubscriptionRecord &record)
{
    using cloudpagejson::signedWords;
    Json::Value out(Json::objectValue);
    out["intellect"] = int(record.intellect);
    out["hddPush"] = int(record.hddPush);
    out["hddPushSub"] = Json::UInt(record.hddPushSub);
    out["motionAlarm"] = signedWords(record.motionAlarm, 8);
    out["pirAlarm"] = signedWords(record.pirAlarm, 8);
    out["videoLoss"] = signedWords(record.videoLoss, 8);
    out["ioAlarm"] = signedWords(record.ioAlarm, 8);
    out["lowPower"] = signedWords(record.lowPower, 8);
    out["smartAlarm"] = signedWords(record.smartAlarm, 8);
    return out;
}

bool KTPushSubscription::writeRecord(const Json::Value &object, PushSubscriptionRecord *record)
{
    using cloudpagejson::writeWords;
    AlarmRecordWriter write(object);
    PushSubscriptionRecord written{};
    write.byte("intellect", &written.intellect);
    write.byte("hddPush", &written.hddPush);
    write.word("hddPushSub", &written.hddPushSub);
    writeWords(&write, "motionAlarm", written.motionAlarm, 8);
    writeWords(&write, "pirAlarm", written.pirAlarm, 8);
    writeWords(&write, "videoLoss", written.videoLoss, 8);
    writeWords(&write, "ioAlarm", written.ioAlarm, 8);
    writeWords(&write, "lowPower", written.lowPower, 8);
    writeWords(&write, "smartAlarm", written.smartAlarm, 8);
    if (!write.ok())
        return false;
    *record = written;
    return true;
}
