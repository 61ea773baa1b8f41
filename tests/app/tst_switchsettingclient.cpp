// The real client's configuration window of a managed switch on devsim's
// HTTPS switch, opened from the device table and driven as an operator
// drives it: the information and port pages read what the switch holds and
// write the name, a port's rate, a port's PoE; a long-distance port refuses a
// rate change; the log is searched and exported; the user page changes the
// switch's password after the current one is confirmed; the maintenance page
// downloads the log, restores, upgrades and reboots, each counted down and
// logged in again; the network page moves the switch to another loopback
// address. Refusals, a time-out, a reply that is not JSON, a switch gone
// silent and a firmware file that cannot be read show what the operator must
// know and break nothing. Widgets are found by their object names through the
// widget probe loaded into the client; what the switch received and holds is
// read from devsim's control port; what the client stored from its databases.
#include "core/languagetable.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "support/clientdatabases.h"
#include "support/clientdriver.h"
#include "support/clientscreen.h"
#include "support/demoinstall.h"
#include "support/devicemanagementpage.h"
#include "support/devsimprocess.h"
#include "support/privatexdisplay.h"
#include "support/testtimescale.h"
#include "support/widgetprobeclient.h"
#include "support/xlsxcells.h"
#include "tools/devsim/switch/switchtopology.h"

#include <QCryptographicHash>
#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString clientPassword = QStringLiteral("Client#2026");
const QString device = QStringLiteral("sw-cfg");
const QString firstPassword = QStringLiteral("Switch2024!");
const QString newPassword = QStringLiteral("Moved#Pass42");

// On the maximised main window: the home tab; the remote configuration
// button of the device table's first row (the table's only device).
const QPoint homeTab(225, 29);
const QPoint firstRowRemote(1848, 189);

const QString infoPath = QStringLiteral("/API/switch/portConfig/info/Get");
const QString generalGet = QStringLiteral("/API/switch/SystemConfig/General/Get");
const QString generalSet = QStringLiteral("/API/switch/SystemConfig/General/Set");
const QString tokenPath = QStringLiteral("/API/switch/Maintenance/SystemUpgrade/Token");

// Navigation entries of the window, in list order.
enum Entry { Config, Net, Port, Log, User };

// One switch of eight PoE ports and an uplink; port 2 negotiates its rate,
// port 4 runs in long-distance mode. A reboot keeps it away a second. Its
// user may not reboot it, a right that the user page's save must leave
// withheld; the reboot case grants it first.
QJsonObject network()
{
    SwitchTopology topology;
    topology.addSwitch(device, 9);
    SwitchTopology::Options options;
    options.password = firstPassword;
    QJsonObject config = topology.devsimConfig(options);
    QJsonArray devices = config.value(QLatin1String("devices")).toArray();
    QJsonObject sw = devices.at(0).toObject();
    QJsonObject settings = sw.value(QLatin1String("switch")).toObject();
    QJsonArray ports = settings.value(QLatin1String("ports")).toArray();
    for (int i = 0; i < ports.size(); ++i) {
        QJsonObject port = ports.at(i).toObject();
        const int index = port.value(QLatin1String("index")).toInt();
        if (index == 2)
            port.insert(QStringLiteral("port_rate"), 0);
        if (index == 4)
            port.insert(QStringLiteral("far_switch"), true);
        ports.replace(i, port);
    }
    settings.insert(QStringLiteral("ports"), ports);
    settings.insert(QStringLiteral("reboot_seconds"), 1);
    settings.insert(QStringLiteral("permission"), QJsonObject{{QStringLiteral("remote_reboot"), false}});
    settings.insert(QStringLiteral("model_name"), QStringLiteral("KS-PoE8G1"));
    sw.insert(QStringLiteral("switch"), settings);
    devices.replace(0, sw);
    config.insert(QStringLiteral("devices"), devices);
    return config;
}

} // namespace

class tst_SwitchSettingClient : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void openingReadsInformationAndPorts();
    void nameIsSaved();
    void portEntryReadsAttributesAndSavesARate();
    void longDistancePortRefusesARateChange();
    void poePortSwitchedOff();
    void logSearchedAndExported();
    void refusedAndBrokenReplies_data();
    void refusedAndBrokenReplies();
    void silentSwitchLeavesTheWindowIntact();
    void passwordChangedAfterConfirmation();
    void logDownloadedAndSettingsRestored();
    void unreadableFirmwareIsRefused();
    void firmwareUpgradedAndCountedDown();
    void rebootCountsDownAndLogsInAgain();
    void networkMovesTheSwitch();

