#include "ai/library/ktfacemodelconfiguration.h"

#include "core/languagetable.h"

KTFaceModelConfiguration::KTFaceModelConfiguration(QObject *parent)
    : QAbstractTableModel(parent)
{
    m_header << LanguageTable::text(1530) << LanguageTable::text(1503) << LanguageTable::text(1531)
             << LanguageTable::text(1532);
}

KTFaceModelConfiguration::~KTFaceModelConfiguration()
{
    qDeleteAll(m_rows);
}

QModelIndex KTFaceModelConfiguration::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || row >= m_rows.size() || column < 0 || column >= m_header.size())
        return QModelIndex();
    return createIndex(row, column, m_rows.at(row));
}

int KTFaceModelConfiguration::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

int KTFaceModelConfiguration::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_header.size();
}

QVariant KTFaceModelConfiguration::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    const FaceModelConfigRow *row = m_rows.at(index.row());
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case 0:
            return row->channel;
        case 1:
            return row->face_recognition;
        case 2:
            return row->face_detection;
        default:
            return QVariant();
        }
    }
    if (role == EnableRole && index.column() == 3)
        return row->enable_face_recognition;
    return QVariant();
}

bool KTFaceModelConfiguration::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= m_rows.size() || role != EnableRole)
        return false;
    m_rows.at(index.row())->enable_face_recognition = value.toBool();
    emit dataChanged(index, index, {role});
    return true;
}

QVariant KTFaceModelConfiguration::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QVariant();
    if (role == Qt::DisplayRole)
        return section >= 0 && section < m_header.size() ? m_header.at(section) : QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return QVariant();
}

void KTFaceModelConfiguration::setRows(const QList<FaceModelConfigRow *> &rows)
{
    // The caller may hand back records this model holds already: free only
    // those that leave.
    beginResetModel();
    for (FaceModelConfigRow *old : qAsConst(m_rows)) {
        if (!rows.contains(old))
            delete old;
    }
    m_rows = rows;
    endResetModel();
}
