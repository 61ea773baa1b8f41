/*
 * Draws recorded periods as coloured bars in rows beneath a time scale and turns mouse picks into
 * seek signals. The zoom and paging state (view start, first and last division, scroll offset) is
 * shared by painting and mouse handling; both convert through viewStartSecs, so a picked time
 * matches what is drawn. A resize sets the pixels per division on which that conversion rests.
 * Setters store state and call update(); paintEvent then redraws the fixed layer if its inputs
 * changed and puts hover text, bars and pointers on top. In synchronous mode one common pointer
 * replaces the row pointers.
 */
#include "localrecord/playback/widget_localplayback_timectrl.h"

#include "widgets/playback/timelinebars.h"

#include "core/languagetable.h"
#include "storage/brands.h"
#include "storage/localconfig.h"
#include "widgets/buttons/sstoolbutton.h"

#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

Q_LOGGING_CATEGORY(lcLocalTimeline, "zelvo.localplayback.timeline", QtWarningMsg)

namespace localtimectrldetail {

using TimelineLayout::kHeaderHeight;
using TimelineLayout::kLabelWidth;
using TimelineLayout::kRowHeight;
using TimelineLayout::kVisibleDivisions;

// A row's play pointer runs down its bar.
const int kPointerLength = 21;

// An invalid QTime reports -1 for its hour, minute and second, which would give a negative result;
// it counts as midnight instead.
int secsOfDay(const QTime &t)
{
    return t.isValid() ? t.hour() * 3600 + t.minute() * 60 + t.second() : 0;
}

int secsOfDay(const DevTime &t)
{
    return t.hour * 3600 + t.minute * 60 + t.second;
}

// Drops the seconds and does not test for an invalid time. Callers pass m_viewStart, which is kept
// on a whole minute.
int minutesOfDay(const QTime &t)
{
    return t.hour() * 60 + t.minute();
}

// Needs 0 to 1439: 1440 would give hour 24, which QTime treats as invalid. The division limits in
// applyZoom and the step methods keep callers below that.
QTime timeOfMinutes(int minutes)
{
    return QTime(minutes / 60, minutes % 60);
}

// Spans compare as whole date-times, field by field, and map by their times
// of day: a file that began the day before still ends on this day's scale.
struct LocalSpanKeys
{
    using Span = Widget_LocalPlayback_TimeCtrl::RecordSpan;

    // Packs one field per byte below the year, so comparing two keys compares year first and
    // second last. A month, day, hour, minute or second above 255 would spill into the next field.
    static qint64 key(const DevTime &t)
    {
        return (qint64(t.year) << 40) | (qint64(t.month) << 32) | (qint64(t.day) << 24) | (qint64(t.hour) << 16)
               | (qint64(t.minute) << 8) | qint64(t.second);
    }
    static qint64 begin(const Span &span) { return key(span.start); }
    static qint64 end(const Span &span) { return key(span.end); }
    // Reads the three low bytes back: 13:07:09 on whatever date gives 46800 + 420 + 9 = 47229.
    static int secsOfDay(qint64 key)
    {
        return int((key >> 16) & 0xFF) * 3600 + int((key >> 8) & 0xFF) * 60 + int(key & 0xFF);
    }
    // Drops the time bytes and leaves year, month and day. The result serves for comparing days,
    // not for counting them: from 31 March to 1 April it grows by 226, not by 1.
    static qint64 day(qint64 key) { return key >> 24; }
    static int recordType(const Span &span) { return span.recordType; }
};

} // namespace localtimectrldetail

namespace ltd = localtimectrldetail;

// State of one pane's row. It owns the spans in its list, which are freed by clearRow or the
// widget's destructor.
struct Widget_LocalPlayback_TimeCtrl::Row
{
    QList<RecordSpan *> spans;
    int cursorShown = 0;
    QTime cursorTime;
    int rectType = -1;
    // Working data handed to forEachTimelineBar along with the spans. It is mutable because
    // painting is const, and it belongs to the current list, so clearRow resets it.
    mutable TimelineRunningEnds runningEnds;
};

