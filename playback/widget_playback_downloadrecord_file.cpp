#include "playback/widget_playback_downloadrecord_file.h"

#include "comm/devbase.h"
#include "comm/devopcode.h"
#include "comm/devrequests.h"
#include "comm/deviceiteminfo.h"
#include "comm/qdevdataevent.h"
#include "core/languagetable.h"
#include "localrecord/files/filenaming.h"
#include "localrecord/recording/ktlocaldiskinfo.h"
#include "model/ktchanneldata.h"
#include "playback/ktpbdownloadfiledelegate.h"
#include "playback/ktpbdownloadfilemodel.h"
#include "playback/playbacklogging.h"
#include "playback/recorddownloadstatus.h"
#include "storage/devtime.h"
#include "storage/localconfig.h"
#include "widgets/ktfiledialog.h"
#include "widgets/model_msghelper.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QTableView>
#include <QTimer>

namespace {

constexpr int kTickMs = 500;
// Notices of a file that failed.
constexpr int kNoticeFailed = 837;
constexpr int kNoticeNoFile = 832;
constexpr int kNoticeBandwidth = 461;
constexpr int kNoticeNoRight = 183;
constexpr int kNoticeOffline = 984;

void showNotice(int id)
{
    if (Model_MsgHelper *helper = Model_MsgHelper::instance())
        helper->showMessage(LanguageTable::text(id));
}

QLabel *sizedLabel(const QString &name, const QSize &minimum, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setMinimumSize(minimum);
    return label;
}

QPushButton *tableButton(const QString &name, const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    // The style sheet styles these buttons by this name; the field name says which.
    button->setObjectName(QStringLiteral("tablebtn"));
    button->setProperty("formName", name);
    button->setMinimumSize(75, 25);
    return button;
}

} // namespace

Widget_Playback_DownloadRecord_File::Widget_Playback_DownloadRecord_File(QWidget *parent)
    : Widget_DialogBase(parent)
{
    buildForm();
    m_model = new KTPBDownloadFileModel;
    m_delegate = new KTPBDownloadFileDelegate;
    m_tableView->setModel(m_model);
    m_tableView->setItemDelegate(m_delegate);
    const int widths[] = {80, 140, 140, 110, 110, 110};
    for (int column = 0; column < 6; ++column)
        m_tableView->setColumnWidth(column, widths[column]);

    m_headerCheckBox = new QCheckBox(m_tableView->horizontalHeader()->viewport());
    m_headerCheckBox->setTristate(true);
    m_headerCheckBox->setCheckState(Qt::Unchecked);
    m_headerCheckBox->setMinimumSize(20, 20);
    m_headerCheckBox->move(6, 6);

    m_timer = new QTimer(this);
    m_timer->setInterval(kTickMs);
    m_pBtnStop->setEnabled(false);
    m_pBtnDownload->setEnabled(true);

    setDownloadFolder(LocalConfig::instance()->videoPath());

    connect(m_timer, &QTimer::timeout, this, &Widget_Playback_DownloadRecord_File::timeOut);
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
    if (m_downloading || m_downloadHandle != nullptr)
        stopDownload();
    m_tableView->setModel(nullptr);
    delete m_model;
    delete m_delegate;
    setDownloadingDir(QString());
}

