#pragma once

#include <QWidget>

// The device management page: configured devices, LAN search and groups.
class KTEquipmentmanagement : public QWidget
{
    Q_OBJECT
public:
    explicit KTEquipmentmanagement(QWidget *parent = nullptr);

    void closeRemoteWindows();
    // At shutdown: the device dialogs opened from the device table close with
    // the program.
    void closeDeviceDialogs();
};
