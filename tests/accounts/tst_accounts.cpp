/*
 * Tests accounts, their channel rights, logins and log entries against real database files. Before
 * each test, and each data row of a test, init starts a base database from the template and
 * repairs its tables; cleanup closes the databases and clears the current user, so that the
 * expected row counts hold. Tests act through the table classes or ktAccountTableModel and then
 * compare with what SQL reads back. Where a write may land after the call returns, they wait with
 * QTRY_COMPARE. Log tests also start an alarm database, which is closed before its file is read.
 */
#include "accounts/ktaccounttablemodel.h"
#include "accounts/ktdevforcmslogin.h"
#include "accounts/ktdevforcmslogins.h"
#include "accounts/ktdevforcmslogintable.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "services/ktchannelright.h"
#include "services/ktchannelrighttable.h"
#include "services/ktcuruserright.h"
#include "storage/accountpassword.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/ktuser.h"
#include "storage/ktuserforcmslogintable.h"
#include "storage/ktusertable.h"
#include "storage/localconfig.h"
#include "storage/passwordcipher.h"
#include "storage/sqlcipher/sqlcipherdriver.h"

#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QStandardPaths>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include "support/basequeries.h"

namespace {

using BaseQueries::base;
using BaseQueries::column;
using BaseQueries::run;

// Runs both table upgrades on the base database's own connection, so the database must be started
// first. init calls it once; userTableRepairIdempotent calls it again to show that repeating it
// changes nothing.
void repairTables()
{
    base()->sendSql([](ktDataBase *db) {
        QSqlQuery query(db->db);
        KTUserTable::repairUserTable(&query);
        KTDevForCMSLoginTable::upgradeSchema(&query);
    });
}

// Stores an account with a password as the registration dialog hands it over.
qint64 addAccount(const QString &name, const QString &password, int type)
{
    KTUser user;
    user.Name = name;
    // Type 0 is the administrator and 1 an ordinary account.
    user.Type = static_cast<quint8>(type);
    user.setPassword(password);
    KTUserTable table(nullptr);
    // insertUser writes the new row's id into user. Ids are above 0, so 0 can stand for a failed
    // insert and callers check for it.
    return table.insertUser(&user) ? user.ID : 0;
}

// The administrator "admin" and the operators "op1" and "op2", stored in that
// order; their ids, 0 for one not stored.
QList<qint64> addAdminAndTwoOperators()
{
    // A braced list is evaluated from left to right, so admin gets the lowest id. Tests that read
    // names or ids ordered by ID count on this order.
    return {addAccount(QStringLiteral("admin"), QStringLiteral("Admin123"), 0),
            addAccount(QStringLiteral("op1"), QStringLiteral("Pw123456"), 1),
            addAccount(QStringLiteral("op2"), QStringLiteral("Pw123456"), 1)};
}

// Checks the rows of the named accounts.
void checkRowsOf(ktAccountTableModel &model, const QStringList &names)
{
    for (int row = 0; row < model.rowCount(); ++row) {
        // A failed QVERIFY leaves just this helper: the test is marked as failed but its own code
        // runs on. Names that the model does not list are skipped without a failure.
        if (names.contains(model.users().at(row)->Name))
            QVERIFY(model.setData(model.index(row, 4), Qt::Checked, Qt::CheckStateRole));
    }
}

// The log database of the tests that look at log entries: a fresh copy of
// the template, written only when closed (the batch interval is never reached
// in a test), so that every entry is counted after closeAlarm.
bool startAlarm(const QString &path)
{
    // QFile::copy does not overwrite, so the file an earlier data row left under this path has to
    // go first.
    QFile::remove(path);
    if (!QFile::copy(qEnvironmentVariable("ZELVO_BIN_DIR") + QStringLiteral("/sqldatabase/Alarm.db"), path))
        return false;
    // The copy takes over the template's permissions, which may be read-only; the database needs
    // to write.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    DataBaseWrap *alarm = DataBaseWrap::instance(QStringLiteral("Alarm"));
    alarm->setBatchInterval(3600 * 1000);
    deviceLoginMode = 0;
    return alarm->start(path);
}

// Closes the log database (writing what is pending) and reads the file:
// one text per row of the statement.
QStringList closeAlarmAndRead(const QString &path, const QString &sql)
{
    // Closing comes first because the entries may still be waiting for their batch. A second call
    // finds the database closed already and simply reads the file again.
    DataBaseWrap::closeDataBase(QStringLiteral("Alarm"));
    QStringList rows;
    {
        // The inner block ends the query and the connection handle before removeDatabase is
        // called; Qt warns about a connection that is still in use when it is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("alarmcheck"));
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(sql)) {
                while (query.next())
                    rows << query.value(0).toString();
            } else {
                // A statement that fails shows up as a row of its own, so a comparison reports the
                // statement and not just an empty list.
                rows << QStringLiteral("failed: ") + sql;
            }
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("alarmcheck"));
    return rows;
}

// One text per system log entry: the number of alarm and operation log rows its user still has,
// the user's id, the log type and the comment. A login of account 1, which has no such rows, reads
// "0|1|1|".
const QString systemLogRows = QStringLiteral(
    "SELECT ((SELECT COUNT(*) FROM TAlarmLog WHERE UserID = s.UserID) + (SELECT COUNT(*) FROM TOperationLog "
    "WHERE UserID = s.UserID)) || '|' || UserID || '|' || LogType || '|' || Comment FROM TSystemLog s ORDER BY ID");

} // namespace

// Qt Test runs each private slot as a test, apart from initTestCase, init and cleanup. A slot
// ending in _data supplies the rows for the test of the same name, which then runs once per row
// with init and cleanup around it.
class tst_Accounts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void passwordsStoredAsSaltedHash();
    void loginChecksThePassword_data();
    void loginChecksThePassword();
    void injectionAttempts_data();
    void injectionAttempts();
    void loginBookkeeping();
    void legacyScrambledAccountIsRehashed();
    void userTableRepairIdempotent();
    void namesByLatestLogin();
    void updateKeepsTypeAndSaveAutoLoginOnlyThatFlag();
    void insertLeavesRememberPwdToTheColumnDefault();
    void copiedUserStartsUnchecked();
    void modelStartUpAndSwitch();
    void rememberedPasswordValidity();
    void rightsOfOrdinaryUser();
    void grantFullRightsCoversEveryAccount();
    void updateRightsAddsMissingRows();
    void accountRoles_data();
    void accountRoles();
    void headerSummary_data();
    void headerSummary();
    void checkedDeletionRefusesProtectedAccounts_data();
    void checkedDeletionRefusesProtectedAccounts();
    void deletionRemovesRightsAndLogs_data();
    void deletionRemovesRightsAndLogs();
    void switchUserLogEntries_data();
    void switchUserLogEntries();
    void loginHistoryKeepsPasswordScrambled();
    void forgetRememberedLoginName();
    void databaseFileHoldsNoPassword_data();
    void databaseFileHoldsNoPassword();

