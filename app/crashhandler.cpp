#include "app/crashhandler.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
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
    std::atomic<bool> handling{false};
};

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
    ::close(fd);
    return true;
}

void crashSignalHandler(int signalNumber)
{
    if (!g_crashState.handling.exchange(true) && g_crashState.record && g_crashDumpsEnabled.load()) {
        char path[4608];
        writeDumpFile(signalNumber, path, sizeof path);
    }
    // Let the default action end the process, so it is seen as crashed.
    ::signal(signalNumber, SIG_DFL);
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
    action.sa_flags = SA_ONSTACK | SA_RESETHAND;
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

bool writeMiniDump(CrashDumpRecord *record, int signalNumber)
{
    if (!record || record != g_crashState.record || !g_crashDumpsEnabled.load())
        return false;
    char path[4608];
    const bool ok = writeDumpFile(signalNumber, path, sizeof path);
    record->dumpPath = QFile::decodeName(path);
    return ok;
}
