#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <string>

class SimDevice;
struct SimDeviceConfig;

// A device's PTZ and motorised lens as the live page's panels reach them:
// the HTTP paths under "/API/PreviewChannel/PTZ/" (range, control, get,
// progress) and the asynchronous JSON auto-focus pages "getAfocusInfo" and
// "setAfocusInfo". What a channel offers comes from the device's "ptz_lens"
// configuration (docs/devsim "PTZ and lens"); the lens positions move with the
// client's commands, and a movement reports "isctl" after the configured
// number of progress polls. State is kept per device id for the run.
class DevicePtzLens
{
public:
    // The SDK side's focus page: one 32-byte record per channel with the
    // auto-focus, power and day/night focus modes, first from the channel's
    // "afocus" entry ("FocusMode", "PowerMode", "TDNAF"; default 3, 2, 1).
    // The page lives in the device's parameter store, apart from the
    // asynchronous JSON pages' state.
    static constexpr int kFocusParamId = 714;
    static QList<QByteArray> focusRecords(const SimDeviceConfig &config);

    // True when path is one of the PTZ paths; status and body are the answer.
    static bool handleHttp(SimDevice *device, const QByteArray &path, const QByteArray &body, int &status,
                           QByteArray &reply);
    // True when the JSON page text asks for or sets the auto-focus information;
    // reply is the device's answer text.
    static bool handleAfocusJson(SimDevice *device, const std::string &text, std::string &reply);
    // The control port's "http_ptz" command (docs/devsim/control-port.md); false for other names.
    static bool controlCommand(SimDevice *device, const QString &name, const QJsonObject &command,
                               QJsonObject &reply);
};
