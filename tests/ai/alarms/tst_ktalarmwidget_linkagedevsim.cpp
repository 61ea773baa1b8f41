// The AI alarm tab's shared linkage page and face attendance page against a
// simulated recorder on the HTTP route: what the operator sets reaches the
// recorder with Save, channel copies included, and a channel the recorder
// refuses is never written.
#include "ai/alarms/ktalarmcopywidget.h"
#include "ai/alarms/ktalarmwidget.h"
#include "app/devicesessionservices.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "storage/databasewrap.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/buttons/ktalarmconfigbtn.h"
#include "widgets/dialogs/waitingdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "support/basequeries.h"
#include "support/devsimprocess.h"
#include "support/testtimescale.h"

namespace LinkageDevsimTest {

// The simulated user and the session's login both take this constant, so changing it here keeps
// the two in step.
const char password[] = "Linkage#2054";
// Upper limit for each wait, scaled by the helper. The waits poll and return once their condition
// holds, so a larger value costs time only when a test fails.
const int waitMs = TestTimeScale::ms(20000);

// Builds the description the simulator is started with. The tests compare against these seeded
// values, so a change here has to be carried into their expectations.
QJsonObject recorder()
{
    // Only CH1 starts with a buzzer value, so "90" found later in CH2 or CH3 can only have come
    // through the copy. CH4 carries the refusal the copy has to respect.
    const QJsonObject pvd{{"channels", QJsonArray{1, 2, 3, 4}},
                          {"values", QJsonObject{{"CH1", QJsonObject{{"buzzer", "90"}}}}},
                          {"refused", QJsonObject{{"CH4", "No licence"}}}};
    // The rule starts with CH1 as its only channel and without a "group" key. The attendance test
    // adds CH3 and expects a group in what the recorder holds afterwards.
    const QJsonObject attendance{{"values", QJsonObject{{"enable", true},
                                                        {"mode", "Week"},
                                                        {"mode_week", "Wed."},
                                                        {"working_days", QJsonArray{"Mon.", "Fri."}},
                                                        {"channel", QJsonArray{"CH1"}}}}};
    const QJsonObject ai{{"alarm", QJsonObject{{"PVD", pvd}, {"FDAttendance", attendance}}}};
    const QJsonArray pages{QJsonObject{{"page", "alarm_ai_fr"}}, QJsonObject{{"page", "alarm_ai_pvd"}},
                           QJsonObject{{"page", "alarm_ai_fa"}}};
    // The id "api" is the key by which devicePort() and the ai_store command find this device. The
    // channel count matches the ChannelNum given to the session.
    return QJsonObject{
        {"id", "api"},
        {"name", "Recorder A"},
        {"class", "nvr"},
        {"channels", 4},
        {"ai", ai},
        {"device_info", QJsonObject{{"support_face_config", true}, {"support_face_attendance", true}}},
        {"device_pages",
         QJsonArray{QJsonObject{{"title", "AI"}, {"sub", QJsonArray{QJsonObject{{"title", "Alarm"}, {"pages", pages}}}}}}},
        {"users", QJsonArray{DevsimProcess::user("admin", password)}}};
}

} // namespace LinkageDevsimTest

// One simulator and one logged-in session serve the whole run, while each test gets a fresh tab.
// What a test saves stays in the recorder for the next one; the two tests work on separate parts
// of the store, PVD and attendance.
class tst_ktAlarmWidgetLinkageDevsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void pvdCopyAndSaveReachTheRecorder();
    void attendanceRuleReachesTheRecorder();

private:
    bool waitEnds();
    QJsonObject store();

    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
    // Owned here as a raw pointer and deleted in cleanupTestCase(). The device source hands the
    // same pointer to each tab.
    DeviceIteminfo *m_session = nullptr;
    std::unique_ptr<ktAlarmWidget> m_tab;
    QList<int> m_notices;
    // The current test's answer to a dialog the tab opens. While it is empty, the runner set in
    // init() answers -1.
    std::function<int(QWidget *, const QString &)> m_dialog;
};

