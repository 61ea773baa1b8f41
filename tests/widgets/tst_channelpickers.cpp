/*
 * Drives two widgets with simulated mouse clicks and reads back box states, layout positions and
 * emitted signals. The tests that need a widget build a fresh one, fill it through setDays and
 * setItems or through setPopupData, and mostly show it before clicking, so they share no widget
 * state. The sort tests call the static sortedItems directly, without a widget. What the tests do
 * share is the language table, which initTestCase loads from the source tree named by an
 * environment variable. The helpers find a box by its text and click it where the click counts.
 */
#include "ai/occupancy/ktscenepopupwidget.h"
#include "ai/setup/ktsetupcopywidget.h"
#include "core/languagetable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>

// The settings-copy dialog content and the scene check list, driven by clicks.
class tst_ChannelPickers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void copyWithoutDaysOffersNoTarget();
    void copySourceIsNeverATarget();
    void copyTargetsEightARow();
    void copyRequestCarriesChoice();
    void copyCancel();
    void copyAllDaysAndAllTargets();
    void copyEmptyListsChangeNothing();
    void sceneSortOrder_data();
    void sceneSortOrder();
    void sceneSortIsStrictWeakOrdering();
    void sceneListBuiltSortedAndChecked();
    void sceneReportsEveryChangedBox();
    void sceneUncheckOneOfFullList();
    void sceneFitsWidthToWidestBox();

private:
    // Monday first; copyRequestCarriesChoice relies on this order to tell row order from click
    // order.
    static QStringList weekDays() { return {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"}; }
    static QStringList channels(int count);
    static QCheckBox *box(const QList<QCheckBox *> &boxes, const QString &text);
    static void clickBox(QCheckBox *target);
};

// Counting starts at 1, so channels(3) gives CH1, CH2, CH3, and a count of 0 gives an empty list.
QStringList tst_ChannelPickers::channels(int count)
{
    QStringList out;
    for (int i = 1; i <= count; ++i)
        out << QStringLiteral("CH%1").arg(i);
    return out;
}

// On the box's indicator: a box stretched by its layout takes clicks on its
// indicator and text only.
void tst_ChannelPickers::clickBox(QCheckBox *target)
{
    // QVERIFY returns from this helper only: a null target marks the test as failed, but the
    // caller's next statements still run.
    QVERIFY(target);
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, QPoint(6, target->height() / 2));
}

// Exact text match, first hit wins. A null result fails inside clickBox, but the tests that
// dereference the result directly depend on the text being there.
QCheckBox *tst_ChannelPickers::box(const QList<QCheckBox *> &boxes, const QString &text)
{
    for (QCheckBox *candidate : boxes) {
        if (candidate->text() == text)
            return candidate;
    }
    return nullptr;
}

void tst_ChannelPickers::initTestCase()
{
    // With the variable unset the path would start at the file system root, so the comparisons
    // below also show that the right table was read.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // The sort tests pass the literals "CH" and "Local" themselves; this check and the one for
    // text 1660 pin the loaded table to the same words.
    QCOMPARE(LanguageTable::text(1573), QStringLiteral("CH"));
    // Done before the first QSignalSpy, since a spy can only record arguments whose types the
    // meta-object system knows.
    qRegisterMetaType<ResultType>("ResultType");
    QCOMPARE(LanguageTable::text(1660), QStringLiteral("Local"));
}

