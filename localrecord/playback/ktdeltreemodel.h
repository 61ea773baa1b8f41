#pragma once

#include <QAbstractItemModel>
#include <QList>
#include <QPersistentModelIndex>

class ktChannelData;
class ktItemData;

// The kept channels of deleted devices as a tree: one top row, below it a
// node per group the channels belonged to, below each group its channels.
// The records are shared with the process-wide kept list, never owned. Mode 1
// (the log page) gives every row but the top one a box; mode 2 (local
// playback) only the channel rows, and ticking one asks for its month marks.
class ktDelTreeModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    explicit ktDelTreeModel(const QList<ktChannelData *> &channels, QObject *parent = nullptr);
    ~ktDelTreeModel() override;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // Takes the list again and rebuilds the tree; every tick is dropped.
    void setDeletedChannels(const QList<ktChannelData *> &channels);
    QList<ktChannelData *> deletedChannels() const { return m_channels; }
    // The kept channels of the ticked rows, in ticking order; a channel whose
    // row and group row are both ticked comes twice.
    QList<ktChannelData *> checkedChannels() const;
    void clearChecks();
    void setMode(int mode) { m_mode = mode; }
    int mode() const { return m_mode; }

    // Strategy ids and local-record check states of the kept channels from
    // the local recording schedules; run before every build.
    void refreshPlanStates();
    void rebuildTree(const QList<ktChannelData *> &channels);

    // The kept channel a tree node stands for: id, group id and name equal.
    ktChannelData *channelOfNode(const ktItemData *node) const;
    // The row of a kept channel's node, for callers that tick one.
    QModelIndex indexOfChannel(const ktChannelData *channel) const;

signals:
    void localPbMonthSearchReq(ktChannelData *ch, bool up);

private:
    ktItemData *nodeOf(const QModelIndex &index) const;
    bool hasCheckBox(const ktItemData *node) const;
    void setTick(const QModelIndex &index, bool ticked);

    QList<QPersistentModelIndex> m_checkedRows;
    QList<ktChannelData *> m_channels;
    ktItemData *m_invisibleRoot = nullptr;
    ktItemData *m_rootItem = nullptr;
    int m_mode = 0;
};
