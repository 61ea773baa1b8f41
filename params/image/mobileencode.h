#pragma once

// Parameter page of the mobile-stream video encoder of every channel. Devices
// whose page-control word has bit 4 set keep it as 160-byte area records
// (parameter 704, current values only), the others as 132-byte stream records
// (parameter 572). A set writes the kind the last get of that device read.

#include "params/connectionstate.h"
#include "params/cparambase.h"
#include "params/image/encoderecords.h"

#include <string>
#include <vector>

class MobileEncode : public CParamBase
{
public:
    static constexpr int32_t streamParamId = 572;
    static constexpr int32_t areaParamId = 704;

    MobileEncode();
    ~MobileEncode() override;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

private:
    struct DeviceRecords
    {
        std::vector<StreamEncodeRecord> streams;
        std::vector<MobileAreaEncodeRecord> areas;
        uint32_t mode = 0;      // 0: parameter 572, 1: parameter 704
    };

    ConnectionState<DeviceRecords> m_records{this};
};
