#pragma once

#include <QAbstractTableModel>

// The AI model settings per channel.
class KTFaceModelConfiguration : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit KTFaceModelConfiguration(QObject *parent = nullptr);
    ~KTFaceModelConfiguration() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
};
