/*
 * Records channels to disk files: a worker thread ticks over the operation model's channels, opens
 * a stream, starts a file on it and exchanges the file for a new one when its time or day is over.
 * The maps of streams, start results and open files, and the noted stops, are shared with the GUI
 * thread under the operation model's mutex. Device calls are slow, so they run without it: a step
 * copies its data, marks the channel busy, unlocks, calls, locks again and clears the mark. Who
 * wants to stop a busy channel notes that, and the thread holding the channel carries it out
 * before clearing the mark.
 */
#include "localrecord/recording/ktlocalrecordoperator.h"

#include "comm/devbase.h"
#include "comm/deviceiteminfo.h"
#include "comm/devicewatch.h"
#include "comm/devlocalplay.h"
#include "comm/devrequests.h"
#include "comm/ktdevparamwrap.h"
#include "comm/qdevdataevent.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "localrecord/recording/ktlocaldiskmng.h"
#include "localrecord/recording/ktlocalrecdiskmodel.h"
#include "localrecord/recording/ktlocalrecordfileinfosmng.h"
#include "localrecord/recording/ktlocalrecordscheduletable.h"
#include "localrecord/recording/ktlocalrecordstrategy.h"
#include "localrecord/recording/localrecoperatmodel.h"
#include "localrecord/recording/localrecordschedulemodelmng.h"
#include "localrecord/recording/localrecshowmodel.h"
#include "localrecord/recording/recorderlogging.h"
#include "services/ktcuruserright.h"
#include "services/ktdiskworkthreadwrap.h"
#include "services/ktequipmentmodel.h"
#include "storage/brands.h"
#include "storage/localconfig.h"
#include "widgets/dialogs/model_msghelper.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>

#include <memory>

namespace ktlocalrecorder {

// Stands for "no start was tried". Only 0 means that a file is running, so this value must never
// be 0.
constexpr int NoStartResult = -255;

// The index is keyed by channel id and finds the device by the channel's
// device id: a copy of those lets the worker write a row after the channel
// itself may have left the tree.
std::unique_ptr<ktChannelData> indexKey(qulonglong id, qulonglong deviceId, const QString &name)
{
    auto key = std::make_unique<ktChannelData>();
    key->setId(id);
    key->m_deviceId = deviceId;
    key->setName(name);
    return key;
}

// May be null; callers then skip the index and the recording itself goes on.
KTLocalRecordFileInfosMng *index()
{
    return Model_ServiceLocator::getLocalRecordFileInfosMng();
}

// The operator learns from the channel's row only when the recording manager
// is open: a recording that a lost device ended is told as a failure too.
void tellRecordingsLost(const QStringList &channelNames)
{
    // One message names all channels, so a device lost with eight recordings gives one toast
    // instead of eight.
    if (channelNames.isEmpty())
        return;
    // Both texts go in with a single arg call, which fills the markers in one pass, so a "%1"
    // inside a channel name stays as it is.
    if (Model_MsgHelper *toasts = Model_MsgHelper::instance())
        toasts->showMessage(LanguageTable::text(2204).arg(channelNames.join(QStringLiteral(", ")),
                                                          deviceFailureText(DeviceFailure::Offline)),
                            NoticeKind::Failure);
}

} // namespace ktlocalrecorder

// Everything a device call for one channel needs, copied under the lock so
// the call itself runs without it and without touching the channel record.
struct KTLocalRecordOperator::ChannelWork
{
    // Once the lock is released this serves only as a key of the maps and lists and as a signal
    // argument; what is needed from the channel itself is copied below.
    ktChannelData *channel = nullptr;
    qulonglong id = 0;
    qulonglong deviceId = 0;
    QString name;
    int channelNo = 0;
    DeviceIteminfo *device = nullptr;
    // Belongs to the device. It stays usable during an unlocked call because a logout waits until
    // the device is no longer marked busy.
    devBase *conn = nullptr;
    int vendor = 4;
    bool autoConnect = false;
    void *handle = nullptr;
    // 0 while a file runs on the stream. Any other value means the stream may be open but has no
    // file to stop.
    int startResult = ktlocalrecorder::NoStartResult;
    // Start time and path of the running file; a null time and an empty path when there is none.
    QPair<QDateTime, QString> file;
    KTLocalRecordStrategyValues strategy;
};

KTLocalRecordOperator::KTLocalRecordOperator()
    : QObject(nullptr)
{
    connect(this, &KTLocalRecordOperator::SigMsgDiskFull, this, [] {
        if (Model_MsgHelper *toasts = Model_MsgHelper::instance())
            toasts->showMessage(LanguageTable::text(1125), NoticeKind::Failure);
    });
    if (KTEquipmentModel *devices = Model_ServiceLocator::getEquipmentModel())
        connect(devices, &KTEquipmentModel::addDev, this, &KTLocalRecordOperator::connectDevice);
}

