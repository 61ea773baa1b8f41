/*
 * Searches a device for one channel's recordings in a time window and plays them inside a grid
 * cell. startSearch sends the request and starts a timer; the answers come back as custom events
 * and fill m_records. OnTimer or the end of the search then calls switchToPlaying, after which the
 * same timer polls the played time and moves the slider. The slider counts recorded seconds, not
 * clock time, so gaps between recordings take no room on it. The search and playback handles serve
 * as state: while one is null, its events are dropped. When playback ends or nothing is found,
 * restorePreviewSig asks the frame to return to live.
 */
#include "preview/grid/simpplayback.h"

#include "comm/devbase.h"
#include "comm/deviceiteminfo.h"
#include "comm/devrequests.h"
#include "comm/qdevdataevent.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "model/ktchanneldata.h"
#include "preview/grid/previewvideoframe.h"
#include "preview/ktslider.h"
#include "services/alarms/devmsgdistributor.h"
#include "storage/brands.h"
#include "storage/localconfig.h"
#include "widgets/buttons/sspushbutton.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/video/previewlogging.h"
#include "widgets/video/videowidgetrender.h"
#include "widgets/video/widget_video.h"

#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QStackedWidget>
#include <QStringList>
#include <QTimer>

#include <cmath>
#include <cstring>

namespace simpplaybackdetail {

// One pattern serves the search and play requests, the record times and the played time, so a
// change here changes what is sent and what can be parsed. Without an AM/PM mark, hh means 24-hour
// time.
const QString &timePattern()
{
    static const QString pattern = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    return pattern;
}

// Holds the process-wide timing that setTiming overwrites through this reference. The constructor
// copies it into m_timing, so a change reaches widgets created afterwards and leaves existing ones
// alone.
simpPlayback::Timing &timing()
{
    static simpPlayback::Timing value;
    return value;
}

// Every text the device layer reads is compact UTF-8 JSON.
QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

bool isBrand102()
{
    return Brands::customer102();
}

// Without a message helper the notice is silently dropped, so callers must not rely on it for
// anything but informing the user.
void notice(int textId, NoticeKind kind)
{
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showMessage(LanguageTable::text(textId), kind);
}

QString sprite(const char *name)
{
    return skinImagePath(QLatin1String(name), true, QStringLiteral("svg"));
}

} // namespace simpplaybackdetail

// Builds two rows: the page stack on top and the control bar below. The parameter has the same
// name as the class and hides it inside this function.
void Ui_simpPlayback::setupUi(QWidget *simpPlayback)
{
    if (simpPlayback->objectName().isEmpty())
        simpPlayback->setObjectName(QStringLiteral("simpPlayback"));
    simpPlayback->resize(416, 277);

    gridLayout = new QGridLayout(simpPlayback);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);

    stackedWidget = new QStackedWidget(simpPlayback);
    stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    page = new QWidget();
    page->setObjectName(QStringLiteral("page"));
    auto *pageLayout = new QGridLayout(page);
    lab_loading = new QLabel(page);
    lab_loading->setObjectName(QStringLiteral("lab_loading"));
    lab_loading->setAlignment(Qt::AlignCenter);
    pageLayout->addWidget(lab_loading, 0, 0, Qt::AlignCenter);
    // The order of insertion fixes the page numbers used elsewhere: 0 is the loading animation, 1
    // is the video. Swapping the two addWidget calls would show the wrong page during search and
    // playback.
    stackedWidget->addWidget(page);
    widget = new Widget_Video(stackedWidget);
    widget->setObjectName(QStringLiteral("widget"));
    widget->setWindowFlags(widget->windowFlags() | Qt::FramelessWindowHint);
    stackedWidget->addWidget(widget);
    gridLayout->addWidget(stackedWidget, 0, 0);

    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(2);
    btn_play = new SSToolButton(simpPlayback);
    btn_play->setObjectName(QStringLiteral("btn_play"));
    btn_play->setFixedSize(24, 24);
    btn_play_voice = new SSPushButton(simpPlayback);
    btn_play_voice->setObjectName(QStringLiteral("btn_play_voice"));
    btn_play_voice->setMinimumSize(16, 16);
    btn_play_voice->setMaximumSize(25, 23);
    btn_play_slow = new QPushButton(QStringLiteral("slow"), simpPlayback);
    btn_play_slow->setObjectName(QStringLiteral("btn_play_slow"));
    btn_play_slow->hide();
    btn_play_fast = new QPushButton(QStringLiteral("fast"), simpPlayback);
    btn_play_fast->setObjectName(QStringLiteral("btn_play_fast"));
    btn_play_fast->hide();
    videoSlider = new ktSlider(simpPlayback);
    videoSlider->setObjectName(QStringLiteral("videoSlider"));
    videoSlider->setOrientation(Qt::Horizontal);
    videoSlider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The range is a percentage of the recorded seconds; sliderValueAt and seekTimeAt both
    // calculate with 100, so the three must change together.
    videoSlider->setRange(0, 100);
    btn_play_return = new SSToolButton(simpPlayback);
    btn_play_return->setObjectName(QStringLiteral("btn_play_return"));
    btn_play_return->setFixedSize(24, 24);

    horizontalLayout->addWidget(btn_play, 1);
    horizontalLayout->addWidget(btn_play_voice);
    horizontalLayout->addWidget(btn_play_slow, 1);
    horizontalLayout->addWidget(btn_play_fast, 1);
    horizontalLayout->addWidget(videoSlider, 10);
    horizontalLayout->addWidget(btn_play_return, 1);
    gridLayout->addLayout(horizontalLayout, 1, 0);

    stackedWidget->setCurrentIndex(1);
}

