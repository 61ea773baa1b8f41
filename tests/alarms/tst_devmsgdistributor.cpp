/*
 * Drives the alarm distributor from posted report to drained result and checks what it caches,
 * drops, orders and hands on. A report goes in by a post call and waits in a cache per session; a
 * drain, run by a timer or by a direct processAlarmCache call, empties the cache into an
 * AlarmDrainTarget. Most drain tests plug in a recording target that turns each delivery into a
 * short text, so order and content are compared as string lists. The remaining tests cover channel
 * states, video loss, alarm sound, the event model and the path into the real alarm list. Login
 * mode, the session listener, the audio probe and the singletons outlive a single test, so tests
 * that change them put them back before they end.
 */
#include "app/devicesessionservices.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "model/ktchanneldata.h"
#include "services/alarms/alarm_tablemodel.h"
#include "services/alarms/devmsgdistributor.h"
#include "storage/databasewrap.h"
#include "storage/localconfig.h"

#include <QStandardItemModel>

#include <cstring>

#include <QtTest>

// Qt Test runs these slots in the order of declaration, each one once per row of its _data partner
// if it has one, and cleanupTestCase after the last test.
class tst_DevMsgDistributor : public QObject
{
    Q_OBJECT

private slots:
    void alarmTypes_data();
    void alarmTypes();
    void jsonMessagesAreCopied();
    void deviceEvents_data();
    void deviceEvents();
    void channelAlarmStates();
    void videoLoss();
    void codeTable_data();
    void codeTable();
    void drainOrder();
    void drainWithoutPendingDevices();
    void stoppedTimerDrainsNothing();
    void timerDrains();
    void firstReportIsHandedOnSoon();
    void statementsQueuedOncePerDrain_data();
    void statementsQueuedOncePerDrain();
    void removedDeviceIsNotHandedOn();
    void sessionsReachTheirDistributor();
    void soundNeedsAnAudioOutput_data();
    void soundNeedsAnAudioOutput();
    void eventModelIsEmpty();
    void drainReachesTheAlarmList();
    void cleanupTestCase();
};

namespace {

// Records what a drain hands on, as "<device> <type> <chNo> <state>" texts
// (JSON entries as "<device> json <text>"), and the statement batches queued.
class RecordingTarget : public AlarmDrainTarget
{
public:
    // A session missing here is recorded with an empty name, so its text starts with a blank, as
    // in " 0 1 1", and still shows up in a comparison.
    QHash<const DeviceIteminfo *, QString> names;
    QStringList handed;
    // One inner list for each queueStatements call, so the outer size counts the calls and an
    // empty outer list means that none was made.
    QList<QStringList> batches;
    // Every alarm with a channel number of at least this gets a statement.
    quint64 statementFrom = 0;
    // Called for each alarm handed on, before it is recorded.
    std::function<void(DeviceIteminfo *)> onAlarm;

    // The statement is an output argument: leaving its text untouched tells the distributor that
    // this alarm has nothing to log. The entry's type is the translated one, so device code 191 is
    // recorded as type 0.
    void addAlarm(DeviceIteminfo *device, const AlarmCache &entry, SqlStatement &sql) override
    {
        if (onAlarm)
            onAlarm(device);
        handed << QStringLiteral("%1 %2 %3 %4").arg(names.value(device)).arg(entry.type).arg(entry.chNo).arg(entry.state);
        // With the default threshold of 0 each alarm brings a statement; with 2, channel 1 brings
        // none and channel 2 brings "INSERT 2".
        if (entry.chNo >= statementFrom)
            sql.text = QStringLiteral("INSERT %1").arg(entry.chNo);
    }
    // There is no statement argument here, so a JSON entry is recorded but adds nothing to a
    // batch.
    void addJsonAlarm(DeviceIteminfo *device, const AlarmCache &entry) override
    {
        handed << names.value(device) + QStringLiteral(" json ") + QString::fromUtf8(entry.jsonData);
    }
    void queueStatements(const QVector<SqlStatement> &statements) override
    {
        QStringList texts;
        for (const SqlStatement &statement : statements)
            texts << statement.text;
        batches << texts;
    }
};

// Makes times that differ only in their seconds. The value must stay within 0 to 59, since it is
// narrowed to one byte and is later turned into a real date and time.
DevTime timeAt(int second)
{
    DevTime time;
    time.year = 2024;
    time.month = 5;
    time.day = 6;
    time.second = quint8(second);
    return time;
}

// The two probes are plain functions because setAudioOutputProbe is given a function pointer; they
// replace the machine's own answer, so the sound test does not depend on its hardware.
bool withAudio()
{
    return true;
}

bool withoutAudio()
{
    return false;
}

} // namespace

