#include "widgets/inputs/previewdevlist.h"

#include "comm/deviceiteminfo.h"
#include "comm/ktdevmodellist.h"
#include "comm/ktdevparamwrap.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "storage/brands.h"
#include "storage/localconfig.h"
#include "widgets/tables/dragpayload.h"
#include "widgets/tables/grouptreedrag.h"
#include "widgets/tables/ktpreviewmodeldelege.h"
#include "widgets/video/previewlogging.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDebug>
#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>

PreviewDevList::PreviewDevList(QWidget *parent)
    : QListWidget(parent)
{
    setContentsMargins(0, 0, 0, 0);
    DragPayload::registerSource(this);
    if (deviceLoginMode == 1) {
        m_loginDevice = Model_ServiceLocator::getLoginDevice();
        if (m_loginDevice != nullptr) {
            setIconSize(QSize(24, 24));
            for (int row = 0; row < m_loginDevice->ChannelNum; ++row) {
                ktChannelData *channel = m_loginDevice->channelAt(row);
                if (channel == nullptr)
                    break;
                followChannel(row, channel);
                auto *item = new QListWidgetItem(channel->icon(ktTreeModel::LiveIconRole), channel->name(),
                                                 nullptr, row + 1);
                item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
                // Rows are 30 pixels high; the width is that of icon and text.
                item->setSizeHint(QSize(iconSize().width() + fontMetrics().horizontalAdvance(channel->name()) + 16, 30));
                addItem(item);
            }
        }
    }

    m_streamMenu = new QMenu(this);
    m_mainStream = new QAction(this);
    m_subStream = new QAction(this);
    m_mobileStream = new QAction(LanguageTable::text(240), this);
    applyStreamNames();
    m_streamMenu->addAction(m_mainStream);
    m_streamMenu->addAction(m_subStream);
    m_streamMenu->addAction(m_mobileStream);
    m_mobileStream->setVisible(false);
}

bool PreviewDevList::isHdvrInDeviceLogin() const
{
    if (deviceLoginMode != 1 || m_loginDevice == nullptr || m_loginDevice->m_ParamWrap == nullptr)
        return false;
    return m_loginDevice->m_ParamWrap->useHdSdStreamNames();
}

void PreviewDevList::applyStreamNames()
{
    const bool hdSd = isHdvrInDeviceLogin();
    m_mainStream->setText(hdSd ? QStringLiteral("HD") : LanguageTable::text(238));
    m_subStream->setText(hdSd ? QStringLiteral("SD") : LanguageTable::text(243));
}

PreviewDevList::~PreviewDevList()
{
    DragPayload::unregisterSource(this);
}

DeviceIteminfo *PreviewDevList::loginDevice() const
{
    return m_loginDevice;
}

void PreviewDevList::forgetChannels()
{
    for (const QPointer<ktChannelData> &channel : qAsConst(m_channels)) {
        if (channel)
            disconnect(channel, &ktChannelData::updateListItemIcon, this, &PreviewDevList::updateItemIcon);
    }
    m_channels.clear();
}

void PreviewDevList::followChannel(int chNo, ktChannelData *channel)
{
    m_channels.insert(chNo, channel);
    connect(channel, &ktChannelData::updateListItemIcon, this, &PreviewDevList::updateItemIcon,
            Qt::UniqueConnection);
}

void PreviewDevList::fillDeviceChannels(DeviceIteminfo *device, bool numberNames)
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
        const int number = int(channel->channelNo());
        const QString text = numberNames ? QStringLiteral("CH%1").arg(number + 1) : channel->name();
        auto *item = new QListWidgetItem(channel->icon(ktTreeModel::LiveIconRole), text, nullptr,
                                         number + 1);
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        item->setCheckState(Qt::Unchecked);
        addItem(item);
        followChannel(number, channel);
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

void PreviewDevList::syncChannelItems(const QList<ktChannelData *> &channels)
{
    const int rows = count();
    const int wanted = channels.size();
    for (int row = 0; row < qMin(rows, wanted); ++row) {
        if (channels.at(row) != nullptr)
            item(row)->setText(channels.at(row)->name());
    }
    for (int row = rows; row < wanted; ++row) {
        ktChannelData *channel = channels.at(row);
        auto *item = new QListWidgetItem(channel != nullptr ? channel->name() : QString(), nullptr,
                                         channel != nullptr ? int(channel->channelNo()) + 1
                                                            : int(QListWidgetItem::Type));
        if (channel != nullptr) {
            item->setData(Qt::DecorationRole, channel->icon(Qt::DecorationRole));
            followChannel(int(channel->channelNo()), channel);
        }
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        item->setCheckState(Qt::Unchecked);
        addItem(item);
    }
    for (int row = rows - 1; row >= wanted; --row) {
        QListWidgetItem *gone = takeItem(row);
        if (gone == m_pressedItem)
            m_pressedItem = nullptr;
        delete gone;
    }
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
    // Only channels with a row are followed; anything else changes nothing.
    if (row == nullptr || channel == nullptr)
        return;
    qCDebug(lcPreview) << "PreviewDevList::updateItemIcon"
                       << "name:" << row->text() << "chNo:" << chNo << "status:" << channel->m_previewStatus;
    row->setIcon(channel->icon(ktTreeModel::LiveIconRole));
}

