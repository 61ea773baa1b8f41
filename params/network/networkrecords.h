#pragma once

// Records of the basic network, RTSP, DDNS, e-mail server and address filter
// pages, as the network library exchanges them (little-endian, at the offsets
// asserted below). Texts are fixed-width and NUL-padded; a text of the full
// width has no NUL.

#include <cstddef>
#include <cstdint>

// Addresses, ports, dial-up, UPnP and port mapping of the device (511).
struct NetBaseRecord
{
    uint32_t StructSize;
    uint8_t IPAddr[4];
    uint8_t NetMask[4];
    uint8_t GateWay[4];
    uint32_t Port;
    uint32_t WebPort;
    uint8_t NetworkMode;
    uint8_t UseUPNP;
    uint16_t MobilePort;
    uint8_t dns1[4];
    uint8_t dns2[4];
    char PPPOEuser[36];
    char Password[36];
    char APN[36];
    char DialCode[36];
    char WirelessUser[36];
    char WirelessPwd[36];
    uint8_t EncodeFlag;
    uint8_t reserved253;
    uint8_t PPPoEState;
    uint8_t PPPoEIPaddr[4];
    uint8_t BandWidth;
    uint8_t reserved260[2];
    uint16_t IpKBPort;
    uint8_t reserved264;
    uint8_t UseIPV6;
    uint8_t EnablePPPOE;
    uint8_t Enable3G;
    uint8_t EnableDHCP;
    uint8_t DownloadSpeed;
    uint8_t P2Pswitch;
    uint8_t Connect_Procotol;
    uint8_t WifiStation;
    uint8_t EnableWifi;
    uint8_t WifiIPAdrr[4];
    uint8_t DnsType;
    uint8_t reserved279;
    char User3G[36];
    char Pwd3G[36];
    uint8_t switchIPAddr[4];
    uint8_t switchNetMask[4];
    uint8_t switchGateWay[4];
    uint16_t ClientAutoExtPort;
    uint16_t WebAutoExtPort;
    uint8_t TransmissionMode[16];
    uint8_t SwitchMode;
    uint8_t TOEFlag;
    uint8_t UpnpMapingStrategy[2];
    uint16_t HttpsAutoExtPort;
    uint16_t RtspAutoExtPort;
    uint8_t reserved392[8];
    char ExternIP[16];
    uint8_t ExternPortStatus;
    uint8_t ExternWebPortStatus;
    uint8_t ExternMobilePortStatus;
    uint8_t ExternRtspPortStatus;
    uint8_t ExternHttpsPortStatus;
    uint8_t reserved421;
    uint8_t useUPnPStrategy;
    uint8_t UPnPAutoSwitch;
    uint32_t ClientExtPort;
    uint32_t WebExtPort;
    uint32_t MobileExtPort;
    uint8_t UseUPNPsingle[16];
    uint32_t HttpsIntPort;
    uint32_t HttpsExtPort;
};
static_assert(sizeof(NetBaseRecord) == 460, "NetBaseRecord size");
static_assert(offsetof(NetBaseRecord, MobilePort) == 26, "NetBaseRecord layout");
static_assert(offsetof(NetBaseRecord, PPPOEuser) == 36, "NetBaseRecord layout");
static_assert(offsetof(NetBaseRecord, WirelessPwd) == 216, "NetBaseRecord layout");
static_assert(offsetof(NetBaseRecord, PPPoEState) == 254, "NetBaseRecord layout");
static_assert(offsetof(NetBaseRecord, BandWidth) == 259, "NetBaseRecord layout");
static_assert(offsetof(NetBaseRecord, IpKBPort) == 262, "NetBaseRecord layout");
static_assert(offsetof(NetBaseRecord, UseIPV6) == 265, "NetBaseRecord layout");
static_assert(offsetof(NetBaseRecord, WifiIPAdrr) == 274, "NetBaseRecord layout");
static_assert(offsetof(NetBaseRecord, DnsType) == 278, "NetBaseRecord layout");
static_assert(offsetof(NetBaseRecord, User3G) == 280, "NetBaseRecord layout");
static_assert(offsetof(NetBaseRecord, switchIPAddr) == 352, "NetBaseRecord layout");
static_assert(offsetof(NetBaseRecord, ClientAutoExtPort) == 364, "NetBaseRecord layout");
static_assert(offsetof(NetBaseRecord, TransmissionMode) == 368, "NetBaseRecord layout");
static_assert(offsetof(NetBaseRecord, SwitchMode) == 384, "NetBaseRecord layout");
static_assert(offsetof(NetBaseRecord, HttpsAutoExtPort) == 388, "NetBaseRecord layout");
static_assert(offsetof(NetBaseRecord, ExternIP) == 400, "NetBaseRecord layout");
static_assert(offsetof(NetBaseRecord, useUPnPStrategy) == 422, "NetBaseRecord layout");
static_assert(offsetof(NetBaseRecord, ClientExtPort) == 424, "NetBaseRecord layout");
static_assert(offsetof(NetBaseRecord, UseUPNPsingle) == 436, "NetBaseRecord layout");
static_assert(offsetof(NetBaseRecord, HttpsIntPort) == 452, "NetBaseRecord layout");

