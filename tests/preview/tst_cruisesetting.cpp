// The view tour page over the application's plan list and a real "base"
// database: the rows and their tick boxes, the select-all box, adding,
// renaming and deleting plans, and plans the live page is touring.

#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "preview/views/cruisesetting.h"
#include "preview/views/ktcruiseplan.h"
#include "preview/views/ktcruiseplanlist.h"
#include "preview/views/ktcruiseplans.h"
#include "preview/views/ktcruiseplanwidget.h"
#include "preview/views/ktcruisetaskwidget.h"
#include "preview/views/ktmodifynamedialog.h"
#include "preview/views/touringplans.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "support/basequeries.h"

#include <memory>

namespace {

// Expected titles and notices are looked up by the ids used in the tests, so no wording is
// repeated here. It depends on initTestCase() having loaded the language table.
QString text(int id)
{
    return LanguageTable::text(id);
}

// Gives the text the notice window holds now, or an empty string when there is no window. It
// cannot tell a new notice from an old one, which is why init() puts up a marker text first.
QString noticeText()
{
    Model_MsgHelper *notices = Model_MsgHelper::instance();
    if (notices == nullptr || notices->popupWindow() == nullptr)
        return QString();
    return notices->popupWindow()->textLabel()->text();
}

// How the test answers one name dialog: the text typed before OK, or Cancel.
struct NameAnswer
{
    // Ignored when cancel is set: the dialog runner then leaves the name field as it opened.
    QString typed;
    // The default lets NameAnswer{"Night"} mean "type Night and press OK".
    bool cancel = false;
};

} // namespace

// QtTest runs the private slots as tests, calling a _data slot first to get the rows of its
// namesake, with init() and cleanup() around every row. A test opens the page, queues answers in
// m_answers, works the widgets, then compares three views of the same plans: the rows, the objects
// in m_plans and the table itself.
class tst_CruiseSetting : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void freshDatabaseShowsOnlyTheDefaultPlan();
    void noPlanAtAll();
    void addPlan_data();
    void addPlan();
    void addPlanThatCannotBeStored();
    void renamePlan_data();
    void renamePlan();
    void tickedRowsAndSelectAll();
    void deletePlans_data();
    void deletePlans();
    void rowEvents();

private:
    // Stores plans (the first one the default plan) and loads the plan list
    // and the page over them.
    void openPage(const QStringList &names);
    KTCruisePlanListItem *rowNamed(const QString &name) const;
    KTCruisePlan *planNamed(const QString &name) const;
    QStringList rowNames() const;
    QStringList storedNames() const;
    void tick(const QString &name, bool ticked);

    QTemporaryDir m_dir;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    // The page is built on a raw pointer to this object, so it must outlive m_page. The
    // declaration order gives that on destruction, and cleanup() resets in the same order.
    std::unique_ptr<KTCruisePlans> m_plans;
    std::unique_ptr<CruiseSetting> m_page;
    // Answers not yet used, taken from the front, one per name dialog. With none left, a dialog is
    // reported as cancelled without being touched.
    QList<NameAnswer> m_answers;
    // Per dialog: its title and the name it showed when it opened.
    QStringList m_titles;
    // Filled only when an answer is taken, so it can be shorter than the list of titles.
    QStringList m_shownNames;
    // The notices shown while a dialog refused OK and stayed open.
    QStringList m_refusals;
};

void tst_CruiseSetting::initTestCase()
{
    registerSqlCipherDriver();
    QVERIFY(m_dir.isValid());
    // QSignalSpy can keep only arguments whose types are known to the meta-object system.
    // rowEvents() reads a KTCruisePlan pointer back out of such a spy.
    qRegisterMetaType<ResultType>("ResultType");
    qRegisterMetaType<KTCruisePlan *>();
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // Catches a table that did not load, for instance when ZELVO_SOURCE_DIR is unset and the path
    // shrinks to /resources/Language/ENU.xml. Without it, later comparisons of texts could fail
    // with no hint of the cause.
    QVERIFY(LanguageTable::count() > 0);
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    BaseQueries::repairUserTable();
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_MsgHelper::instance()->setShowTimes(60000, 60000);
}

