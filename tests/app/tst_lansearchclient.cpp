// The real client's LAN search tab, driven as an operator drives it, inside a
// network namespace of its own: devsim on the demo configuration answers the
// multicast search (the recorder and the new camera) and the SDK search (the
// recorder and the DVR that only the SDK finds). The first visit of the tab
// searches, a later one does not; the found devices are listed once each.
// What the page does is read from its debug lines in the client's output;
// what the screen shows, from grabs of the display.
#include "support/clientdriver.h"
#include "support/clientscreen.h"
#include "support/democonfig.h"
#include "support/demoinstall.h"
#include "support/devsimprocess.h"
#include "support/netnsguard.h"
#include "support/privatexdisplay.h"
#include "support/textbands.h"
#include "support/testtimescale.h"

#include <QFile>
#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Places on the maximised 1920 x 1080 main window: the device management
// page's first two tabs (the device table, the LAN search).
const QPoint devicesTab(127, 83);
const QPoint lanTab(361, 83);
// The LAN search page: its Search and Filter Search buttons, the rows of its
// table (below the header) and the search state's label under the table.
const QPoint searchButton(247, 121);
const QPoint filterButton(347, 121);
const QRect lanRowsArea(20, 172, 1880, 800);
const QRect searchStateLabel(15, 1005, 400, 28);
// The device table's name column, below its header.
const QRect deviceNamesArea(130, 172, 200, 800);
// The first row's check box (rows sorted by type: the DVR first) and the
// page's Add button.
const QPoint firstRowCheck(1113, 185);
const QPoint addButton(1779, 1018);
// The filter dialog's Search button, from the dialog's top left corner.
const QPoint filterDialogSearch(306, 118);
// The centre of the LAN rows' operation buttons (x) and of the first row
// (y), and the rows' height: the new camera's one button, which opens the
// initialisation dialog, is the round blue one.
const int operationX = 1043;
const int firstRowY = 185;
const int rowHeight = 31;
// The initialisation dialog's password and confirmation fields and its Save
// button, from the dialog's top left corner.
const QPoint initPassword(177, 87);
const QPoint initConfirm(177, 150);
const QPoint initSave(221, 310);

const QString password = QStringLiteral("LanSearch#2026");

} // namespace

class tst_LanSearchClient : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void firstVisitSearchesOnce();
    void filterSearchListsItsRange();
    void checkedRowsAddedWithUserAndPassword();
    void newCameraGetsItsPasswordAndLogsIn();

private:
    bool click(const QPoint &at) const { return m_screen.click(at); }
    bool restPointer() const
    {
        return m_driver.xdotool({QStringLiteral("mousemove"), QStringLiteral("1000"), QStringLiteral("1050")});
    }
    QImage screen(const QString &shotName = QString()) const { return m_screen.grab(shotName); }
    // The device table's tab. A click that arrives while the closing dialog
    // still holds the pointer is lost on a busy machine, leaving the LAN
    // list (three rows) in view: click again until the table (the four demo
    // devices at least) shows.
    bool openDeviceTable() const
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (!click(devicesTab) || !restPointer())
                return false;
            if (QTest::qWaitFor([&] { return textBands(screen(), deviceNamesArea).size() >= 4; },
                                TestTimeScale::ms(10000)))
                return true;
        }
        return false;
    }
    int lanRows() const { return textBands(screen(), lanRowsArea).size(); }
    // The client's output so far, and its lines of the LAN search page.
    QString output();
    QStringList searchLines();
    int linesWith(const QString &text) { return searchLines().filter(text).size(); }
    bool mainWindowFocused() const { return !m_driver.waitForFocus("1920x10").isEmpty(); }

    QTemporaryDir m_dir;
    PrivateXDisplay m_x;
    ClientDriver m_driver{m_x};
    ClientScreen m_screen{m_driver, m_x, m_dir.path()};
    DevsimProcess m_devsim;
    QProcess m_client;
    QString m_output;
};

