/*
 * Lists the record files of one channel in a table and copies the ticked ones, chunk by chunk on a
 * worker thread, into a chosen folder. The GUI thread puts everything the worker needs into a
 * shared run object; afterwards the two threads meet only in its atomic stop flag and in the
 * fields behind its mutex. Results come back as queued calls on the dialog, which ignores the end
 * of a run that is no longer current. A finished run and a stopped one leave through the same
 * signal, whose slot frees the form and ends the worker thread.
 */
#include "localrecord/playback/widget_localplayback_downloadrecord_file.h"

#include "core/languagetable.h"
#include "localrecord/playback/ktlodownloadfiledelegate.h"
#include "localrecord/playback/ktlodownloadfilemodel.h"
#include "localrecord/recording/ktlocaldiskinfo.h"
#include "localrecord/recording/ktlocalrecordfileinfo.h"
#include "model/ktchanneldata.h"
#include "services/ktdiskworkthreadwrap.h"
#include "storage/devtime.h"
#include "storage/localconfig.h"
#include "widgets/dialogs/ktfiledialog.h"
#include "widgets/dialogs/model_msghelper.h"

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <QPushButton>
#include <QSaveFile>
#include <QSet>
#include <QTableView>

#include <vector>

namespace localexport {

// With the warning threshold, the debug line written after each copy attempt stays silent until a
// logging rule enables debug for this category.
Q_LOGGING_CATEGORY(lcLocalExport, "zelvo.localrecord.export", QtWarningMsg)

void showNotice(int id, NoticeKind kind)
{
    if (Model_MsgHelper *helper = Model_MsgHelper::instance())
        helper->showMessage(LanguageTable::text(id), kind);
}

} // namespace localexport

// One press of the download button: what the worker copies, taken when the
// run starts, and what the GUI thread may change while it runs.
struct widget_localplayback_downloadrecord_file::ExportRun
{
    // The row number travels with the path so that the result finds its way back to the table
    // without the worker touching the model.
    struct Item
    {
        int row;
        QString source;
    };
    // Filled before the run is posted and only read afterwards, so it needs no lock. Rows ticked
    // later are not added here and wait for the next run.
    std::vector<Item> items;
    QString targetDir;
    qint64 chunkBytes = 1048576;
    ChunkHook hook;
    // Atomic because the copy loop polls it before every chunk without taking the lock.
    std::atomic_bool stop{false};

    QMutex lock;
    // Guarded by lock: the rows still to be copied (the user may untick
    // rows while the run goes on) and the dialog results go to (null once
    // the dialog is going).
    QSet<int> wanted;
    widget_localplayback_downloadrecord_file *receiver = nullptr;
};

widget_localplayback_downloadrecord_file::widget_localplayback_downloadrecord_file(QWidget *parent)
    : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("widget_localplayback_downloadrecord_file"));
    resize(650, 630);
    setMinimumSize(645, 630);
    m_model = new KTLoDownloadFileModel;
    m_delegate = new KTLoDownloadFileDelegate;
    m_form.build(this, QStringLiteral("Download directory "), m_model, m_delegate);
    m_form.selectSize->setMinimumSize(125, 23);

    setTargetDir(LocalConfig::instance()->videoPath());

    // Listens to clicked, which Qt emits for the user's clicks but not for setCheckState, so
    // showing the rows' state in the box does not feed back into the rows.
    connect(m_form.headerBox, &QCheckBox::clicked, this, &widget_localplayback_downloadrecord_file::headerCheckBoxRsp);
    connect(m_form.stopButton, &QPushButton::clicked, this, &widget_localplayback_downloadrecord_file::stopDownload);
    connect(m_form.downloadButton, &QPushButton::clicked, this,
            &widget_localplayback_downloadrecord_file::downloadFile);
    connect(m_model, &KTLoDownloadFileModel::checkStateToHeaderView, this,
            &widget_localplayback_downloadrecord_file::tableItemChangedRsp);
    connect(this, &widget_localplayback_downloadrecord_file::headerViewStateChange, m_model,
            &KTLoDownloadFileModel::headerViewStateToTable);
    connect(m_model, &KTLoDownloadFileModel::updateSelectFileSizeReq, this,
            &widget_localplayback_downloadrecord_file::updateSelectFileSizeRes);
    connect(m_form.folderButton, &QPushButton::clicked, this,
            &widget_localplayback_downloadrecord_file::selectCustomDirectory);
    connect(this, &widget_localplayback_downloadrecord_file::DownloadRecordFinished, this,
            &widget_localplayback_downloadrecord_file::DownloadRecordRes);
}

