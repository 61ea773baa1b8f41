/*
 * Downloads the chosen recordings of one channel from its device, one file at a time.
 * downloadFile() makes the checks and arms a timer, timeOut() picks the next waiting row and calls
 * startDownload(), and the device's reports arrive in customEvent(), which ends the file through
 * endDownload() or failCurrentFile(). Both give the handle back and return the dialog to idle once
 * as many files have started as were counted. m_downloading marks a file in flight and an active
 * timer marks a run, so between two files only the timer tells that work is left.
 */
#include "playback/widget_playback_downloadrecord_file.h"

#include "comm/devbase.h"
#include "comm/deviceiteminfo.h"
#include "comm/devicewatch.h"
#include "comm/devopcode.h"
#include "comm/devrequests.h"
#include "comm/qdevdataevent.h"
#include "core/languagetable.h"
#include "localrecord/recording/ktlocaldiskinfo.h"
#include "model/ktchanneldata.h"
#include "playback/ktpbdownloadfiledelegate.h"
#include "playback/ktpbdownloadfilemodel.h"
#include "playback/playbacklogging.h"
#include "playback/recorddownloadstatus.h"
#include "services/filenaming.h"
#include "storage/devtime.h"
#include "storage/localconfig.h"
#include "widgets/dialogs/ktfiledialog.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/tables/downloadfiletable.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

namespace {

// The next file starts on a tick, not from the end of the last one, so up to this long passes
// between two files.
constexpr int kTickMs = 500;
// Notices of a file that failed.
constexpr int kNoticeFailed = 837;
constexpr int kNoticeNoFile = 832;
constexpr int kNoticeBandwidth = 461;
constexpr int kNoticeNoRight = 183;
// The failure notices name what failed: "Download failed. ...".
constexpr int kDownloadWhat = 2085;
constexpr int kFailedBecause = 2033;
constexpr int kDeviceEndedIt = 2086;

void showNotice(const QString &text, NoticeKind kind)
{
    // Without a helper instance the notice is dropped and the caller carries on.
    if (Model_MsgHelper *helper = Model_MsgHelper::instance())
        helper->showMessage(text, kind);
}

void showNotice(int id, NoticeKind kind)
{
    showNotice(LanguageTable::text(id), kind);
}

} // namespace

Widget_Playback_DownloadRecord_File::Widget_Playback_DownloadRecord_File(QWidget *parent)
    : Widget_DialogBase(parent)
{
    // Both are made without a parent, so the destructor deletes them. They must exist before
    // buildForm(), which hands them to the form.
    m_model = new KTPBDownloadFileModel;
    m_delegate = new KTPBDownloadFileDelegate;
    buildForm();

    m_timer = new QTimer(this);
    m_timer->setInterval(kTickMs);
    m_deviceWatch = new DeviceWatch(this);
    m_startWait = new DeviceReplyWait(this);
    connect(m_deviceWatch, &DeviceWatch::lost, this, &Widget_Playback_DownloadRecord_File::deviceGone);
    connect(m_startWait, &DeviceReplyWait::failed, this, &Widget_Playback_DownloadRecord_File::startWaitFailed);
    // Writes into the folder edit and the free space label, so it has to come after buildForm().
    setDownloadFolder(LocalConfig::instance()->videoPath());

    connect(m_timer, &QTimer::timeout, this, &Widget_Playback_DownloadRecord_File::timeOut);
    // clicked comes only from the user. Setting the check state in code does not emit it, so
    // showing the table's state in the header cannot come back as a new request to the table.
    connect(m_headerCheckBox, &QCheckBox::clicked, this, &Widget_Playback_DownloadRecord_File::headerCheckBoxRsp);
    connect(m_pBtnStop, &QPushButton::clicked, this, &Widget_Playback_DownloadRecord_File::stopDownload);
    connect(m_pBtnDownload, &QPushButton::clicked, this, &Widget_Playback_DownloadRecord_File::downloadFile);
    connect(m_model, &KTPBDownloadFileModel::checkStateToHeaderView, this,
            &Widget_Playback_DownloadRecord_File::tableItemChangedRsp);
    connect(this, &Widget_Playback_DownloadRecord_File::headerViewStateChange, m_model,
            &KTPBDownloadFileModel::headerViewStateToTable);
    connect(m_model, &KTPBDownloadFileModel::updateSelectFileSizeReq, this,
            &Widget_Playback_DownloadRecord_File::updateSelectFileSizeRes);
    connect(m_pBtnDownloadDir, &QPushButton::clicked, this,
            &Widget_Playback_DownloadRecord_File::selectCustomDirectory);
}