void Widget_Playback_DownloadRecord_File::buildForm()
{
    setObjectName(QStringLiteral("Widget_Playback_DownloadRecord_File"));
    // Wide enough for the table's six columns without a side scroll bar (the
    // file link is the last column).
    resize(740, 630);
    setMinimumSize(645, 630);
    auto *grid = new QGridLayout(this);

    auto *titleRow = new QHBoxLayout;
    m_pLabTitle = sizedLabel(QStringLiteral("m_pLabTitle"), QSize(125, 23), this);
    titleRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    titleRow->addWidget(m_pLabTitle);
    titleRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    grid->addLayout(titleRow, 0, 0);

    m_tableView = new QTableView(this);
    m_tableView->setObjectName(QStringLiteral("tableWiew"));
    m_tableView->setFocusPolicy(Qt::NoFocus);
    m_tableView->horizontalHeader()->setFixedHeight(30);
    m_tableView->horizontalHeader()->setStretchLastSection(true);
    m_tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tableView->verticalHeader()->setVisible(false);
    m_tableView->verticalHeader()->setDefaultSectionSize(50);
    m_tableView->setShowGrid(true);
    m_tableView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    grid->addWidget(m_tableView, 1, 0);

    auto *bottom = new QGridLayout;
    auto *sizes = new QGridLayout;
    m_pLabSelect = sizedLabel(QStringLiteral("m_pLabSelect"), QSize(125, 23), this);
    m_pLabSelect->setText(LanguageTable::text(831));
    m_pLabSelectSize = sizedLabel(QStringLiteral("m_pLabSelectSize"), QSize(75, 23), this);
    m_pLabSelectSize->setText(QStringLiteral("0M"));
    m_pLabFree = sizedLabel(QStringLiteral("m_pLabFree"), QSize(125, 23), this);
    m_pLabFree->setText(LanguageTable::text(988));
    m_pLabFreeSize = sizedLabel(QStringLiteral("m_pLabFreeSize"), QSize(125, 23), this);
    m_pLabFreeSize->setText(QStringLiteral("0M"));
    sizes->addWidget(m_pLabSelect, 0, 0);
    sizes->addWidget(m_pLabSelectSize, 0, 1);
    sizes->addWidget(m_pLabFree, 1, 0);
    sizes->addWidget(m_pLabFreeSize, 1, 1);
    sizes->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 2);
    bottom->addLayout(sizes, 0, 0);

    auto *folderRow = new QHBoxLayout;
    m_pLabDownload = new QLabel(QStringLiteral("Dowload directory:"), this);
    m_pLabDownload->setObjectName(QStringLiteral("m_pLabDownload"));
    m_pLineEditDownload = new QLineEdit(this);
    m_pLineEditDownload->setObjectName(QStringLiteral("m_pLineEditDownload"));
    m_pLineEditDownload->setMinimumSize(125, 23);
    m_pLineEditDownload->setReadOnly(true);
    m_pBtnDownloadDir = tableButton(QStringLiteral("m_pBtnDownloadDir"), QStringLiteral("..."), this);
    folderRow->addWidget(m_pLabDownload);
    folderRow->addWidget(m_pLineEditDownload);
    folderRow->addWidget(m_pBtnDownloadDir);
    bottom->addLayout(folderRow, 1, 0);

    auto *buttons = new QHBoxLayout;
    m_pBtnDownload = tableButton(QStringLiteral("m_pBtnDownload"), LanguageTable::text(833), this);
    m_pBtnStop = tableButton(QStringLiteral("m_pBtnStop"), LanguageTable::text(834), this);
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttons->addWidget(m_pBtnDownload);
    buttons->addWidget(m_pBtnStop);
    bottom->addLayout(buttons, 2, 0);
    grid->addLayout(bottom, 2, 0);
}

void Widget_Playback_DownloadRecord_File::setChannelRecords(ktChannelData *channel, const QList<RecordSpan *> &spans,
                                                            std::function<QList<RecordSpan *>()> liveSpans)
{
    m_channel = channel;
    m_session = channel != nullptr ? channel->device() : nullptr;
    if (m_session != nullptr)
        connect(m_session.data(), &DeviceIteminfo::DevLogout, this,
                &Widget_Playback_DownloadRecord_File::deviceLoggedOut, Qt::UniqueConnection);
    m_model->setSpanList(spans, std::move(liveSpans));
    m_pLabTitle->setText(channel != nullptr ? channel->name() : QString());
}

void Widget_Playback_DownloadRecord_File::setDownloadFolder(const QString &folder)
{
    m_downloadFolder = folder;
    m_pLineEditDownload->setText(folder);
    updateFreeSpace();
}

QString Widget_Playback_DownloadRecord_File::freeSpaceText(quint64 freeMB)
{
    if (freeMB > 1000)
        return QString::asprintf("%02dG", int(freeMB / 1024));
    return QString::asprintf("%02dM", int(freeMB));
}

QString Widget_Playback_DownloadRecord_File::selectedSizeText(double sizeMB)
{
    if (sizeMB > 900)
        return QString::asprintf("%0.2fG", sizeMB / 1024);
    return QString::asprintf("%0.2fM", sizeMB);
}

bool Widget_Playback_DownloadRecord_File::enoughFreeSpace(quint64 freeMB, double selectedMB)
{
    return double(freeMB) > selectedMB + 10;
}

