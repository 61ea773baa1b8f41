// The device-login history (its table and list) and the removable-row
// drop-down, on their own and in the login dialog's device page.
#include "accounts/ktcombobox.h"
#include "accounts/ktdevforcmslogin.h"
#include "accounts/ktdevforcmslogins.h"
#include "accounts/ktdevforcmslogintable.h"
#include "accounts/widget_userlogin.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "storage/localconfig.h"
#include "storage/passwordcipher.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/widget_confirmbox.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

#include "support/basequeries.h"

#include <memory>

namespace {

using BaseQueries::column;
using BaseQueries::run;

// The caller decides which optional fields matter; the user is fixed to "admin", and fields not
// set here, such as LastLogin, keep what the constructor gave them. The entry has no parent, and
// the tests hand it to addEntry without deleting it themselves.
KTDevForCMSLogin *historyEntry(const QString &ip, int port, int realport, const QString &password, bool remember)
{
    auto *entry = new KTDevForCMSLogin(nullptr);
    entry->IP = ip;
    entry->Port = port;
    entry->realport = realport;
    entry->User = QStringLiteral("admin");
    entry->Password = password;
    entry->RemeberPwd = remember;
    return entry;
}

} // namespace

// QtTest runs the private slots in the order they are declared. The history tests write with one
// KTDevForCMSLogins inside a scope and read with a second one, so what they check has been through
// the table and is not merely left in memory.
class tst_DevLoginHistory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void firstOfDuplicatesIsFound();
    void passwordKeptOnlyWhenRemembered_data();
    void passwordKeptOnlyWhenRemembered();
    void schemaUpgradeAddsColumns();
    void dropDownRows();
    void removalAsksFirst_data();
    void removalAsksFirst();
    void dialogFillsFieldsFromHistory();

private:
    // Declared before m_locator, so it is destroyed after it: the directory with the database
    // files outlives the objects that work on them.
    QTemporaryDir m_dir;
    // Filled only by dialogFillsFieldsFromHistory; the other tests build the history or the
    // drop-down directly.
    std::unique_ptr<Model_ServiceLocator> m_locator;
};

void tst_DevLoginHistory::initTestCase()
{
    QVERIFY(m_dir.isValid());
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Alarm"), m_dir.filePath(QStringLiteral("Alarm.db"))));
    upgradeBaseSchema();
    // The tests compare shown texts with LanguageTable::text, so the table is loaded before any of
    // them runs. The path depends on ZELVO_BIN_DIR; when that is unset, it becomes
    // /Language/ENU.xml at the root.
    LanguageTable::load(qEnvironmentVariable("ZELVO_BIN_DIR") + QStringLiteral("/Language/ENU.xml"));
    LocalConfig::instance()->completeVersion = true;
}

void tst_DevLoginHistory::init()
{
    // QtTest calls this before each test function and before each data row, so expected entry
    // counts start from an empty history.
    QVERIFY(run(QStringLiteral("DELETE FROM TDevForCMSLogin")));
}

void tst_DevLoginHistory::cleanupTestCase()
{
    // A failed check in the dialog test returns before its own reset, so the locator is released
    // here as well, ahead of the databases its objects use.
    m_locator.reset();
    DataBaseWrap::closeDataBase(QStringLiteral("Alarm"));
    DataBaseWrap::closeDataBase(QStringLiteral("base"));
}

void tst_DevLoginHistory::firstOfDuplicatesIsFound()
{
    {
        // Two entries share address and port and differ only in the real port, which tells the
        // later checks which of them was found.
        KTDevForCMSLogins history(nullptr);
        QVERIFY(history.addEntry(historyEntry(QStringLiteral("10.0.0.5"), 80, 9001, QString(), false)));
        QVERIFY(history.addEntry(historyEntry(QStringLiteral("10.0.0.5"), 80, 9002, QString(), false)));
        QVERIFY(history.addEntry(historyEntry(QStringLiteral("10.0.0.5"), 81, 9003, QString(), false)));
    }
    // Loaded again, in ID order: the lowest ID of the two equal entries wins.
    KTDevForCMSLogins history(nullptr);
    QCOMPARE(history.entries().size(), 3);
    int realPort = 0;
    QVERIFY(history.selectLogin(QStringLiteral("10.0.0.5"), 80, &realPort));
    QCOMPARE(realPort, 9001);
    QCOMPARE(history.currentEntry(), history.entries().at(0));
    QVERIFY(history.selectLogin(QStringLiteral("10.0.0.5"), 81, &realPort));
    QCOMPARE(realPort, 9003);

    // Forgetting the port hits the first one only, in the table too.
    history.forgetRealPort(QStringLiteral("10.0.0.5"), 80);
    // A forgotten real port is written as -1, both in the loaded entry and in its row. The
    // duplicate with 9002 and the entry for port 81 keep their values.
    QCOMPARE(history.entries().at(0)->realport, -1);
    QCOMPARE(history.entries().at(1)->realport, 9002);
    QCOMPARE(column(QStringLiteral("SELECT realport FROM TDevForCMSLogin ORDER BY ID")),
             (QVariantList{-1, 9002, 9003}));

    // Unknown address or port: nothing found, nothing changed.
    realPort = 77;
    // realPort was set to 77, a value no entry has, so a lookup that wrote to it despite finding
    // nothing would show.
    QVERIFY(!history.selectLogin(QStringLiteral("10.0.0.6"), 80, &realPort));
    QVERIFY(!history.selectLogin(QStringLiteral("10.0.0.5"), 82, &realPort));
    QCOMPARE(realPort, 77);
    // The last successful lookup was for port 81, yet the entry expected here is the one for port
    // 80, the address forgetRealPort was just given. The two misses neither move nor clear it.
    QCOMPARE(history.currentEntry(), history.entries().at(0));
    QVERIFY(history.entryById(-5) == nullptr);
}

