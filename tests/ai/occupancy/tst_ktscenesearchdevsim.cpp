// The statistics search through the occupancy window against a simulated AI
// recorder with seeded hourly counts: a Day search of a past date gives one
// pie slice per channel with the seeded sums, the charts and the table of
// the first channel; a search the recorder never answers ends in 1515 and
// leaves the page as it was. Set ZELVO_STATS_GRABS to a folder outside the
// tree to keep a grab of each chart.
#include "ai/aidevicelist.h"
#include "ai/occupancy/ktaiscene.h"
#include "ai/occupancy/ktscenesearch.h"
#include "ai/occupancy/scenerequests.h"
#include "app/devicesessionservices.h"
#include "comm/deviceiteminfo.h"
#include "comm/httpobj.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "storage/databasewrap.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/charts/kthollowpiechart.h"
#include "widgets/charts/statisticschart.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/inputs/ktdatetimeedit.h"
#include "widgets/inputs/ktxpcombobox.h"

#include <qwt_plot.h>
#include <qwt_scale_div.h>

#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "support/basequeries.h"
#include "support/devsimprocess.h"
#include "support/testtimescale.h"

namespace SceneSearchDevsimTest {

// The simulated recorder's user and the login in initTestCase both take this constant, so the two
// cannot drift apart.
const char password[] = "Counts#2058";
// An upper bound, not a delay: the waits below return as soon as their condition holds, so a
// larger value costs time only when a test fails.
const int waitMs = TestTimeScale::ms(20000);
const qulonglong idA = 58;
// Four of the recorder's eight channels have occupancy. The same number is the expected length of
// the channel list, of the selection box and of the pies' data.
const int counted = 4;

// Describes the device for the simulator. Its id "a" is the handle that devicePort, control and
// scriptHttpNoAnswer use later, and the channel numbers 0 to 3 are the keys expected in the pies.
QJsonObject recorder()
{
    QJsonArray channels;
    for (int channel = 0; channel < counted; ++channel)
        channels.append(QJsonObject{{"channel", channel}, {"object", "Person"}, {"capacity", 50}});
    return QJsonObject{{"id", "a"},
                       {"name", "Recorder A"},
                       {"class", "nvr"},
                       {"channels", 8},
                       {"users", QJsonArray{DevsimProcess::user("admin", password)}},
                       {"occupancy", QJsonObject{{"channels", channels},
                                                 {"groups", QJsonArray{QJsonObject{{"id", 0}, {"name", "Hall"}, {"channels", QJsonArray{0, 1}}}}}}}};
}

} // namespace SceneSearchDevsimTest

// Both tests share one window and one login, set up once. QtTest runs the slots in declaration
// order, so the second test normally finds the first one's result on the page, but it can also
// make its own when run by name.
class tst_ktSceneSearchDevsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void daySearchOfASeededDate();
    void unansweredSearchKeepsThePage();

private:
    QString text(int id) const { return LanguageTable::text(id); }
    bool settled();
    void search(const QDate &date);
    void keepGrab(QWidget *widget, const QString &name);

    // Declared first and therefore destroyed last, so the folder outlives the members whose
    // databases lie in it.
    QTemporaryDir m_dir;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    DevsimProcess m_devsim;
    DeviceIteminfo *m_a = nullptr;
    std::unique_ptr<ktAIScene> m_window;
    QStringList m_notices;
    // The time the HTTP object is given. It stands still until a test moves it, which lets a
    // timeout be reached without waiting for it.
    QDateTime m_now;
    QDate m_seeded;
};

