#include "ai/attendance/ktattendancetablemodel.h"

KTAttendanceTableModel::KTAttendanceTableModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

KTAttendanceTableModel::~KTAttendanceTableModel() = default;

int KTAttendanceTableModel::rowCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent)
    return 0;
}

int KTAttendanceTableModel::columnCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent)
    return 0;
}

QVariant KTAttendanceTableModel::data(const QModelIndex &index, int role) const
{
    Q_UNUSED(index)
    Q_UNUSED(role)
    return QVariant();
}
