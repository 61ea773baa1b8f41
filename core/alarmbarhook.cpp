#include "core/alarmbarhook.h"

#include <utility>

namespace {

AlarmBarHook::Check &registeredCheck()
{
    static AlarmBarHook::Check check;
    return check;
}

} // namespace

namespace AlarmBarHook {

void set(Check check)
{
    registeredCheck() = std::move(check);
}

void clear()
{
    registeredCheck() = nullptr;
}

bool fits(int y, int right, int barHeight)
{
    const Check &check = registeredCheck();
    return !check || check(y, right, barHeight);
}

} // namespace AlarmBarHook
