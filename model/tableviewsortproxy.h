#pragma once

#include <QCollator>
#include <QSortFilterProxyModel>

class QVariant;

// The sort proxy of the shared tables: compares cells by the type of their
// value, so state flags, numbers and times sort as such and texts by the
// user's locale. Columns 4 and 5 sort by their state roles (257 online,
// 258 recording) rather than by their empty display text. A table that
// shows channel names may name that column: it sorts by the locale with
// digit runs as numbers (CH2 before CH10, "Gate 9" before "Gate 10"), every
// other column as above.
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

    // The column of channel names, sorted with numbers as numbers; -1 (the
    // default) for none.
    void setChannelNameColumn(int column);
    int channelNameColumn() const { return m_channelNameColumn; }

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    int m_channelNameColumn = -1;
    QCollator m_numericCollator;
};
