// The linked actions of an alarm row: the picture taken on the disk worker,
// the client alarm recording dated by the device's clock, the pop-up of the
// channel's live video and the alarm sound queue; and the freeing of that
// state when a channel or device goes.

#include "services/alarms/alarm_tablemodel.h"

#include "alarms/alarmvideoscreen.h"
#include "comm/devbase.h"
#include "comm/deviceiteminfo.h"
#include "comm/devopcode.h"
#include "comm/devrequests.h"
#include "comm/httpobj.h"
#include "comm/ktdevparamwrap.h"
#include "comm/ktdevwrap.h"
#include "comm/qdevdataevent.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "localrecord/recording/alarmdownloadrec.h"
#include "localrecord/recording/ktlocalalarmrecordfileinfotable.h"
#include "localrecord/recording/ktlocalrecordfileinfo.h"
#include "model/ktchanneldata.h"
#include "services/alarms/alarm_modelitem.h"
#include "services/alarms/alarmcapturequeue.h"
#include "services/alarmslogging.h"
#include "services/filenaming.h"
#include "services/ktdiskworkthreadwrap.h"
#include "storage/brands.h"
#include "storage/devtime.h"
#include "storage/localconfig.h"
#include "widgets/dialogs/dialog_base.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/waitingdialog.h"
#include "widgets/layouts/ktvideoscreenlayoutmanager.h"
#include "widgets/video/previewcelltools.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QSettings>
#include <QSound>
#include <QThread>
#include <QTimer>

namespace {

// playAlarmSound uses this id both to queue a sound and to end it, so a row without a channel
// matches again under 0 and its alarm type.
qulonglong channelIdOf(const alarm_modelitem *row)
{
    return row->channel != nullptr ? row->channel->id() : 0;
}

} // namespace

// The type is checked before the cast, since only a ParamGetReply event is taken to be a
// QDevDataEvent. Of those, only replies to message 524, the time query sent by requestDeviceTime,
// go on; null data is passed as an empty reply.
void AlarmTimeReplyReceiver::customEvent(QEvent *event)
{
    if (int(event->type()) != DevOpCode::ParamGetReply)
        return;
    const auto *reply = static_cast<const QDevDataEvent *>(event);
    if (reply->msgId() != 524 || !m_handler)
        return;
    // The handler may delete this receiver: it runs on a copy.
    const Handler handler = m_handler;
    handler(reply->result(), QByteArray(reply->data() != nullptr ? reply->data() : ""));
}

// The motion detection sound is the starting value, so a type without a case, such as 3 or 9, gets
// that file.
QString alarmSoundFile(int alarmType)
{
    const LocalConfig *config = LocalConfig::instance();
    const ConfigItem *item = &config->soundMotionDetection;
    switch (alarmType) {
    case 1: item = &config->soundAlarmInput; break;
    case 2: item = &config->soundVideoException; break;
    case 5: item = &config->soundPidException; break;
    case 6: item = &config->soundLcdException; break;
    case 7: item = &config->soundSodException; break;
    case 8: item = &config->soundPirException; break;
    case 10: item = &config->soundPdException; break;
    case 11: item = &config->soundFdException; break;
    case 12: item = &config->soundCcException; break;
    case 16: item = &config->soundPersonDetection; break;
    case 17: item = &config->soundOfflineException; break;
    default: break;
    }
    return getSettingString(*item);
}

// A new poll interval reaches the sound timer at once. The record and pop-up times are read when
// those timers start, so ones already running keep their old length.
void alarm_tablemodel::setLinkageIntervals(int recordStopMs, int popupMs, int soundPollMs)
{
    linkIntervals.recordStopMs = recordStopMs;
    linkIntervals.popupMs = popupMs;
    linkIntervals.soundPollMs = soundPollMs;
    if (soundTimer != nullptr)
        soundTimer->setInterval(soundPollMs);
}

QDateTime alarm_tablemodel::deviceTimeFromReply(const QJsonObject &data)
{
    return PreviewCellTools::deviceTimeFromData(data);
}

QDateTime alarm_tablemodel::deviceTimeFromDstSet(const QJsonObject &dstSet)
{
    return PreviewCellTools::deviceTimeFromDstPage(
        QJsonDocument(QJsonObject{{QStringLiteral("DSTSet"), dstSet}}).toJson(QJsonDocument::Compact));
}

// --- construction and end ---------------------------------------------------

