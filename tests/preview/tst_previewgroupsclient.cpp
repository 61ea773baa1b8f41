// The real client on the demo devices, driven as an operator keeps custom
// preview groups on the live page: a group made from the view list's context
// menu and named in its dialog with real keys, a view of the live screen
// (two of the recorder's channels) saved into it with the page's add-view
// button, the group renamed; all of it still there after a restart of the
// client on the same home; a double click on the view opens its channels in
// their cells again; deleting the group takes its rows and the rows below it
// out of the base database. What the list shows is read from grabs of the
// display, what is stored from the client's base database.
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "support/blockstripreader.h"
#include "support/clientdatabases.h"
#include "support/clientdriver.h"
#include "support/clientscreen.h"
#include "support/democonfig.h"
#include "support/demoinstall.h"
#include "support/devsimprocess.h"
#include "support/livetreeclient.h"
#include "support/privatexdisplay.h"
#include "support/testtimescale.h"
#include "support/textbands.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString password = QStringLiteral("Groups#2026");
const QString recorder = QStringLiteral("nvr16");

// The live page on the maximised 1920 x 1080 window: the left panel's tabs
// (device tree, view list), the area of the view list's rows, and the bottom
// bar's stop-all and add-view buttons.
const QPoint deviceTab(35, 97);
const QPoint viewTab(92, 97);
const QRect viewListArea(8, 140, 370, 880);
// Empty space of the view list, below every row.
const QPoint viewListEmpty(190, 900);
const QPoint stopAllButton(479, 988);
const QPoint saveViewButton(1520, 988);
// The live grid's cells in the 4-window layout.
const QRect quarterCell(403, 65, 744, 442);
constexpr int quarterStepX = 750;
constexpr int quarterStepY = 447;
// Where the pointer rests, off every button's hover look and tip.
const QPoint restPoint(1000, 1060);

QRect quarter(int cell)
{
    return quarterCell.translated(quarterStepX * (cell % 2), quarterStepY * (cell / 2));
}

} // namespace

class tst_PreviewGroupsClient : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void groupMadeFromTheListMenu();
    void liveScreenSavedAsViewInTheGroup();
    void groupRenamed();
    void groupAndViewSurviveARestart();
    void doubleClickOpensTheViewsChannels();
    void deletedGroupTakesItsRows();

private:
    bool click(const QPoint &at) const { return m_screen.click(at); }
    bool restPointer() const { return m_screen.moveTo(restPoint); }
    QImage screen(const QString &shotName = QString()) const { return m_screen.grab(shotName); }
    // The rows the view list shows, top to bottom (light text on the dark list).
    QList<TextBand> listRows() const { return textBands(screen(), viewListArea); }
    QPoint rowPoint(const TextBand &row) const { return QPoint((row.left + row.right) / 2, row.centre()); }
    // Opens the list's context menu at a point and picks the entry reached
    // with Down pressed downs times (disabled entries are passed over).
    bool pickFromListMenu(const QPoint &at, int downs);
    // The name dialog the last action opened: waits for it to hold the
    // focus, types over its text, and confirms with its OK button.
    bool answerNameDialog(const QStringList &known, const QString &name, bool replace);
    bool startAndLogIn(bool firstRun);
    qlonglong number(const QString &sql, const QVariantList &values = {}) const
    {
        return ClientDatabases().number(QStringLiteral("base.db"), sql, values);
    }
    qlonglong channelId(int number) const;

    QTemporaryDir m_dir;
    PrivateXDisplay m_x;
    ClientDriver m_driver{m_x};
    ClientScreen m_screen{m_driver, m_x, m_dir.path()};
    DevsimProcess m_devsim;
    QProcess m_client;
    int m_recorderIndex = -1;
    qlonglong m_groupId = 0;
    qlonglong m_viewId = 0;
};

