// The real client's account page on the demo devices, driven as an operator
// drives it: the administrator adds "op1" with live view on the recorder's
// first four channels only; switching to op1 while a channel plays asks
// first; op1 sees only his own row with add and delete disabled, is refused
// the recorder's fifth channel and plays its third, and needs his current
// password to edit himself; back as administrator, deleting with nothing
// checked is refused, and the delete button of op1's row in the table sorted
// by name deletes op1 with his rights and log rows. In a build of the brand
// that offers Copy, op1's rights are copied to two accounts. What the screen
// shows is read from grabs of the display; what is stored, from the
// client's databases; what plays, from devsim.
#include "core/languagetable.h"
#include "storage/configitem.h"
#include "storage/localconfig.h"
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
#include "support/textbands.h"
#include "support/testtimescale.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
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
const QPoint homeTab(225, 29);
const QPoint userMenuButton(1796, 14);
const QPoint accountTile(831, 646);
// The account page: its add and delete buttons, the header of the name
// column, and per row (from the first, rows rowHeight apart) the edit and
// delete buttons and the row's name cell.
const QPoint addButton(1828, 80);
const QPoint deleteButton(1883, 80);
const QPoint nameHeader(166, 115);
constexpr int firstRowY = 144;
constexpr int rowHeight = 31;
constexpr int editButtonX = 364;
constexpr int deleteButtonX = 386;
constexpr int checkBoxX = 437;
// Where a row's check box (row 0 the header) would be.
inline QRect checkBoxArea(int row)
{
    return QRect(checkBoxX - 9, (row == 0 ? 115 : firstRowY + rowHeight * (row - 1)) - 9, 18, 18);
}
// The buttons' green faces, beside their icons.
const QPoint addButtonFace(1811, 80);
const QPoint deleteButtonFace(1866, 80);
// With four columns the last one, stretched, holds the row buttons: the
// edit button of the account's own row.
const QPoint ownEditButton(1104, firstRowY);
// The row numbers, names and types of the table's rows.
const QRect accountRowsArea(26, 130, 300, 900);
// The picture of the live grid's first cell, inside its frame.
const QRect firstCellPicture(403, 65, 751, 441);
// The account dialog (add, or edit of another account), from its top left
// corner: its OK, Copy and Log box, and in the rights tree the rows (the
// root first, 24 pixels apart) with the branch arrow and the check box of a
// device and the check box of a channel.
const QByteArray accountDialog("560x");
const QPoint accountDialogOk(500, 625);
const QPoint accountDialogCopy(282, 625);
const QPoint accountDialogLogBox(199, 283);
inline QPoint rightsRow(int row)
{
    return QPoint(0, 401 + 24 * row);
}
inline QPoint rightsArrow(int row)
{
    return QPoint(210, 0) + rightsRow(row);
}
inline QPoint rightsDeviceBox(int row)
{
    return QPoint(229, 0) + rightsRow(row);
}
inline QPoint rightsChannelBox(int row)
{
    // The last row shows only in part.
    return QPoint(249, row == 8 ? -2 : 0) + rightsRow(row);
}
// Editing oneself shows the current password's row too: its field, and the
// OK button lower down.
const QByteArray editDialog("560x6");
const QPoint editDialogCurrentPassword(345, 112);
const QPoint editDialogOk(500, 637);
// The copy dialog, from its top left corner: the first row's box, the rows'
// height, the Save button.
const QPoint copyFirstBox(22, 55);
constexpr int copyRowHeight = 31;
const QPoint copySave(235, 251);
// The confirm box and its Yes button, from its top left corner; a notice.
const QByteArray confirmBox("330x150");
const QPoint confirmYes(198, 122);
const QByteArray noticeWindow("220x165");

