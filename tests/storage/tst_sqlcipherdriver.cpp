/*
 * Exercises the SQLITECIPHER driver for Qt SQL on real database files. A plain template is copied
 * and encrypted by opening it with a key and the create-key option, and the copy is then opened
 * again for queries, binding and transactions. The driver has to be registered before a connection
 * can be added, which initTestCase() does, and cleanup() drops the connections between tests. The
 * last test takes the same path through DataBaseWrap, where the key comes from the settings.
 */
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const char *const cipherKey = "Kt#Zv8q!Lm2w@Pr5x$Nc";

QString templatePath()
{
    // Without the environment variable the path starts at the root folder. initTestCase() then
    // stops the run and prints the path.
    return qEnvironmentVariable("ZELVO_BIN_DIR") + QStringLiteral("/sqldatabase/base.db");
}

struct ToolResult
{
    // Stays -1 when the program could not be started, so that case does not look like an exit code
    // of 0.
    int exitCode = -1;
    QString output;
};

ToolResult runTool(const QString &program, const QString &file, const QString &script)
{
    ToolResult result;
    QProcess process;
    // Error messages join the normal output, because a caller searches that one text for "not a
    // database".
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, {file});
    if (!process.waitForStarted(10000))
        return result;
    process.write(script.toUtf8());
    // The tool reads its script from standard input and ends when that closes. Left open, it would
    // wait for more until the 30 seconds ran out.
    process.closeWriteChannel();
    process.waitForFinished(30000);
    result.exitCode = process.exitCode();
    result.output = QString::fromUtf8(process.readAll());
    return result;
}

} // namespace

class tst_SqlCipherDriver : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void keyingPlainTemplateEncryptsFile();
    void openWithKey_data();
    void openWithKey();
    void statementsAndBinding();
    void boundValueCannotChangeStatement();
    void transactions();
    void systemSqliteStaysSeparate();
    void baseConnectionThroughWorker();

private:
    QString keyedCopy(const QString &name);
    // Without options the file is opened as it is. Encrypting a plain file has to be asked for
    // through them.
    QSqlDatabase openCipher(const QString &path, const QString &key, const QString &options = QString());

    // The folder is shared by the tests, which stay apart by using different file names.
    QTemporaryDir m_dir;
};

void tst_SqlCipherDriver::initTestCase()
{
    registerSqlCipherDriver();
    QVERIFY(QSqlDatabase::drivers().contains(QStringLiteral("SQLITECIPHER")));
    QVERIFY(m_dir.isValid());
    QVERIFY2(QFile::exists(templatePath()), qPrintable(templatePath()));
    // These getters return references, so the assignments change the names for the whole process.
    getCompanyName() = QStringLiteral("quillon");
    getAppBaseName() = QStringLiteral("Zelvo Pro");
    getSettingsAppName() = QStringLiteral("Zelvo Pro/zelvo pro");
}

void tst_SqlCipherDriver::cleanup()
{
    // This runs after every test and every data row, when the local QSqlDatabase and QSqlQuery
    // objects are already gone. Qt warns if a connection is removed while such objects still use
    // it.
    for (const QString &name : QSqlDatabase::connectionNames())
        QSqlDatabase::removeDatabase(name);
}

QSqlDatabase tst_SqlCipherDriver::openCipher(const QString &path, const QString &key,
                                             const QString &options)
{
    // Every call gets a new connection name. Reusing a name would make addDatabase() replace the
    // earlier connection, while openWithKey() holds two at once.
    static int n = 0;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("SQLITECIPHER"),
                                                QStringLiteral("cipher%1").arg(++n));
    db.setDatabaseName(path);
    db.setUserName(QStringLiteral("admin"));
    db.setPassword(key);
    db.setConnectOptions(options);
    // The result is not checked here, so that a caller can test a refused key through isOpen() and
    // lastError().
    db.open();
    return db;
}

QString tst_SqlCipherDriver::keyedCopy(const QString &name)
{
    const QString path = m_dir.filePath(name);
    // QFile::copy() does not overwrite, and the rows of openWithKey() ask for the same name again
    // and again.
    QFile::remove(path);
    if (!QFile::copy(templatePath(), path))
        return QString();
    // The copy takes over the template's permissions, which may be read-only, but encrypting has
    // to write to the file.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    QSqlDatabase db = openCipher(path, QLatin1String(cipherKey),
                                 QStringLiteral("QSQLITE_CREATE_KEY;QSQLITE_USE_CIPHER=sqlcipher"));
    const bool ok = db.isOpen();
    if (!ok)
        qWarning() << "keying failed:" << db.lastError().text();
    // The file is closed before its path is handed out, so the caller's own open has to work with
    // the finished encrypted file. An empty path reports failure.
    db.close();
    return ok ? path : QString();
}

