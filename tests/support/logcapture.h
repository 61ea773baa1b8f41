#pragma once

#include <QStringList>
#include <QtGlobal>

// Collects every log line written while it lives.
class LogCapture
{
public:
    LogCapture()
    {
        lineList().clear();
        m_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture() { qInstallMessageHandler(m_previous); }

    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    static QStringList lines() { return lineList(); }

private:
    static QStringList &lineList()
    {
        static QStringList list;
        return list;
    }
    static void handle(QtMsgType, const QMessageLogContext &, const QString &message) { lineList() << message; }

    QtMessageHandler m_previous = nullptr;
};
