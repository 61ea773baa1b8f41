// The log page's device log search against a simulated recorder on
// 127.0.0.1: the rows of the device's log arrive; a device that stays silent
// ends the wait at the search's time-out with one failure notice, and what it
// sends later changes nothing; a device that goes ends the wait at once.
#include "alarms/ktlocallogsmodel.h"
#include "alarms/ktlogpage.h"
#include "app/devicesessionservices.h"
#include "comm/deviceiteminfo.h"
#include "comm/devicewatch.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "services/ktequipmentmodel.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"
#include "widgets/inputs/ktdatetimeedit.h"

#include <QDir>
#include <QPainter>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "support/basequeries.h"
#include "support/devsimprocess.h"
#include "support/testtimescale.h"

namespace LogPageDevsimTest {

// Goes both into the simulated recorder's user list and into the session, so the two must stay the
// same for the login to succeed.
const char password[] = "Logs#2026";
// Upper bound for the polling waits, not a fixed delay: QTRY_VERIFY_WITH_TIMEOUT goes on as soon
// as its condition holds.
const int waitMs = TestTimeScale::ms(20000);

} // namespace LogPageDevsimTest

// One recorder and one logged-in session serve all tests, while init() builds a new page for each.
// Whatever a test changes in the simulator or in the static time-out percentage therefore has to
// be put back by init().
class tst_LogPageDevsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void rowsOfTheDeviceArrive();
    void silentDeviceEndsTheWaitWithOneNotice();
    void lostDeviceEndsTheWaitAtOnce();

private:
    void search();

    // Declared first, hence destroyed last: the folder with the database files is removed only
    // after the members below are gone.
    QTemporaryDir m_dir;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    DevsimProcess m_devsim;
    // Handed to the equipment model by addDevice(); this class never deletes it.
    DeviceIteminfo *m_session = nullptr;
    std::unique_ptr<KTLogPage> m_page;
};

void tst_LogPageDevsim::initTestCase()
{
    using namespace LogPageDevsimTest;
    QVERIFY(m_dir.isValid());
    qputenv("ZELVO_KTNET_RETRY_MAX_MS", "200");
    qRegisterMetaType<DeviceIteminfo *>();
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    registerSqlCipherDriver();
    for (const char *name : {"base", "Local", "Alarm"})
        QVERIFY(BaseQueries::startFromTemplate(QLatin1String(name),
                                               m_dir.filePath(QLatin1String(name) + QStringLiteral(".db"))));
    upgradeBaseSchema();
    deviceLoginMode = 0;
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    // Large enough that a notice never hides by itself during a test, so a popup that is no longer
    // visible was hidden on purpose.
    Model_MsgHelper::instance()->setShowTimes(600000, 600000);
    DeviceSessionServices::install();
    const QJsonObject recorder{{"id", "nvr"},
                               {"name", "Store NVR"},
                               {"class", "nvr"},
                               {"channels", 4},
                               {"http_port", -1},
                               {"users", QJsonArray{DevsimProcess::user("admin", password)}}};
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{recorder}}}), qPrintable(m_devsim.errorText()));

    m_session = new DeviceIteminfo(true, nullptr);
    m_session->ID = 61;
    m_session->Name = QStringLiteral("Store NVR");
    m_session->ChannelNum = 4;
    m_session->Address = QStringLiteral("127.0.0.1");
    // The port is known only once the simulator runs, so start() has to come before this.
    m_session->Port = static_cast<quint16>(m_devsim.devicePort(QStringLiteral("nvr")));
    m_session->User = QStringLiteral("admin");
    m_session->Password = QString::fromLatin1(password);
    Model_ServiceLocator::getEquipmentModel()->addDevice(m_session, false);
    m_session->login(0, 1, QString());
    // The login completes through the event loop. The null check matters as well, because
    // m_ParamWrap is dereferenced right after this wait.
    QTRY_VERIFY_WITH_TIMEOUT(m_session->isOnline() && m_session->m_ConnState == 0
                                 && m_session->m_ParamWrap != nullptr,
                             waitMs);
    // A recorder of the JSON interface: it offers its log and answers the
    // JSON log query.
    m_session->m_ParamWrap->init(m_session->m_DevKind, m_session->m_DevInfo, 0, true);
    QVERIFY(Model_ServiceLocator::getEquipmentModel()->remoteLogDevices().contains(m_session));
}

void tst_LogPageDevsim::init()
{
    // The percentage is static and outlives the page; without this, the 5 percent of the silent
    // device test would carry over into the next one.
    DeviceReplyWait::setTimeoutPercent(100);
    m_devsim.control({{"cmd", "delay"}, {"device", "nvr"}, {"ms", 0}});
    m_devsim.control({{"cmd", "refuse"}, {"device", "nvr"}, {"on", false}});
    // A test that dropped the connection leaves the session to log in again, and the page must not
    // be built before that is done.
    QTRY_VERIFY_WITH_TIMEOUT(DeviceWatch::sessionIsCurrent(m_session), LogPageDevsimTest::waitMs);
    // With the long show times a notice of an earlier test could still be open and satisfy the
    // next visibility check.
    if (Model_MsgHelper::instance()->popupWindow() != nullptr)
        Model_MsgHelper::instance()->popupWindow()->hide();
    m_page = std::make_unique<KTLogPage>();
    m_page->findChild<QTabWidget *>(QStringLiteral("m_pTabWidget"))->setCurrentIndex(1);
    auto *list = m_page->findChild<QListWidget *>(QStringLiteral("m_pListDev"));
    QVERIFY(list != nullptr);
    QCOMPARE(list->count(), 1);
    list->setCurrentRow(0);
    QCOMPARE(m_page->deviceOfRow(0), m_session);
    // The week of factory rows the device keeps.
    m_page->findChild<KtDateTimeEdit *>(QStringLiteral("m_pDateStart"))
        ->setDateTime(QDateTime(QDate::currentDate().addDays(-8), QTime(0, 0)));
    // The range ends with the last second of today, so rows written during the run fall inside it.
    // On 20 May it spans 12 May 00:00:00 to 20 May 23:59:59.
    m_page->findChild<KtDateTimeEdit *>(QStringLiteral("m_pDateEnd"))
        ->setDateTime(QDateTime(QDate::currentDate(), QTime(23, 59, 59)));
}

