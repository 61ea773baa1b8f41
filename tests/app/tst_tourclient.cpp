// The real client on the demo devices, driven as an operator drives its
// tours: a home whose database holds a plan of two saved views (four of the
// recorder's channels in the 4-window layout, then one of the DVR's in the
// 1-window layout beside a cell whose channel was deleted), the tour settings
// page listing it beside the default plan and showing its two tasks, the
// live page touring it (each view's channels read back from the pictures'
// block strips, in order and round again), the settings page refusing to
// delete the plan while it tours, and stop all ending the tour. What the
// screen shows is read from grabs of the display; what plays, from devsim.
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
#include "support/privatexdisplay.h"
#include "support/textbands.h"
#include "support/testtimescale.h"

#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Places on the maximised 1920 x 1080 main window: the home tab and the home
// page's tile of the tour settings page.
const QPoint homeTab(225, 29);
const QPoint cruiseTile(703, 646);
// The tour settings page: the plan rows (from the first, planRowHeight
// apart) with a row's tick box and name, the delete button and the area of
// the plan names (below the select-all row).
constexpr int firstPlanRowY = 119;
constexpr int planRowHeight = 30;
constexpr int planTickX = 22;
constexpr int planNameX = 120;
const QPoint planDeleteButton(270, 1018);
const QRect planNamesArea(40, 106, 330, 880);
// A line across the tiles' pictures (the add tile has none there).
constexpr int tilePictureY = 145;
constexpr int tileLineLeft = 405;
constexpr int tileLineRight = 1895;
// The live page's bottom bar: stop all, the tour chooser and the tour button.
const QPoint stopAllButton(479, 988);
const QPoint tourChooser(633, 988);
const QPoint tourButton(785, 988);
// Where the chooser writes the chosen plan's name: light while the chooser
// is enabled, greyed while it is not.
const QRect chooserText(520, 978, 120, 20);
// The live grid: the cells of the 4-window layout and the one cell of the
// 1-window layout.
const QRect quarterCell(403, 65, 744, 442);
constexpr int quarterStepX = 750;
constexpr int quarterStepY = 447;
const QRect wholeCell(403, 65, 1494, 887);

// A notice of the client.
const QByteArray notice("220x165");

const QString password = QStringLiteral("Tours#2026");
const QString planName = QStringLiteral("Patrol");

// Demo devices by their place in the configuration (the block strip's device).
constexpr int recorderIndex = 0;
constexpr int dvrIndex = 1;
// A channel id no channel has: the channel of that cell was deleted.
constexpr qlonglong deletedChannel = 987654;

QRect quarter(int cell)
{
    return quarterCell.translated(quarterStepX * (cell % 2), quarterStepY * (cell / 2));
}

// Writes into the client's encrypted base database as the client would find
// it at its start: one statement per call, its values bound.
class BaseWriter
{
public:
    explicit BaseWriter(const QString &folder)
        : m_folder(folder)
    {
    }

    // The new row's id; -1 when the statement failed.
    qlonglong insert(const QString &sql, const QVariantList &values)
    {
        qlonglong id = -1;
        const QString name = QStringLiteral("tourclient-seed-%1").arg(++m_connections);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("SQLITECIPHER"), name);
            db.setDatabaseName(m_folder + QStringLiteral("/base.db"));
            const ConfigItem &key = LocalConfig::instance()->databaseKey;
            QSettings settings(m_folder + QStringLiteral("/zelvo pro.ini"), QSettings::IniFormat);
            db.setPassword(settings.value(key.key, key.defaultValue).toString());
            if (db.open()) {
                QSqlQuery query(db);
                query.prepare(sql);
                for (const QVariant &value : values)
                    query.addBindValue(value);
                if (query.exec())
                    id = query.lastInsertId().toLongLong();
                else
                    qWarning() << "seed failed:" << query.lastError().text();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        return id;
    }

private:
    QString m_folder;
    int m_connections = 0;
};

} // namespace

class tst_TourClient : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void settingsPageShowsTheSeededPlan();
    void liveTourShowsEachViewInTurn();
    void touringPlanIsNotDeleted();
    void stopAllEndsTheTour();

