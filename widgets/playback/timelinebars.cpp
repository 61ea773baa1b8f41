/*
 * Supplies the drawing parts of a playback timeline: buttons, colours, row labels and bands, the
 * pointer, and the merging and caching that save fills. Bars come in one by one through
 * TimelineBarFill::add(), which holds back a run until a bar that cannot join it, or flush(),
 * forces it out. TimelineLayerImage asks stale() whether its picture still fits the target and
 * calls restart() for an empty one before it is drawn again. The pointer picture is kept in
 * function-level statics shared by all callers, so it belongs on one thread.
 */
#include "widgets/playback/timelinebars.h"

#include "core/languagetable.h"
#include "core/skinresource.h"
#include "widgets/buttons/sstoolbutton.h"

#include <QPaintDevice>
#include <QSvgRenderer>
#include <QTransform>

namespace {

// Parsed once for every paint of every timeline; kept to the end of the
// process so it never outlives the application object it was made under.
QSvgRenderer &timelinePointerRenderer()
{
    static QSvgRenderer *renderer = new QSvgRenderer(
        skinImagePath(QStringLiteral("playback/Pointer"), true, QStringLiteral("svg")));
    return *renderer;
}

} // namespace

namespace {

SSToolButton *makeTimelineButton(QWidget *owner, const char *icon, int toolTipId, const std::function<void()> &action)
{
    // The owner is parent and connection context at once: the button is deleted with it, and the
    // action no longer runs once it is gone.
    auto *button = new SSToolButton(owner);
    button->setFixedSize(20, 20);
    button->setStateImage(skinImagePath(QLatin1String(icon), true, QStringLiteral("svg")), 3, 20, 0, 0);
    button->setToolTip(LanguageTable::text(toolTipId));
    QObject::connect(button, &QToolButton::clicked, owner, action);
    return button;
}

} // namespace

TimelineButtons makeTimelineButtons(QWidget *owner, const std::function<void()> &earlier,
                                    const std::function<void()> &later, const std::function<void()> &finer,
                                    const std::function<void()> &coarser)
{
    return {makeTimelineButton(owner, "playback/LeftTimeline", 848, earlier),
            makeTimelineButton(owner, "playback/RightTimeline", 849, later),
            makeTimelineButton(owner, "playback/Zoom+Timeline", 322, finer),
            makeTimelineButton(owner, "playback/Zoom-Timeline", 319, coarser)};
}

// Codes are compared whole, not bit by bit, so 0x6 gets 1 rather than the priority of 0x2 or 0x4.
// In forEachTimelineBar a 0x10 bar (4) that overlaps the 0x2 bar (8) drawn before it starts at
// that bar's right edge.
int recordTypePriority(int recordType)
{
    switch (recordType) {
    case 0x2: return 8;
    case 0x4: return 7;
    case 0x8: return 6;
    case 0x100: return 5;
    case 0x10: return 4;
    case 0x20: return 3;
    case 0x40: return 2;
    default: return 1;
    }
}

// Drawn from an image made once per pixel ratio: every playing window's
// pointer is painted again on each tick.
void drawTimelinePointerPicture(QPainter &painter, int x, int y)
{
    QSvgRenderer &picture = timelinePointerRenderer();
    if (!picture.isValid())
        return;
    // Under scaling or rotation the cached pixels would be resampled and blur, so the picture is
    // rendered straight from the vector data.
    if (painter.transform().type() > QTransform::TxTranslate) {
        picture.render(&painter, QRectF(x, y, 9, 5));
        return;
    }
    static QImage cached;
    const qreal ratio = painter.device()->devicePixelRatioF();
    // One image is kept, for the last ratio used. At ratio 1.5 it is 14 x 8 device pixels, still
    // drawn as 9 x 5.
    if (cached.isNull() || cached.devicePixelRatio() != ratio) {
        cached = QImage(QSize(9, 5) * ratio, QImage::Format_ARGB32_Premultiplied);
        cached.setDevicePixelRatio(ratio);
        // A new QImage has undefined pixels; without the fill they would show around the pointer.
        cached.fill(Qt::transparent);
        QPainter cachePainter(&cached);
        picture.render(&cachePainter, QRectF(0, 0, 9, 5));
    }
    painter.drawImage(QPoint(x, y), cached);
}

