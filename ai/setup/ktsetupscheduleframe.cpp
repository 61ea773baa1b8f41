/*
 * Draws and edits week maps of half-hour cells held in a byte buffer that the frame owns.
 * setSchedules copies the maps in and layOut sizes two cached pixmaps, grid and ruler, which
 * paintEvent combines with the drag rectangle. A drag is tracked in widget coordinates; on release
 * it becomes a band of cells, is flipped in the buffer for the current kind and goes out through
 * ChangeSchedule. Row r of the buffer has 48 bytes and stands for day r / count and kind r %
 * count, so count, buffer and kind list must fit together.
 */
#include "ai/setup/ktsetupscheduleframe.h"

#include "core/languagetable.h"
#include "widgets/schedules/schedulegridrules.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cstring>

namespace setupScheduleLook {
const QColor majorGrid(100, 100, 100, 200);
const QColor minorGrid(100, 100, 100, 80);
const QColor rulerPen(72, 72, 72, 200);

QFont rulerFont()
{
    return QFont(QStringLiteral("Verdana"), 7);
}
} // namespace setupScheduleLook

ktSetupScheduleFrame::ktSetupScheduleFrame(QWidget *parent)
    : QFrame(parent)
    , m_buffer(new quint8[6 * ScheduleGridRules::WeekBytes]())
{
    for (int id = 1325; id <= 1331; ++id)
        m_dayNames.append(LanguageTable::text(id));
    const QFontMetrics metrics(setupScheduleLook::rulerFont());
    int widest = 0;
    for (const QString &name : m_dayNames)
        widest = std::max(widest, metrics.boundingRect(name).width());
    m_labelWidth = widest + 10;
}

ktSetupScheduleFrame::~ktSetupScheduleFrame()
{
    delete[] m_buffer;
}

void ktSetupScheduleFrame::setAlarmType(const QString &kind)
{
    // Needs no repaint: the current kind decides which row a drag edits, not how the grid looks.
    m_alarmType = kind;
}

void ktSetupScheduleFrame::setKinds(const QStringList &kinds)
{
    m_kinds = kinds;
    // Repaints with the maps already held, so a list with another number of kinds needs a
    // setSchedules after it.
    repaintGrid();
}

QString ktSetupScheduleFrame::kindOfRow(int row) const
{
    if (!m_kinds.isEmpty())
        return m_kinds.value(row);
    return ScheduleGridRules::kindText(row);
}

int ktSetupScheduleFrame::editedRow() const
{
    // A row is edited by its kind, not by where that kind stands in the
    // fixed order: a device offering only "pvd" and "cc" has them in rows 0
    // and 1.
    for (int row = 0; row < m_count; ++row) {
        if (kindOfRow(row) == m_alarmType)
            return row;
    }
    return -1;
}

void ktSetupScheduleFrame::setSchedules(const quint8 *maps, quint8 *modified, int count)
{
    const int kinds = std::max(0, count);
    // The old buffer is freed before the copy, so maps must not point into it, and pointers taken
    // from schedules() end here. At least one week is allocated, which keeps m_buffer non-null
    // without kinds.
    delete[] m_buffer;
    m_buffer = new quint8[std::max(1, kinds) * ScheduleGridRules::WeekBytes]();
    if (maps && kinds > 0)
        std::memcpy(m_buffer, maps, size_t(kinds) * ScheduleGridRules::WeekBytes);
    m_count = kinds;
    // The pointer is kept, so the flag must stay alive while releases can arrive; null is allowed.
    m_modified = modified;
    layOut(size());
}

void ktSetupScheduleFrame::layOut(const QSize &size)
{
    m_grid = QPixmap(size);
    m_ruler = QPixmap(size);
    m_width = size.width();
    m_height = size.height();
    m_cellWidth = (m_width - m_labelWidth - 1) / 48.0f;
    // No kinds yet: nothing to divide the height into.
    const int rows = m_count * ScheduleGridRules::Days;
    // Integer division keeps rows on whole pixels: a height of 800 with 2 kinds gives 769 / 14 =
    // 54. The 31 covers the 30 pixels above the grid, where paintEvent places it, and one more.
    m_rowHeight = rows > 0 ? float((m_height - 31) / rows) : 0.0f;
    m_cellHeight = rows > 0 ? float(m_height / rows) : 0.0f;
    // A new pixmap's content is undefined, and repaintRuler draws without clearing.
    if (!m_ruler.isNull())
        m_ruler.fill(QColor(0, 0, 0, 0));
    m_rulerCellWidth = m_cellWidth;
    m_rulerRowHeight = m_rowHeight;
    repaintGrid();
    repaintRuler();
}

