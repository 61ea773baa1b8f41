#pragma once

#include <QAbstractTableModel>

// The clock-in records of the attendance report.
class KTAttendanceTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit KTAttendanceTableModel(QObject *parent = nullptr);
    ~KTAttendanceTableModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
};