// Sessions that went with table tasks pending waited on "base".
void tst_DevMsgDistributor::cleanupTestCase()
{
    DataBaseWrap::closeDataBase(QStringLiteral("base"));
}

void tst_DevMsgDistributor::alarmTypes_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("queued");
    QTest::newRow("device offline") << 17 << true;
    QTest::newRow("motion") << 191 << true;
    QTest::newRow("last of the table") << 861 << true;
    QTest::newRow("device disk alarm is not handled") << 3 << false;
    QTest::newRow("switch port alarm is not handled") << 16 << false;
    QTest::newRow("unknown") << 999 << false;
}

void tst_DevMsgDistributor::alarmTypes()
{
    QFETCH(int, type);
    QFETCH(bool, queued);
    DevMsgDistributor distributor;
    DeviceIteminfo device(false, nullptr);
    DeviceIteminfo other(false, nullptr);
    DevTime time;
    time.year = 2024;
    time.second = 9;
    // The cache keeps the device's own code, while translation shows only in what a drain hands
    // on: 861 is read back here as 861 but reaches a target as type 14. The channel value 0x5 must
    // come back unchanged too.
    distributor.postAlarm(&device, type, 0x5, 1, time);
    const QList<DevMsgDistributor::CachedAlarm> cached = distributor.cachedAlarms(&device);
    QCOMPARE(cached.size(), queued ? 1 : 0);
    if (queued) {
        QCOMPARE(cached.first().alarmType, type);
        QCOMPARE(cached.first().channelBits, qulonglong(0x5));
        QCOMPARE(cached.first().state, 1);
        QCOMPARE(cached.first().time.second, quint8(9));
    }
    // Per device: nothing of it reaches another device's cache.
    QVERIFY(distributor.cachedAlarms(&other).isEmpty());
    // A null session must be ignored on posting and give an empty list on reading, without
    // creating an entry under the null key.
    distributor.postAlarm(nullptr, 17, 0, 1, time);
    QVERIFY(distributor.cachedAlarms(nullptr).isEmpty());
}

void tst_DevMsgDistributor::jsonMessagesAreCopied()
{
    DevMsgDistributor distributor;
    DeviceIteminfo device(false, nullptr);
    QByteArray message("{\"logInfo\":{\"MainType\":6,\"Operation\":19,\"SubType\":0}}\n");
    distributor.postJsonAlarm(&device, message.constData(), message.size());
    // Overwrites the caller's buffer in place after posting. An entry that only pointed at this
    // memory would now read as a run of x, so the comparison below proves that the bytes were
    // copied.
    message.fill('x');
    // A length of 0 leaves no entry even though the pointer is valid, which is why one message is
    // expected below and not two.
    distributor.postJsonAlarm(&device, message.constData(), 0);
    const QList<DevMsgDistributor::CachedAlarm> cached = distributor.cachedAlarms(&device);
    QCOMPARE(cached.size(), 1);
    QCOMPARE(cached.first().kind, 15);
    // The closing line break is part of the posted length and must survive; the text is not
    // trimmed on its way into the cache.
    QCOMPARE(cached.first().json, QByteArray("{\"logInfo\":{\"MainType\":6,\"Operation\":19,\"SubType\":0}}\n"));
}

void tst_DevMsgDistributor::deviceEvents_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("queued");
    QTest::newRow("disk state") << 213 << true;
    QTest::newRow("device disk alarm is not handled") << 3 << false;
}

