#pragma once

#include <QColor>
#include <QString>

// The seven colours of map objects, numbered by their swatch (0 red, 1 green,
// 2 gray, 3 black, 4 yellow, 5 blue, 6 white). Records store a colour by its
// lower-case English name; maps made by older versions may hold the colour's
// UI text instead, so both forms are read.

constexpr int EmapColorCount = 7;

// "red", "green", ... for 0 to 6; empty for any other number.
QString emapColorName(int index);
// The UI text id naming the colour (1208 red ... 1207 white); 0 for other numbers.
int emapColorTextId(int index);
// The number of a stored colour: its record name in any case, or its UI text
// in the loaded language; -1 when it is neither.
int emapColorIndex(const QString &stored);
// The colour to paint a stored colour with: one of the seven when it is one,
// else whatever the named-colour rules make of the text (invalid when nothing).
QColor emapPaintColor(const QString &stored);
