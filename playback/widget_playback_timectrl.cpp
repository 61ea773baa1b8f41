#include "playback/widget_playback_timectrl.h"

#include "playback/ktmodifydownloadtime.h"

#include "core/languagetable.h"
#include "storage/brands.h"
#include "storage/localconfig.h"
#include "widgets/buttons/sstoolbutton.h"

#include <QLoggingCategory>
#include <QMouseEvent>
#include <QImage>
#include <QPainter>
#include <QPointer>

#include <algorithm>

Q_LOGGING_CATEGORY(lcPlaybackTimeline, "zelvo.playback.timeline", QtInfoMsg)

namespace timectrldetail {

using TimelineLayout::kHeaderHeight;
using TimelineLayout::kLabelWidth;
using TimelineLayout::kRowHeight;
const int kVisibleSteps = TimelineLayout::kVisibleDivisions;

int secsOfDay(const DevTime &t)
{
    return t.hour * 3600 + t.minute * 60 + t.second;
}

int secsOfDay(const QTime &t)
{
    return t.isValid() ? t.hour() * 3600 + t.minute() * 60 + t.second() : 0;
}

bool insideExclusive(const QRect &area, const QPoint &p)
{
    return area.contains(p, true);
}

QString clockText(int secs)
{
    return QString::asprintf("%02d:%02d:%02d", secs / 3600, secs / 60 % 60, secs % 60);
}

} // namespace timectrldetail

namespace tcd = timectrldetail;

namespace {

// Record files compare and map by their times of day.
struct RemoteSpanKeys
{
    static qint64 begin(const RecordSpan &span) { return tcd::secsOfDay(span.record.begin); }
    static qint64 end(const RecordSpan &span) { return tcd::secsOfDay(span.record.end); }
    static int secsOfDay(qint64 key) { return int(key); }
    static qint64 day(qint64) { return 0; }
    static int recordType(const RecordSpan &span) { return span.record.recordType; }
};

} // namespace

Widget_Playback_TimeCtrl::Widget_Playback_TimeCtrl(QWidget *parent)
    : QWidget(parent)
    , m_rowFont(QStringLiteral("Arial"), 10)
{
    const int rows = std::max(getMaxPlaybackChannels(), 1);
    m_rows.reserve(rows);
    for (int i = 0; i < rows; ++i)
        m_rows.append(new TimelineRow);

    const TimelineButtons buttons = makeTimelineButtons(
        this, [this] { btnNext(); }, [this] { btnForward(); }, [this] { btnZoomOut(); }, [this] { btnZoomIn(); });
    m_btnPrev = buttons.earlier;
    m_btnNext = buttons.later;
    m_btnZoomFiner = buttons.finer;
    m_btnZoomCoarser = buttons.coarser;

    setMouseTracking(true);
    setMinimumHeight(135);
}

Widget_Playback_TimeCtrl::~Widget_Playback_TimeCtrl()
{
    for (TimelineRow *row : qAsConst(m_rows)) {
        qDeleteAll(row->spans);
        delete row;
    }
}

void Widget_Playback_TimeCtrl::setRowMode(int mode)
{
    m_rowMode = mode;
    if (mode == 4) {
        if (m_currentWindow > 3)
            m_currentWindow = 0;
        m_oneRow = false;
        setFixedHeight(130);
    } else {
        m_oneRow = true;
        setFixedHeight(55);
    }
    update();
}

void Widget_Playback_TimeCtrl::setCurrentWindow(int index)
{
    m_currentWindow = index;
    update();
}

void Widget_Playback_TimeCtrl::addRecordSpan(int window, const RecordSpan &span, int type)
{
    if (!validWindow(window))
        return;
    m_rows[window]->spans.append(new RecordSpan(span));
    m_rows[window]->lastType = type;
    forgetRunningEnds(window);
    update();
}

void Widget_Playback_TimeCtrl::clearRecordSpans(int window)
{
    if (!validWindow(window))
        return;
    qDeleteAll(m_rows[window]->spans);
    m_rows[window]->spans.clear();
    forgetRunningEnds(window);
    update();
}

QList<RecordSpan *> Widget_Playback_TimeCtrl::recordSpans(int window) const
{
    return validWindow(window) ? m_rows[window]->spans : QList<RecordSpan *>();
}

int Widget_Playback_TimeCtrl::recordSpanCount(int window) const
{
    return validWindow(window) ? m_rows[window]->spans.size() : 0;
}

