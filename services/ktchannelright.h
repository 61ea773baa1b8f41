#pragma once

#include <QMap>
#include <QObject>

// One account's eight rights on one placed channel (a TChannelRight row).
class KTChannelRight : public QObject
{
    Q_OBJECT
public:
    explicit KTChannelRight(QObject *parent = nullptr);

    // Sets both ids and grants all eight rights.
    void init(qint64 userId, qint64 channelId);

    qint64 UserID = -1;
    qint64 GroupChannelID = -1;
    bool LiveView = true;
    bool PTZControl = true;
    bool Capture = true;
    bool Record = true;
    bool Playback = true;
    bool DownloadRecord = true;
    bool RemoteRecord = true;
    bool LocalPlayBack = true;
};

// Rows by GroupChannelID; the holder of the map frees the rows.
using KTChannelRightMap = QMap<qint64, KTChannelRight *>;