void simpPlayback::setTiming(const Timing &timing)
{
    simpplaybackdetail::timing() = timing;
}

simpPlayback::Timing simpPlayback::timing()
{
    return simpplaybackdetail::timing();
}

// Wires the controls but starts nothing: the timer has no interval and no device is set until
// startSearch runs.
simpPlayback::simpPlayback(QWidget *parent)
    : QWidget(parent)
    , m_timing(simpplaybackdetail::timing())
{
    using simpplaybackdetail::sprite;
    ui.setupUi(this);
    m_timer = new QTimer(this);
    m_loadingMovie = new QMovie(skinGifPath(QStringLiteral("common/CustomDialog/loading")), QByteArray(), this);
    ui.lab_loading->setMovie(m_loadingMovie);

    // The loop takes only the two SSToolButtons, as its list needs a single type; the sound button
    // is an SSPushButton and gets the same settings below. The shared object name replaces the
    // individual ones given in setupUi.
    for (SSToolButton *button : {ui.btn_play, ui.btn_play_return}) {
        button->setIconSize(QSize(24, 24));
        button->setObjectName(QStringLiteral("previewCtrBtn"));
        button->setCheckable(true);
    }
    ui.btn_play_voice->setIconSize(QSize(24, 24));
    ui.btn_play_voice->setObjectName(QStringLiteral("previewCtrBtn"));
    ui.btn_play_voice->setCheckable(true);
    ui.btn_play->setStateImage(sprite("playback/Controlbar_pause"), 3, 32, 6, 0);
    ui.btn_play->setToolTip(LanguageTable::text(178));
    ui.btn_play_voice->setStateImage(sprite("playback/Controlbar_mute"), 3, 32, 6, 0);
    ui.btn_play_voice->setToolTip(LanguageTable::text(1306));
    ui.btn_play_return->setStateImage(sprite("emap/back"), 3, 48, 6, 0);
    ui.btn_play_return->setToolTip(LanguageTable::text(222));

    connect(ui.btn_play, &QToolButton::clicked, this, &simpPlayback::playback);
    connect(ui.btn_play_voice, &QPushButton::clicked, this, &simpPlayback::OpenSoundOn);
    // The return button only emits the signal. The frame's slot then calls stopPlayback, hides
    // this widget and shows the live video again.
    connect(ui.btn_play_return, &QToolButton::clicked, this, &simpPlayback::restorePreviewSig);
    connect(m_timer, &QTimer::timeout, this, &simpPlayback::OnTimer);
    connect(ui.videoSlider, &ktSlider::sliderClickSig, this, &simpPlayback::Onclicked);
    connect(ui.videoSlider, &QSlider::sliderReleased, this, &simpPlayback::videoSliderReleased);
    connect(ui.videoSlider, &QSlider::sliderMoved, this, &simpPlayback::onSliderMoved);
    qCDebug(lcPreview) << "000playback addr:" << static_cast<void *>(this);
}

