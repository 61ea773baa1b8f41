#include "params/platform/normalclostoem.h"

#include "params/alarmrecordwriter.h"
#include "params/paramjson.h"

NormalCloStoEm::NormalCloStoEm() = default;

NormalCloStoEm::~NormalCloStoEm() = default;

std::string NormalCloStoEm::getParam(bool)
{
    return getRecord(paramId, Delivery::Buffer, false);
}

int NormalCloStoEm::setParam(std::string json)
{
    return setRecord(paramId, json);
}

Json::Value NormalCloStoEm::recordToJson(const CloudEmailRecord &record)
{
    using paramjson::fieldText;
    Json::Value out(Json::objectValue);
    out["SMTP"] = fieldText(record.SMTP, sizeof record.SMTP);
    out["SendEmail"] = fieldText(record.SendEmail, sizeof record.SendEmail);
    out["SendEmailPW"] = fieldText(record.SendEmailPW, sizeof record.SendEmailPW);
    out["RecvEmail"] = fieldText(record.RecvEmail, sizeof record.RecvEmail);
    out["Port"] = Json::UInt(record.Port);
    out["SSLSwitch"] = int(record.SSLSwitch);
    out["EmailSwitch"] = int(record.EmailSwitch);
    return out;
}

bool NormalCloStoEm::writeRecord(const Json::Value &object, CloudEmailRecord *record)
{
    AlarmRecordWriter write(object, AlarmRecordWriter::Texts::WholeCharacters);
    CloudEmailRecord written = *record;
    write.text("SMTP", written.SMTP, sizeof written.SMTP);
    write.text("SendEmail", written.SendEmail, sizeof written.SendEmail);
    write.text("SendEmailPW", written.SendEmailPW, sizeof written.SendEmailPW);
    write.text("RecvEmail", written.RecvEmail, sizeof written.RecvEmail);
    write.word("Port", &written.Port);
    write.byte("SSLSwitch", &written.SSLSwitch);
    write.byte("EmailSwitch", &written.EmailSwitch);
    if (!write.ok())
        return false;
    *record = written;
    return true;
}
