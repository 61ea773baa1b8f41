// The remote switch configuration window: which reads each navigation entry
// and tab sends, what each reply does (by request index at status 200, by
// error code otherwise, and the failure notices of the writes), the steps of
// the firmware upgrade and the log download, the device's password and
// address after a successful change, and that no reply's secrets reach the
// log. The window talks to a scripted switch on 127.0.0.1 through the device
// session's own HTTP client; replies the test hands the session directly go
// the way the client's replies go.
#include "comm/deviceiteminfo.h"
#include "comm/httpobj.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "storage/passwordcipher.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "support/basequeries.h"
#include "support/logcapture.h"
#include "support/scriptedhttpdevice.h"
#include "support/testtimescale.h"
#include "switch/ktpoeorlongdistanceconfigmodel.h"
#include "switch/ktpropertyconfigmodel.h"
#include "switch/ktremoteswitchsetting.h"
#include "switch/ktremoteswitchsettingattriconfig.h"
#include "switch/ktremoteswitchsettinginfo.h"
#include "switch/ktremoteswitchsettinglog.h"
#include "switch/ktremoteswitchsettinglongdistance.h"
#include "switch/ktremoteswitchsettingnetwork.h"
#include "switch/ktremoteswitchsettingpoeportconfig.h"
#include "switch/ktremoteswitchsettingsysmain.h"
#include "switch/ktremoteswitchsettinguser.h"
#include "switch/ktswitchbtn.h"
#include "widgets/dialogs/ktverifypassword.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace SwitchWindowTest {

// Shown as a popup notice before a test acts. If lastNotice() still returns this text afterwards,
// the action raised no notice. It equals none of the messages the tests expect, so a silent reply
// can be told from one that reported something.
const QString Marker = QStringLiteral("-- marker --");
// The session logs in with this password, and the confirmation dialogs are answered with it. Some
// expectations repeat the text as a literal (the reboot body and the rows of
// passwordCompletion_data), so a change here has to be made there as well.
const QString DevicePassword = QStringLiteral("dev-Pass1");

// Reads the popup's label at the moment of the call and waits for nothing. Before any popup exists
// it returns an empty string, which equals neither the marker nor an expected message, so a
// comparison fails instead of crashing.
QString lastNotice()
{
    Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
    return popup != nullptr ? popup->textLabel()->text() : QString();
}

// Text that is not JSON, or whose top level is not an object, gives an empty object. A comparison
// with a filled object then fails with a readable difference.
QJsonObject json(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).object();
}

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Cuts the target at the first question mark: "/a/b?x=1" becomes "/a/b". Scripted answers and
// recorded requests are both looked up by this shortened path, so a query string never decides
// which answer is sent.
QByteArray pathOf(const ScriptedRequest &request)
{
    const int query = request.target.indexOf('?');
    return query < 0 ? request.target : request.target.left(query);
}

// A port of the port information read.
QJsonObject port(int index, const char *category = "normal")
{
    // The index goes into the name too, so port(2) is called GE2. The category decides which pages
    // list the port: with "uplink" it appears on the information and attribute pages but not on
    // the long distance and PoE pages.
    return QJsonObject{{"index", index},         {"port_name", QStringLiteral("GE%1").arg(index)},
                       {"bandwidth", 1000},      {"port_type", 0},
                       {"port_rate", 0},         {"duplex", 0},
                       {"flow_control", 0},      {"port_switch", 1},
                       {"poe_switch", 1},        {"far_switch", 0},
                       {"port_category", category}};
}

// A managed switch session whose HTTP client posts to a scripted switch on
// 127.0.0.1; the scripted switch answers each path as the test sets it and
// an empty JSON object otherwise.
struct Fixture
{
    // The order of these members matters. They are destroyed from last to first, so the window
    // goes before the device it was given as a plain pointer, and the device goes before the
    // scripted switch it talks to.
    ScriptedHttpDevice http{false};
    std::unique_ptr<DeviceIteminfo> device;
    std::unique_ptr<ktRemoteSwitchSetting> window;
    // Keyed by path without the query. The table is consulted when a request arrives, so an answer
    // may be added or replaced after start(), as long as this happens before the request that
    // needs it.
    QHash<QByteArray, ScriptedAnswer> answers;

    // Returns true if the device row was stored, the scripted switch got a port and the session
    // has its HTTP client. Tests check the result before going on, because open() and sentBy() use
    // the device made here.
    bool start()
    {
        http.responder = [this](const ScriptedRequest &request) {
            // value() gives a default answer for an unknown path, so contains() decides whether
            // the "{}" body is filled in. Testing for an empty body instead would also overwrite
            // an answer that was set without a body, such as the held one in
            // writeTimedOutInTheClient().
            ScriptedAnswer answer = answers.value(pathOf(request));
            if (!answers.contains(pathOf(request)))
                answer.body = "{}";
            return answer;
        };
        // The scripted switch starts before the device is filled in, because its port number goes
        // into m_HttpPort below. A result of 0 counts as a failed start in the return value.
        const quint16 httpPort = http.start();
        device = std::make_unique<DeviceIteminfo>(false);
        device->Name = QStringLiteral("switch-1");
        device->m_DevKind = 7;
        device->Address = QStringLiteral("127.0.0.1");
        // The session has two ports. This one serves the login and leads nowhere, while m_HttpPort
        // leads to the scripted switch. Settings requests therefore work without any login having
        // succeeded.
        device->Port = closedPort();
        device->User = QStringLiteral("admin");
        device->Password = DevicePassword;
        device->m_IsHttps = 0;
        device->m_HttpIp = QStringLiteral("127.0.0.1");
        device->m_HttpPort = httpPort;
        // A vendor no dispatch knows: a login makes the device object and
        // reaches no network.
        device->FactoryType = 99;
        bool stored = false;
        // The callback writes to a local variable through a reference, and the next line reads it.
        // This relies on sendSql() having run the callback by the time it returns.
        BaseQueries::base()->sendSql([this, &stored](ktDataBase *db) { stored = device->insertRow(db); });
        return stored && httpPort != 0 && device->m_httpObj != nullptr;
    }

    // A column of the device's stored row.
    QString stored(const char *column) const
    {
        // The column name is put into the statement as text, since a name cannot be a bound value;
        // callers pass fixed names. If no row matches the ID, value(0) is an empty variant and the
        // result an empty string.
        return BaseQueries::column(QStringLiteral("SELECT %1 FROM TDevice WHERE ID = %2")
                                       .arg(QString::fromLatin1(column))
                                       .arg(device->ID))
            .value(0)
            .toString();
    }

    // A port nothing listens on: a login started by the window fails at once.
    static quint16 closedPort()
    {
        // listen() without a port number lets the system pick a free one. The probe is destroyed
        // on return, which closes the port again, so the number returned belongs to a listener
        // that no longer exists.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        return probe.serverPort();
    }

    // Needs start() first, because the window gets the device's pointer. Building the window
    // already sends the reads of the information tab; a test that counts requests either wraps
    // this call in sentBy() or lets sentBy() wait for those reads before its own action.
    void open()
    {
        window = std::make_unique<ktRemoteSwitchSetting>(device.get());
        window->maintenancePage()->setConfirmRunner([](ktVerifyPassWord *confirmation) {
            // Stands in for the user: it types the password and presses the button, so no modal
            // dialog waits for input during a test. Both controls are found by object name, which
            // has to match the names in the dialog.
            confirmation->findChild<QLineEdit *>(QStringLiteral("m_pLinePassword"))->setText(DevicePassword);
            confirmation->findChild<QPushButton *>(QStringLiteral("tablebtn"))->click();
        });
    }