private:
    // Holds every database file of the run and is deleted with the test object, after the last
    // test has closed its databases.
    QTemporaryDir m_dir;
};

void tst_Accounts::initTestCase()
{
    // The driver has to be known before init opens the first database.
    registerSqlCipherDriver();
    QVERIFY(m_dir.isValid());
    // The log entry of a deleted account contains a text of this table, which
    // deletionRemovesRightsAndLogs compares.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // QSignalSpy can record a signal's argument only when its type is registered; headerSummary
    // reads the check state back from the spy.
    qRegisterMetaType<Qt::CheckState>("Qt::CheckState");
}

void tst_Accounts::init()
{
    // The file is named after the test function, so all data rows of a test use the same name.
    // databaseFileHoldsNoPassword builds the same path by hand; renaming that test means changing
    // both.
    const QString path = m_dir.filePath(QStringLiteral("%1.db").arg(QTest::currentTestFunction()));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), path));
    repairTables();
}

void tst_Accounts::cleanup()
{
    // Both databases are closed even if the test failed half-way, because Qt Test calls cleanup in
    // that case too. Most tests never start "Alarm"; closing it is then without effect.
    DataBaseWrap::closeDataBase(QStringLiteral("Alarm"));
    DataBaseWrap::closeDataBase(QStringLiteral("base"));
    Model_ServiceLocator::setCurrentUser(nullptr);
}

void tst_Accounts::passwordsStoredAsSaltedHash()
{
    QVERIFY(addAccount(QStringLiteral("admin"), QStringLiteral("Admin123"), 0) > 0);
    // The registration dialog hands the password over scrambled; it is hashed too.
    QVERIFY(addAccount(QStringLiteral("op"), encryptPasswordText(QStringLiteral("Admin123")), 1) > 0);
    const QVariantList stored = column(QStringLiteral("SELECT Password FROM TUser ORDER BY ID"));
    QCOMPARE(stored.size(), 2);
    for (const QVariant &value : stored) {
        QVERIFY(AccountPassword::isHash(value.toString()));
        // The stored text is neither the scrambled password nor something that unscrambles to it,
        // so the password cannot be read back from the table.
        QVERIFY(value.toString() != encryptPasswordText(QStringLiteral("Admin123")));
        QVERIFY(decryptPasswordText(value.toString()) != QStringLiteral("Admin123"));
    }
    // Both accounts have the same password; different stored texts show that each hash has its own
    // salt.
    QVERIFY(stored.at(0) != stored.at(1));
    // The length is that of the typed password, 8 for "Admin123", also for the account whose
    // password arrived scrambled.
    QCOMPARE(column(QStringLiteral("SELECT PwdLength FROM TUser ORDER BY ID")), (QVariantList{8, 8}));
}

void tst_Accounts::loginChecksThePassword_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("typed password") << "admin" << "Admin123" << true;
    // Callers may hand over the password as typed or scrambled; both have to lead to the same
    // account.
    QTest::newRow("scrambled password") << "admin" << encryptPasswordText(QStringLiteral("Admin123")) << true;
    QTest::newRow("wrong password") << "admin" << "Admin124" << false;
    QTest::newRow("empty password") << "admin" << "" << false;
    QTest::newRow("unknown name") << "root" << "Admin123" << false;
    // Names are compared with their case, so "ADMIN" is an unknown name here.
    QTest::newRow("name in other case") << "ADMIN" << "Admin123" << false;
}

void tst_Accounts::loginChecksThePassword()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(bool, accepted);
    QVERIFY(addAccount(QStringLiteral("admin"), QStringLiteral("Admin123"), 0) > 0);
    KTUser *user = KTUserTable::loginUser(name, password, false, false);
    QCOMPARE(user != nullptr, accepted);
    // The table holds a single account, so the query gives one value. A login that is refused must
    // not be counted.
    QCOMPARE(column(QStringLiteral("SELECT LoginTimes FROM TUser")), QVariantList{accepted ? 1 : 0});
    // The caller owns the returned user; for a refused login this deletes a null pointer, which
    // does nothing.
    delete user;
}

// Names and passwords that contain SQL. Pasted into a statement, "admin' --" would end the name
// early and turn the password check into a comment; bound as a value it is just an unknown name.
void tst_Accounts::injectionAttempts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::newRow("comment after name") << "admin' --" << "anything";
    QTest::newRow("always-true name") << "' OR '1'='1" << "' OR '1'='1";
    QTest::newRow("always-true password") << "admin" << "x' OR '1'='1";
    QTest::newRow("stacked statement") << "x'; DROP TABLE TUser; --" << "x";
    QTest::newRow("type escalation") << "admin' or Type=0 --" << "";
}

void tst_Accounts::injectionAttempts()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QVERIFY(addAccount(QStringLiteral("admin"), QStringLiteral("Admin123"), 0) > 0);
    QVERIFY(KTUserTable::loginUser(name, password, false, false) == nullptr);
    QVERIFY(KTUserTable(nullptr).getUserByNameAndPassword(name, password) == nullptr);
    // One row uses the real name "admin" with an odd password. Looking that name up would find the
    // account and deleting it would remove it, so the steps below are for the other names.
    if (name != QLatin1String("admin")) {
        QVERIFY(KTUserTable(nullptr).getUserByName(name) == nullptr);
        KTUserTable(nullptr).deleteUser(name);

        // The same text as an ordinary account's name is stored and found literally.
        QVERIFY(addAccount(name, QStringLiteral("Pw123456"), 1) > 0);
        KTUser *literal = KTUserTable::loginUser(name, QStringLiteral("Pw123456"), false, false);
        QVERIFY(literal != nullptr);
        QCOMPARE(literal->Name, name);
        QCOMPARE(int(literal->Type), 1);
        delete literal;
        // Removed again so that the two closing queries see the administrator alone: still there
        // and with no login counted.
        KTUserTable(nullptr).deleteUser(name);
    }
    QCOMPARE(column(QStringLiteral("SELECT Name FROM TUser")), QVariantList{QStringLiteral("admin")});
    QCOMPARE(column(QStringLiteral("SELECT LoginTimes FROM TUser")), QVariantList{0});
}