// What the backgrounds, the scale and the row labels are drawn from: they are
// drawn again only when one of these changes, not on every play position tick.
struct Widget_LocalPlayback_TimeCtrl::StaticLayer
{
    QString rowText;
    QTime viewStart;
    int scrollOffset = 0;
    int minutesPerDivision = 0;
    int pixelsPerDivision = 0;
    int rowMode = 0;
    int currentRow = 0;
    int rowCount = 0;
    bool dark = false;
    bool green = false;

    // A new input of paintStaticLayer has to be compared here and filled in by paintEvent,
    // otherwise a change to it would leave the old picture on screen.
    bool operator==(const StaticLayer &o) const
    {
        return rowText == o.rowText && viewStart == o.viewStart && scrollOffset == o.scrollOffset
               && minutesPerDivision == o.minutesPerDivision && pixelsPerDivision == o.pixelsPerDivision
               && rowMode == o.rowMode && currentRow == o.currentRow && rowCount == o.rowCount && dark == o.dark
               && green == o.green;
    }
};

Widget_LocalPlayback_TimeCtrl::Widget_LocalPlayback_TimeCtrl(QWidget *parent)
    : QWidget(parent)
    , m_labelFont(QStringLiteral("Arial"), 10)
    , m_layerImage(std::make_unique<TimelineLayerImage>())
{
    // Keeps at least one row even if the channel count is zero. The number of rows does not change
    // after construction.
    const int rows = std::max(getMaxPlaybackChannels(), 1);
    m_rows.reserve(rows);
    for (int i = 0; i < rows; ++i)
        m_rows.append(new Row);

    // The slot names do not tell the direction: btnNext pages to earlier times and btnForward to
    // later ones, while btnZoomOut selects a finer scale and btnZoomIn a coarser one.
    const TimelineButtons buttons = makeTimelineButtons(
        this, [this] { btnNext(); }, [this] { btnForward(); }, [this] { btnZoomOut(); }, [this] { btnZoomIn(); });
    m_btnLeft = buttons.earlier;
    m_btnRight = buttons.later;
    m_btnZoomFiner = buttons.finer;
    m_btnZoomCoarser = buttons.coarser;

    // Without tracking, Qt delivers moves only while a button is held, and the hover time and
    // cursor shape would not follow the mouse.
    setMouseTracking(true);
    setMinimumHeight(135);
}

// Has to be defined where StaticLayer is complete, because the unique_ptr member deletes it here.
// Rows and their spans are raw pointers and are freed by hand.
Widget_LocalPlayback_TimeCtrl::~Widget_LocalPlayback_TimeCtrl()
{
    for (Row *row : qAsConst(m_rows)) {
        qDeleteAll(row->spans);
        delete row;
    }
}

// Spans stay in the order of the calls. That order matters: containsTime and the limit for a
// synchronous pick read the first or last entry without searching, so the spans should arrive in
// time order.
void Widget_LocalPlayback_TimeCtrl::addSpan(int row, const RecordSpan &span)
{
    if (!validRow(row))
        return;
    m_rows[row]->spans.append(new RecordSpan(span));
    update();
}

void Widget_LocalPlayback_TimeCtrl::clearRow(int row)
{
    if (!validRow(row))
        return;
    qDeleteAll(m_rows[row]->spans);
    m_rows[row]->spans.clear();
    m_rows[row]->runningEnds = TimelineRunningEnds();
    update();
}

int Widget_LocalPlayback_TimeCtrl::spanCount(int row) const
{
    return validRow(row) ? m_rows[row]->spans.size() : 0;
}

// The pointers refer to the row's own copies and dangle once clearRow runs or the widget is
// destroyed. The same goes for the spans in paintedBars.
QList<const Widget_LocalPlayback_TimeCtrl::RecordSpan *> Widget_LocalPlayback_TimeCtrl::spans(int row) const
{
    QList<const RecordSpan *> result;
    if (validRow(row)) {
        for (const RecordSpan *span : m_rows[row]->spans)
            result.append(span);
    }
    return result;
}

