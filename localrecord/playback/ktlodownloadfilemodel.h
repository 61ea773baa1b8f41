#pragma once

#include "widgets/tables/kttablemodel.h"

#include <QList>
#include <QPointer>
#include <QStringList>

class KTLocalRecordFileInfo;

// The table of the local export dialog: one row per record file of a pane
// (check box with row number, start, end, size, copy state, path of the copy).
// The rows are the pane's records, not owned; the model marks their
// exportState while it lives and clears the marks when it goes.
class KTLoDownloadFileModel : public KtTableModel
{
    Q_OBJECT

public:
    enum Role {
        CheckRole = 1280,
        TargetRole = 1282,
    };
    enum ExportState {
        NotTicked = 0,
        Ticked = 1,
        Copied = 3,
    };

    explicit KTLoDownloadFileModel(QObject *parent = nullptr);
    ~KTLoDownloadFileModel() override;

    void setRows(const QList<KTLocalRecordFileInfo *> &rows);
    void setRowTarget(int row, const QString &path);
    void setRowState(int row, int state);
    // The ticked rows in the order they were ticked.
    QList<int> selectedRows() const;
    // Every ticked row has its copy.
    bool allCopied() const;
    // The row's record; null outside the table or once the record is gone.
    KTLocalRecordFileInfo *record(int row) const;
    // 0 no row ticked, 2 every row, 1 some.
    int headerState() const;
    // The ticked rows whose copy is still to be made.
    QList<int> rowsToCopy() const;
    // MiB of the ticked rows' files; files that cannot be opened count 0.
    double selectedSizeMB() const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // Size of a record file in MiB; false when it cannot be opened for reading.
    static bool fileSizeMB(const QString &path, double *sizeMB);

public slots:
    void headerViewStateToTable(int state);

signals:
    void checkStateToHeaderView(int state);
    void updateSelectFileSizeReq(double sizeMB);

private:
    bool hasRow(int row) const { return row >= 0 && row < m_rows.size(); }
    void reset();

    QList<int> m_ticked;
    QStringList m_headers;
    QList<QPointer<KTLocalRecordFileInfo>> m_rows;
    QStringList m_targets;
};
