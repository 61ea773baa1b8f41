#include "model/kttreemodelproxy.h"

#include "model/ktitemdata.h"
#include "model/kttreemodel.h"
#include "model/treelogging.h"

#include <QDateTime>

ktTreeModelProxy::ktTreeModelProxy(int displayMode, QObject *parent)
    : QSortFilterProxyModel(parent)
    , m_matchRegExp(filterRegExp())
    , m_displayMode(displayMode)
{
    setDynamicSortFilter(true);
}

ktTreeModelProxy::~ktTreeModelProxy() = default;

void ktTreeModelProxy::setSourceModel(QAbstractItemModel *model)
{
    for (const QMetaObject::Connection &connection : qAsConst(m_sourceConnections))
        disconnect(connection);
    m_sourceConnections.clear();
    m_acceptCache.clear();
    if (model != nullptr) {
        m_sourceConnections << connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                                       &ktTreeModelProxy::forgetRows);
        m_sourceConnections << connect(model, &QAbstractItemModel::modelAboutToBeReset, this,
                                       [this] { m_acceptCache.clear(); });
    }
    QSortFilterProxyModel::setSourceModel(model);
}

void ktTreeModelProxy::forgetRows(const QModelIndex &parent, int first, int last)
{
    if (m_acceptCache.isEmpty())
        return;
    auto *tree = qobject_cast<ktTreeModel *>(sourceModel());
    if (tree == nullptr)
        return;
    for (int row = first; row <= last; ++row)
        forgetSubtree(tree->itemFromIndex(tree->index(row, 0, parent)));
}

void ktTreeModelProxy::forgetSubtree(const ktItemData *item)
{
    if (item == nullptr)
        return;
    m_acceptCache.remove(item);
    for (const ktItemData *child : item->children())
        forgetSubtree(child);
}

void ktTreeModelProxy::refilter()
{
    m_acceptCache.clear();
    if (auto *tree = qobject_cast<ktTreeModel *>(sourceModel()))
        updateCompare(tree->root());
    invalidateFilter();
}

bool ktTreeModelProxy::updateCompare(ktItemData *item)
{
    if (item == nullptr)
        return false;
    bool anyChild = false;
    for (ktItemData *child : item->children()) {
        if (updateCompare(child))
            anyChild = true;
    }
    if (anyChild) {
        qCDebug(lcTree) << "111 ModelBaseProxy::updateCompare" << static_cast<void *>(item) << true << item->name();
        m_acceptCache.insert(item, true);
        return true;
    }
    const bool accepted = item->compare(m_matchRegExp, m_filterType);
    qCDebug(lcTree) << "000 ModelBaseProxy::updateCompare" << static_cast<void *>(item) << accepted << item->name();
    m_acceptCache.insert(item, accepted);
    return accepted;
}

bool ktTreeModelProxy::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    auto *tree = qobject_cast<ktTreeModel *>(sourceModel());
    if (tree == nullptr)
        return false;
    ktItemData *item = tree->itemFromIndex(tree->index(sourceRow, 0, sourceParent));
    if (item == nullptr)
        return false;
    const auto cached = m_acceptCache.constFind(item);
    if (cached != m_acceptCache.constEnd())
        return cached.value();
    return item->compare(m_matchRegExp, m_filterType);
}

QVariant ktTreeModelProxy::data(const QModelIndex &index, int role) const
{
    if (m_displayMode == 0 && index.isValid()) {
        auto *tree = qobject_cast<ktTreeModel *>(sourceModel());
        const QModelIndex source = mapToSource(index);
        ktItemData *item = tree != nullptr && source.isValid() ? tree->itemFromIndex(source) : nullptr;
        if (item != nullptr && item->itemType() == 3) {
            if (role == Qt::DisplayRole)
                return item->name();
            if (role == Qt::ToolTipRole)
                return QString();
        }
    }
    return QSortFilterProxyModel::data(index, role);
}

bool ktTreeModelProxy::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const QVariant l = sourceModel()->data(left, Qt::DisplayRole);
    const QVariant r = sourceModel()->data(right, Qt::DisplayRole);
    if (l.type() == QVariant::DateTime)
        return l.toDateTime() < r.toDateTime();
    return QString::compare(l.toString(), r.toString(), Qt::CaseSensitive) > 0;
}