bool Widget_LocalPlayback_TimeCtrl::containsTime(int row, const QTime &t) const
{
    if (!validRow(row) || m_rows[row]->spans.isEmpty() || !t.isValid())
        return false;
    const QList<RecordSpan *> &spans = m_rows[row]->spans;
    const int secs = ltd::secsOfDay(t);
    return ltd::secsOfDay(spans.first()->start) <= secs && secs <= ltd::secsOfDay(spans.last()->end);
}

// An out-of-range h, m or s stores an invalid time, and paintEvent then draws no pointer for it.
// With sync the row is still checked, though the time goes to the common pointer.
void Widget_LocalPlayback_TimeCtrl::setCursorTime(int row, int h, int m, int s, bool sync)
{
    if (!validRow(row))
        return;
    if (sync)
        m_syncCursorTime = QTime(h, m, s);
    else
        m_rows[row]->cursorTime = QTime(h, m, s);
    update();
}

// With sync this switches the whole widget between synchronous and single play, even for an
// invalid row; only the reset of the common time needs a valid one. Showing or hiding a pointer
// puts its time back to 00:00:00.
void Widget_LocalPlayback_TimeCtrl::setCursorShown(int row, bool shown, bool sync)
{
    if (sync) {
        m_syncMode = shown;
        if (validRow(row))
            m_syncCursorTime = QTime(0, 0, 0);
    } else if (validRow(row)) {
        m_rows[row]->cursorShown = shown ? 1 : 0;
        m_rows[row]->cursorTime = QTime(0, 0, 0);
    }
    update();
}

QTime Widget_LocalPlayback_TimeCtrl::cursorTime(int row) const
{
    return validRow(row) ? m_rows[row]->cursorTime : QTime();
}

bool Widget_LocalPlayback_TimeCtrl::cursorShown(int row) const
{
    return validRow(row) && m_rows[row]->cursorShown != 0;
}

// The index is stored unchecked and tested where it is used. An invalid one outside mode 4 leaves
// the strip without bars or pointer, and applyZoom then anchors at midnight.
void Widget_LocalPlayback_TimeCtrl::setCurrentRow(int row)
{
    m_currentRow = row;
    update();
}

void Widget_LocalPlayback_TimeCtrl::setRowMode(int mode)
{
    m_rowMode = mode;
    if (mode != 4) {
        setFixedHeight(55);
    } else {
        // Mode 4 shows only rows 0 to 3, so a current row beyond them could not be highlighted and
        // falls back to the first.
        if (m_currentRow > 3)
            m_currentRow = 0;
        setFixedHeight(130);
    }
    update();
}

int Widget_LocalPlayback_TimeCtrl::rectType(int row) const
{
    return validRow(row) ? m_rows[row]->rectType : -1;
}

void Widget_LocalPlayback_TimeCtrl::setRectType(int index, int type)
{
    if (!validRow(index))
        return;
    m_rows[index]->rectType = type;
    update();
}

int Widget_LocalPlayback_TimeCtrl::shownRowCount() const
{
    return m_rowMode == 4 ? std::min(4, int(m_rows.size())) : 1;
}

// Turns a position on screen into a row index. Outside mode 4 the single position 0 stands for the
// current row, so index and position differ there.
int Widget_LocalPlayback_TimeCtrl::shownRow(int position) const
{
    return m_rowMode == 4 ? position : m_currentRow;
}

// Time at the left edge of the scale. A positive scroll offset shifts the scale right and uncovers
// earlier time: with the view at 02:00, 60 minutes and 80 pixels per division and an offset of 20,
// it is 7200 - 20 / 80 * 3600 = 6300, or 01:45.
int Widget_LocalPlayback_TimeCtrl::viewStartSecs() const
{
    const double secs = ltd::minutesOfDay(m_viewStart) * 60
                        - double(m_scrollOffset) / m_pixelsPerDivision * m_minutesPerDivision * 60;
    return int(secs + 0.5);
}

