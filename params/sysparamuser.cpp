#include "params/sysparamuser.h"

#include <cstring>

namespace {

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

void sysParamUserSetWords(const Json::Value &element, const char *key, uint32_t *words)
{
    const Json::Value &array = paramjson::member(element, key);
    for (int k = 0; k < 8; ++k)
        words[k] = paramjson::field<uint32_t>(paramjson::element(array, std::size_t(k)), "item");
}

} // namespace

SysParamUSer::SysParamUSer() = default;

SysParamUSer::~SysParamUSer() = default;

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
    return reply(accountsToJson(held.accounts));
}

int SysParamUSer::setParam(std::string json)
{
    Json::Value elements;
    if (!parseSetArray(json, &elements))
        return 0;
    Held *held = connection ? m_held.find(connection) : nullptr;
    if (!held || held->accounts.empty())
        return 0;
    writeAccounts(elements, &held->accounts);
    // The accounts alone: the device keeps its common block as it is.
    return setChannelRecords(paramId, &held->accounts);
}

Json::Value SysParamUSer::accountsToJson(const std::vector<UserRecord> &accounts)
{
    using paramjson::fieldText;
    Json::Value list(Json::arrayValue);
    for (std::size_t i = 0; i < accounts.size(); ++i) {
        const UserRecord &a = accounts[i];
        Json::Value json(Json::objectValue);
        json["ch"] = Json::Int(i);
        json["Password"] = fieldText(a.Password, sizeof a.Password);
        json["Password2"] = fieldText(a.Password2, sizeof a.Password2);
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
        json["c32Password"] = fieldText(a.c32Password, sizeof a.c32Password);
        json["UserName2"] = fieldText(a.UserName2, sizeof a.UserName2);
        json["PreviewChannel_EX"] = sysParamUserWords(a.PreviewChannel_EX);
        json["PlayBackChannel_EX"] = sysParamUserWords(a.PlayBackChannel_EX);
        json["BackupChannel_EX"] = sysParamUserWords(a.BackupChannel_EX);
        json["PtzControlChannel_EX"] = sysParamUserWords(a.PtzControlChannel_EX);
        list.append(json);
    }
    return list;
}

void SysParamUSer::writeAccounts(const Json::Value &elements, std::vector<UserRecord> *accounts)
{
    using paramjson::copyText;
    using paramjson::field;
    using paramjson::text;
    for (Json::ArrayIndex i = 0; i < elements.size() && i < accounts->size(); ++i) {
        const Json::Value &e = elements[i];
        UserRecord &a = (*accounts)[i];
        copyText(a.UserName, sizeof a.UserName, text(e, "UserName"));
        copyText(a.Password, sizeof a.Password, text(e, "Password"));
        copyText(a.Password2, sizeof a.Password2, text(e, "Password2"));
        const Json::Value &changed = paramjson::member(e, "bChangedPsw");
        if (changed.isNull() || paramjson::lowWord(changed) != 0)
            copyText(a.c32Password, sizeof a.c32Password, text(e, "c32Password"));
        copyText(a.UserName2, sizeof a.UserName2, text(e, "UserName2"));
        a.HaveSwitch = field<uint8_t>(e, "HaveSwitch");
        a.HaveUser = field<uint8_t>(e, "HaveUser");
        if (i == 0)
            continue;
        a.UserSetRight = field<uint32_t>(e, "UserSetRight");
        a.PreviewChannel = field<uint32_t>(e, "PreviewChannel");
        a.PlayBackChannel = field<uint32_t>(e, "PlayBackChannel");
        a.BackupChannel = field<uint32_t>(e, "BackupChannel");
        a.PtzControlChannel = field<uint32_t>(e, "PtzControlChannel");
        a.UserPreview = field<uint8_t>(e, "UserPreview");
        a.UserPlayBack = field<uint8_t>(e, "UserPlayBack");
        a.UserBackup = field<uint8_t>(e, "UserBackup");
        a.UserPtzControl = field<uint8_t>(e, "UserPtzControl");
        a.RightFlags = uint8_t((a.RightFlags & ~0x10u) | ((field<uint32_t>(e, "UserRtsp") & 1u) << 4));
        a.OnivfRight = field<uint8_t>(e, "OnivfRight");
        sysParamUserSetWords(e, "PreviewChannel_EX", a.PreviewChannel_EX);
        sysParamUserSetWords(e, "PlayBackChannel_EX", a.PlayBackChannel_EX);
        sysParamUserSetWords(e, "BackupChannel_EX", a.BackupChannel_EX);
        sysParamUserSetWords(e, "PtzControlChannel_EX", a.PtzControlChannel_EX);
    }
}
