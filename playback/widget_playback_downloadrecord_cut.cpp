/*
 * Runs the time-range download of up to four playback windows and holds the size, record type and
 * notice rules it needs. Clips are added first, then InitDownloadWnd shows their boxes and sums
 * the estimate that downloadFile compares with the free space. downloadFile starts one device task
 * per checked window, and the results come back as events to customEvent, which finds the job by
 * its context pointer. Each job ends through endJob, which stops the task and settles the file
 * name; when none runs any more, endDownload clears the list and frees the controls.
 */
#include "playback/widget_playback_downloadrecord_cut.h"

#include "comm/devbase.h"
#include "comm/deviceiteminfo.h"
#include "comm/devrequests.h"
#include "comm/qdevdataevent.h"
#include "core/languagetable.h"
#include "localrecord/recording/ktlocaldiskinfo.h"
#include "model/ktchanneldata.h"
#include "playback/playbacklogging.h"
#include "playback/recorddownloadstatus.h"
#include "services/filenaming.h"
#include "storage/localconfig.h"
#include "widgets/dialogs/ktfiledialog.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/showinfolder.h"

#include <QDateTime>
#include <algorithm>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace cutdl {

// Lies in the range Qt leaves to applications (from QEvent::User, 1000), so customEvent receives
// it.
constexpr int DownloadByTimeEvent = 1010;
// Shared by the labels and by the begin and end times in the device request: a change made for
// display also changes what the device is sent. Without an AM/PM mark, hh counts 0 to 23.
const char kTimeFormat[] = "yyyy-MM-dd hh:mm:ss";

// Without a Model_MsgHelper instance the text is dropped silently, so callers need no check of
// their own.
void notice(const QString &text, NoticeKind kind)
{
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showMessage(text, kind);
}

void noticeId(int id, NoticeKind kind)
{
    // An id of 0 means there is nothing to tell, which lets the result of failureNoticeId be
    // passed in unchecked.
    if (id > 0)
        notice(LanguageTable::text(id), kind);
}

QString timeText(const DevTime &time)
{
    return devTimeToDateTime(time).toString(QLatin1String(kTimeFormat));
}

// Two windows may play the same channel: their clips then name the same file.
QString unusedPath(const QString &path, const std::array<QString, 4> &taken, int windowIndex)
{
    // The list holds the paths of windows already started in this press, so the first window keeps
    // the plain name and a later one with the same path gets a suffix.
    if (std::find(taken.begin(), taken.end(), path) == taken.end())
        return path;
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    const int slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    // A dot counts as the start of an extension only after the last separator. For window index 1,
    // "a/b.mp4" becomes "a/b_2.mp4", while "a.b/c" becomes "a.b/c_2" because its dot belongs to
    // the folder.
    const int cut = dot > slash ? dot : path.size();
    return path.left(cut) + QStringLiteral("_%1").arg(windowIndex + 1) + path.mid(cut);
}

} // namespace cutdl

