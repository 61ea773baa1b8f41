#include "app/ktdoublecheckpross.h"

#include "app/applogging.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMetaEnum>
#include <QProcessEnvironment>
#include <QTimer>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// The companion dies with the client, whatever way the client ends.
class CompanionProcess : public QProcess
{
public:
    using QProcess::QProcess;

protected:
    void setupChildProcess() override
    {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The client may already be gone between fork and prctl.
        if (::getppid() == 1)
            ::_exit(0);
    }
};

} // namespace

ktDoublecheckPross::ktDoublecheckPross()
{
    m_process = new CompanionProcess;
    m_programPath = QCoreApplication::applicationDirPath() + QStringLiteral("/KTP2PServer");
    m_restartTimer = new QTimer(this);
    m_restartTimer->setSingleShot(true);
    m_restartTimer->setTimerType(Qt::PreciseTimer);
    connect(m_restartTimer, &QTimer::timeout, this, &ktDoublecheckPross::StartPross);
    connectProcess();
}

ktDoublecheckPross::~ktDoublecheckPross()
{
    m_restartTimer->stop();
    if (m_process) {
        m_process->disconnect(this);
        if (m_process->state() != QProcess::NotRunning) {
            m_process->kill();
            m_process->waitForFinished(1000);
        }
        delete m_process;
    }
}

void ktDoublecheckPross::connectProcess()
{
    connect(m_process, &QProcess::stateChanged, this, &ktDoublecheckPross::ProcessStatusChange);
    connect(m_process, &QProcess::started, this, &ktDoublecheckPross::ResetLoginP2pDev);
    connect(m_process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished),
            this, &ktDoublecheckPross::ExitP2pProcess);
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError) {
        qWarning() << "companion:" << m_process->program() << m_process->errorString();
    });
    m_connected = true;
}

QProcess::ProcessState ktDoublecheckPross::state() const
{
    return m_process->state();
}

QString ktDoublecheckPross::programPath() const
{
    return m_programPath;
}

void ktDoublecheckPross::setProgramPath(const QString &path)
{
    m_programPath = path;
}

void ktDoublecheckPross::setCompanionPort(int port)
{
    m_companionPort = port > 0 && port <= 65535 ? port : DefaultCompanionPort;
}

int ktDoublecheckPross::companionPort() const
{
    return m_companionPort;
}

void ktDoublecheckPross::setRestartBackoff(const RestartBackoff &backoff)
{
    m_backoff = backoff;
    m_lastRestartDelay = -1;
}

int ktDoublecheckPross::nextRestartDelay(int previousDelayMs, qint64 upTimeMs, const RestartBackoff &backoff)
{
    if (previousDelayMs < 0 || upTimeMs >= backoff.stableUpMs)
        return 0;
    if (previousDelayMs == 0)
        return qMin(backoff.firstDelayMs, backoff.maxDelayMs);
    return previousDelayMs >= backoff.maxDelayMs / 2 ? backoff.maxDelayMs : previousDelayMs * 2;
}

void ktDoublecheckPross::StartPross()
{
    m_restartTimer->stop();
    if (m_process->state() != QProcess::NotRunning)
        return;
    // The companion listens where the login dialog looks for it, whatever
    // port the client's own environment may name.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KTP2P_SERVER_PORT"), QString::number(m_companionPort));
    m_process->setProcessEnvironment(environment);
    // Program and arguments apart: a folder with blanks stays one path.
    m_process->start(m_programPath, QStringList(), QIODevice::ReadWrite);
    qCDebug(lcApp) << "ktDoublecheckPross::StartPross" << 99 << "m_press state:" << m_process->state();
}

void ktDoublecheckPross::ExitCurP2pPross()
{
    if (m_connected) {
        disconnect(m_process, nullptr, this, nullptr);
        m_connected = false;
    }
    m_restartTimer->stop();
    m_process->close();
    qCDebug(lcApp) << "ktDoublecheckPross::ExitCurP2pPross" << 109 << "close press";
}

void ktDoublecheckPross::ResetLoginP2pDev()
{
    qCDebug(lcApp) << "ResetP2pServer success";
    m_upTime.start();
    emit sendResetLoginP2PSig();
}

void ktDoublecheckPross::ExitP2pProcess(int exitcode, QProcess::ExitStatus status)
{
    qCDebug(lcApp) << "exitcode:" << exitcode << "QProcess::ExitStatus:"
                   << QMetaEnum::fromType<QProcess::ExitStatus>().valueToKey(status)
                   << "state::" << m_process->state();
    const qint64 upTime = m_upTime.isValid() ? m_upTime.elapsed() : 0;
    m_upTime.invalidate();
    const int delay = nextRestartDelay(m_lastRestartDelay, upTime, m_backoff);
    m_lastRestartDelay = delay;
    if (delay == 0) {
        StartPross();
        return;
    }
    qWarning() << "companion ended after" << upTime << "ms; next start in" << delay << "ms";
    m_restartTimer->start(delay);
}

void ktDoublecheckPross::ProcessStatusChange(QProcess::ProcessState Status)
{
    if (Status == QProcess::Running)
        qCDebug(lcApp) << "Curpid preid" << m_process->processId();
    qCDebug(lcApp) << "Process Status:" << QMetaEnum::fromType<QProcess::ProcessState>().valueToKey(Status)
                   << "state::" << m_process->state();
}