int Widget_LocalPlayback_TimeCtrl::pixelOfTime(int secsOfDay) const
{
    return TimelineScale{viewStartSecs(), m_minutesPerDivision * 60, m_pixelsPerDivision}.x(secsOfDay);
}

QTime Widget_LocalPlayback_TimeCtrl::timeAt(int x) const
{
    // The fixed y of 1 lets x alone decide, so the result is the same over the header and the
    // rows.
    const QRect scale(ltd::kLabelWidth, 0, ltd::kVisibleDivisions * m_pixelsPerDivision, height());
    if (!scale.contains(QPoint(x, 1)))
        return QTime();
    // 720 is the 12 visible divisions times 60 seconds, so the division count cancels out.
    // Multiplying before dividing keeps the fraction of a division in integer arithmetic.
    const int secs = viewStartSecs()
                     + (x - ltd::kLabelWidth) * m_minutesPerDivision * 720
                           / (ltd::kVisibleDivisions * m_pixelsPerDivision);
    return QTime(0, 0, 0).addSecs(secs);
}

// Returns a position on screen, not a row index, outside mode 4; mouseReleaseEvent does the
// translation.
int Widget_LocalPlayback_TimeCtrl::rowAt(const QPoint &pos) const
{
    for (int row = 0; row < m_rows.size(); ++row) {
        const QRect rect(ltd::kLabelWidth, ltd::kHeaderHeight + ltd::kRowHeight * row,
                         width() - m_rightMargin - ltd::kLabelWidth, ltd::kRowHeight);
        if (rect.contains(pos))
            return row;
    }
    return -1;
}

QRect Widget_LocalPlayback_TimeCtrl::headerBand() const
{
    return QRect(ltd::kLabelWidth, 0, width() - m_rightMargin - ltd::kLabelWidth, ltd::kHeaderHeight);
}

QRect Widget_LocalPlayback_TimeCtrl::rowsArea() const
{
    return QRect(ltd::kLabelWidth, ltd::kHeaderHeight, width() - m_rightMargin - ltd::kLabelWidth,
                 ltd::kRowHeight * m_rows.size());
}

QStringList Widget_LocalPlayback_TimeCtrl::scaleLabels() const
{
    QStringList labels;
    // The thirteenth label marks the right end of the scale. Once the scale is shifted right it
    // would lie past that end, so it is left out.
    const int count = m_scrollOffset == 0 ? ltd::kVisibleDivisions + 1 : ltd::kVisibleDivisions;
    const int start = ltd::minutesOfDay(m_viewStart);
    for (int j = 0; j < count; ++j) {
        // The remainder writes the end of the day as 00:00 instead of 24:00.
        const int minutes = (start + j * m_minutesPerDivision) % 1440;
        labels << QString::asprintf("%02d:%02d", minutes / 60, minutes % 60);
    }
    return labels;
}

// Common source of bars for paintEvent and paintedBars, so both see the same rectangles. The y
// comes from the position and the spans from the row it stands for.
template<typename Visit>
void Widget_LocalPlayback_TimeCtrl::forEachPaintedBar(int position, const Visit &visit) const
{
    if (position < 0 || position >= shownRowCount())
        return;
    const int row = shownRow(position);
    if (!validRow(row))
        return;
    forEachTimelineBar<ltd::LocalSpanKeys>(
        m_rows[row]->spans, m_rows[row]->runningEnds,
        TimelineScale{viewStartSecs(), m_minutesPerDivision * 60, m_pixelsPerDivision},
        ltd::kHeaderHeight + ltd::kRowHeight * position, visit);
}

QList<Widget_LocalPlayback_TimeCtrl::PaintedBar> Widget_LocalPlayback_TimeCtrl::paintedBars(int shownRow) const
{
    QList<PaintedBar> bars;
    forEachPaintedBar(shownRow, [&bars](const QRect &rect, const RecordSpan *span) { bars.append({rect, span}); });
    return bars;
}

