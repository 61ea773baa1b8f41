#include "p2prelays.h"

#include <ktnet/ktnet.h>

#include <QByteArray>
#include <QHostAddress>
#include <QLoggingCategory>
#include <QMetaObject>

#include <atomic>
#include <cstring>
#include <memory>

Q_LOGGING_CATEGORY(lcCompanionRelay, "zelvo.p2pserver.debug", QtWarningMsg)

// One search of an address: ends with the library's null record, which
// frees it.
struct P2PRelays::Search
{
    P2PRelays *owner;
    quint64 serial;
    int webPort;
    std::atomic<bool> answered{false};
};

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
    // Only an IPv4 address is asked; names and anything else are not found.
    const QHostAddress host(address);
    if (host.protocol() != QAbstractSocket::IPv4Protocol || webPort <= 0 || webPort > 65535) {
        done(0);
        return;
    }
    const quint64 serial = m_nextSerial++;
    auto *search = new Search{this, serial, webPort};
    LanSearchRangeRecord request{};
    request.Callback = &P2PRelays::onSearchResult;
    request.User = search;
    const QByteArray text = host.toString().toLatin1();
    std::memcpy(request.StartIp, text.constData(), size_t(qMin(text.size(), int(sizeof request.StartIp) - 1)));
    std::memcpy(request.StopIp, text.constData(), size_t(qMin(text.size(), int(sizeof request.StopIp) - 1)));
    m_searches.insert(serial, std::move(done));
    if (KTNetSearchDevPoint2Point(&request) != 1) {
        delete search;
        const Done failed = m_searches.take(serial);
        failed(0);
    }
}

int32_t P2PRelays::onSearchResult(const LanSearchDeviceRecord *device, void *user, int32_t size, int32_t)
{
    auto *search = static_cast<Search *>(user);
    if (device == nullptr) {
        // The search has ended: nothing more comes for it.
        if (!search->answered.exchange(true)) {
            P2PRelays *owner = search->owner;
            const quint64 serial = search->serial;
            QMetaObject::invokeMethod(owner, [owner, serial] { owner->searchFound(serial, 0); }, Qt::QueuedConnection);
        }
        delete search;
        return 1;
    }
    if (size < int32_t(sizeof(LanSearchDeviceRecord)) || search->answered.load())
        return 1;
    const int webPort = int(device->WebPort);
    const int sdkPort = int(device->MediaPort);
    // A device added at its SDK port is found by that port too.
    if ((webPort != search->webPort && sdkPort != search->webPort) || sdkPort <= 0 || sdkPort > 65535)
        return 1;
    if (!search->answered.exchange(true)) {
        P2PRelays *owner = search->owner;
        const quint64 serial = search->serial;
        QMetaObject::invokeMethod(owner, [owner, serial, sdkPort] { owner->searchFound(serial, sdkPort); },
                                  Qt::QueuedConnection);
    }
    return 1;
}

void P2PRelays::searchFound(quint64 serial, int port)
{
    const auto found = m_searches.find(serial);
    if (found == m_searches.end())
        return;
    const Done done = found.value();
    m_searches.erase(found);
    qCDebug(lcCompanionRelay) << "address search" << serial << (port > 0 ? "found the device" : "found nothing");
    done(port);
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
