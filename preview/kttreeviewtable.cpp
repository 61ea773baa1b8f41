#include "preview/kttreeviewtable.h"

#include "preview/kttreeitem.h"

KTTreeViewTable::KTTreeViewTable(QObject *parent)
    : QObject(parent)
{
}

KTTreeViewTable::~KTTreeViewTable() = default;

QList<ktTreeItem *> KTTreeViewTable::selectGroups()
{
    return {};
}

void KTTreeViewTable::selectChannels(QMap<qint64, ViewCellChannel> &cells, qint64 groupId)
{
    Q_UNUSED(groupId)
    cells.clear();
}

bool KTTreeViewTable::insertGroup(ktTreeItem *item)
{
    Q_UNUSED(item)
    return false;
}

bool KTTreeViewTable::insertChannels(ktTreeItem *item)
{
    return item != nullptr && item->cells.isEmpty();
}

bool KTTreeViewTable::updateGroup(ktTreeItem *item)
{
    Q_UNUSED(item)
    return false;
}

void KTTreeViewTable::replaceChannels(ktTreeItem *item)
{
    Q_UNUSED(item)
}

bool KTTreeViewTable::deleteGroup(qint64 id)
{
    return deleteGroups({id});
}

bool KTTreeViewTable::deleteGroups(const QList<qint64> &ids)
{
    Q_UNUSED(ids)
    return true;
}