// Looks at every span instead of trusting the last one, as a row's last entry need not end latest.
// Ends count by time of day only.
int Widget_LocalPlayback_TimeCtrl::latestEnd(int row) const
{
    if (!validRow(row) || m_rows[row]->spans.isEmpty())
        return -1;
    int latest = -1;
    for (const RecordSpan *span : m_rows[row]->spans)
        latest = std::max(latest, ltd::secsOfDay(span->end));
    return latest;
}

// Zoom and paging --------------------------------------------------------------

void Widget_LocalPlayback_TimeCtrl::applyZoom(bool finer)
{
    m_minutesPerDivision = TimelineLayout::kMinutesPerDivision[m_zoomLevel];
    m_maxDivision = TimelineLayout::kMaxDivision[m_zoomLevel];
    const QTime anchor = m_syncMode ? m_syncCursorTime : cursorTime(m_currentRow);
    qCDebug(lcLocalTimeline) << "Widget_LocalPlayback_TimeCtrl::ZoomChange"
                             << "CurIndexTime:" << anchor;
    m_scrollOffset = 0;
    const int m = ltd::secsOfDay(anchor) / 60;
    // With 10 minutes per division and an anchor at 09:47, 587 + 120 fits in the day:
    // firstDivision is 58, lastDivision 70 and the view starts at 09:40, which is 58 * 10. The two
    // agree because the division divides the hour evenly.
    if (m + ltd::kVisibleDivisions * m_minutesPerDivision <= 1440) {
        // The view starts at the division that holds the anchor.
        m_firstDivision = m / m_minutesPerDivision;
        m_lastDivision = m_firstDivision + ltd::kVisibleDivisions;
        m_viewStart = QTime(m / 60, m % 60 - m % 60 % m_minutesPerDivision);
    } else {
        // Never past midnight: the view ends with the day.
        m_lastDivision = m_maxDivision;
        m_firstDivision = m_maxDivision - ltd::kVisibleDivisions;
        m_viewStart = ltd::timeOfMinutes(1440 - ltd::kVisibleDivisions * m_minutesPerDivision);
    }
    // A finer scale may push the last picked time out of view, so in synchronous mode the view
    // pages on until that time lies within the first nine divisions. From 09:40 at 10 minutes per
    // division, a pick at 11:45 takes four steps, to 10:20. The day's end also stops the loop.
    if (finer && m_syncMode && m_pickedTime.isValid()) {
        const int picked = ltd::secsOfDay(m_pickedTime);
        while ((ltd::minutesOfDay(m_viewStart) + 9 * m_minutesPerDivision) * 60 < picked
               && m_lastDivision < m_maxDivision)
            stepLater();
    }
    update();
}

void Widget_LocalPlayback_TimeCtrl::btnZoomIn()
{
    if (m_zoomLevel <= 0)
        return;
    --m_zoomLevel;
    applyZoom(false);
}

void Widget_LocalPlayback_TimeCtrl::btnZoomOut()
{
    if (m_zoomLevel >= TimelineLayout::kZoomLevels - 1)
        return;
    ++m_zoomLevel;
    applyZoom(true);
}

// View start and both division numbers move together; changing one alone would break the paging
// limits. The remainder turns an offset of exactly one full division into 0.
void Widget_LocalPlayback_TimeCtrl::stepLater()
{
    if (m_lastDivision >= m_maxDivision)
        return;
    m_viewStart = ltd::timeOfMinutes(ltd::minutesOfDay(m_viewStart) + m_minutesPerDivision);
    ++m_firstDivision;
    ++m_lastDivision;
    m_scrollOffset %= m_pixelsPerDivision;
}

void Widget_LocalPlayback_TimeCtrl::stepEarlier()
{
    if (m_firstDivision <= 0)
        return;
    m_viewStart = ltd::timeOfMinutes(ltd::minutesOfDay(m_viewStart) - m_minutesPerDivision);
    --m_firstDivision;
    --m_lastDivision;
    m_scrollOffset %= m_pixelsPerDivision;
}

