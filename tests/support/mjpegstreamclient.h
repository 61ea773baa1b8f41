#pragma once

// The picture stream of the built-in pages' picture server as a browser
// reads it, for the tests of the server and of the page host's live picture.

#include <QByteArray>
#include <QList>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// A browser that reads only when told to: a plain socket whose receive
// buffer is small, so a client that stops reading is felt by the server
// after a few pictures rather than after megabytes of kernel buffers.
class MjpegStreamClient
{
public:
    explicit MjpegStreamClient(quint16 port, int receiveBuffer = 0)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (m_fd < 0)
            return;
        if (receiveBuffer > 0)
            ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
            ::close(m_fd);
            m_fd = -1;
            return;
        }
        ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) | O_NONBLOCK);
    }
    ~MjpegStreamClient()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool isConnected() const { return m_fd >= 0; }
    bool send(const QByteArray &bytes) { return ::send(m_fd, bytes.constData(), size_t(bytes.size()), 0) == bytes.size(); }
    // Reads what has arrived; false once the server closed the connection.
    bool read()
    {
        char chunk[65536];
        for (;;) {
            const ssize_t got = ::recv(m_fd, chunk, sizeof chunk, 0);
            if (got > 0) {
                received.append(chunk, int(got));
                continue;
            }
            // A close, or a reset of a connection the server dropped.
            if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
                m_closed = true;
            return !m_closed;
        }
    }
    bool closed()
    {
        read();
        return m_closed;
    }

    QByteArray received;

private:
    int m_fd = -1;
    bool m_closed = false;
};

inline QByteArray mjpegStreamHeader()
{
    return "HTTP/1.1 200 OK\r\n"
           "Connection: Keep-Alive\r\n"
           "Content-Type: multipart/x-mixed-replace; boundary=ThisRandomString\r\n\r\n";
}

struct MjpegStreamParts
{
    bool headerFirst = false;
    bool wellFormed = true;
    QList<QByteArray> jpegs;
};

// The stream as a browser reads it: the header, then whole parts whose
// Content-Length is checked against the bytes up to the part's line end.
inline MjpegStreamParts parseMjpegStream(const QByteArray &stream)
{
    MjpegStreamParts parts;
    if (!stream.startsWith(mjpegStreamHeader()))
        return parts;
    parts.headerFirst = true;
    int at = mjpegStreamHeader().size();
    const QByteArray partStart = "--ThisRandomString\r\nContent-Type: image/jpeg\r\nContent-Length: ";
    while (at < stream.size()) {
        if (stream.size() - at < partStart.size())
            break;
        if (stream.mid(at, partStart.size()) != partStart) {
            parts.wellFormed = false;
            break;
        }
        const int lengthEnd = stream.indexOf("\r\n\r\n", at + partStart.size());
        if (lengthEnd < 0)
            break;
        bool ok = false;
        const int length = stream.mid(at + partStart.size(), lengthEnd - at - partStart.size()).toInt(&ok);
        const int body = lengthEnd + 4;
        if (!ok || length <= 0) {
            parts.wellFormed = false;
            break;
        }
        if (stream.size() < body + length + 2)
            break;
        if (stream.mid(body + length, 2) != "\r\n") {
            parts.wellFormed = false;
            break;
        }
        parts.jpegs << stream.mid(body, length);
        at = body + length + 2;
    }
    return parts;
}