private:
    QImage shot(const QString &name) const { return m_screen.grab(QStringLiteral("switchsetting-") + name); }
    bool startClient();
    bool openWindow();
    bool clickWidget(const QJsonObject &widget) const
    {
        return widget.value("visible").toBool() && m_screen.click(WidgetProbeClient::rectOf(widget).center());
    }
    bool click(const QString &path) { return clickWidget(m_probe.widget(path)); }
    // A page's button by its caption (the pages' buttons share one object name).
    bool clickButton(const QString &page, const QString &caption)
    {
        return clickWidget(m_probe.widgetShowing(page + QStringLiteral("/*"), caption, QStringLiteral("QPushButton")));
    }
    bool navigate(Entry entry);
    // Replaces a line edit's text as typed (also a field that refuses select-all).
    bool retype(const QString &path, const QString &text);
    // Opens a combo box (a table's persistent editor too) and picks the text.
    bool choose(const QJsonObject &combo, const QString &text);
    // The persistent editor of a table's cell.
    QJsonObject editor(const QString &table, int row, int column)
    {
        return m_probe.cells(table).at(row).toArray().at(column).toObject().value("editor").toObject();
    }
    // The password confirmation open: types the password and OK.
    bool confirm(const QString &password);
    // A file dialog of the client open: types the path and Return.
    bool answerFileDialog(const QString &path);
    bool noticed(const QString &text) { return m_probe.notices().contains(text); }
    // The switch's paths the client asked since the last call.
    QStringList switchRequests(bool clear = true);
    // The last request to the path since the list was last cleared; empty when none came.
    QJsonObject request(const QString &path)
    {
        QJsonObject found;
        for (const QJsonValue &r : m_devsim.httpRequests(device)) {
            if (r.toObject().value(QLatin1String("path")).toString() == path)
                found = r.toObject();
        }
        return found;
    }
    QJsonObject switchState() { return m_devsim.control({{"cmd", "switch_state"}, {"device", device}}); }
    QJsonObject settings() { return switchState().value("settings").toObject(); }
    QJsonObject port(int index);
    int loginAttempts()
    {
        return m_devsim.control({{"cmd", "sessions"}, {"device", device}}).value("login_attempts").toInt();
    }
    int logins() { return m_devsim.control({{"cmd", "sessions"}, {"device", device}}).value("logins").toInt(); }
    QString storedAddress() const
    {
        const QList<QVariant> values = ClientDatabases().column(
            QStringLiteral("base.db"), QStringLiteral("SELECT Address FROM TDevice WHERE Name = ?"), {device});
        return values.isEmpty() ? QString() : values.first().toString();
    }

    QTemporaryDir m_dir;
    PrivateXDisplay m_x;
    ClientDriver m_driver{m_x};
    ClientScreen m_screen{m_driver, m_x, m_dir.path()};
    WidgetProbeClient m_probe{m_dir.filePath(QStringLiteral("probe"))};
    DevsimProcess m_devsim;
    QProcess m_client;
    QJsonObject m_config = network();
    QString m_password = firstPassword;
};

void tst_SwitchSettingClient::initTestCase()
{
    if (!ClientDriver::toolsAvailable())
        QSKIP("needs Xvfb and xdotool");
    if (QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        QSKIP("needs ImageMagick's import and unzip");
    QVERIFY(m_dir.isValid());
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    registerSqlCipherDriver();
    QVERIFY2(m_devsim.start(m_config), qPrintable(m_devsim.errorText()));
    QString error;
    QVERIFY2(DemoConfig::installDevices(m_devsim, m_config, m_dir.filePath(QStringLiteral("switch.json")), &error),
             qPrintable(error));
    QVERIFY(m_x.start(QSize(1920, 1080)));
    QVERIFY(startClient());
    WAIT_VERIFY(logins() >= 1, 60000);
    WAIT_VERIFY(m_driver.findWindow("640x360").isEmpty(), 60000);
    if (!openWindow()) {
        shot(QStringLiteral("failed-open"));
        QFAIL(QJsonDocument(m_probe.windows()).toJson(QJsonDocument::Compact).left(2000).constData());
    }
}

void tst_SwitchSettingClient::cleanupTestCase()
{
    ClientDriver::stop(m_client);
    m_x.stop();
}

void tst_SwitchSettingClient::cleanup()
{
    m_screen.grabOnFailure();
    if (QTest::currentTestFailed() && m_client.state() != QProcess::Running)
        qWarning("client gone: %s", m_client.readAll().right(3000).constData());
    // A failed step may leave a confirmation or a file dialog open, and
    // either holds the window.
    const auto dialogOpen = [&] {
        return m_probe.visible(QStringLiteral("ktVerifyPassWord"))
            || m_probe.visible(QStringLiteral("*"), QStringLiteral("QFileDialog"));
    };
    for (int attempt = 0; attempt < 3 && dialogOpen(); ++attempt) {
        m_driver.key(QStringLiteral("Escape"));
        (void)QTest::qWaitFor([&] { return !dialogOpen(); }, TestTimeScale::ms(3000));
    }
    m_devsim.control({{"cmd", "switch_fault"}, {"device", device}, {"path", generalSet}, {"none", true}});
    m_devsim.control({{"cmd", "switch_fault"}, {"device", device}, {"path", generalGet}, {"none", true}});
    m_devsim.control({{"cmd", "switch_fault"}, {"device", device}, {"path", infoPath}, {"none", true}});
}

bool tst_SwitchSettingClient::startClient()
{
    QProcessEnvironment extra = m_probe.probeEnvironment();
    // The restart countdown's numbers a tenth of a second apart, and the
    // switch's requests given up after 3 s.
    extra.insert(QStringLiteral("ZELVO_SWITCH_COUNTDOWN_TICK_MS"), QStringLiteral("100"));
    extra.insert(QStringLiteral("ZELVO_SWITCH_TIMEOUT_S"), QStringLiteral("3"));
    if (!m_driver.start(m_client, {QStringLiteral("scale:1")}, extra))
        return false;
    if (!m_driver.typeRegistration(clientPassword) || !m_driver.typeLogin(clientPassword))
        return false;
    return QTest::qWaitFor([&] { return !m_driver.findWindow("1920x10").isEmpty(); }, TestTimeScale::ms(60000));
}

bool tst_SwitchSettingClient::openWindow()
{
    if (!m_screen.click(homeTab) || !m_screen.click(DeviceManagementPage::tile))
        return false;
    switchRequests();
    // A click that lands while the main window takes back the focus can be
    // lost: click again while no window came.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!m_screen.click(firstRowRemote))
            return false;
        if (QTest::qWaitFor([&] { return m_probe.visible(QStringLiteral("listWidget")); }, TestTimeScale::ms(10000)))
            return true;
    }
    return false;
}