void tst_DevMsgDistributor::deviceEvents()
{
    QFETCH(int, type);
    QFETCH(bool, queued);
    DevMsgDistributor distributor;
    DeviceIteminfo device(false, nullptr);
    const DevTime time = dateTimeTextToDevTime(QStringLiteral("2024-03-02 01:04:05"));
    qulonglong packed = 0;
    // This form of postEvent takes the time as a packed 64-bit number. Copying the bytes avoids
    // reading a DevTime through a pointer of another type, and needs DevTime to be at least as
    // large as the number.
    std::memcpy(&packed, &time, sizeof(packed));
    distributor.postEvent(&device, type, 4, packed);
    const QList<DevMsgDistributor::CachedAlarm> cached = distributor.cachedAlarms(&device);
    QCOMPARE(cached.size(), queued ? 1 : 0);
    if (queued) {
        QCOMPARE(cached.first().alarmType, type);
        QCOMPARE(cached.first().state, 4);
        // An event carries no channel, so its channel bits are 0; its third argument, 4 here,
        // becomes the state.
        QCOMPARE(cached.first().channelBits, qulonglong(0));
        QCOMPARE(devTimeToDateTime(cached.first().time), QDateTime(QDate(2024, 3, 2), QTime(1, 4, 5)));
    }
}

void tst_DevMsgDistributor::channelAlarmStates()
{
    // Device-login mode: the session's own channel records.
    DeviceSessionServices::install();
    // The mode is a global variable and is set back to 0 at the end, because later tests rely on
    // account login unless they choose otherwise.
    deviceLoginMode = 1;
    DevMsgDistributor distributor;
    DeviceIteminfo device(true, nullptr);
    device.updateChannelCount(3, 0);
    QCOMPARE(device.m_ChnList.size(), 3);
    QSignalSpy changed(&distributor, &DevMsgDistributor::channelAlarmChanged);
    distributor.updateChannelAlarmStates(&device, 191, 1, true);
    // Channel -1 addresses all channels of the session: afterwards channel 0 holds 192 alone, and
    // channel 1 holds 191 and 192 in the order they started.
    distributor.updateChannelAlarmStates(&device, 192, -1, true);
    QCOMPARE(device.m_ChnList.at(1)->m_activeAlarmTypes, (QList<int>{191, 192}));
    QCOMPARE(device.m_ChnList.at(0)->m_activeAlarmTypes, QList<int>{192});
    distributor.updateChannelAlarmStates(&device, 191, 1, false);
    // Ending an alarm that is no longer active must leave the list as it is; 192 stays.
    distributor.updateChannelAlarmStates(&device, 191, 1, false);
    QCOMPARE(device.m_ChnList.at(1)->m_activeAlarmTypes, QList<int>{192});
    // Four calls give six signals, which fits one signal per channel addressed: 1 for the first
    // start, 3 for the start on all channels, and 1 for each of the two ends, the repeated one
    // included.
    QCOMPARE(changed.count(), 6);
    QCOMPARE(changed.first().at(1).toInt(), 191);
    QCOMPARE(changed.first().at(2).toBool(), true);
    deviceLoginMode = 0;
    DeviceSessionListener::setListener(nullptr);
}

void tst_DevMsgDistributor::videoLoss()
{
    DevMsgDistributor distributor;
    DeviceIteminfo device(false, nullptr);
    device.ID = 77;
    QSignalSpy lost(&distributor, &DevMsgDistributor::videoLossChanged);
    distributor.updateVideoLoss(&device, 3, true);
    // Without a session there is no ID to report, so this call must not emit; the count below
    // stays at 1.
    distributor.updateVideoLoss(nullptr, 3, true);
    QCOMPARE(lost.count(), 1);
    QCOMPARE(lost.first(), (QList<QVariant>{qulonglong(77), 3, true}));
}

void tst_DevMsgDistributor::codeTable_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("type");
    // Pairs of device code and list type. Several codes may share a type, as 272 and 861 both give
    // 14, so a type cannot be turned back into its code.
    const QList<QPair<int, int>> table{{191, 0},  {192, 1},  {189, 2},  {213, 3},  {218, 5},  {215, 6},
                                       {216, 7},  {187, 8},  {207, 9},  {248, 10}, {249, 11}, {250, 12},
                                       {259, 13}, {272, 14}, {861, 14}, {17, 17}};
    for (const auto &row : table)
        QTest::addRow("code %d", row.first) << row.first << row.second;
    // Dropped codes give -1 and not 0, because 0 is a real type, the one of code 191.
    for (int dropped : {3, 4, 16, 0, -1, 190, 999})
        QTest::addRow("code %d dropped", dropped) << dropped << -1;
}