void tst_Accounts::loginBookkeeping()
{
    QVERIFY(addAccount(QStringLiteral("admin"), QStringLiteral("Admin123"), 0) > 0);
    // The two flags are automatic login and remembering the password. This first login sets both;
    // the next one clears the first flag, which shows that every login stores its own choice.
    delete KTUserTable::loginUser(QStringLiteral("admin"), QStringLiteral("Admin123"), true, true);
    KTUser *user = KTUserTable::loginUser(QStringLiteral("admin"), QStringLiteral("Admin123"), false, true);
    QVERIFY(user != nullptr);
    QCOMPARE(user->LoginTimes, quint64(2));
    QVERIFY(!user->AutoLogin);
    QVERIFY(user->RememberPwd);
    // The remembered password is kept in the scrambled form, because the login has to get it back;
    // the hash in Password does not allow that.
    QCOMPARE(decryptPasswordText(user->LastLoginPwd), QStringLiteral("Admin123"));
    QVERIFY(!user->LastLoginTime.isEmpty());
    delete user;
    QCOMPARE(column(QStringLiteral("SELECT LoginTimes FROM TUser")), QVariantList{2});
    // A refused login asks for both flags and must change nothing: the count stays at 2 and
    // automatic login stays off.
    QVERIFY(KTUserTable::loginUser(QStringLiteral("admin"), QStringLiteral("nope"), true, true) == nullptr);
    QCOMPARE(column(QStringLiteral("SELECT LoginTimes FROM TUser")), QVariantList{2});
    QCOMPARE(column(QStringLiteral("SELECT AutoLogin FROM TUser")), QVariantList{0});
}

void tst_Accounts::legacyScrambledAccountIsRehashed()
{
    // An account restored from an older database keeps the scrambled form.
    const QString scrambled = encryptPasswordText(QStringLiteral("Old12345"));
    // Written with plain SQL because addAccount would store a hash and not the scrambled text this
    // test needs.
    base()->sendSql([&](ktDataBase *db) {
        QSqlQuery query(db->db);
        query.prepare(QStringLiteral("INSERT INTO TUser(Name, Password, Type) VALUES('admin', ?, 0)"));
        query.addBindValue(scrambled);
        query.exec();
    });
    KTUser *user = KTUserTable::loginUser(QStringLiteral("admin"), QStringLiteral("Old12345"), false, false);
    QVERIFY(user != nullptr);
    delete user;
    // The successful login has replaced the scrambled text by a hash, and that hash must still
    // accept the same password.
    const QString stored = column(QStringLiteral("SELECT Password FROM TUser")).value(0).toString();
    QVERIFY(AccountPassword::isHash(stored));
    QVERIFY(AccountPassword::verify(QStringLiteral("Old12345"), stored));
}

void tst_Accounts::userTableRepairIdempotent()
{
    QVERIFY(addAccount(QStringLiteral("admin"), QStringLiteral("Admin123"), 0) > 0);
    repairTables();
    repairTables();
    // An account stored after the repair has these rights switched on, and further repairs leave
    // them so.
    for (const char *name : {"AISearchOP", "DataAnalyzeOP", "TopologyOP", "AttendanceOP", "AISceneOP", "AIConfigOP"})
        QCOMPARE(column(QStringLiteral("SELECT %1 FROM TUser").arg(QLatin1String(name))), QVariantList{1});
    // A right that was switched off must survive the next repair; a repair that wrote the default
    // again would give it back.
    QVERIFY(run(QStringLiteral("UPDATE TUser SET TopologyOP = 0")));
    repairTables();
    QCOMPARE(column(QStringLiteral("SELECT TopologyOP FROM TUser")), QVariantList{0});
}

void tst_Accounts::namesByLatestLogin()
{
    QVERIFY(addAccount(QStringLiteral("admin"), QStringLiteral("Admin123"), 0) > 0);
    QVERIFY(addAccount(QStringLiteral("never"), QStringLiteral("Pw123456"), 1) > 0);
    QVERIFY(addAccount(QStringLiteral("recent"), QStringLiteral("Pw123456"), 1) > 0);
    QVERIFY(run(QStringLiteral("UPDATE TUser SET LastLoginTime = '2026-01-01 10:00:00' WHERE Name = 'admin'")));
    QVERIFY(run(QStringLiteral("UPDATE TUser SET LastLoginTime = '2026-02-01 10:00:00' WHERE Name = 'recent'")));
    // The latest login comes first, and "never", which has no login time, comes last. The accounts
    // were stored in another order, so the result cannot come from their ids.
    QCOMPARE(KTUserTable(nullptr).getUserNames(),
             (QStringList{QStringLiteral("recent"), QStringLiteral("admin"), QStringLiteral("never")}));
    QCOMPARE(KTUserTable(nullptr).userCount(), 3);
    KTUser *admin = KTUserTable(nullptr).getAdminUser();
    QVERIFY(admin != nullptr);
    QCOMPARE(admin->Name, QStringLiteral("admin"));
    delete admin;
}

void tst_Accounts::updateKeepsTypeAndSaveAutoLoginOnlyThatFlag()
{
    QVERIFY(addAccount(QStringLiteral("op"), QStringLiteral("Pw123456"), 1) > 0);
    KTUser *user = KTUserTable(nullptr).getUserByName(QStringLiteral("op"));
    QVERIFY(user != nullptr);
    // The type is changed in memory only to show that updateUser leaves it out: LogOP is written,
    // while the account stays an ordinary one in the table.
    user->Type = 0;
    user->LogOP = false;
    QVERIFY(KTUserTable(nullptr).updateUser(user));
    QCOMPARE(column(QStringLiteral("SELECT Type FROM TUser")), QVariantList{1});
    QCOMPARE(column(QStringLiteral("SELECT LogOP FROM TUser")), QVariantList{0});
    user->AutoLogin = true;
    // LogOP now differs from the table. saveAutoLogin must write its one flag and leave the stored
    // LogOP at 0.
    user->LogOP = true;
    QVERIFY(KTUserTable(nullptr).saveAutoLogin(user));
    QCOMPARE(column(QStringLiteral("SELECT AutoLogin FROM TUser")), QVariantList{1});
    QCOMPARE(column(QStringLiteral("SELECT LogOP FROM TUser")), QVariantList{0});
    delete user;
}

