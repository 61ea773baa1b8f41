// The real client on the demo devices, driven as an operator drives it through
// device groups: the groups tab of device management (tree of groups and
// devices, search, the channel table of a device, a rename in the device
// table), the row delete button of a channel that plays live, and in a build
// of a brand with custom groups the custom tab (a new group, channels copied
// into it by device) and the live page's tree, where a copy is dragged into
// another custom group and keeps its place over a restart. What the screen
// shows is read from grabs of the display: rows of text counted, their
// indentation and width compared; what is stored, from the client's
// databases.
#include "storage/configitem.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "support/clientdatabases.h"
#include "support/clientdriver.h"
#include "support/clientscreen.h"
#include "support/democonfig.h"
#include "support/demoinstall.h"
#include "support/devicemanagementpage.h"
#include "support/devsimprocess.h"
#include "support/privatexdisplay.h"
#include "support/textbands.h"
#include "support/testtimescale.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Places on the maximised 1920 x 1080 main window.
// Title bar: the device management tab, the first page tab after home.
const QPoint deviceManagementTab(284, 29);
// Device management page: its tabs (200 pixels wide each), the edit button
// of the device table's fourth row (devices sorted by name), the search
// field of the groups tab and the delete button of the channel table's third
// row.
const QPoint devicesTab(127, 83);
// The LAN search tab (361, 83) comes second.
const QPoint groupsTab(594, 83);
const QPoint customTab(827, 83);
const QPoint groupSearch(110, 121);
// The operations column is as wide as its label at the table's right edge.
const QPoint thirdChannelDelete(1866, 239);
// Areas read from grabs: the groups tab's tree, the channel table's first
// column (row numbers), the device name and group name cells of its first
// row, the page's tab labels, the live page's tree.
const QRect groupTreeArea(22, 142, 190, 500);
const QRect channelNumbersArea(228, 162, 59, 850);
const QRect firstDeviceNameCell(410, 165, 115, 25);
const QRect firstGroupNameCell(290, 165, 115, 25);
const QRect pageTabLabels(10, 70, 800, 25);
const QRect liveTreeArea(8, 165, 280, 835);
// The labels of three tabs end left of this; a fourth tab's reaches past it.
constexpr int fourthTabLabelLeft = 700;
// The live page's tree: rows 23 pixels high from the first, branch arrows 20
// pixels apart per level.
constexpr int liveFirstRow = 175;
constexpr int liveRowHeight = 23;
inline QPoint liveArrow(int row, int level)
{
    return QPoint(16 + 20 * level, liveFirstRow + liveRowHeight * row);
}
inline QPoint liveLabel(int row, int level)
{
    return QPoint(90 + 20 * level, liveFirstRow + liveRowHeight * row);
}
// The confirm box (330 x 150): its text lines lie in this part of it, and
// its Yes button here.
const QRect confirmTextArea(10, 37, 310, 68);
const QPoint confirmYes(198, 122);
// The custom tab: the left tree (rows 24 pixels from 155, check boxes of
// channel rows at 92), the right tree's root and first group, the page's New
// Group button and the copy button between the trees.
const QRect customSourceTreeArea(20, 142, 660, 640);
const QPoint sourceRootArrow(24, 155);
const QPoint sourceDvrArrow(51, 203);
const QPoint sourceRecorderArrow(51, 251);
const QPoint dvrFirstChannelBox(92, 227);
const QPoint recorderFirstChannelBox(92, 371);
const QPoint recorderSecondChannelBox(92, 395);
const QPoint customRoot(1098, 152);
const QPoint customFirstGroup(1088, 171);
const QPoint newGroupButton(1675, 121);
const QPoint copyButton(960, 587);

// Geometries of the client's windows: the confirm box, the group name
// dialog, the device dialog, a floating page window as it opens, a notice.
const QByteArray confirmBox("330x150");
const QByteArray nameDialog("300x150");
const QByteArray deviceDialog("470x470");
const QByteArray floatingWindow("800x600");
const QByteArray notice("220x165");

