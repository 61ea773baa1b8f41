#include "accounts/widget_account_lock.h"

#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "services/ktlog.h"
#include "storage/databasewrap.h"
#include "storage/ktuser.h"
#include "storage/localconfig.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "support/basequeries.h"

namespace {

constexpr qint64 kLockUserId = 42;

int systemLogRows(const QString &where)
{
    return BaseQueries::count(QStringLiteral("Alarm"), QStringLiteral("SELECT COUNT(*) FROM TSystemLog WHERE ") + where);
}

KTUser *lockAccount(qint64 id, const QString &name, const QString &password)
{
    auto *user = new KTUser;
    user->ID = id;
    user->Type = 0;
    user->Name = name;
    user->setPassword(password);
    return user;
}

} // namespace

class tst_Widget_Account_Lock : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void unlock_data();
    void unlock();
    void checksTheAccountLoggedInNow();

private:
    QTemporaryDir m_dir;
    QObject m_loginDeviceOwner;
};

void tst_Widget_Account_Lock::initTestCase()
{
    QVERIFY(m_dir.isValid());
    DataBaseWrap::instance(QStringLiteral("Alarm"))->setBatchInterval(50);
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Alarm"), m_dir.filePath(QStringLiteral("Alarm.db"))));
    LanguageTable::load(qEnvironmentVariable("ZELVO_BIN_DIR") + QStringLiteral("/Language/ENU.xml"));
    Model_ServiceLocator::createLoginDevices(&m_loginDeviceOwner);
    QVERIFY(Model_ServiceLocator::getLoginDevice());
}

void tst_Widget_Account_Lock::init()
{
    deviceLoginMode = 0;
    Model_ServiceLocator::setCurrentUser(lockAccount(kLockUserId, QStringLiteral("admin"), QStringLiteral("Admin123")));
    Model_ServiceLocator::getLoginDevice()->Password = QStringLiteral("Dev-Pass1");
    // Every entry of the previous case is written: its marker was waited for.
    DataBaseWrap::instance(QStringLiteral("Alarm"))->sendSql([](ktDataBase *db) {
        db->exec(QStringLiteral("DELETE FROM TSystemLog"));
    });
}

void tst_Widget_Account_Lock::cleanup()
{
    deviceLoginMode = 0;
    Model_ServiceLocator::setCurrentUser(nullptr);
}

void tst_Widget_Account_Lock::cleanupTestCase()
{
    DataBaseWrap::closeDataBase(QStringLiteral("Alarm"));
}

void tst_Widget_Account_Lock::unlock_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("returnKey");
    QTest::addColumn<bool>("unlocked");
    QTest::addColumn<bool>("logged");

    QTest::newRow("account password, Unlock button") << 0 << "Admin123" << false << true << true;
    QTest::newRow("account password, Return key") << 0 << "Admin123" << true << true << true;
    QTest::newRow("password in other case") << 0 << "admin123" << false << false << false;
    QTest::newRow("empty password") << 0 << "" << true << false << false;
    QTest::newRow("device password in device-login mode, no log there") << 1 << "Dev-Pass1" << false << true << false;
    QTest::newRow("account password in device-login mode") << 1 << "Admin123" << true << false << false;
}

void tst_Widget_Account_Lock::unlock()
{
    QFETCH(int, mode);
    QFETCH(QString, typed);
    QFETCH(bool, returnKey);
    QFETCH(bool, unlocked);
    QFETCH(bool, logged);

    deviceLoginMode = mode;
    Widget_Account_Lock panel;
    QSignalSpy unlocks(&panel, &Widget_Account_Lock::UnlockApp);
    auto *field = panel.findChild<QLineEdit *>(QStringLiteral("lineedit"));
    QTest::keyClicks(field, typed);
    if (returnKey)
        QTest::keyClick(field, Qt::Key_Return);
    else
        panel.findChild<QPushButton *>(QStringLiteral("tablebtn"))->click();

    QCOMPARE(unlocks.count(), unlocked ? 1 : 0);
    // A refused password stays in the field; only the next lock empties it.
    QCOMPARE(field->text(), typed);

    // An entry written after the unlock: once it is in the table, so is
    // whatever the unlock wrote.
    deviceLoginMode = 0;
    KTLog::instance()->logLogBackup();
    QTRY_COMPARE(systemLogRows(QStringLiteral("LogType = 6")), 1);
    QCOMPARE(systemLogRows(QStringLiteral("LogType = 4")), logged ? 1 : 0);
    QCOMPARE(systemLogRows(QStringLiteral("LogType = 4 AND UserID = %1").arg(kLockUserId)), logged ? 1 : 0);
}

void tst_Widget_Account_Lock::checksTheAccountLoggedInNow()
{
    Widget_Account_Lock panel;
    QSignalSpy unlocks(&panel, &Widget_Account_Lock::UnlockApp);
    auto *field = panel.findChild<QLineEdit *>(QStringLiteral("lineedit"));
    QTest::keyClicks(field, QStringLiteral("Admin123"));
    // Another account logged in after the panel was made.
    Model_ServiceLocator::setCurrentUser(lockAccount(7, QStringLiteral("op1"), QStringLiteral("Other-Pass2")));
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(unlocks.count(), 0);

    // Locking again empties the field.
    panel.clearPassword();
    QCOMPARE(field->text(), QString());
    QTest::keyClicks(field, QStringLiteral("Other-Pass2"));
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(unlocks.count(), 1);
}

QTEST_MAIN(tst_Widget_Account_Lock)
#include "tst_widget_account_lock.moc"
