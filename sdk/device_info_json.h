#pragma once

// The "device_info" JSON of a logged-in device of the maker, made from the
// device information record the network library delivers at login and the
// device's own description kept in the last status report.

#include <json/value.h>

#include <string>

class QJsonObject;
struct DeviceInfoRecord;
struct ChannelInfoRecord;

// The device information text (jsoncpp stream writer, default settings).
std::string deviceInfoText(const DeviceInfoRecord &info, const QJsonObject &lastStatusReport);

// One channel of the channel status report.
Json::Value channelInfoObject(const ChannelInfoRecord &channel);