TimelineRow *Widget_Playback_TimeCtrl::windowRow(int window)
{
    return validWindow(window) ? m_rows[window] : nullptr;
}

void Widget_Playback_TimeCtrl::AddWndRecTimeFish(const TimelineRow *source, int window)
{
    // The window comes with the row: a process-wide "last row handed out"
    // would name another window once any other timeline asks for a row.
    if (source == nullptr || !validWindow(window))
        return;
    m_singleWindowCopy = true;
    m_currentWindow = window;
    TimelineRow *row = m_rows[window];
    row->playing = source->playing;
    row->pointer = source->pointer;
    qCDebug(lcPlaybackTimeline) << "Widget_Playback_TimeCtrl::AddWndRecTimeFish" << row->pointer
                        << "iWndIndex:" << window;
    for (const RecordSpan *span : source->spans)
        row->spans.append(new RecordSpan(*span));
    forgetRunningEnds(window);
    update();
}

void Widget_Playback_TimeCtrl::setPlaying(int window, bool playing, bool sync)
{
    if (sync) {
        m_syncMode = playing;
    } else {
        if (!validWindow(window))
            return;
        m_rows[window]->playing = playing ? 1 : 0;
    }
    update();
}

void Widget_Playback_TimeCtrl::setPointerTime(int window, int h, int m, int s, bool sync)
{
    if (!validWindow(window))
        return;
    if (sync) {
        m_sharedPointer = QTime(h, m, s);
    } else {
        TimelineRow *row = m_rows[window];
        if ((m_stopAtLastSpan || m_singleWindowCopy) && !row->spans.isEmpty()) {
            // Whole times: at fast speeds the pointer steps over the end second.
            if (h * 3600 + m * 60 + s >= tcd::secsOfDay(row->spans.last()->record.end)) {
                emit RecfileOutOfBounds(window);
                return;
            }
        }
        row->pointer = QTime(h, m, s);
    }
    update();
}

QTime Widget_Playback_TimeCtrl::pointerTime(int window) const
{
    if (m_syncMode)
        return m_sharedPointer;
    if (window == -1)
        window = m_currentWindow;
    return validWindow(window) ? m_rows[window]->pointer : QTime();
}

bool Widget_Playback_TimeCtrl::canSeek(int window, const QTime &t) const
{
    if (!validWindow(window) || m_rows[window]->spans.isEmpty())
        return false;
    const TimelineRow *row = m_rows[window];
    const int secs = tcd::secsOfDay(t);
    return !(secs > tcd::secsOfDay(row->spans.last()->record.begin)
             && secs < tcd::secsOfDay(row->spans.first()->record.begin));
}

int Widget_Playback_TimeCtrl::viewStartSecs() const
{
    const double secs = (m_viewStart.hour() * 60 + m_viewStart.minute()) * 60
                        - double(m_pixelOffset) / m_stepWidth * m_minutesPerStep * 60;
    return int(secs + 0.5);
}

int Widget_Playback_TimeCtrl::timeToX(int h, int m, int s) const
{
    return TimelineScale{viewStartSecs(), m_minutesPerStep * 60, m_stepWidth}.x(h * 3600 + m * 60 + s);
}

QTime Widget_Playback_TimeCtrl::xToTime(int x) const
{
    if (x < tcd::kLabelWidth || x > tcd::kLabelWidth + tcd::kVisibleSteps * m_stepWidth)
        return QTime();
    const int secs = viewStartSecs()
                     + (x - tcd::kLabelWidth) * m_minutesPerStep * 720 / (m_stepWidth * tcd::kVisibleSteps);
    return QTime(0, 0, 0).addSecs(secs);
}

int Widget_Playback_TimeCtrl::rowAt(const QPoint &pos) const
{
    for (int r = 0; r < m_rows.size(); ++r) {
        const QRect rowRect(tcd::kLabelWidth, tcd::kHeaderHeight + tcd::kRowHeight * r,
                            width() - tcd::kLabelWidth - m_rightMargin, tcd::kRowHeight);
        if (rowRect.contains(pos))
            return r;
    }
    return -1;
}

QRect Widget_Playback_TimeCtrl::headerArea() const
{
    return QRect(tcd::kLabelWidth, 0, width() - tcd::kLabelWidth - m_rightMargin, tcd::kHeaderHeight);
}

