// The real client's screen lock, driven as an operator drives it on the demo
// devices: with the device management page dragged out into a window of its
// own, the lock action of the title bar locks both windows (the page window
// shows only the lock picture), a wrong password shows its tip and leaves
// them locked, the right one unlocks both; the system log holds the lock and
// the unlock entries of the administrator. What the screen shows is read from
// grabs of the display, what is stored from the client's "Alarm.db".
#include "support/clientdatabases.h"
#include "support/clientdriver.h"
#include "support/clientscreen.h"
#include "support/democonfig.h"
#include "support/demoinstall.h"
#include "support/devsimprocess.h"
#include "support/privatexdisplay.h"
#include "support/testtimescale.h"
#include "support/textbands.h"

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Places on the maximised 1920 x 1080 main window: the device management
// tab (the first page tab after home), the title bar's user menu, the lock
// panel's password field in the header, the header itself.
const QPoint deviceManagementTab(284, 29);
const QPoint userMenuButton(1796, 14);
const QPoint unlockPassword(967, 29);
const QRect mainHeader(0, 0, 1920, 58);
// A page window's header, from its top left corner.
const QRect floatingHeader(0, 0, 800, 58);
const QByteArray floatingWindow("800x600");

const QString password = QStringLiteral("Locks#2026");
const QString wrongPassword = QStringLiteral("Locks#2025");

// The system log kinds of a lock and an unlock.
constexpr int lockEntry = 3;
constexpr int unlockEntry = 4;

// One value of the client's "Alarm.db" (empty on failure).
QString alarmDbValue(const QString &sql)
{
    return ClientDatabases().printed(QStringLiteral("Alarm.db"), sql);
}

int systemEntries(int kind)
{
    const QString n = alarmDbValue(QStringLiteral("SELECT count(*) FROM TSystemLog WHERE LogType = %1;").arg(kind));
    return n.isEmpty() ? -1 : n.toInt();
}

// How wide the light content of a header is, from its leftmost to its
// rightmost light pixel; 0 when it has none.
int lightSpan(const QImage &image, const QRect &area)
{
    int left = INT_MAX;
    int right = -1;
    for (const TextBand &band : textBands(image, area, 110)) {
        left = qMin(left, band.left);
        right = qMax(right, band.right);
    }
    return right < 0 ? 0 : right - left + 1;
}

} // namespace

class tst_ScreenLockClient : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void lockCoversThePageWindowAndUnlocksWithTheMainWindow();

private:
    bool click(const QPoint &at) const { return m_screen.click(at); }
    bool restPointer() const { return m_screen.moveTo(QPoint(1000, 1060)); }
    // A drag with the button held, in steps, resting on the target before
    // letting go as a hand does.
    bool drag(const QPoint &from, const QPoint &to) const { return m_screen.drag(from, to); }
    // A grab of the whole screen (saved when ZELVO_E2E_SHOTS names a folder
    // and a name is given).
    QImage screen(const QString &shotName = QString()) const { return m_screen.grab(shotName); }
    QPoint windowPosition(const QString &id) const { return m_screen.windowPosition(id); }

    QTemporaryDir m_dir;
    PrivateXDisplay m_x;
    ClientDriver m_driver{m_x};
    ClientScreen m_screen{m_driver, m_x, m_dir.path()};
    DevsimProcess m_devsim;
    QProcess m_client;
};

void tst_ScreenLockClient::initTestCase()
{
    if (!ClientDriver::toolsAvailable())
        QSKIP("needs Xvfb and xdotool");
    if (QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty())
        QSKIP("needs ImageMagick's import and sqlite3");
    QVERIFY(m_dir.isValid());
    QString error;
    QVERIFY2(DemoConfig::startSmallDemo(m_devsim, m_dir.filePath(QStringLiteral("demo.json")), &error), qPrintable(error));
    QVERIFY(m_x.start(QSize(1920, 1080)));
}

void tst_ScreenLockClient::cleanupTestCase()
{
    ClientDriver::stop(m_client);
    m_x.stop();
}

void tst_ScreenLockClient::cleanup()
{
    m_screen.grabOnFailure();
}