private:
    bool click(const QPoint &at) const { return m_screen.click(at); }
    // Below the live page's bottom bar, clear of its buttons' tips.
    bool restPointer() const { return m_screen.moveTo(QPoint(1700, 1030)); }
    QImage screen(const QString &shotName = QString()) const { return m_screen.grab(shotName); }
    bool focusMainWindow() const
    {
        return m_driver.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), m_mainWindow})
            && !m_driver.waitForFocus("1920x10").isEmpty();
    }
    bool openSettingsPage() const { return click(homeTab) && click(cruiseTile); }
    // Rows of plan names on the settings page (light text on the dark list).
    int planRows() const { return textBands(screen(), planNamesArea, 170, 4).size(); }
    QPoint planRow(int row, int x) const { return QPoint(x, firstPlanRowY + planRowHeight * row); }
    QRect tickBoxArea(int row) const { return QRect(planRow(row, planTickX) - QPoint(5, 5), QSize(11, 11)); }
    // A row's tick box: while not ticked its grey outline, lighter than the
    // dark list and its chosen row; ticked, green with a white mark.
    bool tickBoxShown(const QImage &image, int row) const
    {
        const QRect outline(planRow(row, planTickX) - QPoint(8, 8), QSize(17, 17));
        return pixelsOf(image, outline, [](const QColor &c) { return qGray(c.rgb()) >= 75 && qGray(c.rgb()) <= 140; }) > 16
            || tickBoxTicked(image, row);
    }
    bool tickBoxTicked(const QImage &image, int row) const
    {
        const QRect box = tickBoxArea(row);
        return pixelsOf(image, box, [](const QColor &c) { return c.green() - c.red() > 50 && c.green() - c.blue() > 30; }) > 20
            && pixelsOf(image, box, [](const QColor &c) { return qGray(c.rgb()) > 200; }) > 4;
    }
    // The tiles of the shown plan's tasks: runs of their pictures' colour
    // along a line across them (a layout picture's own lines are narrow).
    static int taskTiles(const QImage &image)
    {
        int tiles = 0;
        int lastX = -100;
        for (int x = tileLineLeft; x <= tileLineRight; ++x) {
            const QColor c = image.pixelColor(x, tilePictureY);
            if (qAbs(c.red() - 91) > 16 || qAbs(c.green() - 125) > 16 || qAbs(c.blue() - 147) > 16)
                continue;
            if (x - lastX > 30)
                ++tiles;
            lastX = x;
        }
        return tiles;
    }
    bool chooserEnabled() const { return !textBands(screen(), chooserText, 170).isEmpty(); }
    // Whether the grid shows view A: the recorder's four channels, one per
    // quarter in cell order.
    bool showsFirstView() const
    {
        const QImage image = m_lastGrab = screen();
        for (int cell = 0; cell < 4; ++cell) {
            if (BlockStripReader::shownChannel(image.copy(quarter(cell))) != qMakePair(recorderIndex, m_firstChannels.at(cell)))
                return false;
        }
        return true;
    }
    // Whether the grid shows view B: the DVR's channel in its one cell.
    bool showsSecondView() const
    {
        return BlockStripReader::shownChannel((m_lastGrab = screen()).copy(wholeCell)) == qMakePair(dvrIndex, m_secondChannel);
    }
    // The grab a view was last looked for in, saved under the name when
    // ZELVO_E2E_SHOTS names a folder (a new grab may show the next view).
    void keepLastGrab(const QString &shotName) const
    {
        const QString shots = qEnvironmentVariable("ZELVO_E2E_SHOTS");
        if (!shots.isEmpty())
            m_lastGrab.save(shots + QLatin1Char('/') + shotName + QStringLiteral(".png"));
    }

    QTemporaryDir m_dir;
    PrivateXDisplay m_x;
    ClientDriver m_driver{m_x};
    ClientScreen m_screen{m_driver, m_x, m_dir.path()};
    DevsimProcess m_devsim;
    QProcess m_client;
    QString m_mainWindow;
    mutable QImage m_lastGrab;
    qlonglong m_planId = -1;
    // Channel numbers (from 1) as the block strip names them.
    QList<int> m_firstChannels{2, 3, 5, 7};
    int m_secondChannel = 3;
};

