#pragma once

#include "params/devicerecordpage.h"

#include <cstddef>
#include <cstdint>

// The automatic firmware upgrade record (parameter 556, 88 bytes).
struct AutoUpgradeRecord
{
    uint32_t StructSize;
    uint8_t AutoUpgradeEnable;
    uint8_t AutoUpgradePrompt;
    uint8_t reserved6[10];
    char DeviceType[36];
    char SoftwareVer[36];
};
static_assert(sizeof(AutoUpgradeRecord) == 88, "AutoUpgradeRecord size");
static_assert(offsetof(AutoUpgradeRecord, AutoUpgradeEnable) == 4 && offsetof(AutoUpgradeRecord, AutoUpgradePrompt) == 5
                  && offsetof(AutoUpgradeRecord, DeviceType) == 16 && offsetof(AutoUpgradeRecord, SoftwareVer) == 52,
              "AutoUpgradeRecord layout");

// Parameter page of the automatic upgrade (message and parameter 556): the
// upgrade switch and the prompt before upgrading, with the device type and
// software version beside them. One JSON object; a set writes only the two
// switches, the rest goes back as the last get on the connection read it.
class AutoUpgrade : public DeviceRecordPage<AutoUpgradeRecord, AutoUpgrade>
{
public:
    static constexpr int32_t paramId = 556;

    AutoUpgrade();
    ~AutoUpgrade() override;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

    static Json::Value recordToJson(const AutoUpgradeRecord &record);
    static bool writeRecord(const Json::Value &object, AutoUpgradeRecord *record);
};
