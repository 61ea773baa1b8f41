#include "switch/kteventhandlingmodel.h"

ktEventHandlingModel::ktEventHandlingModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

ktEventHandlingModel::~ktEventHandlingModel() = default;

int ktEventHandlingModel::rowCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent)
    return 0;
}

int ktEventHandlingModel::columnCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent)
    return 0;
}

QVariant ktEventHandlingModel::data(const QModelIndex &index, int role) const
{
    Q_UNUSED(index)
    Q_UNUSED(role)
    return QVariant();
}

void ktEventHandlingModel::saveEvents()
{
}
