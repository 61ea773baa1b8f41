#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

class ktChannelData;

// One row of the alarm list: which channel raised what and when, and the
// picture and recording its linkage made.
class alarm_modelitem : public QObject
{
    Q_OBJECT
public:
    explicit alarm_modelitem(QObject *parent = nullptr);

    // The alarm download of the row ended: the file is kept when ok, and the
    // list shows the result.
    void setDownloadResult(QString path, bool ok);

    QString deviceName;
    QString channelName;
    ktChannelData *channel = nullptr;
    QDateTime time;
    int type = 0;
    QString description;
    bool valid = true;
    int isStart = 0;
    QString capturePath;
    QString recordPath;
    QString logSql;
    bool captured = false;
    bool recordResult = false;
    bool recorded = false;
};
