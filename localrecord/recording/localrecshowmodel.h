#pragma once

#include <QAbstractTableModel>
#include <QList>

class ktChannelData;

// The channels that record locally now, as the recorder reports them.
class LocalRecShowModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static LocalRecShowModel *instance();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // Refills the recording states from the tree's channels.
    void rebuildFromTree();
    void removeChannel(ktChannelData *channel);
    QList<ktChannelData *> channels() const { return m_channels; }

public slots:
    void InsertRecChnInfo(ktChannelData *channel);

private:
    LocalRecShowModel();

    QList<ktChannelData *> m_channels;
};