QRect Widget_Playback_TimeCtrl::rowsArea() const
{
    return QRect(tcd::kLabelWidth, tcd::kHeaderHeight, width() - tcd::kLabelWidth - m_rightMargin,
                 tcd::kRowHeight * m_rows.size());
}

int Widget_Playback_TimeCtrl::shownRowCount() const
{
    return (m_rowMode == 4 && !m_singleWindowCopy) ? std::min(4, m_rows.size()) : 1;
}

int Widget_Playback_TimeCtrl::shownWindow(int shownRow) const
{
    return (m_rowMode == 4 && !m_singleWindowCopy) ? shownRow : m_currentWindow;
}

QStringList Widget_Playback_TimeCtrl::scaleLabels() const
{
    QStringList labels;
    const int n = m_pixelOffset <= 0 ? tcd::kVisibleSteps + 1 : tcd::kVisibleSteps;
    const int start = m_viewStart.hour() * 60 + m_viewStart.minute();
    for (int i = 0; i < n; ++i) {
        const int minutes = start + i * m_minutesPerStep;
        labels << QString::asprintf("%02d:%02d", (minutes / 60) % 24, minutes % 60);
    }
    return labels;
}

QList<Widget_Playback_TimeCtrl::PaintedBar> Widget_Playback_TimeCtrl::paintedBars(int shownRow) const
{
    QList<PaintedBar> bars;
    forEachPaintedBar(shownRow, [&bars](const QRect &rect, const RecordSpan *span) { bars.append({rect, span}); });
    return bars;
}

TimelineRunningEnds &Widget_Playback_TimeCtrl::spanRunningEnds(int window) const
{
    if (m_runningEnds.size() != size_t(m_rows.size()))
        m_runningEnds.resize(size_t(m_rows.size()));
    return m_runningEnds[size_t(window)];
}

void Widget_Playback_TimeCtrl::forgetRunningEnds(int window)
{
    if (size_t(window) < m_runningEnds.size())
        m_runningEnds[size_t(window)] = TimelineRunningEnds();
}

template<typename Visit>
void Widget_Playback_TimeCtrl::forEachPaintedBar(int shownRow, const Visit &visit) const
{
    const int window = shownWindow(shownRow);
    if (!validWindow(window))
        return;
    const int rowTop = tcd::kHeaderHeight + tcd::kRowHeight * shownRow;
    forEachTimelineBar<RemoteSpanKeys>(m_rows[window]->spans, spanRunningEnds(window),
                                       TimelineScale{viewStartSecs(), m_minutesPerStep * 60, m_stepWidth}, rowTop,
                                       visit);
}

void Widget_Playback_TimeCtrl::applyZoom(bool finer)
{
    m_minutesPerStep = TimelineLayout::kMinutesPerDivision[m_zoomLevel];
    m_totalSteps = TimelineLayout::kMaxDivision[m_zoomLevel];
    const QTime reference = m_syncMode ? m_sharedPointer : pointerTime(m_currentWindow);
    const int m = tcd::secsOfDay(reference) / 60;
    m_pixelOffset = 0;
    if (m + tcd::kVisibleSteps * m_minutesPerStep <= 1440) {
        m_firstStep = m / m_minutesPerStep;
        m_lastStep = m_firstStep + tcd::kVisibleSteps;
        m_viewStart = QTime(m / 60, (m % 60) / m_minutesPerStep * m_minutesPerStep);
    } else {
        m_lastStep = m_totalSteps;
        m_firstStep = m_totalSteps - tcd::kVisibleSteps;
        const int start = 1440 - tcd::kVisibleSteps * m_minutesPerStep;
        m_viewStart = QTime(start / 60, start % 60);
    }
    if (finer && (m_syncMode || m_oneRow) && m_lastSeekTime.isValid()) {
        const int seek = tcd::secsOfDay(m_lastSeekTime);
        while ((m_viewStart.hour() * 60 + m_viewStart.minute() + 9 * m_minutesPerStep) * 60 < seek
               && m_lastStep < m_totalSteps)
            pageLater();
    }
    update();
}

void Widget_Playback_TimeCtrl::btnZoomIn()
{
    if (m_zoomLevel <= 0)
        return;
    --m_zoomLevel;
    applyZoom(false);
}

void Widget_Playback_TimeCtrl::btnZoomOut()
{
    if (m_zoomLevel >= 5)
        return;
    ++m_zoomLevel;
    applyZoom(true);
}

