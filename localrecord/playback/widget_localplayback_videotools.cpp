// The snapshot and the clip recording of a local playback pane.
#include "localrecord/playback/widget_localplayback_video.h"

#include "comm/deviceiteminfo.h"
#include "comm/devlocalplay.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "localrecord/recording/ktlocalmanualrecordfileinfotable.h"
#include "localrecord/recording/ktlocalrecordfileinfo.h"
#include "model/ktchanneldata.h"
#include "services/filenaming.h"
#include "storage/devtime.h"
#include "widgets/dialogs/model_msghelper.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcLocalPlaybackVideo)

namespace localplaybackvideotools {

constexpr int noticeMs = 3000;

void notice(int textId, NoticeKind kind)
{
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showMessage(LanguageTable::text(textId), kind);
}

void typedNotice(const QString &path, NoticeContent content)
{
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showTypedMessage(path, content, NoticeKind::Success, noticeMs);
}

QDateTime parseDateTime(const QString &text)
{
    // The pattern is 19 characters long, so the cut drops a tail such as ".250" that would make
    // parsing fail. Other text gives an invalid time, which both callers replace with the current
    // one.
    return QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

} // namespace localplaybackvideotools

QDateTime Widget_LocalPlayback_Video::labelDateTime() const
{
    const QDateTime time = localplaybackvideotools::parseDateTime(m_dateTimeLabel->text());
    return time.isValid() ? time : QDateTime::currentDateTime();
}

QDateTime Widget_LocalPlayback_Video::engineDateTime() const
{
    QDateTime time;
    char text[64] = {};
    if (m_handle != nullptr && localPlayGetPlayedTimeText(m_vendorType, m_handle, text, int(sizeof text)) == 0) {
        // The engine writes into a fixed buffer; the forced end keeps fromLatin1 from reading past
        // it even if the text fills all 64 bytes.
        text[sizeof text - 1] = '\0';
        time = localplaybackvideotools::parseDateTime(QString::fromLatin1(text));
    }
    return time.isValid() ? time : QDateTime::currentDateTime();
}

void Widget_LocalPlayback_Video::capturePicture()
{
    const QString path = makeCaptureFilePath(labelDateTime(), m_channel.data(), FileOrigin::LocalCapture);
    if (path.isEmpty()) {
        localplaybackvideotools::notice(682, NoticeKind::Failure);
        return;
    }
    const QByteArray request =
        QJsonDocument(QJsonObject{{QStringLiteral("picture name"), path}}).toJson(QJsonDocument::Compact);
    if (localPlayCapturePicture(m_vendorType, m_handle, request.constData()) != 0) {
        // A refused capture may have left a partial file under this name; removing one that does
        // not exist does no harm.
        QFile::remove(path);
        localplaybackvideotools::notice(682, NoticeKind::Failure);
        return;
    }
    localplaybackvideotools::typedNotice(path, NoticeContent::PictureFile);
}

void Widget_LocalPlayback_Video::toggleRecord()
{
    // Read before the engine is told to stop or start, so it marks the clip's end in the first
    // case and its beginning in the second.
    const QDateTime played = engineDateTime();
    ktChannelData *ch = m_channel.data();
    if (m_recording) {
        // Cleared whatever the engine answers, so the next call starts a new clip instead of
        // trying to stop this one again.
        m_recording = false;
        const int result = localPlayStopRecord(m_vendorType, m_handle);
        // A refused stop keeps a clip that holds data; only an empty one goes.
        const bool kept = KTLocalManualRecordFileInfoTable::finishClip(
            Model_ServiceLocator::getLocalManualRecordTable(), m_clipChannelId, played, result == 0, m_clipRecordPath,
            m_clipPicturePath);
        if (kept && ch != nullptr)
            ch->m_recordingMark = 1000;
        // Both notices can appear for one clip: a refused stop is reported as a failure, and the
        // file is still shown if it was kept.
        if (result != 0)
            localplaybackvideotools::notice(850, NoticeKind::Failure);
        if (kept)
            localplaybackvideotools::typedNotice(m_clipRecordPath, NoticeContent::RecordFile);
        qCDebug(lcLocalPlaybackVideo) << "clip ended, result" << result << "kept" << kept;
        emit updateVideoRecord(m_recording);
        return;
    }

    // Without a channel the path is empty, so the engine is not asked, result stays -1 and the
    // failure branch below handles this like a refused start.
    const QString path = ch != nullptr ? makeRecordFilePath(labelDateTime(), ch, FileOrigin::PlaybackRecord) : QString();
    int result = -1;
    if (!path.isEmpty() && m_handle != nullptr) {
        // The picture lies beside the clip under the same base name: "x/clip.mp4" gives
        // "x/clip.png".
        const QString picture = path.left(path.lastIndexOf(QLatin1Char('.'))) + QStringLiteral(".png");
        const QJsonObject request{{QStringLiteral("file name"), path},
                                  {QStringLiteral("picture name"), picture},
                                  {QStringLiteral("max single file size"), getRecordFileMaxSizeMB()}};
        const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Compact);
        result = localPlayStartRecord(m_vendorType, m_handle, json.constData());
        if (result == 0) {
            // Stored only on success, because the stop branch hands these paths to finishClip.
            m_clipRecordPath = path;
            m_clipPicturePath = picture;
        }
    }
    if (result != 0) {
        // Nothing records: no manual-record entry, which would name a file
        // that is never written.
        localplaybackvideotools::notice(264, NoticeKind::Failure);
        emit updateVideoRecord(m_recording);
        return;
    }
    m_recording = true;
    // ch cannot be null here: result is 0 only if a path was made, and that needs a channel. The
    // id is kept so the entry can be finished even if the channel object has gone by then.
    m_clipChannelId = ch->id();
    auto *record = new KTLocalRecordFileInfo;
    DeviceIteminfo *device = ch->device();
    // If the channel has no device object, the ids come from the channel itself and the vendor
    // type from the pane.
    record->GroupDevId = device != nullptr ? device->ID : ch->deviceId();
    record->ChannelId = m_clipChannelId;
    record->filePath = path;
    record->StartTime = played;
    record->Factory = device != nullptr ? device->FactoryType : m_vendorType;
    // Without a table the entry is freed here, and the clip goes on recording without one.
    if (KTLocalManualRecordFileInfoTable *table = Model_ServiceLocator::getLocalManualRecordTable())
        table->beginRecord(record);
    else
        delete record;
    localplaybackvideotools::notice(265, NoticeKind::Success);
    emit updateVideoRecord(m_recording);
}