void tst_Accounts::insertLeavesRememberPwdToTheColumnDefault()
{
    KTUser user;
    user.Name = QStringLiteral("op");
    user.setPassword(QStringLiteral("Pw123456"));
    // Set to show that insertUser ignores it: the column gets its default of 0, and the account
    // read back does not remember a password.
    user.RememberPwd = true;
    QVERIFY(KTUserTable(nullptr).insertUser(&user));
    QVERIFY(user.ID > 0);
    QCOMPARE(column(QStringLiteral("SELECT RememberPwd FROM TUser")), QVariantList{0});
    KTUser *stored = KTUserTable(nullptr).getUserByName(QStringLiteral("op"));
    QVERIFY(stored != nullptr);
    QVERIFY(!stored->RememberPwd);
    // The test never set a type, so this is what a new KTUser starts with: an ordinary account.
    QCOMPARE(stored->Type, quint8(1));
    delete stored;
}

void tst_Accounts::copiedUserStartsUnchecked()
{
    KTUser original;
    original.ID = 7;
    original.Name = QStringLiteral("op");
    original.LogOP = false;
    original.rowCheckState = Qt::Checked;
    const KTUser copy(original);
    // The check mark belongs to a row of the table, not to the account, so a copy does not take it
    // over. ID, Name and the rights are copied.
    QCOMPARE(copy.rowCheckState, int(Qt::Unchecked));
    QCOMPARE(copy.ID, qint64(7));
    QCOMPARE(copy.Name, QStringLiteral("op"));
    QVERIFY(!copy.LogOP);
    // A copy has no parent even if the original had one, so whoever makes it must also delete it.
    QVERIFY(copy.parent() == nullptr);
}

void tst_Accounts::modelStartUpAndSwitch()
{
    ktAccountTableModel model;
    // With no account in the table there is no administrator.
    QVERIFY(model.adminUser() == nullptr);

    // First run: the registered administrator is added and logged in.
    KTUser admin;
    admin.Name = QStringLiteral("admin");
    admin.Type = 0;
    admin.Password = encryptPasswordText(QStringLiteral("Admin123"));
    admin.PwdLength = 8;
    QVERIFY(model.addUser(&admin));
    QVERIFY(admin.ID > 0);
    QCOMPARE(model.rowCount(), 1);
    KTUser *stored = model.adminUser();
    QVERIFY(stored != nullptr);
    QCOMPARE(stored->ID, admin.ID);
    // adminUser hands out an object that the caller must delete.
    delete stored;

    KTUser op;
    op.Name = QStringLiteral("op");
    op.setPassword(QStringLiteral("Pw123456"));
    QVERIFY(model.addUser(&op));
    QVERIFY(!model.addUser(&op)); // names are unique

    // Counts the announced changes of the current user. The start-up login and the two refused
    // switches that follow must announce none; the switch to "op" must announce one.
    QSignalSpy changed(&model, &ktAccountTableModel::curUserChangeSingal);
    // The last argument is false for a login at start-up: the account becomes the current one
    // without a change being announced.
    QVERIFY(model.switchUser(QStringLiteral("admin"), encryptPasswordText(QStringLiteral("Admin123")),
                             false, false, false));
    QCOMPARE(Model_ServiceLocator::getCurrentUser()->Name, QStringLiteral("admin"));
    // The administrator sees both accounts and a fifth column, the one with the check marks; an
    // ordinary account gets four columns and its own row.
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.columnCount(), 5);
    // A refused switch keeps the user who was logged in, which the next line checks.
    QVERIFY(!model.switchUser(QStringLiteral("op"), QStringLiteral("wrong"), false, false, true));
    QCOMPARE(Model_ServiceLocator::getCurrentUser()->Name, QStringLiteral("admin"));
    QVERIFY(!model.switchUser(QStringLiteral("op' --"), QStringLiteral("Pw123456"), false, false, true));
    QCOMPARE(changed.count(), 0);

    QVERIFY(model.switchUser(QStringLiteral("op"), QStringLiteral("Pw123456"), false, false, true));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(Model_ServiceLocator::getCurrentUser()->Name, QStringLiteral("op"));
    // An ordinary account sees only itself.
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.columnCount(), 4);

    QVERIFY(model.checkPassword(QStringLiteral("op"), QStringLiteral("Pw123456")));
    QVERIFY(!model.checkPassword(QStringLiteral("op"), QStringLiteral("' OR '1'='1")));

    // The next start makes the account of the latest login current.
    QVERIFY(run(QStringLiteral("UPDATE TUser SET LastLoginTime = '2020-01-01 00:00:00' WHERE Name = 'admin'")));
    // A second model on the same database plays the next program start. The administrator's login
    // time was moved far back above, so "op" has the latest one.
    ktAccountTableModel restarted;
    restarted.loadUsers();
    QCOMPARE(Model_ServiceLocator::getCurrentUser()->Name, QStringLiteral("op"));
}

void tst_Accounts::rememberedPasswordValidity()
{
    ktAccountTableModel model;
    QVERIFY(addAccount(QStringLiteral("op"), QStringLiteral("Pw123456"), 1) > 0);
    KTUser *fresh = KTUserTable(nullptr).getUserByName(QStringLiteral("op"));
    // An account that never logged in has no remembered password to compare.
    QVERIFY(!model.isRememberedPasswordValid(fresh));
    delete fresh;

    KTUser *user = KTUserTable::loginUser(QStringLiteral("op"), QStringLiteral("Pw123456"), false, true);
    QVERIFY(model.isRememberedPasswordValid(user));
    QVERIFY(model.isDefaultPassword(user));

    // A password change makes the remembered one invalid.
    user->setPassword(QStringLiteral("New12345"));
    QVERIFY(KTUserTable(nullptr).updateUser(user));
    QVERIFY(!model.isRememberedPasswordValid(user));
    delete user;
}