void tst_SqlCipherDriver::keyingPlainTemplateEncryptsFile()
{
    const QString path = keyedCopy(QStringLiteral("base.db"));
    QVERIFY(!path.isEmpty());

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // An unencrypted SQLite database begins with this text in its 16-byte header, so the check
    // needs no outside tool.
    QVERIFY(!file.read(16).startsWith("SQLite format 3"));
    file.close();

    const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    const QString sqlcipher = QStandardPaths::findExecutable(QStringLiteral("sqlcipher"));
    if (sqlite3.isEmpty() || sqlcipher.isEmpty())
        QSKIP("sqlite3 and sqlcipher command-line tools are needed");

    const ToolResult plain = runTool(sqlite3, path, QStringLiteral("SELECT count(*) FROM TDevice;\n"));
    // Either sign of refusal will do, a non-zero exit code or the message in the output.
    QVERIFY2(plain.exitCode != 0 || plain.output.contains(QLatin1String("not a database")),
             qPrintable(plain.output));
    // A separate program reading a row with the same key shows that the result is an ordinary
    // SQLCipher file and not something only this driver understands.
    const ToolResult keyed = runTool(
        sqlcipher, path,
        QStringLiteral("PRAGMA key = '%1';\nSELECT Name FROM TGroup WHERE ID = 2;\n").arg(QLatin1String(cipherKey)));
    QCOMPARE(keyed.exitCode, 0);
    QCOMPARE(keyed.output.trimmed(), QStringLiteral("customgroup"));
}

void tst_SqlCipherDriver::openWithKey_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("opens");
    QTest::newRow("right key opens") << QString::fromLatin1(cipherKey) << true;
    QTest::newRow("wrong key fails at open") << "not the key" << false;
    QTest::newRow("no key fails at open") << "" << false;
}

void tst_SqlCipherDriver::openWithKey()
{
    QFETCH(QString, key);
    QFETCH(bool, opens);
    const QString path = keyedCopy(QStringLiteral("open.db"));
    QVERIFY(!path.isEmpty());
    QSqlDatabase db = openCipher(path, key);
    QCOMPARE(db.isOpen(), opens);
    if (!opens) {
        // A wrong or empty key has to show up at open, with a text to display, and not only at the
        // first query.
        QVERIFY(db.isOpenError());
        QVERIFY(!db.lastError().text().isEmpty());
    }
    // Keying an already keyed file again changes nothing.
    db.close();
    // This runs after the refused rows too, so it also shows that a failed attempt leaves the file
    // usable with the right key.
    QSqlDatabase again = openCipher(path, QLatin1String(cipherKey),
                                    QStringLiteral("QSQLITE_CREATE_KEY;QSQLITE_USE_CIPHER=sqlcipher"));
    QVERIFY(again.isOpen());
}

