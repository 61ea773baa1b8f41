#include "sdk/maker/wrapper_log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <unistd.h>

namespace {

std::mutex &callLogLock()
{
    static std::mutex lock;
    return lock;
}

FILE *g_callLogFile = nullptr;
QString g_callLogPath;

// The "log_path" value of the ini file, blanks and line ends removed; empty
// when the file or the key is missing.
std::string logPathFromIni(const QString &iniPath)
{
    FILE *ini = std::fopen(QFile::encodeName(iniPath).constData(), "r");
    if (!ini)
        return std::string();
    std::string value;
    char line[256];
    while (std::fgets(line, sizeof line, ini)) {
        if (std::strlen(line) < 8)
            continue;
        const char *key = std::strstr(line, "log_path");
        if (!key)
            continue;
        if (const char *equals = std::strchr(key, '=')) {
            for (const char *c = equals + 1; *c; ++c) {
                if (*c != ' ' && *c != '\r' && *c != '\n')
                    value.push_back(*c);
            }
        }
        break;
    }
    std::fclose(ini);
    return value;
}

bool folderIsWritable(const QString &folder)
{
    return !folder.isEmpty() && ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

} // namespace

void wrapperLogLine(const char *format, ...)
{
    if (!format)
        return;
    char line[256];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const int stampLength = std::snprintf(line, sizeof line, "[%04d-%02d-%02d %02d:%02d:%02d] ",
                                          local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                          local.tm_hour, local.tm_min, local.tm_sec);
    if (stampLength < 0 || stampLength >= int(sizeof line))
        return;
    va_list args;
    va_start(args, format);
    const int textLength = std::vsnprintf(line + stampLength, sizeof line - stampLength, format, args);
    va_end(args);
    if (textLength < 0 || stampLength + textLength > 255)
        return;

    const std::lock_guard<std::mutex> guard(callLogLock());
    if (!g_callLogFile)
        return;
    std::fwrite(line, 1, size_t(stampLength + textLength), g_callLogFile);
    std::fflush(g_callLogFile);
}

namespace wrapperlog {

bool openFromIni(const QString &programFolder, const QString &settingsFolder)
{
    QString iniPath = QDir(programFolder).filePath(QStringLiteral("KTNet.ini"));
    if (!QFileInfo::exists(iniPath))
        iniPath = QDir(settingsFolder).filePath(QStringLiteral("KTNet.ini"));
    const std::string value = logPathFromIni(iniPath);
    if (value.empty())
        return false;

    // The value names a file; the call log goes beside it.
    std::string::size_type cut = value.rfind('\\');
    if (cut == std::string::npos)
        cut = value.rfind('/');
    if (cut == std::string::npos)
        return false;
    QString folder = QFile::decodeName(value.substr(0, cut).c_str());
    if (folder.isEmpty() && value[cut] == '/')
        folder = QStringLiteral("/");
    if (!folderIsWritable(folder))
        folder = settingsFolder;
    if (!folderIsWritable(folder))
        return false;
    const QString logPath = QDir(folder).filePath(QStringLiteral("KTWrapper.txt"));

    FILE *file = std::fopen(QFile::encodeName(logPath).constData(), "a");
    if (!file)
        return false;
    const std::lock_guard<std::mutex> guard(callLogLock());
    if (g_callLogFile)
        std::fclose(g_callLogFile);
    g_callLogFile = file;
    g_callLogPath = logPath;
    return true;
}

void close()
{
    const std::lock_guard<std::mutex> guard(callLogLock());
    if (g_callLogFile)
        std::fclose(g_callLogFile);
    g_callLogFile = nullptr;
    g_callLogPath.clear();
}

QString path()
{
    const std::lock_guard<std::mutex> guard(callLogLock());
    return g_callLogPath;
}

QString programFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

QString settingsFolder()
{
    const QSettings settings(QSettings::IniFormat, QSettings::UserScope,
                             QCoreApplication::organizationName(),
                             QCoreApplication::applicationName());
    return QFileInfo(settings.fileName()).absolutePath();
}

} // namespace wrapperlog
