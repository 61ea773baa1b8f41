// The channels' alarm linkage records: which record an alarm finds, the
// default rows of a new channel, the load, and what a save reports and
// leaves flagged. Records made on the "Alarm" thread reach the map only on
// the GUI thread, where alarms look it up.

#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "services/alarms/ktchannelalarm.h"
#include "services/alarms/ktchannelalarmconfig.h"
#include "services/alarms/ktchannelalarmconfigtable.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"

#include <QLabel>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include "alarmlogdb.h"

#include <memory>

namespace {

// Each case works on channels of its own: the map lives for the process.
quint64 nextChannelId()
{
    // The first id handed out is 70001. The counter runs on across cases and data rows, so no case
    // finds a record entered by an earlier one.
    static quint64 id = 70000;
    return ++id;
}

// Finds a record by its exact stored type, without the check of the linkage bits that linkageFor
// makes. That lets a case tell a record missing from the map from one that is there but not
// linked. Gives null when there is none.
KTChannelAlarmConfig *record(quint64 channel, int type)
{
    return ktChannelAlarm::findConfig(channel, type);
}

// Without a pop-up this is an empty string, so a comparison with a notice text fails instead of
// dereferencing null.
QString shownNotice()
{
    Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
    return popup != nullptr ? popup->textLabel()->text() : QString();
}

// "capture record popup sound bits" of the row of the channel and type.
QStringList storedRow(quint64 channel, int type)
{
    // Gives one string for each matching row, so comparing with a list of one string also proves
    // that the key has exactly one row. A row with record and sound on reads "0 1 0 1 0".
    return AlarmLogDb::column(QStringLiteral("SELECT TriggerCapture || ' ' || TriggerRecord || ' ' || TriggerPopup "
                                             "|| ' ' || TriggerSound || ' ' || IntelligentBit FROM TChannelAlarmConfig "
                                             "WHERE ChannelID = %1 AND AlarmType = %2")
                                  .arg(channel)
                                  .arg(type));
}

} // namespace

// The database and the store are set up anew around every case, while the locator lives for the
// whole run. Loads, saves and default rows do their SQL on the database thread and report back
// through the GUI thread's event loop, so the cases have to spin that loop before they look at
// results.
class tst_KTChannelAlarm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void lookup_data();
    void lookup();
    void pageChangesApplyAtOnce();
    void defaultRowsOfANewChannel();
    void loadEntersRowsOnTheGuiThread();
    void save_data();
    void save();
    void changeAfterQueuedSaveStaysFlagged();

private:
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    std::unique_ptr<ktChannelAlarm> m_store;
};

void tst_KTChannelAlarm::initTestCase()
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // save() tells success from failure only by the notice shown, so the two texts must exist and
    // differ for that comparison to mean anything.
    QVERIFY(!LanguageTable::text(721).isEmpty());
    QVERIFY(LanguageTable::text(720) != LanguageTable::text(721));
    QVERIFY(m_dir.isValid());
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    QVERIFY(Model_MsgHelper::instance() != nullptr);
}

void tst_KTChannelAlarm::init()
{
    // The database is started before the store is made, and cleanup takes them down in the reverse
    // order, so the store does not outlive the database it works on.
    AlarmLogDb::start(m_dir, 60000, m_path);
    m_store = std::make_unique<ktChannelAlarm>();
}

void tst_KTChannelAlarm::cleanup()
{
    m_store.reset();
    // A flag left by a failing case would be written by the next case's save.
    for (KTChannelAlarmConfig *config : qAsConst(ktChannelAlarm::configMap))
        config->modified = 0;
    AlarmLogDb::stop();
}

void tst_KTChannelAlarm::cleanupTestCase()
{
    m_locator.reset();
}

