#pragma once

#include <ktplay/ktplay_records.h>

#include <QColor>
#include <QImage>
#include <QPainter>

// Paints the drawing calls of a draw callback over the frame being drawn. One
// exists on the decode thread while the instance's draw callback runs; the
// drawing calls find it through current() and do nothing anywhere else.
class OverlayPainter
{
public:
    OverlayPainter(const void *owner, QImage *frame);
    ~OverlayPainter();
    OverlayPainter(const OverlayPainter &) = delete;
    OverlayPainter &operator=(const OverlayPainter &) = delete;

    // The painter of owner's draw callback running on this thread, or null.
    static OverlayPainter *current(const void *owner);

    void setColour(const KTPlayDrawColor &colour);
    void drawRect(const KTPlayDrawShape &shape, int lineWidth);
    void drawSolidRect(const KTPlayDrawShape &shape, float alpha);
    void drawLine(const KTPlayDrawShape &shape, int lineWidth);
    void drawHollowCircle(const KTPlayDrawShape &shape, int lineWidth);
    void drawText(const KTPlayDrawShape &shape, const char *text);
    void drawPicture(const QImage &picture, const KTPlayDrawShape &shape, double opacity);

private:
    QRectF box(const KTPlayDrawShape &shape) const;
    QPen pen(int lineWidth) const;

    const void *m_owner;
    QImage *m_frame;
    QPainter m_painter;
    QColor m_colour = Qt::white;
    OverlayPainter *m_previous;
};