// IPv6 addresses of the device (600).
struct NetIpv6Record
{
    uint32_t StructSize;
    int32_t prefixlen;
    char Local_ipv6_addr[40];
    char Global_ipv6_addr[40];
    char ipv6_dns_addr[40];
    uint8_t reserved128[8];
};
static_assert(sizeof(NetIpv6Record) == 136, "NetIpv6Record size");
static_assert(offsetof(NetIpv6Record, ipv6_dns_addr) == 88, "NetIpv6Record layout");

// The RTSP service (548).
struct RtspRecord
{
    uint32_t StructSize;
    uint32_t RtspPort;
    uint32_t enAuthMode;
    uint32_t RtspEnable;
    char RtspUserName[32];
    char RtspPassword[32];
    uint8_t Checkflag;
    uint8_t anonymousLogin;
    uint8_t IpEyeEnable;
    uint8_t reserved83;
    uint32_t RtspExtPort;
};
static_assert(sizeof(RtspRecord) == 88, "RtspRecord size");
static_assert(offsetof(RtspRecord, RtspPassword) == 48, "RtspRecord layout");
static_assert(offsetof(RtspRecord, IpEyeEnable) == 82, "RtspRecord layout");
static_assert(offsetof(RtspRecord, RtspExtPort) == 84, "RtspRecord layout");

// Dynamic DNS (512).
struct NetDnsRecord
{
    uint32_t StructSize;
    char HostName[36];
    char UserName[36];
    char UserPW[36];
    uint32_t DDNSUseFlag;
    uint8_t ServerAddr;
    uint8_t UseDDNS;
    uint8_t reserved118;
    uint8_t c112UseLoginFlag;
    char DDNSID[12];
    char P2pKeyID[36];
    uint32_t extendDDNS;
    uint8_t IpType;
    uint8_t reserved173[3];
    char UserUrl[128];
};
static_assert(sizeof(NetDnsRecord) == 304, "NetDnsRecord size");
static_assert(offsetof(NetDnsRecord, DDNSUseFlag) == 112, "NetDnsRecord layout");
static_assert(offsetof(NetDnsRecord, c112UseLoginFlag) == 119, "NetDnsRecord layout");
static_assert(offsetof(NetDnsRecord, P2pKeyID) == 132, "NetDnsRecord layout");
static_assert(offsetof(NetDnsRecord, IpType) == 172, "NetDnsRecord layout");
static_assert(offsetof(NetDnsRecord, UserUrl) == 176, "NetDnsRecord layout");

// The e-mail server: 36-byte texts (514) and 128-byte texts with a stream
// type and three flags (813). Both pages read their texts with one width.
template <std::size_t Width>
struct EmailTexts
{
    char SMTP[Width];
    char SendEmail[Width];
    char SendEmailPW[Width];
    char RecvEmail_0[Width];
    char RecvEmail_1[Width];
    char RecvEmail_2[Width];
};