void tst_CruiseSetting::cleanupTestCase()
{
    // The locator goes while the database is still open, so a query made during its destruction
    // would still have a connection.
    m_locator.reset();
    DataBaseWrap::closeDataBase(QStringLiteral("base"));
}

// Runs before every test and every data row, so nothing stored or recorded by one row reaches the
// next.
void tst_CruiseSetting::init()
{
    // A refusing trigger left by an earlier row would make the inserts or renames of the next one
    // fail. Views are deleted before the plans they point to through CruisePlanID. A statement
    // that fails is printed as the failure message.
    for (const char *sql : {"DROP TRIGGER IF EXISTS refuse_plan_insert", "DROP TRIGGER IF EXISTS refuse_plan_update",
                            "DELETE FROM TViewChannel", "DELETE FROM TView", "DELETE FROM TCruisePlan"})
        QVERIFY2(BaseQueries::run(QString::fromLatin1(sql)), sql);
    // This is state outside the page, keyed by plan ID. An entry left behind could match a plan of
    // the next row and block its rename or deletion.
    touringPlans.clear();
    m_answers.clear();
    m_titles.clear();
    m_shownNames.clear();
    m_refusals.clear();
    // Replaces whatever notice the previous row left. A test that expects no notice then checks
    // that the marker is still there.
    Model_MsgHelper::instance()->showMessage(QStringLiteral("-- marker --"), NoticeKind::Information);
}

// Also runs after a failed test. The page must go first because it works on the plans through a
// raw pointer.
void tst_CruiseSetting::cleanup()
{
    m_page.reset();
    m_plans.reset();
}

// With an empty list no plan is inserted here, and what appears is up to the plan list itself. A
// failed check in this helper ends the helper, not the test that called it.
void tst_CruiseSetting::openPage(const QStringList &names)
{
    // {"Plan0", "Lobby"} is stored with bDefault 1 and 0. The names are pasted into the SQL text,
    // so they must not contain an apostrophe.
    for (int i = 0; i < names.size(); ++i) {
        QVERIFY(BaseQueries::run(QStringLiteral("INSERT INTO TCruisePlan(Name, bDefault) VALUES('%1', %2)")
                                     .arg(names.at(i))
                                     .arg(i == 0 ? 1 : 0)));
    }
    // Every plan but the default one has a task, so the tiles show whose plan is chosen.
    QVERIFY(BaseQueries::run(QStringLiteral("INSERT INTO TView(Name, ScreenIndex, CruisePlanID, Time) "
                                            "SELECT Name || ' view', 1, ID, 10 FROM TCruisePlan WHERE bDefault = 0")));
    // Created after the inserts, so that the plans are read from the table as they would be at
    // start-up.
    m_plans = std::make_unique<KTCruisePlans>();
    m_page = std::make_unique<CruiseSetting>(m_plans.get(), nullptr);
    // Stands in for showing the dialog and waiting for a user. It works the dialog's own field and
    // buttons, and the code it returns is what the page acts on.
    m_page->setDialogRunner([this](QWidget *content, const QString &title) -> int {
        // Recorded before any answer is looked for, so even a dialog nobody expected leaves a
        // trace that a test can check.
        m_titles << title;
        auto *dialog = qobject_cast<KTModifyNameDialog *>(content);
        if (dialog == nullptr || m_answers.isEmpty())
            return ResultCancelled;
        m_shownNames << dialog->name();
        const NameAnswer answer = m_answers.takeFirst();
        // Has to be attached before the click, because the dialog may emit doneRequest while the
        // click is still being handled.
        QSignalSpy done(dialog, &Widget_DialogBase::doneRequest);
        if (!answer.cancel) {
            dialog->nameEdit()->setText(answer.typed);
            // If OK gives no doneRequest, the dialog has refused the name. The notice is read at
            // once, before anything later can replace it.
            dialog->okButton()->click();
            if (done.isEmpty())
                m_refusals << noticeText();
        }
        // Closes a dialog that refused its name as well as one whose answer was Cancel.
        if (done.isEmpty())
            dialog->cancelButton()->click();
        // The result is the first argument of the first doneRequest.
        return done.isEmpty() ? ResultCancelled : done.first().first().toInt();
    });
    m_page->show();
    // Mouse events and positions taken from row->height() need a page that is on screen and laid
    // out.
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
}

