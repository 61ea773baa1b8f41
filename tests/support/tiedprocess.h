#pragma once

#include <QProcess>

#include <csignal>
#include <sys/prctl.h>

// A QProcess whose program is ended with the test that started it. A test
// that crashes, or that the sanitizer stops at its first report, would leave
// its simulator or server running, holding the output that ctest reads: ctest
// would then wait for it until the test's time-out, and a stress that is run
// again after a start-up failure would fail on the first run's leftover.
// Start it from the thread that lives as long as the test (the main thread):
// the signal comes when that thread ends.
class TiedProcess : public QProcess
{
protected:
    void setupChildProcess() override { ::prctl(PR_SET_PDEATHSIG, SIGTERM); }
};
