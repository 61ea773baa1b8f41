#include "localrecord/recording/alarmdownloadrec.h"

#include "comm/devbase.h"
#include "comm/deviceiteminfo.h"
#include "comm/devlocalplay.h"
#include "comm/devrequests.h"
#include "comm/qdevdataevent.h"
#include "core/model_servicelocator.h"
#include "localrecord/recording/ktlocalalarmrecordfileinfotable.h"
#include "localrecord/recording/ktlocalrecordfileinfo.h"
#include "model/ktchanneldata.h"
#include "services/alarms/alarm_modelitem.h"
#include "services/filenaming.h"
#include "storage/devtime.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcAlarmDownload, "zelvo.localrecord.alarmdownload", QtWarningMsg)

namespace AlarmDownload {

const QString kDeviceTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// The device layer hands the user value back with every result: the job's id
// rather than an address, which a later job could be given again.
void *userOf(int jobId)
{
    return reinterpret_cast<void *>(quintptr(jobId));
}

int jobIdOf(void *user)
{
    return int(reinterpret_cast<quintptr>(user));
}

// A device marked logged out keeps its device object until logout has told
// everyone, but takes no new download.
bool canDownload(const DeviceIteminfo *device)
{
    return device != nullptr && device->m_conn != nullptr && device->m_ConnState != 1;
}

} // namespace AlarmDownload

alarmDownloadRec *alarmDownloadRec::instance()
{
    static alarmDownloadRec downloader;
    return &downloader;
}

alarmDownloadRec::alarmDownloadRec()
    : m_Clock([] { return QDateTime::currentDateTime(); })
{
    m_Timer.setSingleShot(true);
    connect(&m_Timer, &QTimer::timeout, this, &alarmDownloadRec::onTimeOut);
}

alarmDownloadRec::~alarmDownloadRec()
{
    m_Timer.stop();
    m_Jobs.clear();
    stop();
}

bool alarmDownloadRec::addDownloadTask(ktChannelData *channel, QDateTime begin, QDateTime end, alarm_modelitem *row)
{
    if (channel == nullptr)
        return false;
    auto job = std::make_unique<AlarmDownloadJob>();
    job->id = ++m_LastId;
    job->channel = channel;
    job->begin = begin;
    job->end = end;
    job->row = row;
    AlarmDownloadJob *added = job.get();
    m_Jobs.emplace(added->id, std::move(job));
    if (m_Jobs.size() == 1) {
        const bool started = startJob(added);
        if (!started)
            armTick();
        return started;
    }
    armTick();
    return true;
}

void alarmDownloadRec::onTimeOut()
{
    if (m_Jobs.empty())
        return;
    if (m_Handle == nullptr) {
        AlarmDownloadJob *next = m_Jobs.begin()->second.get();
        if (!startJob(next) && ++next->failedTicks >= MaxFailedTicks)
            dropJob(next->id);
    }
    // Waiting jobs keep the tick going, also right after a start.
    armTick();
}

bool alarmDownloadRec::startJob(AlarmDownloadJob *job)
{
    ktChannelData *channel = job->channel.data();
    DeviceIteminfo *device = channel != nullptr ? channel->device() : nullptr;
    if (!AlarmDownload::canDownload(device))
        return false;
    const QString filePath = makeRecordFilePath(job->begin, channel, FileOrigin::DownloadRecord);
    if (filePath.isEmpty())
        return false;

    const QJsonObject request{{QStringLiteral("max single file size"), getRecordFileMaxSizeMB()},
                              {QStringLiteral("file name"), filePath},
                              {QStringLiteral("end time"), job->end.toString(AlarmDownload::kDeviceTimeFormat)},
                              {QStringLiteral("begin time"), job->begin.toString(AlarmDownload::kDeviceTimeFormat)},
                              {QStringLiteral("streamtype"), 0},
                              {QStringLiteral("type"), -1},
                              {QStringLiteral("channel"), qint64(channel->channelNo())}};
    const QByteArray text = QJsonDocument(request).toJson();
    job->filePath = filePath;
    DevTaskRequest task;
    task.receiver = this;
    task.user = AlarmDownload::userOf(job->id);
    task.requestJson = text.constData();
    void *handle = device->m_conn->downloadByTime(&task);
    qCDebug(lcAlarmDownload) << "download by time id:" << handle << "params:" << text;
    if (handle == nullptr)
        return false;

    m_Handle = handle;
    m_RunningId = job->id;
    m_Device = device;
    m_Channel = channel;
    m_DownloadStart = m_Clock();

    // Only a download that runs becomes an alarm recording in progress.
    if (KTLocalAlarmRecordFileInfoTable *table = Model_ServiceLocator::getLocalAlarmRecordTable()) {
        auto *record = new KTLocalRecordFileInfo;
        record->GroupDevId = device->ID;
        record->ChannelId = channel->id();
        record->filePath = filePath;
        record->StartTime = m_DownloadStart;
        record->EndTime = job->end;
        record->Factory = device->FactoryType;
        if (job->row != nullptr)
            record->AlarmType = job->row->type;
        m_Record = record;
        table->beginRecord(record);
    }
    return true;
}