namespace CutDownload {

double estimateClipSizeMB(const QList<RecordSpan> &spans, const DevTime &start, const DevTime &end)
{
    const QDateTime s = devTimeToDateTime(start);
    const QDateTime e = devTimeToDateTime(end);
    quint64 bytes = 0;
    for (const RecordSpan &span : spans) {
        const QDateTime b = devTimeToDateTime(span.record.begin);
        const QDateTime f = devTimeToDateTime(span.record.end);
        // The cast keeps the low 32 bits as an unsigned number, so a size can't enter the sum as
        // negative.
        const double z = double(quint32(span.record.size));
        // Skips spans with an unreadable time and spans wholly before or after the clip. Spans
        // that merely touch the clip at one second go on.
        if (!b.isValid() || !f.isValid() || e < b || f < s)
            continue;
        const double length = double(b.secsTo(f));
        double part = z;
        // A span without length lies wholly in the clip once it overlaps it.
        if (length > 0) {
            // The size is shared out evenly over the span's seconds. A 60 MB span from 10:00 to
            // 10:10 with a clip from 10:05 to 10:20 gives 60 * 300 / 600 = 30 MB. A span inside
            // the clip matches no branch and keeps its full size.
            if (b < s && !(e < f))
                part = z * double(s.secsTo(f)) / length;
            else if (s < b && e < f)
                part = z * double(b.secsTo(e)) / length;
            else if (b < s && e < f)
                part = z * double(s.secsTo(e)) / length;
        }
        bytes += quint64(part);
    }
    return double(bytes) / 1048576.0;
}

QString sizeText(double mb)
{
    // The unit changes above 1000 but the divisor is 1024, so 1000 shows as "1000.00M" and 1001 as
    // "0.98G".
    if (mb > 1000)
        return QString::asprintf("%0.2fG", mb / 1024.0);
    return QString::asprintf("%0.2fM", mb);
}

QString freeSpaceText(quint64 mib)
{
    // Below 1001 the cast to int can't overflow. Small values are padded to two digits: 5 shows as
    // "05M".
    if (mib < 1001)
        return QString::asprintf("%02dM", int(mib));
    return QString::asprintf("%0.2fG", double(mib) / 1024.0);
}

unsigned ipcRecordType(unsigned spanType)
{
    // Matches single type values only, and a value not listed passes through unchanged. A joined
    // value such as 4 | 8 = 12 would therefore stay 12, so types must be mapped before they are
    // joined.
    switch (spanType) {
    case 4: return 2;
    case 8: return 4;
    case 16: return 8;
    case 32: return 16;
    case 64: return 32;
    case 512: return 64;
    case 4096: return 128;
    case 8192: return 256;
    case 16384: return 512;
    case 65536: return 1024;
    case 131072: return 4096;
    default: return spanType;
    }
}

unsigned clipRecordTypes(const QList<RecordSpan> &spans, bool ipc)
{
    unsigned types = 0;
    for (const RecordSpan &span : spans) {
        const unsigned type = unsigned(span.record.recordType);
        // Mapping comes before joining: for a camera, spans of type 4 and 8 give 2 | 4 = 6; for a
        // recorder they give 12.
        types |= ipc ? ipcRecordType(type) : type;
    }
    return types;
}

int failureNoticeId(const QString &status)
{
    struct Entry
    {
        const char *status;
        int notice;
    };
    static const Entry table[] = {
        {"no file", 1389},        {"no authority", 183}, {"storage record file err", 389},
        {"hdd format", 389},      {"modify hdd", 389},   {"device playback", 1020},
        {"download close", 600},  {"file net end", 600},
    };
    // The comparison is exact, including case. A status not in the table yields 0, and the
    // download then ends as failed without a notice.
    for (const Entry &entry : table) {
        if (status == QLatin1String(entry.status))
            return entry.notice;
    }
    return 0;
}

} // namespace CutDownload

Widget_Playback_DownloadRecord_Cut::Widget_Playback_DownloadRecord_Cut(QWidget *parent)
    : Widget_DialogBase(parent)
    , m_showFile(showInFolder)
{
    // The form must exist before anything below, as the loops, the connections and
    // setDownloadFolder all use its widgets.
    buildForm();
    for (int i = 0; i < 4; ++i) {
        // All boxes start hidden but checked; InitDownloadWnd shows those that have a clip, and
        // downloadFile ignores the hidden ones.
        m_groupBoxes[size_t(i)]->hide();
        m_progressBars[size_t(i)]->setValue(0);
        m_groupBoxes[size_t(i)]->setChecked(true);
    }
    m_pBtnStop->setEnabled(false);
    m_pBtnDownload->setEnabled(true);

    connect(m_pBtnStop, &QPushButton::clicked, this, &Widget_Playback_DownloadRecord_Cut::stopDownload);
    connect(m_pBtnDownload, &QPushButton::clicked, this, &Widget_Playback_DownloadRecord_Cut::downloadFile);
    connect(m_pBtnDownloadDir, &QPushButton::clicked, this,
            &Widget_Playback_DownloadRecord_Cut::selectCustomDirectory);
    for (int i = 0; i < 4; ++i) {
        // clicked comes from the user's action and not from setChecked, so the estimate is summed
        // again just when the operator changes the choice.
        connect(m_groupBoxes[size_t(i)], &QGroupBox::clicked, this, &Widget_Playback_DownloadRecord_Cut::InitDownloadWnd);
        connect(m_openButtons[size_t(i)], &QPushButton::clicked, this,
                &Widget_Playback_DownloadRecord_Cut::openDownloadFilePath);
    }
    setOpenButtonsEnabled(false);

    setDownloadFolder(LocalConfig::instance()->videoPath());
}