void tst_Accounts::rightsOfOrdinaryUser()
{
    const qint64 opId = addAccount(QStringLiteral("op"), QStringLiteral("Pw123456"), 1);
    QVERIFY(opId > 0);
    KTChannelRightMap rights;
    auto *row = new KTChannelRight(nullptr);
    // A row with init's rights for channel 7; Capture is then switched off, so one right is
    // refused while the others on the same channel are granted.
    row->init(opId, 7);
    row->Capture = false;
    rights.insert(7, row);
    KTChannelRightTable(nullptr).insertRights(rights);
    // insertRights leaves the rows with the caller, who has to delete them.
    qDeleteAll(rights);

    KTUser *user = KTUserTable(nullptr).getUserByName(QStringLiteral("op"));
    user->LogOP = false;
    KTCurUserRight current(user);
    ktChannelData granted;
    granted.m_id = 7;
    ktChannelData other;
    other.m_id = 8;
    QVERIFY(current.canRecord(&granted));
    // A QObject belongs to one thread. The rights must live in the thread that asks for them,
    // wherever the database work that loads them is done.
    QCOMPARE(current.findChannelRight(&granted)->thread(), QThread::currentThread());
    QVERIFY(!current.canCapture(&granted));
    // Channel 8 has no row for this account, and a missing row means that nothing is allowed.
    QVERIFY(!current.canRecord(&other));
    QVERIFY(current.canLiveView(&granted));
    QVERIFY(!current.canLiveView(&other));
    QVERIFY(!current.hasLogRight());
    QVERIFY(current.hasDeviceRight());
    QVERIFY(!current.isAdministrator());

    // The administrator has LogOP switched off and no channel row at all, yet may do both: type 0
    // counts more than the single rights.
    KTUser admin;
    admin.Type = 0;
    admin.LogOP = false;
    KTCurUserRight adminRights(&admin);
    QVERIFY(adminRights.hasLogRight());
    QVERIFY(adminRights.canCapture(&other));
    delete user;
}

void tst_Accounts::grantFullRightsCoversEveryAccount()
{
    const qint64 adminId = addAccount(QStringLiteral("admin"), QStringLiteral("Admin123"), 0);
    const qint64 opId = addAccount(QStringLiteral("op"), QStringLiteral("Pw123456"), 1);
    addAccount(QStringLiteral("op2"), QStringLiteral("Pw123456"), 1);
    QVERIFY(adminId > 0 && opId > 0);
    KTUser *op = KTUserTable(nullptr).getUserByName(QStringLiteral("op"));
    // Made before the rights are granted and not reloaded by the test, so it can know the new
    // channels only if the grant reaches it.
    KTCurUserRight current(op);

    ktChannelData first;
    first.m_id = 11;
    ktChannelData second;
    second.m_id = 12;
    QVERIFY(KTChannelRightTable(nullptr).grantFullRights({&first, &second}, nullptr));
    // Three accounts times two channels give six rows. The test waits because the rows may be
    // written after grantFullRights returns.
    QTRY_COMPARE(column(QStringLiteral("SELECT COUNT(*) FROM TChannelRight")), QVariantList{6});
    QCOMPARE(column(QStringLiteral("SELECT COUNT(*) FROM TChannelRight WHERE LiveView = 1 AND PTZControl = 1 "
                                   "AND Capture = 1 AND Record = 1 AND Playback = 1 AND DownloadRecord = 1 "
                                   "AND RemoteRecord = 1 AND LocalPlayBack = 1")),
             QVariantList{6});
    // The logged-in account may use the new channels at once.
    QVERIFY(current.canCapture(&first));
    QVERIFY(current.canLocalPlayback(&second));
    // The row found must be the logged-in account's own, as the grant made rows for the other two
    // accounts as well.
    QCOMPARE(current.findChannelRight(&first)->UserID, opId);
    delete op;
}

void tst_Accounts::updateRightsAddsMissingRows()
{
    const qint64 opId = addAccount(QStringLiteral("op"), QStringLiteral("Pw123456"), 1);
    QVERIFY(opId > 0);
    QVERIFY(run(QStringLiteral("INSERT INTO TChannelRight(UserID, GroupChannelID, LiveView, PTZControl, Capture, "
                               "Record, Playback, DownloadRecord, RemoteRecord, LocalPlayBack) "
                               "VALUES(%1, 7, 1, 1, 1, 1, 1, 1, 1, 1)").arg(opId)));
    // Rights copied to the account: channel 7 has a row, channel 8 none yet.
    KTChannelRightMap rights;
    for (const qint64 channel : {7, 8}) {
        auto *row = new KTChannelRight(nullptr);
        row->init(opId, channel);
        rights.insert(channel, row);
    }
    rights.value(7)->LiveView = false;
    rights.value(8)->Playback = false;
    // One call has to do both: change the row of channel 7 and add the missing one of channel 8.
    KTChannelRightTable(nullptr).updateRights(rights);
    qDeleteAll(rights);

    // Each row reads as the channel and one digit per right, in the order of the columns listed.
    // Channel 7 without LiveView is "7:01111111"; channel 8 without Playback, the fifth right, is
    // "8:11110111".
    const QString rows = QStringLiteral(
        "SELECT GroupChannelID || ':' || LiveView || PTZControl || Capture || Record || Playback || DownloadRecord "
        "|| RemoteRecord || LocalPlayBack FROM TChannelRight WHERE UserID = %1 ORDER BY GroupChannelID").arg(opId);
    QTRY_COMPARE(column(rows), (QVariantList{QStringLiteral("7:01111111"), QStringLiteral("8:11110111")}));

    // A second update changes both rows in place: nothing is added twice.
    KTUser *op = KTUserTable(nullptr).getUserByName(QStringLiteral("op"));
    // The loaded map and its rows belong to the test, which deletes them after the second update.
    KTChannelRightMap loaded = KTChannelRightTable(nullptr).loadUserRights(op);
    delete op;
    QCOMPARE(loaded.size(), 2);
    loaded.value(8)->Capture = false;
    KTChannelRightTable(nullptr).updateRights(loaded);
    qDeleteAll(loaded);
    // Capture is the third digit, so channel 8 goes from 11110111 to 11010111. A row added twice
    // would make the list longer.
    QTRY_COMPARE(column(rows), (QVariantList{QStringLiteral("7:01111111"), QStringLiteral("8:11010111")}));
}

void tst_Accounts::accountRoles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("deletable");
    QTest::addColumn<bool>("notAdmin");
    QTest::newRow("the administrator") << "admin" << false << false;
    QTest::newRow("the account logged in") << "op1" << false << true;
    QTest::newRow("another account") << "op2" << true << true;
    // No account has an empty name, so the test gets row -1 and with it an invalid index; both
    // roles must then read false.
    QTest::newRow("no account") << "" << false << false;
}