bool tst_SwitchSettingClient::navigate(Entry entry)
{
    const QJsonObject item = m_probe.cells(QStringLiteral("listWidget")).at(int(entry)).toArray().at(0).toObject();
    return !item.isEmpty() && m_screen.click(WidgetProbeClient::rectOf(item).center());
}

bool tst_SwitchSettingClient::retype(const QString &path, const QString &text)
{
    const QJsonObject field = m_probe.widget(path);
    if (!clickWidget(field))
        return false;
    const int length = field.value("text").toString().size() + 2;
    return m_driver.key(QStringLiteral("End"))
        && m_driver.xdotool({QStringLiteral("key"), QStringLiteral("--repeat"), QString::number(length),
                             QStringLiteral("BackSpace")})
        && m_driver.type(text) && QTest::qWaitFor([&] {
               // A password field tells only how long its text is.
               const QJsonObject now = m_probe.widget(path);
               return now.value("text").toString()
                   == (now.value("masked").toBool() ? QString(text.size(), QLatin1Char('*')) : text);
           }, TestTimeScale::ms(10000));
}

bool tst_SwitchSettingClient::choose(const QJsonObject &combo, const QString &text)
{
    if (!clickWidget(combo))
        return false;
    // The open list is a view of the combo box's own popup.
    QJsonObject item;
    const bool open = QTest::qWaitFor(
        [&] {
            for (const QJsonValue &row : m_probe.cells(QStringLiteral("*"), QStringLiteral("QComboBoxListView"))) {
                const QJsonObject cell = row.toArray().at(0).toObject();
                if (cell.value("text").toString() == text)
                    item = cell;
            }
            return !item.isEmpty();
        },
        TestTimeScale::ms(10000));
    return open && m_screen.click(WidgetProbeClient::rectOf(item).center());
}

bool tst_SwitchSettingClient::confirm(const QString &password)
{
    const QString field = QStringLiteral("ktVerifyPassWord/m_pLinePassword");
    if (!QTest::qWaitFor([&] { return m_probe.visible(field); }, TestTimeScale::ms(30000)))
        return false;
    if (!click(field) || !m_driver.type(password) || !click(QStringLiteral("ktVerifyPassWord/tablebtn")))
        return false;
    return true;
}

bool tst_SwitchSettingClient::answerFileDialog(const QString &path)
{
    if (!QTest::qWaitFor([&] { return !m_probe.widget(QStringLiteral("*"), QStringLiteral("QFileDialog")).isEmpty()
                                   && m_probe.widget(QStringLiteral("*"), QStringLiteral("QFileDialog"))
                                          .value("visible")
                                          .toBool(); },
                         TestTimeScale::ms(30000)))
        return false;
    if (m_driver.waitForFocus(QByteArray()).isEmpty())
        return false;
    return m_driver.type(path) && m_driver.key(QStringLiteral("Return"))
        && QTest::qWaitFor(
               [&] {
                   for (const QJsonValue &w : m_probe.widgets(QStringLiteral("*"), QStringLiteral("QFileDialog"))) {
                       if (w.toObject().value("visible").toBool())
                           return false;
                   }
                   return true;
               },
               TestTimeScale::ms(30000));
}

QStringList tst_SwitchSettingClient::switchRequests(bool clear)
{
    QStringList paths;
    for (const QJsonValue &request : m_devsim.httpRequests(device, clear)) {
        const QString path = request.toObject().value(QLatin1String("path")).toString();
        if (path.startsWith(QLatin1String("/API/switch/")))
            paths << path;
    }
    return paths;
}

QJsonObject tst_SwitchSettingClient::port(int index)
{
    for (const QJsonValue &row : switchState().value("ports").toArray()) {
        if (row.toObject().value("index").toInt() == index)
            return row.toObject();
    }
    return QJsonObject();
}

