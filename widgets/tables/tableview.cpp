#include "widgets/tables/tableview.h"

#include "model/ktchanneldata.h"
#include "widgets/tables/dragpayload.h"
#include "widgets/tables/mimedata.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QDrag>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPixmap>
#include <QVariant>
#include <QWheelEvent>

TableView::TableView(QWidget *parent)
    : QTableView(parent)
{
    setAttribute(Qt::WA_MouseTracking);
    verticalHeader()->setHidden(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAlternatingRowColors(true);
    setSortingEnabled(true);
    horizontalHeader()->setStretchLastSection(true);
    setFocusPolicy(Qt::NoFocus);
    setShowGrid(false);
    horizontalHeader()->setAttribute(Qt::WA_MouseTracking);
    horizontalHeader()->installEventFilter(this);
    DragPayload::registerSource(this);
}

TableView::~TableView()
{
    DragPayload::unregisterSource(this);
}

bool TableView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == horizontalHeader() && event->type() == QEvent::Enter)
        leaveEvent(event);
    return QAbstractItemView::eventFilter(watched, event);
}

QAbstractItemModel *TableView::sourceModel() const
{
    if (auto *proxy = qobject_cast<QAbstractProxyModel *>(model()))
        return proxy->sourceModel();
    return model();
}

QModelIndex TableView::toSourceIndex(const QModelIndex &index) const
{
    auto *proxy = qobject_cast<QAbstractProxyModel *>(model());
    if (proxy != nullptr && index.model() == proxy)
        return proxy->mapToSource(index);
    return index;
}

void TableView::repaintSourceRow(int row)
{
    QAbstractItemModel *source = sourceModel();
    if (source == nullptr || row < 0 || row >= source->rowCount())
        return;
    auto *proxy = qobject_cast<QAbstractProxyModel *>(model());
    // The cells are repainted where the view shows the row now, which in a
    // sorted table is not the source row number.
    for (int column = source->columnCount() - 1; column >= 0; --column) {
        const QModelIndex cell = source->index(row, column);
        update(proxy != nullptr ? proxy->mapFromSource(cell) : cell);
    }
}

void TableView::setHoverRow(int row)
{
    QAbstractItemModel *source = sourceModel();
    if (row == m_hoverRow || source == nullptr)
        return;
    if (source->metaObject()->indexOfProperty("hoverRow") >= 0)
        source->setProperty("hoverRow", row);
    const int old = m_hoverRow;
    m_hoverRow = row;
    repaintSourceRow(old);
    repaintSourceRow(row);
}

void TableView::mousePressEvent(QMouseEvent *event)
{
    QAbstractItemView::mousePressEvent(event);
    m_pressedIndex = indexAt(event->pos());
    m_pressPos = event->pos();
    if (!m_pressedIndex.isValid())
        clearSelection();
    else if (event->button() == Qt::LeftButton)
        m_pressed = true;
}

void TableView::mouseReleaseEvent(QMouseEvent *event)
{
    m_pressedIndex = QModelIndex();
    m_pressed = false;
    QAbstractItemView::mouseReleaseEvent(event);
}

void TableView::leaveEvent(QEvent *event)
{
    setHoverRow(-1);
    m_pressed = false;
    QWidget::leaveEvent(event);
}

void TableView::wheelEvent(QWheelEvent *event)
{
    QAbstractScrollArea::wheelEvent(event);
    // After scrolling: the row now under the pointer.
    setHoverRow(toSourceIndex(indexAt(event->position().toPoint())).row());
}

void TableView::mouseMoveEvent(QMouseEvent *event)
{
    setHoverRow(toSourceIndex(indexAt(event->pos())).row());
    if (m_pressed && (event->buttons() & Qt::LeftButton) && dragEnabled()
        && m_pressedIndex.isValid()
        && (event->pos() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        const QModelIndex pressed = m_pressedIndex;
        m_pressed = false;
        startRowDrag(pressed);
        setState(QAbstractItemView::NoState);
    }
    QAbstractItemView::mouseMoveEvent(event);
}

void TableView::startRowDrag(const QModelIndex &index)
{
    const QModelIndex sourceIndex = toSourceIndex(index);
    const quint64 address = quint64(reinterpret_cast<quintptr>(sourceIndex.internalPointer()));
    // Only a row that is a live channel node of the tree is dragged.
    auto *channel = qobject_cast<ktChannelData *>(ktItemData::liveNode(address));
    if (channel == nullptr)
        return;

    auto *mime = new MimeData<ktChannelData *>;
    mime->setData(QLatin1String(DragPayload::tableFormat), DragPayload::encodeTableRow(address));

    delete m_drag;
    m_drag = new QDrag(this);
    m_drag->setMimeData(mime);
    const QRect row = visualRect(index);
    m_drag->setPixmap(viewport()->grab(QRect(0, row.top(), viewport()->width(), row.height())));
    m_drag->setHotSpot(QPoint(20, 13));
    m_drag->exec(Qt::MoveAction);
}