void alarm_tablemodel::setUpLinkage()
{
    videoScreen = new AlarmVideoScreen(nullptr);
    if (KTVideoScreenLayoutManager *layouts = KTVideoScreenLayoutManager::instance())
        videoScreen->setScreenLayout(layouts->layoutAt(1));
    // The screen is handed to the dialog, and tearDownLinkage deletes only the dialog. In this
    // class a close request just stops the panes; the dialog is hidden when the screen reports
    // allPreviewStop.
    popupDialog = new Dialog_Base(videoScreen, LanguageTable::text(683), nullptr, false, 0);
    connect(popupDialog, &Dialog_Base::sendCloseReq, this, &alarm_tablemodel::OnClosePopupDialog);
    connect(videoScreen, &AlarmVideoScreen::allPreviewStop, this, &alarm_tablemodel::OnAllPopupPreviewStop);
    popupDialog->move(200, 100);
    popupDialog->hide();

    soundTimer = new QTimer(this);
    connect(soundTimer, &QTimer::timeout, this, &alarm_tablemodel::onSoundTick);
}

void alarm_tablemodel::tearDownLinkage()
{
    // The wait comes before anything is freed because the posted work runs on this object from the
    // disk worker's thread.
    waitForCaptures([this] { return captureBusy(nullptr, true); });
    // The list goes with the program's static objects, after the channels
    // and devices: their streams went with them, and they are not touched.
    for (AlarmLinkState *state : qAsConst(linkStates)) {
        delete state->recordStopTimer;
        delete state->popupTimer;
        delete state;
    }
    linkStates.clear();
    for (auto it = timeRequests.begin(); it != timeRequests.end(); ++it) {
        delete it->guard;
        delete it->receiver;
    }
    timeRequests.clear();
    // Widgets and sounds go only while the application object exists; at
    // the end of the process the window system and sound server are gone.
    if (QCoreApplication::instance() != nullptr) {
        clearSounds();
        delete popupDialog;
    }
    popupDialog = nullptr;
    videoScreen = nullptr;
}

// --- capture ---------------------------------------------------------------

void alarm_tablemodel::queueCapture(ktChannelData *channel, AlarmLinkState *state, alarm_modelitem *row)
{
    // Collects on the GUI thread what the worker needs, so captureChannel works from the job's own
    // path and channel number and does not read the channel object. A channel already in the queue
    // gets no second job, so an alarm arriving in that time has no picture of its own.
    if (channel == nullptr || state == nullptr || diskWorker == nullptr)
        return;
    DeviceIteminfo *session = channel->device();
    devBase *device = session != nullptr ? session->m_conn : nullptr;
    if (device == nullptr || captureQueue->contains(channel))
        return;
    // Named here, on the GUI thread: the name holds the channel's name, and
    // a missing picture folder is told to the operator.
    const QString path = makeCaptureFilePath(QDateTime::currentDateTime(), channel, FileOrigin::AlarmCapture);
    if (path.isEmpty())
        return;
    AlarmCaptureJob job;
    job.row = row;
    job.device = device;
    job.deviceId = session->ID;
    job.channelNo = qint64(channel->channelNo());
    job.path = path;
    if (captureQueue->add(channel, job))
        diskWorker->postWork([this] { processAlarmCapture(); });
}

void alarm_tablemodel::processAlarmCapture()
{
    captureQueue->process([this](const AlarmCaptureJob &job) { captureChannel(job); });
}

void alarm_tablemodel::captureChannel(const AlarmCaptureJob &job)
{
    QString path = job.path;
    const QJsonObject request{{QStringLiteral("picture name"), path}, {QStringLiteral("channel"), job.channelNo}};
    const QByteArray text = QJsonDocument(request).toJson(QJsonDocument::Indented);
    // A negative result empties the path, and the empty path is still sent to the row, so a failed
    // capture is reported as well as a finished one.
    if (job.device->captureFromDevice(text.constData()) < 0)
        path.clear();
    qCDebug(lcAlarms) << "alarm capture channel" << job.channelNo << "done:" << !path.isEmpty();
    // The row is looked at on the GUI thread only: it may be gone by then
    // (cleared or pushed out of the list), and the picture belongs to nobody.
    const QPointer<alarm_modelitem> row = job.row;
    QMetaObject::invokeMethod(
        this,
        [row, path] {
            if (!row.isNull())
                emit row->SendUpdataTab(path);
        },
        Qt::QueuedConnection);
}

int alarm_tablemodel::captureJobCount() const
{
    return captureQueue->count();
}

bool alarm_tablemodel::captureBusy(DeviceIteminfo *device, bool all)
{
    // Asking for one device needs a device: null answers no. With all set, null is allowed and
    // goes on as id 0.
    if (!all && device == nullptr)
        return false;
    return captureQueue->busy(device != nullptr ? device->ID : 0, all);
}

bool alarm_tablemodel::captureBusyForChannel(ktChannelData *channel)
{
    return captureQueue->busyForChannel(channel);
}

