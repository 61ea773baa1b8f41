/*
 * Feeds synthetic mouse, wheel, enter and leave events to KtTableView and TableView and checks the
 * hovered row, repaints, selection and row dragging. ChannelRowsModel supplies the rows, and the
 * hover checks read the row back from that model, so with a sort proxy in between they also prove
 * that view rows are mapped to source rows. The send helpers deliver events synchronously, so most
 * results are checked straight after the call; repaints arrive later and are waited for. Tests
 * build their own model and view, but the override cursor belongs to the whole application and has
 * to be put back.
 */
#include "devices/ktonlinedevicesdelegate.h"
#include "devices/kttableview.h"
#include "model/ktchanneldata.h"
#include "model/tableviewsortproxy.h"
#include "widgets/tables/dragpayload.h"
#include "widgets/tables/kttablemodel.h"
#include "widgets/tables/mimedata.h"
#include "widgets/tables/tableview.h"

#include <QApplication>
#include <QDrag>
#include <QHeaderView>
#include <QMimeData>
#include <QScrollBar>
#include <QSet>
#include <QStyledItemDelegate>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

// Eight columns of channels: the row number in column 0, the name in 3.
class ChannelRowsModel : public KtTableModel
{
public:
    explicit ChannelRowsModel(int rows)
    {
        for (int row = 0; row < rows; ++row) {
            // Held through unique_ptr so that a channel's address stays the same when the vector
            // grows. The indexes and the drag payload carry these addresses.
            m_channels.push_back(std::make_unique<ktChannelData>());
            m_channels.back()->setName(QStringLiteral("CH%1").arg(row + 1));
        }
    }
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override
    {
        if (parent.isValid() || row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
            return QModelIndex();
        // The channel pointer goes into the index as its internal pointer. The model keeps
        // ownership, so an index must not be used after the model is gone.
        return createIndex(row, column, m_channels.at(size_t(row)).get());
    }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_channels.size());
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : 8; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return QVariant();
        // A number and not text: sorted as text, 10 would come before 2.
        if (index.column() == 0)
            return uint(index.row() + 1);
        return index.column() == 3 ? m_channels.at(size_t(index.row()))->name() : QString();
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        // Items can always be dragged as far as the model is concerned, so the view's own
        // dragEnabled setting decides the outcome in the rowDrag rows.
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled
                               : Qt::NoItemFlags;
    }
    ktChannelData *channel(int row) const { return m_channels.at(size_t(row)).get(); }

private:
    std::vector<std::unique_ptr<ktChannelData>> m_channels;
};

// Records which view rows were painted.
class RowPaintRecorder : public QStyledItemDelegate
{
public:
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Called per cell, so the set folds the cells of a row into one entry. The index comes
        // from the model set on the view, which makes these view rows even with a proxy. The
        // member is mutable because paint() is const.
        rows.insert(index.row());
        QStyledItemDelegate::paint(painter, option, index);
    }
    mutable QSet<int> rows;
};

void sendMove(QAbstractItemView *view, const QPoint &pos, Qt::MouseButtons buttons = Qt::NoButton)
{
    // Positions are viewport coordinates. A move has no button of its own, hence NoButton; the
    // buttons held down during it go in the next argument, as a drag needs them.
    QMouseEvent move(QEvent::MouseMove, pos, view->viewport()->mapToGlobal(pos), Qt::NoButton, buttons,
                     Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
}

void sendEnter(QWidget *widget)
{
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(widget, &enter);
}

void sendLeave(QWidget *widget)
{
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(widget, &leave);
}

void sendWheel(QAbstractItemView *view, const QPoint &pos, int delta)
{
    // The pixel delta is empty, so only the angle delta counts. A delta of -120 is one notch of a
    // common wheel towards the user and scrolls down.
    QWheelEvent wheel(QPointF(pos), QPointF(view->viewport()->mapToGlobal(pos)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &wheel);
}

QPoint cellCentre(QAbstractItemView *view, int row)
{
    // Takes a row of the view, not of the source. The view should be shown first, so that the
    // rectangle comes from its final layout.
    return view->visualRect(view->model()->index(row, 3)).center();
}

} // namespace

// Covers the plain KtTableView and the sortable TableView, running both through the same function
// where their hover behaviour must agree.
class tst_TableViews : public QObject
{
    Q_OBJECT

private slots:
    void hoverFollowsPointer();
    void hoverStaysOverEmptySpace();
    void hoverClearsOnHeader_data();
    void hoverClearsOnHeader();
    void hoverFollowsWheel_data();
    void hoverFollowsWheel();
    void leaveRestoresDelegateCursor();
    void sortedTableHoversSourceRow();
    void sortedTableRepaintsRowsWhereShown();
    void pressOnEmptySpaceClearsSelection();
    void rowDrag_data();
    void rowDrag();
};

void tst_TableViews::hoverFollowsPointer()
{
    ChannelRowsModel model(5);
    KtTableView view;
    view.setModel(&model);
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // -1 stands for no hovered row, both before the first move and after the pointer has left.
    QCOMPARE(model.hoverRow(), -1);

    sendMove(&view, cellCentre(&view, 1));
    QCOMPARE(model.hoverRow(), 1);
    QCOMPARE(view.hoverRow(), 1);
    sendMove(&view, cellCentre(&view, 3));
    QCOMPARE(model.hoverRow(), 3);
    sendLeave(&view);
    QCOMPARE(model.hoverRow(), -1);
    QCOMPARE(view.hoverRow(), -1);
}

void tst_TableViews::hoverStaysOverEmptySpace()
{
    ChannelRowsModel model(2);
    KtTableView view;
    view.setModel(&model);
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    sendMove(&view, cellCentre(&view, 1));
    QCOMPARE(model.hoverRow(), 1);
    // Below the last row: the row stays.
    sendMove(&view, QPoint(20, view.viewport()->height() - 5));
    QCOMPARE(model.hoverRow(), 1);
}

void tst_TableViews::hoverClearsOnHeader_data()
{
    QTest::addColumn<bool>("sortTable");
    QTest::newRow("KtTableView") << false;
    QTest::newRow("TableView over a sort proxy") << true;
}

void tst_TableViews::hoverClearsOnHeader()
{
    QFETCH(bool, sortTable);
    ChannelRowsModel model(4);
    TableViewSortProxy proxy;
    proxy.setSourceModel(&model);
    std::unique_ptr<QTableView> view;
    if (sortTable) {
        view = std::make_unique<TableView>();
        view->setModel(&proxy);
    } else {
        view = std::make_unique<KtTableView>();
        view->setModel(&model);
    }
    view->resize(400, 300);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));

    sendMove(view.get(), cellCentre(view.get(), 2));
    QCOMPARE(model.hoverRow(), 2);
    // No leave event is sent to the viewport, so entering the header has to clear the hover by
    // itself.
    sendEnter(view->horizontalHeader());
    QCOMPARE(model.hoverRow(), -1);
}