// Whether a ticked check box (filled green) lies under the point.
bool checkedAt(const QImage &image, const QPoint &at)
{
    int green = 0;
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            const QColor c = image.pixelColor(at + QPoint(dx, dy));
            if (c.green() > c.red() + 40 && c.green() > c.blue() + 20)
                ++green;
        }
    }
    return green >= 10;
}
// Whether the area shows red (a tip's text, a failure notice's title).
bool redTipIn(const QImage &image, const QRect &area)
{
    return pixelsOf(image, area, [](const QColor &c) { return c.red() > 170 && c.green() < 110 && c.blue() < 110; })
           > 20;
}

const QString adminPassword = QStringLiteral("Accounts#2026");
const QString operatorName = QStringLiteral("op1");
const QString operatorPassword = QStringLiteral("Op1#first");
const QString operatorNewPassword = QStringLiteral("Op1#second");
// Added before op1: in the table's own order they come before him, sorted
// by name one comes before and one after him, so that his row moves in
// either direction of the sort.
const QString firstOther = QStringLiteral("zulu");
const QString secondOther = QStringLiteral("alpha");

} // namespace

class tst_AccountsClient : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void administratorAddsAnOperator();
    void switchToTheOperatorWhileVideoPlays();
    void operatorPageAndChannels();
    void operatorEditsHimself();
    void administratorDeletesTheOperator();
    void copyRightsInABrandBuild();

private:
    bool click(const QPoint &at) const { return m_screen.click(at); }
    bool doubleClick(const QPoint &at) const { return m_screen.doubleClick(at); }
    bool restPointer() const { return m_screen.moveTo(QPoint(1000, 1060)); }
    QImage screen(const QString &shotName = QString()) const { return m_screen.grab(shotName); }
    QPoint windowPosition(const QString &id) const { return m_screen.windowPosition(id); }
    // A client window that was not among known.
    QString newWindow(const QStringList &known) const { return m_screen.newWindow(known); }
    // The switch-user dialog (the title bar's menu) with the name and password typed; when
    // confirm, the question of playing video comes and is answered Yes.
    bool switchTo(const QString &name, const QString &password, bool confirm);
    bool openAccountPage() const;
    // Without a window manager a closed dialog hands the keyboard focus to
    // no one: the main window takes it back before hot keys are typed.
    bool focusMainWindow() const
    {
        return m_driver.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), m_mainWindow})
            && !m_driver.waitForFocus("1920x10").isEmpty();
    }
    // The add button's dialog: name, password and its confirmation; with
    // recorderFirstFourOnly, without the log right and with live view only
    // on the recorder's first four channels. True once the dialog closed.
    bool addAccount(const QString &name, const QString &password, bool recorderFirstFourOnly);
    // On a new home: the administrator registered and logged in, the account
    // page opened and the two others and op1 added (steps checked, a failed
    // one ends the test function).
    void registerAndAddTheAccounts();
    int accountRows() const { return textBands(screen(), accountRowsArea).size(); }
    qlonglong userId(const QString &name) const
    {
        return m_db.number(QStringLiteral("base.db"), QStringLiteral("SELECT ID FROM TUser WHERE Name = ?"), {name});
    }

    // "device:channel" of every channel the account may watch live.
    QStringList liveChannelsOf(qlonglong id) const
    {
        QStringList channels;
        const QList<QVariant> rows = m_db.column(
            QStringLiteral("base.db"),
            QStringLiteral("SELECT c.DeviceID || ':' || c.NO FROM TChannelRight r JOIN TGroupChannel c ON "
                           "c.ID = r.GroupChannelID WHERE r.UserID = ? AND r.LiveView <> 0 ORDER BY c.DeviceID, c.NO"),
            {id});
        for (const QVariant &row : rows)
            channels << row.toString();
        return channels;
    }

    QTemporaryDir m_dir;
    PrivateXDisplay m_x;
    ClientDriver m_driver{m_x};
    ClientScreen m_screen{m_driver, m_x, m_dir.path()};
    DevsimProcess m_devsim;
    QProcess m_client;
    ClientDatabases m_db;
    QString m_mainWindow;
    qlonglong m_recorderId = -1;
    qlonglong m_operatorId = -1;
};

