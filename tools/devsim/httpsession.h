#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>

#include "onvif/onvifdevice.h"

class QTcpSocket;
class QTimer;
class SimDevice;

// One connection to a simulated device's HTTP port. Requests are read with
// bounded headers and bodies, the header block parsed once when it is
// complete; "/API/Web/Login" hands out a session (CSRF token and cookie) that
// every other "/API/" request must carry. Its challenges belong to this
// connection. Answers go out in request order: while one is held back (a
// scripted delay) the connection takes no further request.
class HttpSession : public QObject
{
    Q_OBJECT
public:
    HttpSession(SimDevice *device, QTcpSocket *socket, QObject *parent = nullptr);
    ~HttpSession() override;

    // Closes the connection once what was written has left; no further
    // request is read.
    void closeWhenSent();

private:
    struct Request
    {
        QByteArray method;
        QByteArray target; // path and query as sent
        QByteArray version;
        QHash<QByteArray, QByteArray> headers; // lower-case names
        qint64 bodyLength = 0;
        QByteArray body;
    };

    void readRequests();
    // Takes one request out of the buffer; false when more bytes are needed
    // (or the request was refused).
    bool takeRequest(Request &request);
    bool parseHeader(const QByteArray &block, Request &request);
    void handle(const Request &request);
    void handleLogin(const Request &request);
    // The pages of a device without "/API/": only the customer-code page.
    void handleWithoutApi(const Request &request, const QByteArray &path);
    // "GET /v1/exchange?uid=": the P2P id exchange (the uid's current id, 404 when unknown).
    void answerP2pExchange(const Request &request, const QByteArray &query);
    // "GET /?zelvo=1" of a device with "web_ui": a page whose title says
    // whether the browser's cookies belong to a session of the device.
    void answerWebUi(const Request &request, const QByteArray &query);
    void answerDateTimeSet(const Request &request);
    void answerScripted(int status, const QByteArray &body, const QByteArray &contentType, int delayMs, bool never,
                        const QList<QPair<QByteArray, QByteArray>> &headers = {});
    // A SOAP request to the ONVIF side of an "onvif" device.
    void answerOnvif(const Request &request);
    void sendOnvifAnswer(const OnvifDevice::Answer &answer);
    void reply(int status, const QByteArray &body, const QList<QPair<QByteArray, QByteArray>> &headers = {},
               const QByteArray &contentType = "application/json");
    void fail(int status, const char *reason);

    SimDevice *m_device;
    QTcpSocket *m_socket;
    QTimer *m_idleTimer;
    QByteArray m_buffer;
    int m_scanFrom = 0;       // where the search for the header's end goes on
    bool m_headerDone = false;
    int m_bodyStart = 0;
    Request m_current;        // the request whose body is awaited
    QList<QByteArray> m_challenges; // of the web login, single-use
    bool m_holding = false;   // an answer is held back
    bool m_closeAfterReply = false;
};
