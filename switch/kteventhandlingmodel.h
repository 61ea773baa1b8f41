#pragma once

#include <QAbstractTableModel>

// The switch alarm events, one row per event.
class ktEventHandlingModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit ktEventHandlingModel(QObject *parent = nullptr);
    ~ktEventHandlingModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Writes the switch event map through its table object.
    void saveEvents();
};