void tst_SqlCipherDriver::statementsAndBinding()
{
    QSqlDatabase db = openCipher(keyedCopy(QStringLiteral("stmt.db")), QLatin1String(cipherKey));
    QVERIFY(db.isOpen());
    QSqlQuery query(db);
    QVERIFY(query.prepare(QStringLiteral("INSERT INTO TGroupChannel(Name, GroupID, DeviceID, NO, StreamType, Reserve2) "
                                         "VALUES(:Name, :GroupID, :DeviceID, :NO, :StreamType, :Reserve2)")));
    // The values are bound in a different order from the placeholders, so they land in the right
    // columns only if the names are honoured.
    query.bindValue(QStringLiteral(":Reserve2"), 5);
    query.bindValue(QStringLiteral(":Name"), QStringLiteral("Kanal \u00e9"));
    query.bindValue(QStringLiteral(":GroupID"), quint64(7));
    // 3000000000 is above 2147483647, the largest signed 32-bit value, so it survives only if the
    // driver binds and reads 64 bits.
    query.bindValue(QStringLiteral(":DeviceID"), qulonglong(3000000000ULL));
    query.bindValue(QStringLiteral(":NO"), 1);
    // An invalid QVariant has to be stored as NULL, which isNull(3) confirms below.
    query.bindValue(QStringLiteral(":StreamType"), QVariant());
    QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
    const qlonglong first = query.lastInsertId().toLongLong();
    QVERIFY(first > 0);
    QCOMPARE(query.numRowsAffected(), 1);

    QVERIFY(query.prepare(QStringLiteral("INSERT INTO TGroupChannel(Name, GroupID) VALUES(?, ?)")));
    query.addBindValue(QStringLiteral("second"));
    query.addBindValue(8);
    QVERIFY(query.exec());
    QCOMPARE(query.lastInsertId().toLongLong(), first + 1);

    // The checks expect exactly the two rows just inserted, so the template's TGroupChannel has to
    // be empty.
    QVERIFY(query.exec(QStringLiteral("SELECT Name, GroupID, DeviceID, StreamType, Reserve2 FROM TGroupChannel ORDER BY ID")));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("Kanal \u00e9"));
    QCOMPARE(query.value(QStringLiteral("GroupID")).toULongLong(), 7ULL);
    QCOMPARE(query.value(2).toULongLong(), 3000000000ULL);
    QVERIFY(query.isNull(3));
    QCOMPARE(query.value(4).toInt(), 5);
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("second"));
    QVERIFY(!query.next());
    // Going back after the end was reached works only while the rows are still available, so the
    // result may not be forward-only.
    QVERIFY(query.first());
    QCOMPARE(query.value(0).toString(), QStringLiteral("Kanal \u00e9"));

    QVERIFY(!query.exec(QStringLiteral("SELECT NoSuchColumn FROM TGroupChannel")));
    QVERIFY(query.lastError().text().contains(QLatin1String("no such column")));
    // One call takes one statement. A second one after the semicolon makes the whole call fail.
    QVERIFY(!query.exec(QStringLiteral("SELECT 1; SELECT 2")));
    QVERIFY(db.tables().contains(QStringLiteral("TDevice")));
}

void tst_SqlCipherDriver::boundValueCannotChangeStatement()
{
    QSqlDatabase db = openCipher(keyedCopy(QStringLiteral("inject.db")), QLatin1String(cipherKey));
    QVERIFY(db.isOpen());
    const QString hostile = QStringLiteral("x'); DROP TABLE TUser; --");
    QSqlQuery query(db);
    QVERIFY(query.prepare(QStringLiteral("INSERT INTO TUser(Name, Password) VALUES(:Name, :Password)")));
    query.bindValue(QStringLiteral(":Name"), hostile);
    query.bindValue(QStringLiteral(":Password"), QStringLiteral("' OR '1'='1"));
    QVERIFY(query.exec());
    QVERIFY(query.prepare(QStringLiteral("SELECT count(*) FROM TUser WHERE Name = ? AND Password = ?")));
    query.addBindValue(hostile);
    query.addBindValue(QStringLiteral("anything' OR '1'='1"));
    QVERIFY(query.exec() && query.next());
    // Pasted into the statement, the quotes would turn the password test into a condition that is
    // true for every row. Bound, it is only a text that differs from the stored password.
    QCOMPARE(query.value(0).toInt(), 0);
    QVERIFY(query.exec(QStringLiteral("SELECT Name FROM TUser")) && query.next());
    // Reading the name back unchanged also proves that the TUser table still exists.
    QCOMPARE(query.value(0).toString(), hostile);
}

void tst_SqlCipherDriver::transactions()
{
    QSqlDatabase db = openCipher(keyedCopy(QStringLiteral("tx.db")), QLatin1String(cipherKey));
    QVERIFY(db.isOpen());
    QSqlQuery query(db);
    QVERIFY(db.transaction());
    QVERIFY(query.exec(QStringLiteral("INSERT INTO TGroup(Name) VALUES('dropped')")));
    QVERIFY(db.rollback());
    QVERIFY(db.transaction());
    QVERIFY(query.exec(QStringLiteral("INSERT INTO TGroup(Name) VALUES('kept')")));
    QVERIFY(db.commit());
    QVERIFY(query.exec(QStringLiteral("SELECT Name FROM TGroup ORDER BY ID")));
    QStringList names;
    while (query.next())
        names << query.value(0).toString();
    // The first two names come from the template. 'dropped' is missing because it was rolled back,
    // and 'kept' follows because it was committed.
    QCOMPARE(names, QStringList({"devicegroup", "customgroup", "kept"}));
    // The transaction has already ended, so a second commit has nothing to finish and has to
    // report failure.
    QVERIFY(!db.commit());
}

