#include "devices/ktmulticastsearch.h"

#include "services/deviceslogging.h"

#include <QDateTime>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QRandomGenerator>
#include <QUdpSocket>

#include <algorithm>

const char *const SearchWork::GroupAddress = "239.255.255.250";

SearchWork::SearchWork(QObject *parent) : QObject(parent) {}

QList<SearchWork::Usable> SearchWork::usableInterfaces()
{
    QList<Usable> result;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &iface : interfaces) {
        const QNetworkInterface::InterfaceFlags flags = iface.flags();
        // A down interface takes a bind but sends nothing.
        if (!(flags & QNetworkInterface::IsUp))
            continue;
        if (!(flags & QNetworkInterface::CanMulticast) && !(flags & QNetworkInterface::IsLoopBack))
            continue;
        Usable usable;
        usable.iface = iface;
        for (const QNetworkAddressEntry &entry : iface.addressEntries()) {
            const QHostAddress address = entry.ip();
            if (address.protocol() == QAbstractSocket::IPv4Protocol && address != QHostAddress(QHostAddress::LocalHost))
                usable.addresses.append(address);
        }
        if (!usable.addresses.isEmpty())
            result.append(usable);
    }
    return result;
}

void SearchWork::init_udp()
{
    bindInterfaces();
    emit ready(boundAddresses(), m_port);
}

void SearchWork::bindInterfaces()
{
    // A random source of its own: two clients started in the same second must
    // not draw the same port, or one would take the other's answers.
    std::function<quint32()> draw = m_portDraw;
    if (!draw)
        draw = [] { return QRandomGenerator::global()->generate(); };

    const QList<Usable> usable = usableInterfaces();
    // Sockets of interfaces that went down or away, or lost their address,
    // send nowhere any more.
    for (int i = m_sockets.size() - 1; i >= 0; --i) {
        QUdpSocket *socket = m_sockets.at(i);
        const int index = m_socketInterfaces.at(i);
        const bool kept = std::any_of(usable.cbegin(), usable.cend(), [&](const Usable &entry) {
            return entry.iface.index() == index && entry.addresses.contains(socket->localAddress());
        });
        if (kept)
            continue;
        qCDebug(lcDevices) << "SearchWork: interface" << socket->objectName() << "no longer usable, its socket closed";
        m_sockets.removeAt(i);
        m_socketInterfaces.removeAt(i);
        delete socket;
    }
    if (m_sockets.isEmpty())
        m_port = 0; // a new draw: nothing answers on the old port any more

    const QHostAddress group(QString::fromLatin1(GroupAddress));
    const QAbstractSocket::BindMode mode = QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint;
    m_unbound.clear();
    int attempts = 0;
    for (const Usable &entry : usable) {
        const QNetworkInterface &iface = entry.iface;
        if (m_socketInterfaces.contains(iface.index()))
            continue;
        QString reason;
        bool bound = false;
        for (const QHostAddress &address : entry.addresses) {
            auto *socket = new QUdpSocket(this);
            if (m_port != 0) {
                // Every interface answers on the port of the first one.
                ++attempts;
                bound = socket->bind(address, m_port, mode);
            } else {
                while (!bound && attempts < MaxBindAttempts) {
                    ++attempts;
                    const quint16 port = static_cast<quint16>(10000 + draw() % 40000);
                    bound = socket->bind(address, port, mode);
                }
            }
            if (!bound) {
                reason = socket->errorString();
                qCDebug(lcDevices) << "SearchWork: no bind on" << iface.name() << address.toString()
                                   << "attempts:" << attempts;
                delete socket;
                continue; // the next address of the same interface
            }
            m_port = socket->localPort();
            socket->setObjectName(iface.name());
            // Without an interface of its own every send would leave by the
            // one the route table picks for the group.
            socket->setMulticastInterface(iface);
            if (!socket->joinMulticastGroup(group, iface))
                qCDebug(lcDevices) << "SearchWork: group not joined on" << iface.name();
            socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, ReceiveBufferBytes);
            m_sockets.append(socket);
            m_socketInterfaces.append(iface.index());
            connect(socket, &QUdpSocket::readyRead, this, &SearchWork::readPendingDatagrams);
            qCDebug(lcDevices) << "SearchWork::init_udp" << address.toString() << "port:" << m_port
                               << "attempts:" << attempts << "interface:" << iface.name()
                               << iface.hardwareAddress();
            break; // one socket per interface
        }
        if (!bound)
            m_unbound.append(qMakePair(iface.name(), reason.isEmpty() ? QStringLiteral("no port left to try") : reason));
    }
}

