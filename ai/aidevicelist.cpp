#include "ai/aidevicelist.h"

#include "comm/deviceiteminfo.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "model/iconhelper.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"
#include "services/ktequipmentmodel.h"

#include <QFontMetrics>
#include <QListWidget>

#include <climits>

static_assert(AiDeviceList::DeviceIdRole == Qt::UserRole + 1, "the row's device ID role");

namespace {

AiDeviceList::DeviceSource &aiDeviceSource()
{
    static AiDeviceList::DeviceSource source;
    return source;
}

} // namespace

namespace AiDeviceList {

void setDeviceSource(DeviceSource source)
{
    aiDeviceSource() = std::move(source);
}

QList<DeviceIteminfo *> devices()
{
    if (aiDeviceSource())
        return aiDeviceSource()();
    // The device model's map is keyed by device ID: its values come in
    // ascending ID order.
    if (KTEquipmentModel *equipment = Model_ServiceLocator::getEquipmentModel())
        return equipment->devices();
    return {};
}

DeviceIteminfo *deviceById(quint64 id)
{
    if (id == 0)
        return nullptr;
    for (DeviceIteminfo *dev : devices()) {
        if (dev != nullptr && dev->ID == id)
            return dev;
    }
    return nullptr;
}

bool isLoggedIn(const DeviceIteminfo *dev)
{
    return dev != nullptr && dev->m_bOnline && dev->isOnline();
}

void fill(QListWidget *list, const std::function<bool(const DeviceIteminfo *)> &qualifies, bool markOffline)
{
    list->clear();
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    const QFontMetrics metrics(list->font());
    for (DeviceIteminfo *dev : devices()) {
        if (dev == nullptr || !qualifies(dev))
            continue;
        const bool online = !markOffline || dev->isOnline();
        const int role = online ? int(ktTreeModel::GroupOnlineIconRole) : int(ktTreeModel::GroupOfflineIconRole);
        const quint64 id = online ? quint64(dev->ID) : 0;
        // The item type cannot hold every 64-bit ID: the whole ID travels in
        // the item's data.
        auto *item = new QListWidgetItem(dev->Name, nullptr,
                                         id <= quint64(INT_MAX) ? int(id) : int(QListWidgetItem::UserType));
        item->setData(DeviceIdRole, QVariant::fromValue<quint64>(id));
        QIcon icon;
        if (tree != nullptr) {
            if (ktGroupData *node = tree->findGroup(static_cast<qulonglong>(dev->GroupID)))
                icon = node->icon(role);
        }
        // A device whose node is not in the tree gets the icon a device node
        // of its state shows.
        if (icon.isNull())
            icon = getGroupIcon(!online);
        if (icon.isNull())
            icon = QIcon(skinImagePath(online ? QStringLiteral("model/grp_online") : QStringLiteral("model/grp_offline")));
        item->setIcon(icon);
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        // A size hint counts only with both sides set: the width the name
        // and the icon take.
        item->setSizeHint(QSize(metrics.horizontalAdvance(dev->Name) + 40, 30));
        list->addItem(item);
    }
}

bool selectNamed(QListWidget *list, const QString &name)
{
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->text() == name) {
            list->setCurrentRow(row);
            return true;
        }
    }
    return false;
}

quint64 deviceIdOf(const QListWidgetItem *item)
{
    return item != nullptr ? item->data(DeviceIdRole).value<quint64>() : 0;
}

} // namespace AiDeviceList