void alarmDownloadRec::customEvent(QEvent *event)
{
    if (int(event->type()) != DownloadEventType)
        return;
    auto *result = static_cast<QDevDataEvent *>(event);
    const QJsonObject reply =
        QJsonDocument::fromJson(QByteArray(result->data(), qMax(result->length(), 0))).object();
    if (reply.isEmpty())
        return;
    const QString status = reply.value(QStringLiteral("status")).toVariant().toString();
    qCDebug(lcAlarmDownload) << "status_str:" << status;
    if (status.isEmpty() || status == QLatin1String("download percent"))
        return;
    // The network library reports a download that ended early as
    // "download close": only "download ok" brought the whole range.
    const bool ok = status == QLatin1String("download ok");
    const int id = AlarmDownload::jobIdOf(result->user());
    if (id == 0 || id != m_RunningId || m_Jobs.count(id) == 0)
        return;
    finishRunning(ok);
}

void alarmDownloadRec::finishRunning(bool ok)
{
    const auto found = m_Jobs.find(m_RunningId);
    QString filePath;
    QPointer<alarm_modelitem> row;
    if (found != m_Jobs.end()) {
        filePath = found->second->filePath;
        row = found->second->row;
    }
    if (row != nullptr) {
        row->setDownloadResult(filePath, ok);
        qCDebug(lcAlarmDownload) << "alarmDownloadRec::customEvent" << 83 << "Path =" << filePath << "ret =" << ok;
    }
    removeJob(m_RunningId);
    stop();
    emit downloadFileSig(filePath, ok);
    armTick();
}

void alarmDownloadRec::stop()
{
    if (m_Handle == nullptr)
        return;
    qCDebug(lcAlarmDownload) << "alarmDownloadRec::stop" << 175 << "download by time id:" << m_Handle
                             << "time:" << elapsedMs();
    // At logout the device object still exists while the session tells its
    // users, so the download is released before the device object goes.
    if (DeviceIteminfo *device = m_Device.data(); device != nullptr && device->m_conn != nullptr)
        device->m_conn->stopDownload(m_Handle);
    m_Handle = nullptr;
    m_RunningId = 0;

    ktChannelData *channel = m_Channel.data();
    KTLocalAlarmRecordFileInfoTable *table = Model_ServiceLocator::getLocalAlarmRecordTable();
    KTLocalRecordFileInfo *record =
        table != nullptr && channel != nullptr ? table->openRecord(channel->id()) : nullptr;
    // The alarm list may have begun a recording of its own for the channel
    // meanwhile: only the download's recording is ended here. One that left
    // the table that way is ours to delete.
    if (record != nullptr && record == m_Record) {
        setEndFromFile(record);
        table->endRecord(channel->id());
    } else {
        delete m_Record.data();
    }
    m_Record = nullptr;
    if (channel != nullptr) {
        // As the alarm list marks a channel whose alarm recording ended.
        channel->m_recordStrategyId = 1000;
    }
}

