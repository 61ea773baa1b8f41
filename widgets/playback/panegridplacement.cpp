/*
 * Arranges playback panes in a split grid, switches between the split and the single pane, and
 * brings a channel into view in the device tree. The three functions do not call each other and
 * keep no state: the caller owns the first position and the remembered split and passes them in.
 */
#include "widgets/playback/panegridplacement.h"

#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "model/kttreemodelproxy.h"
#include "widgets/layouts/ktvideoscreenlayout.h"

#include <QAbstractItemView>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QWidget>

// With no grid or layout it returns an empty list before touching a pane. Otherwise every pane is
// hidden first, so those that get no cell stay hidden.
QList<QWidget *> placePanesInGrid(QWidget *grid, QWidget *owner, const QList<QWidget *> &panes,
                                  KTVideoScreenLayout *layout, int first, int margins)
{
    QList<QWidget *> placed;
    if (grid == nullptr || layout == nullptr)
        return placed;
    for (QWidget *pane : panes)
        pane->hide();
    if (QLayout *old = grid->layout()) {
        while (QLayoutItem *item = old->takeAt(0)) {
            QWidget *widget = item->widget();
            if (widget != nullptr && owner != nullptr && widget->parentWidget() != owner)
                widget->setParent(owner);
            // Deletes just the layout's item; the widget in it lives on under its parent.
            delete item;
        }
        // The old layout must be gone before setLayout() below, as a widget refuses a second one.
        delete old;
    }

    auto *cells = new QGridLayout;
    cells->setContentsMargins(margins, margins, margins, margins);
    cells->setSpacing(1);
    quint8 rows = 0;
    quint8 columns = 0;
    layout->gridSize(rows, columns);
    const bool custom = layout->isCustom();
    int next = first;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            int rowSpan = 0;
            int columnSpan = 0;
            if (custom) {
                if (layout->customCellUsed(r, c) != 0) {
                    rowSpan = layout->customRowSpan(r, c);
                    columnSpan = layout->customColumnSpan(r, c);
                }
            } else {
                rowSpan = columnSpan = layout->cellSize(r, c);
            }
            // A cell without a span is passed over and uses up no pane. In a 2 by 2 layout of
            // single cells with first 4, six panes fill two cells with panes 4 and 5 and leave the
            // others empty. A negative first places nothing.
            if (rowSpan <= 0 || columnSpan <= 0 || next < 0 || next >= panes.size())
                continue;
            cells->addWidget(panes.at(next), r, c, rowSpan, columnSpan);
            placed << panes.at(next);
            ++next;
        }
    }
    for (int r = 0; r < rows; ++r)
        cells->setRowStretch(r, 1);
    for (int c = 0; c < columns; ++c)
        cells->setColumnStretch(c, 1);
    grid->setLayout(cells);
    // Shown once the grid holds them: shown earlier they would flash at the
    // page's corner.
    for (QWidget *pane : qAsConst(placed))
        pane->show();
    return placed;
}

// Index 0 is the single pane, so 0 can also mean that no split is remembered. From layout 3 it
// returns 0 and remembers 3; the next double click, from 0, returns 3.
int layoutAfterDoubleClick(int layoutIndex, int &rememberedLayout)
{
    if (layoutIndex != 0) {
        rememberedLayout = layoutIndex;
        return 0;
    }
    return rememberedLayout != 0 ? rememberedLayout : 1;
}

void showChannelInTree(QAbstractItemView *view, ktTreeModelProxy *proxy, ktChannelData *channel)
{
    ktTreeModel *model = Model_ServiceLocator::getTreeModel();
    if (view == nullptr || proxy == nullptr || channel == nullptr || model == nullptr)
        return;
    // The model's index must be mapped to the proxy the view shows; a row that is filtered out
    // maps to an invalid index.
    const QModelIndex row = proxy->mapFromSource(model->indexForItem(channel));
    if (!row.isValid())
        return;
    if (QItemSelectionModel *selection = view->selectionModel())
        selection->select(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view->setCurrentIndex(row);
    view->scrollTo(row);
}