void tst_AccountsClient::initTestCase()
{
    if (!ClientDriver::toolsAvailable())
        QSKIP("needs Xvfb and xdotool");
    if (QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty())
        QSKIP("needs ImageMagick's import");
    QVERIFY(m_dir.isValid());
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    registerSqlCipherDriver();
    QString error;
    QVERIFY2(DemoConfig::startSmallDemo(m_devsim, m_dir.filePath(QStringLiteral("demo.json")), &error), qPrintable(error));
    m_recorderId = m_db.number(QStringLiteral("base.db"), QStringLiteral("SELECT ID FROM TDevice WHERE Port = ?"),
                               {m_devsim.devicePort(QStringLiteral("nvr16"))});
    QVERIFY(m_recorderId > 0);
    QVERIFY(m_x.start(QSize(1920, 1080)));
}

void tst_AccountsClient::cleanupTestCase()
{
    ClientDriver::stop(m_client);
    m_x.stop();
}

void tst_AccountsClient::cleanup()
{
    m_screen.grabOnFailure();
}

bool tst_AccountsClient::openAccountPage() const
{
    return click(homeTab) && click(accountTile);
}

bool tst_AccountsClient::switchTo(const QString &name, const QString &password, bool confirm)
{
    // The title bar's user menu: lock, then switch user.
    const QStringList shown = m_driver.clientWindows();
    if (!focusMainWindow() || !click(userMenuButton))
        return false;
    if (!QTest::qWaitFor([&] { return !newWindow(shown).isEmpty(); }, TestTimeScale::ms(30000)))
        return false;
    if (!m_driver.key(QStringLiteral("Down")) || !m_driver.key(QStringLiteral("Down"))
        || !m_driver.key(QStringLiteral("Return")))
        return false;
    const QString dialog = m_driver.waitForFocus(ClientDriver::loginDialog);
    if (dialog.isEmpty())
        return false;
    if (!m_driver.typeAccount(name, password))
        return false;
    if (confirm) {
        QString question;
        if (!QTest::qWaitFor([&] { return !(question = m_driver.findWindow(confirmBox)).isEmpty(); },
                             TestTimeScale::ms(30000)))
            return false;
        screen(QStringLiteral("acc-switch-question"));
        if (!click(windowPosition(question) + confirmYes) || !m_driver.waitGone(question))
            return false;
    }
    return m_driver.waitGone(dialog);
}

bool tst_AccountsClient::addAccount(const QString &name, const QString &password, bool recorderFirstFourOnly)
{
    if (!click(addButton))
        return false;
    const QString dialog = m_driver.waitForFocus(accountDialog);
    if (dialog.isEmpty())
        return false;
    const QPoint at = windowPosition(dialog);
    // The name field holds the focus; the strength bar takes none.
    bool ok = m_driver.type(name);
    ok = m_driver.key(QStringLiteral("Tab")) && m_driver.type(password) && ok;
    ok = m_driver.key(QStringLiteral("Tab")) && m_driver.type(password) && ok;
    if (!ok)
        return false;
    if (recorderFirstFourOnly) {
        // Without the log right.
        if (!click(at + accountDialogLogBox)
            || !QTest::qWaitFor([&] { return !checkedAt(screen(), at + accountDialogLogBox); }, TestTimeScale::ms(30000)))
            return false;
        // Live view is the right shown first. The first three devices closed
        // (each closing moves the next device up a row), so that the
        // recorder's first four channels show; every device's box cleared,
        // then the four channels' boxes ticked.
        for (int device = 0; device < 3; ++device) {
            if (!click(at + rightsArrow(device + 1)))
                return false;
            if (!QTest::qWaitFor([&] { return checkedAt(screen(), at + rightsDeviceBox(device + 2)); },
                                 TestTimeScale::ms(30000)))
                return false;
        }
        for (int device = 1; device <= 4; ++device) {
            if (!click(at + rightsDeviceBox(device)))
                return false;
        }
        if (!QTest::qWaitFor(
                [&] {
                    const QImage now = screen();
                    for (int row = 1; row <= 8; ++row) {
                        if (checkedAt(now, at + (row <= 4 ? rightsDeviceBox(row) : rightsChannelBox(row))))
                            return false;
                    }
                    return true;
                },
                TestTimeScale::ms(30000)))
            return false;
        for (int row = 5; row <= 8; ++row) {
            if (!click(at + rightsChannelBox(row)))
                return false;
        }
        if (!QTest::qWaitFor(
                [&] {
                    const QImage now = screen();
                    for (int row = 5; row <= 8; ++row) {
                        if (!checkedAt(now, at + rightsChannelBox(row)))
                            return false;
                    }
                    return true;
                },
                TestTimeScale::ms(30000)))
            return false;
        screen(QStringLiteral("acc-b-op1-rights"));
    }
    return click(at + accountDialogOk) && m_driver.waitGone(dialog);
}

