#pragma once

#include <QWidget>

// A managed switch's "Device Status" page: device status, port status, port
// statistics and PoE port status, refreshed on a timer.
class KTDeviceStatusPage : public QWidget
{
    Q_OBJECT

public:
    explicit KTDeviceStatusPage(QObject *device, QWidget *parent = nullptr);
    ~KTDeviceStatusPage() override;
};
