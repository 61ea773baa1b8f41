#pragma once

#include <QByteArray>
#include <QList>

class SimDevice;
struct SimDeviceConfig;

// A channel's picture colour (hue, brightness, contrast, saturation,
// sharpness) with its ranges and factory values: "/API/ChannelConfig/Color/
// Range", "/Get", "/Set" and "/Default", and parameter page 508.
namespace DeviceColour {

constexpr int kParamId = 508;

// The factory records of page 508, one per channel.
QList<QByteArray> paramRecords(const SimDeviceConfig &config);

// The four colour paths; false for another path.
bool answerHttp(SimDevice *device, const QByteArray &path, const QByteArray &body, int &status, QByteArray &reply);

} // namespace DeviceColour