// Made on first use and never deleted here. The first call belongs on the GUI thread, because the
// recorder's queued slots run on the thread it was made on.
KTLocalRecordOperator *KTLocalRecordOperator::instance()
{
    static KTLocalRecordOperator *recorder = new KTLocalRecordOperator;
    return recorder;
}

// An empty function brings the system clock back. The mutex is needed because the worker asks for
// the time while another thread may set the clock.
void KTLocalRecordOperator::setClock(std::function<QDateTime()> clock)
{
    QMutexLocker lock(&m_clockMutex);
    m_clock = std::move(clock);
}

// The clock function runs with the mutex held, so it must be short and must not call now or
// setClock itself.
QDateTime KTLocalRecordOperator::now() const
{
    QMutexLocker lock(&m_clockMutex);
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

// Read only when startWorker starts the thread; a later change does not reach a thread that is
// already running.
void KTLocalRecordOperator::setTickInterval(int ms)
{
    m_tickInterval = ms;
}

// A logout and a lost connection take separate ways into stopRecordingsOf: after a logout it waits
// for running calls on the device, after a loss it does not.
void KTLocalRecordOperator::connectDevice(DeviceIteminfo *device)
{
    if (device == nullptr)
        return;
    connect(device, &DeviceIteminfo::DevLogout, this, &KTLocalRecordOperator::recvDevLogout, Qt::UniqueConnection);
    // Qt::UniqueConnection cannot recognise lambdas, so the map is what keeps a second call for
    // the same device from adding a second watch and telling each loss twice.
    if (m_watches.contains(device))
        return;
    auto *watch = new DeviceWatch(this);
    watch->watch(device);
    m_watches.insert(device, watch);
    connect(watch, &DeviceWatch::lost, this, [this, device] { stopDeviceRecordings(device); });
    // A deleted device's watch goes with it, before it could tell of it.
    connect(device, &QObject::destroyed, this, [this, device] { delete m_watches.take(device); });
}

void KTLocalRecordOperator::startWorker(QObject *owner)
{
    // A later call keeps the first worker, and its owner argument has no effect.
    if (!m_worker)
        m_worker = new ktDiskWorkThreadWrap(owner ? owner : this);
    // Devices listed before the recorder existed log out like the others.
    if (KTEquipmentModel *devices = Model_ServiceLocator::getEquipmentModel()) {
        // The constructor may have made this connection already, or found no equipment model to
        // connect to. The unique connection covers both cases.
        connect(devices, &KTEquipmentModel::addDev, this, &KTLocalRecordOperator::connectDevice, Qt::UniqueConnection);
        for (DeviceIteminfo *device : devices->devices())
            connectDevice(device);
    }
    connectDiskManager();
    // Tested after the connections, so calling again while the thread runs still picks up devices
    // that were missed.
    if (m_worker->isRunning())
        return;
    m_worker->startThread(m_tickInterval, [this] { tick(); }, true);
}

void KTLocalRecordOperator::runTickNow()
{
    if (m_worker)
        m_worker->postWork([this] { tick(); });
}

// With closing 1 stopAll also stores the switches first and ends the worker at the end; any other
// value stops the recordings and leaves the worker running.
void KTLocalRecordOperator::postRecordCommand(QObject *model, int closing)
{
    if (!m_worker)
        return;
    // The operation model is process-wide: it outlives the posted job.
    m_worker->postWork([this, model, closing] { stopAll(model, closing); });
}

// --- Names and plans ----------------------------------------------------------

QString KTLocalRecordOperator::localRecordFilePath(const QString &root, const QDateTime &t, qulonglong channelId,
                                                   const QString &channelName, int vendorType, int recordType,
                                                   bool ownFormatLf)
{
    // For example channel 12 named "Gate:1", vendor 1, recordType 2 gives "12_Gate_1_", the
    // fourteen digits of t and "_hik.mp4", inside the day folder under root.
    QString extension;
    switch (recordType) {
    case 0:
        extension = ownFormatLf ? QStringLiteral(".lf") : QStringLiteral(".rf");
        break;
    case 1:
        extension = QStringLiteral(".avi");
        break;
    case 2:
        extension = QStringLiteral(".mp4");
        break;
    default:
        // An unknown type ends here, before a folder is made.
        return QString();
    }
    if (root.isEmpty())
        return QString();
    QString folder = root;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    // The index derives the day table from this folder's name, so the format must stay "yyyyMMdd".
    folder += t.toString(QStringLiteral("yyyyMMdd"));
    // Asking for a name therefore has a side effect: the day folder exists afterwards. If it
    // cannot be made the result is empty.
    if (!QDir(folder).exists() && !QDir().mkpath(folder))
        return QString();
    folder += QLatin1Char('/');

    QString base = QString::number(channelId) + QLatin1Char('_') + channelName;
    // Only the id and channel name are cleaned; the root is left alone because its separators must
    // survive.
    static const QString unsafe = QStringLiteral("/:\\*<>|\"\n");
    for (QChar &c : base) {
        if (unsafe.contains(c))
            c = QLatin1Char('_');
    }
    // The name has a resolution of one second: two files of one channel begun in the same second
    // would share it. startFile looks for a free name for that reason.
    base += QLatin1Char('_') + t.toString(QStringLiteral("yyyyMMddHHmmss"));
    if (vendorType == 2)
        base += QStringLiteral("_dh");
    else if (vendorType == 1)
        base += QStringLiteral("_hik");
    return folder + base + extension;
}

QString KTLocalRecordOperator::makeLocalRecordFilePath(ktChannelData *channel, const QDateTime &t, const QString &root)
{
    if (channel == nullptr)
        return QString();
    const DeviceIteminfo *device = channel->device();
    LocalConfig *config = LocalConfig::instance();
    // Without a configuration type 0 is used, the recorder's own format.
    const int recordType = config != nullptr ? getSettingInt(config->recordType) : 0;
    const bool lf = Brands::customer001();
    return localRecordFilePath(root, t, channel->id(), channel->name(), device ? device->FactoryType : 4, recordType,
                               lf);
}

int KTLocalRecordOperator::planCell(const QDateTime &t)
{
    return KTLocalRecordStrategy::planCellIndex(t);
}

bool KTLocalRecordOperator::isInsidePlan(const KTLocalRecordStrategy *strategy, const QDateTime &t)
{
    return strategy != nullptr && strategy->recordsAt(t);
}

// --- Shared state under the operation model's mutex ------------------------------

KTLocalRecordOperator::ChannelWork KTLocalRecordOperator::workOf(ktChannelData *channel, DeviceIteminfo *device) const
{
    // Call with the operation model's mutex held. The map entries are only copied here and stay
    // visible to others; claim is what removes them.
    ChannelWork work;
    work.channel = channel;
    work.id = channel->id();
    work.deviceId = channel->m_deviceId;
    work.name = channel->name();
    work.channelNo = int(channel->m_channelNo);
    work.device = device;
    if (device != nullptr) {
        work.conn = device->m_conn;
        work.vendor = device->FactoryType;
        work.autoConnect = device->m_ParamWrap != nullptr && device->m_ParamWrap->channelAbilityBit25(work.channelNo);
    }
    // Null when the channel has no open stream.
    work.handle = streams.value(channel, nullptr);
    work.startResult = startResults.value(channel, ktlocalrecorder::NoStartResult);
    work.file = openFiles.value(channel);
    if (localrecordscheduleModelMng *strategies = Model_ServiceLocator::getLocalRecordScheduleMng())
        work.strategy = strategies->strategyValues(qulonglong(qlonglong(channel->m_recordStrategyId)));
    return work;
}

// Takes the channel's entries out of the maps: whoever claimed them stops the
// recording, and nobody else sees it any more.
void KTLocalRecordOperator::claim(ChannelWork &work)
{
    // Reads the maps again and does not rely on the copy in work, which may be older than the last
    // start. Needs the operation model's mutex.
    work.handle = streams.take(work.channel);
    // Taking a missing key would give 0, which reads as a running file, so absence is tested
    // first.
    work.startResult = startResults.contains(work.channel) ? startResults.take(work.channel)
                                                            : ktlocalrecorder::NoStartResult;
    work.file = openFiles.take(work.channel);
}

// A channel that left the operation model gets no more reports: the model
// would list it again.
void KTLocalRecordOperator::report(ktChannelData *channel, int code)
{
    // Callers hold the operation model's mutex, so the channel cannot leave between the test and
    // the signal.
    if (LocalRecOperatModel::instance()->hasChannel(channel))
        emit localRecordStatusChanegeReq(channel, code);
}

// Call with the operation model's mutex held as well: the lists change only under both mutexes, so
// holding either is enough to read them. A device with two busy channels is listed twice and
// counts as busy until both are cleared.
void KTLocalRecordOperator::markBusy(const ChannelWork &work)
{
    QMutexLocker lock(&m_busyMutex);
    m_busyChannels.append(work.channel);
    m_busyDevices.append(work.device);
}

void KTLocalRecordOperator::clearBusy(const ChannelWork &work)
{
    QMutexLocker lock(&m_busyMutex);
    m_busyChannels.removeOne(work.channel);
    m_busyDevices.removeOne(work.device);
    // Wakes a logout waiting in stopRecordingsOf, which then looks again whether its own device is
    // still listed.
    m_idle.wakeAll();
}

// Takes no lock itself; the caller holds the operation model's mutex, under which the lists are
// changed.
bool KTLocalRecordOperator::isBusy(ktChannelData *channel) const
{
    return m_busyChannels.contains(channel);
}

// Called with the operation model's mutex held and the channel still marked busy. The mutex is
// released for the device calls and taken again before returning, so the caller's locker still
// matches; the busy mark keeps others off the channel in between.
void KTLocalRecordOperator::runPendingStop(ChannelWork &work)
{
    if (!m_pending.contains(work.channel))
        return;
    const PendingStop stop = m_pending.take(work.channel);
    claim(work);
    LocalRecOperatModel *model = LocalRecOperatModel::instance();
    model->mutex()->unlock();
    // A stream without a running file lost no recording, so it is not worth a message.
    const bool wasRecording = work.handle != nullptr && work.startResult == 0;
    stopProcedure(work, stop.status, stop.quiet, false);
    if (stop.status == NotOnline && wasRecording) {
        const QStringList names{work.name};
        // This can run on the worker, so the toast is queued to the recorder's own thread.
        QMetaObject::invokeMethod(this, [names] { ktlocalrecorder::tellRecordingsLost(names); },
                                  Qt::QueuedConnection);
    }
    model->mutex()->lock();
    // The channel may have left the model while the mutex was released, so it is looked up again
    // before its switch is changed.
    if (stop.switchOff && model->hasChannel(work.channel))
        model->setSwitchedOn(work.channel, false);
}

// --- Device and index calls, without the lock ----------------------------------

void KTLocalRecordOperator::finishToIndex(const ChannelWork &work, qint64 startUs, qint64 endUs, bool batched)
{
    KTLocalRecordFileInfosMng *files = ktlocalrecorder::index();
    if (files == nullptr)
        return;
    std::unique_ptr<ktChannelData> key = ktlocalrecorder::indexKey(work.id, work.deviceId, work.name);
    if (work.vendor == 1 || work.vendor == 2) {
        // These files carry their length only: the end is the start plus it.
        char text[512] = {};
        // When the file cannot be measured its row keeps no times; searchDay still returns it as
        // unfinished.
        if (localPlayGetFileTimeRange(work.vendor, work.file.second.toUtf8().constData(), text, sizeof text) != 0)
            return;
        const QJsonObject range = QJsonDocument::fromJson(QByteArray(text)).object();
        if (!range.contains(QStringLiteral("end time millisecond")))
            return;
        const QDateTime end =
            work.file.first.addSecs(qint64(range.value(QStringLiteral("end time millisecond")).toDouble()));
        // Queued times are written by flushFinishedRecords, so whoever passes batched must call
        // that after its last stop.
        if (batched)
            files->queueFinishRecordFile(key.get(), work.file.first, end);
        else
            files->finishRecordFile(key.get(), work.file.first, end);
        return;
    }
    if (batched)
        files->queueFinishRecordFileUs(key.get(), quint64(startUs), quint64(endUs));
    else
        files->finishRecordFileUs(key.get(), quint64(startUs), quint64(endUs));
}

// Call without the operation model's mutex, which is taken here for the report. The file is
// stopped before its stream is closed, because the stop needs the open handle.
void KTLocalRecordOperator::stopProcedure(const ChannelWork &work, int status, bool quiet, bool batched)
{
    if (work.handle != nullptr && work.startResult == 0 && work.conn != nullptr) {
        RecordInfo out{0, 0};
        // The times come from the stop call, so a stop that fails leaves the row without them.
        if (work.conn->stopLocalRecordEx(work.handle, &out) == 0)
            finishToIndex(work, out.value1, out.value2, batched);
        // The report is made even when the device refused the stop. Quiet is for callers that
        // report themselves or whose channel is being removed.
        if (!quiet) {
            QMutexLocker lock(LocalRecOperatModel::instance()->mutex());
            report(work.channel, status);
        }
    }
    // Also closes a stream on which no file was ever started.
    if (work.handle != nullptr && work.conn != nullptr)
        work.conn->closePreview(work.handle);
}

// Starts a file on the open stream of work; the result goes to the maps under
// the lock. Called with the channel marked busy.
void KTLocalRecordOperator::startFile(ChannelWork &work)
{
    LocalRecOperatModel *model = LocalRecOperatModel::instance();
    QString root;
    {
        QMutexLocker lock(model->mutex());
        // Each tick sends a channel with an open stream here; this test is what makes that
        // harmless while its file is running.
        if (work.handle == nullptr || openFiles.contains(work.channel))
            return;
        root = model->recordRoot();
    }
    const QDateTime started = now();
    LocalConfig *config = LocalConfig::instance();
    const auto pathAt = [&](const QDateTime &t) {
        return localRecordFilePath(root, t, work.id, work.name, work.vendor,
                                   config != nullptr ? getSettingInt(config->recordType) : 0,
                                   Brands::customer001());
    };
    QString path = pathAt(started);
    // A device that dropped and came back within the second its file began
    // would have the new file overwrite that recording: the new one takes
    // the next free second in its name (its times come from its frames).
    for (int later = 1; later <= 60 && !path.isEmpty() && QFileInfo::exists(path); ++later)
        path = pathAt(started.addSecs(later));
    // Nothing has been stored yet, so the next tick tries again on the same open stream.
    if (path.isEmpty()) {
        QMutexLocker lock(model->mutex());
        report(work.channel, NoFileName);
        return;
    }
    QJsonObject request;
    request.insert(QStringLiteral("file name"), QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')));
    request.insert(QStringLiteral("max single file size"), 2048);
    const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Indented);
    const int result = work.conn->startLocalRecord(work.handle, json.constData());
    // The row is added only after the device accepted the file, so a refused start leaves no row
    // behind.
    if (result == 0) {
        if (KTLocalRecordFileInfosMng *files = ktlocalrecorder::index()) {
            std::unique_ptr<ktChannelData> key = ktlocalrecorder::indexKey(work.id, work.deviceId, work.name);
            // The returned record belongs to the caller, and nothing here needs it.
            delete files->addRecordFile(key.get(), path);
        }
    }
    QMutexLocker lock(model->mutex());
    // A failed result is kept too: it tells a later stop to close the stream without stopping a
    // file. As openFiles gets no entry then, the next tick starts again.
    startResults.insert(work.channel, result);
    if (result == 0) {
        report(work.channel, Recording);
        // Keeps the real start even if the name was moved on by some seconds; the file's age and
        // day are counted from it.
        work.file = qMakePair(started, path);
        openFiles.insert(work.channel, work.file);
    }
    work.startResult = result;
}

// --- Tick ---------------------------------------------------------------------

void KTLocalRecordOperator::tick()
{
    // One time for the whole round, so all channels are judged by the same moment of the plan.
    const QDateTime t = now();
    // Device calls can make a round long, so tickChannel checks again for each channel whether it
    // is still in the model.
    const QList<ktChannelData *> channels = LocalRecOperatModel::instance()->channels();
    for (ktChannelData *channel : channels)
        tickChannel(channel, t);
}

// Decides the step under the lock, then carries it out without it. An early return inside the
// locked part means the channel was not marked busy and needs no clearing.
void KTLocalRecordOperator::tickChannel(ktChannelData *channel, const QDateTime &t)
{
    enum Step { None, StopOutsidePlan, StopRelay, Open, Start };
    LocalRecOperatModel *model = LocalRecOperatModel::instance();
    ChannelWork work;
    Step step = None;
    {
        QMutexLocker lock(model->mutex());
        // The pointer may be stale, so it is looked up in the model before anything is read
        // through it.
        if (channel == nullptr || !model->hasChannel(channel) || isBusy(channel))
            return;
        DeviceIteminfo *device = channel->device();
        if (device == nullptr)
            return;
        if (device->m_bRelayMode) {
            // A relay cannot carry the recording: what runs stops here.
            if (!streams.contains(channel)) {
                report(channel, RelayMode);
                return;
            }
            work = workOf(channel, device);
            claim(work);
            step = StopRelay;
        } else if (device->m_ParamWrap != nullptr && device->m_ParamWrap->isLowTypeSeries()) {
            report(channel, CannotRecord);
            return;
        } else if (channel->m_localRecordFlag) {
            // The tree lists only channels the account may record; an account
            // changed since then records nothing new either.
            KTCurUserRight *rights = Model_ServiceLocator::getCurrentUserRight();
            if (rights != nullptr && !rights->canRemoteRecord(channel))
                return;
            work = workOf(channel, device);
            // Outside the plan this step is taken each tick, also when nothing runs; the stop then
            // finds no handle and only the report remains.
            if (!work.strategy.recordsAt(t)) {
                claim(work);
                step = StopOutsidePlan;
            } else if (work.conn != nullptr && device->m_ConnState != 2 && device->m_ConnState != 1) {
                // State 1: the device is logging out and its object goes next.
                if (device->channelConnectStatus(work.channelNo) == 2)
                    step = work.handle != nullptr ? Start : Open;
                else
                    report(channel, NotOnline);
            }
        }
        // Marked under the same lock as the decision; otherwise the GUI thread could stop the
        // channel or let its device go in between.
        if (step != None)
            markBusy(work);
    }

    switch (step) {
    case None:
        break;
    case StopOutsidePlan:
    case StopRelay: {
        // Quiet, since the status is reported below whether or not a file was running.
        stopProcedure(work, step == StopRelay ? RelayMode : OutsidePlan, true, false);
        QMutexLocker lock(model->mutex());
        report(channel, step == StopRelay ? RelayMode : OutsidePlan);
        runPendingStop(work);
        clearBusy(work);
        return;
    }
    case Open: {
        QJsonObject request;
        request.insert(QStringLiteral("channel"), work.channelNo);
        request.insert(QStringLiteral("stream type"), work.strategy.LocalRecordStreamType == 0
                                                          ? QStringLiteral("main stream")
                                                          : QStringLiteral("sub stream"));
        request.insert(QStringLiteral("auto connect"), work.autoConnect);
        const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Compact);
        StreamOpenRequest open;
        open.receiver = this;
        // Comes back as the user of the stream's events, where customEvent uses it to find the
        // channel.
        open.user = channel;
        // Points into json, which must therefore live until openPreview has returned.
        open.options = json.constData();
        work.handle = work.conn->openPreview(&open);
        {
            QMutexLocker lock(model->mutex());
            // No entry is made for the stream, so the next tick opens it anew.
            if (work.handle == nullptr) {
                report(channel, OpenFailed);
                runPendingStop(work);
                clearBusy(work);
                return;
            }
            streams.insert(channel, work.handle);
            // A stop noted while the stream was opening is carried out now, before a file is
            // started that would have to end at once.
            if (m_pending.contains(channel)) {
                runPendingStop(work);
                clearBusy(work);
                return;
            }
        }
        startFile(work);
        break;
    }
    case Start:
        startFile(work);
        break;
    }
    if (step == Open || step == Start) {
        QMutexLocker lock(model->mutex());
        runPendingStop(work);
        clearBusy(work);
    }
    // Comes after the busy mark is cleared, because switchIfDue leaves busy channels alone.
    switchIfDue(channel, t);
}