const QString password = QStringLiteral("Groups#2026");


// The rightmost light pixel of an area, -1 without one.
int rightmostText(const QImage &image, const QRect &area, int threshold)
{
    int right = -1;
    for (const TextBand &band : textBands(image, area, threshold))
        right = qMax(right, band.right);
    return right;
}

QString settingsFolderOf(const QString &company)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') + company
           + QStringLiteral("/Zelvo Pro");
}


} // namespace

class tst_DeviceGroupsClient : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void groupsTabListsGroupsDevicesAndChannels();
    void rowDeleteClosesThePlayingChannel();
    void customGroupsOfABrandBuild();

private:
    bool click(const QPoint &at) const { return m_screen.click(at); }
    bool doubleClick(const QPoint &at) const { return m_screen.doubleClick(at); }
    // Out of the way of every tree and table, so nothing shows a hover mark.
    bool restPointer() const { return m_screen.moveTo(QPoint(1000, 900)); }
    // A drag with the button held, in steps, resting on the target before
    // letting go as a hand does.
    bool drag(const QPoint &from, const QPoint &to) const { return m_screen.drag(from, to); }
    QImage screen(const QString &shotName = QString()) const { return m_screen.grab(shotName); }
    int channelTableRows() const { return textBands(screen(), channelNumbersArea).size(); }
    QList<TextBand> groupTreeRows() const { return textBands(screen(), groupTreeArea); }
    int liveTreeRows() const { return textBands(screen(), liveTreeArea).size(); }
    QPoint windowPosition(const QString &id) const { return m_screen.windowPosition(id); }
    bool startClient(const QString &program) { return m_driver.startProgram(m_client, program); }
    bool stopClient() { return ClientDriver::stop(m_client); }
    bool mainWindowFocused() const { return !m_driver.waitForFocus("1920x10").isEmpty(); }

    QTemporaryDir m_dir;
    PrivateXDisplay m_x;
    ClientDriver m_driver{m_x};
    ClientScreen m_screen{m_driver, m_x, m_dir.path()};
    DevsimProcess m_devsim;
    QProcess m_client;
    QString m_fixedConfig;
    QString m_mainWindow;
};

void tst_DeviceGroupsClient::initTestCase()
{
    if (!ClientDriver::toolsAvailable())
        QSKIP("needs Xvfb and xdotool");
    if (QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty())
        QSKIP("needs ImageMagick's import");
    QVERIFY(m_dir.isValid());
    registerSqlCipherDriver();
    m_fixedConfig = m_dir.filePath(QStringLiteral("demo.json"));
    QString error;
    QVERIFY2(DemoConfig::startSmallDemo(m_devsim, m_fixedConfig, &error), qPrintable(error));
    QVERIFY(m_x.start(QSize(1920, 1080)));
}

void tst_DeviceGroupsClient::cleanupTestCase()
{
    stopClient();
    m_x.stop();
}

void tst_DeviceGroupsClient::cleanup()
{
    m_screen.grabOnFailure();
}

