#include "params/platform/ktpush.h"

#include "params/alarmrecordwriter.h"

#include <ktnet/ktnet.h>

#include <cstddef>
#include <cstring>

KTPush::KTPush() = default;

KTPush::~KTPush() = default;

int KTPush::setParam(std::string json)
{
    Json::Value object;
    if (!parseSetText(json, &object) || !object.isObject())
        return 0;
    PushRecord record;
    int32_t timeOut = 0;
    if (!writeRecord(object, &record, &timeOut))
        return 0;
    const KTNetHandle login = loginHandle();
    if (login == 0)
        return 0;
    stampStructSize(&record);
    ParamSetHeader header;
    std::memset(&header, 0, sizeof header);
    header.paramId = paramId;
    header.deviceRecord = &record;
    header.timeOut = uint32_t(timeOut);
    switch (KTNetSetParam(login, &header)) {
    case 0:
        return 0;
    case 2:
        return 2;
    default:
        return 1;
    }
}

bool KTPush::writeRecord(const Json::Value &object, PushRecord *record, int32_t *timeOut)
{
    struct TextField
    {
        const char *key;
        std::size_t offset;
    };
    static const TextField texts[] = {
        {"device token", offsetof(PushRecord, deviceToken)}, {"channel id", offsetof(PushRecord, channelId)},
        {"api key", offsetof(PushRecord, apiKey)},           {"secret key", offsetof(PushRecord, secretKey)},
        {"deviece name", offsetof(PushRecord, deviceName)},  {"phone name", offsetof(PushRecord, phoneName)},
        {"phone type", offsetof(PushRecord, phoneType)},
    };
    std::memset(record, 0, sizeof *record);
    AlarmRecordWriter write(object, AlarmRecordWriter::Texts::WholeCharacters);
    write.integer32("msg type", &record->msgType);
    write.integer32("device type", &record->deviceType);
    write.integer32("push flag", &record->pushFlag);
    write.integer32("push type", &record->pushType);
    write.integer32("status", &record->status);
    for (const TextField &text : texts) {
        if (!object.isMember(text.key) || !object[text.key].isString())
            return false;
        write.text(text.key, reinterpret_cast<char *>(record) + text.offset, 256);
    }
    *timeOut = 0;
    write.integer32("time out", timeOut);
    return write.ok();
}