simpPlayback::~simpPlayback()
{
    // Nothing the device still runs for this widget may outlive it.
    stopSearch();
    // This body runs before QWidget deletes the child widgets, so the video window given to the
    // device still exists while the playback is being closed.
    if (m_playHandle != nullptr) {
        if (devBase *dev = m_device.data())
            dev->closeRemotePlayback(m_playHandle);
        m_playHandle = nullptr;
    }
}

// May be null, before a search or for a channel without a device, so code that calls the device
// tests the result first.
devBase *simpPlayback::device() const
{
    return m_device.data();
}

// Resets the state of the previous run, then asks the device for the recordings between begin and
// end. It returns with the search under way; records arrive later through customEvent.
void simpPlayback::startSearch(PreviewVideoFrame *frame, ktChannelData *channel, const QDateTime &begin,
                               const QDateTime &end)
{
    m_channel = channel;
    m_windowStart = begin;
    m_windowEnd = end;
    m_ownerFrame = frame;
    m_totalSeconds = 0;
    m_sliderPosition = 0;
    // Set ahead of the early returns below. The frame has already hidden its live picture by now,
    // and openInstantPlayback gives a replaced cell its picture back only if isShownOn still
    // answers true for it.
    m_active = true;
    m_records.clear();

    DeviceIteminfo *session = channel != nullptr ? channel->device() : nullptr;
    m_device = session != nullptr ? session->m_conn : nullptr;
    if (channel == nullptr || m_device == nullptr)
        return;

    const QJsonObject search{{QStringLiteral("channel"), int(channel->m_channelNo)},
                             {QStringLiteral("record type"), -1},
                             {QStringLiteral("stream type"), QStringLiteral("main stream")},
                             {QStringLiteral("begin time"), begin.toString(simpplaybackdetail::timePattern())},
                             {QStringLiteral("end time"), end.toString(simpplaybackdetail::timePattern())}};
    // The request holds a bare pointer into this array, so the array must stay alive until the
    // device call has returned.
    const QByteArray json = simpplaybackdetail::compact(search);
    qCDebug(lcPreview) << "playback search:" << json;
    DevTaskRequest request;
    request.receiver = this;
    request.user = this;
    request.requestJson = json.constData();
    m_searchHandle = m_device->searchRecordByDay(&request);
    if (m_searchHandle == nullptr)
        return;

    // Play, sound and slider stay hidden until startPlayback has a handle. The return button
    // remains, so the user can leave during the search.
    showPlayControls(false);
    setVideoWidgetRender(ui.widget, false);
    // Both the quick-end test in searchEvent and the no-record limit in OnTimer are measured from
    // here.
    m_searchStart.start();
    ui.videoSlider->setValue(0);
    ui.stackedWidget->setCurrentIndex(0);
    m_loadingMovie->start();
    // The timer has two rates: this one while searching, and playTickMs once switchToPlaying has
    // run.
    m_timer->setInterval(m_timing.searchTickMs);
    m_timer->start();
}

// Can be called repeatedly: the cleared handle makes a second call do nothing, and it also makes
// customEvent discard results that arrive later.
void simpPlayback::stopSearch()
{
    if (m_searchHandle == nullptr)
        return;
    if (devBase *dev = device())
        dev->stopRecordSearch(m_searchHandle);
    qCDebug(lcPreview) << "palay back search handle:" << m_searchHandle;
    m_searchHandle = nullptr;
}

