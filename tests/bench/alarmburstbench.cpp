/*
 * Measures what a simulated recorder's alarm burst costs the client, with the client's real
 * services running in the bench's own process. run() builds the surroundings in a fixed order
 * (sound server, databases, simulator, stored recorder, services, login) and then calls runPhase()
 * for a short first burst and two measured ones. In a phase the GUI thread turns its event loop
 * while timers, event filters and model signals collect stalls, drain times and rows. A second
 * thread sends single alarms meanwhile, and the list of unanswered probes, held under a mutex,
 * links the two. toJson() and runMain() only report the resulting figures.
 */
#include "alarmburstbench.h"

#include "benchheartbeat.h"

#include "alarms/alarm_tableview.h"
#include "alarms/alarm_widget.h"

#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "services/alarms/alarm_modelitem.h"
#include "services/alarms/alarm_tablemodel.h"
#include "services/alarms/devmsgdistributor.h"
#include "services/alarms/ktchannelalarm.h"
#include "services/alarms/ktchannelalarmconfig.h"
#include "services/ktequipmentmodel.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/ktuser.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"

#include <support/basequeries.h>
#include <support/devsimprocess.h>
#include <support/pulsenullsink.h>
#include <support/storedrecorder.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Declared by hand at global scope: inside the namespace below it would name a different function
// and fail to link.
void upgradeBaseSchema();

namespace AlarmBurstBench {

namespace {

// Used both for the simulator's user and for the stored recorder; the two must agree or the login
// fails.
const char kPassword[] = "bench-pass";
// The simulator's id for the recorder; each control command and the port lookup name the device by
// it.
const char kDevice[] = "burst";
const int kHeartbeatMs = 5;
// The alarm log writes its queued statements in batches of this period.
const int kLogBatchMs = 5000;
// Linkage types the burst's codes fall under: motion, alarm input, PIR and
// the intelligent group.
const int kLinkageTypes[] = {0, 1, 4, 8};
// The timed single alarms: video loss, which the burst does not send, this
// often beside it.
const int kProbeCode = 189;
// The type by which rowCame() picks out probe rows. It must stay out of kLinkageTypes, or rows of
// the burst could be matched to probes.
const int kProbeType = 2;
// With 8 probe channels a start and its own end lie 8 sends apart, so at least 800 ms.
const int kProbeEveryMs = 100;
const int kProbeChannels = 8;

// A monotonic clock that both threads may read, so a time taken on the sending thread can be
// subtracted from one taken on the GUI thread.
qint64 steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The value below which the share p of the values lies.
double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // Nearest rank, without interpolation: of 10 values, p = 0.95 gives ceil(9.5) = 10 and so
    // index 9, the largest; p = 0.5 gives index 4. p = 1.0 is the maximum, and the guard below
    // keeps p = 0 at index 0.
    const auto rank = size_t(std::ceil(p * double(values.size())));
    return values[rank > 0 ? rank - 1 : 0];
}

// Takes the second field of statm, the resident pages, times the page size: 25600 pages of 4096
// bytes are 100 MB. Gives 0 when the file cannot be read.
double residentMb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? double(fields.at(1).toLongLong()) * double(sysconf(_SC_PAGESIZE)) / 1048576.0 : 0;
}