Widget_Playback_DownloadRecord_Cut::~Widget_Playback_DownloadRecord_Cut()
{
    // Running device tasks carry this dialog as receiver, so they are stopped while the dialog and
    // its widgets still exist.
    if (!m_jobs.empty())
        endDownload(2);
    setDownloadingDir(QString());
}

void Widget_Playback_DownloadRecord_Cut::buildForm()
{
    setObjectName(QStringLiteral("Widget_Playback_DownloadRecord_Cut"));
    resize(450, 400);
    setMinimumSize(450, 300);
    auto *page = new QVBoxLayout(this);

    auto label = [this](const char *name, int width, int height) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setMinimumSize(width, height);
        return l;
    };

    auto *times = new QGridLayout;
    m_pLabStart = label("m_pLabStart", 100, 23);
    m_pLabStartTime = label("m_pLabStartTime", 125, 23);
    m_pLabEnd = label("m_pLabEnd", 100, 0);
    m_pLabEndTime = label("m_pLabEndTime", 125, 23);
    times->addWidget(m_pLabStart, 0, 0);
    times->addWidget(m_pLabStartTime, 0, 1);
    times->addWidget(m_pLabEnd, 1, 0);
    times->addWidget(m_pLabEndTime, 1, 1);
    page->addLayout(times);

    auto *windows = new QVBoxLayout;
    for (int i = 0; i < 4; ++i) {
        auto *box = new QGroupBox(this);
        box->setObjectName(QStringLiteral("groupBox_%1").arg(i + 1));
        box->setCheckable(true);
        box->setMinimumSize(i == 0 ? 200 : 300, 50);
        box->setTitle(QStringLiteral("Window%1").arg(i + 1));
        auto *row = new QHBoxLayout(box);
        auto *bar = new QProgressBar(box);
        bar->setObjectName(QStringLiteral("progressBar_%1").arg(i + 1));
        bar->setMinimumWidth(i == 0 ? 150 : 125);
        bar->setMaximumHeight(20);
        // Matches the percent values customEvent writes, which it limits to 0 to 100.
        bar->setRange(0, 100);
        auto *open = new QPushButton(QStringLiteral("..."), box);
        open->setObjectName(QStringLiteral("tablebtn"));
        // Tells openDownloadFilePath which row was pressed, as the four buttons share one slot. It
        // counts from 1, so a button without the property reads as 0 and leads to no window.
        open->setProperty("openButton", i + 1);
        open->setMaximumSize(25, 20);
        row->addWidget(bar);
        row->addWidget(open);
        windows->addWidget(box);
        m_groupBoxes[size_t(i)] = box;
        m_progressBars[size_t(i)] = bar;
        m_openButtons[size_t(i)] = open;
    }
    page->addLayout(windows);
    page->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding));

    auto *sizes = new QGridLayout;
    m_pLabSelect = label("m_pLabSelect", 100, 23);
    m_pLabSelectSize = label("m_pLabSelectSize", 75, 23);
    m_pLabFree = label("m_pLabFree", 100, 23);
    m_pLabFreeSize = label("m_pLabFreeSize", 75, 23);
    sizes->addWidget(m_pLabSelect, 0, 0);
    sizes->addWidget(m_pLabSelectSize, 0, 1);
    sizes->addWidget(m_pLabFree, 1, 0);
    sizes->addWidget(m_pLabFreeSize, 1, 1);
    page->addLayout(sizes);

    auto *folder = new QHBoxLayout;
    m_pLabDownload = label("m_pLabDownload", 75, 23);
    m_pLineEditDownload = new QLineEdit(this);
    m_pLineEditDownload->setObjectName(QStringLiteral("m_pLineEditDownload"));
    m_pLineEditDownload->setMinimumSize(125, 23);
    m_pBtnDownloadDir = new QPushButton(QStringLiteral("..."), this);
    m_pBtnDownloadDir->setObjectName(QStringLiteral("tablebtn"));
    m_pBtnDownloadDir->setFixedSize(50, 25);
    folder->addWidget(m_pLabDownload);
    folder->addWidget(m_pLineEditDownload);
    folder->addWidget(m_pBtnDownloadDir);
    page->addLayout(folder);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_pBtnDownload = new QPushButton(this);
    m_pBtnStop = new QPushButton(this);
    for (QPushButton *button : {m_pBtnDownload, m_pBtnStop}) {
        button->setObjectName(QStringLiteral("tablebtn"));
        button->setMinimumSize(75, 25);
        buttons->addWidget(button);
    }
    page->addLayout(buttons);

    m_pLabStart->setText(LanguageTable::text(829));
    m_pLabEnd->setText(LanguageTable::text(830));
    m_pLabSelect->setText(LanguageTable::text(831));
    m_pLabFree->setText(LanguageTable::text(988));
    m_pLabDownload->setText(LanguageTable::text(1977));
    m_pBtnDownload->setText(LanguageTable::text(833));
    m_pBtnStop->setText(LanguageTable::text(834));
}

