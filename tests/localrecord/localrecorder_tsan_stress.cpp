// Stress of the local recorder under ThreadSanitizer: its worker ticks (the
// periodic tick and ticks posted from several threads), the clock is replaced
// and moved on from other threads so that files switch, a thread asks what
// records as the disk check does, another posts stop-all, and the GUI thread
// logs the devices out, switches the channels on again, changes strategies,
// removes channels and adds them back and loses the record disk, while the
// fake devices open streams and write files. The tick interval is set from
// another thread before the worker starts; the closing stop-all ends the
// worker at the end. Exits 0 when every round finished and every stream opened
// was closed exactly once; TSan ends it earlier on a report, the deadlock
// detector included.
//
// The recording lock and the recorder's other locks are Qt's, and its jobs
// and reports travel as queued calls: qtlocks.cpp (tests/tsan) makes both
// visible. What the stress does not build in stands
// in below (the service locator's getters, the record-file index, the disk
// manager, icons and the tree): none of them is reached but the locator and
// the disk manager's signal.

#include "comm/deviceiteminfo.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "localrecord/recording/ktlocaldiskmng.h"
#include "localrecord/recording/ktlocalrecdiskmodel.h"
#include "localrecord/recording/ktlocalrecordfileinfosmng.h"
#include "localrecord/recording/ktlocalrecordoperator.h"
#include "localrecord/recording/ktlocalrecordstrategy.h"
#include "localrecord/recording/localrecoperatmodel.h"
#include "localrecord/recording/localrecordschedulemodelmng.h"
#include "localrecord/recording/localrecshowmodel.h"
#include "model/iconhelper.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "model/kttreemodelservices.h"
#include "services/ktcuruserright.h"
#include "services/ktdiskworkthreadwrap.h"
#include "services/ktequipmentmodel.h"
#include "widgets/dialogs/model_msghelper.h"

#include "support/fakedevice.h"
#include "tsan/qtlocks.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <thread>
#include <vector>

// --- What the stress does not build in ------------------------------------------

namespace recorderstress {
localrecordscheduleModelMng *strategies = nullptr;
[[noreturn]] void notBuiltIn(const char *what)
{
    std::fprintf(stderr, "localrecorder_tsan_stress: %s is not built into the stress\n", what);
    std::abort();
}
} // namespace recorderstress

