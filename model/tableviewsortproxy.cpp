#include "model/tableviewsortproxy.h"

#include <QDateTime>
#include <QVariant>

TableViewSortProxy::TableViewSortProxy(QObject *parent)
    : QSortFilterProxyModel(parent)
{
}

int TableViewSortProxy::sortRole(int column)
{
    if (column == 4)
        return Qt::UserRole + 1;
    if (column == 5)
        return Qt::UserRole + 2;
    return Qt::DisplayRole;
}

bool TableViewSortProxy::valueLessThan(const QVariant &left, const QVariant &right)
{
    if (!left.isValid() || !right.isValid())
        return false;
    switch (left.userType()) {
    case QMetaType::QDateTime:
        return left.toDateTime() < right.toDateTime();
    case QMetaType::Bool:
        return int(left.toBool()) < int(right.toBool());
    case QMetaType::Int:
        return left.toInt() < right.toInt();
    case QMetaType::UInt:
        return left.toUInt() < right.toUInt();
    case QMetaType::LongLong:
        return left.toLongLong() < right.toLongLong();
    case QMetaType::ULongLong:
        return left.toULongLong() < right.toULongLong();
    case QMetaType::Double:
        return left.toDouble() < right.toDouble();
    default:
        return left.toString().localeAwareCompare(right.toString()) < 0;
    }
}

bool TableViewSortProxy::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const int role = sortRole(left.column());
    const QAbstractItemModel *source = sourceModel();
    if (source == nullptr)
        return false;
    return valueLessThan(source->data(left, role), source->data(right, role));
}
