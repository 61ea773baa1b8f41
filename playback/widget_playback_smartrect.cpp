/*
 * Turns mouse drags over a playing picture into a set of grid cells and draws them. Mouse input
 * arrives either at the overlay itself or through the event filter on the owner window, and both
 * ways feed beginDrag, drag and endDrag with points in surface coordinates. endDrag converts the
 * dragged rectangle to cells with the geometry that setAreaSize computed last, so a size has to be
 * set before anything can be marked. The region holds cell bits rather than pixels and therefore
 * survives a resize.
 */
#include "playback/widget_playback_smartrect.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace smartregion {

CellGeometry CellGeometry::of(const QSize &area)
{
    CellGeometry g;
    if (!area.isValid())
        return g;
    // For 400 x 300 the cells are 399 / 22 = 18 wide and 300 / 15 = 20 high, the extras 400 - 396
    // - 2 = 2 and 300 - 300 - 2 = -2. An invalid size has returned above with all values zero.
    g.cellHeight = area.height() / kRows;
    g.cellWidth = (area.width() - 1) / kColumns;
    g.extraWidth = area.width() - kColumns * g.cellWidth - 2;
    g.extraHeight = area.height() - kRows * g.cellHeight - 2;
    return g;
}

bool addCellsBetween(Words &region, const CellGeometry &geometry, const QPoint &a, const QPoint &b)
{
    // A surface too small for a cell has none to mark (and no size to
    // divide by).
    if (!geometry.hasCells())
        return false;
    // The points may come in any order and lie outside the surface; the ranges are cut to the
    // grid. With cells of 18 x 20, the points (50,45) and (20,10) give columns 1 to 2 and rows 0
    // to 2, so each of these rows gains the bits 0b110.
    const int firstColumn = std::max(0, std::min(a.x(), b.x()) / geometry.cellWidth);
    const int endColumn = std::min(kColumns, std::max(a.x(), b.x()) / geometry.cellWidth + 1);
    const int firstRow = std::max(0, std::min(a.y(), b.y()) / geometry.cellHeight);
    const int endRow = std::min(kRows, std::max(a.y(), b.y()) / geometry.cellHeight + 1);
    for (int row = firstRow; row < endRow; ++row) {
        // Bits are only added, so successive drags build up one region until clearRect empties it.
        for (int column = firstColumn; column < endColumn; ++column)
            region[size_t(row)] |= quint32(1) << column;
    }
    return true;
}

// The result has kWords entries in every case. One marked cell is enough to send the region as it
// is, with zeros for its empty rows.
QVector<quint32> wordsToSend(const Words &region)
{
    const bool none = std::all_of(region.begin(), region.end(), [](quint32 word) { return word == 0; });
    QVector<quint32> words;
    words.reserve(kWords);
    for (quint32 word : region)
        words.append(none ? kAllCells : word);
    return words;
}

} // namespace smartregion