    // Sets what the scripted switch says on a path from now on. A second call for the same path
    // replaces the first, and the answer is used for any number of requests, not used up by one.
    void answer(const QByteArray &path, const QByteArray &body, int status = 200,
                const QList<QPair<QByteArray, QByteArray>> &headers = {})
    {
        ScriptedAnswer a;
        a.status = status;
        a.body = body;
        a.headers = headers;
        answers.insert(path, a);
    }

    // Runs action and returns the paths it sent, sorted, once the scripted
    // switch has received them all. Earlier requests are answered first, so
    // the client's count of open requests is the action's own.
    QStringList sentBy(const std::function<void()> &action)
    {
        httpObj *client = device->m_httpObj;
        // Without this wait, requests still open from an earlier step would be counted as the
        // action's own. On a timeout the returned text matches no expected list, so the failed
        // comparison names the cause.
        if (!QTest::qWaitFor([client] { return client->pendingCount() == 0; }, TestTimeScale::ms(10000)))
            return {QStringLiteral("<earlier requests unanswered>")};
        // The request list grows for the whole life of the fixture, so the action's share starts
        // at this index.
        const int before = http.requests.size();
        action();
        // Read right after the action, before this function lets the event loop run again, so no
        // reply has lowered the count yet. Opening the window, for example, gives before = 0 and
        // sent = 2, and the wait below ends at two recorded requests. A request that is sent
        // later, in reaction to a reply, is not counted here.
        const int sent = client->pendingCount();
        if (!QTest::qWaitFor([&] { return http.requests.size() >= before + sent; }, TestTimeScale::ms(10000)))
            return {QStringLiteral("<requests did not arrive>")};
        QStringList paths;
        for (int i = before; i < http.requests.size(); ++i)
            paths << QString::fromLatin1(pathOf(http.requests.at(i)));
        // Arrival order is not guaranteed, so the paths are sorted and expected lists must be
        // written in sorted order too. Capitals sort before small letters, which puts
        // "/API/switch/SystemConfig/..." ahead of "/API/switch/portConfig/...".
        paths.sort();
        return paths;
    }

    // Searches all requests since the fixture started, in order of arrival. Callers that use
    // first() must know that one arrived; value(0) gives a blank request instead, so that a
    // missing request ends in a failed comparison.
    QList<ScriptedRequest> requestsTo(const QByteArray &path) const
    {
        QList<ScriptedRequest> found;
        for (const ScriptedRequest &request : http.requests) {
            if (pathOf(request) == path)
                found << request;
        }
        return found;
    }

    // Searches the whole widget tree below the window by object name. The result is null if the
    // name is missing or belongs to a widget of another type, and most callers use it without a
    // check.
    template<typename T>
    T *child(const char *name) const
    {
        return window->findChild<T *>(QString::fromLatin1(name));
    }

    // Sends real mouse events, so the list has to be laid out; navigationAndTabs() shows the
    // window first for that reason. A failed QVERIFY2 here marks the test as failed but leaves
    // only this helper, not the calling test.
    void navigate(const QString &caption)
    {
        auto *list = child<QListWidget>("listWidget");
        const QList<QListWidgetItem *> items = list->findItems(caption, Qt::MatchExactly);
        QVERIFY2(items.size() == 1, qPrintable(caption));
        // The rectangle is in viewport coordinates, so the events go to the viewport and not to
        // the list widget itself.
        const QRect rect = list->visualItemRect(items.first());
        QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    }

    // Press and release hit the same point just inside the button's corner, which makes a complete
    // click. As in navigate(), a failed check returns from the helper alone.
    void clickTab(const char *name)
    {
        auto *button = child<ktSwitchBtn>(name);
        QVERIFY2(button != nullptr, name);
        QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    }

    // "pages/device stack/port stack; selected tabs".
    QString state() const
    {
        QStringList selected;
        // This fixed order decides the order of names in the result, so expected strings list the
        // device tabs first, then the Internet tab, the port tabs, Log and User.
        for (const char *name : {"m_pWidInformation", "m_pWidSystem", "m_pWidInternet", "m_pWidAttribute",
                                 "m_pWidLongDistance", "m_pWidPOEport", "m_pWidLog_2", "m_pWidUser_2"}) {
            if (child<ktSwitchBtn>(name)->isSelected())
                selected << QString::fromLatin1(name);
        }
        // "2/0/2; m_pWidInformation m_pWidPOEport" reads as navigation page 2, device tab 0 and
        // port tab 2. The information tab stays selected there although another page shows,
        // because the device tabs keep their own selection while the port tabs change.
        return QStringLiteral("%1/%2/%3; %4")
            .arg(child<QStackedWidget>("stackedWidget_2")->currentIndex())
            .arg(child<QStackedWidget>("stackedWidget_3")->currentIndex())
            .arg(child<QStackedWidget>("stackedWidget")->currentIndex())
            .arg(selected.join(QLatin1Char(' ')));
    }
};

} // namespace SwitchWindowTest

using namespace SwitchWindowTest;

// Each test builds its own Fixture and with it a fresh switch, device and window. The database,
// the language table, the core objects and the notice popup are set up once and shared, so a
// notice or a device row from one test is still there in the next. Slots ending in _data supply
// the rows for the slot of the same name.
class tst_SwitchConfigWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void openingReadsTheInformationTab();
    void navigationAndTabs_data();
    void navigationAndTabs();
    void restartLocksTheDeviceTabs();
    void pageButtonsSendTheirRequests_data();
    void pageButtonsSendTheirRequests();

    void repliesReachTheirPages_data();
    void repliesReachTheirPages();
    void refusalsAndFailures_data();
    void refusalsAndFailures();
    void writeTimedOutInTheClient();

    void upgradeTokenThenUpload();
    void upgradeTokenRefusedUnlocks();
    void logDownload_data();
    void logDownload();

    void passwordCompletion_data();
    void passwordCompletion();
    void networkCompletion();
    void withoutDeviceOrClientNothingIsSent();

    void replySecretsStayOutOfTheLog();

private:
    std::unique_ptr<Model_ServiceLocator> m_locator;
    QTemporaryDir m_dir;
};

// The order counts: the database driver is registered before the database is opened from its
// template, and the schema is upgraded once the database is open. The fixtures later insert their
// devices into this database.
void tst_SwitchConfigWindow::initTestCase()
{
    // Registers the type under its name so that Qt can carry it in queued signals and variants.
    qRegisterMetaType<ResultType>("ResultType");
    QVERIFY(m_dir.isValid());
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    upgradeBaseSchema();
    // Expected notices and button captions are the English texts of this file. ZELVO_SOURCE_DIR
    // must point to the source tree, otherwise the path does not lead to the language file.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    // The long show times keep a notice in the popup until the test has read it, even when a test
    // waits several seconds for a reply.
    Model_MsgHelper::instance()->setShowTimes(600000, 600000);
}

