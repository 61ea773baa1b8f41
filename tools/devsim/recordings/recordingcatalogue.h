#pragma once

#include "../simconfig.h"

#include <QList>
#include <QString>
#include <QVector>

// One recorded file of a channel. Times are seconds of the device's clock
// counted as if it ran on UTC from 1970 (civil time without time zone).
struct RecordingFile
{
    int channel = 0; // from 1
    qint64 begin = 0;
    qint64 end = 0;  // after begin
    quint32 type = 0; // one record-type bit
    int recordId = 0;
    int diskEventId = 0;
    QVector<quint32> motionCells; // of its span; empty: no motion
};

// A run of recorded video of a channel in frames counted from 1970 (frame n
// is at second n / fps): the frames [first, end).
struct RecordingFrames
{
    qint64 first = 0;
    qint64 end = 0;
};

// The recordings a simulated device holds, built from its configuration:
// each span of each day and channel cut into files of the span's file length.
class RecordingCatalogue
{
public:
    // False with the reason when two spans of one channel and day overlap.
    bool build(const SimDeviceConfig &config, QString &error);

    bool isEmpty() const { return m_files.isEmpty(); }
    // The channel's files (every channel for 0), oldest first.
    QVector<RecordingFile> files(int channel) const;
    // The channel's files of a type in the mask that overlap [begin, end).
    QVector<RecordingFile> search(int channel, quint32 mask, qint64 begin, qint64 end) const;
    // Days of the month with files of any of the channels, ascending.
    QList<int> monthDays(int year, int month, const QList<int> &channels) const;
    // The file of that record id; null when there is none.
    const RecordingFile *file(int recordId) const;

    // The recorded frames of the channel's files of a type in the mask, merged
    // and oldest first. A file holds the frames from the key frame at or
    // before its begin (key frames fall on even seconds) to its end.
    QVector<RecordingFrames> frames(int channel, quint32 mask, int framesPerSecond) const;
    // The frames of one file.
    static RecordingFrames framesOf(const RecordingFile &file, int framesPerSecond);

    // Seconds of "yyyy-MM-dd hh:mm:ss"; false when the text does not read.
    static bool secondsOfText(const QString &text, qint64 &seconds);
    static QString textOfSeconds(qint64 seconds);
    // The even second at or before a second.
    static qint64 keySecondOf(qint64 second) { return second - (((second % 2) + 2) % 2); }

private:
    QVector<RecordingFile> m_files; // by channel, then begin
};