void tst_SqlCipherDriver::systemSqliteStaysSeparate()
{
    // Qt's own SQLite driver keeps the system library (window functions work) while
    // the cipher driver in the same process reports SQLCipher.
    QSqlDatabase plain = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("plain"));
    plain.setDatabaseName(QStringLiteral(":memory:"));
    QVERIFY(plain.open());
    QSqlQuery window(plain);
    QVERIFY2(window.exec(QStringLiteral("SELECT row_number() OVER (ORDER BY 1)")), qPrintable(window.lastError().text()));
    QSqlQuery version(plain);
    QVERIFY(version.exec(QStringLiteral("PRAGMA cipher_version")));
    QVERIFY(!version.next() || version.value(0).toString().isEmpty());

    QSqlDatabase cipher = openCipher(keyedCopy(QStringLiteral("sep.db")), QLatin1String(cipherKey));
    QSqlQuery cipherVersion(cipher);
    QVERIFY(cipherVersion.exec(QStringLiteral("PRAGMA cipher_version")) && cipherVersion.next());
    QVERIFY(!cipherVersion.value(0).toString().isEmpty());

    const QString nm = QStandardPaths::findExecutable(QStringLiteral("nm"));
    if (nm.isEmpty())
        QSKIP("nm is needed to read the dynamic symbol table");
    QProcess process;
    process.start(nm, {QStringLiteral("-D"), QCoreApplication::applicationFilePath()});
    QVERIFY(process.waitForFinished(30000));
    // The symbol table of the test program may not name any sqlite3_ function. If it exported
    // them, Qt's own SQLite plugin could be bound to the cipher library in place of the system
    // one.
    QVERIFY(!QString::fromLatin1(process.readAllStandardOutput()).contains(QLatin1String(" sqlite3_")));
}

void tst_SqlCipherDriver::baseConnectionThroughWorker()
{
    const QString path = m_dir.filePath(QStringLiteral("worker-base.db"));
    QVERIFY(QFile::copy(templatePath(), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);

    DataBaseWrap *wrap = DataBaseWrap::instance(QStringLiteral("base"));
    // The copy is still plain here, so the worker has to be told before start() that it should
    // encrypt the file.
    wrap->setCreateKey(true);
    QVERIFY(wrap->start(path));
    int groups = 0;
    // groups is captured by reference and read right after the call, so sendSql() has to finish
    // the function before it returns. A failed check inside leaves only the lambda, and groups
    // then stays 0 for the comparison below.
    QVERIFY(wrap->sendSql([&](ktDataBase *db) {
        QVERIFY(db->exec(QStringLiteral("SELECT count(*) FROM TGroup")));
        if (db->query()->next())
            groups = db->query()->value(0).toInt();
    }));
    QCOMPARE(groups, 2); // the two fixed nodes of the template
    DataBaseWrap::closeDataBase(QStringLiteral("base"));

    // A key changed in the settings no longer opens the file, and start says so.
    getUserSettings()->setValue(LocalConfig::instance()->databaseKey.key, QStringLiteral("other key"));
    // The connection was closed, so the pointer is fetched again and the old one is not used.
    wrap = DataBaseWrap::instance(QStringLiteral("base"));
    QVERIFY(!wrap->start(path));
    QVERIFY(!wrap->isOpen());
    DataBaseWrap::closeDataBase(QStringLiteral("base"));
    // User settings outlast the process, and the next start() needs the default key back.
    getUserSettings()->remove(LocalConfig::instance()->databaseKey.key);

    wrap = DataBaseWrap::instance(QStringLiteral("base"));
    // setCreateKey() is not called this time, because the file is already encrypted. The start
    // also shows that the refused attempt did it no harm.
    QVERIFY(wrap->start(path));
    DataBaseWrap::closeDataBase(QStringLiteral("base"));
}

// The tests need an event loop but no windows, so this main creates only a QCoreApplication and
// runs without a display.
QTEST_GUILESS_MAIN(tst_SqlCipherDriver)
#include "tst_sqlcipherdriver.moc"
