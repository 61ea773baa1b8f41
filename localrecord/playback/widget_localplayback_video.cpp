/*
 * Plays recorded video files in one pane and draws their bars on a shared timeline. Records in
 * m_files are sorted, repaired on copies by a worker and drawn as spans; the finished ones are
 * then handed to the playback engine as a JSON request. The engine's handle, m_handle, marks an
 * open playback: engine calls go out with it and with m_vendorType, so both have to stay matched
 * from open to close. Engine statuses come back as custom events, a one-second timer polls the
 * played time, and closing passes through endTools, the close itself and resetAfterStop, in that
 * order.
 */
#include "localrecord/playback/widget_localplayback_video.h"

#include "comm/devdispatch.h"
#include "comm/deviceiteminfo.h"
#include "comm/devlocalplay.h"
#include "comm/devopcode.h"
#include "core/languagetable.h"
#include "core/utcmicroseconds.h"
#include "localrecord/files/recordfilekind.h"
#include "localrecord/playback/widget_localplayback_timectrl.h"
#include "localrecord/recording/ktlocalrecordfileinfo.h"
#include "localrecord/recording/repairrecfile.h"
#include "model/ktchanneldata.h"
#include "playback/widget_playback_video.h"
#include "services/filenaming.h"
#include "services/ktlog.h"
#include "storage/devtime.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/playback/playbackcontrolrules.h"
#include "widgets/video/videowidgetrender.h"
#include "widgets/video/widget_video.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLoggingCategory>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>

// The category starts at info level, so the qCDebug lines below stay silent until a logging rule
// enables debug output for it.
Q_LOGGING_CATEGORY(lcLocalPlaybackVideo, "zelvo.localplayback.video", QtInfoMsg)

namespace localplaybackvideo {

constexpr int timeTickMs = 1000;
// The # selector matches by object name, so the border shows only while the pane carries exactly
// this name; the constructor sets it when none is set. Child widgets do not pick up the border.
const char selectedStyle[] = "QFrame#Widget_LocalPlayback_Video{border:1px solid rgb(255,153,0);}";
const char unselectedStyle[] = "QFrame#Widget_LocalPlayback_Video{border:1px solid rgb(0,0,0);}";

void notice(int textId, NoticeKind kind)
{
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showMessage(LanguageTable::text(textId), kind);
}

// The time of day of a "yyyy-MM-dd hh:mm:ss" text: the engine's and the
// index's texts carry the device's wall-clock fields, which need not be a
// valid local date-time here (a daylight-saving gap).
QTime timeOfDay(const QString &text)
{
    // For "2024-05-01 13:45:10", mid(11, 8) gives "13:45:10". An empty or shorter text gives an
    // invalid QTime, which callers have to test for.
    return QTime::fromString(text.mid(11, 8), QStringLiteral("hh:mm:ss"));
}

} // namespace localplaybackvideo

// What a repair pass works on: copies of the pane's records, so that the
// pane's own records are never written by the repairer's worker and a new
// search may delete them at any time. The originals are written back from
// the copies when the pass has ended.
struct Widget_LocalPlayback_Video::RepairPass
{
    repairRecFile *repairer = nullptr;
    // Guarded pointers, index for index with copies: a record deleted during the pass reads as
    // null here and is skipped when the results are written back.
    QList<QPointer<KTLocalRecordFileInfo>> originals;
    QList<KTLocalRecordFileInfo *> copies;

    ~RepairPass()
    {
        // Ends the worker's thread first: nothing touches the copies afterwards.
        delete repairer;
        qDeleteAll(copies);
    }
};

