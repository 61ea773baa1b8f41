/*
 * Writes requests to a socket with blocking waits and cuts the answers out of one shared byte
 * buffer. A caller opens the connection first, then either posts, which sends and reads in one
 * step, or sends raw bytes and reads the replies later. Bytes beyond one answer stay in the buffer
 * for the next read, so answers come out in the order they arrived and one left unread is returned
 * to the next reader.
 */
#pragma once

// One keep-alive connection to a simulated device's HTTP side (plain or TLS),
// for tests that send requests by hand and read the answers one by one.
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSslSocket>

class HttpConnection
{
public:
    struct Reply
    {
        int status = 0; // 0: no answer
        QByteArray headers;
        QByteArray body;

        QByteArray header(const QByteArray &name) const
        {
            // The status line has no colon and is skipped; trimming also removes the '\r' that
            // splitting at '\n' leaves. The first matching name wins.
            for (const QByteArray &line : headers.split('\n')) {
                const int colon = line.indexOf(':');
                if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower())
                    return line.mid(colon + 1).trimmed();
            }
            return {};
        }
        QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
    };

    bool open(int port, bool tls = false, int timeoutMs = 5000, const QString &host = QStringLiteral("127.0.0.1"))
    {
        if (tls) {
            m_socket.setPeerVerifyMode(QSslSocket::VerifyNone);
            m_socket.connectToHostEncrypted(host, quint16(port));
            return m_socket.waitForEncrypted(timeoutMs);
        }
        m_socket.connectToHost(host, quint16(port));
        return m_socket.waitForConnected(timeoutMs);
    }

    void sendRaw(const QByteArray &bytes)
    {
        m_socket.write(bytes);
        m_socket.flush();
    }

    // Each extra header must bring its own "\r\n", as in "X-A: 1\r\n", because the blank line that
    // ends the headers follows directly.
    static QByteArray postText(const QByteArray &target, const QByteArray &body, const QByteArray &extraHeaders = {},
                               bool close = false)
    {
        return "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + (close ? "Connection: close\r\n" : "")
            + "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n"
            + extraHeaders + "\r\n" + body;
    }

    Reply post(const QByteArray &target, const QByteArray &body, const QByteArray &extraHeaders = {},
               int timeoutMs = 5000)
    {
        sendRaw(postText(target, body, extraHeaders));
        return readReply(timeoutMs);
    }

    // The next answer, read by its Content-Length.
    Reply readReply(int timeoutMs = 5000)
    {
        QElapsedTimer clock;
        clock.start();
        Reply reply;
        for (;;) {
            const int end = m_buffer.indexOf("\r\n\r\n");
            if (end >= 0) {
                reply.headers = m_buffer.left(end);
                const int length = reply.header("Content-Length").toInt();
                // With the header end at 40 and a length of 5, 49 bytes must be there. A missing
                // Content-Length reads as 0, which gives an empty body.
                if (m_buffer.size() >= end + 4 + length) {
                    reply.body = m_buffer.mid(end + 4, length);
                    reply.status = reply.headers.split(' ').value(1).toInt();
                    m_buffer.remove(0, end + 4 + length);
                    return reply;
                }
            }
            // The timeout covers the whole answer, not each wait.
            const qint64 left = timeoutMs - clock.elapsed();
            if (left <= 0)
                return Reply();
            if (m_socket.bytesAvailable() == 0 && !m_socket.waitForReadyRead(int(left))) {
                // A wait can fail although bytes came in, for instance when the peer closed, so
                // those are still read.
                if (m_socket.bytesAvailable() == 0)
                    return Reply();
            }
            m_buffer += m_socket.readAll();
        }
    }

    bool isOpen() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    QSslSocket &socket() { return m_socket; }

private:
    QSslSocket m_socket;
    QByteArray m_buffer;
};
