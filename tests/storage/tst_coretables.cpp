/*
 * Exercises the group, channel and device tables on a fresh copy of the template database, which
 * init opens under the name "base" and cleanup closes. Calls that name a receiver answer with a
 * QDataBaseEvent: its type tells the table (1030 devices, 1031 groups, 1032 channels), its kind
 * the operation (1 update, 2 delete, 3 load, 4 add) and ok the outcome. m_sink collects these
 * events, and next() waits for one before a test looks at results that a queued task fills in. The
 * stored rows are then read directly with column and count, so a wrong report and a wrong table
 * both show. Failures are provoked with SQL triggers and constraints.
 */
#include "app/devicesessionservices.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupchtable.h"
#include "model/ktgroupdata.h"
#include "model/ktgrouptable.h"
#include "services/ktequipmenttable.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/passwordcipher.h"
#include "storage/qdatabaseevent.h"
#include "storage/sqlcipher/sqlcipherdriver.h"

#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include "support/basequeries.h"
#include "support/testtimescale.h"

namespace CoreTablesTest {

// Counts the completion events of one type delivered to any object while it lives.
class CompletionWatch : public QObject
{
public:
    // A filter on the application object sees an event before its receiver does, whichever object
    // of the main thread that is. qApp must therefore exist before a watch is created.
    explicit CompletionWatch(int type) : m_type(type) { qApp->installEventFilter(this); }
    ~CompletionWatch() override { qApp->removeEventFilter(this); }

    // Read directly by the tests; it starts at zero for each watch and is not reset.
    int delivered = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The event is counted and passed on, so a watch does not take completions away from their
        // receivers.
        if (static_cast<int>(event->type()) == m_type)
            ++delivered;
        return QObject::eventFilter(watched, event);
    }

private:
    int m_type;
};

// A receiver that keeps completions in order of arrival until a test asks for them. Events of
// another type stay in the list while next() looks for its own.
class EventSink : public QObject
{
public:
    // Holds copies, because Qt deletes a posted event once it has been delivered.
    QList<QDataBaseEvent> events;

    // Waits for the next completion event of the type.
    QDataBaseEvent next(int type)
    {
        // A time-out leaves ok at -1, which every caller's comparison catches.
        QDataBaseEvent found(0, 0, -1);
        // qWaitFor runs the event loop between its polls, and that is what lets posted completions
        // arrive; a plain sleep would block them.
        if (!QTest::qWaitFor([&] { return takeFirst(type, &found); }, TestTimeScale::ms(10000)))
            qWarning("no completion event of type %d", type);
        return found;
    }

protected:
    // Qt calls customEvent for types from QEvent::User (1000) upwards, which includes 1030 to
    // 1032. The cast relies on nothing but QDataBaseEvent objects being posted to this sink in
    // that range.
    void customEvent(QEvent *event) override { events << *static_cast<QDataBaseEvent *>(event); }

private:
    // Removes the oldest event of the type, so each call of next() answers for one completion and
    // a second call waits for a further one.
    bool takeFirst(int type, QDataBaseEvent *out)
    {
        for (int i = 0; i < events.size(); ++i) {
            if (events.at(i).eventType() == type) {
                *out = events.takeAt(i);
                return true;
            }
        }
        return false;
    }
};

} // namespace CoreTablesTest

namespace {

using BaseQueries::base;
using BaseQueries::column;
using BaseQueries::run;

// The where argument is a whole clause including the word WHERE. Both arguments go into the SQL
// unescaped, so they must be literals or numbers made by the test.
int count(const QString &table, const QString &where = QString())
{
    const QVariantList values =
        column(QStringLiteral("SELECT COUNT(*) FROM %1 %2").arg(table, where));
    // A query without a result row gives -1, so a failed statement is not mistaken for an empty
    // table.
    return values.isEmpty() ? -1 : values.first().toInt();
}

void upgradeSchemas()
{
    // The query is created inside the task, on the connection the task receives, because a Qt
    // database connection may only be used in the thread that opened it.
    base()->sendSql([](ktDataBase *db) {
        QSqlQuery query(db->db);
        KTEquipmentTable::upgradeSchema(&query);
        ktgroupTable::repairGrpObjTable(&query);
    });
}

// The device is created on the heap and goes into a PendingDevice in the tests below, which free
// it through freeEntry.
DeviceIteminfo *newDevice(const QString &name, const QString &user, const QString &password)
{
    auto *device = new DeviceIteminfo(false, nullptr);
    device->Name = name;
    device->Address = QStringLiteral("127.0.0.1");
    device->Port = 9000;
    device->User = user;
    device->Password = password;
    device->ChannelNum = 2;
    return device;
}

// Builds an entry with the ids not yet assigned: addDevices is expected to fill in those of the
// device, group and channels and to link them to each other.
PendingDevice pendingDevice(DeviceIteminfo *device, int channels)
{
    PendingDevice entry;
    entry.device = device;
    entry.group = new ktGroupData(nullptr);
    entry.group->setName(device->Name);
    // Group 1 is the template's top group, so the device's group hangs directly below it.
    entry.group->m_parentId = 1;
    for (int i = 0; i < channels; ++i) {
        auto *channel = new ktChannelData(nullptr);
        channel->setName(QStringLiteral("CH%1").arg(i + 1));
        // Numbers count from 0 and names from 1: with two channels, CH1 has number 0 and CH2
        // number 1.
        channel->m_channelNo = static_cast<qulonglong>(i);
        entry.channels << channel;
    }
    return entry;
}

// Frees the three kinds of object an entry refers to but leaves its pointers as they are, so the
// entry must not be used afterwards.
void freeEntry(PendingDevice &entry)
{
    qDeleteAll(entry.channels);
    delete entry.group;
    delete entry.device;
}

} // namespace