Widget_Playback_DownloadRecord_File::~Widget_Playback_DownloadRecord_File()
{
    // Has to come first: stopDownload() still uses the model, the delegate and the table, and the
    // device must stop writing before the dialog goes.
    if (m_downloading || m_downloadHandle != nullptr)
        stopDownload();
    // The view lets go of the model before the model is deleted.
    m_tableView->setModel(nullptr);
    delete m_model;
    delete m_delegate;
    setDownloadingDir(QString());
}

void Widget_Playback_DownloadRecord_File::buildForm()
{
    setObjectName(QStringLiteral("Widget_Playback_DownloadRecord_File"));
    // Wide enough for the table's six columns without a side scroll bar (the
    // file link is the last column): the dialog that hosts the form keeps to
    // its minimum size, and 645 pixels showed the link cut off.
    resize(740, 630);
    setMinimumSize(740, 630);
    m_form.build(this, LanguageTable::text(1977), m_model, m_delegate);
    m_pLabTitle = m_form.title;
    m_tableView = m_form.table;
    m_pLabSelect = m_form.selectText;
    m_pLabSelectSize = m_form.selectSize;
    m_pLabFree = m_form.freeText;
    m_pLabFreeSize = m_form.freeSize;
    m_pLabDownload = m_form.folderText;
    m_pLineEditDownload = m_form.folderEdit;
    m_pBtnDownloadDir = m_form.folderButton;
    m_pBtnDownload = m_form.downloadButton;
    m_pBtnStop = m_form.stopButton;
    m_headerCheckBox = m_form.headerBox;
}

void Widget_Playback_DownloadRecord_File::setChannelRecords(ktChannelData *channel, const QList<RecordSpan *> &spans,
                                                            std::function<QList<RecordSpan *>()> liveSpans)
{
    m_channel = channel;
    // A null channel leaves no session, and each later start then fails as offline. The unique
    // connection below keeps a second call for the same device from running deviceGone() twice for
    // one logout.
    m_session = channel != nullptr ? channel->device() : nullptr;
    // The logout comes while the device object still lives: the download is
    // given back then, before the watch may see the session change.
    if (m_session != nullptr)
        connect(m_session.data(), &DeviceIteminfo::DevLogout, this,
                &Widget_Playback_DownloadRecord_File::deviceGone, Qt::UniqueConnection);
    m_deviceWatch->watch(m_session);
    m_model->setSpanList(spans, std::move(liveSpans));
    m_pLabTitle->setText(channel != nullptr ? channel->name() : QString());
}

// Takes the folder unchecked; downloadFile() tests that it exists when a run is asked for.
void Widget_Playback_DownloadRecord_File::setDownloadFolder(const QString &folder)
{
    m_downloadFolder = folder;
    m_pLineEditDownload->setText(folder);
    updateFreeSpace();
}

QString Widget_Playback_DownloadRecord_File::freeSpaceText(quint64 freeMB)
{
    return DownloadFileTable::freeSpaceText(freeMB);
}

QString Widget_Playback_DownloadRecord_File::selectedSizeText(double sizeMB)
{
    return DownloadFileTable::selectedSizeText(sizeMB);
}