void alarm_tablemodel::waitForCaptures(const std::function<bool()> &busy)
{
    // Blocks until busy() turns false. On the model's own thread with a running application it
    // opens a dialog, whose nested event loop keeps the GUI alive and delivers jobEnded; elsewhere
    // it waits on the queue itself, and that wait is limited in time.
    if (!busy())
        return;
    if (QCoreApplication::instance() == nullptr || QThread::currentThread() != thread()) {
        // No event loop to wait in (the list goes with the program's static
        // objects): the worker wakes this wait when its job ends.
        // Bounded like the disk worker's own stop: a device call that never
        // returns must not keep the program from ending.
        if (!captureQueue->waitWhileRunning(ktDiskWorkThreadWrap::defaultExitWaitMs))
            qCWarning(lcAlarms) << "an alarm capture still runs at exit";
        return;
    }
    // The dialog deletes itself when it closes.
    QPointer<WaitingDialog> waiting = new WaitingDialog(nullptr, 1);
    // Each ended job only prompts a new check, since other jobs may still meet the caller's
    // condition. The dialog is the connection's context, so the connection goes when the dialog
    // does.
    connect(captureQueue, &AlarmCaptureQueue::jobEnded, waiting, [waiting, busy] {
        if (!waiting.isNull() && waiting->isVisible() && !busy()) {
            waiting->stop();
            waiting->done(0);
        }
    });
    // The job may have ended before the connection was made.
    if (busy()) {
        qCDebug(lcAlarms) << "waiting for a running alarm capture";
        waiting->start();
        waiting->exec();
    }
    // A dialog that was never opened, because busy() had turned false, is deleted here. One that
    // deleted itself has cleared the QPointer, and deleting null does nothing.
    delete waiting.data();
}

// --- client alarm recording ------------------------------------------------

AlarmLinkState *alarm_tablemodel::linkState(ktChannelData *channel)
{
    if (channel == nullptr)
        return nullptr;
    // The reference is to the map's own slot, so the assignment below stores the new state. The
    // map holds it until detachChannel, detachDevice or tearDownLinkage takes it out and has it
    // deleted.
    AlarmLinkState *&state = linkStates[channel];
    if (state == nullptr)
        state = new AlarmLinkState;
    return state;
}

bool alarm_tablemodel::recordsByDownload(ktChannelData *channel) const
{
    // Chooses between the two ways to record: when this is true startAlarmRecord does nothing and
    // endAlarmRecord queues a download; when false it is the other way round. A missing device or
    // capability object means false.
    if (channel == nullptr || !Brands::darkStyle())
        return false;
    DeviceIteminfo *session = channel->device();
    KTDevParamWrap *capabilities = session != nullptr ? session->m_ParamWrap : nullptr;
    return capabilities != nullptr && capabilities->channelStatusFlag(int(channel->channelNo())) != 0;
}

void alarm_tablemodel::startAlarmRecord(ktChannelData *channel, AlarmLinkState *state, alarm_modelitem *row)
{
    // Leaves the outcome in the row: recordPath names the file, recorded says the alarm was dealt
    // with, and recordResult is set here only when no file was begun. A channel has one recording
    // of this kind at a time, held in its link state.
    if (channel == nullptr || state == nullptr || row == nullptr)
        return;
    DeviceIteminfo *session = channel->device();
    if (session == nullptr || recordsByDownload(channel))
        return;
    const int stopMs = linkIntervals.recordStopMs;

    if (!state->recordPath.isEmpty()) {
        // The running recording serves this alarm too; it still ends after
        // the time of the start that began it.
        row->recordPath = state->recordPath;
        row->recorded = true;
        // An active timer is not restarted: with a stop time of 30000 ms, an alarm 20 s into the
        // recording gets the remaining 10 s of it.
        if (state->recordStopTimer != nullptr && !state->recordStopTimer->isActive())
            state->recordStopTimer->start(stopMs);
        return;
    }

    // The handle can be set while recordPath is empty: the stream opened but the recording did not
    // start. Later alarms then skip this block rather than open a second stream, are marked as
    // having no file, and stopRecord closes the stream when the timer ends.
    if (state->previewHandle == nullptr) {
        void *handle = openRecordStream(channel);
        if (handle == nullptr) {
            row->recorded = true;
            row->recordResult = true;
            return;
        }
        state->previewHandle = handle;
        state->recordPath = beginClientRecord(channel, handle);
        KTLocalAlarmRecordFileInfoTable *table = Model_ServiceLocator::getLocalAlarmRecordTable();
        if (!state->recordPath.isEmpty() && table != nullptr) {
            // An entry the channel still holds would be replaced unstored.
            finishChannelRecord(channel);
            auto *record = new KTLocalRecordFileInfo;
            record->GroupDevId = session->ID;
            record->ChannelId = channel->id();
            record->filePath = state->recordPath;
            record->Factory = session->FactoryType;
            record->AlarmType = row->type;
            // The entry goes into the table before the time is asked, because requestDeviceTime
            // looks at the open entry and the pending requests to tell a begin from an end.
            // finishChannelRecord has just dropped older requests, so none of them can turn this
            // begin into an end.
            table->beginRecord(record);
            requestDeviceTime(session, channel);
        }
    }

    if (state->recordStopTimer == nullptr) {
        state->recordStopTimer = new QTimer(this);
        state->recordStopTimer->setSingleShot(true);
        connect(state->recordStopTimer, &QTimer::timeout, this, &alarm_tablemodel::stopRecord);
    }
    if (!state->recordStopTimer->isActive())
        state->recordStopTimer->start(stopMs);

    row->recordPath = state->recordPath;
    row->recorded = true;
    if (state->recordPath.isEmpty())
        row->recordResult = true;
}

