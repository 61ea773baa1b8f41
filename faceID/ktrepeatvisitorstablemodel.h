#pragma once

#include <QAbstractTableModel>

// The repeat visitors and their sightings.
class KTRepeatVisitorsTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit KTRepeatVisitorsTableModel(QObject *parent = nullptr);
    ~KTRepeatVisitorsTableModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
};