// The dialog flag makes this a window of its own, yet it remains a child of the owner: it is
// deleted with it and of() can find it.
widget_playback_SmartRect::widget_playback_SmartRect(QWidget *parent)
    : QFrame(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , owner(parent)
{
    setObjectName(QStringLiteral("widget_playback_SmartRect"));
    setWindowTitle(QStringLiteral("Form"));
    setAttribute(Qt::WA_TranslucentBackground);
    // Shown over a playing window: the page keeps the keyboard.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowOpacity(0.7);
    resize(400, 300);
    hide();
    // Where the platform hands the overlay's clicks to the window below, the
    // window's mouse comes back here.
    if (parent != nullptr)
        parent->installEventFilter(this);
}

widget_playback_SmartRect::~widget_playback_SmartRect() = default;

widget_playback_SmartRect *widget_playback_SmartRect::of(const QWidget *owner)
{
    // Only direct children count, so an overlay belonging to a window nested deeper is not
    // returned.
    return owner != nullptr ? owner->findChild<widget_playback_SmartRect *>(QString(), Qt::FindDirectChildrenOnly)
                            : nullptr;
}

void widget_playback_SmartRect::beginDrag(const QPoint &p)
{
    pressed = true;
    pressPoint = p;
}

void widget_playback_SmartRect::drag(const QPoint &p)
{
    // Jitter of one pixel is no drag: after a press at (100,100), (101,99) is ignored and
    // (102,100) starts one. Without this a slightly shaky click would mark a cell.
    if (std::abs(p.x() - pressPoint.x()) <= 1 && std::abs(p.y() - pressPoint.y()) <= 1)
        return;
    if (pressed) {
        // The far edge itself is allowed; addCellsBetween cuts the index that would lie one past
        // the grid.
        currentPoint = QPoint(std::clamp(p.x(), 0, std::max(0, area.width())),
                              std::clamp(p.y(), 0, std::max(0, area.height())));
        moved = true;
    }
    update();
}

void widget_playback_SmartRect::endDrag()
{
    if (!moved) {
        pressed = false;
        emit systree();
        return;
    }
    // Both points are null when setAreaSize reset them during the drag, and then no cells are
    // added.
    if (!(pressPoint.isNull() && currentPoint.isNull()))
        smartregion::addCellsBetween(regionRows, cells, pressPoint, currentPoint);
    // A drag the surface's new size cut short ends here too: the next click
    // must not reach back to its points.
    pressPoint = QPoint();
    currentPoint = QPoint();
    pressed = false;
    moved = false;
    update();
}

// The points are dropped because they were measured on the old surface; the marked cells stay.
void widget_playback_SmartRect::setAreaSize(const QSize &s)
{
    pressPoint = QPoint();
    currentPoint = QPoint();
    area = s;
    cells = smartregion::CellGeometry::of(s);
}

void widget_playback_SmartRect::fullRect()
{
    regionRows.fill(smartregion::kAllCells);
    update();
}

void widget_playback_SmartRect::clearRect()
{
    regionRows.fill(0);
    update();
}

QPoint widget_playback_SmartRect::ownerPointToArea(const QPoint &p) const
{
    const QWidget *surface =
        owner != nullptr ? owner->findChild<QWidget *>(QStringLiteral("video")) : nullptr;
    const QPoint origin = surface != nullptr ? surface->mapTo(owner.data(), QPoint(0, 0)) : QPoint();
    // A point on the title bar counts as the top row of the picture. x is not limited here, since
    // drag clamps it.
    return QPoint(p.x() - origin.x(), std::max(0, p.y() - origin.y()));
}

bool widget_playback_SmartRect::eventFilter(QObject *watched, QEvent *event)
{
    // Outside smart mode, or with the overlay hidden, the owner's mouse events pass untouched.
    if (watched != owner.data() || !smartMode || !isVisible())
        return QFrame::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        beginDrag(ownerPointToArea(mouse->pos()));
        return true;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (!(mouse->buttons() & Qt::LeftButton))
            break;
        drag(ownerPointToArea(mouse->pos()));
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            endDrag();
        break; // the window's parent still sees the release
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}

void widget_playback_SmartRect::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        beginDrag(event->pos());
    event->accept();
}

void widget_playback_SmartRect::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        drag(event->pos());
    event->accept();
}

void widget_playback_SmartRect::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        endDrag();
    event->accept();
}

void widget_playback_SmartRect::paintEvent(QPaintEvent *event)
{
    {
        // The inner block ends the painter before the base class paints, as a widget can have only
        // one active painter at a time.
        QPainter painter(this);
        painter.setPen(QPen(QColor(0xFF, 0, 0), 1, Qt::SolidLine));
        painter.setBrush(Qt::NoBrush);
        if (cells.hasCells()) {
            for (int row = 0; row < smartregion::kRows; ++row) {
                const quint32 word = regionRows[size_t(row)];
                if (word == 0)
                    continue;
                const int height = cells.cellHeight + (row == smartregion::kRows - 1 ? cells.extraHeight : 0);
                for (int column = 0; column < smartregion::kColumns; ++column) {
                    if ((word & (quint32(1) << column)) == 0)
                        continue;
                    const int width =
                        cells.cellWidth + (column == smartregion::kColumns - 1 ? cells.extraWidth : 0);
                    painter.drawRect(column * cells.cellWidth, row * cells.cellHeight, width, height);
                }
            }
        }
        // The running drag is a filled preview; its cells appear as outlines once endDrag has
        // added them.
        if (moved && !pressPoint.isNull() && !currentPoint.isNull())
            painter.fillRect(QRect(pressPoint, currentPoint).normalized(), QColor(0xFF, 0, 0));
    }
    QFrame::paintEvent(event);
}