bool Widget_Playback_DownloadRecord_File::enoughFreeSpace(quint64 freeMB, double selectedMB)
{
    return DownloadFileTable::enoughFreeSpace(freeMB, selectedMB);
}

// Callers take an empty text to mean that the download goes on, so a new failing status needs a
// text here. Failures without a text of their own get the general one: only a closed link looks at
// deviceThere, while "no file" reads the same with the device on or off.
QString Widget_Playback_DownloadRecord_File::failureNotice(const QString &status, bool deviceThere)
{
    switch (RecordDownloadStatus::outcomeOf(status)) {
    case RecordDownloadStatus::StopsAll:
        return LanguageTable::text(kNoticeBandwidth);
    case RecordDownloadStatus::EndsFailed:
        if (status == QLatin1String("no file"))
            return LanguageTable::text(kNoticeNoFile);
        if (status == QLatin1String("no authority"))
            return LanguageTable::text(kNoticeNoRight);
        if (status == QLatin1String("download close") || status == QLatin1String("file net end")) {
            if (!deviceThere)
                return deviceFailureNotice(DeviceFailure::Offline);
            return LanguageTable::text(kFailedBecause)
                .arg(LanguageTable::text(kDownloadWhat), LanguageTable::text(kDeviceEndedIt));
        }
        return LanguageTable::text(kNoticeFailed);
    case RecordDownloadStatus::KeepsRunning:
    case RecordDownloadStatus::EndsDone:
        break;
    }
    return QString();
}

QString Widget_Playback_DownloadRecord_File::deviceFailureNotice(DeviceFailure failure)
{
    return deviceFailureText(failure, LanguageTable::text(kDownloadWhat));
}

// Both halves are needed: the session may still be current without a connection object, and a
// connection pointer alone does not show that the session is the current one.
bool Widget_Playback_DownloadRecord_File::deviceIsThere() const
{
    return channelDevice() != nullptr && DeviceWatch::sessionIsCurrent(m_session);
}

void Widget_Playback_DownloadRecord_File::updateFreeSpace()
{
    m_freeSpace = KTLocalDiskInfo::instance()->freeSpaceMB(m_downloadFolder);
    m_form.showFreeSpace(m_freeSpace);
}

void Widget_Playback_DownloadRecord_File::showSelectedSize()
{
    m_pLabSelectSize->setText(selectedSizeText(m_selectedSize));
}

void Widget_Playback_DownloadRecord_File::tableItemChangedRsp(int state)
{
    // The total is summed anew from the model instead of being adjusted by the changed row, so it
    // cannot drift from what is checked.
    DownloadFileTable::showHeaderState(m_headerCheckBox, state);
    m_selectedSize = m_model->checkedSizeMB();
    showSelectedSize();
}

void Widget_Playback_DownloadRecord_File::updateSelectFileSizeRes(double sizeMB)
{
    m_selectedSize = sizeMB;
    showSelectedSize();
}

void Widget_Playback_DownloadRecord_File::headerCheckBoxRsp()
{
    if (m_downloading)
        return;
    // A click on a three-state box steps from unchecked to partly checked. That step is pushed on
    // to checked, so the user's click means all or none, and the partial state is left for the
    // table to show.
    if (m_headerCheckBox->checkState() == Qt::PartiallyChecked)
        m_headerCheckBox->setCheckState(Qt::Checked);
    emit headerViewStateChange(m_headerCheckBox->checkState());
}