void *alarm_tablemodel::openRecordStream(ktChannelData *channel)
{
    DeviceIteminfo *session = channel != nullptr ? channel->device() : nullptr;
    devBase *device = session != nullptr ? session->m_conn : nullptr;
    if (device == nullptr)
        return nullptr;
    // The stream type indexes the names: 1 asks for the sub stream, and 3 or more falls back to
    // the main stream.
    static const char *const streamNames[] = {"main stream", "sub stream", "mobile stream"};
    const qulonglong streamType = channel->streamType();
    const QJsonObject options{{QStringLiteral("channel"), qint64(channel->channelNo())},
                              {QStringLiteral("stream type"),
                               QLatin1String(streamType < 3 ? streamNames[streamType] : streamNames[0])},
                              {QStringLiteral("auto connect"), 1}};
    const QByteArray text = QJsonDocument(options).toJson(QJsonDocument::Compact);
    StreamOpenRequest request;
    request.receiver = this;
    // This points into text, which must therefore live until openPreview returns.
    request.options = text.constData();
    return device->openPreview(&request);
}

QString alarm_tablemodel::beginClientRecord(ktChannelData *channel, void *handle)
{
    DeviceIteminfo *session = channel != nullptr ? channel->device() : nullptr;
    devBase *device = session != nullptr ? session->m_conn : nullptr;
    if (device == nullptr || handle == nullptr)
        return QString();
    QString path = makeRecordFilePath(QDateTime::currentDateTime(), channel, FileOrigin::AlarmRecord);
    if (path.isEmpty())
        return path;
    // The picture takes the recording's name up to the last dot: D:/rec/a.mp4 gives D:/rec/a.png.
    // Without a dot, left(-1) keeps the whole name and .png is added to it.
    const QString picture = path.left(path.lastIndexOf(QLatin1Char('.'))) + QStringLiteral(".png");
    const QJsonObject request{{QStringLiteral("file name"), path},
                              {QStringLiteral("picture name"), picture},
                              {QStringLiteral("max single file size"), getRecordFileMaxSizeMB()}};
    const QByteArray text = QJsonDocument(request).toJson(QJsonDocument::Indented);
    if (device->startLocalRecord(handle, text.constData()) < 0) {
        if (Model_MsgHelper *notices = Model_ServiceLocator::getMsgHelper())
            notices->showMessage(LanguageTable::text(7), NoticeKind::Failure);
        // An empty path is how the caller learns that no recording runs; the stream itself stays
        // open for stopRecord to close.
        path.clear();
    }
    return path;
}

// One slot serves the stop timers of all channels, so the sender is matched against each state to
// find its channel. A timer that no longer belongs to a state ends nothing.
void alarm_tablemodel::stopRecord()
{
    auto *timer = qobject_cast<QTimer *>(sender());
    ktChannelData *channel = nullptr;
    AlarmLinkState *state = nullptr;
    for (auto it = linkStates.cbegin(); it != linkStates.cend(); ++it) {
        if (timer != nullptr && it.value()->recordStopTimer == timer) {
            channel = it.key();
            state = it.value();
            break;
        }
    }
    if (state == nullptr)
        return;
    DeviceIteminfo *session = channel->device();
    devBase *device = session != nullptr ? session->m_conn : nullptr;
    KTLocalAlarmRecordFileInfoTable *table = Model_ServiceLocator::getLocalAlarmRecordTable();
    // The end time is asked while the entry is still open, and the reply later completes it.
    // Without a device object there is nobody to ask, so finishChannelRecord closes the entry at
    // once.
    if (table != nullptr && table->openRecord(channel->id()) != nullptr) {
        if (session != nullptr)
            requestDeviceTime(session, channel);
        else
            finishChannelRecord(channel);
    }
    if (device != nullptr && state->previewHandle != nullptr) {
        device->stopLocalRecord(state->previewHandle);
        device->closePreview(state->previewHandle);
    }
    state->recordStopTimer->stop();
    // The timer is the sender of the signal being handled, so it is deleted later rather than
    // here. Clearing timer, path and handle lets the next alarm begin a new recording.
    state->recordStopTimer->deleteLater();
    state->recordStopTimer = nullptr;
    state->recordPath.clear();
    state->previewHandle = nullptr;
}

