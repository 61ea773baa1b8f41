#include "faceID/ktfaceconfigdatebasemodel.h"

KTFaceConfigDateBaseModel::KTFaceConfigDateBaseModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

KTFaceConfigDateBaseModel::~KTFaceConfigDateBaseModel() = default;

int KTFaceConfigDateBaseModel::rowCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent)
    return 0;
}

int KTFaceConfigDateBaseModel::columnCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent)
    return 0;
}

QVariant KTFaceConfigDateBaseModel::data(const QModelIndex &index, int role) const
{
    Q_UNUSED(index)
    Q_UNUSED(role)
    return QVariant();
}
