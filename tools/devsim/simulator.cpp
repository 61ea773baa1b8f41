#include "simulator.h"

#include "simdevice.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

constexpr int kMaxControlLine = 64 * 1024;

QJsonObject controlError(const QString &reason)
{
    return QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("error"), reason}};
}

} // namespace

Simulator::Simulator(QObject *parent)
    : QObject(parent)
    , m_controlServer(new QTcpServer(this))
{
    connect(m_controlServer, &QTcpServer::newConnection, this, &Simulator::acceptControlConnections);
}

Simulator::~Simulator() = default;

bool Simulator::start(const SimConfig &config, QString &error)
{
    for (const SimDeviceConfig &deviceConfig : config.devices) {
        auto *device = new SimDevice(deviceConfig, this);
        m_devices.append(device);
        if (!device->listen(error))
            return false;
    }
    if (!m_controlServer->listen(QHostAddress::LocalHost, quint16(config.controlPort))) {
        error = QStringLiteral("control port %1: %2").arg(config.controlPort).arg(m_controlServer->errorString());
        return false;
    }
    return true;
}

QJsonObject Simulator::ports() const
{
    QJsonArray devices;
    for (const SimDevice *device : m_devices) {
        devices.append(QJsonObject{{QStringLiteral("id"), device->config().id},
                                   {QStringLiteral("name"), device->config().name},
                                   {QStringLiteral("port"), int(device->sdkPort())},
                                   {QStringLiteral("http_port"), int(device->httpPort())}});
    }
    return QJsonObject{{QStringLiteral("control"), int(m_controlServer->serverPort())},
                       {QStringLiteral("devices"), devices}};
}

SimDevice *Simulator::device(const QString &id) const
{
    for (SimDevice *device : m_devices) {
        if (device->config().id == id)
            return device;
    }
    return nullptr;
}

QJsonObject Simulator::runCommand(const QJsonObject &command)
{
    const QString name = command.value(QLatin1String("cmd")).toString();
    if (name == QLatin1String("ports")) {
        QJsonObject reply = ports();
        reply.insert(QStringLiteral("ok"), true);
        return reply;
    }
    if (name == QLatin1String("quit")) {
        emit quitRequested();
        return QJsonObject{{QStringLiteral("ok"), true}};
    }
    SimDevice *target = device(command.value(QLatin1String("device")).toString());
    if (!target)
        return controlError(QStringLiteral("unknown device"));
    const bool on = command.value(QLatin1String("on")).toBool(true);
    QJsonObject reply{{QStringLiteral("ok"), true}};
    if (name == QLatin1String("drop")) {
        target->dropConnections();
    } else if (name == QLatin1String("refuse")) {
        target->setRefusing(on);
    } else if (name == QLatin1String("busy")) {
        target->setBusy(on);
    } else if (name == QLatin1String("delay")) {
        const int ms = command.value(QLatin1String("ms")).toInt(-1);
        if (ms < 0 || ms > 600000)
            return controlError(QStringLiteral("\"ms\" must be 0 to 600000"));
        target->setReplyDelayMs(ms);
    } else if (name == QLatin1String("malformed")) {
        reply.insert(QStringLiteral("sent"), target->sendMalformedFrame());
    } else if (name == QLatin1String("lock")) {
        if (!target->setUserLocked(command.value(QLatin1String("user")).toString(), on))
            return controlError(QStringLiteral("unknown user"));
    } else if (name == QLatin1String("sessions")) {
        reply.insert(QStringLiteral("connections"), target->connectionCount());
        reply.insert(QStringLiteral("logins"), target->loginCount());
    } else {
        return controlError(QStringLiteral("unknown command"));
    }
    return reply;
}

void Simulator::acceptControlConnections()
{
    while (QTcpSocket *socket = m_controlServer->nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            while (socket->canReadLine()) {
                const QByteArray line = socket->readLine(kMaxControlLine).trimmed();
                if (line.isEmpty())
                    continue;
                QJsonParseError parseError;
                const QJsonDocument document = QJsonDocument::fromJson(line, &parseError);
                const QJsonObject reply = document.isObject() ? runCommand(document.object())
                                                              : controlError(QStringLiteral("not a JSON object"));
                socket->write(QJsonDocument(reply).toJson(QJsonDocument::Compact) + '\n');
            }
            if (socket->bytesAvailable() > kMaxControlLine) {
                qWarning("devsim: control line too long; closing the control connection");
                socket->abort();
            }
        });
    }
}