// The intelligent alarms share the record of type 4, where one bit of IntelligentBit stands for
// each: bit 0 for types 4 and 5, bit 1 for 6, bit 4 for 11, bit 5 for 12. Types 0, 1, 8 and 17
// find a record of their own type and need no bit.
void tst_KTChannelAlarm::lookup_data()
{
    QTest::addColumn<int>("recordType"); // the channel's record, -1 none
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("alarmType");
    QTest::addColumn<bool>("linked");
    // 15 sets bits 0 to 3 and leaves out bit 4, the one face detection needs; 16 sets just that
    // bit.
    QTest::newRow("face detection, bits 15") << 4 << 15 << 11 << false;
    QTest::newRow("face detection, bit 16") << 4 << 16 << 11 << true;
    QTest::newRow("face detection, all six (63)") << 4 << 63 << 11 << true;
    QTest::newRow("intrusion on bit 0") << 4 << 1 << 5 << true;
    // 62 is 63 without bit 0, so every other intelligent alarm is linked and this one still must
    // not be.
    QTest::newRow("intrusion without bit 0") << 4 << 62 << 5 << false;
    QTest::newRow("type 4 on bit 0") << 4 << 1 << 4 << true;
    QTest::newRow("type 4 without bit 0") << 4 << 62 << 4 << false;
    QTest::newRow("line crossing on bit 1") << 4 << 2 << 6 << true;
    QTest::newRow("cross counting on bit 5") << 4 << 32 << 12 << true;
    QTest::newRow("cross counting on bit 4") << 4 << 16 << 12 << false;
    QTest::newRow("motion") << 0 << 0 << 0 << true;
    QTest::newRow("alarm input") << 1 << 0 << 1 << true;
    QTest::newRow("PIR") << 8 << 0 << 8 << true;
    QTest::newRow("device offline") << 17 << 0 << 17 << true;
    QTest::newRow("motion has no bit to check") << 0 << 0 << 0 << true;
    QTest::newRow("motion does not find video loss") << 2 << 0 << 0 << false;
    // These types find nothing although a record of exactly their type exists with all six bits
    // set, so the refusal comes from the type and not from a missing record.
    QTest::newRow("type 3 never") << 3 << 63 << 3 << false;
    QTest::newRow("type 9 never") << 9 << 63 << 9 << false;
    QTest::newRow("type 13 never") << 13 << 63 << 13 << false;
    QTest::newRow("type 14 never") << 14 << 63 << 14 << false;
    QTest::newRow("a channel without record") << -1 << 63 << 11 << false;
}

void tst_KTChannelAlarm::lookup()
{
    QFETCH(int, recordType);
    QFETCH(int, bits);
    QFETCH(int, alarmType);
    QFETCH(bool, linked);
    const quint64 channel = nextChannelId();
    // Stays null when recordType is -1, and nothing is entered for the channel.
    KTChannelAlarmConfig *config = nullptr;
    if (recordType >= 0) {
        config = new KTChannelAlarmConfig(channel, recordType);
        // With all four triggers on, a null result cannot be put down to a record that has nothing
        // to trigger.
        config->TriggerCapture = config->TriggerRecord = config->TriggerPopup = config->TriggerSound = true;
        config->IntelligentBit = bits;
        ktChannelAlarm::enterRecords({config});
    }
    // Compares pointers: the lookup has to hand out the very object that was entered, not a copy.
    QCOMPARE(ktChannelAlarm::linkageFor(channel, alarmType), linked ? config : nullptr);
}

void tst_KTChannelAlarm::pageChangesApplyAtOnce()
{
    const quint64 channel = nextChannelId();
    auto *config = new KTChannelAlarmConfig(channel, 4);
    ktChannelAlarm::enterRecords({config});
    // The record of type 4 is in the map, but none of its bits is set, so type 10 is not linked.
    QVERIFY(ktChannelAlarm::linkageFor(channel, 10) == nullptr);
    // Edited in place, not yet saved: the next alarm already follows it.
    config->IntelligentBit = 8;
    config->modified = 1;
    // 8 is bit 3, the one type 10 looks at. The lookup reads the live object, so the edit counts
    // without entering the record again.
    QCOMPARE(ktChannelAlarm::linkageFor(channel, 10), config);
    // A later record of the same key takes the earlier one's place.
    auto *later = new KTChannelAlarmConfig(channel, 4);
    // 63 contains bit 3 as well, so either record would satisfy the lookup and only the pointer
    // shows which one the map holds.
    later->IntelligentBit = 63;
    ktChannelAlarm::enterRecords({later});
    QCOMPARE(ktChannelAlarm::linkageFor(channel, 10), later);
}

