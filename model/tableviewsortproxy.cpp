#include "model/tableviewsortproxy.h"

#include <QDateTime>
#include <QLocale>
#include <QVariant>

TableViewSortProxy::TableViewSortProxy(QObject *parent)
    : QSortFilterProxyModel(parent)
{
}

void TableViewSortProxy::setChannelNameColumn(int column)
{
    m_channelNameColumn = column;
    // The locale's collator as it is now, the digits read as numbers. The C
    // locale's collator compares code points and ignores the numeric mode:
    // English collation stands in for it.
    const QLocale locale = QLocale().language() == QLocale::C ? QLocale(QLocale::English) : QLocale();
    m_numericCollator = QCollator(locale);
    m_numericCollator.setNumericMode(true);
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
    const QVariant leftValue = source->data(left, role);
    const QVariant rightValue = source->data(right, role);
    if (left.column() == m_channelNameColumn && leftValue.isValid() && rightValue.isValid())
        return m_numericCollator.compare(leftValue.toString(), rightValue.toString()) < 0;
    return valueLessThan(leftValue, rightValue);
}