// Ends the running file and starts the next on the same stream, which stays open.
void KTLocalRecordOperator::switchIfDue(ktChannelData *channel, const QDateTime &t)
{
    LocalRecOperatModel *model = LocalRecOperatModel::instance();
    ChannelWork work;
    {
        QMutexLocker lock(model->mutex());
        if (!model->hasChannel(channel) || isBusy(channel))
            return;
        DeviceIteminfo *device = channel->device();
        if (device == nullptr || device->m_bRelayMode || device->m_ConnState == 1)
            return;
        if (streams.value(channel, nullptr) == nullptr || !openFiles.contains(channel))
            return;
        work = workOf(channel, device);
        const QDateTime started = work.file.first;
        // A new day switches at once, as folders and tables go by day. Within a day whole minutes
        // count: with switchFileTime 30, a file begun at 10:00:00 stays at 10:29:59 (1799 / 60 =
        // 29) and is changed at 10:30:00. Without a strategy only the day counts.
        if (t.date() == started.date()) {
            const qint64 minutes = started.secsTo(t) / 60;
            if (!work.strategy.found || minutes < work.strategy.switchFileTime)
                return;
        }
        if (work.conn == nullptr)
            return;
        markBusy(work);
    }
    RecordInfo out{0, 0};
    // If the stop fails the maps stay as they are, and the next tick tries again.
    const bool stopped = work.conn->stopLocalRecordEx(work.handle, &out) == 0;
    if (stopped) {
        // This names the channel but no path, so it must come before startFile adds the channel's
        // next row.
        finishToIndex(work, out.value1, out.value2, false);
        {
            QMutexLocker lock(model->mutex());
            startResults.remove(channel);
            // startFile returns at once while the channel still has an entry here.
            openFiles.remove(channel);
            work.startResult = ktlocalrecorder::NoStartResult;
        }
        startFile(work);
    }
    QMutexLocker lock(model->mutex());
    runPendingStop(work);
    clearBusy(work);
}

