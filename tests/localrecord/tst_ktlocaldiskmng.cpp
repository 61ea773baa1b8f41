// The disk check: where recording goes when the disk in use fills up, when it
// stops, which recordings it deletes to make room or because they are older
// than the kept days (and which it never touches), and the warning for a
// media folder whose volume runs low. Each check is run directly, as the disk
// worker runs it, over fake volumes and a "Local" database of the test's own.
#include "core/languagetable.h"
#include "localrecord/recording/ktlocaldiskmng.h"
#include "localrecord/recording/ktlocalrecdiskmodel.h"
#include "localrecord/recording/ktlocalrecordfileinfotable.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"

#include "support/basequeries.h"

#include <zelvoos/diskvolumes.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace tstdiskmng {

// "Today" for the index and the disk check.
const QDate today(2024, 3, 20);

// The %1 takes the day table's name. IF NOT EXISTS lets addRow() run this before each insert, so
// the first row of a day creates its table. ID counts up in insert order, which rowPaths() sorts
// by.
const QString createDay = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS %1 (ID INTEGER PRIMARY KEY AUTOINCREMENT, GroupDevId INTEGER, ChannelId INTEGER, "
    "filePath TEXT, SaveTime TEXT, StartTime TEXT, EndTime TEXT, Factory INTEGER, SaveStartTime TEXT)");

// For 10 March 2024 this gives TLocalRecordFileInfo_20240310. The open file test compares the name
// handed to it with this one, so the format has to match the index's own naming.
QString dayTable(const QDate &day)
{
    return QStringLiteral("TLocalRecordFileInfo_") + day.toString(QStringLiteral("yyyyMMdd"));
}

// Usable once initTestCase() has started the "Local" database from its template.
DataBaseWrap *local()
{
    return DataBaseWrap::instance(QStringLiteral("Local"));
}

// A row of a day table; saved null: the file is still being written.
qint64 addRow(const QDate &day, const QString &path, const QDateTime &saved)
{
    // Stays 0 when the insert fails; a stored row has an ID of 1 or more, so a caller can check
    // for id > 0.
    qint64 id = 0;
    // The lambda writes to a local by reference and the result is returned right after, so this
    // helper and the ones below rely on sendSql() having run the lambda by the time it comes back.
    local()->sendSql([&](ktDataBase *db) {
        QSqlQuery query(db->db);
        query.exec(createDay.arg(dayTable(day)));
        query.prepare(QStringLiteral("INSERT INTO %1 (GroupDevId, ChannelId, filePath, SaveTime, StartTime, EndTime, "
                                     "Factory, SaveStartTime) VALUES (1, 2, ?, ?, ?, ?, 0, ?)")
                          .arg(dayTable(day)));
        // The same 01:00 for each row of a day, so rows of one day differ in SaveTime and ID but
        // not in their start, and the start can't decide which one is the oldest.
        const QString start = QDateTime(day, QTime(1, 0)).toString(QStringLiteral("yyyyMMdd hh:mm:ss"));
        // A null QVariant of type String is bound as SQL NULL, which marks the row as unclosed; an
        // empty text would be a value.
        const QVariant savedText =
            saved.isValid() ? QVariant(saved.toString(QStringLiteral("yyyyMMdd hh:mm:ss"))) : QVariant(QVariant::String);
        // The values are bound by position, in the column order of the INSERT. SaveTime and
        // EndTime both get the saved time. An unclosed row has NULL in SaveTime, StartTime and
        // EndTime and carries just SaveStartTime.
        query.addBindValue(path);
        query.addBindValue(savedText);
        query.addBindValue(saved.isValid() ? QVariant(start) : QVariant(QVariant::String));
        query.addBindValue(savedText);
        query.addBindValue(start);
        if (query.exec())
            id = query.lastInsertId().toLongLong();
    });
    return id;
}

// Lists the paths in insert order, not by time. If the day's table is gone the SELECT fails and
// the list is empty, so the cases may call this after a day was dropped.
QStringList rowPaths(const QDate &day)
{
    QStringList paths;
    local()->sendSql([&](ktDataBase *db) {
        QSqlQuery query(db->db);
        if (!query.exec(QStringLiteral("SELECT filePath FROM %1 ORDER BY ID").arg(dayTable(day))))
            return;
        while (query.next())
            paths << query.value(0).toString();
    });
    return paths;
}