struct NetEmailRecord
{
    uint32_t StructSize;
    EmailTexts<36> texts;
    uint32_t Port;
    uint8_t EmailSwitch;
    uint8_t SSLSwitch;
    uint8_t intervaltime;
    uint8_t reserved227;
    char username[36];
};
static_assert(sizeof(NetEmailRecord) == 264, "NetEmailRecord size");
static_assert(offsetof(NetEmailRecord, Port) == 220, "NetEmailRecord layout");
static_assert(offsetof(NetEmailRecord, username) == 228, "NetEmailRecord layout");

struct NewNetEmailRecord
{
    uint32_t StructSize;
    uint8_t EnReceivePasswd[3];
    uint8_t StreamType;
    EmailTexts<128> texts;
    uint32_t Port;
    uint8_t EmailSwitch;
    uint8_t SSLSwitch;
    uint8_t intervaltime;
    uint8_t reserved783;
    char username[128];
};
static_assert(sizeof(NewNetEmailRecord) == 912, "NewNetEmailRecord size");
static_assert(offsetof(NewNetEmailRecord, texts) == 8, "NewNetEmailRecord layout");
static_assert(offsetof(NewNetEmailRecord, Port) == 776, "NewNetEmailRecord layout");
static_assert(offsetof(NewNetEmailRecord, username) == 784, "NewNetEmailRecord layout");

// The address filter list (547): a device-level header and one entry per address.
struct IPFilterHeader
{
    uint32_t StructSize;
    uint8_t FilterSwitch;
    uint8_t reserved5[3];
};
static_assert(sizeof(IPFilterHeader) == 8, "IPFilterHeader size");

struct IPFilterEntry
{
    uint32_t StructSize;
    uint8_t reserved4[4];
    // An entry whose first byte is 0 is empty and ends the list shown.
    uint8_t IPAddr[4];
    uint8_t Enable;
    uint8_t reserved13[3];
};
static_assert(sizeof(IPFilterEntry) == 16, "IPFilterEntry size");
static_assert(offsetof(IPFilterEntry, Enable) == 12, "IPFilterEntry layout");

// Black and white lists of address ranges (863).
struct IPFilterRange
{
    uint8_t StartIPAddress[16];
    uint8_t EndIPAddress[16];
    uint8_t IPType;
    uint8_t reserved33[7];
};
static_assert(sizeof(IPFilterRange) == 40, "IPFilterRange size");

struct IPFilterListRecord
{
    uint32_t StructSize;
    uint8_t EnableIPFilter;
    uint8_t ChooseIPFilter;
    uint8_t RestrictedType;
    uint8_t reserved7;
    uint32_t BlacklistCount;
    uint32_t WhitelistCount;
    IPFilterRange Blacklist[64];
    IPFilterRange Whitelist[64];
};
static_assert(sizeof(IPFilterListRecord) == 5136, "IPFilterListRecord size");
static_assert(offsetof(IPFilterListRecord, Blacklist) == 16, "IPFilterListRecord layout");
static_assert(offsetof(IPFilterListRecord, Whitelist) == 2576, "IPFilterListRecord layout");

// Up to 16 filter rows of 8 address bytes and a type (809).
struct NetFilterRecord
{
    static constexpr int RowCapacity = 16;
    uint32_t StructSize;
    int32_t RowNum;
    uint8_t rows[RowCapacity][16]; // bytes 0..7 of each row are its address
    uint8_t Type[RowCapacity];
    uint8_t FilterEnable;
    uint8_t FilterMode;
    uint8_t reserved282[22];
};
static_assert(sizeof(NetFilterRecord) == 304, "NetFilterRecord size");
static_assert(offsetof(NetFilterRecord, Type) == 264, "NetFilterRecord layout");
static_assert(offsetof(NetFilterRecord, FilterEnable) == 280, "NetFilterRecord layout");