void Widget_Playback_DownloadRecord_File::downloadFile()
{
    if (m_model->fileList().isEmpty()) {
        showNotice(994, NoticeKind::Failure);
        return;
    }
    // Files that failed before are tried again.
    int waiting = m_model->failedCheckedRows();
    if (m_model->countRowsToDownload(waiting) || waiting == 0) {
        showNotice(995, NoticeKind::Information);
        return;
    }
    if (!QFileInfo(m_downloadFolder).isDir()) {
        showNotice(1168, NoticeKind::Failure);
        return;
    }
    // Read again because the disk may have filled up since the folder was chosen.
    updateFreeSpace();
    if (!enoughFreeSpace(m_freeSpace, m_selectedSize)) {
        showNotice(1169, NoticeKind::Failure);
        return;
    }
    m_model->retryFailedRows();
    // The run ends when m_startedCount reaches this number, so the two are set together.
    m_filesToDownload = waiting;
    m_startedCount = 0;
    setDownloadingDir(m_downloadFolder);
    m_form.setBusy(true);
    // Nothing is requested yet: the first file starts on the first tick, and m_downloading stays
    // false until then.
    m_timer->start();
    m_delegate->setDownloading(true);
    m_headerCheckBox->setEnabled(false);
}

// While a file is in flight a tick only looks for a vanished device; otherwise it starts at most
// one file. A row leaves the waiting state when it runs, fails or is done, so the first waiting
// row is the next one to take.
void Widget_Playback_DownloadRecord_File::timeOut()
{
    if (m_downloading) {
        // The device object went away without a logout, and its download with it.
        if (m_device == nullptr) {
            const RecordSpan *span = m_model->span(m_currentRow);
            failCurrentFile(deviceFailureNotice(DeviceFailure::Offline), span != nullptr ? span->downloadPercent : 0,
                            !deviceIsThere());
        }
        return;
    }
    for (int row : m_model->fileList()) {
        const RecordSpan *span = m_model->span(row);
        if (span == nullptr || span->downloadState != KTPBDownloadFileModel::Waiting)
            continue;
        // Row and count are set before the request because the failure path below uses both. With
        // three files, a third that cannot start is already counted, so 3 < 3 is false and the run
        // ends instead of waiting for a fourth.
        m_currentRow = row;
        ++m_startedCount;
        const QDateTime start = QDateTime::fromString(KTPBDownloadFileModel::timeText(span->record.begin),
                                                      QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        if (start.isValid())
            startDownload(span->fileIndex, start);
        // startDownload() returns nothing; m_downloading tells whether it worked. An unreadable
        // begin time, an empty path, a missing device and a refused request all end here as a
        // failed row.
        if (!m_downloading) {
            const bool offline = !deviceIsThere();
            failCurrentFile(offline ? deviceFailureNotice(DeviceFailure::Offline) : LanguageTable::text(kNoticeFailed),
                            0, offline);
        }
        return;
    }
}

devBase *Widget_Playback_DownloadRecord_File::channelDevice() const
{
    return m_session != nullptr ? m_session->m_conn : nullptr;
}

// Asks the device for one file and, if it gives a handle, records everything needed to follow and
// stop it. On failure the members of the running download stay untouched and m_downloading is
// false. An index held as -1 goes out as 4294967295, since it is widened through quint32.
void Widget_Playback_DownloadRecord_File::startDownload(int fileIndex, const QDateTime &startTime)
{
    devBase *device = channelDevice();
    if (device == nullptr || m_channel == nullptr)
        return;
    qCDebug(lcPlayback) << "Widget_Playback_DownloadRecord_File::startDownload" << "file download index:"
                        << fileIndex;
    const QString path = makeRecordFilePath(startTime, m_channel, FileOrigin::DownloadRecord);
    if (path.isEmpty())
        return;
    // The device's index is an unsigned 32-bit number kept in an int. The
    // device writes under the partial name; the record's name comes with the
    // whole record (endDownload).
    const QJsonObject request{{QStringLiteral("index"), qint64(quint32(fileIndex))},
                              {QStringLiteral("channel"), qint64(m_channel->channelNo())},
                              {QStringLiteral("file name"), partialDownloadPath(path)}};
    const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Indented);
    // The id travels as the user pointer but is a plain number, not an address, and must not be
    // dereferenced. Counting starts at 1, which leaves 0 for "no download".
    const quintptr id = ++m_lastDownloadId;
    DevTaskRequest task;
    task.receiver = this;
    task.user = reinterpret_cast<void *>(id);
    // Points into json's buffer, so json has to stay alive and unchanged until the request call
    // returns.
    task.requestJson = json.constData();
    m_downloadHandle = device->downloadByFile(&task);
    m_downloading = m_downloadHandle != nullptr;
    if (m_downloading) {
        // The device is kept beside the handle because the handle must be stopped on the device
        // that gave it.
        m_device = device;
        m_downloadId = id;
        m_currentFile = path;
        m_startWait->start(m_session, StartTimeoutMs);
    }
}

