#pragma once

#include <QString>
#include <QWidget>

class DeviceIteminfo;

// The events of one switch: checked rows can be cleared.
class ktEventHandling : public QWidget
{
    Q_OBJECT

public:
    ktEventHandling(DeviceIteminfo *device, QString name, QWidget *parent = nullptr);
    ~ktEventHandling() override;
};