void tst_ktAlarmWidgetLinkageDevsim::initTestCase()
{
    using namespace LinkageDevsimTest;
    QVERIFY(m_dir.isValid());
    qRegisterMetaType<DeviceIteminfo *>();
    // The tests compare texts by table number, so the table has to be loaded first. The path
    // depends on ZELVO_SOURCE_DIR being set in the environment.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Local"), m_dir.filePath(QStringLiteral("Local.db"))));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Alarm"), m_dir.filePath(QStringLiteral("Alarm.db"))));
    QVERIFY(QDir().mkpath(LocalConfig::instance()->faceCacheDir));
    deviceLoginMode = 0;
    DeviceSessionServices::install();
    // The simulator has to be running before the session is set up, because the port is asked from
    // it below.
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{recorder()}}}), qPrintable(m_devsim.errorText()));

    m_session = new DeviceIteminfo(true, nullptr);
    m_session->ID = 54;
    m_session->Name = QStringLiteral("Recorder A");
    m_session->ChannelNum = 4;
    m_session->Address = QStringLiteral("127.0.0.1");
    m_session->Port = static_cast<quint16>(m_devsim.devicePort(QStringLiteral("api")));
    m_session->User = QStringLiteral("admin");
    m_session->Password = QString::fromLatin1(password);
    m_session->login(0, 1, QString());
    QTRY_COMPARE_WITH_TIMEOUT(m_session->m_LoginStatus, 1, waitMs);
    QCOMPARE(m_session->m_IsHttps, 0);
    // Waited for separately: a login status of 1 is not taken to mean that the menu is already
    // filled.
    QTRY_VERIFY_WITH_TIMEOUT(!m_session->m_AiMenu.isEmpty(), waitMs);
    // The source is static and outlives each tab. It captures this, so cleanupTestCase() has to
    // replace it before the session is deleted.
    ktAlarmWidget::setDeviceSource([this]() { return QList<DeviceIteminfo *>{m_session}; });
}

void tst_ktAlarmWidgetLinkageDevsim::init()
{
    m_notices.clear();
    m_dialog = nullptr;
    m_tab = std::make_unique<ktAlarmWidget>();
    m_tab->setNoticeSink([this](int id) { m_notices << id; });
    // The replies end the wait from the event loop the test spins.
    m_tab->setWaitRunner([](WaitingDialog *) {});
    // m_dialog is looked up when a dialog opens, not now, so a test can set its answer after
    // init() has run.
    m_tab->setDialogRunner([this](QWidget *content, const QString &title) {
        return m_dialog ? m_dialog(content, title) : -1;
    });
    m_tab->show();
    QCOMPARE(m_tab->form().m_pListGroup->count(), 1);
    m_tab->OnSingleClicked(m_tab->form().m_pListGroup->item(0));
    // The click starts a read. Waiting for it here keeps its reply from mixing with the first
    // request of the test.
    QVERIFY(waitEnds());
}

void tst_ktAlarmWidgetLinkageDevsim::cleanup()
{
    m_tab.reset();
}

void tst_ktAlarmWidgetLinkageDevsim::cleanupTestCase()
{
    ktAlarmWidget::setDeviceSource({});
    // Qt Test runs this function even when initTestCase() failed, possibly before the session was
    // created.
    if (m_session != nullptr) {
        m_session->logout(false);
        delete m_session;
        m_session = nullptr;
    }
    for (const char *name : {"Alarm", "Local", "base"})
        DataBaseWrap::closeDataBase(QLatin1String(name));
}

bool tst_ktAlarmWidgetLinkageDevsim::waitEnds()
{
    // No wait dialog means nothing is pending. The condition is also true before a request starts,
    // so call this only after the action that opens the wait.
    return QTest::qWaitFor([this] { return m_tab->waitDialog() == nullptr; }, LinkageDevsimTest::waitMs);
}

QJsonObject tst_ktAlarmWidgetLinkageDevsim::store()
{
    // Asks the simulator what it holds, so the comparisons rest on what arrived and not on what
    // the page shows.
    return m_devsim.control({{"cmd", "ai_store"}, {"device", "api"}});
}

