// A managed switch of devsim over a real device session: the port status
// page draws the switch's front panel from the port information before any
// alarm report arrived; a reboot unlocks the maintenance page as soon as the
// switch answers again instead of at the end of the countdown; a firmware
// file larger than the switch takes is refused, with the reason, before
// anything is sent.
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "switch/ktdevicestatuspage.h"
#include "switch/ktremoteswitchsetting.h"
#include "switch/ktremoteswitchsettingsysmain.h"
#include "switch/ktswitchdevsimulation.h"
#include "widgets/dialogs/ktverifypassword.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"

#include <QApplication>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "support/devsimprocess.h"
#include "support/testtimescale.h"

#include <memory>

namespace SwitchDevsimTest {

// One password serves the simulated switch's user, the session's login and the confirmation
// dialog, so the three have to agree.
const char kPassword[] = "Switch#2026";

// Gives an empty string while no popup exists, so a missing notice shows up as a failed comparison
// rather than a crash.
QString lastNotice()
{
    Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
    return popup != nullptr ? popup->textLabel()->text() : QString();
}

// The page's buttons share one object name; found by their captions.
QPushButton *pageButton(QWidget *page, const QString &caption)
{
    // Captions come from the loaded language table, so a lookup depends on initTestCase having
    // loaded it. The first match wins.
    for (QPushButton *button : page->findChildren<QPushButton *>()) {
        if (button->text() == caption)
            return button;
    }
    // Callers check for null before they use the button.
    return nullptr;
}

bool lastNoticeIsFailure()
{
    Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
    return popup != nullptr && popup->showsFailure();
}

} // namespace SwitchDevsimTest

// The tests share one logged-in device, built in initTestCase, and QtTest runs them in the order
// declared here. The front panel test comes first because it needs a switch that has sent no alarm
// report yet. The reboot test ends by waiting for the session to come back, so the firmware test
// finds the switch online.
class tst_SwitchDevsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void frontPanelShowsBeforeAnyAlarmReport();
    void rebootUnlocksOnceTheSwitchAnswersAgain();
    void tooLargeFirmwareIsRefusedBeforeSending();

private:
    QJsonObject switchSettings();
    QStringList requestPaths();
    std::unique_ptr<ktRemoteSwitchSetting> openWindow();
    void saveShot(QWidget *widget, const QString &name);

    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    // Owned by this class through a raw pointer: created in initTestCase and deleted in
    // cleanupTestCase, ahead of the service locator.
    DeviceIteminfo *m_switch = nullptr;
};

void tst_SwitchDevsim::initTestCase()
{
    using namespace SwitchDevsimTest;
    QVERIFY(m_dir.isValid());
    qputenv("ZELVO_KTNET_RETRY_MAX_MS", "200");
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // An empty text here would equal the empty string lastNotice gives when there is no popup, and
    // the firmware test would then pass without any notice.
    QVERIFY(!LanguageTable::text(2211).isEmpty());
    deviceLoginMode = 0;
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_MsgHelper::instance()->setShowTimes(600000, 600000);
    qApp->setStyleSheet(skinStyleSheet(QString()));

    // Port 1 sees a camera; the others are free; a restart keeps the switch
    // away five seconds.
    const QJsonObject seen{{"dev_mac", "00:1C:27:00:00:41"},
                           {"dev_ip", "127.0.0.1"},
                           {"dev_name", "Gate Camera"},
                           {"dev_ver", "V2.0"},
                           {"dev_type", "ipc"}};
    // The id "sw" is the name the control commands and devicePort use later. The neighbour key "1"
    // is the port number, which is why port 1 is expected to be drawn as connected.
    const QJsonObject managed{{"id", "sw"},
                              {"class", "switch"},
                              {"https", true},
                              {"mac", "02:5A:53:00:00:10"},
                              {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}},
                              {"switch", QJsonObject{{"neighbours", QJsonObject{{"1", QJsonArray{seen}}}},
                                                     {"reboot_seconds", 5}}}};
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{managed}}}), qPrintable(m_devsim.errorText()));

    m_switch = new DeviceIteminfo(true, nullptr);
    // The simulator's port is known once it has started, so the device can't be filled in earlier.
    // The same number serves as its ID.
    m_switch->ID = qulonglong(m_devsim.devicePort("sw"));
    m_switch->Name = QStringLiteral("Floor Switch");
    m_switch->Address = QStringLiteral("127.0.0.1");
    m_switch->Port = static_cast<quint16>(m_devsim.devicePort("sw"));
    m_switch->User = QStringLiteral("admin");
    m_switch->Password = QString::fromLatin1(kPassword);
    m_switch->login(0, 1, QString());
    // Login finishes later, through the event loop. The tests need the HTTP side as well as the
    // online state, so all three conditions have to hold before the first one runs.
    QTRY_VERIFY_WITH_TIMEOUT(m_switch->isOnline() && m_switch->m_IsHttps == 1 && m_switch->m_httpObj != nullptr,
                             TestTimeScale::ms(60000));
}

