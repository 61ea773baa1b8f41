#pragma once

#include "params/alarmrecordpage.h"
#include "params/channelrecordpage.h"

#include <json/value.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The PTZ line settings of a channel (parameter 510 as the list read
// delivers it, 1300 bytes): protocol, baud rate, data and stop bits, parity,
// cruise switch, signal type and focus mode (bits 7-6 and 5 of byte 15) and
// the PTZ address.
struct PtzSerialRecord
{
    uint32_t StructSize;
    uint32_t channelWord;
    uint8_t Protocol;
    uint8_t Baudrate;
    uint8_t DataBit;
    uint8_t StopBit;
    uint8_t Check;
    uint8_t EnablePtzCruise;
    uint8_t reserved14;
    uint8_t signalFocus;
    int32_t Number;
    uint8_t reserved20[1280];
};
static_assert(sizeof(PtzSerialRecord) == 1300, "PtzSerialRecord size");
static_assert(offsetof(PtzSerialRecord, Protocol) == 8, "PtzSerialRecord layout");
static_assert(offsetof(PtzSerialRecord, EnablePtzCruise) == 13, "PtzSerialRecord layout");
static_assert(offsetof(PtzSerialRecord, signalFocus) == 15, "PtzSerialRecord layout");
static_assert(offsetof(PtzSerialRecord, Number) == 16, "PtzSerialRecord layout");

// One point of a cruise tour: preset, speed, dwell time, one spare byte.
struct PtzTourPoint
{
    uint8_t preset;
    uint8_t speed;
    uint8_t delay;
    uint8_t reservel;
};

// The cruise tours of one channel (parameter 510 as the one-channel read
// delivers it, 1300 bytes): 256 cruise times and eight tours of 32 points.
struct PtzCruiseRecord
{
    uint32_t StructSize;
    uint32_t channelWord;
    uint8_t reserved8[12];
    uint8_t ChnCruiseTime[256];
    PtzTourPoint Tour[8][32];
};
static_assert(sizeof(PtzCruiseRecord) == 1300, "PtzCruiseRecord size");
static_assert(offsetof(PtzCruiseRecord, ChnCruiseTime) == 20, "PtzCruiseRecord layout");
static_assert(offsetof(PtzCruiseRecord, Tour) == 276, "PtzCruiseRecord layout");

// The PTZ settings page (message and parameter 510): every channel's line
// settings, read (current or default values) and written as a list. A list
// in which two analogue channels with cruise on share a PTZ address is
// refused (5) unless the device's UI type is 50 or 52. By request type one
// channel's cruise tours are read and written; a tour write needs a read of
// the same channel on the same connection and sends that read's cruise times.
class SysParamPTZ : public ChannelRecordPage<AlarmRecordPage<PtzSerialRecord, SysParamPTZ>, PtzCruiseRecord>
{
public:
    SysParamPTZ();
    ~SysParamPTZ() override;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;
    std::string getChannelParam(int channel) override;
    int setChannelParam(int channel, std::string json) override;

    static Json::Value cruiseToJson(const PtzCruiseRecord &record);
    // The tours of "Tour"; false when a member has the wrong kind.
    static bool writeTours(const Json::Value &object, PtzCruiseRecord *record);

    static Json::Value recordToJson(const PtzSerialRecord &record, int ch, int alarmOutCount);
    // False when the element holds a member of the wrong kind.
    static bool writeRecord(const Json::Value &element, int alarmOutCount, PtzSerialRecord *record);

    // The number of channels whose address another analogue channel shares
    // (cruise on, address not 0), among the first `analogChannels` records.
    static int duplicateAddresses(const std::vector<PtzSerialRecord> &records, int analogChannels);
    static constexpr int duplicateAddressResult = 5;
    static int refuseSet(ParamConnection &connection, const std::vector<PtzSerialRecord> &records);

private:
    static constexpr int32_t paramId = 510;
};
