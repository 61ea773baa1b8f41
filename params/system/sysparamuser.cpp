#include "params/system/sysparamuser.h"

#include "params/alarmrecordwriter.h"

#include <algorithm>
#include <cstring>

namespace {

const char kShortStars[] = "********";
const char kLongStars[] = "*************";

Json::Value sysParamUserWords(const uint32_t *words)
{
    Json::Value array(Json::arrayValue);
    for (int k = 0; k < 8; ++k) {
        Json::Value item(Json::objectValue);
        item["item"] = Json::UInt(words[k]);
        array.append(item);
    }
    return array;
}

// Eight channel words from an array of {"item": number}; missing elements
// read 0, an element that is not an object fails the writer.
void sysParamUserSetWords(AlarmRecordWriter &writer, const char *key, uint32_t *words)
{
    const Json::Value &array = writer.arrayMember(key);
    for (int k = 0; k < 8; ++k) {
        const Json::Value &item = paramjson::element(array, std::size_t(k));
        AlarmRecordWriter nested(item);
        nested.word("item", &words[k]);
        writer.take(nested);
    }
}

// "bChangedPsw" missing, null or not 0: the long password is taken.
bool changesLongPassword(const Json::Value &element)
{
    const Json::Value &changed = paramjson::member(element, "bChangedPsw");
    return changed.isNull() || paramjson::lowWord(changed) != 0;
}

// "bChangedPsw" present and not 0 (the duplicate check's reading).
bool markedChanged(const Json::Value &element)
{
    return paramjson::lowWord(paramjson::member(element, "bChangedPsw")) != 0;
}

// A long password as it would be stored: at most 32 bytes, up to a NUL.
std::string storedLongPassword(const std::string &text)
{
    return paramjson::fieldText(text.c_str(), std::min<std::size_t>(text.size(), 32));
}

} // namespace

SysParamUSer::SysParamUSer() = default;

SysParamUSer::~SysParamUSer() = default;

std::string SysParamUSer::queryWithArg(std::string arg)
{
    if (!connection)
        return errText;
    Json::Value request;
    if (!paramjson::parse(arg, &request) || !(request.isObject() || request.isNull()))
        return errText;
    const Json::Value &client = paramjson::member(request, "nClient");
    if (!client.isNull() && !client.isNumeric() && !client.isBool())
        return errText;
    m_held.of(connection).clientKind = int32_t(paramjson::lowWord(client));
    return getParam(false);
}

std::string SysParamUSer::getParam(bool useDefault)
{
    if (!connection)
        return errText;
    Held &held = m_held.of(connection);
    const QueryResult result = queryRecords(paramId, useDefault, &held.common, &held.accounts);
    if (result != QueryDone) {
        held.accounts.clear();
        return failureText(result);
    }
    return reply(accountsToJson(held.accounts, held.clientKind == maskingClient));
}

int SysParamUSer::setParam(std::string json)
{
    Json::Value elements;
    if (!parseSetArray(json, &elements))
        return 0;
    Held *held = connection ? m_held.find(connection) : nullptr;
    if (!held || held->accounts.empty())
        return 0;
    const Json::Value &first = paramjson::element(elements, 0);
    if (!paramjson::member(first, "needCheckPswSame").isNull() && hasSamePassword(elements, held->accounts))
        return samePassword;
    const Json::Value &current = paramjson::member(first, "CheckCurPsw");
    if (!current.isNull() && (!current.isString() || !connection->matchesLoginPassword(current.asString())))
        return wrongCurrentPassword;
    std::vector<UserRecord> accounts = held->accounts;
    if (!writeAccounts(elements, &accounts, held->clientKind == maskingClient))
        return 0;
    held->accounts = accounts;
    // The accounts alone: the device keeps its common block as it is.
    return setChannelRecords(paramId, &held->accounts);
}

int SysParamUSer::setParamEx(std::string password)
{
    if (getParam(false) == errText)
        return 0;
    Held *held = connection ? m_held.find(connection) : nullptr;
    if (!held || held->accounts.empty())
        return 0;
    UserRecord &admin = held->accounts.front();
    paramjson::copyText(admin.Password, sizeof admin.Password, password);
    paramjson::copyText(admin.Password2, sizeof admin.Password2, password);
    paramjson::copyText(admin.c32Password, sizeof admin.c32Password, password);
    return setChannelRecords(paramId, &held->accounts);
}

