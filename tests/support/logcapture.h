#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QtGlobal>

// Collects every log line written while it lives, from any thread: worker
// threads (searches, sessions) log while the test's thread does.
class LogCapture
{
public:
    LogCapture()
    {
        {
            QMutexLocker lock(&mutex());
            lineList().clear();
        }
        m_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture() { qInstallMessageHandler(m_previous); }

    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    static QStringList lines()
    {
        QMutexLocker lock(&mutex());
        return lineList();
    }

private:
    static QMutex &mutex()
    {
        static QMutex guard;
        return guard;
    }
    static QStringList &lineList()
    {
        static QStringList list;
        return list;
    }
    static void handle(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        QMutexLocker lock(&mutex());
        lineList() << message;
    }

    QtMessageHandler m_previous = nullptr;
};