// Tells a dropped table from one that is merely empty; rowPaths() returns an empty list for both.
bool tableExists(const QDate &day)
{
    bool exists = false;
    local()->sendSql([&](ktDataBase *db) {
        QSqlQuery query(db->db);
        query.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name=?"));
        query.addBindValue(dayTable(day));
        exists = query.exec() && query.next();
    });
    return exists;
}

void dropDayTables()
{
    local()->sendSql([](ktDataBase *db) {
        QSqlQuery query(db->db);
        // The names are gathered before the first DROP because the same query object runs the
        // drops, and its next exec() discards the result being read.
        QStringList names;
        if (query.exec(QStringLiteral(
                "SELECT name FROM sqlite_master WHERE type='table' AND name LIKE 'TLocalRecordFileInfo_%'"))) {
            while (query.next())
                names << query.value(0).toString();
        }
        for (const QString &name : names)
            query.exec(QStringLiteral("DROP TABLE ") + name);
    });
}

// Creates the missing folders, then writes the 8 bytes of the text. False means that the file
// could not be opened or was not written whole, so a later "file is gone" check can't pass on a
// file that never existed.
bool writeFile(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("ALKTFile") == 8;
}

} // namespace tstdiskmng

class tst_KtLocalDiskMng : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test runs init() and cleanup() around each row of a data-driven case too, so the rows
    // don't inherit files or tables from one another.
    void init();
    void cleanup();
    void inUseFullMovesToTheOtherVolume();
    void allFullWithoutOverwriteStopsOncePerEpisode();
    void overwriteDeletesTheOldestFirst();
    void overwriteDeletesOnlyOwnClosedRecordings_data();
    void overwriteDeletesOnlyOwnClosedRecordings();
    void overwriteKeepsTodaysTable();
    void keptDaysAgeOutOlderRecordings();
    void keptDaysStopRecordingWhenNothingIsOldEnough();
    void lowMediaFolderIsReported_data();
    void lowMediaFolderIsReported();

private:
    QString root(const QString &name) const { return m_dir.filePath(QStringLiteral("volumes/") + name); }
    // The trailing slash is part of the path: the cases compare it as text with the argument of
    // diskPathChange and with currentRecordPath().
    QString recordFolder(const QString &name) const { return root(name) + QStringLiteral("/localRecordFile/"); }
    // A file of the recorder: <record folder>/<yyyyMMdd>/<name>
    QString recording(const QString &volume, const QDate &day, const QString &name) const
    {
        return recordFolder(volume) + day.toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('/') + name;
    }
    // a and b are record volumes; free space in MiB, the reserves are 3072.
    void useVolumes(qint64 freeA, qint64 freeB, qint64 freeMedia = 50000);
    // Status 2 is the disk in use, 1 a checked disk that recording may move to, 0 a disk that is
    // switched off.
    void storeDisks(int statusA, int statusB);
    // As the cases use it: 0 deletes the oldest recordings when space runs out, -1 deletes nothing
    // and stops, and a positive number is the days to keep.
    void setMode(int mode) { getUserSettings()->setValue(QStringLiteral("localRecord/overwriteIndex"), mode); }

    QTemporaryDir m_dir;
    // Both pointers are the process-wide instances, not owned here. Their state outlives a case,
    // which is why init() sets the mode, the volumes and the disk list anew.
    ktLocalRecDiskModel *m_model = nullptr;
    ktLocalDiskMng *m_mng = nullptr;
};

void tst_KtLocalDiskMng::useVolumes(qint64 freeA, qint64 freeB, qint64 freeMedia)
{
    QList<zos::DiskVolume> volumes;
    // The three names are fixed, and a call replaces the whole set of volumes. The media volume is
    // not in the list that storeDisks() writes, so it is no target for recordings.
    const QList<QPair<QString, qint64>> sizes{{"a", freeA}, {"b", freeB}, {"media", freeMedia}};
    for (const auto &size : sizes) {
        zos::DiskVolume volume;
        volume.root = root(size.first);
        // cleanup() removes the folders of a and b, so they are made again here.
        QDir().mkpath(volume.root);
        volume.fsType = QStringLiteral("ext4");
        volume.fakeTotalMiB = 100000;
        // The free space is a fixed number: deleting files in a case does not raise it. A volume
        // set below its reserve stays full until the next useVolumes() call.
        volume.fakeFreeMiB = size.second;
        volumes.append(volume);
    }
    zos::setVolumeOverride(volumes);
}