void tst_SwitchDevsim::cleanupTestCase()
{
    // QtTest runs this even when initTestCase failed, and then the device may not have been
    // created.
    if (m_switch != nullptr) {
        m_switch->logout(false);
        delete m_switch;
    }
    // Released after the device, the reverse of the order in which they were created.
    m_locator.reset();
}

QJsonObject tst_SwitchDevsim::switchSettings()
{
    // Asks the simulator afresh on each call, so a polling check sees counters move. A missing
    // settings object reads as empty, and its counters as 0.
    return m_devsim.control({{"cmd", "switch_state"}, {"device", "sw"}}).value("settings").toObject();
}

QStringList tst_SwitchDevsim::requestPaths()
{
    // Lists the paths the simulator has recorded since the log was last cleared, in the order it
    // returns them.
    QStringList paths;
    const QJsonArray requests =
        m_devsim.control({{"cmd", "http_requests"}, {"device", "sw"}}).value("requests").toArray();
    for (const QJsonValue &request : requests)
        paths << request.toObject().value("path").toString();
    return paths;
}

std::unique_ptr<ktRemoteSwitchSetting> tst_SwitchDevsim::openWindow()
{
    auto window = std::make_unique<ktRemoteSwitchSetting>(m_switch);
    window->maintenancePage()->setPassword(QString::fromLatin1(SwitchDevsimTest::kPassword));
    // Stands in for the user at the password confirmation: it types the password first, then
    // clicks, because the click submits what the line holds. Without it a test would have to
    // operate the dialog by hand.
    window->maintenancePage()->setConfirmRunner([](ktVerifyPassWord *confirmation) {
        confirmation->findChild<QLineEdit *>(QStringLiteral("m_pLinePassword"))
            ->setText(QString::fromLatin1(SwitchDevsimTest::kPassword));
        confirmation->findChild<QPushButton *>(QStringLiteral("tablebtn"))->click();
    });
    return window;
}

