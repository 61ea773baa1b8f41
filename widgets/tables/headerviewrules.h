#pragma once

#include <QPoint>
#include <QRect>

// Geometry and state rules of the check-box and drop-down header views, kept
// apart from the widgets so they can be checked without a window.
namespace HeaderViewRules {

// The 13 x 13 box of a check-box header, in header coordinates.
QRect checkBoxRect(int x);
// The left edge of the box: 3 pixels into the section that starts at sectionStart.
int checkBoxX(int sectionStart);
// A user's press on the box: checked (2) becomes unchecked, any other state
// checked; a press never makes the partial state.
int pressedCheckState(int state);

// A drop-down section centres title, a 5-pixel gap and a 20-pixel arrow
// together; other sections centre the title alone.
int dropDownTitleX(const QRect &section, int titleWidth);
QRect dropDownArrowRect(const QRect &section, int titleWidth);
int centredTitleX(const QRect &section, int titleWidth);
// The baseline of every title.
int titleBaseline(const QRect &section, int titleHeight);
// Where a drop-down menu opens: below the arrow's centre.
QPoint menuAnchor(const QRect &arrow);

} // namespace HeaderViewRules
