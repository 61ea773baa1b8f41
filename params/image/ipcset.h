#pragma once

#include "params/cparambase.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

// One IP channel of a recorder (parameter 530, 528 bytes): the camera it
// shows, how to reach it and what the camera told about itself.
struct IpChannelRecord
{
    uint32_t StructSize;
    uint32_t ChannelMask; // the channel selector of the record's index
    uint8_t IP[4];
    uint32_t Port;
    char UserName[36];
    char UserPW[36];
    uint8_t ChnNo;
    uint8_t Protocol;
    uint8_t Enable;
    uint8_t ChnMax;
    uint8_t IPChnStatus;
    uint8_t Version;
    uint8_t SwitchMode;
    uint8_t reserved95;
    uint32_t DevTypeLow;
    uint32_t DevTypeHigh;
    char MacAddr[36];
    char IpcName[36];
    char DevType2[36];
    char Manufacturer[36];
    char SoftVersion[36];
    uint8_t Mask[4];
    char DevAlias[36];
    uint8_t AliasPos;
    uint8_t reserved325[3];
    char IPAddrText[64];
    uint8_t GateWay[4];
    uint8_t Dns1[4];
    uint8_t Dns2[4];
    uint32_t IEPort;
    uint8_t SwitchFlag;
    uint8_t PortNum;
    char P2pUID[32];
    uint8_t PoeFlag;
    uint8_t reserved443;
    uint8_t PoePhyMode;
    uint8_t reserved445[3];
    uint8_t MulChannel[8];
    char Ipv6Addr[64];
    uint8_t NetMode;
    uint8_t reserved521[7];
};
static_assert(sizeof(IpChannelRecord) == 528, "IpChannelRecord size");
static_assert(offsetof(IpChannelRecord, Port) == 12, "IpChannelRecord layout");
static_assert(offsetof(IpChannelRecord, ChnNo) == 88, "IpChannelRecord layout");
static_assert(offsetof(IpChannelRecord, DevTypeLow) == 96, "IpChannelRecord layout");
static_assert(offsetof(IpChannelRecord, MacAddr) == 104, "IpChannelRecord layout");
static_assert(offsetof(IpChannelRecord, Mask) == 284, "IpChannelRecord layout");
static_assert(offsetof(IpChannelRecord, AliasPos) == 324, "IpChannelRecord layout");
static_assert(offsetof(IpChannelRecord, IPAddrText) == 328, "IpChannelRecord layout");
static_assert(offsetof(IpChannelRecord, IEPort) == 404, "IpChannelRecord layout");
static_assert(offsetof(IpChannelRecord, P2pUID) == 410, "IpChannelRecord layout");
static_assert(offsetof(IpChannelRecord, PoeFlag) == 442, "IpChannelRecord layout");
static_assert(offsetof(IpChannelRecord, PoePhyMode) == 444, "IpChannelRecord layout");
static_assert(offsetof(IpChannelRecord, MulChannel) == 448, "IpChannelRecord layout");
static_assert(offsetof(IpChannelRecord, Ipv6Addr) == 456, "IpChannelRecord layout");
static_assert(offsetof(IpChannelRecord, NetMode) == 520, "IpChannelRecord layout");

// One IP device the recorder found on its network (temporary parameter 310,
// 408 bytes).
struct IpcSearchRecord
{
    uint32_t StructSize;
    uint8_t IP[4];
    uint8_t Netmask[4];
    uint8_t GateWay[4];
    uint8_t Dns1[4];
    uint8_t Dns2[4];
    uint32_t Port;
    uint32_t WebPort;
    char DevClass[8];
    char UserName[36];
    char UserPW[36];
    uint8_t reserved112[36];
    uint8_t Protocol;
    uint8_t ChnMax;
    uint8_t Version;
    uint8_t SwitchMode;
    char MacAddr[36];
    uint8_t SwitchFlag;
    uint8_t PortNum;
    uint8_t reserved190;
    uint8_t NetMode;
    uint32_t DevTypeLow;
    uint32_t DevTypeHigh;
    char Hardware[36];
    char SoftVersion[36];
    char DevType[24];
    char Manufacturer[40];
    uint8_t MulChannel[8];
    char Ipv6Addr[64];
};
static_assert(sizeof(IpcSearchRecord) == 408, "IpcSearchRecord size");
static_assert(offsetof(IpcSearchRecord, DevClass) == 32, "IpcSearchRecord layout");
static_assert(offsetof(IpcSearchRecord, Protocol) == 148, "IpcSearchRecord layout");
static_assert(offsetof(IpcSearchRecord, MacAddr) == 152, "IpcSearchRecord layout");
static_assert(offsetof(IpcSearchRecord, NetMode) == 191, "IpcSearchRecord layout");
static_assert(offsetof(IpcSearchRecord, DevTypeLow) == 192, "IpcSearchRecord layout");
static_assert(offsetof(IpcSearchRecord, Hardware) == 200, "IpcSearchRecord layout");
static_assert(offsetof(IpcSearchRecord, DevType) == 272, "IpcSearchRecord layout");
static_assert(offsetof(IpcSearchRecord, Manufacturer) == 296, "IpcSearchRecord layout");
static_assert(offsetof(IpcSearchRecord, MulChannel) == 336, "IpcSearchRecord layout");
static_assert(offsetof(IpcSearchRecord, Ipv6Addr) == 344, "IpcSearchRecord layout");