void Widget_Playback_TimeCtrl::pageLater()
{
    if (m_lastStep >= m_totalSteps)
        return;
    m_viewStart = m_viewStart.addSecs(m_minutesPerStep * 60);
    ++m_firstStep;
    ++m_lastStep;
    m_pixelOffset %= m_stepWidth;
}

void Widget_Playback_TimeCtrl::pageEarlier()
{
    if (m_firstStep <= 0)
        return;
    const int start = m_viewStart.hour() * 60 + m_viewStart.minute() - m_minutesPerStep;
    m_viewStart = QTime(start / 60, start % 60);
    --m_firstStep;
    --m_lastStep;
    m_pixelOffset %= m_stepWidth;
}

void Widget_Playback_TimeCtrl::btnForward()
{
    pageLater();
    update();
}

void Widget_Playback_TimeCtrl::btnNext()
{
    pageEarlier();
    update();
}

void Widget_Playback_TimeCtrl::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A narrow widget would get no pixel per step and divide by zero.
    m_stepWidth = std::max(1, (width() - 200) / tcd::kVisibleSteps);
    m_rightMargin = width() - tcd::kVisibleSteps * m_stepWidth - tcd::kLabelWidth;
    const QRect r = rect();
    m_btnPrev->move(r.left() + 86, r.top() + 5);
    m_btnNext->move(r.right() - 68, r.top() + 5);
    m_btnZoomFiner->move(r.right() - 68 + 24, r.top() + 5);
    m_btnZoomCoarser->move(r.right() - 68 + 48, r.top() + 5);
    emit ResetVideoClipRequest();
}

// What the background, the scale labels, the row labels and the row bars are
// drawn from; they are drawn again only when one of these changes, not on
// every pointer tick.
struct Widget_Playback_TimeCtrl::StaticLayer
{
    QFont font;
    QString rowText;
    QTime viewStart;
    int pixelOffset = 0;
    int minutesPerStep = 0;
    int stepWidth = 0;
    int rowMode = 0;
    bool singleWindowCopy = false;
    int currentWindow = 0;
    int rowCount = 0;
    bool dark = false;
    bool green = false;

    bool sameAs(const StaticLayer &o) const
    {
        return viewStart == o.viewStart && pixelOffset == o.pixelOffset && minutesPerStep == o.minutesPerStep
               && stepWidth == o.stepWidth && rowMode == o.rowMode && singleWindowCopy == o.singleWindowCopy
               && currentWindow == o.currentWindow && rowCount == o.rowCount && dark == o.dark && green == o.green
               && rowText == o.rowText && font == o.font;
    }
};

void Widget_Playback_TimeCtrl::paintStaticLayer(QPainter &painter, const QRect &r, const StaticLayer &layer) const
{
    const TimelineLook look = timelineLook(layer.green, layer.dark);
    painter.fillRect(r, look.background);

    painter.setPen(QPen(look.scaleText, 2));
    QFont labelFont = layer.font;
    labelFont.setPixelSize(10);
    painter.setFont(labelFont);
    const QStringList labels = scaleLabels();
    for (int i = 0; i < labels.size(); ++i)
        painter.drawText(QRect(r.left() + 105 + m_pixelOffset + i * m_stepWidth, r.top() + 12, 31, 10),
                         Qt::AlignCenter, labels.at(i));

    painter.setFont(m_rowFont);
    for (int shown = 0; shown < shownRowCount(); ++shown) {
        const int window = shownWindow(shown);
        paintTimelineRow(painter, r, shown, layer.rowText, window, m_rowMode != 4 || window == m_currentWindow,
                         look);
    }
}