// Stopping emits the finished signal, whose slot waits for the worker, so this happens while the
// form and model still exist. Clearing receiver under the lock then keeps a worker that is still
// running from posting; results already queued are discarded by Qt together with the dialog.
widget_localplayback_downloadrecord_file::~widget_localplayback_downloadrecord_file()
{
    if (m_copying)
        stopDownload();
    // A copy stuck past the worker's wait limit must not post to a dialog that is gone.
    if (m_lastRun != nullptr) {
        const QMutexLocker locker(&m_lastRun->lock);
        m_lastRun->stop = true;
        m_lastRun->receiver = nullptr;
    }
    // The view lets go of the model before the model is deleted.
    m_form.table->setModel(nullptr);
    delete m_model;
    delete m_delegate;
    setDownloadingDir(QString());
}

void widget_localplayback_downloadrecord_file::setFiles(ktChannelData *channel,
                                                        const QList<KTLocalRecordFileInfo *> &files)
{
    m_channel = channel;
    m_files = files;
    m_model->setRows(files);
    m_form.title->setText(channel != nullptr ? channel->name() : QString());
}

void widget_localplayback_downloadrecord_file::setTargetDir(const QString &folder)
{
    m_targetDir = folder;
    m_form.folderEdit->setText(folder);
    updateFreeSpace();
}

// The figure is kept as well as shown: downloadFile compares it with the selected size.
void widget_localplayback_downloadrecord_file::updateFreeSpace()
{
    m_freeMB = KTLocalDiskInfo::instance()->freeSpaceMB(m_targetDir);
    m_form.showFreeSpace(m_freeMB);
}

void widget_localplayback_downloadrecord_file::showSelectedSize()
{
    m_form.selectSize->setText(DownloadFileTable::selectedSizeText(m_selectedMB));
}

void widget_localplayback_downloadrecord_file::headerCheckBoxRsp()
{
    if (m_copying) {
        // The running copy took its rows; the box shows the rows again.
        DownloadFileTable::showHeaderState(m_form.headerBox, m_model->headerState());
        return;
    }
    // A click that lands on the partial state counts as ticking everything, so the model is sent
    // Checked instead of a state that fits no single row.
    if (m_form.headerBox->checkState() == Qt::PartiallyChecked)
        m_form.headerBox->setCheckState(Qt::Checked);
    emit headerViewStateChange(m_form.headerBox->checkState());
}

void widget_localplayback_downloadrecord_file::tableItemChangedRsp(int state)
{
    DownloadFileTable::showHeaderState(m_form.headerBox, state);
    m_selectedMB = m_model->selectedSizeMB();
    showSelectedSize();
    updateWantedRows();
}

void widget_localplayback_downloadrecord_file::updateSelectFileSizeRes(double sizeMB)
{
    m_selectedMB = sizeMB;
    showSelectedSize();
}

// Passes tick changes on to a running copy. With items for rows 0, 2 and 5, unticking 5 while 0 is
// being copied makes the worker skip 5, while 0 is still finished. The set is built before
// locking, so the worker waits for one assignment at most.
void widget_localplayback_downloadrecord_file::updateWantedRows()
{
    if (m_run == nullptr)
        return;
    const QList<int> rows = m_model->rowsToCopy();
    const QSet<int> wanted(rows.cbegin(), rows.cend());
    const QMutexLocker locker(&m_run->lock);
    m_run->wanted = wanted;
}

