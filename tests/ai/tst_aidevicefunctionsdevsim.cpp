// The AI alarm and set-up tabs against two simulated recorders, one that
// lists AI functions and one that lists none: each tab shows the buttons of
// the chosen recorder only, or says in words that it offers none, and keeps
// nothing of the recorder chosen before. With ZELVO_E2E_SHOTS the tabs of
// both recorders are saved as screens, in the default and the dark look.
#include "ai/aidevicelist.h"
#include "ai/alarms/ktalarmwidget.h"
#include "ai/setup/ktsetupwidget.h"
#include "ai/setup/ktsetupwidget_form.h"
#include "app/devicesessionservices.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/skinresource.h"
#include "storage/databasewrap.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/buttons/ktfacedevbtn.h"
#include "widgets/dialogs/waitingdialog.h"

#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QListWidget>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "support/basequeries.h"
#include "support/devsimprocess.h"
#include "support/testtimescale.h"

namespace AiFunctionsTest {

const char password[] = "Functions#2057";
// Upper limit for every wait on the simulator, passed through TestTimeScale. The waits end as soon
// as their condition holds, so a larger value only delays a failure.
const int waitMs = TestTimeScale::ms(20000);
const char nvrName[] = "Warehouse NVR";
const char dvrName[] = "Front Office DVR";

// Wraps each key as an object with a single "page" entry, in the order given:
// pagesOf({"chn_ai_fd"}) yields [{"page": "chn_ai_fd"}].
QJsonArray pagesOf(std::initializer_list<const char *> keys)
{
    QJsonArray pages;
    for (const char *key : keys)
        pages.append(QJsonObject{{"page", key}});
    return pages;
}

// The NVR lists six alarm and five set-up functions; the DVR lists no AI
// page at all.
QJsonObject recorder(const QString &id, const QString &name, bool withFunctions)
{
    // Both recorders share this base, so they differ only in id, name, class and page list. The
    // channel count and the admin account must match what initTestCase puts into the sessions, and
    // initTestCase also requires SupportFaceOP on both of them.
    QJsonObject device{
        {"id", id},
        {"name", name},
        {"class", withFunctions ? "nvr" : "dvr"},
        {"channels", 4},
        {"ai", QJsonObject{{"groups", QJsonArray{QJsonObject{{"Id", 1}, {"Name", "Allow"}, {"Policy", 0},
                                                             {"CanDel", 1}, {"Enabled", 1}}}}}},
        {"device_info", QJsonObject{{"support_face_config", true}}},
        {"users", QJsonArray{DevsimProcess::user("admin", password)}}};
    // Without functions the "device_pages" key is left out altogether instead of being sent as an
    // empty list. With them, the six alarm keys and five setup keys are the source of the button
    // counts the tests expect, so adding a key here means changing those numbers too.
    if (withFunctions) {
        const QJsonArray alarm = pagesOf({"alarm_ai_fr", "alarm_ai_pvd", "alarm_ai_pid", "alarm_ai_lcd", "alarm_ai_cc",
                                          "alarm_ai_fa"});
        const QJsonArray setup = pagesOf({"chn_ai_fd", "chn_ai_pvd", "chn_heat_map", "chn_ai_lpd", "chn_ai_rsd"});
        device.insert("device_pages",
                      QJsonArray{QJsonObject{{"title", "AI"},
                                             {"sub", QJsonArray{QJsonObject{{"title", "Alarm"}, {"pages", alarm}},
                                                                QJsonObject{{"title", "Setup"}, {"pages", setup}}}}}});
    }
    return device;
}

// Counts the visible buttons among codes 0 to count - 1. isVisible() is true only when all parents
// are shown as well, so the tab must be on screen or the result is 0. Each code in the range must
// yield a button, because the pointer is used unchecked.
int shownButtons(const std::function<KTFaceDevBtn *(int)> &button, int count)
{
    int shown = 0;
    for (int code = 0; code < count; ++code)
        shown += button(code)->isVisible() ? 1 : 0;
    return shown;
}

} // namespace AiFunctionsTest

// The slots run in the order they are declared and share one simulator and one pair of logged-in
// sessions. screensInBothLooks has to stay last, since it changes the application's style sheet
// and brand settings and does not put them back.
class tst_AiDeviceFunctionsDevsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void setupTabShowsTheChosenRecordersFunctions();
    void alarmTabShowsTheChosenRecordersFunctions();
    void screensInBothLooks();