void tst_TableViews::hoverFollowsWheel_data()
{
    QTest::addColumn<bool>("sortTable");
    QTest::newRow("KtTableView") << false;
    QTest::newRow("TableView") << true;
}

void tst_TableViews::hoverFollowsWheel()
{
    QFETCH(bool, sortTable);
    // Sixty rows in a view 200 pixels high leave plenty to scroll; with a few rows the wheel would
    // move nothing.
    ChannelRowsModel model(60);
    std::unique_ptr<QTableView> view;
    if (sortTable)
        view = std::make_unique<TableView>();
    else
        view = std::make_unique<KtTableView>();
    view->setModel(&model);
    view->resize(400, 200);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));

    const QPoint pointer = cellCentre(view.get(), 1);
    sendMove(view.get(), pointer);
    QCOMPARE(model.hoverRow(), 1);
    sendWheel(view.get(), pointer, -120);
    QVERIFY(view->verticalScrollBar()->value() > 0);
    // The row is asked for after scrolling, so the test does not depend on row height or on lines
    // per notch. Requiring it to be above 1 makes sure that a hover left at its old row would fail
    // the last check.
    const int under = view->indexAt(pointer).row();
    QVERIFY(under > 1);
    QCOMPARE(model.hoverRow(), under);
}

void tst_TableViews::leaveRestoresDelegateCursor()
{
    ChannelRowsModel model(2);
    KtTableView view;
    view.setModel(&model);
    KTOnlineDevicesDelegate delegate;
    view.setItemDelegate(&delegate);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    // Stands for a hand cursor set while pointing at a cell. Override cursors form a stack for the
    // whole application, and a null overrideCursor() means the stack is empty again.
    QGuiApplication::setOverrideCursor(Qt::PointingHandCursor);
    sendMove(&view, cellCentre(&view, 0));
    sendLeave(&view);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QCOMPARE(model.hoverRow(), -1);

    // An arrow override is not the delegate's: it stays.
    QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    QVERIFY(!delegate.restoreCursor());
    QVERIFY(QGuiApplication::overrideCursor() != nullptr);
    // Takes the arrow off again so that it does not leak into later tests. The last check then
    // covers the empty stack, where restoreCursor() must report that it restored nothing.
    QGuiApplication::restoreOverrideCursor();
    QVERIFY(!delegate.restoreCursor());
}

void tst_TableViews::sortedTableHoversSourceRow()
{
    ChannelRowsModel model(5);
    TableViewSortProxy proxy;
    proxy.setSourceModel(&model);
    TableView view;
    view.setModel(&proxy);
    view.sortByColumn(0, Qt::DescendingOrder);
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Confirms that the sort is in effect before the mapping is tested. With five rows in
    // descending order, view row r shows source row 4 - r.
    QCOMPARE(proxy.index(0, 3).data().toString(), QStringLiteral("CH5"));

    // The top row of the view is the last row of the source.
    sendMove(&view, cellCentre(&view, 0));
    QCOMPARE(model.hoverRow(), 4);
    // The view reports the hovered row in source numbering as well, not as its own row 0.
    QCOMPARE(view.hoverRow(), 4);
    sendMove(&view, cellCentre(&view, 4));
    QCOMPARE(model.hoverRow(), 0);
    sendLeave(&view);
    QCOMPARE(model.hoverRow(), -1);
}