// --- Stop-all -------------------------------------------------------------------

void KTLocalRecordOperator::stopAll(QObject *model, int closing)
{
    auto *operations = qobject_cast<LocalRecOperatModel *>(model);
    if (!operations)
        return;
    // Stored before the loop below turns the switches off; otherwise the operator's choice would
    // be lost for the next run.
    if (closing == 1) {
        KTLocalRecordScheduleTable table;
        table.writeStates(operations->scheduleStates());
    }
    QList<ChannelWork> stops;
    {
        QMutexLocker lock(operations->mutex());
        for (const LocalRecOperatModel::RowState &row : operations->snapshot()) {
            qCDebug(lcRecorder) << "ch name:" << row.channel->name() << "ID:" << row.id << "addr:"
                                << static_cast<const void *>(row.channel);
            if (row.checkState == 0)
                continue;
            // Done before the busy test, so the next tick does not begin recording again on a
            // channel that is skipped here.
            operations->setSwitchedOn(row.channel, false);
            // A channel busy now is being stopped by the GUI thread.
            if (isBusy(row.channel))
                continue;
            ChannelWork work = workOf(row.channel, row.channel->device());
            claim(work);
            // All are marked before the first slow stop, so the GUI thread leaves the later ones
            // alone and a logout waits for them.
            markBusy(work);
            stops.append(work);
        }
    }
    for (const ChannelWork &work : qAsConst(stops)) {
        stopProcedure(work, Stopped, closing == 1, true);
        QMutexLocker lock(operations->mutex());
        report(work.channel, Stopped);
        clearBusy(work);
    }
    // Writes the queued end times before the signals below tell others that the stop is complete.
    if (KTLocalRecordFileInfosMng *files = ktlocalrecorder::index())
        files->flushFinishedRecords();
    if (closing == 1) {
        emit m_worker->stopWorkSig();
        emit operations->recThreadStop();
    } else {
        emit operations->StopRecordComplete();
    }
}

