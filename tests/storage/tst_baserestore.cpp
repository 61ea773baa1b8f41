/*
 * Runs restoreBaseDbFromBackup on real database files in a temporary directory and checks what it
 * returns, what reached the new database and that the backup's bytes stayed the same. Each restore
 * test copies the template twice, as backup and as new database, shapes the copies with runScript,
 * hashes the backup, restores, and reads the result back with rowsOf. The two helpers open named
 * connections of their own and remove them again, so the restore starts with none of theirs open.
 * The driver must be registered before the first connection, which initTestCase does.
 */
#include "storage/baserestore.h"
#include "storage/sqlcipher/sqlcipherdriver.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

// Taking over an earlier installation's "base.db": real files, the real
// template, and backups written as an earlier client left them.
namespace {

// Used both to encrypt the backup in encryptedBackup and as the settings key that must open it, so
// the two sides cannot drift apart.
const char *const backupKey = "earlier key 2024";

// The path depends on the environment of the test run; initTestCase checks that the file exists
// before a test copies it.
QString templatePath()
{
    return qEnvironmentVariable("ZELVO_BIN_DIR") + QStringLiteral("/sqldatabase/base.db");
}

// Runs ";\n"-separated statements on a database file, keyed when key is set
// (a plain file is encrypted first).
bool runScript(const QString &path, const QString &script, const QString &key = QString())
{
    bool ok = true;
    {
        // The inner block ends the life of db and query before removeDatabase runs. Qt warns that
        // a connection is still in use when a QSqlDatabase or QSqlQuery on it outlives its
        // removal.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("SQLITECIPHER"), QStringLiteral("fixture"));
        db.setDatabaseName(path);
        // Password and connect options have to be set before open(), because Qt hands them to the
        // driver at that moment.
        if (!key.isEmpty()) {
            db.setPassword(key);
            db.setConnectOptions(QStringLiteral("QSQLITE_CREATE_KEY"));
        }
        ok = db.open();
        if (!ok)
            qWarning() << "fixture open:" << db.lastError().text();
        QSqlQuery query(db);
        // The separator is a semicolon plus line break, so a semicolon inside a line stays part of
        // its statement. Each piece then goes to its own exec call.
        const QStringList statements = script.split(QStringLiteral(";\n"), Qt::SkipEmptyParts);
        for (const QString &statement : statements) {
            // Once ok is false, by a failed open or a failed statement, the remaining statements
            // are skipped. The warning therefore names the first one that went wrong.
            if (ok && !statement.trimmed().isEmpty() && !query.exec(statement)) {
                qWarning() << "fixture:" << statement << query.lastError().text();
                ok = false;
            }
        }
        // Releases the prepared statement first, since SQLite cannot fully close a file while a
        // statement on it is active.
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
    return ok;
}

// Rows of a query as "a|b;c|d".
QString rowsOf(const QString &path, const QString &sql, const QString &key = QString())
{
    // Failures are returned as text too: "not open: ..." or "error: ..." takes the place of the
    // rows, so a failed QCOMPARE prints the reason and not just an empty string.
    QStringList rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("SQLITECIPHER"), QStringLiteral("check"));
        db.setDatabaseName(path);
        db.setPassword(key);
        if (db.open()) {
            QSqlQuery query(db);
            if (!query.exec(sql))
                rows << QStringLiteral("error: ") + query.lastError().text();
            // After a failed exec next() returns false at once, which leaves the error text as the
            // sole entry.
            while (query.next()) {
                QStringList values;
                // toString turns NULL into empty text, so the two look alike in the result. Checks
                // that must tell them apart use quote() or IS NULL in their SQL.
                for (int i = 0; i < query.record().count(); ++i)
                    values << query.value(i).toString();
                rows << values.join(QLatin1Char('|'));
            }
        } else {
            rows << QStringLiteral("not open: ") + db.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
    return rows.join(QLatin1Char(';'));
}

// A file that cannot be opened gives an empty array, which differs from a 32-byte digest. A backup
// that was removed by the restore thus fails the comparison with the earlier hash.
QByteArray fileHash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// The ID is given explicitly because checks depend on it: the copied row must come back as 7, and
// the next automatic key after it must be 8.
const QString deviceRow = QStringLiteral(
    "INSERT INTO TDevice(ID, Address, Port, User, Password, Name, GroupID) "
    "VALUES (7, '127.0.0.1', 9000, 'admin', 'c2NyYW1ibGVk', 'Gate NVR', 1)");

} // namespace

// Qt Test runs the private slots in the order of declaration. It pairs a slot with the one of the
// same name plus _data and calls the former once for each row the latter creates.
class tst_BaseRestore : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void restore_data();
    void restore();
    void encryptedBackup_data();
    void encryptedBackup();
    void failedCopyLeavesTemplateAndBackup();
};

