#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "services/ktlogrecords.h"
#include "services/ktlogsearch.h"
#include "services/ktlogtypeinfo.h"
#include "services/ktsystemlogtable.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/ktuser.h"
#include "storage/ktusertable.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include "support/basequeries.h"

#include <memory>

using Names = QHash<qint64, QString>;
Q_DECLARE_METATYPE(Names)

namespace {

// Keeps the author of every system log row a search delivers.
class AuthorReceiver : public QObject
{
public:
    QStringList authors;
    int results = 0;

    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::Type(QlogEventType))
            return QObject::event(event);
        ++results;
        for (KTLogBaseClass *log : static_cast<QlogEvent *>(event)->takeLogs()) {
            authors << log->userName;
            delete log;
        }
        return true;
    }
};

void makeCurrent(qint64 id, const QString &name)
{
    auto *user = new KTUser;
    user->ID = id;
    user->Type = 0;
    user->Name = name;
    Model_ServiceLocator::setCurrentUser(user);
}

} // namespace

// Whom the log searches name as a row's author: the accounts of the account
// list, which sits above the logs and is reached through the reader start-up
// registers, and always the current account.
class tst_LogAccountNames : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void namesOfTheReaderAndTheCurrentAccount_data();
    void namesOfTheReaderAndTheCurrentAccount();
    void startUpRegistersTheAccountList();

private:
    QTemporaryDir m_dir;
};

void tst_LogAccountNames::initTestCase()
{
    registerSqlCipherDriver();
    QVERIFY(m_dir.isValid());
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    BaseQueries::repairUserTable();
    DataBaseWrap::instance(QStringLiteral("Alarm"))->setBatchInterval(50);
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Alarm"), m_dir.filePath(QStringLiteral("Alarm.db"))));
    deviceLoginMode = 0;
}

void tst_LogAccountNames::cleanupTestCase()
{
    DataBaseWrap::closeDataBase(QStringLiteral("Alarm"));
    DataBaseWrap::closeDataBase(QStringLiteral("base"));
}

void tst_LogAccountNames::cleanup()
{
    LogSearch::setAccountNameReader(nullptr);
    Model_ServiceLocator::setCurrentUser(nullptr);
}

void tst_LogAccountNames::namesOfTheReaderAndTheCurrentAccount_data()
{
    QTest::addColumn<bool>("withReader");
    QTest::addColumn<Names>("listed");
    QTest::addColumn<bool>("withCurrent");
    QTest::addColumn<Names>("expected");

    const Names two{{1, QStringLiteral("amy")}, {2, QStringLiteral("zed")}};
    QTest::newRow("no account list, nobody logged in") << false << Names() << false << Names();
    QTest::newRow("no account list: the current account alone")
        << false << Names() << true << Names{{42, QStringLiteral("admin")}};
    QTest::newRow("the list and the current account")
        << true << two << true << Names{{1, QStringLiteral("amy")}, {2, QStringLiteral("zed")}, {42, QStringLiteral("admin")}};
    QTest::newRow("the current account's name wins over the list's")
        << true << Names{{42, QStringLiteral("renamed")}} << true << Names{{42, QStringLiteral("admin")}};
    QTest::newRow("the list while nobody is logged in") << true << two << false << two;
}

void tst_LogAccountNames::namesOfTheReaderAndTheCurrentAccount()
{
    QFETCH(bool, withReader);
    QFETCH(Names, listed);
    QFETCH(bool, withCurrent);
    QFETCH(Names, expected);

    int reads = 0;
    if (withReader) {
        LogSearch::setAccountNameReader([&reads, listed] {
            ++reads;
            return listed;
        });
    }
    if (withCurrent)
        makeCurrent(42, QStringLiteral("admin"));
    QCOMPARE(LogSearch::accountNames(), expected);
    // Read afresh at every call: an account added in between is named.
    LogSearch::accountNames();
    QCOMPARE(reads, withReader ? 2 : 0);
}

void tst_LogAccountNames::startUpRegistersTheAccountList()
{
    QVERIFY(BaseQueries::run(QStringLiteral("DELETE FROM TUser")));
    qint64 amy = -1;
    for (const QString &name : {QStringLiteral("admin"), QStringLiteral("amy")}) {
        KTUser user;
        user.Name = name;
        user.Type = name == QLatin1String("admin") ? 0 : 1;
        user.setPassword(name == QLatin1String("admin") ? QStringLiteral("Admin123") : QStringLiteral("Pw123456"));
        QVERIFY(KTUserTable(nullptr).insertUser(&user));
        if (name == QLatin1String("amy"))
            amy = user.ID;
    }
    QVERIFY(amy > 0);
    // A row of amy's while the administrator is logged in.
    bool inserted = false;
    DataBaseWrap::instance(QStringLiteral("Alarm"))->sendSql([amy, &inserted](ktDataBase *db) {
        QSqlQuery insert(db->db);
        insert.prepare(QStringLiteral("INSERT INTO TSystemLog(UserID, HappenTime, LogType, Content, Comment) "
                                      "VALUES(?, '2026-03-01 09:00:00', 1, 1, '')"));
        insert.addBindValue(amy);
        inserted = insert.exec();
    });
    QVERIFY(inserted);

    auto locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(locator.get());
    Model_ServiceLocator::loadAccounts();
    QVERIFY(Model_ServiceLocator::getCurrentUser() != nullptr);
    QCOMPARE(Model_ServiceLocator::getCurrentUser()->Name, QStringLiteral("admin"));
    QCOMPARE(LogSearch::accountNames().value(amy), QStringLiteral("amy"));

    AuthorReceiver receiver;
    KTSystemLogTable().search(nullptr, KTLogTypeInfo::allSystemTypes, QDateTime(QDate(2026, 3, 1), QTime(0, 0)),
                              QDateTime(QDate(2026, 3, 2), QTime(0, 0)), &receiver);
    QTRY_COMPARE(receiver.results, 1);
    QCOMPARE(receiver.authors, QStringList{QStringLiteral("amy")});

    // Without the locator the list is gone, and so is amy's name.
    locator.reset();
    QVERIFY(!LogSearch::accountNames().contains(amy));
}

QTEST_MAIN(tst_LogAccountNames)
#include "tst_logaccountnames.moc"
