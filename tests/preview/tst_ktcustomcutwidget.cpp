// The custom layout editor: adding and deleting layouts, the name dialog, and
// which changes of the grid reach the layouts' list.

#include "core/languagetable.h"
#include "widgets/dialogs/widget_confirmbox.h"
#include "widgets/inputs/ktxpcombobox.h"
#include "widgets/layouts/ktaddcustomlayout.h"
#include "widgets/layouts/ktcustomcutwidget.h"
#include "widgets/layouts/ktcustomscreen.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolTip>
#include <QtTest>

namespace {

// The global list owns its layouts through plain pointers, so they are deleted before the list is
// emptied.
void clearCustomLayouts()
{
    qDeleteAll(customLayoutList);
    customLayoutList.clear();
}

// sizeIndex is the row in the grid size box, not the number of cells: index 0 is 3*3, index 1 is
// 4*4, up to index 5 for 8*8. The layout belongs to customLayoutList from the append on.
ktCustomScreen *appendLayout(const QString &name, int sizeIndex)
{
    auto *layout = new ktCustomScreen;
    layout->fitPicture();
    layout->setName(name);
    layout->setGridSize(sizeIndex);
    customLayoutList.append(layout);
    return layout;
}

// Finds a button by its visible text in the loaded language, so the dialogs need no accessors for
// their buttons. The result is null when no button has that text.
QPushButton *buttonWithText(QWidget *content, int textId)
{
    for (QPushButton *button : content->findChildren<QPushButton *>()) {
        if (button->text() == LanguageTable::text(textId))
            return button;
    }
    return nullptr;
}

// A drag made of its two ends, the press in one cell and the release in the other. The points come
// from the cells' current rectangles, so the tests show the editor and wait for it before they
// drag.
void dragCells(ktCustomScreen *grid, int from, int to)
{
    QTest::mousePress(grid, Qt::LeftButton, Qt::NoModifier, grid->cells().at(from).rect.center());
    QTest::mouseRelease(grid, Qt::LeftButton, Qt::NoModifier, grid->cells().at(to).rect.center());
}

QStringList listNames()
{
    QStringList names;
    for (const ktCustomScreen *layout : qAsConst(customLayoutList))
        names.append(layout->name());
    return names;
}

// Answers the editor's questions as a user would: types the next name into
// the name dialog and presses OK, and presses yes or cancel in the delete
// question. A refused name is cancelled after it was refused.
struct EditorUser
{
    // Used up from the front, one name for each name dialog. Once the list is empty, nothing is
    // typed.
    QStringList names;
    bool confirmDelete = true;
    QStringList titles;
    QStringList refusals;

    int operator()(QWidget *content, const QString &title)
    {
        titles.append(title);
        // Stands for "not answered yet" and differs from the results 1 and -1. If it is unchanged
        // after OK was clicked, the dialog has refused the name and is still open.
        int result = -2;
        auto *widget = qobject_cast<Widget_DialogBase *>(content);
        QObject::connect(widget, &Widget_DialogBase::doneRequest, [&result](ResultType r, QObject *) { result = r; });
        if (auto *ask = qobject_cast<KTAddCustomLayout *>(content)) {
            QTest::keyClicks(ask->nameEdit(), names.isEmpty() ? QString() : names.takeFirst());
            buttonWithText(ask, 762)->click();
            // Example: with "Cam1" already in the list, typing "Cam12" leaves the result at -2.
            // The refusal text is noted, the cancel button sets the result to -1, and the editor
            // sees a cancelled dialog.
            if (result == -2) {
                refusals.append(ask->refusal());
                buttonWithText(ask, 755)->click();
            }
        } else if (qobject_cast<Widget_ConfirmBox *>(content)) {
            buttonWithText(content, confirmDelete ? 315 : 151)->click();
        }
        return result;
    }
};

} // namespace

// Drives the editor through its own buttons and list. The layouts live in the global
// customLayoutList, which an editor reads when it is built and writes back to, so the tests check
// that list as well as the widgets.
class tst_KTCustomCutWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void withoutLayoutsOnlyAddIsOffered();
    void fiveLayoutsDisableAddAndDeletingEnablesIt();
    void deleteAsksFirst();
    void deletingTheLastLayoutDisablesEditing();
    void nameDialog_data();
    void nameDialog();
    void refusedNameAddsNothing();
    void addedLayoutTakesTheNameAsCut();
    void switchingRowsKeepsEachLayoutsBlocks();
    void choosingAGridSizeStartsTheLayoutOver();
    void newLayoutTakesTheChosenSize();
};