KTCurUserRight *Model_ServiceLocator::getCurrentUserRight() { return nullptr; }
KTUser *Model_ServiceLocator::getCurrentUser() { return nullptr; }
DevMsgDistributor *Model_ServiceLocator::getDevMsgDistributor() { return nullptr; }
// The stress connects the devices' logouts itself.
KTEquipmentModel *Model_ServiceLocator::getEquipmentModel() { return nullptr; }
// No record-file index: the recorder skips it.
KTLocalRecordFileInfosMng *Model_ServiceLocator::getLocalRecordFileInfosMng() { return nullptr; }
localrecordscheduleModelMng *Model_ServiceLocator::getLocalRecordScheduleMng() { return recorderstress::strategies; }
DeviceIteminfo *Model_ServiceLocator::getLoginDevice() { return nullptr; }
ktTreeModel *Model_ServiceLocator::getTreeModel() { return nullptr; }
Model_MsgHelper *Model_MsgHelper::instance() { return nullptr; }
void Model_MsgHelper::showMessage(const QString &, NoticeKind) {}
bool KTCurUserRight::canRemoteRecord(ktChannelData *) const { return true; }
QIcon getChannelOnlineIcon(bool, bool) { return QIcon(); }
QIcon getChannelStateIcon(int, bool) { return QIcon(); }
QIcon getGroupIcon(bool) { return QIcon(); }
QString skinImagePath(const QString &, bool, const QString &) { return QString(); }
QString skinName() { return QString(); }
ktGroupData *ktTreeModel::findGroup(qulonglong) const { return nullptr; }
void ktTreeModel::forgetGroupNode(ktGroupData *) {}
void ktTreeModel::notifyItemChanged(ktItemData *) {}
ktTreeModelServices *ktTreeModelServices::services() { return nullptr; }
// The equipment model is null: its signal is named, never connected.
void KTEquipmentModel::addDev(DeviceIteminfo *) { recorderstress::notBuiltIn("the equipment model"); }
const QMetaObject KTEquipmentModel::staticMetaObject = QObject::staticMetaObject;
// The disk manager: its object and signal (moc of its header) and lock; no check runs.
ktLocalDiskMng::ktLocalDiskMng() : QObject(nullptr) {}
ktLocalDiskMng *ktLocalDiskMng::instance()
{
    static ktLocalDiskMng *manager = new ktLocalDiskMng;
    return manager;
}
QRecursiveMutex &ktLocalDiskMng::diskMutex()
{
    static QRecursiveMutex mutex;
    return mutex;
}
// Reached only by a change to another record disk, which the stress leaves out.
ktLocalRecDiskModel *ktLocalRecDiskModel::instance() { recorderstress::notBuiltIn("the record disk list"); }
void ktLocalRecDiskModel::syncInUse() { recorderstress::notBuiltIn("the record disk list"); }
KTLocalRecordFileInfo *KTLocalRecordFileInfosMng::addRecordFile(ktChannelData *, const QString &)
{
    recorderstress::notBuiltIn("the record-file index");
}
void KTLocalRecordFileInfosMng::finishRecordFile(ktChannelData *, const QDateTime &, const QDateTime &)
{
    recorderstress::notBuiltIn("the record-file index");
}
void KTLocalRecordFileInfosMng::finishRecordFileUs(ktChannelData *, quint64, quint64)
{
    recorderstress::notBuiltIn("the record-file index");
}
void KTLocalRecordFileInfosMng::queueFinishRecordFile(ktChannelData *, const QDateTime &, const QDateTime &)
{
    recorderstress::notBuiltIn("the record-file index");
}
void KTLocalRecordFileInfosMng::queueFinishRecordFileUs(ktChannelData *, quint64, quint64)
{
    recorderstress::notBuiltIn("the record-file index");
}
void KTLocalRecordFileInfosMng::flushFinishedRecords() { recorderstress::notBuiltIn("the record-file index"); }

namespace recorderstress {

std::atomic<qint64> clockMs{0};

QDateTime now()
{
    return QDateTime::fromMSecsSinceEpoch(clockMs.load());
}

// A device whose streams and files are counted: every stream handed out must
// be closed exactly once, a started file is written, a stop reports the
// file's start and the present.
class RecordingDevice : public FakeDevice
{
public:
    void *openPreview(StreamOpenRequest *) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        void *handle = reinterpret_cast<void *>(quintptr(0x10000 + ++m_opens));
        m_open.insert(handle);
        return handle;
    }
    void closePreview(void *preview) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_open.erase(preview) == 0)
            ++m_badCloses;
        m_started.erase(preview);
    }
    int startLocalRecord(void *session, const char *json) override
    {
        const QString path =
            QJsonDocument::fromJson(QByteArray(json)).object().value(QStringLiteral("file name")).toString();
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("ALKTFile");
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_open.count(session) == 0)
            ++m_badCloses;
        m_started[session] = clockMs.load();
        ++m_files;
        return 0;
    }
    int stopLocalRecordEx(void *session, RecordInfo *out) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_started.find(session);
        if (it == m_started.end())
            return -1;
        out->value1 = it->second * 1000;
        out->value2 = clockMs.load() * 1000;
        m_started.erase(it);
        return 0;
    }

    int opens() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_opens;
    }
    int files() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_files;
    }
    // Streams still open, and closes of streams not open.
    int stillOpen() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return int(m_open.size());
    }
    int badCloses() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_badCloses;
    }

private:
    mutable std::mutex m_mutex;
    int m_opens = 0;
    int m_files = 0;
    int m_badCloses = 0;
    std::set<void *> m_open;
    std::map<void *, qint64> m_started;
};

// Written before any thread starts, read only afterwards.
std::map<qulonglong, DeviceIteminfo *> devices;

DeviceIteminfo *findDevice(qulonglong id)
{
    auto it = devices.find(id);
    return it != devices.end() ? it->second : nullptr;
}

