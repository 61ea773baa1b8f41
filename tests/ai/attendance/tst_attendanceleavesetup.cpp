// The leave page of the attendance rules, driven by clicks on its views:
// naming new leave types, which sub-types a selection, a search, a delete and
// a rename in place leave under which type, the checked sub-types and their
// header box; and the delegates of the leave list, the sub-type table and the
// holiday table: which presses toggle a box, which releases ask for an editor.
#include "ai/attendance/attendance_holidaysetupwidget.h"
#include "ai/attendance/attendance_leavesetupwidget.h"
#include "ai/attendance/ktholidaysetupdelegate.h"
#include "ai/attendance/ktleavetypedelegate.h"
#include "ai/attendance/ktleavetypeheaderview.h"
#include "ai/attendance/ktleavetypelistwidgetdelegate.h"
#include "core/languagetable.h"
#include "widgets/tables/headerviewrules.h"

#include "../../support/checkdelegateprobe.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QTableView>
#include <QAction>
#include <QtTest>

#include <algorithm>

#include <memory>

namespace LeaveSetupTest {

// Matches on the dynamic property formName instead of the object name, searching child widgets at
// all depths. Without a match it returns null, and the tests here use the result unchecked, so the
// name passed has to exist on the page.
QToolButton *button(QWidget *page, const QString &name)
{
    for (QToolButton *child : page->findChildren<QToolButton *>()) {
        if (child->property("formName").toString() == name)
            return child;
    }
    return nullptr;
}

// A page shown offscreen with leave types A, B and C (C without sub-types).
std::unique_ptr<Attendance_LeaveSetupWidget> shownPage(const QStringList &names = {"Annual", "Sick", "Casual"},
                                                       const QMap<QString, QStringList> &types = {
                                                           {"Annual", {"Full day", "Half day"}},
                                                           {"Sick", {"Paid", "Unpaid", "Certified"}}})
{
    auto page = std::make_unique<Attendance_LeaveSetupWidget>();
    page->setLeaveData(names, types);
    page->resize(900, 500);
    // The page has to be shown before a test clicks: positions come from visualRect of its views,
    // and those depend on the layout made for the size set above.
    page->show();
    return page;
}

// Sends a real press and release to the viewport, so the list's delegate handles them as it would
// a user's click. The row counts in the list as it stands now: after a delete, the same number can
// mean another type. The centre of a row lies beside its edit box, so this selects without opening
// an editor.
void pressRow(Attendance_LeaveSetupWidget *page, int row)
{
    QListView *list = page->groupView();
    const QRect cell = list->visualRect(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
}

// Reads what the sub-type table shows for the current selection. What is stored for each type
// comes from typeAssignments() instead; several tests compare both, since an edit has to reach the
// one and the other.
QStringList shownItems(Attendance_LeaveSetupWidget *page)
{
    return page->typeModel()->items();
}

// The centre of the check box the sub-type delegate draws in a row.
QPoint checkPoint(QAbstractItemView *view, const QModelIndex &index, const std::function<void(QStyleOptionViewItem *)> &prepare)
{
    QStyleOptionViewItem option;
    option.initFrom(view->viewport());
    option.rect = view->visualRect(index);
    option.widget = view;
    // The callback has to run between setting the rectangle and asking the style: it fills in the
    // item's own features, such as having a check box, and the style places the indicator from
    // these. The rectangle is in viewport coordinates, so the centre returned can be clicked as it
    // is.
    prepare(&option);
    return view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view).center();
}

// Toggles one sub-type by clicking where its box is drawn. The place is worked out with a separate
// delegate of the same class, because initStyleOption is protected in QStyledItemDelegate; the
// click itself is handled by the table's own delegate.
void clickSubTypeBox(Attendance_LeaveSetupWidget *page, int row)
{
    CheckDelegateProbe<ktLeaveTypeDelegate> probe;
    QTableView *table = page->chirdView();
    const QModelIndex index = table->model()->index(row, 0);
    const QPoint at = checkPoint(table, index, [&](QStyleOptionViewItem *option) { probe.initStyleOption(option, index); });
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// Gives null if the table has some other header class. The tests call methods on the result
// directly, so they depend on the page installing this header.
KTLeaveTypeHeaderView *headerOf(Attendance_LeaveSetupWidget *page)
{
    return qobject_cast<KTLeaveTypeHeaderView *>(page->chirdView()->horizontalHeader());
}

// With onTheBox false the click lands 20 pixels right of the box at the same height, still on the
// header. That case matters because the header reacts to such a press too, without changing its
// own state.
void clickHeaderBox(Attendance_LeaveSetupWidget *page, bool onTheBox)
{
    QHeaderView *header = headerOf(page);
    const QRect box = HeaderViewRules::checkBoxRect(HeaderViewRules::checkBoxX(0));
    const QPoint at = onTheBox ? box.center() : QPoint(box.right() + 20, box.center().y());
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// One entry per row, in row order, read from column 0 under CheckRole. The list's length therefore
// also tells how many sub-types the selected type shows.
QList<bool> checkMarks(Attendance_LeaveSetupWidget *page)
{
    QList<bool> marks;
    for (int row = 0; row < page->typeModel()->rowCount(); ++row)
        marks << page->typeModel()->index(row, 0).data(ktLeaveTypeModel::CheckRole).toBool();
    return marks;
}

// The line editor open in a view, or null.
QLineEdit *openEditor(QAbstractItemView *view)
{
    const QList<QLineEdit *> editors = view->viewport()->findChildren<QLineEdit *>();
    for (QLineEdit *editor : editors) {
        // A view hides an editor when it closes it and deletes it later, so a closed editor can
        // still be found as a child for a while. Counting visible ones only keeps it from passing
        // as open.
        if (editor->isVisible())
            return editor;
    }
    return nullptr;
}

} // namespace LeaveSetupTest

// Each test builds its own page or model, so no selection or mark carries over from one test to
// the next. Shared is only the language table loaded in initTestCase, whose texts 1768 and 1769
// are the names given to a new leave type and a new sub-type.
class tst_AttendanceLeaveSetup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void newTypesGetNumberedNames();
    void selectionKeepsEachTypesSubTypes_data();
    void selectionKeepsEachTypesSubTypes();
    void searchFindsAPartOfTheName_data();
    void searchFindsAPartOfTheName();
    void renameInPlaceReachesTheStore();
    void checkedSubTypesAndTheHeader();
    void deleteRemovesTheCheckedRowsThemselves();

    void leaveTableDelegateAsksForEditors();
    void leaveListDelegateMarksRows();
    void holidayDelegateTogglesAndNamesTheRow();
};

void tst_AttendanceLeaveSetup::initTestCase()
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // The expected names below are built from these two texts. If the language file were not
    // found, both could be empty and comparisons would run on names such as "(1)", so the whole
    // run stops here instead.
    QVERIFY(!LanguageTable::text(1768).isEmpty());
    QVERIFY(!LanguageTable::text(1769).isEmpty());
}

