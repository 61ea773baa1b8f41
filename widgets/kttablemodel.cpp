#include "widgets/kttablemodel.h"

KtTableModel::KtTableModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

KtTableModel::~KtTableModel() = default;
