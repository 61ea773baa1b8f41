// The face channels of an SDK session: a media link that serves face reports
// or face parameter messages until the client closes it.
#include "sdksession.h"

#include "devsimlogging.h"
#include "facechannels.h"
#include "simdevice.h"

#include <facewire.h>
#include <messages.h>

#include <QJsonObject>
#include <QTcpSocket>
#include <QTimer>

namespace {

// A client that leaves this much unread loses face messages rather than
// have the device hoard them.
constexpr qint64 kMaxFaceBacklog = 32 * 1024 * 1024;

} // namespace

void SdkSession::handleFaceChannelOpen(const devsim::Frame &frame)
{
    const quint16 replyType = devsim::replyTypeOf(frame.type);
    QString refusal;
    if (!m_media)
        refusal = QStringLiteral("face channels open on media links");
    else if (m_mediaSession || m_mediaChannel || m_recordKind != NoRecord || m_faceChannel != 0)
        refusal = QStringLiteral("a channel is open already");
    if (!refusal.isEmpty()) {
        sendJson(replyType, frame.requestId,
                 QJsonObject{{QStringLiteral("status"), int(devsim::FaceChannelRefused)},
                             {QStringLiteral("reason"), refusal}});
        return;
    }
    m_faceChannel = frame.type;
    // The channel runs for as long as the client keeps the link; its pings
    // are all it owes the device meanwhile.
    m_idleTimer->stop();
    sendJson(replyType, frame.requestId, QJsonObject{{QStringLiteral("status"), int(devsim::FaceChannelOpened)}});
    FaceChannels::of(m_device)->addChannel(this, frame.type == devsim::MsgFaceReportOpen);
}

void SdkSession::handleFaceParamJson(const devsim::Frame &frame)
{
    if (m_faceChannel != devsim::MsgFaceParamOpen) {
        close(QStringLiteral("face parameter message outside a face parameter channel"));
        return;
    }
    FaceChannels::of(m_device)->takeParamMessage(this, QByteArray::fromStdString(frame.payload));
}

bool SdkSession::sendFaceMessage(quint16 type, const QByteArray &payload)
{
    if (!m_socket || m_faceChannel == 0)
        return false;
    if (m_socket->bytesToWrite() + m_pendingBytes > kMaxFaceBacklog) {
        qCDebug(lcDevsim, "devsim: %s: the client reads nothing; a face message is dropped",
                qPrintable(m_device->config().id));
        return false;
    }
    const std::string encoded = devsim::encodeFrame(type, 0, 0, payload.toStdString());
    if (encoded.empty())
        return false;
    queueWrite(QByteArray::fromStdString(encoded));
    return true;
}
