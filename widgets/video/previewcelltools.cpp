/*
 * Works on its arguments alone and keeps no state. zoomStep maps a selection to pixels of the
 * unzoomed surface, then to fractions, and lets isDegenerateArea veto the result; the lastZoom it
 * returns is the input for the next nested zoom. The clock readers turn a reply into a QDateTime,
 * one by a text pattern from datePattern, the other from separate numbers.
 */
#include "widgets/video/previewcelltools.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstdlib>

namespace PreviewCellTools {

bool dragMoves(const QPoint &start, const QPoint &position)
{
    // Both directions must reach the limit: from (10, 10) to (30, 12) is 20 across but only 2
    // down, so nothing moves.
    return std::abs(position.x() - start.x()) >= MinDragPixels && std::abs(position.y() - start.y()) >= MinDragPixels;
}

bool isDegenerateArea(const ViewFractions &a)
{
    if (a.left == 1.0 && a.right == 1.0 && (a.top == a.bottom || (a.top < 0.0 && a.bottom < 0.0)))
        return true;
    if (a.top == 1.0 && a.bottom == 1.0 && (a.left == a.right || (a.left < 0.0 && a.right < 0.0)))
        return true;
    return a.left <= 0.0 && a.top <= 0.0 && a.right <= 0.0 && a.bottom <= 0.0;
}

ZoomStep zoomStep(const QRect &selection, const QRect &lastZoom, int width, int height)
{
    ZoomStep step;
    // A refused step keeps what was shown; a first zoom keeps the selection.
    step.lastZoom = lastZoom.isEmpty() ? selection : lastZoom;
    // Refusal is the default for the early returns below; only a zoom that passes every test
    // clears it.
    step.refused = true;
    // A surface without size (hidden, or being laid out) maps nothing.
    if (width <= 0 || height <= 0 || selection.isEmpty())
        return step;

    QRect zoom = selection;
    step.candidate = zoom;
    if (!lastZoom.isEmpty()) {
        // The selection is drawn on the zoomed view, so it is scaled down and shifted. On a 400 x
        // 300 surface showing (100, 75) sized 200 x 150, both factors are 0.5, and a selection at
        // (40, 40) sized 100 x 100 becomes (120, 95) sized 50 x 50.
        const double sx = double(lastZoom.width()) / width;
        const double sy = double(lastZoom.height()) / height;
        zoom = QRect(int(selection.left() * sx + lastZoom.left()), int(selection.top() * sy + lastZoom.top()),
                     int(selection.width() * sx), int(selection.height() * sy));
        step.candidate = zoom;
        if (zoom.width() < MinZoomPixels || zoom.height() < MinZoomPixels) {
            step.tooSmall = true;
            return step;
        }
    }

    ViewFractions area;
    // Only the upper end is capped; values below 0 stay negative, which isDegenerateArea tests
    // for. QRect's right() is left + width - 1, so 200 pixels from 100 on a width of 400 end at
    // 299 / 400.
    area.left = qMin(1.0, double(zoom.left()) / width);
    area.top = qMin(1.0, double(zoom.top()) / height);
    area.right = qMin(1.0, double(zoom.right()) / width);
    area.bottom = qMin(1.0, double(zoom.bottom()) / height);
    if (isDegenerateArea(area))
        return step;
    step.refused = false;
    step.lastZoom = zoom;
    step.area = area;
    return step;
}

QString datePattern(const QString &deviceFormat)
{
    if (deviceFormat == QLatin1String("YYYY-MM-DD"))
        return QStringLiteral("yyyy-MM-dd");
    if (deviceFormat == QLatin1String("DD/MM/YYYY"))
        return QStringLiteral("dd/MM/yyyy");
    return QStringLiteral("MM/dd/yyyy");
}

QDateTime deviceTimeFromData(const QJsonObject &data)
{
    const QString pattern = datePattern(data.value(QLatin1String("date_format")).toString());
    const QString text = data.value(QLatin1String("date")).toString() + QLatin1Char(' ')
                         + data.value(QLatin1String("time")).toString();
    return QDateTime::fromString(text, pattern + QStringLiteral(" hh:mm:ss"));
}

QDateTime deviceTimeFromDstPage(const QByteArray &text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text);
    const QJsonValue dst = document.object().value(QLatin1String("DSTSet"));
    if (!document.isObject() || !dst.isObject())
        return QDateTime();
    const QJsonObject set = dst.toObject();
    // A missing number reads as 0. For the year that gives 2000, while a month or day of 0 makes
    // the date, and with it the result, invalid.
    int year = set.value(QLatin1String("Year")).toInt();
    if (year < 2000)
        year += 2000;
    const QDate date(year, set.value(QLatin1String("Month")).toInt(), set.value(QLatin1String("Day")).toInt());
    const QTime time(set.value(QLatin1String("Hour")).toInt(), set.value(QLatin1String("Minute")).toInt(),
                     set.value(QLatin1String("Second")).toInt());
    const QDateTime result(date, time);
    return result.isValid() ? result : QDateTime();
}

} // namespace PreviewCellTools