void alarmDownloadRec::setEndFromFile(KTLocalRecordFileInfo *record)
{
    // The recording lasts as long as the file: its length from the local
    // start time. Without it the end stays the job's end.
    char range[512] = {};
    if (localPlayGetFileTimeRange(0, record->filePath.toUtf8().constData(), range, int(sizeof range)) != 0)
        return;
    const QJsonObject times = QJsonDocument::fromJson(QByteArray(range)).object();
    const QJsonValue last = times.value(QStringLiteral("end time"));
    if (last.isNull() || last.isUndefined())
        return;
    const QDateTime firstTime =
        QDateTime::fromString(times.value(QStringLiteral("begin time")).toString(), AlarmDownload::kDeviceTimeFormat);
    const QDateTime lastTime = QDateTime::fromString(last.toString(), AlarmDownload::kDeviceTimeFormat);
    if (firstTime.isValid() && lastTime.isValid())
        record->EndTime = record->StartTime.addSecs(firstTime.secsTo(lastTime));
}

void alarmDownloadRec::dropRunningDownload(DeviceIteminfo *device, const char *caller)
{
    if (AlarmDownload::canDownload(device)) {
        qCDebug(lcAlarmDownload) << caller << "download by time id:" << m_Handle << "time:" << elapsedMs();
        device->m_conn->stopDownload(m_Handle);
    }
    m_Handle = nullptr;
    m_RunningId = 0;
    m_Record = nullptr;
}

void alarmDownloadRec::StopAlarmRecordForDelChannel(ktChannelData *channel)
{
    if (channel == nullptr)
        return;
    if (m_Handle != nullptr && m_Channel == channel)
        dropRunningDownload(m_Device.data(), "alarmDownloadRec::StopAlarmRecordForDelChannel");
    for (auto it = m_Jobs.begin(); it != m_Jobs.end();) {
        if (it->second->channel == channel)
            it = m_Jobs.erase(it);
        else
            ++it;
    }
    afterCancel();
}

void alarmDownloadRec::StopAlarmRecordForDelDev(DeviceIteminfo *device)
{
    if (device == nullptr)
        return;
    if (m_Handle != nullptr && m_Device == device)
        dropRunningDownload(device, "alarmDownloadRec::StopAlarmRecordForDelDev");
    for (auto it = m_Jobs.begin(); it != m_Jobs.end();) {
        const ktChannelData *channel = it->second->channel.data();
        if (channel != nullptr && channel->deviceId() == device->ID)
            it = m_Jobs.erase(it);
        else
            ++it;
    }
    afterCancel();
}

void alarmDownloadRec::stopForDevice(DeviceIteminfo *device)
{
    // A download whose device logs out never reports its end: it ends here
    // as failed, and the queue goes on with the next job.
    if (device != nullptr && m_Handle != nullptr && m_Device == device)
        finishRunning(false);
}

DeviceIteminfo *alarmDownloadRec::runningDevice() const
{
    return m_Handle != nullptr ? m_Device.data() : nullptr;
}

void alarmDownloadRec::dropJob(int id)
{
    const auto found = m_Jobs.find(id);
    if (found == m_Jobs.end())
        return;
    const QString filePath = found->second->filePath;
    const QPointer<alarm_modelitem> row = found->second->row;
    qCDebug(lcAlarmDownload) << "alarm download given up after" << MaxFailedTicks << "ticks, job" << id;
    m_Jobs.erase(found);
    if (row != nullptr)
        row->setDownloadResult(filePath, false);
    emit downloadFileSig(filePath, false);
}

void alarmDownloadRec::removeJob(int id)
{
    m_Jobs.erase(id);
}

void alarmDownloadRec::afterCancel()
{
    if (m_Jobs.empty())
        m_Timer.stop();
    else
        armTick();
}

void alarmDownloadRec::armTick()
{
    if (!m_Jobs.empty() && !m_Timer.isActive())
        m_Timer.start(m_TickMs);
}

qint64 alarmDownloadRec::elapsedMs() const
{
    return m_DownloadStart.msecsTo(m_Clock());
}

void alarmDownloadRec::setTickInterval(int ms)
{
    m_TickMs = ms;
    if (m_Timer.isActive())
        m_Timer.start(m_TickMs);
}

void alarmDownloadRec::setClock(std::function<QDateTime()> clock)
{
    m_Clock = std::move(clock);
}