// The new network settings of one found device (parameter 848, 832 bytes).
// Each address sits in the first four bytes of a 64-byte slot.
struct IpcNetworkRecord
{
    uint32_t StructSize;
    uint32_t ChannelMask;
    uint32_t DevTypeLow;
    uint32_t DevTypeHigh;
    uint32_t HttpPort;
    uint32_t MediaPort;
    uint32_t Protocol;
    uint8_t Version;
    uint8_t NetMode;
    uint8_t reserved30[30];
    char DevType[64];
    char Manufacturer[64];
    char DevVersion[64];
    uint8_t OldIPAddr[64];
    uint8_t IPAddr[64];
    uint8_t SubMask[64];
    uint8_t Gateway[64];
    char MacAddr[64];
    uint8_t Dns1[64];
    uint8_t Dns2[64];
    char UserName[32];
    char Password[32];
    char Ipv6Addr[64];
    uint8_t reserved828[4];
};
static_assert(sizeof(IpcNetworkRecord) == 832, "IpcNetworkRecord size");
static_assert(offsetof(IpcNetworkRecord, Version) == 28, "IpcNetworkRecord layout");
static_assert(offsetof(IpcNetworkRecord, DevType) == 60, "IpcNetworkRecord layout");
static_assert(offsetof(IpcNetworkRecord, OldIPAddr) == 252, "IpcNetworkRecord layout");
static_assert(offsetof(IpcNetworkRecord, MacAddr) == 508, "IpcNetworkRecord layout");
static_assert(offsetof(IpcNetworkRecord, Dns2) == 636, "IpcNetworkRecord layout");
static_assert(offsetof(IpcNetworkRecord, UserName) == 700, "IpcNetworkRecord layout");
static_assert(offsetof(IpcNetworkRecord, Ipv6Addr) == 764, "IpcNetworkRecord layout");

// The IP channel page (message 530): the channel table (1000, 1200; 1300
// shows the records held without asking the device), the list of IP
// devices the recorder found (1100) and the four writes of a 2000 set
// {"type", "data"}: 0 write channels, 1 edit one channel, 2 disable
// channels, 3 re-address a found device (parameter 848).
class IPCSet : public CParamBase
{
public:
    static constexpr int32_t channelParamId = 530;
    static constexpr int32_t searchParamId = 310;
    static constexpr int32_t networkParamId = 848;

    IPCSet();
    ~IPCSet() override;

    std::string getParam(bool useDefault) override;
    std::string getParamEx() override;
    std::string getTemporaryParam() override;
    int setParam(std::string json) override;

    // The record <-> JSON steps, on their own for the unit tables.
    static Json::Value channelToJson(const IpChannelRecord &record, int ch);
    static Json::Value searchToJson(const IpcSearchRecord &record);
    // A type-0 or type-1 element into a held record; false when a member
    // has the wrong kind.
    static bool writeChannel(const Json::Value &element, int type, IpChannelRecord *record);
    static bool writeNetwork(const Json::Value &data, IpcNetworkRecord *record);
    // "%u.%u.%u.%u:%u" of an address and port.
    static std::string addressKey(const uint8_t (&ip)[4], uint32_t port);
    // The search records shown: none for a lone record without an address,
    // else those not added as channels and not of a recorder class.
    static Json::Value searchList(const std::vector<IpcSearchRecord> &found,
                                  const std::set<std::string> &added);

private:
    struct State
    {
        bool channelsRead = false;
        bool searched = false;
        std::vector<IpChannelRecord> channels;
        std::vector<IpcSearchRecord> found;
        std::set<std::string> added;
    };

    std::string channelTable(State &state);
    int setChannels(State &state, const Json::Value &data);
    int modifyChannel(State &state, const Json::Value &data);
    int deleteChannels(State &state, const Json::Value &data);
    int setDeviceNetwork(const Json::Value &data);

    static void appendSearchRecord(const void *record, void *user);

    ConnectionState<State> m_state{this};
};