// Ends search and playback but keeps m_records and the window, so the play button can start the
// same recordings again without a new search. A second call does not reach the device, since both
// handles are null by then.
void simpPlayback::stopPlayback()
{
    m_timer->stop();
    // A search still running would start the playback behind the live
    // picture once it ends.
    stopSearch();
    m_loadingMovie->stop();
    if (m_playHandle != nullptr) {
        // The sound goes with the playback; a restart begins without it.
        if (m_soundOn) {
            m_soundOn = false;
            ui.btn_play_voice->setStateImage(simpplaybackdetail::sprite("playback/Controlbar_mute"), 3, 32, 6, 0);
        }
        if (devBase *dev = device())
            dev->closeRemotePlayback(m_playHandle);
        qCDebug(lcPreview) << "palay back handle:" << m_playHandle;
        m_playHandle = nullptr;
    }
    // From here isShownOn answers false, so the frame no longer resizes this widget along with the
    // cell.
    m_active = false;
    m_playState = StateStopped;
    setPlayButton(false);
    ui.videoSlider->setValue(0);
    setVideoWidgetRender(ui.widget, false);
}

// A null frame skips the owner test and asks whether the playback is active on any cell.
bool simpPlayback::isShownOn(PreviewVideoFrame *frame) const
{
    if (frame != nullptr && frame != m_ownerFrame)
        return false;
    return m_active;
}

void simpPlayback::showPlayControls(bool shown)
{
    ui.btn_play->setVisible(shown);
    ui.videoSlider->setVisible(shown);
    ui.btn_play_voice->setVisible(shown);
}

// The button shows what a press will do: the pause image while playing, the play image while
// paused or stopped.
void simpPlayback::setPlayButton(bool playing)
{
    ui.btn_play->setToolTip(LanguageTable::text(playing ? 178 : 193));
    ui.btn_play->setStateImage(
        simpplaybackdetail::sprite(playing ? "playback/Controlbar_pause" : "playback/Controlbar_play"), 3, 32, 6,
        0);
}

// Leaves the loading page for the video page. The timer is stopped while its interval changes;
// startPlayback starts it again once it holds a playback handle.
void simpPlayback::switchToPlaying()
{
    m_timer->stop();
    m_timer->setInterval(m_timing.playTickMs);
    m_loadingMovie->stop();
    ui.stackedWidget->setCurrentIndex(1);
    startPlayback();
}

void simpPlayback::customEvent(QEvent *event)
{
    const int type = int(event->type());
    // The cast below rests on this test: just these two event numbers are read as QDevDataEvent,
    // and other events go to the base class.
    if (type != SearchEvent && type != PlaybackEvent) {
        QWidget::customEvent(event);
        return;
    }
    const auto *data = static_cast<QDevDataEvent *>(event);
    // Copies the bytes by length, so the text needs no terminating zero and does not depend on the
    // event's buffer.
    const QByteArray text(data->data(), data->length());
    if (type == SearchEvent) {
        // Results of a search already stopped may still be queued.
        if (m_searchHandle != nullptr)
            searchEvent(text);
    } else if (m_playHandle != nullptr) {
        playbackEvent(text);
    }
}

// Handles one message of the search: a record, a refusal, or the end. Text that is not a JSON
// object is ignored and the search goes on.
void simpPlayback::searchEvent(const QByteArray &text)
{
    qCDebug(lcPreview) << "PlaybackSearch_day_Event";
    QJsonObject result;
    if (!text.trimmed().isEmpty()) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(text, &error);
        if (error.error != QJsonParseError::NoError || !document.isObject())
            return;
        result = document.object();
    }

    // Blank text and an empty object both mean that the search has finished. The handle is
    // released first, before any switch to playback.
    if (result.isEmpty()) {
        stopSearch();
        const qint64 elapsedMs = m_searchStart.isValid() ? m_searchStart.elapsed() : 0;
        qCDebug(lcPreview) << "000search end:" << elapsedMs / 1000;
        // A quick end leaves the switch to the next tick, so the loading page
        // does not just flash.
        if (elapsedMs > m_timing.quickEndMs)
            switchToPlaying();
        return;
    }

    // The refusal does not end the search here. The timer keeps running, and if no record arrives
    // OnTimer returns to live at the no-record limit.
    if (result.value(QStringLiteral("status")).toString() == QLatin1String("no authority")) {
        simpplaybackdetail::notice(183, NoticeKind::Failure);
        return;
    }

    // The separator includes its blanks, so the dashes inside a date do not split: "10:00:00 -
    // 10:05:00" gives two parts. Any other count of parts drops the record.
    const QStringList times = result.value(QStringLiteral("time")).toString().split(QStringLiteral(" - "));
    if (times.size() != 2)
        return;
    PlaybackRecordSpan span;
    span.start = QDateTime::fromString(times.at(0), simpplaybackdetail::timePattern());
    span.end = QDateTime::fromString(times.at(1), simpplaybackdetail::timePattern());
    span.recordType = result.value(QStringLiteral("type")).toInt();
    span.size = result.value(QStringLiteral("size")).toInt();
    m_records.append(span);
}

