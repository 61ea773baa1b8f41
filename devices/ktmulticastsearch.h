#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QThread>

class QUdpSocket;

// Carries the LAN discovery datagrams on a thread of its own: one UDP socket
// per local IPv4 interface, all on one local port, joined to the discovery
// group. Every distinct datagram received since the last send is passed on
// once; it neither builds nor reads their contents.
class SearchWork : public QObject
{
    Q_OBJECT
public:
    explicit SearchWork(QObject *parent = nullptr);

    static constexpr quint16 GroupPort = 9555;
    static const char *const GroupAddress; // "239.255.255.250"

    // Binds the sockets; runs once on the worker thread when it starts.
    void init_udp();

    // For tests, read on the worker thread: the sockets' local addresses and port.
    QList<QUdpSocket *> sockets() const { return m_sockets; }

signals:
    void recvDataSig(QByteArray data);
    // Emitted once init_udp is done, with the number of sockets bound.
    void ready(int sockets);

public slots:
    void stoprecvData();
    void sendWorkRes(QByteArray data);
    void readPendingDatagrams();

private:
    QList<QUdpSocket *> m_sockets;
    QList<QByteArray> m_received;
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
    // The worker's local port and bound socket count once it is ready
    // (0 before or when nothing could be bound).
    quint16 localPort() const { return m_localPort; }
    int socketCount() const { return m_socketCount; }
    bool isReady() const { return m_ready; }

signals:
    void sendData(QByteArray data);
    void resvData(QByteArray data);
    void stopSendInfo();
    void ready();

public slots:
    void recvSearchWork(QByteArray data);

private:
    QThread m_thread;
    SearchWork *m_worker = nullptr;
    bool m_receive = true;
    bool m_ready = false;
    int m_socketCount = 0;
    quint16 m_localPort = 0;
};