// Quiet for the stress's own output: the strategy table has no database here.
void quietHandler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (message.startsWith(QLatin1String("db thread not running")))
        return;
    if (type != QtDebugMsg && type != QtInfoMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

KTLocalRecordStrategy *strategy(qulonglong id, quint8 cells)
{
    auto *s = new KTLocalRecordStrategy;
    s->ID = id;
    s->Name = QStringLiteral("Plan-%1").arg(id);
    std::memset(s->plans, cells, KTLocalRecordStrategy::PlanSize);
    s->RecordType = 0;
    s->switchFileTime = 1;
    s->LocalRecordStreamType = 0;
    strategies->strategies.append(s);
    // Published to the recorder whether or not it could be stored.
    strategies->updateStrategy(s);
    return s;
}

} // namespace recorderstress

using namespace recorderstress;

int main(int argc, char **argv)
{
    qInstallMessageHandler(quietHandler);
    TsanApplication app(argc, argv);
    // No network bearer plugins: the sessions' HTTP clients would start their
    // D-Bus thread, which has nothing to do with recording.
    QCoreApplication::setLibraryPaths(QStringList());
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 6;
    const int roundMs = 1500;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 2;
    qRegisterMetaType<ktChannelData *>("ktChannelData*");

    strategies = new localrecordscheduleModelMng;
    const qulonglong always = strategy(1, 1)->ID;
    const qulonglong never = strategy(2, 0)->ID;
    clockMs.store(QDateTime(QDate(2024, 1, 31), QTime(10, 0, 0)).toMSecsSinceEpoch());

    std::vector<RecordingDevice *> conns;
    std::vector<ktChannelData *> channels;
    for (qulonglong id = 1; id <= 4; ++id) {
        auto *device = new DeviceIteminfo(false);
        device->ID = id;
        device->Name = QStringLiteral("dev%1").arg(id);
        device->FactoryType = 0;
        device->m_DevKind = 4;  // a camera: its channel is online with the device
        device->m_bOnline = true;
        device->m_ConnState = 0;
        auto *conn = new RecordingDevice;
        device->m_conn = conn;
        conns.push_back(conn);
        devices[id] = device;
        for (int c = 0; c < 2; ++c) {
            auto *channel = new ktChannelData;
            channel->setId(100 + id * 10 + qulonglong(c));
            channel->setName(QStringLiteral("Cam %1-%2").arg(id).arg(c));
            channel->m_deviceId = id;
            channel->m_channelNo = 0;
            channel->m_recordStrategyId = int(always);
            channel->m_localRecordState = 2;
            channel->m_localRecordFlag = true;
            channels.push_back(channel);
        }
    }
    ktChannelData::setDeviceLookup(&findDevice);

    LocalRecOperatModel *model = LocalRecOperatModel::instance();
    KTLocalRecordOperator *recorder = KTLocalRecordOperator::instance();
    QObject::connect(recorder, &KTLocalRecordOperator::InsertChannelInfo, LocalRecShowModel::instance(),
                     &LocalRecShowModel::InsertRecChnInfo);
    QObject::connect(recorder, &KTLocalRecordOperator::localRecordStatusChanegeReq, model,
                     &LocalRecOperatModel::localRecordStatusChanegeRes, Qt::QueuedConnection);
    for (const auto &entry : devices) {
        QObject::connect(entry.second, &DeviceIteminfo::DevLogout, recorder, &KTLocalRecordOperator::recvDevLogout);
    }
    model->setRecordRoot(dir.path());
    recorder->setClock(&now);

    const auto listAll = [&] {
        for (ktChannelData *channel : channels)
            recorder->addRecordChannel(channel, KTLocalRecordOperator::Waiting);
        QElapsedTimer waited;
        waited.start();
        while (!std::all_of(channels.begin(), channels.end(), [&](ktChannelData *c) { return model->hasChannel(c); })) {
            if (waited.elapsed() > 60000)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return true;
    };
    if (!listAll()) {
        std::fprintf(stderr, "localrecorder_tsan_stress: the channels never reached the operation model\n");
        return 1;
    }

    // The interval is set before the worker starts, from another thread.
    std::thread([recorder] { recorder->setTickInterval(20); }).join();
    recorder->startWorker(recorder);

    std::mt19937 random(7);
    for (int round = 0; round < rounds; ++round) {

        std::atomic<bool> running{true};
        std::vector<std::thread> threads;
        // Ticks posted from two threads; one replaces the clock now and then.
        for (int t = 0; t < 2; ++t) {
            threads.emplace_back([&, t] {
                int i = 0;
                while (running.load()) {
                    recorder->runTickNow();
                    if (t == 1 && ++i % 16 == 0)
                        recorder->setClock([] { return now(); });
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
            });
        }
        // The clock moves on: files switch after their strategy's minute and at midnight.
        threads.emplace_back([&] {
            while (running.load()) {
                clockMs.fetch_add(7000);
                std::this_thread::sleep_for(std::chrono::milliseconds(3));
            }
        });
        // The disk check asks what records.
        threads.emplace_back([&] {
            while (running.load())
                recorder->hasOnlineRecordingChannel();
        });
        // Stop-all posted from a thread of its own.
        threads.emplace_back([&] {
            while (running.load()) {
                recorder->postRecordCommand(model, 0);
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
            }
        });

        QElapsedTimer elapsed;
        elapsed.start();
        int step = 0;
        while (elapsed.elapsed() < roundMs) {
            ++step;
            if (step % 3 == 0) {
                DeviceIteminfo *device = devices[1 + random() % devices.size()];
                // As a session logs out and back in: its states change on
                // this thread while the worker's tick reads them.
                device->m_ConnState = 2;
                device->m_bOnline = false;
                emit device->DevLogout(device->ID, -1);
                device->m_bRelayMode = 0;
                device->m_ConnState = 0;
                device->m_bOnline = true;
            }
            if (step % 5 == 0) {
                for (ktChannelData *channel : channels)
                    model->setSwitchedOn(channel, true);
            }
            if (step % 7 == 0) {
                // As the tree writes a strategy: under the recording lock.
                ktChannelData *channel = channels[random() % channels.size()];
                QMutexLocker lock(model->mutex());
                channel->m_recordStrategyId = int(step % 14 == 0 ? never : always);
            }
            if (step % 11 == 0) {
                ktChannelData *channel = channels[random() % channels.size()];
                recorder->removeChannel(channel);
                recorder->addRecordChannel(channel, KTLocalRecordOperator::Waiting);
            }
            if (step % 13 == 0)
                recorder->onDiskPathChange(QString());
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        }
        running.store(false);
        for (std::thread &thread : threads)
            thread.join();

        QCoreApplication::processEvents();
        if (!listAll()) {
            std::fprintf(stderr, "localrecorder_tsan_stress: channels lost in round %d\n", round);
            return 1;
        }
        for (ktChannelData *channel : channels) {
            {
                QMutexLocker lock(model->mutex());
                channel->m_recordStrategyId = int(always);
            }
            model->setSwitchedOn(channel, true);
        }
    }

    // The closing stop-all: every recording stops and the worker ends.
    recorder->postRecordCommand(model, 1);
    QElapsedTimer stopping;
    stopping.start();
    while (recorder->worker()->isRunning()) {
        if (stopping.elapsed() > 120000) {
            std::fprintf(stderr, "localrecorder_tsan_stress: the worker did not stop\n");
            return 1;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    QCoreApplication::processEvents();
    for (ktChannelData *channel : channels)
        recorder->removeChannel(channel);
    int opens = 0;
    int files = 0;
    for (RecordingDevice *conn : conns) {
        opens += conn->opens();
        files += conn->files();
        if (conn->stillOpen() != 0 || conn->badCloses() != 0) {
            std::fprintf(stderr, "localrecorder_tsan_stress: %d streams left open, %d closed wrongly\n",
                         conn->stillOpen(), conn->badCloses());
            return 1;
        }
    }
    if (opens == 0 || files == 0) {
        std::fprintf(stderr, "localrecorder_tsan_stress: nothing recorded (%d streams, %d files)\n", opens, files);
        return 1;
    }
    std::printf("localrecorder_tsan_stress: %d rounds, %d streams, %d files\n", rounds, opens, files);
    return 0;
}