void alarm_tablemodel::endAlarmRecord(ktChannelData *channel, alarm_modelitem *row, const QDateTime &alarmStart)
{
    // A client recording ends by its own timer; only the download variant
    // acts at the alarm's end.
    if (channel == nullptr || row == nullptr || !recordsByDownload(channel))
        return;
    // The download reaches back 10 seconds before the alarm: a start of 12:00:10 asks from
    // 12:00:00, up to row->time.
    alarmDownloadRec::instance()->addDownloadTask(channel, alarmStart.addSecs(-10), row->time, row);
}

// --- device time -------------------------------------------------------------

void alarm_tablemodel::requestDeviceTime(DeviceIteminfo *session, ktChannelData *channel)
{
    // A request is settled in deviceTimeArrived by whichever comes first: the reply, its guard
    // timer or, when nothing can be sent, an immediate call with an invalid time. That removes it
    // from timeRequests, so a second answer under the same index finds nothing.
    if (session == nullptr || channel == nullptr)
        return;
    // The entry takes the first time as its begin and the next as its end:
    // the time asked now is its end when the begin is known or asked for.
    AlarmTimeRequest::Kind kind = AlarmTimeRequest::RecordBegin;
    KTLocalAlarmRecordFileInfoTable *table = Model_ServiceLocator::getLocalAlarmRecordTable();
    const KTLocalRecordFileInfo *record = table != nullptr ? table->openRecord(channel->id()) : nullptr;
    if (record != nullptr && !record->StartTime.isNull())
        kind = AlarmTimeRequest::RecordEnd;
    // Covers a recording stopped before its first reply came: StartTime is still null, yet a
    // pending begin means the time asked now is the end.
    for (const AlarmTimeRequest &pending : qAsConst(timeRequests)) {
        if (pending.channelId == channel->id() && pending.kind == AlarmTimeRequest::RecordBegin)
            kind = AlarmTimeRequest::RecordEnd;
    }
    const int index = nextRequestIndex;
    nextRequestIndex = nextRequestIndex < INT_MAX ? nextRequestIndex + 1 : 1000;
    AlarmTimeRequest request;
    request.channel = channel;
    request.channelId = channel->id();
    request.deviceId = session->ID;
    request.kind = kind;
    request.askedAt = QDateTime::currentDateTime();
    request.guard = new QTimer(this);
    request.guard->setSingleShot(true);
    // The lambda keeps only the index, since the request is a local that is copied into the map
    // and may be removed before the guard fires.
    connect(request.guard, &QTimer::timeout, this, [this, index] {
        qCDebug(lcAlarms) << "device time request" << index << "unanswered";
        deviceTimeArrived(index, QDateTime());
    });

    if (session->m_IsHttps == 2) {
        // Parameter road: message 524 on the request thread, so the GUI
        // thread never waits for the device.
        if (session->m_conn == nullptr) {
            // deviceTimeArrived looks the request up, so it has to be in the map first, even when
            // it is already known that no answer will come.
            timeRequests.insert(index, request);
            deviceTimeArrived(index, QDateTime());
            return;
        }
        request.receiver = new AlarmTimeReplyReceiver(
            [this, index](int result, const QByteArray &reply) {
                deviceTimeArrived(index, result == 0 ? PreviewCellTools::deviceTimeFromDstPage(reply) : QDateTime());
            },
            this);
        timeRequests.insert(index, request);
        request.guard->start(linkIntervals.timeReplyMs);
        const QJsonObject query{{QStringLiteral("message"), 524},
                                {QStringLiteral("type"), 1000},
                                {QStringLiteral("data"), QString()}};
        session->m_conn->webGetParam(QString::fromUtf8(QJsonDocument(query).toJson(QJsonDocument::Compact)), 524,
                                     request.receiver);
        return;
    }

    timeRequests.insert(index, request);
    if (session->m_httpObj == nullptr) {
        deviceTimeArrived(index, QDateTime());
        return;
    }
    // Disconnecting first leaves one connection per device however many requests are made, so a
    // reply reaches the slot once.
    disconnect(session, &DeviceIteminfo::sendGetPreviewTimeSeq, this, &alarm_tablemodel::SetDevCurTimeForRecord);
    connect(session, &DeviceIteminfo::sendGetPreviewTimeSeq, this, &alarm_tablemodel::SetDevCurTimeForRecord,
            Qt::UniqueConnection);
    request.guard->start(linkIntervals.timeReplyMs);
    session->m_httpObj->postJson(QStringLiteral("/API/SystemConfig/DateTime/Get"),
                                 QJsonObject{{QStringLiteral("version"), QStringLiteral("1.0")}}, index, 20, -1);
}