// Qt Test runs this before each test function and before each data row, so a notice left by the
// row before cannot satisfy the next one.
void tst_SwitchConfigWindow::init()
{
    Model_MsgHelper::instance()->showMessage(Marker, NoticeKind::Information);
}

// Releases the core objects while the temporary folder still exists. Left to the destructor, m_dir
// would go first, being declared last, and take the folder with the database file away from under
// them.
void tst_SwitchConfigWindow::cleanupTestCase()
{
    m_locator.reset();
}

void tst_SwitchConfigWindow::openingReadsTheInformationTab()
{
    Fixture f;
    QVERIFY(f.start());
    // The window is built inside sentBy(), so the reads sent by its constructor are the ones
    // counted.
    const QStringList sent = f.sentBy([&f] { f.open(); });
    QCOMPARE(sent, (QStringList{"/API/switch/SystemConfig/General/Get", "/API/switch/portConfig/info/Get"}));
    // Reads are also sent as POST, with an empty JSON object as the body; the path alone tells the
    // switch what is wanted.
    for (const ScriptedRequest &request : f.http.requests) {
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.body, QByteArray("{}"));
    }
    QCOMPARE(f.state(), QStringLiteral("0/0/0; m_pWidInformation"));
    auto *list = f.child<QListWidget>("listWidget");
    QCOMPARE(list->count(), 5);
    QCOMPARE(list->currentItem()->text(), QStringLiteral("Config"));
    QCOMPARE(f.child<QStackedWidget>("stackedWidget_3")->currentWidget(), f.window->informationPage());
    // Every page sits where the navigation and the tabs look for it.
    const std::pair<const char *, QWidget *> pages[] = {
        {"m_Information", f.window->informationPage()}, {"m_System", f.window->maintenancePage()},
        {"m_General", f.window->networkPage()},         {"m_Attribute", f.window->attributePage()},
        {"m_LongDistance", f.window->longDistancePage()}, {"m_POEportA", f.window->poePage()},
        {"m_LogA", f.window->logPage()},                {"m_UserA", f.window->userPage()}};
    // Compares pointers: the widget found under the object name must be the very page the window's
    // accessor returns, not just another widget of the same kind.
    for (const auto &page : pages)
        QVERIFY2(f.child<QWidget>(page.first) == page.second, page.first);
}

void tst_SwitchConfigWindow::navigationAndTabs_data()
{
    // steps: "nav:<entry caption>" presses a navigation entry, "tab:<object
    // name>" clicks a tab button; only the last step's requests are compared.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QString>("state");
    // The rows name these four reads in sorted order, as sentBy() returns them.
    const QString general = QStringLiteral("/API/switch/SystemConfig/General/Get");
    const QString ports = QStringLiteral("/API/switch/portConfig/info/Get");
    const QString user = QStringLiteral("/API/switch/SystemConfig/User/Get");
    const QString network = QStringLiteral("/API/switch/NetworkConfig/NetBase/Get");

    QTest::newRow("Config reads general and ports")
        << QStringList{"nav:Config"} << QStringList{general, ports} << "0/0/0; m_pWidInformation";
    QTest::newRow("Net selects Internet and reads the network")
        << QStringList{"nav:Net"} << QStringList{network} << "1/0/0; m_pWidInformation m_pWidInternet";
    // Opening the port page for the first time selects a tab by itself, since none of the port
    // tabs is selected before.
    QTest::newRow("Port the first time selects Attribute")
        << QStringList{"nav:Port"} << QStringList{ports} << "2/0/0; m_pWidInformation m_pWidAttribute";
    // Leaves the port page and comes back. Index 2 of the port stack and the POE port tab must
    // survive the detour, so the choice of Attribute applies to the first visit only.
    QTest::newRow("Port again keeps POE port")
        << QStringList{"nav:Port", "tab:m_pWidPOEport", "nav:Config", "nav:Port"} << QStringList{ports}
        << "2/0/2; m_pWidInformation m_pWidPOEport";
    QTest::newRow("Log sends nothing")
        << QStringList{"nav:Log"} << QStringList{} << "3/0/0; m_pWidInformation m_pWidLog_2";
    QTest::newRow("User reads the account")
        << QStringList{"nav:User"} << QStringList{user} << "4/0/0; m_pWidInformation m_pWidUser_2";
    // The entry sends both information reads even though the management tab is showing and stays
    // selected. Clicking the management tab itself sends nothing, as a row below shows.
    QTest::newRow("Config while Management shows keeps it")
        << QStringList{"tab:m_pWidSystem", "nav:Config"} << QStringList{general, ports}
        << "0/1/0; m_pWidSystem";

    QTest::newRow("tab Information") << QStringList{"tab:m_pWidSystem", "tab:m_pWidInformation"}
                                     << QStringList{general, ports} << "0/0/0; m_pWidInformation";
    QTest::newRow("tab Management") << QStringList{"tab:m_pWidSystem"} << QStringList{} << "0/1/0; m_pWidSystem";
    QTest::newRow("tab Internet") << QStringList{"nav:Net", "tab:m_pWidInternet"} << QStringList{network}
                                  << "1/0/0; m_pWidInformation m_pWidInternet";
    // The three port tabs send the same read, because one port information reply fills all of
    // them. The step through Long Distance makes the click on Attribute a real change of tab.
    QTest::newRow("tab Attribute") << QStringList{"nav:Port", "tab:m_pWidLongDistance", "tab:m_pWidAttribute"}
                                   << QStringList{ports} << "2/0/0; m_pWidInformation m_pWidAttribute";
    QTest::newRow("tab Long Distance") << QStringList{"nav:Port", "tab:m_pWidLongDistance"} << QStringList{ports}
                                       << "2/0/1; m_pWidInformation m_pWidLongDistance";
    QTest::newRow("tab POE port") << QStringList{"nav:Port", "tab:m_pWidPOEport"} << QStringList{ports}
                                  << "2/0/2; m_pWidInformation m_pWidPOEport";
    QTest::newRow("tab Log") << QStringList{"nav:Log", "tab:m_pWidLog_2"} << QStringList{}
                             << "3/0/0; m_pWidInformation m_pWidLog_2";
    QTest::newRow("tab User") << QStringList{"nav:User", "tab:m_pWidUser_2"} << QStringList{user}
                              << "4/0/0; m_pWidInformation m_pWidUser_2";
}

void tst_SwitchConfigWindow::navigationAndTabs()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, sent);
    QFETCH(QString, state);

    Fixture f;
    QVERIFY(f.start());
    f.open();
    // The window must be on screen before the first step, because navigate() takes the position of
    // a list entry from the finished layout.
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));

    QStringList last;
    for (const QString &step : steps) {
        // Takes all that follows the first colon: "nav:Port" gives "Port" and "tab:m_pWidLog_2"
        // gives "m_pWidLog_2".
        const QString target = step.section(QLatin1Char(':'), 1);
        // Earlier steps run through sentBy() as well, although their result is overwritten. Its
        // wait for open requests keeps the requests of one step out of the count of the next.
        last = f.sentBy([&] {
            if (step.startsWith(QLatin1String("nav:")))
                f.navigate(target);
            else
                f.clickTab(qPrintable(target));
        });
    }
    QCOMPARE(last, sent);
    QCOMPARE(f.state(), state);
}

