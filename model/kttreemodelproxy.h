#pragma once

#include <QHash>
#include <QRegExp>
#include <QSortFilterProxyModel>

class ktItemData;

// A page's view of the one device tree: which nodes it shows (a filter type
// handed to each node's compare), an optional search expression, and a cache
// that shows a parent whenever anything below it is accepted.
class ktTreeModelProxy : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    // Filter types.
    enum {
        REXTYPE_NAME = 0,
        REXTYPE_TREE = 1,
        REXTYPE_GROUP = 2,
        REXTYPE_DEVICEVIEW = 3,
        REXTYPE_RECORD = 4,
        REXTYPE_FACE = 5,
        REXTYPE_VEHICLE = 6,
        REXTYPE_FACEPIC = 7,
        REXTYPE_HEATMAP = 8,
        REXTYPE_MARKED = 9,
        REXTYPE_CUSTOMGROUP = 10,
        REXTYPE_SOURCE = 11,
        REXTYPE_PREVIEW = 12
    };

    // displayMode 0 hides the device tooltip of group rows.
    explicit ktTreeModelProxy(int displayMode, QObject *parent = nullptr);
    ~ktTreeModelProxy() override;

    void setSourceModel(QAbstractItemModel *model) override;

    // Neither of these refilters.
    void setFilterType(int type) { m_filterType = type; }
    int filterType() const { return m_filterType; }
    void setMatchRegExp(const QRegExp &expression) { m_matchRegExp = expression; }
    QRegExp matchRegExp() const { return m_matchRegExp; }

    // Rebuilds the accept cache from the tree's invisible root and refilters.
    void refilter();
    // Accepts the node when anything below it is accepted, else asks its own
    // compare; each answer goes into the cache.
    bool updateCompare(ktItemData *item);
    // An answer of the node is cached.
    bool isCached(const ktItemData *item) const { return m_acceptCache.contains(item); }
    int cacheSize() const { return m_acceptCache.size(); }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    void forgetRows(const QModelIndex &parent, int first, int last);
    void forgetSubtree(const ktItemData *item);

    QRegExp m_matchRegExp;
    int m_filterType = 2;
    // Node to accepted. Entries of nodes that leave the tree go before the
    // nodes do, so no answer is read for a freed node.
    QHash<const ktItemData *, bool> m_acceptCache;
    int m_displayMode = 0;
    QList<QMetaObject::Connection> m_sourceConnections;
};