// --- GUI thread ---------------------------------------------------------------

void KTLocalRecordOperator::addRecordChannel(ktChannelData *channel, int state)
{
    // The signal is emitted directly, because report would drop a channel the operation model does
    // not hold yet.
    if (channel == nullptr)
        return;
    LocalRecOperatModel *model = LocalRecOperatModel::instance();
    {
        QMutexLocker lock(model->mutex());
        if (!model->hasStatus(channel))
            emit localRecordStatusChanegeReq(channel, state);
    }
    emit InsertChannelInfo(channel);
}

void KTLocalRecordOperator::removeChannel(ktChannelData *channel)
{
    if (channel == nullptr)
        return;
    LocalRecOperatModel *model = LocalRecOperatModel::instance();
    ChannelWork work;
    bool stopHere = false;
    {
        QMutexLocker lock(model->mutex());
        if (isBusy(channel)) {
            // The thread working on the channel does the stop when its call returns; removal does
            // not wait for it.
            m_pending.insert(channel, PendingStop{Stopped, true, false});
        } else if (streams.contains(channel)) {
            work = workOf(channel, channel->device());
            claim(work);
            markBusy(work);
            stopHere = true;
        }
        // The data for the stop was copied above. From here on report drops the channel, so it is
        // not listed again.
        model->removeChannel(channel);
    }
    if (stopHere) {
        stopProcedure(work, Stopped, true, false);
        QMutexLocker lock(model->mutex());
        clearBusy(work);
    }
    LocalRecShowModel::instance()->removeChannel(channel);
}

