#pragma once

#include <QByteArray>
#include <QList>

class SimDevice;
struct SimDeviceConfig;
namespace devsim {
struct ParamRecordsMessage;
}

// A channel's picture colour (hue, brightness, contrast, saturation,
// sharpness) with its ranges and factory values: "/API/ChannelConfig/Color/
// Range", "/Get", "/Set" and "/Default", and parameter page 508. The values
// live in the channel records of page 508, so both roads show one state.
namespace DeviceColour {

constexpr int kParamId = 508;

// The factory records of page 508, one per channel.
QList<QByteArray> paramRecords(const SimDeviceConfig &config);

// A one-record set of page 508 goes to the channel its channel word names;
// one whose default-request byte asks for the factory colour becomes the channel's
// factory record. factory: the page's factory records.
void prepareSet(devsim::ParamRecordsMessage &set, const QList<QByteArray> &factory);

// The four colour paths; false for another path.
bool answerHttp(SimDevice *device, const QByteArray &path, const QByteArray &body, int &status, QByteArray &reply);

} // namespace DeviceColour
