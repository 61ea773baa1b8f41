// The task tiles of a tour plan: tiles built from a plan's views, the add,
// edit and delete flows with their stored rows, the task limit, the refusal
// while the plan tours, and the look of a single tile.

#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "model/iconhelper.h"
#include "preview/views/addcruisetaskdialog.h"
#include "preview/views/ktcruiseplan.h"
#include "preview/views/ktcruiseplanwidget.h"
#include "preview/views/ktcruisetaskwidget.h"
#include "preview/views/ktview.h"
#include "preview/views/touringplans.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "support/basequeries.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_confirmbox.h"
#include "widgets/dialogs/widget_popup.h"

#include <QLabel>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <deque>
#include <functional>
#include <memory>

namespace {

using Cells = QMap<qint64, ViewCellChannel>;

// What the builder's user does to the record it was given.
struct BuilderAnswer
{
    QString name;
    int time = 10;
    int screenIndex = 1;
    // Keyed by the VideoIndex column of TViewChannel. The map may have gaps: keys 0 and 3 stand
    // for two filled cells with nothing between them.
    Cells cells;
};

// Answers the dialogs of the widget in place of the user and records what
// was asked.
struct DialogScript
{
    // Holds one entry for each dialog, whatever its kind, so an empty list proves that a flow
    // stopped before asking.
    QStringList titles;
    // The record as the builder got it. A deque: KTView copies only by its
    // constructor, and QList's unoptimised path assigns.
    std::deque<KTView> builderViews;
    // The builder accepts with 1. The default of -1 answers as a user who cancels, so a script
    // left as constructed changes nothing.
    int builderResult = -1;
    // Runs on the builder's own record, and only when builderResult is 1. A test that wants a
    // cancelled builder to have touched its record must do the writing itself, as
    // cancelledEditKeepsTheRecord does.
    std::function<void(KTView *)> edit;
    // The confirm box counts differently from the builder: here 0 is the yes that lets a deletion
    // go ahead, and -1 is the no.
    int confirmResult = 0;
    int confirmCount = 0;

    // The returned function holds a pointer to this script, not a copy. The test can therefore
    // change the answers after handing it over and read the recordings later, but the script must
    // be alive whenever the widget opens a dialog.
    DialogRunner runner()
    {
        return [this](QWidget *content, const QString &title) {
            titles << title;
            if (auto *builder = qobject_cast<AddCruiseTaskDialog *>(content)) {
                // Copied before the edit below, so the tests see what the widget handed over and
                // not what the user made of it.
                builderViews.emplace_back(*builder->view());
                if (builderResult == 1 && edit)
                    edit(builder->view());
                return builderResult;
            }
            if (qobject_cast<Widget_ConfirmBox *>(content) != nullptr) {
                ++confirmCount;
                return confirmResult;
            }
            // Any other dialog has its title recorded and is then answered as cancelled.
            return -1;
        };
    }
};

// Captures the answer by value, so callers can pass a braced temporary. The result leaves ID and
// CruisePlanID alone; if those change in a test, the widget set them.
std::function<void(KTView *)> writes(const BuilderAnswer &answer)
{
    return [answer](KTView *view) {
        view->Name = answer.name;
        view->Time = answer.time;
        view->ScreenIndex = answer.screenIndex;
        // Replaces the whole map. Cells the record had before and the answer does not name are
        // gone, which the edit test relies on.
        view->cells = answer.cells;
    };
}

// Reads the bytes first and lets loadFromData recognise the format from them, so the file's suffix
// plays no part. The result passes through QPixmap::toImage like the tiles' pictures it is
// compared with. A file that can't be read or decoded gives a null image.
QImage pictureOf(const QString &path)
{
    QPixmap pixmap;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        pixmap.loadFromData(file.readAll());
    return pixmap.toImage();
}

// The cells of a stored view as "index:channel/stream", in cell order.
QStringList storedCells(qint64 viewId)
{
    QStringList cells;
    // The lambda fills a local by reference, so this depends on sendSql having run it by the time
    // it returns. The same holds for storedView and storeView.
    BaseQueries::base()->sendSql([&](ktDataBase *db) {
        QSqlQuery query(db->db);
        query.prepare(QStringLiteral(
            "SELECT VideoIndex, ChID, ViewChStream FROM TViewChannel WHERE ViewID = ? ORDER BY VideoIndex"));
        query.addBindValue(viewId);
        // A failed query looks like a view without cells: both give an empty list.
        if (!query.exec())
            return;
        while (query.next())
            cells << QStringLiteral("%1:%2/%3")
                         .arg(query.value(0).toLongLong())
                         .arg(query.value(1).toULongLong())
                         .arg(query.value(2).toULongLong());
    });
    return cells;
}

// Writes a record's cells in the form storedCells gives for the rows. QMap iterates by ascending
// key, which matches the ORDER BY there, so the two lists can be compared entry by entry.
QStringList cellText(const Cells &cells)
{
    QStringList text;
    for (auto it = cells.cbegin(); it != cells.cend(); ++it)
        text << QStringLiteral("%1:%2/%3").arg(it.key()).arg(it.value().channelId).arg(it.value().streamType);
    return text;
}

// The stored row of a view as "name|layout|time|plan", empty when gone.
QString storedView(qint64 viewId)
{
    QString row;
    BaseQueries::base()->sendSql([&](ktDataBase *db) {
        QSqlQuery query(db->db);
        query.prepare(QStringLiteral("SELECT Name, ScreenIndex, Time, CruisePlanID FROM TView WHERE ID = ?"));
        query.addBindValue(viewId);
        // The row stays empty both when the query fails and when there is no such view. The delete
        // test reads emptiness as "gone".
        if (query.exec() && query.next())
            row = QStringLiteral("%1|%2|%3|%4")
                      .arg(query.value(0).toString())
                      .arg(query.value(1).toInt())
                      .arg(query.value(2).toInt())
                      .arg(query.value(3).toLongLong());
    });
    return row;
}

// The expected value for storedView. Layout comes before time here, while BuilderAnswer has time
// first: the answer {"Yard", 25, 10} is stored as "Yard|10|25|" followed by the plan's ID.
QString rowText(const QString &name, int layout, int time, qint64 plan)
{
    return QStringLiteral("%1|%2|%3|%4").arg(name).arg(layout).arg(time).arg(plan);
}

} // namespace

