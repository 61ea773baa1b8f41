/*
 * Compares two ways of reading the same tour plans from a throwaway database: a bare QtSql loop
 * and the construction of the plan list. run() controls the order: the driver and the database
 * come first, fill() writes the rows once, and each round then calls bareRead() and load(). Both
 * readers return milliseconds and hand back a cell count, which run() checks against the number of
 * cells written. Once the database is open, every way out of run() closes it.
 */
#include "viewstorebench.h"

#include "benchspread.h"

#include "preview/views/ktcruiseplan.h"
#include "preview/views/ktcruiseplans.h"
#include "preview/views/ktview.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/sqlcipher/sqlcipherdriver.h"

#include <support/basequeries.h>

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <limits>

namespace ViewStoreBench {

namespace {

// Keeps the bare loop's reads from being optimised away.
volatile qint64 sink = 0;

// Writes all rows in one transaction and returns true only if every insert and the commit
// succeeded. The lambda sets ok by reference and the function returns it straight afterwards, so
// this relies on sendSql() blocking until the lambda has run.
bool fill(int plans, int viewsPerPlan, int cellsPerView)
{
    bool ok = false;
    BaseQueries::base()->sendSql([&](ktDataBase *db) {
        // SQLite takes the write lock here instead of at the first insert. If that fails there is
        // no transaction to roll back, and ok is still false.
        if (!db->exec(QStringLiteral("BEGIN IMMEDIATE")))
            return;
        QSqlQuery plan(db->db), view(db->db), cell(db->db);
        // Each statement is parsed once and run again with new bindings for every row.
        ok = plan.prepare(QStringLiteral("INSERT INTO TCruisePlan(Name, bDefault) VALUES(?, ?)"))
            && view.prepare(QStringLiteral("INSERT INTO TView(Name, ScreenIndex, Time, CruisePlanID) VALUES(?,?,?,?)"))
            && cell.prepare(QStringLiteral("INSERT INTO TViewChannel(ChID, VideoIndex, ViewChStream, ViewID) "
                                           "VALUES(?,?,?,?)"));
        // Each loop tests ok, so the first failed insert ends all three, and the id read after it
        // never reaches a child row.
        for (int p = 0; ok && p < plans; ++p) {
            plan.bindValue(0, QStringLiteral("Plan%1").arg(p));
            plan.bindValue(1, p == 0);
            ok = plan.exec();
            const qint64 planId = plan.lastInsertId().toLongLong();
            for (int v = 0; ok && v < viewsPerPlan; ++v) {
                view.bindValue(0, QStringLiteral("View %1-%2").arg(p).arg(v));
                view.bindValue(1, 17);
                view.bindValue(2, 10 + v);
                view.bindValue(3, planId);
                ok = view.exec();
                const qint64 viewId = view.lastInsertId().toLongLong();
                for (int c = 0; ok && c < cellsPerView; ++c) {
                    // Channel ids stay within 1 to 4096 and repeat between views: plan 1, view 2,
                    // cell 3 gives 1 + (7 + 6 + 3) % 4096 = 17.
                    cell.bindValue(0, qint64(1 + (p * 7 + v * 3 + c) % 4096));
                    cell.bindValue(1, qint64(c));
                    cell.bindValue(2, qint64(c % 3));
                    cell.bindValue(3, viewId);
                    ok = cell.exec();
                }
            }
        }
        // The trailing ok keeps the result false when the rollback itself succeeds.
        ok = db->exec(ok ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK")) && ok;
    });
    return ok;
}

// The same rows as the plan list reads, each value fetched once, nothing kept.
double bareRead(int *cellsRead)
{
    // The clock starts before the call into the database worker, so handing the work over is part
    // of the bare time.
    QElapsedTimer timer;
    timer.start();
    qint64 sum = 0;
    int cells = 0;
    BaseQueries::base()->sendSql([&](ktDataBase *db) {
        QSqlQuery query(db->db);
        // Has to be set before exec(); the driver then need not keep rows already passed.
        query.setForwardOnly(true);
        if (query.exec(QStringLiteral("SELECT ID, Name, bDefault FROM TCruisePlan ORDER BY ID"))) {
            while (query.next())
                sum += query.value(0).toLongLong() + query.value(1).toString().size() + query.value(2).toBool();
        }
        if (query.exec(QStringLiteral("SELECT ID, Name, ScreenIndex, CruisePlanID, Time FROM TView "
                                      "ORDER BY CruisePlanID, ID"))) {
            while (query.next())
                sum += query.value(0).toLongLong() + query.value(1).toString().size() + query.value(2).toInt()
                    + query.value(3).toLongLong() + query.value(4).toInt();
        }
        if (query.exec(QStringLiteral("SELECT ViewID, VideoIndex, ChID, ViewChStream FROM TViewChannel ORDER BY ID"))) {
            while (query.next()) {
                sum += query.value(0).toLongLong() + query.value(1).toLongLong()
                    + static_cast<qint64>(query.value(2).toULongLong() + query.value(3).toULongLong());
                // Counts rows of the cell table only, the figure run() compares with what fill()
                // wrote.
                ++cells;
            }
        }
    });
    const double ms = timer.nsecsElapsed() / 1e6;
    sink = sum;
    *cellsRead = cells;
    return ms;
}

// Times the constructor alone. The cells are counted right after it returns, so the list has to be
// complete by then; counting and deleting fall outside the measured time.
double load(int *cellsLoaded)
{
    QElapsedTimer timer;
    timer.start();
    auto *plans = new KTCruisePlans;
    const double ms = timer.nsecsElapsed() / 1e6;
    int cells = 0;
    for (const KTCruisePlan *plan : qAsConst(plans->plans)) {
        for (const KTView *view : plan->views)
            cells += view->cells.size();
    }
    delete plans;
    *cellsLoaded = cells;
    return ms;
}

} // namespace

Figures run(int plans, int viewsPerPlan, int cellsPerView, int rounds)
{
    Figures figures;
    figures.plans = plans;
    figures.viewsPerPlan = viewsPerPlan;
    figures.cellsPerView = cellsPerView;
    figures.rounds = rounds;
    registerSqlCipherDriver();
    // The directory deletes itself and its contents when run() returns, which is why the database
    // is closed before each return that follows a successful open.
    QTemporaryDir dir;
    if (!dir.isValid()
        || !BaseQueries::startFromTemplate(QStringLiteral("base"), dir.filePath(QStringLiteral("base.db")))) {
        figures.error = QStringLiteral("the base template did not open");
        return figures;
    }
    QElapsedTimer fillTimer;
    fillTimer.start();
    if (!fill(plans, viewsPerPlan, cellsPerView)) {
        figures.error = QStringLiteral("the plans could not be written");
        DataBaseWrap::closeDataBase(QStringLiteral("base"));
        return figures;
    }
    figures.fillSeconds = fillTimer.nsecsElapsed() / 1e9;

    // Starting from the largest double lets the first round replace both values through std::min.
    figures.loadMs = std::numeric_limits<double>::max();
    figures.bareMs = std::numeric_limits<double>::max();
    // For example, 2 plans of 3 views with 4 cells each make 24.
    const int expected = plans * viewsPerPlan * cellsPerView;
    for (int round = 0; round < rounds; ++round) {
        int bareCells = 0;
        figures.bareMs = std::min(figures.bareMs, bareRead(&bareCells));
        figures.loadMs = std::min(figures.loadMs, load(&figures.loadedCells));
        // A time counts only if both sides read every cell. On a mismatch the counts go into the
        // error text and the remaining rounds are skipped.
        if (bareCells != expected || figures.loadedCells != expected) {
            figures.error = QStringLiteral("read %1 cells bare and %2 through the plan list, wrote %3")
                                .arg(bareCells)
                                .arg(figures.loadedCells)
                                .arg(expected);
            break;
        }
    }
    DataBaseWrap::closeDataBase(QStringLiteral("base"));
    return figures;
}

QJsonObject toJson(const Figures &figures)
{
    // The error key is written in every case and is empty when run() met no failure.
    return QJsonObject{{"plans", figures.plans},
                       {"views_per_plan", figures.viewsPerPlan},
                       {"cells_per_view", figures.cellsPerView},
                       {"rounds", figures.rounds},
                       {"fill_s", figures.fillSeconds},
                       {"load_ms", figures.loadMs},
                       {"bare_ms", figures.bareMs},
                       {"ratio", BenchSpread::ratio(figures.loadMs, figures.bareMs)},
                       {"error", figures.error}};
}

} // namespace ViewStoreBench
