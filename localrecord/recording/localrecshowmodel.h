#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QMap>
#include <QStringList>

class ktChannelData;

// The strategy editor's read-only list of the channels that record locally:
// number, device, channel, stream and strategy. GUI thread only.
class LocalRecShowModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static LocalRecShowModel *instance();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // Lists every channel of the tree that has a strategy and may be recorded.
    void rebuildFromTree();
    void removeChannel(ktChannelData *channel);
    QList<ktChannelData *> channels() const { return rows.values(); }

public slots:
    void InsertRecChnInfo(ktChannelData *channel);

private:
    LocalRecShowModel();

    QStringList headers;
    QMap<qulonglong, ktChannelData *> rows;
};
