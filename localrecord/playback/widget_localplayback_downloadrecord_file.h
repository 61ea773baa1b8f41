#pragma once

#include "widgets/dialogs/widget_dialogbase.h"
#include "widgets/tables/downloadfiletable.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class KTLoDownloadFileDelegate;
class KTLoDownloadFileModel;
class KTLocalRecordFileInfo;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class ktChannelData;
class ktDiskWorkThreadWrap;

// The export dialog of a local playback pane: the pane's record files in a
// table; the ticked ones are copied, in the order they were ticked, into a
// folder of the user's choice on the dialog's own worker thread, each row
// marked and linked to its copy when it is done. A copy keeps its source's
// name; it appears only once complete, so a stopped or failed copy leaves no
// partial file behind. Stop and closing end a running copy at its next chunk.
class widget_localplayback_downloadrecord_file : public Widget_DialogBase
{
    Q_OBJECT

public:
    // Called on the worker thread after each chunk written, with the bytes
    // written so far and the run's stop flag.
    using ChunkHook = std::function<void(qint64 written, const std::atomic_bool &stop)>;
    enum CopyResult {
        CopyDone,
        CopyFailed,
        CopyStopped,
    };

    explicit widget_localplayback_downloadrecord_file(QWidget *parent = nullptr);
    ~widget_localplayback_downloadrecord_file() override;

    // The pane's channel (for the title) and its records (not owned; they
    // must outlive the dialog).
    void setFiles(ktChannelData *channel, const QList<KTLocalRecordFileInfo *> &files);
    void updateFreeSpace();
    void setTargetDir(const QString &folder);
    QString targetDir() const { return m_targetDir; }

    KTLoDownloadFileModel *model() const { return m_model; }
    KTLoDownloadFileDelegate *delegate() const { return m_delegate; }
    QTableView *tableView() const { return m_form.table; }
    QCheckBox *headerCheckBox() const { return m_form.headerBox; }
    QLabel *titleLabel() const { return m_form.title; }
    QLabel *selectSizeLabel() const { return m_form.selectSize; }
    QLabel *freeLabel() const { return m_form.freeText; }
    QLabel *freeSizeLabel() const { return m_form.freeSize; }
    QLineEdit *folderEdit() const { return m_form.folderEdit; }
    QPushButton *downloadButton() const { return m_form.downloadButton; }
    QPushButton *stopButton() const { return m_form.stopButton; }
    QPushButton *folderButton() const { return m_form.folderButton; }
    ktDiskWorkThreadWrap *worker() const { return m_worker; }
    bool isCopying() const { return m_copying; }
    int currentRow() const { return m_currentRow; }
    quint64 freeMB() const { return m_freeMB; }
    double selectedMB() const { return m_selectedMB; }
    QString lastTarget() const { return m_lastTarget; }

    // Bytes per read and write of a copy (1 MiB unless set); the hook, when
    // set, runs after each of them.
    void setCopyChunkBytes(qint64 bytes) { m_chunkBytes = bytes > 0 ? bytes : 1; }
    void setChunkHook(ChunkHook hook) { m_chunkHook = std::move(hook); }

    // The copy's name in the target folder: the source's own file name.
    static QString exportFileName(const QString &sourcePath);
    // Copies source to target chunk by chunk, checking stop before each; the
    // target appears (replacing a file of that name) only when the copy is
    // complete. A target that is the source itself is already done.
    static CopyResult copyRecordFile(const QString &source, const QString &target, const std::atomic_bool &stop,
                                     qint64 chunkBytes, const ChunkHook &hook = ChunkHook());

public slots:
    void downloadFile();
    void stopDownload();
    void headerCheckBoxRsp();
    void tableItemChangedRsp(int state);
    void updateSelectFileSizeRes(double sizeMB);
    void selectCustomDirectory();
    void DownloadRecordRes();

signals:
    void headerViewStateChange(int state);
    void DownloadRecordFinished();

private:
    struct ExportRun;

    static void runExport(const std::shared_ptr<ExportRun> &run);
    void rowCopied(const std::shared_ptr<ExportRun> &run, int row, const QString &target);
    void exportEnded(const std::shared_ptr<ExportRun> &run);
    // Forgets the running export: counters back to 0, not copying.
    void endRun();
    void showSelectedSize();
    // The rows the running export may still copy: ticked and not copied.
    void updateWantedRows();

    int m_currentRow = 0;
    int m_copied = 0;
    int m_total = 0;
    quint64 m_freeMB = 0;
    double m_selectedMB = 0;
    bool m_copying = false;
    QString m_lastTarget;
    QString m_targetDir;
    QPointer<ktChannelData> m_channel;
    QList<KTLocalRecordFileInfo *> m_files;
    qint64 m_chunkBytes = 1048576;
    ChunkHook m_chunkHook;
    // The running export; the last one started stays known until the dialog goes.
    std::shared_ptr<ExportRun> m_run;
    std::shared_ptr<ExportRun> m_lastRun;

    DownloadFileTable::Form m_form;
    KTLoDownloadFileModel *m_model = nullptr;
    KTLoDownloadFileDelegate *m_delegate = nullptr;
    ktDiskWorkThreadWrap *m_worker = nullptr;
};
