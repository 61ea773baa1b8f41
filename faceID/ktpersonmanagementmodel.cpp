#include "faceID/ktpersonmanagementmodel.h"

KTPersonManagementModel::KTPersonManagementModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

KTPersonManagementModel::~KTPersonManagementModel() = default;

int KTPersonManagementModel::rowCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent)
    return 0;
}

int KTPersonManagementModel::columnCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent)
    return 0;
}

QVariant KTPersonManagementModel::data(const QModelIndex &index, int role) const
{
    Q_UNUSED(index)
    Q_UNUSED(role)
    return QVariant();
}
