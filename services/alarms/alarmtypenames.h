#pragma once

#include <QString>

// Display names of the event numbers that devices report as "Operation" in
// their logs and alarms, taken from the UI text table of the loaded language.

// Rebuilds the list; called again whenever another language is loaded.
void buildAlarmTypeNames();

// The name of that event number; empty for a number outside the list.
QString alarmTypeName(int index);