// Every entry point translates the code; a dropped code leaves no trace.
void tst_DevMsgDistributor::codeTable()
{
    QFETCH(int, code);
    QFETCH(int, type);
    QCOMPARE(DevMsgDistributor::alarmTypeOfCode(code), type);
    DevMsgDistributor distributor;
    RecordingTarget target;
    distributor.setDrainTarget(&target);
    DeviceIteminfo device(false, nullptr);
    target.names.insert(&device, QStringLiteral("d"));
    distributor.postAlarm(&device, code, 4, 1, timeAt(1));
    // This overload takes the time as a DevTime instead of a packed number. The event has channel
    // 0 and state 0, which tells its text apart from that of the alarm posted before it.
    distributor.postEvent(&device, code, 0, timeAt(2));
    if (type < 0) {
        QVERIFY(distributor.cachedAlarms(&device).isEmpty());
        QVERIFY(distributor.pendingDevices().isEmpty());
    }
    distributor.processAlarmCache();
    // The event was posted last and so comes first: code 191 gives "d 0 0 0" and then "d 0 4 1".
    // For a dropped code the drain still runs and must hand on nothing.
    const QStringList expected = type < 0 ? QStringList()
                                          : QStringList{QStringLiteral("d %1 0 0").arg(type),
                                                        QStringLiteral("d %1 4 1").arg(type)};
    QCOMPARE(target.handed, expected);
}

void tst_DevMsgDistributor::drainOrder()
{
    DevMsgDistributor distributor;
    RecordingTarget target;
    distributor.setDrainTarget(&target);
    DeviceIteminfo first(false, nullptr);
    DeviceIteminfo second(false, nullptr);
    target.names.insert(&first, QStringLiteral("first"));
    target.names.insert(&second, QStringLiteral("second"));
    // The reports of both sessions are interleaved on purpose, so that grouping by session and
    // reversal within a session can each be seen in the result.
    distributor.postAlarm(&first, 191, 1, 1, timeAt(1));
    distributor.postAlarm(&second, 192, 7, 1, timeAt(2));
    distributor.postAlarm(&first, 191, 2, 1, timeAt(3));
    // The length is passed explicitly and must match the text, which has 14 characters.
    distributor.postJsonAlarm(&first, "{\"logInfo\":{}}", 14);
    distributor.postAlarm(&first, 191, 1, 0, timeAt(4));
    distributor.postAlarm(&second, 17, 0, 0, timeAt(5));
    // A session is listed once however many reports it has, at the place of its first one; the
    // four reports of the first session do not move it.
    QCOMPARE(distributor.pendingDevices(), (QList<DeviceIteminfo *>{&first, &second}));
    distributor.processAlarmCache();
    // Sessions in the order of their first report, a session's reports newest first.
    QCOMPARE(target.handed, (QStringList{"first 0 1 0", "first json {\"logInfo\":{}}", "first 0 2 1", "first 0 1 1",
                                         "second 17 0 0", "second 1 7 1"}));
    QVERIFY(distributor.pendingDevices().isEmpty());
    QVERIFY(distributor.cachedAlarms(&first).isEmpty());
    // The next drain starts over: the second session now reports first.
    target.handed.clear();
    distributor.postAlarm(&second, 191, 3, 1, timeAt(6));
    distributor.postAlarm(&first, 191, 3, 1, timeAt(7));
    distributor.processAlarmCache();
    QCOMPARE(target.handed, (QStringList{"second 0 3 1", "first 0 3 1"}));
}

void tst_DevMsgDistributor::drainWithoutPendingDevices()
{
    DevMsgDistributor distributor;
    RecordingTarget target;
    distributor.setDrainTarget(&target);
    // With nothing pending the drain must return without calling the target, not even with an
    // empty batch.
    distributor.processAlarmCache();
    QVERIFY(target.handed.isEmpty());
    QVERIFY(target.batches.isEmpty());
    // A report posted by a null session is no report.
    distributor.postAlarm(nullptr, 191, 1, 1, timeAt(1));
    distributor.postJsonAlarm(nullptr, "{}", 2);
    distributor.processAlarmCache();
    QVERIFY(target.handed.isEmpty());
}

