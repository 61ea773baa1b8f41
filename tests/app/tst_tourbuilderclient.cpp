// The real client on the demo devices, driven as an operator builds a tour
// task on a fresh home: the tour settings page lists only the default plan,
// the add dialog refuses an empty and a taken name and takes a new one, and
// on that plan the add tile opens the view builder, where the recorder's
// device node dragged onto the 4-window screen fills a 16-window layout and a
// cell's stream is changed through its menu; Save adds the task's tile and
// stores the view with its sixteen cells. What the screen shows is read from
// grabs of the display; what is stored, from the client's database.
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "support/clientdatabases.h"
#include "support/clientdriver.h"
#include "support/clientscreen.h"
#include "support/democonfig.h"
#include "support/demoinstall.h"
#include "support/devsimprocess.h"
#include "support/pointerdrag.h"
#include "support/privatexdisplay.h"
#include "support/textbands.h"
#include "support/xtestpointer.h"

#include <QImage>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString password = QStringLiteral("Builder#2026");

// Places on the maximised 1920 x 1080 main window: the home tab and the home
// page's tile of the tour settings page.
const QPoint homeTab(225, 29);
const QPoint cruiseTile(703, 646);
// The tour settings page: the plan rows (from the first, planRowHeight
// apart) with a row's tick box and name, the add button and the area of the
// plan names (below the select-all row).
constexpr int firstPlanRowY = 119;
constexpr int planRowHeight = 30;
constexpr int planTickX = 22;
constexpr int planNameX = 120;
const QPoint planAddButton(113, 1018);
const QRect planNamesArea(40, 106, 330, 880);
// The add tile, first of the tiles, and a line across the tiles' pictures
// (the add tile has none there).
const QPoint addTile(502, 194);
constexpr int tilePictureY = 145;
constexpr int tileLineLeft = 405;
constexpr int tileLineRight = 1895;

// The name dialog, from its top left corner: the name and OK.
const QPoint nameEdit(130, 38);
const QPoint nameOk(178, 100);
// A notice of the client, at the screen's bottom right, and the line of its text.
const QByteArray notice("220x165");
const QRect noticeText(1704, 1030, 210, 30);

// The view builder, from its top left corner: its tree, the name and dwell
// time, Save, and the screen of cells.
const QRect builderTree(2, 30, 205, 700);
const QPoint builderRootArrow(14, 40);
const QPoint builderName(365, 61);
const QPoint builderDwell(764, 61);
const QPoint builderSave(992, 732);
const QRect builderScreen(220, 95, 842, 607);
// In the cell menu, from its top left corner: Main stream.
const QPoint menuMainStream(60, 81);

// Cell of a square layout on the builder's screen, inside its frame (the
// chosen cell's frame is bright).
QRect builderCell(const QPoint &builder, int side, int cell)
{
    const int width = builderScreen.width() / side;
    const int height = builderScreen.height() / side;
    return QRect(builder + builderScreen.topLeft() + QPoint(width * (cell % side), height * (cell / side)),
                 QSize(width, height))
        .adjusted(8, 8, -8, -8);
}

// The lines a cell writes, one for "Drag a channel here", two for a bound
// channel (its name above its stream); nearer than an underscore's gap, so
// a line below an underscore still counts as one.
QList<TextBand> cellLines(const QImage &image, const QRect &cell)
{
    QList<TextBand> lines;
    for (const TextBand &band : textBands(image, cell, 170, 1)) {
        if (!lines.isEmpty() && band.bottom - band.top < 3 && band.top - lines.last().bottom <= 4)
            lines.last().bottom = band.bottom;
        else
            lines.append(band);
    }
    return lines;
}

} // namespace

class tst_TourBuilderClient : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void builtTaskIsShownAndStored();

