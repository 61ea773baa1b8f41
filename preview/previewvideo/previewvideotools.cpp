#include "preview/previewvideo/previewvideo.h"

#include "comm/devbase.h"
#include "comm/deviceiteminfo.h"
#include "comm/devrequests.h"
#include "comm/httpobj.h"
#include "comm/ktdevparamwrap.h"
#include "comm/qdevdataevent.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "localrecord/recording/ktlocalmanualrecordfileinfotable.h"
#include "localrecord/recording/ktlocalrecordfileinfo.h"
#include "model/ktchanneldata.h"
#include "preview/panels/previewvideosetting.h"
#include "preview/previewvideo/videoscreen.h"
#include "services/filenaming.h"
#include "services/playbacktagrequests.h"
#include "storage/devtime.h"
#include "storage/localconfig.h"
#include "widgets/dialogs/dialog_base.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/playback/kttagwidget.h"
#include "widgets/video/previewcapturejobs.h"
#include "widgets/video/previewcelltools.h"
#include "widgets/video/previewlogging.h"

#include <QCursor>
#include <QDebug>
#include <QFile>
#include <QIcon>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMouseEvent>
#include <QPixmap>

int channelTalkCount = 0;

namespace previewvideotools {

void notice(const QString &text, NoticeKind kind)
{
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showMessage(text, kind);
}

void typedNotice(const QString &text, NoticeContent content, NoticeKind kind)
{
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showTypedMessage(text, content, kind);
}

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Serial numbers of device time requests, unique in the process so that a
// reply can only ever match the request of the cell that sent it.
qlonglong nextTimeSerial()
{
    static qlonglong serial = 0;
    return ++serial;
}

const QJsonObject dateTimeBody{{QStringLiteral("version"), QStringLiteral("1.0")}};

} // namespace previewvideotools

// --- talk --------------------------------------------------------------------

void PreviewVideo::openOrCloseTalk()
{
    if (m_pChannel == nullptr)
        return;
    if (m_bTalking && m_pTalkHandle != nullptr) {
        endTalk();
        return;
    }
    // A talk flag without its handle, or a handle without the flag, is left
    // alone: neither can be ended or started cleanly.
    if (m_bTalking || m_pTalkHandle != nullptr)
        return;

    const DeviceIteminfo *session = m_pDevInfo.data();
    int mode = -1;
    const QString text = session != nullptr && session->m_ParamWrap != nullptr
                             ? session->m_ParamWrap->talkModeText(&mode, m_nChannelNo)
                             : QString();
    QJsonObject request{{QStringLiteral("talk mode"), text}};
    bool alternative = false;
    switch (mode) {
    case 1:
    case 2:
        alternative = true;
        Q_FALLTHROUGH();
    case 4:
        request.insert(QStringLiteral("channel"), m_nChannelNo);
        request.insert(QStringLiteral("sample rate"), 8000);
        break;
    case 0:
    case 3:
        request.insert(QStringLiteral("sample rate"), 8000);
        break;
    default:
        mode = -1;
        break;
    }
    if (mode != -1 && m_pDev != nullptr) {
        const QByteArray json = previewvideotools::compact(request);
        DevTaskRequest task;
        task.receiver = this;
        task.user = this;
        task.requestJson = json.constData();
        m_pTalkHandle = alternative ? m_pDev->startTalkAlt(&task) : m_pDev->startTalk(&task);
    }
    if (m_pTalkHandle != nullptr) {
        m_bTalking = true;
        ++channelTalkCount;
        emit videoStatusChanged();
    } else {
        previewvideotools::notice(LanguageTable::text(169), NoticeKind::Failure);
        m_bTalking = false;
    }
    if (deviceLoginMode != 0)
        emit ChNStalkStatusChanged();
}

void PreviewVideo::endTalk()
{
    if (!m_bTalking || m_pTalkHandle == nullptr)
        return;
    void *handle = m_pTalkHandle;
    m_pTalkHandle = nullptr;
    m_bTalking = false;
    if (m_pDev != nullptr)
        m_pDev->stopTalk(handle);
    channelTalkCount = qMax(0, channelTalkCount - 1);
    emit videoStatusChanged();
    if (deviceLoginMode != 0)
        emit ChNStalkStatusChanged();
}