void Widget_LocalPlayback_TimeCtrl::btnForward()
{
    stepLater();
    update();
}

void Widget_LocalPlayback_TimeCtrl::btnNext()
{
    stepEarlier();
    update();
}

// Geometry and painting --------------------------------------------------------

void Widget_LocalPlayback_TimeCtrl::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A narrow widget would get no pixel per division and divide by zero.
    m_pixelsPerDivision = std::max(1, (width() - 200) / ltd::kVisibleDivisions);
    // Pixels left over by the integer division go to the right margin. Width minus margin and
    // label column is therefore exactly 12 divisions, which makes headerBand and rowsArea end
    // where timeAt does.
    m_rightMargin = width() - ltd::kVisibleDivisions * m_pixelsPerDivision - ltd::kLabelWidth;
    // After the widget shrinks, an old offset could exceed one division, which the paging code
    // does not expect.
    m_scrollOffset = std::min(m_scrollOffset, m_pixelsPerDivision);
    const QRect r = rect();
    const int buttonTop = r.top() + (ltd::kHeaderHeight - 20) / 2;
    m_btnLeft->move(r.left() + 80, buttonTop);
    m_btnRight->move(r.right() - 65, buttonTop);
    m_btnZoomFiner->move(r.right() - 65 + 24, buttonTop);
    m_btnZoomCoarser->move(r.right() - 65 + 48, buttonTop);
}

void Widget_LocalPlayback_TimeCtrl::paintStaticLayer(QPainter &painter, const QRect &r, const StaticLayer &layer) const
{
    const TimelineLook look = timelineLook(layer.green, layer.dark);
    const QColor background = look.background;
    painter.fillRect(QRect(r.left(), r.top(), r.width(), ltd::kHeaderHeight), background);
    painter.fillRect(QRect(r.left(), r.top() + ltd::kHeaderHeight, r.width(), r.height() - ltd::kHeaderHeight),
                     background);

    painter.setFont(m_labelFont);
    for (int position = 0; position < shownRowCount(); ++position) {
        const int row = shownRow(position);
        paintTimelineRow(painter, r, position, layer.rowText, row, m_rowMode != 4 || row == m_currentRow, look);
    }

    QFont scaleFont = m_labelFont;
    scaleFont.setPixelSize(10);
    painter.setFont(scaleFont);
    const QPen textPen(look.scaleText, 2);
    const QPen tickPen(look.tick, 1);
    const QStringList labels = scaleLabels();
    const int y = r.top() + 24;
    for (int j = 0; j < labels.size(); ++j) {
        // The scroll offset is part of the label position, so labels and ticks move with the bars,
        // which get the same offset through viewStartSecs.
        const int x = r.left() + ltd::kLabelWidth + j * m_pixelsPerDivision + m_scrollOffset;
        painter.setPen(textPen);
        painter.drawText(QRect(x - 15, y - 12, 31, 10), Qt::AlignCenter, labels.at(j));
        if (j > 0) {
            painter.setPen(tickPen);
            painter.drawLine(x, y, x, y + 5);
        }
    }
}

