/*
 * Holds the clock-in records of a search as table rows that the model creates and deletes itself.
 * setRecords turns the device's JSON into rows, keeping only faces whose name it was given and
 * converting device seconds to wall time. Check marks live both in each row and in m_checkedRows,
 * which keeps the order of checking for the export, so code that changes one must change the
 * other. Single checks arrive through setData and are reported to the header; the header's own box
 * arrives through oncheckstatechange.
 */
#include "ai/attendance/ktattendancedatamodel.h"

#include "core/languagetable.h"

namespace {

const QString ktAttendanceRecordTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

} // namespace

KTAttendanceDataModel::KTAttendanceDataModel(QObject *parent)
    : QAbstractTableModel(parent)
{
    // The order must follow the Column enum; the column count is the length of this list.
    m_headers << tr(" ") << LanguageTable::text(157) << LanguageTable::text(761) << LanguageTable::text(1833)
              << LanguageTable::text(1834) << tr("Replay");
}

KTAttendanceDataModel::~KTAttendanceDataModel()
{
    beginResetModel();
    deleteRows();
    endResetModel();
}

QDateTime KTAttendanceDataModel::wallTimeOfSeconds(qint64 seconds)
{
    // The device counts its own wall clock as if it were UTC.
    const QDateTime utc = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
    // Built from the UTC digits without a conversion: 3600 seconds becomes 01:00:00 local time in
    // whatever zone the PC is set to.
    return QDateTime(utc.date(), utc.time());
}

int KTAttendanceDataModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

int KTAttendanceDataModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_headers.size();
}

Qt::ItemFlags KTAttendanceDataModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.column() == CheckColumn)
        return Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

QVariant KTAttendanceDataModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_headers.size())
        return m_headers.at(section);
    return QVariant();
}

KTAttendanceRecordObj *KTAttendanceDataModel::rowAt(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row) : nullptr;
}

QVariant KTAttendanceDataModel::data(const QModelIndex &index, int role) const
{
    const KTAttendanceRecordObj *record = index.isValid() ? rowAt(index.row()) : nullptr;
    if (record == nullptr)
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignHCenter | Qt::AlignVCenter);
    if (role == Qt::CheckStateRole)
        return index.column() == CheckColumn ? QVariant(record->checkState) : QVariant();
    if (role != Qt::DisplayRole)
        return QVariant();
    switch (index.column()) {
    case NumberColumn:
        // The number is the row's position, not part of the record: row 0 shows 1.
        return index.row() + 1;
    case NameColumn:
        return record->name;
    case StartColumn:
        return record->start.toString(ktAttendanceRecordTimeFormat);
    case EndColumn:
        return record->end.toString(ktAttendanceRecordTimeFormat);
    default:
        return QVariant();
    }
}

bool KTAttendanceDataModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || !value.isValid() || !index.isValid())
        return false;
    KTAttendanceRecordObj *record = rowAt(index.row());
    if (record == nullptr)
        return false;
    // The row and m_checkedRows change together. The contains test keeps a row that is checked
    // twice from being listed, and so exported, twice.
    record->checkState = value.toInt();
    if (record->checkState == Qt::Checked) {
        if (!m_checkedRows.contains(record))
            m_checkedRows.append(record);
    } else if (record->checkState == Qt::Unchecked) {
        m_checkedRows.removeOne(record);
    }
    int checked = 0;
    for (const KTAttendanceRecordObj *row : qAsConst(m_rows))
        checked += row->checkState == Qt::Checked ? 1 : 0;
    emit dataChanged(index, index, {Qt::CheckStateRole});
    // Reports 0 for none, 1 for some and 2 for all checked: with three rows, two checked give 1
    // and three give 2.
    emit checkstatetoheadview(checked == 0 ? 0 : checked == m_rows.size() ? 2 : 1);
    return true;
}

void KTAttendanceDataModel::oncheckstatechange(int state)
{
    beginResetModel();
    // Rows already checked keep their place in m_checkedRows and the others follow in table order.
    // Nothing is signalled back, since the header is where the change came from.
    for (KTAttendanceRecordObj *row : qAsConst(m_rows)) {
        row->checkState = state;
        if (state == Qt::Checked && !m_checkedRows.contains(row))
            m_checkedRows.append(row);
    }
    if (state == Qt::Unchecked)
        m_checkedRows.clear();
    endResetModel();
}

// Must run inside a model reset. m_checkedRows points at the same objects, so it is emptied before
// they are deleted.
void KTAttendanceDataModel::deleteRows()
{
    m_checkedRows.clear();
    qDeleteAll(m_rows);
    m_rows.clear();
}

void KTAttendanceDataModel::clear()
{
    beginResetModel();
    deleteRows();
    endResetModel();
}

void KTAttendanceDataModel::setRecords(const QList<QJsonObject> &records, const QMap<int, QString> &names)
{
    beginResetModel();
    for (const QJsonObject &record : records) {
        const int faceId = record.value(QLatin1String("MatchedFaceId")).toInt();
        const auto name = names.constFind(faceId);
        // Drops records without a matched face and faces not in names. With names holding only
        // face 7, a record of face 9 is left out.
        if (faceId == 0 || name == names.constEnd())
            continue;
        auto *row = new KTAttendanceRecordObj;
        row->name = name.value();
        // JSON numbers are doubles; reading them as such and then as qint64 keeps seconds beyond
        // the 32-bit range.
        row->start = wallTimeOfSeconds(qint64(record.value(QLatin1String("StartTime")).toDouble()));
        row->end = wallTimeOfSeconds(qint64(record.value(QLatin1String("EndTime")).toDouble()));
        row->channel = record.value(QLatin1String("Chn")).toInt();
        m_rows.append(row);
    }
    endResetModel();
}