void tst_AttendanceLeaveSetup::newTypesGetNumberedNames()
{
    using namespace LeaveSetupTest;
    // Starts without any leave type, so the first added name meets no earlier one and gets no
    // number.
    auto page = shownPage({}, {});
    const QString base = LanguageTable::text(1768);
    for (int i = 0; i < 3; ++i)
        button(page.get(), QStringLiteral("m_BtnGroupAdd"))->click();
    const QStringList expected{base, base + QStringLiteral("(1)"), base + QStringLiteral("(2)")};
    QCOMPARE(page->listModel()->types(), expected);
    // The list model and the page's own answer are checked separately: the first is what the view
    // draws, the second what a caller of the page receives.
    QCOMPARE(page->leaveTypeList(), expected);
    // Not selected: sub-types cannot be added yet.
    QVERIFY(!button(page.get(), QStringLiteral("m_BtnChirdAdd"))->isEnabled());
    const QMap<QString, QStringList> stored = page->typeAssignments();
    // A QMap returns its keys sorted, while the list keeps the order of adding. The same expected
    // list fits both, because the bare name is a prefix of the others and "(1)" sorts before
    // "(2)".
    QCOMPARE(stored.keys(), expected);
    for (const QStringList &subTypes : stored)
        QVERIFY(subTypes.isEmpty());

    // Once the first is renamed in place and another is chosen, its old
    // name is free again.
    QListView *list = page->groupView();
    pressRow(page.get(), 0);
    const QRect cell = list->visualRect(list->model()->index(0, 0));
    // The row was selected by the press before; this second click goes to the edit box of the same
    // row and opens its editor. Both positions come from the same cell rectangle.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      ktLeaveTypeListWidgetDelegate::editBox(cell).center());
    QLineEdit *editor = openEditor(list);
    QVERIFY(editor != nullptr);
    editor->setText(QStringLiteral("Home office"));
    QTest::keyClick(editor, Qt::Key_Return);
    // Qt's delegate commits and closes on Return through a queued call, so the editor is still
    // open right after the key click. Going on without waiting could read the old name.
    QTRY_VERIFY(openEditor(list) == nullptr);
    pressRow(page.get(), 1);
    button(page.get(), QStringLiteral("m_BtnGroupAdd"))->click();
    // With the first type now called "Home office", the bare name is in use nowhere. The new type
    // takes it rather than "(3)", and is appended at the end instead of filling the old place.
    QCOMPARE(page->leaveTypeList(), (QStringList{"Home office", base + QStringLiteral("(1)"),
                                                 base + QStringLiteral("(2)"), base}));
}