void PreviewVideo::talkStatusEvent(const QString &text)
{
    const QString status = QJsonDocument::fromJson(text.toUtf8()).object().value(QLatin1String("status")).toString();
    if (status != QLatin1String("talk busy") && status != QLatin1String("talk close"))
        return;
    // A status can still be queued from a talk that has ended meanwhile; only
    // a talk that runs is ended, so the count never drops for nothing.
    if (!m_bTalking || m_pTalkHandle == nullptr)
        return;
    if (status == QLatin1String("talk busy"))
        previewvideotools::notice(LanguageTable::text(169), NoticeKind::Failure);
    endTalk();
}

// --- snapshot ----------------------------------------------------------------

void PreviewVideo::capture()
{
    if (m_pPreviewHandle == nullptr || m_pDev == nullptr)
        return;
    const QString path =
        makeCaptureFilePath(QDateTime::currentDateTime(), m_pChannel, FileOrigin::MainViewCapture);
    if (path.isEmpty())
        return;
    const QByteArray json = previewvideotools::compact(QJsonObject{{QStringLiteral("picture name"), path}});
    if (m_pCaptures == nullptr)
        m_pCaptures = new PreviewCaptureJobs;
    m_pCaptures->start(m_pDev, m_pPreviewHandle, json, this, [path](int result) {
        if (result < 0)
            previewvideotools::notice(LanguageTable::text(855), NoticeKind::Failure);
        else
            previewvideotools::typedNotice(path, NoticeContent::PictureFile, NoticeKind::Success);
    });
}

void PreviewVideo::waitForCaptures()
{
    if (m_pCaptures != nullptr)
        m_pCaptures->waitForAll();
}

// --- manual recording --------------------------------------------------------

void PreviewVideo::toggleManualRecord()
{
    if (m_pPreviewHandle == nullptr || m_pChannel == nullptr || m_pDev == nullptr)
        return;
    if (m_bRecording) {
        stopManualRecord(true);
        return;
    }

    const QString path = makeRecordFilePath(QDateTime::currentDateTime(), m_pChannel, FileOrigin::MainViewRecord);
    if (path.isEmpty())
        return;
    const QString cover = companionPicturePath(path, false);
    const LocalConfig *config = LocalConfig::instance();
    const bool withCover = config != nullptr && config->completeVersion;
    const QJsonObject request{{QStringLiteral("picture name"), withCover ? cover : QString()},
                              {QStringLiteral("file name"), path},
                              {QStringLiteral("max single file size"), double(uint(getRecordFileMaxSizeMB()))}};
    const QByteArray json = previewvideotools::compact(request);
    if (m_pDev->startLocalRecord(m_pPreviewHandle, json.constData()) < 0) {
        // Nothing records: no entry, or the shutdown would store a file that
        // was never written.
        previewvideotools::notice(LanguageTable::text(264), NoticeKind::Failure);
        return;
    }
    previewvideotools::notice(LanguageTable::text(265), NoticeKind::Success);
    m_bRecording = true;
    m_recordFilePath = path;

    // Both times are the device's: the begin time follows with the reply.
    auto *record = new KTLocalRecordFileInfo;
    record->GroupDevId = m_pChannel->deviceId();
    record->ChannelId = m_pChannel->id();
    record->filePath = path;
    record->Factory = m_nFactoryType;
    if (KTLocalManualRecordFileInfoTable *table = Model_ServiceLocator::getLocalManualRecordTable())
        table->beginRecord(record);
    else
        delete record;
    requestDeviceTime(RecordBegin);
    publishOverlay();
    emit videoStatusChanged();
}

void PreviewVideo::stopManualRecord(bool notify)
{
    if (!m_bRecording)
        return;
    m_bRecording = false;
    const int result = m_pDev != nullptr && m_pPreviewHandle != nullptr ? m_pDev->stopLocalRecord(m_pPreviewHandle) : -1;
    if (result < 0) {
        QFile::remove(m_recordFilePath);
        // The file is gone: its entry must not become a row.
        if (KTLocalManualRecordFileInfoTable *table = Model_ServiceLocator::getLocalManualRecordTable())
            table->discardRecord(m_pChannel != nullptr ? m_pChannel->id() : 0);
        if (notify)
            previewvideotools::typedNotice(m_recordFilePath, NoticeContent::RecordFile, NoticeKind::Failure);
    } else {
        // The end time follows with the reply, which completes the entry and
        // tells the user.
        requestDeviceTime(RecordEnd);
    }
    emit videoStatusChanged();
}

