#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QNetworkInterface>
#include <QPair>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QThread>

#include <functional>

class QUdpSocket;

// Carries the LAN discovery datagrams on a thread of its own: one UDP socket
// per local IPv4 interface, all on one local port, joined to the discovery
// group. Every distinct datagram received since the last send is passed on
// once; it neither builds nor reads their contents. The interfaces are read
// again at each send: a cable plugged in or a network brought up after the
// client started is searched too, and a socket whose interface went away is
// closed.
class SearchWork : public QObject
{
    Q_OBJECT
public:
    explicit SearchWork(QObject *parent = nullptr);

    static constexpr quint16 GroupPort = 9555;
    static const char *const GroupAddress; // "239.255.255.250"

    static constexpr int MaxBindAttempts = 999;
    static constexpr int ReceiveBufferBytes = 4194304;
    // A device's answer is well under a kilobyte; a larger datagram is dropped.
    static constexpr int MaxAnswerBytes = 8192;
    // Distinct datagrams passed on after one send: twice the devices one LAN
    // search lists. The rest of a flood is dropped until the next send.
    static constexpr int MaxAnswersPerSend = 2048;

    // Binds the sockets; runs once on the worker thread when it starts.
    void init_udp();

    // The draws that pick the local port (port = 10000 + draw mod 40000);
    // by default a random source. Set before init_udp runs.
    void setPortDraw(const std::function<quint32()> &draw) { m_portDraw = draw; }

    // For tests, read on the worker thread: the bound sockets.
    QList<QUdpSocket *> sockets() const { return m_sockets; }
    // For tests, read on the worker thread: every distinct datagram since the last send.
    QList<QByteArray> received() const { return m_received; }

signals:
    void recvDataSig(QByteArray data);
    // Emitted once init_udp is done: the local address of every bound socket,
    // in socket order, and their one local port (0 when nothing was bound).
    void ready(QStringList addresses, quint16 port);
    // Emitted after each non-empty send: the sockets as ready() gives them,
    // now, and the addresses the datagram left from (empty: it went nowhere).
    void sent(QStringList addresses, quint16 port, QStringList sentFrom);

public slots:
    void stoprecvData();
    void sendWorkRes(QByteArray data);
    void readPendingDatagrams();

private:
    // The interfaces the search goes out on, in the system's order: up, able
    // to multicast (or the loopback, which the system lists without that
    // flag), with an IPv4 address other than 127.0.0.1.
    struct Usable
    {
        QNetworkInterface iface;
        // Its IPv4 addresses other than 127.0.0.1, in the system's order:
        // the first that binds is used.
        QList<QHostAddress> addresses;
    };
    static QList<Usable> usableInterfaces();

    // Closes the sockets of interfaces no longer usable and binds one for
    // each usable interface without one, on the port of the others.
    void bindInterfaces();
    QStringList boundAddresses() const;

    QList<QUdpSocket *> m_sockets;
    // The interface index of each socket, in the same order.
    QList<int> m_socketInterfaces;
    quint16 m_port = 0;
    // Usable interfaces the last bindInterfaces left without a socket: name
    // and why.
    QList<QPair<QString, QString>> m_unbound;
    QList<QByteArray> m_received;
    // The same datagrams as m_received, for the repeat look-up.
    QSet<QByteArray> m_receivedSet;
    // Told once per send: an oversized answer, answers beyond the limit.
    bool m_toldOversized = false;
    bool m_toldTooMany = false;
    std::function<quint32()> m_portDraw;
};

class ktMulticastSearch : public QObject
{
    Q_OBJECT
public:
    explicit ktMulticastSearch(QObject *parent = nullptr);
    ~ktMulticastSearch() override;

    void send(QByteArray datagram);
    void stop();
    bool receiving() const { return m_receive; }
    // The worker's local port, bound socket count and their local addresses
    // once it is ready (0 and empty before, or when nothing could be bound).
    quint16 localPort() const { return m_localPort; }
    int socketCount() const { return m_addresses.size(); }
    QStringList boundAddresses() const { return m_addresses; }
    bool isReady() const { return m_ready; }
    // The addresses the last send left from, once the worker has sent it.
    QStringList lastSentFrom() const { return m_lastSentFrom; }
    // For tests: the worker, to connect to its signals (it lives on the worker thread).
    SearchWork *worker() const { return m_worker; }

signals:
    void sendData(QByteArray data);
    void resvData(QByteArray data);
    void stopSendInfo();
    void ready();
    // A non-empty send has gone out on this many interfaces (0: on none).
    void searchSent(int interfaces);

public slots:
    void recvSearchWork(QByteArray data);

private:
    QThread m_thread;
    SearchWork *m_worker = nullptr;
    bool m_receive = true;
    bool m_ready = false;
    QStringList m_addresses;
    QStringList m_lastSentFrom;
    quint16 m_localPort = 0;
};
