#pragma once

#include <QAbstractTableModel>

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

public slots:
    void InsertRecChnInfo(ktChannelData *channel);

private:
    LocalRecShowModel();
};
