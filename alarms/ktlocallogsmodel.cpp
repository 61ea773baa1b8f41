/*
 * Holds a whole log result and exposes one page of it as a table whose columns depend on the kind
 * of search. A new result goes through setRows and then showPage, because setRows leaves the page
 * empty. The full list owns the records, while the page list borrows pointers from it.
 */
#include "alarms/ktlocallogsmodel.h"

#include "core/languagetable.h"
#include "services/ktlogrecords.h"

KTLocalLogsModel::KTLocalLogsModel(QObject *parent)
    : QAbstractTableModel(parent)
{
    applyLayout();
}

KTLocalLogsModel::~KTLocalLogsModel()
{
    qDeleteAll(m_allRows);
}

void KTLocalLogsModel::setMode(int mainType, bool local)
{
    // A device search leaves the stored main type alone, so mainType() still tells the last local
    // one.
    if (local)
        m_mainType = mainType;
    m_local = local;
    applyLayout();
}

void KTLocalLogsModel::applyLayout()
{
    // texts and m_fields run in parallel, one entry per column: the first gives the header, the
    // second what data() returns. A column must be added to both.
    QList<int> texts;
    if (!m_local) {
        texts = {157, 491, 490, 492, 493, 494};
        m_fields = {Field::Number, Field::Device, Field::Channel, Field::Type, Field::Time, Field::Content};
    } else if (m_mainType == LogKindSystem) {
        texts = {157, 492, 493, 494};
        m_fields = {Field::Number, Field::Type, Field::Time, Field::Content};
    } else {
        texts = {157, 489, 490, 492, 493, 494};
        m_fields = {Field::Number, Field::Group, Field::Channel, Field::Type, Field::Time, Field::Content};
    }
    m_headers.clear();
    for (int id : texts)
        m_headers.append(LanguageTable::text(id));
}

void KTLocalLogsModel::setRows(const QList<KTLogBaseClass *> &rows)
{
    beginResetModel();
    // The page list goes first, as it points to the records about to be deleted. The new list must
    // not contain any of the old records.
    m_pageRows.clear();
    qDeleteAll(m_allRows);
    m_allRows = rows;
    endResetModel();
}

void KTLocalLogsModel::showPage(int page)
{
    beginResetModel();
    m_pageRows.clear();
    const int total = m_allRows.size();
    if (page >= 1 && total > 0) {
        // With 61 records and 30 per page, page 3 starts at 60 and holds one row; page 4 would
        // start at 90 and stays empty.
        const int first = (page - 1) * m_rowsPerPage;
        for (int i = first; i < total && i < first + m_rowsPerPage; ++i)
            m_pageRows.append(m_allRows.at(i));
    }
    endResetModel();
}

KTLogBaseClass *KTLocalLogsModel::rowAt(int index) const
{
    return index >= 0 && index < m_allRows.size() ? m_allRows.at(index) : nullptr;
}

int KTLocalLogsModel::pageCountFor(int total, int rowsPerPage)
{
    if (total <= 0 || rowsPerPage <= 0)
        return 1;
    // Rounds up: 60 rows at 30 per page give 89 / 30 = 2 pages, 61 rows give 90 / 30 = 3.
    return (total + rowsPerPage - 1) / rowsPerPage;
}

QModelIndex KTLocalLogsModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || row >= m_pageRows.size() || column < 0 || column >= m_headers.size())
        return QModelIndex();
    // The index carries the record's pointer, which is valid until the next setRows.
    return createIndex(row, column, m_pageRows.at(row));
}

int KTLocalLogsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_pageRows.size();
}

int KTLocalLogsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_headers.size();
}

QVariant KTLocalLogsModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_pageRows.size()
        || index.column() >= m_fields.size())
        return QVariant();
    const KTLogBaseClass *record = m_pageRows.at(index.row());
    switch (m_fields.at(index.column())) {
    case Field::Number:
        // Counts within the page, so the first row of page 2 shows 1 and not 31.
        return index.row() + 1;
    case Field::Group:
        return record->groupName;
    case Field::Device:
        return record->deviceName;
    case Field::Channel:
        return record->channelName;
    case Field::Type:
        return record->typeName;
    case Field::Time:
        return record->happenTime;
    case Field::Content:
        return record->description;
    }
    return QVariant();
}

QVariant KTLocalLogsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= m_headers.size())
        return QVariant();
    return m_headers.at(section);
}
