#include "params/network/sxhttps.h"

#include "params/alarmrecordwriter.h"
#include "params/localfile.h"
#include "params/paramjson.h"

#include <cstring>
#include <memory>

SXHTTPS::SXHTTPS() = default;

SXHTTPS::~SXHTTPS() = default;

std::string SXHTTPS::getParam(bool)
{
    return getRecord(paramId, Delivery::Callback, false);
}

int SXHTTPS::setParam(std::string json)
{
    Json::Value object;
    if (!parseSetText(json, &object) || !object.isObject())
        return 0;
    SxhttpsRecord *held = heldRecord();
    if (!held)
        return 0;
    // 10 KiB: built on the heap, and over the held record only when it goes out.
    const auto record = std::make_unique<SxhttpsRecord>(*held);
    if (!writeRecord(object, record.get()))
        return 0;
    const int files = readFiles(object, record.get());
    if (files != 1)
        return files;
    *held = *record;
    return setDeviceRecord(paramId, held);
}

Json::Value SXHTTPS::recordToJson(const SxhttpsRecord &record)
{
    Json::Value out(Json::objectValue);
    out["HttpsEnable"] = int(record.HttpsEnable);
    out["FileType"] = int(record.FileType);
    out["FileExist"] = int(record.FileExist);
    out["FileSize"] = paramjson::fieldText(record.FileSize, sizeof record.FileSize);
    out["Filebuff"] = paramjson::fieldText(record.Filebuff, sizeof record.Filebuff);
    return out;
}

bool SXHTTPS::writeRecord(const Json::Value &object, SxhttpsRecord *record)
{
    AlarmRecordWriter write(object);
    write.byte("HttpsEnable", &record->HttpsEnable);
    write.byte("FileType", &record->FileType);
    write.optionalByte("FileExist", &record->FileExist);
    std::memset(record->FileSize, 0, sizeof record->FileSize);
    std::memset(record->Filebuff, 0, sizeof record->Filebuff);
    return write.ok();
}

int SXHTTPS::readFiles(const Json::Value &object, SxhttpsRecord *record)
{
    const Json::Value &cer = object["CerFile"];
    const Json::Value &key = object["KeyFile"];
    if (cer.isNull() || key.isNull())
        return 1;
    if (!cer.isString() || !key.isString())
        return 0;
    LocalFile cerFile(cer.asString());
    LocalFile keyFile(key.asString());
    if (!cerFile.isOpen() || !keyFile.isOpen())
        return fileCannotBeOpened;
    const uint64_t area = sizeof record->Filebuff;
    if (cerFile.length() > area || keyFile.length() > area - cerFile.length())
        return filesTooLong;
    // At most the lengths measured at open, whatever the files hold by now.
    const std::size_t cerRead = cerFile.readAll(record->Filebuff, std::size_t(cerFile.length()));
    const std::size_t keyRead = keyFile.readAll(record->Filebuff + cerRead, std::size_t(keyFile.length()));
    const uint32_t lengths[2] = {uint32_t(cerRead), uint32_t(keyRead)};
    std::memcpy(record->FileSize, lengths, sizeof lengths);
    return 1;
}