void tst_AccountsClient::registerAndAddTheAccounts()
{
    QVERIFY(m_driver.typeRegistration(adminPassword));
    QVERIFY(m_driver.typeLogin(adminPassword));
    WAIT_VERIFY(!m_driver.findWindow("1920x10").isEmpty(), 60000);
    m_mainWindow = m_driver.findWindow("1920x10");
    QVERIFY(openAccountPage());
    QVERIFY(restPointer());
    WAIT_COMPARE(accountRows(), 1, 30000);

    // Two accounts with every right, then op1.
    QVERIFY(addAccount(firstOther, firstOther + QStringLiteral("#2026"), false));
    QVERIFY(addAccount(secondOther, secondOther + QStringLiteral("#2026"), false));
    QVERIFY(addAccount(operatorName, operatorPassword, true));
    QVERIFY(restPointer());
    WAIT_COMPARE(accountRows(), 4, 30000);
}

void tst_AccountsClient::administratorAddsAnOperator()
{
    QVERIFY(m_driver.start(m_client));
    registerAndAddTheAccounts();
    if (QTest::currentTestFailed())
        return;
    const QImage page = screen(QStringLiteral("acc-c-four-accounts"));
    QVERIFY(!textBands(page, checkBoxArea(0), 90).isEmpty());
    QVERIFY(checkedAt(page, addButtonFace));
    QVERIFY(checkedAt(page, deleteButtonFace));

    // Stored: op1 an ordinary account with a row of rights per channel,
    // live view on the recorder's channels 1 to 4 alone, every other right
    // on every channel.
    m_operatorId = userId(operatorName);
    QVERIFY(m_operatorId > 0);
    QCOMPARE(m_db.number(QStringLiteral("base.db"), QStringLiteral("SELECT Type FROM TUser WHERE ID = ?"), {m_operatorId}),
             1LL);
    const qlonglong channels = m_db.number(QStringLiteral("base.db"), QStringLiteral("SELECT count(*) FROM TGroupChannel"));
    QVERIFY(channels > 4);
    WAIT_COMPARE(m_db.number(QStringLiteral("base.db"), QStringLiteral("SELECT count(*) FROM TChannelRight WHERE UserID = ?"),
                             {m_operatorId}),
                 channels, 30000);
    const QStringList liveChannels = liveChannelsOf(m_operatorId);
    const QString recorder = QString::number(m_recorderId);
    QCOMPARE(liveChannels, (QStringList{recorder + ":0", recorder + ":1", recorder + ":2", recorder + ":3"}));
    QCOMPARE(m_db.number(QStringLiteral("base.db"),
                         QStringLiteral("SELECT count(*) FROM TChannelRight WHERE UserID = ? AND PTZControl <> 0 AND "
                                        "Capture <> 0 AND Record <> 0 AND Playback <> 0 AND DownloadRecord <> 0 AND "
                                        "RemoteRecord <> 0 AND LocalPlayBack <> 0"),
                         {m_operatorId}),
             channels);
}