Json::Value SysParamUSer::accountsToJson(const std::vector<UserRecord> &accounts, bool masking)
{
    using paramjson::fieldText;
    Json::Value list(Json::arrayValue);
    for (std::size_t i = 0; i < accounts.size(); ++i) {
        const UserRecord &a = accounts[i];
        const std::string longPassword = fieldText(a.c32Password, sizeof a.c32Password);
        Json::Value json(Json::objectValue);
        json["ch"] = Json::Int(i);
        json["Password"] = masking ? std::string(kShortStars) : fieldText(a.Password, sizeof a.Password);
        json["Password2"] = masking ? std::string(kShortStars) : fieldText(a.Password2, sizeof a.Password2);
        json["UserName"] = fieldText(a.UserName, sizeof a.UserName);
        json["HaveSwitch"] = int(a.HaveSwitch);
        json["HaveUser"] = int(a.HaveUser);
        json["UserStatus"] = int(a.UserStatus);
        json["PageBit"] = int(a.PageBit);
        json["UserSetRight"] = Json::UInt(a.UserSetRight);
        json["PreviewChannel"] = Json::UInt(a.PreviewChannel);
        json["PlayBackChannel"] = Json::UInt(a.PlayBackChannel);
        json["BackupChannel"] = Json::UInt(a.BackupChannel);
        json["PtzControlChannel"] = Json::UInt(a.PtzControlChannel);
        json["UserPreview"] = int(a.UserPreview);
        json["UserPlayBack"] = int(a.UserPlayBack);
        json["UserBackup"] = int(a.UserBackup);
        json["UserPtzControl"] = int(a.UserPtzControl);
        json["UserRtsp"] = int((a.RightFlags >> 4) & 1);
        json["OnivfRight"] = int(a.OnivfRight);
        if (masking) {
            json["c32Password"] = longPassword.empty() ? std::string() : std::string(kLongStars);
            json["IsHavePsw"] = longPassword.empty() ? 0 : 1;
            json["bChangedPsw"] = 0;
        } else {
            json["c32Password"] = longPassword;
        }
        json["UserName2"] = fieldText(a.UserName2, sizeof a.UserName2);
        json["PreviewChannel_EX"] = sysParamUserWords(a.PreviewChannel_EX);
        json["PlayBackChannel_EX"] = sysParamUserWords(a.PlayBackChannel_EX);
        json["BackupChannel_EX"] = sysParamUserWords(a.BackupChannel_EX);
        json["PtzControlChannel_EX"] = sysParamUserWords(a.PtzControlChannel_EX);
        list.append(json);
    }
    return list;
}

bool SysParamUSer::hasSamePassword(const Json::Value &elements, const std::vector<UserRecord> &accounts)
{
    const std::size_t count = std::min<std::size_t>(elements.size(), accounts.size());
    for (std::size_t i = 0; i < count; ++i) {
        const Json::Value &mine = elements[Json::ArrayIndex(i)];
        if (!markedChanged(mine))
            continue;
        const std::string password = storedLongPassword(paramjson::text(mine, "c32Password"));
        for (std::size_t j = 0; j < count; ++j) {
            if (j == i)
                continue;
            const Json::Value &other = elements[Json::ArrayIndex(j)];
            const std::string theirs =
                markedChanged(other)
                    ? storedLongPassword(paramjson::text(other, "c32Password"))
                    : paramjson::fieldText(accounts[j].c32Password, sizeof accounts[j].c32Password);
            if (password == theirs)
                return true;
        }
    }
    return false;
}

bool SysParamUSer::writeAccounts(const Json::Value &elements, std::vector<UserRecord> *accounts, bool masking)
{
    std::vector<UserRecord> written = *accounts;
    for (Json::ArrayIndex i = 0; i < elements.size() && i < written.size(); ++i) {
        const Json::Value &e = elements[i];
        if (!e.isObject())
            return false;
        UserRecord &a = written[i];
        AlarmRecordWriter writer(e, AlarmRecordWriter::Texts::WholeCharacters);
        writer.text("UserName", a.UserName, sizeof a.UserName);
        if (!masking) {
            writer.text("Password", a.Password, sizeof a.Password);
            writer.text("Password2", a.Password2, sizeof a.Password2);
        }
        if (changesLongPassword(e))
            writer.text("c32Password", a.c32Password, sizeof a.c32Password);
        writer.text("UserName2", a.UserName2, sizeof a.UserName2);
        writer.byte("HaveSwitch", &a.HaveSwitch);
        writer.byte("HaveUser", &a.HaveUser);
        if (i != 0) {
            writer.word("UserSetRight", &a.UserSetRight);
            writer.word("PreviewChannel", &a.PreviewChannel);
            writer.word("PlayBackChannel", &a.PlayBackChannel);
            writer.word("BackupChannel", &a.BackupChannel);
            writer.word("PtzControlChannel", &a.PtzControlChannel);
            writer.byte("UserPreview", &a.UserPreview);
            writer.byte("UserPlayBack", &a.UserPlayBack);
            writer.byte("UserBackup", &a.UserBackup);
            writer.byte("UserPtzControl", &a.UserPtzControl);
            uint32_t rtsp = 0;
            writer.word("UserRtsp", &rtsp);
            a.RightFlags = uint8_t((a.RightFlags & ~0x10u) | ((rtsp & 1u) << 4));
            writer.byte("OnivfRight", &a.OnivfRight);
            sysParamUserSetWords(writer, "PreviewChannel_EX", a.PreviewChannel_EX);
            sysParamUserSetWords(writer, "PlayBackChannel_EX", a.PlayBackChannel_EX);
            sysParamUserSetWords(writer, "BackupChannel_EX", a.BackupChannel_EX);
            sysParamUserSetWords(writer, "PtzControlChannel_EX", a.PtzControlChannel_EX);
        }
        if (!writer.ok())
            return false;
    }
    *accounts = written;
    return true;
}
