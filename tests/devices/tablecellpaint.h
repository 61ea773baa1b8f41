#pragma once

// What a table shows in one cell, as the operator sees it: the view painted
// with the skin's style sheet, and how many pixels of the cell differ from
// the cell's own background (its corner), so that a test tells a drawn
// button from an empty cell whatever the skin's colours.

#include <QAbstractItemView>
#include <QImage>
#include <QModelIndex>
#include <QRect>

namespace TableCellPaint {

inline int drawnPixels(QAbstractItemView *view, const QModelIndex &index)
{
    // Inside the grid lines, which a table draws on its cells' edges.
    const QRect cell = view->visualRect(index).adjusted(2, 2, -2, -2);
    if (!cell.isValid())
        return -1;
    const QImage picture = view->viewport()->grab(cell).toImage();
    const QRgb ground = picture.pixel(1, 1);
    int drawn = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            if (qAbs(qRed(pixel) - qRed(ground)) + qAbs(qGreen(pixel) - qGreen(ground))
                    + qAbs(qBlue(pixel) - qBlue(ground)) > 48)
                ++drawn;
        }
    }
    return drawn;
}

} // namespace TableCellPaint