// The administrator plays the recorder's first channel; the switch to op1
// asks first, Yes stops the video.
void tst_AccountsClient::switchToTheOperatorWhileVideoPlays()
{
    QVERIFY(m_client.state() == QProcess::Running);
    QVERIFY(focusMainWindow());
    QVERIFY(m_driver.key(QStringLiteral("F3")));
    QVERIFY(openRecorderInLiveTree(m_screen));
    QVERIFY(doubleClick(liveLabel(recorderRow + 1, 2)));
    WAIT_COMPARE(m_devsim.mediaSessions(QStringLiteral("nvr16")), 1, 60000);
    screen(QStringLiteral("acc-d-admin-plays"));

    QVERIFY(switchTo(operatorName, operatorPassword, true));
    WAIT_COMPARE(m_devsim.mediaSessions(QStringLiteral("nvr16")), 0, 30000);
    WAIT_COMPARE(m_db.number(QStringLiteral("Alarm.db"),
                             QStringLiteral("SELECT count(*) FROM TSystemLog WHERE UserID = ? AND LogType = 1"),
                             {m_operatorId}),
                 1LL, 30000);
}

// op1 on the live page: the fifth channel is refused with a notice, the
// third plays. His account page: his row alone, four columns (no check
// boxes), add and delete disabled.
void tst_AccountsClient::operatorPageAndChannels()
{
    QVERIFY(m_client.state() == QProcess::Running);
    // The switch closed the pages: the live page opens anew, its tree closed.
    QVERIFY(focusMainWindow());
    QVERIFY(m_driver.key(QStringLiteral("F3")));
    QVERIFY(openRecorderInLiveTree(m_screen));
    QVERIFY(restPointer());
    screen(QStringLiteral("acc-e-op1-live"));
    QVERIFY(m_driver.findWindow(noticeWindow).isEmpty());
    QVERIFY(doubleClick(liveLabel(recorderRow + 5, 2)));
    QString refusal;
    WAIT_VERIFY(!(refusal = m_driver.findWindow(noticeWindow)).isEmpty(), 30000);
    // The refusal comes in the red look of a failed result.
    WAIT_VERIFY(redTipIn(screen(QStringLiteral("acc-f-op1-refused")), QRect(windowPosition(refusal), QSize(220, 165))),
                30000);
    QCOMPARE(m_devsim.mediaSessions(QStringLiteral("nvr16")), 0);
    QVERIFY(doubleClick(liveLabel(recorderRow + 3, 2)));
    WAIT_COMPARE(m_devsim.mediaSessions(QStringLiteral("nvr16")), 1, 60000);
    QVERIFY(restPointer());
    // The picture in the first cell is the recorder's third channel: its
    // block strip says so.
    const int recorderIndex = DemoConfig::deviceIndex(DemoConfig::small(160, 160), QStringLiteral("nvr16"));
    QVERIFY(recorderIndex >= 0);
    BlockStripCode code;
    WAIT_VERIFY(BlockStripReader::read(screen().copy(firstCellPicture), &code) && code.channel == 3, 30000);
    QCOMPARE(code.device, recorderIndex);
    screen(QStringLiteral("acc-g-op1-plays"));

    QVERIFY(openAccountPage());
    QVERIFY(restPointer());
    WAIT_COMPARE(accountRows(), 1, 30000);
    const QImage page = screen(QStringLiteral("acc-h-op1-page"));
    // Four columns, the last (the row buttons) stretched to the right: no
    // check box in the header or the row, and add and delete drawn disabled
    // (grey, where the administrator's are green).
    QVERIFY(textBands(page, checkBoxArea(0), 90).isEmpty());
    QVERIFY(textBands(page, checkBoxArea(1), 90).isEmpty());
    QVERIFY(!textBands(page, QRect(ownEditButton - QPoint(12, 12), QSize(24, 24))).isEmpty());
    QVERIFY(!checkedAt(page, addButtonFace));
    QVERIFY(!checkedAt(page, deleteButtonFace));
    // Add does nothing: the next dialog to open is the one of the edit button.
    const QStringList shown = m_driver.clientWindows();
    QVERIFY(click(addButton));
    QVERIFY(click(deleteButton));
    QVERIFY(click(ownEditButton));
    QString dialog;
    WAIT_VERIFY(!(dialog = newWindow(shown)).isEmpty(), 30000);
    QVERIFY(m_driver.findWindow(editDialog) == dialog);
}

