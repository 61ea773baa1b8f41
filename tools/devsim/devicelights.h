#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <string>

class SimDevice;
struct SimDeviceConfig;
namespace devsim {
struct ParamRecordsMessage;
}

// A device's floodlight, siren and red-blue light per channel and its USB
// mobile-device switch (configuration key "lights"). The switches and the
// floodlight level live in the channel records of parameter 715, so the HTTP
// paths and the parameter page show one state; the siren volume and whether
// a level may be set come from the configuration.
namespace DeviceLights {

constexpr int kParamId = 715;

// The 64-byte records of parameter 715, one per channel, from "lights".
QList<QByteArray> paramRecords(const SimDeviceConfig &config);
// Each record of a set goes to the channel its channel word names.
void placeBySelector(devsim::ParamRecordsMessage &set);

// "/API/PreviewChannel/Floodlight2AudioAlarm/Get" and "/Set"; false for
// another path.
bool answerHttp(SimDevice *device, const QByteArray &path, const QByteArray &body, int &status, QByteArray &reply);

// The JSON parameter requests "getMobileDevInfo" and "setMobileDevInfo";
// false for any other request text.
bool answerJsonParam(SimDevice *device, const std::string &text, bool set, std::string &reply);

// The control command "lights"; false when name is not it.
bool controlCommand(SimDevice *device, const QString &name, const QJsonObject &command, QJsonObject &reply);

} // namespace DeviceLights