private:
    bool click(const QPoint &at) const { return m_screen.click(at); }
    // Off every button and tile, below the pages.
    bool restPointer() const { return m_screen.moveTo(QPoint(1700, 1060)); }
    QImage screen(const QString &shotName = QString()) const { return m_screen.grab(shotName); }
    // Rows of plan names on the settings page (light text on the dark list).
    int planRows() const { return textBands(screen(), planNamesArea, 170, 4).size(); }
    QPoint planRow(int row, int x) const { return QPoint(x, firstPlanRowY + planRowHeight * row); }
    // A row's tick box: its outline shows while not ticked.
    static bool tickBoxShown(const QImage &image, int row)
    {
        const QRect box(QPoint(planTickX, firstPlanRowY + planRowHeight * row) - QPoint(8, 8), QSize(17, 17));
        return pixelsOf(image, box, tickBoxOutline) > 16;
    }
    // The tick box's grey outline, lighter than the dark list and its chosen row.
    static bool tickBoxOutline(const QColor &c) { return qGray(c.rgb()) >= 75 && qGray(c.rgb()) <= 140; }
    // Whether a pixel has the colour of a tile picture's windows.
    static bool layoutCellColour(const QImage &image, int x, int y)
    {
        const QColor c = image.pixelColor(x, y);
        return qAbs(c.red() - 91) <= 16 && qAbs(c.green() - 125) <= 16 && qAbs(c.blue() - 147) <= 16;
    }
    // The tiles of the shown plan's tasks: runs of their pictures' colour
    // along a line across them (a layout picture's own lines are narrow).
    static int taskTiles(const QImage &image)
    {
        int tiles = 0;
        int lastX = -100;
        for (int x = tileLineLeft; x <= tileLineRight; ++x) {
            if (!layoutCellColour(image, x, tilePictureY))
                continue;
            if (x - lastX > 30)
                ++tiles;
            lastX = x;
        }
        return tiles;
    }
    // Windows across and down the picture of the first task tile.
    static QPair<int, int> firstTileWindows(const QImage &image)
    {
        auto runs = [&image](QPoint from, QPoint step, int count) {
            int found = 0;
            bool inRun = false;
            for (int i = 0; i < count; ++i, from += step) {
                const bool cell = layoutCellColour(image, from.x(), from.y());
                if (cell && !inRun)
                    ++found;
                inRun = cell;
            }
            return found;
        };
        int left = tileLineLeft;
        while (left <= tileLineRight && !layoutCellColour(image, left, tilePictureY))
            ++left;
        return qMakePair(runs(QPoint(left, tilePictureY), QPoint(1, 0), 160),
                         runs(QPoint(left + 4, tilePictureY - 20), QPoint(0, 1), 110));
    }
    // Cells of the builder's screen, laid out side x side, that show a bound
    // channel (two lines) and that show none (one line).
    static int cellsWithLines(const QImage &image, const QPoint &builder, int side, int lines)
    {
        int cells = 0;
        for (int cell = 0; cell < side * side; ++cell)
            cells += cellLines(image, builderCell(builder, side, cell)).size() == lines ? 1 : 0;
        return cells;
    }
    // Width of a bound cell's stream line (0 when the cell shows no channel).
    static int streamLineWidth(const QImage &image, const QRect &cell)
    {
        const QList<TextBand> lines = cellLines(image, cell);
        return lines.size() == 2 ? lines.last().width() : 0;
    }
    // Width of the text of the notice shown (0 while none).
    int noticeWidth() const
    {
        if (m_driver.findWindow(notice).isEmpty())
            return 0;
        // The refusals this test reads are written in the failure look's red,
        // darker than a light text but far above the notice's dark ground.
        const QList<TextBand> lines = textBands(screen(), noticeText, 90);
        return lines.size() == 1 ? lines.first().width() : 0;
    }

    QTemporaryDir m_dir;
    PrivateXDisplay m_x;
    ClientDriver m_driver{m_x};
    ClientScreen m_screen{m_driver, m_x, m_dir.path()};
    DevsimProcess m_devsim;
    QProcess m_client;
};

void tst_TourBuilderClient::initTestCase()
{
    if (!ClientDriver::toolsAvailable())
        QSKIP("needs Xvfb and xdotool");
    if (QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty())
        QSKIP("needs ImageMagick's import");
    QVERIFY(m_dir.isValid());
    registerSqlCipherDriver();
    QString error;
    QVERIFY2(DemoConfig::startSmallDemo(m_devsim, m_dir.filePath(QStringLiteral("demo.json")), &error), qPrintable(error));
    QVERIFY(m_x.start(QSize(1920, 1080)));
    // The XTest pointer opens the display of DISPLAY.
    qputenv("DISPLAY", m_x.display().toLatin1());
    QVERIFY(m_driver.start(m_client));
    QVERIFY(m_driver.typeRegistration(password));
    QVERIFY(m_driver.typeLogin(password));
    WAIT_VERIFY(!m_driver.findWindow("1920x10").isEmpty(), 60000);
}

void tst_TourBuilderClient::cleanupTestCase()
{
    ClientDriver::stop(m_client);
    m_x.stop();
}

void tst_TourBuilderClient::cleanup()
{
    m_screen.grabOnFailure();
}

