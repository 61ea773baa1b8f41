#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <string>

class SimDevice;
struct SimDeviceConfig;

// What a device's web configuration pages reach besides the parameter pages:
// the IP-camera parameter blocks of the JSON page 429 ("getIpcParam",
// "setIpcParam"; configuration key "ipc_params") and the cloud certificate
// that simple command 216/824 carries.
namespace DeviceWebConfig {

constexpr quint32 kCertificateCommand = 216;
constexpr quint32 kCertificateSubCommand = 824;
constexpr int kCertificateRecordSize = 8304;
// The largest parameter block a channel keeps.
constexpr int kMaxIpcParamBytes = 4 * 1024 * 1024;

// Checks "ipc_params" of a device's configuration: {"<channel from 0>": hex}.
bool checkIpcParams(const QJsonObject &params, int channels, QString &error);

// "getIpcParam" and "setIpcParam" on the JSON page; false for any other text.
bool answerJsonParam(SimDevice *device, const std::string &text, std::string &reply);

// A simple command that carries a data block; false when the device refuses
// it (a certificate record of a wrong size). Commands it does not know are
// taken and only listed.
bool receiveDataCommand(SimDevice *device, quint32 command, quint32 subCommand, const QByteArray &data);

// The control commands "ipc_params" and "cloud_certificates"; false when
// name is neither.
bool controlCommand(SimDevice *device, const QString &name, const QJsonObject &command, QJsonObject &reply);

} // namespace DeviceWebConfig
