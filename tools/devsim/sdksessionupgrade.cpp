// A firmware file sent to the device over the SDK, on a media link of its own.
#include "sdksession.h"

#include "devsimlogging.h"
#include "firmwarefileupload.h"
#include "firmwareupgrade.h"
#include "simdevice.h"

#include <ktnet/ktnet_records.h>
#include <messages.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>

namespace {

// Bytes a data frame carries at most: well below a frame's limit.
constexpr int kUpgradeChunkBytes = 256 * 1024;

// The reason member is left out when empty, so success is just {"status": 0}.
QJsonObject upgradeReply(int status, const QString &reason = QString())
{
    QJsonObject reply{{QStringLiteral("status"), status}};
    if (!reason.isEmpty())
        reply.insert(QStringLiteral("reason"), reason);
    return reply;
}

} // namespace

bool SdkSession::firmwareUploadHeld() const
{
    return m_firmwareUpload && m_firmwareUpload->held();
}

void SdkSession::handleUpgradeOpen(const devsim::Frame &frame)
{
    if (!m_media) {
        sendError(devsim::MsgUpgradeOpenReply, frame.requestId, 2, QStringLiteral("firmware files go on media links"));
        return;
    }
    // The upload pointer stays set after an upload has finished, and nothing in these handlers
    // clears it, so a second file needs a new link.
    if (m_firmwareUpload || m_mediaSession || m_mediaChannel || m_recordKind != NoRecord) {
        sendError(devsim::MsgUpgradeOpenReply, frame.requestId, 4, QStringLiteral("the link serves another session"));
        return;
    }
    const QJsonObject request = QJsonDocument::fromJson(QByteArray::fromStdString(frame.payload)).object();
    // JSON numbers are doubles; a missing or non-numeric size becomes -1, which the conversion
    // below passes on as invalid.
    const double size = request.value(QLatin1String("size")).toDouble(-1);
    QJsonArray channels;
    for (const QJsonValue &channel : request.value(QLatin1String("channels")).toArray()) {
        // Entries that are not numbers from 0 to 65535 are skipped without an error: [1, "2",
        // 70000] leaves [1].
        if (channel.isDouble() && channel.toDouble() >= 0 && channel.toDouble() <= 65535)
            channels.append(channel.toInt());
    }
    FirmwareUpgrade *upgrade = m_device->upgrade();
    int refusal = 0;
    QString reason;
    // The range is tested before the cast, because casting a double that qint64 cannot hold is
    // undefined. Up to 9.0e15 a double still holds every whole number exactly, and the round trip
    // rejects fractions: 1000.5 becomes 1000, differs, and yields -1. A size of 0 passes here.
    const qint64 bytes = size >= 0 && size <= 9.0e15 && size == double(qint64(size)) ? qint64(size) : -1;
    const int id = upgrade->beginFileUpload(request.value(QLatin1String("file_type")).toInt(0), channels, bytes,
                                            refusal, reason);
    // A negative id means refused; beginFileUpload has then filled in the status and reason for
    // the reply.
    if (id < 0) {
        sendJson(devsim::MsgUpgradeOpenReply, frame.requestId, upgradeReply(refusal, reason));
        closeWhenSent();
        return;
    }
    // The file takes as long as it takes; the device owes no request meanwhile.
    m_idleTimer->stop();
    m_firmwareUpload = new FirmwareFileUpload(upgrade, id, bytes, this);
    // A hold released lets the held link read on.
    connect(upgrade, &FirmwareUpgrade::holdChanged, this, &SdkSession::readFrames, Qt::QueuedConnection);
    // The client learns here how much to put in one data frame: 256 * 1024 = 262144 bytes.
    QJsonObject reply = upgradeReply(0);
    reply.insert(QStringLiteral("chunk"), kUpgradeChunkBytes);
    sendJson(devsim::MsgUpgradeOpenReply, frame.requestId, reply);
}

void SdkSession::handleUpgradeData(const devsim::Frame &frame)
{
    if (!m_firmwareUpload || m_firmwareUpload->finished()) {
        close(QStringLiteral("firmware bytes without an upload"));
        return;
    }
    if (!m_firmwareUpload->take(frame.payload.data(), qint64(frame.payload.size()))) {
        m_firmwareUpload->finish(QStringLiteral("refused"), KTNET_UPGRADE_INVALID_FILE);
        // Data frames have no reply of their own, so the refusal travels as a progress message
        // with request id 0. The upload is finished first, which makes a later end request fail as
        // having no upload.
        sendJson(devsim::MsgUpgradeProgress, 0,
                 QJsonObject{{QStringLiteral("code"), int(KTNET_UPGRADE_INVALID_FILE)}, {QStringLiteral("value"), 0}});
        closeWhenSent();
    }
}

void SdkSession::handleUpgradeEnd(const devsim::Frame &frame)
{
    if (!m_firmwareUpload || m_firmwareUpload->finished()) {
        sendError(devsim::MsgUpgradeEndReply, frame.requestId, 4, QStringLiteral("no upload runs"));
        return;
    }
    FirmwareUpgrade *upgrade = m_device->upgrade();
    // The checks run in a fixed order: completeness, scripted failure, then the start. With 1000
    // bytes announced and 900 received the file is refused here, and takeFileFailure is not asked.
    if (m_firmwareUpload->received() != m_firmwareUpload->size()) {
        m_firmwareUpload->finish(QStringLiteral("refused"), KTNET_UPGRADE_INVALID_FILE);
        sendJson(devsim::MsgUpgradeEndReply, frame.requestId,
                 upgradeReply(KTNET_UPGRADE_INVALID_FILE, QStringLiteral("the file ended short")));
        closeWhenSent();
        return;
    }
    const int failure = upgrade->takeFileFailure();
    if (failure != 0) {
        m_firmwareUpload->finish(QStringLiteral("failed"), failure);
        sendJson(devsim::MsgUpgradeEndReply, frame.requestId, upgradeReply(failure, QStringLiteral("scripted")));
        closeWhenSent();
        return;
    }
    m_firmwareUpload->finish(QStringLiteral("accepted"));
    // The upgrade may report progress after the client has gone and the session was deleted; the
    // QPointer turns null then and the report is dropped, where a captured this would dangle.
    QPointer<SdkSession> self(this);
    const bool started = upgrade->startFileUpgrade(m_firmwareUpload->id(), [self](const QJsonObject &progress) {
        if (self)
            self->sendJson(devsim::MsgUpgradeProgress, 0, progress);
    });
    // The file itself was accepted by now; only the start failed, which the client sees as status
    // -1.
    if (!started) {
        sendJson(devsim::MsgUpgradeEndReply, frame.requestId, upgradeReply(-1, QStringLiteral("an upgrade runs")));
        closeWhenSent();
        return;
    }
    qCDebug(lcDevsim, "devsim: %s: firmware file of %lld bytes taken", qPrintable(m_device->config().id),
            static_cast<long long>(m_firmwareUpload->size()));
    // Status 0 says that the file was taken and the upgrade started, not that it is done. The link
    // stays open because the progress messages go out on it.
    sendJson(devsim::MsgUpgradeEndReply, frame.requestId, upgradeReply(0));
}
