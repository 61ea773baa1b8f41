#include "params/image/ipcset.h"

#include "params/alarmrecordwriter.h"
#include "params/paramjson.h"

#include <ktnet/ktnet.h>

#include <cstdio>
#include <cstring>

namespace {

using Texts = AlarmRecordWriter::Texts;

bool ipcMemberPresent(const Json::Value &element, const char *key)
{
    return !paramjson::member(element, key).isNull();
}

Json::Value ipcOctets(const uint8_t *bytes, int count)
{
    Json::Value out(Json::arrayValue);
    for (int i = 0; i < count; ++i)
        out.append(int(bytes[i]));
    return out;
}

std::string ipcDottedText(const uint8_t (&ip)[4])
{
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", unsigned(ip[0]), unsigned(ip[1]), unsigned(ip[2]),
                  unsigned(ip[3]));
    return text;
}

// The four single keys prefix0 .. prefix3 into four bytes.
void ipcOctetKeys(AlarmRecordWriter &writer, const char *prefix, uint8_t *field)
{
    for (int i = 0; i < 4; ++i) {
        const std::string key = prefix + std::to_string(i);
        writer.byte(key.c_str(), &field[i]);
    }
}

// The four single keys, written when the first of them is present.
void ipcOptionalOctetKeys(AlarmRecordWriter &writer, const Json::Value &element, const char *prefix,
                       uint8_t *field)
{
    if (ipcMemberPresent(element, (std::string(prefix) + "0").c_str()))
        ipcOctetKeys(writer, prefix, field);
}

// The device's answer to a write: 2 refused, other non-zero done.
int ipcWriteResult(int result)
{
    return result == 2 ? 2 : result ? 1 : 0;
}

// The set text's root: {"type": 0..3, "data": ...}; -1 when it does not read.
int ipcSetType(const Json::Value &root)
{
    const Json::Value &type = paramjson::member(root, "type");
    if (!type.isIntegral() || type.isBool())
        return -1;
    const int64_t value = type.asInt64();
    return value >= 0 && value <= 3 ? int(value) : -1;
}

// An index member naming a held record, or -1.
int ipcHeldIndex(const Json::Value &element, const char *key, std::size_t held)
{
    const Json::Value &value = paramjson::member(element, key);
    if (!value.isIntegral() || value.isBool())
        return -1;
    const int64_t index = value.asInt64();
    return index >= 0 && uint64_t(index) < held ? int(index) : -1;
}

} // namespace

IPCSet::IPCSet() = default;

IPCSet::~IPCSet() = default;

std::string IPCSet::getParam(bool)
{
    // The device has no factory channel table: a default read shows the current one.
    State &state = m_state.of(connection);
    state.channelsRead = false;
    state.added.clear();
    const QueryResult result = queryChannelRecords(channelParamId, false, &state.channels);
    if (result != QueryDone) {
        state.channels.clear();
        return failureText(result);
    }
    state.channelsRead = true;
    return channelTable(state);
}

std::string IPCSet::getParamEx()
{
    return channelTable(m_state.of(connection));
}

std::string IPCSet::channelTable(State &state)
{
    state.added.clear();
    Json::Value table(Json::arrayValue);
    for (std::size_t i = 0; i < state.channels.size(); ++i) {
        const IpChannelRecord &record = state.channels[i];
        table.append(channelToJson(record, int(i)));
        if (record.Enable)
            state.added.insert(addressKey(record.IP, record.Port));
    }
    return reply(table);
}

std::string IPCSet::getTemporaryParam()
{
    State &state = m_state.of(connection);
    state.searched = false;
    state.found.clear();
    if (!connection)
        return errText;
    const uint32_t userKey = connection->UserKey();
    TemporaryQueryHeader header;
    std::memset(&header, 0, sizeof header);
    header.paramId = searchParamId;
    header.condition = &userKey;
    header.conditionSize = sizeof userKey;
    header.recordSize = sizeof(IpcSearchRecord);
    header.onRecord = &IPCSet::appendSearchRecord;
    header.userData = &state.found;
    const KTNetHandle login = loginHandle();
    if (!login || KTNetQueryTemporaryParam(login, &header) == 0) {
        state.found.clear();
        return errText;
    }
    state.searched = true;
    return reply(searchList(state.found, state.added));
}

void IPCSet::appendSearchRecord(const void *record, void *user)
{
    auto *found = static_cast<std::vector<IpcSearchRecord> *>(user);
    if (!record || !found || found->size() >= 256)
        return;
    found->emplace_back();
    std::memcpy(&found->back(), record, sizeof(IpcSearchRecord));
}

