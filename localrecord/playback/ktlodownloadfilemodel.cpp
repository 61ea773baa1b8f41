/*
 * Keeps the ticks of a table of recordings and derives the cell values, the header's tick state
 * and the size sum from them. The order of ticking lives in m_ticked and the progress of each row
 * in its record's exportState, so a tick or untick has to change both. Ticks come in through
 * setData for one row or headerViewStateToTable for the whole table, and both end in a model reset
 * that makes views read again through data. Copying takes its work from rowsToCopy and reports
 * back with setRowTarget and setRowState.
 */
#include "localrecord/playback/ktlodownloadfilemodel.h"

#include "core/languagetable.h"
#include "localrecord/recording/ktlocalrecordfileinfo.h"
#include "widgets/tables/downloadfiletable.h"

#include <QFile>

namespace lodownload {

// Stands for "no copy yet" in m_targets; data compares with it, so such a row returns no path in
// column 5.
const QString NoTarget = QStringLiteral("null");
const QString TimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// Rows of the record index carry the times the recorder wrote the file;
// rows of the alarm and manual tables carry only the times of the video.
QString timeText(const QDateTime &written, const QDateTime &recorded)
{
    return (written.isValid() ? written : recorded).toString(TimeFormat);
}

} // namespace lodownload

KTLoDownloadFileModel::KTLoDownloadFileModel(QObject *parent)
    : KtTableModel(parent)
{
    // The order of these ids is the column order that data switches on, and their number sets
    // columnCount: six ids, columns 0 to 5.
    for (int id : {107, 267, 77, 248, 268, 1115})
        m_headers << LanguageTable::text(id);
}

KTLoDownloadFileModel::~KTLoDownloadFileModel()
{
    // A QPointer turns null when its record is destroyed elsewhere, so only records still alive
    // are written to.
    for (const QPointer<KTLocalRecordFileInfo> &row : qAsConst(m_rows)) {
        if (row != nullptr)
            row->exportState = NotTicked;
    }
}

void KTLoDownloadFileModel::setRows(const QList<KTLocalRecordFileInfo *> &rows)
{
    beginResetModel();
    m_rows.clear();
    m_targets.clear();
    m_ticked.clear();
    for (KTLocalRecordFileInfo *row : rows) {
        // Dropped entries shift the numbering: a list of A, null, B becomes rows 0 and 1. m_rows
        // and m_targets grow together so one row number fits both.
        if (row == nullptr)
            continue;
        row->exportState = NotTicked;
        m_rows << row;
        m_targets << lodownload::NoTarget;
    }
    endResetModel();
}

void KTLoDownloadFileModel::setRowTarget(int row, const QString &path)
{
    // Only stores the path; no signal goes out here, unlike setRowState, which resets the model.
    if (row >= 0 && row < m_targets.size())
        m_targets[row] = path;
}

void KTLoDownloadFileModel::setRowState(int row, int state)
{
    // The row stays in m_ticked whatever the state, which is how allCopied can still count it
    // after the copy.
    if (KTLocalRecordFileInfo *info = record(row))
        info->exportState = state;
    reset();
}

QList<int> KTLoDownloadFileModel::selectedRows() const
{
    return m_ticked;
}

bool KTLoDownloadFileModel::allCopied() const
{
    int copied = 0;
    for (int row : m_ticked) {
        const KTLocalRecordFileInfo *info = record(row);
        if (info != nullptr && info->exportState == Copied)
            ++copied;
    }
    // With nothing ticked this is 0 == 0 and so true; a ticked row whose record is gone is never
    // counted and keeps it false.
    return copied == m_ticked.size();
}

KTLocalRecordFileInfo *KTLoDownloadFileModel::record(int row) const
{
    return hasRow(row) ? m_rows.at(row).data() : nullptr;
}

QList<int> KTLoDownloadFileModel::rowsToCopy() const
{
    QList<int> rows;
    for (int row : m_ticked) {
        const KTLocalRecordFileInfo *info = record(row);
        // Copied rows drop out: ticks 4, 1, 7 with row 1 already copied give 4, 7.
        if (info != nullptr && info->exportState == Ticked)
            rows << row;
    }
    return rows;
}

double KTLoDownloadFileModel::selectedSizeMB() const
{
    double sum = 0;
    for (int row : m_ticked) {
        const KTLocalRecordFileInfo *info = record(row);
        double size = 0;
        if (info != nullptr && fileSizeMB(info->filePath, &size))
            sum += size;
    }
    return sum;
}

