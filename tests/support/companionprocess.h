#pragma once

#include "support/qtrydeadline.h"
#include "support/tiedprocess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

// Runs $ZELVO_BIN_DIR/KTP2PServer, the P2P companion, for one test on a free
// loopback port: its network library asks the discovery port named in the
// KTNet.ini it is given (see tests/support/sdksearchini.h), and its answers may
// be scripted (setScript). Stopped when destroyed.
class CompanionProcess
{
public:
    CompanionProcess() = default;
    ~CompanionProcess() { stop(); }
    CompanionProcess(const CompanionProcess &) = delete;
    CompanionProcess &operator=(const CompanionProcess &) = delete;

    // ktnetIni: the KTNet.ini the companion's network library reads.
    bool start(const QString &ktnetIni, int timeoutMs = TestTimeScale::ms(60000))
    {
        const QString binDir = qEnvironmentVariable("ZELVO_BIN_DIR");
        const QString program = QDir(binDir).filePath(QStringLiteral("KTP2PServer"));
        if (binDir.isEmpty() || !QFile::exists(program) || !m_dir.isValid())
            return false;
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0))
            return false;
        m_port = probe.serverPort();
        probe.close();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KTP2P_SERVER_PORT"), QString::number(m_port));
        environment.insert(QStringLiteral("KTP2P_SERVER_SCRIPT"), scriptPath());
        environment.insert(QStringLiteral("ZELVO_KTNET_INI"), ktnetIni);
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        m_process.start(program, QStringList());
        if (!m_process.waitForStarted(timeoutMs))
            return false;
        // Up once it takes connections.
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < timeoutMs && m_process.state() == QProcess::Running) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, m_port);
            if (socket.waitForConnected(1000))
                return true;
            QTest::qWait(50);
        }
        return false;
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(TestTimeScale::ms(10000))) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    bool isRunning() const { return m_process.state() == QProcess::Running; }
    quint16 port() const { return m_port; }
    QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
    }

    // The answers scripted per "ip or id": {"<ip or id>": {"status", "media_port",
    // "delay_ms"}}; read by the companion at each check.
    bool setScript(const QJsonObject &answers)
    {
        QFile file(scriptPath());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        const QByteArray text = QJsonDocument(answers).toJson();
        return file.write(text) == text.size();
    }

private:
    QString scriptPath() const { return m_dir.filePath(QStringLiteral("companion-script.json")); }

    QTemporaryDir m_dir;
    TiedProcess m_process;
    quint16 m_port = 0;
};