void tst_SwitchDevsim::saveShot(QWidget *widget, const QString &name)
{
    // Pictures are saved when a folder is named in the environment; otherwise the tests run
    // without writing any.
    const QString folder = qEnvironmentVariable("ZELVO_E2E_SHOTS");
    if (folder.isEmpty())
        return;
    // Lets pending layout and paint events finish so the picture shows the current state.
    QApplication::processEvents();
    widget->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

void tst_SwitchDevsim::frontPanelShowsBeforeAnyAlarmReport()
{
    QVERIFY(!ktSwitchDevSimulation::portImage(0).isNull());
    // No alarm report has come from the switch.
    QVERIFY(Model_ServiceLocator::getEventHandlingModel()->portStates(m_switch).isEmpty());

    KTDeviceStatusPage page(m_switch);
    page.show();
    auto *panel = page.findChild<ktSwitchDevSimulation *>(QStringLiteral("widget"));
    QVERIFY(panel != nullptr);
    // The ports arrive with a later reply, so the count is polled: eight PoE ports and one uplink
    // make 9.
    QTRY_COMPARE_WITH_TIMEOUT(panel->shownPorts().size(), 9, TestTimeScale::ms(30000));

    // Port 1 has its camera, ports 2 to 8 are free, the uplink is up.
    const QList<SwitchPortState> ports = panel->shownPorts();
    // Each port becomes port:category:state, so a mismatch prints readably. Port 1 with its camera
    // gives "1:poe:0", a free port 2 gives "2:poe:2".
    QStringList drawn;
    for (const SwitchPortState &port : ports)
        drawn << QStringLiteral("%1:%2:%3")
                     .arg(port.port)
                     .arg(port.category)
                     .arg(ktSwitchDevSimulation::portStateIndex(port));
    QCOMPARE(drawn, (QStringList{"1:poe:0", "2:poe:2", "3:poe:2", "4:poe:2", "5:poe:2", "6:poe:2", "7:poe:2",
                                 "8:poe:2", "9:uplink:0"}));

    // The panel is drawn: its picture differs from an empty panel's.
    QApplication::processEvents();
    const QImage shown = panel->grab().toImage();
    ktSwitchDevSimulation empty;
    // Images of different sizes compare as unequal, so the empty panel takes the same size and a
    // difference can come from the drawing alone.
    empty.resize(panel->size());
    QVERIFY(shown != empty.grab().toImage());
    const QRect uplink = ktSwitchDevSimulation::portRect(ktSwitchDevSimulation::EightPortPanel, ports.last());
    QVERIFY(shown.pixelColor(uplink.center()) != empty.grab().toImage().pixelColor(uplink.center()));
    saveShot(&page, QStringLiteral("switch-front-panel"));
    // The port table's headings are shown whole.
    auto *portTable = page.findChild<QTableWidget *>(QStringLiteral("tableWidget"));
    QVERIFY(portTable != nullptr);
    // Stops before the last column, whose width isn't checked: with five columns, 0 to 3 are
    // compared.
    for (int column = 0; column + 1 < portTable->columnCount(); ++column)
        QVERIFY2(portTable->columnWidth(column) >= portTable->horizontalHeader()->sectionSizeHint(column),
                 qPrintable(portTable->horizontalHeaderItem(column)->text()));
    saveShot(panel, QStringLiteral("switch-front-panel-only"));

    // A later alarm report takes over from the port information.
    QVERIFY(!m_devsim.control({{"cmd", "switch_port"}, {"device", "sw"}, {"port", 2}, {"link_state", "online"}})
                 .isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!Model_ServiceLocator::getEventHandlingModel()->portStates(m_switch).isEmpty(),
                             TestTimeScale::ms(30000));
    // Index 1 is port 2, which was drawn with state 2 above and now has to be 0.
    QCOMPARE(ktSwitchDevSimulation::portStateIndex(panel->shownPorts().at(1)), 0);
    // Puts the port back offline, as the shared switch outlives this test.
    QVERIFY(!m_devsim.control({{"cmd", "switch_port"}, {"device", "sw"}, {"port", 2}, {"link_state", "offline"}})
                 .isEmpty());
}

void tst_SwitchDevsim::rebootUnlocksOnceTheSwitchAnswersAgain()
{
    auto window = openWindow();
    ktRemoteSwitchSettingSysMain *page = window->maintenancePage();
    QPushButton *reboot = SwitchDevsimTest::pageButton(page, LanguageTable::text(361));
    auto *countdown = page->findChild<QLabel *>(QStringLiteral("m_pLabCountdown"));
    QVERIFY(reboot != nullptr && countdown != nullptr);
    QStringList shown;
    QTimer watch;
    // Samples the label every 50 ms and keeps each change. Empty texts are skipped, so after the
    // unlock clears the label the last entry is still the final number shown.
    connect(&watch, &QTimer::timeout, this, [&] {
        if (!countdown->text().isEmpty() && (shown.isEmpty() || shown.last() != countdown->text()))
            shown << countdown->text();
    });
    watch.start(50);
    QSignalSpy logins(page, &ktRemoteSwitchSettingSysMain::loginDevice);

    // Compared as a difference, so earlier reboots of the shared switch don't matter.
    const int reboots = switchSettings().value("reboots").toInt();
    page->onRebootClicked();
    QVERIFY(!reboot->isEnabled());
    // Waits for the simulator to count the reboot, which shows the request reached it and the
    // button wasn't merely locked.
    QTRY_COMPARE_WITH_TIMEOUT(switchSettings().value("reboots").toInt(), reboots + 1, TestTimeScale::ms(30000));
    // Away five seconds, then answering again: the page unlocks then, long
    // before its 60 seconds have run out.
    QTRY_VERIFY_WITH_TIMEOUT(reboot->isEnabled(), TestTimeScale::ms(60000));
    // A countdown that had run to its end would have left 1 or less as the last number. A larger
    // one shows that the switch's answer ended it.
    QVERIFY2(!shown.isEmpty() && shown.last().toInt() > 1, qPrintable(shown.join(' ')));
    QCOMPARE(logins.count(), 1);
    QVERIFY(countdown->text().isEmpty());
    QVERIFY(!page->countingDown());
    // Leaves the shared session online for the next test.
    QTRY_VERIFY_WITH_TIMEOUT(m_switch->isOnline(), TestTimeScale::ms(60000));
}

void tst_SwitchDevsim::tooLargeFirmwareIsRefusedBeforeSending()
{
    using namespace SwitchDevsimTest;
    const QString path = m_dir.filePath(QStringLiteral("big.sw"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // That is 1048577 bytes, one more than 1 MiB. The written count is checked so that a full disk
    // can't leave a smaller file.
    QVERIFY(file.write(QByteArray(1048576 + 1, 'f')) == 1048576 + 1);
    file.close();

    auto window = openWindow();
    ktRemoteSwitchSettingSysMain *page = window->maintenancePage();
    page->setFileChooser([path] { return path; });
    page->onOpenFileClicked();
    // Cleared just before the click, so the recorded paths belong to the upgrade attempt and not
    // to opening the window.
    m_devsim.control({{"cmd", "http_requests"}, {"device", "sw"}, {"clear", true}});
    page->onUpgradeClicked();
    // Read without waiting: the refusal has to come within the click itself.
    QCOMPARE(lastNotice(), LanguageTable::text(2211));
    QVERIFY(lastNoticeIsFailure());
    QPushButton *upgrade = pageButton(page, LanguageTable::text(1812));
    QVERIFY(upgrade != nullptr && upgrade->isEnabled());
    // Gives a request sent by mistake time to reach the simulator before its absence is checked.
    QTest::qWait(200);
    QVERIFY(!requestPaths().contains(QStringLiteral("/API/switch/Maintenance/SystemUpgrade/Token")));
    QCOMPARE(switchSettings().value("firmware").toObject().value("upgrades").toInt(), 0);
}

QTEST_MAIN(tst_SwitchDevsim)
#include "tst_switchdevsim.moc"