void tst_KTChannelAlarm::defaultRowsOfANewChannel()
{
    const QList<qulonglong> channels{nextChannelId(), nextChannelId()};
    int written = 0;
    // Starts as true so that the check below passes only if the worker really ran and found the
    // map without the record.
    bool inMapOnTheWorker = true;
    bool committed = false;
    // sendSql runs the function on the database thread and returns when it is done, which is why
    // locals can be captured by reference.
    QVERIFY(AlarmLogDb::alarm()->sendSql([&](ktDataBase *db) {
        // The transaction belongs to the caller here, so the rows of both channels are committed
        // together. BEGIN IMMEDIATE takes SQLite's write lock at once instead of at the first
        // insert.
        const bool begun = db->exec(QStringLiteral("BEGIN IMMEDIATE"));
        written = KTChannelAlarmConfigTable::insertDefaults(db, channels);
        committed = begun && db->exec(QStringLiteral("COMMIT"));
        // The GUI thread waits in sendSql: the map can be read safely here.
        inMapOnTheWorker = record(channels.first(), 0) != nullptr;
    }));
    QVERIFY(committed);
    // Six default rows for each of the two channels.
    QCOMPARE(written, 12);
    QVERIFY(!inMapOnTheWorker);
    QVERIFY(record(channels.first(), 0) == nullptr); // handed over, not yet taken
    // This macro runs the event loop while it waits, and that lets the queued records enter the
    // map. It waits for type 17 of the second channel, the last row written.
    QTRY_VERIFY(record(channels.last(), 17) != nullptr);

    for (qulonglong channel : channels) {
        const QStringList types = AlarmLogDb::column(
            QStringLiteral("SELECT AlarmType FROM TChannelAlarmConfig WHERE ChannelID = %1 ORDER BY ID").arg(channel));
        // Ordering by ID shows the order of insertion, in which type 8 comes before type 4.
        QCOMPARE(types, (QStringList{"0", "1", "2", "8", "4", "17"}));
        for (int type : {0, 1, 2, 8, 4, 17}) {
            KTChannelAlarmConfig *config = record(channel, type);
            QVERIFY(config != nullptr);
            // The record was made on the database thread but has to belong to the GUI thread,
            // where it is looked up and edited.
            QCOMPARE(config->thread(), QThread::currentThread());
            QCOMPARE(storedRow(channel, type), QStringList{type == 17 ? "0 0 0 1 0" : "0 0 0 0 0"});
            // The record in memory carries the ID its row got in the database.
            QCOMPARE(QString::number(config->ID),
                     AlarmLogDb::column(QStringLiteral("SELECT ID FROM TChannelAlarmConfig WHERE ChannelID = %1 "
                                                       "AND AlarmType = %2")
                                            .arg(channel)
                                            .arg(type))
                         .value(0));
            QCOMPARE(config->TriggerSound, type == 17);
            QVERIFY(!config->TriggerCapture && !config->TriggerRecord && !config->TriggerPopup);
            QCOMPARE(config->IntelligentBit, 0);
            // A default record equals its row, so it must not be flagged and the next save has
            // nothing to write for it.
            QCOMPARE(config->modified, 0u);
        }
    }
    // The offline default plays the sound, and nothing else of a new channel is linked.
    QCOMPARE(ktChannelAlarm::linkageFor(channels.first(), 17)->TriggerSound, true);
    // Type 11 looks into the record of type 4, which exists by now but has IntelligentBit 0.
    QVERIFY(ktChannelAlarm::linkageFor(channels.first(), 11) == nullptr);
}

