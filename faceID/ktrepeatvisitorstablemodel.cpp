#include "faceID/ktrepeatvisitorstablemodel.h"

KTRepeatVisitorsTableModel::KTRepeatVisitorsTableModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

KTRepeatVisitorsTableModel::~KTRepeatVisitorsTableModel() = default;

int KTRepeatVisitorsTableModel::rowCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent)
    return 0;
}

int KTRepeatVisitorsTableModel::columnCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent)
    return 0;
}

QVariant KTRepeatVisitorsTableModel::data(const QModelIndex &index, int role) const
{
    Q_UNUSED(index)
    Q_UNUSED(role)
    return QVariant();
}