bool PreviewDevList::prepareStreamMenu(int row)
{
    if (deviceLoginMode != 1 || m_loginDevice == nullptr || row < 0 || row >= count())
        return false;
    ktChannelData *channel = m_loginDevice->channelAt(row);
    if (channel == nullptr)
        return false;
    DeviceIteminfo *device = m_loginDevice;
    KTDevParamWrap *wrap = device->m_ParamWrap;
    const int number = int(channel->channelNo());
    const bool mainOnly = wrap != nullptr && wrap->isMainStreamOnly(number);
    m_mobileStream->setVisible(isIpChannel(device->m_DevKind, device->ChannelNum, device->AnalogNum,
                                           channel->channelNo())
                               && device->FactoryType == 0 && wrap != nullptr
                               && wrap->supportMobileStream(number) && !mainOnly);
    if (mainOnly) {
        m_subStream->setVisible(false);
        channel->m_streamType = 0;
    } else {
        m_subStream->setVisible(true);
    }
    // The login reply that names the device's kind may have come after the
    // list was built.
    applyStreamNames();
    bool noStreamChoice = false;
    if (Brands::customer001()) {
        m_mainStream->setVisible(device->m_bRelayMode != 1);
        if (wrap != nullptr && wrap->forceSubStream())
            m_mainStream->setVisible(false);
        const QString listed = KTDevModelList::noLiveStreamMenuModel();
        noStreamChoice = wrap != nullptr && !listed.isEmpty() && wrap->productName() == listed;
    }
    const qulonglong stream = channel->streamType();
    m_mainStream->setEnabled(stream != 0);
    m_subStream->setEnabled(stream != 1);
    m_mobileStream->setEnabled(stream == 0 || stream == 1);
    if (noStreamChoice) {
        // Nothing to choose: no empty menu pops up either.
        m_mainStream->setVisible(false);
        m_subStream->setVisible(false);
        m_mobileStream->setVisible(false);
        return false;
    }
    return true;
}

void PreviewDevList::contextMenuEvent(QContextMenuEvent *event)
{
    QListWidgetItem *under = itemAt(event->pos());
    if (under == nullptr)
        return;
    if (prepareStreamMenu(row(under)))
        m_streamMenu->popup(event->globalPos());
}

void PreviewDevList::mousePressEvent(QMouseEvent *event)
{
    QListWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        m_pressPosition = event->pos();
        m_pressedItem = itemAt(event->pos());
    }
}

QMimeData *PreviewDevList::dragDataAt(const QPoint &position) const
{
    if (deviceLoginMode != 1 || m_loginDevice == nullptr)
        return nullptr;
    const QModelIndex index = indexAt(position);
    if (!index.isValid())
        return nullptr;
    return GroupTreeDrag::listMimeData(index);
}

void PreviewDevList::mouseMoveEvent(QMouseEvent *event)
{
    if (deviceLoginMode != 1)
        return;
    // The view's own handling may already have run a drag (through startDrag).
    const int dragsBefore = m_dragCount;
    QListWidget::mouseMoveEvent(event);
    if (m_dragCount != dragsBefore || !(event->buttons() & Qt::LeftButton)
        || (event->pos() - m_pressPosition).manhattanLength() < QApplication::startDragDistance())
        return;
    runDrag();
}

void PreviewDevList::startDrag(Qt::DropActions supportedActions)
{
    Q_UNUSED(supportedActions)
    // Only the "grouptree-drag" payload leaves this list.
    runDrag();
}

void PreviewDevList::runDrag()
{
    ++m_dragCount;
    QMimeData *mime = dragDataAt(m_pressPosition);
    if (mime == nullptr)
        return;
    // Only the last drag is kept: the list starts many over its life.
    delete findChild<QDrag *>(QString(), Qt::FindDirectChildrenOnly);
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->setPixmap(QPixmap(skinImagePath(QStringLiteral("model/ch_online"), true, QStringLiteral("svg")))
                        .scaledToWidth(20, Qt::SmoothTransformation));
    drag->exec(Qt::MoveAction);
    setState(NoState);
}
