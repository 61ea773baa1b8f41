#pragma once

#include <QLabel>
#include <QtGlobal>

class DeviceIteminfo;
class QAction;
class QEnterEvent;
class QEvent;
class QMouseEvent;
class ktPopMenuWidget;

// A clickable label that offers the online devices with face operations and
// face groups in a pop-up menu and reports the chosen one. It remembers
// nothing itself: every rebuild selects the device saved under
// "deviceid/sceneAttendance", which the owning screen writes.
class ktSelectDeviceLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ktSelectDeviceLabel(QWidget *parent = nullptr);
    ~ktSelectDeviceLabel() override;

    // The saved device when it still exists (online or not), else the first
    // listed device, else none.
    void selectSavedDevice();

    // Whether a device is offered: face operations, face groups and online.
    static bool isListed(const DeviceIteminfo *device);

    ktPopMenuWidget *popupMenu() const { return menu; }
    // The device reported last, found again by its id; null when none or
    // when it has been deleted since.
    DeviceIteminfo *currentDev() const;

public slots:
    // Reports the device of the triggering action.
    void actionTriggered();
    // Rebuilds the menu, selects the saved device again and reports the status.
    void updataDevLogin();

signals:
    // The chosen device, or null when none can be chosen.
    void setCurDevice(DeviceIteminfo *dev);
    void setCurDevStatus();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void fillMenu();
    void clearMenu();
    // The device an action stands for, found again by its id: a device
    // deleted since the menu was built is not found.
    DeviceIteminfo *deviceOf(const QAction *action) const;

    ktPopMenuWidget *menu = nullptr;
    // Kept by id: the session object goes when its device is deleted.
    qulonglong currentDevice = 0;
    bool hasCurrent = false;
};