void Widget_Playback_TimeCtrl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect r = rect();

    StaticLayer now;
    now.font = painter.font();
    now.rowText = LanguageTable::text(313);
    now.viewStart = m_viewStart;
    now.pixelOffset = m_pixelOffset;
    now.minutesPerStep = m_minutesPerStep;
    now.stepWidth = m_stepWidth;
    now.rowMode = m_rowMode;
    now.singleWindowCopy = m_singleWindowCopy;
    now.currentWindow = m_currentWindow;
    now.rowCount = m_rows.size();
    now.dark = Brands::darkStyle();
    now.green = Brands::greenStyle();
    const bool changed = !m_staticLayer || !m_staticLayer->sameAs(now);
    if (changed)
        m_staticLayer = std::make_unique<StaticLayer>(std::move(now));
    m_layerImage.paint(painter, r, changed, [this](QPainter &layer, const QRect &area) {
        paintStaticLayer(layer, area, *m_staticLayer);
    });

    const int rows = shownRowCount();
    for (int shown = 0; shown < rows; ++shown) {
        TimelineBarFill fill(painter);
        forEachPaintedBar(shown, [&fill](const QRect &bar, const RecordSpan *span) { fill.add(bar, span->color); });
    }

    painter.setPen(timelineLook(m_staticLayer->green, m_staticLayer->dark).hoverText);
    if (!m_hoverText.isEmpty()) {
        // In the row labels' font, as ever.
        painter.setFont(m_rowFont);
        painter.drawText(QRect(m_mousePos.x() - 30, r.top(), 60, 10), Qt::AlignCenter, m_hoverText);
    }

    painter.setPen(QColor(0, 43, 54));
    if (!m_syncMode) {
        for (int shown = 0; shown < rows; ++shown) {
            const int window = shownWindow(shown);
            if (!validWindow(window) || !m_rows[window]->playing)
                continue;
            const QTime &p = m_rows[window]->pointer;
            const int x = r.left() + tcd::kLabelWidth + timeToX(p.hour(), p.minute(), p.second());
            if (x >= r.left() + tcd::kLabelWidth && x < r.right() - m_rightMargin)
                drawTimelinePointer(painter, x, r.top() + tcd::kHeaderHeight + tcd::kRowHeight * shown + 2, 21);
        }
    } else if (m_sharedPointer.isValid()) {
        const int x = r.left() + tcd::kLabelWidth
                      + timeToX(m_sharedPointer.hour(), m_sharedPointer.minute(), m_sharedPointer.second());
        drawTimelinePointer(painter, x, r.top() + 32, r.bottom() - 2);
    }

    if (m_pointerDrag) {
        painter.setPen(QColor(255, 0, 0));
        const int x = r.left() + tcd::kLabelWidth + m_dragX;
        if (!m_syncMode) {
            const int y = r.top() + tcd::kHeaderHeight + tcd::kRowHeight * std::max(m_pressRow, 0) + 2;
            painter.drawLine(x, y, x, y + 16);
            painter.drawLine(x - 3, y + 3, x, y);
            painter.drawLine(x + 3, y + 3, x, y);
        } else {
            painter.drawLine(x, r.top() + tcd::kHeaderHeight, x, r.top() + tcd::kHeaderHeight + r.bottom() - 5);
        }
    }

    if (m_clipMode)
        paintClipMarks(painter);
}

void Widget_Playback_TimeCtrl::setCursorShape(int shape)
{
    if (m_cursorShape == shape)
        return;
    m_cursorShape = shape;
    setCursor(Qt::CursorShape(shape));
}

void Widget_Playback_TimeCtrl::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->pos();
    m_lastMousePos = pos;
    if (tcd::insideExclusive(headerArea(), pos))
        m_headerDrag = true;
    if (m_clipMode) {
        // No seek while clipping: a press takes a mark or nothing.
        clipPress(pos);
        return;
    }
    if (tcd::insideExclusive(rowsArea(), pos)) {
        m_rowsPressed = true;
        if (!m_syncMode) {
            m_pressRow = rowAt(pos);
            if (m_pressRow < 0)
                return;
        }
        m_pointerDrag = true;
        m_dragX = pos.x() - tcd::kLabelWidth;
        update();
    }
}

