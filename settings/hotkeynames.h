#pragma once

#include <QStringList>
#include <Qt>

// The keys an operator can bind to a main-window action: "F1" to "F12" at
// indexes 0 to 11, then "CTRL+A" to "CTRL+Z" at 12 to 37. A binding is stored
// and passed around as its index in this list.
const QStringList &hotkeyNames();

// The key name of an index, empty for an index outside the list (the INI file
// is editable by hand and may hold any number).
QString hotkeyName(int index);

// The index the hot-key editor takes from a key press: Ctrl with a letter (no
// other modifier) or F1 to F12 (any modifiers); -1 for every other key.
int hotkeyEditorIndex(int key, Qt::KeyboardModifiers modifiers);
