#include "model/ktgroupdata.h"

#include "comm/deviceiteminfo.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "model/iconhelper.h"
#include "model/kttreemodel.h"
#include "model/kttreemodelservices.h"
#include "model/treelogging.h"
#include "storage/brands.h"
#include "storage/localconfig.h"

#include <QRegExp>
#include <QThread>

ktGroupData::ktGroupData(QObject *parent)
    : ktItemData(parent)
{
    m_itemType = 3;
}

ktGroupData::~ktGroupData()
{
    // A group leaves the tree model's group map with its node.
    if (m_itemType != 3)
        return;
    // Nodes the database workers made and drop are in no map of the model.
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    if (tree != nullptr && tree->thread() == QThread::currentThread())
        tree->forgetGroupNode(this);
}

QIcon ktGroupData::icon(int role)
{
    if (role == 364)
        m_icon = getGroupIcon(false);
    else if (role == 379)
        m_icon = getGroupIcon(true);
    else
        m_icon = getGroupIcon(m_state != 0);
    return m_icon;
}

QIcon ktGroupData::topologyIcon()
{
    return QIcon(skinImagePath(QStringLiteral("Switch/remotegroup")));
}

QColor ktGroupData::textColor()
{
    return QColor(darkSkin() ? QStringLiteral("#FFFFFF") : QStringLiteral("#000000"));
}

bool ktGroupData::customGroupsEnabled()
{
    return Brands::customer020() || Brands::customer100();
}

bool ktGroupData::isHttpsDeviceGroup(qulonglong groupId)
{
    ktTreeModelServices *services = ktTreeModelServices::services();
    if (services == nullptr)
        return false;
    const DeviceIteminfo *device = services->findDeviceByRecord(groupId);
    return device != nullptr && device->m_IsHttps == 1;
}

bool ktGroupData::hiddenCustomGroup(int filterType) const
{
    if (m_groupType != 2 && m_itemType != 2)
        return false;
    return !(customGroupsEnabled() && (filterType == 10 || filterType == 12));
}

bool ktGroupData::compare(const QRegExp &expression, int filterType)
{
    if (isHttpsDeviceGroup(m_id))
        return false;
    qCDebug(lcTree) << "ktGroupData::compare" << "groupID1:" << m_id << "itemType1:" << m_itemType
                    << "GroupType1:" << m_groupType;
    if (hiddenCustomGroup(filterType)) {
        qCDebug(lcTree) << "ktGroupData::compare" << "groupID1:" << m_id << "itemType1:" << m_itemType
                        << "GroupType1:" << m_groupType;
        return false;
    }
    if (filterType > 11)
        return true;
    const bool byName = m_itemName.indexOf(expression) != -1;
    switch (filterType) {
    case 0:
    case 1:
    case 2:
    case 4:
        return m_itemType != 8 && byName;
    case 3:
        return m_itemType != 1;
    case 5:
        return m_itemType != 2 && m_itemType != 6 && m_faceCapable && byName;
    case 6:
        return m_itemType == 1 || (m_vehicleCapable && byName);
    case 7:
        return m_itemType != 1 && m_itemType != 2 && m_faceCapable && byName && m_state == 0;
    case 8: {
        qCDebug(lcTree) << "ktGroupData::compare" << "Show REXTYPE_HEATMAP" << "isIPC:" << m_bIsIpc
                        << "m_bIsHttpDev:" << m_bIsHttpDev << "m_itemName.contains(rx)" << byName;
        const bool accepted = m_itemType != 2 && !m_bIsIpc && m_bIsHttpDev && byName;
        qCDebug(lcTree) << (accepted ? "Show REXTYPE_HEATMAP" : "hide REXTYPE_HEATMAP");
        return accepted;
    }
    case 9:
        return m_markedCapable && byName;
    case 10:
        return m_itemType != 1 && byName;
    case 11:
        return m_itemType != 2 && byName;
    default:
        return true;
    }
}

void ktGroupData::copyFrom(const ktGroupData *source)
{
    if (source == nullptr)
        return;
    m_id = source->m_id;
    m_itemName = source->m_itemName;
    m_groupName = source->m_groupName;
    m_deviceName = source->m_deviceName;
    m_state = 0;
}
