#pragma once

#include "playback/widget_playback_timectrl.h"
#include "widgets/tables/kttablemodel.h"

#include <QList>
#include <QStringList>

#include <functional>

// The table of the download-by-file dialog: one row per record file of a
// playback window (check box, start, end, size, state or progress, local path).
// The rows are copies of the timeline's spans: a device logout clears the
// timeline while the dialog is open, so the download marks are written back
// only to spans the timeline still holds.
class KTPBDownloadFileModel : public KtTableModel
{
    Q_OBJECT

public:
    enum Role {
        CheckRole = 1280,
        ProgressRole = 1281,
        FilePathRole = 1282,
    };
    enum DownloadState {
        NotSelected = 0,
        Waiting = 1,
        Downloading = 2,
        Done = 3,
        // The download broke off; the row keeps the percent it reached.
        Failed = 4,
    };

    // The timeline's current spans of the window; empty once it holds none.
    using SpanSource = std::function<QList<RecordSpan *>()>;

    KTPBDownloadFileModel();
    ~KTPBDownloadFileModel() override;

    // Takes copies of the spans; marks go back to those liveSpans still lists.
    void setSpanList(const QList<RecordSpan *> &spans, SpanSource liveSpans = SpanSource());

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // The checked rows in the order they were checked.
    QList<int> fileList() const;
    // Adds the waiting checked rows to waiting; true when every checked row is done.
    bool countRowsToDownload(int &waiting) const;
    // The checked rows whose download failed: how many, and waiting again
    // (a new press of Download).
    int failedCheckedRows() const;
    void retryFailedRows();
    void setRowState(int row, int percent, int state);
    void setRowFilePath(int row, const QString &path);

    // The row's copy of its span; null outside the table.
    const RecordSpan *span(int row) const;
    // MB of the checked rows.
    double checkedSizeMB() const;

    // "%04d-%02d-%02d %02d:%02d:%02d"
    static QString timeText(const DevTime &time);
    // "%0.2fM" of bytes / 1048576
    static QString sizeText(quint32 bytes);
    // "Failed (4%)"
    static QString failedText(int percent);

public slots:
    void headerViewStateToTable(int state);

signals:
    void checkStateToHeaderView(int state);
    void updateSelectFileSizeReq(double sizeMB);

private:
    bool hasRow(int row) const { return row >= 0 && row < m_spans.size(); }
    // Copies the row's marks to its timeline span when that span still exists.
    void writeBack(int row);
    void clearMarks();

    QList<int> m_checkedRows;
    QStringList m_headers;
    QList<RecordSpan> m_spans;
    QList<RecordSpan *> m_origins;
    SpanSource m_liveSpans;
    QStringList m_filePaths;
};