void tst_ChannelPickers::copyWithoutDaysOffersNoTarget()
{
    ktSetupCopyWidget copy;
    copy.setDays(weekDays());
    copy.setItems(channels(4), QStringLiteral("CH2"), QString());
    copy.show();
    // No day chosen yet: nothing to copy to.
    for (QCheckBox *target : copy.targetBoxes())
        QVERIFY(!target->isEnabled());
    QVERIFY(!copy.allTargetsBox()->isEnabled());

    // One day is enough to enable the targets. CH1 is the one tested because CH2 is the source and
    // stays disabled.
    clickBox(copy.dayBoxes().at(0));
    QVERIFY(copy.allTargetsBox()->isEnabled());
    QVERIFY(box(copy.targetBoxes(), "CH1")->isEnabled());
    clickBox(box(copy.targetBoxes(), "CH1"));
    QVERIFY(box(copy.targetBoxes(), "CH1")->isChecked());

    // Unchecking the last day takes the targets away again.
    clickBox(copy.dayBoxes().at(0));
    for (QCheckBox *target : copy.targetBoxes())
        QVERIFY(!target->isEnabled());
    QVERIFY(!copy.allTargetsBox()->isEnabled());
}

void tst_ChannelPickers::copySourceIsNeverATarget()
{
    ktSetupCopyWidget copy;
    copy.setDays(weekDays());
    copy.setItems(channels(4), QStringLiteral("CH2"), QStringLiteral("Camera"));
    copy.show();
    // Targets stay disabled until a day is chosen, so without this click the source box would be
    // disabled for the wrong reason.
    clickBox(copy.allDaysBox());
    QVERIFY(!box(copy.targetBoxes(), "CH2")->isEnabled());

    // Here "all" means all but the source: CH1, CH3 and CH4 become checked, CH2 does not, and the
    // all-box still counts the row as full.
    clickBox(copy.allTargetsBox());
    QVERIFY(!box(copy.targetBoxes(), "CH2")->isChecked());
    for (const char *text : {"CH1", "CH3", "CH4"})
        QVERIFY(box(copy.targetBoxes(), text)->isChecked());
    QVERIFY(copy.allTargetsBox()->isChecked());

    // Another source clears the choice and frees the old source.
    copy.sourceCombo()->setCurrentText(QStringLiteral("CH3"));
    for (QCheckBox *target : copy.targetBoxes())
        QVERIFY(!target->isChecked());
    // The lock moves with the source: CH3 is now disabled and CH2 can be chosen. The days stay
    // checked, which is why CH2 is enabled at once.
    QVERIFY(!box(copy.targetBoxes(), "CH3")->isEnabled());
    QVERIFY(box(copy.targetBoxes(), "CH2")->isEnabled());
    QVERIFY(!copy.allTargetsBox()->isChecked());
}

void tst_ChannelPickers::copyTargetsEightARow()
{
    ktSetupCopyWidget copy;
    copy.setItems(channels(10), QString(), QString());
    QCOMPARE(copy.targetBoxes().size(), 10);
    QGridLayout *grid = copy.targetLayout();
    // Row is the index divided by eight, column the remainder: box 7 (CH8) sits at row 0, column
    // 7, and box 8 (CH9) at row 1, column 0.
    for (int i = 0; i < 10; ++i) {
        // No expected cell has the value -1, so a position that was never filled in cannot pass as
        // row 0, column 0.
        int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(grid->indexOf(copy.targetBoxes().at(i)), &row, &column, &rowSpan, &columnSpan);
        QCOMPARE(row, i / 8);
        QCOMPARE(column, i % 8);
    }
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(copy.sourceCombo()->count(), 10);
    // The source name was passed empty, and the combo box then falls back to the first item.
    QCOMPARE(copy.sourceCombo()->currentText(), QStringLiteral("CH1"));
}

