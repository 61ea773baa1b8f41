#include "app/crashhandler.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <pthread.h>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Everything the signal handler touches is prepared at installation, so the
// handler itself only formats into fixed buffers and calls write(2).
struct CrashState
{
    CrashDumpRecord *record = nullptr;
    char folder[4096] = {};
    char name[256] = {};
    bool reportToDebugger = false;
    // The thread whose crash is being written, 0 while none is.
    std::atomic<long> handlingThread{0};
    // Tests slow the writing down to make a second crash meet it.
    std::atomic<int> writeDelayMs{0};
};

// A second thread that crashes while the first one writes waits at most this
// long for the first to end the process.
const int kWaitForFirstCrashMs = 10000;

CrashState g_crashState;
std::atomic<bool> g_crashDumpsEnabled{true};
const int g_crashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
char *g_crashAltStack = nullptr;

void writeAll(int fd, const char *text, size_t length)
{
    while (length > 0) {
        const ssize_t n = ::write(fd, text, length);
        if (n <= 0)
            return;
        text += n;
        length -= static_cast<size_t>(n);
    }
}

void writeText(int fd, const char *text)
{
    writeAll(fd, text, std::strlen(text));
}

bool writeDumpFile(int signalNumber, char *pathOut, size_t pathSize)
{
    const time_t now = ::time(nullptr);
    struct tm local;
    ::localtime_r(&now, &local);
    const int length = std::snprintf(pathOut, pathSize, "%s%s_%4d_%02d_%02d_%02d_%02d_%02d.dmp",
                                     g_crashState.folder, g_crashState.name, local.tm_year + 1900,
                                     local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                                     local.tm_sec);
    if (length < 0 || static_cast<size_t>(length) >= pathSize)
        return false; // a cut name would be another file
    const int fd = ::open(pathOut, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (g_crashState.reportToDebugger) {
            char text[4352];
            std::snprintf(text, sizeof text,
                          "-----------MiniDumper-----------\nFailed to create the mini-dump file '%s'\n", pathOut);
            writeText(STDERR_FILENO, text);
        }
        return false;
    }
    char header[256];
    std::snprintf(header, sizeof header, "signal %d (%s) in process %d\nbacktrace:\n", signalNumber,
                  ::strsignal(signalNumber), static_cast<int>(::getpid()));
    writeText(fd, header);
    void *frames[128];
    const int count = ::backtrace(frames, 128);
    ::backtrace_symbols_fd(frames, count, fd);
    const int delayMs = g_crashState.writeDelayMs.load();
    if (delayMs > 0) {
        struct timespec pause = {delayMs / 1000, (delayMs % 1000) * 1000000L};
        ::nanosleep(&pause, nullptr);
    }
    writeText(fd, "end of dump\n");
    ::close(fd);
    return true;
}

void sleepMs(int ms)
{
    struct timespec pause = {ms / 1000, (ms % 1000) * 1000000L};
    ::nanosleep(&pause, nullptr);
}

void crashSignalHandler(int signalNumber)
{
    const long self = ::syscall(SYS_gettid);
    long none = 0;
    if (g_crashState.handlingThread.compare_exchange_strong(none, self)) {
        if (g_crashState.record && g_crashDumpsEnabled.load()) {
            char path[4608];
            writeDumpFile(signalNumber, path, sizeof path);
        }
    } else if (none != self) {
        // Another thread is writing its dump; it ends the process when done.
        // Ending it here would cut that dump short.
        for (int waited = 0; waited < kWaitForFirstCrashMs; waited += 10)
            sleepMs(10);
    }
    // Let the default action end the process, so it is seen as crashed. The
    // signal is blocked while its handler runs, so unblock it for the raise.
    ::signal(signalNumber, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signalNumber);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signalNumber);
}

} // namespace

QString crashDumpFileName(const QString &folder, const QString &applicationName,
                          int year, int month, int day, int hour, int minute, int second)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "_%4d_%02d_%02d_%02d_%02d_%02d.dmp",
                  year, month, day, hour, minute, second);
    return folder + applicationName + QString::fromLatin1(buffer);
}

void setCrashDumpsEnabled(bool enabled)
{
    g_crashDumpsEnabled.store(enabled);
}

bool crashDumpsEnabled()
{
    return g_crashDumpsEnabled.load();
}

void installCrashHandler(CrashDumpRecord *record, bool reportToDebugger, int)
{
    if (!record)
        return;
    record->reportToDebugger = reportToDebugger;
    QString folder = record->dumpFolder.isEmpty() ? record->moduleFolder : record->dumpFolder;
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    QDir().mkpath(folder);
    const QByteArray folderBytes = QFile::encodeName(folder);
    const QByteArray nameBytes = QFile::encodeName(record->applicationName);
    std::snprintf(g_crashState.folder, sizeof g_crashState.folder, "%s", folderBytes.constData());
    std::snprintf(g_crashState.name, sizeof g_crashState.name, "%s", nameBytes.constData());
    g_crashState.reportToDebugger = reportToDebugger;
    g_crashState.record = record;

    // backtrace() loads its unwinder on first use; do that now, not in the handler.
    void *warmUp[2];
    ::backtrace(warmUp, 2);

    if (!g_crashAltStack) {
        const size_t size = 64 * 1024;
        g_crashAltStack = new char[size];
        stack_t stack{};
        stack.ss_sp = g_crashAltStack;
        stack.ss_size = size;
        ::sigaltstack(&stack, nullptr);
    }
    struct sigaction action{};
    action.sa_handler = crashSignalHandler;
    // The handler stays installed, so that a second crashing thread reaches it
    // and waits for the first one's dump instead of ending the process under it.
    action.sa_flags = SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int s : g_crashSignals)
        ::sigaction(s, &action, nullptr);
}

void removeCrashHandler()
{
    for (int s : g_crashSignals)
        ::signal(s, SIG_DFL);
    g_crashState.record = nullptr;
}

void setCrashDumpWriteDelayForTest(int ms)
{
    g_crashState.writeDelayMs.store(ms);
}

bool writeMiniDump(CrashDumpRecord *record, int signalNumber)
{
    if (!record || record != g_crashState.record || !g_crashDumpsEnabled.load())
        return false;
    char path[4608];
    const bool ok = writeDumpFile(signalNumber, path, sizeof path);
    record->dumpPath = QFile::decodeName(path);
    return ok;
}
