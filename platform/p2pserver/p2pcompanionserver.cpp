#include "p2pcompanionserver.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

namespace {
const int kMaxRequestBytes = 64 * 1024;
}

P2PCompanionServer::P2PCompanionServer(quint16 port, QObject *parent)
    : QObject(parent), m_port(port)
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection())
            serve(socket);
    });
    tryListen();
}

void P2PCompanionServer::tryListen()
{
    if (m_server.listen(QHostAddress::LocalHost, m_port))
        return;
    // Another companion holds the port: stay up and try again later rather
    // than end, which would make the supervisor restart us at once.
    QTimer::singleShot(5000, this, &P2PCompanionServer::tryListen);
}

QByteArray P2PCompanionServer::reply(int status, const QByteArray &body)
{
    const QByteArray reason = status == 200 ? "OK" : status == 404 ? "Not Found" : "Bad Request";
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n"
           "Content-Type: application/json\r\nConnection: close\r\nContent-Length: "
           + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

void P2PCompanionServer::serve(QTcpSocket *socket)
{
    auto buffer = QSharedPointer<QByteArray>::create();
    QTimer::singleShot(10000, socket, &QTcpSocket::disconnectFromHost);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, socket, [socket, buffer] {
        buffer->append(socket->readAll());
        if (buffer->size() > kMaxRequestBytes) {
            socket->write(reply(400, "{}"));
            socket->disconnectFromHost();
            return;
        }
        const int headerEnd = buffer->indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        const QByteArray requestLine = buffer->left(buffer->indexOf("\r\n"));
        const QList<QByteArray> parts = requestLine.split(' ');
        const QByteArray path = parts.size() >= 2 ? parts.at(1) : QByteArray();
        if (path == "/Check")
            socket->write(reply(200, "{\"result\":\"success\"}"));
        else if (path == "/Stop")
            socket->write(reply(200, "{}"));
        else
            socket->write(reply(404, "{}"));
        socket->disconnectFromHost();
    });
}