void tst_Accounts::accountRoles()
{
    QFETCH(QString, name);
    QFETCH(bool, deletable);
    QFETCH(bool, notAdmin);
    QVERIFY(!addAdminAndTwoOperators().contains(0));
    ktAccountTableModel model;
    model.loadUsers();
    // op1 logged in last; the list still holds every account, as at start-up.
    Model_ServiceLocator::setCurrentUser(KTUserTable(nullptr).getUserByName(QStringLiteral("op1")));
    QCOMPARE(model.rowCount(), 3);
    int row = -1;
    for (int i = 0; i < model.users().size(); ++i) {
        if (model.users().at(i)->Name == name)
            row = i;
    }
    // Any column will do for the two roles; column 3 is one that the check marks do not use.
    const QModelIndex index = model.index(row, 3);
    QCOMPARE(index.isValid(), row >= 0);
    QCOMPARE(index.data(ktAccountTableModel::AccountDeletableRole).toBool(), deletable);
    QCOMPARE(index.data(ktAccountTableModel::AccountNotAdminRole).toBool(), notAdmin);
    QCOMPARE(model.isDeletable(row >= 0 ? model.users().at(row) : nullptr), deletable);
    // Checking every row through the header leaves the protected rows alone.
    model.setAllChecked(Qt::Checked);
    // 2 is Qt::Checked and 0 is Qt::Unchecked: only an account that may be deleted takes the mark.
    if (row >= 0)
        QCOMPARE(model.index(row, 4).data(Qt::CheckStateRole).toInt(), deletable ? 2 : 0);
}

void tst_Accounts::headerSummary_data()
{
    QTest::addColumn<QStringList>("checked");
    QTest::addColumn<int>("summary");
    QTest::newRow("none") << QStringList() << int(Qt::Unchecked);
    QTest::newRow("one of three") << QStringList{"op1"} << int(Qt::PartiallyChecked);
    // The administrator's row has no box but counts: unchecked, so partial.
    QTest::newRow("every account but the administrator") << QStringList{"op1", "op2"} << int(Qt::PartiallyChecked);
    // Setting the administrator's mark through the model does work even though its row shows no
    // box, and only then are all three rows checked.
    QTest::newRow("every row") << QStringList{"admin", "op1", "op2"} << int(Qt::Checked);
}

void tst_Accounts::headerSummary()
{
    QFETCH(QStringList, checked);
    QFETCH(int, summary);
    QVERIFY(!addAdminAndTwoOperators().contains(0));
    ktAccountTableModel model;
    // The administrator has to be logged in, as an ordinary account would list one row and have no
    // check column.
    QVERIFY(model.switchUser(QStringLiteral("admin"), QStringLiteral("Admin123"), false, false, false));
    QSignalSpy header(&model, &ktAccountTableModel::dataChangeToheader);
    // Checked and then unchecked again: each change reports the summary.
    for (int row = 0; row < model.rowCount(); ++row) {
        QVERIFY(model.setData(model.index(row, 4), Qt::Checked, Qt::CheckStateRole));
        QVERIFY(model.setData(model.index(row, 4), Qt::Unchecked, Qt::CheckStateRole));
    }
    // The last change of the loop unchecked the last row, so the latest report must say that
    // nothing is checked.
    QCOMPARE(header.last().first().value<Qt::CheckState>(), Qt::Unchecked);
    checkRowsOf(model, checked);
    // Needed for the row without names: checkRowsOf changes nothing there, and this call makes the
    // model report anyway.
    model.updateHeaderCheck();
    QCOMPARE(int(header.last().first().value<Qt::CheckState>()), summary);
    QCOMPARE(model.hasCheckedRows(), !checked.isEmpty());
    // Only the check state is set through the model.
    QVERIFY(!model.setData(model.index(1, 1), QStringLiteral("x"), Qt::EditRole));
    QVERIFY(!model.setData(QModelIndex(), Qt::Checked, Qt::CheckStateRole));

    ktAccountTableModel empty;
    QSignalSpy emptyHeader(&empty, &ktAccountTableModel::dataChangeToheader);
    // With no rows, "all rows are checked" would be true in a formal sense; the header must show
    // unchecked all the same.
    empty.updateHeaderCheck();
    QCOMPARE(emptyHeader.last().first().value<Qt::CheckState>(), Qt::Unchecked);
}

void tst_Accounts::checkedDeletionRefusesProtectedAccounts_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QStringList>("checked");
    QTest::addColumn<bool>("deleted");
    // One protected account among the checked ones stops the whole deletion, so "op2" has to stay
    // too.
    QTest::newRow("the administrator among them") << "admin" << QStringList{"admin", "op2"} << false;
    QTest::newRow("the account logged in among them") << "op1" << QStringList{"op1", "op2"} << false;
    QTest::newRow("other accounts only") << "op1" << QStringList{"op2"} << true;
}

void tst_Accounts::checkedDeletionRefusesProtectedAccounts()
{
    QFETCH(QString, current);
    QFETCH(QStringList, checked);
    QFETCH(bool, deleted);
    QVERIFY(!addAdminAndTwoOperators().contains(0));
    ktAccountTableModel model;
    model.loadUsers();
    // Set after loadUsers, which chooses a current account itself and would replace this one.
    Model_ServiceLocator::setCurrentUser(KTUserTable(nullptr).getUserByName(current));
    checkRowsOf(model, checked);
    QCOMPARE(model.deleteCheckedUsers(), deleted);
    const QStringList left = deleted ? QStringList{"admin", "op1"} : QStringList{"admin", "op1", "op2"};
    QStringList listed;
    model.userNames(listed);
    QCOMPARE(listed, left);
    // The model's list changes at once, the table perhaps a little later, hence the wait.
    QTRY_COMPARE(column(QStringLiteral("SELECT Name FROM TUser ORDER BY ID")).size(), left.size());
    // A single deletion refuses the same accounts.
    for (const QString &name : {QStringLiteral("admin"), current}) {
        // userNames gives the names in row order, so a name's position is also its row number.
        QVERIFY(!model.deleteUser(listed.indexOf(name)));
        QVERIFY(model.containsName(name));
    }
}

