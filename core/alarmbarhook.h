#pragma once

#include <functional>

// The main window keeps a band above its alarm panel free of hover bars. The
// pages that show such bars sit below it in the layer order, so they ask
// through this hook, which the main window registers when it is made; with
// no hook set every place is free.
namespace AlarmBarHook {

// y: the bar's top edge, right: its right edge, both in global coordinates;
// barHeight: its height. True when the bar may be shown there.
using Check = std::function<bool(int y, int right, int barHeight)>;

void set(Check check);
void clear();
bool fits(int y, int right, int barHeight);

} // namespace AlarmBarHook