// Serves both phases. With a playback handle it reads the played time and moves the slider;
// without one it waits for the first record or for the no-record limit.
void simpPlayback::OnTimer()
{
    if (m_playHandle != nullptr) {
        devBase *dev = device();
        if (dev == nullptr)
            return;
        char buffer[64];
        std::memset(buffer, 0, sizeof buffer);
        // A negative result means no time could be read; the slider keeps its place until the next
        // tick.
        if (dev->getPlayedTimeText(m_playHandle, buffer, int(sizeof buffer)) < 0)
            return;
        const QString played = playedTimeFromBuffer(buffer, int(sizeof buffer));
        qCDebug(lcPreview) << "cur_time:" << played;
        updateSlider(played);
        return;
    }

    const qint64 elapsedMs = m_searchStart.isValid() ? m_searchStart.elapsed() : 0;
    qCDebug(lcPreview) << "111search end:" << elapsedMs / 1000;
    // One record is enough to begin; the tick does not wait for the search to end.
    if (!m_records.isEmpty()) {
        switchToPlaying();
        return;
    }
    if (elapsedMs < m_timing.noRecordLimitMs)
        return;
    m_timer->stop();
    m_loadingMovie->stop();
    ui.stackedWidget->setCurrentIndex(1);
    // Stopped before the signal, because the frame's slot calls stopPlayback on this widget again
    // and must find no search left to stop.
    stopSearch();
    emit restorePreviewSig();
    simpplaybackdetail::notice(155, NoticeKind::Failure);
}

// Trims the records to the window, marks those inside and returns their total seconds. For a
// window of 10:00 to 10:10, records 9:58-10:03 and 10:05-10:12 become 10:00-10:03 (180 s) and
// 10:05-10:10 (300 s), total 480. Running it again on trimmed records gives the same result, which
// a restart relies on.
qint64 simpPlayback::clipRecordsToWindow(QList<PlaybackRecordSpan> &records, const QDateTime &begin,
                                         const QDateTime &end)
{
    qint64 total = 0;
    for (PlaybackRecordSpan &span : records) {
        // Strict comparisons leave out a record that merely touches the window, such as one ending
        // exactly at begin.
        if (!(begin < span.end && span.start < end))
            continue;
        if (span.start <= begin)
            span.start = begin;
        if (span.end >= end)
            span.end = end;
        span.inWindow = 1;
        span.seconds = span.start.secsTo(span.end);
        total += span.seconds;
    }
    return total;
}

// Converts a played time into a percentage of recorded seconds. With spans 10:00-10:03 and
// 10:05-10:10, 10:07 gives 180 + 120 = 300 of 480 seconds, 62.5 percent, cut to 62. The result
// stays within 1 to 100, and no recorded time gives 1, which also avoids dividing by zero.
int simpPlayback::sliderValueAt(const QList<PlaybackRecordSpan> &records, qint64 totalSeconds,
                                const QDateTime &played)
{
    if (totalSeconds <= 0)
        return 1;
    qint64 sum = 0;
    for (const PlaybackRecordSpan &span : records) {
        if (span.inWindow != 1)
            continue;
        if (played.isValid() && span.start <= played && played <= span.end) {
            sum += span.start.secsTo(played);
            break;
        }
        sum += span.seconds;
    }
    const int value = int(std::trunc(double(sum) / double(totalSeconds) * 100.0));
    return value <= 0 ? 1 : qMin(value, 100);
}