void tst_KTCustomCutWidget::initTestCase()
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // EditorUser finds the yes and cancel buttons by these two texts. If they were equal, it could
    // press the wrong one.
    QVERIFY(LanguageTable::text(151) != LanguageTable::text(315));
    // QSignalSpy stores signal arguments as QVariant and needs the type registered for that.
    // nameDialog reads the results from such a spy.
    qRegisterMetaType<ResultType>("ResultType");
}

void tst_KTCustomCutWidget::init()
{
    // Cleared before each test as well as after it, since layouts already in the list would show
    // up in an editor built later.
    clearCustomLayouts();
}

void tst_KTCustomCutWidget::cleanup()
{
    clearCustomLayouts();
}

void tst_KTCustomCutWidget::withoutLayoutsOnlyAddIsOffered()
{
    ktcustomcutwidget editor;
    QCOMPARE(editor.objectName(), QStringLiteral("ktcustomcutwidget"));
    QVERIFY(editor.addButton()->isEnabled());
    QVERIFY(!editor.deleteButton()->isEnabled());
    QVERIFY(!editor.mergeButton()->isEnabled());
    QVERIFY(!editor.unmergeButton()->isEnabled());
    QVERIFY(!editor.grid()->isEnabled());
    QCOMPARE(editor.layoutList()->count(), 0);
    // Six sizes, so the box index plus three is the number of rows and columns.
    QCOMPARE(editor.gridSizeBox()->count(), 6);
    QCOMPARE(editor.gridSizeBox()->itemText(0), QStringLiteral("3*3"));
    QCOMPARE(editor.gridSizeBox()->itemText(5), QStringLiteral("8*8"));
    // Without any layout the grid still shows the smallest size, 3*3, though it is disabled.
    QCOMPARE(editor.grid()->cells().size(), 9);
}

void tst_KTCustomCutWidget::fiveLayoutsDisableAddAndDeletingEnablesIt()
{
    ktcustomcutwidget editor;
    EditorUser user;
    user.names = QStringList{"L1", "L2", "L3", "L4", "L5"};
    // Passed by std::ref, because a std::function would otherwise hold a copy and the titles and
    // refusals would be recorded there, out of the test's reach.
    editor.setDialogRunner(std::ref(user));
    for (int n = 1; n <= 5; ++n) {
        QVERIFY(editor.addButton()->isEnabled());
        editor.addButton()->click();
        QCOMPARE(editor.layoutList()->count(), n);
        QCOMPARE(editor.layoutList()->currentRow(), n - 1);
        QCOMPARE(editor.nameField()->text(), QStringLiteral("L%1").arg(n));
    }
    QCOMPARE(listNames(), QStringList({"L1", "L2", "L3", "L4", "L5"}));
    QCOMPARE(user.titles.size(), 5);
    QCOMPARE(user.titles.count(LanguageTable::text(1286)), 5);
    // Five layouts are the limit. Add is switched off by reaching it, and no sixth dialog is
    // needed to find out.
    QVERIFY(!editor.addButton()->isEnabled());
    QVERIFY(editor.deleteButton()->isEnabled());
    QVERIFY(editor.grid()->isEnabled());

    // Row 2 is "L3", a row from the middle, so the deletion has to follow the selection and not
    // simply take the first or last layout.
    editor.layoutList()->setCurrentRow(2);
    editor.deleteButton()->click();
    QCOMPARE(user.titles.last(), LanguageTable::text(1291));
    QCOMPARE(listNames(), QStringList({"L1", "L2", "L4", "L5"}));
    QCOMPARE(editor.layoutList()->count(), 4);
    QVERIFY(editor.addButton()->isEnabled());
    // Leaves open which row is selected after the deletion, but the name field has to agree with
    // it.
    QCOMPARE(editor.nameField()->text(), editor.layoutList()->currentItem()->text());

    // A layout opened again starts with five layouts and Add off.
    appendLayout(QStringLiteral("L6"), 0);
    ktcustomcutwidget reopened;
    QVERIFY(!reopened.addButton()->isEnabled());
    QCOMPARE(reopened.layoutList()->count(), 5);
    QCOMPARE(reopened.nameField()->text(), QStringLiteral("L1"));
}

void tst_KTCustomCutWidget::deleteAsksFirst()
{
    appendLayout(QStringLiteral("A"), 0);
    appendLayout(QStringLiteral("B"), 1);
    ktcustomcutwidget editor;
    EditorUser user;
    user.confirmDelete = false;
    editor.setDialogRunner(std::ref(user));
    editor.deleteButton()->click();
    QCOMPARE(user.titles, QStringList{LanguageTable::text(1291)});
    QCOMPARE(listNames(), QStringList({"A", "B"}));

    user.confirmDelete = true;
    editor.deleteButton()->click();
    QCOMPARE(listNames(), QStringList{"B"});
    QCOMPARE(editor.nameField()->text(), QStringLiteral("B"));
    // "B" was added with size index 1, so its grid has 4*4 = 16 cells. A 9 here would mean that
    // the grid of "A" is still shown.
    QCOMPARE(editor.grid()->cells().size(), 16);
    QCOMPARE(editor.gridSizeBox()->currentIndex(), 1);
    // The grid, still showing A when it went, was not stored into B.
    int rows = 0;
    customLayoutList.first()->gridSize(&rows, nullptr);
    QCOMPARE(rows, 4);
}