void Widget_Playback_TimeCtrl::mouseMoveEvent(QMouseEvent *event)
{
    m_mousePos = event->pos();
    bool hoverFrozen = false;
    if (!m_clipMode && tcd::insideExclusive(headerArea(), m_mousePos)) {
        setCursorShape(Qt::OpenHandCursor);
        if (m_headerDrag && m_zoomLevel != 0) {
            const int d = m_mousePos.x() - m_lastMousePos.x();
            const int o = m_pixelOffset + d;
            if (d <= 0) {
                if (o < 0 && m_lastStep < m_totalSteps) {
                    pageLater();
                    m_pixelOffset = (m_stepWidth + o) % m_stepWidth;
                } else if (o >= 0) {
                    m_pixelOffset = o;
                }
                hoverFrozen = m_lastStep != m_totalSteps;
            } else {
                if (o > m_stepWidth) {
                    pageEarlier();
                    m_pixelOffset = o % m_stepWidth;
                } else {
                    m_pixelOffset = m_firstStep < 1 ? 0 : o;
                }
                hoverFrozen = m_firstStep >= 1;
            }
        }
    } else if (tcd::insideExclusive(rowsArea(), m_mousePos)) {
        setCursorShape(Qt::PointingHandCursor);
        if (m_rowsPressed) {
            m_dragX = m_mousePos.x() - tcd::kLabelWidth;
            if (!m_syncMode)
                m_pointerDrag = rowAt(m_mousePos) == m_pressRow;
        }
    } else {
        setCursorShape(Qt::ArrowCursor);
        m_rowsPressed = m_pointerDrag = false;
    }
    if (!hoverFrozen) {
        const QTime t = xToTime(m_mousePos.x());
        m_hoverText = t.isValid() ? t.toString(QStringLiteral("hh:mm:ss")) : QString();
    }
    if (m_clipMode && m_clipPressed)
        clipMove(m_mousePos);
    m_lastMousePos = m_mousePos;
    update();
}

void Widget_Playback_TimeCtrl::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = event->pos();
    if (m_rowsPressed && !m_clipMode && tcd::insideExclusive(rowsArea(), pos)) {
        const QTime t = xToTime(pos.x());
        if (!m_syncMode) {
            const int row = rowAt(pos);
            if (row == m_pressRow && t.isValid()) {
                m_lastSeekTime = t;
                int window = -1;
                if (!m_oneRow)
                    window = m_pressRow;
                else if (m_pressRow == 0)
                    window = m_currentWindow;
                if (validWindow(window) && !m_rows[window]->spans.isEmpty()) {
                    const TimelineRow *r = m_rows[window];
                    const int secs = tcd::secsOfDay(t);
                    if (tcd::secsOfDay(r->spans.first()->record.begin) < secs
                        && secs < tcd::secsOfDay(r->spans.last()->record.end)) {
                        qCDebug(lcPlaybackTimeline) << "Widget_Playback_TimeCtrl::mouseReleaseEvent"
                                            << pointerTime(m_currentWindow) << "iWndIndex:"
                                            << m_currentWindow;
                        emit SendChangePos(t, window);
                    }
                }
            }
        } else if (t.isValid()) {
            m_lastSeekTime = t;
            int latestEnd = -1;
            for (const TimelineRow *r : qAsConst(m_rows))
                for (const RecordSpan *span : r->spans)
                    latestEnd = std::max(latestEnd, tcd::secsOfDay(span->record.end));
            if (tcd::secsOfDay(t) < latestEnd) {
                if (validWindow(m_currentWindow))
                    m_rows[m_currentWindow]->pointer = t;
                qCDebug(lcPlaybackTimeline) << "Widget_Playback_TimeCtrl::mouseReleaseEvent" << t
                                    << "iWndIndex:" << m_currentWindow;
                emit SendChangePos(t, -1);
            }
        }
    }
    setCursorShape(Qt::ArrowCursor);
    m_headerDrag = m_rowsPressed = m_pointerDrag = false;
    if (m_clipMode)
        clipRelease();
    update();
}

void Widget_Playback_TimeCtrl::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_hoverText.clear();
    update();
}

// Clip marks ----------------------------------------------------------------

int Widget_Playback_TimeCtrl::rowsWithRecords() const
{
    int mask = 0;
    for (int shown = 0; shown < shownRowCount(); ++shown) {
        const int window = shownWindow(shown);
        if (validWindow(window) && !m_rows[window]->spans.isEmpty())
            mask |= 1 << shown;
    }
    return mask;
}

bool Widget_Playback_TimeCtrl::clipMarksShown() const
{
    return m_clipMode && rowsWithRecords() != 0 && m_pVideoClipEndPoint != QPoint(0, 0);
}

int Widget_Playback_TimeCtrl::clipBandRows() const
{
    const int both = rowsWithRecords() & m_selectedRows;
    int n = 1;
    for (int i = 0; i < 4; ++i) {
        if (both & (1 << i))
            n = i + 1;
    }
    return n;
}

QRect Widget_Playback_TimeCtrl::clipStartHandle() const
{
    if (!clipMarksShown())
        return QRect();
    return QRect(m_startPoint.x() - 4, tcd::kHeaderHeight - 5, 15, tcd::kRowHeight * clipBandRows());
}