// init and cleanup run around each test function and around each data row, so a row never sees the
// changes of the one before.
class tst_CoreTables : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void customGroupRepair_data();
    void customGroupRepair();
    void groupTypeColumnAdded();
    void groupsStoreAndLoad();
    void groupsLoadWithoutReceiver();
    void deleteGroupsReportsFailure();
    void channelsStoreAndLoad();
    void addChannelsReportsEachFailure();
    void emptyChannelListsReportSuccess();
    void failedCommitIsReported();
    void deviceMigrationsIdempotent();
    void deviceMigrationAddsOnlyMissingColumn_data();
    void deviceMigrationAddsOnlyMissingColumn();
    void devicesAddLoadUpdateDelete();
    void loadedVendorTextFollowsFactoryType_data();
    void loadedVendorTextFollowsFactoryType();
    void deviceCredentialsStoredScrambled();
    void overlongCredentialRefused_data();
    void overlongCredentialRefused();
    void failedAddLeavesNoOrphans();
    void failedUpdateIsReported();
    void receiverGoneBeforeItsTaskRanGetsNothing();
    void deleteReportsChannelFailure();
    void injectionNamesStoredLiterally();
    void sessionGrantsItsStoredChannels();

private:
    // Holds one database file per test function and is deleted with the test object.
    QTemporaryDir m_dir;
    // Shared by the tests, which is why both init and cleanup empty its list.
    CoreTablesTest::EventSink m_sink;
};

void tst_CoreTables::initTestCase()
{
    registerSqlCipherDriver();
    // loadedVendorTextFollowsFactoryType compares against these texts, so the table has to be
    // loaded before the first device is read.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR")
                        + QStringLiteral("/resources/Language/ENU.xml"));
    QVERIFY(m_dir.isValid());
}

void tst_CoreTables::init()
{
    const QString templ = qEnvironmentVariable("ZELVO_BIN_DIR") + QStringLiteral("/sqldatabase/base.db");
    QVERIFY2(QFile::exists(templ), qPrintable(templ));
    // The rows of one data test share this name, so each starts again from the template on the
    // same path, after cleanup has closed the database of the row before.
    const QString path = m_dir.filePath(QStringLiteral("%1.db").arg(QTest::currentTestFunction()));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), path));
    m_sink.events.clear();
}

void tst_CoreTables::cleanup()
{
    // Closing comes first, then the queue is emptied: calls waiting at the application object are
    // run, then what is waiting for m_sink. In this order a completion that such a call passes on
    // to m_sink is still caught before the list is cleared, and cannot answer a next() of the
    // following test.
    DataBaseWrap::closeDataBase(QStringLiteral("base"));
    // Completions reach their receivers through the application's queue.
    QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
    QCoreApplication::sendPostedEvents(&m_sink);
    m_sink.events.clear();
}

void tst_CoreTables::customGroupRepair_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::newRow("template with row 2") << QStringList();
    // Without its sequence entry the table goes on from its highest key, 1, so even an insert that
    // names no ID would get 2.
    QTest::newRow("row 2 missing, 2 is the next id")
        << QStringList{QStringLiteral("DELETE FROM TGroup WHERE ID = 2"),
                       QStringLiteral("DELETE FROM sqlite_sequence WHERE name = 'TGroup'")};
    // Row 7 has moved the sequence on, so an insert that names no ID would get 8. The repair has
    // to ask for ID 2 itself.
    QTest::newRow("row 2 missing, later rows exist")
        << QStringList{QStringLiteral("INSERT INTO TGroup(ID,Name,GroupType) VALUES(7,'dev',1)"),
                       QStringLiteral("DELETE FROM TGroup WHERE ID = 2")};
    // The repair must recognise the row by something other than its name and leave the user's text
    // alone.
    QTest::newRow("row 2 renamed by the user")
        << QStringList{QStringLiteral("UPDATE TGroup SET Name = 'mine' WHERE ID = 2")};
}

void tst_CoreTables::customGroupRepair()
{
    QFETCH(QStringList, before);
    for (const QString &sql : before)
        QVERIFY2(run(sql), qPrintable(sql));
    // Empty in the rows that delete group 2. The end of the test then expects the default name;
    // otherwise it expects the name found here.
    const QVariantList namesBefore = column(QStringLiteral("SELECT Name FROM TGroup WHERE ID = 2"));

    // Every start runs the repair; two starts must leave the same table.
    upgradeSchemas();
    upgradeSchemas();

    QCOMPARE(count(QStringLiteral("TGroup"), QStringLiteral("WHERE ID = 2")), 1);
    // Counting by type as well as by ID catches a repair that adds a second custom group under
    // another key, on the first start or on the second.
    QCOMPARE(count(QStringLiteral("TGroup"), QStringLiteral("WHERE GroupType = 2")), 1);
    const QVariantList namesAfter = column(QStringLiteral("SELECT Name FROM TGroup WHERE ID = 2"));
    if (!namesBefore.isEmpty())
        QCOMPARE(namesAfter, namesBefore);
    else
        QCOMPARE(namesAfter, QVariantList{QStringLiteral("customgroup")});
}

