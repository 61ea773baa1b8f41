#include "devices/storedchannels.h"

#include "core/languagetable.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupchtable.h"
#include "model/kttreemodel.h"

#include <QDebug>

QList<ktChannelData *> attachStoredChannels(const QList<ktChannelData *> &pending, ktTreeModel *tree,
                                            int *notStored)
{
    int failed = 0;
    QList<ktChannelData *> stored;
    for (ktChannelData *channel : pending) {
        if (channel == nullptr)
            continue;
        if (channel->m_id == 0 || tree == nullptr) {
            ++failed;
            delete channel;
            continue;
        }
        stored.append(channel);
    }
    if (!stored.isEmpty())
        tree->attachChannels(stored);
    QList<ktChannelData *> attached;
    for (ktChannelData *channel : qAsConst(stored)) {
        if (channel->parentItem() != nullptr) {
            attached.append(channel);
            continue;
        }
        ktgroupChTable(nullptr).deleteChannel(channel->m_id);
        ++failed;
        delete channel;
    }
    if (failed > 0)
        qWarning() << "channels not stored:" << failed << "of" << pending.size();
    if (notStored != nullptr)
        *notStored = failed;
    return attached;
}

QString channelsNotStoredText(int count)
{
    return LanguageTable::text(1962).arg(count);
}