// On a fresh home page 8 lists only the default plan, without tick box. A
// new plan's name must be given and not taken; on the new plan the add tile
// opens the view builder, where the recorder's device node dropped on the
// 4-window screen binds its sixteen channels in the 16-window layout, and a
// cell's menu switches that cell to the main stream. Save shows the task's
// tile with the 16-window picture and stores the view and its cells.
void tst_TourBuilderClient::builtTaskIsShownAndStored()
{
    QVERIFY(click(homeTab));
    QVERIFY(click(cruiseTile));
    QVERIFY(restPointer());
    WAIT_COMPARE(planRows(), 1, 30000);
    QCOMPARE(tickBoxShown(screen(QStringLiteral("tourbuilder-a-default-plan")), 0), false);
    ClientDatabases databases;
    QCOMPARE(databases.number(QStringLiteral("base.db"), QStringLiteral("SELECT count(*) FROM TCruisePlan")), 1LL);

    // The name dialog: OK refuses an empty name, then the default plan's, and
    // takes a new one.
    const QStringList beforeAdd = m_driver.clientWindows();
    QVERIFY(click(planAddButton));
    QString nameDialog;
    WAIT_VERIFY(!(nameDialog = m_screen.newWindow(beforeAdd)).isEmpty(), 30000);
    const QPoint nameAt = m_screen.windowPosition(nameDialog);
    QVERIFY(click(nameAt + nameOk));
    // "Please enter a name." is the narrower notice.
    int emptyNotice = 0;
    WAIT_VERIFY((emptyNotice = noticeWidth()) > 0, 30000);
    screen(QStringLiteral("tourbuilder-b-empty-name"));
    QVERIFY(m_driver.clientWindows().contains(nameDialog));
    QVERIFY(click(nameAt + nameEdit));
    QVERIFY(m_driver.type(QStringLiteral("Plan0")));
    QVERIFY(click(nameAt + nameOk));
    // "This name is already in use."
    int takenNotice = 0;
    WAIT_VERIFY((takenNotice = noticeWidth()) > emptyNotice + 20, 30000);
    screen(QStringLiteral("tourbuilder-c-taken-name"));
    QVERIFY(m_driver.clientWindows().contains(nameDialog));
    QVERIFY(click(nameAt + nameEdit));
    QVERIFY(m_driver.key(QStringLiteral("ctrl+a")));
    QVERIFY(m_driver.type(QStringLiteral("Night")));
    QVERIFY(click(nameAt + nameOk));
    QVERIFY(m_driver.waitGone(nameDialog));
    QVERIFY(restPointer());
    WAIT_COMPARE(planRows(), 2, 30000);
    QVERIFY(tickBoxShown(screen(), 1));
    qlonglong night = -1;
    WAIT_VERIFY((night = databases.number(QStringLiteral("base.db"),
                                          QStringLiteral("SELECT ID FROM TCruisePlan WHERE Name = ? AND bDefault = 0"),
                                          {QStringLiteral("Night")}))
                    > 0,
                30000);

    // The new plan, chosen, has no task; its add tile opens the builder.
    QVERIFY(click(planRow(1, planNameX)));
    const QStringList beforeBuilder = m_driver.clientWindows();
    QVERIFY(click(addTile));
    QString builder;
    WAIT_VERIFY(!(builder = m_screen.newWindow(beforeBuilder)).isEmpty(), 30000);
    QVERIFY(!m_driver.waitForFocus(QByteArray()).isEmpty());
    const QPoint at = m_screen.windowPosition(builder);
    const QRect treeArea(at + builderTree.topLeft(), builderTree.size());
    QVERIFY(click(at + builderName));
    QVERIFY(m_driver.type(QStringLiteral("Yard")));
    QVERIFY(click(at + builderDwell));
    QVERIFY(m_driver.key(QStringLiteral("ctrl+a")));
    QVERIFY(m_driver.type(QStringLiteral("10")));
    QVERIFY(restPointer());
    WAIT_COMPARE(cellsWithLines(screen(), at, 2, 1), 4, 30000);

    // The tree's root opened shows the four devices, the recorder last.
    WAIT_COMPARE(textBands(screen(), treeArea).size(), 1, 30000);
    QVERIFY(click(at + builderRootArrow));
    QVERIFY(restPointer());
    QList<TextBand> rows;
    WAIT_COMPARE((rows = textBands(screen(), treeArea)).size(), 5, 30000);
    const QPoint recorderNode(rows.last().left + 30, rows.last().centre());
    XTestPointer pointer;
    QVERIFY(pointer.isValid());
    QVERIFY(dragWithPointer(m_driver, m_screen, pointer, recorderNode, builderCell(at, 2, 0).center()));
    QVERIFY(restPointer());
    QImage shown;
    WAIT_COMPARE(cellsWithLines((shown = screen()), at, 4, 2), 16, 30000);
    m_screen.grab(QStringLiteral("tourbuilder-d-builder-16-cells"));

    // Every cell shows the sub stream; the first cell's menu switches it to
    // the main stream, a wider line, and leaves the second as it was.
    const int subStream = streamLineWidth(shown, builderCell(at, 4, 1));
    QVERIFY(subStream > 0);
    QCOMPARE(streamLineWidth(shown, builderCell(at, 4, 0)), subStream);
    const QStringList beforeMenu = m_driver.clientWindows();
    const QPoint firstCell = builderCell(at, 4, 0).center();
    QVERIFY(m_driver.xdotool({QStringLiteral("mousemove"), QString::number(firstCell.x()), QString::number(firstCell.y()),
                              QStringLiteral("click"), QStringLiteral("3")}));
    QString menu;
    WAIT_VERIFY(!(menu = m_screen.newWindow(beforeMenu)).isEmpty(), 30000);
    screen(QStringLiteral("tourbuilder-e-cell-menu"));
    QVERIFY(click(m_screen.windowPosition(menu) + menuMainStream));
    QVERIFY(m_driver.waitGone(menu));
    QVERIFY(restPointer());
    WAIT_VERIFY(streamLineWidth((shown = screen()), builderCell(at, 4, 0)) > subStream, 30000);
    QCOMPARE(streamLineWidth(shown, builderCell(at, 4, 1)), subStream);
    QCOMPARE(cellsWithLines(shown, at, 4, 2), 16);
    screen(QStringLiteral("tourbuilder-f-main-stream"));

    // Save: the task's tile, with the 16-window picture, and its rows.
    QVERIFY(click(at + builderSave));
    QVERIFY(m_driver.waitGone(builder));
    QVERIFY(restPointer());
    WAIT_COMPARE(taskTiles(screen()), 1, 30000);
    QCOMPARE(firstTileWindows(screen(QStringLiteral("tourbuilder-g-tile"))), qMakePair(4, 4));

    const auto numbers = [&databases](const QString &sql, const QVariantList &values) {
        QList<qlonglong> found;
        for (const QVariant &value : databases.column(QStringLiteral("base.db"), sql, values))
            found << value.toLongLong();
        return found;
    };
    const QString viewColumns = QStringLiteral("SELECT %1 FROM TView WHERE Name = ?");
    const QList<qlonglong> view = numbers(viewColumns.arg(QStringLiteral("ID")), {QStringLiteral("Yard")});
    QCOMPARE(view.size(), 1);
    QCOMPARE(numbers(viewColumns.arg(QStringLiteral("ScreenIndex")), {QStringLiteral("Yard")}), QList<qlonglong>{10});
    QCOMPARE(numbers(viewColumns.arg(QStringLiteral("Time")), {QStringLiteral("Yard")}), QList<qlonglong>{10});
    QCOMPARE(numbers(viewColumns.arg(QStringLiteral("CruisePlanID")), {QStringLiteral("Yard")}), QList<qlonglong>{night});
    QCOMPARE(databases.number(QStringLiteral("base.db"), QStringLiteral("SELECT count(*) FROM TView")), 1LL);
    const qlonglong recorder = databases.number(QStringLiteral("base.db"),
                                                QStringLiteral("SELECT ID FROM TDevice WHERE Port = ?"),
                                                {m_devsim.devicePort(QStringLiteral("nvr16"))});
    QVERIFY(recorder > 0);
    const QList<qlonglong> channels =
        numbers(QStringLiteral("SELECT ID FROM TGroupChannel WHERE DeviceID = ? ORDER BY NO"), {recorder});
    QCOMPARE(channels.size(), 16);
    // The recorder's channels in its order, one per cell, the first on the
    // main stream (0), the others on the sub stream (1).
    const QString cells = QStringLiteral("SELECT %1 FROM TViewChannel WHERE ViewID = ? ORDER BY VideoIndex");
    QCOMPARE(numbers(cells.arg(QStringLiteral("ChID")), {view.first()}), channels);
    QList<qlonglong> indexes;
    QList<qlonglong> streams;
    for (int cell = 0; cell < 16; ++cell) {
        indexes << cell;
        streams << (cell == 0 ? 0 : 1);
    }
    QCOMPARE(numbers(cells.arg(QStringLiteral("VideoIndex")), {view.first()}), indexes);
    QCOMPARE(numbers(cells.arg(QStringLiteral("ViewChStream")), {view.first()}), streams);
}

QTEST_GUILESS_MAIN(tst_TourBuilderClient)
#include "tst_tourbuilderclient.moc"
