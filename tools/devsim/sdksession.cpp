#include "sdksession.h"

#include "deviceinfo.h"
#include "simdevice.h"
#include "snapshot.h"

#include <keyedlogin.h>
#include <messages.h>

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTimer>

namespace {

// A client that says nothing for this long is gone; the library pings far
// more often than this.
constexpr int kSdkIdleTimeoutMs = 60000;
constexpr int kSimpleCommandSize = 24;

} // namespace

SdkSession::SdkSession(SimDevice *device, QTcpSocket *socket, QObject *parent)
    : QObject(parent)
    , m_device(device)
    , m_socket(socket)
    , m_idleTimer(new QTimer(this))
    , m_writeTimer(new QTimer(this))
{
    m_socket->setParent(this);
    m_clock.start();
    m_idleTimer->setSingleShot(true);
    m_idleTimer->start(kSdkIdleTimeoutMs);
    connect(m_idleTimer, &QTimer::timeout, this, [this] { close(QStringLiteral("idle time-out")); });
    m_writeTimer->setSingleShot(true);
    connect(m_writeTimer, &QTimer::timeout, this, &SdkSession::flushDue);
    connect(m_socket, &QTcpSocket::readyRead, this, &SdkSession::readFrames);
    connect(m_socket, &QTcpSocket::disconnected, this, [this] {
        if (m_decoder.finish() == devsim::FrameDecoder::Failed)
            qWarning("devsim: %s: %s", qPrintable(m_device->config().id), m_decoder.error().c_str());
        close(QString());
    });

    m_challenge = QByteArray::fromStdString(devsim::randomBytes(devsim::kChallengeBytes));
    QJsonObject hello;
    hello.insert(QStringLiteral("challenge"), QString::fromStdString(devsim::toHex(m_challenge.toStdString())));
    hello.insert(QStringLiteral("device"), m_device->config().name);
    sendJson(devsim::MsgChallenge, 0, hello);
}

SdkSession::~SdkSession() = default;

void SdkSession::drop(const QString &reason)
{
    close(reason);
}

bool SdkSession::sendMalformedFrame()
{
    if (!m_socket)
        return false;
    // A header with a wrong magic and an absurd length: the client must give
    // up on the connection rather than wait for 4 GiB.
    QByteArray garbage("XXXX\x01\x00\x00\x00\x00\x00\x00\x00\xff\xff\xff\xff", 16);
    queueWrite(garbage);
    return true;
}

void SdkSession::readFrames()
{
    if (!m_socket)
        return;
    const QByteArray bytes = m_socket->readAll();
    m_decoder.feed(bytes.constData(), size_t(bytes.size()));
    m_idleTimer->start(kSdkIdleTimeoutMs);
    devsim::Frame frame;
    for (;;) {
        const devsim::FrameDecoder::Result result = m_decoder.next(frame);
        if (result == devsim::FrameDecoder::NeedMore)
            return;
        if (result == devsim::FrameDecoder::Failed) {
            close(QString::fromStdString(m_decoder.error()));
            return;
        }
        handleFrame(frame);
        if (!m_socket)
            return;
    }
}

void SdkSession::handleFrame(const devsim::Frame &frame)
{
    if (!m_loggedIn) {
        if (frame.type != devsim::MsgLogin || !m_challenge.size()) {
            close(QStringLiteral("message %1 before login").arg(frame.type));
            return;
        }
        handleLogin(frame);
        return;
    }
    switch (frame.type) {
    case devsim::MsgPing:
        sendBytes(devsim::MsgPong, frame.requestId, QByteArray());
        break;
    case devsim::MsgLogout:
        close(QString());
        break;
    case devsim::MsgDeviceInfo:
        sendJson(devsim::MsgDeviceInfoReply, frame.requestId,
                 deviceInfoFields(m_device->config(), m_device->userIsAdmin(m_user)));
        break;
    case devsim::MsgSimpleCommand: {
        if (frame.payload.size() != kSimpleCommandSize) {
            QJsonObject error{{QStringLiteral("error"), 1},
                              {QStringLiteral("reason"), QStringLiteral("simple command of a wrong size")}};
            sendJson(devsim::MsgSimpleCommandReply, frame.requestId, error, true);
            break;
        }
        sendJson(devsim::MsgSimpleCommandReply, frame.requestId, QJsonObject{{QStringLiteral("result"), 0}});
        break;
    }
    case devsim::MsgCapture:
        handleCapture(frame);
        break;
    default: {
        QJsonObject error{{QStringLiteral("error"), 2}, {QStringLiteral("reason"), QStringLiteral("unknown message")}};
        sendJson(devsim::replyTypeOf(frame.type), frame.requestId, error, true);
        break;
    }
    }
}

