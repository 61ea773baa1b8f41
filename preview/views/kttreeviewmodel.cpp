#include "preview/views/kttreeviewmodel.h"

#include "core/skinresource.h"
#include "preview/views/kttreeitem.h"
#include "preview/views/kttreeviewtable.h"

#include <QPixmap>
#include <QSet>

namespace {

// The items of the subtree under top, top itself not included.
void collectBelow(const ktTreeItem *top, QSet<const ktTreeItem *> &found)
{
    for (const ktTreeItem *child : top->children) {
        if (child != nullptr && !found.contains(child)) {
            found.insert(child);
            collectBelow(child, found);
        }
    }
}

// Whether item is candidate or lies above it: hanging item under candidate
// would close a loop, and a loop would free its items twice.
bool isAtOrAbove(const ktTreeItem *item, const ktTreeItem *candidate)
{
    for (const ktTreeItem *at = candidate; at != nullptr; at = at->parent) {
        if (at == item)
            return true;
    }
    return false;
}

QPixmap treePicture(bool group)
{
    const QString path = skinImagePath(group ? QStringLiteral("model/grp_online") : QStringLiteral("model/ch_online"),
                                       true, QStringLiteral("svg"));
    if (path.isEmpty())
        return {};
    return QPixmap(path).scaledToWidth(20, Qt::SmoothTransformation);
}

} // namespace

ktTreeViewModel::ktTreeViewModel(QObject *parent)
    : QAbstractItemModel(parent), table(new KTTreeViewTable(this)), root(new ktTreeItem)
{
    items = table->selectGroups();
    for (ktTreeItem *item : qAsConst(items))
        table->selectChannels(item->cells, item->ID);
    for (const ktTreeItem *item : qAsConst(items))
        usedNames.append(new TreeNameEntry{item->Name, item->ParentID});
    // Built after every row is read, so a child may come before its parent.
    for (ktTreeItem *item : qAsConst(items)) {
        if (item->ParentID == 0) {
            root->appendChild(item);
            continue;
        }
        ktTreeItem *above = findItem(item->ParentID);
        // A row naming no row, itself or a row below it hangs nowhere: kept
        // in items and its name stays used, but the list does not show it.
        if (above != nullptr && !isAtOrAbove(item, above))
            above->appendChild(item);
    }
}

ktTreeViewModel::~ktTreeViewModel()
{
    // The root frees what hangs in the tree; every item outside it is freed
    // here once, through the topmost item of its detached branch.
    QSet<const ktTreeItem *> owned;
    collectBelow(root, owned);
    QList<ktTreeItem *> detached;
    for (ktTreeItem *item : qAsConst(items)) {
        if (!owned.contains(item) && !detached.contains(item))
            detached.append(item);
    }
    QSet<const ktTreeItem *> belowDetached;
    for (const ktTreeItem *item : qAsConst(detached))
        collectBelow(item, belowDetached);
    for (ktTreeItem *item : qAsConst(detached)) {
        if (!belowDetached.contains(item))
            delete item;
    }
    delete root;
    qDeleteAll(usedNames);
}

QModelIndex ktTreeViewModel::index(int row, int column, const QModelIndex &parent) const
{
    if (!hasIndex(row, column, parent))
        return {};
    const ktTreeItem *above = parent.isValid() ? itemOf(parent) : root;
    ktTreeItem *item = above != nullptr ? above->child(row) : nullptr;
    return item != nullptr ? createIndex(row, column, item) : QModelIndex();
}

QModelIndex ktTreeViewModel::parent(const QModelIndex &index) const
{
    const ktTreeItem *item = itemOf(index);
    if (item == nullptr)
        return {};
    ktTreeItem *above = item->parent;
    if (above == nullptr || above == root)
        return {};
    return createIndex(above->row(), 0, above);
}

int ktTreeViewModel::rowCount(const QModelIndex &parent) const
{
    if (parent.column() > 0)
        return 0;
    const ktTreeItem *item = parent.isValid() ? itemOf(parent) : root;
    return item != nullptr ? item->childCount() : 0;
}

int ktTreeViewModel::columnCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent)
    return 1;
}

QVariant ktTreeViewModel::data(const QModelIndex &index, int role) const
{
    const ktTreeItem *item = itemOf(index);
    if (item == nullptr)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return item->Name;
    case Qt::DecorationRole:
        return treePicture(item->type != 0);
    default:
        return {};
    }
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
    if (item == nullptr)
        return false;
    bool taken = true;
    beginResetModel();
    switch (op) {
    case Added: {
        // Already the model's: adding it twice would free it twice.
        if (items.contains(item))
            break;
        ktTreeItem *above = findItem(item->ParentID);
        if (above == nullptr || isAtOrAbove(item, above)) {
            taken = false;
            break;
        }
        items.append(item);
        above->appendChild(item);
        break;
    }
    case Removed:
        // Out of the tree only: the list may still hold the pointer, so the
        // model keeps the item (and what hangs below it) until it goes.
        for (ktTreeItem *entry : qAsConst(items)) {
            if (entry->ID != item->ID || entry->parent == nullptr)
                continue;
            if (entry == item || item->ID > 0)
                entry->parent->takeChild(entry);
        }
        taken = items.contains(item);
        break;
    default:
        break;
    }
    endResetModel();
    return taken;
}

void ktTreeViewModel::removeNamesUnder(qint64 parentId)
{
    for (int i = usedNames.size() - 1; i >= 0; --i) {
        if (usedNames.at(i)->parentId == parentId)
            delete usedNames.takeAt(i);
    }
}

void ktTreeViewModel::removeName(qint64 parentId, const QString &name)
{
    for (int i = usedNames.size() - 1; i >= 0; --i) {
        const TreeNameEntry *entry = usedNames.at(i);
        if (entry->parentId == parentId && entry->name == name)
            delete usedNames.takeAt(i);
    }
}

ktTreeItem *ktTreeViewModel::itemOf(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<ktTreeItem *>(index.internalPointer()) : nullptr;
}

QModelIndex ktTreeViewModel::indexOf(ktTreeItem *item) const
{
    if (item == nullptr || item == root)
        return {};
    // Only items that reach the root are in the tree.
    const ktTreeItem *top = item;
    while (top->parent != nullptr && top->parent->children.contains(const_cast<ktTreeItem *>(top)))
        top = top->parent;
    if (top != root)
        return {};
    return createIndex(item->row(), 0, item);
}

ktTreeItem *ktTreeViewModel::findItem(qint64 id) const
{
    for (ktTreeItem *item : items) {
        if (item->ID == id)
            return item;
    }
    return nullptr;
}
