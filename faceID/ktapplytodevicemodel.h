#pragma once

#include <QAbstractTableModel>

// The devices that face settings can be applied to.
class KTApplyToDeviceModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit KTApplyToDeviceModel(QObject *parent = nullptr);
    ~KTApplyToDeviceModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
};