void tst_KTChannelAlarm::loadEntersRowsOnTheGuiThread()
{
    const quint64 channel = nextChannelId();
    const QString insert = QStringLiteral("INSERT INTO TChannelAlarmConfig(ChannelID, TriggerCapture, TriggerRecord, "
                                          "TriggerPopup, TriggerSound, AlarmType, IntelligentBit) "
                                          "VALUES(?, ?, ?, ?, ?, ?, ?)");
    // The values follow the column list above: capture 5, record 0, popup 1, sound 0, type 0, bits
    // 0. The 5 checks that a value other than 0 or 1 is read as on.
    QVERIFY(AlarmLogDb::run(insert, {channel, 5, 0, 1, 0, 0, 0}));
    QVERIFY(AlarmLogDb::run(insert, {channel, 0, 0, 0, 0, 4, 63}));
    // The same key again: the row read last wins.
    QVERIFY(AlarmLogDb::run(insert, {channel, 0, 1, 0, 1, 4, 16}));

    bool completeAtTheEnd = false;
    // Looks at the map at the moment the signal arrives, so it proves that the records are entered
    // before the end of the load is announced. A check made after the wait could not show that
    // order.
    connect(m_store->table(), &KTChannelAlarmConfigTable::dbNotifySub, this,
            [&] { completeAtTheEnd = record(channel, 0) != nullptr && record(channel, 4) != nullptr; });
    QSignalSpy loaded(m_store->table(), &KTChannelAlarmConfigTable::dbNotifySub);
    m_store->loadConfigs();
    bool inMapOnTheWorker = true;
    // Queued after the load: the load has ended when this runs.
    QVERIFY(AlarmLogDb::alarm()->sendSql([&](ktDataBase *) { inMapOnTheWorker = record(channel, 0) != nullptr; }));
    QVERIFY(!inMapOnTheWorker);
    // The rows have been read by now, but this thread has not run its event loop since, so they
    // are still waiting to be entered.
    QVERIFY(record(channel, 0) == nullptr);
    QVERIFY(loaded.wait());
    QCOMPARE(loaded.first().first().toBool(), true);
    QVERIFY(completeAtTheEnd);

    KTChannelAlarmConfig *motion = record(channel, 0);
    QCOMPARE(motion->thread(), QThread::currentThread());
    QVERIFY(motion->TriggerCapture); // 5 reads as on
    QVERIFY(!motion->TriggerRecord);
    QVERIFY(motion->TriggerPopup);
    QVERIFY(!motion->TriggerSound);
    QCOMPARE(motion->modified, 0u);
    KTChannelAlarmConfig *intelligent = record(channel, 4);
    // 16 comes from the second row of the key, which replaced the 63 of the first. It is bit 4, so
    // type 11 finds this record below.
    QCOMPARE(intelligent->IntelligentBit, 16);
    QVERIFY(intelligent->TriggerRecord && intelligent->TriggerSound);
    QCOMPARE(ktChannelAlarm::linkageFor(channel, 11), intelligent);
}

// A save with nothing to write still reports success with text 720; only a failed write shows text
// 721.
void tst_KTChannelAlarm::save_data()
{
    QTest::addColumn<bool>("modify");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<int>("notice");
    QTest::newRow("nothing modified") << false << false << 720;
    QTest::newRow("a modified record") << true << false << 720;
    QTest::newRow("a read-only database") << true << true << 721;
}