Json::Value IPCSet::searchList(const std::vector<IpcSearchRecord> &found, const std::set<std::string> &added)
{
    Json::Value list(Json::arrayValue);
    if (found.empty() || (found.size() == 1 && found.front().IP[0] == 0))
        return list;
    for (const IpcSearchRecord &record : found) {
        if (added.count(addressKey(record.IP, record.Port)))
            continue;
        if (std::strncmp(record.DevClass, "NVR", 3) == 0)
            continue;
        list.append(searchToJson(record));
    }
    return list;
}

std::string IPCSet::addressKey(const uint8_t (&ip)[4], uint32_t port)
{
    return ipcDottedText(ip) + ":" + std::to_string(port);
}

Json::Value IPCSet::channelToJson(const IpChannelRecord &record, int ch)
{
    Json::Value out(Json::objectValue);
    out["ch"] = ch;
    for (int i = 0; i < 4; ++i)
        out["IP" + std::to_string(i)] = int(record.IP[i]);
    out["Port"] = Json::UInt(record.Port);
    out["UserName"] = paramjson::fieldText(record.UserName, sizeof record.UserName);
    out["UserPW"] = paramjson::fieldText(record.UserPW, sizeof record.UserPW);
    out["ChnNo"] = int(record.ChnNo);
    out["Protocol"] = int(record.Protocol);
    out["Enable"] = int(record.Enable);
    out["ChnMax"] = int(record.ChnMax);
    out["IPChnStatus"] = int(record.IPChnStatus);
    out["Version"] = int(record.Version);
    out["switchmode"] = int(record.SwitchMode);
    out["u64devType_Low"] = int(int32_t(record.DevTypeLow));
    out["u64devType_High"] = int(int32_t(record.DevTypeHigh));
    out["macAddr"] = paramjson::fieldText(record.MacAddr, sizeof record.MacAddr);
    out["IpcName"] = paramjson::fieldText(record.IpcName, sizeof record.IpcName);
    out["DevType2"] = paramjson::fieldText(record.DevType2, sizeof record.DevType2);
    out["Manufacturer"] = paramjson::fieldText(record.Manufacturer, sizeof record.Manufacturer);
    out["SoftVersion"] = paramjson::fieldText(record.SoftVersion, sizeof record.SoftVersion);
    out["mask"] = ipcDottedText(record.Mask);
    out["DevAlias"] = paramjson::fieldText(record.DevAlias, sizeof record.DevAlias);
    out["AliasPos"] = int(record.AliasPos);
    out["sIPAddr"] = paramjson::fieldText(record.IPAddrText, sizeof record.IPAddrText);
    out["GateWay"] = ipcOctets(record.GateWay, 4);
    out["dns1"] = ipcOctets(record.Dns1, 4);
    out["dns2"] = ipcOctets(record.Dns2, 4);
    out["IEport"] = Json::UInt(record.IEPort);
    out["P2pUID"] = paramjson::fieldText(record.P2pUID, sizeof record.P2pUID);
    out["poeflag"] = int(record.PoeFlag);
    out["poePhyMode"] = int(record.PoePhyMode);
    out["Ipv6Addr"] = paramjson::fieldText(record.Ipv6Addr, sizeof record.Ipv6Addr);
    out["netMode"] = int(record.NetMode);
    return out;
}

Json::Value IPCSet::searchToJson(const IpcSearchRecord &record)
{
    Json::Value out(Json::objectValue);
    out["IPAddr"] = ipcDottedText(record.IP);
    const struct
    {
        const char *key;
        const uint8_t *bytes;
    } groups[] = {{"Netmask", record.Netmask}, {"GateWay", record.GateWay}, {"Dns1", record.Dns1},
                  {"Dns2", record.Dns2}};
    for (const auto &group : groups) {
        out[group.key] = ipcOctets(group.bytes, 4);
        for (int i = 0; i < 4; ++i)
            out[std::string(group.key) + "_" + std::to_string(i)] = int(group.bytes[i]);
    }
    out["port"] = Json::UInt(record.Port);
    out["WebPort"] = Json::UInt(record.WebPort);
    out["UserName"] = paramjson::fieldText(record.UserName, sizeof record.UserName);
    out["UserPW"] = paramjson::fieldText(record.UserPW, sizeof record.UserPW);
    out["Protocol"] = int(record.Protocol);
    out["chnmax"] = int(record.ChnMax);
    out["Version"] = int(record.Version);
    out["switchmode"] = int(record.SwitchMode);
    out["MacAddr"] = paramjson::fieldText(record.MacAddr, sizeof record.MacAddr);
    out["switchflag"] = int(record.SwitchFlag);
    out["portnum"] = int(record.PortNum);
    out["NetWorekMode"] = int(record.NetMode);
    out["DevTypeULLlo"] = int(int32_t(record.DevTypeLow));
    out["DevTypeULLhi"] = int(int32_t(record.DevTypeHigh));
    out["hardware"] = paramjson::fieldText(record.Hardware, sizeof record.Hardware);
    out["softversion"] = paramjson::fieldText(record.SoftVersion, sizeof record.SoftVersion);
    out["devtype"] = paramjson::fieldText(record.DevType, sizeof record.DevType);
    out["manufacturer"] = paramjson::fieldText(record.Manufacturer, sizeof record.Manufacturer);
    out["MulChannel"] = ipcOctets(record.MulChannel, 8);
    out["Ipv6Addr"] = paramjson::fieldText(record.Ipv6Addr, sizeof record.Ipv6Addr);
    return out;
}