// The groups tab shows the root with the four demo devices below it, by
// name and without channels; a search for part of the recorder's name shows
// the recorder below its opened root; a click on a device lists its
// channels; a rename in the device table shows in the listed rows.
void tst_DeviceGroupsClient::groupsTabListsGroupsDevicesAndChannels()
{
    QVERIFY(startClient(ClientDriver::program()));
    QVERIFY(m_driver.typeRegistration(password));
    QVERIFY(m_driver.typeLogin(password));
    WAIT_VERIFY(!m_driver.findWindow("1920x10").isEmpty(), 60000);
    m_mainWindow = m_driver.findWindow("1920x10");
    ClientDatabases databases(settingsFolderOf(QStringLiteral("quillon")));
    const qlonglong recorder = databases.number(QStringLiteral("base.db"),
                                                QStringLiteral("SELECT ID FROM TDevice WHERE Port = ?"),
                                                {m_devsim.devicePort(QStringLiteral("nvr16"))});
    QVERIFY(recorder > 0);

    // Device management (F8), its groups tab.
    QVERIFY(mainWindowFocused());
    QVERIFY(m_driver.key(QStringLiteral("F8")));
    QVERIFY(click(groupsTab));
    // The root, then the four devices one level in; no row of a third level.
    // The tree slides its rows in: on a loaded machine a look may fall while
    // they move, so the rows are read until they stand.
    const auto oneLevelIn = [](const QList<TextBand> &rows) {
        for (int i = 1; i < rows.size(); ++i) {
            if (rows.at(i).left <= rows.first().left + 10 || rows.at(i).left != rows.at(1).left)
                return false;
        }
        return true;
    };
    QList<TextBand> rows;
    WAIT_VERIFY((rows = groupTreeRows()).size() == 5 && oneLevelIn(rows), 30000);
    const QImage groups = screen(QStringLiteral("groups-tab"));
    for (int i = 1; i < rows.size(); ++i)
        QVERIFY2(rows.at(i).left > rows.first().left + 10 && rows.at(i).left == rows.at(1).left,
                 qPrintable(QStringLiteral("row %1 starts at %2").arg(i).arg(rows.at(i).left)));
    // This build has no custom tab: the labels of three tabs.
    QVERIFY(rightmostText(groups, pageTabLabels, 120) < fourthTabLabelLeft);

    // By name: Entrance Camera (1 channel), Front Office DVR (4), Parking Lot
    // PTZ (1), Warehouse NVR (16); a click on each lists its channels.
    const int channels[] = {1, 4, 1, 16};
    for (int i = 0; i < 4; ++i) {
        QVERIFY(click(QPoint(140, rows.at(i + 1).centre())));
        WAIT_COMPARE(channelTableRows(), channels[i], 30000);
    }
    screen(QStringLiteral("groups-recorder-channels"));

    // Root closed, then a search for part of the recorder's name: the root
    // opens with the recorder alone below it.
    QVERIFY(click(QPoint(rows.first().left - 36, rows.first().centre())));
    WAIT_COMPARE(groupTreeRows().size(), 1, 30000);
    QVERIFY(click(groupSearch));
    QVERIFY(m_driver.type(QStringLiteral("house")));
    QVERIFY(m_driver.key(QStringLiteral("Return")));
    WAIT_COMPARE((rows = groupTreeRows()).size(), 2, 30000);
    QCOMPARE(rows.at(1).left, rows.first().left + 20);
    QVERIFY(click(QPoint(140, rows.at(1).centre())));
    WAIT_COMPARE(channelTableRows(), 16, 30000);
    QVERIFY(restPointer());
    const QImage before = screen(QStringLiteral("groups-search"));
    const QList<TextBand> deviceCell = textBands(before, firstDeviceNameCell);
    const QList<TextBand> groupCell = textBands(before, firstGroupNameCell);
    QCOMPARE(deviceCell.size(), 1);
    QCOMPARE(groupCell.size(), 1);

    // The device table's modify dialog renames the recorder to a shorter name.
    QVERIFY(click(devicesTab));
    QList<int> buttons;
    WAIT_VERIFY(!(buttons = DeviceManagementPage::operationCentres(screen(), 3)).isEmpty(), 30000);
    QVERIFY(click(QPoint(buttons.first(), DeviceManagementPage::rowCentre(3))));
    const QString dialog = m_driver.waitForFocus(deviceDialog);
    QVERIFY(!dialog.isEmpty());
    QVERIFY(m_driver.key(QStringLiteral("ctrl+a")));
    QVERIFY(m_driver.type(QStringLiteral("Warehouse")));
    QVERIFY(m_driver.key(QStringLiteral("Return")));
    QVERIFY(m_driver.waitGone(dialog));
    WAIT_COMPARE(databases.column(QStringLiteral("base.db"),
                                               QStringLiteral("SELECT Name FROM TDevice WHERE ID = ?"), {recorder})
                                  .value(0)
                                  .toString(),
                              QStringLiteral("Warehouse"), 30000);
    // The channel table shows the shorter name in its device and group cells.
    QVERIFY(click(groupsTab));
    QVERIFY(restPointer());
    auto renamed = [&] {
        const QImage now = screen();
        const QList<TextBand> device = textBands(now, firstDeviceNameCell);
        const QList<TextBand> group = textBands(now, firstGroupNameCell);
        return device.size() == 1 && group.size() == 1 && device.first().width() < deviceCell.first().width()
               && group.first().width() < groupCell.first().width()
               && textBands(now, channelNumbersArea).size() == 16;
    };
    WAIT_VERIFY(renamed(), 30000);
    screen(QStringLiteral("groups-renamed"));
}