void tst_SwitchConfigWindow::restartLocksTheDeviceTabs()
{
    Fixture f;
    QVERIFY(f.start());
    f.open();
    ktRemoteSwitchSettingSysMain *maintenance = f.window->maintenancePage();

    // A confirmed reboot sends the device password as confirmation and locks
    // the two device tabs, nothing else.
    const QStringList sent = f.sentBy([maintenance] { maintenance->onRebootClicked(); });
    // The path is compared as a complete list, so a second request sent along with the reboot
    // would fail here.
    QCOMPARE(sent, QStringList{"/API/switch/Maintenance/DeviceReboot/Set"});
    QCOMPARE(json(f.requestsTo("/API/switch/Maintenance/DeviceReboot/Set").first().body),
             json(R"({"data":{"secondary_authentication":"dev-Pass1"}})"));
    // Collects the enabled tab buttons of the whole window by name, sorted so that the order of
    // the widgets does not matter.
    const auto enabledTabs = [&f] {
        QStringList enabled;
        for (ktSwitchBtn *button : f.window->findChildren<ktSwitchBtn *>()) {
            if (button->isEnabled())
                enabled << button->objectName();
        }
        enabled.sort();
        return enabled;
    };
    // Six of the eight tabs. The missing two, m_pWidInformation and m_pWidSystem, are those of the
    // device page. The list is in sorted order to match enabledTabs().
    const QStringList others{"m_pWidAttribute", "m_pWidInternet", "m_pWidLog_2", "m_pWidLongDistance",
                             "m_pWidPOEport", "m_pWidUser_2"};
    QCOMPARE(enabledTabs(), others);
    QVERIFY(f.child<QListWidget>("listWidget")->isEnabled());

    // The end of the countdown (60 seconds) unlocks them and logs the switch in again.
    for (int second = 0; second < 60; ++second)
        maintenance->onCountdownTick();
    // Ticks are called directly, so the test need not wait a minute. After 60 of them the tabs are
    // still locked and no login has begun; the 61st, below, ends the countdown and does both.
    QCOMPARE(enabledTabs(), others);
    QVERIFY(f.device->m_conn == nullptr);
    maintenance->onCountdownTick();
    QCOMPARE(enabledTabs().size(), 8);
    // m_conn shows that a login was started, not that it succeeded: the device has a vendor for
    // which no network is reached.
    QVERIFY(f.device->m_conn != nullptr);
    // Ends the login begun by the countdown before the fixture is taken apart.
    f.device->logout(true);
}

void tst_SwitchConfigWindow::pageButtonsSendTheirRequests_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QString>("portKey"); // a port write: the key only the asking page sends
    const QString general = QStringLiteral("/API/switch/SystemConfig/General/");
    const QString ports = QStringLiteral("/API/switch/portConfig/info/");

    QTest::newRow("information save") << "m_Information" << "Save" << general + "Set" << "";
    // Several paths are joined by a comma and split again in the test. They have to be in sorted
    // order.
    QTest::newRow("information refresh") << "m_Information" << "Refresh" << general + "Get," + ports + "Get" << "";
    QTest::newRow("network refresh") << "m_General" << "Refresh" << "/API/switch/NetworkConfig/NetBase/Get" << "";
    QTest::newRow("network save") << "m_General" << "Save" << "/API/switch/NetworkConfig/NetBase/Set" << "";
    // The saves of the three port pages go to the same path, so the path alone cannot show which
    // page wrote. The key does: port_rate for attribute, far_switch for long distance and
    // poe_switch for PoE.
    QTest::newRow("attribute save") << "m_Attribute" << "Save" << ports + "Set" << "port_rate";
    QTest::newRow("attribute refresh") << "m_Attribute" << "Refresh" << ports + "Get" << "";
    QTest::newRow("long distance save") << "m_LongDistance" << "Save" << ports + "Set" << "far_switch";
    QTest::newRow("long distance refresh") << "m_LongDistance" << "Refresh" << ports + "Get" << "";
    QTest::newRow("PoE save") << "m_POEportA" << "Save" << ports + "Set" << "poe_switch";
    QTest::newRow("PoE refresh") << "m_POEportA" << "Refresh" << ports + "Get" << "";
    QTest::newRow("user save") << "m_UserA" << "Save" << "/API/switch/SystemConfig/User/Set" << "";
    QTest::newRow("user refresh") << "m_UserA" << "Refresh" << "/API/switch/SystemConfig/User/Get" << "";
    QTest::newRow("log search") << "m_LogA" << "Search" << "/API/switch/Maintenance/Log/Search" << "";
}

void tst_SwitchConfigWindow::pageButtonsSendTheirRequests()
{
    QFETCH(QString, page);
    QFETCH(QString, button);
    QFETCH(QString, sent);
    QFETCH(QString, portKey);

    Fixture f;
    QVERIFY(f.start());
    f.open();
    // Gives the port pages two ports to work with. The port saves further down are expected to
    // write exactly these two.
    emit f.device->sendSwitchRemoteSetting(
        150, QJsonObject{{"htt_status", 200}, {"data", QJsonObject{{"port", QJsonArray{port(1), port(2)}}}}}, 0);
    QPushButton *pressed = nullptr;
    // The button is looked up by its English caption, and only within the page, because several
    // pages have a Save and a Refresh. If a page had two buttons with the same caption, the last
    // one found would be pressed.
    for (QPushButton *candidate : f.child<QWidget>(qPrintable(page))->findChildren<QPushButton *>()) {
        if (candidate->text() == button)
            pressed = candidate;
    }
    QVERIFY(pressed != nullptr);
    QCOMPARE(f.sentBy([pressed] { pressed->click(); }), sent.split(QLatin1Char(',')));
    if (!portKey.isEmpty()) {
        // value(0) yields a blank request if none arrived; the array is then empty and the size
        // check reports it.
        const QJsonArray written = json(f.requestsTo(sent.toLatin1()).value(0).body)
                                       .value("data").toObject().value("port").toArray();
        QCOMPARE(written.size(), 2);
        QVERIFY2(written.at(0).toObject().contains(portKey), qPrintable(QJsonDocument(written).toJson()));
    }
}