int Widget_Playback_DownloadRecord_File::failureNotice(const QString &status)
{
    switch (RecordDownloadStatus::outcomeOf(status)) {
    case RecordDownloadStatus::StopsAll:
        return kNoticeBandwidth;
    case RecordDownloadStatus::EndsFailed:
        if (status == QLatin1String("no file"))
            return kNoticeNoFile;
        if (status == QLatin1String("no authority"))
            return kNoticeNoRight;
        return kNoticeFailed;
    case RecordDownloadStatus::KeepsRunning:
    case RecordDownloadStatus::EndsDone:
        break;
    }
    return 0;
}

void Widget_Playback_DownloadRecord_File::updateFreeSpace()
{
    m_freeSpace = KTLocalDiskInfo::instance()->freeSpaceMB(m_downloadFolder);
    if (m_freeSpace != 0)
        m_pLabFreeSize->setText(freeSpaceText(m_freeSpace));
    m_pLabFree->setVisible(m_freeSpace != 0);
    m_pLabFreeSize->setVisible(m_freeSpace != 0);
}

void Widget_Playback_DownloadRecord_File::showSelectedSize()
{
    m_pLabSelectSize->setText(selectedSizeText(m_selectedSize));
}

void Widget_Playback_DownloadRecord_File::tableItemChangedRsp(int state)
{
    const QSignalBlocker blocker(m_headerCheckBox);
    if (state == 0)
        m_headerCheckBox->setCheckState(Qt::Unchecked);
    else if (state == 2)
        m_headerCheckBox->setCheckState(Qt::Checked);
    else
        m_headerCheckBox->setCheckState(Qt::PartiallyChecked);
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
    if (m_headerCheckBox->checkState() == Qt::PartiallyChecked)
        m_headerCheckBox->setCheckState(Qt::Checked);
    emit headerViewStateChange(m_headerCheckBox->checkState());
}

void Widget_Playback_DownloadRecord_File::downloadFile()
{
    if (m_model->fileList().isEmpty()) {
        showNotice(994);
        return;
    }
    int waiting = 0;
    if (m_model->countRowsToDownload(waiting) || waiting == 0) {
        showNotice(995);
        return;
    }
    if (!QFileInfo(m_downloadFolder).isDir()) {
        showNotice(1168);
        return;
    }
    updateFreeSpace();
    if (!enoughFreeSpace(m_freeSpace, m_selectedSize)) {
        showNotice(1169);
        return;
    }
    m_filesToDownload = waiting;
    m_startedCount = 0;
    m_failedRows.clear();
    setDownloadingDir(m_downloadFolder);
    m_pBtnStop->setEnabled(true);
    m_pBtnDownload->setEnabled(false);
    m_pBtnDownloadDir->setEnabled(false);
    m_pLineEditDownload->setEnabled(false);
    m_timer->start();
    m_delegate->setDownloading(true);
    m_headerCheckBox->setEnabled(false);
}

void Widget_Playback_DownloadRecord_File::timeOut()
{
    if (m_downloading) {
        // The device object went away without a logout, and its download with it.
        if (m_device == nullptr)
            failCurrentFile(kNoticeOffline);
        return;
    }
    for (int row : m_model->fileList()) {
        const RecordSpan *span = m_model->span(row);
        if (span == nullptr || span->downloadState != KTPBDownloadFileModel::Waiting || m_failedRows.contains(row))
            continue;
        m_currentRow = row;
        ++m_startedCount;
        const QDateTime start = QDateTime::fromString(KTPBDownloadFileModel::timeText(span->record.begin),
                                                      QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        if (start.isValid())
            startDownload(span->fileIndex, start);
        if (!m_downloading)
            failCurrentFile(channelDevice() != nullptr ? kNoticeFailed : kNoticeOffline);
        return;
    }
}

devBase *Widget_Playback_DownloadRecord_File::channelDevice() const
{
    return m_session != nullptr ? m_session->m_conn : nullptr;
}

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
    // The device's index is an unsigned 32-bit number kept in an int.
    const QJsonObject request{{QStringLiteral("index"), qint64(quint32(fileIndex))},
                              {QStringLiteral("channel"), qint64(m_channel->channelNo())},
                              {QStringLiteral("file name"), path}};
    const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Indented);
    const quintptr id = ++m_lastDownloadId;
    DevTaskRequest task;
    task.receiver = this;
    task.user = reinterpret_cast<void *>(id);
    task.requestJson = json.constData();
    m_downloadHandle = device->downloadByFile(&task);
    m_downloading = m_downloadHandle != nullptr;
    if (m_downloading) {
        m_device = device;
        m_downloadId = id;
        m_currentFile = path;
    }
}