// Opening reads the general information and the port list, nothing else; the
// information page shows them and the port table names each port's type.
void tst_SwitchSettingClient::openingReadsInformationAndPorts()
{
    WAIT_VERIFY(!m_probe.text(QStringLiteral("m_Information/m_pLabMac")).isEmpty(), 30000);
    WAIT_COMPARE(m_probe.cells(QStringLiteral("m_Information/tableWidget")).size(), 9, 30000);
    QStringList asked = switchRequests();
    asked.sort();
    QCOMPARE(asked, QStringList({generalGet, infoPath}));

    const QJsonObject general = settings();
    QCOMPARE(m_probe.text(QStringLiteral("m_Information/m_pLabModel")), QStringLiteral("KS-PoE8G1"));
    QCOMPARE(m_probe.text(QStringLiteral("m_Information/m_pLabPortNum")), QStringLiteral("9"));
    QCOMPARE(m_probe.text(QStringLiteral("m_Information/m_pLineName")), general.value("name").toString());
    QCOMPARE(m_probe.text(QStringLiteral("m_Information/m_pLabVersion")),
             general.value("firmware").toObject().value("version").toString());
    QVERIFY(!m_probe.text(QStringLiteral("m_Information/m_pLabVersion")).isEmpty());
    const QString mac = m_config.value("devices").toArray().at(0).toObject().value("mac").toString();
    QCOMPARE(m_probe.text(QStringLiteral("m_Information/m_pLabMac")).toUpper().replace('-', ':'),
             mac.toUpper().replace('-', ':'));

    const QJsonArray rows = m_probe.cells(QStringLiteral("m_Information/tableWidget"));
    const auto cell = [&](int row, int column) { return rows.at(row).toArray().at(column).toObject().value("text").toString(); };
    QCOMPARE(cell(0, 0), QStringLiteral("1"));
    QCOMPARE(cell(0, 1), QStringLiteral("Eth1"));
    QCOMPARE(cell(0, 3), QStringLiteral("Electrical interface"));
    QCOMPARE(cell(8, 1), QStringLiteral("G1"));
    QCOMPARE(cell(8, 2), QStringLiteral("1000M"));
    QCOMPARE(cell(8, 3), QStringLiteral("Optical interface"));
    // The window, its navigation and the tab buttons as the operator sees them.
    QCOMPARE(m_probe.widget(QStringLiteral("stackedWidget_2")).value("currentName").toString(), QStringLiteral("m_Device"));
    QCOMPARE(m_probe.widget(QStringLiteral("stackedWidget_3")).value("currentName").toString(),
             QStringLiteral("m_Information"));
    QVERIFY(m_probe.enabled(QStringLiteral("m_pWidInformation")) && m_probe.enabled(QStringLiteral("m_pWidSystem")));
    shot(QStringLiteral("a-information"));
}

void tst_SwitchSettingClient::nameIsSaved()
{
    m_probe.clearNotices();
    QVERIFY(retype(QStringLiteral("m_Information/m_pLineName"), QStringLiteral("Floor 3 West")));
    QVERIFY(clickButton(QStringLiteral("m_Information"), QStringLiteral("Save")));
    WAIT_VERIFY(noticed(QStringLiteral("Saved successfully.")), 30000);
    WAIT_COMPARE(settings().value("name").toString(), QStringLiteral("Floor 3 West"), 30000);
    QVERIFY(switchRequests().contains(generalSet));
}

// "Port" shows the attribute tab and reads the port list; port 2 set to
// 100M goes to the switch as rate code 2.
void tst_SwitchSettingClient::portEntryReadsAttributesAndSavesARate()
{
    switchRequests();
    QVERIFY(navigate(Port));
    WAIT_COMPARE(m_probe.widget(QStringLiteral("stackedWidget_2")).value("currentName").toString(),
                 QStringLiteral("m_POEport"), 30000);
    QCOMPARE(m_probe.widget(QStringLiteral("stackedWidget")).value("currentName").toString(),
             QStringLiteral("m_Attribute"));
    WAIT_COMPARE(switchRequests(false), QStringList({infoPath}), 30000);
    const QString table = QStringLiteral("m_Attribute/m_pTableViewAttri");
    WAIT_COMPARE(m_probe.cells(table).size(), 9, 30000);
    QCOMPARE(m_probe.cellText(table, 1, 0), QStringLiteral("Eth2"));
    WAIT_COMPARE(editor(table, 1, 1).value("text").toString(), QStringLiteral("Self-negotiation"), 30000);
    shot(QStringLiteral("b-attribute"));

    QCOMPARE(port(2).value("port_rate").toInt(), 0);
    m_probe.clearNotices();
    QVERIFY(choose(editor(table, 1, 1), QStringLiteral("100M")));
    WAIT_COMPARE(editor(table, 1, 1).value("text").toString(), QStringLiteral("100M"), 10000);
    QVERIFY(clickButton(QStringLiteral("m_Attribute"), QStringLiteral("Save")));
    WAIT_COMPARE(port(2).value("port_rate").toInt(), 2, 30000);
    WAIT_VERIFY(noticed(QStringLiteral("Confirmed successfully.")), 30000);
    // The other ports keep what they had: the long-distance port its rate.
    QCOMPARE(port(4).value("far_switch").toBool(), true);
}

void tst_SwitchSettingClient::longDistancePortRefusesARateChange()
{
    const QString table = QStringLiteral("m_Attribute/m_pTableViewAttri");
    const int before = port(4).value("port_rate").toInt();
    const QString other = before == 1 ? QStringLiteral("100M") : QStringLiteral("10M");
    m_probe.clearNotices();
    QVERIFY(choose(editor(table, 3, 1), other));
    QVERIFY(clickButton(QStringLiteral("m_Attribute"), QStringLiteral("Save")));
    WAIT_VERIFY(noticed(QStringLiteral("Long-distance mode is on for the port; the rate could not be changed.")),
                30000);
    QCOMPARE(port(4).value("port_rate").toInt(), before);
    QVERIFY(!m_probe.notices().contains(QStringLiteral("Confirmed successfully.")));
    shot(QStringLiteral("c-farswitch"));
}