void tst_SwitchConfigWindow::repliesReachTheirPages_data()
{
    // probe names what is read of the window after the reply of index at status 200.
    QTest::addColumn<int>("index");
    QTest::addColumn<QJsonObject>("data");
    QTest::addColumn<QString>("probe");
    QTest::addColumn<QString>("shown");

    QTest::newRow("146 user page") << 146
                                   << QJsonObject{{"user_info", QJsonObject{{"username", "operator"},
                                                                            {"password", "read-Pass"}}}}
                                   << "user" << "operator";
    // The reply to a write carries no data, so status 200 alone is enough for the success notice.
    QTest::newRow("147 saved") << 147 << QJsonObject() << "notice" << "Saved successfully.";
    QTest::newRow("148 information page") << 148 << QJsonObject{{"device_type", "KS-2408P"}, {"port_num", 10}}
                                          << "model" << "KS-2408P";
    QTest::newRow("149 saved") << 149 << QJsonObject() << "notice" << "Saved successfully.";
    // Three ports arrive, one of them an uplink. The information and attribute pages list all
    // three, while long distance and PoE leave the uplink out: 3, 3, 2, 2.
    QTest::newRow("150 all four port pages")
        << 150 << QJsonObject{{"port", QJsonArray{port(1), port(2), port(3, "uplink")}}} << "port rows"
        << "info 3, attribute 3, long distance 2, PoE 2";
    QTest::newRow("151 confirmed") << 151 << QJsonObject() << "notice" << "Confirmed successfully.";
    QTest::newRow("152 restored") << 152 << QJsonObject() << "notice"
                                  << "The system default parameters were restored.";
    QTest::newRow("155 restart countdown") << 155 << QJsonObject() << "restart"
                                           << "Upgrade successful. Restart countdown";
    // The second entry has no sub_type and still counts as a row, so an incomplete entry must not
    // be dropped.
    QTest::newRow("156 log page")
        << 156
        << QJsonObject{{"log", QJsonArray{QJsonObject{{"main_type", "Operate"}, {"sub_type", "Login"}},
                                          QJsonObject{{"main_type", "Alarm"}}}}}
        << "log rows" << "2";
    QTest::newRow("157 network page") << 157 << QJsonObject{{"wan", QJsonObject{{"ip_address", "127.0.0.1"}}}}
                                      << "address" << "127.0.0.1";
    QTest::newRow("158 saved") << 158 << QJsonObject() << "notice" << "Saved successfully.";
    // A reply whose index the window does not handle must pass without a notice, even at status
    // 200 and with data that would suit the information page.
    QTest::newRow("index of another request") << 159 << QJsonObject{{"device_type", "X"}} << "notice" << Marker;
}

void tst_SwitchConfigWindow::repliesReachTheirPages()
{
    QFETCH(int, index);
    QFETCH(QJsonObject, data);
    QFETCH(QString, probe);
    QFETCH(QString, shown);

    Fixture f;
    QVERIFY(f.start());
    f.open();
    // The replies to the opening reads are let through first. Arriving later, they could change
    // what the reply under test has put on a page.
    QVERIFY(QTest::qWaitFor([&f] { return f.device->m_httpObj->pendingCount() == 0; }, TestTimeScale::ms(10000)));
    Model_MsgHelper::instance()->showMessage(Marker, NoticeKind::Information);
    // Only the PoE tab asked; the reply of 150 still reaches every port page.
    f.window->requestSettings(8);

    // Emitting the device's signal takes the place of a reply from the client. The last argument
    // is the result code: 0 here, while refusalsAndFailures() passes 2 for a timeout.
    emit f.device->sendSwitchRemoteSetting(
        index, QJsonObject{{"htt_status", 200}, {"currentIndex", index}, {"data", data}}, 0);

    // The values are read straight after the signal, without a wait in between. The window
    // therefore has to handle the reply within the emit, and the switch's answer to the request
    // sent above has no chance to interfere.
    QString read;
    if (probe == QLatin1String("notice")) {
        read = lastNotice();
    } else if (probe == QLatin1String("user")) {
        read = f.window->userPage()->findChild<QLineEdit *>("m_pLineUser")->text();
    } else if (probe == QLatin1String("model")) {
        read = f.window->informationPage()->findChild<QLabel *>("m_pLabModel")->text();
    } else if (probe == QLatin1String("port rows")) {
        read = QStringLiteral("info %1, attribute %2, long distance %3, PoE %4")
                   .arg(f.window->informationPage()->findChild<QTableWidget *>("tableWidget")->rowCount())
                   .arg(f.window->attributePage()->table()->model()->rowCount())
                   .arg(f.window->longDistancePage()->table()->model()->rowCount())
                   .arg(f.window->poePage()->table()->model()->rowCount());
    } else if (probe == QLatin1String("restart")) {
        read = f.window->maintenancePage()->findChild<QLabel *>("m_pLabRestart")->text();
        // The reply to the upload also locks the management tab, because the switch is about to
        // restart.
        QVERIFY(!f.child<ktSwitchBtn>("m_pWidSystem")->isEnabled());
    } else if (probe == QLatin1String("log rows")) {
        read = QString::number(f.window->logPage()->logList().size());
    } else if (probe == QLatin1String("address")) {
        read = f.window->networkPage()->findChild<QLineEdit *>("m_pLineIPv4Address")->text();
    }
    QCOMPARE(read, shown);
}

void tst_SwitchConfigWindow::refusalsAndFailures_data()
{
    // A reply that is not status 200: its error code, checked in a fixed
    // order, names the notice; a write (147, 149, 151, 152, 158, and the two
    // upgrade steps) that timed out or was refused for another reason shows
    // a failure notice; a read stays silent.
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("status"); // 0: timed out (empty object, res 2)
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("notice");

    const QString noPermission = QStringLiteral("No permission.");
    const QString farSwitch =
        QStringLiteral("Long-distance mode is on for the port; the rate could not be changed.");
    const QString restored = QStringLiteral("The system default parameters were restored.");
    const QString offline = QStringLiteral("The device is offline; edit the device's information to log in again.");
    const QString saveFailed = QStringLiteral("Saving failed.");

    // A missing permission is reported for reads as well as writes, which makes it an exception to
    // the rule that a failed read stays silent.
    QTest::newRow("no_permission on a read") << 148 << 403 << "no_permission" << noPermission;
    QTest::newRow("no_permission on a reset") << 152 << 403 << "no_permission" << noPermission;
    QTest::newRow("no_permission on the network write") << 158 << 403 << "no_permission" << noPermission;
    QTest::newRow("farswitch_is_open on the port write") << 151 << 400 << "farswitch_is_open" << farSwitch;
    // This code too is reported whatever the request was, here on the port read.
    QTest::newRow("farswitch_is_open on a read") << 150 << 400 << "farswitch_is_open" << farSwitch;
    // On the reset, param_changed counts as success, although the status is 400. The next two rows
    // show that the meaning ends there: a read ignores the code, and another write reports an
    // ordinary failure.
    QTest::newRow("param_changed on the reset") << 152 << 400 << "param_changed" << restored;
    QTest::newRow("param_changed on a read") << 148 << 400 << "param_changed" << Marker;
    QTest::newRow("param_changed on another write") << 149 << 400 << "param_changed" << saveFailed;
    // Only on the network write does this code mean that the switch has gone to another address,
    // which the user is told as being offline. On the general write it is an ordinary failure.
    QTest::newRow("network_changed on the network write") << 158 << 400 << "network_changed" << offline;
    QTest::newRow("network_changed on another write") << 149 << 400 << "network_changed" << saveFailed;
    QTest::newRow("unknown code on a read") << 146 << 500 << "busy" << Marker;
    QTest::newRow("unknown code on the log search") << 156 << 500 << "busy" << Marker;

    QTest::newRow("user write timed out") << 147 << 0 << "" << saveFailed;
    QTest::newRow("general write timed out") << 149 << 0 << "" << saveFailed;
    QTest::newRow("port write refused") << 151 << 500 << "" << saveFailed;
    // The reset has a failure text of its own; the other settings writes share the one for saving.
    QTest::newRow("reset timed out") << 152 << 0 << ""
                                     << "The system default parameters could not be restored.";
    QTest::newRow("network write timed out") << 158 << 0 << "" << saveFailed;
    // Both upgrade steps, the token and the upload, end in the same notice, so the user does not
    // learn from it which one failed.
    QTest::newRow("upgrade token timed out") << 154 << 0 << "" << "Upgrade failed.";
    QTest::newRow("upload refused") << 155 << 500 << "checksum" << "Upgrade failed.";
    QTest::newRow("read timed out") << 148 << 0 << "" << Marker;
    // A timed out reboot request shows nothing, although it is not a read.
    QTest::newRow("reboot timed out") << 153 << 0 << "" << Marker;
    QTest::newRow("log token timed out") << 160 << 0 << "" << Marker;
}

