#include "ai/library/ktfaceconfigmodel.h"

KTFaceConfigModel::KTFaceConfigModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

KTFaceConfigModel::~KTFaceConfigModel() = default;

int KTFaceConfigModel::rowCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent)
    return 0;
}

int KTFaceConfigModel::columnCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent)
    return 0;
}

QVariant KTFaceConfigModel::data(const QModelIndex &index, int role) const
{
    Q_UNUSED(index)
    Q_UNUSED(role)
    return QVariant();
}