void tst_TourClient::initTestCase()
{
    if (!ClientDriver::toolsAvailable())
        QSKIP("needs Xvfb and xdotool");
    if (QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty())
        QSKIP("needs ImageMagick's import");
    QVERIFY(m_dir.isValid());
    registerSqlCipherDriver();
    QString error;
    QVERIFY2(DemoConfig::startSmallDemo(m_devsim, m_dir.filePath(QStringLiteral("demo.json")), &error), qPrintable(error));

    // The plans as the client stores them: the default plan, then the
    // operator's plan of two views.
    const QString folder = ClientDriver::settingsFolder();
    ClientDatabases databases(folder);
    const auto deviceOf = [&](const QString &id) {
        return databases.number(QStringLiteral("base.db"), QStringLiteral("SELECT ID FROM TDevice WHERE Port = ?"),
                                {m_devsim.devicePort(id)});
    };
    const qlonglong recorder = deviceOf(QStringLiteral("nvr16"));
    const qlonglong dvr = deviceOf(QStringLiteral("dvr4"));
    QVERIFY(recorder > 0 && dvr > 0);
    const auto channelOf = [&](qlonglong device, int number) {
        return databases.number(QStringLiteral("base.db"),
                                QStringLiteral("SELECT ID FROM TGroupChannel WHERE DeviceID = ? AND NO = ?"),
                                {device, number - 1});
    };
    BaseWriter base(folder);
    QVERIFY(base.insert(QStringLiteral("INSERT INTO TCruisePlan(Name, bDefault) VALUES(?, 1)"), {QStringLiteral("Plan0")})
            > 0);
    m_planId = base.insert(QStringLiteral("INSERT INTO TCruisePlan(Name, bDefault) VALUES(?, 0)"), {planName});
    QVERIFY(m_planId > 0);
    const QString view = QStringLiteral("INSERT INTO TView(Name, ScreenIndex, CruisePlanID, Time) VALUES(?, ?, ?, 2)");
    const QString cell = QStringLiteral("INSERT INTO TViewChannel(ChID, VideoIndex, ViewChStream, ViewID) VALUES(?, ?, 1, ?)");
    const qlonglong first = base.insert(view, {QStringLiteral("Yard"), 1, m_planId});
    QVERIFY(first > 0);
    for (int i = 0; i < m_firstChannels.size(); ++i) {
        const qlonglong channel = channelOf(recorder, m_firstChannels.at(i));
        QVERIFY(channel > 0);
        QVERIFY(base.insert(cell, {channel, i, first}) > 0);
    }
    const qlonglong second = base.insert(view, {QStringLiteral("Gate"), 0, m_planId});
    QVERIFY(second > 0);
    const qlonglong channel = channelOf(dvr, m_secondChannel);
    QVERIFY(channel > 0);
    QVERIFY(base.insert(cell, {channel, 0, second}) > 0);
    QVERIFY(base.insert(cell, {deletedChannel, 1, second}) > 0);

    QVERIFY(m_x.start(QSize(1920, 1080)));
    QVERIFY(m_driver.start(m_client));
    QVERIFY(m_driver.typeRegistration(password));
    QVERIFY(m_driver.typeLogin(password));
    WAIT_VERIFY(!(m_mainWindow = m_driver.findWindow("1920x10")).isEmpty(), 60000);
}

void tst_TourClient::cleanupTestCase()
{
    ClientDriver::stop(m_client);
    m_x.stop();
}

void tst_TourClient::cleanup()
{
    m_screen.grabOnFailure();
}

// Page 8 lists the default plan, without a tick box, and the seeded plan;
// choosing the seeded plan shows its two tasks as tiles beside the add tile.
void tst_TourClient::settingsPageShowsTheSeededPlan()
{
    QVERIFY(openSettingsPage());
    QVERIFY(restPointer());
    WAIT_COMPARE(planRows(), 2, 30000);
    const QImage plans = screen(QStringLiteral("tour-a-plans"));
    QCOMPARE(tickBoxShown(plans, 0), false);
    QCOMPARE(tickBoxShown(plans, 1), true);
    QVERIFY(click(planRow(1, planNameX)));
    QVERIFY(restPointer());
    WAIT_COMPARE(taskTiles(screen()), 2, 30000);
    screen(QStringLiteral("tour-b-tasks"));
}