void tst_DevLoginHistory::passwordKeptOnlyWhenRemembered_data()
{
    // Each row below runs passwordKeptOnlyWhenRemembered once, with init emptying the table in
    // between.
    QTest::addColumn<bool>("remember");
    QTest::newRow("remembered: kept scrambled") << true;
    QTest::newRow("not remembered: not kept") << false;
}

void tst_DevLoginHistory::passwordKeptOnlyWhenRemembered()
{
    QFETCH(bool, remember);
    const QString password = QStringLiteral("Dev#Pass1");
    {
        KTDevForCMSLogins history(nullptr);
        KTDevForCMSLogin *entry = historyEntry(QStringLiteral("127.0.0.1"), 80, 80, password, remember);
        QVERIFY(history.addEntry(entry));
        // An update keeps the same rule.
        entry->User = QStringLiteral("guest");
        // The reload below finds a single entry named "guest", so saving an entry that was already
        // added rewrites its row and does not add another.
        QVERIFY(history.saveEntry(entry));
    }
    // value(0) gives an invalid QVariant when there is no row, which also reads as an empty
    // string. For the "not remembered" case only the entry count checked further down proves that
    // the row exists.
    const QString stored = column(QStringLiteral("SELECT Password FROM TDevForCMSLogin")).value(0).toString();
    // The comparison works only because encryptPasswordText gives the same text each time for the
    // same password.
    QCOMPARE(stored, remember ? encryptPasswordText(password) : QString());
    QVERIFY(!stored.contains(password));
    KTDevForCMSLogins reloaded(nullptr);
    QCOMPARE(reloaded.entries().size(), 1);
    // Loading turns the stored text back into the typed password; an entry that was not remembered
    // comes back with an empty one.
    QCOMPARE(reloaded.entries().first()->Password, remember ? password : QString());
    QCOMPARE(reloaded.entries().first()->User, QStringLiteral("guest"));
}

void tst_DevLoginHistory::schemaUpgradeAddsColumns()
{
    // A history table as it was before the P2P id and the real port were kept.
    const QString connection = QStringLiteral("oldhistory");
    {
        // The old table gets a connection name and file of its own, so the "base" connection the
        // other tests use is left alone.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(m_dir.filePath(QStringLiteral("old.db")));
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY(query.exec(QStringLiteral(
            "CREATE TABLE TDevForCMSLogin(ID INTEGER PRIMARY KEY AUTOINCREMENT, IP TEXT, Port INTEGER, "
            "User TEXT, Password TEXT, RemeberPwd INTEGER, LastLogin INTEGER)")));
        QVERIFY(query.exec(QStringLiteral("INSERT INTO TDevForCMSLogin(IP, Port, User, Password, RemeberPwd, "
                                          "LastLogin) VALUES('192.168.1.9', 80, 'admin', '', 0, 1)")));
        // The query has to fail here, or the upgrade would have nothing to add and the test would
        // prove nothing.
        QVERIFY(!query.exec(QStringLiteral("SELECT newP2PID FROM TDevForCMSLogin")));

        KTDevForCMSLoginTable::upgradeSchema(&query);
        // A second run finds both and changes nothing.
        KTDevForCMSLoginTable::upgradeSchema(&query);

        const QSqlRecord columns = db.record(QStringLiteral("TDevForCMSLogin"));
        // The seven columns created above plus newP2PID and realport make nine, also after the
        // second run.
        QCOMPARE(columns.count(), 9);
        QVERIFY(columns.contains(QStringLiteral("newP2PID")));
        QVERIFY(columns.contains(QStringLiteral("realport")));
        QVERIFY(query.exec(QStringLiteral("SELECT IP, newP2PID, realport FROM TDevForCMSLogin")));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString(), QStringLiteral("192.168.1.9"));
        // The row from before the upgrade survives, and its new columns are null, not 0 or an
        // empty text.
        QVERIFY(query.value(1).isNull());
        QVERIFY(query.value(2).isNull());
        QVERIFY(!query.next());
        db.close();
    }
    // Qt wants no QSqlDatabase or QSqlQuery of a connection alive when it is removed; the closing
    // brace above has just destroyed both.
    QSqlDatabase::removeDatabase(connection);
    // Null and missing columns never stop the load: no query object, nothing done.
    KTDevForCMSLoginTable::upgradeSchema(nullptr);
}