// A failed check here makes Qt Test skip the test functions, so a missing template is reported
// once, with its path, and not by each copy that fails.
void tst_BaseRestore::initTestCase()
{
    registerSqlCipherDriver();
    QVERIFY2(QFile::exists(templatePath()), qPrintable(templatePath()));
}

void tst_BaseRestore::restore_data()
{
    // backup: statements on a copy of the template; target: statements on the
    // new database (also a template copy) before the restore.
    QTest::addColumn<QString>("backup");
    QTest::addColumn<QString>("target");
    // The expected return value. It is true in each row below; the refused copy has a test of its
    // own, failedCopyLeavesTemplateAndBackup.
    QTest::addColumn<bool>("restored");
    // May hold several statements separated like a script: the last one supplies the rows to
    // compare, the ones before it are run first. The rows column uses the "a|b;c|d" form of
    // rowsOf.
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("rows");

    QTest::newRow("same columns: rows copied")
        << deviceRow << QString() << true
        << "SELECT ID, Address, Port, Name, GroupID FROM TDevice" << "7|127.0.0.1|9000|Gate NVR|1";
    // The backup's TDevice has ID and Name alone. Port and IDType must then come out as 0 and
    // Address as NULL, which the final 1 in the expected row stands for.
    QTest::newRow("fewer backup columns: the new ones take their defaults")
        << "DROP TABLE TDevice;\nCREATE TABLE TDevice (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT);\n"
           "INSERT INTO TDevice(ID, Name) VALUES (3, 'Old camera')"
        << QString() << true
        << "SELECT ID, Name, Port, IDType, Address IS NULL FROM TDevice" << "3|Old camera|0|0|1";
    // SQLite accepts any word as a column type, so BOLB is valid here and gives the column numeric
    // affinity. The typeof check shows that 8080 arrives as an integer and was not turned into
    // text on the way.
    QTest::newRow("backup column the new table lacks: added, values kept")
        << "ALTER TABLE TDevice ADD WebPort INTEGER;\nALTER TABLE TDevice ADD EnableHttpCheck BOLB;\n" + deviceRow
               + ";\nUPDATE TDevice SET WebPort = 8080, EnableHttpCheck = 1"
        << QString() << true
        << "SELECT ID, WebPort, typeof(WebPort), EnableHttpCheck FROM TDevice" << "7|8080|integer|1";
    // The three tables exist in the new database as well, so their zero counts come from the name
    // rule and not from a missing target. The single TDevice row shows that the copy did run.
    QTest::newRow("tables named old in any case are not copied")
        << "CREATE TABLE TDevice_old (ID INTEGER PRIMARY KEY, Name TEXT);\n"
           "CREATE TABLE TDEVICEOLD (ID INTEGER PRIMARY KEY, Name TEXT);\n"
           "CREATE TABLE TGroupOlD (ID INTEGER PRIMARY KEY, Name TEXT);\n"
           "INSERT INTO TDevice_old VALUES (1, 'a');\nINSERT INTO TDEVICEOLD VALUES (1, 'b');\n"
           "INSERT INTO TGroupOlD VALUES (1, 'c');\n" + deviceRow
        << "CREATE TABLE TDevice_old (ID INTEGER PRIMARY KEY, Name TEXT);\n"
           "CREATE TABLE TDEVICEOLD (ID INTEGER PRIMARY KEY, Name TEXT);\n"
           "CREATE TABLE TGroupOlD (ID INTEGER PRIMARY KEY, Name TEXT)"
        << true
        << "SELECT (SELECT count(*) FROM TDevice_old), (SELECT count(*) FROM TDEVICEOLD), "
           "(SELECT count(*) FROM TGroupOlD), (SELECT count(*) FROM TDevice)" << "0|0|0|1";
    // A doubled quote is SQL's escape for one quote, so the stored user is ' OR 1=1 --. Values
    // pasted into the SQL text of a copy would break or change the statement here.
    QTest::newRow("text with single quotes kept")
        << "INSERT INTO TDevice(ID, Name, User) VALUES (1, 'O''Brien''s NVR', ''' OR 1=1 --')"
        << QString() << true
        << "SELECT Name, User FROM TDevice" << "O'Brien's NVR|' OR 1=1 --";
    // Tables are treated differently from columns: a missing column is added to the new database,
    // but a missing table is not created, as the 0 from sqlite_master shows.
    QTest::newRow("table the new database lacks is passed over")
        << "CREATE TABLE TExtra (ID INTEGER PRIMARY KEY, Note TEXT);\nINSERT INTO TExtra VALUES (1, 'x');\n" + deviceRow
        << QString() << true
        << "SELECT (SELECT count(*) FROM sqlite_master WHERE name = 'TExtra'), (SELECT count(*) FROM TDevice)"
        << "0|1";
    // Both files start as template copies and so both hold groups 1 and 2; a plain insert of the
    // backup's rows would collide on the primary key. Row 5 must keep its ID and its parent 1.
    QTest::newRow("template group rows 1 and 2 replaced by the backup's")
        << "UPDATE TGroup SET Name = 'Head office' WHERE ID = 1;\nUPDATE TGroup SET Name = 'Favourites' WHERE ID = 2;\n"
           "INSERT INTO TGroup(ID, Name, parentID, GroupType) VALUES (5, 'Floor 3', 1, 1)"
        << QString() << true
        << "SELECT ID, Name, parentID, GroupType FROM TGroup ORDER BY ID"
        << "1|Head office|0|1;2|Favourites|0|2;5|Floor 3|1|1";
    // 9007199254740993 is 2^53 + 1, which a double cannot hold; a detour through floating point
    // would give ...992. quote() shows the storage class as well as the value, so NULL, '' and X''
    // stay distinct. The third row puts values into columns of another type: REAL turns 3 into
    // 3.0, while 'text' in the BLOB column and 1.5 in the INTEGER column stay as they are.
    QTest::newRow("NULL, REAL, BLOB, empty text and empty BLOB kept exactly")
        << "CREATE TABLE TValues (ID INTEGER PRIMARY KEY, a, b REAL, c BLOB, d TEXT, e INTEGER);\n"
           "INSERT INTO TValues VALUES (1, NULL, 1.25, X'00FF7F0080', '', 9007199254740993);\n"
           "INSERT INTO TValues VALUES (2, 0.1, -2.5e300, X'', 'zwölf', NULL);\n"
           "INSERT INTO TValues VALUES (3, X'27', 3, 'text', X'41', 1.5)"
        << "CREATE TABLE TValues (ID INTEGER PRIMARY KEY, a, b REAL, c BLOB, d TEXT, e INTEGER)"
        << true
        << "SELECT ID, quote(a), quote(b), quote(c), quote(d), quote(e) FROM TValues ORDER BY ID"
        << "1|NULL|1.25|X'00FF7F0080'|''|9007199254740993;"
           "2|0.1|-2.5e+300|X''|'zwölf'|NULL;"
           "3|X'27'|3.0|'text'|X'41'|1.5";
    // Inside a quoted identifier "" stands for one quote, so the table is named T Odd"Name. Its
    // second column is an SQL keyword and is missing in the new table, so the step that adds
    // columns has to quote names too.
    QTest::newRow("table and column names quoted as identifiers")
        << "CREATE TABLE \"T Odd\"\"Name\" (\"ID\" INTEGER PRIMARY KEY, \"select\" TEXT);\n"
           "INSERT INTO \"T Odd\"\"Name\" VALUES (1, 'kept')"
        << "CREATE TABLE \"T Odd\"\"Name\" (\"ID\" INTEGER PRIMARY KEY)"
        << true
        << "SELECT ID, \"select\" FROM \"T Odd\"\"Name\"" << "1|kept";
    // The INSERT names no ID and must get 8, the key after the restored 7. A lower key would show
    // that the table's sequence ignored the restored row.
    QTest::newRow("autoincrement goes on after the restored keys")
        << deviceRow << QString() << true
        << "INSERT INTO TDevice(Name) VALUES ('new');\nSELECT max(ID) FROM TDevice" << "8";
}