void tst_LanSearchClient::initTestCase()
{
    const QString why = NetnsGuard::skipReason("lo");
    if (!why.isEmpty())
        QSKIP(qPrintable(why));
    if (!ClientDriver::toolsAvailable())
        QSKIP("needs Xvfb and xdotool");
    if (QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty())
        QSKIP("needs ImageMagick's import");
    QVERIFY(m_dir.isValid());

    // devsim on the maker's devices of the demo (the LAN-only ones too), with
    // its SDK discovery on a free port that the client's network library is told.
    QFile demo(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/tools/devsim/demo.json"));
    QVERIFY(demo.open(QIODevice::ReadOnly));
    QJsonObject config = QJsonDocument::fromJson(demo.readAll()).object();
    const QJsonArray smallDevices = DemoConfig::small(160, 160).value(QLatin1String("devices")).toArray();
    QJsonArray devices = config.value(QLatin1String("devices")).toArray();
    // The devices the client's table is written for, and those left for the search.
    for (int i = devices.size() - 1; i >= 0; --i) {
        const QJsonObject device = devices.at(i).toObject();
        if (!DemoConfig::isMakerDevice(device)
            || (!device.value(QLatin1String("lan_only")).toBool()
                && !DemoConfig::clientTestDevices().contains(device.value(QLatin1String("id")).toString())))
            devices.removeAt(i);
    }
    for (int i = 0; i < devices.size(); ++i) {
        QJsonObject device = devices.at(i).toObject();
        for (const QJsonValue &small : smallDevices) {
            if (small.toObject().value(QLatin1String("id")) == device.value(QLatin1String("id")))
                device.insert(QStringLiteral("media"), small.toObject().value(QLatin1String("media")));
        }
        devices.replace(i, device);
    }
    config.insert(QStringLiteral("devices"), devices);
    config.insert(QStringLiteral("discovery_port"), 0);
    QVERIFY2(m_devsim.start(config), qPrintable(m_devsim.errorText()));
    const QString searchIni = DemoConfig::writeSearchIni(m_devsim, m_dir.path());
    QVERIFY(!searchIni.isEmpty());

    // The demo installer stores the devices the client starts with (not the
    // LAN-only ones), at the ports devsim chose.
    QString error;
    QVERIFY2(DemoConfig::installDevices(m_devsim, config, m_dir.filePath(QStringLiteral("demo.json")), &error),
             qPrintable(error));

    QVERIFY(m_x.start(QSize(1920, 1080)));
    QProcessEnvironment env;
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("zelvo.devices.debug=true"));
    env.insert(QStringLiteral("ZELVO_KTNET_INI"), searchIni);
    QVERIFY(m_driver.start(m_client, {QStringLiteral("scale:1")}, env));
    QVERIFY(m_driver.typeRegistration(password));
    QVERIFY(m_driver.typeLogin(password));
    WAIT_VERIFY(!m_driver.findWindow("1920x10").isEmpty(), 60000);
}

void tst_LanSearchClient::cleanupTestCase()
{
    ClientDriver::stop(m_client);
    m_x.stop();
}

void tst_LanSearchClient::cleanup()
{
    m_screen.grabOnFailure();
}

QString tst_LanSearchClient::output()
{
    m_output += QString::fromLocal8Bit(m_client.readAll());
    return m_output;
}

QStringList tst_LanSearchClient::searchLines()
{
    return output().split(QLatin1Char('\n')).filter(QStringLiteral("LAN search: "));
}

// The first visit of the tab searches with the dots running and ends once
// every found device was checked, well before the time-out: three rows (the
// recorder that both searches find once), total 3. Back from the device
// table, the tab shows the same rows without searching again.
void tst_LanSearchClient::firstVisitSearchesOnce()
{
    QVERIFY(mainWindowFocused());
    QCOMPARE(linesWith(QStringLiteral("LAN search: started")), 0);
    QVERIFY(m_driver.key(QStringLiteral("F8")));
    QVERIFY(click(lanTab));
    WAIT_COMPARE(linesWith(QStringLiteral("LAN search: started")), 1, 30000);
    // The dots run: the label's text grows and shrinks while it searches.
    QSet<int> labelWidths;
    auto dotsSeen = [&] {
        const QList<TextBand> label = textBands(screen(), searchStateLabel);
        if (label.size() == 1)
            labelWidths.insert(label.first().width());
        return labelWidths.size() >= 2 || linesWith(QStringLiteral("LAN search: finished")) > 0;
    };
    WAIT_VERIFY(dotsSeen(), 30000);
    screen(QStringLiteral("lan-searching"));
    QCOMPARE(labelWidths.size(), 2);
    WAIT_COMPARE(linesWith(QStringLiteral("LAN search: finished")), 1, 30000);
    QCOMPARE(linesWith(QStringLiteral("LAN search: time-out")), 0);
    QVERIFY2(searchLines().filter(QStringLiteral("LAN search: finished")).first().endsWith(
                 QStringLiteral("total 3 rows 3")),
             qPrintable(searchLines().join(QLatin1Char('\n'))));
    QVERIFY(restPointer());
    WAIT_COMPARE(lanRows(), 3, 30000);
    screen(QStringLiteral("lan-search-finished"));

    QVERIFY(click(devicesTab));
    WAIT_VERIFY(lanRows() != 3, 30000);
    QVERIFY(click(lanTab));
    WAIT_COMPARE(lanRows(), 3, 30000);
    QCOMPARE(linesWith(QStringLiteral("LAN search: started")), 1);
    screen(QStringLiteral("lan-second-visit"));
}