void tst_LogPageDevsim::cleanup()
{
    m_page.reset();
}

void tst_LogPageDevsim::cleanupTestCase()
{
    // The page goes before the recorder and the service locator, so no search is pending when they
    // are taken down.
    m_page.reset();
    m_devsim.stop();
    m_locator.reset();
}

void tst_LogPageDevsim::search()
{
    // click() runs directly connected slots before it returns, which lets the tests check the
    // waiting state straight after search().
    m_page->findChild<QPushButton *>(QStringLiteral("m_pBtnSearch"))->click();
}

void tst_LogPageDevsim::rowsOfTheDeviceArrive()
{
    search();
    // Proves that a wait began; otherwise the next check could pass at once with no dialog ever
    // shown.
    QVERIFY(m_page->deviceWait()->isWaiting());
    // The dialog also goes away on failure, so only the row count and the empty notice below tell
    // success.
    QTRY_VERIFY_WITH_TIMEOUT(m_page->waitingDialog() == nullptr, LogPageDevsimTest::waitMs);
    QVERIFY(m_page->logsModel()->total() > 0);
    QVERIFY(m_page->lastNotice().isEmpty());
    QVERIFY(!m_page->deviceWait()->isWaiting());
}

void tst_LogPageDevsim::silentDeviceEndsTheWaitWithOneNotice()
{
    // The search's 30 s become 1.5 s; the device answers after 6 s.
    DeviceReplyWait::setTimeoutPercent(5);
    m_devsim.control({{"cmd", "delay"}, {"device", "nvr"}, {"ms", 6000}});
    search();
    QVERIFY(m_page->waitingDialog() != nullptr);
    // Before the device's answer: the notice says it did not come.
    QTRY_VERIFY_WITH_TIMEOUT(m_page->waitingDialog() == nullptr, LogPageDevsimTest::waitMs);
    // Both failure tests use text 2040, so the DeviceFailure kind is what tells silence from a
    // lost connection.
    const QString failure = deviceFailureText(DeviceFailure::NoAnswer, LanguageTable::text(2040));
    QCOMPARE(m_page->lastNotice(), failure);
    Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
    QVERIFY(popup != nullptr && popup->isVisible());
    QCOMPARE(popup->textLabel()->text(), failure);
    QCOMPARE(popup->property("noticeKind").toString(), QStringLiteral("failure"));
    QVERIFY(m_page->findChild<QPushButton *>(QStringLiteral("m_pBtnSearch"))->isEnabled());
    const QString shots = qEnvironmentVariable("ZELVO_E2E_SHOTS");
    if (!shots.isEmpty() && QDir().mkpath(shots)) {
        // The page with the notice over its middle, as the operator sees it.
        m_page->resize(1280, 720);
        QPixmap screen = m_page->grab();
        const QPixmap notice = popup->grab();
        QPainter painter(&screen);
        // Centres the notice: one of 400 by 100 on the 1280 by 720 page lands at 440, 310.
        painter.drawPixmap((screen.width() - notice.width()) / 2, (screen.height() - notice.height()) / 2, notice);
        painter.end();
        QVERIFY(screen.save(QDir(shots).filePath(QStringLiteral("logpage-device-search-no-answer.png"))));
    }

    // The answer that comes after the failure shows no rows and no notice.
    popup->hide();
    // Counted from the time-out at about 1.5 s, this ends near 8 s, some 2 s after the delayed
    // answer. qWait() keeps the event loop running, so that answer can really reach the page.
    QTest::qWait(6500);
    QCOMPARE(m_page->logsModel()->total(), 0);
    QVERIFY(!popup->isVisible());
    QCOMPARE(m_page->lastNotice(), failure);
}

void tst_LogPageDevsim::lostDeviceEndsTheWaitAtOnce()
{
    // At its full 30 s the time-out lies past this test's patience.
    m_devsim.control({{"cmd", "delay"}, {"device", "nvr"}, {"ms", 600000}});
    QElapsedTimer clock;
    clock.start();
    search();
    QVERIFY(m_page->waitingDialog() != nullptr);
    // Refusing comes before dropping; in the other order the session could reconnect in between.
    m_devsim.control({{"cmd", "refuse"}, {"device", "nvr"}, {"on", true}});
    m_devsim.control({{"cmd", "drop"}, {"device", "nvr"}});
    QTRY_VERIFY_WITH_TIMEOUT(m_page->waitingDialog() == nullptr, LogPageDevsimTest::waitMs);
    // waitMs is scaled and may grow past 30 s, so this fixed bound is what rules out an end by
    // time-out.
    QVERIFY2(clock.elapsed() < 25000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(m_page->lastNotice(), deviceFailureText(DeviceFailure::Offline, LanguageTable::text(2040)));
    QVERIFY(!m_page->deviceWait()->isWaiting());
}

QTEST_MAIN(tst_LogPageDevsim)
#include "tst_logpagedevsim.moc"
