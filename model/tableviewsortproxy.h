#pragma once

#include <QSortFilterProxyModel>

class QVariant;

// The sort proxy of the shared tables: compares cells by the type of their
// value, so state flags, numbers and times sort as such and texts by the
// user's locale. Columns 4 and 5 sort by their state roles (257 online,
// 258 recording) rather than by their empty display text.
class TableViewSortProxy : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit TableViewSortProxy(QObject *parent = nullptr);

    // The role a column sorts by.
    static int sortRole(int column);
    // True when left sorts before right: false when either is invalid;
    // date-times as times; bool (false first), signed and unsigned integers
    // and doubles as numbers of the left value's type; anything else as text
    // by locale collation, never as a number.
    static bool valueLessThan(const QVariant &left, const QVariant &right);

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
};
