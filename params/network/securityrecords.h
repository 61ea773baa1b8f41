#pragma once

// Records of the platform access (529), SNMP (825), VPN (872), HTTPS (822,
// 827) and certificate (823) pages, as the network library exchanges them
// (little-endian, packed). Texts are fixed-width and NUL-padded; a text of the
// full width has no NUL.

#include <cstddef>
#include <cstdint>

// Access to a management platform (529).
struct PlatformSetRecord
{
    uint32_t StructSize;
    char PlatPuid[36];
    char PlatAddr[36];
    uint32_t PlatPort;
    uint8_t PlatSelect;
    uint8_t PlatEnable;
    uint8_t PlatProtocol;
    uint8_t reserved83[5];
};
static_assert(sizeof(PlatformSetRecord) == 88, "PlatformSetRecord size");
static_assert(offsetof(PlatformSetRecord, PlatAddr) == 40, "PlatformSetRecord layout");
static_assert(offsetof(PlatformSetRecord, PlatPort) == 76, "PlatformSetRecord layout");
static_assert(offsetof(PlatformSetRecord, PlatSelect) == 80, "PlatformSetRecord layout");
static_assert(offsetof(PlatformSetRecord, PlatProtocol) == 82, "PlatformSetRecord layout");

// One SNMPv3 user of the SNMP record.
struct SnmpUser
{
    uint8_t Authentication;
    uint8_t EncryptedType;
    uint8_t reserved2[6];
    char Username[16];
    char AuthenticationPassword[16];
    char EncryptedPassword[16];
};
static_assert(sizeof(SnmpUser) == 56, "SnmpUser size");
static_assert(offsetof(SnmpUser, Username) == 8, "SnmpUser layout");
static_assert(offsetof(SnmpUser, AuthenticationPassword) == 24, "SnmpUser layout");
static_assert(offsetof(SnmpUser, EncryptedPassword) == 40, "SnmpUser layout");

// The SNMP agent (825).
struct SnmpRecord
{
    uint32_t StructSize;
    uint32_t SnmpPort;
    uint32_t Trapport;
    uint8_t SnmpEnable;
    uint8_t reserved13[68];
    uint8_t SnmpVersions;
    uint8_t Mac[6];
    char readcommunity[16];
    char writecommunity[16];
    char TrapIPAddr[32];
    char IpcIp[32];
    SnmpUser UserR;
    SnmpUser UserRW;
};
static_assert(sizeof(SnmpRecord) == 296, "SnmpRecord size");
static_assert(offsetof(SnmpRecord, SnmpEnable) == 12, "SnmpRecord layout");
static_assert(offsetof(SnmpRecord, SnmpVersions) == 81, "SnmpRecord layout");
static_assert(offsetof(SnmpRecord, Mac) == 82, "SnmpRecord layout");
static_assert(offsetof(SnmpRecord, readcommunity) == 88, "SnmpRecord layout");
static_assert(offsetof(SnmpRecord, writecommunity) == 104, "SnmpRecord layout");
static_assert(offsetof(SnmpRecord, TrapIPAddr) == 120, "SnmpRecord layout");
static_assert(offsetof(SnmpRecord, IpcIp) == 152, "SnmpRecord layout");
static_assert(offsetof(SnmpRecord, UserR) == 184, "SnmpRecord layout");
static_assert(offsetof(SnmpRecord, UserRW) == 240, "SnmpRecord layout");

// The VPN client (872).
struct NetVpnRecord
{
    uint32_t StructSize;
    uint8_t VpnSwitch;
    uint8_t VpnTlsKeySwitch;
    uint8_t VpnNetDev;
    uint8_t VpnProtocol;
    uint32_t VpnPort;
    uint8_t reserved12[4];
    char VpnServerIP[32];
    char VpnUserName[32];
    char VpnPassword[32];
    char VpnCipher[16];
    char VpnAddOptions[256];
    uint8_t VpnCompLzo;
    uint8_t reserved385[7];
};
static_assert(sizeof(NetVpnRecord) == 392, "NetVpnRecord size");
static_assert(offsetof(NetVpnRecord, VpnPort) == 8, "NetVpnRecord layout");
static_assert(offsetof(NetVpnRecord, VpnServerIP) == 16, "NetVpnRecord layout");
static_assert(offsetof(NetVpnRecord, VpnUserName) == 48, "NetVpnRecord layout");
static_assert(offsetof(NetVpnRecord, VpnPassword) == 80, "NetVpnRecord layout");
static_assert(offsetof(NetVpnRecord, VpnCipher) == 112, "NetVpnRecord layout");
static_assert(offsetof(NetVpnRecord, VpnAddOptions) == 128, "NetVpnRecord layout");
static_assert(offsetof(NetVpnRecord, VpnCompLzo) == 384, "NetVpnRecord layout");

// HTTPS switch, type and port (822).
struct SslRecord
{
    uint32_t StructSize;
    uint32_t HttpsType;
    uint8_t HttpsSwitch;
    uint8_t reserved9[3];
    uint32_t HttpsPort;
};
static_assert(sizeof(SslRecord) == 16, "SslRecord size");
static_assert(offsetof(SslRecord, HttpsSwitch) == 8, "SslRecord layout");
static_assert(offsetof(SslRecord, HttpsPort) == 12, "SslRecord layout");

// HTTPS switch and certificate state (827). As read, the two areas are texts;
// as written, FileSize holds the certificate's and the key's lengths (uint32
// each) and Filebuff the certificate's bytes directly followed by the key's.
struct SxhttpsRecord
{
    static constexpr uint32_t fileAreaSize = 10240;

    uint32_t StructSize;
    uint8_t HttpsEnable;
    uint8_t FileType;
    uint8_t FileExist;
    uint8_t reserved7[9];
    char FileSize[40];
    char Filebuff[fileAreaSize];
};
static_assert(sizeof(SxhttpsRecord) == 10296, "SxhttpsRecord size");
static_assert(offsetof(SxhttpsRecord, FileExist) == 6, "SxhttpsRecord layout");
static_assert(offsetof(SxhttpsRecord, FileSize) == 16, "SxhttpsRecord layout");
static_assert(offsetof(SxhttpsRecord, Filebuff) == 56, "SxhttpsRecord layout");

// A certificate to install on the device, or its removal (823).
struct CertificateRecord
{
    static constexpr uint32_t contentSize = 5120;

    uint32_t StructSize;
    int32_t CerType;
    uint8_t content[contentSize];
    uint32_t contentLength;
    uint8_t reserved5132[12];
};
static_assert(sizeof(CertificateRecord) == 5144, "CertificateRecord size");
static_assert(offsetof(CertificateRecord, content) == 8, "CertificateRecord layout");
static_assert(offsetof(CertificateRecord, contentLength) == 5128, "CertificateRecord layout");
