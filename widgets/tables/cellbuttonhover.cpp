/*
 * Follows the mouse over buttons that are painted, not real widgets. cellEvent stores the last
 * position and press state, from which lookOf derives the look when the cell is painted; the hand
 * cursor goes back on a click, on a mouse event outside the box, or through eventFilter when the
 * watched viewport is left or hidden.
 */
#include "widgets/tables/cellbuttonhover.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QMouseEvent>

CellButtonHover::CellButtonHover(QObject *parent)
    : QObject(parent)
{
}

void CellButtonHover::watchView(const QWidget *view)
{
    auto *itemView = qobject_cast<QAbstractItemView *>(const_cast<QWidget *>(view));
    // A repeated call for the same viewport changes nothing, so the filter is not installed anew.
    if (itemView == nullptr || itemView->viewport() == m_watchedView)
        return;
    if (m_watchedView != nullptr)
        m_watchedView->removeEventFilter(this);
    m_watchedView = itemView->viewport();
    m_watchedView->installEventFilter(this);
}

CellButtonHover::Outcome CellButtonHover::cellEvent(QEvent *event, const QRect &box)
{
    const QMouseEvent *mouse = ModelTablePushbuttonDelegate::buttonMouseEvent(event);
    if (mouse == nullptr)
        return Outcome::NotMouse;
    const bool inside = box.contains(mouse->pos());
    m_lastMousePos = mouse->pos();
    // The state is rebuilt from each mouse event: a pressed look ends with the next move or
    // release.
    m_pressState = -1;
    Outcome outcome = Outcome::Handled;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        outcome = Outcome::Passed;
        if (mouse->button() == Qt::LeftButton && inside)
            m_pressState = 1;
        break;
    case QEvent::MouseButtonRelease:
        if (mouse->button() == Qt::LeftButton && inside) {
            // The click's handler may run a dialog: the hand must not stay over it.
            restoreCursor();
            // Returning here skips the cursor code below, which would set the hand again.
            return Outcome::Clicked;
        }
        break;
    case QEvent::MouseMove:
        if (inside)
            m_pressState = 0;
        break;
    default:
        break;
    }
    if (inside && m_pressState != 1)
        m_cursor.set(Qt::PointingHandCursor);
    else if (!inside)
        restoreCursor();
    return outcome;
}

ModelTablePushbuttonDelegate::RowButtonLook CellButtonHover::lookOf(const QRect &box) const
{
    using Look = ModelTablePushbuttonDelegate::RowButtonLook;
    // One state serves all cells, so the last position decides which button it belongs to.
    if (!box.contains(m_lastMousePos))
        return Look::Plain;
    return m_pressState == 1 ? Look::Pressed : (m_pressState == 0 ? Look::Hovered : Look::Plain);
}

bool CellButtonHover::restoreCursor()
{
    if (!m_cursor.isHeld())
        return false;
    m_cursor.release();
    return true;
}

bool CellButtonHover::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedView && (event->type() == QEvent::Leave || event->type() == QEvent::Hide))
        restoreCursor();
    // False lets the viewport handle the event as usual.
    return false;
}
