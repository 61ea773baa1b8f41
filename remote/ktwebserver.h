#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QString>

#include "remote/webstreamrequest.h"

class QHostAddress;
class QTcpServer;
class QTcpSocket;

// The small picture server behind the live picture of the built-in device
// pages: the page asks "<streamUrl()>?ch=..,streamType=..,w=..,h=..,t=..,end"
// and gets an endless multipart/x-mixed-replace stream of JPEG parts. The
// page host opens the device stream, writes the stream header and hands the
// pictures over; the server scales them to the size asked for.
//
// Only the built-in page may pull pictures: the stream path carries a token
// drawn from the system's random source when the server starts, and the page
// learns it from the host's start data. Any other local process or a web page
// in the desktop's browser can reach the port but not the pictures: a request
// without the token is answered 403 and closed, any other path 404, and a
// connection that has not (yet) sent an accepted request never takes the
// stream from the page.
class ktWebServer : public QObject
{
    Q_OBJECT
public:
    // The largest picture a client may ask for.
    static constexpr int MaxRequestWidth = 1920;
    static constexpr int MaxRequestHeight = 1080;
    // A client whose request line has not ended within this is refused.
    static constexpr int MaxRequestBytes = webstream::MaxRequestBytes;
    // Connections that have not sent an accepted request yet; beyond this the
    // one waiting longest is closed, so idle connections cost no more.
    static constexpr int MaxWaitingConnections = 8;
    // Random bytes of the stream token (shown as hex in the path).
    static constexpr int TokenBytes = 16;

    explicit ktWebServer(QObject *parent = nullptr);
    ~ktWebServer() override;

    // The listening port on 127.0.0.1; 0 when listening failed.
    quint16 port() const { return m_port; }
    // "http://127.0.0.1:<port>/<token>/action": the stream address the
    // built-in page is given; empty when listening failed. It carries the
    // token, so it never goes into a log line.
    QString streamUrl() const;

    // Writes the response header to the current client; nothing without one.
    void writeStreamHeader();
    // One picture of the device (any format QPixmap reads).
    void onPictur(const char *data, unsigned length);
    // The last picture again, or fallback when there is none yet.
    void resendLastPicture(const QPixmap &fallback);
    // Exchanges the last picture with other; the host swaps in a null picture
    // when it starts or stops a device stream.
    void swapLastPicture(QPixmap &other) { m_lastPicture.swap(other); }
    const QPixmap &lastPicture() const { return m_lastPicture; }

    // Whether the current client has had its stream header: a new client
    // has not, even when it asks for the channel that already streams.
    bool isStreaming() const { return m_streaming; }
    int maxWidth() const { return m_maxWidth; }
    int maxHeight() const { return m_maxHeight; }

    // Only loopback peers may pull pictures.
    static bool acceptsPeer(const QHostAddress &peer);

signals:
    void startStream(int channel, int type);

public slots:
    void newConnectSlot();
    void getMessage();
    void socketClose();

private:
    void takeClient(QTcpSocket *socket, const webstream::Request &request);
    void applyRequest(const webstream::Request &request);
    void refuse(QTcpSocket *socket, webstream::Verdict verdict);
    void forgetWaiting(QTcpSocket *socket);
    void dropClient();
    // False when the picture could not be encoded; a client that is behind
    // skips it.
    bool sendPicture(const QPixmap &picture);

    QTcpServer *m_server = nullptr;
    QTcpSocket *m_client = nullptr;
    // Connections that have not sent an accepted request, oldest first, with
    // what each has sent so far.
    QList<QTcpSocket *> m_waiting;
    QHash<QTcpSocket *, QByteArray> m_received;
    QByteArray m_token;
    int m_maxWidth = 352;
    int m_maxHeight = 288;
    quint16 m_port = 0;
    bool m_streaming = false;
    QPixmap m_lastPicture;
};
