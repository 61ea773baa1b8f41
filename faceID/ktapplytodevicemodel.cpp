#include "faceID/ktapplytodevicemodel.h"

KTApplyToDeviceModel::KTApplyToDeviceModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

KTApplyToDeviceModel::~KTApplyToDeviceModel() = default;

int KTApplyToDeviceModel::rowCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent)
    return 0;
}

int KTApplyToDeviceModel::columnCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent)
    return 0;
}

QVariant KTApplyToDeviceModel::data(const QModelIndex &index, int role) const
{
    Q_UNUSED(index)
    Q_UNUSED(role)
    return QVariant();
}
