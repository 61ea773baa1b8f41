#pragma once

#include <QByteArray>
#include <QList>

class SimDevice;
struct SimDeviceConfig;

// A channel's on-screen text (name, date and time, their places), kept per
// channel: "/API/ChannelConfig/OSD/Get" and "/Set", and parameter page 573.
namespace DeviceOsd {

constexpr int kParamId = 573;

// The factory records of page 573, one per channel.
QList<QByteArray> paramRecords(const SimDeviceConfig &config);

// "/API/ChannelConfig/OSD/Get" and "/Set"; false for another path.
bool answerHttp(SimDevice *device, const QByteArray &path, const QByteArray &body, int &status, QByteArray &reply);

} // namespace DeviceOsd
