#pragma once

#include "model/ktrowobjectmodel.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

class DeviceIteminfo;
class QSortFilterProxyModel;
class TableViewSortProxy;
class ktChannelData;

// The process-wide table of the channels of the group picked in device
// management: one row per channel node of the tree model (never copied or
// owned), a check box per row whose states add up to the header's state, and a
// sort proxy that the view shows. The view's delegate hands in indexes of that
// proxy; the model maps them itself.
class ktDevTableModel : public QAbstractTableModel, public ktRowObjectModel
{
    Q_OBJECT
    // The row under the mouse, written by the table views; -1 for none.
    Q_PROPERTY(int hoverRow READ hoverRow WRITE setHoverRow)

public:
    // Made on first use, lives until the process ends.
    static ktDevTableModel *instance();

    ~ktDevTableModel() override;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Only the check state (0 or 2) of an index of the sort proxy (or of this
    // model); the header state follows.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    int hoverRow() const { return m_hoverRow; }
    void setHoverRow(int row) { m_hoverRow = row; }

    // A sort proxy over this model, owned by it; indexes of it are mapped
    // through it from then on.
    TableViewSortProxy *createSortProxy();
    TableViewSortProxy *sortProxy() const { return m_sortProxy; }

    // The rows become the given channels; the header state follows.
    void setChannels(const QList<ktChannelData *> &channels);
    // The channel's row leaves the table (its channel is being deleted).
    void removeChannel(ktChannelData *channel);
    // Every row takes that check state; no header signal.
    Q_INVOKABLE void setAllChecked(int state);
    // Emits the header's state: 0 none checked (also for no rows), 1 some, 2 all.
    void updateHeaderState();

    // The channel of a row of this model; null outside the rows.
    ktChannelData *rowObjectAt(int row) const;
    // The channel behind an index of the sort proxy; null for an invalid index.
    ktChannelData *rowObjectFromProxyIndex(const QModelIndex &proxyIndex) const override;

    // The row's channel is deleted completely (record, logs, streams, node)
    // and the row leaves; nothing for a row out of range.
    void deleteRow(int row);
    // Every checked row leaves; their channels are deleted with the record
    // deletion's completion event going to receiver. The ids stay in
    // deletedIds until the next call.
    void deleteCheckedChannels(QObject *receiver);
    // The checked rows whose device has live or remote-playback streams of
    // the channel open: checkedInUse.
    bool collectCheckedInUse();
    // The checked rows with a device (checkedChannels) and their devices,
    // each once (checkedDevices).
    bool collectCheckedDevices();
    QList<qulonglong> deletedIds() const { return m_deletedIds; }
    QList<ktChannelData *> checkedInUse() const { return m_checkedInUse; }
    QList<ktChannelData *> checkedChannels() const { return m_checkedChannels; }
    QList<DeviceIteminfo *> checkedDevices() const { return m_checkedDevices; }

signals:
    void dataChangeToheader(Qt::CheckState state);

private:
    ktDevTableModel();
    QModelIndex toSourceIndex(const QModelIndex &index) const;

    int m_hoverRow = -1;
    TableViewSortProxy *m_sortProxy = nullptr;
    QStringList m_headers;
    QList<ktChannelData *> m_rows;
    QList<qulonglong> m_deletedIds;
    QList<ktChannelData *> m_checkedInUse;
    QList<ktChannelData *> m_checkedChannels;
    QList<DeviceIteminfo *> m_checkedDevices;
};

// The proxy's source model; null for a null proxy.
QAbstractItemModel *proxySourceModel(const QSortFilterProxyModel *proxy);
// The index mapped through its own model as a proxy; invalid when it has no
// model. An index of a model that is not a proxy comes back unchanged.
QModelIndex mapIndexToSource(const QModelIndex &index);