void alarm_tablemodel::SetDevCurTimeForRecord(int index, QJsonObject Timeobj, int res)
{
    const auto *session = qobject_cast<DeviceIteminfo *>(sender());
    if (session == nullptr)
        return;
    // An index that is unknown, already settled or asked of another device is ignored.
    const auto found = timeRequests.constFind(index);
    if (found == timeRequests.constEnd() || found->deviceId != session->ID)
        return;
    QDateTime time;
    if (res == 0 && Timeobj.value(QLatin1String("result")).toString() == QLatin1String("success"))
        time = PreviewCellTools::deviceTimeFromData(Timeobj.value(QLatin1String("data")).toObject());
    deviceTimeArrived(index, time);
}

void alarm_tablemodel::dropTimeRequest(int index)
{
    const auto found = timeRequests.find(index);
    if (found == timeRequests.end())
        return;
    // Guard and receiver may be the very objects whose signal or handler led here, so they are
    // deleted once control is back in the event loop. The receiver is unregistered first, while
    // its pointer is still valid.
    if (found->guard != nullptr)
        found->guard->deleteLater();
    if (found->receiver != nullptr) {
        if (ktDevWrap *requests = ktDevWrap::existingInstance())
            requests->unregisterReceiver(found->receiver);
        found->receiver->deleteLater();
    }
    timeRequests.erase(found);
}

void alarm_tablemodel::deviceTimeArrived(int index, QDateTime time)
{
    const auto found = timeRequests.constFind(index);
    if (found == timeRequests.constEnd())
        return;
    // A copy, because dropTimeRequest erases the entry that found points to.
    const AlarmTimeRequest request = found.value();
    dropTimeRequest(index);
    // Without the device's answer the PC's clock stands in, so the file
    // still reaches the day index.
    if (!time.isValid())
        time = QDateTime::currentDateTime();
    KTLocalAlarmRecordFileInfoTable *table = Model_ServiceLocator::getLocalAlarmRecordTable();
    if (table == nullptr)
        return;
    if (request.kind == AlarmTimeRequest::RecordEnd) {
        // Replies may overtake one another: an end that comes before the
        // begin of its recording waits for it.
        for (auto it = timeRequests.begin(); it != timeRequests.end(); ++it) {
            // For example, an end of 12:00:40 that arrives while the begin is pending is stored in
            // that request; when the begin of 12:00:10 comes, both are applied below in that
            // order.
            if (it->kind == AlarmTimeRequest::RecordBegin && it->channelId == request.channelId) {
                it->heldEnd = time;
                return;
            }
        }
    }
    // The call says nothing about begin or end, so the order decides and the begin must go in
    // before the held end. The entry is found by channel id because the channel itself may have
    // gone, which is checked before it is marked.
    bool completed = table->applyDeviceTime(request.channelId, time);
    if (request.kind == AlarmTimeRequest::RecordBegin && request.heldEnd.isValid())
        completed = table->applyDeviceTime(request.channelId, request.heldEnd);
    if (completed && !request.channel.isNull())
        request.channel->m_recordingMark = 1000;
}

void alarm_tablemodel::finishChannelRecord(ktChannelData *channel)
{
    // Closes the channel's entry without waiting for the device. Its pending requests are dropped,
    // so a late reply cannot land in the entry of a later recording. A begin still unanswered is
    // replaced by the PC time at which it was asked, which is nearer the real start than the
    // present time.
    const qulonglong channelId = channel->id();
    QDateTime begin;
    for (auto it = timeRequests.begin(); it != timeRequests.end();) {
        if (it->channelId != channelId) {
            ++it;
            continue;
        }
        if (it->kind == AlarmTimeRequest::RecordBegin)
            begin = it->askedAt;
        const int index = it.key();
        // The iterator moves on before dropTimeRequest erases the entry it stood on.
        ++it;
        dropTimeRequest(index);
    }
    KTLocalAlarmRecordFileInfoTable *table = Model_ServiceLocator::getLocalAlarmRecordTable();
    KTLocalRecordFileInfo *record = table != nullptr ? table->openRecord(channelId) : nullptr;
    if (record == nullptr)
        return;
    if (record->StartTime.isNull())
        record->StartTime = begin.isValid() ? begin : QDateTime::currentDateTime();
    table->endRecord(channelId);
    channel->m_recordingMark = 1000;
}

// --- pop-up ------------------------------------------------------------------

