#pragma once

#include <QAbstractTableModel>

// The faces of the face library pages.
class KTFaceConfigModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit KTFaceConfigModel(QObject *parent = nullptr);
    ~KTFaceConfigModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
};
