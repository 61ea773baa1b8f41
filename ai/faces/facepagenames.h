#pragma once

#include <QString>

class DeviceIteminfo;

// The names the face pages show a device's face groups and channels by. The
// device's numbers are its keys, never names for the operator.

// The device's own name for the group, else plain words with its number.
QString faceGroupName(const DeviceIteminfo *device, qint64 groupId);
// The channel's name in the device tree for a channel index from 0, else the
// channel word with its number.
QString faceChannelName(const DeviceIteminfo *device, int channelIndex);