// Tests the condition before handling events, so a condition that already holds returns at once.
// The limit is checked only between rounds of events, so one long handler can overrun it.
bool runUntil(const std::function<bool()> &done, int limitMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Unlike runUntil(), this sleeps between events, so the wait itself puts no load on the GUI thread
// while the heartbeat runs.
void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Returns -1 when the query fails, which tells that apart from an empty table's 0. The count is
// read right after sendSql(), which relies on the lambda having run by then.
int alarmLogRows()
{
    int rows = -1;
    DataBaseWrap::instance(QStringLiteral("Alarm"))->sendSql([&](ktDataBase *db) {
        QSqlQuery query(db->db);
        if (query.exec(QStringLiteral("SELECT COUNT(*) FROM TAlarmLog")) && query.next())
            rows = query.value(0).toInt();
    });
    return rows;
}

// Times each drain of the distributor: an event of one of its timers (the
// repeating one, and the one a first report starts) starts it, and a slot
// connected after the distributor's own ends it.
class DrainClock : public QObject
{
public:
    explicit DrainClock(DevMsgDistributor *distributor)
    {
        // Only timers that exist now are found, so the distributor must be set up before this
        // object is built. Qt calls directly connected slots in the order of connection, which
        // puts the lambda below after the distributor's own slot and makes the elapsed time cover
        // the drain.
        for (QTimer *timer : distributor->findChildren<QTimer *>()) {
            m_timers.push_back(timer);
            timer->installEventFilter(this);
            connect(timer, &QTimer::timeout, this, [this] {
                // A timeout counts only when the filter has seen its timer event; clearing the
                // flag afterwards keeps one start from being counted twice.
                if (m_started)
                    m_times.push_back(double(m_clock.nsecsElapsed()) / 1e6);
                m_started = false;
            });
        }
    }
    // Checked before the first phase, since without a timer the drain figures would all stay at
    // zero.
    bool found() const { return !m_timers.empty(); }
    void reset() { m_times.clear(); }
    // Every drain since the last reset, empty ones too.
    std::vector<double> times() const { return m_times; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The filter runs before the timer handles its event, so the clock starts ahead of the
        // timeout signal. Returning false lets the event go on to the timer; true would stop the
        // draining.
        if (event->type() == QEvent::Timer
            && std::find(m_timers.begin(), m_timers.end(), watched) != m_timers.end()) {
            m_started = true;
            m_clock.start();
        }
        return false;
    }

private:
    std::vector<QObject *> m_timers;
    QElapsedTimer m_clock;
    bool m_started = false;
    std::vector<double> m_times;
};

// Single video-loss alarms sent from a thread of their own (its own control
// connections, so the GUI thread never waits for devsim), starts and ends in
// turn over the channels. Each is timed from just before its control command
// (devsim sends the device message before it answers) until its row comes
// into the alarm list's model, and until the dock's table next paints.
class RowClock : public QObject
{
public:
    RowClock(DevsimProcess &devsim, int channels, alarm_widget *dock)
        : m_devsim(devsim)
        , m_channels(channels)
        , m_viewport(dock->alarmTable()->viewport())
    {
        // A table view paints on its viewport, so the paint events arrive there and not at the
        // view.
        m_viewport->installEventFilter(this);
        connect(alarm_tablemodel::instance()->itemModel(), &QStandardItemModel::rowsInserted, this,
                [this](const QModelIndex &, int, int) { rowCame(); });
    }
    // The thread must be joined before the members go: destroying a std::thread that is still
    // joinable ends the program.
    ~RowClock() override { stop(); }

    void start()
    {
        // Ends an earlier run first, so the resets below never race with a sender. Probes left
        // unanswered by the last phase are dropped and cannot match a row of this one.
        stop();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_sent.clear();
        }
        m_shown.clear();
        m_toModel.clear();
        m_toPaint.clear();
        m_sentCount = 0;
        m_running = true;
        m_finished = false;
        m_thread = std::thread([this] { sendLoop(); });
    }
    // The GUI thread goes on handling the rows until the last end is sent.
    void stop()
    {
        // Only asks the sender to finish: it still completes its round of starts and ends, with 8
        // channels up to about 16 sends or some 1.6 s.
        m_running = false;
        if (!m_thread.joinable())
            return;
        // A bare join here would block the GUI thread, and the last rows would be timed late.
        // After a minute the join is made regardless and then does block.
        runUntil([this] { return m_finished.load(); }, 60000);
        m_thread.join();
    }
    int sent() const { return m_sentCount; }
    const std::vector<double> &toModel() const { return m_toModel; }
    const std::vector<double> &toPaint() const { return m_toPaint; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // One paint settles every waiting row: probes sent at 100 and 200 ms and painted at 450 ms
        // give 350 and 250 ms. The time is taken as the paint event arrives, before the table
        // draws.
        if (watched == m_viewport && event->type() == QEvent::Paint && !m_shown.empty()) {
            const qint64 now = steadyNs();
            for (qint64 sentAt : m_shown)
                m_toPaint.push_back(double(now - sentAt) / 1e6);
            m_shown.clear();
        }
        return false;
    }

private:
    // An alarm sent whose row has not come yet; channel and start together are what a row is
    // matched by.
    struct Probe
    {
        int channel;
        bool start;
        qint64 sentAt;
    };

    void sendLoop()
    {
        // All probe channels start, then all end: a start and its end never
        // meet in one drain, which hands a device's reports newest first.
        // Every start gets its end, so that no channel's video loss stays on
        // into the next phase.
        const int probeChannels = qMin(m_channels, kProbeChannels);
        // With 8 channels a round is 16 sends: a stop seen at k = 20 still lets 20 to 31 go out
        // and ends at 32, after the last end. The modulo needs at least one channel.
        for (int k = 0; m_running || k % (2 * probeChannels) != 0; ++k) {
            const int channel = k % probeChannels;
            // For 8 channels k = 0 to 7 are starts on channels 0 to 7, and k = 8 to 15 are the
            // ends on the same channels.
            const bool start = (k / probeChannels) % 2 == 0;
            {
                // Entered before the command goes out, because the row can come before control()
                // returns and must find its probe. The lock is released before the call, so the
                // GUI thread never waits on it for a network round trip.
                std::lock_guard<std::mutex> lock(m_mutex);
                m_sent.push_back(Probe{channel, start, steadyNs()});
            }
            m_devsim.control({{"cmd", "alarm"}, {"device", kDevice}, {"channel", channel}, {"code", kProbeCode},
                              {"state", start ? 1 : 0}});
            ++m_sentCount;
            // The pause comes on top of the time the control call took, so the probe interval is a
            // minimum and not an exact rate.
            std::this_thread::sleep_for(std::chrono::milliseconds(kProbeEveryMs));
        }
        // Set last, so that the join in stop() has next to nothing left to wait for.
        m_finished = true;
    }

    // The row just made is the list's newest.
    void rowCame()
    {
        const QList<alarm_modelitem *> &rows = alarm_tablemodel::instance()->rowObjects();
        const alarm_modelitem *row = rows.isEmpty() ? nullptr : rows.last();
        // Rows of the burst leave here, before the lock is taken, so they cost the measured GUI
        // thread little.
        if (row == nullptr || row->type != kProbeType || row->channel == nullptr)
            return;
        const int channel = int(row->channel->channelNo());
        const bool start = row->isStart == 1;
        const qint64 now = steadyNs();
        std::lock_guard<std::mutex> lock(m_mutex);
        // Searches from the oldest probe and removes the match, so each probe is timed once even
        // if the same channel and state were sent again. A row without a matching probe is
        // ignored.
        for (auto it = m_sent.begin(); it != m_sent.end(); ++it) {
            if (it->channel == channel && it->start == start) {
                m_toModel.push_back(double(now - it->sentAt) / 1e6);
                m_shown.push_back(it->sentAt);
                m_sent.erase(it);
                return;
            }
        }
    }

    // Held by reference and used from the sending thread, so the simulator must outlive this
    // object.
    DevsimProcess &m_devsim;
    const int m_channels;
    QWidget *m_viewport;
    std::thread m_thread;
    // The two flags go opposite ways: the GUI thread clears m_running to ask for the end, and the
    // sender sets m_finished to report it.
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_finished{false};
    std::atomic<int> m_sentCount{0};
    std::mutex m_mutex;
    // Appended to by the sender and searched by the GUI thread, under m_mutex on both sides.
    std::deque<Probe> m_sent;
    // On the GUI thread only: rows in the model not yet painted, and the times.
    std::vector<qint64> m_shown;
    // Filled when the row enters the model, m_toPaint only at the next paint, so m_toPaint can be
    // the shorter of the two.
    std::vector<double> m_toModel;
    std::vector<double> m_toPaint;
};