// The order matters: language texts, driver and database files come before the locator creates its
// objects, and the simulator must be running before the device can be told its port.
void tst_ktSceneSearchDevsim::initTestCase()
{
    using namespace SceneSearchDevsimTest;
    QVERIFY(m_dir.isValid());
    qRegisterMetaType<DeviceIteminfo *>();
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    registerSqlCipherDriver();
    for (const char *name : {"base", "Local", "Alarm"})
        QVERIFY(BaseQueries::startFromTemplate(QLatin1String(name), m_dir.filePath(QLatin1String(name) + QStringLiteral(".db"))));
    QVERIFY(QDir().mkpath(LocalConfig::instance()->faceCacheDir));
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    Model_MsgHelper::instance()->setShowTimes(600000, 600000);
    DeviceSessionServices::install();
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{recorder()}}}), qPrintable(m_devsim.errorText()));

    m_a = new DeviceIteminfo(true, nullptr);
    m_a->ID = idA;
    m_a->Name = QStringLiteral("Recorder A");
    m_a->ChannelNum = 8;
    m_a->Address = QStringLiteral("127.0.0.1");
    m_a->Port = static_cast<quint16>(m_devsim.devicePort(QStringLiteral("a")));
    m_a->User = QStringLiteral("admin");
    m_a->Password = QString::fromLatin1(password);
    m_a->login(0, 1, QString());
    // The login completes in the event loop. The HTTP client must exist before the next steps set
    // its clock, and the simulator is reached by plain HTTP.
    QVERIFY(QTest::qWaitFor([this] { return m_a->isOnline() && m_a->m_httpObj != nullptr && m_a->m_IsHttps == 0; }, waitMs));
    QVERIFY(m_a->support_cc_scenario);
    m_now = QDateTime::currentDateTime();
    // The lambda reads m_now at each call, so assigning m_now later is enough to move the client's
    // time.
    m_a->m_httpObj->setClock([this] { return m_now; });
    AiDeviceList::setDeviceSource([this]() { return QList<DeviceIteminfo *>{m_a}; });

    // Yesterday on the recorder's clock, channel c: hour 9 brings 10 (c + 1)
    // in and c out, hour 17 brings 2 in; the stays 3 and 4.
    m_seeded = QDate::currentDate().addDays(-1);
    for (int channel = 0; channel < counted; ++channel) {
        // Channel 3, for example, gets 40 in and 3 out at hour 9 and 2 in at hour 17, so its day
        // sums are 42 and 3.
        const QJsonObject seeded = m_devsim.control(
            {{"cmd", "occupancy_history"}, {"device", "a"}, {"channel", channel},
             {"date", m_seeded.toString(QStringLiteral("yyyy-MM-dd"))}, {"clear", true},
             {"hours", QJsonArray{QJsonObject{{"hour", 9}, {"enter", 10 * (channel + 1)}, {"exit", channel}, {"stay", 3}},
                                  QJsonObject{{"hour", 17}, {"enter", 2}, {"exit", 0}, {"stay", 4}}}}});
        // The reply counts the hours taken. Checking it here makes a failed seeding show up as
        // such and not as a wrong chart later.
        QCOMPARE(seeded.value("hours").toInt(), 2);
    }

    m_window = std::make_unique<ktAIScene>();
    m_window->setNoticeSink([this](const QString &notice) { m_notices << notice; });
    m_window->show();
    QListWidget *devices = m_window->form().m_pListGroup;
    QCOMPARE(devices->count(), 1);
    m_window->OnSingleClicked(devices->item(0));
    // The page's channel list follows the first real-time reply.
    QTRY_COMPARE_WITH_TIMEOUT(m_window->searchPage()->form().m_pListWidgetChannel->count(), counted, waitMs);
    QVERIFY(settled());
    // No poll in between: the searches are the only requests.
    m_window->pollTimer()->stop();
    // A poll may have gone out just before the timer stopped, so the queue is drained once more.
    QVERIFY(settled());
    m_window->selectTab(ktAIScene::TabSearch);
}

// Runs even when initTestCase failed half way, hence the null check. The window goes before the
// device it shows, the device source is emptied before m_a is deleted because its lambda returns
// that pointer, and the databases are closed after the locator's objects are gone.
void tst_ktSceneSearchDevsim::cleanupTestCase()
{
    m_window.reset();
    AiDeviceList::setDeviceSource({});
    if (m_a != nullptr) {
        m_a->logout(false);
        delete m_a;
    }
    m_locator.reset();
    for (const char *name : {"Alarm", "Local", "base"})
        DataBaseWrap::closeDataBase(QLatin1String(name));
}

