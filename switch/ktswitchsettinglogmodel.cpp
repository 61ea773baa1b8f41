/*
 * Serves a switch's log entries to a table view as read-only, centred text. setLogList replaces
 * the whole list inside a model reset, and data and headerData then answer from it by row and
 * column. The header texts fix the number of columns, so their order has to match the cases in
 * data.
 */
#include "switch/ktswitchsettinglogmodel.h"

KTSwitchSettingLogModel::KTSwitchSettingLogModel(QObject *parent)
    : QAbstractTableModel(parent)
    , m_headers({QStringLiteral("index"), QStringLiteral("Operating time"), QStringLiteral("Main type"),
                 QStringLiteral("Sub type"), QStringLiteral("Port"), QStringLiteral("ip")})
{
}

void KTSwitchSettingLogModel::setLogList(const QList<SwitchLogRecord> &records)
{
    beginResetModel();
    m_records = records;
    endResetModel();
}

int KTSwitchSettingLogModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no rows under them.
    return parent.isValid() ? 0 : m_records.size();
}

int KTSwitchSettingLogModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_headers.size();
}

QVariant KTSwitchSettingLogModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_headers.size())
        return QVariant();
    return m_headers.at(section);
}

QVariant KTSwitchSettingLogModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_records.size() || index.column() >= m_headers.size())
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return QVariant();

    const SwitchLogRecord &record = m_records.at(index.row());
    switch (index.column()) {
    case 0:
        return index.row() + 1;
    case 1:
        // Both texts go in with one arg call, so a percent sign in the switch's date is not taken
        // for a place marker.
        return QStringLiteral("%1 %2").arg(record.startDate, record.startTime);
    case 2:
        return record.mainType;
    case 3:
        return record.subType;
    case 4:
        // Port 3 reads "Eth3"; -1 gives an empty cell.
        return record.port == -1 ? QVariant() : QVariant(QStringLiteral("Eth%1").arg(record.port));
    case 5:
        return record.ip;
    }
    return QVariant();
}
