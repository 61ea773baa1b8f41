#ifndef RECORDDOWNLOADSTATUS_H
#define RECORDDOWNLOADSTATUS_H

#include <QString>

// How a status report of a record download (by file or by time range) ends
// it. Both download dialogs read the reports through this one rule; each
// shows its own notices.
namespace RecordDownloadStatus {
enum Outcome {
    KeepsRunning, // progress, or a text that ends nothing
    EndsDone,     // the device sent the whole record
    EndsFailed,   // the download ended without the whole record
    StopsAll      // the device has no bandwidth left for downloads
};
Outcome outcomeOf(const QString &status);
} // namespace RecordDownloadStatus

#endif // RECORDDOWNLOADSTATUS_H
