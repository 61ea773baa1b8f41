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

// A text the device sent as UTF-8, made valid UTF-8: bytes that are not part
// of a valid UTF-8 sequence are taken as Latin-1 characters.
std::string deviceTextUtf8(const std::string &bytes);

// One channel of the channel status report.
Json::Value channelInfoObject(const ChannelInfoRecord &channel);
