#pragma once

#include <QByteArray>
#include <QTimer>
#include <QWidget>

#include <functional>

class DeviceIteminfo;
class KTHttp;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class ktVerifyPassWord;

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

    // Answers the password confirmation in place of its modal dialog (tests).
    using ConfirmRunner = std::function<void(ktVerifyPassWord *confirmation)>;
    void setConfirmRunner(const ConfirmRunner &runner) { m_confirm = runner; }
    // Returns the firmware file the operator picked, empty when none.
    using FileChooser = std::function<QString()>;
    void setFileChooser(const FileChooser &chooser) { m_chooseFile = chooser; }
    // The intervals of the progress animation (100 ms) and of the restart
    // countdown (1000 ms); tests shorten them.
    void setTimerIntervals(int progressMs, int countdownMs);

    // What the next upload posts: the file read whole when the upgrade was
    // last confirmed; empty when no confirmed firmware waits.
    QByteArray firmwareData() const { return m_firmwareConfirmed ? m_firmwareData : QByteArray(); }

signals:
    void restoreSig();
    void rebootSig();
    void upgradeSig();
    void disablebtn(bool b);

public slots:
    void httpRespSlot(int ret);

    // One step of the progress animation and of the restart countdown; the
    // two timers call them.
    void onProgressTick();
    void onCountdownTick();

private slots:
    void onRestoreClicked();
    void onRebootClicked();
    void onOpenFileClicked();
    void onUpgradeClicked();

private:
    void buildForm();
    bool confirmPassword() const;
    // Reads the whole named file into the firmware members; false, with the
    // firmware emptied, when it cannot be read whole or is empty.
    bool loadFirmware(const QString &path);
    void setControlsLocked(bool locked);
    void showRestartBox(bool shown);

    DeviceIteminfo *m_device = nullptr;
    KTHttp *m_uploader = nullptr;
    QString m_firmwarePath;
    QByteArray m_firmwareData;
    qint64 m_firmwareSize = 0;
    // Set when an upgrade was confirmed and its file read; the upload it
    // starts takes it.
    bool m_firmwareConfirmed = false;
    QTimer *m_progressTimer = nullptr;
    QTimer *m_countdownTimer = nullptr;
    int m_progressValue = 1;
    int m_countdownSeconds = 30;
    ConfirmRunner m_confirm;
    FileChooser m_chooseFile;

    QGroupBox *groupBox_2 = nullptr;
    QPushButton *m_pBtnRestore = nullptr;
    QPushButton *m_pBtnReboot = nullptr;
    QGroupBox *groupBox = nullptr;
    QLabel *m_pLabUpgradeFile = nullptr;
    QLineEdit *m_pLinePath = nullptr;
    QPushButton *m_pBtnOpenFile = nullptr;
    QLabel *m_pLabUpgrade = nullptr;
    QProgressBar *m_pPgBar = nullptr;
    QPushButton *m_pBtnUpgrade = nullptr;
    QGroupBox *groupBox_3 = nullptr;
    QLabel *m_pLabRestart = nullptr;
    QLabel *m_pLabCountdown = nullptr;
    QLabel *m_pLabInformation = nullptr;
};
