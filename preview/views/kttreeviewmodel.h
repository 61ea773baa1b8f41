#pragma once

#include "preview/views/treenameentry.h"

#include <QAbstractItemModel>
#include <QList>

class KTTreeViewTable;
class ktTreeItem;

// The custom preview tree: groups and saved views loaded once from the base
// database, shown in one column. usedNames holds one entry per item (its Name
// and ParentID); names are unique across the whole tree. The entries are the
// model's: it frees them when it goes and when it removes them.
class ktTreeViewModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    // What applyChange brings the tree in line with.
    enum Change { Added = 0, Changed = 1, Removed = 2 };

    explicit ktTreeViewModel(QObject *parent = nullptr);
    ~ktTreeViewModel() override;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Every op resets the model. op 0: item joins the tree under the first
    // item whose ID is its ParentID and becomes the model's (true); false,
    // and the item stays the caller's, when there is none or when that item
    // lies below it; an item that is already the model's changes nothing
    // (true). op 1: the item changed in place (true). op 2: the item and
    // everything below it leave the tree (a stored item by ID, an unstored
    // one, ID 0, by address, so its unstored siblings stay); the model keeps
    // them, since the list's current item may still name them, and frees them
    // with itself (true when the item is the model's). A null item gives
    // false. The model frees every item it holds exactly once: those in the
    // tree through the root, the others through the topmost item of their
    // detached branch.
    bool applyChange(ktTreeItem *item, int op);
    // Removes, and frees, the used names of every entry with parentId.
    void removeNamesUnder(qint64 parentId);
    // Removes, and frees, the used names with that parentId and name
    // (case-sensitive).
    void removeName(qint64 parentId, const QString &name);

    // The item an index carries; null for an invalid index.
    ktTreeItem *itemOf(const QModelIndex &index) const;
    // The index of an item of the tree; invalid for the root or an item that
    // hangs nowhere.
    QModelIndex indexOf(ktTreeItem *item) const;
    // The invisible item above the top-level groups.
    ktTreeItem *rootItem() const { return root; }
    // Every item loaded or added, in the tree or not.
    const QList<ktTreeItem *> &allItems() const { return items; }
    // The item with that ID, null when none.
    ktTreeItem *findItem(qint64 id) const;

    QList<TreeNameEntry *> usedNames;

private:
    QList<ktTreeItem *> items;
    KTTreeViewTable *table = nullptr;
    ktTreeItem *root = nullptr;
};