void tst_DevLoginHistory::dropDownRows()
{
    KTComboBox box;
    box.setEditable(true);
    box.addEntry(QStringLiteral("first"), 7, true);
    box.addEntry(QStringLiteral("second"), 3, false);
    // Ids may repeat: this row shares id 7 with the first one, and a lookup by id returns the
    // first match, "first".
    box.addEntry(QStringLiteral("again"), 7, true);
    QCOMPARE(box.count(), 3);
    QCOMPARE(box.itemTextById(7), QStringLiteral("first"));
    QCOMPARE(box.itemTextById(3), QStringLiteral("second"));
    QCOMPARE(box.itemTextById(99), QString());
    // The box is never shown, so isVisible would be false for both buttons. isVisibleTo asks
    // whether the button would appear if its row did, which follows the last argument of addEntry.
    QVERIFY(box.rowWidget(0)->removeButton()->isVisibleTo(box.rowWidget(0)));
    QVERIFY(!box.rowWidget(1)->removeButton()->isVisibleTo(box.rowWidget(1)));

    // Created after the rows were added, so index changes caused by filling the box are not
    // counted. The click below must then give exactly one.
    QSignalSpy index(&box, qOverload<int>(&QComboBox::currentIndexChanged));
    // Pressing a row chooses it and shows its text.
    QTest::mouseClick(box.rowWidget(1), Qt::LeftButton);
    QCOMPARE(box.currentIndex(), 1);
    QCOMPARE(box.currentText(), QStringLiteral("second"));
    QCOMPARE(index.count(), 1);
    box.setCurrentRow(2);
    QCOMPARE(box.currentText(), QStringLiteral("again"));
    box.setCurrentRow(-1);
    QCOMPARE(box.currentIndex(), -1);
    // An id no row has falls back to the first row, without text.
    box.SlotShowItem(42);
    QCOMPARE(box.currentIndex(), 0);
    QCOMPARE(box.currentText(), QString());
}

void tst_DevLoginHistory::removalAsksFirst_data()
{
    // "answer" is what the replaced confirmation dialog returns, "removed" whether the row may go.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("removed");
    QTest::newRow("confirmed") << int(ResultConfirmed) << true;
    QTest::newRow("cancelled") << int(ResultCancelled) << false;
    // Only ResultConfirmed removes the row; another result, even ResultAccepted, counts as a
    // refusal.
    QTest::newRow("closed with a result") << int(ResultAccepted) << false;
}

void tst_DevLoginHistory::removalAsksFirst()
{
    QFETCH(int, answer);
    QFETCH(bool, removed);
    KTComboBox box;
    box.addEntry(QStringLiteral("keep"), 1, true);
    box.addEntry(QStringLiteral("target"), 2, true);
    QString asked;
    QString title;
    // The runner takes the place of showing the dialog, so the test does not block and can read
    // the content offered to the user.
    box.setDialogRunner([&](QWidget *content, const QString &frameTitle) {
        auto *confirm = qobject_cast<Widget_ConfirmBox *>(content);
        // With content of another type the cast gives null, asked stays empty and the comparison
        // with text 21 fails.
        if (confirm) {
            for (const QLabel *label : confirm->findChildren<QLabel *>())
                asked += label->text();
        }
        title = frameTitle;
        return answer;
    });
    // No row count can be -1, so the value 2 expected later proves that the connected lambda ran.
    int rowsWhenTold = -1;
    QSignalSpy told(&box, &KTComboBox::removeItemReq);
    // Sender and receiver live in the same thread, so the lambda runs inside the emit and sees the
    // box as it is at that moment.
    connect(&box, &KTComboBox::removeItemReq, this, [&] { rowsWhenTold = box.count(); });

    box.rowWidget(1)->removeButton()->click();
    QCOMPARE(asked, LanguageTable::text(21));
    QCOMPARE(title, LanguageTable::text(108));
    QCOMPARE(told.count(), removed ? 1 : 0);
    QCOMPARE(box.count(), removed ? 1 : 2);
    if (removed) {
        QCOMPARE(told.first().first().toLongLong(), 2LL);
        // Told while the row was still there.
        QCOMPARE(rowsWhenTold, 2);
        QCOMPARE(box.itemTextById(2), QString());
    }
    QCOMPARE(box.itemTextById(1), QStringLiteral("keep"));
}