void Widget_Playback_DownloadRecord_File::customEvent(QEvent *event)
{
    if (event->type() != QEvent::Type(DevOpCode::DownloadByFile))
        return;
    auto *result = static_cast<QDevDataEvent *>(event);
    // A report of an earlier file may still be in the event queue when the next one runs. Its id
    // no longer matches, so it cannot change the new row.
    if (!m_downloading || result->user() != reinterpret_cast<void *>(m_downloadId))
        return;
    // Data that is no JSON object parses to an empty one. It has no status, so it is ignored and
    // the wait for the first answer goes on.
    const QJsonObject report = QJsonDocument::fromJson(QByteArray(result->data(), result->length())).object();
    if (!report.contains(QStringLiteral("status")))
        return;
    const QString status = report.value(QStringLiteral("status")).toString();
    qCDebug(lcPlayback) << "Widget_Playback_DownloadRecord_File::customEvent" << status;
    // Whatever it says, the device has answered for this file.
    m_startWait->finish();
    const int percent = report.value(QStringLiteral("percent")).toInt();
    if (status == QLatin1String("download percent")) {
        m_model->setRowState(m_currentRow, percent, KTPBDownloadFileModel::Downloading);
    } else if (RecordDownloadStatus::outcomeOf(status) == RecordDownloadStatus::EndsDone) {
        m_model->setRowState(m_currentRow, 100, KTPBDownloadFileModel::Downloading);
        endDownload(FileDone);
    } else {
        // Read once, so that the notice and the decision to end the run rest on the same answer.
        const bool there = deviceIsThere();
        const QString notice = failureNotice(status, there);
        if (notice.isEmpty())
            return;
        const RecordSpan *span = m_model->span(m_currentRow);
        // The row keeps the higher of its shown percent and the reported one. At 40 with a report
        // that carries no percent, 40 stays; a reported 100 counts as 99.
        const int reached = qMax(span != nullptr ? span->downloadPercent : 0, qBound(0, percent, 99));
        failCurrentFile(notice, reached, !there);
    }
}

void Widget_Playback_DownloadRecord_File::startWaitFailed(DeviceFailure failure)
{
    // The wait may run out when the file has already ended; then there is no row to fail.
    if (!m_downloading)
        return;
    qCDebug(lcPlayback) << "Widget_Playback_DownloadRecord_File: no answer to the start of row" << m_currentRow;
    failCurrentFile(deviceFailureNotice(failure), 0, failure == DeviceFailure::Offline);
}

// Gives the running download back and forgets it. It may be called twice for one file, as when a
// finished file cannot be renamed: the second call finds no device and no handle and stops
// nothing. Setting the id to 0 makes customEvent() drop reports still queued.
void Widget_Playback_DownloadRecord_File::releaseDownload()
{
    m_startWait->cancel();
    // Synchronous: once it returns the device writes no more into the file.
    if (m_device != nullptr && m_downloadHandle != nullptr)
        m_device->stopDownload(m_downloadHandle);
    m_device = nullptr;
    m_downloadHandle = nullptr;
    m_downloadId = 0;
    m_downloading = false;
}