// Gives null when there is no tree or the channel is not in it, since value(0) of an empty list of
// pointers is null. run() uses this to tell whether the channels are loaded.
ktChannelData *channelOf(qulonglong deviceId, int number)
{
    QList<ktChannelData *> list;
    if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel())
        tree->findChannelsOfDevice(deviceId, list, number);
    return list.value(0);
}

// Every channel's linkage records of the burst's alarm types: sound, and
// the picture when capture is set.
void setLinkage(qulonglong deviceId, int channels, bool capture)
{
    QList<KTChannelAlarmConfig *> records;
    for (int n = 0; n < channels; ++n) {
        ktChannelData *channel = channelOf(deviceId, n);
        // A channel not in the tree gets no records and the others still do; 64 loaded channels
        // give 64 x 4 = 256 records.
        if (channel == nullptr)
            continue;
        for (int type : kLinkageTypes) {
            auto *record = new KTChannelAlarmConfig(channel->id(), type);
            record->TriggerSound = true;
            record->TriggerCapture = capture;
            record->IntelligentBit = type == 4 ? 0x3f : 0;
            records.append(record);
        }
    }
    // The records go over in a single call as raw pointers; nothing here deletes them.
    ktChannelAlarm::enterRecords(records);
}

// For an even count this takes the upper middle value: of 4 values the third, where percentile()
// with 0.5 would take the second.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs one burst and returns its figures. Log rows and captures are running totals, so both are
// read before the burst and again after it, and the phase reports the difference. The device must
// be online and its channels loaded, as setLinkage() looks them up.
Phase runPhase(DevsimProcess &devsim, DrainClock &drains, RowClock &rowClock, qulonglong deviceId, int channels,
               int perSecond, int seconds, bool capture)
{
    Phase phase;
    phase.name = capture ? QStringLiteral("sound and picture linkage") : QStringLiteral("sound linkage");
    phase.capture = capture;
    setLinkage(deviceId, channels, capture);
    // Emptied first, so that the row count read at the end belongs to this phase alone.
    alarm_tablemodel::instance()->clearAlarms();
    const int logBefore = alarmLogRows();
    // Sent for the capture count in its answer; the same command at the end of the phase gives the
    // number to subtract from.
    const int capturesBefore =
        devsim.control({{"cmd", "capture_fail"}, {"device", kDevice}, {"on", false}}).value("captures").toInt();
    phase.rssBeforeMb = residentMb();

    int rowsMade = 0;
    // Counts insertions, with both ends included: first 3 and last 5 are 3 rows. Probe rows count
    // too. The lambda holds a reference to a local variable, so the connection must be cut before
    // this function returns.
    const QMetaObject::Connection counting =
        QObject::connect(alarm_tablemodel::instance()->itemModel(), &QStandardItemModel::rowsInserted,
                         [&rowsMade](const QModelIndex &, int first, int last) { rowsMade += last - first + 1; });
    bench::Heartbeat heartbeat(kHeartbeatMs);
    heartbeat.start();
    // One second without a burst gives the stall the machine and client show anyway, to set the
    // loaded figure against.
    runFor(1000);
    phase.idleStallMs = heartbeat.stop();

    // The control call waits for devsim's answer: made before the heartbeat
    // starts, it measures nothing of the client.
    const QJsonObject started = devsim.control(
        {{"cmd", "alarm_burst"}, {"device", kDevice}, {"per_second", perSecond}, {"seconds", seconds}});
    QElapsedTimer burstClock;
    burstClock.start();
    // Drops the drains timed during the idle second and the set-up, so the figures start with the
    // burst.
    drains.reset();
    heartbeat.start();
    rowClock.start();
    runFor(seconds * 1000);
    // Events are still handled in here, so the heartbeat and the drain clock go on measuring while
    // the last probes are sent.
    rowClock.stop();
    // The ends of the last second follow the last start.
    runFor(2500);
    phase.longestStallMs = heartbeat.stop();
    phase.probesSent = rowClock.sent();
    phase.probesShown = int(rowClock.toPaint().size());
    phase.toModelP50Ms = percentile(rowClock.toModel(), 0.5);
    phase.toModelP95Ms = percentile(rowClock.toModel(), 0.95);
    phase.toModelMaxMs = percentile(rowClock.toModel(), 1.0);
    phase.toPaintP50Ms = percentile(rowClock.toPaint(), 0.5);
    phase.toPaintP95Ms = percentile(rowClock.toPaint(), 0.95);
    phase.toPaintMaxMs = percentile(rowClock.toPaint(), 1.0);
    // Covers the burst, the sender's last round and the 2.5 s after it: a 2 s burst reports at
    // least 4.5 s.
    phase.seconds = double(burstClock.elapsed()) / 1000.0;
    // A copy, because the waits below handle events and the clock would go on adding drains. Ticks
    // with nothing to do are in it too and pull the median down.
    const std::vector<double> times = drains.times();
    phase.drains = int(times.size());
    phase.drainMedianMs = median(times);
    phase.drainMaxMs = times.empty() ? 0 : *std::max_element(times.begin(), times.end());

    // Sent without a rate this time, and read only for the number of alarms sent.
    const QJsonObject burst = devsim.control({{"cmd", "alarm_burst"}, {"device", kDevice}});
    phase.alarmsSent = burst.value("sent").toInt();
    // If the start was refused, the phase reports 0 whatever count the second answer carries.
    if (!started.value("ok").toBool())
        phase.alarmsSent = 0;
    // The log writes in batches: wait for every row the burst made.
    runUntil([&] { return alarmLogRows() - logBefore >= rowsMade; }, 4 * kLogBatchMs);
    // Waits one more batch period even when the count is reached, so that surplus log rows would
    // show up as well.
    runFor(kLogBatchMs + 500);
    phase.logRowsWritten = alarmLogRows() - logBefore;
    phase.rowsShown = alarm_tablemodel::instance()->itemModel()->rowCount();
    QObject::disconnect(counting);
    phase.rowsMade = rowsMade;
    phase.captures =
        devsim.control({{"cmd", "capture_fail"}, {"device", kDevice}, {"on", false}}).value("captures").toInt()
        - capturesBefore;
    // Read after the log has had its time to write, so that statements still queued weigh less on
    // the memory figure.
    phase.rssAfterMb = residentMb();
    return phase;
}

} // namespace

