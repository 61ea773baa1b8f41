#pragma once

#include <QAbstractTableModel>

// The persons of the attendance personnel list.
class KTPersonManagementModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit KTPersonManagementModel(QObject *parent = nullptr);
    ~KTPersonManagementModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
};