// op1 edits himself: a wrong current password is refused with a tip in the
// dialog, the right one saves his new password.
void tst_AccountsClient::operatorEditsHimself()
{
    const QString dialog = m_driver.waitForFocus(editDialog);
    QVERIFY(!dialog.isEmpty());
    const QPoint at = windowPosition(dialog);
    const QRect inside(at, QSize(560, 600));
    const QString stored = m_db.column(QStringLiteral("base.db"), QStringLiteral("SELECT Password FROM TUser WHERE ID = ?"),
                                       {m_operatorId})
                               .value(0)
                               .toString();
    QVERIFY(!stored.isEmpty());
    QVERIFY(!redTipIn(screen(), inside));
    // From the name field: the current password, the new one, its confirmation.
    QVERIFY(m_driver.key(QStringLiteral("Tab")));
    QVERIFY(m_driver.type(operatorPassword + QStringLiteral("x")));
    QVERIFY(m_driver.key(QStringLiteral("Tab")));
    QVERIFY(m_driver.type(operatorNewPassword));
    QVERIFY(m_driver.key(QStringLiteral("Tab")));
    QVERIFY(m_driver.type(operatorNewPassword));
    QVERIFY(click(at + editDialogOk));
    WAIT_VERIFY(redTipIn(screen(), inside), 30000);
    screen(QStringLiteral("acc-j-op1-wrong-current"));
    QVERIFY(m_driver.clientWindows().contains(dialog));

    QVERIFY(click(at + editDialogCurrentPassword));
    QVERIFY(m_driver.key(QStringLiteral("ctrl+a")));
    QVERIFY(m_driver.type(operatorPassword));
    QVERIFY(click(at + editDialogOk));
    QVERIFY(m_driver.waitGone(dialog));
    WAIT_VERIFY(m_db.column(QStringLiteral("base.db"), QStringLiteral("SELECT Password FROM TUser WHERE ID = ?"),
                            {m_operatorId})
                        .value(0)
                        .toString()
                    != stored,
                30000);
    QCOMPARE(m_db.number(QStringLiteral("base.db"), QStringLiteral("SELECT PwdLength FROM TUser WHERE ID = ?"),
                         {m_operatorId}),
             qlonglong(operatorNewPassword.size()));
}

