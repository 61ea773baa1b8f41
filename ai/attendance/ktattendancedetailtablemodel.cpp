/*
 * Implements the model as an empty table: both counts are 0 and data returns an invalid QVariant
 * for every index and role, so a view shows no cells.
 */
#include "ai/attendance/ktattendancedetailtablemodel.h"

KTAttendanceDetailTableModel::KTAttendanceDetailTableModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

KTAttendanceDetailTableModel::~KTAttendanceDetailTableModel() = default;

int KTAttendanceDetailTableModel::rowCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent)
    return 0;
}

int KTAttendanceDetailTableModel::columnCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent)
    return 0;
}

QVariant KTAttendanceDetailTableModel::data(const QModelIndex &index, int role) const
{
    Q_UNUSED(index)
    Q_UNUSED(role)
    return QVariant();
}