// Sets up everything the phases need and runs them. A failed step leaves its reason in error, and
// the caller must check that before using the numbers.
Figures run(int channels, int perSecond, int seconds)
{
    Figures figures;
    figures.channels = channels;
    figures.perSecond = perSecond;
    figures.seconds = seconds;
    // Declared before the sink, the simulator and the services, so it is destroyed after them and
    // the folder outlives whatever uses files in it.
    QTemporaryDir dir;
    if (!dir.isValid()) {
        figures.error = QStringLiteral("no temporary folder");
        return figures;
    }
    // The sound goes into a PulseAudio server of the bench's own, never the
    // user's: its runtime folder is the bench's.
    const QString runtime = dir.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    // A runtime folder has to be open to its owner only; PulseAudio refuses one that others can
    // enter.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Both variables must be set before the sink starts and before the client first opens a sound
    // connection, as they decide which server is found.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    qputenv("PULSE_RUNTIME_PATH", QFile::encodeName(runtime + QStringLiteral("/pulse")));
    PulseNullSink sink;
    // Having no PulseAudio is not an error: the run goes on, and the flag is reported with the
    // figures.
    figures.soundSink = PulseNullSink::available() && sink.start();

    // Comes before the first database is opened, since Qt finds a driver by its registered name.
    registerSqlCipherDriver();
    deviceLoginMode = 0;
    if (!qEnvironmentVariableIsEmpty("ZELVO_SOURCE_DIR"))
        LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // "Alarm" is also the name alarmLogRows() asks for.
    for (const char *name : {"base", "Alarm", "Local"}) {
        if (!BaseQueries::startFromTemplate(QString::fromLatin1(name), dir.filePath(QString::fromLatin1(name) + ".db"))) {
            figures.error = QStringLiteral("the templates did not open");
            return figures;
        }
    }
    // The schema is brought up to date before the first row is inserted.
    upgradeBaseSchema();
    // The id, name and type are those given to the KTUser object further down; keep the two alike.
    BaseQueries::run(QStringLiteral("INSERT INTO TUser(ID, Name, Type) VALUES(1, 'admin', 0)"));

    DevsimProcess devsim;
    if (!devsim.start(QJsonObject{{"devices", QJsonArray{QJsonObject{
                                      {"id", kDevice}, {"class", "nvr"}, {"channels", channels},
                                      {"max_connections", 128}, {"http_port", -1},
                                      {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}}}}},
                      120000)) {
        figures.error = QStringLiteral("devsim did not start: ") + devsim.errorText();
        return figures;
    }
    StoredRecorder::Options stored;
    // Asked of the running simulator, so this cannot move above its start.
    stored.port = devsim.devicePort(QString::fromLatin1(kDevice));
    stored.channels = channels;
    stored.password = QString::fromLatin1(kPassword);
    // The recorder is stored before the services start, so they find it in the database when they
    // load their devices.
    const qulonglong deviceId = StoredRecorder::store(stored);
    if (deviceId == 0) {
        figures.error = QStringLiteral("the recorder was not stored");
        return figures;
    }

    auto locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(locator.get());
    Model_ServiceLocator::createObjects(locator.get());
    auto *admin = new KTUser;
    admin->ID = 1;
    admin->Name = QStringLiteral("admin");
    admin->Type = 0;
    // The user is set before the services start, so that they begin with somebody logged in.
    Model_ServiceLocator::setCurrentUser(admin);
    Model_ServiceLocator::startServices(locator.get());
    KTEquipmentModel *devices = Model_ServiceLocator::getEquipmentModel();
    // Without a main window the start-up chain stops before the logins: the
    // bench starts them once the device and its channels are loaded.
    if (devices != nullptr
        && runUntil([&] { return devices->findDeviceById(deviceId) != nullptr && channelOf(deviceId, channels - 1); },
                    60000))
        devices->startLogins();
    const bool online = runUntil(
        [&] {
            // Session and channel are looked up afresh on every turn and not kept, as they may not
            // exist yet. The last channel stands for all: with 64 channels that is number 63.
            DeviceIteminfo *session = devices != nullptr ? devices->findDeviceById(deviceId) : nullptr;
            return session != nullptr && session->m_LoginStatus == 1 && channelOf(deviceId, channels - 1) != nullptr
                && channelOf(deviceId, channels - 1)->m_online;
        },
        120000);
    DevMsgDistributor *distributor = Model_ServiceLocator::getDevMsgDistributor();
    if (!online || distributor == nullptr) {
        DeviceIteminfo *session = devices != nullptr ? devices->findDeviceById(deviceId) : nullptr;
        ktChannelData *last = channelOf(deviceId, channels - 1);
        // Tells how far the login got: a status of -1 means there was no session at all, and the
        // other values are 0 or 1 for the session, the last channel and its online state.
        figures.error = QStringLiteral("the recorder did not come online (session %1, login status %2, channel %3, "
                                       "online %4)")
                            .arg(session != nullptr)
                            .arg(session != nullptr ? session->m_LoginStatus : -1)
                            .arg(last != nullptr)
                            .arg(last != nullptr && last->m_online);
    } else {
        LocalConfig *config = LocalConfig::instance();
        getUserSettings()->setValue(config->alarmSound.key, true);
        // The program's own sound lies beside the client, not beside the bench.
        const QString sound = qEnvironmentVariable("ZELVO_BIN_DIR") + QStringLiteral("/Alarm.WAV");
        // All nine sounds point to the same file, so whichever of them an alarm's linkage picks,
        // the same sound is loaded.
        for (const ConfigItem *item :
             {&config->soundMotionDetection, &config->soundAlarmInput, &config->soundPirException,
              &config->soundPidException, &config->soundLcdException, &config->soundSodException,
              &config->soundPdException, &config->soundFdException, &config->soundCcException})
            getUserSettings()->setValue(item->key, sound);
        distributor->setAlarmSoundEnabled(true);
        // Built only now, when the services are running and the distributor has its timers.
        DrainClock drains(distributor);
        // The dock's alarm panel in a window of its own, shown as the
        // operator sees it: its table paints every row that comes.
        QWidget window;
        // Owned by the window, which is declared before the row clock: the clock is destroyed
        // first, while the viewport it watches still exists. No layout is set, so the dock is
        // sized by hand below.
        auto *dock = new alarm_widget(&window);
        window.resize(1600, 320);
        dock->resize(window.size());
        window.show();
        runUntil([&] { return dock->alarmTable()->isVisible(); }, 5000);
        RowClock rowClock(devsim, channels, dock);
        if (!drains.found()) {
            figures.error = QStringLiteral("the distributor has no drain timer");
        } else {
            // At most 2 s and with pictures on, so that memory taken once on first use is not
            // charged to the measured phases. It stays out of the phases list; its time and memory
            // are reported apart.
            figures.firstUse =
                runPhase(devsim, drains, rowClock, deviceId, channels, perSecond, std::min(seconds, 2), true);
            figures.phases.append(runPhase(devsim, drains, rowClock, deviceId, channels, perSecond, seconds, false));
            figures.phases.append(runPhase(devsim, drains, rowClock, deviceId, channels, perSecond, seconds, true));
        }
    }
    if (devices != nullptr)
        devices->logoutAll();
    // Lets the events that follow the logout be handled before the services and then the simulator
    // are destroyed on return.
    runFor(500);
    return figures;
}

