#pragma once

#include <QWidget>

class DeviceIteminfo;
class QLabel;

// The native parameter window of ONVIF devices; for now it names the device
// it is bound to.
class ktRemoteParameterSetting : public QWidget
{
    Q_OBJECT
public:
    explicit ktRemoteParameterSetting(QWidget *parent = nullptr);

    void setDevice(DeviceIteminfo *device);
    DeviceIteminfo *device() const { return m_device; }
    QString deviceText() const;

signals:
    void onvifParamClose();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    DeviceIteminfo *m_device = nullptr;
    QLabel *m_deviceLabel = nullptr;
};