// Waits until the request queue has been empty for five checks in a row. One empty check is not
// enough, since the handling of a reply can start the next request: idle, idle, busy sets the
// count back to 0. A device without an HTTP client counts as idle, and a timeout returns false.
bool tst_ktSceneSearchDevsim::settled()
{
    int idleTurns = 0;
    return QTest::qWaitFor(
        [this, &idleTurns] {
            const bool idle = m_a->m_httpObj == nullptr || m_a->m_httpObj->pendingCount() == 0;
            idleTurns = idle ? idleTurns + 1 : 0;
            return idleTurns >= 5;
        },
        SceneSearchDevsimTest::waitMs);
}

// Fills in the form as an operator would and presses the button. It does not wait for the answer,
// so the callers can look at the wait dialog first and then wait for the result themselves.
void tst_ktSceneSearchDevsim::search(const QDate &date)
{
    ktSceneSearch *page = m_window->searchPage();
    const ktSceneSearch::Form &f = page->form();
    f.tabWidget->setCurrentIndex(0);
    for (int row = 0; row < f.m_pListWidgetChannel->count(); ++row)
        f.m_pListWidgetChannel->item(row)->setCheckState(Qt::Checked);
    f.m_pComDate->setCurrentIndex(0);
    f.m_pDateTimeEdit->setDate(date);
    f.m_pBtnSearch->click();
}