void tst_SwitchSettingClient::poePortSwitchedOff()
{
    // The attribute table still holds the refused rate: read it again first.
    QVERIFY(click(QStringLiteral("m_pWidPOEport")));
    WAIT_COMPARE(m_probe.widget(QStringLiteral("stackedWidget")).value("currentName").toString(),
                 QStringLiteral("m_POEportA"), 30000);
    const QString table = QStringLiteral("m_POEportA/m_pTableViewPOE");
    // The uplink has no PoE and is not listed.
    WAIT_COMPARE(m_probe.cells(table).size(), 8, 30000);
    QCOMPARE(m_probe.cellText(table, 2, 0), QStringLiteral("Eth3"));
    QVERIFY(port(3).value("poe_switch").toBool());
    const QString off = editor(table, 0, 1).value("items").toArray().at(0).toString();
    QVERIFY(!off.isEmpty());
    QVERIFY(choose(editor(table, 2, 1), off));
    QVERIFY(clickButton(QStringLiteral("m_POEportA"), QStringLiteral("Save")));
    WAIT_COMPARE(port(3).value("poe_switch").toBool(), false, 30000);
    QVERIFY(port(1).value("poe_switch").toBool());
    shot(QStringLiteral("d-poe"));
}

// Today's log: the rows as the table shows them, and a workbook of the same
// rows with the ports as bare numbers.
void tst_SwitchSettingClient::logSearchedAndExported()
{
    QVERIFY(navigate(Log));
    WAIT_COMPARE(m_probe.widget(QStringLiteral("stackedWidget_2")).value("currentName").toString(),
                 QStringLiteral("m_Log"), 30000);
    switchRequests();
    QVERIFY(clickButton(QStringLiteral("m_LogA"), QStringLiteral("Search")));
    const QString table = QStringLiteral("m_LogA/m_pTableViewLog");
    WAIT_VERIFY(m_probe.cells(table).size() >= 3, 30000);
    QCOMPARE(switchRequests(), QStringList({QStringLiteral("/API/switch/Maintenance/Log/Search")}));
    const QJsonArray rows = m_probe.cells(table);
    const int entries = settings().value("log_entries").toInt();
    QCOMPARE(rows.size(), entries);
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    int withPort = -1;
    for (int row = 0; row < rows.size(); ++row) {
        const QJsonArray cells = rows.at(row).toArray();
        QCOMPARE(cells.at(0).toObject().value("text").toString(), QString::number(row + 1));
        QVERIFY2(cells.at(1).toObject().value("text").toString().startsWith(today),
                 qPrintable(cells.at(1).toObject().value("text").toString()));
        if (withPort < 0 && cells.at(4).toObject().value("text").toString().startsWith(QLatin1String("Eth")))
            withPort = row;
    }
    QVERIFY(withPort >= 0);
    shot(QStringLiteral("e-log"));

    const QString path = m_dir.filePath(QStringLiteral("switch-log.xlsx"));
    QVERIFY(clickButton(QStringLiteral("m_LogA"), QStringLiteral("Export")));
    QVERIFY(answerFileDialog(path));
    WAIT_COMPARE(m_probe.text(QStringLiteral("m_LogA/line_path")), path, 30000);
    QMap<QString, QString> cells;
    WAIT_VERIFY(!(cells = XlsxCells::cells(path)).isEmpty(), 30000);
    QCOMPARE(cells.value(QStringLiteral("B1")), QStringLiteral("Operating time"));
    QCOMPARE(cells.value(QStringLiteral("E1")), QStringLiteral("Port"));
    QCOMPARE(cells.value(QStringLiteral("A%1").arg(rows.size() + 1)), QString::number(rows.size()));
    QVERIFY(!cells.contains(QStringLiteral("A%1").arg(rows.size() + 2)));
    const QString shownPort = m_probe.cellText(table, withPort, 4);
    QCOMPARE(cells.value(QStringLiteral("E%1").arg(withPort + 2)), shownPort.mid(3));
    QCOMPARE(cells.value(QStringLiteral("C%1").arg(withPort + 2)), m_probe.cellText(table, withPort, 2));
}

void tst_SwitchSettingClient::refusedAndBrokenReplies_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QJsonObject>("fault");
    QTest::addColumn<QString>("button"); // on the information page
    QTest::addColumn<QString>("notice"); // empty: none comes
    QTest::addColumn<bool>("fieldsEmpty");
    QTest::newRow("no permission to save")
        << generalSet << QJsonObject{{"http_status", 403}, {"error_code", "no_permission"}} << "Save"
        << "No permission." << false;
    QTest::newRow("a save never answered") << generalSet << QJsonObject{{"silent", true}} << "Save"
                                           << "Saving failed." << false;
    QTest::newRow("a read answered with a page that is not JSON")
        << generalGet << QJsonObject{{"body", "<html>busy</html>"}} << "Refresh" << "" << true;
}