void tst_SwitchConfigWindow::refusalsAndFailures()
{
    QFETCH(int, index);
    QFETCH(int, status);
    QFETCH(QString, code);
    QFETCH(QString, notice);

    Fixture f;
    QVERIFY(f.start());
    f.open();
    // Address and password are remembered because a successful 158 or 147 may change them; a
    // refused one must leave both as they were.
    const QString address = f.device->Address;
    const QString password = f.device->Password;
    const QString model = QStringLiteral("KS-2408P");
    // Puts a model name on the information page first. Without it, a refusal that cleared the
    // label could not be told from one that left it alone.
    emit f.device->sendSwitchRemoteSetting(
        148, QJsonObject{{"htt_status", 200}, {"data", QJsonObject{{"device_type", model}}}}, 0);
    // Set again after the reply above, so that the notice read at the end can only come from the
    // reply under test.
    Model_MsgHelper::instance()->showMessage(Marker, NoticeKind::Information);

    // With status 0 this stays an empty object, which together with result code 2 is how a timeout
    // looks to the window.
    QJsonObject reply;
    if (status != 0) {
        reply = QJsonObject{{"htt_status", status}, {"currentIndex", index}, {"x-download-token", ""}};
        // Rows without a code leave the key out altogether, as for a switch that refuses without
        // giving a reason.
        if (!code.isEmpty())
            reply.insert("error_code", code);
    }
    emit f.device->sendSwitchRemoteSetting(index, reply, status == 0 ? 2 : 0);

    QCOMPARE(lastNotice(), notice);
    // A refusal changes nothing the window holds or shows.
    QCOMPARE(f.device->Address, address);
    QCOMPARE(f.device->Password, password);
    QCOMPARE(f.window->informationPage()->findChild<QLabel *>("m_pLabModel")->text(), model);
}

void tst_SwitchConfigWindow::writeTimedOutInTheClient()
{
    // The client gives up on a write the switch never answers: the failure
    // shows although no reply came.
    Fixture f;
    QVERIFY(f.start());
    f.open();
    QDateTime clock = QDateTime::currentDateTime();
    // The client asks this function for the time, and the function reads the local variable.
    // Moving the variable forward makes the client's timeout pass without any real waiting.
    f.device->m_httpObj->setClock([&clock] { return clock; });
    ScriptedAnswer held;
    // The scripted switch takes the request but keeps its answer back until releaseHeld(), so the
    // client sees an open request and no reply. The entry goes straight into the table because
    // answer() does not set this flag.
    held.hold = true;
    f.answers.insert("/API/switch/SystemConfig/General/Set", held);
    const QStringList sent = f.sentBy([&f] { f.window->SaveDevInfoRes(); });
    QCOMPARE(sent, QStringList{"/API/switch/SystemConfig/General/Set"});
    // While the request is merely open, nothing may be shown yet.
    QCOMPARE(lastNotice(), Marker);
    // One second more than the limit, so the outcome does not hang on whether the client compares
    // with "greater" or "greater or equal".
    clock = clock.addSecs(ktRemoteSwitchSetting::RequestTimeout + 1);
    // Polls, because the client notices the new time only at its next check and not when the
    // variable changes.
    QTRY_COMPARE_WITH_TIMEOUT(lastNotice(), QStringLiteral("Saving failed."), TestTimeScale::ms(10000));
    f.http.releaseHeld();
}

void tst_SwitchConfigWindow::upgradeTokenThenUpload()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString firmware = dir.filePath(QStringLiteral("switch.sw"));
    // The pattern runs through all byte values, as 7 times i wraps at 256: i = 36 gives 252 and i
    // = 37 gives 3. With zero bytes and values above 127 in it, an upload that treated the file as
    // text or stopped at a zero byte would not match.
    QByteArray bytes(1500, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7);
    {
        // The inner block closes the file, so all bytes are on disk before the page opens it.
        QFile file(firmware);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    Fixture f;
    QVERIFY(f.start());
    f.answer("/API/switch/Maintenance/SystemUpgrade/Token", R"({"data":{"upgrade_token":"upg-7"}})");
    f.answer("/API/switch/Maintenance/SystemUpgrade/Upgrade", "{}");
    f.open();
    ktRemoteSwitchSettingSysMain *maintenance = f.window->maintenancePage();
    // Replaces the file dialog, so it has to be set before onOpenFileClicked(), which takes the
    // chosen path from it.
    maintenance->setFileChooser([firmware] { return firmware; });
    maintenance->onOpenFileClicked();
    // Covers the token request alone. The upload is sent after the token reply has been handled,
    // so the test polls for it below instead of using the returned paths.
    f.sentBy([maintenance] { maintenance->onUpgradeClicked(); });

    QTRY_COMPARE_WITH_TIMEOUT(f.requestsTo("/API/switch/Maintenance/SystemUpgrade/Upgrade").size(), 1,
                              TestTimeScale::ms(10000));
    const ScriptedRequest token = f.requestsTo("/API/switch/Maintenance/SystemUpgrade/Token").value(0);
    const QJsonObject tokenData = json(token.body).value("data").toObject();
    QCOMPARE(tokenData.value("secondary_authentication").toString(), DevicePassword);
    // The switch is told the size before it receives the file: 1500 here, the exact length of the
    // firmware.
    QCOMPARE(tokenData.value("file_size").toInt(), bytes.size());
    const ScriptedRequest upload = f.requestsTo("/API/switch/Maintenance/SystemUpgrade/Upgrade").first();
    // The token from the first reply travels in a header, which leaves the body of the upload to
    // the bare firmware bytes.
    QCOMPARE(upload.headers.value("x-upgrade-token"), QByteArray("upg-7"));
    QCOMPARE(upload.body, bytes);

    // The upload's reply starts the countdown; the device tabs stay locked.
    QTRY_COMPARE_WITH_TIMEOUT(maintenance->findChild<QLabel *>("m_pLabRestart")->text(),
                              QStringLiteral("Upgrade successful. Restart countdown"), TestTimeScale::ms(10000));
    QVERIFY(!f.child<ktSwitchBtn>("m_pWidInformation")->isEnabled());
    QVERIFY(!f.child<ktSwitchBtn>("m_pWidSystem")->isEnabled());
}