void tst_KtLocalDiskMng::storeDisks(int statusA, int statusB)
{
    QSettings *settings = getUserSettings();
    // Clears the whole group first, so that no key of an earlier list survives next to the new
    // entries.
    settings->remove(QStringLiteral("LocalRecordSaveMng"));
    settings->beginWriteArray(QStringLiteral("LocalRecordSaveMng"));
    const QList<QPair<QString, int>> disks{{"a", statusA}, {"b", statusB}};
    for (int i = 0; i < disks.size(); ++i) {
        settings->setArrayIndex(i);
        settings->setValue(QStringLiteral("Filepath"), recordFolder(disks.at(i).first));
        settings->setValue(QStringLiteral("status"), disks.at(i).second);
        // The reserve is stored twice, as 3072 MiB and as the text 3.000 in GiB (3 x 1024 = 3072);
        // the two have to agree.
        settings->setValue(QStringLiteral("reservedSize"), 3072);
        settings->setValue(QStringLiteral("retainSize"), QStringLiteral("3.000"));
    }
    settings->endArray();
    // Brings the stored list into the model. The volumes must be set before this, since a stored
    // disk whose volume is missing is dropped on reload.
    m_model->reload();
}

void tst_KtLocalDiskMng::initTestCase()
{
    QVERIFY(m_dir.isValid());
    getAppBaseName() = QStringLiteral("Zelvo Pro");
    deviceLoginMode = 0;
    // Pins the clock to noon of the fixed day, so that ages such as "8 days old" come out the same
    // whenever the test runs.
    KTLocalRecordFileInfoTable::setClock([] { return QDateTime(tstdiskmng::today, QTime(12, 0)); });
    // The driver has to be registered before the database is started from its template.
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Local"), m_dir.filePath(QStringLiteral("Local.db"))));
    // The media folders lie on a volume of their own.
    getUserSettings()->setValue(QStringLiteral("file/picture"), root("media") + QStringLiteral("/picture"));
    getUserSettings()->setValue(QStringLiteral("file/video"), root("media") + QStringLiteral("/video"));
    getUserSettings()->setValue(QStringLiteral("file-device/picture"), root("media") + QStringLiteral("/dpicture"));
    getUserSettings()->setValue(QStringLiteral("file-device/video"), root("media") + QStringLiteral("/dvideo"));
    // Set before the two instances are first fetched, so that whatever they read on creation comes
    // from the fake volumes and not from the machine's own.
    useVolumes(50000, 50000);
    m_model = ktLocalRecDiskModel::instance();
    m_mng = ktLocalDiskMng::instance();
}

void tst_KtLocalDiskMng::init()
{
    setMode(0);
    useVolumes(50000, 50000);
    // Volume a is in use and b stands by. This follows useVolumes() because storeDisks() reloads
    // the model against the volumes.
    storeDisks(2, 1);
    // No check left over from the case before may carry into this one.
    m_mng->checkDisks();
}

void tst_KtLocalDiskMng::cleanup()
{
    // The tables go as well as the files; a row left behind would be a candidate for deletion in
    // the next case.
    tstdiskmng::dropDayTables();
    QDir(root("a")).removeRecursively();
    QDir(root("b")).removeRecursively();
    // The predicate from the "held open" row must not outlive it. A dropped table starts its IDs
    // at 1 again, so the next row, also 10 days old, would match the same table and ID and count
    // as held.
    m_mng->setOpenFileTest({});
}

