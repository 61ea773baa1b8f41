#pragma once

#include "model/ktrowobjectmodel.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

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

signals:
    void dataChangeToheader(Qt::CheckState state);

private:
    ktDevTableModel();
    QModelIndex toSourceIndex(const QModelIndex &index) const;

    int m_hoverRow = -1;
    TableViewSortProxy *m_sortProxy = nullptr;
    QStringList m_headers;
    QList<ktChannelData *> m_rows;
};