// A filter search asks only the addresses of its range and only by the SDK
// search: over the devices' address it lists the recorder and the DVR (the new
// camera answers only multicast), over addresses without a device nothing.
// Both buttons stay enabled: the dialog opens again, and Search searches.
void tst_LanSearchClient::filterSearchListsItsRange()
{
    QVERIFY(m_client.state() == QProcess::Running);
    const struct {
        const char *start;
        const char *end;
        int rows;
    } ranges[] = {{"127.0.0.1", "127.0.0.1", 2}, {"127.0.0.2", "127.0.0.20", 0}};
    for (const auto &range : ranges) {
        const int finished = linesWith(QStringLiteral("LAN search: finished"));
        const QString dialog = m_screen.clickForNewWindow(filterButton);
        QVERIFY(!dialog.isEmpty());
        const QRect shape = m_screen.windowRect(dialog);
        QVERIFY(shape.isValid());
        QVERIFY(m_driver.type(QLatin1String(range.start)));
        QVERIFY(m_driver.key(QStringLiteral("Tab")));
        QVERIFY(m_driver.type(QLatin1String(range.end)));
        if (range.rows > 0)
            screen(QStringLiteral("filter-dialog"));
        QVERIFY(click(shape.topLeft() + filterDialogSearch));
        QVERIFY(m_driver.waitGone(dialog));
        WAIT_COMPARE(linesWith(QStringLiteral("LAN search: finished")), finished + 1, 30000);
        QVERIFY2(searchLines().filter(QStringLiteral("LAN search: finished")).last().endsWith(
                     QStringLiteral("total %1 rows %1").arg(range.rows)),
                 qPrintable(searchLines().join(QLatin1Char('\n'))));
        QVERIFY(restPointer());
        WAIT_COMPARE(lanRows(), range.rows, 30000);
        screen(QStringLiteral("filter-search-%1").arg(range.rows));
    }
    QCOMPARE(linesWith(QStringLiteral("LAN search: time-out")), 0);
    const int started = linesWith(QStringLiteral("LAN search: started"));
    QVERIFY(click(searchButton));
    WAIT_COMPARE(linesWith(QStringLiteral("LAN search: started")), started + 1, 30000);
    WAIT_VERIFY(searchLines().last().endsWith(QStringLiteral("total 3 rows 3")), 30000);
    QVERIFY(restPointer());
    WAIT_COMPARE(lanRows(), 3, 30000);
}