QStringList SearchWork::boundAddresses() const
{
    QStringList addresses;
    for (QUdpSocket *socket : m_sockets)
        addresses << socket->localAddress().toString();
    return addresses;
}

void SearchWork::stoprecvData() {}

void SearchWork::sendWorkRes(QByteArray data)
{
    if (data.isEmpty())
        return;
    m_received.clear();
    m_receivedSet.clear();
    m_toldOversized = false;
    m_toldTooMany = false;
    // The interfaces of now, not those of when the client started.
    bindInterfaces();
    for (const auto &unbound : qAsConst(m_unbound))
        qCWarning(lcDevices).noquote() << "LAN search: not sent on interface" << unbound.first << "-" << unbound.second;
    const QHostAddress group(QString::fromLatin1(GroupAddress));
    QStringList sentFrom;
    for (QUdpSocket *socket : qAsConst(m_sockets)) {
        const qint64 written = socket->writeDatagram(data, group, GroupPort);
        qCDebug(lcDevices) << "SearchWork::sendWorkRes from" << socket->localAddress().toString()
                           << "bytes written:" << written;
        if (written != data.size()) {
            // One interface that cannot send costs the search only that interface.
            qCWarning(lcDevices).noquote() << "LAN search: not sent on interface" << socket->objectName() << "-"
                                           << socket->errorString();
            continue;
        }
        sentFrom << socket->localAddress().toString();
    }
    emit sent(boundAddresses(), m_port, sentFrom);
}

void SearchWork::readPendingDatagrams()
{
    auto *socket = qobject_cast<QUdpSocket *>(sender());
    if (!socket)
        return;
    // Everything that waits: a burst of answers signals readyRead only once.
    while (socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = socket->receiveDatagram();
        if (!datagram.isValid())
            break;
        const QByteArray data = datagram.data();
        qCDebug(lcDevices) << "SearchWork::readPendingDatagrams from" << datagram.senderAddress().toString()
                           << datagram.senderPort() << "length:" << data.size()
                           << "at" << QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz"));
        if (data.size() > MaxAnswerBytes) {
            if (!m_toldOversized)
                qCWarning(lcDevices) << "LAN search: answer of" << data.size() << "bytes dropped";
            m_toldOversized = true;
            continue;
        }
        if (m_receivedSet.contains(data))
            continue; // the same answer by another interface or sender
        if (m_received.size() >= MaxAnswersPerSend) {
            if (!m_toldTooMany)
                qCWarning(lcDevices) << "LAN search: answers beyond" << MaxAnswersPerSend << "dropped";
            m_toldTooMany = true;
            continue;
        }
        m_received.append(data);
        m_receivedSet.insert(data);
        emit recvDataSig(data);
    }
}

ktMulticastSearch::ktMulticastSearch(QObject *parent) : QObject(parent), m_worker(new SearchWork)
{
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(&m_thread, &QThread::started, m_worker, &SearchWork::init_udp);
    connect(this, &ktMulticastSearch::sendData, m_worker, &SearchWork::sendWorkRes, Qt::QueuedConnection);
    connect(m_worker, &SearchWork::recvDataSig, this, &ktMulticastSearch::recvSearchWork, Qt::QueuedConnection);
    connect(this, &ktMulticastSearch::stopSendInfo, m_worker, &SearchWork::stoprecvData, Qt::QueuedConnection);
    connect(m_worker, &SearchWork::ready, this,
            [this](const QStringList &addresses, quint16 port) {
                m_addresses = addresses;
                m_localPort = addresses.isEmpty() ? 0 : port;
                m_ready = true;
                emit ready();
            },
            Qt::QueuedConnection);
    connect(m_worker, &SearchWork::sent, this,
            [this](const QStringList &addresses, quint16 port, const QStringList &sentFrom) {
                m_addresses = addresses;
                m_localPort = addresses.isEmpty() ? 0 : port;
                m_lastSentFrom = sentFrom;
                emit searchSent(sentFrom.size());
            },
            Qt::QueuedConnection);
    m_thread.start(QThread::HighestPriority);
}

ktMulticastSearch::~ktMulticastSearch()
{
    m_thread.quit();
    m_thread.wait();
}

void ktMulticastSearch::send(QByteArray datagram)
{
    m_receive = true;
    qCDebug(lcDevices) << "ktMulticastSearch::send size:" << datagram.size();
    emit sendData(datagram);
}

void ktMulticastSearch::stop()
{
    m_receive = false;
    emit stopSendInfo();
}

void ktMulticastSearch::recvSearchWork(QByteArray data)
{
    if (m_receive)
        emit resvData(data);
}