void tst_SwitchConfigWindow::upgradeTokenRefusedUnlocks()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString firmware = dir.filePath(QStringLiteral("switch.sw"));
    {
        QFile file(firmware);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(2048, 'f'));
    }
    Fixture f;
    QVERIFY(f.start());
    // The code is none of those with a notice of their own, so the general upgrade failure is
    // expected.
    f.answer("/API/switch/Maintenance/SystemUpgrade/Token", R"({"error_code":"file_error"})", 400);
    f.open();
    ktRemoteSwitchSettingSysMain *maintenance = f.window->maintenancePage();
    maintenance->setFileChooser([firmware] { return firmware; });
    maintenance->onOpenFileClicked();
    f.sentBy([maintenance] { maintenance->onUpgradeClicked(); });
    // The device tabs are locked from the start of the upgrade, while the token is still being
    // asked for, and not just when the upload begins.
    QVERIFY(!f.child<ktSwitchBtn>("m_pWidSystem")->isEnabled());

    QTRY_COMPARE_WITH_TIMEOUT(lastNotice(), QStringLiteral("Upgrade failed."), TestTimeScale::ms(10000));
    QVERIFY(f.child<ktSwitchBtn>("m_pWidInformation")->isEnabled());
    QVERIFY(f.child<ktSwitchBtn>("m_pWidSystem")->isEnabled());
    // After a refused token the sequence must stop; an upload request would have arrived without a
    // valid token.
    QVERIFY(f.requestsTo("/API/switch/Maintenance/SystemUpgrade/Upgrade").isEmpty());
}

void tst_SwitchConfigWindow::logDownload_data()
{
    QTest::addColumn<bool>("tokenHeader");
    QTest::addColumn<QString>("chosen");  // in the test's folder; "<none>/..." a folder that does not exist
    QTest::addColumn<QString>("written"); // empty: nothing written
    QTest::addColumn<QString>("notice");  // "<path>": the written file's path

    // For rows that write a file, the notice column is not compared. The test instead looks for
    // the name of the written file in the popup.
    QTest::newRow("extension log becomes txt") << true << "switch.log" << "switch.txt" << "<path>";
    QTest::newRow("name without a dot") << true << "switchlog" << "switchlog.txt" << "<path>";
    // The name is cut at the first dot, not the last, before ".txt" is added: "core.sw.2026.txt"
    // becomes "core" and then "core.txt".
    QTest::newRow("cut at the first dot") << true << "core.sw.2026.txt" << "core.txt" << "<path>";
    QTest::newRow("folder that does not exist") << true << "<none>/switch.txt" << "" << "The log file could not be saved.";
    QTest::newRow("no token header: no download") << false << "switch.txt" << "" << Marker;
}

