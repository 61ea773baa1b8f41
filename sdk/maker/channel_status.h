#pragma once

// What a connection knows about each channel of its device: whether it is
// online and which alarms are active on it. The tables are updated from the
// device's messages (sdk/device_messages.h), from the device's own JSON
// messages and from the login's description texts, and after each change the
// whole table goes to the connection's message callback as one JSON array:
// "RODARIvadoDodaru" (alarm states), "RODARIvadoDodaruEx" (the same with the
// device's alarm-list answer), "KTSDKChannelStatus" (online true or false) and
// "KTSDKChannelStatusEx" (online codes; the entry of a channel whose code is
// not known yet is an object without "online").
//
// Every function here runs on the network library's callback thread (or in
// the login's status handling) with the connection's stateLock held; callers
// on other threads read the tables under the same lock.

#include <json/value.h>

#include <array>
#include <cstdint>

class wrapper_connection;

// Fields of one channel's entry of the alarm-state table.
enum ChannelAlarmField : int
{
    AlarmStateMotionSeen,
    AlarmStateIoSeen,
    AlarmStateRecordSeen,
    AlarmStateSmartSeen,
    AlarmStatePirSeen,
    AlarmStateRecord,
    AlarmStateMotion,
    AlarmStateIo,
    AlarmStateHdd,          // the device-wide disk state lives in channel 0's entry
    AlarmStateLensCover,
    AlarmStateSmart,
    AlarmStatePir,
    AlarmStateLcd,
    AlarmStatePid,
    AlarmStateSod,
    AlarmStateSmartLcd,
    AlarmStateSmartSod,
    AlarmStateSmartPid,
    AlarmStateSmartPd,
    AlarmStateSmartFd,
    AlarmStateSmartCc,
    AlarmStateFieldCount
};

class channel_status
{
public:
    static constexpr int kChannels = 256;

    // A channel as the device names it in its JSON messages, and its online
    // code: -1 not configured, 0 offline, 1 online, 3 asleep, 4 connecting.
    struct Identity
    {
        char text[16];
        int32_t online;
    };

    channel_status();

    // The online tables, identities, loss states and the channel count of the
    // device summary (a login clears them before reading the device).
    void clearOnlineTables();
    // The alarm-state table with its changed flag and record latches.
    void clearAlarmTable();

    // Sets a channel's online code and marks it learned. Every source of
    // online codes (the login's channel list, 611, 190, 189, the device's
    // alarm list) writes through here, so that each "KTSDKChannelStatusEx"
    // differs from the one before only in the channels its message named.
    void learnOnlineCode(int channel, int32_t code);

    std::array<int32_t, kChannels> onlineFlags;   // "KTSDKChannelStatus": 1 online
    // "KTSDKChannelStatusEx": 0, 1 or 3, or the code of a channel identity
    // (-1 not configured, 4 connecting) for devices that report through them.
    std::array<int32_t, kChannels> onlineCodes;
    // 1 once the channel's online code came from the device since the login;
    // a code never learned is reported as unknown, not as offline.
    std::array<uint8_t, kChannels> onlineKnown;
    std::array<int32_t, kChannels> lossStates;    // last video-loss state
    std::array<Identity, kChannels> identities;
    std::array<std::array<uint8_t, AlarmStateFieldCount>, kChannels> alarmStates;

    uint8_t changed = 0;
    uint8_t deviceClass = 0;
    uint8_t motionLatch = 0;
    uint8_t ioLatch = 0;
    uint8_t pirLatch = 0;

    // Channel count from the device summary (0..256); -1: the device
    // information's ChannelNum.
    int channelCount = -1;
};

// The connection's channel count: the device summary's, else ChannelNum.
int channelCountOf(const wrapper_connection &connection);

// Alarm-state update from a sent device-message report, then the
// "RODARIvadoDodaru" report when something changed.
void updateAlarmTable(wrapper_connection &connection, uint16_t code, const Json::Value &report);
// Online flags from messages 611 and 189, "KTSDKChannelStatus".
void reportRemoteChannelOnline(wrapper_connection &connection, uint16_t code, const uint8_t *data,
                               uint32_t length);
// Online codes from messages 611, 190 and 189, "KTSDKChannelStatusEx".
void reportChannelOnline(wrapper_connection &connection, uint16_t code, const Json::Value &report);
// The device's own JSON messages: 65500 device summary, 65501 channel
// parameters, 65502 alarm list. Text of length bytes, not terminated.
void handleJsonMessage(wrapper_connection &connection, uint16_t code, const char *text, uint32_t length);

// One state of a channel by alarm code (187 pir, 191 motion, 192 io, 207 lens
// cover, 212 record, 213 hdd, 215 lcd, 216 sod, 218 pid, 251 smart): 0 off, 2
// on while recording, else 1. Sets the changed flag.
void setAlarmState(wrapper_connection &connection, int channel, uint16_t code, bool on, bool recording);
// The six smart subtypes of a channel from the alarm type bits, each at the
// channel's "smart" value while that is not 0.
void setSmartSubtypes(wrapper_connection &connection, int channel, uint32_t alarmTypeBits);
// Online code of a channel from its state number (CurChnState, or the status
// of a device status report).
int32_t channelOnlineValue(const wrapper_connection &connection, int channel, int32_t state);