void tst_DevMsgDistributor::stoppedTimerDrainsNothing()
{
    DevMsgDistributor distributor;
    RecordingTarget target;
    distributor.setDrainTarget(&target);
    DeviceIteminfo device(false, nullptr);
    // A new distributor drains from the start; no call is needed to switch it on.
    QVERIFY(distributor.isDraining());
    distributor.stopTimer();
    QVERIFY(!distributor.isDraining());
    distributor.postAlarm(&device, 191, 1, 1, timeAt(1));
    // Stopping blocks the direct call as well as the timer. The report is not lost but stays in
    // the cache, as the size of 1 below shows.
    distributor.processAlarmCache();
    QVERIFY(target.handed.isEmpty());
    QCOMPARE(distributor.cachedAlarms(&device).size(), 1);
    // Stopping twice is allowed and must do no harm.
    distributor.stopTimer();
}

// The timer runs the drain by itself.
void tst_DevMsgDistributor::timerDrains()
{
    DevMsgDistributor distributor;
    RecordingTarget target;
    distributor.setDrainTarget(&target);
    DeviceIteminfo device(false, nullptr);
    target.names.insert(&device, QStringLiteral("d"));
    distributor.postAlarm(&device, 192, 2, 1, timeAt(1));
    // Waits by running the event loop, which lets the timer fire; nothing in this test calls the
    // drain itself.
    QTRY_COMPARE(target.handed, QStringList{"d 1 2 1"});
    QVERIFY(distributor.cachedAlarms(&device).isEmpty());
}

void tst_DevMsgDistributor::statementsQueuedOncePerDrain_data()
{
    QTest::addColumn<int>("loginMode");
    QTest::newRow("account login") << 0;
    QTest::newRow("device login") << 1;
}

void tst_DevMsgDistributor::statementsQueuedOncePerDrain()
{
    QFETCH(int, loginMode);
    deviceLoginMode = loginMode;
    DevMsgDistributor distributor;
    RecordingTarget target;
    // Channel 1 lies below the threshold, so its alarm is handed on without a statement.
    target.statementFrom = 2;
    distributor.setDrainTarget(&target);
    DeviceIteminfo first(false, nullptr);
    DeviceIteminfo second(false, nullptr);
    for (quint64 channel : {1, 2, 3})
        distributor.postAlarm(&first, 191, channel, 1, timeAt(int(channel)));
    distributor.postAlarm(&second, 191, 4, 1, timeAt(4));
    distributor.postJsonAlarm(&second, "{}", 2);
    distributor.processAlarmCache();
    // Reset before the first comparison, since a failed QCOMPARE returns at once and would leave
    // the mode set for the tests after it.
    deviceLoginMode = 0;
    // Alarms reach the list in both modes; the log only in account login,
    // in one batch, without the rows that brought no statement.
    QCOMPARE(target.handed.size(), 5);
    // One batch spans both sessions in drain order: channels 3 and 2 of the first session, newest
    // first, then channel 4 of the second. In device login the queue is not called at all.
    const QList<QStringList> expected
        = loginMode == 0 ? QList<QStringList>{{"INSERT 3", "INSERT 2", "INSERT 4"}} : QList<QStringList>{};
    QCOMPARE(target.batches, expected);
    // A drain whose rows bring no statement queues nothing.
    target.batches.clear();
    distributor.postAlarm(&first, 191, 1, 0, timeAt(9));
    distributor.processAlarmCache();
    QVERIFY(target.batches.isEmpty());
}

void tst_DevMsgDistributor::removedDeviceIsNotHandedOn()
{
    DevMsgDistributor distributor;
    RecordingTarget target;
    distributor.setDrainTarget(&target);
    DeviceIteminfo kept(false, nullptr);
    DeviceIteminfo removed(false, nullptr);
    // Allocated on the heap so that the test can end its life while its report is still pending.
    auto *freed = new DeviceIteminfo(false, nullptr);
    target.names.insert(&kept, QStringLiteral("kept"));
    distributor.postAlarm(&removed, 191, 1, 1, timeAt(1));
    distributor.postAlarm(freed, 191, 1, 1, timeAt(1));
    distributor.postAlarm(&kept, 191, 1, 1, timeAt(2));
    distributor.removeDevice(&removed);
    QVERIFY(distributor.cachedAlarms(&removed).isEmpty());
    // A session freed without removeDevice leaves as well.
    delete freed;
    distributor.processAlarmCache();
    // Only the kept session has a name, so a report from one of the other two would appear here as
    // an extra text.
    QCOMPARE(target.handed, QStringList{"kept 0 1 1"});

    // Removed while the drain hands on its reports: the rest stay back.
    target.handed.clear();
    for (int second : {1, 2, 3})
        distributor.postAlarm(&kept, 191, 1, 1, timeAt(second));
    // The removal happens inside the first delivery, before that alarm is recorded. One text is
    // therefore expected from three reports, and the drain has to notice a removal between two
    // deliveries instead of finishing a list taken earlier.
    target.onAlarm = [&](DeviceIteminfo *device) { distributor.removeDevice(device); };
    distributor.processAlarmCache();
    QCOMPARE(target.handed.size(), 1);
}