QRect Widget_Playback_TimeCtrl::clipEndHandle() const
{
    if (!clipMarksShown())
        return QRect();
    return QRect(m_pVideoClipEndPoint.x() - 4, tcd::kHeaderHeight - 5, 15, tcd::kRowHeight * clipBandRows());
}

int Widget_Playback_TimeCtrl::clipSecsAt(int x) const
{
    // A mark may stand a few pixels right of the scale: it reads the scale's end.
    x = std::max(tcd::kLabelWidth, std::min(x, tcd::kLabelWidth + tcd::kVisibleSteps * m_stepWidth));
    const int secs = viewStartSecs()
                     + (x - tcd::kLabelWidth) * m_minutesPerStep * 720 / (m_stepWidth * tcd::kVisibleSteps);
    // The right edge of a view that ends at midnight is the day's last second,
    // not the next day's first.
    return std::min(secs, 24 * 3600 - 1);
}

void Widget_Playback_TimeCtrl::startClip()
{
    const int secs = tcd::secsOfDay(m_syncMode ? m_sharedPointer : pointerTime(m_currentWindow));
    const int m = secs / 60;
    auto viewEnd = [this] {
        return m_viewStart.hour() * 60 + m_viewStart.minute() + tcd::kVisibleSteps * m_minutesPerStep;
    };
    if (viewEnd() < m || viewEnd() - m < 31) {
        while (viewEnd() < m + 31 + m_minutesPerStep && m_lastStep < m_totalSteps)
            pageLater();
    } else if (m < viewStartSecs() / 60) {
        while (viewStartSecs() / 60 > m - m_minutesPerStep && m_firstStep > 0)
            pageEarlier();
    }

    const int endSecs = secs + 30 * 60;
    m_startPoint = QPoint(tcd::kLabelWidth + timeToX(secs / 3600, secs / 60 % 60, secs % 60), 0);
    m_pVideoClipEndPoint = QPoint(tcd::kLabelWidth + timeToX(endSecs / 3600, endSecs / 60 % 60, endSecs % 60), 0);
    m_videoClipStartTime = tcd::clockText(secs);
    // The hour is not wrapped: a clip that would run past midnight shows as
    // such and gives no end time.
    m_clipEndText = tcd::clockText(endSecs);
    m_selectedRows = 1;
    update();
}

void Widget_Playback_TimeCtrl::setClipMode(bool on)
{
    m_clipMode = on;
    for (SSToolButton *button : {m_btnPrev, m_btnNext, m_btnZoomFiner, m_btnZoomCoarser})
        button->setEnabled(!on);
    update();
}

void Widget_Playback_TimeCtrl::resetClip()
{
    m_selectedRows = 0;
    m_clipPressed = m_startDrag = m_endDrag = m_markDrag = false;
    m_videoClipStartTime.clear();
    m_clipEndText.clear();
    m_startPoint = QPoint(0, 0);
    m_pVideoClipEndPoint = QPoint(0, 0);
    setClipMode(false);
}

QTime Widget_Playback_TimeCtrl::clipStartTime() const
{
    return QTime::fromString(m_videoClipStartTime, QStringLiteral("hh:mm:ss"));
}

QTime Widget_Playback_TimeCtrl::clipEndTime() const
{
    return QTime::fromString(m_clipEndText, QStringLiteral("hh:mm:ss"));
}

int Widget_Playback_TimeCtrl::clipWindows() const
{
    return rowsWithRecords() & m_selectedRows & 0xF;
}

void Widget_Playback_TimeCtrl::paintClipMarks(QPainter &painter)
{
    if (!clipMarksShown())
        return;
    const int startX = m_startPoint.x();
    const int endX = m_pVideoClipEndPoint.x();
    drawTimelinePointerPicture(painter, startX - 4, tcd::kHeaderHeight - 5);
    drawTimelinePointerPicture(painter, endX - 4, tcd::kHeaderHeight - 5);
    m_bandWidth = endX - startX;
    painter.save();
    painter.setPen(QColor(230, 184, 175, 80));
    painter.setBrush(QColor(0, 120, 217, 100));
    const int both = rowsWithRecords() & m_selectedRows;
    for (int i = 0; i < 4; ++i) {
        if (both & (1 << i))
            painter.drawRect(QRect(std::min(startX, endX), tcd::kHeaderHeight + tcd::kRowHeight * i,
                                   std::abs(m_bandWidth), tcd::kRowHeight));
    }
    if (m_markDrag)
        painter.fillRect(QRect((m_endDrag ? endX : startX) - 1, tcd::kHeaderHeight, 3, 100), QColor(230, 184, 175));
    painter.restore();
}

