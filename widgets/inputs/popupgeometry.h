#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where the pop-up pickers open and how big they are, apart from any widget.
class PopupGeometry
{
public:
    // The designed size of a fixed-size pop-up on a screen of the given size:
    // on a screen whose height is above 1080 and a multiple of 1080 it grows
    // in proportion (width = W x w / (w + 1920), height = H x h / (h + 1080),
    // integer arithmetic); elsewhere it stays as designed.
    static QSize rescaled(const QSize &screen, const QSize &designed);
    // One length rescaled along the screen's height (base 1080) or width (base 1920).
    static int rescaledHeight(const QSize &screen, int designed);

    // Beside an edit (its rectangle in global coordinates): to its right, or
    // to its left when it lies in the right half of the screen; top edges
    // aligned, or bottom edges when it lies in the lower half. The result is
    // kept inside the screen's rectangle.
    static QRect besideEdit(const QRect &edit, const QSize &popup, const QRect &screen);

    // Above an edit whose top-left corner is at topLeft (global): bottom on
    // the edit's top, 5 pixels right of the edit, or against the screen's
    // right edge when it would pass it.
    static QPoint aboveEdit(const QPoint &topLeft, int editWidth, const QSize &popup,
                            const QRect &screen);

private:
    static QRect keptInside(const QRect &rect, const QRect &screen);
};
