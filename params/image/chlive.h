#pragma once

#include "params/alarmrecordpage.h"
#include "params/image/channelrecords.h"

#include <json/value.h>

#include <string>

// What each channel's picture shows on screen (message and parameter 573):
// the channel name and its second and long forms, date and time with their
// formats, the places of each overlay, 11 plus 9 lines of free text, the
// watermark, the channel alarm mark, colours and display switches.
//
// Type 1000 (and 1200) reads every channel as a JSON array; a channel type
// (0..254) refreshes that one channel of the last full read on the same
// connection and answers its object; type 2000 writes element j into the
// record of channel j as that connection read it and sends them all. A set
// writes every key it knows (an absent one as 0 or an empty text) except
// "ShowLiveFpsFlag", "signalStrength", "ChnAlarmPosX", "ChnAlarmPosY" and
// "ShowChnAlarmFlag", which keep their bytes unless the element names them.
class ChLive : public AlarmRecordPage<ChLiveRecord, ChLive>
{
public:
    static constexpr int32_t paramId = 573;
    static constexpr uint8_t longNameFlag = 0xA5;

    ChLive();
    ~ChLive() override;

    std::string getParam(bool useDefault) override;
    std::string getChannelParam(int channel) override;
    int setParam(std::string json) override;

    static Json::Value recordToJson(const ChLiveRecord &record, int ch, int alarmOutCount = 0);
    // False when the element holds a value of the wrong kind (record untouched).
    static bool writeRecord(const Json::Value &element, int alarmOutCount, ChLiveRecord *record);
};
