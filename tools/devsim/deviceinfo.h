#pragma once

#include "simchannelstate.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>

struct SimDeviceConfig;

// The device information a device hands out after login, as a JSON object
// whose keys are the field names of the network library's device
// information record. The configuration's "capabilities" are laid over it.
QJsonObject deviceInfoFields(const SimDeviceConfig &config, bool userIsAdmin);

// The device-information text of the login reply of a device with an HTTP
// side: {"data": {"dev_type", "device_type", "mac_addr", "talkback", ...}},
// the configuration's "device_info" laid over the defaults. "dev_type" is
// written from its 64-bit value, so every digit survives.
QByteArray loginDeviceInfoText(const SimDeviceConfig &config);

// The channel-information text of that login reply: {"result": "success",
// "data": {"channel_param": {"items": [{"channel", "connect_status",
// "ability"}, ...]}}}, one item per channel, the configuration's
// "channel_info" entries laid over the defaults in channel order; a channel
// whose connect state has changed since the start reports the state it has.
QByteArray loginChannelInfoText(const SimDeviceConfig &config, const QList<SimChannelState> &states);

// The channels as the device starts: connect state and abilities from
// "channel_info", names from "channel_names" (else their OSD keys).
QList<SimChannelState> initialChannelStates(const SimDeviceConfig &config);

// Whether a channel (index from 0) is a fisheye camera: its "channel_info"
// entry says "fisheye": true or lists a "Fisheye" ability. Its pictures are a
// fisheye lens's, its media frames carry the fisheye flag, its abilities the
// fisheye bit (19) and a camera's device information "isFishEye" 1.
bool channelIsFisheye(const SimDeviceConfig &config, int index);

// The key of a channel in the device's OSD settings, as the client names it
// by default: "CH<n>" for recorders and analog channels, "IP_CH<n>" for the
// IP channels of other devices (n counted from 1).
QString osdChannelKey(const SimDeviceConfig &config, int index);
