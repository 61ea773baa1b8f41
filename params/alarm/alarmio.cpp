#include "params/alarm/alarmio.h"

#include "params/alarmrecordwriter.h"

#include <algorithm>

AlarmIO::AlarmIO() = default;

AlarmIO::~AlarmIO() = default;

int32_t AlarmIO::paramId() const
{
    return connection && connection->deviceClass() == 4 ? 531 : 518;
}

std::string AlarmIO::getParam(bool useDefault)
{
    return getRecords(paramId(), useDefault);
}

int AlarmIO::setParam(std::string json)
{
    return setRecords(paramId(), json);
}

Json::Value AlarmIO::recordToJson(const AlarmIoRecord &record, int ch, int alarmOutCount)
{
    Json::Value json(Json::objectValue);
    json["ch"] = ch;
    json["StructSize"] = Json::UInt(record.StructSize);
    json["IoAlarmSet"] = int(record.IoAlarmSet);
    json["AlarmOut"] = int(record.AlarmOut);
    json["AlarmOutTime"] = int(record.AlarmOutTime);
    json["BuzzerMooTime"] = int(record.BuzzerMooTime);
    json["RecordChannel"] = Json::UInt(record.RecordChannel);
    json["RecordDelayTime"] = int(record.RecordDelayTime);
    json["ShowMessage"] = int(record.ShowMessage);
    json["SendEmail"] = int(record.SendEmail);
    json["FullScreen"] = int(record.FullScreen);
    // Shown only for devices with several outputs; the field holds 16 of them.
    if (alarmOutCount > 1) {
        const int outputs = std::min(alarmOutCount, int(sizeof record.AlarmOutManager));
        Json::Value manager(Json::arrayValue);
        for (int k = 0; k < outputs; ++k)
            manager.append(int(record.AlarmOutManager[k]));
        json["AlarmOutManager"] = manager;
    }
    json["Record"] = int(record.Record);
    json["AlarmIO"] = int(record.AlarmIO);
    json["FtpLink"] = int(record.FtpLink);
    json["c2CloudNotify"] = int(record.c2CloudNotify);
    Json::Value channels(Json::arrayValue);
    for (uint32_t word : record.RecordChannel_EX)
        channels.append(Json::UInt(word));
    json["RecordChannel_EX"] = channels;
    json["PushSwitch"] = int(record.PushSwitch);
    json["sendToFTP"] = int(record.sendToFTP);
    json["FtpVideoLink"] = int(record.FtpVideoLink);
    json["CloudPicUpload"] = int(record.CloudPicUpload);
    json["CloudVideoUpload"] = int(record.CloudVideoUpload);
    json["FTPUpload"] = int(record.FTPUpload);
    json["Snapshot"] = int(record.Snapshot);
    return json;
}

bool AlarmIO::writeRecord(const Json::Value &element, int alarmOutCount, AlarmIoRecord *record)
{
    AlarmRecordWriter writer(element);
    writer.byte("IoAlarmSet", &record->IoAlarmSet);
    writer.byte("AlarmOut", &record->AlarmOut);
    writer.byte("AlarmOutTime", &record->AlarmOutTime);
    writer.byte("BuzzerMooTime", &record->BuzzerMooTime);
    writer.word("RecordChannel", &record->RecordChannel, AlarmRecordWriter::Words::Flags);
    writer.byte("RecordDelayTime", &record->RecordDelayTime);
    writer.byte("ShowMessage", &record->ShowMessage);
    writer.byte("SendEmail", &record->SendEmail);
    writer.byte("FullScreen", &record->FullScreen);
    // A device with a single output does not show the list, so it is not written either.
    if (alarmOutCount > 1)
        writer.bytesBelow("AlarmOutManager", record->AlarmOutManager,
                          std::min(alarmOutCount, int(sizeof record->AlarmOutManager)));
    writer.byte("Record", &record->Record);
    writer.byte("AlarmIO", &record->AlarmIO);
    writer.byte("FtpLink", &record->FtpLink);
    writer.optionalByte("c2CloudNotify", &record->c2CloudNotify);
    writer.words("RecordChannel_EX", record->RecordChannel_EX, 8);
    writer.byte("PushSwitch", &record->PushSwitch);
    writer.byte("sendToFTP", &record->sendToFTP);
    writer.byte("FtpVideoLink", &record->FtpVideoLink);
    writer.byte("CloudPicUpload", &record->CloudPicUpload);
    writer.byte("CloudVideoUpload", &record->CloudVideoUpload);
    writer.byte("FTPUpload", &record->FTPUpload);
    writer.optionalByte("Snapshot", &record->Snapshot);
    record->StructSize = sizeof(AlarmIoRecord);
    return writer.ok();
}
