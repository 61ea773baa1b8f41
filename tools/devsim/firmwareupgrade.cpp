#include "firmwareupgrade.h"

#include "devicemessages.h"
#include "devsimlogging.h"
#include "simdevice.h"

#include <ktnet/ktnet_messages.h>

#include <QTimer>

namespace {

// What the device keeps of the upgrade requests it received.
constexpr int kMaxRecordedUpgradeRequests = 512;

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
    m_device->pushMessage(KTNET_MSG_FTP_UPGRADE_PROGRESS, upgradeProgressMessage(step.progress, step.status));
    if (m_nextStep < m_config.steps.size()) {
        m_timer->start(m_config.stepMs);
        return;
    }
    m_nextStep = -1;
    m_installed = m_offered;
    m_device->setFirmware(m_installed);
    qCDebug(lcDevsim, "devsim: %s: upgraded to %s", qPrintable(m_device->config().id), qPrintable(m_installed));
    if (m_config.restart)
        m_device->restart();
}