// Back as administrator (op1's page left the live page, whose video
// stopped: nothing to ask); deleting
// with nothing checked is refused with a notice; in the table sorted by
// name the delete button of op1's row deletes op1, his rights and his log
// rows, and one deletion entry of the administrator is written.
void tst_AccountsClient::administratorDeletesTheOperator()
{
    QVERIFY(m_client.state() == QProcess::Running);
    // op1's own entries: his login and his live channel.
    WAIT_VERIFY(m_db.number(QStringLiteral("Alarm.db"), QStringLiteral("SELECT count(*) FROM TOperationLog WHERE UserID = ?"),
                            {m_operatorId})
                    > 0,
                30000);
    QCOMPARE(m_devsim.mediaSessions(QStringLiteral("nvr16")), 0);
    QVERIFY(switchTo(QStringLiteral("admin"), adminPassword, false));
    const qlonglong adminId = userId(QStringLiteral("admin"));
    QVERIFY(adminId > 0);
    WAIT_VERIFY(m_db.number(QStringLiteral("Alarm.db"), QStringLiteral("SELECT count(*) FROM TSystemLog WHERE UserID = ?"),
                            {m_operatorId})
                    >= 2,
                30000);

    QVERIFY(openAccountPage());
    QVERIFY(restPointer());
    WAIT_COMPARE(accountRows(), 4, 30000);
    WAIT_VERIFY(m_driver.findWindow(noticeWindow).isEmpty(), 30000);
    QVERIFY(click(deleteButton));
    WAIT_VERIFY(!m_driver.findWindow(noticeWindow).isEmpty(), 30000);
    screen(QStringLiteral("acc-k-nothing-checked"));
    QVERIFY(m_driver.findWindow(confirmBox).isEmpty());
    QCOMPARE(m_db.number(QStringLiteral("base.db"), QStringLiteral("SELECT count(*) FROM TUser")), 4LL);

    // Sorted by name: the administrator's row (edit button alone) first or
    // last; op1 is the third row or the second, where the table's own order
    // has alpha or zulu.
    QVERIFY(click(nameHeader));
    QVERIFY(restPointer());
    QImage sorted;
    auto deleteButtonShown = [&](int row) {
        return !textBands(sorted, QRect(deleteButtonX - 9, firstRowY + rowHeight * row - 9, 18, 18), 90).isEmpty();
    };
    WAIT_VERIFY((sorted = screen(), !deleteButtonShown(0) || !deleteButtonShown(3)), 30000);
    screen(QStringLiteral("acc-l-sorted"));
    const int operatorRow = deleteButtonShown(0) ? 1 : 2;
    QVERIFY(click(QPoint(deleteButtonX, firstRowY + rowHeight * operatorRow)));
    QString question;
    WAIT_VERIFY(!(question = m_driver.findWindow(confirmBox)).isEmpty(), 30000);
    QVERIFY(click(windowPosition(question) + confirmYes));
    QVERIFY(m_driver.waitGone(question));
    QVERIFY(restPointer());
    WAIT_COMPARE(accountRows(), 3, 30000);
    screen(QStringLiteral("acc-m-deleted"));

    WAIT_COMPARE(userId(operatorName), -1LL, 30000);
    QCOMPARE(m_db.column(QStringLiteral("base.db"), QStringLiteral("SELECT Name FROM TUser ORDER BY Name")),
             (QList<QVariant>{QStringLiteral("admin"), secondOther, firstOther}));
    QCOMPARE(m_db.number(QStringLiteral("base.db"), QStringLiteral("SELECT count(*) FROM TChannelRight WHERE UserID = ?"),
                         {m_operatorId}),
             0LL);
    for (const QString &table : {QStringLiteral("TSystemLog"), QStringLiteral("TOperationLog"), QStringLiteral("TAlarmLog")}) {
        WAIT_COMPARE(m_db.number(QStringLiteral("Alarm.db"),
                                 QStringLiteral("SELECT count(*) FROM %1 WHERE UserID = ?").arg(table), {m_operatorId}),
                     0LL, 30000);
    }
    WAIT_COMPARE(m_db.column(QStringLiteral("Alarm.db"),
                             QStringLiteral("SELECT UserID FROM TSystemLog WHERE LogType = 7 AND Comment = ?"),
                             {LanguageTable::text(711) + QStringLiteral(": ") + operatorName}),
                 QList<QVariant>{adminId}, 30000);

    m_client.terminate();
    QVERIFY(m_client.waitForFinished(TestTimeScale::ms(40000)));
}