// A report is handed on a screen refresh after it came, together with those
// that came with it, without waiting for the repeating pass (lengthened here
// to a day); a later report gets a pass of its own.
void tst_DevMsgDistributor::firstReportIsHandedOnSoon()
{
    DevMsgDistributor distributor;
    // The interval is set before the first post, so that the repeating pass cannot be what
    // delivers the reports below.
    distributor.setDrainInterval(24 * 3600 * 1000);
    RecordingTarget target;
    distributor.setDrainTarget(&target);
    DeviceIteminfo device(false, nullptr);
    target.names.insert(&device, QStringLiteral("d"));
    distributor.postAlarm(&device, 191, 1, 1, timeAt(1));
    distributor.postAlarm(&device, 192, 2, 1, timeAt(2));
    // Posting alone hands nothing on; the early pass needs the event loop, which the waiting
    // comparison below runs.
    QVERIFY(target.handed.isEmpty());
    QTRY_COMPARE(target.handed, (QStringList{"d 1 2 1", "d 0 1 1"}));
    // Both statements in a single batch show that the two reports shared one pass. The target's
    // threshold is left at 0, so channel 1 is logged too.
    QCOMPARE(target.batches, (QList<QStringList>{{"INSERT 2", "INSERT 1"}}));
    QVERIFY(distributor.pendingDevices().isEmpty());
    distributor.postAlarm(&device, 191, 1, 0, timeAt(3));
    QTRY_COMPARE(target.handed.size(), 3);
    QCOMPARE(target.handed.last(), QStringLiteral("d 0 1 0"));
    // The third report arrived after the first pass was over and so brings a second batch of its
    // own.
    QCOMPARE(target.batches.size(), 2);
}

// Device online / offline, JSON alarms and the disk alarms of device login go
// to the function-static distributor, which lives without a service locator.
void tst_DevMsgDistributor::sessionsReachTheirDistributor()
{
    DeviceSessionServices::install();
    DevMsgDistributor *distributor = DevMsgDistributor::instance();
    QCOMPARE(DevMsgDistributor::instance(), distributor);
    QVERIFY(distributor->isDraining());
    RecordingTarget target;
    // The distributor outlives this test while the target is a local, so the target has to be
    // taken out again before the function returns.
    distributor->setDrainTarget(&target);
    DeviceIteminfo device(false, nullptr);
    target.names.insert(&device, QStringLiteral("d"));
    DeviceSessionListener *services = DeviceSessionListener::listener();
    // These calls go through the installed listener, the way a session reports, and not straight
    // to the distributor; what is tested is which distributor each kind of report reaches.
    services->postAlarm(&device, 17, 0, 1, timeAt(1));
    services->postJsonAlarm(&device, QByteArray("{\"logInfo\":{\"MainType\":6}}"));
    qulonglong packed = 0;
    const DevTime time = timeAt(3);
    std::memcpy(&packed, &time, sizeof(packed));
    services->postEvent(&device, 213, 1, packed);
    // Channel alarms belong to the locator's distributor; without one they go nowhere.
    services->postAlarm(&device, 191, 1, 1, timeAt(4));
    // Offline, JSON and disk event make three; the motion alarm posted last must not be among
    // them.
    QCOMPARE(distributor->cachedAlarms(&device).size(), 3);
    distributor->processAlarmCache();
    // Newest first: the event with code 213 becomes type 3 on channel 0 with state 1, then come
    // the JSON text and the offline report, whose code 17 is also its type.
    QCOMPARE(target.handed, (QStringList{"d 3 0 1", "d json {\"logInfo\":{\"MainType\":6}}", "d 17 0 1"}));
    distributor->setDrainTarget(nullptr);
    DeviceSessionListener::setListener(nullptr);
}

