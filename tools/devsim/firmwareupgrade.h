#pragma once

#include "simconfig.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>

#include <functional>

class QTimer;
class SimDevice;

// A simulated device's firmware and its online upgrade: the offer that
// message 615 carries, the upgrade requests received (simple commands 320 and
// 361, "/API/Maintenance/AutoUpgrade/Set"), and the progress messages 203 of
// a running upgrade, one per step, to every login. Afterwards the offered
// version is the installed one and, when configured, the device restarts
// (closes its SDK connections). One upgrade runs at a time.
//
// A firmware file sent over the SDK (on a media link, see SdkSession) is
// taken when it holds 1 to the configured most bytes; only its size is
// checked. Its upgrade runs the same steps, reported on the link that sent
// the file (progress 394, or 402 per camera for the camera file types); then
// 391, and the device restarts with the offered version.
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

    // Firmware files. A new upload is listed in requests() as {"via": "file",
    // "id", "file_type", "channels", "size", "bytes", "sha256", "state",
    // "started"}; its id, or -1 when refused (refusal gets the code: 393
    // for a size out of range, -1 while an upgrade runs).
    int beginFileUpload(int fileType, const QJsonArray &channels, qint64 size, int &refusal, QString &reason);
    // The bytes received so far and their SHA-256 (hex); state "uploading",
    // "aborted", "refused", "failed" or "accepted".
    void updateFileUpload(int id, qint64 bytes, const QString &sha256, const QString &state, int code = 0);
    // The upload is complete: runs its upgrade, each progress message going
    // to sink ({"code", "value"} or {"code": 402, "channel", "state",
    // "percent"}); false when an upgrade runs already.
    bool startFileUpgrade(int id, std::function<void(const QJsonObject &)> sink);
    // A code the next uploaded file is refused with (395 version error, ...);
    // 0: none. Taken by the upload it applies to.
    void setFileFailure(int code) { m_fileFailure = code; }
    int takeFileFailure();
    // While set (0 or more), uploads take no more than that many bytes.
    qint64 holdAtBytes() const { return m_holdAtBytes; }
    void setHoldAtBytes(qint64 bytes);
    qint64 maxFileBytes() const { return m_config.maxFileBytes; }
    QJsonObject scriptFailure(const QJsonObject &command);
    QJsonObject scriptHold(const QJsonObject &command);

signals:
    // The hold changed: uploads held back may take bytes again.
    void holdChanged();

private:
    void sendNextStep();
    void startSteps();
    // The entry of an upload in m_requests, -1 when it left the list.
    int fileEntryIndex(int id) const;
    void sendFileStep(const SimUpgradeConfig::Step &step);
    void sendFileEnd();

    SimDevice *m_device;
    SimUpgradeConfig m_config;
    QString m_installed;
    QString m_offered;
    QTimer *m_timer;
    int m_nextStep = -1;
    int m_lastProgress = -1;
    int m_lastStatus = -1;
    QJsonArray m_requests;
    // The file upgrade running: where its progress goes, and its cameras.
    std::function<void(const QJsonObject &)> m_fileSink;
    QList<int> m_fileCameras;
    int m_fileUpgradeId = -1;
    int m_nextFileId = 1;
    int m_fileFailure = 0;
    qint64 m_holdAtBytes = -1;
};