// The checked DVR, added with user and password in the add dialog, is
// stored by the device table and logs in to devsim with them, at the web
// port its HTTP probe answered on.
void tst_LanSearchClient::checkedRowsAddedWithUserAndPassword()
{
    QVERIFY(m_client.state() == QProcess::Running);
    const QString dvr = QStringLiteral("dvr8-backroom");
    auto logins = [&] {
        return m_devsim.control(QJsonObject{{"cmd", "sessions"}, {"device", dvr}}).value(QLatin1String("logins")).toInt();
    };
    QCOMPARE(logins(), 0);
    QVERIFY(click(firstRowCheck));
    const QString dialog = m_screen.clickForNewWindow(addButton);
    QVERIFY(!dialog.isEmpty());
    screen(QStringLiteral("add-dialog"));
    QVERIFY(m_driver.key(QStringLiteral("ctrl+a")));
    QVERIFY(m_driver.type(QStringLiteral("admin")));
    QVERIFY(m_driver.key(QStringLiteral("Tab")));
    QVERIFY(m_driver.type(QStringLiteral("Demo2024!")));
    screen(QStringLiteral("add-dialog-filled"));
    QVERIFY(m_driver.key(QStringLiteral("Return")));
    QVERIFY(m_driver.waitGone(dialog));
    // The device table lists it beside the four demo devices.
    QVERIFY(openDeviceTable());
    WAIT_COMPARE(textBands(screen(), deviceNamesArea).size(), 5, 30000);
    const bool loggedIn = QTest::qWaitFor([&] { return logins() > 0; }, TestTimeScale::ms(30000));
    screen(QStringLiteral("added"));
    if (!loggedIn) {
        const QStringList lines = output().split(QLatin1Char('\n'));
        qInfo().noquote() << lines.mid(qMax(0, lines.size() - 20)).join(QLatin1Char('\n'));
    }
    QVERIFY2(loggedIn, QJsonDocument(m_devsim.control(QJsonObject{{"cmd", "sessions"}, {"device", dvr}})).toJson().constData());
}

// The new camera: its button opens the initialisation dialog; the password
// typed there goes to the camera sealed (devsim opens it and sets it), the
// camera is added to the device table and logs in with it.
void tst_LanSearchClient::newCameraGetsItsPasswordAndLogsIn()
{
    QVERIFY(m_client.state() == QProcess::Running);
    const QString camera = QStringLiteral("ipc-lobby-new");
    const auto passwordState = [&] {
        return m_devsim.control(QJsonObject{{"cmd", "password"}, {"device", camera}});
    };
    QVERIFY(passwordState().value(QLatin1String("first_login")).toBool());
    QVERIFY(click(lanTab));
    QVERIFY(restPointer());
    WAIT_COMPARE(lanRows(), 3, 30000);
    // Its row, wherever the sorting put it.
    QPoint initButton;
    const QImage lan = screen();
    for (int row = 0; row < 3; ++row) {
        const QColor colour = lan.pixelColor(operationX - 6, firstRowY + row * rowHeight);
        if (colour.blue() > colour.red() + 80)
            initButton = QPoint(operationX, firstRowY + row * rowHeight);
    }
    QVERIFY(!initButton.isNull());
    const QString dialog = m_screen.clickForNewWindow(initButton);
    QVERIFY(!dialog.isEmpty());
    const QRect shape = m_screen.windowRect(dialog);
    QVERIFY(shape.isValid());
    screen(QStringLiteral("init-dialog"));
    const QString cameraPassword = QStringLiteral("Lobby#2026");
    QVERIFY(click(shape.topLeft() + initPassword));
    QVERIFY(m_driver.type(cameraPassword));
    QVERIFY(click(shape.topLeft() + initConfirm));
    QVERIFY(m_driver.type(cameraPassword));
    screen(QStringLiteral("init-dialog-filled"));
    QVERIFY(click(shape.topLeft() + initSave));
    QVERIFY(m_driver.waitGone(dialog));
    // The camera opened the sealed password and took it.
    WAIT_COMPARE(passwordState().value(QLatin1String("password_sets")).toInt(), 1, 30000);
    QVERIFY(!passwordState().value(QLatin1String("first_login")).toBool(true));
    QVERIFY(passwordState().value(QLatin1String("activated")).toBool());

    // The device table lists it beside the four demo devices and the DVR,
    // and it logs in with the new password.
    QVERIFY(openDeviceTable());
    WAIT_COMPARE(textBands(screen(), deviceNamesArea).size(), 6, 30000);
    auto logins = [&] {
        return m_devsim.control(QJsonObject{{"cmd", "sessions"}, {"device", camera}}).value(QLatin1String("logins")).toInt();
    };
    const bool loggedIn = QTest::qWaitFor([&] { return logins() > 0; }, TestTimeScale::ms(30000));
    screen(QStringLiteral("camera-added"));
    QVERIFY2(loggedIn, QJsonDocument(m_devsim.control(QJsonObject{{"cmd", "sessions"}, {"device", camera}})).toJson().constData());
    QVERIFY(!output().contains(cameraPassword));
}

QTEST_MAIN(tst_LanSearchClient)
#include "tst_lansearchclient.moc"
