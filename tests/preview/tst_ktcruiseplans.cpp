// The application's tour plans: loaded with their views and cells as stored,
// a fresh database gets its default plan, and only stored changes are
// announced.
#include "core/languagetable.h"
#include "preview/views/ktcruiseplan.h"
#include "preview/views/ktcruiseplans.h"
#include "preview/views/ktcruiseplantable.h"
#include "preview/views/ktview.h"
#include "preview/views/ktviewtable.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/sqlcipher/sqlcipherdriver.h"

#include "support/basequeries.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using BaseQueries::column;
using BaseQueries::run;

namespace {

// Gives -1 when the query yields no value, so that a missing result cannot pass for a count of 0.
int count(const QString &sql)
{
    const QVariantList values = column(sql);
    return values.isEmpty() ? -1 : values.first().toInt();
}

// A plan, its views and their cells as text, to compare two loads in one go.
QStringList describe(const QList<KTCruisePlan *> &plans)
{
    QStringList lines;
    for (const KTCruisePlan *plan : plans) {
        lines << QStringLiteral("plan %1 %2 %3").arg(plan->ID).arg(plan->Name).arg(plan->bDefault);
        for (const KTView *view : plan->views) {
            // Chained arg() calls fill the lowest marker left, so a name containing something like
            // %3 would garble the line. The bar ends the view's own fields, and a view without
            // cells stops there.
            QString line = QStringLiteral("  view %1 %2 layout %3 time %4 plan %5 |")
                               .arg(view->ID)
                               .arg(view->Name)
                               .arg(view->ScreenIndex)
                               .arg(view->Time)
                               .arg(view->CruisePlanID);
            // Cells appear in the container's own order. The expected texts count on ascending
            // keys, such as 0:102/0 before 2:105/1.
            for (auto it = view->cells.cbegin(); it != view->cells.cend(); ++it)
                line += QStringLiteral(" %1:%2/%3").arg(it.key()).arg(it.value().channelId).arg(it.value().streamType);
            lines << line;
        }
    }
    return lines;
}

// What reading plan by plan and view by view gives.
QStringList describeReadOneByOne()
{
    // The reference result: one query for the plans, one per plan for its views and one per view
    // for its cells.
    QList<KTCruisePlan *> plans;
    KTCruisePlanTable().selectPlans(plans);
    for (KTCruisePlan *plan : plans) {
        KTViewTable().selectViews(plan->views, plan->ID);
        for (KTView *view : plan->views)
            KTViewTable().selectViewChannels(view->cells, view->ID);
    }
    const QStringList lines = describe(plans);
    // The views go first because they are reached through their plan, and they are deleted here by
    // hand.
    for (KTCruisePlan *plan : plans)
        qDeleteAll(plan->views);
    qDeleteAll(plans);
    return lines;
}

} // namespace

// Every test function starts on a database made from a template, and constructing KTCruisePlans
// loads the plans from it or stores a default plan if there are none. Building a second object on
// the same database stands for the next program start. Refused writes are produced by triggers
// that abort the statement, and planOPReq is spied on to see that only stored changes are
// announced.
class tst_KTCruisePlans : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void freshDatabaseGetsOneDefaultPlan();
    void failedDefaultPlanLeavesNoPlan();
    void storedPlansLoadAsReadOneByOne();
    void noDefaultPlanWhenRowsExist();
    void addPlan_data();
    void addPlan();
    void renamePlan_data();
    void renamePlan();
    void deletePlanRemovesItsRowsAndRecord();

private:
    QTemporaryDir m_dir;
};

void tst_KTCruisePlans::initTestCase()
{
    registerSqlCipherDriver();
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    QVERIFY(m_dir.isValid());
}

void tst_KTCruisePlans::init()
{
    // The data rows of one function share a path. The "stored" row of addPlan leaves two plans
    // behind and the next row expects one, so each start has to replace the old file.
    const QString path = m_dir.filePath(QStringLiteral("%1.db").arg(QTest::currentTestFunction()));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), path));
}

void tst_KTCruisePlans::cleanup()
{
    // Runs after failed tests too, so the next init() can open its own file under the same
    // connection name.
    DataBaseWrap::closeDataBase(QStringLiteral("base"));
}

void tst_KTCruisePlans::freshDatabaseGetsOneDefaultPlan()
{
    {
        KTCruisePlans first;
        QCOMPARE(first.plans.size(), 1);
        QCOMPARE(first.plans.first()->Name, QStringLiteral("Plan0"));
        QVERIFY(first.plans.first()->bDefault);
        // A plan that was not stored keeps ID 0, as addPlan() shows, so a positive ID means the
        // row was written.
        QVERIFY(first.plans.first()->ID > 0);
        QVERIFY(first.plans.first()->views.isEmpty());
    }
    // The next start finds it and adds no other.
    KTCruisePlans second;
    QCOMPARE(second.plans.size(), 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TCruisePlan WHERE bDefault AND Name = 'Plan0'")), 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TCruisePlan")), 1);
}

