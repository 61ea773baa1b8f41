#include "privatexvfb.h"

#include <QByteArray>
#include <QStandardPaths>

#include <csignal>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

PrivateXvfb::~PrivateXvfb()
{
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGTERM);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
}

bool PrivateXvfb::available()
{
    return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty();
}

QString PrivateXvfb::start(int width, int height)
{
    const QByteArray program = QStandardPaths::findExecutable(QStringLiteral("Xvfb")).toLocal8Bit();
    if (program.isEmpty())
        return QString();
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return QString();

    const QByteArray displayFd = QByteArray::number(pipeFds[1]);
    const QByteArray screen = QByteArray::number(width) + 'x' + QByteArray::number(height) + "x24";
    m_pid = ::fork();
    if (m_pid < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return QString();
    }
    if (m_pid == 0) {
        ::close(pipeFds[0]);
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        const char *const arguments[] = {program.constData(), "-displayfd", displayFd.constData(), "-screen", "0",
                                         screen.constData(), "-nolisten", "tcp", "-noreset", nullptr};
        ::execv(program.constData(), const_cast<char *const *>(arguments));
        ::_exit(127);
    }
    ::close(pipeFds[1]);

    // Xvfb writes the display number and a newline once it accepts clients.
    QByteArray number;
    pollfd reader{pipeFds[0], POLLIN, 0};
    while (!number.endsWith('\n') && ::poll(&reader, 1, 15000) > 0) {
        char c = 0;
        if (::read(pipeFds[0], &c, 1) != 1)
            break;
        number.append(c);
    }
    ::close(pipeFds[0]);
    number = number.trimmed();
    if (number.isEmpty())
        return QString();
    return QStringLiteral(":") + QString::fromLatin1(number);
}