// The information page's save refused, timed out, and a read answered with
// something that is not JSON: the operator is told, or the fields are emptied.
void tst_SwitchSettingClient::refusedAndBrokenReplies()
{
    QFETCH(QString, path);
    QFETCH(QJsonObject, fault);
    QFETCH(QString, button);
    QFETCH(QString, notice);
    QFETCH(bool, fieldsEmpty);
    QVERIFY(navigate(Config));
    QVERIFY(click(QStringLiteral("m_pWidInformation")));
    WAIT_VERIFY(!m_probe.text(QStringLiteral("m_Information/m_pLabModel")).isEmpty(), 30000);
    const QString name = settings().value("name").toString();
    QJsonObject command = fault;
    command.insert("cmd", "switch_fault");
    command.insert("device", device);
    command.insert("path", path);
    QVERIFY(m_devsim.control(command).value("ok").toBool());
    m_probe.clearNotices();
    if (button == QLatin1String("Save"))
        QVERIFY(retype(QStringLiteral("m_Information/m_pLineName"), QStringLiteral("Never Stored")));
    switchRequests();
    QVERIFY(clickButton(QStringLiteral("m_Information"), button));
    WAIT_VERIFY(switchRequests(false).contains(path), 30000);
    if (!notice.isEmpty())
        WAIT_VERIFY(noticed(notice), 30000);
    if (fieldsEmpty) {
        WAIT_VERIFY(m_probe.text(QStringLiteral("m_Information/m_pLabModel")).isEmpty(), 30000);
        QVERIFY(m_probe.text(QStringLiteral("m_Information/m_pLabMac")).isEmpty());
        QVERIFY(m_probe.text(QStringLiteral("m_Information/m_pLineName")).isEmpty());
        QVERIFY(!m_probe.notices().contains(QStringLiteral("Saved successfully.")));
    }
    QCOMPARE(settings().value("name").toString(), name);
    shot(QStringLiteral("f-") + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-'));
}

// A switch that stops answering: the reads go out and stay unanswered, the
// fields keep what they showed, nothing is noticed, and the window goes on
// working once the switch answers again.
void tst_SwitchSettingClient::silentSwitchLeavesTheWindowIntact()
{
    QVERIFY(navigate(Config));
    QVERIFY(click(QStringLiteral("m_pWidInformation")));
    WAIT_COMPARE(m_probe.text(QStringLiteral("m_Information/m_pLabModel")), QStringLiteral("KS-PoE8G1"), 30000);
    for (const QString &path : {generalGet, infoPath})
        QVERIFY(m_devsim.control({{"cmd", "switch_fault"}, {"device", device}, {"path", path}, {"silent", true}})
                    .value("ok")
                    .toBool());
    m_probe.clearNotices();
    switchRequests();
    QVERIFY(clickButton(QStringLiteral("m_Information"), QStringLiteral("Refresh")));
    WAIT_VERIFY(switchRequests(false).contains(generalGet), 30000);
    QVERIFY(navigate(Net));
    WAIT_COMPARE(m_probe.widget(QStringLiteral("stackedWidget_2")).value("currentName").toString(),
                 QStringLiteral("m_Internet"), 30000);
    WAIT_VERIFY(!m_probe.text(QStringLiteral("m_General/m_pLineIPv4Address")).isEmpty(), 30000);
    QVERIFY(navigate(Config));
    QCOMPARE(m_probe.text(QStringLiteral("m_Information/m_pLabModel")), QStringLiteral("KS-PoE8G1"));
    QCOMPARE(m_probe.cells(QStringLiteral("m_Information/tableWidget")).size(), 9);
    QCOMPARE(m_probe.notices(), QStringList());
    for (const QString &path : {generalGet, infoPath})
        m_devsim.control({{"cmd", "switch_fault"}, {"device", device}, {"path", path}, {"none", true}});
    QVERIFY(retype(QStringLiteral("m_Information/m_pLineName"), QStringLiteral("Back Again")));
    QVERIFY(clickButton(QStringLiteral("m_Information"), QStringLiteral("Save")));
    WAIT_COMPARE(settings().value("name").toString(), QStringLiteral("Back Again"), 30000);
}

// A wrong current password changes nothing; the right one changes the
// switch's password and the client logs in again with the new one.
void tst_SwitchSettingClient::passwordChangedAfterConfirmation()
{
    QVERIFY(navigate(User));
    WAIT_COMPARE(m_probe.text(QStringLiteral("m_UserA/m_pLineUser")), QStringLiteral("admin"), 30000);
    for (const bool right : {false, true}) {
        QVERIFY(retype(QStringLiteral("m_UserA/m_pLinePassword"), newPassword));
        QVERIFY(retype(QStringLiteral("m_UserA/m_pLineConfirm"), newPassword));
        m_probe.clearNotices();
        const int attempts = loginAttempts();
        QVERIFY(clickButton(QStringLiteral("m_UserA"), QStringLiteral("Save")));
        QVERIFY(confirm(right ? m_password : QStringLiteral("NotThePassword1")));
        if (!right) {
            WAIT_VERIFY(noticed(QStringLiteral("Wrong password.")), 30000);
            shot(QStringLiteral("g-password-wrong"));
            QVERIFY(m_driver.key(QStringLiteral("Escape")));
            WAIT_VERIFY(!m_probe.visible(QStringLiteral("ktVerifyPassWord/m_pLinePassword")), 30000);
            WAIT_VERIFY(noticed(QStringLiteral("Wrong password.")), 30000);
            QCOMPARE(settings().value("user").toObject().value("password").toString(), m_password);
            continue;
        }
        WAIT_VERIFY(noticed(QStringLiteral("Saved successfully.")), 30000);
        WAIT_COMPARE(settings().value("user").toObject().value("password").toString(), newPassword, 30000);
        m_password = newPassword;
        WAIT_VERIFY(loginAttempts() > attempts, 60000);
        WAIT_VERIFY(logins() >= 1, 60000);
    }
    // The permissions the switch held are sent back as they were, the one
    // it withheld too.
    const QJsonObject permission = settings().value("permission").toObject();
    for (const char *key : {"log_search", "parameter", "remote_upgrade", "remote_reset"})
        QVERIFY2(permission.value(key).toBool(), qPrintable(key));
    QCOMPARE(permission.value("remote_reboot"), QJsonValue(false));
}

void tst_SwitchSettingClient::logDownloadedAndSettingsRestored()
{
    QVERIFY(navigate(Config));
    QVERIFY(click(QStringLiteral("m_pWidSystem")));
    WAIT_COMPARE(m_probe.widget(QStringLiteral("stackedWidget_3")).value("currentName").toString(),
                 QStringLiteral("m_System"), 30000);
    shot(QStringLiteral("h-management"));
    // The chosen name is written with ".txt" in place of its extension.
    const QString chosen = m_dir.filePath(QStringLiteral("switch.log"));
    const QString written = m_dir.filePath(QStringLiteral("switch.txt"));
    QVERIFY(clickButton(QStringLiteral("m_System"), QStringLiteral("Download log")));
    QVERIFY(confirm(m_password));
    QVERIFY(answerFileDialog(chosen));
    WAIT_VERIFY(QFile::exists(written), 30000);
    QFile file(written);
    WAIT_VERIFY(file.open(QIODevice::ReadOnly) && file.size() > 0 && (file.close(), true), 30000);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    QVERIFY2(text.contains(QLatin1String("Power on")), qPrintable(text.left(400)));
    QCOMPARE(text.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), settings().value("log_entries").toInt());
    QVERIFY(!QFile::exists(chosen));

    m_probe.clearNotices();
    const int resets = settings().value("resets").toInt();
    QVERIFY(clickButton(QStringLiteral("m_System"), LanguageTable::text(221)));
    QVERIFY(confirm(m_password));
    WAIT_VERIFY(noticed(QStringLiteral("The system default parameters were restored.")), 30000);
    QCOMPARE(settings().value("resets").toInt(), resets + 1);
    // The restore took back the port settings of the configuration.
    QCOMPARE(port(3).value("poe_switch").toBool(), true);
}

