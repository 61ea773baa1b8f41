/*
 * Shows one day and reports left presses and releases to its calendar before the base button
 * handles them, so that one press can become a click or a drag. The calendar sets date, look and
 * mark separately; changing the date leaves the other two as they were.
 */
#include "widgets/inputs/ktcalendarbutton.h"

#include "core/model_servicelocator.h"
#include "storage/brands.h"
#include "storage/localconfig.h"
#include "widgets/inputs/ktcalendar.h"
#include "widgets/ktstylesheet.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

KtCalendarButton::KtCalendarButton(KtCalendar *owner, int index)
    : QPushButton(owner)
    , m_index(index)
    , m_owner(owner)
{
    setIconSize(QSize(16, 16));
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
}

void KtCalendarButton::setDate(const QDate &date)
{
    m_date = date;
    setText(QString::number(date.day()));
}

void KtCalendarButton::setLook(int look)
{
    // m_look starts at -1, which differs from each of the grid's looks, so the first call applies
    // a style.
    if (look == m_look)
        return;
    if (KTStyleSheet *styles = Model_ServiceLocator::getStyleSheet())
        styles->setPushButtonStyle(QStringLiteral("select_true"), this, look);
    else
        setStyleSheet(KTStyleSheet::pushButtonStyle(QStringLiteral("select_true"), look));
    m_look = look;
}

void KtCalendarButton::setRecordMark(bool marked)
{
    m_recordMark = marked;
    update();
}

void KtCalendarButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_owner->beginDrag(this, mapTo(m_owner, event->pos()));
    QPushButton::mousePressEvent(event);
}

void KtCalendarButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_owner->endDrag();
    QPushButton::mouseReleaseEvent(event);
}

void KtCalendarButton::paintEvent(QPaintEvent *event)
{
    // The base button is painted first, or it would cover the mark.
    QPushButton::paintEvent(event);
    if (!m_recordMark)
        return;
    const int w = width();
    const int h = height();
    const QColor colour = Brands::redStyle()
            ? QColor(102, 255, 0) : QColor(255, 85, 0);
    QPainter painter(this);
    painter.setPen(colour);
    painter.setBrush(colour);
    // With a 30 x 24 cell the corners are (30, 24), (20, 24) and (30, 16).
    painter.drawPolygon(QPolygon({QPoint(w, h), QPoint(w - w / 3, h), QPoint(w, h - h / 3)}));
}