void drawTimelinePointer(QPainter &painter, int x, int top, int height)
{
    // With x 100, top 30 and height 200 the line runs from 30 to 225, and the picture covers 96 to
    // 104 across and 25 to 29 down, centred on the line.
    painter.drawLine(x, top, x, top + height - 5);
    drawTimelinePointerPicture(painter, x - 4, top - 5);
}

QColor timelineRowColor(bool green, bool dark)
{
    // Green wins over dark when both are set; the other colours of timelineLook() depend on dark
    // alone.
    if (green)
        return QColor(211, 229, 218);
    return dark ? QColor(65, 67, 69) : QColor(199, 214, 222);
}

TimelineLook timelineLook(bool green, bool dark)
{
    TimelineLook look;
    look.band = timelineRowColor(green, dark);
    if (dark) {
        look.background = QColor(119, 119, 119);
        look.scaleText = QColor(255, 255, 255);
        look.tick = QColor(214, 214, 214);
        look.rowText = QColor(255, 255, 255);
        look.highlightedRowText = QColor(255, 214, 110);
        look.hoverText = QColor(255, 255, 255);
    } else {
        look.background = QColor(245, 247, 248);
        look.scaleText = QColor(84, 98, 110);
        look.tick = QColor(199, 214, 222);
        look.rowText = QColor(0, 43, 54);
        look.highlightedRowText = QColor(255, 0, 0);
        look.hoverText = QColor(31, 78, 106);
    }
    return look;
}

void paintTimelineRow(QPainter &painter, const QRect &r, int position, const QString &rowText, int row,
                      bool highlighted, const TimelineLook &look)
{
    // Position is the place on screen, row the number in the label. Position 2 under a top of 0
    // gives y 80, and the 20 high band leaves a gap of 5 before the next row at 105.
    const int y = r.top() + TimelineLayout::kHeaderHeight + TimelineLayout::kRowHeight * position;
    painter.setPen(highlighted ? look.highlightedRowText : look.rowText);
    painter.drawText(QRect(r.left(), y, TimelineLayout::kLabelWidth, TimelineLayout::kBarHeight), Qt::AlignCenter,
                     QStringLiteral("%1 %2").arg(rowText).arg(row + 1, 2, 10, QLatin1Char('0')));
    painter.fillRect(QRect(r.left() + TimelineLayout::kLabelWidth, y, r.width() - TimelineLayout::kLabelWidth,
                           TimelineLayout::kBarHeight),
                     look.band);
}

void TimelineBarFill::add(const QRect &bar, const QColor &color)
{
    // Overlapping fills of one colour give the same pixels only when opaque.
    const bool joins = !m_run.isNull() && color == m_color && bar.left() >= m_run.left()
                       && bar.right() >= m_run.right()
                       && (bar.left() == m_run.right() + 1 || (bar.left() <= m_run.right() && color.alpha() == 255));
    if (joins) {
        m_run.setRight(bar.right());
        return;
    }
    // The held run is painted before the new one begins, which keeps the order of the bars: a
    // later bar covers an earlier one. Since joining compares only left and right edges, all bars
    // between two flushes must share one top and height.
    flush();
    m_run = bar;
    m_color = color;
}

void TimelineBarFill::flush()
{
    // After a flush the run is null, so a second call, or the destructor's, paints nothing.
    if (!m_run.isNull())
        m_painter.fillRect(m_run, m_color);
    m_run = QRect();
}

bool TimelineLayerImage::stale(const QPainter &target, const QSize &size) const
{
    const QPaintDevice *device = target.device();
    return m_image.isNull() || size * m_pixelRatio != m_image.size() || m_pixelRatio != device->devicePixelRatioF()
           || m_dpiX != device->logicalDpiX() || m_dpiY != device->logicalDpiY();
}

QImage &TimelineLayerImage::restart(const QPainter &target, const QSize &size)
{
    const QPaintDevice *device = target.device();
    m_pixelRatio = device->devicePixelRatioF();
    m_dpiX = device->logicalDpiX();
    m_dpiY = device->logicalDpiY();
    // The pixels start undefined and the format has no transparency, so the drawing that follows
    // has to cover the whole image.
    m_image = QImage(size * m_pixelRatio, QImage::Format_RGB32);
    m_image.setDevicePixelRatio(m_pixelRatio);
    // Text sizes in points follow the device the timeline is painted on.
    m_image.setDotsPerMeterX(qRound(m_dpiX / 0.0254));
    // An inch is 0.0254 m: 96 dots per inch become 3780 per metre.
    m_image.setDotsPerMeterY(qRound(m_dpiY / 0.0254));
    return m_image;
}