// The live page tours the seeded plan: the chooser is disabled, the grid
// shows the first view's four channels, then the second view's one (its
// deleted channel skipped), then the first again.
void tst_TourClient::liveTourShowsEachViewInTurn()
{
    QVERIFY(focusMainWindow());
    QVERIFY(m_driver.key(QStringLiteral("F3")));
    QVERIFY(restPointer());
    WAIT_VERIFY(chooserEnabled(), 30000);
    // The chooser lists the default plan, then the seeded one.
    const QStringList shown = m_driver.clientWindows();
    QVERIFY(click(tourChooser));
    QString list;
    WAIT_VERIFY(!(list = m_screen.newWindow(shown)).isEmpty(), 30000);
    const QRect items = m_screen.windowRect(list).adjusted(3, 4, -3, -4);
    QVERIFY(items.isValid());
    WAIT_COMPARE(textBands(screen(), items).size(), 2, 30000);
    screen(QStringLiteral("tour-c-chooser"));
    QVERIFY(m_driver.key(QStringLiteral("Down")));
    QVERIFY(m_driver.key(QStringLiteral("Return")));
    QVERIFY(m_driver.waitGone(list));

    QVERIFY(click(tourButton));
    QVERIFY(restPointer());
    WAIT_VERIFY(!chooserEnabled(), 30000);
    WAIT_VERIFY(showsFirstView(), 60000);
    keepLastGrab(QStringLiteral("tour-d-first-view"));
    WAIT_VERIFY(showsSecondView(), 60000);
    keepLastGrab(QStringLiteral("tour-e-second-view"));
    // While the second view shows, its one existing channel plays and the
    // first view's streams are closed.
    WAIT_VERIFY(m_devsim.mediaSessions(QStringLiteral("dvr4")) == 1
                    && m_devsim.mediaSessions(QStringLiteral("nvr16")) == 0,
                60000);
    WAIT_VERIFY(showsFirstView(), 60000);
    keepLastGrab(QStringLiteral("tour-f-first-view-again"));
    QVERIFY(!chooserEnabled());
}

// On page 8 during the tour, deleting the touring plan is refused with a
// notice; the plan stays, listed and stored.
void tst_TourClient::touringPlanIsNotDeleted()
{
    QVERIFY(openSettingsPage());
    QVERIFY(restPointer());
    WAIT_COMPARE(planRows(), 2, 30000);
    QVERIFY(click(planRow(1, planTickX)));
    QVERIFY(restPointer());
    WAIT_VERIFY(tickBoxTicked(screen(), 1), 30000);
    const QStringList shown = m_driver.clientWindows();
    QVERIFY(click(planDeleteButton));
    QString refusal;
    WAIT_VERIFY(!(refusal = m_driver.findWindow(notice)).isEmpty() && !shown.contains(refusal), 30000);
    screen(QStringLiteral("tour-g-refused"));
    QCOMPARE(planRows(), 2);
    ClientDatabases databases;
    QCOMPARE(databases.number(QStringLiteral("base.db"), QStringLiteral("SELECT count(*) FROM TCruisePlan WHERE ID = ?"),
                              {m_planId}),
             1LL);
    QCOMPARE(databases.number(QStringLiteral("base.db"),
                              QStringLiteral("SELECT count(*) FROM TView WHERE CruisePlanID = ?"), {m_planId}),
             2LL);
}

// Stop all on the live page ends the tour: the chooser is enabled again, the
// grid stays empty, and the plan is free to be deleted on page 8.
void tst_TourClient::stopAllEndsTheTour()
{
    QVERIFY(focusMainWindow());
    QVERIFY(m_driver.key(QStringLiteral("F3")));
    QVERIFY(restPointer());
    WAIT_VERIFY(!chooserEnabled(), 30000);
    QVERIFY(click(stopAllButton));
    QVERIFY(restPointer());
    WAIT_VERIFY(chooserEnabled(), 30000);
    WAIT_COMPARE(m_devsim.mediaSessions(QStringLiteral("nvr16")) + m_devsim.mediaSessions(QStringLiteral("dvr4")), 0,
                 30000);
    screen(QStringLiteral("tour-h-stopped"));

    // The plan's row is still ticked: delete now takes it, with its views.
    QVERIFY(openSettingsPage());
    QVERIFY(restPointer());
    WAIT_COMPARE(planRows(), 2, 30000);
    QVERIFY(tickBoxTicked(screen(), 1));
    QVERIFY(click(planDeleteButton));
    QVERIFY(restPointer());
    WAIT_COMPARE(planRows(), 1, 30000);
    ClientDatabases databases;
    WAIT_COMPARE(databases.number(QStringLiteral("base.db"),
                                  QStringLiteral("SELECT count(*) FROM TCruisePlan WHERE ID = ?"), {m_planId}),
                 0LL, 30000);
    // Its views go with it, and their cells with them.
    WAIT_COMPARE(databases.number(QStringLiteral("base.db"),
                                  QStringLiteral("SELECT count(*) FROM TView WHERE CruisePlanID = ?"), {m_planId}),
                 0LL, 30000);
    WAIT_COMPARE(databases.number(QStringLiteral("base.db"),
                                  QStringLiteral("SELECT count(*) FROM TViewChannel WHERE ViewID NOT IN "
                                                 "(SELECT ID FROM TView)")),
                 0LL, 30000);
    screen(QStringLiteral("tour-i-deleted"));
}

QTEST_GUILESS_MAIN(tst_TourClient)
#include "tst_tourclient.moc"