// Drives a real KTCruisePlanWidget against a real database file. Only the dialogs are replaced,
// through setDialogRunner, so a test can check the plan's records, the stored rows, the tiles and
// the notice after one call. The database is shared by the whole run, while the plan is new for
// each test.
class tst_KTCruisePlanWidget : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // QtTest calls init and cleanup around each test function and around each data row of it, so
    // no row sees the plan or the triggers of the row before.
    void init();
    void cleanup();
    void cleanupTestCase();

    void tileLooks();
    void tileSizes();
    void layoutIconsLoad_data();
    void layoutIconsLoad();

    void showsThePlansTasksAfterTheAddTile();
    void showingNoPlanHidesEverything();

    void addStoresTheViewAndItsTile();
    void cancelledAddLeavesNothing();
    void taskLimit_data();
    void taskLimit();
    void failedAddStore_data();
    void failedAddStore();

    void editStoresAndUpdatesTheTile();
    void cancelledEditKeepsTheRecord();
    void failedEditStore_data();
    void failedEditStore();

    void deleteRemovesTileRowsAndPlanEntry();
    void deleteAnsweredNoKeepsEverything();

    void touringPlanRefuses_data();
    void touringPlanRefuses();

    void mouseAndButtonsStartTheFlows();

private:
    QString lastNotice() const;
    // A stored view of the plan, with its cells, in the plan's list.
    KTView *storeView(const QString &name, int layout, const Cells &cells);
    // Call it after storeView: the trigger would refuse that helper's inserts as well.
    void installTrigger(const QString &table, const QString &when);

    // Holds the database file and is removed with the test object, after cleanupTestCase has
    // released the locator.
    QTemporaryDir m_dir;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    // Owned by the test together with its views. The widgets are locals of the test functions, so
    // they are gone before cleanup deletes the plan they point to.
    KTCruisePlan *m_plan = nullptr;
    // Names of the triggers installed by the current test, kept so that cleanup can drop them.
    QStringList m_triggers;
};

void tst_KTCruisePlanWidget::initTestCase()
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_BIN_DIR") + QStringLiteral("/Language/ENU.xml"));
    // The tests compare titles and notices with these texts. Were one missing, two empty strings
    // could compare equal and a check would pass without proving anything.
    for (int id : {312, 554, 555, 556, 557, 1171, 1305})
        QVERIFY2(!LanguageTable::text(id).isEmpty(), qPrintable(QString::number(id)));
    QVERIFY(m_dir.isValid());
    // Comes before the database is started, since Qt SQL can open a connection only through a
    // driver it already knows.
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    // init and lastNotice use this instance without a check of their own for null, so the run
    // stops here if it was not created.
    QVERIFY(Model_MsgHelper::instance() != nullptr);
}

void tst_KTCruisePlanWidget::init()
{
    QVERIFY(BaseQueries::run(QStringLiteral("INSERT INTO TCruisePlan(Name, bDefault) VALUES('Lobby', 0)")));
    m_plan = new KTCruisePlan;
    m_plan->Name = QStringLiteral("Lobby");
    // Plan rows are not removed between tests, so the table only grows and the highest ID is the
    // row inserted above. Each test thus gets an ID that no earlier test used.
    m_plan->ID = BaseQueries::column(QStringLiteral("SELECT MAX(ID) FROM TCruisePlan")).value(0).toLongLong();
    QVERIFY(m_plan->ID > 0);
    // Puts a known text into the popup. A test that still reads "-" afterwards knows that the flow
    // showed no notice; without it, the notice of an earlier test could be taken for a new one.
    Model_MsgHelper::instance()->showMessage(QStringLiteral("-"), NoticeKind::Information);
}

void tst_KTCruisePlanWidget::cleanup()
{
    // Triggers live in the database, not in the test. One left behind would refuse the inserts of
    // the tests that follow.
    for (const QString &trigger : qAsConst(m_triggers))
        BaseQueries::run(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(trigger));
    m_triggers.clear();
    // A global map: an entry left at true would outlive the plan it was set for.
    touringPlans.clear();
    // Frees the records only. Their rows stay in TView and TViewChannel, which is why the tests
    // compare row counts taken before and after a flow and never expect an absolute number.
    qDeleteAll(m_plan->views);
    delete m_plan;
    m_plan = nullptr;
}