// The reverse of sliderValueAt: walks the marked spans until the wanted second falls inside one.
// With the same spans, position 50 is second 240; 180 are used up by the first span, and the other
// 60 lead to 10:06. It needs the seconds and marks set by clipRecordsToWindow.
QDateTime simpPlayback::seekTimeAt(const QList<PlaybackRecordSpan> &records, qint64 totalSeconds, int position)
{
    qint64 remaining = qint64(std::trunc(double(position) / 100.0 * double(totalSeconds)));
    for (const PlaybackRecordSpan &span : records) {
        if (span.inWindow != 1)
            continue;
        // Strictly greater, so a position exactly at the end of a span moves to the start of the
        // next. Position 100 uses up every span and gives an invalid time, for which
        // videoSliderReleased sends no seek.
        if (span.seconds > remaining)
            return span.start.addSecs(remaining);
        remaining -= span.seconds;
    }
    return QDateTime();
}

// Accepts digits, dash, colon and blank only. One other character discards the whole text, so
// "10:0x" gives an empty string and not a shortened time.
QString simpPlayback::playedTimeFromBuffer(const char *buffer, int size)
{
    if (buffer == nullptr || size <= 0)
        return QString();
    // The length is bounded by size, so a buffer filled without a terminating zero is not read
    // past its end.
    const int length = int(qstrnlen(buffer, size_t(size)));
    QString text;
    text.reserve(length);
    for (int i = 0; i < length; ++i) {
        const char c = buffer[i];
        if ((c >= '0' && c <= '9') || c == '-' || c == ':' || c == ' ')
            text.append(QLatin1Char(c));
        else
            return QString();
    }
    return text;
}

// Opens one playback over the whole window, not one per record. It does nothing while a playback
// is open, so a handle is not overwritten and lost.
void simpPlayback::startPlayback()
{
    ktChannelData *channel = m_channel.data();
    devBase *dev = device();
    if (channel == nullptr || dev == nullptr || m_records.isEmpty() || m_playHandle != nullptr)
        return;
    // Must come before the timer starts: the slider calculations read the total, the marks and the
    // seconds set here.
    m_totalSeconds = clipRecordsToWindow(m_records, m_windowStart, m_windowEnd);

    const QJsonObject play{{QStringLiteral("channel"), int(channel->m_channelNo)},
                           {QStringLiteral("record type"), -1},
                           {QStringLiteral("stream type"), QStringLiteral("main stream")},
                           {QStringLiteral("begin time"), m_windowStart.toString(simpplaybackdetail::timePattern())},
                           {QStringLiteral("end time"), m_windowEnd.toString(simpplaybackdetail::timePattern())},
                           {QStringLiteral("sync play"), false}};
    const QByteArray json = simpplaybackdetail::compact(play);
    StreamOpenRequest request;
    request.receiver = this;
    request.user = this;
    request.options = json.constData();
    // The device gets the native window of the video widget; winId creates that window if the
    // widget has none yet.
    request.window = reinterpret_cast<void *>(ui.widget->winId());
    m_playHandle = dev->openRemotePlayback(&request);
    if (m_playHandle == nullptr)
        return;
    m_active = true;
    showPlayControls(true);
    m_playState = StatePlaying;
    setPlayButton(true);
    m_timer->start();
    qCDebug(lcPreview) << "start playback m_playID:" << m_playHandle << m_timer;
}

void simpPlayback::updateSlider(const QString &playedTime)
{
    const QDateTime played = QDateTime::fromString(playedTime, simpplaybackdetail::timePattern());
    ui.videoSlider->setValue(sliderValueAt(m_records, m_totalSeconds, played));
}

