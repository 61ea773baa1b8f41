#pragma once

#include "widgets/widget_dialogbase.h"

#include <QJsonObject>

class DeviceIteminfo;
class QTimer;

// One managed switch: type and address, PoE budget in use now and at peak,
// the front panel and the device on every port. Standalone it polls the
// switch itself; embedded in the port status page it shows what that page
// hands it.
class ktDevicedetails : public Widget_DialogBase
{
    Q_OBJECT

public:
    explicit ktDevicedetails(int standalone, QWidget *parent = nullptr);
    ~ktDevicedetails() override;

    // Binds the page to a switch's device entry; null does nothing.
    void getDevice(QObject *device);

public slots:
    // Asks the switch for its port status (request 159).
    void getDevicedetails();
    // Shows a port status reply.
    void AnalyseStatusInfo(int index, QJsonObject obj, int res);

private:
    bool m_Standalone = false;
    DeviceIteminfo *m_Device = nullptr;
    QTimer *m_RefreshTimer = nullptr;
};
