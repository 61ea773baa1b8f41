/*
 * Declares just the overrides that QAbstractItemModel leaves pure virtual, so dropping one makes
 * the class abstract. Without its own setData the model is read-only, as the inherited one returns
 * false.
 */
#pragma once

#include <QAbstractItemModel>

// The device tree of the local playback page.
class ktLocalTreeModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    explicit ktLocalTreeModel(QObject *parent = nullptr);
    ~ktLocalTreeModel() override;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
};
