#include "playback/widget_playback.h"

#include "model/ktchanneldata.h"

Widget_Playback::Widget_Playback(QWidget *parent)
    : QFrame(parent)
{
}

void Widget_Playback::closeAllWindows(bool)
{
}

void Widget_Playback::closeDetachedWindow()
{
}

void Widget_Playback::stopForWindowChange(bool)
{
}

void Widget_Playback::stopActiveWindow()
{
}

void Widget_Playback::windowBaseMoveRes()
{
}

void Widget_Playback::searchRecFilesByMonth(ktChannelData *)
{
}

QList<ktChannelData *> Widget_Playback::windowChannels() const
{
    QList<ktChannelData *> channels;
    for (const QPointer<ktChannelData> &channel : m_windowChannels)
        channels.append(channel.data());
    return channels;
}

void Widget_Playback::openChannelsInFreeWindows(const QList<ktChannelData *> &channels)
{
    Q_UNUSED(channels)
}

void Widget_Playback::openDragDevResp(ktGroupData *pGro)
{
    Q_UNUSED(pGro)
}
