#pragma once

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>

// One local record file as the record indexes pass it around: whose channel
// it holds, where it lies and what time span it covers.
class KTLocalRecordFileInfo : public QObject
{
    Q_OBJECT
public:
    explicit KTLocalRecordFileInfo(QObject *parent = nullptr);
    ~KTLocalRecordFileInfo() override;

    qint64 ID = 0;
    qulonglong GroupDevId = 0;
    qulonglong ChannelId = 0;
    // The export dialog's mark while it copies: 0 not ticked, 1 ticked, 3 copied.
    int exportState = 0;
    QString filePath;
    // When the file's times were written; null while it is being written.
    QDateTime SaveTime;
    QDateTime SaveStartTime;
    QDateTime StartTime;
    QDateTime EndTime;
    bool complete = false;
    int Factory = 0;
    // -2 on rows of the manual table, -1 where no alarm caused the recording.
    int AlarmType = -1;
};

// What is written to one index row when its file is finished.
struct KTRecordTimeUpdate
{
    QString table;
    qint64 id = 0;
    QDateTime StartTime;
    QDateTime EndTime;
    QDateTime SaveTime;
};
Q_DECLARE_METATYPE(KTRecordTimeUpdate)