bool KTLocalRecordOperator::hasOnlineRecordingChannel()
{
    LocalRecOperatModel *model = LocalRecOperatModel::instance();
    QMutexLocker lock(model->mutex());
    for (auto it = openFiles.cbegin(); it != openFiles.cend(); ++it) {
        ktChannelData *channel = it.key();
        // An entry can outlive its channel's place in the model, so the pointer is looked up
        // before it is used.
        if (!model->hasChannel(channel))
            continue;
        DeviceIteminfo *device = channel->device();
        if (device != nullptr && device->channelConnectStatus(int(channel->m_channelNo)) == 2)
            return true;
    }
    return false;
}

void KTLocalRecordOperator::recvDevLogout()
{
    // sender() is valid only during the slot call itself, so the device is taken here and passed
    // on.
    stopRecordingsOf(qobject_cast<DeviceIteminfo *>(sender()), true);
}

void KTLocalRecordOperator::stopDeviceRecordings(DeviceIteminfo *device)
{
    stopRecordingsOf(device, false);
}

void KTLocalRecordOperator::stopRecordingsOf(DeviceIteminfo *device, bool deviceGoes)
{
    if (device == nullptr)
        return;
    LocalRecOperatModel *model = LocalRecOperatModel::instance();
    QList<ChannelWork> stops;
    {
        QMutexLocker lock(model->mutex());
        {
            // What the worker is doing on this device ends with the stop.
            QMutexLocker busy(&m_busyMutex);
            for (int i = 0; i < m_busyChannels.size(); ++i) {
                if (m_busyDevices.at(i) == device)
                    m_pending.insert(m_busyChannels.at(i), PendingStop{NotOnline, false, false});
            }
        }
        // A copy of the keys, because claim removes entries during the loop.
        const QList<ktChannelData *> recording = streams.keys();
        for (ktChannelData *channel : recording) {
            if (isBusy(channel) || channel->device() != device || streams.value(channel) == nullptr)
                continue;
            ChannelWork work = workOf(channel, device);
            claim(work);
            stops.append(work);
        }
    }
    // After a logout the device object goes as soon as this returns: a call
    // the worker is making on it ends first. Only this device's calls are
    // waited for. A device that only went offline stays, and a call the worker
    // makes on it now may take its whole time-out: its channels' stops wait
    // for the worker instead (noted above), not the GUI thread for them.
    if (deviceGoes) {
        // Only the busy mutex is held here, and waiting releases it. The worker needs the
        // operation model's mutex to clear its mark, so holding that one too would block both
        // threads for good.
        QMutexLocker busy(&m_busyMutex);
        while (m_busyDevices.contains(device))
            m_idle.wait(&m_busyMutex);
    }
    QStringList lost;
    for (const ChannelWork &work : qAsConst(stops)) {
        // Counts only channels whose file was running; the others are stopped without being named
        // in the message.
        if (work.handle != nullptr && work.startResult == 0)
            lost.append(work.name);
        stopProcedure(work, NotOnline, false, false);
    }
    ktlocalrecorder::tellRecordingsLost(lost);
}