void tst_BaseRestore::restore()
{
    QFETCH(QString, backup);
    QFETCH(QString, target);
    QFETCH(bool, restored);
    QFETCH(QString, check);
    QFETCH(QString, rows);
    QTemporaryDir dir;
    // The backup sits in a subdirectory because both files carry the name base.db.
    const QString backupPath = dir.filePath(QStringLiteral("backup/base.db"));
    const QString newPath = dir.filePath(QStringLiteral("base.db"));
    QDir().mkpath(dir.filePath(QStringLiteral("backup")));
    QVERIFY(QFile::copy(templatePath(), backupPath));
    QVERIFY(QFile::copy(templatePath(), newPath));
    // QFile::copy also copies the permissions, so a copy of a read-only template could not be
    // changed by the fixture or the restore.
    QFile::setPermissions(backupPath, QFile::ReadOwner | QFile::WriteOwner);
    QFile::setPermissions(newPath, QFile::ReadOwner | QFile::WriteOwner);
    QVERIFY(runScript(backupPath, backup));
    if (!target.isEmpty())
        QVERIFY(runScript(newPath, target));
    // Taken after the fixture's last write, so a difference found later can only stem from the
    // restore.
    const QByteArray before = fileHash(backupPath);

    // A plain backup opens even though the settings name a key.
    QCOMPARE(restoreBaseDbFromBackup(newPath, backupPath, QString::fromLatin1(backupKey)), restored);

    // With "INSERT ...;\nSELECT ..." the loop runs the INSERT through runScript and leaves the
    // SELECT to rowsOf. With a single statement the loop body does not run.
    const QStringList steps = check.split(QStringLiteral(";\n"));
    for (int i = 0; i + 1 < steps.size(); ++i)
        QVERIFY(runScript(newPath, steps.at(i)));
    QCOMPARE(rowsOf(newPath, steps.last()), rows);
    QCOMPARE(fileHash(backupPath), before);
    // The helpers have removed their connections by now, so a name left in this list would belong
    // to the restore, which could then still hold a database file open.
    QVERIFY(QSqlDatabase::connectionNames().isEmpty());
}

