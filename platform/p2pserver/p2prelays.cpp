#include "p2prelays.h"

#include <ktnet/ktnet.h>

#include <frame.h>
#include <messages.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QNetworkDatagram>
#include <QTimer>
#include <QUdpSocket>

#include <memory>

Q_LOGGING_CATEGORY(lcCompanionRelay, "zelvo.p2pserver.debug", QtWarningMsg)

P2PRelays::P2PRelays(QObject *parent)
    : QObject(parent)
{
}

P2PRelays::~P2PRelays()
{
    stopAll();
}

void P2PRelays::findSdkPort(const QString &address, int webPort, Done done)
{
    // Only an IPv4 address is asked about; names and anything else are not found.
    const QHostAddress host(address);
    if (host.protocol() != QAbstractSocket::IPv4Protocol || webPort <= 0 || webPort > 65535) {
        done(0);
        return;
    }
    const CompanionLanConfig config = CompanionLanConfig::load();
    auto *socket = new QUdpSocket(this);
    if (!socket->bind(QHostAddress(QHostAddress::LocalHost), quint16(0))) {
        delete socket;
        done(0);
        return;
    }
    const quint32 requestId = quint32(m_nextSerial++);
    QJsonObject ask{{QStringLiteral("ip"), host.toString()}, {QStringLiteral("web port"), webPort}};
    const std::string frame = devsim::encodeFrame(devsim::MsgLanLookup, devsim::FrameJson, requestId,
                                                  QJsonDocument(ask).toJson(QJsonDocument::Compact).toStdString());
    const QByteArray datagram = QByteArray::fromStdString(frame);
    auto finished = std::make_shared<bool>(false);
    const auto finish = [socket, finished, done](int port) {
        if (*finished)
            return;
        *finished = true;
        socket->deleteLater();
        done(port);
    };
    connect(socket, &QUdpSocket::readyRead, socket, [socket, requestId, finish] {
        while (socket->hasPendingDatagrams()) {
            const QNetworkDatagram received = socket->receiveDatagram(64 * 1024);
            const QByteArray bytes = received.data();
            devsim::FrameDecoder decoder{std::uint32_t(64 * 1024)};
            decoder.feed(bytes.constData(), std::size_t(bytes.size()));
            devsim::Frame reply;
            if (decoder.next(reply) != devsim::FrameDecoder::FrameReady || reply.type != devsim::MsgLanLocated
                || reply.requestId != requestId || !reply.isJson())
                continue;
            const QJsonObject answer = QJsonDocument::fromJson(QByteArray::fromStdString(reply.payload)).object();
            const int port = answer.value(QLatin1String("port")).toInt(0);
            const bool found = answer.value(QLatin1String("found")).toBool(false) && port > 0 && port <= 65535;
            finish(found ? port : 0);
            return;
        }
    });
    // Asked up to three times within the search time: a datagram may be lost.
    const quint16 lookupPort = quint16(config.port);
    const auto send = [socket, datagram, lookupPort] {
        socket->writeDatagram(datagram, QHostAddress::LocalHost, lookupPort);
    };
    send();
    for (int attempt = 1; attempt < 3; ++attempt)
        QTimer::singleShot(config.searchMs * attempt / 3, socket, send);
    QTimer::singleShot(config.searchMs, socket, [finish] { finish(0); });
}

CompanionLanConfig CompanionLanConfig::load()
{
    CompanionLanConfig config;
    QString path = qEnvironmentVariable("ZELVO_KTNET_INI");
    if (path.isEmpty())
        path = QCoreApplication::applicationDirPath() + QStringLiteral("/KTNet.ini");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return config;
    // The network library's file: "key=value" lines; the first good value counts.
    bool portSet = false;
    bool timeSet = false;
    for (int line = 0; line < 256 && !file.atEnd(); ++line) {
        const QByteArray text = file.readLine(1024).trimmed();
        const int equals = text.indexOf('=');
        if (text.startsWith('#') || equals <= 0)
            continue;
        const QByteArray key = text.left(equals).trimmed();
        bool ok = false;
        const int value = text.mid(equals + 1).trimmed().toInt(&ok);
        if (key == "search_port" && !portSet && ok && value > 0 && value <= 65535) {
            config.port = value;
            portSet = true;
        } else if (key == "search_time_ms" && !timeSet && ok && value >= 200 && value <= 60000) {
            config.searchMs = value;
            timeSet = true;
        }
    }
    return config;
}

