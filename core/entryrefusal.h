#pragma once

#include <QString>

// The notice that refuses an entry outside the values a field takes. It names
// the field and the allowed range, so the operator can put it right; the page
// shows it with the failure look and stores nothing of the entry.
namespace EntryRefusal {

// "%1: enter a number from %2 to %3."
constexpr int OutOfRangeText = 2000;

// field is the field's label as shown; lowest and highest as the field
// shows its values (a size with its decimals).
QString outOfRange(const QString &field, const QString &lowest, const QString &highest);
QString outOfRange(const QString &field, int lowest, int highest);

// text is a whole number from lowest to highest (blanks around it allowed).
bool wholeNumberIn(const QString &text, int lowest, int highest);

} // namespace EntryRefusal