// With the recorder's third channel playing on the live page (the device
// management page in a window of its own, so that the live page stays
// shown), the row delete button of that channel asks the question of a
// playing channel; Yes closes the stream and deletes the channel.
void tst_DeviceGroupsClient::rowDeleteClosesThePlayingChannel()
{
    QVERIFY(m_client.state() == QProcess::Running);
    ClientDatabases databases(settingsFolderOf(QStringLiteral("quillon")));
    const qlonglong recorder = databases.number(QStringLiteral("base.db"),
                                                QStringLiteral("SELECT ID FROM TDevice WHERE Port = ?"),
                                                {m_devsim.devicePort(QStringLiteral("nvr16"))});
    QVERIFY(recorder > 0);

    // The live page (F3): the root opened, then the recorder (the last
    // device by name); its third channel opens with a double-click.
    QVERIFY(mainWindowFocused());
    QVERIFY(m_driver.key(QStringLiteral("F3")));
    QVERIFY(click(liveArrow(0, 0)));
    WAIT_COMPARE(liveTreeRows(), 5, 30000);
    QVERIFY(click(liveArrow(4, 1)));
    WAIT_COMPARE(liveTreeRows(), 21, 30000);
    QVERIFY(doubleClick(liveLabel(7, 2)));
    WAIT_COMPARE(m_devsim.mediaSessions(QStringLiteral("nvr16")), 1, 60000);

    // A page that leaves the main window's view closes its streams: the
    // device management tab goes into a window of its own, maximised by a
    // double-click on its title bar, while the live page stays in view.
    const QString floating = m_screen.dragOut(deviceManagementTab, QPoint(1200, 600), floatingWindow);
    QVERIFY(!floating.isEmpty());
    const QPoint at = windowPosition(floating);
    QVERIFY(at.x() >= 0);
    QVERIFY(doubleClick(at + QPoint(500, 29)));
    WAIT_VERIFY(windowPosition(floating) == QPoint(0, 0), 30000);
    WAIT_COMPARE(channelTableRows(), 16, 30000);
    QCOMPARE(m_devsim.mediaSessions(QStringLiteral("nvr16")), 1);

    // The third row's delete button: the question of a playing channel, in
    // three lines (the question of a channel that does not play has one).
    QVERIFY(click(thirdChannelDelete));
    QString question;
    WAIT_VERIFY(!(question = m_driver.findWindow(confirmBox)).isEmpty(), 30000);
    const QPoint box = windowPosition(question);
    QCOMPARE(textBands(screen(QStringLiteral("delete-playing-channel")), confirmTextArea.translated(box), 170, 2).size(),
             3);
    QVERIFY(click(box + confirmYes));
    QVERIFY(m_driver.waitGone(question));

    // The stream closed, the row, the stored channel and the tree node gone.
    WAIT_COMPARE(m_devsim.mediaSessions(QStringLiteral("nvr16")), 0, 30000);
    WAIT_COMPARE(channelTableRows(), 15, 30000);
    WAIT_COMPARE(databases.number(QStringLiteral("base.db"),
                                               QStringLiteral("SELECT count(*) FROM TGroupChannel WHERE DeviceID = ?"),
                                               {recorder}),
                              15LL, 30000);
    QCOMPARE(databases.number(QStringLiteral("base.db"),
                              QStringLiteral("SELECT count(*) FROM TGroupChannel WHERE DeviceID = ? AND NO = 2"),
                              {recorder}),
             0LL);
    QVERIFY(m_driver.xdotool({QStringLiteral("windowraise"), m_mainWindow}));
    WAIT_COMPARE(liveTreeRows(), 20, 30000);
    screen(QStringLiteral("live-after-delete"));
}