// May change the folder during a copy without moving it: the run holds its own targetDir. Without
// a selection the old folder stays.
void widget_localplayback_downloadrecord_file::selectCustomDirectory()
{
    KTFileDialog dialog;
    dialog.fileMode = QFileDialog::Directory;
    dialog.directory = m_targetDir;
    dialog.exec();
    if (!dialog.selectedFiles.isEmpty())
        setTargetDir(dialog.selectedFiles.first());
}

// The checks run from the selection to the disk, and the first that fails shows its notice and
// leaves the form as it was. Only after the last one does the form turn busy.
void widget_localplayback_downloadrecord_file::downloadFile()
{
    const QList<int> ticked = m_model->selectedRows();
    if (ticked.isEmpty()) {
        localexport::showNotice(994, NoticeKind::Failure);
        return;
    }
    if (m_model->allCopied()) {
        localexport::showNotice(995, NoticeKind::Information);
        return;
    }
    if (!QFileInfo(m_targetDir).isDir()) {
        localexport::showNotice(1168, NoticeKind::Failure);
        return;
    }
    // Measured again here because the disk may have filled since the folder was chosen.
    updateFreeSpace();
    if (!DownloadFileTable::enoughFreeSpace(m_freeMB, m_selectedMB)) {
        localexport::showNotice(1169, NoticeKind::Failure);
        return;
    }
    setDownloadingDir(m_targetDir);
    m_form.setBusy(true);

    // Shared ownership lets the run outlive the dialog's interest in it: the posted work and the
    // queued results each hold a reference.
    auto run = std::make_shared<ExportRun>();
    run->targetDir = m_targetDir;
    run->chunkBytes = m_chunkBytes;
    run->hook = m_chunkHook;
    run->receiver = this;
    // Paths are copied out of the model now. No lock is needed for wanted, as the worker does not
    // have the run yet.
    for (int row : m_model->rowsToCopy()) {
        run->items.push_back({row, m_model->record(row)->filePath});
        run->wanted.insert(row);
    }
    m_run = run;
    // m_run is cleared as soon as a run ends or is stopped; this second reference lets the
    // destructor still reach a worker that has not returned.
    m_lastRun = run;
    m_total = ticked.size();
    m_copied = 0;
    m_copying = true;

    // The worker object is made once and reused, but its thread is ended after each run and so has
    // to be started again.
    if (m_worker == nullptr)
        m_worker = new ktDiskWorkThreadWrap(this);
    if (!m_worker->isRunning())
        m_worker->startThread(0, threadCallback(), false);
    m_worker->postWork([run] { runExport(run); });
}

QString widget_localplayback_downloadrecord_file::exportFileName(const QString &sourcePath)
{
    return QFileInfo(sourcePath).fileName();
}

// Copies one file and leaves an existing target untouched unless the whole copy succeeds. With
// 1048576-byte chunks, a source of 2621440 bytes takes two full reads and one of 524288; the next
// read returns 0 and ends the loop. An empty source gives an empty target and counts as done.
widget_localplayback_downloadrecord_file::CopyResult
widget_localplayback_downloadrecord_file::copyRecordFile(const QString &source, const QString &target,
                                                         const std::atomic_bool &stop, qint64 chunkBytes,
                                                         const ChunkHook &hook)
{
    const QFileInfo sourceInfo(source);
    // The exists() test matters: canonicalFilePath is empty for a missing file, so two missing
    // paths would otherwise compare equal and pass as copied.
    const QFileInfo targetInfo(target);
    // Removing the target first would remove the source itself.
    if (targetInfo.exists() && sourceInfo.canonicalFilePath() == targetInfo.canonicalFilePath())
        return CopyDone;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return CopyFailed;
    // QSaveFile writes to a temporary file and puts it in the target's place on commit. With the
    // fallback off, open fails where no temporary file can be made, instead of writing over the
    // target directly.
    QSaveFile out(target);
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly))
        return CopyFailed;
    // The clamp keeps the buffer between 1 byte and 64 MiB: a size of 0 would make the first read
    // look like the end of the file.
    QByteArray buffer(int(qBound<qint64>(1, chunkBytes, 64 * 1048576)), Qt::Uninitialized);
    qint64 written = 0;
    for (;;) {
        if (stop) {
            out.cancelWriting();
            return CopyStopped;
        }
        const qint64 got = in.read(buffer.data(), buffer.size());
        // A negative count is a read error, and a short write counts as a failure too.
        if (got < 0 || (got > 0 && out.write(buffer.constData(), got) != got)) {
            out.cancelWriting();
            return CopyFailed;
        }
        if (got == 0)
            break;
        written += got;
        if (hook)
            hook(written, stop);
    }
    return out.commit() ? CopyDone : CopyFailed;
}