bool IPCSet::writeChannel(const Json::Value &element, int type, IpChannelRecord *record)
{
    if (!element.isObject())
        return false;
    AlarmRecordWriter writer(element, Texts::WholeCharacters);
    writer.word("port", &record->Port);
    writer.text("username", record->UserName, sizeof record->UserName);
    writer.text("password", record->UserPW, sizeof record->UserPW);
    writer.byte("protocol", &record->Protocol);
    writer.optionalByte("chnmax", &record->ChnMax);
    writer.optionalText("mac", record->MacAddr, sizeof record->MacAddr);
    writer.text("ip", record->IPAddrText, sizeof record->IPAddrText);
    ipcOptionalOctetKeys(writer, element, "GateWay_", record->GateWay);
    writer.optionalText("Ipv6Addr", record->Ipv6Addr, sizeof record->Ipv6Addr);
    if (type == 0) {
        if (ipcMemberPresent(element, "Enable"))
            writer.byte("Enable", &record->Enable);
        else
            record->Enable = 1;
        writer.optionalByte("Version", &record->Version);
        if (ipcMemberPresent(element, "DevTypeULLhi") && ipcMemberPresent(element, "DevTypeULLlo")) {
            writer.word("DevTypeULLhi", &record->DevTypeHigh);
            writer.word("DevTypeULLlo", &record->DevTypeLow);
        }
        writer.optionalText("devtype", record->DevType2, sizeof record->DevType2);
        writer.optionalText("manufacturer", record->Manufacturer, sizeof record->Manufacturer);
        writer.optionalText("softversion", record->SoftVersion, sizeof record->SoftVersion);
        if (ipcMemberPresent(element, "Netmask_0"))
            ipcOctetKeys(writer, "mask_", record->Mask);
        ipcOptionalOctetKeys(writer, element, "Dns1_", record->Dns1);
        ipcOptionalOctetKeys(writer, element, "Dns2_", record->Dns2);
        writer.optionalWord("WebPort", &record->IEPort);
        writer.optionalByte("switchflag", &record->SwitchFlag);
        writer.optionalByte("portnum", &record->PortNum);
        if (ipcMemberPresent(element, "MulChannel"))
            writer.bytes("MulChannel", record->MulChannel, int(sizeof record->MulChannel));
        writer.optionalByte("netMode", &record->NetMode);
    } else {
        writer.optionalByte("ChnNo", &record->ChnNo);
        ipcOctetKeys(writer, "netmask_", record->Mask);
        writer.text("devalias", record->DevAlias, sizeof record->DevAlias);
        writer.byte("aliaspos", &record->AliasPos);
        writer.byte("poeflag", &record->PoeFlag);
        writer.byte("poePhyMode", &record->PoePhyMode);
        writer.byte("netMode", &record->NetMode);
    }
    return writer.ok();
}