void tst_ScreenLockClient::lockCoversThePageWindowAndUnlocksWithTheMainWindow()
{
    QVERIFY(m_driver.start(m_client));
    QVERIFY(m_driver.typeRegistration(password));
    QVERIFY(m_driver.typeLogin(password));
    WAIT_VERIFY(!m_driver.findWindow("1920x10").isEmpty(), 60000);
    const QString mainWindow = m_driver.findWindow("1920x10");

    // Device management (F8) dragged out into a page window of its own.
    QVERIFY(!m_driver.waitForFocus("1920x10").isEmpty());
    QVERIFY(m_driver.key(QStringLiteral("F8")));
    const QString floating = m_screen.dragOut(deviceManagementTab, QPoint(1200, 600), floatingWindow);
    QVERIFY(!floating.isEmpty());
    const QPoint at = windowPosition(floating);
    QVERIFY(at.x() >= 0);
    const QRect pageHeader = floatingHeader.translated(at);
    QVERIFY(restPointer());
    // Title bars reach from the brand at the left to the clock at the right
    // (a busy machine paints the new page window a moment after it shows).
    QImage unlocked;
    WAIT_VERIFY(lightSpan(unlocked = screen(QStringLiteral("lock-a-unlocked")), pageHeader) > 600, 30000);
    QVERIFY(lightSpan(unlocked, mainHeader) > 1600);

    // The lock (the first entry of the title bar's user menu): the main window's header shows the
    // picture, label, field and button of the lock panel in its middle, the
    // page window's only the picture.
    QVERIFY(m_driver.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), mainWindow}));
    QVERIFY(!m_driver.waitForFocus("1920x10").isEmpty());
    const int locksBefore = systemEntries(lockEntry);
    QVERIFY(locksBefore >= 0);
    const QStringList shown = m_driver.clientWindows();
    QVERIFY(click(userMenuButton));
    WAIT_VERIFY(m_driver.clientWindows().size() > shown.size(), 30000);
    QVERIFY(m_driver.key(QStringLiteral("Down")));
    QVERIFY(m_driver.key(QStringLiteral("Return")));
    WAIT_COMPARE(systemEntries(lockEntry), locksBefore + 1, 30000);
    QVERIFY(m_driver.xdotool({QStringLiteral("windowraise"), floating}));
    QImage locked;
    auto lockedLook = [&] {
        locked = screen();
        const int pageSpan = lightSpan(locked, pageHeader);
        const int mainSpan = lightSpan(locked, mainHeader);
        return pageSpan > 0 && pageSpan < 40 && mainSpan > 200 && mainSpan < 600;
    };
    WAIT_VERIFY(lockedLook(), 30000);
    screen(QStringLiteral("lock-b-locked"));

    // A wrong password: the tip shows, both windows stay locked, no unlock
    // entry.
    const int unlocksBefore = systemEntries(unlockEntry);
    QVERIFY(unlocksBefore >= 0);
    QVERIFY(click(unlockPassword));
    QVERIFY(m_driver.type(wrongPassword));
    const QStringList beforeTip = m_driver.clientWindows();
    QVERIFY(m_driver.key(QStringLiteral("Return")));
    QString tip;
    auto newWindow = [&] {
        for (const QString &id : m_driver.clientWindows()) {
            if (!beforeTip.contains(id))
                return id;
        }
        return QString();
    };
    WAIT_VERIFY(!(tip = newWindow()).isEmpty(), 30000);
    screen(QStringLiteral("lock-c-wrong-password"));
    QVERIFY(lockedLook());
    QCOMPARE(systemEntries(unlockEntry), unlocksBefore);

    // The right password (the field keeps the wrong text: emptied first)
    // unlocks the main window and with it the page window.
    QVERIFY(click(unlockPassword));
    QVERIFY(m_driver.key(QStringLiteral("ctrl+a")));
    QVERIFY(m_driver.type(password));
    QVERIFY(m_driver.key(QStringLiteral("Return")));
    WAIT_COMPARE(systemEntries(unlockEntry), unlocksBefore + 1, 30000);
    QVERIFY(restPointer());
    QVERIFY(m_driver.xdotool({QStringLiteral("windowraise"), floating}));
    WAIT_VERIFY(lightSpan(screen(), pageHeader) > 600 && lightSpan(screen(), mainHeader) > 1600, 30000);
    screen(QStringLiteral("lock-d-unlocked-again"));

    // Both entries are the administrator's.
    const QString adminId = alarmDbValue(QStringLiteral("SELECT UserID FROM TSystemLog WHERE LogType = 1 LIMIT 1;"));
    QVERIFY(!adminId.isEmpty());
    QCOMPARE(alarmDbValue(QStringLiteral("SELECT group_concat(UserID) FROM TSystemLog WHERE LogType IN (3, 4);")),
             adminId + QLatin1Char(',') + adminId);

    m_client.terminate();
    QVERIFY(m_client.waitForFinished(TestTimeScale::ms(40000)));
}

QTEST_GUILESS_MAIN(tst_ScreenLockClient)
#include "tst_screenlockclient.moc"
