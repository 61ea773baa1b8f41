#include "widgets/tables/headerviewrules.h"

namespace HeaderViewRules {

QRect checkBoxRect(int x)
{
    return QRect(x, 9, 13, 13);
}

int checkBoxX(int sectionStart)
{
    return sectionStart + 3;
}

int pressedCheckState(int state)
{
    return state == 2 ? 0 : 2;
}

int dropDownTitleX(const QRect &section, int titleWidth)
{
    return section.x() + (section.width() - titleWidth - 25) / 2;
}

QRect dropDownArrowRect(const QRect &section, int titleWidth)
{
    const QPoint topLeft(section.x() + (titleWidth + section.width() - 25) / 2 + 5, section.y());
    const QPoint bottomRight(section.x() + section.width() - (section.width() - titleWidth - 25) / 2,
                             section.y() + section.height());
    return QRect(topLeft, bottomRight);
}

int centredTitleX(const QRect &section, int titleWidth)
{
    return section.x() + (section.width() - titleWidth) / 2;
}

int titleBaseline(const QRect &section, int titleHeight)
{
    return section.y() + section.height() - titleHeight / 2 - 3;
}

QPoint menuAnchor(const QRect &arrow)
{
    return QPoint(arrow.x() + arrow.width() / 2, arrow.y() + arrow.height() / 2 + 5);
}

} // namespace HeaderViewRules