void tst_ChannelPickers::copyRequestCarriesChoice()
{
    ktSetupCopyWidget copy;
    copy.setDays(weekDays());
    copy.setItems(channels(4), QStringLiteral("CH1"), QString());
    copy.show();
    for (const char *day : {"Mon", "Wed", "Sun"})
        clickBox(box(copy.dayBoxes(), day));
    // CH4 is clicked before CH3 on purpose: the request must list targets in row order, not click
    // order.
    clickBox(box(copy.targetBoxes(), "CH4"));
    clickBox(box(copy.targetBoxes(), "CH3"));
    // The spies start after the clicks, so what they count comes from the save button alone.
    QSignalSpy request(&copy, &ktSetupCopyWidget::copyRequest);
    QSignalSpy done(&copy, &Widget_DialogBase::doneRequest);
    QTest::mouseClick(copy.saveButton(), Qt::LeftButton);
    QCOMPARE(request.count(), 1);
    QCOMPARE(request.at(0).at(0).toString(), QStringLiteral("CH1"));
    QCOMPARE(request.at(0).at(1).toStringList(), (QStringList{"CH3", "CH4"}));
    // Days come out last first: Mon, Wed and Sun were checked, and the request carries Sun, Wed,
    // Mon. A receiver that depends on the order has to know this.
    QCOMPARE(request.at(0).at(2).toStringList(), (QStringList{"Sun", "Wed", "Mon"}));
    QCOMPARE(done.count(), 1);
    // Saving ends the dialog with 0; copyCancel expects -1 and no copy request.
    QCOMPARE(done.at(0).at(0).toInt(), 0);
}

void tst_ChannelPickers::copyCancel()
{
    ktSetupCopyWidget copy;
    copy.setDays(weekDays());
    copy.setItems(channels(2), QString(), QString());
    QSignalSpy request(&copy, &ktSetupCopyWidget::copyRequest);
    QSignalSpy done(&copy, &Widget_DialogBase::doneRequest);
    QTest::mouseClick(copy.cancelButton(), Qt::LeftButton);
    QCOMPARE(request.count(), 0);
    QCOMPARE(done.count(), 1);
    QCOMPARE(done.at(0).at(0).toInt(), -1);
}

void tst_ChannelPickers::copyAllDaysAndAllTargets()
{
    ktSetupCopyWidget copy;
    copy.setDays(weekDays());
    copy.setItems(channels(3), QStringLiteral("CH1"), QString());
    copy.show();
    clickBox(copy.allDaysBox());
    for (QCheckBox *day : copy.dayBoxes())
        QVERIFY(day->isChecked());

    // One day off turns the all-box off and leaves the other days.
    clickBox(box(copy.dayBoxes(), "Tue"));
    QVERIFY(!copy.allDaysBox()->isChecked());
    // Seven days less Tuesday leaves six, so the all-box turned off without taking the other days
    // with it.
    QCOMPARE(std::count_if(copy.dayBoxes().cbegin(), copy.dayBoxes().cend(),
                           [](QCheckBox *day) { return day->isChecked(); }),
             6);
    // Checking it again makes the all-box follow.
    clickBox(box(copy.dayBoxes(), "Tue"));
    QVERIFY(copy.allDaysBox()->isChecked());
    // Unchecking the all-box of a full row clears the row.
    clickBox(copy.allDaysBox());
    for (QCheckBox *day : copy.dayBoxes())
        QVERIFY(!day->isChecked());

    // The row was just cleared, and without a day the target clicks below would hit disabled
    // boxes.
    clickBox(box(copy.dayBoxes(), "Fri"));
    clickBox(box(copy.targetBoxes(), "CH2"));
    // CH1 is the source, so CH2 and CH3 are the whole choice: one of the two is not full, both
    // are.
    QVERIFY(!copy.allTargetsBox()->isChecked());
    clickBox(box(copy.targetBoxes(), "CH3"));
    QVERIFY(copy.allTargetsBox()->isChecked());
    clickBox(copy.allTargetsBox());
    QVERIFY(!box(copy.targetBoxes(), "CH2")->isChecked());
    QVERIFY(!box(copy.targetBoxes(), "CH3")->isChecked());
}