void tst_CoreTables::groupTypeColumnAdded()
{
    QVERIFY(run(QStringLiteral("DROP TABLE TGroup")));
    // The table as it was without GroupType and without row 2. The upgrade must add the column,
    // give the existing root type 1 and create row 2 with type 2, which makes the expected list 1,
    // 2.
    QVERIFY(run(QStringLiteral("CREATE TABLE TGroup(ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT, parentID INTEGER)")));
    QVERIFY(run(QStringLiteral("INSERT INTO TGroup(ID,Name,parentID) VALUES(1,'root',0)")));
    upgradeSchemas();
    upgradeSchemas();
    QCOMPARE(column(QStringLiteral("SELECT GroupType FROM TGroup ORDER BY ID")), (QVariantList{1, 2}));
}

void tst_CoreTables::groupsStoreAndLoad()
{
    ktGroupData group;
    group.setName(QStringLiteral("Lobby"));
    group.m_parentId = 1;
    group.m_groupType = 2;
    QVERIFY(ktgroupTable(nullptr).insertGroup(&group));
    // insertGroup writes the new key back into the object. The template already uses 1 and 2, so a
    // real key is larger.
    QVERIFY(group.m_id > 2);

    group.setName(QStringLiteral("Hall"));
    QCOMPARE(ktgroupTable(nullptr).updateGroup(&group), 1);

    QMap<qulonglong, ktGroupData *> groups;
    ktgroupTable(nullptr).loadGroups(&groups, &m_sink);
    // The load fills the map from a task, so the map must stay alive and may be read only after
    // this event has arrived.
    const QDataBaseEvent loaded = m_sink.next(1031);
    QCOMPARE(loaded.kind(), 3);
    QCOMPARE(loaded.ok(), 1);
    QVERIFY(groups.contains(group.m_id));
    ktGroupData *copy = groups.value(group.m_id);
    QCOMPARE(copy->name(), QStringLiteral("Hall"));
    QCOMPARE(copy->m_parentId, qulonglong(1));
    QCOMPARE(copy->m_groupType, 2);
    // The objects are created during the load but must belong to the thread that uses and deletes
    // them, as Qt requires for QObjects.
    QCOMPARE(copy->thread(), QThread::currentThread());
    // The loaded objects belong to the caller, who has to delete them; the map holds bare
    // pointers.
    qDeleteAll(groups);

    QVERIFY(ktgroupTable(nullptr).deleteGroup(group.m_id));
    QCOMPARE(count(QStringLiteral("TGroup"), QStringLiteral("WHERE ID = %1").arg(group.m_id)), 0);
}

void tst_CoreTables::groupsLoadWithoutReceiver()
{
    // Watches every group-table completion that reaches any object of the process.
    CoreTablesTest::CompletionWatch watch(ktgroupTable::EventType);
    QMap<qulonglong, ktGroupData *> groups;
    ktgroupTable(nullptr).loadGroups(&groups, nullptr);
    // Tasks run in order: once a later one has run, the load has filled the map.
    QCOMPARE(column(QStringLiteral("SELECT COUNT(*) FROM TGroup")), QVariantList{2});
    // Also guards the lines below, which use the value for key 2 without testing the pointer.
    QCOMPARE(groups.keys(), (QList<qulonglong>{1, 2}));
    QCOMPARE(groups.value(2)->name(), QStringLiteral("customgroup"));
    QCOMPARE(groups.value(2)->m_groupType, 2);
    // Delivers what is still waiting in the queue, so that a count of 0 means no event was posted
    // and not that one had yet to arrive.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(watch.delivered, 0);

    // The same watch sees a load that names a receiver.
    QMap<qulonglong, ktGroupData *> again;
    ktgroupTable(nullptr).loadGroups(&again, &m_sink);
    // This half is the control: without it, a watch that counted nothing at all would pass the
    // test above.
    QCOMPARE(m_sink.next(ktgroupTable::EventType).ok(), 1);
    QCOMPARE(watch.delivered, 1);
    qDeleteAll(groups);
    qDeleteAll(again);
}

void tst_CoreTables::deleteGroupsReportsFailure()
{
    QVERIFY(run(QStringLiteral("INSERT INTO TGroup(ID,Name) VALUES(10,'a'),(11,'b'),(12,'c')")));
    // Refuses row 11 alone, the middle one of three. Rows 10 and 12 must still go, so one failure
    // neither stops the loop nor undoes the other deletes, yet the result has to be false.
    QVERIFY(run(QStringLiteral("CREATE TRIGGER keep11 BEFORE DELETE ON TGroup WHEN old.ID = 11 "
                               "BEGIN SELECT RAISE(ABORT, 'kept'); END")));
    bool ok = true;
    // ok is captured by reference and read on the next line, which relies on sendSql returning
    // after the task has run. The task's own database is passed along, so deleteGroups works
    // directly on it.
    base()->sendSql([&](ktDataBase *db) { ok = ktgroupTable(nullptr).deleteGroups({10, 11, 12}, db); });
    QVERIFY(!ok);
    QCOMPARE(column(QStringLiteral("SELECT ID FROM TGroup WHERE ID >= 10")), QVariantList{11});
    // ok is still false from the call before, so the check below passes only if an empty list
    // really returns true.
    base()->sendSql([&](ktDataBase *db) { ok = ktgroupTable(nullptr).deleteGroups({}, db); });
    QVERIFY(ok);
}