void SdkSession::handleLogin(const devsim::Frame &frame)
{
    const QJsonObject request = QJsonDocument::fromJson(QByteArray::fromStdString(frame.payload)).object();
    const QString user = request.value(QLatin1String("user")).toString();
    const QByteArray response = request.value(QLatin1String("response")).toString().toLatin1();
    const bool media = request.value(QLatin1String("purpose")).toString() == QLatin1String("media");
    // A challenge answers one login only.
    const QByteArray challenge = m_challenge;
    m_challenge.clear();

    int status = m_device->checkLogin(user, challenge, response);
    if (status == devsim::LoginOk && !media
        && (m_device->busy() || m_device->loginCount() >= m_device->config().maxConnections))
        status = devsim::LoginDeviceBusy;

    QJsonObject reply{{QStringLiteral("status"), status}};
    if (status != devsim::LoginOk) {
        qInfo("devsim: %s: login of \"%s\" refused with status %d", qPrintable(m_device->config().id),
              qPrintable(user), status);
        queueWrite(QByteArray::fromStdString(devsim::encodeFrame(
                       devsim::MsgLoginResult, devsim::FrameJson, frame.requestId,
                       QJsonDocument(reply).toJson(QJsonDocument::Compact).toStdString())),
                   true);
        return;
    }
    m_loggedIn = true;
    m_media = media;
    m_user = user;
    if (!media && m_device->httpPort() != 0) {
        QString cookie;
        const QString token = m_device->openWebSession(user, cookie);
        m_webToken = token;
        reply.insert(QStringLiteral("http"), QJsonObject{{QStringLiteral("port"), int(m_device->httpPort())},
                                                         {QStringLiteral("https"), false},
                                                         {QStringLiteral("token"), token},
                                                         {QStringLiteral("cookie"), QStringLiteral("session=") + cookie},
                                                         {QStringLiteral("username"), user}});
    }
    sendJson(devsim::MsgLoginResult, frame.requestId, reply);
}

void SdkSession::handleCapture(const devsim::Frame &frame)
{
    const QJsonObject request = QJsonDocument::fromJson(QByteArray::fromStdString(frame.payload)).object();
    const int channel = request.value(QLatin1String("channel")).toInt(-1);
    if (channel < 0 || channel >= m_device->config().channels) {
        QJsonObject error{{QStringLiteral("error"), 3}, {QStringLiteral("reason"), QStringLiteral("no such channel")}};
        sendJson(devsim::MsgCaptureReply, frame.requestId, error, true);
        return;
    }
    sendBytes(devsim::MsgCaptureReply, frame.requestId,
              renderSnapshotJpeg(m_device->config().name, channel, QDateTime::currentDateTime()));
}

void SdkSession::sendJson(quint16 type, quint32 requestId, const QJsonObject &body, bool error)
{
    const quint16 flags = devsim::FrameJson | (error ? devsim::FrameError : 0);
    queueWrite(QByteArray::fromStdString(devsim::encodeFrame(
        type, flags, requestId, QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString())));
}

void SdkSession::sendBytes(quint16 type, quint32 requestId, const QByteArray &body)
{
    queueWrite(QByteArray::fromStdString(devsim::encodeFrame(type, 0, requestId, body.toStdString())));
}

void SdkSession::queueWrite(const QByteArray &bytes, bool closeAfter)
{
    if (!m_socket)
        return;
    // Replies keep their order when the delay changes: none is due before the
    // one queued ahead of it.
    qint64 due = m_clock.elapsed() + m_device->replyDelayMs();
    if (!m_pending.isEmpty() && m_pending.last().dueMs > due)
        due = m_pending.last().dueMs;
    m_pending.enqueue(PendingWrite{due, bytes, closeAfter});
    flushDue();
}

void SdkSession::flushDue()
{
    while (m_socket && !m_pending.isEmpty()) {
        const qint64 wait = m_pending.head().dueMs - m_clock.elapsed();
        if (wait > 0) {
            m_writeTimer->start(int(wait));
            return;
        }
        const PendingWrite write = m_pending.dequeue();
        m_socket->write(write.bytes);
        if (write.closeAfter) {
            m_socket->flush();
            m_socket->disconnectFromHost();
            m_pending.clear();
            return;
        }
    }
}

void SdkSession::close(const QString &reason)
{
    if (!m_socket)
        return;
    if (!reason.isEmpty())
        qInfo("devsim: %s: closing a connection: %s", qPrintable(m_device->config().id), qPrintable(reason));
    QTcpSocket *socket = m_socket;
    m_socket = nullptr;
    m_loggedIn = false;
    if (!m_webToken.isEmpty())
        m_device->closeWebSession(m_webToken);
    m_pending.clear();
    m_writeTimer->stop();
    m_idleTimer->stop();
    socket->disconnect(this);
    socket->abort();
    deleteLater();
}
