#pragma once

// The records of the system pages: system information (502) with the P2P
// information (803), disks (503), serial port (504), automatic maintenance
// (525) and the system id (558). Little-endian, packed at the offsets asserted below;
// reserved bytes go back to the device as they were read.

#include <cstddef>
#include <cstdint>

struct SysInfoRecord
{
    uint32_t StructSize;
    char DeviceName[36];
    uint32_t DeviceID;
    uint8_t TvSystem;
    char DeviceType[36];
    char MacAddr[36];
    char SoftwareVer[36];
    char HardwareVer[36];
    char IEVer[36];
    char IpAddr[19];
    uint32_t MobilePort;
    uint32_t Port;
    uint32_t WebPort;
    char DdnsHostStatus[35];
    uint8_t IsBRAND_232DDNS;
    char HddStatus[36];
    char P2pKeyID[12];
    char P2pUID[45];
    char AgentVer[16];
    char DongleVer[32];
    char SerialNumber[17];
    uint8_t DdnsEnabled;
    uint8_t DhcpEnabled;
    uint8_t UpnpEnabled;
    char WifiIPAddr[16];
    uint8_t EnableWifi;
    uint8_t UseIPV6;
    uint8_t P2PSwitchFlag;
    uint8_t DrivesNumber;
    char DomainName[36];
    char AgentType[8];
    char SerialNumberEX[32];
    char WifiVer[36];
    char NetMask[16];
    uint8_t GateWay[4];
    uint8_t reserved605[12];
    char IPv6Addr[43];
    uint32_t ClientExtPort;
    uint32_t WebExtPort;
    uint32_t MobileExtPort;
    uint8_t reserved672[3];
    uint8_t PageBit;
    char UseUPNP[16];
    uint32_t HttpsIntPort;
    uint32_t HttpsExtPort;
};
static_assert(sizeof(SysInfoRecord) == 700, "SysInfoRecord size");
static_assert(offsetof(SysInfoRecord, DeviceName) == 4 && offsetof(SysInfoRecord, DeviceID) == 40
                  && offsetof(SysInfoRecord, TvSystem) == 44 && offsetof(SysInfoRecord, DeviceType) == 45
                  && offsetof(SysInfoRecord, MacAddr) == 81 && offsetof(SysInfoRecord, SoftwareVer) == 117
                  && offsetof(SysInfoRecord, HardwareVer) == 153 && offsetof(SysInfoRecord, IEVer) == 189
                  && offsetof(SysInfoRecord, IpAddr) == 225 && offsetof(SysInfoRecord, MobilePort) == 244
                  && offsetof(SysInfoRecord, Port) == 248 && offsetof(SysInfoRecord, WebPort) == 252
                  && offsetof(SysInfoRecord, DdnsHostStatus) == 256 && offsetof(SysInfoRecord, IsBRAND_232DDNS) == 291
                  && offsetof(SysInfoRecord, HddStatus) == 292 && offsetof(SysInfoRecord, P2pKeyID) == 328
                  && offsetof(SysInfoRecord, P2pUID) == 340 && offsetof(SysInfoRecord, AgentVer) == 385
                  && offsetof(SysInfoRecord, DongleVer) == 401 && offsetof(SysInfoRecord, SerialNumber) == 433
                  && offsetof(SysInfoRecord, DdnsEnabled) == 450 && offsetof(SysInfoRecord, WifiIPAddr) == 453
                  && offsetof(SysInfoRecord, EnableWifi) == 469 && offsetof(SysInfoRecord, DrivesNumber) == 472
                  && offsetof(SysInfoRecord, DomainName) == 473 && offsetof(SysInfoRecord, AgentType) == 509
                  && offsetof(SysInfoRecord, SerialNumberEX) == 517 && offsetof(SysInfoRecord, WifiVer) == 549
                  && offsetof(SysInfoRecord, NetMask) == 585 && offsetof(SysInfoRecord, GateWay) == 601
                  && offsetof(SysInfoRecord, IPv6Addr) == 617 && offsetof(SysInfoRecord, ClientExtPort) == 660
                  && offsetof(SysInfoRecord, MobileExtPort) == 668 && offsetof(SysInfoRecord, PageBit) == 675
                  && offsetof(SysInfoRecord, UseUPNP) == 676 && offsetof(SysInfoRecord, HttpsIntPort) == 692
                  && offsetof(SysInfoRecord, HttpsExtPort) == 696,
              "SysInfoRecord layout");

// The P2P id check covers this many bytes from the id's start.
constexpr std::size_t kP2pUidCheckedBytes = 40;