void tst_KTCustomCutWidget::deletingTheLastLayoutDisablesEditing()
{
    appendLayout(QStringLiteral("A"), 0);
    ktcustomcutwidget editor;
    EditorUser user;
    editor.setDialogRunner(std::ref(user));
    QVERIFY(editor.deleteButton()->isEnabled());
    editor.deleteButton()->click();
    QVERIFY(customLayoutList.isEmpty());
    QVERIFY(!editor.deleteButton()->isEnabled());
    QVERIFY(!editor.mergeButton()->isEnabled());
    QVERIFY(!editor.grid()->isEnabled());
    QVERIFY(editor.addButton()->isEnabled());
    // With no layout selected there is nothing to store into: the call must neither fail nor
    // create an entry.
    editor.saveCurrentLayout();
    QVERIFY(customLayoutList.isEmpty());
}

void tst_KTCustomCutWidget::nameDialog_data()
{
    // The names in the list before the dialog opens. "field" is what the edit still holds after
    // cutting to four characters, and a refusalId of 0 means that the name is accepted.
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("refusalId");

    QTest::newRow("Cam12 typed keeps Cam1") << QStringList() << "Cam12" << false << "Cam1" << 0;
    QTest::newRow("pasted text keeps its first four") << QStringList() << "ABCDEFG" << true << "ABCD" << 0;
    QTest::newRow("empty") << QStringList() << "" << false << "" << 1292;
    QTest::newRow("taken") << QStringList{"Hall", "Cam1"} << "Cam1" << false << "Cam1" << 1293;
    QTest::newRow("taken only in another case") << QStringList{"Cam1"} << "cam1" << false << "cam1" << 0;
}

void tst_KTCustomCutWidget::nameDialog()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, typed);
    QFETCH(bool, pasted);
    QFETCH(QString, field);
    QFETCH(int, refusalId);

    for (const QString &name : existing)
        appendLayout(name, 0);
    KTAddCustomLayout ask;
    QCOMPARE(ask.objectName(), QStringLiteral("KTAddCustomLayout"));
    ask.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ask));
    QSignalSpy done(&ask, &Widget_DialogBase::doneRequest);
    if (pasted)
        ask.nameEdit()->insert(typed);
    else
        QTest::keyClicks(ask.nameEdit(), typed);
    QCOMPARE(ask.nameEdit()->text(), field);
    QCOMPARE(ask.layoutName(), field);

    buttonWithText(&ask, 762)->click();
    if (refusalId == 0) {
        QCOMPARE(done.count(), 1);
        QCOMPARE(done.first().first().toInt(), 1);
        QVERIFY(ask.refusal().isEmpty());
        return;
    }
    // A refusal does not close the dialog: it reports its reason and waits, so no result has been
    // sent yet.
    QCOMPARE(done.count(), 0);
    QCOMPARE(ask.refusal(), LanguageTable::text(refusalId));
    // The tooltip may appear a little later than the click, so the check is repeated until it
    // shows or the time is up.
    QTRY_COMPARE(QToolTip::text(), LanguageTable::text(refusalId));

    buttonWithText(&ask, 755)->click();
    QCOMPARE(done.count(), 1);
    QCOMPARE(done.first().first().toInt(), -1);
}

void tst_KTCustomCutWidget::refusedNameAddsNothing()
{
    appendLayout(QStringLiteral("Cam1"), 0);
    ktcustomcutwidget editor;
    EditorUser user;
    // "Cam12" is new as typed but is cut to "Cam1", which exists, so it is refused as taken
    // (1293). The second name is refused as empty (1292).
    user.names = QStringList{"Cam12", ""};
    editor.setDialogRunner(std::ref(user));
    editor.addButton()->click();
    editor.addButton()->click();
    QCOMPARE(user.refusals, QStringList({LanguageTable::text(1293), LanguageTable::text(1292)}));
    QCOMPARE(listNames(), QStringList{"Cam1"});
    QCOMPARE(editor.layoutList()->count(), 1);
}

void tst_KTCustomCutWidget::addedLayoutTakesTheNameAsCut()
{
    ktcustomcutwidget editor;
    EditorUser user;
    user.names = QStringList{"Cam12"};
    editor.setDialogRunner(std::ref(user));
    editor.addButton()->click();
    QCOMPARE(listNames(), QStringList{"Cam1"});
    QCOMPARE(editor.layoutList()->item(0)->text(), QStringLiteral("Cam1"));
    QCOMPARE(editor.nameField()->text(), QStringLiteral("Cam1"));
}