void P2PRelays::relayFor(const QString &id, Done done)
{
    const auto running = m_relays.find(id);
    if (running != m_relays.end()) {
        if (running->second.port > 0)
            done(running->second.port);
        else
            running->second.waiting.append(std::move(done));
        return;
    }
    const quint64 serial = m_nextSerial++;
    auto context = std::make_unique<TunnelContext>(TunnelContext{this, serial});
    const QByteArray idText = id.toUtf8();
    P2PTunnelRecord request{};
    request.Address = idText.constData();
    request.P2PType = 2;
    request.StateCallback = &P2PRelays::onTunnelState;
    request.User = context.get();
    const KTNetHandle handle = KTNetStartP2PTunnel(&request);
    if (handle == 0) {
        done(0);
        return;
    }
    Relay relay;
    relay.handle = handle;
    relay.context = std::move(context);
    relay.waiting.append(std::move(done));
    m_relays.emplace(id, std::move(relay));
    m_relayIds.insert(serial, id);
}

void P2PRelays::onTunnelState(const P2PTunnelStateRecord *state)
{
    if (state == nullptr || state->User == nullptr)
        return;
    const auto *context = static_cast<const TunnelContext *>(state->User);
    P2PRelays *owner = context->owner;
    const quint64 serial = context->serial;
    const int code = state->State;
    const int port = state->Port;
    QMetaObject::invokeMethod(owner, [owner, serial, code, port] { owner->tunnelState(serial, code, port); },
                              Qt::QueuedConnection);
}

void P2PRelays::tunnelState(quint64 serial, int state, int port)
{
    const auto idEntry = m_relayIds.constFind(serial);
    if (idEntry == m_relayIds.constEnd())
        return;
    const QString id = idEntry.value();
    const auto relay = m_relays.find(id);
    if (relay == m_relays.end())
        return;
    if (state == 101 && port > 0 && port <= 65535) {
        relay->second.port = port;
        const QList<Done> waiting = relay->second.waiting;
        relay->second.waiting.clear();
        qCDebug(lcCompanionRelay) << "relay" << serial << "listens";
        for (const Done &done : waiting)
            done(port);
        return;
    }
    if (state != 2)
        return;
    // The id is unknown: the tunnel has ended; whoever waits is told.
    qCDebug(lcCompanionRelay) << "relay" << serial << "found no device";
    const QList<Done> waiting = relay->second.waiting;
    KTNetHandle handle = relay->second.handle;
    KTNetStopP2PTunnel(&handle);
    m_relays.erase(relay);
    m_relayIds.remove(serial);
    for (const Done &done : waiting)
        done(0);
}

int P2PRelays::stop(const QString &id)
{
    const auto found = m_relays.find(id);
    if (found == m_relays.end())
        return 0;
    std::map<QString, Relay> ended;
    ended.emplace(found->first, std::move(found->second));
    m_relays.erase(found);
    m_relayIds.remove(ended.begin()->second.context->serial);
    endRelays(ended);
    return 1;
}

int P2PRelays::cancelPending()
{
    std::map<QString, Relay> ended;
    for (auto relay = m_relays.begin(); relay != m_relays.end();) {
        if (relay->second.port > 0) {
            ++relay;
            continue;
        }
        m_relayIds.remove(relay->second.context->serial);
        ended.emplace(relay->first, std::move(relay->second));
        relay = m_relays.erase(relay);
    }
    const int count = int(ended.size());
    endRelays(ended);
    return count;
}

void P2PRelays::stopAll()
{
    std::map<QString, Relay> relays;
    relays.swap(m_relays);
    m_relayIds.clear();
    endRelays(relays);
}

void P2PRelays::endRelays(std::map<QString, Relay> &relays)
{
    for (auto &entry : relays) {
        KTNetHandle handle = entry.second.handle;
        KTNetStopP2PTunnel(&handle);
    }
    // Every tunnel has stopped: no callback reads a context any more, and
    // they go with the relays.
    for (auto &entry : relays) {
        for (const Done &done : entry.second.waiting)
            done(0);
    }
    relays.clear();
}