void tst_ktAlarmWidgetLinkageDevsim::pvdCopyAndSaveReachTheRecorder()
{
    m_tab->OnHVDetectionChick();
    QVERIFY(waitEnds());
    const ktAlarmWidget::Form &f = m_tab->form();
    // Only the newest notice counts here, as the list still holds whatever the click in init()
    // reported.
    QCOMPARE(m_notices.last(), 1348);
    // The seeded 90 is shown split at 60: 90 = 1 * 60 + 30, giving "1", text 1586, "30", text
    // 1587.
    QCOMPARE(f.m_pComboxBuzzer->currentText(),
             QStringLiteral("1%1%2%3").arg(LanguageTable::text(1586)).arg(30).arg(LanguageTable::text(1587)));

    // Channel 1 records itself; the operator adds channel 3.
    for (QPushButton *button : f.scrollArea_shared->findChildren<QPushButton *>(QStringLiteral("RecordButton")))
        if (button->text() == QStringLiteral("3"))
            button->click();
    // Plays the operator in the channel chooser. It has to be set before OnSharedCopyChick(),
    // which opens the chooser; any other content is answered with -1.
    m_dialog = [](QWidget *content, const QString &) {
        auto *copier = qobject_cast<ktAlarmCopyWidget *>(content);
        if (!copier)
            return -1;
        // Each box is set explicitly, on or off, so ticks the chooser starts with do not matter.
        for (QCheckBox *box : copier->itemBoxes())
            box->setChecked(box->text() == QStringLiteral("CH2") || box->text() == QStringLiteral("CH3"));
        copier->saveButton()->click();
        return 0;
    };
    m_tab->OnSharedCopyChick();
    m_tab->OnSharedSaveChick();
    QVERIFY(waitEnds());
    QCOMPARE(m_notices.last(), 225);

    const QJsonObject pvd = store().value("alarm").toObject().value("PVD").toObject();
    const QJsonObject channels = pvd.value("channels").toObject();
    const QJsonObject ch1 = channels.value("CH1").toObject();
    QCOMPARE(ch1.value("buzzer").toString(), QStringLiteral("90"));
    // The copied value is compared whole below, so CH2 is expected to record CH1 and CH3 as well;
    // the list is not turned into CH2's own number.
    QCOMPARE(ch1.value("record_channel").toArray(), (QJsonArray{"CH1", "CH3"}));
    QVERIFY2(channels.value("CH2").toObject() == ch1, QJsonDocument(channels).toJson().constData());
    QCOMPARE(channels.value("CH3").toObject(), ch1);
    // The refused channel was left out of the Set (the recorder would have
    // refused the whole Set otherwise) and keeps its own values.
    QVERIFY(channels.value("CH4").toObject() != ch1);
    QCOMPARE(pvd.value("refused").toObject().value("CH4").toString(), QStringLiteral("No licence"));
}

void tst_ktAlarmWidgetLinkageDevsim::attendanceRuleReachesTheRecorder()
{
    m_tab->OnFaceAttendanceChick();
    QVERIFY(waitEnds());
    const ktAlarmWidget::Form &f = m_tab->form();
    QCOMPARE(f.m_pComBoxMode->currentText(), LanguageTable::text(1001));
    QCOMPARE(f.m_pComBoxSubMode->currentText(), LanguageTable::text(1328));
    // Only CH3 is ticked. CH1 has to stay ticked from what the page read, or it would be missing
    // from the saved channels.
    for (QCheckBox *box : f.scrollArea_FA->findChildren<QCheckBox *>())
        if (box->text() == QStringLiteral("CH3"))
            box->setChecked(true);
    m_tab->OnFASaveChick();
    QVERIFY(waitEnds());
    QCOMPARE(m_notices.last(), 225);

    const QJsonObject held = store().value("attendance").toObject();
    QCOMPARE(held.value("mode").toString(), QStringLiteral("Week"));
    QCOMPARE(held.value("mode_week").toString(), QStringLiteral("Wed."));
    // JSON arrays compare in order. The seed was Mon., Fri., and the page is expected to send Fri.
    // first; likewise CH3 comes before CH1 below.
    QCOMPARE(held.value("working_days").toArray(), (QJsonArray{"Fri.", "Mon."}));
    QCOMPARE(held.value("channel").toArray(), (QJsonArray{"CH3", "CH1"}));
    QCOMPARE(held.value("group").toArray(), QJsonArray{"1"});
    QCOMPARE(held.value("enable").toBool(), true);
}

QTEST_MAIN(tst_ktAlarmWidgetLinkageDevsim)
#include "tst_ktalarmwidget_linkagedevsim.moc"
