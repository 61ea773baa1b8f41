#pragma once

#include <QString>

// What the crash handler needs to name and place a dump file. One per process,
// owned by main; the handler keeps a pointer to it while installed.
struct CrashDumpRecord
{
    QString dumpPath;        // the file written by the last crash (set while handling it)
    QString moduleFolder;    // folder of the executable
    QString dumpFolder;      // where dumps go; empty means the settings folder
    QString applicationName; // executable file name without its extension
    bool reportToDebugger = false;
};

// Installs a handler for the fatal signals (SIGSEGV, SIGBUS, SIGILL, SIGFPE,
// SIGABRT) on an alternate stack. On a crash it writes a dump file named
// "<name>_YYYY_MM_DD_hh_mm_ss.dmp" with the signal and a backtrace, then
// re-raises the signal so that the process still ends as crashed. A thread
// that crashes while another one's dump is being written waits for it.
void installCrashHandler(CrashDumpRecord *record, bool reportToDebugger, int unused = 0);
void removeCrashHandler();

// A second instance that crashes while ending must leave no dump.
void setCrashDumpsEnabled(bool enabled);
bool crashDumpsEnabled();

// The dump file name for a local time, "%s%s_%4d_%02d_%02d_%02d_%02d_%02d.dmp".
QString crashDumpFileName(const QString &folder, const QString &applicationName,
                          int year, int month, int day, int hour, int minute, int second);

// Writes the dump for a signal into the installed record's folder. Returns
// false when no handler is installed or dumps are off. Used by the signal
// handler; callable directly so tests can check the file without crashing.
bool writeMiniDump(CrashDumpRecord *record, int signalNumber);

// Makes the handler pause before it finishes a dump, so a test can crash a
// second thread while the first one's dump is being written.
void setCrashDumpWriteDelayForTest(int ms);