void tst_DevMsgDistributor::soundNeedsAnAudioOutput_data()
{
    QTest::addColumn<bool>("audio");
    QTest::addColumn<bool>("switchOn");
    QTest::addColumn<bool>("active");
    QTest::newRow("audio, switch on") << true << true << true;
    QTest::newRow("audio, switch off") << true << false << false;
    QTest::newRow("no audio, switch on") << false << true << false;
}

void tst_DevMsgDistributor::soundNeedsAnAudioOutput()
{
    QFETCH(bool, audio);
    QFETCH(bool, switchOn);
    QFETCH(bool, active);
    // The probe is static and is set before the distributor is created, so that its answer is in
    // place whenever the distributor first asks.
    DevMsgDistributor::setAudioOutputProbe(audio ? &withAudio : &withoutAudio);
    DevMsgDistributor distributor;
    // The sound is off until it is switched on, even where there is an audio output.
    QVERIFY(!distributor.alarmSoundActive());
    distributor.setAlarmSoundEnabled(switchOn);
    QCOMPARE(distributor.alarmSoundActive(), active);
    // The machine's answer is kept: a device plugged in later changes nothing.
    DevMsgDistributor::setAudioOutputProbe(audio ? &withoutAudio : &withAudio);
    QCOMPARE(distributor.alarmSoundActive(), active);
    // Takes the test's function out again, so that a later distributor does not get its answer
    // from it.
    DevMsgDistributor::setAudioOutputProbe(nullptr);
}

void tst_DevMsgDistributor::eventModelIsEmpty()
{
    Model_Events *events = Model_Events::instance();
    QCOMPARE(Model_Events::instance(), events);
    // The model has to exist from the first request, so a view can be attached to it although it
    // has no rows or columns.
    QVERIFY(events->model() != nullptr);
    QCOMPARE(events->model()->rowCount(), 0);
    QCOMPARE(events->model()->columnCount(), 0);
}

// Without a target of its own the drain fills the alarm list (device login:
// the session's own channels, no log).
void tst_DevMsgDistributor::drainReachesTheAlarmList()
{
    // Must be loaded before the drain, because the rows are compared with texts looked up in the
    // same table.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    DeviceSessionServices::install();
    deviceLoginMode = 1;
    DevMsgDistributor distributor;
    DeviceIteminfo device(true, nullptr);
    device.Name = QStringLiteral("rec");
    device.updateChannelCount(3, 0);
    // The alarm list is a singleton that may already hold rows, so the test counts from the
    // present number and not from 0.
    QStandardItemModel *rows = alarm_tablemodel::instance()->itemModel();
    const int before = rows->rowCount();
    distributor.postAlarm(&device, 191, 1, 1, timeAt(1));
    distributor.postAlarm(&device, 191, 1, 1, timeAt(2));
    // Posting leaves the list untouched; rows appear only when the drain runs.
    QCOMPARE(rows->rowCount(), before);
    distributor.processAlarmCache();
    // The newer start makes the row; the older one meets it as a repeated start.
    QCOMPARE(rows->rowCount(), before + 1);
    // New rows go in at the top, so row 0 is the latest. Its time ends in 02 because the drain
    // hands on the newer report first.
    QCOMPARE(rows->item(0, 0)->text(), QStringLiteral("2024-05-06 00:00:02"));
    QCOMPARE(rows->item(0, 2)->text(), LanguageTable::text(148));
    distributor.postAlarm(&device, 191, 1, 0, timeAt(3));
    distributor.processAlarmCache();
    // The end of the alarm gets a row of its own above the start instead of changing the start's
    // row.
    QCOMPARE(rows->rowCount(), before + 2);
    QCOMPARE(rows->item(0, 3)->text(), LanguageTable::text(149));
    // Empties the shared list, so no rows made from this test's local session are left behind.
    alarm_tablemodel::instance()->clearAlarms();
    deviceLoginMode = 0;
    DeviceSessionListener::setListener(nullptr);
}

// Supplies the application object whose event loop drives the drain timers and the waiting
// comparisons.
QTEST_MAIN(tst_DevMsgDistributor)
#include "tst_devmsgdistributor.moc"
