/*
 * Passes the parent to the base and defines the destructor.
 */
#include "widgets/tables/kttablemodel.h"

KtTableModel::KtTableModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

KtTableModel::~KtTableModel() = default;
