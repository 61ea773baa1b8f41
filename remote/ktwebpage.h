#pragma once

#include <QWidget>

class DeviceIteminfo;

// The host of a device's web pages (device-login mode).
class ktWebPage : public QWidget
{
    Q_OBJECT
public:
    explicit ktWebPage(QWidget *parent = nullptr);

    void setDevice(DeviceIteminfo *device);
    void startPage(int mode, const QString &brandIdentity, const QString &language, int clientType);
    void stopPendingRequest();
    void suspendStreams(bool hidden);

    DeviceIteminfo *device() const { return m_device; }
    bool areStreamsSuspended() const { return m_streamsSuspended; }

public slots:
    void SendChangeSize(int width, int height);

private:
    DeviceIteminfo *m_device = nullptr;
    bool m_streamsSuspended = false;
};
