/*
 * Places the indicator by its centre, taking only its size from the style.
 */
#include "widgets/tables/checkboxrect.h"

#include <QApplication>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionViewItem>

QRect checkBoxRect(const QStyleOptionViewItem &option)
{
    const QStyleOptionButton button;
    const QRect indicator = QApplication::style()->subElementRect(QStyle::SE_CheckBoxIndicator, &button);
    const QRect &cell = option.rect;
    // A 200 x 50 cell at (0, 0) with a 14 x 14 indicator gives (43, 18).
    const QPoint topLeft(cell.x() + cell.width() / 4 - indicator.width() / 2,
                         cell.y() + cell.height() / 2 - indicator.height() / 2);
    return QRect(topLeft, indicator.size());
}