void Widget_Playback_DownloadRecord_Cut::addClip(const ClipDownloadItem &clip)
{
    m_clips.append(clip);
}

// Runs once after the clips are added and again on each click on a box, so it starts the sum from
// zero and must give the same picture when repeated.
void Widget_Playback_DownloadRecord_Cut::InitDownloadWnd()
{
    m_estimatedSize = 0;
    if (m_clips.isEmpty())
        return;
    if (m_clips.size() == 1) {
        ClipDownloadItem &clip = m_clips.first();
        QGroupBox *box = m_groupBoxes[0];
        box->show();
        // The title keeps the page's window number; the download runs in box 1.
        if (!m_singleTitled)
            box->setTitle(QStringLiteral("%1 %2").arg(LanguageTable::text(313)).arg(clip.windowIndex + 1));
        clip.windowIndex = 0;
        // The index was just overwritten with 0, so a second run would title the box as window 1.
        // This flag keeps the first title: a clip from index 2 stays "3".
        m_singleTitled = true;
        m_estimatedSize = estimateClipSizeMB(clip.spans, clip.startTime, clip.endTime);
        showClipInfo(clip, m_estimatedSize);
        return;
    }
    for (const ClipDownloadItem &clip : qAsConst(m_clips)) {
        // The index addresses arrays of four; downloadFile skips the same clips.
        if (clip.windowIndex < 0 || clip.windowIndex > 3)
            continue;
        QGroupBox *box = m_groupBoxes[size_t(clip.windowIndex)];
        box->show();
        // An unchecked window stays visible but adds nothing to the size, so the free space check
        // covers only what will be downloaded.
        if (box->isChecked())
            m_estimatedSize += estimateClipSizeMB(clip.spans, clip.startTime, clip.endTime);
    }
    // The times of the first clip stand for all, since the windows of one press share one range.
    showClipInfo(m_clips.first(), m_estimatedSize);
}

void Widget_Playback_DownloadRecord_Cut::showClipInfo(const ClipDownloadItem &clip, double size)
{
    m_pLabStartTime->setText(cutdl::timeText(clip.startTime));
    m_pLabEndTime->setText(cutdl::timeText(clip.endTime));
    m_pLabSelectSize->setText(CutDownload::sizeText(size));
}

void Widget_Playback_DownloadRecord_Cut::updateFreeSpace()
{
    m_freeSpace = KTLocalDiskInfo::instance()->freeSpaceMB(m_downloadFolder);
    // A free space of 0 counts as unknown and hides both labels. downloadFile then refuses to
    // start, because 0 is never above the estimate plus its margin.
    if (m_freeSpace != 0)
        m_pLabFreeSize->setText(CutDownload::freeSpaceText(m_freeSpace));
    m_pLabFree->setVisible(m_freeSpace != 0);
    m_pLabFreeSize->setVisible(m_freeSpace != 0);
}

void Widget_Playback_DownloadRecord_Cut::setDownloadFolder(const QString &folder)
{
    m_downloadFolder = folder;
    m_pLineEditDownload->setText(folder);
    updateFreeSpace();
}

void Widget_Playback_DownloadRecord_Cut::setOpenButtonsEnabled(bool enabled)
{
    // Only a window that downloaded into a file has one to show.
    for (size_t i = 0; i < m_openButtons.size(); ++i)
        m_openButtons[i]->setEnabled(enabled && !m_windowFiles[i].isEmpty());
}

void Widget_Playback_DownloadRecord_Cut::setControlsEnabled(bool enabled)
{
    // Stop is the opposite of all the others: it is enabled only while they are not.
    m_pBtnStop->setEnabled(!enabled);
    m_pBtnDownload->setEnabled(enabled);
    m_pBtnDownloadDir->setEnabled(enabled);
    m_pLineEditDownload->setEnabled(enabled);
    for (QGroupBox *box : m_groupBoxes)
        box->setEnabled(enabled);
}

