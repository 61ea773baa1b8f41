#pragma once

#include "widgets/dialogs/savefilequestion.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class ktVerifyPassWord;

// The "Management" tab of a switch's configuration window: restore factory
// settings, reboot, download the switch's log and upgrade its firmware from a
// "*.sw" file. Every operation is confirmed with the device password first.
// The page builds the bodies and holds the firmware; the window sends the
// requests, uploads the firmware and reports back. While the switch restarts
// the page locks its controls and asks the window to lock its navigation.
class ktRemoteSwitchSettingSysMain : public QWidget
{
    Q_OBJECT
public:
    explicit ktRemoteSwitchSettingSysMain(QWidget *parent = nullptr);

    // Runs the password confirmation modally; tests answer in place of the
    // operator. The page reads the confirmation's verified flag afterwards.
    using ConfirmRunner = std::function<void(ktVerifyPassWord *confirmation)>;
    void setConfirmRunner(const ConfirmRunner &runner) { m_confirm = runner; }
    // Returns the firmware file the operator picked, empty when none.
    using FileChooser = std::function<QString()>;
    void setFileChooser(const FileChooser &chooser) { m_chooseFile = chooser; }

    // Where a downloaded switch log is written. The save dialog and the
    // question asked before replacing a file the dialog did not show are
    // replaceable by tests; the question returns true when the file may go.
    using OverwriteQuestion = SaveFileQuestion::OverwriteQuestion;
    void setLogFileChooser(const FileChooser &chooser) { m_logFile.setChooser(chooser); }
    void setOverwriteQuestion(const OverwriteQuestion &question) { m_logFile.setQuestion(question); }
    // Asks for the log file; empty when cancelled or the replacement refused.
    QString chooseLogFile() const;
    // The file a chosen log path is written to: the file name is cut at its
    // first dot and ".txt" appended; dots of folders do not count.
    static QString logFilePath(const QString &chosen);

    void setPassword(const QString &password) { m_password = password; }
    void setRestartText(const QString &text);

    // The upload reply arrived: the switch restarts, counted down from 90.
    void upgradeSucceeded();
    // The token request or the upload failed or went unanswered: the page
    // unlocks and says so.
    void upgradeFailed();
    // The answer to a probe asked for by switchProbe while the restart is
    // counted down: answered false when the switch took no connection or did
    // not answer. Once the switch has been away, its first answer ends the
    // countdown at once; the countdown stays the longest wait.
    void switchProbed(bool answered);
    bool countingDown() const;

    // The firmware confirmed last; the window uploads exactly these bytes.
    QByteArray fileData() const { return m_fileData; }

    void setControlsDisabled(bool b);

public slots:
    void onRestoreClicked();
    void onRebootClicked();
    void onDownLoadLogClicked();
    void onOpenFileClicked();
    void onUpgradeClicked();

    // The timers' ticks; the timers call them every 500 ms and 1000 ms.
    void onProgressTick();
    void onCountdownTick();

signals:
    void restoreSig(QJsonObject obj);
    void rebootSig();
    void DownLoadLogSig();
    void upgradeSig(QJsonObject obj);
    void disablebtn(bool b);
    void loginDevice();
    // While the restart is counted down: ask the switch whether it answers
    // (switchProbed gives the outcome).
    void switchProbe();

private:
    void buildForm();
    bool confirmPassword();
    // Reads the whole named file into the firmware members; false, with the
    // firmware emptied, when it cannot be opened or read to its end.
    bool loadFirmware(const QString &path);
    void startCountdown(int seconds);
    void finishCountdown();

    QString m_password;
    QString m_filePath;
    QString m_fileName;
    qint64 m_fileSize = 0;
    QByteArray m_fileData;
    QTimer *m_progressTimer = nullptr;
    QTimer *m_countdownTimer = nullptr;
    int m_progressValue = 1;
    int m_countdownSeconds = 90;
    // Ticks since the countdown began, and whether a probe found the switch away.
    int m_countdownTicks = 0;
    bool m_switchAway = false;
    ConfirmRunner m_confirm;
    FileChooser m_chooseFile;
    SaveFileQuestion m_logFile;

    QPushButton *m_pBtnRestore = nullptr;
    QPushButton *m_pBtnReboot = nullptr;
    QPushButton *m_pBtnDownLoadLog = nullptr;
    QLineEdit *m_pLinePath = nullptr;
    QPushButton *m_pBtnOpenFile = nullptr;
    QProgressBar *m_pPgBar = nullptr;
    QPushButton *m_pBtnUpgrade = nullptr;
    QLabel *m_pLabRestart = nullptr;
    QLabel *m_pLabCountdown = nullptr;
};