void alarm_tablemodel::showAlarmPopup(ktChannelData *channel, AlarmLinkState *state, alarm_modelitem *row)
{
    if (channel == nullptr || state == nullptr || popupDialog == nullptr)
        return;
    if (Model_ServiceLocator::getMainWindow() == nullptr)
        return;
    qCDebug(lcAlarms) << "dailog count:" << Dialog_Base::openDialogCount;
    // The user works in a dialog: no pop-up comes in front of it.
    if (Dialog_Base::openDialogCount > 0)
        return;
    if (popupDialog->isHidden()) {
        if (KTVideoScreenLayoutManager *layouts = KTVideoScreenLayoutManager::instance())
            videoScreen->setScreenLayout(layouts->layoutAt(1));
        popupDialog->show();
    }
    videoScreen->addAlarm(channel, row);
    if (state->popupTimer == nullptr) {
        state->popupTimer = new QTimer(this);
        state->popupTimer->setSingleShot(true);
        connect(state->popupTimer, &QTimer::timeout, this, &alarm_tablemodel::onTimeoutPopup);
    }
    // Further alarms of the channel do not extend the time: it counts from the alarm that started
    // the timer.
    if (!state->popupTimer->isActive()) {
        const AlarmLinkIntervals &intervals = linkIntervals;
        state->popupTimer->start(Brands::customer080() ? intervals.longPopupMs : intervals.popupMs);
    }
}

// Finds the channel by its timer, as stopRecord does, and stops only that channel's panes; other
// channels are ended by their own timers.
void alarm_tablemodel::onTimeoutPopup()
{
    auto *timer = qobject_cast<QTimer *>(sender());
    for (auto it = linkStates.cbegin(); it != linkStates.cend(); ++it) {
        AlarmLinkState *state = it.value();
        if (timer == nullptr || state->popupTimer != timer)
            continue;
        state->popupTimer->stop();
        state->popupTimer->deleteLater();
        state->popupTimer = nullptr;
        if (popupDialog != nullptr)
            videoScreen->stopChannelPanes(it.key());
        return;
    }
}

void alarm_tablemodel::OnAllPopupPreviewStop()
{
    if (popupDialog != nullptr && !popupDialog->isHidden())
        popupDialog->hide();
}

void alarm_tablemodel::OnClosePopupDialog()
{
    if (videoScreen != nullptr)
        videoScreen->stopAllPanes();
}

// --- sound -------------------------------------------------------------------

void alarm_tablemodel::playAlarmSound(alarm_modelitem *row, bool start)
{
    // A start appends an entry, and an end removes the one with the same type and channel. The
    // queue plays in order of arrival, one sound at a time, driven by onSoundTick.
    if (row == nullptr || getUserSettings() == nullptr)
        return;
    const qulonglong channelId = channelIdOf(row);
    if (!start) {
        if (currentSound != nullptr && currentSound->type == row->type && currentSound->channelId == channelId) {
            // The alarm ended while its sound plays: it is heard to its end,
            // and the next one follows.
            if (currentSound->sound != nullptr)
                endedSounds.append(currentSound->sound);
            // The QSound has moved to endedSounds, where onSoundTick frees it once it has
            // finished; only the entry is deleted here.
            delete currentSound;
            currentSound = nullptr;
            playNextSound();
            return;
        }
        for (int i = 0; i < soundQueue.size(); ++i) {
            // One end cancels one start: with two equal entries waiting, the first goes and the
            // second still plays.
            if (soundQueue.at(i).type == row->type && soundQueue.at(i).channelId == channelId) {
                soundQueue.removeAt(i);
                break;
            }
        }
        return;
    }
    AlarmSoundEntry entry;
    entry.type = row->type;
    entry.channelId = channelId;
    entry.file = alarmSoundFile(row->type);
    soundQueue.append(entry);
    if (currentSound == nullptr)
        playNextSound();
}

void alarm_tablemodel::playNextSound()
{
    if (soundQueue.isEmpty())
        return;
    // A sound whose alarm ended is heard to its end; the next one waits for
    // it (the poll tries again), so sounds never pile up on one another and
    // a burst of ends does not open a sound per end.
    for (QSound *ended : qAsConst(endedSounds)) {
        if (!ended->isFinished()) {
            if (soundTimer != nullptr && !soundTimer->isActive())
                soundTimer->start(linkIntervals.soundPollMs);
            return;
        }
    }
    // With alarm sound switched off the entry still becomes current, but with no sound. The next
    // tick drops it and takes the following one, so the queue empties silently instead of growing.
    currentSound = new AlarmSoundEntry(soundQueue.takeFirst());
    // Made only for the entry that plays, and only when it is to be heard.
    if (readBoolSetting(LocalConfig::instance()->alarmSound)) {
        currentSound->sound = new QSound(currentSound->file);
        currentSound->sound->play();
    }
    if (soundTimer != nullptr) {
        soundTimer->setInterval(linkIntervals.soundPollMs);
        if (!soundTimer->isActive())
            soundTimer->start();
    }
}

