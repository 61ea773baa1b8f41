#include "playback/widget_playback.h"

#include "accounts/ktcuruserright.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"
#include "widgets/model_msghelper.h"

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
    while (m_windowChannels.size() < windowCount)
        m_windowChannels.append(QPointer<ktChannelData>());
    // Nothing plays in these windows yet, so every window is free.
    for (int i = 0; i < windowCount && i < channels.size(); ++i)
        m_windowChannels[i] = channels.at(i);
}

void Widget_Playback::openDragDevResp(ktGroupData *pGro)
{
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    if (pGro == nullptr || tree == nullptr)
        return;
    QList<ktChannelData *> channels;
    tree->channelsOfGroup(channels, pGro->id());
    Model_MsgHelper *notices = Model_MsgHelper::instance();
    if (smartSearch && channels.size() > 1) {
        if (notices != nullptr)
            notices->showResultMessage(LanguageTable::text(1381), 0);
        return;
    }
    KTCurUserRight *rights = Model_ServiceLocator::getCurrentUserRight();
    QList<ktChannelData *> allowed;
    QList<ktChannelData *> refused;
    for (ktChannelData *channel : qAsConst(channels)) {
        if (allowed.size() >= windowCount)
            break;
        if (rights != nullptr && rights->canPlayback(channel))
            allowed.append(channel);
        else
            refused.append(channel);
    }
    if (!refused.isEmpty() && notices != nullptr) {
        const QString text = refused.size() == 1
            ? LanguageTable::text(282) + refused.first()->name() + QLatin1Char(' ')
            : LanguageTable::text(254);
        notices->showResultMessage(text + LanguageTable::text(183), 0);
    }
    // A channel that a window holds already stays in that window.
    for (const QPointer<ktChannelData> &held : qAsConst(m_windowChannels))
        allowed.removeAll(held.data());
    openChannelsInFreeWindows(allowed);
}