void Widget_LocalPlayback_TimeCtrl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect r = rect();

    StaticLayer now;
    now.rowText = LanguageTable::text(313);
    now.viewStart = m_viewStart;
    now.scrollOffset = m_scrollOffset;
    now.minutesPerDivision = m_minutesPerDivision;
    now.pixelsPerDivision = m_pixelsPerDivision;
    now.rowMode = m_rowMode;
    now.currentRow = m_currentRow;
    now.rowCount = m_rows.size();
    now.dark = Brands::darkStyle();
    now.green = Brands::greenColours();
    // The new state is stored before painting because the callback reads m_staticLayer, not the
    // local copy, which has been moved from by then.
    const bool changed = !m_staticLayer || !(*m_staticLayer == now);
    if (changed)
        m_staticLayer = std::make_unique<StaticLayer>(std::move(now));
    m_layerImage->paint(painter, r, changed, [this](QPainter &layer, const QRect &area) {
        paintStaticLayer(layer, area, *m_staticLayer);
    });

    if (!m_hoverText.isEmpty()) {
        painter.setPen(timelineLook(m_staticLayer->green, m_staticLayer->dark).hoverText);
        painter.setFont(m_labelFont);
        painter.drawText(QRect(m_mousePos.x() - 30, r.top(), 60, 10), Qt::AlignCenter, m_hoverText);
    }

    for (int position = 0; position < shownRowCount(); ++position) {
        TimelineBarFill fill(painter);
        forEachPaintedBar(position, [&fill](const QRect &bar, const RecordSpan *span) { fill.add(bar, span->color); });
    }

    const int scaleLeft = r.left() + ltd::kLabelWidth;
    const int scaleRight = r.right() - m_rightMargin;
    auto pointerX = [&](const QTime &t) { return scaleLeft + pixelOfTime(ltd::secsOfDay(t)); };
    if (m_syncMode) {
        if (m_syncCursorTime.isValid()) {
            const int x = pointerX(m_syncCursorTime);
            // A play position outside the visible part of the day gets no pointer; otherwise it
            // would land on the labels or the right margin.
            if (x >= scaleLeft && x < scaleRight) {
                painter.setPen(QColor(255, 255, 255));
                drawTimelinePointer(painter, x, r.top() + 32, r.bottom() - 2);
            }
        }
        if (m_dragging) {
            painter.setPen(QColor(255, 0, 0));
            drawTimelinePointer(painter, scaleLeft + m_dragX, r.top() + ltd::kHeaderHeight, r.bottom());
        }
        return;
    }
    painter.setPen(QColor(0, 0, 0));
    for (int position = 0; position < shownRowCount(); ++position) {
        const int row = shownRow(position);
        if (!validRow(row) || !m_rows[row]->cursorShown || !m_rows[row]->cursorTime.isValid())
            continue;
        const int x = pointerX(m_rows[row]->cursorTime);
        if (x >= scaleLeft && x < scaleRight)
            drawTimelinePointer(painter, x, r.top() + ltd::kHeaderHeight + ltd::kRowHeight * position + 2,
                                ltd::kPointerLength);
    }
    if (m_dragging) {
        painter.setPen(QColor(255, 0, 0));
        // m_pressedRow already is a position on screen, so it gives the y directly, without
        // shownRow.
        drawTimelinePointer(painter, scaleLeft + m_dragX,
                            r.top() + ltd::kHeaderHeight + ltd::kRowHeight * m_pressedRow + 2, ltd::kPointerLength);
    }
}

// Mouse ----------------------------------------------------------------------

void Widget_LocalPlayback_TimeCtrl::setCursorShape(int shape)
{
    if (m_cursorShape == shape)
        return;
    m_cursorShape = shape;
    setCursor(Qt::CursorShape(shape));
}

void Widget_LocalPlayback_TimeCtrl::updateHoverText()
{
    const QTime t = timeAt(m_mousePos.x());
    m_hoverText = t.isValid() ? QString::asprintf("%02d:%02d:%02d", t.hour(), t.minute(), t.second()) : QString();
}

// The header drags the scale and the rows pick a time; the two areas do not overlap, so one press
// starts only one of them.
void Widget_LocalPlayback_TimeCtrl::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->pos();
    m_lastMousePos = m_mousePos = pos;
    if (headerBand().contains(pos))
        m_headerPressed = true;
    if (!rowsArea().contains(pos))
        return;
    m_rowsPressed = true;
    m_pressedRow = rowAt(pos);
    if (!m_syncMode && m_pressedRow < 0)
        return;
    m_dragging = true;
    m_dragX = pos.x() - ltd::kLabelWidth;
    update();
}