// The Copy button of the account dialog is offered in BRAND_003 builds: the
// administrator edits op1 (live view on the recorder's first four channels)
// and copies his rights to the two other accounts, which then hold the same
// feature and channel rights; op1's own stay as they were.
void tst_AccountsClient::copyRightsInABrandBuild()
{
    QVERIFY(ClientDriver::stop(m_client));
    QString error;
    const QString program = DemoConfig::brandProgram(m_dir.filePath(QStringLiteral("brand003")), "BRAND_003", &error);
    QVERIFY2(!program.isEmpty(), qPrintable(error));
    QVERIFY2(DemoConfig::storeDevices(m_dir.filePath(QStringLiteral("demo.json")), program, &error), qPrintable(error));
    m_db.setFolder(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                   + QStringLiteral("/BRAND_003/Zelvo Pro"));

    QVERIFY(m_driver.startProgram(m_client, program));
    registerAndAddTheAccounts();
    if (QTest::currentTestFailed())
        return;

    // op1's row is the last; his dialog's Copy button.
    QVERIFY(click(QPoint(editButtonX, firstRowY + rowHeight * 3)));
    const QString dialog = m_driver.waitForFocus(accountDialog);
    QVERIFY(!dialog.isEmpty());
    const QPoint at = windowPosition(dialog);
    screen(QStringLiteral("acc-n-brand-edit"));
    const QStringList shown = m_driver.clientWindows();
    QVERIFY(click(at + accountDialogCopy));
    QString copy;
    WAIT_VERIFY(!(copy = newWindow(shown)).isEmpty(), 30000);
    const QPoint copyAt = windowPosition(copy);
    // The two other accounts, each with its box; both ticked, saved.
    QVERIFY(click(copyAt + copyFirstBox));
    QVERIFY(click(copyAt + copyFirstBox + QPoint(0, copyRowHeight)));
    WAIT_VERIFY(checkedAt(screen(), copyAt + copyFirstBox)
                    && checkedAt(screen(), copyAt + copyFirstBox + QPoint(0, copyRowHeight)),
                30000);
    screen(QStringLiteral("acc-o-copy-dialog"));
    QVERIFY(click(copyAt + copySave));
    QVERIFY(m_driver.waitGone(copy));
    WAIT_VERIFY(!m_driver.findWindow(noticeWindow).isEmpty(), 30000);
    QVERIFY(click(at + accountDialogOk));
    QVERIFY(m_driver.waitGone(dialog));

    // Each of the three: Log right off, the others on; live view on the
    // recorder's first four channels, every other channel right everywhere.
    const QString recorder = QString::number(m_db.number(
        QStringLiteral("base.db"), QStringLiteral("SELECT ID FROM TDevice WHERE Port = ?"),
        {m_devsim.devicePort(QStringLiteral("nvr16"))}));
    const qlonglong channels = m_db.number(QStringLiteral("base.db"), QStringLiteral("SELECT count(*) FROM TGroupChannel"));
    for (const QString &name : {operatorName, firstOther, secondOther}) {
        const qlonglong id = userId(name);
        QVERIFY(id > 0);
        WAIT_COMPARE(m_db.column(QStringLiteral("base.db"),
                                 QStringLiteral("SELECT LogOP || DeviceOP || AlarmConfig || EmapOP || AIConfigOP FROM TUser "
                                                "WHERE ID = ?"),
                                 {id})
                         .value(0)
                         .toString(),
                     QStringLiteral("01111"), 30000);
        QStringList liveChannels;
        WAIT_COMPARE((liveChannels = liveChannelsOf(id)),
                     (QStringList{recorder + ":0", recorder + ":1", recorder + ":2", recorder + ":3"}), 30000);
        QCOMPARE(m_db.number(QStringLiteral("base.db"),
                             QStringLiteral("SELECT count(*) FROM TChannelRight WHERE UserID = ? AND PTZControl <> 0 AND "
                                            "Playback <> 0 AND DownloadRecord <> 0"),
                             {id}),
                 channels);
    }
    screen(QStringLiteral("acc-p-copied"));
    m_client.terminate();
    QVERIFY(m_client.waitForFinished(TestTimeScale::ms(40000)));
}

QTEST_GUILESS_MAIN(tst_AccountsClient)
#include "tst_accountsclient.moc"
