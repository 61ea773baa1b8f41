#pragma once

#include "params/ai/analysisrecords.h"
#include "params/alarmrecordpage.h"

#include <json/value.h>

#include <cstddef>
#include <cstdint>
#include <string>

// People counting across lines of a channel (parameter 707, 440 bytes): the
// analysis linkage, the rule, 32 counting lines and the output groups.
struct CrossCountingRecord
{
    uint32_t StructSize;
    uint32_t channelWord;
    AnalysisLinkage linkage;
    uint8_t RuleSwitch;
    uint8_t RuleScene;
    uint8_t Sensitive;
    uint8_t RuleType;
    uint8_t RuleTypeAdd;
    uint8_t DrawLineEnable;
    uint8_t sendToFTP;
    uint8_t FtpLink;
    AnalysisRect RuleLine[32];
    AlarmDetectOutputs outputs;
    uint8_t IVALines;
    uint8_t PushSwitch;
    uint8_t FtpVideoLink;
    uint8_t reserved419;
    uint8_t CloudPicUpload;
    uint8_t CloudVideoUpload;
    uint8_t reserved422[18];
};
static_assert(sizeof(CrossCountingRecord) == 440, "CrossCountingRecord size");
static_assert(offsetof(CrossCountingRecord, linkage) == 8, "CrossCountingRecord layout");
static_assert(offsetof(CrossCountingRecord, RuleSwitch) == 24, "CrossCountingRecord layout");
static_assert(offsetof(CrossCountingRecord, RuleLine) == 32, "CrossCountingRecord layout");
static_assert(offsetof(CrossCountingRecord, outputs) == 288, "CrossCountingRecord layout");
static_assert(offsetof(CrossCountingRecord, IVALines) == 416, "CrossCountingRecord layout");
static_assert(offsetof(CrossCountingRecord, CloudPicUpload) == 420, "CrossCountingRecord layout");

// The people counting page (message and parameter 707): every channel's
// record, read (current or default values) and written as a list.
class PeopleCrossCounting : public AlarmRecordPage<CrossCountingRecord, PeopleCrossCounting>
{
public:
    PeopleCrossCounting();
    ~PeopleCrossCounting() override;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

    static Json::Value recordToJson(const CrossCountingRecord &record, int ch, int alarmOutCount);
    // False when the element holds a member of the wrong kind.
    static bool writeRecord(const Json::Value &element, int alarmOutCount, CrossCountingRecord *record);

private:
    static constexpr int32_t paramId = 707;
};