void tst_BaseRestore::encryptedBackup_data()
{
    QTest::addColumn<QString>("settingsKey");
    // Tells whether the device row is expected in the new database. It is not the return value,
    // which must be true in each of these rows.
    QTest::addColumn<bool>("copied");
    QTest::newRow("key of the merged settings opens it") << QString::fromLatin1(backupKey) << true;
    QTest::newRow("another key: kept, template stays") << QStringLiteral("another key") << false;
    QTest::newRow("no key: kept, template stays") << QString() << false;
}

void tst_BaseRestore::encryptedBackup()
{
    QFETCH(QString, settingsKey);
    QFETCH(bool, copied);
    QTemporaryDir dir;
    const QString backupPath = dir.filePath(QStringLiteral("backup.db"));
    const QString newPath = dir.filePath(QStringLiteral("base.db"));
    QVERIFY(QFile::copy(templatePath(), backupPath));
    QVERIFY(QFile::copy(templatePath(), newPath));
    QFile::setPermissions(backupPath, QFile::ReadOwner | QFile::WriteOwner);
    QFile::setPermissions(newPath, QFile::ReadOwner | QFile::WriteOwner);
    // The backup starts as a plain template copy; passing a key makes runScript encrypt it before
    // the row goes in.
    QVERIFY(runScript(backupPath, deviceRow, QString::fromLatin1(backupKey)));
    QFile encrypted(backupPath);
    QVERIFY(encrypted.open(QIODevice::ReadOnly));
    // A plain SQLite file begins with this text. Without the check, a fixture that failed to
    // encrypt would let the rows with a wrong or missing key test nothing.
    QVERIFY(!encrypted.read(16).startsWith("SQLite format 3"));
    encrypted.close();
    const QByteArray before = fileHash(backupPath);

    // An unreadable backup is no failure of the restore: the client starts
    // with the template and the backup waits for a later attempt.
    QVERIFY(restoreBaseDbFromBackup(newPath, backupPath, settingsKey));
    QCOMPARE(rowsOf(newPath, QStringLiteral("SELECT count(*) FROM TDevice")),
             copied ? QStringLiteral("1") : QStringLiteral("0"));
    // The template's two groups must be there in both outcomes: kept when the backup stays closed,
    // replaced and not doubled when it opens.
    QCOMPARE(rowsOf(newPath, QStringLiteral("SELECT count(*) FROM TGroup")), QStringLiteral("2"));
    QCOMPARE(fileHash(backupPath), before);
}

