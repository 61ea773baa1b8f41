#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QRect>
#include <QSize>
#include <QtGlobal>

#include <algorithm>
#include <functional>
#include <vector>

class QWidget;
class SSToolButton;

// What the remote and the local playback timelines share: their geometry, the
// time-to-pixel mapping of the scale, the record bars of a row with their
// overlap and priority rules, and the cached pictures that keep a paint cheap.

namespace TimelineLayout {
constexpr int kLabelWidth = 120;
constexpr int kHeaderHeight = 30;
constexpr int kRowHeight = 25;
constexpr int kBarHeight = 20;
constexpr int kVisibleDivisions = 12;
constexpr int kZoomLevels = 6;
constexpr int kMinutesPerDivision[kZoomLevels] = {120, 60, 30, 15, 10, 5};
constexpr int kMaxDivision[kZoomLevels] = {12, 24, 48, 96, 144, 288};
} // namespace TimelineLayout

// The scale's four 20 x 20 buttons with their svg state pictures and tool
// tips, each running its action when clicked.
struct TimelineButtons
{
    SSToolButton *earlier;
    SSToolButton *later;
    SSToolButton *finer;
    SSToolButton *coarser;
};
TimelineButtons makeTimelineButtons(QWidget *owner, const std::function<void()> &earlier,
                                    const std::function<void()> &later, const std::function<void()> &finer,
                                    const std::function<void()> &coarser);

// Drawing priority of a record type where bars overlap (higher wins).
int recordTypePriority(int recordType);

// Draws a play-position pointer: a vertical line and the pointer picture above it.
void drawTimelinePointer(QPainter &painter, int x, int top, int height);
// The pointer picture alone (9 x 5), its top left at (x, y).
void drawTimelinePointerPicture(QPainter &painter, int x, int y);

// Colour of the rows' background bands under the brand switches.
QColor timelineRowColor(bool green, bool dark);

// The colours a time bar paints in, one set per look: every text reads at
// 3:1 at least on the ground it is drawn on (the scale labels, the row names
// and the hover time on the background; the dark brand's grey is too light
// for dark text and too dark for pale text, so its texts are white and its
// highlight a light amber).
struct TimelineLook
{
    QColor background;
    QColor band;
    QColor scaleText;
    QColor tick;
    QColor rowText;
    QColor highlightedRowText;
    QColor hoverText;
};
TimelineLook timelineLook(bool green, bool dark);

// The label and the background band of a row shown at position (0 at the
// top): "<rowText> NN" for the row's number from 1, centred in the label
// column, in the look's highlight colour when highlighted; the painter's
// font is used.
void paintTimelineRow(QPainter &painter, const QRect &r, int position, const QString &rowText, int row,
                      bool highlighted, const TimelineLook &look);

// Where a time of day lies on the scale, relative to the scale's left edge;
// the view's start is worked out once for a whole paint.
struct TimelineScale
{
    int viewStartSecs;
    int divisionSecs;
    int divisionWidth;

    int x(int secsOfDay) const
    {
        const int secs = secsOfDay - viewStartSecs;
        return int(double(secs % divisionSecs) / divisionSecs * divisionWidth + divisionWidth * (secs / divisionSecs)
                    + 0.5);
    }
};

// Per row, the latest end among its first n spans for each n: where painting
// may start in a long row. Made again when the row's list changes.
struct TimelineRunningEnds
{
    const void *first = nullptr;
    const void *last = nullptr;
    int count = -1;
    // Times of day grow with the ends: every span lies in one day.
    bool ordered = true;
    std::vector<qint64> ends;
};

