#include "services/ktchannelright.h"

KTChannelRight::KTChannelRight(QObject *parent)
    : QObject(parent)
{
}

void KTChannelRight::init(qint64 userId, qint64 channelId)
{
    UserID = userId;
    GroupChannelID = channelId;
    LiveView = PTZControl = Capture = Record = true;
    Playback = DownloadRecord = RemoteRecord = LocalPlayBack = true;
}
