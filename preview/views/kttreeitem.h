#pragma once

#include "preview/views/viewcellchannel.h"

#include <QList>
#include <QMap>
#include <QModelIndex>
#include <QObject>
#include <QString>

// One node of the custom preview tree: a group (type 1) or a saved view
// (type 0) with its split layout and the channel and stream of each occupied
// cell. One per row of TTreeGroup, also for a new row not stored yet. An item
// owns its children and deletes them with itself.
class ktTreeItem : public QObject
{
    Q_OBJECT
public:
    ktTreeItem();
    ~ktTreeItem() override;

    ktTreeItem(const ktTreeItem &) = delete;
    ktTreeItem &operator=(const ktTreeItem &) = delete;

    // Appends child and makes this item its parent.
    void appendChild(ktTreeItem *child);
    // The child at row; null when row is out of range.
    ktTreeItem *child(int row) const;
    int childCount() const { return children.size(); }
    QString name() const { return Name; }
    // Takes every child with item's ID out of the children; deletes nothing.
    // A child taken out has no parent any more.
    void removeChild(ktTreeItem *item);
    // Takes this one child out of the children (found by address, not ID, so
    // unstored siblings, all with ID 0, stay); deletes nothing.
    void takeChild(ktTreeItem *child);
    // 0 without a parent, else the position among the parent's children; -1
    // when the parent does not list it.
    int row() const;

    QList<ktTreeItem *> children;
    ktTreeItem *parent = nullptr;
    QModelIndex index;
    qint64 ID = 0;
    qint64 ParentID = 0;
    // Cell index to what the cell shows; empty for groups.
    QMap<qint64, ViewCellChannel> cells;
    int ScreenIndex = 0;
    QString Name;
    QString Path;
    int type = 0;
};