void tst_KtLocalDiskMng::inUseFullMovesToTheOtherVolume()
{
    // Created after the check in init(), so signals of that check are not counted.
    QSignalSpy pathChange(m_mng, &ktLocalDiskMng::diskPathChange);
    m_mng->checkDisks();
    QCOMPARE(pathChange.count(), 0);

    // Free space equal to the reserve already counts as full: 3072 MiB free against 3072 reserved
    // moves recording to b.
    useVolumes(3072, 50000);
    m_mng->checkDisks();
    QCOMPARE(pathChange.count(), 1);
    QCOMPARE(pathChange.at(0).at(0).toString(), recordFolder("b"));
    // The disk list and the current path are shared with the disk worker and are read under this
    // mutex. It is taken after checkDisks() has returned and is held to the end of the case.
    QMutexLocker lock(&ktLocalDiskMng::diskMutex());
    QCOMPARE(m_mng->currentRecordPath(), recordFolder("b"));
    // The full disk falls back from 2 to 1: it stays checked and can be used again, but hasSpace
    // is 0.
    QCOMPARE(m_model->disks.at(0).status, 1);
    QCOMPARE(m_model->disks.at(0).hasSpace, 0);
    QCOMPARE(m_model->disks.at(1).status, 2);
    // The table learns it when the recorder has moved (it calls syncInUse).
    QCOMPARE(m_model->rows.at(0).inUse, 1);
    // Called with diskMutex still held from above, so syncInUse() has to work for a caller that
    // owns the lock.
    m_model->syncInUse();
    QCOMPARE(m_model->rows.at(0).inUse, 0);
    QCOMPARE(m_model->rows.at(1).inUse, 1);
    QCOMPARE(m_model->currentPath(), recordFolder("b"));
}

void tst_KtLocalDiskMng::allFullWithoutOverwriteStopsOncePerEpisode()
{
    setMode(-1);
    QSignalSpy pathChange(m_mng, &ktLocalDiskMng::diskPathChange);
    // Both volumes are below their 3072 MiB reserve, and mode -1 forbids making room. Three checks
    // in this state give one signal, and its empty path means "stop recording".
    useVolumes(100, 3000);
    for (int check = 0; check < 3; ++check)
        m_mng->checkDisks();
    QCOMPARE(pathChange.count(), 1);
    QCOMPARE(pathChange.at(0).at(0).toString(), QString());
    {
        QMutexLocker lock(&ktLocalDiskMng::diskMutex());
        // Stopping does not clear the current path: a remains the disk in use, so recording can go
        // on there once it has room.
        QCOMPARE(m_mng->currentRecordPath(), recordFolder("a"));
    }

    // Room again ends the episode; full again starts the next one.
    useVolumes(50000, 3000);
    // No signal here: a was still the current path, so nothing moved.
    m_mng->checkDisks();
    QCOMPARE(pathChange.count(), 1);
    useVolumes(100, 3000);
    m_mng->checkDisks();
    m_mng->checkDisks();
    QCOMPARE(pathChange.count(), 2);
    QCOMPARE(pathChange.at(1).at(0).toString(), QString());
}

void tst_KtLocalDiskMng::overwriteDeletesTheOldestFirst()
{
    using namespace tstdiskmng;
    // Volume b has plenty of room but is switched off, so recording can't move there and the check
    // has to delete on a.
    storeDisks(2, 0);
    const QDate day = tstdiskmng::today.addDays(-10);
    const QDateTime saved(day, QTime(2, 0));
    const QString oldest = recording("a", day, "1_Gate_oldest.rf");
    const QString second = recording("a", day, "1_Gate_second.rf");
    const QString third = recording("a", day, "1_Gate_third.rf");
    const QString other = recording("a", day, "other.txt");
    for (const QString &path : {oldest, second, third, other})
        QVERIFY(writeFile(path));
    // Just the oldest recording gets a picture, so the later checks also cover recordings that
    // have none.
    QVERIFY(writeFile(QString(oldest).replace(".rf", ".png")));
    // Inserted out of time order: saved at 02:02, 02:00 and 02:01. Deleting by ID would take
    // "third" first; by SaveTime the order is oldest, second, third.
    addRow(day, third, saved.addSecs(120));
    addRow(day, oldest, saved);
    addRow(day, second, saved.addSecs(60));

    setMode(0);
    // With 1000 MiB free against a reserve of 3072, a stays full whatever is deleted, so each
    // check below has to look for another recording.
    useVolumes(1000, 50000);
    QSignalSpy pathChange(m_mng, &ktLocalDiskMng::diskPathChange);
    m_mng->checkDisks();
    // No channel records: one file a check, the oldest, with its picture.
    QVERIFY(!QFile::exists(oldest));
    QVERIFY(!QFile::exists(QString(oldest).replace(".rf", ".png")));
    // Insert order without the deleted row, hence third before second.
    QCOMPARE(rowPaths(day), (QStringList{third, second}));
    m_mng->checkDisks();
    QVERIFY(!QFile::exists(second));
    QCOMPARE(rowPaths(day), QStringList{third});
    QVERIFY(QFile::exists(third));
    QCOMPARE(pathChange.count(), 0);

    // The last one takes its day with it; a folder that still holds a file stays.
    m_mng->checkDisks();
    QVERIFY(!QFile::exists(third));
    // With its last row gone, the table of a past day is dropped, although other.txt keeps the
    // folder in place.
    QVERIFY(!tableExists(day));
    QVERIFY(QFile::exists(other));
    QCOMPARE(pathChange.count(), 0);

    // Nothing left to delete: recording stops, once.
    m_mng->checkDisks();
    // The second check must stay silent: the signal marks the start of the stop and is not
    // repeated while nothing changes.
    m_mng->checkDisks();
    QCOMPARE(pathChange.count(), 1);
    QCOMPARE(pathChange.at(0).at(0).toString(), QString());
}

