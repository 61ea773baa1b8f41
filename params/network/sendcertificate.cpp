#include "params/network/sendcertificate.h"

#include "params/alarmrecordwriter.h"
#include "params/localfile.h"

#include <memory>

SendCertificate::SendCertificate() = default;

SendCertificate::~SendCertificate() = default;

int SendCertificate::setParam(std::string json)
{
    Json::Value object;
    // "null" would read as a removal of certificate type 0: refused as any text
    // that is not an object.
    if (!parseSetText(json, &object) || !object.isObject())
        return 0;
    const auto record = std::make_unique<CertificateRecord>();
    if (!writeRecord(object, record.get()))
        return 0;
    return setDeviceRecord(paramId, record.get());
}

bool SendCertificate::writeRecord(const Json::Value &object, CertificateRecord *record)
{
    *record = CertificateRecord{};
    stampStructSize(record);
    AlarmRecordWriter write(object);
    write.integer32("CerType", &record->CerType);
    if (!write.ok())
        return false;
    const Json::Value &install = object["bInstall"];
    bool installing = false;
    if (install.isBool())
        installing = install.asBool();
    else if (install.isNumeric())
        installing = install.asDouble() != 0;
    else if (!install.isNull())
        return false;
    if (!installing)
        return true;
    const Json::Value &path = object["filePath"];
    if (!path.isString())
        return false;
    LocalFile file(path.asString());
    if (!file.isOpen() || file.length() > sizeof record->content)
        return false;
    record->contentLength = uint32_t(file.readAll(record->content, sizeof record->content));
    return true;
}
