#pragma once

#include <QAbstractItemModel>
#include <QList>

class ktChannelData;

// The tree of the channels whose device was deleted.
class ktDelTreeModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    ktDelTreeModel(const QList<ktChannelData *> &channels, QObject *parent = nullptr);
    ~ktDelTreeModel() override;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Replaces the channels held and rebuilds the tree.
    void setDeletedChannels(const QList<ktChannelData *> &channels);
    QList<ktChannelData *> deletedChannels() const { return m_channels; }

private:
    QList<ktChannelData *> m_channels;
};
