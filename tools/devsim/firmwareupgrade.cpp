#include "firmwareupgrade.h"

#include "devicemessages.h"
#include "devsimlogging.h"
#include "simdevice.h"

#include <ktnet/ktnet_messages.h>
#include <ktnet/ktnet_records.h>

#include <QTimer>

namespace {

// What the device keeps of the upgrade requests it received.
constexpr int kMaxRecordedUpgradeRequests = 512;

bool isCameraFileType(int fileType)
{
    return fileType == KTNET_UPGRADE_FILE_BRAND003_IPC || fileType == KTNET_UPGRADE_FILE_QUILLON_IPC;
}

} // namespace

FirmwareUpgrade::FirmwareUpgrade(SimDevice *device, const SimUpgradeConfig &config)
    : QObject(device)
    , m_device(device)
    , m_config(config)
    , m_installed(config.oldVersion)
    , m_offered(config.newVersion)
    , m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &FirmwareUpgrade::sendNextStep);
}

QByteArray FirmwareUpgrade::offerMessage() const
{
    return upgradeInfoMessage(m_installed, m_offered, m_config.model, m_config.message);
}

void FirmwareUpgrade::request(QJsonObject request)
{
    request.insert(QStringLiteral("started"), !running());
    m_requests.append(request);
    while (m_requests.size() > kMaxRecordedUpgradeRequests)
        m_requests.removeFirst();
    qCDebug(lcDevsim, "devsim: %s: upgrade requested%s", qPrintable(m_device->config().id),
            running() ? " while one is running" : "");
    if (running())
        return;
    startSteps();
}

void FirmwareUpgrade::startSteps()
{
    m_nextStep = 0;
    m_lastProgress = -1;
    m_lastStatus = -1;
    m_timer->start(m_config.stepMs);
}

QJsonObject FirmwareUpgrade::state() const
{
    return QJsonObject{{QStringLiteral("running"), running()},
                       {QStringLiteral("installed"), m_installed},
                       {QStringLiteral("offered"), m_offered},
                       {QStringLiteral("progress"), m_lastProgress},
                       {QStringLiteral("status"), m_lastStatus}};
}

void FirmwareUpgrade::sendNextStep()
{
    if (m_nextStep < 0 || m_nextStep >= m_config.steps.size()) {
        m_nextStep = -1;
        return;
    }
    const SimUpgradeConfig::Step step = m_config.steps.at(m_nextStep++);
    m_lastProgress = step.progress;
    m_lastStatus = step.status;
    if (m_fileUpgradeId >= 0)
        sendFileStep(step);
    else
        m_device->pushMessage(KTNET_MSG_FTP_UPGRADE_PROGRESS, upgradeProgressMessage(step.progress, step.status));
    if (m_nextStep < m_config.steps.size()) {
        m_timer->start(m_config.stepMs);
        return;
    }
    m_nextStep = -1;
    if (m_fileUpgradeId >= 0)
        sendFileEnd();
    m_installed = m_offered;
    m_device->setFirmware(m_installed);
    qCDebug(lcDevsim, "devsim: %s: upgraded to %s", qPrintable(m_device->config().id), qPrintable(m_installed));
    if (m_config.restart)
        m_device->restart();
}

int FirmwareUpgrade::beginFileUpload(int fileType, const QJsonArray &channels, qint64 size, int &refusal,
                                     QString &reason)
{
    const int id = m_nextFileId++;
    QJsonObject entry{{QStringLiteral("via"), QStringLiteral("file")},
                      {QStringLiteral("id"), id},
                      {QStringLiteral("file_type"), fileType},
                      {QStringLiteral("channels"), channels},
                      {QStringLiteral("size"), double(size)},
                      {QStringLiteral("bytes"), 0},
                      {QStringLiteral("sha256"), QString()},
                      {QStringLiteral("state"), QStringLiteral("uploading")},
                      {QStringLiteral("started"), false}};
    refusal = 0;
    if (running()) {
        refusal = -1;
        reason = QStringLiteral("an upgrade runs");
    } else if (size < 1 || size > m_config.maxFileBytes) {
        refusal = KTNET_UPGRADE_INVALID_FILE;
        reason = QStringLiteral("a firmware file holds 1 to %1 bytes").arg(m_config.maxFileBytes);
    }
    if (refusal != 0) {
        entry.insert(QStringLiteral("state"), QStringLiteral("refused"));
        entry.insert(QStringLiteral("code"), refusal);
    }
    m_requests.append(entry);
    while (m_requests.size() > kMaxRecordedUpgradeRequests)
        m_requests.removeFirst();
    qCDebug(lcDevsim, "devsim: %s: firmware file of %lld bytes offered%s", qPrintable(m_device->config().id),
            static_cast<long long>(size), refusal != 0 ? ", refused" : "");
    return refusal != 0 ? -1 : id;
}

