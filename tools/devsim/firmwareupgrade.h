#pragma once

#include "simconfig.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>

class QTimer;
class SimDevice;

// A simulated device's firmware and its online upgrade: the offer that
// message 615 carries, the upgrade requests received (simple commands 320 and
// 361, "/API/Maintenance/AutoUpgrade/Set"), and the progress messages 203 of
// a running upgrade, one per step, to every login. Afterwards the offered
// version is the installed one and, when configured, the device restarts
// (closes its SDK connections). One upgrade runs at a time.
class FirmwareUpgrade : public QObject
{
    Q_OBJECT
public:
    FirmwareUpgrade(SimDevice *device, const SimUpgradeConfig &config);

    QString installedVersion() const { return m_installed; }
    QString offeredVersion() const { return m_offered; }
    // Message 615 of the current offer.
    QByteArray offerMessage() const;

    // Records the request ({"via": "sdk", "command": n} or {"via": "http",
    // "path": p}) and starts an upgrade unless one is running.
    void request(QJsonObject request);
    bool running() const { return m_nextStep >= 0; }

    // {"running", "installed", "offered", "progress", "status"}: the last
    // progress message sent (-1 before the first).
    QJsonObject state() const;
    QJsonArray requests() const { return m_requests; }
    void clearRequests() { m_requests = QJsonArray(); }

private:
    void sendNextStep();

    SimDevice *m_device;
    SimUpgradeConfig m_config;
    QString m_installed;
    QString m_offered;
    QTimer *m_timer;
    int m_nextStep = -1;
    int m_lastProgress = -1;
    int m_lastStatus = -1;
    QJsonArray m_requests;
};
