#pragma once

#include "params/devicerecordpage.h"

#include <cstddef>
#include <cstdint>

// The report server record (parameter 810, 160 bytes): up to two servers the
// device reports to, the report type and period, and the switch.
struct Brand068ReportRecord
{
    uint32_t StructSize;
    char ReportIpAddr1[64];
    char ReportIpAddr2[64];
    uint32_t Port1;
    uint32_t Port2;
    uint32_t ReportTypeMask;
    uint32_t ReportType;
    uint8_t ReportPeriod;
    int8_t EnableReport;
    uint8_t reserved150[10];
};
static_assert(sizeof(Brand068ReportRecord) == 160, "Brand068ReportRecord size");
static_assert(offsetof(Brand068ReportRecord, ReportIpAddr1) == 4 && offsetof(Brand068ReportRecord, ReportIpAddr2) == 68
                  && offsetof(Brand068ReportRecord, Port1) == 132 && offsetof(Brand068ReportRecord, Port2) == 136
                  && offsetof(Brand068ReportRecord, ReportTypeMask) == 140
                  && offsetof(Brand068ReportRecord, ReportType) == 144
                  && offsetof(Brand068ReportRecord, ReportPeriod) == 148
                  && offsetof(Brand068ReportRecord, EnableReport) == 149,
              "Brand068ReportRecord layout");

// Parameter page of the report servers (message and parameter 810). One JSON
// object; the get always reads the current values, also for a default
// request. "ReportTypeMask" (the report types the device offers) is read
// only and goes back as the last get on the connection read it.
class Brand068Report : public DeviceRecordPage<Brand068ReportRecord, Brand068Report>
{
public:
    static constexpr int32_t paramId = 810;

    Brand068Report();
    ~Brand068Report() override;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

    static Json::Value recordToJson(const Brand068ReportRecord &record);
    static bool writeRecord(const Json::Value &object, Brand068ReportRecord *record);
};