bool IPCSet::writeNetwork(const Json::Value &data, IpcNetworkRecord *record)
{
    std::memset(record, 0, sizeof *record);
    if (!data.isObject())
        return false;
    AlarmRecordWriter writer(data, Texts::WholeCharacters);
    writer.word("ChannelMask", &record->ChannelMask);
    writer.word("DevTypeULL_High", &record->DevTypeHigh);
    writer.word("DevTypeULL_Low", &record->DevTypeLow);
    writer.word("httpPort", &record->HttpPort);
    writer.word("mediaPort", &record->MediaPort);
    writer.word("Protocol", &record->Protocol);
    writer.byte("Version", &record->Version);
    writer.byte("netMode", &record->NetMode);
    writer.text("DevType", record->DevType, sizeof record->DevType);
    writer.text("Manufacturer", record->Manufacturer, sizeof record->Manufacturer);
    writer.text("DevVersion", record->DevVersion, sizeof record->DevVersion);
    writer.bytes("oldIPAddr", record->OldIPAddr, 4);
    writer.bytes("ipaddr", record->IPAddr, 4);
    writer.bytes("submask", record->SubMask, 4);
    writer.bytes("gateway", record->Gateway, 4);
    writer.text("macaddr", record->MacAddr, sizeof record->MacAddr);
    writer.bytes("dns1", record->Dns1, 4);
    writer.bytes("dns2", record->Dns2, 4);
    writer.text("UserName", record->UserName, sizeof record->UserName);
    writer.text("Password", record->Password, sizeof record->Password);
    writer.optionalText("Ipv6Addr", record->Ipv6Addr, sizeof record->Ipv6Addr);
    return writer.ok();
}

int IPCSet::setParam(std::string json)
{
    Json::Value root;
    if (!parseSetText(json, &root) || !root.isObject())
        return 0;
    const int type = ipcSetType(root);
    const Json::Value &data = paramjson::member(root, "data");
    if (type == 3)
        return setDeviceNetwork(data);
    State *state = m_state.find(connection);
    // The channel writes change records this connection read.
    if (type < 0 || !state || !state->channelsRead)
        return 0;
    if (type == 0)
        return setChannels(*state, data);
    if (type == 1)
        return modifyChannel(*state, data);
    return deleteChannels(*state, data);
}

int IPCSet::setChannels(State &state, const Json::Value &data)
{
    const std::size_t count = paramjson::arraySize(data);
    if (count < 1 || count > state.channels.size())
        return 0;
    // Written on copies: the held records change only once the device took them.
    std::vector<IpChannelRecord> changed = state.channels;
    std::vector<int> indexes;
    std::vector<IpChannelRecord> outgoing;
    for (Json::ArrayIndex i = 0; i < Json::ArrayIndex(count); ++i) {
        const int c = ipcHeldIndex(data[i], "boundchannel", changed.size());
        if (c < 0 || !writeChannel(data[i], 0, &changed[std::size_t(c)]))
            return 0;
        changed[std::size_t(c)].ChannelMask = channelSelector(c);
        stampStructSize(&changed[std::size_t(c)]);
        outgoing.push_back(changed[std::size_t(c)]);
    }
    const int result = ipcWriteResult(setChannelArray(channelParamId, outgoing.data(), uint32_t(outgoing.size())));
    if (result == 1)
        state.channels = changed;
    return result;
}

int IPCSet::modifyChannel(State &state, const Json::Value &data)
{
    const int c = ipcHeldIndex(data, "boundchannel", state.channels.size());
    if (c < 0)
        return 0;
    IpChannelRecord record = state.channels[std::size_t(c)];
    if (!writeChannel(data, 1, &record))
        return 0;
    record.ChannelMask = channelSelector(c);
    const int result = ipcWriteResult(setChannelArray(channelParamId, &record, 1));
    if (result == 1)
        state.channels[std::size_t(c)] = record;
    return result;
}

int IPCSet::deleteChannels(State &state, const Json::Value &data)
{
    const std::size_t count = paramjson::arraySize(data);
    if (count == 0)
        return 0;
    std::vector<IpChannelRecord> changed = state.channels;
    std::vector<IpChannelRecord> outgoing;
    for (Json::ArrayIndex i = 0; i < Json::ArrayIndex(count) && i < changed.size(); ++i) {
        const int d = ipcHeldIndex(data[i], "deleteindex", changed.size());
        if (d < 0)
            return 0;
        changed[std::size_t(d)].Enable = 0;
        outgoing.push_back(changed[std::size_t(d)]);
    }
    if (outgoing.empty())
        return 0;
    const int result = ipcWriteResult(setChannelArray(channelParamId, outgoing.data(), uint32_t(outgoing.size())));
    if (result == 1)
        state.channels = changed;
    return result;
}

int IPCSet::setDeviceNetwork(const Json::Value &data)
{
    // A found device is re-addressed from what this connection's search showed.
    State *state = m_state.find(connection);
    if (!state || !state->searched)
        return 0;
    IpcNetworkRecord record;
    if (!writeNetwork(data, &record))
        return 0;
    return ipcWriteResult(setChannelArray(networkParamId, &record, 1));
}
