/*
 * Fills a checkable list with one device's channels and keeps the row icons in step with them. The
 * item type, channel number plus one, ties a row to its channel: fillChannels writes it and
 * itemOfChannel searches for it. An icon signal carries a channel number, which updateItemIcon
 * uses to find both the row and the channel kept in m_channels. Checked rows travel as row
 * positions, not channel numbers, so they hold only while the rows stay the same.
 */
#include "preview/previewdevlist.h"

#include "comm/deviceiteminfo.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"

PreviewDevList::PreviewDevList(QWidget *parent)
    : QListWidget(parent)
{
    setContentsMargins(0, 0, 0, 0);
}

void PreviewDevList::forgetChannels()
{
    for (const QPointer<ktChannelData> &channel : qAsConst(m_channels)) {
        // A destroyed channel reads as null here, and Qt has already dropped its connections.
        if (channel)
            disconnect(channel, &ktChannelData::updateListItemIcon, this, &PreviewDevList::updateItemIcon);
    }
    m_channels.clear();
}

void PreviewDevList::fillChannels(DeviceIteminfo *device, bool numbered)
{
    if (!device)
        return;
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    if (!tree)
        return;
    QList<ktChannelData *> channels;
    tree->findChannelsOfDevice(device->ID, channels, -1);
    // A refill follows the new device's channels only, each connected once.
    forgetChannels();
    setIconSize(QSize(24, 24));
    for (ktChannelData *channel : qAsConst(channels)) {
        // Channel number 0 gives the text "CH1" and the item type 1.
        const int number = int(channel->channelNo());
        const QString text = numbered ? QStringLiteral("CH%1").arg(number + 1) : channel->name();
        auto *item = new QListWidgetItem(channel->icon(ktTreeModel::LiveIconRole), text, nullptr,
                                         number + 1);
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        item->setCheckState(Qt::Unchecked);
        // The item was made without a parent; from here the list owns it.
        addItem(item);
        m_channels.insert(number, channel);
        connect(channel, &ktChannelData::updateListItemIcon, this, &PreviewDevList::updateItemIcon,
                Qt::UniqueConnection);
    }
}

void PreviewDevList::checkedRows(QList<int> &rows) const
{
    for (int row = 0; row < count(); ++row) {
        if (item(row)->checkState() == Qt::Checked)
            rows.append(row);
    }
}

void PreviewDevList::setCheckedRows(const QList<int> &rows)
{
    for (int row = 0; row < count(); ++row)
        item(row)->setCheckState(rows.contains(row) ? Qt::Checked : Qt::Unchecked);
}

QListWidgetItem *PreviewDevList::itemOfChannel(int chNo) const
{
    for (int row = 0; row < count(); ++row) {
        if (item(row)->type() == chNo + 1)
            return item(row);
    }
    return nullptr;
}

void PreviewDevList::updateItemIcon(int chNo)
{
    QListWidgetItem *row = itemOfChannel(chNo);
    ktChannelData *channel = m_channels.value(chNo);
    // An unknown number and a destroyed channel both give null, so a late signal changes nothing.
    if (row && channel)
        row->setIcon(channel->icon(ktTreeModel::LiveIconRole));
}
