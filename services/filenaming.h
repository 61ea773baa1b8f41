#pragma once

#include "core/filenaming.h"
#include "core/utcmicroseconds.h"

#include <QList>
#include <QString>

class QDateTime;
class QJsonObject;
class ktChannelData;

// Where the client's snapshots and clips go and how they are named:
// {root}/{origin folder}/{yyyyMMdd}/{channel id}_{origin index}_{channel name}_{stamp}.{ext},
// the root being the picture folder for captures and the record folder for
// records (bit 0 of the origin code). Only folders are made here; the
// callers write the files (a finished download is renamed here).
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
// A text made fit for a file name: every character a file name may not hold
// (path separators, ":", "*", "<", ">", "|", '"', control characters) becomes "_".
QString fileNameSafeText(QString text);
// Folder plus file name without extension; empty when there is no folder.
QString makeFileBaseName(const QDateTime &time, const ktChannelData *channel, int origin);
QString makeCaptureFilePath(const QDateTime &time, const ktChannelData *channel, int origin);
QString makeRecordFilePath(const QDateTime &time, const ktChannelData *channel, int origin);
// The extension "file/CaptureType" gives a picture: ".jpg", ".bmp" or ".png".
QString capturePictureExtension();

// pictureFileExtensions, recordFileExtensions and exportFileExtensions come
// from core/filenaming.h. The tests below compare the text after the last "."
// (the whole name without one), case aside; safe on any thread.
bool isPictureFile(const QString &fileName);
bool isRecordFile(const QString &fileName);
// A record download is written under its record's name with ".part" after it
// and takes the record's name only once the device sent the whole record, so
// a download that broke off, was stopped or outlived the client never passes
// for a whole record (by its extension it is no record file). Safe on any thread.
QString partialDownloadPath(const QString &recordPath);
bool isPartialDownload(const QString &fileName);
// The finished download's file takes the record's name (an older file of that
// name gives way); false when the partial file is missing or cannot be moved,
// which leaves it as it was.
bool finishPartialDownload(const QString &recordPath);
// The picture that may lie beside a record file: its name up to the last "."
// with "jpg" or "png". Safe on any thread.
QString companionPicturePath(const QString &path, bool jpg);
// Type, time, folder and name of a file named as above, one per line; empty
// when the file does not exist.
QString fileToolTip(const QString &path);
// What a file's tile says: the channel's name and the moment the file began,
// read from a name made as above; the file's own name, and no time, for any
// other name.
struct FileTileCaption
{
    QString name;
    QString time; // "yyyy-MM-dd hh:mm:ss"
    QString text() const;
};
FileTileCaption fileTileCaption(const QString &path);
// A snapshot taken while a record file plays: named after the played moment
// ("yyyy-MM-dd hh:mm:ss"), in that day's manual capture folder; empty when the
// record file is gone or the folder cannot be had.
QString videoCaptureFilePath(const QString &recordFilePath, const QString &playedTime);

// Ascending by each record's "StartTime" (seconds since the epoch).
void sortJsonByStartTime(QList<QJsonObject> &records);