void tst_KTCustomCutWidget::switchingRowsKeepsEachLayoutsBlocks()
{
    appendLayout(QStringLiteral("A"), 1);
    appendLayout(QStringLiteral("B"), 0);
    ktcustomcutwidget editor;
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QCOMPARE(editor.gridSizeBox()->currentIndex(), 1);
    // On the 4*4 grid, cell 5 is row 1, column 1 (5 = 1 * 4 + 1), so dragging from cell 0 marks a
    // block of two rows and two columns.
    dragCells(editor.grid(), 0, 5);
    editor.mergeButton()->click();
    QCOMPARE(editor.grid()->merges().size(), 1);

    // Changing the row stores the shown grid into the layout being left before the new one is
    // loaded. Without that step the block just merged in "A" would be lost.
    editor.layoutList()->setCurrentRow(1);
    QCOMPARE(editor.nameField()->text(), QStringLiteral("B"));
    QCOMPARE(editor.gridSizeBox()->currentIndex(), 0);
    QCOMPARE(editor.grid()->cells().size(), 9);
    QVERIFY(editor.grid()->merges().isEmpty());
    // On the 3*3 grid, cell 4 is row 1, column 1 and cell 8 is row 2, column 2, again a block of
    // two by two, which the checks at the end find in "B".
    dragCells(editor.grid(), 4, 8);
    editor.mergeButton()->click();

    editor.layoutList()->setCurrentRow(0);
    QCOMPARE(editor.gridSizeBox()->currentIndex(), 1);
    QCOMPARE(editor.grid()->merges().size(), 1);
    QCOMPARE(editor.grid()->merges().first().rightBottom, 5);
    QCOMPARE(editor.grid()->cells().at(0).rowSpan, 2);
    QCOMPARE(customLayoutList.at(0)->merges().size(), 1);
    QCOMPARE(customLayoutList.at(1)->merges().size(), 1);
    QCOMPARE(customLayoutList.at(1)->merges().first().leftTop, 4);
    QCOMPARE(customLayoutList.at(1)->cells().at(4).columnSpan, 2);
}

void tst_KTCustomCutWidget::choosingAGridSizeStartsTheLayoutOver()
{
    appendLayout(QStringLiteral("A"), 1);
    ktcustomcutwidget editor;
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    dragCells(editor.grid(), 0, 5);
    editor.mergeButton()->click();
    // Stores the merged block first, so the checks below can tell the list entry from the grid on
    // screen.
    editor.saveCurrentLayout();
    QCOMPARE(customLayoutList.first()->merges().size(), 1);

    // Index 2 is 5*5, hence 25 cells. The merged block is dropped, as its cell numbers belong to
    // the old grid: cell 5 is row 1, column 1 on 4*4 but row 1, column 0 on 5*5.
    editor.gridSizeBox()->setCurrentIndex(2);
    QVERIFY(editor.grid()->merges().isEmpty());
    QCOMPARE(editor.grid()->cells().size(), 25);
    // The list entry changes only when the editor stores the grid.
    QCOMPARE(customLayoutList.first()->merges().size(), 1);
    editor.saveCurrentLayout();
    int rows = 0;
    customLayoutList.first()->gridSize(&rows, nullptr);
    QCOMPARE(rows, 5);
    QVERIFY(customLayoutList.first()->merges().isEmpty());
    QCOMPARE(customLayoutList.first()->name(), QStringLiteral("A"));
}

void tst_KTCustomCutWidget::newLayoutTakesTheChosenSize()
{
    appendLayout(QStringLiteral("A"), 0);
    ktcustomcutwidget editor;
    EditorUser user;
    user.names = QStringList{"B"};
    editor.setDialogRunner(std::ref(user));
    // Index 3 is 6*6. It changes the grid of "A" on screen, and the click on Add then stores that
    // grid before moving on, so both "A" and "B" end with 6 rows.
    editor.gridSizeBox()->setCurrentIndex(3);
    editor.addButton()->click();

    QCOMPARE(listNames(), QStringList({"A", "B"}));
    int rows = 0;
    customLayoutList.at(0)->gridSize(&rows, nullptr);
    QCOMPARE(rows, 6);
    customLayoutList.at(1)->gridSize(&rows, nullptr);
    QCOMPARE(rows, 6);
    QCOMPARE(customLayoutList.at(1)->cells().size(), 36);
    QCOMPARE(editor.grid()->cells().size(), 36);
    QCOMPARE(editor.nameField()->text(), QStringLiteral("B"));
}

QTEST_MAIN(tst_KTCustomCutWidget)
#include "tst_ktcustomcutwidget.moc"