void tst_Accounts::deletionRemovesRightsAndLogs_data()
{
    // Deleting the checked rows and deleting a single row must leave the same result in both
    // databases.
    QTest::addColumn<bool>("checkedRows");
    QTest::newRow("checked rows") << true;
    QTest::newRow("one row") << false;
}

void tst_Accounts::deletionRemovesRightsAndLogs()
{
    QFETCH(bool, checkedRows);
    const QString alarmPath = m_dir.filePath(QStringLiteral("deletion-Alarm.db"));
    QVERIFY(startAlarm(alarmPath));
    const QList<qint64> ids = addAdminAndTwoOperators();
    QVERIFY(!ids.contains(0));
    const qint64 adminId = ids.at(0);
    const qint64 opId = ids.at(1);
    const qint64 keptId = ids.at(2);
    ktChannelData channel;
    channel.m_id = 31;
    QVERIFY(KTChannelRightTable(nullptr).grantFullRights({&channel}, nullptr));
    // Three accounts with one channel each; waiting here makes sure that the rights exist before
    // the deletion has to remove them.
    QTRY_COMPARE(column(QStringLiteral("SELECT COUNT(*) FROM TChannelRight")), QVariantList{3});
    // Both ordinary accounts get one alarm and one operation entry, so the test can tell removing
    // the logs of one account from emptying the tables.
    for (const qint64 user : {opId, keptId}) {
        DataBaseWrap::instance(QStringLiteral("Alarm"))->sendSql([user](ktDataBase *db) {
            db->exec(SqlStatement{QStringLiteral("INSERT INTO TAlarmLog(UserID, GroupID, HappenTime, LogType, Content) "
                                                 "VALUES(?, 1, '2026-03-01 08:00:00', 3, 3)"),
                                  {user}});
            db->exec(SqlStatement{QStringLiteral("INSERT INTO TOperationLog(UserID, HappenTime, LogType, Content) "
                                                 "VALUES(?, '2026-03-01 08:00:00', 5, 3)"),
                                  {user}});
        });
    }

    ktAccountTableModel model;
    // op1 logs in and out again: its entries still wait for the log's next
    // batch when the administrator deletes it.
    QVERIFY(model.switchUser(QStringLiteral("op1"), QStringLiteral("Pw123456"), false, false, false));
    // The last argument is true for a switch made by the user, which also logs "op1" out; that
    // entry must disappear with the account as well.
    QVERIFY(model.switchUser(QStringLiteral("admin"), QStringLiteral("Admin123"), false, false, true));
    const int row = model.users().indexOf(model.findUserById(opId));
    // Row 0 is the administrator and -1 would mean not found; both fail here.
    QVERIFY(row > 0);
    QSignalSpy removed(&model, &ktAccountTableModel::userLogsRemoved);
    if (checkedRows) {
        QVERIFY(model.setData(model.index(row, 4), Qt::Checked, Qt::CheckStateRole));
        QVERIFY(model.deleteCheckedUsers());
    } else {
        QVERIFY(model.deleteUser(row));
    }
    QVERIFY(!model.containsName(QStringLiteral("op1")));
    // Checked before the event loop runs again: the account has left the list at once, while its
    // log entries are still being removed. The next line lets events run until that is finished.
    QVERIFY(model.logRemovalPending());
    QTRY_VERIFY(!model.logRemovalPending());
    QCOMPARE(removed.count(), 1);

    QTRY_COMPARE(column(QStringLiteral("SELECT Name FROM TUser ORDER BY ID")),
                 (QVariantList{QStringLiteral("admin"), QStringLiteral("op2")}));
    QCOMPARE(column(QStringLiteral("SELECT UserID FROM TChannelRight ORDER BY UserID")), (QVariantList{adminId, keptId}));
    // op2's rows stay; of op1 nothing; the administrator's log-in and one
    // deletion entry.
    QCOMPARE(closeAlarmAndRead(alarmPath, systemLogRows),
             (QStringList{QStringLiteral("0|%1|1|").arg(adminId),
                          QStringLiteral("0|%1|7|%2: op1").arg(adminId).arg(LanguageTable::text(711))}));
    // Of the four entries written above, the two of "op2" are left, one from each table.
    QCOMPARE(closeAlarmAndRead(alarmPath, QStringLiteral("SELECT UserID FROM TAlarmLog UNION ALL "
                                                          "SELECT UserID FROM TOperationLog")),
             (QStringList{QString::number(keptId), QString::number(keptId)}));
}

void tst_Accounts::switchUserLogEntries_data()
{
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QStringList>("entries");
    // Log type 2 is a logout and 1 a login. A real change writes the old account's logout first;
    // choosing the same account writes a login only, and so does a login at start-up.
    QTest::newRow("another account") << "op" << true << QStringList{"admin|2", "op|1"};
    QTest::newRow("the same account") << "admin" << true << QStringList{"admin|1"};
    QTest::newRow("start-up login") << "op" << false << QStringList{"op|1"};
    // The "!" is a mark for the test, not part of the name: it asks for a wrong password.
    QTest::newRow("wrong password") << "op!" << true << QStringList();
}

void tst_Accounts::switchUserLogEntries()
{
    QFETCH(QString, to);
    QFETCH(bool, confirm);
    QFETCH(QStringList, entries);
    const QString alarmPath = m_dir.filePath(QStringLiteral("switch-Alarm.db"));
    QVERIFY(startAlarm(alarmPath));
    QVERIFY(addAccount(QStringLiteral("admin"), QStringLiteral("Admin123"), 0) > 0);
    QVERIFY(addAccount(QStringLiteral("op"), QStringLiteral("Pw123456"), 1) > 0);
    ktAccountTableModel model;
    model.loadUsers();
    KTUser *admin = KTUserTable(nullptr).getUserByName(QStringLiteral("admin"));
    QVERIFY(admin != nullptr);
    const qint64 adminId = admin->ID;
    Model_ServiceLocator::setCurrentUser(admin);
    const bool known = !to.endsWith(QLatin1Char('!'));
    const QString name = known ? to : to.chopped(1);
    // "op!" becomes the name "op" with the administrator's password, which is wrong for it.
    // Without the mark each account gets its own password.
    const QString password = name == QLatin1String("op") && known ? QStringLiteral("Pw123456")
                                                                  : QStringLiteral("Admin123");
    QCOMPARE(model.switchUser(name, password, false, false, confirm), known);
    // After a refused switch the administrator is still the current user, and the log must stay
    // empty.
    QCOMPARE(Model_ServiceLocator::getCurrentUser()->Name, known ? name : QStringLiteral("admin"));
    // The ids are turned into names in SQL so that the expected rows need not know them.
    const QStringList stored = closeAlarmAndRead(
        alarmPath, QStringLiteral("SELECT CASE UserID WHEN %1 THEN 'admin' ELSE 'op' END || '|' || LogType FROM "
                                  "TSystemLog ORDER BY ID").arg(adminId));
    QCOMPARE(stored, entries);
}