QString Widget_Playback_DownloadRecord_Cut::windowFile(int windowIndex) const
{
    return windowIndex >= 0 && windowIndex < 4 ? m_windowFiles[size_t(windowIndex)] : QString();
}

void Widget_Playback_DownloadRecord_Cut::downloadFile()
{
    for (QProgressBar *bar : m_progressBars)
        bar->setValue(0);
    int chosen = 0;
    // isHidden asks whether the box itself was hidden, not whether it is on screen, so the count
    // holds even when the dialog is not visible.
    for (QGroupBox *box : m_groupBoxes)
        chosen += !box->isHidden() && box->isChecked() ? 1 : 0;
    if (chosen == 0) {
        cutdl::noticeId(1180, NoticeKind::Failure);
        return;
    }
    if (!QFileInfo(m_downloadFolder).isDir()) {
        cutdl::noticeId(1168, NoticeKind::Failure);
        return;
    }
    // The disk may have filled since the dialog opened.
    updateFreeSpace();
    // Both sides count in units of 1048576 bytes, and 10 of them must remain spare. With an
    // estimate of 500, a free space of 510 is refused and 511 passes.
    if (!(double(m_freeSpace) > m_estimatedSize + 10)) {
        cutdl::noticeId(1169, NoticeKind::Failure);
        return;
    }

    // Set before the loop, whose makeRecordFilePath calls are given no folder.
    setDownloadingDir(m_downloadFolder);
    setControlsEnabled(false);
    setOpenButtonsEnabled(false);
    m_jobs.clear();
    // Emptied before the loop so that unusedPath compares only with paths of this press.
    // m_contexts is kept on purpose, since queued results of an earlier press may still carry
    // those pointers.
    m_windowFiles.fill(QString());
    m_endedCount = 0;
    m_downloading = true;

    bool refused = false;
    for (const ClipDownloadItem &clip : qAsConst(m_clips)) {
        ktChannelData *channel = clip.channel.data();
        DeviceIteminfo *session = channel != nullptr ? channel->device() : nullptr;
        devBase *device = session != nullptr ? session->m_conn : nullptr;
        // A clip whose channel or device has gone is left out, and the other windows still start.
        // The check for spans also protects the first() calls below.
        if (device == nullptr || clip.windowIndex < 0 || clip.windowIndex > 3 || clip.spans.isEmpty())
            continue;
        QGroupBox *box = m_groupBoxes[size_t(clip.windowIndex)];
        if (box->isHidden() || !box->isChecked())
            continue;

        const QString made = makeRecordFilePath(devTimeToDateTime(clip.startTime), channel, FileOrigin::DownloadRecord);
        if (made.isEmpty())
            continue;
        const QString path = cutdl::unusedPath(made, m_windowFiles, clip.windowIndex);
        const QJsonObject request{
            {QStringLiteral("index"), qint64(quint32(clip.spans.first().fileIndex))},
            {QStringLiteral("max single file size"), getRecordFileMaxSizeMB()},
            {QStringLiteral("channel"), qint64(channel->channelNo())},
            // The record's name comes with the whole record (endJob).
            {QStringLiteral("file name"), partialDownloadPath(path)},
            {QStringLiteral("end time"), cutdl::timeText(clip.endTime)},
            {QStringLiteral("begin time"), cutdl::timeText(clip.startTime)},
            {QStringLiteral("streamtype"), clip.streamType},
            {QStringLiteral("type"), qint64(CutDownload::clipRecordTypes(clip.spans, session->isIpc()))}};
        const QByteArray text = QJsonDocument(request).toJson(QJsonDocument::Indented);
        qCDebug(lcPlayback) << "Widget_Playback_DownloadRecord_Cut::downloadFile"
                            << "file cut index:" << clip.spans.first().fileIndex;
        qCDebug(lcPlayback) << "Widget_Playback_DownloadRecord_Cut::downloadFile"
                            << "cut file obj: window" << clip.windowIndex << "bytes" << text.size();

        // Each context has its own allocation, so its address stays the same when the vector
        // grows. That address is the key by which runningJobOf finds the job of a result.
        m_contexts.push_back(std::make_unique<CutDownloadContext>(CutDownloadContext{this, clip.windowIndex}));
        CutDownloadContext *context = m_contexts.back().get();
        DevTaskRequest task;
        task.receiver = this;
        task.user = context;
        // Points into text, which lives until the end of this loop pass.
        task.requestJson = text.constData();
        void *handle = device->downloadByTime(&task);
        // One refused window doesn't stop the rest. The refusal is remembered and told once after
        // the loop, whatever the number of windows.
        if (handle == nullptr) {
            refused = true;
            continue;
        }
        CutDownloadJob job;
        job.device = device;
        job.handle = handle;
        job.context = context;
        job.session = session;
        job.filePath = path;
        job.channelNo = qint64(channel->channelNo());
        m_jobs.push_back(job);
        // Recorded only for a task that started, so a refused window neither blocks a name nor
        // gets an open button.
        m_windowFiles[size_t(clip.windowIndex)] = path;
        // Several windows may share one session, and a later press may meet it again; the unique
        // connection keeps deviceLoggedOut to one call per signal.
        connect(session, &DeviceIteminfo::DevLogout, this, &Widget_Playback_DownloadRecord_Cut::deviceLoggedOut,
                Qt::UniqueConnection);
    }

    if (m_jobs.empty()) {
        // Nothing runs: the dialog is ready again rather than downloading for ever.
        m_downloading = false;
        setControlsEnabled(true);
        cutdl::noticeId(1020, NoticeKind::Failure);
        return;
    }
    if (refused)
        cutdl::noticeId(1020, NoticeKind::Failure);
}