void tst_PreviewGroupsClient::initTestCase()
{
    if (!ClientDriver::toolsAvailable())
        QSKIP("needs Xvfb and xdotool");
    if (QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty())
        QSKIP("needs ImageMagick's import");
    QVERIFY(m_dir.isValid());
    registerSqlCipherDriver();
    m_recorderIndex = DemoConfig::deviceIndex(DemoConfig::small(160, 160), recorder);
    QVERIFY(m_recorderIndex >= 0);
    QString error;
    QVERIFY2(DemoConfig::startSmallDemo(m_devsim, m_dir.filePath(QStringLiteral("demo.json")), &error),
             qPrintable(error));
    QVERIFY(m_x.start(QSize(1920, 1080)));
    qputenv("DISPLAY", m_x.display().toLatin1());
    QVERIFY(startAndLogIn(true));
}

void tst_PreviewGroupsClient::cleanupTestCase()
{
    ClientDriver::stop(m_client);
    m_x.stop();
}

void tst_PreviewGroupsClient::cleanup()
{
    m_screen.grabOnFailure();
}

bool tst_PreviewGroupsClient::startAndLogIn(bool firstRun)
{
    if (!m_driver.startProgram(m_client, ClientDriver::program()))
        return false;
    if (firstRun && !m_driver.typeRegistration(password))
        return false;
    if (!m_driver.typeLogin(password))
        return false;
    if (!QTest::qWaitFor([&] { return !m_driver.findWindow("1920x10").isEmpty(); }, TestTimeScale::ms(60000)))
        return false;
    return !m_driver.waitForFocus("1920x10").isEmpty() && m_driver.key(QStringLiteral("F3"));
}

bool tst_PreviewGroupsClient::pickFromListMenu(const QPoint &at, int downs)
{
    const QStringList known = m_driver.clientWindows();
    if (!m_driver.xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                           QStringLiteral("click"), QStringLiteral("3")}))
        return false;
    QString menu;
    if (!QTest::qWaitFor([&] { return !(menu = m_screen.newWindow(known)).isEmpty(); }, TestTimeScale::ms(30000)))
        return false;
    screen(QStringLiteral("groups-menu-%1").arg(downs));
    for (int i = 0; i < downs; ++i) {
        if (!m_driver.key(QStringLiteral("Down")))
            return false;
    }
    return m_driver.key(QStringLiteral("Return")) && m_driver.waitGone(menu);
}

bool tst_PreviewGroupsClient::answerNameDialog(const QStringList &known, const QString &name, bool replace)
{
    QString dialog;
    if (!QTest::qWaitFor([&] { return !(dialog = m_screen.newWindow(known)).isEmpty(); }, TestTimeScale::ms(30000)))
        return false;
    if (m_driver.waitForFocus(QByteArray()).isEmpty())
        return false;
    if (replace && !m_driver.key(QStringLiteral("ctrl+a")))
        return false;
    // Blanks and signs are kept out of the name: only letters and digits go in.
    if (!m_driver.type(name + QStringLiteral(" _-")))
        return false;
    screen(QStringLiteral("groups-name-%1").arg(name));
    // From the line to OK, which the space bar presses.
    return m_driver.key(QStringLiteral("Tab")) && m_driver.key(QStringLiteral("space")) && m_driver.waitGone(dialog);
}

qlonglong tst_PreviewGroupsClient::channelId(int channelNumber) const
{
    const qlonglong device =
        number(QStringLiteral("SELECT ID FROM TDevice WHERE Port = ?"), {m_devsim.devicePort(recorder)});
    return number(QStringLiteral("SELECT ID FROM TGroupChannel WHERE DeviceID = ? AND NO = ?"),
                  {device, channelNumber - 1});
}

