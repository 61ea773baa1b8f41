// Saved views and their cells in the "base" database: what is stored reads
// back verbatim, cells are written all or none, and deleting a view takes its
// cells along.
#include "preview/views/ktcruiseplantable.h"
#include "preview/views/ktview.h"
#include "preview/views/ktviewtable.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/sqlcipher/sqlcipherdriver.h"

#include "support/basequeries.h"
#include "support/logcapture.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using BaseQueries::base;
using BaseQueries::column;
using BaseQueries::run;

using CellMap = QMap<qint64, ViewCellChannel>;
Q_DECLARE_METATYPE(CellMap)

namespace {

int count(const QString &sql)
{
    const QVariantList values = column(sql);
    return values.isEmpty() ? -1 : values.first().toInt();
}

CellMap cellMap(std::initializer_list<std::tuple<qint64, quint64, quint64>> entries)
{
    CellMap cells;
    for (const auto &entry : entries)
        cells.insert(std::get<0>(entry), ViewCellChannel{std::get<1>(entry), std::get<2>(entry)});
    return cells;
}

bool sameCells(const CellMap &a, const CellMap &b)
{
    if (a.keys() != b.keys())
        return false;
    for (auto it = a.cbegin(); it != a.cend(); ++it) {
        const ViewCellChannel other = b.value(it.key());
        if (it.value().channelId != other.channelId || it.value().streamType != other.streamType)
            return false;
    }
    return true;
}

QString describe(const CellMap &cells)
{
    QStringList parts;
    for (auto it = cells.cbegin(); it != cells.cend(); ++it)
        parts << QStringLiteral("%1:%2/%3").arg(it.key()).arg(it.value().channelId).arg(it.value().streamType);
    return parts.join(QLatin1Char(' '));
}

// A stored view of plan 1 with the given cells.
qint64 storeView(const QString &name, const CellMap &cells, qint64 planId = 1)
{
    KTView view;
    view.Name = name;
    view.ScreenIndex = 2;
    view.Time = 15;
    view.CruisePlanID = planId;
    view.cells = cells;
    KTViewTable table;
    if (!table.insertView(&view) || !table.insertViewChannels(&view))
        return 0;
    return view.ID;
}

CellMap storedCells(qint64 viewId)
{
    CellMap cells;
    KTViewTable().selectViewChannels(cells, viewId);
    return cells;
}

} // namespace

class tst_KTViewTable : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void storedViewReadsBackVerbatim_data();
    void storedViewReadsBackVerbatim();
    void viewsListedInIdOrderAndAppended();
    void updateChangesFieldsNotCells();
    void laterRowOfACellWins();
    void failedCellWriteStoresNothing_data();
    void failedCellWriteStoresNothing();
    void replaceFailsWhenOldCellsStay();
    void deletesTakeTheCellsAlong();
    void deletedViewIdIsNotReused();
    void insertWithoutTableFails();
    void upgradeAddsTablesAndDropsOrphanCells_data();
    void upgradeAddsTablesAndDropsOrphanCells();

private:
    QTemporaryDir m_dir;
};

void tst_KTViewTable::initTestCase()
{
    registerSqlCipherDriver();
    QVERIFY(m_dir.isValid());
}

void tst_KTViewTable::init()
{
    const QString path = m_dir.filePath(QStringLiteral("%1.db").arg(QTest::currentTestFunction()));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), path));
}

void tst_KTViewTable::cleanup()
{
    DataBaseWrap::closeDataBase(QStringLiteral("base"));
}

void tst_KTViewTable::storedViewReadsBackVerbatim_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<CellMap>("cells");

    QTest::newRow("plain, two cells") << QStringLiteral("Lobby") << cellMap({{0, 12, 0}, {3, 40, 1}});
    QTest::newRow("quotes") << QStringLiteral("it's \"door\" 'B'") << cellMap({{1, 7, 2}});
    QTest::newRow("statement in the name")
        << QStringLiteral("x'); DROP TABLE TView; --") << cellMap({{0, 1, 0}});
    QTest::newRow("wide text, large ids")
        << QStringLiteral("Entrée 東門") << cellMap({{127, Q_UINT64_C(9007199254740993), 1}});
    QTest::newRow("no cells") << QStringLiteral("empty") << CellMap();
}

