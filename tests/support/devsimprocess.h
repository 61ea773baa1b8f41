#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// Runs $ZELVO_BIN_DIR/devsim for one test: the configuration goes to a
// temporary folder, every port is chosen free by devsim and read back from its
// ports file. Stops the simulator when destroyed.
class DevsimProcess
{
public:
    DevsimProcess();
    ~DevsimProcess();
    DevsimProcess(const DevsimProcess &) = delete;
    DevsimProcess &operator=(const DevsimProcess &) = delete;

    // configJson: the devsim configuration; its ports are ignored (all free).
    bool start(const QJsonObject &config, int timeoutMs = 15000);
    void stop();
    bool isRunning() const;
    QString errorText() const { return m_error; }

    int controlPort() const { return m_controlPort; }
    int devicePort(const QString &id) const;
    int httpPort(const QString &id) const;

    // Sends one control command and returns the reply ({"ok": false, ...}
    // with "error" when the simulator did not answer).
    QJsonObject control(const QJsonObject &command, int timeoutMs = 5000);

    // A user entry for a configuration.
    static QJsonObject user(const QString &name, const QString &password, bool locked = false);

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QJsonObject m_ports;
    int m_controlPort = 0;
    QString m_error;
};
