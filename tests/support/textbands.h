#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>

// One line of text (or an icon as bright) in a grab: rows top to bottom,
// columns left to right of its bright pixels.
struct TextBand
{
    int top = 0;
    int bottom = 0;
    int left = 0;
    int right = 0;
    int centre() const { return (top + bottom) / 2; }
    int width() const { return right - left + 1; }
};

// The lines of light text in an area of a dark page: runs of pixel rows that
// hold a pixel brighter than threshold, apart by more than maxGap rows (an
// underscore lies three rows below its line; the lines of a wrapped text
// three rows apart).
inline QList<TextBand> textBands(const QImage &image, const QRect &area, int threshold = 170, int maxGap = 4)
{
    QList<TextBand> bands;
    const QRect inside = area.intersected(image.rect());
    int lastHot = -10;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        int left = -1;
        int right = -1;
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (qGray(image.pixel(x, y)) > threshold) {
                if (left < 0)
                    left = x;
                right = x;
            }
        }
        if (left < 0)
            continue;
        if (bands.isEmpty() || y - lastHot > maxGap) {
            bands.append(TextBand{y, y, left, right});
        } else {
            TextBand &band = bands.last();
            band.bottom = y;
            band.left = qMin(band.left, left);
            band.right = qMax(band.right, right);
        }
        lastHot = y;
    }
    return bands;
}

// How many pixels of an area of a grab are of a colour (a tip's red, a
// check mark's green): those the test says yes to.
template <typename IsColour>
int pixelsOf(const QImage &image, const QRect &area, IsColour isColour)
{
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (isColour(image.pixelColor(x, y)))
                ++count;
        }
    }
    return count;
}