void tst_KtLocalDiskMng::overwriteDeletesOnlyOwnClosedRecordings_data()
{
    QTest::addColumn<int>("daysAgo");
    QTest::addColumn<bool>("closed");  // the row has its SaveTime
    QTest::addColumn<bool>("held");    // the recorder holds the file open
    QTest::addColumn<QString>("path"); // below volume a; {day} is the day folder
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<bool>("rowLeft");

    // The date in the file name matches none of the days used here, so the outcome has to come
    // from the row and its day table, not from the name.
    const QString own = QStringLiteral("localRecordFile/{day}/1_Gate_20240101000000.rf");
    QTest::newRow("closed, 10 days old") << 10 << true << false << own << true << false;
    QTest::newRow("closed, today") << 0 << true << false << own << true << false;
    QTest::newRow("closed in MP4") << 10 << true << false
                                   << "localRecordFile/{day}/1_Gate_20240101000000.mp4" << true << false;
    // An unclosed row is spared for today and yesterday (20 and 19 March) and deleted from two
    // days back (18 March), when it counts as left behind.
    QTest::newRow("being written, today") << 0 << false << false << own << false << true;
    QTest::newRow("being written, yesterday") << 1 << false << false << own << false << true;
    QTest::newRow("left unfinished two days ago") << 2 << false << false << own << true << false;
    // Closed and old enough to go; the recorder's hold on the file is the one thing that saves it.
    QTest::newRow("held open by the recorder") << 10 << true << true << own << false << true;
    // Here and in the two rows below the file stays but its row goes, so that an entry the check
    // may not act on doesn't come up again at each check.
    QTest::newRow("outside the record folder") << 10 << true << false << "private/{day}/1_Gate.rf" << false
                                               << false;
    // The path begins with the record folder as text, yet localRecordFile/20240310/../../private
    // resolves to private beside that folder. Comparing prefixes without resolving the ".." would
    // delete the file.
    QTest::newRow("climbing out of the record folder")
        << 10 << true << false << "localRecordFile/{day}/../../private/1_Gate.rf" << false << false;
    QTest::newRow("not a record file") << 10 << true << false << "localRecordFile/{day}/notes.txt" << false
                                       << false;
}

