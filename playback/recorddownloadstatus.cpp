#include "playback/recorddownloadstatus.h"

namespace RecordDownloadStatus {

Outcome outcomeOf(const QString &status)
{
    if (status == QLatin1String("download ok"))
        return EndsDone;
    if (status == QLatin1String("not enough bandwidth"))
        return StopsAll;
    // The network library ends a whole record with "download ok": a link that
    // closes before it, or a network end, leaves only part of the record.
    // "unknown error" also comes with progress reports, so it ends nothing.
    static const char *const failures[] = {
        "download close", "file net end", "no file", "no authority", "storage record file err",
        "hdd format",     "modify hdd",   "device playback",
    };
    for (const char *failure : failures) {
        if (status == QLatin1String(failure))
            return EndsFailed;
    }
    return KeepsRunning;
}

} // namespace RecordDownloadStatus
