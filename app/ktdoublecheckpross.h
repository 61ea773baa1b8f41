#pragma once

#include "app/ktsingleton.h"

#include <QObject>
#include <QProcess>

// Keeps the P2P companion program running for as long as the client runs:
// starts it, restarts it whenever it ends, asks every logged-in device to log
// in again after each start, and stops it for good when the client ends.
// The companion is tied to the client's life: it gets SIGKILL when the client dies.
class ktDoublecheckPross : public QObject, public ktSingleton<ktDoublecheckPross>
{
    Q_OBJECT
    friend class ktSingleton<ktDoublecheckPross>;

public:
    ~ktDoublecheckPross() override;

    void StartPross();
    void ExitCurP2pPross();

    QProcess::ProcessState state() const;
    QString programPath() const;
    // Tests point the supervisor at a program of their own.
    void setProgramPath(const QString &path);

signals:
    void sendResetLoginP2PSig();

public slots:
    void ResetLoginP2pDev();
    void ExitP2pProcess(int exitcode, QProcess::ExitStatus status);
    void ProcessStatusChange(QProcess::ProcessState Status);

private:
    ktDoublecheckPross();
    void connectProcess();

    QProcess *m_process = nullptr;
    QString m_programPath;
    bool m_connected = false;
};
