#pragma once

#include <QMetaType>
#include <QRect>
#include <QtGlobal>

// One cell of a custom split layout, as the layout editor draws it and the
// layout file stores it.
struct CustomScreenCell
{
    // 1 when a video window starts in this cell, 0 when a merged block covers it.
    qint32 value = 0;
    // Rows and columns taken by the window that starts here.
    qint32 rowSpan = 1;
    qint32 columnSpan = 1;
    // 1 when the cell's right or bottom border lies inside a merged block.
    qint32 right_line = 0;
    qint32 buttom_line = 0;
    // The cell in the pixels of the editor's grid picture (inclusive corners).
    QRect rect;
};

Q_DECLARE_METATYPE(CustomScreenCell)