QPoint Widget_Playback_TimeCtrl::clampToMarkArea(const QPoint &pos) const
{
    return QPoint(std::max(tcd::kLabelWidth, std::min(pos.x(), width() - 83)),
                  std::max(tcd::kHeaderHeight, std::min(pos.y(), tcd::kHeaderHeight + 4 * tcd::kRowHeight - 5)));
}

void Widget_Playback_TimeCtrl::selectRowsDownTo(int y)
{
    m_markY = y;
    const int n = std::min(y / tcd::kRowHeight, 8);
    m_selectedRows = n <= 0 ? 0 : quint8((1 << n) - 1);
}

void Widget_Playback_TimeCtrl::clipPress(const QPoint &pos)
{
    m_startDrag = m_endDrag = m_markDrag = false;
    m_clipPressed = true;
    if (clipEndHandle().contains(pos))
        m_endDrag = m_markDrag = true;
    if (clipStartHandle().contains(pos))
        m_startDrag = m_markDrag = true;
}

void Widget_Playback_TimeCtrl::clipMove(const QPoint &pos)
{
    const QPoint mark = clampToMarkArea(pos);
    if (m_endDrag && mark.x() > m_startPoint.x()) {
        m_clipEndText = tcd::clockText(clipSecsAt(mark.x()));
        m_pVideoClipEndPoint = mark;
        selectRowsDownTo(mark.y());
    }
    if (m_startDrag && mark.x() < m_pVideoClipEndPoint.x()) {
        m_videoClipStartTime = tcd::clockText(clipSecsAt(mark.x()));
        m_startPoint = mark;
        selectRowsDownTo(mark.y());
    }
}

void Widget_Playback_TimeCtrl::clipRelease()
{
    // The texts follow the marks while they move; read again from a pixel they
    // would lose the seconds typed into the time dialog.
    m_markDrag = false;
    m_clipPressed = false;
}

void Widget_Playback_TimeCtrl::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!m_clipMode) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const QPoint pos = event->pos();
    if (clipStartHandle().contains(pos))
        editClipMark(true);
    else if (clipEndHandle().contains(pos))
        editClipMark(false);
    event->accept();
}

bool Widget_Playback_TimeCtrl::editClipMark(bool editStart)
{
    const int first = viewStartSecs();
    const QTime lower(first / 3600 % 24, first / 60 % 60, 0);
    const int last = m_viewStart.hour() * 60 + m_viewStart.minute() + tcd::kVisibleSteps * m_minutesPerStep - 1;
    const QTime upper(last / 60 % 24, last % 60, 59);

    auto *content = new ktModifyDownloadTime(m_videoClipStartTime, m_clipEndText, lower, upper, editStart);
    // The frame frees its content when it ends: the time is read as it accepts.
    QString edited;
    connect(content, &Widget_DialogBase::doneRequest, content, [&edited, content](ResultType r, QObject *) {
        if (r == ResultAccepted)
            edited = content->editedTimeText();
    });
    QPointer<Widget_Playback_TimeCtrl> self(this);
    const int result = runDialogContent(m_runDialog, content, LanguageTable::text(editStart ? 1245 : 1246));
    // The dialog's loop may have ended the clip (a resize) or the timeline.
    if (!self || !m_clipMode || result != ResultAccepted || edited.isEmpty())
        return false;

    const QTime t = QTime::fromString(edited, QStringLiteral("hh:mm:ss"));
    const int x = tcd::kLabelWidth + timeToX(t.hour(), t.minute(), t.second());
    if (editStart) {
        m_videoClipStartTime = edited;
        m_startPoint.setX(x);
        qCDebug(lcPlaybackTimeline) << "m_videoClipStartTime0000" << m_videoClipStartTime;
    } else {
        m_clipEndText = edited;
        m_pVideoClipEndPoint.setX(x);
        qCDebug(lcPlaybackTimeline) << "m_pVideoClipEndPoint1111" << m_pVideoClipEndPoint;
    }
    update();
    return true;
}