private:
    // Returns the AI request paths the simulator has logged for one recorder, in order, and
    // empties that log. A second call therefore sees only what was sent since the first.
    QStringList requestedPaths(const QString &device);
    static bool choose(QListWidget *list, const QString &name, const std::function<void(QListWidgetItem *)> &click,
                       const std::function<bool()> &idle);
    std::unique_ptr<ktSetupWidget> makeSetupTab();
    std::unique_ptr<ktAlarmWidget> makeAlarmTab();

    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
    // Owned here and deleted in cleanupTestCase. The order matters: the NVR is first() and the DVR
    // is last() throughout the tests.
    QList<DeviceIteminfo *> m_sessions;
};

void tst_AiDeviceFunctionsDevsim::initTestCase()
{
    using namespace AiFunctionsTest;
    QVERIFY(m_dir.isValid());
    qRegisterMetaType<DeviceIteminfo *>();
    // The tests compare label texts with LanguageTable entries, so the table is loaded before any
    // tab is built.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    registerSqlCipherDriver();
    for (const char *name : {"base", "Local", "Alarm"})
        QVERIFY(BaseQueries::startFromTemplate(QLatin1String(name),
                                               m_dir.filePath(QLatin1String(name) + QStringLiteral(".db"))));
    QVERIFY(QDir().mkpath(LocalConfig::instance()->faceCacheDir));
    deviceLoginMode = 0;
    DeviceSessionServices::install();
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{recorder("nvr", nvrName, true),
                                                               recorder("dvr", dvrName, false)}}}),
             qPrintable(m_devsim.errorText()));
    // Incremented before use, so the NVR gets ID 571 and the DVR 572.
    int id = 570;
    for (const QString &device : {QStringLiteral("nvr"), QStringLiteral("dvr")}) {
        auto *session = new DeviceIteminfo(true, nullptr);
        session->ID = ++id;
        session->Name = QLatin1String(device == QLatin1String("nvr") ? nvrName : dvrName);
        session->ChannelNum = 4;
        session->Address = QStringLiteral("127.0.0.1");
        // The port is asked from the running simulator, which is why the sessions are made only
        // after start() has succeeded.
        session->Port = static_cast<quint16>(m_devsim.devicePort(device));
        session->User = QStringLiteral("admin");
        session->Password = QString::fromLatin1(password);
        // Both logins are started here and waited for in the next loop, so the two recorders
        // connect side by side.
        session->login(0, 1, QString());
        m_sessions << session;
    }
    for (DeviceIteminfo *session : m_sessions) {
        QTRY_COMPARE_WITH_TIMEOUT(session->m_LoginStatus, 1, waitMs);
        QCOMPARE(session->m_IsHttps, 0);
        QVERIFY(session->SupportFaceOP);
        // The session's own group read is over before the tests count
        // requests.
        QTRY_VERIFY_WITH_TIMEOUT(session->faceGroupsLoaded, waitMs);
    }
    // The menu is waited for separately, as a completed login does not prove that it has arrived.
    // The DVR's menu must still be empty at this point, or the tests for the empty state would
    // mean nothing.
    QTRY_VERIFY_WITH_TIMEOUT(!m_sessions.first()->m_AiMenu.isEmpty(), waitMs);
    QVERIFY(m_sessions.last()->m_AiMenu.isEmpty());
    // Both tabs take their recorders from these sources, which hand out the session pointers
    // without giving up ownership.
    AiDeviceList::setDeviceSource([this]() { return m_sessions; });
    ktAlarmWidget::setDeviceSource([this]() { return m_sessions; });
}

void tst_AiDeviceFunctionsDevsim::cleanupTestCase()
{
    // The sources capture this object and return its sessions, so they are reset before the
    // sessions are deleted.
    AiDeviceList::setDeviceSource({});
    ktAlarmWidget::setDeviceSource({});
    for (DeviceIteminfo *session : m_sessions) {
        session->logout(false);
        delete session;
    }
    m_sessions.clear();
    for (const char *name : {"Alarm", "Local", "base"})
        DataBaseWrap::closeDataBase(QLatin1String(name));
}

QStringList tst_AiDeviceFunctionsDevsim::requestedPaths(const QString &device)
{
    QStringList paths;
    const QJsonObject reply = m_devsim.control({{"cmd", "ai_requests"}, {"device", device}, {"clear", true}});
    for (const QJsonValue &request : reply.value("requests").toArray())
        paths << request.toObject().value("path").toString();
    return paths;
}