void tst_KTViewTable::storedViewReadsBackVerbatim()
{
    QFETCH(QString, name);
    QFETCH(CellMap, cells);

    const qint64 id = storeView(name, cells, 4);
    QVERIFY(id > 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TViewChannel")), cells.size());

    QList<KTView *> views;
    KTViewTable().selectViews(views, 4);
    QCOMPARE(views.size(), 1);
    QScopedPointer<KTView> view(views.first());
    QCOMPARE(view->ID, id);
    QCOMPARE(view->Name, name);
    QCOMPARE(view->ScreenIndex, 2);
    QCOMPARE(view->Time, 15);
    QCOMPARE(view->CruisePlanID, qint64(4));
    QVERIFY(view->cells.isEmpty());
    QVERIFY(view->parent() == nullptr);

    const CellMap read = storedCells(id);
    QVERIFY2(sameCells(read, cells), qPrintable(describe(read)));
}

void tst_KTViewTable::viewsListedInIdOrderAndAppended()
{
    const qint64 a = storeView(QStringLiteral("a"), {}, 1);
    const qint64 other = storeView(QStringLiteral("other plan"), {}, 2);
    const qint64 b = storeView(QStringLiteral("b"), {}, 1);
    QVERIFY(a > 0 && other > 0 && b > 0);

    auto *kept = new KTView;
    QList<KTView *> views{kept};
    KTViewTable().selectViews(views, 1);
    QCOMPARE(views.size(), 3);
    QCOMPARE(views.at(0), kept);
    QCOMPARE(views.at(1)->ID, a);
    QCOMPARE(views.at(2)->ID, b);
    qDeleteAll(views);

    // A plan without views adds nothing.
    QList<KTView *> none;
    KTViewTable().selectViews(none, 99);
    QVERIFY(none.isEmpty());
}

void tst_KTViewTable::updateChangesFieldsNotCells()
{
    const CellMap cells = cellMap({{0, 5, 0}});
    KTView view;
    view.ID = storeView(QStringLiteral("before"), cells);
    QVERIFY(view.ID > 0);
    view.Name = QStringLiteral("after'; --");
    view.ScreenIndex = 9;
    view.Time = 60;
    view.CruisePlanID = 3;
    QVERIFY(KTViewTable().updateView(&view));

    QList<KTView *> views;
    KTViewTable().selectViews(views, 3);
    QCOMPARE(views.size(), 1);
    QScopedPointer<KTView> read(views.first());
    QCOMPARE(read->Name, view.Name);
    QCOMPARE(read->ScreenIndex, 9);
    QCOMPARE(read->Time, 60);
    QVERIFY(sameCells(storedCells(view.ID), cells));
}

void tst_KTViewTable::laterRowOfACellWins()
{
    const qint64 id = storeView(QStringLiteral("v"), {});
    QVERIFY(id > 0);
    for (const QString &values : {QStringLiteral("(10, 2, 0, %1)"), QStringLiteral("(11, 0, 0, %1)"),
                                  QStringLiteral("(12, 2, 1, %1)")})
        QVERIFY(run(QStringLiteral("INSERT INTO TViewChannel (ChID,VideoIndex,ViewChStream,ViewID) VALUES")
                    + values.arg(id)));

    const CellMap read = storedCells(id);
    QVERIFY2(sameCells(read, cellMap({{0, 11, 0}, {2, 12, 1}})), qPrintable(describe(read)));
}

void tst_KTViewTable::failedCellWriteStoresNothing_data()
{
    QTest::addColumn<bool>("replace");
    QTest::newRow("first store") << false;
    QTest::newRow("replacing stored cells") << true;
}

void tst_KTViewTable::failedCellWriteStoresNothing()
{
    QFETCH(bool, replace);
    const CellMap old = cellMap({{0, 1, 0}, {1, 2, 0}});
    KTView view;
    view.Name = QStringLiteral("v");
    view.CruisePlanID = 1;
    KTViewTable table;
    QVERIFY(table.insertView(&view));
    if (replace) {
        view.cells = old;
        QVERIFY(table.insertViewChannels(&view));
    }

    // The third of four cells is refused, after two were written.
    QVERIFY(run(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON TViewChannel WHEN NEW.VideoIndex = 6 "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    view.cells = cellMap({{4, 7, 0}, {5, 8, 1}, {6, 9, 0}, {7, 10, 1}});
    LogCapture log;
    QVERIFY(!(replace ? table.replaceViewChannels(&view) : table.insertViewChannels(&view)));
    QVERIFY(!LogCapture::lines().filter(QStringLiteral("sql errno:")).isEmpty());

    const CellMap read = storedCells(view.ID);
    QVERIFY2(sameCells(read, replace ? old : CellMap()), qPrintable(describe(read)));
    // The connection is not left inside a transaction.
    QVERIFY(run(QStringLiteral("BEGIN IMMEDIATE")));
    QVERIFY(run(QStringLiteral("ROLLBACK")));
}

void tst_KTViewTable::replaceFailsWhenOldCellsStay()
{
    const CellMap old = cellMap({{0, 1, 0}});
    KTView view;
    view.ID = storeView(QStringLiteral("v"), old);
    QVERIFY(view.ID > 0);
    QVERIFY(run(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON TViewChannel "
                               "BEGIN SELECT RAISE(ABORT, 'kept'); END")));
    view.cells = cellMap({{1, 2, 1}});
    QVERIFY(!KTViewTable().replaceViewChannels(&view));
    QVERIFY(sameCells(storedCells(view.ID), old));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TViewChannel")), 1);
}

void tst_KTViewTable::deletesTakeTheCellsAlong()
{
    const qint64 gone = storeView(QStringLiteral("gone"), cellMap({{0, 1, 0}, {1, 2, 0}}), 1);
    const qint64 stays = storeView(QStringLiteral("stays"), cellMap({{0, 3, 0}}), 1);
    const qint64 planA = storeView(QStringLiteral("plan 2 a"), cellMap({{0, 4, 0}}), 2);
    const qint64 planB = storeView(QStringLiteral("plan 2 b"), cellMap({{2, 5, 1}}), 2);
    const qint64 otherPlan = storeView(QStringLiteral("plan 3"), cellMap({{0, 6, 0}}), 3);
    QVERIFY(gone > 0 && stays > 0 && planA > 0 && planB > 0 && otherPlan > 0);

    QVERIFY(KTViewTable().deleteView(gone));
    KTViewTable().deletePlanViews(2);

    // The queries below run on the same worker after the queued deletes.
    QCOMPARE(column(QStringLiteral("SELECT ID FROM TView ORDER BY ID")), (QVariantList{stays, otherPlan}));
    QCOMPARE(column(QStringLiteral("SELECT DISTINCT ViewID FROM TViewChannel ORDER BY ViewID")),
             (QVariantList{stays, otherPlan}));
}

void tst_KTViewTable::deletedViewIdIsNotReused()
{
    const qint64 first = storeView(QStringLiteral("first"), cellMap({{0, 1, 0}}));
    KTViewTable().deleteView(first);
    const qint64 second = storeView(QStringLiteral("second"), {});
    QVERIFY(second > first);
    QVERIFY(storedCells(second).isEmpty());
}

void tst_KTViewTable::insertWithoutTableFails()
{
    QVERIFY(run(QStringLiteral("DROP TABLE TView")));
    KTView view;
    view.Name = QStringLiteral("v");
    LogCapture log;
    QVERIFY(!KTViewTable().insertView(&view));
    QCOMPARE(view.ID, qint64(0));
    QVERIFY(!LogCapture::lines().filter(QStringLiteral("sql errno:")).isEmpty());

    view.ID = 5;
    QVERIFY(!KTViewTable().updateView(&view));
    QList<KTView *> views;
    KTViewTable().selectViews(views, -1);
    QVERIFY(views.isEmpty());
}

void tst_KTViewTable::upgradeAddsTablesAndDropsOrphanCells_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QVariantList>("cellViews");

    QTest::newRow("home without the tables")
        << QStringList{QStringLiteral("DROP TABLE TViewChannel"), QStringLiteral("DROP TABLE TView"),
                       QStringLiteral("DROP TABLE TCruisePlan")}
        << QVariantList();
    QTest::newRow("cells of deleted views")
        << QStringList{QStringLiteral("INSERT INTO TView (ID, Name, CruisePlanID) VALUES (3, 'v', 1)"),
                       QStringLiteral("INSERT INTO TViewChannel (ChID,VideoIndex,ViewChStream,ViewID) "
                                      "VALUES (1,0,0,3),(2,0,0,8),(3,1,0,9),(4,1,0,3)")}
        << QVariantList{3, 3};
}

void tst_KTViewTable::upgradeAddsTablesAndDropsOrphanCells()
{
    QFETCH(QStringList, before);
    QFETCH(QVariantList, cellViews);
    for (const QString &sql : before)
        QVERIFY2(run(sql), qPrintable(sql));

    // Every start runs the step; twice must leave the same tables.
    for (int start = 0; start < 2; ++start) {
        base()->sendSql([](ktDataBase *db) {
            QSqlQuery query(db->db);
            KTCruisePlanTable::upgradeSchema(&query);
            KTViewTable::upgradeSchema(&query);
        });
    }

    QCOMPARE(column(QStringLiteral("SELECT ViewID FROM TViewChannel ORDER BY ID")), cellViews);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'IX_TViewChannel_ViewID'")), 1);
    const qint64 id = storeView(QStringLiteral("after upgrade"), cellMap({{0, 1, 0}}));
    QVERIFY(id > 0);
    QCOMPARE(storedCells(id).size(), 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TCruisePlan")), 0);
}

QTEST_GUILESS_MAIN(tst_KTViewTable)
#include "tst_ktviewtable.moc"