// Right-clicking the list's empty space offers New group alone; its name
// dialog takes letters and digits only; the group hangs below the top group
// and is stored at once.
void tst_PreviewGroupsClient::groupMadeFromTheListMenu()
{
    QVERIFY(click(viewTab));
    QVERIFY(restPointer());
    int rowsBefore = 0;
    WAIT_VERIFY((rowsBefore = listRows().size()) >= 1, 30000);
    const QStringList known = m_driver.clientWindows();
    QVERIFY(pickFromListMenu(viewListEmpty, 1));
    QVERIFY(answerNameDialog(known, QStringLiteral("Lobby"), false));
    QVERIFY(restPointer());
    WAIT_COMPARE(listRows().size(), rowsBefore + 1, 30000);
    screen(QStringLiteral("groups-a-lobby"));

    WAIT_VERIFY((m_groupId = number(QStringLiteral("SELECT ID FROM TTreeGroup WHERE Name = ?"),
                                    {QStringLiteral("Lobby")}))
                    > 0,
                30000);
    QCOMPARE(number(QStringLiteral("SELECT type FROM TTreeGroup WHERE ID = ?"), {m_groupId}), 1LL);
    QCOMPARE(number(QStringLiteral("SELECT ParentID FROM TTreeGroup WHERE ID = ?"), {m_groupId}), 1LL);
}

// Two of the recorder's channels play in cells 0 and 1; with the group
// clicked, the add-view button asks for a name and stores the live screen as
// a view in the group: its layout and one cell row per playing channel.
void tst_PreviewGroupsClient::liveScreenSavedAsViewInTheGroup()
{
    QVERIFY(m_groupId > 0);
    QVERIFY(click(deviceTab));
    QVERIFY(openRecorderInLiveTree(m_screen));
    QVERIFY(m_screen.doubleClick(liveLabel(recorderRow + 1, 2)));
    WAIT_VERIFY(BlockStripReader::shownChannel(screen().copy(quarter(0))) == qMakePair(m_recorderIndex, 1), 60000);
    QVERIFY(m_screen.doubleClick(liveLabel(recorderRow + 2, 2)));
    WAIT_VERIFY(BlockStripReader::shownChannel(screen().copy(quarter(1))) == qMakePair(m_recorderIndex, 2), 60000);

    QVERIFY(click(viewTab));
    QVERIFY(restPointer());
    QList<TextBand> rows;
    WAIT_COMPARE((rows = listRows()).size(), 2, 30000);
    QVERIFY(click(rowPoint(rows.at(1))));
    const QStringList known = m_driver.clientWindows();
    QVERIFY(click(saveViewButton));
    QVERIFY(answerNameDialog(known, QStringLiteral("Door1"), false));
    QVERIFY(restPointer());
    WAIT_COMPARE(listRows().size(), 3, 30000);
    screen(QStringLiteral("groups-b-view"));

    WAIT_VERIFY((m_viewId = number(QStringLiteral("SELECT ID FROM TTreeGroup WHERE Name = ?"),
                                   {QStringLiteral("Door1")}))
                    > 0,
                30000);
    QCOMPARE(number(QStringLiteral("SELECT type FROM TTreeGroup WHERE ID = ?"), {m_viewId}), 0LL);
    QCOMPARE(number(QStringLiteral("SELECT ParentID FROM TTreeGroup WHERE ID = ?"), {m_viewId}), m_groupId);
    QCOMPARE(number(QStringLiteral("SELECT count(*) FROM TTreeChannel WHERE GroupID = ?"), {m_viewId}), 2LL);
    for (int cell = 0; cell < 2; ++cell) {
        QCOMPARE(number(QStringLiteral("SELECT ChID FROM TTreeChannel WHERE GroupID = ? AND VideoIndex = ?"),
                        {m_viewId, cell}),
                 channelId(cell + 1));
    }
}

