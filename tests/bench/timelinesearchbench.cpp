#include "timelinesearchbench.h"

namespace TimelineSearchBench {

Figures run(int windows, int spansPerWindow, int)
{
    Figures f;
    f.windows = windows;
    f.spansPerWindow = spansPerWindow;
    f.error = QStringLiteral("not measured yet");
    return f;
}

} // namespace TimelineSearchBench