// Does nothing unless the environment variable names a folder that exists or can be made, so
// ordinary runs leave no pictures behind.
void tst_ktSceneSearchDevsim::keepGrab(QWidget *widget, const QString &name)
{
    const QString folder = qEnvironmentVariable("ZELVO_STATS_GRABS");
    if (!folder.isEmpty() && QDir().mkpath(folder))
        widget->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

void tst_ktSceneSearchDevsim::daySearchOfASeededDate()
{
    ktSceneSearch *page = m_window->searchPage();
    const ktSceneSearch::Form &f = page->form();
    // (The set-up's picture load has said its piece.)
    m_notices.clear();
    search(m_seeded);
    // The click has returned but the event loop has not run since, so the reply cannot have been
    // handled yet and the dialog must still be up.
    QVERIFY(m_window->waitDialog() != nullptr);
    // The selection box gets one entry per channel when the result is taken over, which makes its
    // count the sign that the search has ended.
    QTRY_COMPARE_WITH_TIMEOUT(f.m_pComSelect->count(), SceneSearchDevsimTest::counted, SceneSearchDevsimTest::waitMs);
    QVERIFY(m_window->waitDialog() == nullptr);
    QVERIFY2(m_notices.isEmpty(), qPrintable(m_notices.join(QLatin1Char('|'))));

    QMap<quint64, double> entered, exited, staying;
    for (int channel = 0; channel < SceneSearchDevsimTest::counted; ++channel) {
        // Channel 2, for example: 30 at hour 9 and 2 at hour 17 make 32 in, and 2 out.
        entered.insert(channel, 10 * (channel + 1) + 2);
        exited.insert(channel, channel);
        // Each hour holds the staying count of its last crossing or the hour
        // before: 0 until 9, 3 until 17, then 4: 8 x 3 + 7 x 4 over 24 hours.
        staying.insert(channel, (8 * 3 + 7 * 4) / 24.0);
    }
    // Whole maps are compared, so a missing or an extra channel fails as well as a wrong sum.
    QCOMPARE(f.m_pWidEnter->shownData(), entered);
    QCOMPARE(f.m_pWidExit->shownData(), exited);
    QCOMPARE(f.m_pWidInside->shownData(), staying);
    for (ktHollowPieChart *pie : {f.m_pWidEnter, f.m_pWidExit, f.m_pWidInside})
        QCOMPARE(pie->m_legendPrefix, text(808));
    QCOMPARE(f.m_pLabSelect->text(), text(808));

    // The first channel (id 0) is charted: 24 hours, the largest count 10 at 9:00.
    QCOMPARE(page->enterSeries().size(), 24);
    QCOMPARE(page->enterSeries().at(9), 10);
    // Hour 20 has no crossing of its own and carries on the 4 seeded at hour 17.
    QCOMPARE(page->staySeries().at(20), 4);
    const QwtScaleDiv div = f.qwtPlotBar->axisScaleDiv(QwtPlot::yLeft);
    QCOMPARE(div.upperBound(), 14.0);
    // The bars of hour 9 are stored under key 10, one above the hour, as entered 10, staying 3 and
    // exited 0.
    QCOMPARE(page->barChart()->m_values.value(10), (QVector<double>{10, 3, 0}));
    QCOMPARE(f.tableView->model()->rowCount(), 24);
    // Table rows count from 0 like the hours, and the hour is written without a leading zero.
    QCOMPARE(f.tableView->model()->index(9, 0).data().toString(),
             m_seeded.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 9:00"));

    // Average of the entered pie: the past day over 24 hours.
    f.m_pWidEnter->averageButton()->click();
    // Channel 3 entered 40 + 2 = 42, which gives 1.75 an hour.
    QCOMPARE(f.m_pWidEnter->shownData().value(3), 42 / 24.0);
    // Back to the sums, because the grab below and the next test read this pie again.
    f.m_pWidEnter->totalButton()->click();

    m_window->resize(1400, 900);
    for (int page_ = 0; page_ < 3; ++page_) {
        f.stackedWidget->setCurrentIndex(page_);
        keepGrab(f.stackedWidget->currentWidget(), QStringLiteral("statistics-chart-%1").arg(page_));
    }
    keepGrab(f.m_pWidEnter, QStringLiteral("statistics-pie-enter"));
    f.stackedWidget->setCurrentIndex(0);
}

void tst_ktSceneSearchDevsim::unansweredSearchKeepsThePage()
{
    ktSceneSearch *page = m_window->searchPage();
    const ktSceneSearch::Form &f = page->form();
    // Run by name, this test starts with an empty page and needs a first result that the failed
    // search could spoil.
    if (f.m_pComSelect->count() == 0) {
        search(m_seeded);
        QTRY_COMPARE_WITH_TIMEOUT(f.m_pComSelect->count(), SceneSearchDevsimTest::counted, SceneSearchDevsimTest::waitMs);
    }
    // Copies taken before the failing search, to be compared with the page afterwards.
    const QMap<quint64, double> entered = f.m_pWidEnter->shownData();
    const QList<int> series = page->enterSeries();
    QVERIFY(settled());
    m_notices.clear();

    QVERIFY(m_devsim.scriptHttpNoAnswer("a", "/API/AI/Scenario/CC/Statistics/Set"));
    // A date without seeded counts, so a result taken over by mistake would differ from the one
    // shown.
    search(m_seeded.addDays(-3));
    QVERIFY(m_window->waitDialog() != nullptr);
    // The request must be waiting at the client before the clock moves, or there would be nothing
    // to time out.
    QTRY_COMPARE_WITH_TIMEOUT(m_a->m_httpObj->pendingCount(), 1, SceneSearchDevsimTest::waitMs);
    // One second past the limit on the client's clock, then the expiry check is called directly,
    // so the test needs no real waiting.
    m_now = m_now.addSecs(SceneRequests::TimeoutSeconds + 1);
    m_a->m_httpObj->httpTimeout();
    // The whole list is compared, so a second notice for the same failure would fail too.
    QTRY_COMPARE_WITH_TIMEOUT(m_notices, QStringList{text(1515)}, SceneSearchDevsimTest::waitMs);
    QVERIFY(m_window->waitDialog() == nullptr);
    QCOMPARE(f.m_pComSelect->count(), SceneSearchDevsimTest::counted);
    QCOMPARE(f.m_pWidEnter->shownData(), entered);
    QCOMPARE(page->enterSeries(), series);
    // Lifts the script again so that later searches on this path are answered.
    m_devsim.clearHttpScript("a", QStringLiteral("/API/AI/Scenario/CC/Statistics/Set"));
}

QTEST_MAIN(tst_ktSceneSearchDevsim)
#include "tst_ktscenesearchdevsim.moc"