// The alarm_to_row keys carry the times to the paint, the alarm_to_model keys those to the model.
// Of the first burst only the duration and memory are written.
QJsonObject toJson(const Figures &figures)
{
    QJsonArray phases;
    for (const Phase &phase : figures.phases) {
        phases.append(QJsonObject{{"name", phase.name},
                                  {"capture", phase.capture},
                                  {"alarms_sent", phase.alarmsSent},
                                  {"seconds", phase.seconds},
                                  {"longest_stall_ms", phase.longestStallMs},
                                  {"idle_stall_ms", phase.idleStallMs},
                                  {"drains", phase.drains},
                                  {"drain_median_ms", phase.drainMedianMs},
                                  {"drain_max_ms", phase.drainMaxMs},
                                  {"rows_made", phase.rowsMade},
                                  {"rows_shown", phase.rowsShown},
                                  {"log_rows_written", phase.logRowsWritten},
                                  {"captures", phase.captures},
                                  {"rss_before_mb", phase.rssBeforeMb},
                                  {"rss_after_mb", phase.rssAfterMb},
                                  {"probes_sent", phase.probesSent},
                                  {"probes_shown", phase.probesShown},
                                  {"alarm_to_model_p50_ms", phase.toModelP50Ms},
                                  {"alarm_to_model_p95_ms", phase.toModelP95Ms},
                                  {"alarm_to_model_max_ms", phase.toModelMaxMs},
                                  {"alarm_to_row_p50_ms", phase.toPaintP50Ms},
                                  {"alarm_to_row_p95_ms", phase.toPaintP95Ms},
                                  {"alarm_to_row_max_ms", phase.toPaintMaxMs}});
    }
    return QJsonObject{{"channels", figures.channels},
                       {"per_second", figures.perSecond},
                       {"seconds", figures.seconds},
                       {"sound_sink", figures.soundSink},
                       {"first_use", QJsonObject{{"seconds", figures.firstUse.seconds},
                                                 {"rss_before_mb", figures.firstUse.rssBeforeMb},
                                                 {"rss_after_mb", figures.firstUse.rssAfterMb}}},
                       {"phases", phases}};
}