// Qt emits sliderMoved while the user drags, not for setValue, so m_sliderPosition keeps the
// user's target and polling does not overwrite it.
void simpPlayback::onSliderMoved(int pos)
{
    m_sliderPosition = pos;
    qCDebug(lcPreview) << "slider pos:" << pos;
    if (m_timer->isActive()) {
        // The playback must not move the handle under the user's hand.
        m_timer->stop();
        qCDebug(lcPreview) << "*** stop timer";
    }
}

// A click is treated as a drag that ends at once: it stores the position and uses the release
// path, which also restarts the timer stopped here.
void simpPlayback::Onclicked(int pos)
{
    qCDebug(lcPreview) << "clicked pos:" << pos << m_sliderPosition;
    m_timer->stop();
    m_sliderPosition = pos;
    videoSliderReleased();
}

void simpPlayback::videoSliderReleased()
{
    if (m_records.isEmpty())
        return;
    const QDateTime target = seekTimeAt(m_records, m_totalSeconds, m_sliderPosition);
    if (target.isValid())
        seekTo(target);
    if (!m_timer->isActive()) {
        m_timer->start();
        qCDebug(lcPreview) << "*** start timer";
    }
}

// Without a device or an open playback the request is dropped. The target is sent as text in the
// shared time pattern.
void simpPlayback::seekTo(const QDateTime &time)
{
    devBase *dev = device();
    if (dev == nullptr || m_playHandle == nullptr)
        return;
    const QByteArray json = simpplaybackdetail::compact(
        QJsonObject{{QStringLiteral("curDateTime"), time.toString(simpplaybackdetail::timePattern())},
                    {QStringLiteral("isBrand102"), simpplaybackdetail::isBrand102()}});
    dev->seekTime(m_playHandle, json.constData());
}

// One button steps through the states: playing to paused, paused to playing, and stopped to a new
// playback of the records already found.
void simpPlayback::playback()
{
    const auto control = [this](const char *operation) {
        devBase *dev = device();
        // Pause and resume reach the device only through an open playback.
        if (m_playHandle == nullptr || dev == nullptr)
            return;
        const QByteArray json = simpplaybackdetail::compact(
            QJsonObject{{QStringLiteral("operation type"), QLatin1String(operation)},
                        {QStringLiteral("isBrand102"), simpplaybackdetail::isBrand102()}});
        qCDebug(lcPreview) << "play oprt:" << json;
        dev->playbackControl(m_playHandle, json.constData());
    };
    switch (m_playState) {
    case StatePlaying:
        control("pause");
        m_playState = StatePaused;
        setPlayButton(false);
        break;
    case StatePaused:
        control("normal");
        m_playState = StatePlaying;
        setPlayButton(true);
        break;
    case StateStopped:
        startPlayback();
        setPlayButton(true);
        break;
    default:
        break;
    }
}

// Switches the sound of this playback's handle. stopPlayback resets the flag and image, so a
// restarted playback begins muted.
void simpPlayback::OpenSoundOn()
{
    const bool on = !m_soundOn;
    if (DevMsgDistributor *distributor = Model_ServiceLocator::getDevMsgDistributor())
        distributor->switchDeviceSound(device(), m_playHandle, on);
    ui.btn_play_voice->setStateImage(
        simpplaybackdetail::sprite(on ? "playback/Controlbar_volume" : "playback/Controlbar_mute"), 3, 32, 6, 0);
    m_soundOn = on;
}

void simpPlayback::playbackEvent(const QByteArray &text)
{
    qCDebug(lcPreview) << "PlaybackInfoEvent";
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return;
    // The statuses below are compared exactly, including their spelling, so correcting a word here
    // would stop the match.
    const QString status = document.object().value(QStringLiteral("status")).toString();
    if (status == QLatin1String("network frame arrieved")) {
        // Rendering was switched off when the search started and is switched on when the device
        // reports a frame.
        setVideoWidgetRender(ui.widget, true);
    } else if (status == QLatin1String("record no data") || status == QLatin1String("file play end")) {
        // Stops before signalling, so the frame's slot finds the handle already closed and its own
        // stopPlayback call does not close it twice.
        stopPlayback();
        emit restorePreviewSig();
    }
}
