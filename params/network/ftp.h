#pragma once

#include "params/connectionstate.h"
#include "params/cparambase.h"
#include "params/platform/platformrecords.h"

#include <json/value.h>

#include <string>
#include <vector>

// FTP upload settings (message and parameter 549): the server and a second
// server, login, port, path and file naming, the encryption mode with
// certificate and private key, the picture and video upload options and a
// normal-video switch per channel, in the device record; the request type
// mask in one channel record. One object both ways. A set without
// "FileName", "FileMode" or "PhotoSize" keeps what the device holds.
class FTP : public CParamBase
{
public:
    FTP();
    ~FTP() override;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

    // `channel` is null when the device delivered no channel record.
    static Json::Value recordToJson(const FtpDeviceRecord &device, const FtpChannelRecord *channel);
    // False when the object holds a value of the wrong kind.
    static bool writeRecord(const Json::Value &object, FtpDeviceRecord *device, FtpChannelRecord *channel);

private:
    static constexpr int32_t paramId = 549;

    struct State
    {
        bool valid = false;
        FtpDeviceRecord device{};
        // The last channel record the get delivered (none or one).
        std::vector<FtpChannelRecord> channel;
    };
    ConnectionState<State> m_state{this};
};