void tst_BaseRestore::failedCopyLeavesTemplateAndBackup()
{
    QTemporaryDir dir;
    const QString backupPath = dir.filePath(QStringLiteral("backup.db"));
    const QString newPath = dir.filePath(QStringLiteral("base.db"));
    QVERIFY(QFile::copy(templatePath(), backupPath));
    QVERIFY(QFile::copy(templatePath(), newPath));
    QFile::setPermissions(backupPath, QFile::ReadOwner | QFile::WriteOwner);
    QFile::setPermissions(newPath, QFile::ReadOwner | QFile::WriteOwner);
    // TDevice comes first and copies; TStrict then refuses a row.
    QVERIFY(runScript(backupPath, deviceRow + QStringLiteral(";\nUPDATE TGroup SET Name = 'Head office' WHERE ID = 1;\n"
                                                             "CREATE TABLE TStrict (ID INTEGER PRIMARY KEY, v TEXT);\n"
                                                             "INSERT INTO TStrict VALUES (1, 'bad')")));
    // The same table without the row, but with a CHECK that refuses the value 'bad'. The restore
    // therefore fails in the middle of its work and not at the start.
    QVERIFY(runScript(newPath, QStringLiteral("CREATE TABLE TStrict (ID INTEGER PRIMARY KEY, v TEXT CHECK (v <> 'bad'))")));
    const QByteArray before = fileHash(backupPath);

    QVERIFY(!restoreBaseDbFromBackup(newPath, backupPath, QString()));
    // One transaction: nothing of the backup reached the new database.
    QCOMPARE(rowsOf(newPath, QStringLiteral("SELECT count(*) FROM TDevice")), QStringLiteral("0"));
    // The backup's group 1 is called 'Head office', so the template's name shows that the
    // replacement of existing rows was undone as well.
    QCOMPARE(rowsOf(newPath, QStringLiteral("SELECT Name FROM TGroup WHERE ID = 1")), QStringLiteral("devicegroup"));
    QCOMPARE(fileHash(backupPath), before);

    // Neither a missing nor an unreadable backup is a failure; both stay as they are.
    QVERIFY(restoreBaseDbFromBackup(newPath, dir.filePath(QStringLiteral("missing.db")), QString()));
    const QString garbage = dir.filePath(QStringLiteral("garbage.db"));
    QFile junk(garbage);
    QVERIFY(junk.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x' carry no SQLite header, so the file can be opened as a file but not read
    // as a database, with or without a key.
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    QVERIFY(restoreBaseDbFromBackup(newPath, garbage, QStringLiteral("k")));
    QVERIFY(QFile::exists(garbage));
    QCOMPARE(rowsOf(newPath, QStringLiteral("SELECT count(*) FROM TGroup")), QStringLiteral("2"));
}

// Creates a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(tst_BaseRestore)
#include "tst_baserestore.moc"
