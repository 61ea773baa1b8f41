#pragma once

#include "params/cparambase.h"

#include <cstddef>
#include <cstdint>

// The daylight saving block of the system time record, with the device's
// own date and time (44 bytes).
struct DstBlock
{
    uint32_t StructSize;
    uint16_t Year;
    uint8_t Month;
    uint8_t Day;
    uint8_t Hour;
    uint8_t Minute;
    uint8_t Second;
    uint8_t reserved11;
    uint8_t TimeMode;
    uint8_t DateMode;
    uint8_t Dst;
    uint8_t Offset;
    uint8_t DstMode;
    uint8_t StartMonth;
    uint8_t StartWeek;
    uint8_t StartWeekDay;
    uint8_t EndMonth;
    uint8_t EndWeek;
    uint8_t EndWeekDay;
    uint8_t StartSecond;
    uint8_t EndSecond;
    uint8_t reserved25[3];
    uint8_t StartDate[3];
    uint8_t reserved31;
    uint8_t StartHour[3];
    uint8_t reserved35;
    uint8_t EndDate[3];
    uint8_t reserved39;
    uint8_t EndHour[3];
    uint8_t reserved43;
};
static_assert(sizeof(DstBlock) == 44, "DstBlock size");
static_assert(offsetof(DstBlock, Year) == 4 && offsetof(DstBlock, StartDate) == 28
                  && offsetof(DstBlock, EndHour) == 40,
              "DstBlock layout");

// The NTP block of the system time record (20 bytes).
struct NtpBlock
{
    uint32_t StructSize;
    uint8_t NtpIPAddr;
    uint8_t reserved5[3];
    uint8_t UseNtp;
    uint8_t TimeZone;
    uint8_t reserved10[6];
    uint32_t SyncPeriod;
};
static_assert(sizeof(NtpBlock) == 20, "NtpBlock size");

// The device's general system settings (parameter 524, 292 bytes), exactly
// as KTNet64 exchanges it: little-endian, packed at these offsets.
struct SysTimeRecord
{
    uint32_t StructSize;
    DstBlock DSTSet;
    NtpBlock NtpSet;
    uint32_t LanguageMask;
    uint8_t Language;
    uint8_t VideoFormat;
    uint8_t AutoLogout;
    uint8_t reserved75;
    uint8_t DateMode;
    uint8_t TimeMode;
    uint8_t reserved78;
    uint8_t ShowWizard;
    uint8_t hybirdEnable;
    uint8_t vgaresolution;
    uint8_t bIEChangeTime;
    uint8_t PageBit;
    uint32_t ExtendLanguageMask;
    char NtpServAddr[64];
    uint16_t TimeZone_EX;
    uint8_t WaterMark;
    uint8_t FishOrFace;
    uint32_t ClientAutoLogoutTime;
    uint32_t SiteNumber;
    char ServiceUrl[128];
};
static_assert(sizeof(SysTimeRecord) == 292, "SysTimeRecord size");
static_assert(offsetof(SysTimeRecord, NtpSet) == 48 && offsetof(SysTimeRecord, LanguageMask) == 68
                  && offsetof(SysTimeRecord, NtpServAddr) == 88 && offsetof(SysTimeRecord, TimeZone_EX) == 152
                  && offsetof(SysTimeRecord, ServiceUrl) == 164,
              "SysTimeRecord layout");

// Parameter page of the system time (message 524): the device's clock, its
// daylight saving and NTP rules and its general display settings. Reading
// only, so far; a write answers as not offered (0).
class SysParamDst : public CParamBase
{
public:
    static constexpr int32_t paramId = 524;

    SysParamDst();
    ~SysParamDst() override;

    std::string getParam(bool useDefault) override;

    // The record as the page shows it.
    static Json::Value recordToJson(const SysTimeRecord &record);

private:
    SysTimeRecord m_record{};
};
