#pragma once

#include "params/ai/analysisrecords.h"
#include "params/alarmrecordpage.h"

#include <json/value.h>

#include <cstddef>
#include <cstdint>
#include <string>

// A line-crossing or zone rule of a channel (parameters 566 and 703, 424
// bytes): the analysis linkage, the rule with its 32 lines, the extra record
// channels and the output groups.
struct PerimeterRuleRecord
{
    uint32_t StructSize;
    uint32_t channelWord;
    AnalysisLinkage linkage;
    uint8_t RuleSwitch;
    uint8_t RuleType;
    uint8_t LineTwoWay;
    uint8_t RuleScene;
    uint8_t Sensitive;
    uint8_t NewRuleType;
    int8_t AIChannel;
    uint8_t reserved31;
    AnalysisRect RuleLine[32];
    uint32_t RecordChannel_EX[8];
    uint8_t DrawLineEnable;
    uint8_t FtpLink;
    uint8_t sendToFTP;
    uint8_t IVALines;
    uint8_t PushSwitch;
    uint8_t FtpVideoLink;
    uint8_t CloudPicUpload;
    uint8_t CloudVideoUpload;
    uint8_t AlarmOutManagerEx[3][32];
};
static_assert(sizeof(PerimeterRuleRecord) == 424, "PerimeterRuleRecord size");
static_assert(offsetof(PerimeterRuleRecord, RuleSwitch) == 24, "PerimeterRuleRecord layout");
static_assert(offsetof(PerimeterRuleRecord, AIChannel) == 30, "PerimeterRuleRecord layout");
static_assert(offsetof(PerimeterRuleRecord, RuleLine) == 32, "PerimeterRuleRecord layout");
static_assert(offsetof(PerimeterRuleRecord, RecordChannel_EX) == 288, "PerimeterRuleRecord layout");
static_assert(offsetof(PerimeterRuleRecord, DrawLineEnable) == 320, "PerimeterRuleRecord layout");
static_assert(offsetof(PerimeterRuleRecord, AlarmOutManagerEx) == 328, "PerimeterRuleRecord layout");

// The line-crossing page (message and parameter 566): every channel's rule,
// read (current or default values) and written as a list. The zone page
// (PerimeterZone, 703) is the same on its own parameter.
class PerimeterLine : public AlarmRecordPage<PerimeterRuleRecord, PerimeterLine>
{
public:
    PerimeterLine();
    ~PerimeterLine() override;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

    static Json::Value recordToJson(const PerimeterRuleRecord &record, int ch, int alarmOutCount);
    // False when the element holds a member of the wrong kind.
    static bool writeRecord(const Json::Value &element, int alarmOutCount, PerimeterRuleRecord *record);

private:
    static constexpr int32_t paramId = 566;
};
