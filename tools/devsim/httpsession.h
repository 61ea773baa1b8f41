#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>

class QTcpSocket;
class QTimer;
class SimDevice;

// One connection to a simulated device's HTTP port. Requests are read with
// bounded headers and bodies; "/API/Web/Login" hands out a session (CSRF
// token and cookie) that every other "/API/" request must carry.
class HttpSession : public QObject
{
    Q_OBJECT
public:
    HttpSession(SimDevice *device, QTcpSocket *socket, QObject *parent = nullptr);
    ~HttpSession() override;

private:
    struct Request
    {
        QByteArray method;
        QByteArray path;
        QHash<QByteArray, QByteArray> headers; // lower-case names
        QByteArray body;
    };

    void readRequests();
    // Parses one request from the buffer; false when more bytes are needed.
    bool takeRequest(Request &request);
    void handle(const Request &request);
    void handleLogin(const Request &request);
    void reply(int status, const QByteArray &body, const QList<QPair<QByteArray, QByteArray>> &headers = {});
    void fail(int status, const char *reason);

    SimDevice *m_device;
    QTcpSocket *m_socket;
    QTimer *m_idleTimer;
    QByteArray m_buffer;
    bool m_closeAfterReply = false;
};