// Returns 1 when the set-up fails or the file cannot be written, otherwise 0. The goals are only
// printed, so a missed goal does not change the exit code.
int runMain(bool smoke, const QString &json)
{
    // The smoke run asks for 100 x 2 = 200 alarms a phase, the full one for 1000 x 30 = 30000.
    const Figures f = smoke ? run(8, 100, 2) : run(64, 1000, 30);
    if (!f.error.isEmpty()) {
        std::fprintf(stderr, "bench: %s\n", qPrintable(f.error));
        return 1;
    }
    std::printf("(j) alarm burst: a %d-channel recorder sends %d alarms a second for %d s through the network "
                "library, the wrapper, the distributor, the alarm list and the alarm log, sound linkage on every "
                "channel%s (goal: no stall over 50 ms, one log row per start and end, memory within 10 MB)\n",
                f.channels, f.perSecond, f.seconds, f.soundSink ? " into a null sink" : " (no PulseAudio: no sink)");
    std::printf("  first use (a %.0f s burst with sound and picture linkage before the measured ones): memory %.1f MB "
                "before, %.1f MB after (%+.1f MB)\n",
                f.firstUse.seconds, f.firstUse.rssBeforeMb, f.firstUse.rssAfterMb,
                f.firstUse.rssAfterMb - f.firstUse.rssBeforeMb);
    for (const Phase &p : f.phases) {
        std::printf("  %s: %d alarms sent in %.1f s; longest stall of a %d ms heartbeat %.1f ms (%.1f ms idle); "
                    "drain per tick median %.2f ms, max %.2f ms over %d drains; %d rows made (%d shown), %d log rows "
                    "written; "
                    "%d pictures; memory %.1f MB before, %.1f MB after (%+.1f MB)\n",
                    qPrintable(p.name), p.alarmsSent, p.seconds, kHeartbeatMs, p.longestStallMs, p.idleStallMs,
                    p.drainMedianMs, p.drainMaxMs, p.drains, p.rowsMade, p.rowsShown, p.logRowsWritten, p.captures, p.rssBeforeMb,
                    p.rssAfterMb, p.rssAfterMb - p.rssBeforeMb);
        std::printf("    alarm to row shown in the dock: %d of %d single alarms, p50 %.1f ms, p95 %.1f ms, max %.1f ms "
                    "(to the model: p50 %.1f, p95 %.1f, max %.1f ms); longest GUI stall %.1f ms "
                    "(goal: p95 500 ms or less, no stall over 50 ms)\n",
                    p.probesShown, p.probesSent, p.toPaintP50Ms, p.toPaintP95Ms, p.toPaintMaxMs, p.toModelP50Ms,
                    p.toModelP95Ms, p.toModelMaxMs, p.longestStallMs);
    }
    QFile out(json);
    // The figures are already printed by now, so a failed write loses the file but not the
    // results.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || out.write(QJsonDocument(QJsonObject{{"alarm_burst", toJson(f)}}).toJson()) < 0) {
        std::fprintf(stderr, "bench: cannot write %s\n", qPrintable(json));
        return 1;
    }
    return 0;
}

} // namespace AlarmBurstBench