// Gives the first row with exactly this name, or null. The comparison minds case, so "LOBBY" does
// not find "Lobby", as one row of addPlan() needs.
KTCruisePlanListItem *tst_CruiseSetting::rowNamed(const QString &name) const
{
    KTCruisePlanList *list = m_page->planList();
    for (int i = 0; i < list->count(); ++i) {
        if (list->rowAt(i)->name() == name)
            return list->rowAt(i);
    }
    return nullptr;
}

// Same lookup among the plan objects in memory, again with null when nothing matches.
KTCruisePlan *tst_CruiseSetting::planNamed(const QString &name) const
{
    // qAsConst keeps the loop from detaching a shared Qt container.
    for (KTCruisePlan *plan : qAsConst(m_plans->plans)) {
        if (plan->Name == name)
            return plan;
    }
    return nullptr;
}

// Names come in display order, so comparing the list also checks the position of each row.
QStringList tst_CruiseSetting::rowNames() const
{
    QStringList names;
    KTCruisePlanList *list = m_page->planList();
    for (int i = 0; i < list->count(); ++i)
        names << list->rowAt(i)->name();
    return names;
}

// Reads the table directly instead of asking m_plans, so a change made only in memory shows up as
// a difference. Ordering by ID puts a newly added plan last, as the rows do.
QStringList tst_CruiseSetting::storedNames() const
{
    QStringList names;
    for (const QVariant &name : BaseQueries::column(QStringLiteral("SELECT Name FROM TCruisePlan ORDER BY ID")))
        names << name.toString();
    return names;
}

// Goes through a real click so that the page's reaction to the box runs too. The default plan's
// box is hidden, so this helper cannot be used for that plan.
void tst_CruiseSetting::tick(const QString &name, bool ticked)
{
    KTCruisePlanListItem *row = rowNamed(name);
    QVERIFY(row != nullptr);
    QVERIFY(!row->tickBox()->isHidden());
    // A click toggles the box, so it is sent only when the state differs from the one wanted.
    if (row->tickBox()->isChecked() != ticked)
        QTest::mouseClick(row->tickBox(), Qt::LeftButton);
    QCOMPARE(row->isTicked(), ticked);
}

void tst_CruiseSetting::freshDatabaseShowsOnlyTheDefaultPlan()
{
    // No plan is inserted by the test, so the one found below, in the list and in the table, was
    // made while the page was opened.
    openPage({});
    const QString defaultName = text(274) + QStringLiteral("0");
    QCOMPARE(rowNames(), QStringList{defaultName});
    QCOMPARE(storedNames(), QStringList{defaultName});

    KTCruisePlanListItem *row = m_page->planList()->rowAt(0);
    QVERIFY(row->isDefault());
    QVERIFY(row->tickBox()->isHidden());
    QVERIFY(!row->findChild<QLabel *>(QStringLiteral("label"))->isHidden());
    // The default plan must refuse a tick set from code too, not only hide its box.
    row->setTicked(true);
    QVERIFY(!row->isTicked());

    // The first row is chosen: its name over its tasks.
    QCOMPARE(m_page->planNameLabel()->text(), defaultName);
    QCOMPARE(m_page->taskWidget()->currentPlan(), m_plans->plans.first());
    QVERIFY(!m_page->taskWidget()->addTile()->isHidden());

    // Nothing ticked: delete deletes nothing and the select-all box stays unticked.
    QTest::mouseClick(m_page->deleteButton(), Qt::LeftButton);
    QCOMPARE(rowNames(), QStringList{defaultName});
    QCOMPARE(storedNames(), QStringList{defaultName});
    QCOMPARE(m_page->selectAllBox()->checkState(), Qt::Unchecked);
    QCOMPARE(noticeText(), QStringLiteral("-- marker --"));
}