// Compares the pointer without reading through it. The returned address points into m_jobs and is
// good only until that list is changed or cleared.
CutDownloadJob *Widget_Playback_DownloadRecord_Cut::runningJobOf(void *user)
{
    for (CutDownloadJob &job : m_jobs) {
        if (job.context == user && job.state == CutDownloadJob::Running)
            return &job;
    }
    return nullptr;
}

void Widget_Playback_DownloadRecord_Cut::endJob(CutDownloadJob &job, CutDownloadJob::State state)
{
    // Makes a second call harmless: a job that has ended keeps its state and its task is not
    // stopped twice.
    if (job.state != CutDownloadJob::Running)
        return;
    // Synchronous: no further result of this download is posted.
    if (job.device != nullptr && job.handle != nullptr)
        job.device->stopDownload(job.handle);
    job.handle = nullptr;
    // The device writes no more now: a whole record takes its name, a part
    // keeps the partial one, and the window shows no file.
    if (state == CutDownloadJob::Done && !finishPartialDownload(job.filePath)) {
        qCWarning(lcPlayback) << "Widget_Playback_DownloadRecord_Cut: a downloaded file could not take its name";
        cutdl::noticeId(837, NoticeKind::Failure);
        // A rename that fails turns the finished job into a failed one, so the code below clears
        // its path instead of offering a file that doesn't bear that name.
        state = CutDownloadJob::Failed;
    }
    job.state = state;
    ++m_endedCount;
    const size_t window = size_t(job.context->windowIndex);
    if (state == CutDownloadJob::Done)
        m_progressBars[window]->setValue(100);
    else if (window < m_windowFiles.size() && m_windowFiles[window] == job.filePath)
        m_windowFiles[window].clear();
}

void Widget_Playback_DownloadRecord_Cut::finishIfAllEnded()
{
    const bool running = std::any_of(m_jobs.begin(), m_jobs.end(),
                                     [](const CutDownloadJob &job) { return job.state == CutDownloadJob::Running; });
    // The flag keeps the closing step from running again after a run has already been ended.
    if (!running && m_downloading)
        endDownload(3);
}

void Widget_Playback_DownloadRecord_Cut::endDownload(int reason)
{
    // Only jobs still running are changed here; those already done keep their file, since endJob
    // returns at once for them.
    for (CutDownloadJob &job : m_jobs)
        endJob(job, CutDownloadJob::Failed);
    m_jobs.clear();
    m_downloading = false;
    switch (reason) {
    // The controls are left alone for this reason: stopDownload has enabled them itself, and the
    // destructor has no use for them.
    case 2:
        for (QProgressBar *bar : m_progressBars)
            bar->setValue(0);
        setOpenButtonsEnabled(false);
        break;
    case 3:
    case 4:
        setControlsEnabled(true);
        // Despite the plain true, only windows that still have a file path get an enabled button,
        // so failed ones stay disabled.
        setOpenButtonsEnabled(true);
        break;
    default:
        setControlsEnabled(true);
        break;
    }
}

