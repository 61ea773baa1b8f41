#pragma once

#include <QObject>
#include <QPixmap>

class QHostAddress;
class QTcpServer;
class QTcpSocket;

// The small picture server behind the live picture of the built-in device
// pages: one client on 127.0.0.1 asks "/action?ch=..,streamType=..,w=..,h=..,
// t=..,end" and gets an endless multipart/x-mixed-replace stream of JPEG
// parts. The page host opens the device stream, writes the stream header and
// hands the pictures over; the server scales them to the size asked for.
class ktWebServer : public QObject
{
    Q_OBJECT
public:
    // The largest picture a client may ask for.
    static constexpr int MaxRequestWidth = 1920;
    static constexpr int MaxRequestHeight = 1080;

    explicit ktWebServer(QObject *parent = nullptr);
    ~ktWebServer() override;

    // The listening port on 127.0.0.1; 0 when listening failed.
    quint16 port() const { return m_port; }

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
    void dropClient();
    // False when the picture could not be encoded; a client that is behind
    // skips it.
    bool sendPicture(const QPixmap &picture);

    QTcpServer *m_server = nullptr;
    QTcpSocket *m_client = nullptr;
    int m_maxWidth = 352;
    int m_maxHeight = 288;
    quint16 m_port = 0;
    bool m_streaming = false;
    QPixmap m_lastPicture;
};
