#pragma once

// The search period's calendar of the real client's remote playback page on
// the maximised 1920 x 1080 main window: where it opens, and the days of
// this month it marks as holding recordings, read from a grab.
#include "support/textbands.h"

#include <QByteArray>
#include <QColor>
#include <QDate>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSet>
#include <QSize>

namespace PlaybackCalendar {

// The drop-down button of the search period and the pop-up it opens.
const QPoint periodDropDown(348, 979);
const QByteArray periodPopup("207x320");
// Inside the pop-up, the calendar's day buttons: seven columns from Sunday,
// six rows 70 pixels to three.
const QPoint firstDayCell(16, 66);
const QSize dayCell(25, 23);
constexpr int dayRowStep3 = 70;

// The record-day mark of the calendar's day buttons.
inline bool isDayMark(const QColor &c)
{
    return c.red() > 230 && c.green() > 60 && c.green() < 110 && c.blue() < 40;
}

// The days of this month the calendar of the pop-up at popupAt marks (-1
// for a marked day of another month).
inline QSet<int> markedDays(const QImage &image, const QPoint &popupAt)
{
    const QDate today = QDate::currentDate();
    const QDate first(today.year(), today.month(), 1);
    // A month that starts on a Sunday leaves the first row to the month before.
    const int leading = first.dayOfWeek();
    QSet<int> days;
    for (int cell = 0; cell < 42; ++cell) {
        const QRect rect(popupAt + firstDayCell + QPoint(dayCell.width() * (cell % 7), dayRowStep3 * (cell / 7) / 3),
                         dayCell);
        // The mark fills the bottom right corner of the day's button.
        const QRect corner(rect.center(), rect.bottomRight());
        if (pixelsOf(image, corner, isDayMark) < 6)
            continue;
        const QDate day = first.addDays(cell - leading);
        days.insert(day.month() == today.month() ? day.day() : -1);
    }
    return days;
}

} // namespace PlaybackCalendar