void tst_ChannelPickers::copyEmptyListsChangeNothing()
{
    ktSetupCopyWidget copy;
    copy.setDays(weekDays());
    copy.setItems(channels(2), QStringLiteral("CH2"), QString());
    // An empty list is ignored rather than clearing the widget: the two targets, the seven days
    // and the source CH2 must survive both calls.
    copy.setItems(QStringList(), QString(), QString());
    copy.setDays(QStringList());
    QCOMPARE(copy.targetBoxes().size(), 2);
    QCOMPARE(copy.dayBoxes().size(), 7);
    QCOMPARE(copy.sourceCombo()->currentText(), QStringLiteral("CH2"));
}

void tst_ChannelPickers::sceneSortOrder_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QStringList>("sorted");

    // As text "CH10" sorts before "CH2"; by number 2 comes before 10.
    QTest::newRow("channels by number, not by text") << QStringList{"CH10", "CH2", "CH1"}
                                                     << QStringList{"CH1", "CH2", "CH10"};
    QTest::newRow("local outputs first") << QStringList{"CH1", "Local->2", "Local->1"}
                                         << QStringList{"Local->1", "Local->2", "CH1"};
    // Plain channels come ahead of camera outputs even when their number is higher: CH4 precedes
    // IPCH1->2. Among the outputs 2 comes before 12.
    QTest::newRow("camera outputs by the number after the arrow")
        << QStringList{"IPCH3->12", "IPCH1->2", "CH4"} << QStringList{"CH4", "IPCH1->2", "IPCH3->12"};
    QTest::newRow("other texts last, by text") << QStringList{"Zone", "CH1", "Area"}
                                               << QStringList{"CH1", "Area", "Zone"};
    // Both names carry the number 2, so the text decides, and "0" sorts before "2".
    QTest::newRow("equal numbers by text") << QStringList{"CH02", "CH2"} << QStringList{"CH02", "CH2"};
    QTest::newRow("empty") << QStringList() << QStringList();
}

void tst_ChannelPickers::sceneSortOrder()
{
    QFETCH(QStringList, items);
    QFETCH(QStringList, sorted);
    QCOMPARE(ktScenePopupWidget::sortedItems(items, QStringLiteral("Local"), QStringLiteral("CH")), sorted);
}

void tst_ChannelPickers::sceneSortIsStrictWeakOrdering()
{
    // Mixed items that a pairwise rule would order in a circle.
    const QStringList items{"CH3", "IPCH1->5", "Local->1", "Gate", "CH1 Hall", "xCH2", "CH", "IPCH->", "Local CH9"};
    // No order is spelled out here. The test asks that reversed input and already sorted input
    // give the same result, which holds only if the comparison is consistent for all pairs. The
    // items sit on the edges between groups: "CH" and "IPCH->" lack a number, "xCH2" has the
    // prefix in the wrong place, "Local CH9" carries both words.
    const QStringList once = ktScenePopupWidget::sortedItems(items, QStringLiteral("Local"), QStringLiteral("CH"));
    QStringList reversed = items;
    std::reverse(reversed.begin(), reversed.end());
    QCOMPARE(ktScenePopupWidget::sortedItems(reversed, QStringLiteral("Local"), QStringLiteral("CH")), once);
    QCOMPARE(ktScenePopupWidget::sortedItems(once, QStringLiteral("Local"), QStringLiteral("CH")), once);
    // Nothing may be dropped or doubled by the sort.
    QCOMPARE(once.size(), items.size());
}

void tst_ChannelPickers::sceneListBuiltSortedAndChecked()
{
    ktScenePopupWidget popup;
    popup.setPopupData(QStringLiteral("channel"), {"CH10", "CH2", "Local->1"}, {"CH2"});
    QStringList shown;
    for (QCheckBox *item : popup.itemBoxes()) {
        shown << item->text();
        // The first argument of setPopupData becomes the object name of the boxes; sendCboxReq
        // reports the same word as its first argument.
        QCOMPARE(item->objectName(), QStringLiteral("channel"));
        QVERIFY(!item->isTristate());
    }
    QCOMPARE(shown, (QStringList{"Local->1", "CH2", "CH10"}));
    QVERIFY(box(popup.itemBoxes(), "CH2")->isChecked());
    QVERIFY(!box(popup.itemBoxes(), "CH10")->isChecked());

    // A rebuild replaces the boxes.
    popup.setPopupData(QStringLiteral("group"), {"A", "B"}, {});
    // Two boxes, not five: the three from the first call are gone from the list.
    QCOMPARE(popup.itemBoxes().size(), 2);
    popup.hideSelectAll();
    // A child of a hidden window is never visible, so without this the check below would pass even
    // if hideSelectAll did nothing.
    popup.show();
    QVERIFY(!popup.selectAllBox()->isVisible());
}

