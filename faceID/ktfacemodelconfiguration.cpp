#include "faceID/ktfacemodelconfiguration.h"

KTFaceModelConfiguration::KTFaceModelConfiguration(QObject *parent)
    : QAbstractTableModel(parent)
{
}

KTFaceModelConfiguration::~KTFaceModelConfiguration() = default;

int KTFaceModelConfiguration::rowCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent)
    return 0;
}

int KTFaceModelConfiguration::columnCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent)
    return 0;
}

QVariant KTFaceModelConfiguration::data(const QModelIndex &index, int role) const
{
    Q_UNUSED(index)
    Q_UNUSED(role)
    return QVariant();
}