void ktSetupScheduleFrame::repaintGrid()
{
    if (!m_buffer || m_grid.isNull())
        return;
    ++m_cacheRepaints;
    m_grid.fill(QColor(0, 0, 0, 0));
    if (m_count <= 0) {
        update();
        return;
    }
    QPainter painter(&m_grid);
    painter.setPen(Qt::NoPen);
    const int rows = m_count * ScheduleGridRules::Days;
    for (int r = 0; r < rows; ++r) {
        // The colour follows the kind's name, not its row, so a kind keeps its colour wherever the
        // device lists it.
        const QColor colour =
                ScheduleGridRules::kindColour(ScheduleGridRules::kindIndex(kindOfRow(r % m_count), -1));
        // A kind the colours do not know is still drawn, in grey.
        painter.setBrush(QBrush(colour.isValid() ? colour : QColor(160, 160, 160), Qt::SolidPattern));
        for (int h = 0; h < ScheduleGridRules::HalfHours; ++h) {
            if (m_buffer[r * ScheduleGridRules::HalfHours + h] & 1u)
                painter.drawRect(QRectF(h * m_cellWidth, r * m_rowHeight, m_cellWidth + 0.5, m_cellHeight + 0.5));
        }
    }
    const int gridHeight = int(m_rowHeight * 7 * m_count);
    painter.setPen(setupScheduleLook::minorGrid);
    // Every fourth half hour is a two-hour line, left to the stronger pen below.
    for (int i = 0; i <= 48; ++i) {
        if (i % 4 != 0)
            painter.drawLine(int(i * m_cellWidth), 0, int(i * m_cellWidth), gridHeight);
    }
    painter.setPen(setupScheduleLook::majorGrid);
    for (int j = 0; j <= 12; ++j)
        painter.drawLine(int(m_cellWidth * 4 * j), 0, int(m_cellWidth * 4 * j), gridHeight);
    for (int i = 0; i <= rows; ++i)
        painter.drawLine(0, int(i * m_rowHeight), m_width, int(i * m_rowHeight));
    painter.end();
    update();
}

void ktSetupScheduleFrame::repaintRuler()
{
    if (m_ruler.isNull())
        return;
    QPainter painter(&m_ruler);
    painter.setPen(setupScheduleLook::rulerPen);
    painter.setFont(setupScheduleLook::rulerFont());
    for (int i = 0; i <= 48; ++i) {
        const int x = int(i * m_rulerCellWidth + m_labelWidth);
        if (i % 4 != 0) {
            painter.drawLine(x, 25, x, 30);
            continue;
        }
        // Step 4 reads 2 and step 44 reads 22; the right edge gets its line but no number.
        if (i != 48)
            painter.drawText(QPoint(x - 4, 15), QString::number(i / 4 * 2));
        painter.drawLine(x, 20, x, 30);
    }
    if (m_count <= 0)
        return;
    for (int d = 0; d < ScheduleGridRules::Days; ++d) {
        // The lower edge of the day's group: 2 kinds with rows of 54 pixels put day 0 at 2 * 54 +
        // 30 = 138, with the name just above.
        const int y = int((m_count + d * m_count) * m_rulerRowHeight + 30);
        painter.drawText(QPoint(0, y - 5), m_dayNames.value(d));
        painter.drawLine(0, y, m_labelWidth, y);
    }
}

void ktSetupScheduleFrame::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressPoint = event->pos();
    m_currentPoint = event->pos();
    event->accept();
}

void ktSetupScheduleFrame::mouseMoveEvent(QMouseEvent *event)
{
    m_currentPoint = event->pos();
    update();
    event->accept();
}

void ktSetupScheduleFrame::mouseReleaseEvent(QMouseEvent *event)
{
    // Two null points mean that no drag is pending. A click without movement counts as a drag,
    // because the press sets both points.
    const bool dragged = !(m_pressPoint.isNull() && m_currentPoint.isNull());
    const QPoint offset(m_labelWidth, 30);
    const QPoint a = m_pressPoint - offset;
    const QPoint b = m_currentPoint - offset;
    // A drag that starts or ends left of the cells or above them flips nothing.
    if (dragged && m_count > 0 && a.x() >= 0 && a.y() >= 0 && b.x() >= 0 && b.y() >= 0) {
        const int rows = m_count * ScheduleGridRules::Days;
        const ScheduleGridRules::Band band =
                ScheduleGridRules::band(a, b, m_rowHeight, m_cellWidth, rows, ScheduleGridRules::HalfHours);
        // With 3 kinds and an edited row of 1, the kind owns rows 1, 4, 7 and so on up to 19.
        const int edited = editedRow();
        if (edited >= 0)
            ScheduleGridRules::flip(m_buffer, rows, band, m_bit, m_count, edited);
    }
    repaintGrid();
    // Receivers get the frame's own buffer and must copy what they keep.
    emit ChangeSchedule(m_buffer);
    if (m_modified)
        *m_modified = 1;
    m_pressPoint = QPoint(0, 0);
    m_currentPoint = QPoint(0, 0);
    event->accept();
}

void ktSetupScheduleFrame::paintEvent(QPaintEvent *event)
{
    if (m_grid.isNull())
        return;
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_ruler);
    painter.drawPixmap(QPointF(m_labelWidth, 30.0), m_grid);
    if (m_pressPoint.isNull() && m_currentPoint.isNull())
        return;
    painter.setPen(QPen(QColor(0, 85, 225, 255), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(QColor(0, 85, 255, 85));
    painter.drawRect(std::min(m_pressPoint.x(), m_currentPoint.x()), std::min(m_pressPoint.y(), m_currentPoint.y()),
                     std::abs(m_pressPoint.x() - m_currentPoint.x()), std::abs(m_pressPoint.y() - m_currentPoint.y()));
}

void ktSetupScheduleFrame::resizeEvent(QResizeEvent *event)
{
    layOut(event->size());
    QFrame::resizeEvent(event);
}