void Widget_Playback_DownloadRecord_File::customEvent(QEvent *event)
{
    if (event->type() != QEvent::Type(DevOpCode::DownloadByFile))
        return;
    auto *result = static_cast<QDevDataEvent *>(event);
    if (!m_downloading || result->user() != reinterpret_cast<void *>(m_downloadId))
        return;
    const QJsonObject report = QJsonDocument::fromJson(QByteArray(result->data(), result->length())).object();
    if (!report.contains(QStringLiteral("status")))
        return;
    const QString status = report.value(QStringLiteral("status")).toString();
    qCDebug(lcPlayback) << "Widget_Playback_DownloadRecord_File::customEvent" << status;
    if (status == QLatin1String("download percent")) {
        m_model->setRowState(m_currentRow, report.value(QStringLiteral("percent")).toInt(),
                             KTPBDownloadFileModel::Downloading);
    } else if (RecordDownloadStatus::outcomeOf(status) == RecordDownloadStatus::EndsDone) {
        m_model->setRowState(m_currentRow, 100, KTPBDownloadFileModel::Downloading);
        endDownload(FileDone);
    } else if (const int notice = failureNotice(status)) {
        failCurrentFile(notice);
    }
}

void Widget_Playback_DownloadRecord_File::releaseDownload()
{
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
    m_model->setRowState(m_currentRow, 0, KTPBDownloadFileModel::Done);
    m_model->setRowFilePath(m_currentRow, m_currentFile);
    releaseDownload();
    finishWhenAllEnded();
    updateFreeSpace();
}

void Widget_Playback_DownloadRecord_File::failCurrentFile(int notice)
{
    qCDebug(lcPlayback) << "Widget_Playback_DownloadRecord_File: file download failed, row" << m_currentRow;
    m_model->setRowState(m_currentRow, 0, KTPBDownloadFileModel::Waiting);
    m_failedRows.insert(m_currentRow);
    releaseDownload();
    showNotice(notice);
    finishWhenAllEnded();
    updateFreeSpace();
}

void Widget_Playback_DownloadRecord_File::finishWhenAllEnded()
{
    if (m_startedCount < m_filesToDownload)
        return;
    m_currentRow = 0;
    m_currentFile.clear();
    setIdle();
}

void Widget_Playback_DownloadRecord_File::setIdle()
{
    m_startedCount = 0;
    m_filesToDownload = 0;
    m_timer->stop();
    m_delegate->setDownloading(false);
    m_headerCheckBox->setEnabled(true);
    m_pBtnStop->setEnabled(false);
    m_pBtnDownload->setEnabled(true);
    m_pBtnDownloadDir->setEnabled(true);
    m_pLineEditDownload->setEnabled(true);
    m_tableView->viewport()->update();
}

void Widget_Playback_DownloadRecord_File::stopDownload()
{
    const RecordSpan *span = m_model->span(m_currentRow);
    if (m_downloading || (span != nullptr && span->downloadState == KTPBDownloadFileModel::Downloading))
        m_model->setRowState(m_currentRow, 0, KTPBDownloadFileModel::Waiting);
    releaseDownload();
    setIdle();
    updateFreeSpace();
}

void Widget_Playback_DownloadRecord_File::deviceLoggedOut()
{
    if (!m_downloading && !m_timer->isActive())
        return;
    // The device object goes right after this signal: give the download back now.
    stopDownload();
    showNotice(kNoticeOffline);
}

void Widget_Playback_DownloadRecord_File::selectCustomDirectory()
{
    KTFileDialog dialog;
    dialog.fileMode = QFileDialog::Directory;
    dialog.directory = m_downloadFolder;
    dialog.exec();
    if (dialog.selectedFiles.isEmpty())
        return;
    setDownloadFolder(dialog.selectedFiles.first());
}