void tst_ChannelPickers::sceneReportsEveryChangedBox()
{
    ktScenePopupWidget popup;
    popup.setPopupData(QStringLiteral("channel"), channels(5), {"CH2", "CH4"});
    popup.show();
    // Created after setPopupData, so boxes checked while the list is built are not counted.
    QSignalSpy request(&popup, &ktScenePopupWidget::sendCboxReq);
    clickBox(popup.selectAllBox());
    // Only the three boxes that changed report.
    QCOMPARE(request.count(), 3);
    QStringList reported;
    for (const QList<QVariant> &call : request) {
        QCOMPARE(call.at(0).toString(), QStringLiteral("channel"));
        QCOMPARE(call.at(2).toInt(), int(Qt::Checked));
        reported << call.at(1).toString();
    }
    // The order of the reports is left open; sorting makes the comparison independent of it.
    reported.sort();
    QCOMPARE(reported, (QStringList{"CH1", "CH3", "CH5"}));
    QVERIFY(popup.selectAllBox()->isChecked());

    request.clear();
    clickBox(popup.selectAllBox());
    // The list is full now, so clearing it changes all five boxes.
    QCOMPARE(request.count(), 5);
    for (QCheckBox *item : popup.itemBoxes())
        QVERIFY(!item->isChecked());

    request.clear();
    clickBox(box(popup.itemBoxes(), "CH3"));
    QCOMPARE(request.count(), 1);
    QCOMPARE(request.at(0).at(1).toString(), QStringLiteral("CH3"));
    QCOMPARE(request.at(0).at(2).toInt(), int(Qt::Checked));
}

void tst_ChannelPickers::sceneUncheckOneOfFullList()
{
    ktScenePopupWidget popup;
    popup.setPopupData(QStringLiteral("group"), {"A", "B", "C"}, {"A", "B"});
    popup.show();
    // C completes the list A, B, C, and the select-all box must follow without being clicked.
    clickBox(box(popup.itemBoxes(), "C"));
    QVERIFY(popup.selectAllBox()->isChecked());
    QSignalSpy request(&popup, &ktScenePopupWidget::sendCboxReq);
    clickBox(box(popup.itemBoxes(), "B"));
    QVERIFY(!popup.selectAllBox()->isChecked());
    QVERIFY(box(popup.itemBoxes(), "A")->isChecked());
    QVERIFY(box(popup.itemBoxes(), "C")->isChecked());
    // Turning the select-all box off must not spread to A and C, so B is the sole report.
    QCOMPARE(request.count(), 1);
}

void tst_ChannelPickers::sceneFitsWidthToWidestBox()
{
    ktScenePopupWidget popup;
    popup.setPopupData(QStringLiteral("channel"), {"CH1", "A much longer scene channel name"}, {});
    popup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&popup));
    int widest = 0;
    for (QCheckBox *item : popup.itemBoxes())
        widest = std::max(widest, item->sizeHint().width());
    // The popup is 40 pixels wider than the widest size hint, so a hint of 230 gives a width of
    // 270. The comparison retries because the resize may arrive after the window is exposed.
    QTRY_COMPARE(popup.width(), widest + 40);
}

// The test class is declared in a .cpp, so its moc output has to be included here, after the
// class.
QTEST_MAIN(tst_ChannelPickers)
#include "tst_channelpickers.moc"
