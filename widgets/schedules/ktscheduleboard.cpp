/*
 * Shows and edits a week of half hours as a grid of seven rows, one byte per cell with one bit per
 * schedule type. A drag is tracked from press to release, turned into a band of cells and flipped
 * in the board's own map; the cache is then redrawn and ChangeSchedule emitted. Painting only
 * copies the cached grid and lays the drag rectangle over it. The cache and the cell sizes come
 * from resizeEvent(), so nothing is drawn before the first resize.
 */
#include "widgets/schedules/ktscheduleboard.h"

#include "widgets/schedules/schedulegridrules.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cstring>

namespace scheduleBoardLook {
// Indexed by the schedule type; repaintCache() lets only 0 and 1 through.
const QColor typeColours[] = {QColor(0, 150, 30, 255), QColor(200, 0, 0, 255)};
const QColor majorGrid(100, 100, 100, 200);
const QColor minorGrid(100, 100, 100, 80);
} // namespace scheduleBoardLook

// The trailing parentheses zero the map, so the board starts with no half hour set.
ktScheduleBoard::ktScheduleBoard(QWidget *parent)
    : QFrame(parent)
    , m_map(new quint8[ScheduleGridRules::WeekBytes]())
{
}

ktScheduleBoard::~ktScheduleBoard()
{
    delete[] m_map;
}

void ktScheduleBoard::setScheduleType(int type)
{
    m_type = type;
    repaintCache();
}

// The cells are copied, and a null map keeps the present ones. The modified pointer is kept and
// written to on a later release, so its target must stay alive until it is replaced; null turns
// the marking off.
void ktScheduleBoard::setSchedule(const quint8 *map, quint8 *modified)
{
    if (map)
        std::memcpy(m_map, map, ScheduleGridRules::WeekBytes);
    m_modified = modified;
    repaintCache();
}

void ktScheduleBoard::repaintCache()
{
    // Changes made before the first resize are not lost: resizeEvent() calls this again once the
    // cache exists.
    if (m_cache.isNull())
        return;
    ++m_cacheRepaints;
    // The clear ground lets what QFrame paints first show through.
    m_cache.fill(QColor(0, 0, 0, 0));
    QPainter painter(&m_cache);
    painter.setPen(Qt::NoPen);
    const bool visible = m_type == 0 || m_type == 1;
    if (visible) {
        painter.setBrush(QBrush(scheduleBoardLook::typeColours[m_type], Qt::SolidPattern));
        const unsigned bit = unsigned(m_type);
        for (int d = 0; d < ScheduleGridRules::Days; ++d) {
            for (int h = 0; h < ScheduleGridRules::HalfHours; ++h) {
                // With 48 half hours a day, day 2 and half hour 10 are byte 106; type 1 tests its
                // bit 0x2.
                if (m_map[d * ScheduleGridRules::HalfHours + h] & (1u << bit))
                    painter.drawRect(int(h * m_cellWidth), int(d * m_rowHeight), int(m_cellWidth + 0.5f),
                                     int(m_cellHeight + 0.5f));
            }
        }
    }
    painter.setPen(scheduleBoardLook::minorGrid);
    for (int i = 0; i <= 48; ++i) {
        // Every fourth line is left to the major grid, one per two hours; both pens are
        // translucent, so drawing a line twice would darken it.
        if (i % 4 != 0)
            painter.drawLine(int(i * m_cellWidth), 0, int(i * m_cellWidth), m_height);
    }
    painter.setPen(scheduleBoardLook::majorGrid);
    for (int j = 0; j <= 12; ++j)
        painter.drawLine(int(m_cellWidth * 4 * j), 0, int(m_cellWidth * 4 * j), m_height);
    for (int j = 0; j <= 7; ++j)
        painter.drawLine(0, int(j * m_rowHeight), m_width, int(j * m_rowHeight));
    painter.end();
    update();
}

void ktScheduleBoard::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressPoint = event->pos();
    m_currentPoint = event->pos();
    event->accept();
}

void ktScheduleBoard::mouseMoveEvent(QMouseEvent *event)
{
    m_currentPoint = event->pos();
    update();
    event->accept();
}

void ktScheduleBoard::mouseReleaseEvent(QMouseEvent *event)
{
    const ScheduleGridRules::Band band = ScheduleGridRules::band(
            m_pressPoint, m_currentPoint, m_rowHeight, m_cellWidth, ScheduleGridRules::Days, ScheduleGridRules::HalfHours);
    ScheduleGridRules::flip(m_map, ScheduleGridRules::Days, band, m_type);
    repaintCache();
    // Receivers get the board's own array, not a copy, and directly connected ones run before the
    // modified flag is set.
    emit ChangeSchedule(m_map);
    if (m_modified)
        *m_modified = 1;
    // Two null points mean that no drag is under way, which is how paintEvent() knows to leave out
    // the rectangle.
    m_pressPoint = QPoint(0, 0);
    m_currentPoint = QPoint(0, 0);
    event->accept();
}

void ktScheduleBoard::paintEvent(QPaintEvent *event)
{
    if (m_cache.isNull())
        return;
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_cache);
    if (m_pressPoint.isNull() && m_currentPoint.isNull())
        return;
    painter.setPen(QPen(QColor(0, 85, 225, 255), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(QColor(0, 85, 255, 85));
    painter.drawRect(std::min(m_pressPoint.x(), m_currentPoint.x()), std::min(m_pressPoint.y(), m_currentPoint.y()),
                     std::abs(m_pressPoint.x() - m_currentPoint.x()), std::abs(m_pressPoint.y() - m_currentPoint.y()));
}

void ktScheduleBoard::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    m_cache = QPixmap(event->size());
    m_width = event->size().width();
    m_height = event->size().height();
    m_cellWidth = (m_width - 1) / 48.0f;
    m_rowHeight = (m_height - 1) / 7.0f;
    m_cellHeight = m_height / 7.0f;
    repaintCache();
}