// An empty path means no disk is left. In both cases the recordings end and their channels are
// switched off.
void KTLocalRecordOperator::onDiskPathChange(const QString &path)
{
    LocalRecOperatModel *model = LocalRecOperatModel::instance();
    const int status = path.isEmpty() ? NoDiskLeft : Stopped;
    QList<ChannelWork> stops;
    {
        QMutexLocker lock(model->mutex());
        {
            // A stream the worker is opening now ends with the others.
            QMutexLocker busy(&m_busyMutex);
            for (ktChannelData *channel : qAsConst(m_busyChannels))
                m_pending.insert(channel, PendingStop{status, false, true});
        }
        const QList<ktChannelData *> recording = streams.keys();
        for (ktChannelData *channel : recording) {
            if (isBusy(channel))
                continue;
            ChannelWork work = workOf(channel, channel->device());
            claim(work);
            markBusy(work);
            stops.append(work);
            model->setSwitchedOn(channel, false);
        }
        // Set under the same lock as the claims: a file started later goes to the new disk, and a
        // busy channel that already read the old root has its stop noted above.
        if (!path.isEmpty())
            model->setRecordRoot(path);
    }
    for (const ChannelWork &work : qAsConst(stops)) {
        stopProcedure(work, status, false, true);
        QMutexLocker lock(model->mutex());
        clearBusy(work);
    }
    // The stops above only queued their end times.
    if (KTLocalRecordFileInfosMng *files = ktlocalrecorder::index())
        files->flushFinishedRecords();
    if (path.isEmpty()) {
        emit SigMsgDiskFull();
        return;
    }
    // The tick runs on the worker, never on this thread.
    runTickNow();
    syncDiskInUse();
}