void tst_SwitchConfigWindow::logDownload()
{
    QFETCH(bool, tokenHeader);
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QFETCH(QString, notice);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The placeholder becomes a folder named "missing" that the test never creates, so opening the
    // file for writing fails there.
    const QString chosenPath = dir.filePath(chosen.replace(QStringLiteral("<none>"), QStringLiteral("missing")));
    // The letter ü takes two bytes in UTF-8, so a wrong conversion between download and file
    // changes the text and shows up in the comparison below.
    const QString logText = QStringLiteral("2026-12-18 08:00:01 Login admin\n2026-12-18 08:05:00 Port 3 Süd\n");

    Fixture f;
    QVERIFY(f.start());
    QList<QPair<QByteArray, QByteArray>> headers;
    if (tokenHeader)
        headers << qMakePair(QByteArray("x-download-token"), QByteArray("dl-42"));
    f.answer("/API/switch/Maintenance/Log/Token", "{}", 200, headers);
    f.answer("/API/switch/Maintenance/Log/Download", logText.toUtf8());
    f.open();
    // Counts how often the file chooser is opened. The expected course is token, download,
    // chooser, write; without a token the chooser must not open at all.
    int asked = 0;
    f.window->maintenancePage()->setLogFileChooser([&] {
        ++asked;
        return chosenPath;
    });

    f.sentBy([&f] { f.window->maintenancePage()->onDownLoadLogClicked(); });
    QTRY_COMPARE_WITH_TIMEOUT(f.requestsTo("/API/switch/Maintenance/Log/Token").size(), 1, TestTimeScale::ms(10000));
    if (!tokenHeader) {
        // The token reply is handled once the client has nothing open.
        QVERIFY(QTest::qWaitFor([&f] { return f.device->m_httpObj->pendingCount() == 0; },
                                TestTimeScale::ms(10000)));
        // Runs whatever the token reply has left queued. Checking for a missing download before
        // that could pass simply because the request had not been sent yet.
        QCoreApplication::processEvents();
        QVERIFY(f.requestsTo("/API/switch/Maintenance/Log/Download").isEmpty());
        QCOMPARE(asked, 0);
        QCOMPARE(lastNotice(), notice);
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(asked, 1, TestTimeScale::ms(10000));
    // The token is sent as plain text in the form "name:value" in the body, unlike the upgrade
    // token, which goes into a header.
    QCOMPARE(f.requestsTo("/API/switch/Maintenance/Log/Download").first().body, QByteArray("x-download-token:dl-42"));
    if (written.isEmpty()) {
        QCOMPARE(lastNotice(), notice);
        // Nothing may be left in the test folder either, for example a file written there under
        // another name.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
        return;
    }
    QFile file(dir.filePath(written));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    QCOMPARE(QString::fromUtf8(file.readAll()), logText);
    // Exactly one file may exist. This also catches a second file under the name that was chosen,
    // such as switch.log beside switch.txt.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{written});
    QVERIFY(lastNotice().contains(QFileInfo(written).fileName()));
}

void tst_SwitchConfigWindow::passwordCompletion_data()
{
    QTest::addColumn<bool>("withPassword"); // the write carried a new password
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");    // the device's password afterwards
    QTest::addColumn<bool>("loggedInAgain");

    QTest::newRow("new password: stored and logged in again") << true << "new-Pass2" << "new-Pass2" << true;
    QTest::newRow("same password: no new login") << true << "dev-Pass1" << "dev-Pass1" << false;
    // The password field is filled after the write has gone out. The success of a write without a
    // password must not take over what merely stands in that field.
    QTest::newRow("permissions only: the password stays") << false << "typed-later" << "dev-Pass1" << false;
}

void tst_SwitchConfigWindow::passwordCompletion()
{
    QFETCH(bool, withPassword);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(bool, loggedInAgain);

    Fixture f;
    QVERIFY(f.start());
    f.open();
    ktRemoteSwitchSettingUser *user = f.window->userPage();
    QJsonObject data{{"permission", QJsonObject{{"log_search", true}}}};
    if (withPassword)
        data.insert("user_info", QJsonObject{{"username", "admin"}, {"password", typed}});
    // Emits the page's signal directly instead of filling in the page and pressing Save, so the
    // test decides exactly what the write contains.
    f.sentBy([&] { emit user->changeCurPassword(QJsonObject{{"data", data}}); });
    QCOMPARE(json(f.requestsTo("/API/switch/SystemConfig/User/Set").value(0).body), (QJsonObject{{"data", data}}));
    // Done after the write on purpose: in the last row the field then holds a text that was never
    // sent, while in the other rows it equals the password that was.
    user->findChild<QLineEdit *>("m_pLinePassword")->setText(typed);

    emit f.device->sendSwitchRemoteSetting(147, QJsonObject{{"htt_status", 200}}, 0);
    QCOMPARE(lastNotice(), QStringLiteral("Saved successfully."));
    QCOMPARE(f.device->Password, stored);
    // A login is started only if the password really differs from the one in use; the second row
    // writes the same one and must leave the session alone.
    QCOMPARE(f.device->m_conn != nullptr, loggedInAgain);
    // The device row holds the password the session logs in with.
    QCOMPARE(decryptPasswordText(f.stored("Password")), stored);

    // A completed login clears the maintenance page's restart text.
    if (loggedInAgain) {
        f.window->maintenancePage()->setRestartText(QStringLiteral("Restart countdown"));
        // The signal is emitted by hand because the test device's login never gets as far as
        // succeeding.
        emit f.device->loginSuccess();
        QCOMPARE(f.window->maintenancePage()->findChild<QLabel *>("m_pLabRestart")->text(), QString());
    }
    f.device->logout(true);
}

void tst_SwitchConfigWindow::networkCompletion()
{
    Fixture f;
    QVERIFY(f.start());
    f.open();
    ktRemoteSwitchSettingNetWork *network = f.window->networkPage();
    // Fills the page with the present address first, as a reply to the read would, so that the
    // edit below is a change to known settings.
    network->setNetworkInfo(json(R"({"htt_status":200,"data":{"wan":{"ip_address":"127.0.0.1"},"port":[]}})"));
    // Another loopback address: it differs from the first, and the login that follows still stays
    // on this machine.
    network->findChild<QLineEdit *>("m_pLineIPv4Address")->setText(QStringLiteral("127.0.0.2"));
    const QStringList sent = f.sentBy([network] { network->onSaveClicked(); });
    QCOMPARE(sent, QStringList{"/API/switch/NetworkConfig/NetBase/Set"});
    QCOMPARE(json(f.requestsTo("/API/switch/NetworkConfig/NetBase/Set").first().body)
                 .value("data").toObject().value("wan").toObject().value("ip_address").toString(),
             QStringLiteral("127.0.0.2"));

    // A refused write leaves the address; an accepted one takes it and logs in there.
    emit f.device->sendSwitchRemoteSetting(158, QJsonObject{{"htt_status", 400}, {"error_code", "bad"}}, 0);
    QCOMPARE(f.device->Address, QStringLiteral("127.0.0.1"));
    // Object and database row are checked separately, since a refusal must touch neither.
    QCOMPARE(f.stored("Address"), QStringLiteral("127.0.0.1"));
    QVERIFY(f.device->m_conn == nullptr);
    // No second save lies between the two replies, so the refusal before must not have discarded
    // the address on the page.
    emit f.device->sendSwitchRemoteSetting(158, QJsonObject{{"htt_status", 200}}, 0);
    QCOMPARE(lastNotice(), QStringLiteral("Saved successfully."));
    QCOMPARE(f.device->Address, QStringLiteral("127.0.0.2"));
    QCOMPARE(f.stored("Address"), QStringLiteral("127.0.0.2"));
    QVERIFY(f.device->m_conn != nullptr);
    f.device->logout(true);
}

void tst_SwitchConfigWindow::withoutDeviceOrClientNothingIsSent()
{
    {
        // With no device, each of these calls has to return quietly. The upgrade reply carries a
        // token on purpose, as that is the case in which an upload would follow.
        ktRemoteSwitchSetting window(nullptr);
        for (int kind : {1, 2, 5, 6, 7, 8})
            window.requestSettings(kind);
        window.rebootSlot();
        window.DownLoadLogSlot();
        window.AnalyseSwitchUpgrade(QJsonObject{{"data", QJsonObject{{"upgrade_token", "t"}}}});
        window.loginCurDevice();
        // The window is still fully built, with one page for each of its five navigation entries.
        QCOMPARE(window.findChild<QStackedWidget *>("stackedWidget_2")->count(), 5);
    }
    Fixture f;
    QVERIFY(f.start());
    // The client is removed before the window is opened, so even the constructor's reads meet a
    // device without one. The pointer is cleared because the checks for a missing client depend on
    // it being null.
    delete f.device->m_httpObj;
    f.device->m_httpObj = nullptr;
    f.open();
    f.window->SaveDevInfoRes();
    f.window->rebootSlot();
    f.window->GetBoardEndLog(QJsonObject{{"x-download-token", "t"}});
    QTest::qWait(0);
    // Counts connections rather than requests, so even a connection opened without sending
    // anything would fail the test.
    QCOMPARE(f.http.connections, 0);
}

void tst_SwitchConfigWindow::replySecretsStayOutOfTheLog()
{
    // Three different texts that occur nowhere else in the test's data, so a hit in the log can
    // only come from the reply that carried it.
    const QByteArray switchPassword = "Sw1tch-Secret";
    const QByteArray uploadToken = "upg-token-9f3";
    const QByteArray downloadToken = "dl-token-77a";

    Fixture f;
    QVERIFY(f.start());
    f.answer("/API/switch/SystemConfig/User/Get",
             R"({"data":{"user_info":{"username":"admin","password":")" + switchPassword + R"("}}})");
    f.answer("/API/switch/Maintenance/Log/Token", "{}", 200, {qMakePair(QByteArray("x-download-token"), downloadToken)});
    f.answer("/API/switch/Maintenance/Log/Download", "log text");
    f.open();
    f.window->maintenancePage()->setLogFileChooser([] { return QString(); });

    // Switches on the debug output before capturing starts. Without it the reply lines would not
    // be written, and a search for secrets would have nothing to look at.
    QLoggingCategory::setFilterRules(QStringLiteral("zelvo.switch.debug=true"));
    LogCapture capture;
    // Kind 2 reads the user account, whose reply 146 contains the password. The next call fetches
    // the download token and, with it, the log.
    f.sentBy([&f] { f.window->requestSettings(2); });
    f.sentBy([&f] { f.window->DownLoadLogSlot(); });
    QTRY_COMPARE_WITH_TIMEOUT(f.requestsTo("/API/switch/Maintenance/Log/Download").size(), 1,
                              TestTimeScale::ms(10000));
    QVERIFY(QTest::qWaitFor([&f] { return f.device->m_httpObj->pendingCount() == 0; }, TestTimeScale::ms(10000)));
    // A refused reply that still carries a token: masking must not depend on the status being 200.
    emit f.device->sendSwitchRemoteSetting(
        154, QJsonObject{{"htt_status", 500}, {"data", QJsonObject{{"upgrade_token", QString::fromLatin1(uploadToken)}}}},
        0);
    capture.finish();
    // The filter applies to the whole process, so it is reset for the tests that follow.
    QLoggingCategory::setFilterRules(QString());

    const QStringList lines = capture.lines();
    const auto mentions = [&lines](const QString &text) {
        return std::count_if(lines.begin(), lines.end(), [&text](const QString &line) { return line.contains(text); });
    };
    // The replies were logged, masked.
    QVERIFY2(mentions(QStringLiteral("switch reply 146")) == 1, qPrintable(lines.join('\n')));
    // The checks for exactly one line come before the search for secrets. They prove that the
    // replies were captured, so finding no secret means it was masked and not that logging was
    // off.
    QVERIFY2(mentions(QStringLiteral("switch reply 154")) == 1, qPrintable(lines.join('\n')));
    QVERIFY2(mentions(QStringLiteral("switch log token reply")) == 1, qPrintable(lines.join('\n')));
    // The user reply's password did reach the page.
    QCOMPARE(f.window->userPage()->passwordText(), QString::fromLatin1(switchPassword));
    LogCapture::verifyNoneShown({QString::fromLatin1(switchPassword), QString::fromLatin1(uploadToken),
                                 QString::fromLatin1(downloadToken)});
}

// The class with Q_OBJECT is declared in this source file, so the generated moc file has to be
// included after it for the program to link.
QTEST_MAIN(tst_SwitchConfigWindow)
#include "tst_switchconfigwindow.moc"