// Selects the recorder by its exact name and calls the tab's click handler directly, with no mouse
// event. It returns false if the list has no such entry or if idle does not come true within
// waitMs. The condition is tested once before any waiting, so a choice that opens no wait dialog
// returns at once.
bool tst_AiDeviceFunctionsDevsim::choose(QListWidget *list, const QString &name,
                                         const std::function<void(QListWidgetItem *)> &click,
                                         const std::function<bool()> &idle)
{
    const QList<QListWidgetItem *> items = list->findItems(name, Qt::MatchExactly);
    if (items.isEmpty())
        return false;
    list->setCurrentItem(items.first());
    click(items.first());
    return QTest::qWaitFor(idle, AiFunctionsTest::waitMs);
}

std::unique_ptr<ktSetupWidget> tst_AiDeviceFunctionsDevsim::makeSetupTab()
{
    auto tab = std::make_unique<ktSetupWidget>();
    tab->setNoticeSink([](const QString &) {});
    tab->resize(942, 693);
    // The tab must be shown, because every isVisible() check on its children depends on it.
    tab->show();
    return tab;
}

std::unique_ptr<ktAlarmWidget> tst_AiDeviceFunctionsDevsim::makeAlarmTab()
{
    auto tab = std::make_unique<ktAlarmWidget>();
    tab->setNoticeSink([](int) {});
    // The replies end the wait from the event loop the test spins.
    tab->setWaitRunner([](WaitingDialog *) {});
    tab->resize(942, 693);
    tab->show();
    return tab;
}

void tst_AiDeviceFunctionsDevsim::setupTabShowsTheChosenRecordersFunctions()
{
    using namespace AiFunctionsTest;
    std::unique_ptr<ktSetupWidget> tab = makeSetupTab();
    ktSetupWidget *setup = tab.get();
    const Ui_ktSetupWidget &form = setup->form();
    const auto click = [setup](QListWidgetItem *item) { setup->OnSingleClicked(item); };
    const auto idle = [setup] { return setup->waitDialog() == nullptr; };
    const auto buttons = [setup](int function) { return setup->functionButton(function); };
    // Empties both logs, so that requests from earlier tests or from building the tab do not count
    // in the first round.
    requestedPaths("nvr");
    requestedPaths("dvr");

    // The order is NVR, DVR, NVR, DVR. The second round proves that the buttons and pages come
    // back after the empty state, and that the empty state is reached again.
    for (int round = 0; round < 2; ++round) {
        QVERIFY(choose(form.m_pListGroup, nvrName, click, idle));
        QCOMPARE(shownButtons(buttons, ktSetupWidget::FunctionCount), 5);
        QVERIFY(form.stackedWidget->isVisible());
        QVERIFY(!form.m_pLaNoFunctions->isVisible());
        QCOMPARE(form.stackedWidget->currentIndex(), int(ktSetupWidget::FuncFD));
        // The list is compared as a whole: Range must come before Get, and each exactly once. The
        // second round expects the same two paths, so the tab has to ask again when the NVR is
        // chosen again.
        QCOMPARE(requestedPaths("nvr"), (QStringList{"/API/AI/Setup/FD/Range", "/API/AI/Setup/FD/Get"}));

        // The DVR offers nothing: no button of the NVR stays, and the tab
        // says so in place of the pages.
        QVERIFY(choose(form.m_pListGroup, dvrName, click, idle));
        // Shows that the tab really moved to the DVR, so the empty state below belongs to that
        // recorder and not to a missing choice.
        QVERIFY(setup->currentDevice() == m_sessions.last());
        QCOMPARE(shownButtons(buttons, ktSetupWidget::FunctionCount), 0);
        QVERIFY(!form.stackedWidget->isVisible());
        QVERIFY(form.m_pLaNoFunctions->isVisible());
        QCOMPARE(form.m_pLaNoFunctions->text(), LanguageTable::text(2216));
        QVERIFY(!setup->isPageLoading());
        QVERIFY(requestedPaths("dvr").isEmpty());
    }
}

