#pragma once

#include <QObject>
#include <QTcpServer>

class QTcpSocket;

// The companion's local service on 127.0.0.1: "/Check" tells the client the
// companion is up for a device, "/Stop" ends the device's relay. Relays to the
// internet are not made here, so both only acknowledge.
class P2PCompanionServer : public QObject
{
    Q_OBJECT
public:
    explicit P2PCompanionServer(quint16 port, QObject *parent = nullptr);
    bool isListening() const { return m_server.isListening(); }

private:
    void tryListen();
    void serve(QTcpSocket *socket);
    static QByteArray reply(int status, const QByteArray &body);

    QTcpServer m_server;
    quint16 m_port;
};
