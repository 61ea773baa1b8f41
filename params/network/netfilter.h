#pragma once

#include "params/devicerecordpage.h"
#include "params/network/networkrecords.h"

#include <json/value.h>

#include <string>

// Address filter rows (message and parameter 809): up to 16 rows of 8
// address bytes and a type, the filter switch and mode. Gets always read the
// current values. The record has room for 16 rows: a device count above it
// shows 16 rows, and rows of a set beyond them are ignored. A set stores its
// number of rows; the rows beyond keep what the device holds.
class NetFilter : public DeviceRecordPage<NetFilterRecord, NetFilter>
{
public:
    NetFilter();
    ~NetFilter() override;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

    static Json::Value recordToJson(const NetFilterRecord &record);
    // False when the object holds a value of the wrong kind.
    static bool writeRecord(const Json::Value &object, NetFilterRecord *record);

private:
    static constexpr int32_t paramId = 809;
};