// A build of a brand with custom groups: its custom tab makes a group, copies
// checked channels of two devices into it, one sub-group per device; on the
// live page a copy dragged onto a copy of the other sub-group moves there,
// one dragged onto a device's own channel stays; a restart shows the same.
void tst_DeviceGroupsClient::customGroupsOfABrandBuild()
{
    QVERIFY(stopClient());
    QString error;
    const QString program = DemoConfig::brandProgram(m_dir.filePath(QStringLiteral("brand020")), "BRAND_020", &error);
    QVERIFY2(!program.isEmpty(), qPrintable(error));
    QVERIFY2(DemoConfig::storeDevices(m_fixedConfig, program, &error), qPrintable(error));
    ClientDatabases databases(settingsFolderOf(QStringLiteral("BRAND_020")));
    const qlonglong recorder = databases.number(QStringLiteral("base.db"),
                                                QStringLiteral("SELECT ID FROM TDevice WHERE Port = ?"),
                                                {m_devsim.devicePort(QStringLiteral("nvr16"))});
    const qlonglong dvr = databases.number(QStringLiteral("base.db"),
                                           QStringLiteral("SELECT ID FROM TDevice WHERE Port = ?"),
                                           {m_devsim.devicePort(QStringLiteral("dvr4"))});
    QVERIFY(recorder > 0 && dvr > 0);

    QVERIFY(startClient(program));
    QVERIFY(m_driver.typeRegistration(password));
    QVERIFY(m_driver.typeLogin(password));
    WAIT_VERIFY(!m_driver.findWindow("1920x10").isEmpty(), 60000);
    m_mainWindow = m_driver.findWindow("1920x10");

    // Device management has the custom tab.
    QVERIFY(mainWindowFocused());
    QVERIFY(m_driver.key(QStringLiteral("F8")));
    WAIT_VERIFY(rightmostText(screen(), pageTabLabels, 120) > fourthTabLabelLeft,
                             30000);
    QVERIFY(click(customTab));
    WAIT_COMPARE(textBands(screen(), customSourceTreeArea).size(), 1, 30000);

    // "Lobby" below the custom-group root: the name dialog refuses an empty
    // name with a tip at its field and stays.
    QVERIFY(click(customRoot));
    QVERIFY(click(newGroupButton));
    const QString dialog = m_driver.waitForFocus(nameDialog);
    QVERIFY(!dialog.isEmpty());
    const QStringList shown = m_driver.clientWindows();
    QVERIFY(m_driver.key(QStringLiteral("Return")));
    WAIT_VERIFY(!m_screen.newWindow(shown).isEmpty(), 30000);
    screen(QStringLiteral("name-dialog-empty"));
    QVERIFY(m_driver.clientWindows().contains(dialog));
    QVERIFY(m_driver.type(QStringLiteral("Lobby")));
    QVERIFY(m_driver.key(QStringLiteral("Return")));
    QVERIFY(m_driver.waitGone(dialog));
    qlonglong lobby = -1;
    WAIT_VERIFY((lobby = databases.number(QStringLiteral("base.db"),
                                                       QStringLiteral("SELECT ID FROM TGroup WHERE Name = 'Lobby' "
                                                                      "AND GroupType = 2")))
                                 > 0,
                             30000);

    // Left tree: the root, then the recorder and the DVR opened; the DVR's
    // first channel and the recorder's first two checked; copied into Lobby
    // with one group per device (checked at start).
    QVERIFY(click(sourceRootArrow));
    WAIT_COMPARE(textBands(screen(), customSourceTreeArea).size(), 5, 30000);
    // (An arrow clicked while the tree still animates the last opening is lost.)
    QVERIFY(click(sourceRecorderArrow));
    WAIT_COMPARE(textBands(screen(), customSourceTreeArea).size(), 21, 30000);
    QVERIFY(click(sourceDvrArrow));
    WAIT_COMPARE(textBands(screen(), customSourceTreeArea).size(), 25, 30000);
    QVERIFY(click(dvrFirstChannelBox));
    QVERIFY(click(recorderFirstChannelBox));
    QVERIFY(click(recorderSecondChannelBox));
    QVERIFY(click(customFirstGroup));
    const QStringList beforeCopy = m_driver.clientWindows();
    QVERIFY(click(copyButton));
    // The notice that channels were added.
    WAIT_VERIFY(!m_driver.findWindow(notice).isEmpty() && !beforeCopy.contains(m_driver.findWindow(notice)),
                             30000);
    screen(QStringLiteral("custom-tab-copied"));

    // Stored: a custom sub-group per device below Lobby, the copies in them,
    // every account's rights and the alarm defaults of each copy.
    const QString subGroup = QStringLiteral("SELECT ID FROM TGroup WHERE parentID = ? AND GroupType = 2 AND Name = ?");
    qlonglong recorderGroup = -1;
    qlonglong dvrGroup = -1;
    WAIT_VERIFY(
        (recorderGroup = databases.number(QStringLiteral("base.db"), subGroup, {lobby, QStringLiteral("Warehouse NVR")}))
                > 0
            && (dvrGroup = databases.number(QStringLiteral("base.db"), subGroup,
                                            {lobby, QStringLiteral("Front Office DVR")}))
                   > 0,
        30000);
    const QString copiesOf = QStringLiteral("SELECT ID FROM TGroupChannel WHERE GroupID = ? AND DeviceID = ? ORDER BY NO");
    QList<QVariant> recorderCopies;
    WAIT_COMPARE(
        (recorderCopies = databases.column(QStringLiteral("base.db"), copiesOf, {recorderGroup, recorder})).size(), 2,
        30000);
    QCOMPARE(databases
                 .column(QStringLiteral("base.db"),
                         QStringLiteral("SELECT group_concat(NO) FROM (SELECT NO FROM TGroupChannel "
                                        "WHERE GroupID = ? ORDER BY NO)"),
                         {recorderGroup})
                 .value(0)
                 .toString(),
             QStringLiteral("0,1"));
    const QList<QVariant> dvrCopies = databases.column(QStringLiteral("base.db"), copiesOf, {dvrGroup, dvr});
    QCOMPARE(dvrCopies.size(), 1);
    QCOMPARE(databases.number(QStringLiteral("base.db"),
                              QStringLiteral("SELECT NO FROM TGroupChannel WHERE ID = ?"), {dvrCopies.first()}),
             0LL);
    const qlonglong accounts =
        databases.number(QStringLiteral("base.db"), QStringLiteral("SELECT count(*) FROM TUser"));
    QVERIFY(accounts > 0);
    const QList<QVariant> copies = recorderCopies + dvrCopies;
    for (const QVariant &copy : copies) {
        WAIT_COMPARE(
            databases.number(QStringLiteral("base.db"),
                             QStringLiteral("SELECT count(DISTINCT UserID) FROM TChannelRight WHERE GroupChannelID = ?"),
                             {copy}),
            accounts, 30000);
        WAIT_VERIFY(
            databases.number(QStringLiteral("Alarm.db"),
                             QStringLiteral("SELECT count(*) FROM TChannelAlarmConfig WHERE ChannelID = ?"), {copy})
                > 0,
            30000);
    }
    // The DVR's copy was made last: its id is above the recorder's copies, so
    // that placed after them it is in the order the tree loads channels in.
    QVERIFY(dvrCopies.first().toLongLong() > recorderCopies.last().toLongLong());

    // The live page's tree shows the custom groups: opened down to the
    // copies (rows: Devices, Custom Groups, Lobby, Front Office DVR, its
    // copy, Warehouse NVR, its two copies).
    // The live page (F3) with its tree opened down to Lobby's two sub-groups.
    auto openLobby = [&] {
        QVERIFY(m_driver.key(QStringLiteral("F3")));
        WAIT_COMPARE(liveTreeRows(), 2, 30000);
        QVERIFY(click(liveArrow(1, 0)));
        WAIT_COMPARE(liveTreeRows(), 3, 30000);
        QVERIFY(click(liveArrow(2, 1)));
        WAIT_COMPARE(liveTreeRows(), 5, 30000);
    };
    openLobby();
    if (QTest::currentTestFailed())
        return;
    QVERIFY(click(liveArrow(4, 2)));
    WAIT_COMPARE(liveTreeRows(), 7, 30000);
    QVERIFY(click(liveArrow(3, 2)));
    WAIT_COMPARE(liveTreeRows(), 8, 30000);
    const QRect customRows(liveTreeArea.left(), liveFirstRow - liveRowHeight / 2, liveTreeArea.width(),
                           8 * liveRowHeight);
    auto customTree = [&] {
        return screen().copy(customRows);
    };
    QVERIFY(click(liveLabel(0, 0)));
    QVERIFY(restPointer());
    const QImage opened = customTree();
    const QRect dvrCopyRow(0, liveRowHeight * 4, customRows.width(), liveRowHeight);
    const QRect lastRow(0, liveRowHeight * 7, customRows.width(), liveRowHeight);

    // Onto a channel of a device (the first device opened: its channel is
    // the third row), the copy is refused: nothing moves.
    QVERIFY(click(liveArrow(0, 0)));
    WAIT_COMPARE(liveTreeRows(), 12, 30000);
    QVERIFY(click(liveArrow(1, 1)));
    WAIT_COMPARE(liveTreeRows(), 13, 30000);
    QVERIFY(drag(liveLabel(9, 3), liveLabel(2, 2)));
    QVERIFY(click(liveArrow(0, 0)));
    QVERIFY(click(liveLabel(0, 0)));
    QVERIFY(restPointer());
    WAIT_VERIFY(customTree() == opened, 30000);
    QCOMPARE(databases.number(QStringLiteral("base.db"), QStringLiteral("SELECT GroupID FROM TGroupChannel WHERE ID = ?"),
                              {dvrCopies.first()}),
             dvrGroup);

    // Onto the recorder's second copy: the DVR's copy moves into the
    // recorder's sub-group, after it.
    QVERIFY(drag(liveLabel(4, 3), liveLabel(7, 3)));
    WAIT_COMPARE(databases.number(QStringLiteral("base.db"),
                                               QStringLiteral("SELECT GroupID FROM TGroupChannel WHERE ID = ?"),
                                               {dvrCopies.first()}),
                              recorderGroup, 30000);
    QVERIFY(click(liveLabel(0, 0)));
    QVERIFY(restPointer());
    QImage moved;
    WAIT_VERIFY((moved = customTree()).copy(lastRow) == opened.copy(dvrCopyRow), 30000);
    screen(QStringLiteral("live-custom-moved"));

    // After a restart the groups, the copies and their order come back.
    QVERIFY(stopClient());
    QVERIFY(startClient(program));
    QVERIFY(m_driver.typeLogin(password));
    WAIT_VERIFY(!m_driver.findWindow("1920x10").isEmpty(), 60000);
    m_mainWindow = m_driver.findWindow("1920x10");
    QVERIFY(mainWindowFocused());
    openLobby();
    if (QTest::currentTestFailed())
        return;
    QVERIFY(click(liveArrow(4, 2)));
    WAIT_COMPARE(liveTreeRows(), 8, 30000);
    QVERIFY(click(liveLabel(0, 0)));
    QVERIFY(restPointer());
    // Equal once the devices are back online (their icons).
    WAIT_VERIFY(customTree() == moved, 60000);
    screen(QStringLiteral("live-custom-restarted"));
    QVERIFY(stopClient());
}

QTEST_GUILESS_MAIN(tst_DeviceGroupsClient)
#include "tst_devicegroupsclient.moc"