void alarm_tablemodel::onSoundTick()
{
    // Runs backwards so that takeAt does not shift entries still to be looked at.
    for (int i = endedSounds.size() - 1; i >= 0; --i) {
        if (endedSounds.at(i)->isFinished())
            delete endedSounds.takeAt(i);
    }
    if (currentSound != nullptr && (currentSound->sound == nullptr || currentSound->sound->isFinished())) {
        delete currentSound->sound;
        delete currentSound;
        currentSound = nullptr;
    }
    if (currentSound == nullptr)
        playNextSound();
    // Nothing left to hear: the poll rests until the next sound.
    if (currentSound == nullptr && endedSounds.isEmpty())
        soundTimer->stop();
}

void alarm_tablemodel::clearSounds()
{
    soundQueue.clear();
    if (currentSound != nullptr) {
        delete currentSound->sound;
        delete currentSound;
        currentSound = nullptr;
    }
    qDeleteAll(endedSounds);
    endedSounds.clear();
    if (soundTimer != nullptr)
        soundTimer->stop();
}

// --- detaching ---------------------------------------------------------------

bool alarm_tablemodel::ownsOpenRecord(ktChannelData *channel, const AlarmLinkState *state) const
{
    // A recording runs, or its end time is still awaited; the alarm
    // downloads keep their own entries.
    if (state->previewHandle != nullptr)
        return true;
    // stopRecord clears the handle as soon as the recording stops, so a pending time request is
    // the remaining sign that the entry is not yet closed.
    for (const AlarmTimeRequest &request : timeRequests) {
        if (request.channelId == channel->id())
            return true;
    }
    return false;
}

void alarm_tablemodel::freeLinkState(ktChannelData *channel, AlarmLinkState *state, bool bModify)
{
    // Takes a state already removed from linkStates, because it is deleted at the end. The
    // recording is stopped before its stream is closed, and both need the device's connection;
    // without one only the local objects are freed.
    DeviceIteminfo *session = channel->device();
    devBase *device = session != nullptr ? session->m_conn : nullptr;
    if (device != nullptr && state->previewHandle != nullptr) {
        device->stopLocalRecord(state->previewHandle);
        device->closePreview(state->previewHandle);
    }
    delete state->recordStopTimer;
    if (state->popupTimer != nullptr) {
        state->popupTimer->disconnect(this);
        state->popupTimer->stop();
        delete state->popupTimer;
    }
    if (videoScreen != nullptr)
        emit videoScreen->longOutClosedChannel(channel, bModify);
    delete state;
}

void alarm_tablemodel::detachChannel(ktChannelData *channel)
{
    if (channel != nullptr) {
        if (AlarmLinkState *state = linkStates.take(channel)) {
            // Has to be read before freeLinkState, which deletes the state. The entry is finished
            // only after the recording has been stopped there.
            const bool recording = ownsOpenRecord(channel, state);
            freeLinkState(channel, state, false);
            // Its recording's file is kept in the day index as far as it got.
            if (recording)
                finishChannelRecord(channel);
        }
    }
    alarmDownloadRec::instance()->StopAlarmRecordForDelChannel(channel);
    // The caller may free the channel after this, so its running capture is waited for.
    waitForCaptures([this, channel] { return captureBusyForChannel(channel); });
}

void alarm_tablemodel::releaseDeviceCaptures(DeviceIteminfo *device)
{
    alarm_tablemodel *model = liveInstance;
    if (model == nullptr || device == nullptr)
        return;
    model->waitForCaptures([model, device] { return model->captureBusy(device, false); });
}

void alarm_tablemodel::detachDevice(DeviceIteminfo *device, int flag)
{
    if (device == nullptr)
        return;
    const bool bModify = flag != 0;
    for (auto it = linkStates.begin(); it != linkStates.end();) {
        ktChannelData *channel = it.key();
        if (channel->deviceId() != device->ID) {
            ++it;
            continue;
        }
        AlarmLinkState *state = it.value();
        // erase gives the next position, so channel and state are taken from the iterator before
        // it. The state also has to leave the map before freeLinkState deletes it.
        it = linkStates.erase(it);
        const bool recording = ownsOpenRecord(channel, state);
        freeLinkState(channel, state, bModify);
        if (recording)
            finishChannelRecord(channel);
    }
    alarmDownloadRec::instance()->StopAlarmRecordForDelDev(device);
    waitForCaptures([this, device] { return captureBusy(device, false); });
}
