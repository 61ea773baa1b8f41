#include "support/privatexdisplay.h"

#include <QStandardPaths>
#include <QStringList>

PrivateXDisplay::~PrivateXDisplay()
{
    stop();
}

bool PrivateXDisplay::available()
{
    return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty();
}

bool PrivateXDisplay::start(const QSize &screen, int dpi)
{
    stop();
    // -displayfd picks a free display and writes its number to fd 1.
    QStringList arguments{QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                          QStringLiteral("0"),
                          QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height())};
    if (dpi > 0)
        arguments << QStringLiteral("-dpi") << QString::number(dpi);
    // -noreset: without it the server starts over each time its last client
    // leaves, and a client connecting meanwhile (the next case's, a busy
    // machine makes the start-over slow) is refused.
    arguments << QStringLiteral("-nolisten") << QStringLiteral("tcp") << QStringLiteral("-noreset");
    m_xvfb.start(QStringLiteral("Xvfb"), arguments);
    if (!m_xvfb.waitForReadyRead(10000))
        return false;
    const QByteArray number = m_xvfb.readLine().trimmed();
    if (number.isEmpty())
        return false;
    m_display = QStringLiteral(":") + QString::fromLatin1(number);
    return true;
}

void PrivateXDisplay::stop()
{
    m_display.clear();
    if (m_xvfb.state() == QProcess::NotRunning)
        return;
    m_xvfb.terminate();
    m_xvfb.waitForFinished(5000);
}