// A firmware file gone after it was chosen is read when the upgrade is
// confirmed, refused, and nothing is sent; the page stays usable.
void tst_SwitchSettingClient::unreadableFirmwareIsRefused()
{
    const QString path = m_dir.filePath(QStringLiteral("gone.sw"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(2048, 'x'));
    file.close();
    QVERIFY(clickButton(QStringLiteral("m_System"), QStringLiteral("...")));
    QVERIFY(answerFileDialog(path));
    WAIT_COMPARE(m_probe.text(QStringLiteral("m_System/m_pLinePath")), path, 30000);
    QVERIFY(QFile::remove(path));
    m_probe.clearNotices();
    switchRequests();
    QVERIFY(clickButton(QStringLiteral("m_System"), LanguageTable::text(1812)));
    QVERIFY(confirm(m_password));
    WAIT_VERIFY(noticed(LanguageTable::text(1816)), 30000);
    QCOMPARE(switchRequests(), QStringList());
    QVERIFY(m_probe.enabled(QStringLiteral("m_pWidInformation")));
    QVERIFY(m_probe.widgetShowing(QStringLiteral("m_System/*"), LanguageTable::text(1812), QStringLiteral("QPushButton"))
                .value("enabled")
                .toBool());
    QCOMPARE(settings().value("firmware").toObject().value("upgrades").toInt(), 0);
}

// A file of 4000 bytes: its token, then the file itself, which the switch
// checks by head and size; the page counts down from 90 and the client logs
// in again.
void tst_SwitchSettingClient::firmwareUpgradedAndCountedDown()
{
    const QString path = m_dir.filePath(QStringLiteral("firmware.sw"));
    QByteArray bytes;
    for (int i = 0; i < 4000; ++i)
        bytes.append(char((i * 7 + 3) & 0xff));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
    file.close();
    QVERIFY(clickButton(QStringLiteral("m_System"), QStringLiteral("...")));
    QVERIFY(answerFileDialog(path));
    WAIT_COMPARE(m_probe.text(QStringLiteral("m_System/m_pLinePath")), path, 30000);
    m_probe.watch(QStringLiteral("m_System/m_pLabCountdown"));
    const int attempts = loginAttempts();
    switchRequests();
    QVERIFY(clickButton(QStringLiteral("m_System"), LanguageTable::text(1812)));
    QVERIFY(confirm(m_password));
    const QJsonObject firmware = [&] {
        QJsonObject f;
        (void)QTest::qWaitFor([&] { return (f = settings().value("firmware").toObject()).value("upgrades").toInt() == 1; },
                              TestTimeScale::ms(60000));
        return f;
    }();
    QCOMPARE(firmware.value("upgrades").toInt(), 1);
    QCOMPARE(firmware.value("size").toInt(), bytes.size());
    QCOMPARE(firmware.value("file_name").toString(), QStringLiteral("firmware.sw"));
    QCOMPARE(firmware.value("sha256").toString(),
             QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
    QStringList asked = switchRequests();
    QCOMPARE(asked.mid(0, 2),
             QStringList({tokenPath, QStringLiteral("/API/switch/Maintenance/SystemUpgrade/Upgrade")}));
    // Locked while it counts; then unlocked, logged in again.
    WAIT_VERIFY(!m_probe.enabled(QStringLiteral("m_pWidInformation")), 30000);
    shot(QStringLiteral("i-upgrade-countdown"));
    WAIT_VERIFY(m_probe.enabled(QStringLiteral("m_pWidInformation")), 60000);
    QVERIFY(m_probe.enabled(QStringLiteral("m_pWidSystem")));
    QStringList numbers;
    for (const QJsonValue &seen : m_probe.seen(QStringLiteral("m_System/m_pLabCountdown"))) {
        if (!seen.toString().isEmpty())
            numbers << seen.toString();
    }
    // Counted down, to 1 or until the switch answers again.
    bool descending = !numbers.isEmpty() && numbers.first() == QLatin1String("90") && numbers.last().toInt() >= 1;
    for (int i = 1; descending && i < numbers.size(); ++i)
        descending = numbers.at(i).toInt() < numbers.at(i - 1).toInt();
    QVERIFY2(descending, qPrintable(numbers.join(' ')));
    WAIT_VERIFY(loginAttempts() > attempts, 60000);
    WAIT_VERIFY(logins() >= 1, 60000);
}

void tst_SwitchSettingClient::rebootCountsDownAndLogsInAgain()
{
    // The switch's administrator grants the right the user lacked (a reset
    // went back to the configuration's withheld one).
    QVERIFY(m_devsim
                .control({{"cmd", "switch_permission"},
                          {"device", device},
                          {"permission", QJsonObject{{"remote_reboot", true}}}})
                .value("ok")
                .toBool());
    m_probe.watch(QStringLiteral("m_System/m_pLabCountdown"));
    const int reboots = settings().value("reboots").toInt();
    const int attempts = loginAttempts();
    QVERIFY(clickButton(QStringLiteral("m_System"), LanguageTable::text(361)));
    QVERIFY(confirm(m_password));
    WAIT_VERIFY(!m_probe.enabled(QStringLiteral("m_pWidInformation")), 30000);
    QVERIFY(!m_probe.enabled(QStringLiteral("m_pWidSystem")));
    // The navigation and the other tabs stay usable.
    QVERIFY(m_probe.enabled(QStringLiteral("listWidget")));
    QCOMPARE(m_probe.text(QStringLiteral("m_System/m_pLabRestart")), QStringLiteral("Restart countdown"));
    shot(QStringLiteral("j-reboot-countdown"));
    WAIT_COMPARE(settings().value("reboots").toInt(), reboots + 1, 30000);
    WAIT_VERIFY(m_probe.enabled(QStringLiteral("m_pWidInformation")), 60000);
    QVERIFY(m_probe.enabled(QStringLiteral("m_pWidSystem")));
    QCOMPARE(m_probe.text(QStringLiteral("m_System/m_pLabRestart")), QString());
    QStringList numbers;
    for (const QJsonValue &seen : m_probe.seen(QStringLiteral("m_System/m_pLabCountdown"))) {
        if (!seen.toString().isEmpty())
            numbers << seen.toString();
    }
    // Counted down, to 1 or until the switch answers again.
    bool descending = !numbers.isEmpty() && numbers.first() == QLatin1String("60") && numbers.last().toInt() >= 1;
    for (int i = 1; descending && i < numbers.size(); ++i)
        descending = numbers.at(i).toInt() < numbers.at(i - 1).toInt();
    QVERIFY2(descending, qPrintable(numbers.join(' ')));
    WAIT_VERIFY(loginAttempts() > attempts, 60000);
    WAIT_VERIFY(logins() >= 1, 60000);
}

// The switch moved to 127.0.0.2: the client logs in there and the device's
// row keeps the new address.
void tst_SwitchSettingClient::networkMovesTheSwitch()
{
    QVERIFY(navigate(Net));
    const QString field = QStringLiteral("m_General/m_pLineIPv4Address");
    WAIT_COMPARE(m_probe.text(field), QStringLiteral("127.0.0.1"), 30000);
    QVERIFY(!m_probe.text(QStringLiteral("m_General/m_pLinePort")).isEmpty());
    shot(QStringLiteral("k-network"));
    const int attempts = loginAttempts();
    m_probe.clearNotices();
    QVERIFY(retype(field, QStringLiteral("127.0.0.2")));
    QVERIFY(clickButton(QStringLiteral("m_General"), QStringLiteral("Save")));
    WAIT_VERIFY(noticed(QStringLiteral("Saved successfully.")), 30000);
    WAIT_VERIFY(settings().value("addresses").toArray().contains(QStringLiteral("127.0.0.2")), 30000);
    WAIT_COMPARE(storedAddress(), QStringLiteral("127.0.0.2"), 30000);
    WAIT_VERIFY(loginAttempts() > attempts, 60000);
    WAIT_VERIFY(logins() >= 1, 60000);
    // The window's next read reaches the switch at its new address.
    switchRequests();
    QVERIFY(navigate(Config));
    QJsonObject read;
    WAIT_VERIFY(!(read = request(generalGet)).isEmpty(), 30000);
    QCOMPARE(read.value("address").toString(), QStringLiteral("127.0.0.2"));
    WAIT_VERIFY(!m_probe.text(QStringLiteral("m_Information/m_pLabModel")).isEmpty(), 30000);
}

QTEST_GUILESS_MAIN(tst_SwitchSettingClient)
#include "tst_switchsettingclient.moc"