void KTLocalRecordOperator::customEvent(QEvent *event)
{
    // The cast below relies on this number alone, so no other event class may be sent here with
    // it.
    if (int(event->type()) != 1003)
        return;
    auto *data = static_cast<QDevDataEvent *>(event);
    const QJsonObject reply = QJsonDocument::fromJson(QByteArray(data->data(), data->length())).object();
    auto *channel = static_cast<ktChannelData *>(data->user());
    if (reply.isEmpty() || channel == nullptr)
        return;
    const QString status = reply.value(QStringLiteral("status")).toString();
    qCDebug(lcRecorder) << "recode status:" << status;
    // Compared letter by letter, so the spelling must stay as the sender writes it.
    if (status != QLatin1String("network frame arrieved"))
        return;
    QMutexLocker lock(LocalRecOperatModel::instance()->mutex());
    // The event may arrive after the file was stopped; without this test the channel would be
    // shown as recording again. The pointer is only looked up.
    if (openFiles.contains(channel))
        report(channel, Recording);
}

// --- Record disks ---------------------------------------------------------------

void KTLocalRecordOperator::connectDiskManager()
{
    // The recorder lives on the GUI thread: the change arrives there, queued.
    connect(ktLocalDiskMng::instance(), &ktLocalDiskMng::diskPathChange, this,
            &KTLocalRecordOperator::onDiskPathChange, Qt::UniqueConnection);
}

// Takes the disk mutex. onDiskPathChange calls it after releasing the operation model's mutex, so
// the two are not held together there.
void KTLocalRecordOperator::syncDiskInUse()
{
    QMutexLocker lock(&ktLocalDiskMng::diskMutex());
    ktLocalRecDiskModel::instance()->syncInUse();
}
