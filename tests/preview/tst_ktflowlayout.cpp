// The flow layout: where items land as rows fill and wrap, the height it needs
// for a width, and its item list.

#include "widgets/layouts/ktflowlayout.h"

#include <QSpacerItem>
#include <QtTest>

namespace {

using Sizes = QVector<QSize>;
using Rects = QVector<QRect>;

QSpacerItem *fixedItem(const QSize &size)
{
    return new QSpacerItem(size.width(), size.height(), QSizePolicy::Fixed, QSizePolicy::Fixed);
}

} // namespace

class tst_KTFlowlayout : public QObject
{
    Q_OBJECT
private slots:
    void placesItems_data();
    void placesItems();
    void emptyLayoutIsItsMargins();
    void itemListBounds();
    void minimumSizeHoldsTheLargestItem();
    void styleSpacingWhenNoneIsGiven();
};

void tst_KTFlowlayout::placesItems_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<Sizes>("items");
    QTest::addColumn<Rects>("expected");
    QTest::addColumn<int>("height");

    // Margin 10, spacing 5 across and 7 down: the effective area starts at
    // (10, 10) and its last column is width - 11.
    QTest::newRow("one row") << 200 << Sizes{{40, 20}, {40, 30}}
                             << Rects{{10, 10, 40, 20}, {55, 10, 40, 30}} << 10 + 30 + 10;
    QTest::newRow("wraps at the edge, the row as high as its highest item")
        << 120 << Sizes{{40, 20}, {40, 30}, {40, 10}}
        << Rects{{10, 10, 40, 20}, {55, 10, 40, 30}, {10, 47, 40, 10}} << 47 + 10 + 10;
    // Width 105: the last column is 94, where the second item (columns 55 to
    // 94) would end: it wraps. At width 106 it ends one column before the
    // edge and stays.
    QTest::newRow("ending on the last column wraps")
        << 105 << Sizes{{40, 20}, {40, 20}} << Rects{{10, 10, 40, 20}, {10, 37, 40, 20}} << 37 + 20 + 10;
    QTest::newRow("ending one column earlier stays")
        << 106 << Sizes{{40, 20}, {40, 20}} << Rects{{10, 10, 40, 20}, {55, 10, 40, 20}} << 10 + 20 + 10;
    QTest::newRow("a first item wider than the area is placed whole")
        << 50 << Sizes{{80, 20}, {10, 10}} << Rects{{10, 10, 80, 20}, {10, 37, 10, 10}} << 37 + 10 + 10;
}

void tst_KTFlowlayout::placesItems()
{
    QFETCH(int, width);
    QFETCH(Sizes, items);
    QFETCH(Rects, expected);
    QFETCH(int, height);

    KTFlowlayout layout(nullptr, 10, 5, 7);
    for (const QSize &size : items)
        layout.addItem(fixedItem(size));
    QCOMPARE(layout.heightForWidth(width), height);
    layout.setGeometry(QRect(0, 0, width, height));
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(layout.itemAt(i)->geometry(), expected.at(i));
    // Placed elsewhere, the same rows move with the rectangle.
    layout.setGeometry(QRect(100, 50, width, height));
    QCOMPARE(layout.itemAt(0)->geometry().topLeft(), expected.at(0).topLeft() + QPoint(100, 50));
}

void tst_KTFlowlayout::emptyLayoutIsItsMargins()
{
    KTFlowlayout layout(nullptr, 22, 18, 18);
    for (int width : {0, 1, 500})
        QCOMPARE(layout.heightForWidth(width), 44);
    QVERIFY(layout.hasHeightForWidth());
    QCOMPARE(layout.expandingDirections(), Qt::Orientations());
}

void tst_KTFlowlayout::itemListBounds()
{
    KTFlowlayout layout(nullptr, 0, 0, 0);
    layout.addItem(fixedItem({10, 10}));
    layout.addItem(fixedItem({20, 20}));
    for (int index : {-1, 2, 100}) {
        QVERIFY(layout.itemAt(index) == nullptr);
        QVERIFY(layout.takeAt(index) == nullptr);
    }
    QCOMPARE(layout.count(), 2);
    QLayoutItem *first = layout.takeAt(0);
    QCOMPARE(first->sizeHint(), QSize(10, 10));
    delete first;
    QCOMPARE(layout.count(), 1);
    QCOMPARE(layout.itemAt(0)->sizeHint(), QSize(20, 20));
}

void tst_KTFlowlayout::minimumSizeHoldsTheLargestItem()
{
    KTFlowlayout layout(nullptr, 27, 20, 27);
    layout.addItem(fixedItem({40, 90}));
    layout.addItem(fixedItem({120, 30}));
    QCOMPARE(layout.minimumSize(), QSize(120 + 54, 90 + 54));
    QCOMPARE(layout.sizeHint(), layout.minimumSize());
}

void tst_KTFlowlayout::styleSpacingWhenNoneIsGiven()
{
    QWidget page;
    auto *layout = new KTFlowlayout(&page, 0, -1, -1);
    QCOMPARE(layout->horizontalSpacing(), page.style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, &page));
    QCOMPARE(layout->verticalSpacing(), page.style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing, nullptr, &page));
    // Without a parent there is nothing to ask.
    KTFlowlayout loose(nullptr, 0, -1, -1);
    QCOMPARE(loose.horizontalSpacing(), -1);
}

QTEST_MAIN(tst_KTFlowlayout)
#include "tst_ktflowlayout.moc"
