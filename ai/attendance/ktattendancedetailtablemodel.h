/*
 * Declares a table model that overrides just the three functions QAbstractTableModel leaves pure
 * virtual, and adds no state, signals or editing of its own.
 */
#pragma once

#include <QAbstractTableModel>

// The per-day attendance details of the attendance report.
class KTAttendanceDetailTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit KTAttendanceDetailTableModel(QObject *parent = nullptr);
    ~KTAttendanceDetailTableModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
};