void PreviewVideo::requestDeviceTime(int kind)
{
    DeviceIteminfo *session = m_pDevInfo.data();
    if (m_pChannel == nullptr || session == nullptr)
        return;
    const qlonglong serial = previewvideotools::nextTimeSerial();
    TimeRequest request;
    request.kind = TimeKind(kind);
    request.channelId = m_pChannel->id();
    request.channel = m_pChannel;
    request.recordPath = m_recordFilePath;

    if (session->m_IsHttps == 2 && kind != TagTime) {
        // The device has no HTTP interface: its clock is its system time
        // page, read on the request thread like every parameter. (Tags live
        // on devices with the HTTP interface only.)
        if (m_pDev == nullptr)
            return;
        const QJsonObject query{{QStringLiteral("message"), 524},
                                {QStringLiteral("type"), 1000},
                                {QStringLiteral("data"), QString()}};
        m_timeRequests.insert(serial, request);
        m_paramTimeSerials.append(serial);
        m_pDev->webGetParam(QString::fromUtf8(QJsonDocument(query).toJson()), 524, this);
        return;
    }
    if (session->m_httpObj == nullptr) {
        // Nobody will answer: for a recording the PC's clock stands in at
        // once, so its entry still completes; a tag is not made.
        if (kind != TagTime) {
            m_timeRequests.insert(serial, request);
            deviceTimeArrived(serial, QDateTime::currentDateTime());
        }
        return;
    }
    m_timeRequests.insert(serial, request);
    if (kind == TagTime) {
        connect(session, QOverload<int, QJsonObject, int, qlonglong>::of(&DeviceIteminfo::sendGetPreviewTime), this,
                &PreviewVideo::ParsePreviewTimeRes, Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
        session->m_httpObj->postJsonWithParam(QStringLiteral("/API/SystemConfig/DateTime/Get"),
                                              previewvideotools::dateTimeBody, TagTimeRequest, serial, 20, -1);
    } else {
        connect(session, &DeviceIteminfo::sendGetReordDevTime, this, &PreviewVideo::SetDevCurTimeForRecord,
                Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
        session->m_httpObj->postJsonWithParam(QStringLiteral("/API/SystemConfig/DateTime/Get"),
                                              previewvideotools::dateTimeBody, RecordTimeRequest, serial, 20, -1);
    }
}

void PreviewVideo::SetDevCurTimeForRecord(int index, QJsonObject Timeobj, int res, qlonglong param)
{
    Q_UNUSED(index)
    if (!m_timeRequests.contains(param) || m_timeRequests.value(param).kind == TagTime)
        return;
    QDateTime time;
    if (res == 0 && Timeobj.value(QLatin1String("result")).toString() == QLatin1String("success"))
        time = PreviewCellTools::deviceTimeFromData(Timeobj.value(QLatin1String("data")).toObject());
    // Without the device's answer the PC's clock stands in.
    if (!time.isValid())
        time = QDateTime::currentDateTime();
    deviceTimeArrived(param, time);
}

void PreviewVideo::paramTimeReplyEvent(QEvent *event)
{
    const auto *reply = static_cast<const QDevDataEvent *>(event);
    if (reply->msgId() != 524 || m_paramTimeSerials.isEmpty())
        return;
    const qlonglong serial = m_paramTimeSerials.takeFirst();
    QDateTime time;
    if (reply->result() == 0)
        time = PreviewCellTools::deviceTimeFromDstPage(QByteArray(reply->data() != nullptr ? reply->data() : ""));
    if (!time.isValid())
        time = QDateTime::currentDateTime();
    deviceTimeArrived(serial, time);
}

void PreviewVideo::deviceTimeArrived(qlonglong serial, const QDateTime &deviceTime)
{
    const auto found = m_timeRequests.find(serial);
    if (found == m_timeRequests.end())
        return;
    const TimeRequest request = found.value();
    m_timeRequests.erase(found);
    if (request.kind == TagTime)
        return;
    KTLocalManualRecordFileInfoTable *table = Model_ServiceLocator::getLocalManualRecordTable();
    if (table == nullptr)
        return;

    if (request.kind == RecordEnd) {
        // HTTP replies may overtake one another: an end time that comes
        // before the begin time of its recording waits for it.
        for (auto it = m_timeRequests.begin(); it != m_timeRequests.end(); ++it) {
            if (it->kind == RecordBegin && it->channelId == request.channelId) {
                it->heldEnd = deviceTime;
                return;
            }
        }
    }
    bool completed = table->applyDeviceTime(request.channelId, deviceTime);
    if (request.kind == RecordBegin && request.heldEnd.isValid())
        completed = table->applyDeviceTime(request.channelId, request.heldEnd);
    if (!completed)
        return;
    if (ktChannelData *channel = request.channel.data())
        channel->m_recordingMark = 1000;
    previewvideotools::typedNotice(request.recordPath, NoticeContent::RecordFile, NoticeKind::Success);
}

// --- tags --------------------------------------------------------------------

void PreviewVideo::addTag()
{
    if (m_pDevInfo.isNull())
        return;
    if (m_pChannel != nullptr && m_pChannel->m_statusFlag == 0) {
        previewvideotools::notice(LanguageTable::text(1986),
                                  NoticeKind::Failure);
        return;
    }
    requestDeviceTime(TagTime);
}

void PreviewVideo::ParsePreviewTimeRes(int index, QJsonObject Timeobj, int res, qlonglong param)
{
    Q_UNUSED(index)
    const auto found = m_timeRequests.find(param);
    if (found == m_timeRequests.end() || found->kind != TagTime)
        return;
    const TimeRequest request = found.value();
    m_timeRequests.erase(found);
    if (res != 0 || Timeobj.value(QLatin1String("result")).toString() != QLatin1String("success"))
        return;
    // A tag goes to the channel the user asked for, or nowhere.
    if (m_pChannel == nullptr || m_pChannel != request.channel.data() || m_pChannel->id() != request.channelId)
        return;
    QDateTime time = PreviewCellTools::deviceTimeFromData(Timeobj.value(QLatin1String("data")).toObject());
    if (!time.isValid())
        time = QDateTime::currentDateTime();
    QPointer<DeviceIteminfo> session = m_pChannel->device();
    if (session.isNull())
        return;
    const QString channelName = session->defaultChannelName(m_nChannelNo);

    auto *tag = new KTTagWidget;
    // The operator reads the channel's name; the device's text is the request's key.
    tag->setTagInfo(m_pChannel->name(), time.toString(QStringLiteral("yyyy/MM/dd hh:mm:ss")), QStringLiteral("Tag"));
    Dialog_Base dialog(tag, LanguageTable::text(1831), nullptr, true, 0);
    dialog.activateWindow();
    dialog.raise();
    emit SendActivatePreviewSig();
    QPointer<PreviewVideo> self(this);
    const int result = dialog.exec();
    const QString name = tag->tagName();
    if (self.isNull() || session.isNull() || result != ResultConfirmed || session->m_httpObj == nullptr)
        return;
    // The live view names no record: the device's identifiers stay out.
    playbacktagrequests::post(session, playbacktagrequests::AddRequest,
                              playbacktagrequests::addBody(channelName, name, time, false));
}

// --- digital zoom ------------------------------------------------------------

void PreviewVideo::setViewArea(double left, double top, double right, double bottom)
{
    if (m_pDev == nullptr || m_pPreviewHandle == nullptr)
        return;
    ViewArea area = ViewArea::betweenEdges(left, top, right, bottom);
    m_pDev->setViewArea(m_pPreviewHandle, &area);
}

void PreviewVideo::toggleDigitalZoom()
{
    if (m_pPreviewHandle == nullptr)
        return;
    if (m_bZoomOn) {
        endDigitalZoom();
        return;
    }
    // The player paints the surface; Qt's own painting stays out of it.
    m_pVideoScreen->setNativePaint();
    m_pVideoScreen->update();
    m_pVideoScreen->unsetCursor();
    m_pVideoScreen->setCursor(
        QCursor(QIcon(skinImagePath(QStringLiteral("preview/zoom_mouse_icon"), true, QStringLiteral("svg")))
                    .pixmap(32, 32)));
    m_bZoomOn = true;
    m_rectLastZoom = QRect();
    publishOverlay();
}

void PreviewVideo::endDigitalZoom()
{
    if (!m_bZoomOn)
        return;
    m_rectLastZoom = QRect();
    m_zoomSelection = QRect();
    m_bDragging = false;
    setViewArea(0.0, 0.0, 1.0, 1.0);
    m_pVideoScreen->setCursor(Qt::ArrowCursor);
    m_bZoomOn = false;
    publishOverlay();
}

bool PreviewVideo::zoomMouseEvent(QMouseEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_bDragging = true;
        m_dragStart = m_dragCurrent = event->pos();
        return false;
    case QEvent::MouseMove:
        if (!m_bDragging || !PreviewCellTools::dragMoves(m_dragStart, event->pos()))
            return false;
        m_dragCurrent = event->pos();
        m_zoomSelection = QRect(m_dragStart, m_dragCurrent);
        publishOverlay();
        m_pVideoScreen->update();
        return false;
    case QEvent::MouseButtonRelease:
        break;
    default:
        return false;
    }

    const QTime now = QTime::currentTime();
    if (m_lastButtonUp.isValid() && m_lastButtonUp.msecsTo(now) >= 0 && m_lastButtonUp.msecsTo(now) < 300)
        m_dragStart = m_dragCurrent;
    m_lastButtonUp = now;

    const auto settle = [this] {
        m_zoomSelection = QRect();
        m_bDragging = false;
        publishOverlay();
        m_pVideoScreen->update();
    };
    if (m_dragCurrent == m_dragStart) {
        // A click shows the whole picture again.
        m_rectLastZoom = QRect();
        settle();
        setViewArea(0.0, 0.0, 1.0, 1.0);
        return true;
    }
    const QRect selection = QRect(m_dragStart, m_dragCurrent).normalized();
    if (selection.isEmpty()) {
        m_bDragging = false;
        m_pVideoScreen->update();
        return false;
    }
    const QRect before = m_rectLastZoom;
    const PreviewCellTools::ZoomStep step =
        PreviewCellTools::zoomStep(selection, before, m_pVideoScreen->width(), m_pVideoScreen->height());
    m_rectLastZoom = step.lastZoom;
    if (step.tooSmall) {
        qCDebug(lcPreview) << "AAAAAAAAAAAAAAAAAAAA m_RectLastZoom" << step.candidate;
        qCDebug(lcPreview) << "SSSSSSSSSSSSSSSSSSSSS m_RectLastZoom" << m_rectLastZoom;
    }
    if (!step.refused)
        setViewArea(step.area.left, step.area.top, step.area.right, step.area.bottom);
    settle();
    return false;
}

// --- display proportion and channel settings ---------------------------------

void PreviewVideo::setVideoScale(int proportion)
{
    if (m_pPreviewHandle == nullptr || m_pDev == nullptr)
        return;
    QString text;
    switch (proportion) {
    case 0: text = QStringLiteral("full window"); break;
    case 1: text = QStringLiteral("picture proportion"); break;
    case 2: text = QStringLiteral("4:3 proportion"); break;
    case 3: text = QStringLiteral("16:9 proportion"); break;
    default: break;
    }
    const QByteArray json = previewvideotools::compact(QJsonObject{{QStringLiteral("proportion"), text}});
    m_pDev->setDisplayProportion(m_pPreviewHandle, json.constData());
}

void PreviewVideo::openChannelSettings()
{
    auto *settings = new PreviewVideoSetting;
    settings->setChannel(m_pDev, m_pChannel);
    Dialog_Base dialog(settings, LanguageTable::text(311), nullptr, true, 0);
    dialog.activateWindow();
    dialog.raise();
    dialog.exec();
}