void tst_KtLocalDiskMng::overwriteDeletesOnlyOwnClosedRecordings()
{
    using namespace tstdiskmng;
    QFETCH(int, daysAgo);
    QFETCH(bool, closed);
    QFETCH(bool, held);
    QFETCH(QString, path);
    QFETCH(bool, deleted);
    QFETCH(bool, rowLeft);
    storeDisks(2, 0);
    const QDate day = tstdiskmng::today.addDays(-daysAgo);
    // The row stores the full path exactly as built here, ".." included, since that is what the
    // check gets to judge.
    const QString file = root("a") + QLatin1Char('/') + QString(path).replace("{day}", day.toString("yyyyMMdd"));
    QVERIFY(writeFile(file));
    // A closed row is saved five seconds after midnight, which for today lies before the pinned
    // noon; an invalid QDateTime leaves the row unclosed.
    const qint64 id = addRow(day, file, closed ? QDateTime(day, QTime(0, 0, 5)) : QDateTime());
    QVERIFY(id > 0);
    if (held) {
        const QString table = dayTable(day);
        // The table name and ID are captured by value because the predicate is called after this
        // block has ended. Inside it the parameter dayTable hides the function of that name, so
        // the name is worked out beforehand.
        m_mng->setOpenFileTest([table, id](qulonglong, const QString &dayTable, qint64 row) {
            return dayTable == table && row == id;
        });
    }

    setMode(0);
    useVolumes(1000, 50000);
    m_mng->checkDisks();
    QCOMPARE(!QFile::exists(file), deleted);
    // If the check dropped the emptied table, rowPaths() is empty and this counts as "row gone".
    QCOMPARE(rowPaths(day).contains(file), rowLeft);
}

void tst_KtLocalDiskMng::overwriteKeepsTodaysTable()
{
    using namespace tstdiskmng;
    storeDisks(2, 0);
    const QDate day = tstdiskmng::today;
    const QString only = recording("a", day, "1_Gate_only.rf");
    const QString writing = recording("a", day, "1_Gate_writing.rf");
    QVERIFY(writeFile(only));
    QVERIFY(writeFile(writing));
    // The file being written is inserted first and so has the lower ID; the check must pass over
    // it and take the closed one.
    addRow(day, writing, QDateTime());
    addRow(day, only, QDateTime(day, QTime(0, 0, 1)));
    const QDate older = day.addDays(-3);
    const QString old = recording("a", older, "1_Gate_old.rf");
    QVERIFY(writeFile(old));
    addRow(older, old, QDateTime(older, QTime(5, 0)));

    // Mode 0 is still in force from init(), so the shortage on a leads to deletion, starting with
    // the older day, 17 March.
    useVolumes(1000, 50000);
    m_mng->checkDisks();
    // The older day goes whole: its table and its emptied folder.
    QVERIFY(!QFile::exists(old));
    QVERIFY(!tableExists(older));
    // The day folder goes once it is empty, but the record folder above it must stay, as recording
    // continues there.
    QVERIFY(!QDir(QFileInfo(old).path()).exists());
    QVERIFY(QDir(recordFolder("a")).exists());

    m_mng->checkDisks();
    QVERIFY(!QFile::exists(only));
    QVERIFY(QFile::exists(writing));
    QCOMPARE(rowPaths(day), QStringList{writing});
    // Emptied today's table stays: the recorder writes into it.
    m_mng->checkDisks();
    // The third check finds just the unclosed row of today, which it may not delete.
    QVERIFY(QFile::exists(writing));
    QVERIFY(tableExists(day));
}

void tst_KtLocalDiskMng::keptDaysAgeOutOlderRecordings()
{
    using namespace tstdiskmng;
    // The qualified name is needed: a plain "today" on the right would be the new local itself,
    // not the constant.
    const QDate today = tstdiskmng::today;
    const QDate eightDays = today.addDays(-8);
    const QDate sixDays = today.addDays(-6);
    const QString eight = recording("a", eightDays, "1_Gate_8.rf");
    // Lies on b while a is in use, so ageing has to reach the recordings of both disks.
    const QString leftOver = recording("b", eightDays, "1_Gate_unfinished.rf");
    const QString stranger = recording("a", eightDays, "stranger.txt");
    const QString six = recording("a", sixDays, "1_Gate_6.rf");
    for (const QString &path : {eight, leftOver, stranger, six})
        QVERIFY(writeFile(path));
    addRow(eightDays, eight, QDateTime(eightDays, QTime(10, 0)));
    // Left unfinished by a crash long ago: ages out like the others.
    addRow(eightDays, leftOver, QDateTime());
    addRow(sixDays, six, QDateTime(sixDays, QTime(10, 0)));

    // Seven kept days put the limit between the two sample days. Both volumes have 50000 MiB free,
    // so age alone causes the deletions.
    setMode(7);
    QSignalSpy pathChange(m_mng, &ktLocalDiskMng::diskPathChange);
    m_mng->checkDisks();
    // One check removes both old files, unlike the deletion for space, which took one recording
    // per check.
    QVERIFY(!QFile::exists(eight));
    QVERIFY(!QFile::exists(leftOver));
    QVERIFY(!tableExists(eightDays));
    // A day folder that holds a file of no row stays, and so does the file.
    QVERIFY(QFile::exists(stranger));
    // The folder on b held just the expired file and goes; the folder of the same day on a stays
    // because of stranger.txt.
    QVERIFY(!QDir(QFileInfo(leftOver).path()).exists());

    m_mng->checkDisks();
    m_mng->checkDisks();
    QVERIFY(QFile::exists(six));
    QCOMPARE(rowPaths(sixDays), QStringList{six});
    QCOMPARE(pathChange.count(), 0);
}

