// The talk requests of an SDK connection (see devicetalk.h).
#include "sdksession.h"

#include "devicetalk.h"
#include "devsimlogging.h"
#include "simdevice.h"

#include <messages.h>
#include <talkaudioframe.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

namespace {

// Matches the whole string with case, so a request without a mode, which reads as an empty string,
// is refused like an unknown one.
bool isDeviceTalkMode(const QString &mode)
{
    return mode == QLatin1String("half duplex") || mode == QLatin1String("full duplex")
           || mode == QLatin1String("old mode") || mode == QLatin1String("analogue audio");
}

} // namespace

void SdkSession::handleTalkOpen(const devsim::Frame &frame)
{
    if (!m_media) {
        sendError(devsim::MsgTalkOpenReply, frame.requestId, 2, QStringLiteral("talks open on media links"));
        return;
    }
    // A link carries one session at a time; a channel number other than 0 counts as taken even
    // before a stream object exists.
    if (m_mediaSession || m_mediaChannel || m_recordKind != NoRecord || m_talk) {
        sendError(devsim::MsgTalkOpenReply, frame.requestId, 4, QStringLiteral("a stream is open already"));
        return;
    }
    const QJsonObject request = QJsonDocument::fromJson(QByteArray::fromStdString(frame.payload)).object();
    // A missing or non-numeric channel becomes -1 and falls to the range check below: with 4
    // channels, 1 to 4 pass, 0 and 5 do not.
    const int channel = request.value(QLatin1String("channel")).toInt(-1);
    const QString mode = request.value(QLatin1String("mode")).toString();
    QString reason;
    if (channel < 1 || channel > m_device->config().channels)
        reason = QStringLiteral("no such channel");
    else if (!isDeviceTalkMode(mode))
        reason = QStringLiteral("unknown talk mode");
    else if (DeviceTalk::takeRefusal(m_device))
        reason = QStringLiteral("talk refused by the control port");
    // The refusal set by the control port is asked for last, so a request with a bad channel or
    // mode does not reach takeRefusal.
    if (!reason.isEmpty()) {
        qCDebug(lcDevsim, "devsim: %s: talk refused: %s", qPrintable(m_device->config().id), qPrintable(reason));
        sendJson(devsim::MsgTalkOpenReply, frame.requestId,
                 QJsonObject{{QStringLiteral("status"), devsim::TalkRefused}, {QStringLiteral("reason"), reason}});
        closeWhenSent();
        return;
    }
    // A talk runs for as long as the client keeps the connection, silent or not.
    m_idleTimer->stop();
    // The callbacks hold a plain pointer to this session, so the talk must not call them once the
    // session is gone; isOpen tells it whether the socket is still there.
    DeviceTalk::Link link;
    // Talk frames answer no request, hence request id 0; the json flag alone tells the client how
    // to read the payload.
    link.send = [this](quint16 type, const QByteArray &payload, bool json) {
        queueWrite(QByteArray::fromStdString(
            devsim::encodeFrame(type, json ? devsim::FrameJson : 0, 0, payload.toStdString())));
    };
    link.closeWhenSent = [this] { closeWhenSent(); };
    link.isOpen = [this] { return m_socket != nullptr; };
    m_talk = new DeviceTalk(m_device, channel, mode, link, this);
    // The acceptance is handed over before start(), so that whatever the talk sends on starting
    // comes after the answer to the open request.
    sendJson(devsim::MsgTalkOpenReply, frame.requestId, QJsonObject{{QStringLiteral("status"), devsim::TalkAccepted}});
    m_talk->start();
}

void SdkSession::handleTalkAudio(const devsim::Frame &frame)
{
    // Audio outside a talk is dropped, as a device ignores a stray packet.
    if (m_talk)
        m_talk->takeClientAudio(QByteArray::fromStdString(frame.payload));
}
