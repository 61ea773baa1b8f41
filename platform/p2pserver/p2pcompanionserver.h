#pragma once

#include "p2prelays.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

// The companion's local service on 127.0.0.1 (README of platform/p2pserver):
// "/Check" finds a device by address and web port (answering its SDK port) or
// by P2P id (answering the port of a relay on 127.0.0.1 to it), 404 when it
// finds none; "/Stop" ends relays. Answers may be scripted for tests through
// the file that KTP2P_SERVER_SCRIPT names.
class P2PCompanionServer : public QObject
{
    Q_OBJECT
public:
    explicit P2PCompanionServer(quint16 port, QObject *parent = nullptr);
    bool isListening() const { return m_server.isListening(); }

    // What a scripted answer of the script file says for one "ip or id".
    struct Scripted
    {
        bool present = false;
        int status = 0;         // 0: not scripted, the device is looked up
        int mediaPort = 0;      // 0: none
        int delayMs = 0;
    };
    static Scripted scriptedAnswer(const QString &key);

private:
    void tryListen();
    void serve(QTcpSocket *socket);
    void handle(QTcpSocket *socket, const QByteArray &method, const QByteArray &path, const QJsonObject &body);
    void check(const QPointer<QTcpSocket> &socket, const QJsonObject &body);
    void lookUp(const QPointer<QTcpSocket> &socket, const QString &key, int webPort, const QString &type,
                const Scripted &scripted);
    static void answer(QTcpSocket *socket, int status, const QJsonObject &body);

    QTcpServer m_server;
    P2PRelays m_relays;
    quint16 m_port;
};