bool KTLoDownloadFileModel::fileSizeMB(const QString &path, double *sizeMB)
{
    // Opening the file proves it can be read, which its size alone would not. On failure *sizeMB
    // is left untouched; 5242880 bytes give 5.0.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *sizeMB = double(file.size()) / 1048576.0;
    return true;
}

int KTLoDownloadFileModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

int KTLoDownloadFileModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_headers.size();
}

Qt::ItemFlags KTLoDownloadFileModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.column() == 0)
        return Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

QVariant KTLoDownloadFileModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_headers.size())
        return m_headers.at(section);
    return QVariant();
}

QVariant KTLoDownloadFileModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const KTLocalRecordFileInfo *info = record(index.row());
    if (info == nullptr)
        return QVariant();
    switch (index.column()) {
    case 0:
        // Answered as a bool under the model's own role, while setData expects a Qt::CheckState
        // value for the same role.
        if (role == CheckRole)
            return m_ticked.contains(index.row());
        break;
    case 1:
        if (role == Qt::DisplayRole)
            return lodownload::timeText(info->SaveStartTime, info->StartTime);
        break;
    case 2:
        if (role == Qt::DisplayRole)
            return lodownload::timeText(info->SaveTime, info->EndTime);
        break;
    case 3:
        if (role == Qt::DisplayRole) {
            QFile file(info->filePath);
            if (!file.open(QIODevice::ReadOnly))
                return 1;
            return DownloadFileTable::fileSizeText(file.size());
        }
        break;
    case 4:
        if (role == Qt::DisplayRole) {
            switch (info->exportState) {
            case NotTicked: return LanguageTable::text(835);
            case Ticked: return LanguageTable::text(836);
            default: return LanguageTable::text(838);
            }
        }
        break;
    case 5:
        if (role == TargetRole && m_targets.value(index.row(), lodownload::NoTarget) != lodownload::NoTarget)
            return m_targets.at(index.row());
        break;
    default:
        break;
    }
    return QVariant();
}

bool KTLoDownloadFileModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != CheckRole || !index.isValid() || !hasRow(index.row()))
        return KtTableModel::setData(index, value, role);
    const int row = index.row();
    KTLocalRecordFileInfo *info = record(row);
    // Qt::Checked is 2, so a plain true, which converts to 1, would untick the row.
    if (value.toInt() == Qt::Checked) {
        // A second tick of a ticked row would copy it twice.
        if (!m_ticked.contains(row))
            m_ticked << row;
        if (info != nullptr)
            info->exportState = Ticked;
    } else {
        m_ticked.removeOne(row);
        if (info != nullptr)
            info->exportState = NotTicked;
    }
    reset();
    emit checkStateToHeaderView(headerState());
    return true;
}

int KTLoDownloadFileModel::headerState() const
{
    // The results equal Qt::CheckState values: of 5 rows, 0 ticked give 0, 3 give 1 and 5 give 2.
    // Testing for empty first makes a table without rows report 0.
    if (m_ticked.isEmpty())
        return 0;
    return m_ticked.size() == m_rows.size() ? 2 : 1;
}

void KTLoDownloadFileModel::headerViewStateToTable(int state)
{
    const bool all = state == Qt::Checked;
    m_ticked.clear();
    double sum = 0;
    bool skipped = false;
    for (int row = 0; row < m_rows.size(); ++row) {
        KTLocalRecordFileInfo *info = record(row);
        if (info == nullptr)
            continue;
        // Earlier states are wiped, Copied included, so a copied row ticked again here is listed
        // by rowsToCopy once more.
        info->exportState = NotTicked;
        if (!all)
            continue;
        // A file that cannot be read (removed, no right) cannot be copied:
        // it stays unticked and the rest are ticked.
        double size = 0;
        if (!fileSizeMB(info->filePath, &size)) {
            skipped = true;
            continue;
        }
        info->exportState = Ticked;
        sum += size;
        m_ticked << row;
    }
    emit updateSelectFileSizeReq(sum);
    reset();
    // The header is corrected only when a file was left out: 4 rows with one unreadable give state
    // 1.
    if (skipped)
        emit checkStateToHeaderView(headerState());
}

void KTLoDownloadFileModel::reset()
{
    // Nothing changes between the two calls; the pair only makes attached views discard what they
    // hold and ask again. m_rows and m_ticked stay as they are.
    beginResetModel();
    endResetModel();
}