void tst_CoreTables::channelsStoreAndLoad()
{
    ktChannelData channel;
    channel.setName(QStringLiteral("Gate"));
    channel.m_groupId = 2;
    channel.m_deviceId = 5;
    channel.m_channelNo = 3;
    channel.m_streamType = 1;
    channel.m_domeFlag = 1;
    QVERIFY(ktgroupChTable(nullptr).insertChannel(&channel));
    // The key is written back into the object; the update, the lookup in the loaded map and the
    // delete below all depend on it.
    QVERIFY(channel.m_id != 0);

    // Changed after the insert, so the 2 expected from the load can come only from the update.
    channel.m_streamType = 2;
    QCOMPARE(ktgroupChTable(nullptr).updateChannel(&channel), 1);

    QMap<qulonglong, ktChannelData *> channels;
    ktgroupChTable(nullptr).loadChannels(&channels, &m_sink);
    const QDataBaseEvent loaded = m_sink.next(1032);
    QCOMPARE(loaded.kind(), 3);
    QCOMPARE(loaded.ok(), 1);
    ktChannelData *copy = channels.value(channel.m_id);
    // value() gives a null pointer for an absent key, so this check has to come before copy is
    // used.
    QVERIFY(copy != nullptr);
    QCOMPARE(copy->name(), QStringLiteral("Gate"));
    QCOMPARE(copy->m_deviceId, qulonglong(5));
    QCOMPARE(copy->m_channelNo, qulonglong(3));
    QCOMPARE(copy->m_streamType, qulonglong(2));
    QCOMPARE(copy->m_domeFlag, 1);
    QCOMPARE(copy->thread(), QThread::currentThread());
    qDeleteAll(channels);

    ktgroupChTable(nullptr).deleteChannels({channel.m_id}, &m_sink);
    const QDataBaseEvent deleted = m_sink.next(1032);
    QCOMPARE(deleted.kind(), 2);
    QCOMPARE(deleted.ok(), 1);
    QCOMPARE(count(QStringLiteral("TGroupChannel")), 0);
}

