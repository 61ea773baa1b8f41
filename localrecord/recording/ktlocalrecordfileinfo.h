#pragma once

#include <QDateTime>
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
    int exportState = 0;
    QString filePath;
    QDateTime SaveTime;
    QDateTime SaveStartTime;
    QDateTime StartTime;
    QDateTime EndTime;
    bool complete = false;
    int Factory = 0;
    int AlarmType = -1;
};
