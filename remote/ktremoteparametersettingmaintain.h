#pragma once

#include <QTimer>
#include <QWidget>

class DeviceIteminfo;
class KTHttp;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The Maintenance tab of the ONVIF parameter window: factory restore, reboot
// and firmware upgrade, each confirmed with the device password. The window
// sends the requests; this page uploads the firmware to the address the
// device names and counts the restart down while the window is locked.
class ktRemoteParameterSettingMaintain : public QWidget
{
    Q_OBJECT
public:
    explicit ktRemoteParameterSettingMaintain(QWidget *parent = nullptr);
    ~ktRemoteParameterSettingMaintain() override;

    void setDevice(DeviceIteminfo *device);

    // Called by the window: the "Upgrade" section named where to post the
    // firmware; a "Reboot" write succeeded; the device cannot be upgraded.
    void startUpload(const QString &url);
    void startRestartCountdown();
    void showUnsupported();

signals:
    void restoreSig();
    void rebootSig();
    void upgradeSig();
    void disablebtn(bool b);

public slots:
    void httpRespSlot(int ret);

private slots:
    void onRestoreClicked();
    void onRebootClicked();
    void onOpenFileClicked();
    void onUpgradeClicked();
};