void tst_CoreTables::addChannelsReportsEachFailure()
{
    // The refused channel stands between two good ones, which shows that the list is worked
    // through to its end after a failure.
    QVERIFY(run(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON TGroupChannel WHEN new.Name = 'bad' "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    QList<ktChannelData *> channels;
    for (const char *name : {"first", "bad", "third"}) {
        auto *channel = new ktChannelData(nullptr);
        channel->setName(QLatin1String(name));
        channel->m_groupId = 42;
        channels << channel;
    }
    ktgroupChTable(nullptr).addChannels(channels, &m_sink);
    const QDataBaseEvent added = m_sink.next(1032);
    QCOMPARE(added.kind(), 4);
    QCOMPARE(added.ok(), 0);
    // The text carries the group id the channels share, so a receiver can tell which group the
    // result is for.
    QCOMPARE(added.text(), QStringLiteral("42"));
    QVERIFY(channels.at(0)->m_id != 0);
    // An id of 0 marks the channel that was not stored. Together with the ids of its neighbours it
    // shows the caller which entries failed, which the single ok value cannot.
    QCOMPARE(channels.at(1)->m_id, qulonglong(0));
    QVERIFY(channels.at(2)->m_id != 0);
    QCOMPARE(count(QStringLiteral("TGroupChannel")), 2);
    qDeleteAll(channels);
}

void tst_CoreTables::failedCommitIsReported()
{
    // Every row is accepted, but a deferred constraint refuses the COMMIT:
    // nothing is stored, and the completion event must say so.
    QVERIFY(run(QStringLiteral("CREATE TABLE TCommitCheck(GroupID INTEGER REFERENCES TGroup(ID) "
                               "DEFERRABLE INITIALLY DEFERRED)")));
    // Each inserted channel also adds a reference to group 999999, which does not exist. Because
    // the constraint is deferred, SQLite objects at COMMIT and not at the insert. This needs
    // foreign key checks to be switched on for the connection; with them off the commit would go
    // through and the test would fail.
    QVERIFY(run(QStringLiteral("CREATE TRIGGER commitCheck AFTER INSERT ON TGroupChannel "
                               "BEGIN INSERT INTO TCommitCheck(GroupID) VALUES (999999); END")));
    auto *channel = new ktChannelData(nullptr);
    channel->setName(QStringLiteral("lost"));
    channel->m_groupId = 2;
    ktgroupChTable(nullptr).addChannels({channel}, &m_sink);
    const QDataBaseEvent added = m_sink.next(1032);
    QCOMPARE(added.kind(), 4);
    QCOMPARE(added.ok(), 0);
    QCOMPARE(count(QStringLiteral("TGroupChannel")), 0);
    delete channel;
}

void tst_CoreTables::emptyChannelListsReportSuccess()
{
    // An empty list still has to produce a completion, or a receiver waiting for one would wait
    // for good. Here that would show as a time-out with ok at -1.
    ktgroupChTable(nullptr).addChannels({}, &m_sink);
    QDataBaseEvent event = m_sink.next(1032);
    QCOMPARE(event.kind(), 4);
    QCOMPARE(event.ok(), 1);
    // There is no channel to take a group id from, so the text is empty.
    QVERIFY(event.text().isEmpty());
    ktgroupChTable(nullptr).updateChannels({}, &m_sink);
    event = m_sink.next(1032);
    QCOMPARE(event.kind(), 1);
    QCOMPARE(event.ok(), 1);
    ktgroupChTable(nullptr).deleteChannels(QList<qulonglong>(), &m_sink);
    event = m_sink.next(1032);
    QCOMPARE(event.kind(), 2);
    QCOMPARE(event.ok(), 1);
}

void tst_CoreTables::deviceMigrationsIdempotent()
{
    // The row exists before the upgrade, so the values checked next are the ones the migration
    // gives to existing devices.
    QVERIFY(run(QStringLiteral("INSERT INTO TDevice(Name) VALUES('old')")));
    upgradeSchemas();
    QCOMPARE(column(QStringLiteral("SELECT AnalogNum FROM TDevice")), QVariantList{0});
    QCOMPARE(column(QStringLiteral("SELECT WebPort FROM TDevice")), QVariantList{80});
    QCOMPARE(column(QStringLiteral("SELECT MediaPort FROM TDevice")), QVariantList{9000});
    QCOMPARE(column(QStringLiteral("SELECT EnableHttpCheck FROM TDevice")), QVariantList{1});
    // A value set by the user must survive the next start. A migration that filled in its default
    // again would put 80 back.
    QVERIFY(run(QStringLiteral("UPDATE TDevice SET WebPort = 8080")));
    upgradeSchemas();
    QCOMPARE(column(QStringLiteral("SELECT WebPort FROM TDevice")), QVariantList{8080});
}

void tst_CoreTables::deviceMigrationAddsOnlyMissingColumn_data()
{
    QTest::addColumn<QString>("missing");
    // The value the migration must give to existing rows when it adds the column.
    QTest::addColumn<int>("filled");
    QTest::newRow("lacks AnalogNum") << "AnalogNum" << 0;
    QTest::newRow("lacks WebPort") << "WebPort" << 80;
    QTest::newRow("lacks MediaPort") << "MediaPort" << 9000;
    QTest::newRow("lacks EnableHttpCheck") << "EnableHttpCheck" << 1;
}

void tst_CoreTables::deviceMigrationAddsOnlyMissingColumn()
{
    QFETCH(QString, missing);
    QFETCH(int, filled);
    // A table of an earlier version: every later column but one, holding values
    // the user set, in two rows.
    const QStringList later{QStringLiteral("AnalogNum"), QStringLiteral("WebPort"),
                            QStringLiteral("MediaPort"), QStringLiteral("EnableHttpCheck")};
    // Runs parallel to the list of columns above. Each value differs from what the migration fills
    // in (0, 80, 9000, 1), so a column that was overwritten cannot pass by chance.
    const QList<int> kept{4, 8080, 9100, 0};
    QStringList present;
    QStringList values;
    for (int i = 0; i < later.size(); ++i) {
        if (later.at(i) == missing)
            continue;
        present << later.at(i);
        values << QString::number(kept.at(i));
    }
    QVERIFY(run(QStringLiteral("DROP TABLE TDevice")));
    // The join puts INTEGER between the names and the statement adds the last one. With WebPort
    // missing it reads AnalogNum INTEGER, MediaPort INTEGER, EnableHttpCheck INTEGER.
    QVERIFY(run(QStringLiteral("CREATE TABLE TDevice(ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT, %1 INTEGER)")
                    .arg(present.join(QStringLiteral(" INTEGER, ")))));
    for (const char *name : {"a", "b"}) {
        QVERIFY(run(QStringLiteral("INSERT INTO TDevice(Name, %1) VALUES('%2', %3)")
                        .arg(present.join(QLatin1Char(',')), QLatin1String(name), values.join(QLatin1Char(',')))));
    }
    upgradeSchemas();
    // Both rows must have the filled value, so a migration that touched just one row fails.
    QCOMPARE(column(QStringLiteral("SELECT %1 FROM TDevice ORDER BY ID").arg(missing)),
             (QVariantList{filled, filled}));
    for (int i = 0; i < later.size(); ++i) {
        if (later.at(i) == missing)
            continue;
        QCOMPARE(column(QStringLiteral("SELECT %1 FROM TDevice ORDER BY ID").arg(later.at(i))),
                 (QVariantList{kept.at(i), kept.at(i)}));
    }
}

void tst_CoreTables::devicesAddLoadUpdateDelete()
{
    upgradeSchemas();
    // Two accounts and three new channels, two for the first device and one for the second, give
    // the 2 x 3 = 6 rights counted below.
    QVERIFY(run(QStringLiteral("INSERT INTO TUser(Name, Type) VALUES('admin', 0), ('op', 1)")));
    QMap<int, PendingDevice> pending;
    pending.insert(1, pendingDevice(newDevice(QStringLiteral("NVR"), QStringLiteral("admin"),
                                              QStringLiteral("pw1")), 2));
    DeviceIteminfo *p2p = newDevice(QStringLiteral("Cam"), QStringLiteral("admin"), QStringLiteral("pw2"));
    p2p->P2PID = QStringLiteral("ABC123");
    p2p->LoginType = 2;
    pending.insert(2, pendingDevice(p2p, 1));
    KTEquipmentTable(nullptr).addDevices(pending, &m_sink);
    const QDataBaseEvent added = m_sink.next(1030);
    QCOMPARE(added.kind(), 4);
    QCOMPARE(added.ok(), 1);

    // The entry holds pointers, so the ids that addDevices assigned can be read from the test's
    // own objects.
    PendingDevice &nvr = pending[1];
    QVERIFY(nvr.device->ID != 0);
    // GroupID and the group's id have different integer types, hence the cast; the two must name
    // the same new group.
    QCOMPARE(static_cast<qulonglong>(nvr.device->GroupID), nvr.group->m_id);
    for (ktChannelData *channel : qAsConst(nvr.channels)) {
        QVERIFY(channel->m_id != 0);
        QCOMPARE(channel->m_deviceId, nvr.device->ID);
        QCOMPARE(channel->m_groupId, nvr.group->m_id);
    }
    // Every account gets full rights on the three new channels.
    QCOMPARE(count(QStringLiteral("TChannelRight")), 6);
    QCOMPARE(count(QStringLiteral("TChannelRight"), QStringLiteral("WHERE LiveView = 1 AND LocalPlayBack = 1")), 6);
    // A device without a P2P id is stored with NULL, so exactly one of the two rows matches.
    QCOMPARE(count(QStringLiteral("TDevice"), QStringLiteral("WHERE P2PID IS NULL")), 1);
    QCOMPARE(count(QStringLiteral("TDevice"), QStringLiteral("WHERE P2PID = 'ABC123'")), 1);

    QList<DeviceIteminfo *> loaded;
    // The list is filled by a task, so it has to outlive the call and may be read only after the
    // completion event.
    KTEquipmentTable(nullptr).loadDevices(loaded, &m_sink);
    const QDataBaseEvent load = m_sink.next(1030);
    QCOMPARE(load.kind(), 3);
    QCOMPARE(load.ok(), 1);
    QCOMPARE(loaded.size(), 2);
    QCOMPARE(loaded.at(0)->Name, QStringLiteral("NVR"));
    // The password comes back in readable form, although deviceCredentialsStoredScrambled shows
    // that the column holds scrambled text.
    QCOMPARE(loaded.at(0)->Password, QStringLiteral("pw1"));
    QCOMPARE(loaded.at(1)->P2PID, QStringLiteral("ABC123"));
    QVERIFY(loaded.at(1)->m_bHasP2PID);
    QCOMPARE(loaded.at(0)->thread(), QThread::currentThread());

    // An ONVIF device with a P2P id loses it on update; its group is kept.
    DeviceIteminfo *cam = loaded.at(1);
    cam->FactoryType = 3;
    // No group 999 exists. The value stands on the object only, and the stored GroupID checked
    // below must still be that of the group created with the device.
    cam->GroupID = 999;
    KTEquipmentTable(nullptr).updateDeviceAsync(cam, &m_sink);
    const QDataBaseEvent updated = m_sink.next(1030);
    QCOMPARE(updated.kind(), 1);
    QCOMPARE(updated.ok(), 1);
    QVERIFY(cam->P2PID.isEmpty());
    QCOMPARE(column(QStringLiteral("SELECT P2PID FROM TDevice WHERE ID = %1").arg(cam->ID)),
             QVariantList{QString(QLatin1String(""))});
    QCOMPARE(column(QStringLiteral("SELECT GroupID FROM TDevice WHERE ID = %1").arg(cam->ID)),
             QVariantList{static_cast<qlonglong>(pending[2].group->m_id)});

    // The caller names the groups and channels that go with the device. Afterwards the second
    // device and its one channel must be what is left.
    QList<qulonglong> groups{nvr.group->m_id};
    QList<qulonglong> channels{nvr.channels.at(0)->m_id, nvr.channels.at(1)->m_id};
    KTEquipmentTable(nullptr).deleteDevice(nvr.device->ID, groups, channels, &m_sink);
    const QDataBaseEvent deleted = m_sink.next(1030);
    QCOMPARE(deleted.kind(), 2);
    QCOMPARE(deleted.ok(), 1);
    QCOMPARE(count(QStringLiteral("TDevice")), 1);
    QCOMPARE(count(QStringLiteral("TGroupChannel")), 1);

    qDeleteAll(loaded);
    for (PendingDevice &entry : pending)
        freeEntry(entry);
}

void tst_CoreTables::loadedVendorTextFollowsFactoryType_data()
{
    QTest::addColumn<int>("factoryType");
    QTest::addColumn<int>("textId");
    QTest::newRow("maker's SDK") << 0 << 584;
    QTest::newRow("Hikvision") << 1 << 585;
    QTest::newRow("Dahua") << 2 << 586;
    QTest::newRow("ONVIF") << 3 << 587;
    // A type outside 0 to 3 falls back to the text of type 0, while the number itself must come
    // back unchanged.
    QTest::newRow("unknown vendor type") << 9 << 584;
}

void tst_CoreTables::loadedVendorTextFollowsFactoryType()
{
    QFETCH(int, factoryType);
    QFETCH(int, textId);
    upgradeSchemas();
    // The stored text is never shown as read: the vendor type decides.
    QVERIFY(run(QStringLiteral("INSERT INTO TDevice(Name, FactoryType, AgreementType, GroupID) "
                               "VALUES('cam', %1, 'stale vendor', 1)").arg(factoryType)));
    QList<DeviceIteminfo *> loaded;
    KTEquipmentTable(nullptr).loadDevices(loaded, &m_sink);
    QCOMPARE(m_sink.next(1030).ok(), 1);
    QCOMPARE(loaded.size(), 1);
    // An empty text would make the next comparison pass for nothing, for example if the language
    // file had not been loaded.
    QVERIFY(!LanguageTable::text(textId).isEmpty());
    QCOMPARE(loaded.at(0)->AgreementType, LanguageTable::text(textId));
    QCOMPARE(loaded.at(0)->FactoryType, factoryType);
    qDeleteAll(loaded);
}

void tst_CoreTables::deviceCredentialsStoredScrambled()
{
    upgradeSchemas();
    QMap<int, PendingDevice> pending;
    pending.insert(1, pendingDevice(newDevice(QStringLiteral("NVR"), QStringLiteral("admin"),
                                              QStringLiteral("Secret#1")), 0));
    // A device without a password must be stored with NULL, so that it can be told apart from one
    // whose password was scrambled.
    pending.insert(2, pendingDevice(newDevice(QStringLiteral("Open"), QString(), QString()), 0));
    KTEquipmentTable(nullptr).addDevices(pending, &m_sink);
    QCOMPARE(m_sink.next(1030).ok(), 1);
    const QVariantList stored = column(QStringLiteral("SELECT Password FROM TDevice ORDER BY ID"));
    QCOMPARE(stored.size(), 2);
    // Comparing with the cipher's own output pins the stored form; the check after it makes sure
    // that the readable part does not appear in it.
    QCOMPARE(stored.at(0).toString(), encryptPasswordText(QStringLiteral("Secret#1")));
    QVERIFY(!stored.at(0).toString().contains(QStringLiteral("Secret")));
    QVERIFY(stored.at(1).isNull());
    for (PendingDevice &entry : pending)
        freeEntry(entry);
}

void tst_CoreTables::overlongCredentialRefused_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    // Each row has one over-long field and a short other one, so a refusal can be traced to that
    // field.
    QTest::newRow("33-byte password") << "admin" << QString(33, QLatin1Char('p'));
    QTest::newRow("40-byte user name") << QString(40, QLatin1Char('u')) << "pw";
}

void tst_CoreTables::overlongCredentialRefused()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    upgradeSchemas();
    // Counted after the upgrade, which may itself add a group, so that the later difference comes
    // from addDevices alone.
    const int groupsBefore = count(QStringLiteral("TGroup"));
    QMap<int, PendingDevice> pending;
    pending.insert(1, pendingDevice(newDevice(QStringLiteral("ok"), QStringLiteral("admin"),
                                              QStringLiteral("pw")), 1));
    pending.insert(2, pendingDevice(newDevice(QStringLiteral("long"), user, password), 1));
    KTEquipmentTable(nullptr).addDevices(pending, &m_sink);
    const QDataBaseEvent added = m_sink.next(1030);
    QCOMPARE(added.ok(), 0);
    // The good entry is stored; the refused one leaves nothing, not a row with a NULL password.
    QCOMPARE(column(QStringLiteral("SELECT Name FROM TDevice")), QVariantList{QStringLiteral("ok")});
    QCOMPARE(count(QStringLiteral("TDevice"), QStringLiteral("WHERE Password IS NULL")), 0);
    // The good entry brings one group with it. A second one would mean that the refused device had
    // left its group behind.
    QCOMPARE(count(QStringLiteral("TGroup")), groupsBefore + 1);
    QCOMPARE(pending[2].device->ID, qulonglong(0));
    QCOMPARE(pending[2].group->m_id, qulonglong(0));

    // An update to an over-long password is refused too, and says so.
    DeviceIteminfo *stored = pending[1].device;
    stored->Password = QString(33, QLatin1Char('p'));
    // The direct call returns its result in place of an event, 0 for a refusal. The stored
    // password must still be the scrambled "pw".
    QCOMPARE(KTEquipmentTable(nullptr).updateDevice(stored), 0);
    QCOMPARE(column(QStringLiteral("SELECT Password FROM TDevice")),
             QVariantList{encryptPasswordText(QStringLiteral("pw"))});
    for (PendingDevice &entry : pending)
        freeEntry(entry);
}