Widget_LocalPlayback_Video::Widget_LocalPlayback_Video(QWidget *parent, KtLocalIndexObject *indexObject)
    : QFrame(parent)
    , m_indexObject(indexObject)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("Widget_LocalPlayback_Video"));
    resize(463, 338);
    setWindowTitle(QStringLiteral("Frame"));

    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(1, 1, 1, 1);

    m_titleBar = new QWidget(this);
    m_titleBar->setObjectName(QStringLiteral("titlebar"));
    m_titleBar->setMinimumSize(0, 20);
    m_titleBar->setMaximumSize(16777215, 20);
    auto *horizontalLayout = new QHBoxLayout(m_titleBar);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(2);
    horizontalLayout->setContentsMargins(1, 1, 1, 1);
    m_windowLabel = new QLabel(QStringLiteral("Window01"), m_titleBar);
    m_windowLabel->setObjectName(QStringLiteral("window"));
    horizontalLayout->addWidget(m_windowLabel);
    horizontalLayout->addItem(new QSpacerItem(137, 17, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // No time until a picture is played: an empty title, not a zero date.
    m_dateTimeLabel = new QLabel(m_titleBar);
    m_dateTimeLabel->setObjectName(QStringLiteral("datetime"));
    horizontalLayout->addWidget(m_dateTimeLabel);
    horizontalLayout->addItem(new QSpacerItem(135, 15, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_speedLabel = new QLabel(m_titleBar);
    m_speedLabel->setObjectName(QStringLiteral("speed"));
    horizontalLayout->addWidget(m_speedLabel);
    verticalLayout->addWidget(m_titleBar);

    m_surface = new Widget_Video(this);
    m_surface->setObjectName(QStringLiteral("video"));
    verticalLayout->addWidget(m_surface);

    // The style sheet styles both title texts alike.
    m_speedLabel->hide();
    m_speedLabel->setObjectName(QStringLiteral("datetime"));

    setAcceptDrops(true);
    m_surface->installEventFilter(this);

    // Only the interval is set here; openPlayback starts the timer, and endTools and
    // resetAfterStop stop it.
    m_timeTimer.setInterval(localplaybackvideo::timeTickMs);
    connect(&m_timeTimer, &QTimer::timeout, this, &Widget_LocalPlayback_Video::updatePlayedTime);

    m_lastFrameKind = QStringLiteral("normal frame");
    m_searchStart = QDateTime::currentDateTime();
    m_searchEnd = m_searchStart;
    publishOverlay();
}

Widget_LocalPlayback_Video::~Widget_LocalPlayback_Video()
{
    // The engine's draw callback reaches this pane through the playback's
    // context for as long as it is registered: an open playback is closed
    // before the pane goes, whoever was to close it.
    {
        // Stopping emits sound and speed signals; they are blocked so that no slot is called with
        // a pane that is half destroyed.
        const QSignalBlocker quiet(this);
        if (m_handle != nullptr)
            stopPlayback();
    }
    QObject::disconnect(m_logoutConnection);
    endRepair();
    // The index object is shared between panes, so a selected pane takes itself out of it;
    // otherwise the next setSelected would restyle a deleted widget.
    if (m_indexObject != nullptr && m_indexObject->currentPane == this)
        m_indexObject->currentPane = nullptr;
    if (m_inFisheyeWindow) {
        // The records belong to the pane the fisheye window was opened from.
        m_files.clear();
        return;
    }
    m_spanCount = 0;
    m_hasSpans = false;
    m_dragSearchPending = false;
    if (m_timeCtrl != nullptr)
        m_timeCtrl->clearRow(m_windowIndex);
    m_channel = nullptr;
    qDeleteAll(m_files);
    m_files.clear();
}

// --- tables ------------------------------------------------------------------

QString Widget_LocalPlayback_Video::stepLabel(int index)
{
    // The remote pane's steps read the same.
    return Widget_Playback_Video::speedLabel(index);
}

// The step label without its first two characters. An index that has no step label reads "1x".
QString Widget_LocalPlayback_Video::speedLabel(int index)
{
    const QString step = stepLabel(index);
    return step.isEmpty() ? QStringLiteral("1x") : step.mid(2);
}

QString Widget_LocalPlayback_Video::speedOperation(int index)
{
    return Widget_Playback_Video::speedOperation(index);
}

// Colour and type bit of a timeline bar. Types -1 and -2 share one green and differ only in the
// bit, 0x1 against 0x40000; a type not listed gets the default style, so no record goes without a
// bar for its type.
Widget_LocalPlayback_Video::SpanStyle Widget_LocalPlayback_Video::spanStyle(int alarmType)
{
    switch (alarmType) {
    case 0: return SpanStyle{255, 255, 0, 0x4};
    case 1: return SpanStyle{0, 102, 178, 0x8};
    case 8: return SpanStyle{158, 51, 255, 0x10000};
    case -2: return SpanStyle{0, 255, 0, 0x40000};
    case -1: return SpanStyle{0, 255, 0, 0x1};
    default: return SpanStyle{50, 160, 225, 0x80};
    }
}

// Builds the engine's open request from the finished records, in list order. Null and unfinished
// records are left out, and when none remain the result is an empty array, which openPlayback
// takes as nothing to play.
QByteArray Widget_LocalPlayback_Video::openRequest(const QList<KTLocalRecordFileInfo *> &records, bool syncPlay)
{
    QJsonArray files;
    for (const KTLocalRecordFileInfo *record : records) {
        if (record == nullptr || !record->complete)
            continue;
        // JSON numbers are doubles, exact for whole numbers up to 2^53, about 9.0e15. Microseconds
        // since 1970 for a present-day date are about 1.7e15, so they pass through without
        // rounding.
        files.append(QJsonObject{{QStringLiteral("path"), record->filePath},
                                 {QStringLiteral("begin time"), double(dateTimeToUtcMicroseconds(record->StartTime))},
                                 {QStringLiteral("end time"), double(dateTimeToUtcMicroseconds(record->EndTime))}});
    }
    if (files.isEmpty())
        return QByteArray();
    const QJsonObject request{{QStringLiteral("file list"), files}, {QStringLiteral("sync play"), syncPlay}};
    return QJsonDocument(request).toJson(QJsonDocument::Compact);
}

// --- what the page sets ------------------------------------------------------

void Widget_LocalPlayback_Video::setTimeCtrl(Widget_LocalPlayback_TimeCtrl *timeline)
{
    m_timeCtrl = timeline;
}

Widget_LocalPlayback_TimeCtrl *Widget_LocalPlayback_Video::timeCtrl() const
{
    return m_timeCtrl.data();
}

void Widget_LocalPlayback_Video::setWindowIndex(int index)
{
    m_windowIndex = index;
    // The index counts from 0 and the title from 1: index 0 is shown as window 1.
    m_windowLabel->setText(QStringLiteral("%1 %2").arg(LanguageTable::text(313)).arg(index + 1));
}

void Widget_LocalPlayback_Video::setChannel(ktChannelData *channel)
{
    // The open playback was opened with the old channel's player.
    if (m_handle != nullptr && channel != m_channel.data())
        stopPlayback();
    m_channel = channel;
    // The old device's logout must no longer stop this pane once it shows another channel, and
    // setting the same channel twice must not connect the slot twice.
    QObject::disconnect(m_logoutConnection);
    m_logoutConnection = QMetaObject::Connection();
    DeviceIteminfo *device = channel != nullptr ? channel->device() : nullptr;
    // A channel of a deleted device has no device to ask: its files are
    // the maker's.
    m_vendorType = device != nullptr ? device->FactoryType : 0;
    if (device != nullptr)
        m_logoutConnection = connect(device, &DeviceIteminfo::DevLogout, this,
                                     &Widget_LocalPlayback_Video::stopLocalPlayBackStream);
}

ktChannelData *Widget_LocalPlayback_Video::channel() const
{
    return m_channel.data();
}

void Widget_LocalPlayback_Video::setSearchRange(const QDateTime &start, const QDateTime &end)
{
    m_searchStart = start;
    m_searchEnd = end;
}

void Widget_LocalPlayback_Video::setControlBarState(bool shown, int height)
{
    m_controlBarShown = shown;
    m_controlBarHeight = height;
}

QString Widget_LocalPlayback_Video::speedText() const
{
    return m_speedLabel->text();
}

QString Widget_LocalPlayback_Video::dateTimeText() const
{
    return m_dateTimeLabel->text();
}

bool Widget_LocalPlayback_Video::isSelectedPane() const
{
    return m_indexObject != nullptr && m_indexObject->currentPane == this;
}

void Widget_LocalPlayback_Video::showSpeedLabel(const QString &text)
{
    m_speedLabel->setText(text);
}

// --- open and stop -----------------------------------------------------------

void Widget_LocalPlayback_Video::openPlayback(bool syncPlay)
{
    // One playback per pane: a second open while one is running does nothing, so a caller that
    // wants other files has to stop first.
    if (m_handle != nullptr)
        return;
    const QByteArray request = openRequest(m_files, syncPlay);
    if (request.isEmpty())
        return;

    LocalPlayOpenRequest open;
    open.receiver = this;
    open.user = this;
    // Points into the local request array, which therefore has to live until localPlayOpen has
    // returned.
    open.requestJson = request.constData();
    open.window = reinterpret_cast<void *>(m_surface->winId());
    open.drawCallback = &Widget_LocalPlayback_Video::paneDrawCallback;
    open.statusCallback = &playerStatusCallback;
    void *handle = localPlayOpen(m_vendorType, DevOpCode::LocalPlayback, &open);
    // A refused open leaves the pane as it was: the timer, play state, log and labels are touched
    // only once there is a handle.
    if (handle == nullptr) {
        qCDebug(lcLocalPlaybackVideo) << "open refused, window" << m_windowIndex;
        return;
    }

    m_handle = handle;
    m_paused = false;
    if (m_channel != nullptr)
        KTLog::instance()->logLocalPlaybackStarted(m_channel.data());
    m_timeTimer.start();
    m_playing = true;
    m_playState = 2;
    setVideoWidgetRender(m_surface, true);
    m_surface->update();
    qCDebug(lcLocalPlaybackVideo) << "set render:" << true;
    m_speedLabel->show();
    if (m_timeCtrl != nullptr)
        m_timeCtrl->setCursorShown(m_windowIndex, true, m_syncMode);
    publishOverlay();
}

// Winds down what depends on an open playback: the timer, sound, recording and zoom. It runs while
// m_handle is still set, since switching the sound off needs it. If the engine refuses that,
// m_soundOn stays true and resetAfterStop clears it.
void Widget_LocalPlayback_Video::endTools()
{
    m_timeTimer.stop();
    if (m_soundOn && m_channel != nullptr
        && localPlayEnableSound(m_vendorType, m_handle, false) == 0) {
        m_soundOn = false;
        emit updateVideoSound(false);
    }
    if (m_recording)
        toggleRecord();
    if (m_zoomMode)
        toggleZoom();
}

void Widget_LocalPlayback_Video::stopPlayback()
{
    if (m_handle == nullptr)
        return;
    endTools();
    // Kept aside because m_handle is cleared and the overlay republished before the close. The
    // sequence is tools, handle, overlay, close, reset; with no handle the whole call does
    // nothing, so stopping twice is harmless.
    void *closing = m_handle;
    // The draw callback stops outlining before the playback goes.
    m_handle = nullptr;
    publishOverlay();
    localPlayClose(m_vendorType, closing);
    if (m_channel != nullptr)
        KTLog::instance()->logLocalPlaybackStopped(m_channel.data());
    resetAfterStop();
}

// First half of a stop in which the caller closes the playbacks itself. It must run before that
// close, while the handle still works; resetAfterGroupStop is the second half.
void Widget_LocalPlayback_Video::prepareGroupStop()
{
    if (m_handle != nullptr)
        endTools();
}

// Drops the handle without closing it, so the playback has to be closed by the caller beforehand.
// A pane with neither a handle nor a running play is left alone, which makes a second call
// harmless.
void Widget_LocalPlayback_Video::resetAfterGroupStop()
{
    if (m_handle == nullptr && !m_playing)
        return;
    m_handle = nullptr;
    publishOverlay();
    resetAfterStop();
}

void Widget_LocalPlayback_Video::resetAfterStop()
{
    m_timeTimer.stop();
    // Sound ends with the playback, whether or not the engine took the close
    // of the sound first.
    if (m_soundOn) {
        m_soundOn = false;
        emit updateVideoSound(false);
    }
    m_zoomMode = false;
    m_zoomDrag = false;
    m_playing = false;
    m_paused = false;
    m_fisheyeMouseMode = false;
    // 5 is the neutral position of all three counters: stepSpeed goes from it to 6 when faster and
    // to 4 when slower.
    m_speedIndex = 5;
    m_slowStep = 5;
    m_fastStep = 5;
    m_stepRestart = false;
    m_playState = 0;
    m_cursor.release();
    publishOverlay();

    setVideoWidgetRender(m_surface, false);
    m_surface->update();
    qCDebug(lcLocalPlaybackVideo) << "set render:" << false;

    m_speedLabel->clear();
    m_speedLabel->hide();
    m_dateTimeLabel->clear();
    // With the played time empty, seekToTime refuses until the next playback has reported a time;
    // clearing the last seek lets that playback go to the same time again.
    m_playedTime.clear();
    m_lastSeek.clear();
    if (m_timeCtrl != nullptr)
        m_timeCtrl->setCursorShown(m_windowIndex, false, m_syncMode);
    // Only the selected pane or the fisheye window's pane reports its speed, so stopping a
    // background pane does not change the speed shown for another one.
    if (m_inFisheyeWindow || isSelectedPane())
        emit updateVideoSpeed(quint8(m_speedIndex));
}

// --- time and seek -----------------------------------------------------------

void Widget_LocalPlayback_Video::updatePlayedTime()
{
    if (m_handle == nullptr)
        return;
    char text[64] = {};
    if (localPlayGetPlayedTimeText(m_vendorType, m_handle, text, int(sizeof text)) != 0)
        return;
    // Ends the text inside the buffer even if the engine filled all 64 bytes, so that fromLatin1
    // cannot read past it.
    text[sizeof text - 1] = '\0';
    m_playedTime = QString::fromLatin1(text);
    m_dateTimeLabel->setText(m_playedTime);
    const QTime t = localplaybackvideo::timeOfDay(m_playedTime);
    // In sync mode a single pane does not move the timeline cursor. A text without a readable time
    // still reaches the title but leaves the cursor where it is.
    if (t.isValid() && m_timeCtrl != nullptr && !m_syncMode)
        m_timeCtrl->setCursorTime(m_windowIndex, t.hour(), t.minute(), t.second(), false);
}

// Moves the playback to a time of day on the date being played. It does nothing before the first
// played time has arrived, since the date is taken from it, or when the time lies outside what the
// timeline holds for this window.
void Widget_LocalPlayback_Video::seekToTime(const QTime &time)
{
    if (!m_playing || m_handle == nullptr || m_playedTime.isEmpty() || !time.isValid() || m_timeCtrl == nullptr
        || !m_timeCtrl->containsTime(m_windowIndex, time))
        return;
    if (!m_lastSeek.isEmpty()) {
        const QTime last = localplaybackvideo::timeOfDay(m_lastSeek);
        if (last.isValid() && qAbs(time.msecsTo(last)) <= 1)
            return;
    }
    // With "2024-05-01 08:00:00" being played and 13:45:10 asked for, the target becomes
    // "2024-05-01 13:45:10".
    const QString target = m_playedTime.left(10) + QLatin1Char(' ') + time.toString(QStringLiteral("hh:mm:ss"));
    const QByteArray text = target.toUtf8();
    // Only an accepted seek is remembered. A refused one can be tried again at once, while a
    // repeat of the accepted one is dropped above.
    if (localPlaySeek(m_vendorType, m_handle, text.constData()) == 0)
        m_lastSeek = target;
}

// --- speeds ------------------------------------------------------------------

int Widget_LocalPlayback_Video::sendOperation(const QString &operation)
{
    // Having no playback counts as a negative result, the same as the failures setSpeed and
    // stepSpeed roll back on.
    if (m_handle == nullptr)
        return -1;
    const QByteArray request = PlaybackControl::operationRequest(operation, false, false);
    return localPlayControl(m_vendorType, m_handle, request.constData());
}

// Any accepted operation other than "normal" marks the pane as paused. A refused one changes
// nothing, so the flags follow what the engine took.
void Widget_LocalPlayback_Video::sendPlayOperation(const QString &operation)
{
    if (!m_playing || sendOperation(operation) != 0)
        return;
    if (operation == QLatin1String("normal")) {
        m_paused = false;
    } else {
        m_paused = true;
        m_playState = 1;
    }
}

int Widget_LocalPlayback_Video::resumeNormalPlay()
{
    if (!m_playing)
        return -1;
    const int result = sendOperation(QStringLiteral("normal"));
    if (result == 0) {
        m_paused = false;
        m_playState = 2;
        showSpeedLabel(QString());
    }
    return result;
}

// Sets an absolute speed from 1 to 10; other values are ignored. The index is put in place first
// and restored on a negative result, which also blanks the speed label. Success cancels a pending
// step restart.
void Widget_LocalPlayback_Video::setSpeed(quint8 index)
{
    if (!m_playing)
        return;
    if (index < 1 || index > 10)
        return;
    const int previous = m_speedIndex;
    m_speedIndex = index;
    const int result = sendOperation(speedOperation(index));
    showSpeedLabel(result < 0 ? QString() : speedLabel(index));
    if (result < 0)
        m_speedIndex = previous;
    else
        m_stepRestart = false;
}

int Widget_LocalPlayback_Video::playFaster()
{
    return stepSpeed(true);
}

int Widget_LocalPlayback_Video::playSlower()
{
    return stepSpeed(false);
}

// Moves one step in one direction and wraps around: faster runs 6, 7, 8, 9 and back to 6, slower
// runs 4, 3, 2, 1 and back to 4. Each direction keeps its own counter, reached through the
// reference, and a negative result puts that counter back.
int Widget_LocalPlayback_Video::stepSpeed(bool faster)
{
    if (!m_playing || m_channel == nullptr)
        return -1;
    int &step = faster ? m_fastStep : m_slowStep;
    int from = step;
    // Set by playSingleFrame: after single frames the counter begins again at 5, so a counter that
    // stood at 8 goes to 6 and not to 9.
    if (m_stepRestart) {
        m_stepRestart = false;
        step = 5;
        from = 5;
    }
    // A one-time flag that overrides the counter: the next step is the first of its direction, 6
    // or 4, wherever the counter stood.
    if (m_pageSpeedFlag) {
        m_pageSpeedFlag = false;
        step = faster ? 6 : 4;
    } else if (faster) {
        step = from < 9 ? from + 1 : 6;
    } else {
        step = from > 1 ? from - 1 : 4;
    }
    const bool valid = faster ? (step >= 6 && step <= 9) : (step >= 1 && step <= 4);
    const int result = valid ? sendOperation(speedOperation(step)) : -1;
    if (result == 0) {
        showSpeedLabel(stepLabel(step));
        m_playState = 1;
    }
    if (result < 0)
        step = from;
    return result;
}

void Widget_LocalPlayback_Video::playSingleFrame()
{
    if (m_handle == nullptr || sendOperation(QStringLiteral("single frame")) != 0)
        return;
    showSpeedLabel(QStringLiteral(">>>"));
    m_playState = 1;
    if ((m_inFisheyeWindow || isSelectedPane()) && !m_stepRestart)
        m_stepRestart = true;
}

// Changes the label only and sends nothing to the engine; a pane that is not playing keeps its
// label.
void Widget_LocalPlayback_Video::setSyncPlaySpeed(QString text)
{
    if (m_playing)
        showSpeedLabel(text);
}

// --- sound -------------------------------------------------------------------

void Widget_LocalPlayback_Video::openSound()
{
    if (m_channel == nullptr || m_handle == nullptr)
        return;
    // The flag and the signal follow only an accepted call, so m_soundOn tells what the engine
    // last took and not what was asked for.
    if (localPlayEnableSound(m_vendorType, m_handle, true) == 0) {
        m_soundOn = true;
        emit updateVideoSound(true);
    }
}

void Widget_LocalPlayback_Video::closeSound()
{
    if (m_channel == nullptr || m_handle == nullptr)
        return;
    if (localPlayEnableSound(m_vendorType, m_handle, false) == 0) {
        m_soundOn = false;
        emit updateVideoSound(false);
    }
}

void Widget_LocalPlayback_Video::setVolume(int volume)
{
    if (m_channel != nullptr && m_handle != nullptr)
        localPlaySetVolume(m_vendorType, m_handle, volume);
}

int Widget_LocalPlayback_Video::setFisheyeMode(int mode)
{
    return localPlaySetFishMode(m_vendorType, m_handle, mode);
}

// --- device logout and files -------------------------------------------------

void Widget_LocalPlayback_Video::stopLocalPlayBackStream(qulonglong deviceId, int channelNo)
{
    ktChannelData *ch = m_channel.data();
    DeviceIteminfo *device = ch != nullptr ? ch->device() : nullptr;
    if (device == nullptr || device->ID != deviceId)
        return;
    // -1 stands for every channel of the device. It is tested before the cast, which would turn it
    // into a huge unsigned number that matches no channel.
    if (channelNo != -1 && qulonglong(channelNo) != ch->channelNo())
        return;
    stopPlayback();
    if (m_timeCtrl != nullptr) {
        m_hasSpans = false;
        m_timeCtrl->clearRow(m_windowIndex);
    }
}

// Empties the pane for a new search. It does not close a playback, and m_vendorType is left as it
// is, so a playback still open can be closed with the right type later.
void Widget_LocalPlayback_Video::clearFiles()
{
    // A repair pass of the old files ends first; it works on copies, which
    // go with it.
    endRepair();
    m_spanCount = 0;
    m_dragSearchPending = false;
    m_hasSpans = false;
    if (m_timeCtrl != nullptr)
        m_timeCtrl->clearRow(m_windowIndex);
    QObject::disconnect(m_logoutConnection);
    m_logoutConnection = QMetaObject::Connection();
    m_channel = nullptr;
    // In the fisheye window the records are borrowed from another pane, so only the list is
    // emptied; deleting them would leave that pane with dangling pointers.
    if (!m_inFisheyeWindow)
        qDeleteAll(m_files);
    m_files.clear();
}

// --- repair pass -------------------------------------------------------------

void Widget_LocalPlayback_Video::resetTimeCtrlBarRespone()
{
    // A new pass replaces one still running. Three ways lead on from here: no files, files drawn
    // directly, and files repaired first, where drawing waits for finishRepair.
    endRepair();
    if (m_files.isEmpty()) {
        if (m_channel != nullptr)
            emit repairFileFinish();
        return;
    }
    // Hikvision and Dahua files are drawn as they came and not repaired.
    if (m_vendorType == 1 || m_vendorType == 2) {
        repairToUISlot();
        return;
    }
    std::stable_sort(m_files.begin(), m_files.end(),
                     [](const KTLocalRecordFileInfo *a, const KTLocalRecordFileInfo *b) {
                         return a->StartTime < b->StartTime;
                     });

    m_repair = new RepairPass;
    for (KTLocalRecordFileInfo *record : qAsConst(m_files)) {
        // A QObject cannot be copied, and QPointer shows the record is one, so the copy is made
        // field by field. A field added to the record later reaches the repairer only if it is
        // copied here too.
        auto *copy = new KTLocalRecordFileInfo;
        copy->ID = record->ID;
        copy->GroupDevId = record->GroupDevId;
        copy->ChannelId = record->ChannelId;
        copy->filePath = record->filePath;
        copy->SaveTime = record->SaveTime;
        copy->SaveStartTime = record->SaveStartTime;
        copy->StartTime = record->StartTime;
        copy->EndTime = record->EndTime;
        copy->complete = record->complete;
        copy->Factory = record->Factory;
        copy->AlarmType = record->AlarmType;
        m_repair->originals.append(record);
        m_repair->copies.append(copy);
    }
    m_repair->repairer = new repairRecFile;
    // Queued, so that finishRepair runs from this pane's event loop after the signal has returned.
    // It deletes the repairer, which must not happen inside the repairer's own emit or on its
    // worker's thread.
    connect(m_repair->repairer, &repairRecFile::sendRepairFishToUI, this, &Widget_LocalPlayback_Video::finishRepair,
            Qt::QueuedConnection);
    m_repair->repairer->repairFilesInRange(m_repair->copies, &m_searchStart, &m_searchEnd);
}

// Abandons a pass without writing anything back. The member is cleared and the signal disconnected
// before the delete, so a finish that still arrives with no pass set returns at once.
void Widget_LocalPlayback_Video::endRepair()
{
    if (m_repair == nullptr)
        return;
    RepairPass *pass = m_repair;
    m_repair = nullptr;
    disconnect(pass->repairer, nullptr, this, nullptr);
    delete pass;
}

// Writes the start time, end time and completeness from the copies to the records that still
// exist, then sorts and draws. The other fields are not written back.
void Widget_LocalPlayback_Video::finishRepair()
{
    if (m_repair == nullptr)
        return;
    RepairPass *pass = m_repair;
    m_repair = nullptr;
    for (int i = 0; i < pass->copies.size(); ++i) {
        KTLocalRecordFileInfo *record = pass->originals.at(i).data();
        const KTLocalRecordFileInfo *copy = pass->copies.at(i);
        if (record == nullptr)
            continue;
        record->StartTime = copy->StartTime;
        record->EndTime = copy->EndTime;
        record->complete = copy->complete;
    }
    delete pass;
    // Repaired times may change the order of unfinished files.
    std::stable_sort(m_files.begin(), m_files.end(),
                     [](const KTLocalRecordFileInfo *a, const KTLocalRecordFileInfo *b) {
                         return a->StartTime < b->StartTime;
                     });
    repairToUISlot();
}

// Draws the finished records and counts them in m_spanCount, also when there is no timeline. It
// adds to the row without clearing it.
void Widget_LocalPlayback_Video::repairToUISlot()
{
    m_spanCount = 0;
    for (KTLocalRecordFileInfo *record : qAsConst(m_files)) {
        if (record == nullptr || !record->complete)
            continue;
        if (!record->StartTime.isValid() || !record->EndTime.isValid()) {
            // Marking the record unfinished also keeps it out of openRequest, so what is not drawn
            // is not played either.
            record->complete = false;
            continue;
        }
        ++m_spanCount;
        if (m_timeCtrl == nullptr)
            continue;
        const SpanStyle style = spanStyle(record->AlarmType);
        Widget_LocalPlayback_TimeCtrl::RecordSpan span;
        span.color = QColor(style.red, style.green, style.blue, 255);
        // The index's wall-clock fields as they stand: a day's bars are
        // thousands, and a text read back costs a time-zone lookup each.
        span.start = dateTimeToDevTime(record->StartTime);
        span.end = dateTimeToDevTime(record->EndTime);
        span.recordType = style.typeBit;
        m_timeCtrl->addSpan(m_windowIndex, span);
    }
    // Finish is announced before a waiting drag search starts to play, and that play is asked for
    // only if at least one record was counted.
    emit repairFileFinish();
    m_hasSpans = m_spanCount > 0;
    if (m_dragSearchPending && m_spanCount > 0)
        emit doDragSearchPlay(m_windowIndex);
}

// --- selection ---------------------------------------------------------------

void Widget_LocalPlayback_Video::setSelected(bool select)
{
    // The fisheye window's pane is never the page's selected pane.
    if (m_indexObject == nullptr)
        return;
    // The current pane is held in the shared index object, so a newly selected pane can take the
    // border and the sound away from the previous one.
    Widget_LocalPlayback_Video *previous = m_indexObject->currentPane;
    if (select && previous == this)
        return;
    if (previous != nullptr && previous != this) {
        previous->setStyleSheet(QLatin1String(localplaybackvideo::unselectedStyle));
        // Sound follows the selected pane.
        if (previous->m_soundOn)
            previous->closeSound();
    }
    if (!select) {
        if (previous == this)
            setStyleSheet(QLatin1String(localplaybackvideo::unselectedStyle));
        // Deselecting leaves no pane selected, whichever one was current.
        m_indexObject->currentPane = nullptr;
        return;
    }
    setStyleSheet(QLatin1String(localplaybackvideo::selectedStyle));
    // Set before the signals, so that slots which ask isSelectedPane already get the new answer.
    m_indexObject->currentPane = this;
    emit curIndexChanged(m_windowIndex);
    emit updateVideoSpeed(quint8(m_speedIndex));
}

// --- engine statuses ---------------------------------------------------------

void Widget_LocalPlayback_Video::customEvent(QEvent *event)
{
    // The same code is passed to localPlayOpen; events of other types go on to QFrame.
    if (event->type() != QEvent::Type(DevOpCode::LocalPlayback)) {
        QFrame::customEvent(event);
        return;
    }
    // A status of a playback already closed names no playback of this pane.
    QString status;
    if (m_handle == nullptr || !PlaybackControl::readStatus(event, &status))
        return;
    applyStatus(status);
}

void Widget_LocalPlayback_Video::applyStatus(const QString &status)
{
    qCDebug(lcLocalPlaybackVideo) << "status" << status << "window" << m_windowIndex;
    if (status == QLatin1String("file play end")) {
        // Stopped before the signal: a slot that opens the next playback would be turned away by
        // openPlayback while the old handle is still set.
        stopPlayback();
        emit curWndPlayFileEnd();
    } else if (status == QLatin1String("file play next")) {
        localPlayNotify(m_vendorType, m_handle);
    } else if (status == QLatin1String("normal frame") || status == QLatin1String("fisheye frame")) {
        // Frame kinds matter only in the fisheye window, and only when they change. The sequence
        // normal, fisheye, fisheye, normal, fisheye emits twice, once for each change from normal
        // to fisheye.
        if (!m_inFisheyeWindow || status == m_lastFrameKind)
            return;
        if (status == QLatin1String("fisheye frame") && m_lastFrameKind == QLatin1String("normal frame"))
            emit fisheyeModeFrameChanged();
        m_lastFrameKind = status;
    } else if (status == QLatin1String("create decoder failed")) {
        localplaybackvideo::notice(1227, NoticeKind::Failure);
        // Read before the stop and the signal, because a slot may set another channel and with it
        // another vendor type.
        const int vendor = m_vendorType;
        stopPlayback();
        emit curWndPlayFileEnd();
        if (vendor == 0)
            devClearPlayFlag(0);
    }
}

// --- fisheye hand-over -------------------------------------------------------

void Widget_LocalPlayback_Video::suspendForFisheye()
{
    m_reopenPending = true;
    // Has to be read before the stop, which clears the time label. If no time was shown yet, the
    // text is empty and the reopened playback starts without a seek.
    m_savedTime = m_dateTimeLabel->text();
    stopPlayback();
}

// Opens the files without sync, then restores sound and position. Each step tests the handle
// because the open may be refused. It seeks directly, as seekToTime would refuse here: no played
// time has arrived yet.
void Widget_LocalPlayback_Video::reopenWithSavedTime()
{
    openPlayback(false);
    if (m_soundWanted && m_channel != nullptr && m_handle != nullptr
        && localPlayEnableSound(m_vendorType, m_handle, true) == 0) {
        m_soundOn = true;
        emit updateVideoSound(true);
    }
    if (m_handle != nullptr && !m_savedTime.isEmpty()) {
        const QByteArray text = m_savedTime.toUtf8();
        localPlaySeek(m_vendorType, m_handle, text.constData());
    }
}

// Takes over another pane's records without owning them; the fisheye flag keeps clearFiles and the
// destructor from deleting them. The records are drawn as they are, with no repair pass.
void Widget_LocalPlayback_Video::playFilesInFisheye(const QList<KTLocalRecordFileInfo *> &files)
{
    if (files != m_files)
        m_files = files;
    m_inFisheyeWindow = true;
    repairToUISlot();
    m_reopenPending = false;
    reopenWithSavedTime();
}

// Reopens only a pane that suspendForFisheye stopped, and only once, since the flag is cleared
// before the open.
void Widget_LocalPlayback_Video::resumeAfterFisheye()
{
    if (!m_reopenPending)
        return;
    m_reopenPending = false;
    reopenWithSavedTime();
}