void tst_AttendanceLeaveSetup::selectionKeepsEachTypesSubTypes_data()
{
    // A step string is a list of words parted by blanks: a number presses that row, "+" adds a
    // sub-type to the selected type, "type" adds a leave type and "del" deletes the selected one.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QStringList>("shown");
    // What the store must hold for Annual at the end, whichever type is shown by then. An empty
    // list also stands for Annual being deleted, since looking up a missing key in the map gives
    // an empty list.
    QTest::addColumn<QStringList>("annualStored");
    // select row, add a sub-type, delete the selected type
    QTest::newRow("A, two more sub-types, B, A again")
        << "0 + + 1 0" << QStringList{"Full day", "Half day", "Sub", "Sub"}
        << QStringList{"Full day", "Half day", "Sub", "Sub"};
    // Annual gains a third sub-type and the selection moves on to Sick. The table then has to show
    // the three of Sick, while the added one is kept under Annual.
    QTest::newRow("B shows its own") << "0 + 1" << QStringList{"Paid", "Unpaid", "Certified"}
                                     << QStringList{"Full day", "Half day", "Sub"};
    QTest::newRow("a type without sub-types") << "2" << QStringList{} << QStringList{"Full day", "Half day"};
    // Annual was row 0. Once it is deleted, Sick moves up from row 1, so the last step presses
    // Sick although its number is that of Annual.
    QTest::newRow("deleting A moves B into its row") << "0 + del 0" << QStringList{"Paid", "Unpaid", "Certified"}
                                                     << QStringList{};
    // Adding a type leaves row 1 selected, so "del" removes Sick and not the type just added. Row
    // 0 then still shows the two sub-types of Annual.
    QTest::newRow("a new type leaves the selection as it was") << "1 type del 0" << QStringList{"Full day", "Half day"}
                                                               << QStringList{"Full day", "Half day"};
    // No row was pressed, so "del" has nothing to remove. Row 2 is therefore still Casual, which
    // has no sub-types, and Sick is still among the names.
    QTest::newRow("delete without a selection") << "type del 2" << QStringList{}
                                                << QStringList{"Full day", "Half day"};
}

void tst_AttendanceLeaveSetup::selectionKeepsEachTypesSubTypes()
{
    using namespace LeaveSetupTest;
    QFETCH(QString, steps);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, annualStored);
    auto page = shownPage();
    // The steps run strictly in order on one page, since each depends on the selection the one
    // before it left. A word that is none of the three commands is read as a row number.
    for (const QString &step : steps.split(QLatin1Char(' '))) {
        if (step == QLatin1String("+"))
            button(page.get(), QStringLiteral("m_BtnChirdAdd"))->click();
        else if (step == QLatin1String("type"))
            button(page.get(), QStringLiteral("m_BtnGroupAdd"))->click();
        else if (step == QLatin1String("del"))
            button(page.get(), QStringLiteral("m_BtnGroupDel"))->click();
        else
            pressRow(page.get(), step.toInt());
    }
    const QString sub = LanguageTable::text(1769);
    // "Sub" in the data rows stands for the translated name of a new sub-type. The replacement
    // works on any part of a string, so no other expected name may contain "Sub".
    shown.replaceInStrings(QStringLiteral("Sub"), sub);
    annualStored.replaceInStrings(QStringLiteral("Sub"), sub);
    QCOMPARE(shownItems(page.get()), shown);
    const QStringList names = page->leaveTypeList();
    const QMap<QString, QStringList> stored = page->typeAssignments();
    QStringList sortedNames = names;
    sortedNames.sort();
    // Sorting a copy of the names makes them comparable with the map's keys. Equality means that
    // each type has exactly one entry in the store, and that a deleted type leaves none behind.
    QCOMPARE(stored.keys(), sortedNames);
    QCOMPARE(stored.value(QStringLiteral("Annual")), annualStored);
    if (names.contains(QStringLiteral("Sick")))
        QCOMPARE(stored.value(QStringLiteral("Sick")), (QStringList{"Paid", "Unpaid", "Certified"}));
    // Sick disappears in one case alone, "1 type del 0". In the others it must survive, and the
    // check above then demands its three sub-types unchanged.
    QCOMPARE(names.contains(QStringLiteral("Sick")), !steps.startsWith(QLatin1String("1 type del")));
}

