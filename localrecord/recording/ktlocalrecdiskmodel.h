#pragma once

#include <QAbstractTableModel>

// The disks local recordings may be written to, one row each (eight columns).
class ktLocalRecDiskModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static ktLocalRecDiskModel *instance();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    ktLocalRecDiskModel();
};