struct P2pInfoRecord
{
    uint32_t StructSize;
    uint8_t reserved4[4];
    char DeviceIDEx[32];
    char AFVersion[16];
    uint8_t P2PSwitch;
    char c0Model[15];
    char NVRVersion[64];
    char INTModelVersion[72];
};
static_assert(sizeof(P2pInfoRecord) == 208, "P2pInfoRecord size");
static_assert(offsetof(P2pInfoRecord, DeviceIDEx) == 8 && offsetof(P2pInfoRecord, AFVersion) == 40
                  && offsetof(P2pInfoRecord, P2PSwitch) == 56 && offsetof(P2pInfoRecord, c0Model) == 57
                  && offsetof(P2pInfoRecord, NVRVersion) == 72 && offsetof(P2pInfoRecord, INTModelVersion) == 136,
              "P2pInfoRecord layout");

// The common block of the disk page.
struct HddCommonRecord
{
    uint32_t StructSize;
    uint8_t OverWrite;
    uint8_t RecordState;
    uint8_t reserved6;
    uint8_t ESataRecEnable;
    uint8_t reserved8[520];
    char OverWriteList[24][16];
};
static_assert(sizeof(HddCommonRecord) == 912, "HddCommonRecord size");
static_assert(offsetof(HddCommonRecord, OverWrite) == 4 && offsetof(HddCommonRecord, RecordState) == 5
                  && offsetof(HddCommonRecord, ESataRecEnable) == 7 && offsetof(HddCommonRecord, OverWriteList) == 528,
              "HddCommonRecord layout");

// One disk, read only.
struct HddRecord
{
    uint8_t reserved0[8];
    uint32_t HddState;
    uint8_t reserved12[4];
    uint64_t HddTotalSize;
    uint64_t HddFreeSize;
    uint32_t HddFreeRecord;
    uint8_t reserved36[4];
    uint8_t HddType;
    uint8_t HddNo;
    uint8_t HddFreeRecord_Min;
    uint8_t reserved43[5];
};
static_assert(sizeof(HddRecord) == 48, "HddRecord size");
static_assert(offsetof(HddRecord, HddState) == 8 && offsetof(HddRecord, HddTotalSize) == 16
                  && offsetof(HddRecord, HddFreeSize) == 24 && offsetof(HddRecord, HddFreeRecord) == 32
                  && offsetof(HddRecord, HddType) == 40 && offsetof(HddRecord, HddNo) == 41
                  && offsetof(HddRecord, HddFreeRecord_Min) == 42,
              "HddRecord layout");

struct SysMaintainRecord
{
    uint32_t StructSize;
    uint8_t time_0;
    uint8_t time_1;
    uint8_t time_2;
    uint8_t reserved7;
    uint8_t automaintain;
    uint8_t maintainperiod1;
    uint8_t maintainperiod2;
    uint8_t defaultuserid;
    uint8_t EnabledUserList;
    uint8_t EnableUser;
    uint8_t TimeFormat;
    uint8_t reserved15;
    char UserName[7][32];
    uint8_t reserved240[32];
    uint8_t IRLed;
    uint8_t reserved273[127];
};
static_assert(sizeof(SysMaintainRecord) == 400, "SysMaintainRecord size");
static_assert(offsetof(SysMaintainRecord, time_0) == 4 && offsetof(SysMaintainRecord, automaintain) == 8
                  && offsetof(SysMaintainRecord, defaultuserid) == 11 && offsetof(SysMaintainRecord, TimeFormat) == 14
                  && offsetof(SysMaintainRecord, UserName) == 16 && offsetof(SysMaintainRecord, IRLed) == 272,
              "SysMaintainRecord layout");

struct SystemIdRecord
{
    uint32_t StructSize;
    uint32_t systemID;
    uint8_t reserved8[16];
};
static_assert(sizeof(SystemIdRecord) == 24 && offsetof(SystemIdRecord, systemID) == 4, "SystemIdRecord layout");

// The serial port's codes (the device's indexes, not rates or bit counts).
struct SerialRecord
{
    uint32_t StructSize;
    uint8_t Protocol;
    uint8_t Baudrate;
    uint8_t DataBit;
    uint8_t StopBit;
    uint8_t Check;
    uint8_t KbSwitch;
    uint8_t FlowCtrl;
    uint8_t reserved11;
};
static_assert(sizeof(SerialRecord) == 12 && offsetof(SerialRecord, Protocol) == 4
                  && offsetof(SerialRecord, FlowCtrl) == 10,
              "SerialRecord layout");