void tst_CoreTables::failedAddLeavesNoOrphans()
{
    upgradeSchemas();
    // The first device has channels CH1 and CH2 and fails at the second, after its group, its own
    // row and CH1 could already have been written. The second device has just CH1 and is not
    // affected.
    QVERIFY(run(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON TGroupChannel WHEN new.Name = 'CH2' "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    const int groupsBefore = count(QStringLiteral("TGroup"));
    QMap<int, PendingDevice> pending;
    pending.insert(1, pendingDevice(newDevice(QStringLiteral("NVR"), QStringLiteral("admin"),
                                              QStringLiteral("pw")), 2));
    pending.insert(2, pendingDevice(newDevice(QStringLiteral("IPC"), QStringLiteral("admin"),
                                              QStringLiteral("pw")), 1));
    KTEquipmentTable(nullptr).addDevices(pending, &m_sink);
    const QDataBaseEvent added = m_sink.next(1030);
    QCOMPARE(added.kind(), 4);
    QCOMPARE(added.ok(), 0);
    QCOMPARE(column(QStringLiteral("SELECT Name FROM TDevice")), QVariantList{QStringLiteral("IPC")});
    QCOMPARE(count(QStringLiteral("TGroup")), groupsBefore + 1);
    // Both devices have a CH1. A single one left shows that the first device's was taken back
    // along with the rest of its entry.
    QCOMPARE(column(QStringLiteral("SELECT Name FROM TGroupChannel")), QVariantList{QStringLiteral("CH1")});
    // The ids on the objects must return to 0 together with the rows. An id that was kept would
    // point to a row that does not exist, or later to someone else's.
    QCOMPARE(pending[1].device->ID, qulonglong(0));
    QCOMPARE(pending[1].channels.at(0)->m_id, qulonglong(0));
    for (PendingDevice &entry : pending)
        freeEntry(entry);
}

void tst_CoreTables::failedUpdateIsReported()
{
    // Has to run before the trigger exists, since a migration that fills existing rows with an
    // UPDATE would be refused by it.
    upgradeSchemas();
    QVERIFY(run(QStringLiteral("CREATE TRIGGER frozen BEFORE UPDATE ON TDevice "
                               "BEGIN SELECT RAISE(ABORT, 'frozen'); END")));
    QVERIFY(run(QStringLiteral("INSERT INTO TDevice(ID, Name) VALUES(5, 'dev')")));
    // The object lives on the stack while a queued task works with it, so the test has to wait for
    // the completion before returning.
    DeviceIteminfo device(false, nullptr);
    device.ID = 5;
    device.Name = QStringLiteral("renamed");
    KTEquipmentTable(nullptr).updateDeviceAsync(&device, &m_sink);
    const QDataBaseEvent updated = m_sink.next(1030);
    QCOMPARE(updated.kind(), 1);
    QCOMPARE(updated.ok(), 0);
    // The direct call must report the same refusal through its return value as the queued one does
    // through its event.
    QCOMPARE(KTEquipmentTable(nullptr).updateDevice(&device), 0);
    QCOMPARE(column(QStringLiteral("SELECT Name FROM TDevice")), QVariantList{QStringLiteral("dev")});
}

void tst_CoreTables::receiverGoneBeforeItsTaskRanGetsNothing()
{
    // A page closed while its update waits for the database: the update is
    // still stored, its completion goes nowhere, and later receivers get theirs.
    upgradeSchemas();
    QVERIFY(run(QStringLiteral("INSERT INTO TDevice(ID, Name) VALUES(5, 'dev')")));
    QSemaphore gate;
    // The task holds up the queue until the gate opens, so both updates are still waiting when the
    // first receiver is deleted. postSql is needed here, because a call that waited for its task
    // would block for good. The test must not return before release(), as the task would then wait
    // on a semaphore that is gone.
    DataBaseWrap::instance(QStringLiteral("base"))->postSql([&gate](ktDataBase *) { gate.acquire(); });
    DeviceIteminfo device(false, nullptr);
    device.ID = 5;
    device.Name = QStringLiteral("renamed");
    auto *closedPage = new CoreTablesTest::EventSink;
    KTEquipmentTable(nullptr).updateDeviceAsync(&device, closedPage);
    // Deleting the receiver here, with its update still queued, is the case under test: the
    // completion must not be posted to the freed object.
    delete closedPage;
    KTEquipmentTable(nullptr).updateDeviceAsync(&device, &m_sink);
    gate.release();
    // Tasks run in order, so this event also shows that the update of the deleted receiver has
    // been worked off.
    const QDataBaseEvent updated = m_sink.next(1030);
    QCOMPARE(updated.kind(), 1);
    QCOMPARE(updated.ok(), 1);
    QCOMPARE(column(QStringLiteral("SELECT Name FROM TDevice")), QVariantList{QStringLiteral("renamed")});
}

void tst_CoreTables::deleteReportsChannelFailure()
{
    upgradeSchemas();
    QVERIFY(run(QStringLiteral("INSERT INTO TDevice(ID, Name) VALUES(5, 'dev')")));
    QVERIFY(run(QStringLiteral("INSERT INTO TGroup(ID, Name) VALUES(20, 'dev')")));
    QVERIFY(run(QStringLiteral("INSERT INTO TGroupChannel(ID, Name, GroupID, DeviceID) VALUES(30, 'CH1', 20, 5)")));
    // Holds back the channel row alone; deletes in TDevice and TGroup are not touched by this
    // trigger.
    QVERIFY(run(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON TGroupChannel "
                               "BEGIN SELECT RAISE(ABORT, 'kept'); END")));
    QList<qulonglong> groups{20};
    QList<qulonglong> channels{30};
    KTEquipmentTable(nullptr).deleteDevice(5, groups, channels, &m_sink);
    const QDataBaseEvent deleted = m_sink.next(1030);
    QCOMPARE(deleted.kind(), 2);
    // The group delete succeeds after the failed channel delete; the event must
    // still say that the delete did not fully succeed.
    QCOMPARE(deleted.ok(), 0);
}

void tst_CoreTables::injectionNamesStoredLiterally()
{
    // Pasted into an INSERT, the quote and bracket would end the statement early and the DELETE
    // would run as the next one. Bound as a value, the text is just a name.
    const QString name = QStringLiteral("x'); DELETE FROM TGroup; --");
    ktGroupData group;
    group.setName(name);
    QVERIFY(ktgroupTable(nullptr).insertGroup(&group));
    QCOMPARE(column(QStringLiteral("SELECT Name FROM TGroup WHERE ID = %1").arg(group.m_id)),
             QVariantList{name});
    // A DELETE that ran would have emptied the table, so the template's groups still being there
    // shows that it did not.
    QVERIFY(count(QStringLiteral("TGroup")) >= 2);
}

void tst_CoreTables::sessionGrantsItsStoredChannels()
{
    QVERIFY(run(QStringLiteral("INSERT INTO TUser(Name, Type) VALUES('admin', 0), ('op', 1)")));
    // Start-up registers the services a session hands its stored channels to.
    DeviceSessionServices::install();
    // The device is itself the receiver of the completion below. It must therefore stay alive
    // until the rights have been written, which the wait further down ensures.
    DeviceIteminfo device(false, nullptr);
    for (int i = 0; i < 2; ++i) {
        auto *channel = new ktChannelData(&device);
        channel->setName(QStringLiteral("IP_CH%1").arg(i + 1));
        channel->m_groupId = 10;
        device.m_AlarmDbChnList << channel;
    }
    ktgroupChTable(nullptr).addChannels(device.m_AlarmDbChnList, &device);
    // The rights follow only after the completion has been delivered, so the check is repeated
    // while the event loop runs. Two accounts and two channels give 4.
    QTRY_COMPARE(count(QStringLiteral("TChannelRight")), 4);
    // The channels are not read back from the session: no tree takes them
    // here, so the session frees them once they are stored.
    const QVariantList second = column(QStringLiteral("SELECT ID FROM TGroupChannel WHERE Name = 'IP_CH2'"));
    QCOMPARE(second.size(), 1);
    // One row for each account. This shows that the rights are tied to the stored key of the
    // second channel and not all to the first.
    QCOMPARE(count(QStringLiteral("TChannelRight"), QStringLiteral("WHERE GroupChannelID = %1")
                                                        .arg(second.first().toLongLong())),
             2);
}

// Creates the application object that CompletionWatch hooks into and through whose event loop the
// completions are delivered.
QTEST_MAIN(tst_CoreTables)
#include "tst_coretables.moc"