void tst_AttendanceLeaveSetup::searchFindsAPartOfTheName_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("foundRow");
    // Of Annual, Sick and Casual only Sick contains "ick". The match may lie anywhere in the name,
    // so it is found in row 1.
    QTest::newRow("a part of the name") << "ick" << 1;
    QTest::newRow("letter case counts") << "sick" << -1;
    // Both Annual and Casual contain a small "a". The search stops at the first from the top,
    // which gives row 0 and not row 2.
    QTest::newRow("the first that contains it") << "a" << 0;
    QTest::newRow("nothing matches") << "Maternity" << -1;
}

void tst_AttendanceLeaveSetup::searchFindsAPartOfTheName()
{
    using namespace LeaveSetupTest;
    QFETCH(QString, text);
    QFETCH(int, foundRow);
    auto page = shownPage();
    // In spite of the variable's name this is the list's delegate. It keeps the marked row itself,
    // so that row is compared with the view's current index further down.
    auto *list = page->findChild<ktLeaveTypeListWidgetDelegate *>();
    pressRow(page.get(), 2); // Casual, so that the edit below lands on it
    button(page.get(), QStringLiteral("m_BtnChirdAdd"))->click();
    auto *search = page->findChild<QLineEdit *>(QStringLiteral("m_LinEditSearch"));
    auto *start = search->findChild<QAction *>(QStringLiteral("searchAction"));
    QVERIFY(start != nullptr);
    search->setText(text);
    // The clear button fades in and out on animations of its own that free
    // themselves once done: each is let end, so none outlives the page.
    auto *clearAction = search->findChild<QAction *>(QStringLiteral("_q_qlineeditclearaction"));
    QVERIFY(clearAction != nullptr);
    // Waits until the clear button has reached exactly the given opacity: 1 after text was
    // entered, 0 after it was cleared. The action is also attached to the line edit itself, which
    // is skipped because it does not fade. A wait that times out gives false and fails the test.
    const auto fadeEnds = [clearAction, search](double opacity) {
        for (QWidget *clearButton : clearAction->associatedWidgets()) {
            if (clearButton != search && !QTest::qWaitFor([clearButton, opacity] {
                    return clearButton->property("opacity").toReal() == opacity;
                }))
                return false;
        }
        return true;
    };
    QVERIFY(fadeEnds(1.0));
    start->trigger();
    QCOMPARE(list->selectedRow(), foundRow);
    // The delegate's mark and the view's current index have to agree. For a search without a match
    // both are -1, as the row of an invalid index is -1.
    QCOMPARE(page->groupView()->currentIndex().row(), foundRow);
    // A miss expects an empty table: the sub-types of Casual, selected before the search, must not
    // stay on show when no type is selected.
    const QStringList expected = foundRow == 0   ? QStringList{"Full day", "Half day"}
                                 : foundRow == 1 ? QStringList{"Paid", "Unpaid", "Certified"}
                                                 : QStringList{};
    QCOMPARE(shownItems(page.get()), expected);
    QVERIFY(button(page.get(), QStringLiteral("m_BtnChirdAdd"))->isEnabled());
    // The edit made before the search stays with its type.
    pressRow(page.get(), 2);
    QCOMPARE(shownItems(page.get()), QStringList{LanguageTable::text(1769)});
    // An empty search does nothing.
    search->clear();
    start->trigger();
    QCOMPARE(shownItems(page.get()), QStringList{LanguageTable::text(1769)});
    QVERIFY(fadeEnds(0.0));
    // Deletions requested with deleteLater are not carried out by ordinary event processing at
    // this depth, so they are delivered explicitly while the page still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void tst_AttendanceLeaveSetup::renameInPlaceReachesTheStore()
{
    using namespace LeaveSetupTest;
    auto page = shownPage();
    QListView *list = page->groupView();
    pressRow(page.get(), 0);
    // Gives Annual a third sub-type before it is renamed. The rename then has to carry along an
    // edited list, not merely the one loaded at the start.
    button(page.get(), QStringLiteral("m_BtnChirdAdd"))->click();

    // The leave type: a release over the row's edit button opens its editor.
    const QRect cell = list->visualRect(list->model()->index(0, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      ktLeaveTypeListWidgetDelegate::editBox(cell).center());
    QLineEdit *editor = openEditor(list);
    QVERIFY(editor != nullptr);
    QCOMPARE(editor->text(), QStringLiteral("Annual"));
    editor->setText(QStringLiteral("Annual leave"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(openEditor(list) == nullptr);

    // A sub-type: the modify button of column 2 opens the editor of column 1.
    QTableView *table = page->chirdView();
    auto *tableDelegate = qobject_cast<ktLeaveTypeDelegate *>(table->itemDelegate());
    // The button sits in column 2, yet the name it edits is in column 1 of the same row. Its
    // rectangle has to be computed from the cell of column 2, here for "Half day" in row 1.
    const QRect action = tableDelegate->buttonRect(table->visualRect(table->model()->index(1, 2)));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, action.center());
    QLineEdit *subEditor = openEditor(table);
    QVERIFY(subEditor != nullptr);
    QCOMPARE(subEditor->text(), QStringLiteral("Half day"));
    subEditor->setText(QStringLiteral("Morning"));
    // A click elsewhere in the table closes the editor, keeping the text.
    const QRect name = table->visualRect(table->model()->index(0, 1));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, name.center());
    QTRY_VERIFY(openEditor(table) == nullptr);
    // The new text replaces the old one in row 1; the rows around it keep their places, including
    // the one added at the start.
    QCOMPARE(shownItems(page.get()), (QStringList{"Full day", "Morning", LanguageTable::text(1769)}));

    // Then another type, and the store reads the new name only.
    pressRow(page.get(), 1);
    QCOMPARE(page->leaveTypeList(), (QStringList{"Annual leave", "Sick", "Casual"}));
    const QMap<QString, QStringList> stored = page->typeAssignments();
    QVERIFY(!stored.contains(QStringLiteral("Annual")));
    QCOMPARE(stored.value(QStringLiteral("Annual leave")),
             (QStringList{"Full day", "Morning", LanguageTable::text(1769)}));
    // Still three entries: the rename moved the sub-types to a new key and did not add a fourth
    // type beside the old one.
    QCOMPARE(stored.size(), 3);
}

void tst_AttendanceLeaveSetup::checkedSubTypesAndTheHeader()
{
    using namespace LeaveSetupTest;
    auto page = shownPage();
    QToolButton *remove = button(page.get(), QStringLiteral("m_BtnChirdDel"));
    pressRow(page.get(), 1);
    // Sick has three sub-types, enough to tell none, some and all checked apart. Nothing is marked
    // after loading, so there is nothing to delete.
    QCOMPARE(checkMarks(page.get()), (QList<bool>{false, false, false}));
    QVERIFY(!remove->isEnabled());

    // Two of three: partly checked, delete possible; a second press unchecks.
    clickSubTypeBox(page.get(), 0);
    clickSubTypeBox(page.get(), 2);
    QCOMPARE(checkMarks(page.get()), (QList<bool>{true, false, true}));
    QCOMPARE(headerOf(page.get())->currentCheckState(), Qt::PartiallyChecked);
    QVERIFY(remove->isEnabled());
    clickSubTypeBox(page.get(), 1);
    // The header follows the rows: with the third mark set it goes from partial to checked, and
    // back to partial as soon as one is taken away again.
    QCOMPARE(headerOf(page.get())->currentCheckState(), Qt::Checked);
    clickSubTypeBox(page.get(), 1);
    QCOMPARE(headerOf(page.get())->currentCheckState(), Qt::PartiallyChecked);

    // A press beside the header's box sends its unchanged, partial state:
    // every mark is cleared.
    clickHeaderBox(page.get(), false);
    QCOMPARE(checkMarks(page.get()), (QList<bool>{false, false, false}));
    QVERIFY(!remove->isEnabled());

    // The header's box checks all; another type then shows none checked.
    clickHeaderBox(page.get(), true);
    QCOMPARE(checkMarks(page.get()), (QList<bool>{true, true, true}));
    QVERIFY(remove->isEnabled());
    pressRow(page.get(), 0);
    // Annual has two rows. Marks belong to the rows on show and are dropped when another type is
    // loaded, so neither header nor delete button keeps the state from Sick.
    QCOMPARE(checkMarks(page.get()), (QList<bool>{false, false}));
    QVERIFY(!remove->isEnabled());
    QCOMPARE(headerOf(page.get())->currentCheckState(), Qt::Unchecked);

    // Deleting two of three leaves one, the header clear, the button off.
    pressRow(page.get(), 1);
    clickSubTypeBox(page.get(), 0);
    clickSubTypeBox(page.get(), 1);
    remove->click();
    // Rows 0 and 1 are Paid and Unpaid, so Certified is what remains, now in row 0 and unchecked.
    QCOMPARE(shownItems(page.get()), QStringList{"Certified"});
    QCOMPARE(headerOf(page.get())->currentCheckState(), Qt::Unchecked);
    QVERIFY(!remove->isEnabled());
    pressRow(page.get(), 2);
    pressRow(page.get(), 1);
    // Leaving Sick and coming back loads its sub-types anew. That the list is still short shows
    // the deletion reached the store and not just the table.
    QCOMPARE(shownItems(page.get()), QStringList{"Certified"});
}

void tst_AttendanceLeaveSetup::deleteRemovesTheCheckedRowsThemselves()
{
    // Equal names: the checked one goes, not the first of that name.
    ktLeaveTypeModel model;
    // Rows 2 and 3 are checked. Removing row 2 moves the old row 3 into its place, so a deletion
    // working with the old numbers would miss the second one.
    model.setItems({QStringLiteral("Day"), QStringLiteral("Night"), QStringLiteral("Day"), QStringLiteral("Night")});
    QVERIFY(model.setData(model.index(2, 0), true, ktLeaveTypeModel::CheckRole));
    QVERIFY(model.setData(model.index(3, 0), true, ktLeaveTypeModel::CheckRole));
    QSignalSpy state(&model, &ktLeaveTypeModel::changeCheckBox);
    model.deleteChecked();
    QCOMPARE(model.items(), (QStringList{"Day", "Night"}));
    // The spy was created after the marks were set, so its signals come from the deletion. The
    // last one must report that no checked row is left.
    QCOMPARE(state.last().first().value<Qt::CheckState>(), Qt::Unchecked);

    // This list tells removal by row from removal by name: taking out row 2 leaves Day, Night,
    // while taking out the first "Day" would leave Night, Day.
    model.setItems({QStringLiteral("Day"), QStringLiteral("Night"), QStringLiteral("Day")});
    QVERIFY(model.setData(model.index(2, 0), true, ktLeaveTypeModel::CheckRole));
    model.deleteChecked();
    QCOMPARE(model.items(), (QStringList{"Day", "Night"}));
    // Refusals: an empty value, a row past the end, another column or role.
    QVERIFY(!model.setData(model.index(0, 0), QVariant(), ktLeaveTypeModel::CheckRole));
    // Two rows remain after the deletion, so row 5 does not exist. The refusals must return false
    // and leave the items as they are, which the final comparison confirms.
    QVERIFY(!model.setData(model.index(5, 0), true, ktLeaveTypeModel::CheckRole));
    QVERIFY(!model.setData(model.index(0, 2), true, ktLeaveTypeModel::CheckRole));
    QVERIFY(!model.setData(model.index(0, 1), QStringLiteral("x"), ktLeaveTypeModel::CheckRole));
    // The very cell that refused CheckRole accepts a new name under DisplayRole: column 1 holds
    // the text, column 0 the mark.
    QVERIFY(model.setData(model.index(0, 1), QStringLiteral("Dawn"), Qt::DisplayRole));
    QCOMPARE(model.items(), (QStringList{"Dawn", "Night"}));
}

void tst_AttendanceLeaveSetup::leaveTableDelegateAsksForEditors()
{
    using namespace LeaveSetupTest;
    auto page = shownPage();
    pressRow(page.get(), 1);
    QTableView *table = page->chirdView();
    auto *delegate = qobject_cast<ktLeaveTypeDelegate *>(table->itemDelegate());
    QSignalSpy modify(delegate, &ktLeaveTypeDelegate::Modifyitemindex);
    QSignalSpy close(delegate, &ktLeaveTypeDelegate::closeTypeEditor);
    // Before any request a click closes nothing; beside the button asks nothing.
    const QRect cell = table->visualRect(table->model()->index(2, 2));
    // Two pixels inside the left edge of column 2 is within the cell but outside the button, so no
    // editor may be requested there.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(cell.left() + 2, cell.center().y()));
    QCOMPARE(modify.count(), 0);
    QCOMPARE(close.count(), 0);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, delegate->buttonRect(cell).center());
    QCOMPARE(modify.count(), 1);
    // The arguments are row and column of the cell to edit. The click was in column 2, but the
    // name is in column 1, hence 2 and 1.
    QCOMPARE(modify.first(), (QList<QVariant>{2, 1}));
    QVERIFY(openEditor(table) != nullptr);
    // Every later left press and release closes that editor first.
    close.clear();
    const QRect other = table->visualRect(table->model()->index(0, 1));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, other.center());
    // One click is a press and a release, and each of them asks once. Both requests carry the cell
    // of the open editor, row 2 and column 1, not the cell that was clicked.
    QCOMPARE(close.count(), 2);
    for (const QList<QVariant> &arguments : close)
        QCOMPARE(arguments, (QList<QVariant>{2, 1}));
    QTRY_VERIFY(openEditor(table) == nullptr);
    // A right click is not the delegate's.
    close.clear();
    QTest::mouseClick(table->viewport(), Qt::RightButton, Qt::NoModifier, other.center());
    QCOMPARE(close.count(), 0);
    // A press beside the check box in column 0 changes nothing and is not taken.
    CheckDelegateProbe<ktLeaveTypeDelegate> probe;
    QStyleOptionViewItem option;
    option.initFrom(table->viewport());
    option.rect = table->visualRect(table->model()->index(0, 0));
    option.widget = table;
    QMouseEvent beside(QEvent::MouseButtonPress, QPointF(option.rect.right() - 3, option.rect.center().y()),
                       Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // The event is handed to the delegate directly because its return value cannot be seen from a
    // simulated click. The option must carry the cell's rectangle, from which the box is located;
    // the point lies 3 pixels inside the cell's right edge.
    QVERIFY(!probe.editorEvent(&beside, table->model(), option, table->model()->index(0, 0)));
    QCOMPARE(checkMarks(page.get()), (QList<bool>{false, false, false}));
}

void tst_AttendanceLeaveSetup::leaveListDelegateMarksRows()
{
    using namespace LeaveSetupTest;
    auto page = shownPage();
    QListView *list = page->groupView();
    auto *delegate = qobject_cast<ktLeaveTypeListWidgetDelegate *>(list->itemDelegate());
    QSignalSpy current(delegate, &ktLeaveTypeListWidgetDelegate::getCurrentIndex);
    QSignalSpy editorRequest(delegate, &ktLeaveTypeListWidgetDelegate::openPersistentEditorReq);
    // Grabs the viewport as painted and looks at one pixel, 1 from the left edge at half the row's
    // height, where the marker of a selected row is drawn. Cell and image coordinates agree at a
    // device pixel ratio of 1.
    auto redBarAt = [&](int row) {
        const QRect cell = list->visualRect(list->model()->index(row, 0));
        const QImage image = list->viewport()->grab().toImage();
        return QColor(image.pixel(cell.left() + 1, cell.center().y())) == QColor(Qt::red);
    };
    pressRow(page.get(), 1);
    // Press and release together report the index once. A handler that reacted to both would load
    // the same type twice.
    QCOMPARE(current.count(), 1);
    QCOMPARE(current.first().first().toModelIndex().row(), 1);
    QCOMPARE(editorRequest.count(), 0);
    QCOMPARE(delegate->selectedRow(), 1);
    QVERIFY(redBarAt(1));
    QVERIFY(!redBarAt(0));
    // Row -1 means no marked row. The bar has to be gone at the next painting without another
    // click.
    delegate->setSelectedRow(-1);
    QVERIFY(!redBarAt(1));
    // A release beside the edit button opens no editor.
    const QRect cell = list->visualRect(list->model()->index(2, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(cell.right() - 20, cell.center().y()));
    QCOMPARE(editorRequest.count(), 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      ktLeaveTypeListWidgetDelegate::editBox(cell).center());
    QCOMPARE(editorRequest.count(), 1);
    QCOMPARE(editorRequest.first().first().toInt(), 2);
    // The click on the edit box also marks the row, so the editor opens in the row that is
    // selected.
    QCOMPARE(delegate->selectedRow(), 2);
    // The model gives names only under role 257, centred.
    QCOMPARE(page->listModel()->index(2, 0).data(Qt::DisplayRole), QVariant());
    QCOMPARE(page->listModel()->index(2, 0).data(ktLeaveTypeListWidgetModel::NameRole).toString(),
             QStringLiteral("Casual"));
    QCOMPARE(page->listModel()->index(2, 0).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
}

void tst_AttendanceLeaveSetup::holidayDelegateTogglesAndNamesTheRow()
{
    using namespace LeaveSetupTest;
    KTHolidaySetupModel model;
    QList<HolidayRecord> rows;
    for (const char *name : {"Spring", "Autumn"}) {
        HolidayRecord record;
        record.name = QLatin1String(name);
        record.days = 1;
        record.type = 1;
        record.date = rows.isEmpty() ? QDate(2024, 4, 4) : QDate(2024, 10, 1);
        rows << record;
    }
    model.setHolidayList(rows);
    QTableView table;
    // A view does not take ownership of its delegate, so the table is made its parent. The model
    // is declared before the table and therefore outlives it.
    auto *delegate = new KTHolidaySetupDelegate(&table);
    table.setModel(&model);
    table.setItemDelegate(delegate);
    table.resize(700, 200);
    table.show();
    QSignalSpy modify(delegate, &KTHolidaySetupDelegate::modifyHoliday);
    CheckDelegateProbe<KTHolidaySetupDelegate> probe;
    // Row 1 is used throughout, so a handler that always took the first row would name Spring
    // instead of Autumn and fail.
    const QModelIndex check = model.index(1, 0);
    const QPoint box = checkPoint(&table, check, [&](QStyleOptionViewItem *option) { probe.initStyleOption(option, check); });
    // One toggle per press, a second press undoes it.
    QTest::mouseClick(table.viewport(), Qt::LeftButton, Qt::NoModifier, box);
    QCOMPARE(model.checkedNames(), QStringList{"Autumn"});
    QTest::mouseClick(table.viewport(), Qt::LeftButton, Qt::NoModifier, box);
    QCOMPARE(model.checkedNames(), QStringList());
    QTest::mouseClick(table.viewport(), Qt::RightButton, Qt::NoModifier, box);
    QCOMPARE(model.checkedNames(), QStringList());
    // The edit button names the holiday of its row.
    const QRect action = KTHolidaySetupDelegate::buttonRect(table.visualRect(model.index(1, 6)));
    QTest::mouseClick(table.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(action.right() + 6, action.center().y()));
    QCOMPARE(modify.count(), 0);
    QTest::mouseClick(table.viewport(), Qt::LeftButton, Qt::NoModifier, action.center());
    QCOMPARE(modify.count(), 1);
    // The signal carries the holiday's name, not its row number.
    QCOMPARE(modify.first().first().toString(), QStringLiteral("Autumn"));
    // Beside the box: nothing, and the view may take the press.
    QStyleOptionViewItem option;
    option.initFrom(table.viewport());
    option.rect = table.visualRect(check);
    option.widget = &table;
    // A press 2 pixels inside the cell's right edge, given straight to the delegate so that its
    // answer can be read. False means the press was not consumed.
    QMouseEvent beside(QEvent::MouseButtonPress, QPointF(option.rect.right() - 2, option.rect.center().y()),
                       Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QVERIFY(!probe.editorEvent(&beside, &model, option, check));
    QCOMPARE(model.checkedNames(), QStringList());
}

QTEST_MAIN(tst_AttendanceLeaveSetup)
#include "tst_attendanceleavesetup.moc"
