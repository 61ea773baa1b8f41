/*
 * Draws a cell's surface, with m_nativePaint deciding who owns the pixels. While that flag is set,
 * paintEvent returns without drawing; while it is clear, it fills the background, then draws the
 * logo, then the caption on top. prepareForStream and setNativePaint raise the flag and
 * clearSurface lowers it, so a caption set in between is kept and appears once the surface is
 * cleared.
 */
#include "preview/previewvideo/videoscreen.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

VideoScreen::VideoScreen(QWidget *parent)
    : QWidget(parent)
{
}

VideoScreen::~VideoScreen()
{
    delete m_logo;
}

void VideoScreen::setNativePaint()
{
    // Qt must not erase the background before a paint, or it would wipe what the player drew;
    // clearSurface turns this back.
    setAttribute(Qt::WA_NoSystemBackground, true);
    m_nativePaint = true;
    update();
}

void VideoScreen::prepareForStream()
{
    if (m_hasLogo) {
        m_logoHidden = true;
        // repaint() paints at once, and the flag below is still clear, so the logo is really
        // painted over. With the flag set first, paintEvent would return and the logo would stay.
        repaint();
    }
    m_nativePaint = true;
}

void VideoScreen::clearSurface()
{
    setAttribute(Qt::WA_NoSystemBackground, false);
    m_nativePaint = false;
    m_logoHidden = false;
    update();
}

void VideoScreen::setLogo(const QPixmap &logo)
{
    delete m_logo;
    m_logo = new QPixmap(logo);
    // A null pixmap still allocates m_logo, but this flag keeps it from being drawn.
    m_hasLogo = !logo.isNull();
}

void VideoScreen::setCaption(const Caption &caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    if (!m_nativePaint)
        update();
}

void VideoScreen::paintEvent(QPaintEvent *event)
{
    if (m_nativePaint)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), QColor(18, 27, 35));
    // The logo is stretched to the full widget, without keeping its aspect ratio.
    if (m_hasLogo && !m_logoHidden && m_logo)
        painter.drawPixmap(rect(), *m_logo);
    paintCaption(painter);
    event->accept();
}

void VideoScreen::paintCaption(QPainter &painter) const
{
    if (m_caption.title.isEmpty())
        return;
    const QRect area = rect().adjusted(6, 4, -6, -4);
    if (area.width() < 24 || area.height() < 12)
        return;

    // Sizes follow the cell, from the smallest cells of a 64-cell grid to a
    // maximised one.
    QFont titleFont = font();
    titleFont.setBold(true);
    // Integer division, then limits: a height of 154 gives 14 pixels, 88 gives 10 and 330 gives
    // 16.
    titleFont.setPixelSize(std::clamp(height() / 11, 10, 16));
    QFont stateFont = font();
    stateFont.setBold(true);
    stateFont.setPixelSize(std::clamp(height() / 12, 10, 15));
    QFont detailFont = font();
    detailFont.setPixelSize(std::clamp(height() / 13, 10, 14));
    const QFontMetrics titleMetrics(titleFont);
    const QFontMetrics stateMetrics(stateFont);
    const QFontMetrics detailMetrics(detailFont);
    const int gap = height() >= 120 ? 6 : 2;
    const bool withState = !m_caption.state.isEmpty();
    // A detail without a state word is not drawn.
    const bool withDetail = withState && !m_caption.detail.isEmpty();
    int pictureSide = m_caption.picture.isNull() ? 0 : std::clamp(height() / 5, 16, 32);
    // pictureSide is captured by reference, so zeroing it below shrinks later results. With line
    // heights of 12, gap 6 and a picture of 24: 12 + 18 + 15 + 30 = 75, or 45 without the picture.
    const auto blockHeight = [&](bool state, bool detail) {
        return titleMetrics.height() + (state ? gap + stateMetrics.height() : 0)
               + (detail ? gap / 2 + detailMetrics.height() : 0) + (pictureSide > 0 ? pictureSide + gap : 0);
    };
    // What does not fit goes: first the picture, then the detail line, then
    // the state word's line; the name stays.
    if (blockHeight(withState, withDetail) > area.height())
        pictureSide = 0;
    const bool detailShown = withDetail && blockHeight(true, true) <= area.height();
    const bool stateShown = withState && blockHeight(true, false) <= area.height();
    const int total = blockHeight(stateShown, detailShown);
    // The max keeps the block at the top edge when even the name is too tall.
    int y = area.top() + std::max(0, (area.height() - total) / 2);

    painter.save();
    if (pictureSide > 0) {
        const QRect box(area.center().x() - pictureSide / 2, y, pictureSide, pictureSide);
        m_caption.picture.paint(&painter, box);
        y += pictureSide + gap;
    }
    painter.setFont(titleFont);
    painter.setPen(QColor(0xe6, 0xec, 0xef));
    const QRect titleBox(area.left(), y, area.width(), titleMetrics.height());
    painter.drawText(titleBox, Qt::AlignCenter,
                     titleMetrics.elidedText(m_caption.title, Qt::ElideRight, area.width()));
    // These steps must match the terms in blockHeight, or the block is no longer centred.
    y += titleMetrics.height() + gap;
    if (stateShown) {
        static const QColor tones[] = {QColor(0x9f, 0xb0, 0xb7), QColor(0xf2, 0xb8, 0x4b), QColor(0xf0, 0x70, 0x6a)};
        painter.setFont(stateFont);
        // An out-of-range tone takes the nearest colour: -1 is drawn as 0, 7 as 2.
        painter.setPen(tones[std::clamp(m_caption.tone, 0, 2)]);
        const QRect stateBox(area.left(), y, area.width(), stateMetrics.height());
        painter.drawText(stateBox, Qt::AlignCenter,
                         stateMetrics.elidedText(m_caption.state, Qt::ElideRight, area.width()));
        y += stateMetrics.height() + gap / 2;
    }
    if (detailShown) {
        painter.setFont(detailFont);
        painter.setPen(QColor(0xc3, 0xcd, 0xd2));
        const QRect detailBox(area.left(), y, area.width(), detailMetrics.height());
        painter.drawText(detailBox, Qt::AlignCenter,
                         detailMetrics.elidedText(m_caption.detail, Qt::ElideRight, area.width()));
    }
    painter.restore();
}
