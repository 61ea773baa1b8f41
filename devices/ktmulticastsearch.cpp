#include "devices/ktmulticastsearch.h"

#include "services/deviceslogging.h"

#include <QDateTime>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QRandomGenerator>
#include <QUdpSocket>

const char *const SearchWork::GroupAddress = "239.255.255.250";

SearchWork::SearchWork(QObject *parent) : QObject(parent) {}

void SearchWork::init_udp()
{
    // A random source of its own: two clients started in the same second must
    // not draw the same port, or one would take the other's answers.
    std::function<quint32()> draw = m_portDraw;
    if (!draw)
        draw = [] { return QRandomGenerator::global()->generate(); };

    const QHostAddress group(QString::fromLatin1(GroupAddress));
    const QAbstractSocket::BindMode mode = QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint;
    quint16 chosenPort = 0;
    int attempts = 0;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &iface : interfaces) {
        const QList<QNetworkAddressEntry> entries = iface.addressEntries();
        for (const QNetworkAddressEntry &entry : entries) {
            const QHostAddress address = entry.ip();
            if (address.protocol() != QAbstractSocket::IPv4Protocol || address == QHostAddress(QHostAddress::LocalHost))
                continue;
            auto *socket = new QUdpSocket(this);
            bool bound = false;
            if (chosenPort != 0) {
                // Every interface answers on the port of the first one.
                ++attempts;
                bound = socket->bind(address, chosenPort, mode);
            } else {
                while (!bound && attempts < MaxBindAttempts) {
                    ++attempts;
                    const quint16 port = static_cast<quint16>(10000 + draw() % 40000);
                    bound = socket->bind(address, port, mode);
                }
            }
            if (!bound) {
                qCDebug(lcDevices) << "SearchWork::init_udp: no bind on" << iface.name() << address.toString()
                                   << "attempts:" << attempts;
                delete socket;
                continue; // the next address of the same interface
            }
            chosenPort = socket->localPort();
            // Without an interface of its own every send would leave by the
            // one the route table picks for the group.
            socket->setMulticastInterface(iface);
            if (!socket->joinMulticastGroup(group, iface))
                qCDebug(lcDevices) << "SearchWork::init_udp: group not joined on" << iface.name();
            socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, ReceiveBufferBytes);
            m_sockets.append(socket);
            connect(socket, &QUdpSocket::readyRead, this, &SearchWork::readPendingDatagrams);
            qCDebug(lcDevices) << "SearchWork::init_udp" << address.toString() << "port:" << chosenPort
                               << "attempts:" << attempts << "interface:" << iface.name()
                               << iface.hardwareAddress();
            break; // one socket per interface
        }
    }
    QStringList addresses;
    for (QUdpSocket *socket : qAsConst(m_sockets))
        addresses << socket->localAddress().toString();
    emit ready(addresses, chosenPort);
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
    const QHostAddress group(QString::fromLatin1(GroupAddress));
    for (QUdpSocket *socket : qAsConst(m_sockets)) {
        const qint64 written = socket->writeDatagram(data, group, GroupPort);
        qCDebug(lcDevices) << "SearchWork::sendWorkRes from" << socket->localAddress().toString()
                           << "bytes written:" << written;
    }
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
