#pragma once

// The fields the two e-mail server pages share (514 with 36-byte texts, 813
// with 128-byte texts): the same keys both ways, each text cut to its page's
// width.

#include "params/alarmrecordwriter.h"
#include "params/paramjson.h"

#include <json/value.h>

namespace emailjson {

template <typename Record>
void addShared(const Record &record, Json::Value *out)
{
    using paramjson::fieldText;
    const auto &texts = record.texts;
    (*out)["SMTP"] = fieldText(texts.SMTP, sizeof texts.SMTP);
    (*out)["SendEmail"] = fieldText(texts.SendEmail, sizeof texts.SendEmail);
    (*out)["SendEmailPW"] = fieldText(texts.SendEmailPW, sizeof texts.SendEmailPW);
    (*out)["RecvEmail_0"] = fieldText(texts.RecvEmail_0, sizeof texts.RecvEmail_0);
    (*out)["RecvEmail_1"] = fieldText(texts.RecvEmail_1, sizeof texts.RecvEmail_1);
    (*out)["RecvEmail_2"] = fieldText(texts.RecvEmail_2, sizeof texts.RecvEmail_2);
    (*out)["Port"] = Json::UInt(record.Port);
    (*out)["EmailSwitch"] = int(record.EmailSwitch);
    (*out)["SSLSwitch"] = int(record.SSLSwitch);
    (*out)["intervaltime"] = int(record.intervaltime);
    (*out)["username"] = fieldText(record.username, sizeof record.username);
}

template <typename Record>
void writeShared(AlarmRecordWriter &write, Record *record)
{
    auto &texts = record->texts;
    write.byte("EmailSwitch", &record->EmailSwitch);
    write.byte("intervaltime", &record->intervaltime);
    write.word("Port", &record->Port);
    write.byte("SSLSwitch", &record->SSLSwitch);
    write.text("RecvEmail_0", texts.RecvEmail_0, sizeof texts.RecvEmail_0);
    write.text("RecvEmail_1", texts.RecvEmail_1, sizeof texts.RecvEmail_1);
    write.text("RecvEmail_2", texts.RecvEmail_2, sizeof texts.RecvEmail_2);
    write.text("SendEmail", texts.SendEmail, sizeof texts.SendEmail);
    write.text("SendEmailPW", texts.SendEmailPW, sizeof texts.SendEmailPW);
    write.text("SMTP", texts.SMTP, sizeof texts.SMTP);
    write.text("username", record->username, sizeof record->username);
}

} // namespace emailjson