void tst_KTCruisePlanWidget::cleanupTestCase()
{
    // Released here, while the application object and the directory with the database still exist,
    // and not in the destructor of the test object.
    m_locator.reset();
}

QString tst_KTCruisePlanWidget::lastNotice() const
{
    // Without a popup the result is empty, which differs from the "-" set by init, so a check for
    // "no notice" can't pass by accident.
    Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
    return popup != nullptr ? popup->textLabel()->text() : QString();
}

// Writes the rows with its own SQL instead of the widget's add flow, so the edit and delete tests
// don't depend on that flow. The time is fixed at 20, a value the tests look for when a record
// must be unchanged.
KTView *tst_KTCruisePlanWidget::storeView(const QString &name, int layout, const Cells &cells)
{
    auto *view = new KTView;
    view->Name = name;
    view->ScreenIndex = layout;
    view->Time = 20;
    view->CruisePlanID = m_plan->ID;
    view->cells = cells;
    BaseQueries::base()->sendSql([view](ktDataBase *db) {
        QSqlQuery query(db->db);
        query.prepare(QStringLiteral("INSERT INTO TView(Name, ScreenIndex, Time, CruisePlanID) VALUES(?, ?, ?, ?)"));
        query.addBindValue(view->Name);
        query.addBindValue(view->ScreenIndex);
        query.addBindValue(view->Time);
        query.addBindValue(view->CruisePlanID);
        // last_insert_rowid has to be read before the cells go in: each insert into TViewChannel
        // would replace it with the ID of a cell row.
        if (!query.exec() || !query.exec(QStringLiteral("SELECT last_insert_rowid()")) || !query.next())
            return;
        view->ID = query.value(0).toLongLong();
        for (auto it = view->cells.cbegin(); it != view->cells.cend(); ++it) {
            query.prepare(QStringLiteral(
                "INSERT INTO TViewChannel(ChID, VideoIndex, ViewChStream, ViewID) VALUES(?, ?, ?, ?)"));
            query.addBindValue(it.value().channelId);
            query.addBindValue(it.key());
            query.addBindValue(it.value().streamType);
            query.addBindValue(view->ID);
            query.exec();
        }
    });
    // The order of the storeView calls becomes the order of the plan's list, and with it the order
    // of the task tiles. The plan's list is also what cleanup frees.
    m_plan->views << view;
    return view;
}