void tst_AiDeviceFunctionsDevsim::alarmTabShowsTheChosenRecordersFunctions()
{
    using namespace AiFunctionsTest;
    std::unique_ptr<ktAlarmWidget> tab = makeAlarmTab();
    ktAlarmWidget *alarm = tab.get();
    const ktAlarmWidget::Form &form = alarm->form();
    const auto click = [alarm](QListWidgetItem *item) { alarm->OnSingleClicked(item); };
    const auto idle = [alarm] { return alarm->waitDialog() == nullptr; };
    const auto buttons = [alarm](int code) { return alarm->functionButton(code); };
    requestedPaths("nvr");
    requestedPaths("dvr");

    for (int round = 0; round < 2; ++round) {
        QVERIFY(choose(form.m_pListGroup, nvrName, click, idle));
        QCOMPARE(shownButtons(buttons, ktAlarmWidget::FunctionCount), 6);
        // The page index is 0 for both recorders, so it cannot tell them apart; the visibility of
        // the table does.
        QCOMPARE(form.StackedWidget->currentIndex(), 0);
        QVERIFY(form.m_FDtabelView->isVisible());
        QVERIFY(!form.m_pLaNopermission->isVisible());
        QVERIFY(!form.m_pLaNoFunctions->isVisible());
        QCOMPARE(requestedPaths("nvr"), QStringList{"/API/AI/FDGroup/Get"});

        QVERIFY(choose(form.m_pListGroup, dvrName, click, idle));
        QCOMPARE(shownButtons(buttons, ktAlarmWidget::FunctionCount), 0);
        QVERIFY(!form.m_pBtnSOD->isVisible());
        QCOMPARE(form.StackedWidget->currentIndex(), 0);
        QVERIFY(!form.m_FDtabelView->isVisible());
        // Offering no functions and lacking permission have separate labels, and only the former
        // may appear here.
        QVERIFY(!form.m_pLaNopermission->isVisible());
        QVERIFY(form.m_pLaNoFunctions->isVisible());
        QCOMPARE(form.m_pLaNoFunctions->text(), LanguageTable::text(2215));
        QVERIFY(requestedPaths("dvr").isEmpty());
    }
}

void tst_AiDeviceFunctionsDevsim::screensInBothLooks()
{
    using namespace AiFunctionsTest;
    const QString folder = qEnvironmentVariable("ZELVO_E2E_SHOTS");
    if (folder.isEmpty())
        QSKIP("ZELVO_E2E_SHOTS names no folder");
    QDir().mkpath(folder);
    // The tabs take their ground from the look when they are made: each look
    // gets tabs of its own. The dark brand's flags stay set, so it comes last.
    for (const QString &brand : {QString(), QStringLiteral("BRAND_200")}) {
        if (!brand.isEmpty())
            LocalConfig::instance()->applyBrandDefaults(brand, QString(), false, true);
        // Set before the tabs are made, with an empty brand for the default look.
        qApp->setStyleSheet(skinStyleSheet(brand));
        const QString look = brand.isEmpty() ? QStringLiteral("default") : brand;
        std::unique_ptr<ktAlarmWidget> alarm = makeAlarmTab();
        std::unique_ptr<ktSetupWidget> setup = makeSetupTab();
        for (const char *name : {nvrName, dvrName}) {
            // Turns the name into a file name part: "Front Office DVR" becomes "front-office-dvr",
            // giving ai-alarm-front-office-dvr-default.png.
            const QString file = QString::fromLatin1(name).toLower().replace(QLatin1Char(' '), QLatin1Char('-'));
            QVERIFY(choose(alarm->form().m_pListGroup, QLatin1String(name),
                           [&alarm](QListWidgetItem *item) { alarm->OnSingleClicked(item); },
                           [&alarm] { return alarm->waitDialog() == nullptr; }));
            QVERIFY(choose(setup->form().m_pListGroup, QLatin1String(name),
                           [&setup](QListWidgetItem *item) { setup->OnSingleClicked(item); },
                           [&setup] { return setup->waitDialog() == nullptr; }));
            // Lets the event loop run briefly so that pending layout and paint work is done before
            // the grab.
            QTest::qWait(100);
            QVERIFY(alarm->grab().save(folder + QStringLiteral("/ai-alarm-%1-%2.png").arg(file, look)));
            QVERIFY(setup->grab().save(folder + QStringLiteral("/ai-setup-%1-%2.png").arg(file, look)));
        }
    }
}

QTEST_MAIN(tst_AiDeviceFunctionsDevsim)
#include "tst_aidevicefunctionsdevsim.moc"
