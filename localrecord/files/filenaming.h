#pragma once

#include <QString>

class QDateTime;
class ktChannelData;

// Where the client's snapshots and clips go and how they are named:
// {root}/{origin folder}/{yyyyMMdd}/{channel id}_{origin index}_{channel name}_{stamp}.{ext},
// the root being the picture folder for captures and the record folder for
// records (bit 0 of the origin code). Only folders are made here; the
// callers write the files.
namespace FileOrigin {
enum Code {
    MainViewCapture = 2,
    MainViewRecord = 5,
    PlaybackCapture = 8,
    PlaybackRecord = 17,
    TimeCapture = 32,
    TimeRecord = 65,
    AlarmRecord = 129,
    DownloadRecord = 257,
    VideoCapture = 512,
    VideoRecord = 1025,
    LocalCapture = 8192,
    AlarmCapture = 262144,
};
}

// The day folder of a file of this origin made at time, created on disk;
// empty (with notice 637 when no root is set) when it cannot be had.
// originIndex receives the origin's index for the codes of the table.
QString originFolder(const QDateTime &time, int origin, int &originIndex);
// Folder plus file name without extension; empty when there is no folder.
QString makeFileBaseName(const QDateTime &time, const ktChannelData *channel, int origin);
QString makeCaptureFilePath(const QDateTime &time, const ktChannelData *channel, int origin);
QString makeRecordFilePath(const QDateTime &time, const ktChannelData *channel, int origin);