// Runs on the worker thread and uses only the run, never the dialog's members. A failed file does
// not end the loop; a stopped one does.
void widget_localplayback_downloadrecord_file::runExport(const std::shared_ptr<ExportRun> &run)
{
    // Results go to the dialog through its event queue, in the order made.
    auto post = [&run](std::function<void(widget_localplayback_downloadrecord_file *)> result) {
        // Held across both the test and the posting, so the destructor cannot clear receiver and
        // go on between them.
        const QMutexLocker locker(&run->lock);
        widget_localplayback_downloadrecord_file *dialog = run->receiver;
        if (dialog != nullptr)
            QMetaObject::invokeMethod(dialog, [dialog, result] { result(dialog); }, Qt::QueuedConnection);
    };
    for (const ExportRun::Item &item : run->items) {
        if (run->stop)
            break;
        {
            // The lock ends with this block; holding it during the copy would block the GUI thread
            // at the next tick change.
            const QMutexLocker locker(&run->lock);
            if (!run->wanted.contains(item.row))
                continue;
        }
        const QString target = run->targetDir + QLatin1Char('/') + exportFileName(item.source);
        const CopyResult result = copyRecordFile(item.source, target, run->stop, run->chunkBytes, run->hook);
        qCDebug(localexport::lcLocalExport) << "export row" << item.row << "result" << int(result);
        if (result == CopyDone) {
            post([run, row = item.row, target](widget_localplayback_downloadrecord_file *dialog) {
                dialog->rowCopied(run, row, target);
            });
        } else if (result == CopyStopped) {
            break;
        }
    }
    post([run](widget_localplayback_downloadrecord_file *dialog) { dialog->exportEnded(run); });
}

void widget_localplayback_downloadrecord_file::rowCopied(const std::shared_ptr<ExportRun> &run, int row,
                                                         const QString &target)
{
    // Also after a stop: the copy is complete, so the row says so.
    const KTLocalRecordFileInfo *info = m_model->record(row);
    if (info == nullptr)
        return;
    m_model->setRowTarget(row, target);
    // A row unticked while its file was being copied keeps the state the user gave it.
    if (info->exportState == KTLoDownloadFileModel::Ticked)
        m_model->setRowState(row, KTLoDownloadFileModel::Copied);
    else
        m_model->setRowState(row, info->exportState);
    // A late result of a stopped run still marks its row but must not count towards a newer run.
    if (run == m_run) {
        m_currentRow = row;
        m_lastTarget = target;
        ++m_copied;
    }
    updateFreeSpace();
}

void widget_localplayback_downloadrecord_file::exportEnded(const std::shared_ptr<ExportRun> &run)
{
    // If run A is stopped and B started, A's queued end arrives while m_run is B; without this
    // test it would end B.
    if (run != m_run)
        return;
    endRun();
    emit DownloadRecordFinished();
}

void widget_localplayback_downloadrecord_file::endRun()
{
    m_run.reset();
    m_currentRow = 0;
    m_copied = 0;
    m_total = 0;
    m_lastTarget.clear();
    m_copying = false;
}

void widget_localplayback_downloadrecord_file::stopDownload()
{
    // Set before the signal below, whose slot waits for the worker to leave its loop.
    if (m_run != nullptr)
        m_run->stop = true;
    // The row being copied never became copied: it stays ticked for the next run.
    endRun();
    emit DownloadRecordFinished();
    updateFreeSpace();
}

void widget_localplayback_downloadrecord_file::DownloadRecordRes()
{
    m_form.setBusy(false);
    // The run was told to stop: the wait lasts at most one chunk.
    if (m_worker != nullptr)
        m_worker->exitThread();
}
