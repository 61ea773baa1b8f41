#pragma once

#include <QByteArray>
#include <QFile>
#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QTemporaryFile>
#include <QtTest>

#include <cstdio>
#include <unistd.h>

// Collects every log line written while it lives, from any thread: worker
// threads (searches, sessions) log while the test's thread does.
//
// QtMessages takes Qt's messages as the logging categories let them through.
// Everything also switches every logging category fully on and takes what
// anything in this process writes to stderr (the network library's and the
// simulator's own lines), so a test can show that a secret reaches no log
// line whatever logging is turned on. Both come back as they were when the
// capture ends.
class LogCapture
{
public:
    enum Reach { QtMessages, Everything };

    explicit LogCapture(Reach reach = QtMessages)
    {
        {
            QMutexLocker lock(&mutex());
            lineList().clear();
        }
        m_previousHandler = qInstallMessageHandler(&LogCapture::handle);
        if (reach == Everything) {
            m_previousFilter = QLoggingCategory::installFilter(&LogCapture::enableEverything);
            m_filterInstalled = true;
            startStderrCapture();
        }
    }
    ~LogCapture() { finish(); }

    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    // Ends the capture before the end of the scope; the lines stay.
    void finish()
    {
        if (m_finished)
            return;
        m_finished = true;
        if (m_savedStderr >= 0) {
            std::fflush(stderr);
            ::dup2(m_savedStderr, STDERR_FILENO);
            ::close(m_savedStderr);
            m_savedStderr = -1;
        }
        if (m_filterInstalled)
            QLoggingCategory::installFilter(m_previousFilter);
        qInstallMessageHandler(m_previousHandler);
        QMutexLocker lock(&mutex());
        if (!stderrPath().isEmpty()) {
            lineList() << fileLines(stderrPath());
            stderrPath().clear();
        }
    }

    // The lines of the running capture, or of the last one after it ended.
    static QStringList lines()
    {
        std::fflush(stderr);
        QMutexLocker lock(&mutex());
        QStringList all = lineList();
        if (!stderrPath().isEmpty())
            all << fileLines(stderrPath());
        return all;
    }

    // The first line that shows one of the secrets in clear, as hex (either
    // case) or as base64; empty when none does.
    static QString lineShowing(const QStringList &secrets)
    {
        QStringList forms;
        for (const QString &secret : secrets) {
            if (secret.isEmpty())
                continue;
            const QByteArray bytes = secret.toUtf8();
            forms << secret << QString::fromLatin1(bytes.toHex()) << QString::fromLatin1(bytes.toBase64());
        }
        for (const QString &line : lines()) {
            for (const QString &form : forms) {
                if (line.contains(form, Qt::CaseInsensitive))
                    return line;
            }
        }
        return QString();
    }

    // Fails the running test when a line shows one of the secrets; call it
    // as a test's last step.
    static void verifyNoneShown(const QStringList &secrets)
    {
        const QString line = lineShowing(secrets);
        QVERIFY2(line.isEmpty(), qPrintable(line.left(200)));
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
    // The file stderr goes to while a capture of everything runs.
    static QString &stderrPath()
    {
        static QString path;
        return path;
    }
    static QStringList fileLines(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList result;
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (!line.isEmpty())
                result << QString::fromUtf8(line);
        }
        return result;
    }
    static void handle(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        QMutexLocker lock(&mutex());
        lineList() << message;
    }
    static void enableEverything(QLoggingCategory *category)
    {
        for (QtMsgType type : {QtDebugMsg, QtInfoMsg, QtWarningMsg, QtCriticalMsg})
            category->setEnabled(type, true);
    }

    void startStderrCapture()
    {
        if (!m_stderrFile.open())
            return;
        std::fflush(stderr);
        m_savedStderr = ::dup(STDERR_FILENO);
        if (m_savedStderr < 0 || ::dup2(m_stderrFile.handle(), STDERR_FILENO) < 0)
            return;
        QMutexLocker lock(&mutex());
        stderrPath() = m_stderrFile.fileName();
    }

    QtMessageHandler m_previousHandler = nullptr;
    QLoggingCategory::CategoryFilter m_previousFilter = nullptr;
    bool m_filterInstalled = false;
    bool m_finished = false;
    QTemporaryFile m_stderrFile;
    int m_savedStderr = -1;
};