void tst_DevLoginHistory::dialogFillsFieldsFromHistory()
{
    {
        // Both entries must be in the table before the locator is created, because the dialog
        // works on the history that the locator hands out.
        KTDevForCMSLogins history(nullptr);
        KTDevForCMSLogin *first = historyEntry(QStringLiteral("10.1.1.1"), 81, 81, QStringLiteral("One#1111"), true);
        KTDevForCMSLogin *last = historyEntry(QStringLiteral("10.1.1.2"), 82, 82, QStringLiteral("Two#2222"), false);
        last->LastLogin = true;
        QVERIFY(history.addEntry(first));
        QVERIFY(history.addEntry(last));
        QVERIFY(history.saveEntry(last));
    }
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    KTDevForCMSLogins *history = Model_ServiceLocator::getDevLoginHistory();
    QVERIFY(history);
    QCOMPARE(history->entries().size(), 2);

    {
        // The scope destroys the dialog before the locator is reset, so the dialog never outlives
        // the history it shows.
        Widget_UserLogin login(nullptr, false);
        auto *address = login.findChild<KTComboBox *>(QStringLiteral("m_EdtDeviceIP"));
        auto *port = login.findChild<QLineEdit *>(QStringLiteral("m_EdtDevicePort"));
        auto *user = login.findChild<QLineEdit *>(QStringLiteral("m_EdtDeviceName"));
        auto *password = login.findChild<QLineEdit *>(QStringLiteral("m_EdtDevicePwd"));
        auto *remember = login.findChild<QCheckBox *>(QStringLiteral("m_pChkRemeber"));
        QVERIFY(address && port && user && password && remember);

        // The last login is chosen; its password was not remembered.
        QCOMPARE(address->count(), 2);
        QCOMPARE(address->currentText(), QStringLiteral("10.1.1.2"));
        QCOMPARE(port->text(), QStringLiteral("82"));
        QCOMPARE(password->text(), QString());
        QVERIFY(!remember->isChecked());

        // The other entry fills its remembered password in, hidden.
        QTest::mouseClick(address->rowWidget(0), Qt::LeftButton);
        QCOMPARE(address->currentText(), QStringLiteral("10.1.1.1"));
        QCOMPARE(port->text(), QStringLiteral("81"));
        QCOMPARE(user->text(), QStringLiteral("admin"));
        QCOMPARE(password->text(), QStringLiteral("One#1111"));
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        QVERIFY(remember->isChecked());
        // Typing into a remembered password replaces it by what was typed.
        password->end(false);
        QTest::keyClicks(password, QStringLiteral("x"));
        QCOMPARE(password->text(), QStringLiteral("x"));

        // A cancelled removal keeps the row and the entry.
        address->setDialogRunner([](QWidget *, const QString &) { return int(ResultCancelled); });
        address->rowWidget(0)->removeButton()->click();
        QCOMPARE(address->count(), 2);
        QCOMPARE(history->entries().size(), 2);
        QCOMPARE(port->text(), QStringLiteral("81"));

        // A confirmed one clears the fields and forgets the entry, in the table too.
        const qlonglong id = history->entries().at(0)->ID;
        address->setDialogRunner([](QWidget *, const QString &) { return int(ResultConfirmed); });
        address->rowWidget(0)->removeButton()->click();
        QCOMPARE(address->count(), 1);
        QCOMPARE(history->entries().size(), 1);
        // The id was read before the removal; afterwards entries().at(0) is the other entry.
        QVERIFY(history->entryById(id) == nullptr);
        QCOMPARE(port->text(), QString());
        QCOMPARE(user->text(), QString());
        QCOMPARE(password->text(), QString());
        // Polls for a while instead of comparing once, so the row may leave the table some time
        // after the click has returned.
        QTRY_COMPARE(column(QStringLiteral("SELECT COUNT(*) FROM TDevForCMSLogin")), QVariantList{1});
    }
    m_locator.reset();
}

// Supplies a main with a QApplication, which the widgets need. The moc file is included after it
// because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(tst_DevLoginHistory)
#include "tst_devloginhistory.moc"
