#pragma once

#include "preview/views/viewcellchannel.h"

#include <QList>
#include <QMap>
#include <QObject>

class QSqlQuery;
class ktTreeItem;

// Reads and writes the custom preview tree in the "base" database: groups and
// views in TTreeGroup, the cells of views in TTreeChannel. Every operation runs
// on the database's worker; the caller waits for all but deleteGroup. Every
// value is bound, never pasted into a statement.
class KTTreeViewTable : public QObject
{
    Q_OBJECT
public:
    explicit KTTreeViewTable(QObject *parent = nullptr);
    ~KTTreeViewTable() override;

    // One new item per TTreeGroup row, in the order the database returns
    // them; the caller owns them. Empty when the select fails.
    QList<ktTreeItem *> selectGroups();
    // The view's cells in TTreeChannel order (of two rows for one cell the
    // later wins); cells is emptied first.
    void selectChannels(QMap<qint64, ViewCellChannel> &cells, qint64 groupId);
    // Inserts the item's row; on success the item's ID is the new row's.
    // True when the item's ID is above 0 afterwards.
    bool insertGroup(ktTreeItem *item);
    // Stores the item's cells, one row per cell in ascending cell order, all
    // or none (one transaction); true when the item has no cells.
    bool insertChannels(ktTreeItem *item);
    // Writes Name, ParentID, Path, ScreenIndex and type of the item's row.
    bool updateGroup(ktTreeItem *item);
    // Replaces the view's cells in one transaction: the old ones stay when
    // the new ones fail (then false).
    bool replaceChannels(ktTreeItem *item);
    // Queues the removal of the rows of ids (a group and everything below it,
    // or one view) and of their cells, in one transaction; returns at once.
    bool deleteGroup(qint64 id);
    bool deleteGroups(const QList<qint64> &ids);

    // Brings a base database made by an earlier version up to date: adds the
    // tables when missing, a top-level group when there is none, and drops
    // cells whose view is gone. Runs on the worker inside the caller's
    // transaction; safe to run at every start.
    static void upgradeSchema(QSqlQuery *query);
};
