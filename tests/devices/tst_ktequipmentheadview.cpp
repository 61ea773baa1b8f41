// The check-box header: only a press on the box checks or unchecks every row;
// the model's tri-state shows in the box.
#include "widgets/tables/ktequipmentheadview.h"

#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

class tst_KTEquipmentHeadView : public QObject
{
    Q_OBJECT

private slots:
    void pressOnBox_data();
    void pressOnBox();
    void pressBesideBoxEmitsNothing();
    void pressOnOtherSectionEmitsNothing();
    void boxFollowsCheckColumn();
};

namespace HeadViewTest {

// A shown table with the header under test. Members are destroyed in reverse order, so the view
// goes before the model it displays; the header is a child of the view, which deletes it.
struct Table
{
    QStandardItemModel model{3, 4};
    QTableView view;
    KTEquipmentHeadView *header = nullptr;

    explicit Table(int checkColumn)
    {
        header = new KTEquipmentHeadView(checkColumn, Qt::Horizontal, &view);
        view.setHorizontalHeader(header);
        // Sections exist only once a model with columns is set, so the resizing has to follow this
        // call.
        view.setModel(&model);
        // Puts section c at x = 60c to 60c + 59, which the literal press points in the tests rely
        // on.
        for (int c = 0; c < 4; ++c)
            header->resizeSection(c, 60);
        view.resize(400, 200);
        view.show();
    }
};

} // namespace HeadViewTest

// The numbers are Qt::CheckState values: 0 unchecked, 1 partly checked, 2 checked.
void tst_KTEquipmentHeadView::pressOnBox_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::newRow("unchecked becomes checked") << 0 << 2;
    QTest::newRow("partly checked becomes checked") << 1 << 2;
    QTest::newRow("checked becomes unchecked") << 2 << 0;
}

void tst_KTEquipmentHeadView::pressOnBox()
{
    QFETCH(int, before);
    QFETCH(int, after);
    HeadViewTest::Table table(0);
    // Set before the spy is attached, so anything this call emits is not counted as a result of
    // the press.
    table.header->onCheckStateChangeToTable(before);
    QSignalSpy spy(table.header, &KTEquipmentHeadView::checkStateChange);
    QTest::mousePress(table.header->viewport(), Qt::LeftButton, Qt::NoModifier,
                      table.header->checkBoxRect().center());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), after);
    QCOMPARE(table.header->checkState(), after);
}

void tst_KTEquipmentHeadView::pressBesideBoxEmitsNothing()
{
    // A press in the check column outside the box must not overwrite every
    // row's check with the header's state.
    HeadViewTest::Table table(0);
    table.header->onCheckStateChangeToTable(1);
    QSignalSpy spy(table.header, &KTEquipmentHeadView::checkStateChange);
    // x = 45 is still in section 0 but right of the box, which ends at x = 15 there.
    QTest::mousePress(table.header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(45, 5));
    QCOMPARE(spy.count(), 0);
    QCOMPARE(table.header->checkState(), 1);
}

void tst_KTEquipmentHeadView::pressOnOtherSectionEmitsNothing()
{
    HeadViewTest::Table table(0);
    QSignalSpy spy(table.header, &KTEquipmentHeadView::checkStateChange);
    // x = 130 lies in section 2, while the check column is 0.
    QTest::mousePress(table.header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(130, 10));
    QCOMPARE(spy.count(), 0);
}

void tst_KTEquipmentHeadView::boxFollowsCheckColumn()
{
    HeadViewTest::Table table(2);
    // Section 2 starts at x = 120 and the 13 px box sits 3 px inside it, so (129, 15) is its
    // centre.
    QCOMPARE(table.header->checkBoxRect(), QRect(123, 9, 13, 13));
    QSignalSpy spy(table.header, &KTEquipmentHeadView::checkStateChange);
    QTest::mousePress(table.header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(129, 15));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), 2);
}

QTEST_MAIN(tst_KTEquipmentHeadView)
#include "tst_ktequipmentheadview.moc"