int FirmwareUpgrade::fileEntryIndex(int id) const
{
    for (int i = m_requests.size() - 1; i >= 0; --i) {
        if (m_requests.at(i).toObject().value(QLatin1String("id")).toInt(-1) == id)
            return i;
    }
    return -1;
}

void FirmwareUpgrade::updateFileUpload(int id, qint64 bytes, const QString &sha256, const QString &state, int code)
{
    const int index = fileEntryIndex(id);
    if (index < 0)
        return;
    QJsonObject entry = m_requests.at(index).toObject();
    entry.insert(QStringLiteral("bytes"), double(bytes));
    entry.insert(QStringLiteral("sha256"), sha256);
    entry.insert(QStringLiteral("state"), state);
    if (code != 0)
        entry.insert(QStringLiteral("code"), code);
    m_requests[index] = entry;
}

bool FirmwareUpgrade::startFileUpgrade(int id, std::function<void(const QJsonObject &)> sink)
{
    const int index = fileEntryIndex(id);
    if (running() || index < 0)
        return false;
    QJsonObject entry = m_requests.at(index).toObject();
    entry.insert(QStringLiteral("started"), true);
    m_requests[index] = entry;
    m_fileCameras.clear();
    if (isCameraFileType(entry.value(QLatin1String("file_type")).toInt())) {
        for (const QJsonValue &channel : entry.value(QLatin1String("channels")).toArray())
            m_fileCameras.append(channel.toInt());
    }
    m_fileUpgradeId = id;
    m_fileSink = std::move(sink);
    startSteps();
    return true;
}

int FirmwareUpgrade::takeFileFailure()
{
    const int code = m_fileFailure;
    m_fileFailure = 0;
    return code;
}

void FirmwareUpgrade::setHoldAtBytes(qint64 bytes)
{
    m_holdAtBytes = bytes;
    emit holdChanged();
}

void FirmwareUpgrade::sendFileStep(const SimUpgradeConfig::Step &step)
{
    if (!m_fileSink)
        return;
    if (m_fileCameras.isEmpty()) {
        m_fileSink(QJsonObject{{QStringLiteral("code"), int(KTNET_UPGRADE_PERCENT)},
                               {QStringLiteral("value"), step.progress}});
        return;
    }
    for (int camera : qAsConst(m_fileCameras)) {
        m_fileSink(QJsonObject{{QStringLiteral("code"), int(KTNET_UPGRADE_CAMERA)},
                               {QStringLiteral("channel"), camera},
                               {QStringLiteral("state"), 0},
                               {QStringLiteral("percent"), step.progress}});
    }
}

void FirmwareUpgrade::sendFileEnd()
{
    if (m_fileSink) {
        for (int camera : qAsConst(m_fileCameras)) {
            m_fileSink(QJsonObject{{QStringLiteral("code"), int(KTNET_UPGRADE_CAMERA)},
                                   {QStringLiteral("channel"), camera},
                                   {QStringLiteral("state"), 1},
                                   {QStringLiteral("percent"), 100}});
        }
        m_fileSink(QJsonObject{{QStringLiteral("code"), int(KTNET_UPGRADE_DONE)}, {QStringLiteral("value"), 0}});
    }
    const int index = fileEntryIndex(m_fileUpgradeId);
    if (index >= 0) {
        QJsonObject entry = m_requests.at(index).toObject();
        entry.insert(QStringLiteral("state"), QStringLiteral("done"));
        m_requests[index] = entry;
    }
    m_fileSink = nullptr;
    m_fileCameras.clear();
    m_fileUpgradeId = -1;
}

QJsonObject FirmwareUpgrade::scriptFailure(const QJsonObject &command)
{
    const QJsonValue code = command.value(QLatin1String("code"));
    const double value = code.toDouble(-1);
    if (!code.isDouble() || value < 0 || value > 65535 || value != double(int(value)))
        return QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("error"), QStringLiteral("\"code\" must be 0 to 65535")}};
    setFileFailure(int(value));
    return QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("code"), int(value)}};
}

QJsonObject FirmwareUpgrade::scriptHold(const QJsonObject &command)
{
    const QJsonValue bytes = command.value(QLatin1String("bytes"));
    if (bytes.isUndefined()) {
        setHoldAtBytes(-1);
        return QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("bytes"), -1}};
    }
    const double value = bytes.toDouble(-1);
    if (!bytes.isDouble() || value < 0 || value > 2147483648.0 || value != double(qint64(value)))
        return QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("error"), QStringLiteral("\"bytes\" must be 0 to 2147483648")}};
    setHoldAtBytes(qint64(value));
    return QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("bytes"), double(value)}};
}