void tst_KTCruisePlans::failedDefaultPlanLeavesNoPlan()
{
    // Only inserts are refused. Reading the empty table still works, so the constructor gets as
    // far as trying to store its default plan.
    QVERIFY(run(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON TCruisePlan "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    KTCruisePlans plans;
    // A default plan that could not be stored must not remain in memory either.
    QVERIFY(plans.plans.isEmpty());
}

void tst_KTCruisePlans::storedPlansLoadAsReadOneByOne()
{
    // Plans and views interleaved, so that row order differs from ID order
    // within a plan; a view of a plan that is gone; two rows of one cell; a
    // view without cells; cells of a deleted view.
    for (const char *sql : {
             "INSERT INTO TCruisePlan (ID, Name, bDefault) VALUES (5, 'five', 0), (2, 'two''s', 1), (9, 'nine', 0)",
             "INSERT INTO TView (ID, Name, ScreenIndex, CruisePlanID, Time) VALUES "
             "(30, 'c', 4, 5, 20), (11, 'a', 1, 2, 10), (12, 'x', 1, 77, 5), (20, 'b', 10, 5, 30), "
             "(13, 'empty', 0, 2, 0)",
             "INSERT INTO TViewChannel (ChID, VideoIndex, ViewChStream, ViewID) VALUES "
             "(100, 3, 1, 30), (101, 0, 0, 11), (102, 0, 0, 20), (103, 3, 0, 30), (104, 1, 2, 12), "
             "(105, 2, 1, 20), (106, 0, 0, 99)",
         })
        QVERIFY2(run(QString::fromUtf8(sql)), sql);

    KTCruisePlans loaded;
    // Compares the loader with the plain table reads, whatever order the rows were inserted in.
    QCOMPARE(describe(loaded.plans), describeReadOneByOne());

    // Fixed text as well, since both ways of reading could share a mistake. Cell 3 of view 30 has
    // two rows, 100/1 and then 103/0, and the later one wins. View 12 belongs to the absent plan
    // 77 and cell 106 to the absent view 99, so neither appears.
    QCOMPARE(describe(loaded.plans),
             (QStringList{QStringLiteral("plan 2 two's 1"),
                          QStringLiteral("  view 11 a layout 1 time 10 plan 2 | 0:101/0"),
                          QStringLiteral("  view 13 empty layout 0 time 0 plan 2 |"),
                          QStringLiteral("plan 5 five 0"),
                          QStringLiteral("  view 20 b layout 10 time 30 plan 5 | 0:102/0 2:105/1"),
                          QStringLiteral("  view 30 c layout 4 time 20 plan 5 | 3:103/0"),
                          QStringLiteral("plan 9 nine 0")}));
    for (const KTCruisePlan *plan : loaded.plans) {
        QVERIFY(plan->parent() == nullptr);
        // A QObject's queued calls and deleteLater() run in the thread it belongs to, so the views
        // must belong to the thread that uses them.
        for (const KTView *view : plan->views)
            QVERIFY(view->thread() == QThread::currentThread());
    }
}

void tst_KTCruisePlans::noDefaultPlanWhenRowsExist()
{
    // This row is not marked as default, which shows that any stored plan, not just a default one,
    // keeps Plan0 from being added.
    QVERIFY(run(QStringLiteral("INSERT INTO TCruisePlan (Name, bDefault) VALUES ('mine', 0)")));
    KTCruisePlans plans;
    QCOMPARE(plans.plans.size(), 1);
    QCOMPARE(plans.plans.first()->Name, QStringLiteral("mine"));
    QVERIFY(!plans.plans.first()->bDefault);
}

void tst_KTCruisePlans::addPlan_data()
{
    QTest::addColumn<bool>("refused");
    QTest::newRow("stored") << false;
    QTest::newRow("store refused") << true;
}

void tst_KTCruisePlans::addPlan()
{
    QFETCH(bool, refused);
    KTCruisePlans plans;
    QCOMPARE(plans.plans.size(), 1);
    // A copy of the pointers, so the later comparisons check that the very same records are still
    // there in the same order.
    const QList<KTCruisePlan *> before = plans.plans;
    // The trigger has to come after the constructor, which needs its own insert for Plan0.
    if (refused)
        QVERIFY(run(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON TCruisePlan "
                                   "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    QSignalSpy spy(&plans, &KTCruisePlans::planOPReq);

    auto *plan = new KTCruisePlan;
    // The quote would end an SQL string literal and the rest would empty the table if the name
    // were pasted into the statement. The name has to arrive in the table as plain text, next to
    // Plan0.
    plan->Name = QStringLiteral("Night'); DELETE FROM TCruisePlan; --");
    const bool stored = plans.addPlan(plan);
    QCOMPARE(stored, !refused);
    // After a refusal the list is unchanged and the plan still belongs to the caller, who deletes
    // it. After a success the list holds the pointer, so the test must not delete it.
    if (refused) {
        QCOMPARE(plans.plans, before);
        QCOMPARE(spy.count(), 0);
        QCOMPARE(plan->ID, qint64(0));
        delete plan;
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TCruisePlan")), 1);
        return;
    }
    QCOMPARE(plans.plans, before + QList<KTCruisePlan *>{plan});
    QCOMPARE(spy.count(), 1);
    // The last argument tells the kind of change: 0 for added, 1 for renamed and 2 for deleted.
    QCOMPARE(spy.first(), (QVariantList{plan->ID, plan->Name, 0}));
    QCOMPARE(column(QStringLiteral("SELECT Name FROM TCruisePlan ORDER BY ID")),
             (QVariantList{QStringLiteral("Plan0"), plan->Name}));
}

void tst_KTCruisePlans::renamePlan_data()
{
    QTest::addColumn<bool>("refused");
    QTest::newRow("stored") << false;
    QTest::newRow("store refused") << true;
}

void tst_KTCruisePlans::renamePlan()
{
    QFETCH(bool, refused);
    KTCruisePlans plans;
    QCOMPARE(plans.plans.size(), 1);
    KTCruisePlan *plan = plans.plans.first();
    if (refused)
        QVERIFY(run(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON TCruisePlan "
                                   "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    QSignalSpy spy(&plans, &KTCruisePlans::planOPReq);

    // The caller changes the live record first and renamePlan() then stores it. On refusal the
    // test checks that the table still says Plan0 and that nothing was announced.
    plan->Name = QStringLiteral("Day \"shift\"");
    QCOMPARE(plans.renamePlan(plan), !refused);
    if (refused) {
        QCOMPARE(spy.count(), 0);
        QCOMPARE(column(QStringLiteral("SELECT Name FROM TCruisePlan")), QVariantList{QStringLiteral("Plan0")});
        return;
    }
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first(), (QVariantList{plan->ID, plan->Name, 1}));
    QCOMPARE(column(QStringLiteral("SELECT Name FROM TCruisePlan")), QVariantList{plan->Name});
}

void tst_KTCruisePlans::deletePlanRemovesItsRowsAndRecord()
{
    qint64 goneId = 0;
    QPointer<KTCruisePlan> gone;
    QPointer<KTView> goneView;
    {
        // This object knows nothing of the views inserted below through the table class. It ends
        // with the block, and the next one loads them from the database.
        KTCruisePlans plans;
        auto *plan = new KTCruisePlan;
        plan->Name = QStringLiteral("gone");
        QVERIFY(plans.addPlan(plan));
        goneId = plan->ID;
        // Both plans get one view with one cell, so a deletion that takes too much shows as well
        // as one that takes too little.
        for (const KTCruisePlan *owner : {plans.plans.first(), plan}) {
            KTView view;
            view.Name = QStringLiteral("view of %1").arg(owner->Name);
            view.CruisePlanID = owner->ID;
            view.cells.insert(0, ViewCellChannel{1, 0});
            // The view row goes in before its cells, because the cell rows refer to it by ViewID.
            QVERIFY(KTViewTable().insertView(&view));
            QVERIFY(KTViewTable().insertViewChannels(&view));
        }
    }

    KTCruisePlans plans;
    QCOMPARE(plans.plans.size(), 2);
    QCOMPARE(plans.plans.at(1)->views.size(), 1);
    // Plans load in ID order, so the one added after the default is at index 1. The QPointers turn
    // null once the objects are destroyed.
    gone = plans.plans.at(1);
    goneView = gone->views.first();
    const qint64 keptId = plans.plans.first()->ID;

    QSignalSpy spy(&plans, &KTCruisePlans::planOPReq);
    // A receiver may still look at the record while the signal is delivered.
    connect(&plans, &KTCruisePlans::planOPReq, this, [&](qlonglong id) {
        // Sender and receiver share a thread, so this runs inside deletePlan(). A failing check
        // leaves only the lambda, but the test still counts as failed.
        QVERIFY(!gone.isNull());
        QCOMPARE(gone->ID, id);
    });
    plans.deletePlan(goneId);
    QCOMPARE(spy.count(), 1);
    // A deletion is announced with an empty name; receivers have to go by the ID.
    QCOMPARE(spy.first(), (QVariantList{goneId, QString(), 2}));
    QCOMPARE(plans.plans.size(), 1);
    QCOMPARE(plans.plans.first()->ID, keptId);
    // Deletion may be deferred to the event loop. QTRY_VERIFY keeps processing events until the
    // pointer is null or its time runs out, where a plain check could come too early.
    QTRY_VERIFY(gone.isNull());
    QTRY_VERIFY(goneView.isNull());

    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TCruisePlan WHERE ID = %1").arg(goneId)), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TView WHERE CruisePlanID = %1").arg(goneId)), 0);
    // Two cells were stored, one for each plan, so the one left belongs to the kept plan's view.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TViewChannel")), 1);
    KTCruisePlans reloaded;
    QCOMPARE(reloaded.plans.size(), 1);
    QCOMPARE(reloaded.plans.first()->ID, keptId);
    QCOMPARE(reloaded.plans.first()->views.size(), 1);
}

// No widgets are used, so a QCoreApplication is enough. It still provides the event handling that
// QTRY_VERIFY needs.
QTEST_GUILESS_MAIN(tst_KTCruisePlans)
#include "tst_ktcruiseplans.moc"