void tst_KTChannelAlarm::save()
{
    QFETCH(bool, modify);
    QFETCH(bool, readOnly);
    QFETCH(int, notice);
    const quint64 channel = nextChannelId();
    QVERIFY(AlarmLogDb::alarm()->sendSql(
        [&](ktDataBase *db) { KTChannelAlarmConfigTable::insertDefaults(db, {channel}); }));
    // The default records reach the map through the event loop, so the record can be edited only
    // after this wait.
    QTRY_VERIFY(record(channel, 1) != nullptr);
    KTChannelAlarmConfig *input = record(channel, 1);
    if (modify) {
        input->TriggerCapture = true;
        input->TriggerPopup = true;
        input->modified = 1;
    }
    // query_only makes SQLite refuse writes on the connection, which fails the save without
    // touching file permissions. It comes after the defaults are inserted, as that insert would be
    // refused too.
    if (readOnly)
        QVERIFY(AlarmLogDb::run(QStringLiteral("PRAGMA query_only = ON"), {}));

    // Both spies are in place before the save is asked for, so no signal can be missed.
    QSignalSpy stopped(m_store.get(), &ktChannelAlarm::StopWaitreq);
    QSignalSpy saved(m_store->table(), &KTChannelAlarmConfigTable::dbNotifyMain);
    m_store->saveConfigs();
    QVERIFY(saved.wait());
    QCOMPARE(saved.first().first().toBool(), !readOnly);
    // The end of waiting is signalled exactly once, after a failed save as well as after a good
    // one.
    QCOMPARE(stopped.count(), 1);
    QCOMPARE(shownNotice(), LanguageTable::text(notice));
    // The flag is cleared only by a save that reached the database.
    QCOMPARE(input->modified != 0, readOnly);
    // Capture and popup were switched on, so a written row reads "1 0 1 0 0"; a refused save
    // leaves the default row as it was.
    QCOMPARE(storedRow(channel, 1), QStringList{modify && !readOnly ? "1 0 1 0 0" : "0 0 0 0 0"});
    // The memory keeps the values a failed save could not write.
    QCOMPARE(input->TriggerCapture, modify);

    if (readOnly) {
        // The flag stays, so the next save writes the record again.
        QVERIFY(AlarmLogDb::run(QStringLiteral("PRAGMA query_only = OFF"), {}));
        m_store->saveConfigs();
        QVERIFY(saved.wait());
        // The spy still holds the failed save's signal as its first entry, so the second result is
        // the last one.
        QCOMPARE(saved.last().first().toBool(), true);
        QCOMPARE(shownNotice(), LanguageTable::text(720));
        QCOMPARE(input->modified, 0u);
        QCOMPARE(storedRow(channel, 1), QStringList{"1 0 1 0 0"});
    }
}

void tst_KTChannelAlarm::changeAfterQueuedSaveStaysFlagged()
{
    const quint64 channel = nextChannelId();
    QVERIFY(AlarmLogDb::alarm()->sendSql(
        [&](ktDataBase *db) { KTChannelAlarmConfigTable::insertDefaults(db, {channel}); }));
    QTRY_VERIFY(record(channel, 8) != nullptr);
    KTChannelAlarmConfig *pir = record(channel, 8);
    pir->TriggerRecord = true;
    pir->modified = 1;
    QSignalSpy saved(m_store->table(), &KTChannelAlarmConfigTable::dbNotifyMain);
    m_store->saveConfigs();
    // The save writes the values of the moment it was asked for.
    pir->TriggerSound = true;
    QVERIFY(saved.wait());
    QCOMPARE(storedRow(channel, 8), QStringList{"0 1 0 0 0"});
    // The case does not set the flag again after switching the sound on, so the store has to keep
    // it by itself when a record has changed since its values were taken. Clearing it here would
    // lose the sound, because the next save would skip the record.
    QCOMPARE(pir->modified, 1u);
    m_store->saveConfigs();
    QVERIFY(saved.wait());
    // The second save writes the sound that the first one did not include, and now the flag goes.
    QCOMPARE(storedRow(channel, 8), QStringList{"0 1 0 1 0"});
    QCOMPARE(pir->modified, 0u);
}

QTEST_MAIN(tst_KTChannelAlarm)
#include "tst_ktchannelalarm.moc"