// Alter on the group opens the name dialog on its name; the new name shows
// and is stored in place.
void tst_PreviewGroupsClient::groupRenamed()
{
    QVERIFY(m_groupId > 0);
    QList<TextBand> rows;
    WAIT_COMPARE((rows = listRows()).size(), 3, 30000);
    const QStringList known = m_driver.clientWindows();
    // New, New group, Alter.
    QVERIFY(pickFromListMenu(rowPoint(rows.at(1)), 3));
    QVERIFY(answerNameDialog(known, QStringLiteral("Hall"), true));
    QVERIFY(restPointer());
    WAIT_COMPARE(m_driver.clientWindows().size(), known.size(), 30000);
    WAIT_COMPARE(ClientDatabases()
                     .column(QStringLiteral("base.db"), QStringLiteral("SELECT Name FROM TTreeGroup WHERE ID = ?"),
                             {m_groupId})
                     .value(0)
                     .toString(),
                 QStringLiteral("Hall"), 30000);
    QCOMPARE(listRows().size(), 3);
    screen(QStringLiteral("groups-c-renamed"));
}

// Stopped and started on the same home, the client lists the renamed group
// with its view below it, as stored.
void tst_PreviewGroupsClient::groupAndViewSurviveARestart()
{
    QVERIFY(ClientDriver::stop(m_client));
    QVERIFY(startAndLogIn(false));
    QVERIFY(click(viewTab));
    QVERIFY(restPointer());
    QList<TextBand> rows;
    WAIT_COMPARE((rows = listRows()).size(), 3, 30000);
    // The group and its view are indented below the top group, the view the
    // furthest.
    QVERIFY2(rows.at(1).left > rows.at(0).left && rows.at(2).left > rows.at(1).left,
             qPrintable(QStringLiteral("%1 %2 %3").arg(rows.at(0).left).arg(rows.at(1).left).arg(rows.at(2).left)));
    screen(QStringLiteral("groups-d-restarted"));
    QCOMPARE(number(QStringLiteral("SELECT count(*) FROM TTreeGroup WHERE ID IN (?, ?)"), {m_groupId, m_viewId}),
             2LL);
}

// After the restart the grid is empty; a double click on the view opens its
// two channels in cells 0 and 1.
void tst_PreviewGroupsClient::doubleClickOpensTheViewsChannels()
{
    QVERIFY(m_viewId > 0);
    QVERIFY(click(stopAllButton));
    WAIT_COMPARE(m_devsim.mediaSessions(recorder), 0, 60000);
    QList<TextBand> rows;
    WAIT_COMPARE((rows = listRows()).size(), 3, 30000);
    QVERIFY(m_screen.doubleClick(rowPoint(rows.at(2))));
    QVERIFY(restPointer());
    WAIT_VERIFY(BlockStripReader::shownChannel(screen().copy(quarter(0))) == qMakePair(m_recorderIndex, 1), 60000);
    WAIT_VERIFY(BlockStripReader::shownChannel(screen().copy(quarter(1))) == qMakePair(m_recorderIndex, 2), 60000);
    screen(QStringLiteral("groups-e-view-opened"));
}

// Delete on the group: no question; the group and its view leave the list,
// and their rows, the view's cell rows included, leave the database.
void tst_PreviewGroupsClient::deletedGroupTakesItsRows()
{
    QVERIFY(m_groupId > 0 && m_viewId > 0);
    QList<TextBand> rows;
    WAIT_COMPARE((rows = listRows()).size(), 3, 30000);
    // New, New group, Alter, Delete.
    QVERIFY(pickFromListMenu(rowPoint(rows.at(1)), 4));
    QVERIFY(restPointer());
    WAIT_COMPARE(listRows().size(), 1, 30000);
    screen(QStringLiteral("groups-f-deleted"));
    WAIT_COMPARE(number(QStringLiteral("SELECT count(*) FROM TTreeGroup WHERE ID = ? OR ParentID = ?"),
                        {m_groupId, m_groupId}),
                 0LL, 30000);
    WAIT_COMPARE(number(QStringLiteral("SELECT count(*) FROM TTreeChannel WHERE GroupID = ?"), {m_viewId}), 0LL,
                 30000);
    // The top group stays.
    QCOMPARE(number(QStringLiteral("SELECT count(*) FROM TTreeGroup WHERE ID = 1")), 1LL);
}

QTEST_GUILESS_MAIN(tst_PreviewGroupsClient)
#include "tst_previewgroupsclient.moc"