void tst_TableViews::sortedTableRepaintsRowsWhereShown()
{
    ChannelRowsModel model(6);
    TableViewSortProxy proxy;
    proxy.setSourceModel(&model);
    TableView view;
    RowPaintRecorder recorder;
    view.setItemDelegate(&recorder);
    view.setModel(&proxy);
    view.sortByColumn(0, Qt::DescendingOrder);
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Lets the paints caused by showing the window finish; otherwise they could land in the
    // recorder after it is cleared.
    QTest::qWait(50);

    // Source row 5 is shown in view row 0, source row 4 in view row 1.
    recorder.rows.clear();
    sendMove(&view, cellCentre(&view, 0));
    // The move only schedules a repaint, so this runs the event loop until one arrives. A view
    // that used source row 5 unmapped would repaint its last row instead of row 0.
    QTRY_VERIFY(!recorder.rows.isEmpty());
    QCOMPARE(recorder.rows, QSet<int>{0});

    recorder.rows.clear();
    sendMove(&view, cellCentre(&view, 1));
    QTRY_VERIFY(!recorder.rows.isEmpty());
    // Both the row that lost the hover and the one that gained it are repainted, and no others.
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(recorder.rows, (QSet<int>{0, 1}));
}

void tst_TableViews::pressOnEmptySpaceClearsSelection()
{
    ChannelRowsModel model(2);
    TableView view;
    view.setModel(&model);
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(&view, 1));
    QVERIFY(view.isPressed());
    // selectedRows() lists only rows selected across their full width, so one press on a single
    // cell must select the whole row.
    QCOMPARE(view.selectionModel()->selectedRows().size(), 1);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(&view, 1));
    QVERIFY(!view.isPressed());

    const QPoint empty(20, view.viewport()->height() - 5);
    QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, empty);
    QVERIFY(!view.isPressed());
    QVERIFY(!view.pressedIndex().isValid());
    QVERIFY(view.selectionModel()->selectedRows().isEmpty());
    // Dragging is switched on just for this move, so a missing drag is due to the press on empty
    // space and not to the setting.
    view.setDragEnabled(true);
    sendMove(&view, empty + QPoint(0, -60), Qt::LeftButton);
    QCOMPARE(view.findChild<QDrag *>(), nullptr);
}

void tst_TableViews::rowDrag_data()
{
    QTest::addColumn<bool>("dragEnabled");
    QTest::addColumn<int>("distance");
    QTest::addColumn<bool>("drags");

    // Read at run time because the distance is an application setting. The limit is inclusive:
    // with a distance of 10, a move of 10 starts a drag and one of 9 does not.
    const int start = QApplication::startDragDistance();
    QTest::newRow("move of the start-drag distance") << true << start << true;
    QTest::newRow("shorter move") << true << start - 1 << false;
    QTest::newRow("dragging not enabled") << false << start * 3 << false;
}

void tst_TableViews::rowDrag()
{
    QFETCH(bool, dragEnabled);
    QFETCH(int, distance);
    QFETCH(bool, drags);

    ChannelRowsModel model(4);
    TableViewSortProxy proxy;
    proxy.setSourceModel(&model);
    TableView view;
    view.setModel(&proxy);
    view.sortByColumn(0, Qt::DescendingOrder);
    view.setDragEnabled(dragEnabled);
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    // View row 1 shows source row 2.
    const QPoint press = cellCentre(&view, 1);
    QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, press);
    // Moving along one axis makes the distance covered exactly the value from the data row, which
    // the inclusive limit depends on.
    sendMove(&view, press + QPoint(distance, 0), Qt::LeftButton);

    // A QDrag is a child of its source widget, so finding one below the view shows that a drag was
    // started.
    QDrag *drag = view.findChild<QDrag *>();
    QCOMPARE(drag != nullptr, drags);
    if (drag == nullptr)
        return;
    // The rest needs a drag; rows that expect none have passed by now and returned above.
    QVERIFY(dynamic_cast<MimeData<ktChannelData *> *>(drag->mimeData()) != nullptr);
    const QByteArray payload = drag->mimeData()->data(QLatin1String(DragPayload::tableFormat));
    QCOMPARE(payload.size(), 8);
    ktChannelData *channel = model.channel(2);
    // The payload is the pointer itself, the 8 bytes of the address and not the channel's
    // contents. It therefore means something only within this process and while the model keeps
    // the channel. With four rows in descending order, view row 1 is source row 3 - 1 = 2.
    QCOMPARE(payload, QByteArray(reinterpret_cast<const char *>(&channel), 8));
    QCOMPARE(DragPayload::tableRow(&view, drag->mimeData()), channel);
    QCOMPARE(drag->hotSpot(), QPoint(20, 13));
}

QTEST_MAIN(tst_TableViews)
#include "tst_tableviews.moc"
