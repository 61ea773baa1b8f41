#include "playback/ktpbdownloadfilemodel.h"

#include "core/languagetable.h"
#include "widgets/tables/downloadfiletable.h"

namespace {

const QString NoPath = QStringLiteral("null");

bool sameTime(const DevTime &a, const DevTime &b)
{
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour
           && a.minute == b.minute && a.second == b.second;
}

bool sameFile(const RecordSpan &a, const RecordSpan &b)
{
    return a.fileIndex == b.fileIndex && sameTime(a.record.begin, b.record.begin)
           && sameTime(a.record.end, b.record.end);
}

double megabytes(const RecordSpan &span)
{
    return double(quint32(span.record.size)) / 1048576.0;
}

} // namespace

KTPBDownloadFileModel::KTPBDownloadFileModel()
{
    for (int id : {107, 267, 77, 248, 268, 1115})
        m_headers << LanguageTable::text(id);
}

KTPBDownloadFileModel::~KTPBDownloadFileModel()
{
    clearMarks();
}

void KTPBDownloadFileModel::setSpanList(const QList<RecordSpan *> &spans, SpanSource liveSpans)
{
    beginResetModel();
    m_origins.clear();
    m_spans.clear();
    m_filePaths.clear();
    for (RecordSpan *span : spans) {
        if (span == nullptr)
            continue;
        m_origins << span;
        m_spans << *span;
        m_filePaths << NoPath;
    }
    m_liveSpans = std::move(liveSpans);
    endResetModel();
}

int KTPBDownloadFileModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_spans.size();
}

int KTPBDownloadFileModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_headers.size();
}

Qt::ItemFlags KTPBDownloadFileModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.column() == 0)
        return Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

QVariant KTPBDownloadFileModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_headers.size())
        return m_headers.at(section);
    return QVariant();
}

QModelIndex KTPBDownloadFileModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || !hasRow(row) || column < 0 || column >= m_headers.size())
        return QModelIndex();
    return createIndex(row, column);
}

QVariant KTPBDownloadFileModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !hasRow(index.row()))
        return QVariant();
    const RecordSpan &span = m_spans.at(index.row());
    switch (index.column()) {
    case 0:
        if (role == CheckRole)
            return m_checkedRows.contains(index.row());
        break;
    case 1:
        if (role == Qt::DisplayRole)
            return timeText(span.record.begin);
        break;
    case 2:
        if (role == Qt::DisplayRole)
            return timeText(span.record.end);
        break;
    case 3:
        if (role == Qt::DisplayRole)
            return sizeText(quint32(span.record.size));
        break;
    case 4:
        if (role == Qt::DisplayRole) {
            switch (span.downloadState) {
            case NotSelected: return LanguageTable::text(835);
            case Waiting: return LanguageTable::text(836);
            case Downloading: return QVariant();
            case Failed: return failedText(span.downloadPercent);
            default: return LanguageTable::text(838);
            }
        }
        if (role == ProgressRole && span.downloadState == Downloading && span.downloadPercent > 0)
            return span.downloadPercent;
        break;
    case 5:
        if (role == FilePathRole && m_filePaths.value(index.row(), NoPath) != NoPath)
            return m_filePaths.at(index.row());
        break;
    default:
        break;
    }
    return QVariant();
}

bool KTPBDownloadFileModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != CheckRole || !index.isValid() || !hasRow(index.row()))
        return KtTableModel::setData(index, value, role);
    const int row = index.row();
    if (value.toInt() == Qt::Checked) {
        m_checkedRows << row;
        m_spans[row].downloadState = Waiting;
    } else {
        m_checkedRows.removeOne(row);
        m_spans[row].downloadState = NotSelected;
    }
    writeBack(row);
    beginResetModel();
    endResetModel();
    int header = 1;
    if (m_checkedRows.isEmpty())
        header = 0;
    else if (m_checkedRows.size() == m_spans.size())
        header = 2;
    emit checkStateToHeaderView(header);
    return true;
}

void KTPBDownloadFileModel::headerViewStateToTable(int state)
{
    const bool all = state == Qt::Checked;
    m_checkedRows.clear();
    double sum = 0;
    for (int row = 0; row < m_spans.size(); ++row) {
        m_spans[row].downloadState = all ? Waiting : NotSelected;
        writeBack(row);
        if (all) {
            m_checkedRows << row;
            sum += megabytes(m_spans.at(row));
        }
    }
    emit updateSelectFileSizeReq(sum);
    beginResetModel();
    endResetModel();
}

QList<int> KTPBDownloadFileModel::fileList() const
{
    return m_checkedRows;
}

bool KTPBDownloadFileModel::countRowsToDownload(int &waiting) const
{
    int done = 0;
    for (int row : m_checkedRows) {
        if (!hasRow(row))
            continue;
        if (m_spans.at(row).downloadState == Done)
            ++done;
        else if (m_spans.at(row).downloadState == Waiting)
            ++waiting;
    }
    return done == m_checkedRows.size();
}

int KTPBDownloadFileModel::failedCheckedRows() const
{
    int failed = 0;
    for (int row : m_checkedRows) {
        if (hasRow(row) && m_spans.at(row).downloadState == Failed)
            ++failed;
    }
    return failed;
}

void KTPBDownloadFileModel::retryFailedRows()
{
    bool changed = false;
    for (int row : qAsConst(m_checkedRows)) {
        if (!hasRow(row) || m_spans.at(row).downloadState != Failed)
            continue;
        m_spans[row].downloadState = Waiting;
        m_spans[row].downloadPercent = 0;
        writeBack(row);
        changed = true;
    }
    if (changed) {
        beginResetModel();
        endResetModel();
    }
}

void KTPBDownloadFileModel::setRowState(int row, int percent, int state)
{
    if (hasRow(row)) {
        m_spans[row].downloadState = state;
        m_spans[row].downloadPercent = percent;
        writeBack(row);
    }
    beginResetModel();
    endResetModel();
}

void KTPBDownloadFileModel::setRowFilePath(int row, const QString &path)
{
    if (row >= 0 && row < m_filePaths.size())
        m_filePaths[row] = path;
}

const RecordSpan *KTPBDownloadFileModel::span(int row) const
{
    return hasRow(row) ? &m_spans.at(row) : nullptr;
}

double KTPBDownloadFileModel::checkedSizeMB() const
{
    double sum = 0;
    for (int row : m_checkedRows) {
        if (hasRow(row))
            sum += megabytes(m_spans.at(row));
    }
    return sum;
}

QString KTPBDownloadFileModel::timeText(const DevTime &time)
{
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", time.year, time.month, time.day, time.hour,
                             time.minute, time.second);
}

QString KTPBDownloadFileModel::sizeText(quint32 bytes)
{
    return DownloadFileTable::fileSizeText(bytes);
}

QString KTPBDownloadFileModel::failedText(int percent)
{
    return LanguageTable::text(2084).arg(qBound(0, percent, 100));
}

void KTPBDownloadFileModel::writeBack(int row)
{
    if (!m_liveSpans || !hasRow(row))
        return;
    RecordSpan *origin = m_origins.at(row);
    if (!m_liveSpans().contains(origin) || !sameFile(*origin, m_spans.at(row)))
        return;
    origin->downloadState = m_spans.at(row).downloadState;
    origin->downloadPercent = m_spans.at(row).downloadPercent;
}

void KTPBDownloadFileModel::clearMarks()
{
    for (RecordSpan &span : m_spans) {
        span.downloadState = NotSelected;
        span.downloadPercent = 0;
    }
    for (int row = 0; row < m_spans.size(); ++row)
        writeBack(row);
}