void Widget_LocalPlayback_TimeCtrl::mouseMoveEvent(QMouseEvent *event)
{
    m_mousePos = event->pos();
    bool hoverFrozen = false;
    if (headerBand().contains(m_mousePos)) {
        setCursorShape(Qt::OpenHandCursor);
        // At level 0 the 12 divisions of 120 minutes cover the whole day, leaving nothing to
        // scroll to.
        if (m_headerPressed && m_zoomLevel > 0) {
            const int delta = m_mousePos.x() - m_lastMousePos.x();
            const int offset = m_scrollOffset + delta;
            if (delta > 0) {
                // Towards earlier times.
                if (offset > m_pixelsPerDivision && m_firstDivision > 0) {
                    stepEarlier();
                    m_scrollOffset = offset % m_pixelsPerDivision;
                } else {
                    m_scrollOffset = m_firstDivision > 0 ? offset : 0;
                }
                hoverFrozen = m_firstDivision > 0;
            } else {
                // Towards later times.
                if (offset < 0 && m_lastDivision < m_maxDivision) {
                    stepLater();
                    // The remainder of a negative number is negative in C++, so a division is
                    // added: -5 becomes 75 after the step to a later start. At the day's last
                    // division a negative offset is dropped and the old one stays.
                    m_scrollOffset = (offset % m_pixelsPerDivision + m_pixelsPerDivision) % m_pixelsPerDivision;
                } else if (offset >= 0) {
                    m_scrollOffset = offset;
                }
                hoverFrozen = m_lastDivision < m_maxDivision;
            }
        }
    } else if (rowsArea().contains(m_mousePos)) {
        setCursorShape(Qt::PointingHandCursor);
        if (m_rowsPressed) {
            m_dragX = m_mousePos.x() - ltd::kLabelWidth;
            // In single play the red pointer shows only while the mouse is over the pressed row,
            // the same condition under which a release picks. In synchronous play the row does not
            // matter.
            if (!m_syncMode)
                m_dragging = rowAt(m_mousePos) == m_pressedRow;
        }
    } else {
        setCursorShape(Qt::ArrowCursor);
        // Leaving the strip cancels the pick for good: coming back with the button still down does
        // not set these flags again.
        m_rowsPressed = false;
        m_dragging = false;
    }
    // While the scale is dragged along with the mouse, the time beneath it hardly changes, so the
    // text is left alone. It is updated again once the day's limit stops the scale.
    if (!hoverFrozen)
        updateHoverText();
    m_lastMousePos = m_mousePos;
    update();
}

void Widget_LocalPlayback_TimeCtrl::mouseReleaseEvent(QMouseEvent *event)
{
    m_mousePos = event->pos();
    if (m_rowsPressed && rowsArea().contains(m_mousePos)) {
        const QTime t = timeAt(m_mousePos.x());
        if (m_syncMode) {
            if (t.isValid()) {
                // The pick is remembered even if no signal follows, and a later applyZoom uses it.
                m_pickedTime = t;
                int limit = -1;
                for (const Row *row : qAsConst(m_rows)) {
                    if (!row->spans.isEmpty())
                        limit = std::max(limit, ltd::secsOfDay(row->spans.last()->end));
                }
                // The comparison is strict: with a limit of 18:00:00, a pick at 17:59:59 is sent
                // and one at 18:00:00 is not. Without spans the limit stays -1 and nothing is
                // sent.
                if (ltd::secsOfDay(t) < limit)
                    emit SendChangePos(t, m_pressedRow);
            }
        } else if (rowAt(m_mousePos) == m_pressedRow && t.isValid()) {
            m_pickedTime = t;
            // Only a time before the end of the row's last recording is sought.
            const int row = m_rowMode == 4 ? m_pressedRow : (m_pressedRow == 0 ? m_currentRow : -1);
            if (validRow(row) && ltd::secsOfDay(t) < latestEnd(row))
                emit SendChangePos(t, row);
        }
    }
    setCursorShape(Qt::ArrowCursor);
    m_headerPressed = false;
    m_rowsPressed = false;
    m_dragging = false;
    update();
}

void Widget_LocalPlayback_TimeCtrl::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_hoverText.clear();
    update();
}