void Widget_Playback_DownloadRecord_Cut::stopDownload()
{
    setControlsEnabled(true);
    endDownload(2);
}

void Widget_Playback_DownloadRecord_Cut::deviceLoggedOut(qulonglong deviceId, int channel)
{
    // The device object goes right after this signal: its downloads stop now.
    auto *session = qobject_cast<DeviceIteminfo *>(sender());
    bool ended = false;
    for (CutDownloadJob &job : m_jobs) {
        // A negative channel means the whole device: -1 ends all its running windows, while 3 ends
        // only those on channel 3.
        if (job.state == CutDownloadJob::Running && session != nullptr && job.session == session
            && session->ID == deviceId && (channel < 0 || job.channelNo == channel)) {
            endJob(job, CutDownloadJob::Failed);
            ended = true;
        }
    }
    // One notice covers all windows that were ended. finishIfAllEnded waits until after the loop
    // because it may clear m_jobs, which would break the iteration.
    if (ended) {
        cutdl::noticeId(600, NoticeKind::Failure);
        finishIfAllEnded();
    }
}

void Widget_Playback_DownloadRecord_Cut::customEvent(QEvent *event)
{
    // The cast below relies on this check, as the event class is known only from the type number.
    if (int(event->type()) != cutdl::DownloadByTimeEvent)
        return;
    auto *result = static_cast<QDevDataEvent *>(event);
    if (result->user() == nullptr || result->data() == nullptr)
        return;
    // Copies the bytes, with a negative length taken as 0. Text that isn't a JSON object gives an
    // empty reply and is dropped.
    const QJsonObject reply =
        QJsonDocument::fromJson(QByteArray(result->data(), std::max(result->length(), 0))).object();
    if (reply.isEmpty())
        return;
    const int percent = reply.value(QStringLiteral("percent")).toInt(0);
    const QString status = reply.value(QStringLiteral("status")).toString();
    qCDebug(lcPlayback) << "Widget_Playback_DownloadRecord_Cut::customEvent" << status << "nPos::" << percent;

    // A result of a download that has ended (or of an earlier press) is dropped.
    CutDownloadJob *job = runningJobOf(result->user());
    if (job == nullptr)
        return;
    switch (RecordDownloadStatus::outcomeOf(status)) {
    case RecordDownloadStatus::KeepsRunning:
        // Other running statuses may come without a percent, which reads as 0; writing that would
        // throw the bar back to the start.
        if (status == QLatin1String("download percent"))
            m_progressBars[size_t(job->context->windowIndex)]->setValue(qBound(0, percent, 100));
        break;
    case RecordDownloadStatus::EndsDone:
        endJob(*job, CutDownloadJob::Done);
        // This may clear m_jobs, so job must not be used after it.
        finishIfAllEnded();
        break;
    case RecordDownloadStatus::EndsFailed:
        cutdl::noticeId(CutDownload::failureNoticeId(status), NoticeKind::Failure);
        endJob(*job, CutDownloadJob::Failed);
        finishIfAllEnded();
        break;
    case RecordDownloadStatus::StopsAll:
        cutdl::notice(QStringLiteral("Bandwidth not enough, please reduce channels!"), NoticeKind::Failure);
        // Ends the windows still running with a single notice; those finished before keep their
        // files and get their open buttons.
        endDownload(4);
        break;
    }
}

void Widget_Playback_DownloadRecord_Cut::openDownloadFilePath()
{
    auto *button = qobject_cast<QPushButton *>(sender());
    if (button == nullptr)
        return;
    // Group box n shows window n - 1, and keeps that window's file.
    const int window = button->property("openButton").toInt() - 1;
    // Property 3 means index 2. Values outside 0 to 3 give an empty path, which ends the call
    // below.
    const QString path = windowFile(window);
    if (path.isEmpty() || !m_showFile)
        return;
    m_showFile(QDir::fromNativeSeparators(path));
}

void Widget_Playback_DownloadRecord_Cut::selectCustomDirectory()
{
    KTFileDialog dialog;
    dialog.fileMode = 2;
    dialog.directory = m_downloadFolder;
    dialog.exec();
    // Without a selection the present folder stays. Otherwise setDownloadFolder also renews the
    // shown path and the free space, which may differ on another disk.
    if (dialog.selectedFiles.isEmpty())
        return;
    setDownloadFolder(dialog.selectedFiles.first());
}
