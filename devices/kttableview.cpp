#include "devices/kttableview.h"

#include "widgets/tables/hovercursordelegate.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QVariant>
#include <QWheelEvent>

namespace KtTableViewHover {

// Writes the row into a model that follows the hover-row convention.
bool writeHoverRow(QAbstractItemModel *model, int row)
{
    if (model == nullptr || model->metaObject()->indexOfProperty("hoverRow") < 0)
        return false;
    return model->setProperty("hoverRow", row);
}

} // namespace KtTableViewHover

KtTableView::KtTableView(QWidget *parent)
    : QTableView(parent)
{
    setAttribute(Qt::WA_MouseTracking);
    horizontalHeader()->setAttribute(Qt::WA_MouseTracking);
    horizontalHeader()->installEventFilter(this);
}

bool KtTableView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == horizontalHeader() && event->type() == QEvent::Enter)
        leaveEvent(event);
    return QAbstractItemView::eventFilter(watched, event);
}

void KtTableView::repaintRow(int row)
{
    if (model() == nullptr || row < 0)
        return;
    for (int column = model()->columnCount() - 1; column >= 0; --column)
        update(model()->index(row, column));
}

void KtTableView::setHoverRow(int row)
{
    if (row == m_hoverRow || model() == nullptr)
        return;
    KtTableViewHover::writeHoverRow(model(), row);
    const int old = m_hoverRow;
    m_hoverRow = row;
    repaintRow(old);
    repaintRow(row);
}

void KtTableView::mouseMoveEvent(QMouseEvent *event)
{
    const int row = indexAt(event->pos()).row();
    // Over empty space the row under the mouse stays what it was.
    if (row == -1)
        return;
    setHoverRow(row);
    QAbstractItemView::mouseMoveEvent(event);
}

void KtTableView::wheelEvent(QWheelEvent *event)
{
    QAbstractScrollArea::wheelEvent(event);
    setHoverRow(indexAt(event->position().toPoint()).row());
}

void KtTableView::leaveEvent(QEvent *event)
{
    if (auto *delegate = dynamic_cast<HoverCursorDelegate *>(itemDelegate())) {
        if (delegate->restoreCursor())
            viewport()->update();
    }
    if (model() != nullptr) {
        KtTableViewHover::writeHoverRow(model(), -1);
        const int old = m_hoverRow;
        m_hoverRow = -1;
        repaintRow(old);
    }
    QWidget::leaveEvent(event);
}
