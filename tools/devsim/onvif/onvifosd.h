#pragma once

#include "onvifdevice.h"

#include <QList>
#include <QObject>
#include <QString>

class SimDevice;
class SoapMessage;

// The OSDs of devsim's ONVIF camera: per video source configuration a text
// with the channel's name and a date and time, each at a position of its
// own. SetOSD changes them for this device until devsim stops; a new name
// text becomes the channel's name.
class OnvifOsd : public QObject
{
public:
    explicit OnvifOsd(SimDevice *device);

    // True for GetOSDs, GetOSD, SetOSD and GetOSDOptions.
    bool handles(const QString &operation) const;
    OnvifDevice::Answer operation(const SoapMessage &message, const QString &operation);

    static const QStringList &dateFormats();
    static const QStringList &timeFormats();

private:
    struct Osd
    {
        QString token;
        int channel = 0;       // from 1
        bool dateTime = false; // else the name text
        QString positionType = QStringLiteral("Custom");
        double x = 0;
        double y = 0;
        QString textType;      // Plain, Date, Time or DateAndTime
        QString text;
        QString dateFormat;
        QString timeFormat;
    };

    void makeFactoryOsds();
    QString osdXml(const Osd &osd, const QString &element) const;
    OnvifDevice::Answer setOsd(const SoapMessage &message);

    SimDevice *m_device;
    QList<Osd> m_osds;
};
