#pragma once

#include <QAbstractTableModel>

// The face database backups of the face library pages.
class KTFaceConfigDateBaseModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit KTFaceConfigDateBaseModel(QObject *parent = nullptr);
    ~KTFaceConfigDateBaseModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
};
