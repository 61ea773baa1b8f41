#include "preview/kttreeviewmodel.h"

#include "preview/kttreeitem.h"
#include "preview/kttreeviewtable.h"

ktTreeViewModel::ktTreeViewModel(QObject *parent)
    : QAbstractItemModel(parent), table(new KTTreeViewTable(this)), root(new ktTreeItem)
{
}

ktTreeViewModel::~ktTreeViewModel()
{
    delete root;
    qDeleteAll(usedNames);
}

QModelIndex ktTreeViewModel::index(int row, int column, const QModelIndex &parent) const
{
    Q_UNUSED(row)
    Q_UNUSED(column)
    Q_UNUSED(parent)
    return {};
}

QModelIndex ktTreeViewModel::parent(const QModelIndex &index) const
{
    Q_UNUSED(index)
    return {};
}

int ktTreeViewModel::rowCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent)
    return 0;
}

int ktTreeViewModel::columnCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent)
    return 1;
}

QVariant ktTreeViewModel::data(const QModelIndex &index, int role) const
{
    Q_UNUSED(index)
    Q_UNUSED(role)
    return {};
}

Qt::ItemFlags ktTreeViewModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? QAbstractItemModel::flags(index) : Qt::NoItemFlags;
}

QVariant ktTreeViewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    Q_UNUSED(section)
    Q_UNUSED(orientation)
    Q_UNUSED(role)
    return {};
}

bool ktTreeViewModel::applyChange(ktTreeItem *item, int op)
{
    Q_UNUSED(item)
    Q_UNUSED(op)
    return false;
}

void ktTreeViewModel::removeNamesUnder(qint64 parentId)
{
    Q_UNUSED(parentId)
}

void ktTreeViewModel::removeName(qint64 parentId, const QString &name)
{
    Q_UNUSED(parentId)
    Q_UNUSED(name)
}

ktTreeItem *ktTreeViewModel::itemOf(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<ktTreeItem *>(index.internalPointer()) : nullptr;
}

QModelIndex ktTreeViewModel::indexOf(ktTreeItem *item) const
{
    Q_UNUSED(item)
    return {};
}

ktTreeItem *ktTreeViewModel::findItem(qint64 id) const
{
    for (ktTreeItem *item : items) {
        if (item->ID == id)
            return item;
    }
    return nullptr;
}