void Widget_Playback_DownloadRecord_File::endDownload(int reason)
{
    if (reason == StoppedByUser) {
        stopDownload();
        return;
    }
    if (reason != FileDone)
        return;
    // The device has to be done with the file before it is renamed, so the release comes first.
    releaseDownload();
    if (!finishPartialDownload(m_currentFile)) {
        qCWarning(lcPlayback) << "Widget_Playback_DownloadRecord_File: a downloaded file could not take its name";
        const RecordSpan *span = m_model->span(m_currentRow);
        // failCurrentFile() also checks for the end of the run, hence the return right after it.
        // The device is not at fault, so the remaining files still get their turn.
        failCurrentFile(LanguageTable::text(kNoticeFailed), span != nullptr ? span->downloadPercent : 0, false);
        return;
    }
    m_model->setRowState(m_currentRow, 0, KTPBDownloadFileModel::Done);
    m_model->setRowFilePath(m_currentRow, m_currentFile);
    finishWhenAllEnded();
    updateFreeSpace();
}

void Widget_Playback_DownloadRecord_File::failCurrentFile(const QString &notice, int percent, bool endsRun)
{
    qCDebug(lcPlayback) << "Widget_Playback_DownloadRecord_File: file download failed, row" << m_currentRow
                        << "at" << percent << "%";
    // What came stays under the partial name.
    m_model->setRowState(m_currentRow, percent, KTPBDownloadFileModel::Failed);
    releaseDownload();
    showNotice(notice, NoticeKind::Failure);
    // Ending the run leaves the rows not yet started in their waiting state; otherwise the next
    // tick takes the next one.
    if (endsRun) {
        m_currentRow = 0;
        m_currentFile.clear();
        setIdle();
    } else {
        finishWhenAllEnded();
    }
    updateFreeSpace();
}

void Widget_Playback_DownloadRecord_File::finishWhenAllEnded()
{
    // Only one file runs at a time and this is called when it has ended, so started files are also
    // ended files. With 2 of 3 started the timer is left running.
    if (m_startedCount < m_filesToDownload)
        return;
    m_currentRow = 0;
    m_currentFile.clear();
    setIdle();
}

// Undoes what downloadFile() set up for the run. Row states are not touched, so the caller marks
// the current row first.
void Widget_Playback_DownloadRecord_File::setIdle()
{
    m_startedCount = 0;
    m_filesToDownload = 0;
    m_timer->stop();
    m_delegate->setDownloading(false);
    m_headerCheckBox->setEnabled(true);
    m_form.setBusy(false);
    m_tableView->viewport()->update();
}

void Widget_Playback_DownloadRecord_File::stopDownload()
{
    // m_currentRow is 0 when nothing runs, which may be a real row. The state test keeps a stop
    // without a download from changing that row.
    const RecordSpan *span = m_model->span(m_currentRow);
    if (m_downloading || (span != nullptr && span->downloadState == KTPBDownloadFileModel::Downloading))
        m_model->setRowState(m_currentRow, 0, KTPBDownloadFileModel::Waiting);
    releaseDownload();
    setIdle();
    updateFreeSpace();
}

void Widget_Playback_DownloadRecord_File::deviceGone()
{
    // Both the logout signal and the watch lead here. The first call stops the timer, so a second
    // one finds neither a file nor a run and shows no second notice.
    if (m_downloading) {
        const RecordSpan *span = m_model->span(m_currentRow);
        failCurrentFile(deviceFailureNotice(DeviceFailure::Offline), span != nullptr ? span->downloadPercent : 0,
                        true);
        return;
    }
    // An active timer without a file means the run is between two files: no row has failed, but
    // the run still has to end.
    if (!m_timer->isActive())
        return;
    setIdle();
    showNotice(deviceFailureNotice(DeviceFailure::Offline), NoticeKind::Failure);
}

void Widget_Playback_DownloadRecord_File::selectCustomDirectory()
{
    KTFileDialog dialog;
    dialog.fileMode = QFileDialog::Directory;
    dialog.directory = m_downloadFolder;
    dialog.exec();
    // Nothing selected, as after a cancel, keeps the present folder.
    if (dialog.selectedFiles.isEmpty())
        return;
    setDownloadFolder(dialog.selectedFiles.first());
}