void tst_KtLocalDiskMng::keptDaysStopRecordingWhenNothingIsOldEnough()
{
    using namespace tstdiskmng;
    storeDisks(2, 0);
    const QDate sixDays = tstdiskmng::today.addDays(-6);
    const QString six = recording("a", sixDays, "1_Gate_6.rf");
    QVERIFY(writeFile(six));
    addRow(sixDays, six, QDateTime(sixDays, QTime(10, 0)));

    setMode(7);
    // Volume a is full and b is off. A recording six days old is within the seven kept days, so it
    // may not be deleted for space either and recording stops instead.
    useVolumes(1000, 50000);
    QSignalSpy pathChange(m_mng, &ktLocalDiskMng::diskPathChange);
    m_mng->checkDisks();
    QCOMPARE(pathChange.count(), 1);
    QCOMPARE(pathChange.at(0).at(0).toString(), QString());
    QVERIFY(QFile::exists(six));
    QCOMPARE(rowPaths(sixDays), QStringList{six});
}

void tst_KtLocalDiskMng::lowMediaFolderIsReported_data()
{
    QTest::addColumn<qint64>("freeMiB");
    QTest::addColumn<int>("threshold"); // -1: the default of 600 MiB
    QTest::addColumn<bool>("reported");

    QTest::newRow("500 MiB free, default threshold") << qint64(500) << -1 << true;
    // The threshold itself counts as low: 600 MiB is reported, 601 is not.
    QTest::newRow("600 MiB free, default threshold") << qint64(600) << -1 << true;
    QTest::newRow("601 MiB free, default threshold") << qint64(601) << -1 << false;
    QTest::newRow("500 MiB free, threshold 400") << qint64(500) << 400 << false;
}

void tst_KtLocalDiskMng::lowMediaFolderIsReported()
{
    QFETCH(qint64, freeMiB);
    QFETCH(int, threshold);
    QFETCH(bool, reported);
    // Without the key the default applies, so the -1 rows remove it instead of storing -1.
    if (threshold >= 0)
        getUserSettings()->setValue(QStringLiteral("file/DiskFree"), threshold);
    else
        getUserSettings()->remove(QStringLiteral("file/DiskFree"));
    QDir().mkpath(root("media") + QStringLiteral("/picture"));
    useVolumes(50000, 50000, freeMiB);
    QSignalSpy low(m_mng, &ktLocalDiskMng::diskFullReq);
    m_mng->checkDisks();
    m_mng->checkDisks();
    // Removed before the comparison, since a failing QCOMPARE leaves the function at once and
    // would hand this threshold to the next row.
    getUserSettings()->remove(QStringLiteral("file/DiskFree"));
    // Every check while it stays low; the main window limits the notices.
    const QString picture = root("media") + QStringLiteral("/picture");
    int pictureReports = 0;
    // The four media folders share one volume, so others may be reported too. The signal's first
    // argument is the folder, and just the picture folder is counted.
    for (const QList<QVariant> &signal : qAsConst(low))
        pictureReports += signal.at(0).toString() == picture ? 1 : 0;
    // Two checks ran above, so a low folder gives two reports.
    QCOMPARE(pictureReports, reported ? 2 : 0);
}

QTEST_MAIN(tst_KtLocalDiskMng)
#include "tst_ktlocaldiskmng.moc"