// The bars of one row as painted, in list order: a span that ends before the
// latest end drawn so far is left out, one that starts before it starts there,
// and a bar of lower priority never covers the one drawn before it. Keys tells
// how a span's edges compare (keys) and where they fall in the day.
template<typename Keys, typename Span, typename Visit>
void forEachTimelineBar(const QList<Span *> &spans, TimelineRunningEnds &running, const TimelineScale &scale,
                        int rowTop, const Visit &visit)
{
    if (running.count != spans.size() || (!spans.isEmpty() && (running.first != spans.first() || running.last != spans.last()))) {
        running.ends.clear();
        running.ends.reserve(size_t(spans.size()));
        running.ordered = true;
        qint64 latest = 0;
        for (int i = 0; i < spans.size(); ++i) {
            const Span &span = *spans.at(i);
            latest = i == 0 ? Keys::end(span) : std::max(latest, Keys::end(span));
            running.ends.push_back(latest);
            running.ordered = running.ordered && Keys::day(Keys::begin(span)) == Keys::day(Keys::begin(*spans.first()))
                              && Keys::day(Keys::end(span)) == Keys::day(Keys::begin(*spans.first()));
        }
        running.first = spans.isEmpty() ? nullptr : spans.first();
        running.last = spans.isEmpty() ? nullptr : spans.last();
        running.count = spans.size();
    }

    const int scaleEnd = TimelineLayout::kVisibleDivisions * scale.divisionWidth;
    // Spans that end two divisions before the view or begin a division after
    // it cannot give a bar; they are passed over without mapping.
    const int skipEndBefore = scale.viewStartSecs - 2 * scale.divisionSecs;
    const int skipBeginFrom = scale.viewStartSecs + (TimelineLayout::kVisibleDivisions + 1) * scale.divisionSecs;
    int startIndex = 0;
    if (running.ordered) {
        // Every span before the first whose running end reaches the view is
        // left out below without a bar: start there, with its running end.
        startIndex = int(std::upper_bound(running.ends.begin(), running.ends.end(), skipEndBefore,
                                          [](int secs, qint64 key) { return secs < Keys::secsOfDay(key); })
                         - running.ends.begin());
    }
    qint64 latestEnd = startIndex > 0 ? running.ends[size_t(startIndex - 1)] : 0;
    int lastRight = 0;
    int lastPriority = 1;
    bool first = startIndex == 0;
    for (int index = startIndex; index < spans.size(); ++index) {
        const Span &span = *spans.at(index);
        // The running end only grows: once it passes the view every later
        // span either ends before it or is moved to begin after the view.
        if (!first && running.ordered && Keys::secsOfDay(latestEnd) >= skipBeginFrom)
            break;
        qint64 beginKey = Keys::begin(span);
        const qint64 endKey = Keys::end(span);
        if (!first) {
            if (endKey <= latestEnd)
                continue;
            if (beginKey < latestEnd)
                beginKey = latestEnd;
        }
        first = false;
        latestEnd = endKey;
        const int begin = Keys::secsOfDay(beginKey);
        const int end = Keys::secsOfDay(endKey);
        if (end <= skipEndBefore || begin >= skipBeginFrom)
            continue;
        int left = TimelineLayout::kLabelWidth + scale.x(begin);
        int right = TimelineLayout::kLabelWidth + std::min(scale.x(end), scaleEnd);
        if (left == right)
            ++right;
        if (left < TimelineLayout::kLabelWidth)
            left = TimelineLayout::kLabelWidth;
        const int priority = recordTypePriority(Keys::recordType(span));
        if (left < lastRight && priority < lastPriority)
            left = lastRight;
        if (left < right) {
            visit(QRect(left, rowTop, right - left, TimelineLayout::kBarHeight), &span);
            lastRight = right;
            lastPriority = priority;
        }
    }
}

// Fills bars; back-to-back bars of one colour go as one rectangle: the same
// pixels in a fraction of the fills, a day of short files being thousands of
// bars one or two pixels wide.
class TimelineBarFill
{
public:
    explicit TimelineBarFill(QPainter &painter)
        : m_painter(painter)
    {
    }
    ~TimelineBarFill() { flush(); }
    TimelineBarFill(const TimelineBarFill &) = delete;
    TimelineBarFill &operator=(const TimelineBarFill &) = delete;

    void add(const QRect &bar, const QColor &color);
    void flush();

private:
    QPainter &m_painter;
    QRect m_run;
    QColor m_color;
};

// The picture of what a timeline draws again only when its view changes (the
// background, the scale, the row labels and backgrounds), not on every tick
// of a play position.
class TimelineLayerImage
{
public:
    // Draws the picture onto target at r, first drawing it again through
    // draw(QPainter &, const QRect &) when changed is set or the target's
    // size, pixel ratio or resolution differ from the last time.
    template<typename Draw>
    void paint(QPainter &target, const QRect &r, bool changed, const Draw &draw)
    {
        if (changed || stale(target, r.size())) {
            QPainter layer(&restart(target, r.size()));
            layer.setRenderHints(target.renderHints());
            layer.setFont(target.font());
            draw(layer, QRect(QPoint(0, 0), r.size()));
        }
        target.drawImage(r.topLeft(), m_image);
    }

private:
    bool stale(const QPainter &target, const QSize &size) const;
    QImage &restart(const QPainter &target, const QSize &size);

    QImage m_image;
    qreal m_pixelRatio = 0;
    int m_dpiX = 0;
    int m_dpiY = 0;
};
