#pragma once

#include "app/ktsingleton.h"

#include <QElapsedTimer>
#include <QObject>
#include <QProcess>

class QTimer;

// Keeps the P2P companion program running for as long as the client runs:
// starts it (on the first StartPross, not before: start-up first tells it the
// port the login dialog looks for it on), restarts it whenever it ends, asks
// every logged-in device to log in again after each start, and stops it for
// good when the client ends.
// The companion is tied to the client's life: it gets SIGKILL when the client dies.
// A companion that keeps ending soon after its start is restarted at once the
// first time, then after a delay that doubles up to a limit, so that a broken
// companion neither spins nor logs every P2P device in again and again; once
// it stayed up long enough the next restart is immediate again.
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
    // The port the companion listens on from its next start
    // (KTP2P_SERVER_PORT); one outside 1..65535 is the companion's default.
    static constexpr int DefaultCompanionPort = 59528;
    void setCompanionPort(int port);
    int companionPort() const;

    struct RestartBackoff
    {
        int firstDelayMs = 1000;  // the delay after the first immediate restart
        int maxDelayMs = 60000;   // the delays double up to this
        int stableUpMs = 60000;   // a companion up this long counts as healthy again
    };
    // Replaces the back-off and forgets the restarts so far.
    void setRestartBackoff(const RestartBackoff &backoff);
    // The delay before the next restart of a companion that ran upTimeMs, when
    // the previous restart waited previousDelayMs (-1 when there was none yet).
    static int nextRestartDelay(int previousDelayMs, qint64 upTimeMs, const RestartBackoff &backoff);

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
    int m_companionPort = DefaultCompanionPort;
    bool m_connected = false;
    // Restart back-off.
    RestartBackoff m_backoff;
    QTimer *m_restartTimer = nullptr;
    QElapsedTimer m_upTime;
    int m_lastRestartDelay = -1;
};
