// A "Local" file made by an earlier version gains the tables and columns of
// the current template at start-up, keeps its rows, and then takes the
// statements of local recording.
#include "localrecord/recording/ktlocalmanualrecordfileinfotable.h"
#include "localrecord/recording/ktlocalrecordfileinfo.h"
#include "localrecord/recording/localdatabaseupgrade.h"
#include "storage/sqlcipher/sqlcipherdriver.h"

#include "indexfixture.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

// Builds small SQLite files as an older program would have left them, starts "Local" on each and
// runs upgradeLocal against the template database. startOn does the first two steps, the test then
// upgrades and looks at tables and rows, and cleanup closes "Local" so that the next test can
// start it on another file. Every case uses a file of its own in the temporary folder.
class tst_LocalDatabaseUpgrade : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void oldFileGainsTheTemplate_data();
    void oldFileGainsTheTemplate();
    void withoutTemplateTheFileStays();

private:
    // Writes a plain database file with the statements and starts "Local" on it.
    bool startOn(const QString &path, const QStringList &statements);
    // With the environment variable unset the path begins at "/sqldatabase", and the check in
    // initTestCase fails instead of the tests.
    QString templatePath() const
    {
        return qEnvironmentVariable("ZELVO_BIN_DIR") + QStringLiteral("/sqldatabase/Local.db");
    }

    QTemporaryDir m_dir;
};

void tst_LocalDatabaseUpgrade::initTestCase()
{
    QVERIFY(m_dir.isValid());
    registerSqlCipherDriver();
    // When initTestCase fails, QtTest skips the test functions. Without this check, a missing
    // template would look like a failed upgrade.
    QVERIFY(QFileInfo(templatePath()).isFile());
}

void tst_LocalDatabaseUpgrade::cleanup()
{
    // Runs after each data row, also after a failed one, so "Local" never stays on the previous
    // file.
    QVERIFY(DataBaseWrap::closeDataBase(QStringLiteral("Local")));
}

bool tst_LocalDatabaseUpgrade::startOn(const QString &path, const QStringList &statements)
{
    {
        // The inner block ends the life of the query and the connection object before
        // removeDatabase is called. Qt warns about a connection still in use if either is alive at
        // that point.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("old"));
        db.setDatabaseName(path);
        if (!db.open())
            return false;
        QSqlQuery query(db);
        for (const QString &statement : statements) {
            if (!query.exec(statement))
                return false;
        }
        // Closed before "Local" opens the same file through its own connection.
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("old"));
    return indexfixture::local()->start(path);
}

void tst_LocalDatabaseUpgrade::oldFileGainsTheTemplate_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<int>("rowsKept");
    // Setting user_version makes SQLite write the file header, which gives a real database file
    // that has no tables.
    QTest::newRow("first version, no tables") << QStringList{"PRAGMA user_version = 1"} << 0;
    // This table lacks the Factory column, so the upgrade has to extend it in place. Creating it
    // anew would lose the inserted row, and the expected count of 1 would not hold.
    QTest::newRow("manual table without vendor")
        << QStringList{"CREATE TABLE TLocalManualRecordFileInfo (ID INTEGER PRIMARY KEY AUTOINCREMENT, GroupDevId "
                       "INTEGER, ChannelId INTEGER, filePath TEXT, StartTime TEXT, EndTime TEXT)",
                       "INSERT INTO TLocalManualRecordFileInfo (ChannelId, filePath, StartTime, EndTime) VALUES "
                       "(4, '/old/a.rf', '20230101 08:00:00', '20230101 08:01:00')"}
        << 1;
}

void tst_LocalDatabaseUpgrade::oldFileGainsTheTemplate()
{
    QFETCH(QStringList, statements);
    QFETCH(int, rowsKept);
    // The row name becomes the file name, "manual_table_without_vendor.db" for the second row, so
    // no row sees the file of another.
    const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_') + ".db");
    QVERIFY(startOn(path, statements));

    QVERIFY(LocalDatabaseUpgrade::upgradeLocal(templatePath()));
    // A second start finds nothing to do.
    QVERIFY(LocalDatabaseUpgrade::upgradeLocal(templatePath()));

    // Each name must come back exactly once.
    for (const QString &table : {QStringLiteral("TLocalManualRecordFileInfo"), QStringLiteral("TLocalRecordStrategy"),
                                 QStringLiteral("TLocalRecordSchedule"), QStringLiteral("TAlarmAndManualSchedule")})
        QCOMPARE(indexfixture::tablesLike(table), QStringList(table));
    // Counted before the recording below adds a row of its own.
    QCOMPARE(indexfixture::column(QStringLiteral("SELECT count(*) FROM TLocalManualRecordFileInfo")),
             QVariantList({rowsKept}));

    KTLocalManualRecordFileInfoTable manual;
    auto *record = new KTLocalRecordFileInfo;
    record->ChannelId = 9;
    // Goes into the column the old table didn't have; reading 2 back shows that it exists and is
    // filled.
    record->Factory = 2;
    record->filePath = QStringLiteral("/new/b.rf");
    manual.beginRecord(record);
    manual.applyDeviceTime(9, QDateTime(QDate(2024, 3, 1), QTime(8, 0)));
    // The time before this one set the start. True here means the row was stored in the upgraded
    // table.
    QVERIFY(manual.applyDeviceTime(9, QDateTime(QDate(2024, 3, 1), QTime(8, 1))));
    QCOMPARE(indexfixture::column(QStringLiteral("SELECT Factory FROM TLocalManualRecordFileInfo WHERE ChannelId = 9")),
             QVariantList({2}));
}

void tst_LocalDatabaseUpgrade::withoutTemplateTheFileStays()
{
    QVERIFY(startOn(m_dir.filePath(QStringLiteral("bare.db")), {QStringLiteral("PRAGMA user_version = 1")}));
    // With no template to read, the upgrade reports failure and must leave the file without new
    // tables.
    QVERIFY(!LocalDatabaseUpgrade::upgradeLocal(m_dir.filePath(QStringLiteral("missing.db"))));
    QVERIFY(indexfixture::tablesLike(QStringLiteral("T")).isEmpty());
}

QTEST_GUILESS_MAIN(tst_LocalDatabaseUpgrade)
#include "tst_localdatabaseupgrade.moc"