void tst_Accounts::loginHistoryKeepsPasswordScrambled()
{
    {
        // The block ends this history before another one is loaded, so what is checked below comes
        // from the table and not from memory.
        KTDevForCMSLogins history(nullptr);
        auto *entry = new KTDevForCMSLogin(nullptr);
        entry->IP = QStringLiteral("127.0.0.1");
        entry->Port = 80;
        entry->realport = 9000;
        entry->User = QStringLiteral("admin");
        entry->Password = QStringLiteral("Dev#Pass1");
        entry->RemeberPwd = true;
        QVERIFY(history.addEntry(entry));
        QVERIFY(entry->ID > 0);
        int realPort = 0;
        QVERIFY(history.selectLogin(QStringLiteral("127.0.0.1"), 80, &realPort));
        QCOMPARE(realPort, 9000);
        // The address stays in the history; only its real port is dropped, which reads as -1 after
        // loading.
        history.forgetRealPort(QStringLiteral("127.0.0.1"), 80);
    }
    const QString stored = column(QStringLiteral("SELECT Password FROM TDevForCMSLogin")).value(0).toString();
    // The table holds the scrambled password, while an entry in memory carries the plain one, as
    // the reloaded entry shows.
    QCOMPARE(stored, encryptPasswordText(QStringLiteral("Dev#Pass1")));

    KTDevForCMSLogins reloaded(nullptr);
    QCOMPARE(reloaded.entries().size(), 1);
    QCOMPARE(reloaded.entries().first()->Password, QStringLiteral("Dev#Pass1"));
    QCOMPARE(reloaded.entries().first()->realport, -1);
    reloaded.removeEntry(reloaded.entries().first()->ID);
    QVERIFY(reloaded.entries().isEmpty());
    QTRY_COMPARE(column(QStringLiteral("SELECT COUNT(*) FROM TDevForCMSLogin")), QVariantList{0});
}

void tst_Accounts::forgetRememberedLoginName()
{
    // The doubled quote is SQL's way to write one quote inside a text: the stored name is a'b.
    QVERIFY(run(QStringLiteral("INSERT INTO TUserForCMSLogin(Name) VALUES('a''b'), ('other')")));
    KTUserForCMSLoginTable(nullptr).deleteUserByName(QStringLiteral("a'b"));
    // No stored name equals this text, so nothing may be deleted; used as SQL, it would match
    // every row and take "other" too.
    KTUserForCMSLoginTable(nullptr).deleteUserByName(QStringLiteral("' OR '1'='1"));
    QTRY_COMPARE(column(QStringLiteral("SELECT Name FROM TUserForCMSLogin")), QVariantList{QStringLiteral("other")});
}

void tst_Accounts::databaseFileHoldsNoPassword_data()
{
    QTest::addColumn<bool>("remember");
    QTest::newRow("password remembered: only its scrambled form") << true;
    QTest::newRow("password not remembered: nothing of it") << false;
}

void tst_Accounts::databaseFileHoldsNoPassword()
{
    QFETCH(bool, remember);
    const QString sqlcipher = QStandardPaths::findExecutable(QStringLiteral("sqlcipher"));
    if (sqlcipher.isEmpty())
        QSKIP("sqlcipher command-line tool not installed");
    QVERIFY(addAccount(QStringLiteral("admin"), QStringLiteral("Admin123"), 0) > 0);
    // A remembered password from an earlier login is dropped by one that does not remember it.
    delete KTUserTable::loginUser(QStringLiteral("admin"), QStringLiteral("Admin123"), false, true);
    // The second login decides: with remember off, it must clear the password that the first one
    // stored.
    delete KTUserTable::loginUser(QStringLiteral("admin"), QStringLiteral("Admin123"), false, remember);
    const QString path = m_dir.filePath(QStringLiteral("databaseFileHoldsNoPassword.db"));
    // The file is read from outside next, so all writes must be finished and the connection
    // closed.
    DataBaseWrap::closeDataBase(QStringLiteral("base"));

    QFile raw(path);
    QVERIFY(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    QVERIFY(!bytes.contains("Admin123"));
    // The start of a stored hash must not be readable either, which shows that the file as a whole
    // is encrypted and not just the password column.
    QVERIFY(!bytes.contains("pbkdf2"));

    QProcess process;
    process.start(sqlcipher, {path});
    QVERIFY(process.waitForStarted());
    // The program's own key opens the same file in the command-line tool, which gives a view of
    // the decrypted rows that does not depend on the program's database classes.
    const QString key = getSettingString(LocalConfig::instance()->databaseKey);
    process.write(QStringLiteral("PRAGMA key = '%1';\nSELECT Password || '|' || LastLoginPwd || '|' FROM TUser;\n")
                      .arg(key).toUtf8());
    // The end of its input makes the tool finish; otherwise it would wait for more statements
    // until the time limit.
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished(10000));
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    // Finding the hash proves that the key fits and the row was read, so the check for the missing
    // plain password means something.
    QVERIFY2(output.contains(QStringLiteral("pbkdf2$")), qPrintable(output));
    QVERIFY(!output.contains(QStringLiteral("Admin123")));
    const QString scrambled = encryptPasswordText(QStringLiteral("Admin123"));
    // A row reads as hash, bar, remembered password, bar. A remembered password stands between the
    // bars in scrambled form; a dropped one leaves "||". It must be an empty text, as NULL would
    // make the whole joined value NULL.
    if (remember)
        QVERIFY2(output.contains(QLatin1Char('|') + scrambled + QLatin1Char('|')), qPrintable(output));
    else
        QVERIFY2(output.trimmed().endsWith(QStringLiteral("||")), qPrintable(output));
}

// Creates the application object, whose event loop the waiting checks rely on. The class is
// declared in a source file, so its generated meta-object code has to be included here.
QTEST_MAIN(tst_Accounts)
#include "tst_accounts.moc"