void tst_CruiseSetting::noPlanAtAll()
{
    // The default plan cannot be stored: the list stays empty.
    QVERIFY(BaseQueries::run(QStringLiteral("CREATE TRIGGER refuse_plan_insert BEFORE INSERT ON TCruisePlan "
                                            "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    openPage({});
    QVERIFY(m_plans->plans.isEmpty());
    QCOMPARE(m_page->planList()->count(), 0);
    QVERIFY(m_page->planNameLabel()->text().isEmpty());
    QVERIFY(m_page->taskWidget()->currentPlan() == nullptr);
    // The tile exists but is hidden, as there is no plan to add a task to. The null check comes
    // first because the next line uses the pointer.
    QVERIFY(m_page->taskWidget()->addTile() != nullptr);
    QVERIFY(m_page->taskWidget()->addTile()->isHidden());
}

// refusal is the language id of the notice expected when OK is refused, with 0 for none. A
// cancelled dialog has neither a refusal nor a new plan.
void tst_CruiseSetting::addPlan_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<int>("refusal");
    QTest::addColumn<bool>("added");

    QTest::newRow("free name") << "Night" << false << 0 << true;
    QTest::newRow("empty name") << "" << false << 287 << false;
    QTest::newRow("name of another plan") << "Lobby" << false << 286 << false;
    QTest::newRow("name of the default plan") << "Plan0" << false << 286 << false;
    // Names are compared with regard to case, so "LOBBY" is accepted next to "Lobby".
    QTest::newRow("differs only in case") << "LOBBY" << false << 0 << true;
    QTest::newRow("cancelled") << "Night" << true << 0 << false;
}

void tst_CruiseSetting::addPlan()
{
    QFETCH(QString, typed);
    QFETCH(bool, cancel);
    QFETCH(int, refusal);
    QFETCH(bool, added);

    openPage({QStringLiteral("Plan0"), QStringLiteral("Lobby")});
    // Attached after the page is open, so only signals caused by the click are counted.
    QSignalSpy announced(m_plans.get(), &KTCruisePlans::planOPReq);
    m_answers << NameAnswer{typed, cancel};
    QTest::mouseClick(m_page->addButton(), Qt::LeftButton);

    QCOMPARE(m_titles, QStringList{text(553)});
    QCOMPARE(m_shownNames, QStringList{QString()});
    QCOMPARE(m_refusals, refusal != 0 ? QStringList{text(refusal)} : QStringList());
    const QStringList before{QStringLiteral("Plan0"), QStringLiteral("Lobby")};
    // Typing "Night" must give Plan0, Lobby, Night in both rows and table. A refused or cancelled
    // name leaves Plan0, Lobby.
    const QStringList after = added ? before + QStringList{typed} : before;
    QCOMPARE(rowNames(), after);
    QCOMPARE(storedNames(), after);
    QCOMPARE(announced.count(), added ? 1 : 0);
    if (added) {
        KTCruisePlan *plan = planNamed(typed);
        QVERIFY(plan != nullptr);
        QVERIFY(!plan->bDefault);
        QCOMPARE(announced.first().at(0).toLongLong(), plan->ID);
        QCOMPARE(m_page->planList()->planOf(rowNamed(typed)), plan);
        QVERIFY(!rowNamed(typed)->tickBox()->isHidden());
    }
}

void tst_CruiseSetting::addPlanThatCannotBeStored()
{
    openPage({QStringLiteral("Plan0")});
    // Created after openPage(), whose own insert of Plan0 has to succeed. From here on only the
    // page's insert can hit it.
    QVERIFY(BaseQueries::run(QStringLiteral("CREATE TRIGGER refuse_plan_insert BEFORE INSERT ON TCruisePlan "
                                            "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    m_answers << NameAnswer{QStringLiteral("Night")};
    QTest::mouseClick(m_page->addButton(), Qt::LeftButton);
    QCOMPARE(m_titles.size(), 1);
    QCOMPARE(rowNames(), QStringList{QStringLiteral("Plan0")});
    // A failed insert must not leave a plan in memory that the table lacks.
    QCOMPARE(m_plans->plans.size(), 1);
}

// kept is the name expected afterwards, and notice a language id, or 0 when the marker should
// still be showing.
void tst_CruiseSetting::renamePlan_data()
{
    QTest::addColumn<bool>("byDoubleClick");
    QTest::addColumn<bool>("touring");
    QTest::addColumn<bool>("storeFails");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<int>("notice");

    QTest::newRow("new name from the edit button") << false << false << false << "Night" << "Night" << 0;
    QTest::newRow("new name from a double click") << true << false << false << "Night" << "Night" << 0;
    // The plan's own name is not treated as a duplicate: OK is accepted with no notice, and
    // nothing is announced.
    QTest::newRow("own name unchanged") << false << false << false << "Lobby" << "Lobby" << 0;
    QTest::newRow("store fails") << false << false << true << "Night" << "Lobby" << 1171;
    // The typed name is never used here, because a touring plan is refused before a dialog opens.
    QTest::newRow("touring plan") << true << true << false << "Night" << "Lobby" << 1305;
}

void tst_CruiseSetting::renamePlan()
{
    QFETCH(bool, byDoubleClick);
    QFETCH(bool, touring);
    QFETCH(bool, storeFails);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(int, notice);

    openPage({QStringLiteral("Plan0"), QStringLiteral("Lobby")});
    KTCruisePlanListItem *row = rowNamed(QStringLiteral("Lobby"));
    KTCruisePlan *plan = m_page->planList()->planOf(row);
    // Choosing Lobby first puts its name in the label, so the label has to follow the rename as
    // well.
    m_page->planList()->setCurrentItem(row->item());
    QCOMPARE(m_page->planNameLabel()->text(), QStringLiteral("Lobby"));
    // Marked after the page has loaded, so the page has to look at touringPlans when the edit is
    // asked for, not just when it opens.
    if (touring)
        touringPlans.insert(plan->ID, true);
    if (storeFails)
        QVERIFY(BaseQueries::run(QStringLiteral("CREATE TRIGGER refuse_plan_update BEFORE UPDATE ON TCruisePlan "
                                                "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    QSignalSpy announced(m_plans.get(), &KTCruisePlans::planOPReq);
    m_answers << NameAnswer{typed};

    if (byDoubleClick) {
        QTest::mouseDClick(row, Qt::LeftButton, Qt::NoModifier, QPoint(2, row->height() / 2));
    } else {
        // The button is hidden until the pointer enters the row, so it is shown here as it would
        // be for a real click.
        row->setModifyVisible(true);
        QTest::mouseClick(row->modifyButton(), Qt::LeftButton);
    }

    if (touring) {
        QVERIFY(m_titles.isEmpty());
    } else {
        QCOMPARE(m_titles, QStringList{text(144)});
        QCOMPARE(m_shownNames, QStringList{QStringLiteral("Lobby")});
    }
    QCOMPARE(noticeText(), notice != 0 ? text(notice) : QStringLiteral("-- marker --"));
    // The plan object, its row, the label and the table must agree. When the update fails, all
    // four still say "Lobby".
    QCOMPARE(plan->Name, kept);
    QCOMPARE(row->name(), kept);
    QCOMPARE(m_page->planNameLabel()->text(), kept);
    QCOMPARE(storedNames(), (QStringList{QStringLiteral("Plan0"), kept}));
    const bool renamed = kept != QLatin1String("Lobby");
    QCOMPARE(announced.count(), renamed ? 1 : 0);
    // The arguments are the plan's ID, its new name and 1 for a rename. deletePlans() expects an
    // empty name and 2.
    if (renamed)
        QCOMPARE(announced.first(), (QVariantList{plan->ID, kept, 1}));
}

void tst_CruiseSetting::tickedRowsAndSelectAll()
{
    openPage({QStringLiteral("Plan0"), QStringLiteral("Lobby"), QStringLiteral("Yard")});
    QCheckBox *all = m_page->selectAllBox();

    tick(QStringLiteral("Lobby"), true);
    QCOMPARE(m_page->tickedRowCount(), 1);
    // Two of the three rows can be ticked, so one tick gives a partial state and two give a full
    // one. The default plan does not count.
    QCOMPARE(all->checkState(), Qt::PartiallyChecked);
    tick(QStringLiteral("Yard"), true);
    QCOMPARE(m_page->tickedRowCount(), 2);
    QCOMPARE(all->checkState(), Qt::Checked);
    tick(QStringLiteral("Lobby"), false);
    QCOMPARE(m_page->tickedRowCount(), 1);
    QCOMPARE(all->checkState(), Qt::PartiallyChecked);

    // A click on the partly ticked box ticks every row but the default plan's.
    QTest::mouseClick(all, Qt::LeftButton);
    QCOMPARE(all->checkState(), Qt::Checked);
    QCOMPARE(m_page->tickedRowCount(), 2);
    QVERIFY(rowNamed(QStringLiteral("Lobby"))->isTicked());
    QVERIFY(rowNamed(QStringLiteral("Yard"))->isTicked());
    QVERIFY(!rowNamed(QStringLiteral("Plan0"))->isTicked());

    // From the fully ticked state a click clears everything, without stopping at the partial
    // state.
    QTest::mouseClick(all, Qt::LeftButton);
    QCOMPARE(all->checkState(), Qt::Unchecked);
    QCOMPARE(m_page->tickedRowCount(), 0);
    QVERIFY(!rowNamed(QStringLiteral("Lobby"))->isTicked());
    QVERIFY(!rowNamed(QStringLiteral("Yard"))->isTicked());
}

// touring and current are plan names, with an empty touring for none. left lists the plans
// expected to remain, in row order.
void tst_CruiseSetting::deletePlans_data()
{
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<QString>("touring");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<int>("notice");

    const QStringList all{"Plan0", "Lobby", "Yard"};
    QTest::newRow("nothing ticked") << QStringList() << QString() << "Lobby" << all << 0;
    // One touring plan among the ticked ones stops the whole deletion: Lobby stays too, though it
    // is not touring.
    QTest::newRow("a ticked plan is touring") << QStringList{"Lobby", "Yard"} << "Yard" << "Lobby" << all << 1305;
    QTest::newRow("an unticked plan is touring") << QStringList{"Yard"} << "Lobby" << "Lobby"
                                                 << QStringList{"Plan0", "Lobby"} << 0;
    // Deleting the chosen plan forces the page to move on to another one.
    QTest::newRow("the chosen plan") << QStringList{"Lobby"} << QString() << "Lobby"
                                     << QStringList{"Plan0", "Yard"} << 0;
    QTest::newRow("every other plan") << QStringList{"Lobby", "Yard"} << QString() << "Yard"
                                      << QStringList{"Plan0"} << 0;
}

void tst_CruiseSetting::deletePlans()
{
    QFETCH(QStringList, ticked);
    QFETCH(QString, touring);
    QFETCH(QString, current);
    QFETCH(QStringList, left);
    QFETCH(int, notice);

    openPage({QStringLiteral("Plan0"), QStringLiteral("Lobby"), QStringLiteral("Yard")});
    // IDs are noted before the deletion because the signals carry only IDs, and the plan objects
    // may be gone by then.
    QHash<QString, qint64> ids;
    for (KTCruisePlan *plan : qAsConst(m_plans->plans))
        ids.insert(plan->Name, plan->ID);
    if (!touring.isEmpty())
        touringPlans.insert(ids.value(touring), true);
    m_page->planList()->setCurrentItem(rowNamed(current)->item());
    for (const QString &name : ticked)
        tick(name, true);
    QSignalSpy announced(m_plans.get(), &KTCruisePlans::planOPReq);

    QTest::mouseClick(m_page->deleteButton(), Qt::LeftButton);

    QCOMPARE(noticeText(), notice != 0 ? text(notice) : QStringLiteral("-- marker --"));
    QCOMPARE(rowNames(), left);
    QCOMPARE(storedNames(), left);
    QStringList gone;
    for (const QList<QVariant> &args : qAsConst(announced)) {
        QCOMPARE(args.at(1).toString(), QString());
        QCOMPARE(args.at(2).toInt(), 2);
        gone << ids.key(args.at(0).toLongLong());
    }
    const bool deleted = left.size() < 3;
    // One signal per deleted plan: with Plan0 and Yard left out of three, exactly one is expected.
    QCOMPARE(gone.size(), 3 - left.size());
    for (const QString &name : gone)
        QVERIFY(!left.contains(name));

    if (deleted) {
        QCOMPARE(m_page->selectAllBox()->checkState(), Qt::Unchecked);
        QCOMPARE(m_page->tickedRowCount(), 0);
    } else {
        // A refused deletion leaves the ticks as they were, so two ticked rows stay ticked.
        QCOMPARE(m_page->tickedRowCount(), ticked.size());
    }
    // The tasks shown belong to a plan still listed, never to a deleted one.
    KTCruisePlan *shown = m_page->taskWidget()->currentPlan();
    QCOMPARE(shown, m_page->planList()->currentPlan());
    QVERIFY(shown != nullptr);
    // Only the pointer is compared here. This comes before shown->Name, so a pointer to a deleted
    // plan fails the check instead of being read.
    QVERIFY(m_plans->plans.contains(shown));
    QVERIFY(left.contains(shown->Name));
    // Lobby and Yard have one view each and Plan0 none, so zero tiles are right when only Plan0 is
    // left.
    QCOMPARE(m_page->taskWidget()->taskTiles().size(), shown->views.size());
    QCOMPARE(m_page->planNameLabel()->text(), shown->Name);
    // Ticking and deleting other rows must not move the choice: with Yard deleted, Lobby stays the
    // current plan.
    if (!gone.contains(current))
        QCOMPARE(shown->Name, current);
}

void tst_CruiseSetting::rowEvents()
{
    openPage({QStringLiteral("Plan0"), QStringLiteral("Lobby")});
    KTCruisePlanList *list = m_page->planList();
    KTCruisePlanListItem *row = rowNamed(QStringLiteral("Lobby"));
    QSignalSpy switched(list, &KTCruisePlanList::switchCruisePlan);

    // Pressing a row with the left button chooses its plan and says so.
    QTest::mousePress(row, Qt::RightButton, Qt::NoModifier, QPoint(2, row->height() / 2));
    QCOMPARE(switched.count(), 0);
    QTest::mouseRelease(row, Qt::RightButton, Qt::NoModifier, QPoint(2, row->height() / 2));
    // Puts the choice on Plan0, so that the left press below is a real change to another plan.
    list->setCurrentRow(0);
    QCOMPARE(m_page->planNameLabel()->text(), QStringLiteral("Plan0"));
    QTest::mousePress(row, Qt::LeftButton, Qt::NoModifier, QPoint(2, row->height() / 2));
    QCOMPARE(switched.count(), 1);
    QCOMPARE(switched.first().first().value<KTCruisePlan *>(), planNamed(QStringLiteral("Lobby")));
    QCOMPARE(list->currentPlan(), planNamed(QStringLiteral("Lobby")));
    QCOMPARE(m_page->taskWidget()->currentPlan(), planNamed(QStringLiteral("Lobby")));
    QCOMPARE(m_page->planNameLabel()->text(), QStringLiteral("Lobby"));
    // The single tile is the view that openPage() stored for every plan but the default one.
    QCOMPARE(m_page->taskWidget()->taskTiles().size(), 1);
    QCOMPARE(m_page->taskWidget()->taskTiles().first()->name(), QStringLiteral("Lobby view"));

    // The edit button shows while the pointer is over the row.
    QVERIFY(row->modifyButton()->isHidden());
    // Sent straight to the row, so the result does not depend on where the real pointer is.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(row, &enter);
    QVERIFY(!row->modifyButton()->isHidden());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(row, &leave);
    QVERIFY(row->modifyButton()->isHidden());

    // A disabled list takes no row events.
    list->setEnabled(false);
    KTCruisePlanListItem *first = rowNamed(QStringLiteral("Plan0"));
    QTest::mousePress(first, Qt::LeftButton, Qt::NoModifier, QPoint(2, first->height() / 2));
    QCOMPARE(list->currentPlan(), planNamed(QStringLiteral("Lobby")));
    // With an answer waiting, a dialog opened by mistake would run through to a rename rather than
    // be cancelled.
    m_answers << NameAnswer{QStringLiteral("Night")};
    QTest::mouseDClick(first, Qt::LeftButton, Qt::NoModifier, QPoint(2, first->height() / 2));
    QVERIFY(m_titles.isEmpty());
    // Still the one signal from the left press on Lobby: neither the press nor the double click on
    // the disabled list added another.
    QCOMPARE(switched.count(), 1);
}

// Supplies main() with the application object the widgets need. The moc file is included below
// because the Q_OBJECT class is declared in this source file, not in a header.
QTEST_MAIN(tst_CruiseSetting)
#include "tst_cruisesetting.moc"
