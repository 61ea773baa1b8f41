#pragma once

#include "onvifdevice.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

class SimDevice;
class SoapMessage;

// The PTZ service and the focus of the imaging service of devsim's ONVIF
// camera. Presets are kept per channel (the main and sub profile of a
// channel share them), starting from a few factory presets; every request
// the device accepted goes into the PTZ log that "ptz_log" reads.
class OnvifPtz : public QObject
{
public:
    static constexpr int kMaxPresets = 64;
    static constexpr int kMaxPresetName = 64;
    static constexpr int kFactoryPresets = 3;

    explicit OnvifPtz(SimDevice *device);

    OnvifDevice::Answer ptzOperation(const SoapMessage &message, const QString &operation);
    OnvifDevice::Answer imagingOperation(const SoapMessage &message, const QString &operation);

    QJsonArray log() const { return m_log; }
    void clearLog() { m_log = QJsonArray(); }

private:
    struct Preset
    {
        QString token;
        QString name;
    };

    QList<Preset> &presetsOf(int channel);
    void append(const QJsonObject &entry);
    OnvifDevice::Answer setPreset(const SoapMessage &message, const QString &profile, int channel);

    SimDevice *m_device;
    QHash<int, QList<Preset>> m_presets; // by channel, from 1
    QHash<int, bool> m_focusMoving;      // by channel
    QJsonArray m_log;
};
