/*
 * Installs a process-wide libavutil log callback that passes messages to a Qt logging category,
 * and spends time on formatting only while that category's debug output is on.
 */
#include "codeclog.h"

#include <QLoggingCategory>

#include <cstdarg>
#include <mutex>

extern "C" {
#include <libavutil/log.h>
}

Q_LOGGING_CATEGORY(lcCodec, "zelvo.ktplay.codec", QtWarningMsg)

namespace {

void forward(void *object, int level, const char *format, va_list arguments)
{
    if (level > av_log_get_level() || !lcCodec().isDebugEnabled())
        return;
    char line[512];
    int printPrefix = 1;
    va_list copy;
    // Formatting uses up a va_list, so it gets a copy.
    va_copy(copy, arguments);
    av_log_format_line2(object, level, format, copy, line, int(sizeof line), &printPrefix);
    va_end(copy);
    qCDebug(lcCodec, "%s", line);
}

} // namespace

namespace codeclog {

void route()
{
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_callback(forward); });
}

} // namespace codeclog