// A trigger that refuses the statement, as a full disk or a damaged table would.
void tst_KTCruisePlanWidget::installTrigger(const QString &table, const QString &when)
{
    // The last word of the timing goes into the name: table TView with "BEFORE INSERT" gives
    // refuse_TView_INSERT.
    const QString name = QStringLiteral("refuse_%1_%2").arg(table, when.split(QLatin1Char(' ')).last());
    // ABORT undoes the refused statement alone and leaves earlier statements of the same
    // transaction in place, so taking those back is up to the code under test. A failing QVERIFY
    // in this helper returns to the caller, which goes on running.
    QVERIFY(BaseQueries::run(QStringLiteral("CREATE TRIGGER %1 %2 ON %3 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                                 .arg(name, when, table)));
    m_triggers << name;
}

void tst_KTCruisePlanWidget::tileLooks()
{
    const QString icon = getCruiseIconPath(10);
    KTCruiseTaskWidget tile(icon, true);
    QCOMPARE(tile.objectName(), QStringLiteral("KTCruiseTaskWidget"));
    QCOMPARE(tile.size(), QSize(165, 127));
    // Unscaled, as the file holds it.
    QCOMPARE(tile.pictureLabel()->pixmap(Qt::ReturnByValue).toImage(), pictureOf(icon));
    // isHidden and not isVisible: the tile is never shown in this test, so isVisible would be
    // false for every part of it. isHidden tells whether the part itself was hidden.
    QVERIFY(!tile.bottomBar()->isHidden());
    QCOMPARE(tile.bottomBar()->objectName(), QStringLiteral("m_pFrameBottom"));
    QCOMPARE(tile.modifyButton()->stateImage(),
             skinImagePath(QStringLiteral("Equipmentmanagement/Edit"), true, QStringLiteral("svg")));
    QCOMPARE(tile.deleteButton()->stateImage(),
             skinImagePath(QStringLiteral("Equipmentmanagement/delete"), true, QStringLiteral("svg")));

    tile.setName(QStringLiteral("Gate at night"));
    QCOMPARE(tile.name(), QStringLiteral("Gate at night"));
    QCOMPARE(tile.toolTip(), QStringLiteral("Gate at night"));

    // One signal serves both buttons, and its bool tells them apart: true asks to modify, false to
    // delete.
    QSignalSpy requests(&tile, &KTCruiseTaskWidget::ModifyOrDelReq);
    tile.modifyButton()->click();
    tile.deleteButton()->click();
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests.at(0).at(0).toBool(), true);
    QCOMPARE(requests.at(1).at(0).toBool(), false);

    // The second argument decides on the bar with the two buttons. Without it the picture has the
    // whole 165x127 tile, against 161x88 for a layout's picture.
    KTCruiseTaskWidget bare(skinImagePath(QStringLiteral("cruise/AddPlan"), true, QStringLiteral("png")), false);
    QVERIFY(bare.bottomBar()->isHidden());
    QCOMPARE(bare.picture().size(), QSize(165, 127));

    // Neither a file nor a resource, and a layout without icon: no picture.
    KTCruiseTaskWidget missing(m_dir.filePath(QStringLiteral("nothing.png")), true);
    QVERIFY(missing.picture().isNull());
    // Layout 21 lies outside the presets 0 to 18, so no picture can be loaded for its path. The
    // tile is still built, with a null picture.
    KTCruiseTaskWidget custom(getCruiseIconPath(21), true);
    QVERIFY(custom.picture().isNull());
}

void tst_KTCruisePlanWidget::tileSizes()
{
    KTCruiseTaskWidget tile(getCruiseIconPath(1), true);
    // With false the size applies to the picture area; with true, as below, it is the size of the
    // whole tile, bar included.
    tile.setTileSize(QSize(120, 60), false);
    QCOMPARE(tile.pictureLabel()->minimumSize(), QSize(120, 60));
    QCOMPARE(tile.pictureLabel()->maximumSize(), QSize(120, 60));

    // The map chooser's tiles: the picture stretched to what the bar leaves.
    KTCruiseTaskWidget map(getCruiseIconPath(1), true);
    map.setTileSize(QSize(235, 210), true);
    QCOMPARE(map.minimumSize(), QSize(235, 210));
    QCOMPARE(map.maximumSize(), QSize(235, 210));
    // The bar's height is taken off the tile's: a bar of 30 pixels, for instance, would leave a
    // picture of 235x180.
    QCOMPARE(map.pictureLabel()->pixmap(Qt::ReturnByValue).size(), QSize(235, 210 - map.bottomBar()->height()));

    // A new picture is stretched to the picture area as it stands.
    tile.setPicture(getCruiseIconPath(17));
    // The 161x88 picture becomes exactly 120x60, so its proportions are not kept. picture() still
    // returns it unscaled, and a later resize can start from the full picture.
    QCOMPARE(tile.pictureLabel()->pixmap(Qt::ReturnByValue).size(), QSize(120, 60));
    QCOMPARE(tile.picture().toImage(), pictureOf(getCruiseIconPath(17)));
}

void tst_KTCruisePlanWidget::layoutIconsLoad_data()
{
    QTest::addColumn<int>("layout");
    // Nineteen rows, 0 to 18, each named after the last part of its icon path so that a failure
    // names the file.
    for (int layout = 0; layout <= 18; ++layout)
        QTest::newRow(qPrintable(getCruiseIconPath(layout).section(QLatin1Char('/'), -1))) << layout;
}

// Every preset has its picture, all of one size so that task tiles line up.
void tst_KTCruisePlanWidget::layoutIconsLoad()
{
    QFETCH(int, layout);
    KTCruiseTaskWidget tile(getCruiseIconPath(layout), true);
    QCOMPARE(tile.picture().size(), QSize(161, 88));
}

void tst_KTCruisePlanWidget::showsThePlansTasksAfterTheAddTile()
{
    storeView(QStringLiteral("Gate"), 10, {});
    storeView(QStringLiteral("Yard"), 4, {});
    KTCruisePlanWidget widget;
    widget.OnSelPlanChanged(m_plan);
    QVERIFY(!widget.addTile()->isHidden());
    QCOMPARE(widget.addTile()->pictureLabel()->minimumSize(), QSize(165, 127));
    // The add tile is item 0 of the layout and stays there, so the layout's count is the number of
    // tasks plus one. taskTiles leaves it out.
    QCOMPARE(widget.layout()->itemAt(0)->widget(), widget.addTile());

    const QList<KTCruiseTaskWidget *> tiles = widget.taskTiles();
    QCOMPARE(tiles.size(), 2);
    QCOMPARE(tiles.at(0)->name(), QStringLiteral("Gate"));
    QCOMPARE(tiles.at(1)->name(), QStringLiteral("Yard"));
    // The same pointer, not an equal copy: edits made through a tile reach the record in the plan.
    QCOMPARE(widget.viewOf(tiles.at(1)), m_plan->views.at(1));
    QCOMPARE(tiles.at(0)->picture().toImage(), pictureOf(getCruiseIconPath(10)));
    QCOMPARE(tiles.at(1)->picture().toImage(), pictureOf(getCruiseIconPath(4)));

    // Another plan replaces the tiles; a plan without tasks shows the add tile only.
    QPointer<KTCruiseTaskWidget> old = tiles.at(0);
    KTCruisePlan empty;
    // An ID well away from the plan's own, so the two can't be taken for the same plan.
    empty.ID = m_plan->ID + 1000;
    widget.OnSelPlanChanged(&empty);
    // Null without any event loop in between: changing the plan deletes the old tiles at once,
    // unlike deleteTask, which defers it.
    QVERIFY(old.isNull());
    QVERIFY(widget.taskTiles().isEmpty());
    QCOMPARE(widget.layout()->count(), 1);
    QVERIFY(!widget.addTile()->isHidden());
    QCOMPARE(widget.currentPlan(), &empty);
    // The empty plan is declared after the widget and so is destroyed first. Selecting no plan
    // makes the widget let go of it in time.
    widget.OnSelPlanChanged(nullptr);
}

void tst_KTCruisePlanWidget::showingNoPlanHidesEverything()
{
    storeView(QStringLiteral("Gate"), 10, {});
    KTCruisePlanWidget widget;
    widget.OnSelPlanChanged(m_plan);
    widget.OnSelPlanChanged(nullptr);
    QVERIFY(widget.addTile()->isHidden());
    QVERIFY(widget.taskTiles().isEmpty());
    // The records belong to the plan and outlive their tiles.
    QCOMPARE(m_plan->views.size(), 1);

    // Works without a selected plan too: it switches the add tile alone.
    widget.setAddBtnVisble(true);
    QVERIFY(!widget.addTile()->isHidden());
    widget.setAddBtnVisble(false);
    QVERIFY(widget.addTile()->isHidden());
}

void tst_KTCruisePlanWidget::addStoresTheViewAndItsTile()
{
    KTView *first = storeView(QStringLiteral("Gate"), 1, {});
    KTCruisePlanWidget widget;
    widget.OnSelPlanChanged(m_plan);
    DialogScript script;
    script.builderResult = 1;
    // Reads as name, 25 seconds, layout 10, then cell 0 with channel 12 on stream 0 and cell 3
    // with channel 40 on stream 1. The rows below must show "0:12/0" and "3:40/1", and nothing for
    // cells 1 and 2.
    script.edit = writes({QStringLiteral("Yard"), 25, 10, {{0, {12, 0}}, {3, {40, 1}}}});
    widget.setDialogRunner(script.runner());

    widget.addTask();

    QCOMPARE(script.titles, QStringList{LanguageTable::text(555)});
    // A new task starts without name, 10 s, the four-window layout, no plan yet.
    const KTView &given = script.builderViews.front();
    QVERIFY(given.Name.isEmpty());
    QCOMPARE(given.Time, 10);
    QCOMPARE(given.ScreenIndex, 1);
    QCOMPARE(given.ID, 0);
    QVERIFY(given.cells.isEmpty());

    QCOMPARE(m_plan->views.size(), 2);
    KTView *added = m_plan->views.last();
    QVERIFY(added != first);
    QVERIFY(added->ID > first->ID);
    // The plan's ID can't come from the builder, whose answer doesn't touch it, so the widget must
    // have filled it in while storing.
    QCOMPARE(added->CruisePlanID, m_plan->ID);
    QCOMPARE(storedView(added->ID), rowText(QStringLiteral("Yard"), 10, 25, m_plan->ID));
    QCOMPARE(storedCells(added->ID), (QStringList{QStringLiteral("0:12/0"), QStringLiteral("3:40/1")}));

    const QList<KTCruiseTaskWidget *> tiles = widget.taskTiles();
    QCOMPARE(tiles.size(), 2);
    QCOMPARE(widget.viewOf(tiles.last()), added);
    QCOMPARE(tiles.last()->name(), QStringLiteral("Yard"));
    QCOMPARE(tiles.last()->picture().toImage(), pictureOf(getCruiseIconPath(10)));
    QCOMPARE(lastNotice(), QStringLiteral("-"));
}

void tst_KTCruisePlanWidget::cancelledAddLeavesNothing()
{
    KTCruisePlanWidget widget;
    widget.OnSelPlanChanged(m_plan);
    DialogScript script;
    script.builderResult = -1;
    script.edit = writes({QStringLiteral("Yard"), 25, 10, {{0, {12, 0}}}});
    widget.setDialogRunner(script.runner());
    // Taken before the flow, because TView still holds the rows of earlier tests.
    const int rows = BaseQueries::count(QStringLiteral("base"), QStringLiteral("SELECT COUNT(*) FROM TView"));

    widget.addTask();

    QCOMPARE(script.titles.size(), 1);
    QVERIFY(m_plan->views.isEmpty());
    QVERIFY(widget.taskTiles().isEmpty());
    QCOMPARE(BaseQueries::count(QStringLiteral("base"), QStringLiteral("SELECT COUNT(*) FROM TView")), rows);
}

void tst_KTCruisePlanWidget::taskLimit_data()
{
    QTest::addColumn<bool>("brand200");
    QTest::addColumn<int>("tasks");
    QTest::addColumn<bool>("opens");
    // The rows sit on both sides of each limit: 15 and 16 for the default, 63 and 64 for
    // BRAND_200. Sixteen tasks appear under both brands, so it is the brand alone that decides
    // there.
    QTest::newRow("15 tasks: the builder opens") << false << 15 << true;
    QTest::newRow("16 tasks: full") << false << 16 << false;
    QTest::newRow("BRAND_200, 16 tasks: the builder opens") << true << 16 << true;
    QTest::newRow("BRAND_200, 63 tasks: the builder opens") << true << 63 << true;
    QTest::newRow("BRAND_200, 64 tasks: full") << true << 64 << false;
}

void tst_KTCruisePlanWidget::taskLimit()
{
    QFETCH(bool, brand200);
    QFETCH(int, tasks);
    QFETCH(bool, opens);
    // The configuration is global. The guard puts the copy back even when a failed check returns
    // early; otherwise the limit of 64 would stay for the tests that follow.
    LocalConfig saved = *LocalConfig::instance();
    auto restore = qScopeGuard([&saved] { *LocalConfig::instance() = saved; });
    if (brand200)
        LocalConfig::instance()->applyBrandDefaults(QStringLiteral("BRAND_200"), QStringLiteral("V1.0.0"), false,
                                                    false);
    QCOMPARE(KTCruisePlanWidget::taskLimit(), brand200 ? 64 : 16);

    for (int i = 0; i < tasks; ++i) {
        auto *view = new KTView;
        // These views have no rows in the database. That is enough, since the limit is measured by
        // the plan's list.
        view->ID = 5000 + i;
        view->Name = QStringLiteral("Task %1").arg(i);
        m_plan->views << view;
    }
    KTCruisePlanWidget widget;
    widget.OnSelPlanChanged(m_plan);
    DialogScript script;
    // The script's default answer cancels the builder, so the number of views stays the same
    // whether the builder opened or not. The title alone shows which it was.
    widget.setDialogRunner(script.runner());

    widget.addTask();

    QCOMPARE(script.titles.size(), opens ? 1 : 0);
    QCOMPARE(lastNotice(), opens ? QStringLiteral("-") : LanguageTable::text(554));
    QCOMPARE(m_plan->views.size(), tasks);
}

void tst_KTCruisePlanWidget::failedAddStore_data()
{
    QTest::addColumn<QString>("table");
    QTest::newRow("the view row is refused") << "TView";
    QTest::newRow("its cells are refused: the row goes again") << "TViewChannel";
}

void tst_KTCruisePlanWidget::failedAddStore()
{
    QFETCH(QString, table);
    // With TViewChannel refused, the view's own row has already gone in when its cell fails. Equal
    // counts at the end therefore prove that this row was taken out again.
    installTrigger(table, QStringLiteral("BEFORE INSERT"));
    const int views = BaseQueries::count(QStringLiteral("base"), QStringLiteral("SELECT COUNT(*) FROM TView"));
    const int cells = BaseQueries::count(QStringLiteral("base"), QStringLiteral("SELECT COUNT(*) FROM TViewChannel"));
    KTCruisePlanWidget widget;
    widget.OnSelPlanChanged(m_plan);
    DialogScript script;
    script.builderResult = 1;
    script.edit = writes({QStringLiteral("Yard"), 25, 10, {{0, {12, 0}}}});
    widget.setDialogRunner(script.runner());

    widget.addTask();

    QVERIFY(widget.taskTiles().isEmpty());
    QVERIFY(m_plan->views.isEmpty());
    QCOMPARE(lastNotice(), LanguageTable::text(1171));
    QVERIFY(Model_MsgHelper::instance()->popupWindow()->showsFailure());
    // The removal is queued on the worker; a later statement sees it done.
    QCOMPARE(BaseQueries::count(QStringLiteral("base"), QStringLiteral("SELECT COUNT(*) FROM TView")), views);
    QCOMPARE(BaseQueries::count(QStringLiteral("base"), QStringLiteral("SELECT COUNT(*) FROM TViewChannel")), cells);
}

void tst_KTCruisePlanWidget::editStoresAndUpdatesTheTile()
{
    // A first task that is not edited, so the edited one is not simply the first in the list.
    storeView(QStringLiteral("Gate"), 10, {});
    KTView *view = storeView(QStringLiteral("Yard"), 1, {{0, {12, 0}}, {1, {13, 0}}});
    KTCruisePlanWidget widget;
    widget.OnSelPlanChanged(m_plan);
    KTCruiseTaskWidget *tile = widget.taskTiles().last();
    DialogScript script;
    script.builderResult = 1;
    // The new cells share no index with the old ones. Rows 0 and 1 must disappear and row 2 must
    // come in, which shows that the cells are replaced and not merged.
    script.edit = writes({QStringLiteral("Yard by night"), 30, 4, {{2, {40, 1}}}});
    widget.setDialogRunner(script.runner());

    widget.editTask(tile);

    QCOMPARE(script.titles, QStringList{LanguageTable::text(556)});
    // The builder got the stored values, on a record of its own.
    QCOMPARE(script.builderViews.front().Name, QStringLiteral("Yard"));
    QCOMPARE(script.builderViews.front().ID, view->ID);
    QCOMPARE(cellText(script.builderViews.front().cells),
             (QStringList{QStringLiteral("0:12/0"), QStringLiteral("1:13/0")}));

    // The record is updated in place. Its address must stay the same because the tile's link to
    // it, and any other user of the plan's list, still points there.
    QCOMPARE(m_plan->views.last(), view);
    QCOMPARE(view->Name, QStringLiteral("Yard by night"));
    QCOMPARE(view->ScreenIndex, 4);
    QCOMPARE(view->Time, 30);
    QCOMPARE(cellText(view->cells), QStringList{QStringLiteral("2:40/1")});
    QCOMPARE(storedView(view->ID), rowText(QStringLiteral("Yard by night"), 4, 30, m_plan->ID));
    QCOMPARE(storedCells(view->ID), QStringList{QStringLiteral("2:40/1")});
    QCOMPARE(tile->name(), QStringLiteral("Yard by night"));
    QCOMPARE(tile->picture().toImage(), pictureOf(getCruiseIconPath(4)));
    QCOMPARE(lastNotice(), QStringLiteral("-"));
}

void tst_KTCruisePlanWidget::cancelledEditKeepsTheRecord()
{
    KTView *view = storeView(QStringLiteral("Yard"), 1, {{0, {12, 0}}});
    KTCruisePlanWidget widget;
    widget.OnSelPlanChanged(m_plan);
    DialogScript script;
    script.builderResult = -1;
    // A builder that wrote into its record before the user cancelled.
    widget.setDialogRunner([&script](QWidget *content, const QString &title) {
        if (auto *builder = qobject_cast<AddCruiseTaskDialog *>(content))
            writes({QStringLiteral("Changed"), 99, 7, {}})(builder->view());
        return script.runner()(content, title);
    });

    widget.editTask(widget.taskTiles().first());

    QCOMPARE(view->Name, QStringLiteral("Yard"));
    QCOMPARE(view->ScreenIndex, 1);
    QCOMPARE(view->Time, 20);
    QCOMPARE(cellText(view->cells), QStringList{QStringLiteral("0:12/0")});
    QCOMPARE(storedView(view->ID), rowText(QStringLiteral("Yard"), 1, 20, m_plan->ID));
}

void tst_KTCruisePlanWidget::failedEditStore_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("when");
    QTest::newRow("the row is refused") << "TView" << "BEFORE UPDATE";
    // In this case the view's own row and the old cells can already have been changed when the
    // insert is refused, so the test also proves that such earlier steps are undone.
    QTest::newRow("the new cells are refused") << "TViewChannel" << "BEFORE INSERT";
}

// The live page tours the plan's record: a store that fails leaves the record,
// the rows and the tile as they were, and says so.
void tst_KTCruisePlanWidget::failedEditStore()
{
    QFETCH(QString, table);
    QFETCH(QString, when);
    KTView *view = storeView(QStringLiteral("Yard"), 1, {{0, {12, 0}}, {1, {13, 0}}});
    KTCruisePlanWidget widget;
    widget.OnSelPlanChanged(m_plan);
    KTCruiseTaskWidget *tile = widget.taskTiles().first();
    const QImage picture = tile->picture().toImage();
    // Installed after storeView, whose inserts it would otherwise refuse, and after the tile's
    // picture was saved for the comparison.
    installTrigger(table, when);
    DialogScript script;
    script.builderResult = 1;
    script.edit = writes({QStringLiteral("Yard by night"), 30, 4, {{2, {40, 1}}}});
    widget.setDialogRunner(script.runner());

    widget.editTask(tile);

    QCOMPARE(lastNotice(), LanguageTable::text(1171));
    QCOMPARE(m_plan->views, QList<KTView *>{view});
    QCOMPARE(view->Name, QStringLiteral("Yard"));
    QCOMPARE(view->ScreenIndex, 1);
    QCOMPARE(view->Time, 20);
    QCOMPARE(cellText(view->cells), (QStringList{QStringLiteral("0:12/0"), QStringLiteral("1:13/0")}));
    QCOMPARE(storedView(view->ID), rowText(QStringLiteral("Yard"), 1, 20, m_plan->ID));
    QCOMPARE(storedCells(view->ID), (QStringList{QStringLiteral("0:12/0"), QStringLiteral("1:13/0")}));
    QCOMPARE(tile->name(), QStringLiteral("Yard"));
    QCOMPARE(tile->picture().toImage(), picture);
}

void tst_KTCruisePlanWidget::deleteRemovesTileRowsAndPlanEntry()
{
    KTView *gate = storeView(QStringLiteral("Gate"), 10, {{0, {7, 0}}});
    KTView *yard = storeView(QStringLiteral("Yard"), 1, {{0, {12, 0}}, {1, {13, 1}}});
    // Copied now, because the record leaves the plan with the deletion and must not be read
    // through its pointer afterwards.
    const qint64 yardId = yard->ID;
    KTCruisePlanWidget widget;
    widget.OnSelPlanChanged(m_plan);
    QPointer<KTCruiseTaskWidget> tile = widget.taskTiles().last();
    DialogScript script;
    script.confirmResult = 0;
    widget.setDialogRunner(script.runner());

    widget.deleteTask(tile);

    QCOMPARE(script.titles, QStringList{LanguageTable::text(312)});
    QCOMPARE(script.confirmCount, 1);
    QCOMPARE(m_plan->views, QList<KTView *>{gate});
    QCOMPARE(widget.taskTiles().size(), 1);
    // The add tile and "Gate": the deleted tile has left the layout at once although the object
    // still exists.
    QCOMPARE(widget.layout()->count(), 2);
    // The request came from the tile itself: it goes only after the event loop.
    QVERIFY(!tile.isNull());
    QVERIFY(tile->isHidden());
    // QTRY_VERIFY runs the event loop while it waits, which is what lets the deferred deletion
    // happen.
    QTRY_VERIFY(tile.isNull());

    QVERIFY(storedView(yardId).isEmpty());
    QVERIFY(storedCells(yardId).isEmpty());
    QCOMPARE(storedView(gate->ID), rowText(QStringLiteral("Gate"), 10, 20, m_plan->ID));
    QCOMPARE(storedCells(gate->ID), QStringList{QStringLiteral("0:7/0")});

    // The last task goes: the add tile stays, and so does the plan.
    widget.deleteTask(widget.taskTiles().first());
    QVERIFY(m_plan->views.isEmpty());
    QCOMPARE(widget.layout()->count(), 1);
    QVERIFY(!widget.addTile()->isHidden());
}

void tst_KTCruisePlanWidget::deleteAnsweredNoKeepsEverything()
{
    KTView *yard = storeView(QStringLiteral("Yard"), 1, {{0, {12, 0}}});
    KTCruisePlanWidget widget;
    widget.OnSelPlanChanged(m_plan);
    KTCruiseTaskWidget *tile = widget.taskTiles().first();
    DialogScript script;
    script.confirmResult = -1;
    widget.setDialogRunner(script.runner());

    widget.deleteTask(tile);

    QCOMPARE(script.confirmCount, 1);
    QCOMPARE(m_plan->views, QList<KTView *>{yard});
    QCOMPARE(widget.taskTiles(), QList<KTCruiseTaskWidget *>{tile});
    QVERIFY(!tile->isHidden());
    QCOMPARE(storedView(yard->ID), rowText(QStringLiteral("Yard"), 1, 20, m_plan->ID));
}

void tst_KTCruisePlanWidget::touringPlanRefuses_data()
{
    QTest::addColumn<QString>("flow");
    QTest::newRow("add") << "add";
    QTest::newRow("edit") << "edit";
    QTest::newRow("delete") << "delete";
}

void tst_KTCruisePlanWidget::touringPlanRefuses()
{
    QFETCH(QString, flow);
    KTView *yard = storeView(QStringLiteral("Yard"), 1, {{0, {12, 0}}});
    KTCruisePlanWidget widget;
    widget.OnSelPlanChanged(m_plan);
    KTCruiseTaskWidget *tile = widget.taskTiles().first();
    DialogScript script;
    // The script would accept the builder, write "Changed" and confirm a deletion. A dialog that
    // opened in spite of the tour would therefore leave visible changes.
    script.builderResult = 1;
    script.edit = writes({QStringLiteral("Changed"), 30, 4, {}});
    widget.setDialogRunner(script.runner());
    // Set after the plan was selected, so the widget has to look at the map when a flow starts and
    // not when the plan is shown.
    touringPlans[m_plan->ID] = true;

    if (flow == QLatin1String("add"))
        widget.addTask();
    else if (flow == QLatin1String("edit"))
        widget.editTask(tile);
    else
        widget.deleteTask(tile);

    QVERIFY(script.titles.isEmpty());
    QCOMPARE(lastNotice(), LanguageTable::text(1305));
    QCOMPARE(m_plan->views, QList<KTView *>{yard});
    QCOMPARE(widget.taskTiles(), QList<KTCruiseTaskWidget *>{tile});
    QCOMPARE(storedView(yard->ID), rowText(QStringLiteral("Yard"), 1, 20, m_plan->ID));

    // A plan that stopped touring keeps its entry, set to false.
    touringPlans[m_plan->ID] = false;
    widget.editTask(tile);
    QCOMPARE(script.titles.size(), 1);
}

void tst_KTCruisePlanWidget::mouseAndButtonsStartTheFlows()
{
    storeView(QStringLiteral("Yard"), 1, {});
    KTCruisePlanWidget widget;
    widget.resize(800, 600);
    widget.OnSelPlanChanged(m_plan);
    KTCruiseTaskWidget *tile = widget.taskTiles().first();
    DialogScript script;
    script.builderResult = -1;
    script.confirmResult = -1;
    widget.setDialogRunner(script.runner());

    QTest::mouseClick(widget.addTile(), Qt::RightButton);
    QVERIFY(script.titles.isEmpty());
    // The press alone starts the add flow; no release is needed. The tiles of tasks wait for a
    // double click.
    QTest::mousePress(widget.addTile(), Qt::LeftButton);
    QCOMPARE(script.titles, QStringList{LanguageTable::text(555)});
    QTest::mouseDClick(tile, Qt::LeftButton);
    QCOMPARE(script.titles.last(), LanguageTable::text(556));
    tile->modifyButton()->click();
    QCOMPARE(script.titles.last(), LanguageTable::text(556));
    tile->deleteButton()->click();
    QCOMPARE(script.titles.last(), LanguageTable::text(312));
    // One press, one double click and two buttons make four dialogs, so none of these actions
    // opened a second one.
    QCOMPARE(script.titles.size(), 4);

    // A disabled page starts nothing from the mouse.
    widget.setEnabled(false);
    QTest::mousePress(widget.addTile(), Qt::LeftButton);
    QTest::mouseDClick(tile, Qt::LeftButton);
    QCOMPARE(script.titles.size(), 4);
}

QTEST_MAIN(tst_KTCruisePlanWidget)
#include "tst_ktcruiseplanwidget.moc"
