#pragma once

#include <QWidget>

// The device management page: configured devices, LAN search and groups.
class KTEquipmentmanagement : public QWidget
{
    Q_OBJECT
public:
    explicit KTEquipmentmanagement(QWidget *parent = nullptr);

    void closeRemoteWindows();
};
