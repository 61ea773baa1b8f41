#pragma once

#include "storage/devtime.h"

#include <QMetaType>
#include <QVector>

// A request of the file management page's search: which files (pictures or
// records, of which folder category) of which channels lie in a time range.
// Copied by value through the queued signals to the file worker; registered
// with the meta-type system as "KTFileSearch" (registerKTFileSearchType).
// Nothing stores it, so its channel list has no fixed size.
struct KTFileSearch
{
    // searchIn
    enum ChannelChoice {
        ListedChannels = 0, // files of the listed channels
        UnlistedChannels = 1, // files of channels not listed (deleted channels)
    };
    // category
    enum Category {
        AllFiles = 0,
        ManualFiles = 1,
        DownloadFiles = 2, // records only
        AlarmFiles = 3,
    };
    // fileType
    enum FileType {
        Pictures = 0,
        Records = 1,
    };

    qint32 searchIn = ListedChannels;
    qint32 category = AllFiles;
    qint32 fileType = Pictures;
    // Both ends inclusive, local time.
    DevTime endTime;
    DevTime startTime;
    // The channel records' 64-bit ids.
    QVector<quint64> channelIds;
};

Q_DECLARE_METATYPE(KTFileSearch)

// Registers the record under the name "KTFileSearch" for queued signals; idempotent.
void registerKTFileSearchType();
