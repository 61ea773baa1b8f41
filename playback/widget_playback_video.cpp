#include "playback/widget_playback_video.h"

#include "comm/devbase.h"
#include "comm/deviceiteminfo.h"
#include "comm/devicewatch.h"
#include "comm/devopcode.h"
#include "comm/devrequests.h"
#include "comm/ktdevparamwrap.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"
#include "playback/ktindexobject.h"
#include "playback/widget_playback_smartrect.h"
#include "playback/widget_playback_timectrl.h"
#include "services/ktcuruserright.h"
#include "services/ktlog.h"
#include "storage/localconfig.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/playback/playbackcontrolrules.h"
#include "widgets/tables/dragpayload.h"
#include "widgets/video/previewcapturejobs.h"
#include "widgets/video/videowidgetrender.h"
#include "widgets/video/widget_video.h"

#include <QApplication>
#include <QDataStream>
#include <QDrag>
#include <QDropEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLoggingCategory>
#include <QMimeData>
#include <QMouseEvent>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <cstring>

Q_LOGGING_CATEGORY(lcPlaybackVideo, "zelvo.playback.video", QtInfoMsg)

const char Widget_Playback_Video::windowDragFormat[] = "plaback-video-drag";

namespace playbackvideo {

constexpr int relayLimitMs = 300000;
constexpr int positionTickMs = 1000;
const char selectedStyle[] = "QFrame#Widget_Playback_Video{border:1px solid rgb(255,153,0);}";
const char unselectedStyle[] = "QFrame#Widget_Playback_Video{border:1px solid rgb(0,0,0);}";

void notice(const QString &text, NoticeKind kind)
{
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showMessage(text, kind);
}

void notice(int textId, NoticeKind kind)
{
    notice(LanguageTable::text(textId), kind);
}

// Why a playing stream ended without the operator: its device is offline, or
// the device closed the stream while it was there.
QString lossText(bool offline)
{
    const QString what = LanguageTable::text(2060);
    if (offline)
        return deviceFailureText(DeviceFailure::Offline, what);
    return LanguageTable::text(2033).arg(what, LanguageTable::text(2061));
}

void lossNotice(bool offline)
{
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showMessage(lossText(offline), NoticeKind::Failure);
}

QTime timeOf(const DevTime &t)
{
    return QTime(t.hour, t.minute, t.second);
}

QString devTimeText(const DevTime &t)
{
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
}

// Relay links of these devices are paid by the minute: a stream over one is
// cut after a while.
bool relayLimited(const DeviceIteminfo *session)
{
    if (session == nullptr || session->m_bRelayMode == 0)
        return false;
    const QString &id = session->P2PID;
    return id.startsWith(QLatin1String("KTV"), Qt::CaseInsensitive) && id.size() < 20;
}

} // namespace playbackvideo


Widget_Playback_Video::Widget_Playback_Video(QWidget *parent, KtIndexObject *indexObject)
    : QFrame(parent)
    , indexObject(indexObject)
{
    setObjectName(QStringLiteral("Widget_Playback_Video"));
    resize(400, 269);
    setWindowTitle(QStringLiteral("Frame"));
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    setStyleSheet(QString());

    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    titleBar = new QWidget(this);
    titleBar->setObjectName(QStringLiteral("titlebar"));
    titleBar->setMinimumSize(0, 20);
    titleBar->setMaximumSize(16777215, 20);
    auto *horizontalLayout2 = new QHBoxLayout(titleBar);
    horizontalLayout2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout2->setContentsMargins(0, 0, 0, 0);
    windowLabel = new QLabel(QStringLiteral("Window01"), titleBar);
    windowLabel->setObjectName(QStringLiteral("window"));
    horizontalLayout2->addWidget(windowLabel);
    horizontalLayout2->addItem(new QSpacerItem(233, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto *horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setContentsMargins(-1, -1, 3, -1);
    // No time until a picture is played: an empty title, not a zero date.
    dateTimeLabel = new QLabel(titleBar);
    dateTimeLabel->setObjectName(QStringLiteral("datetime"));
    horizontalLayout->addWidget(dateTimeLabel);
    horizontalLayout->addItem(new QSpacerItem(13, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    speedLabelWidget = new QLabel(titleBar);
    speedLabelWidget->setObjectName(QStringLiteral("speed"));
    horizontalLayout->addWidget(speedLabelWidget);
    horizontalLayout2->addLayout(horizontalLayout);
    verticalLayout->addWidget(titleBar);

    surface = new Widget_Video(this);
    surface->setObjectName(QStringLiteral("video"));
    verticalLayout->addWidget(surface);
    surface->installEventFilter(this);

    // The style sheet styles both title texts alike.
    speedLabelWidget->setObjectName(QStringLiteral("datetime"));

    setAcceptDrops(true);
    setMouseTracking(true);

    positionTimer.setInterval(playbackvideo::positionTickMs);
    connect(&positionTimer, &QTimer::timeout, this, &Widget_Playback_Video::positionTick);
    relayLimitTimer.setSingleShot(true);
    relayLimitTimer.setInterval(playbackvideo::relayLimitMs);
    connect(&relayLimitTimer, &QTimer::timeout, this, &Widget_Playback_Video::onRelayLimit);
    regionGrabTimer.setSingleShot(true);
    connect(&regionGrabTimer, &QTimer::timeout, this, &Widget_Playback_Video::grabRegion);
    frameType = QStringLiteral("normal frame");

    deviceWatch = new DeviceWatch(this);
    connect(deviceWatch, &DeviceWatch::lost, this, &Widget_Playback_Video::deviceLost);
    connect(deviceWatch, &DeviceWatch::back, this, [this] { endedByLink = false; });
}

Widget_Playback_Video::~Widget_Playback_Video()
{
    // Status events and the player name this window: its stream must not
    // outlive it. A synchronous group owns its members' streams and closes
    // them itself.
    QObject::disconnect(logoutConnection);
    positionTimer.stop();
    relayLimitTimer.stop();
    regionGrabTimer.stop();
    // A recording that began ends with its row; snapshots under way are
    // written before their stream goes.
    endLocalRecord(false);
    waitForCaptures();
    delete captures;
    captures = nullptr;
    dropMarkPictures(handle);
    if (handle != nullptr && device != nullptr && !syncPlay) {
        device->closeRemotePlayback(handle);
        if (m_channel != nullptr)
            KTLog::instance()->logPlaybackStopped(m_channel.data());
    }
    handle = nullptr;
    if (indexObject != nullptr && indexObject->currentVideo == this)
        indexObject->currentVideo = nullptr;
}

QString Widget_Playback_Video::speedOperation(int index)
{
    switch (index) {
    case 1: return QStringLiteral("16 times slower");
    case 2: return QStringLiteral("8 times slower");
    case 3: return QStringLiteral("4 times slower");
    case 4: return QStringLiteral("2 times slower");
    case 6: return QStringLiteral("2 times faster");
    case 7: return QStringLiteral("4 times faster");
    case 8: return QStringLiteral("8 times faster");
    case 9: return QStringLiteral("16 times faster");
    default: return QStringLiteral("normal");
    }
}

QString Widget_Playback_Video::speedLabel(int index)
{
    switch (index) {
    case 1: return QStringLiteral(">>1/16");
    case 2: return QStringLiteral(">>1/8");
    case 3: return QStringLiteral(">>1/4");
    case 4: return QStringLiteral(">>1/2");
    case 6: return QStringLiteral(">>2x");
    case 7: return QStringLiteral(">>4x");
    case 8: return QStringLiteral(">>8x");
    case 9: return QStringLiteral(">>16x");
    default: return QString();
    }
}

QString Widget_Playback_Video::reverseOperation(int index)
{
    switch (index) {
    case 1: return QStringLiteral("2 times reverse");
    case 2: return QStringLiteral("4 times reverse");
    case 3: return QStringLiteral("8 times reverse");
    case 4: return QStringLiteral("16 times reverse");
    default: return QString();
    }
}

QString Widget_Playback_Video::reverseLabel(int index)
{
    switch (index) {
    case 1: return QStringLiteral("<<2x");
    case 2: return QStringLiteral("<<4x");
    case 3: return QStringLiteral("<<8x");
    case 4: return QStringLiteral("<<16x");
    default: return QString();
    }
}

void Widget_Playback_Video::setWindowIndex(int index)
{
    windowIndex = index;
    windowLabel->setText(QStringLiteral("%1 %2").arg(LanguageTable::text(313)).arg(index + 1));
}

void Widget_Playback_Video::setTimeCtrl(Widget_Playback_TimeCtrl *timeline)
{
    if (timeCtrl != nullptr)
        disconnect(this, &Widget_Playback_Video::SendChangeSmartRecordPos, timeCtrl.data(),
                   &Widget_Playback_TimeCtrl::SendChangePos);
    timeCtrl = timeline;
    if (timeline != nullptr)
        connect(this, &Widget_Playback_Video::SendChangeSmartRecordPos, timeline,
                &Widget_Playback_TimeCtrl::SendChangePos);
}

void Widget_Playback_Video::bindChannel(ktChannelData *channel)
{
    // A stream of another channel would be left without its device object.
    if (handle != nullptr && channel != m_channel.data())
        stopPlay();
    m_channel = channel;
    DeviceIteminfo *session = channel != nullptr ? channel->device() : nullptr;
    if (session != nullptr)
        device = session->m_conn;
    // One logout connection: the one of the session bound last.
    QObject::disconnect(logoutConnection);
    logoutConnection = QMetaObject::Connection();
    if (session != nullptr)
        logoutConnection =
            connect(session, &DeviceIteminfo::DevLogout, this, &Widget_Playback_Video::stopPlayBackStream);
    if (channel == nullptr || session != deviceWatch->session()) {
        deviceWatch->watch(session);
        endedByLink = false;
    }
}

ktChannelData *Widget_Playback_Video::channel() const
{
    return m_channel.data();
}

devBase *Widget_Playback_Video::deviceObject() const
{
    return device.data();
}

void Widget_Playback_Video::releaseChannelUnlessKept()
{
    if (!keepChannel)
        m_channel = nullptr;
}

void Widget_Playback_Video::setPlaybackSpan(const QString &begin, const QString &end, const QString &type, qint64 mask)
{
    beginTime = begin;
    endTime = end;
    streamType = type;
    recordType = mask;
}

bool Widget_Playback_Video::streamTypeCode(const QString &type, QString *out)
{
    QString code;
    if (type == QLatin1String("main stream"))
        code = QStringLiteral("0");
    else if (type == QLatin1String("sub stream"))
        code = QStringLiteral("1");
    else
        return false;
    if (out != nullptr)
        *out = code;
    return true;
}

bool Widget_Playback_Video::rowHasSpans() const
{
    return timeCtrl != nullptr && timeCtrl->recordSpanCount(windowIndex) > 0;
}

bool Widget_Playback_Video::isCurrentWindow() const
{
    return indexObject != nullptr && indexObject->currentVideo == this;
}

void Widget_Playback_Video::reportSpeed(int speed)
{
    if (singlePane)
        emit updateFisheyeWidgetSpeed(uchar(speed));
    else if (isCurrentWindow())
        emit updateVideoSpeed(uint(speed));
}

bool Widget_Playback_Video::checkPlayable()
{
    if (!rowHasSpans()) {
        playbackvideo::notice(1389, NoticeKind::Failure);
        return false;
    }
    if (handle == nullptr) {
        playbackvideo::notice(1390, NoticeKind::Failure);
        return false;
    }
    return true;
}

bool Widget_Playback_Video::play()
{
    ktChannelData *ch = m_channel.data();
    if (ch == nullptr || !rowHasSpans())
        return false;
    KTCurUserRight *rights = Model_ServiceLocator::getCurrentUserRight();
    if (rights == nullptr || !rights->canPlayback(ch)) {
        playbackvideo::notice(255, NoticeKind::Failure);
        return false;
    }
    if (handle != nullptr)
        return true;
    if (device == nullptr)
        return false;

    QJsonObject options;
    options.insert(QStringLiteral("channel"), qint64(ch->channelNo()));
    options.insert(QStringLiteral("record type"), recordType);
    options.insert(QStringLiteral("stream type"), streamType);
    options.insert(QStringLiteral("begin time"), beginTime);
    options.insert(QStringLiteral("end time"), endTime);
    options.insert(QStringLiteral("sync play"), syncPlay);
    const QByteArray json = QJsonDocument(options).toJson(QJsonDocument::Compact);

    StreamOpenRequest request;
    request.receiver = this;
    request.user = this;
    request.options = json.constData();
    request.window = reinterpret_cast<void *>(surface->winId());
    request.drawCallback = &Widget_Playback_Video::drawCallback;
    void *opened = device->openRemotePlayback(&request);
    if (opened == nullptr) {
        qCDebug(lcPlaybackVideo) << "Widget_Playback_Video::play" << "play fish Fail";
        return false;
    }

    handle = opened;
    endedByLink = false;
    KTLog::instance()->logPlaybackStarted(ch);
    playing = true;
    paused = false;
    publishOverlay();
    positionTimer.start();
    setVideoWidgetRender(surface, true);
    if (timeCtrl != nullptr)
        timeCtrl->setPlaying(windowIndex, true, syncPlay);
    playState = 2;
    if (smartMode) {
        placeSmartOverlay();
        emit SmartPlaySig(true);
    }
    if (!singlePane && isCurrentWindow())
        emit updateVideoSpeed(uint(speedIndex));
    if (playbackvideo::relayLimited(ch->device()))
        relayLimitTimer.start(playbackvideo::relayLimitMs);
    return true;
}

void Widget_Playback_Video::stopPlay()
{
    if (!playing) {
        wasPlaying = false;
        return;
    }
    emit stopRepeatVistorPlaybackSig();
    wasPlaying = true;

    if (soundOn)
        closeSound();
    if (recording) {
        endLocalRecord(true);
        emit updateVideoRecord(false);
    }
    // The tools end with the stream; the zoom's full view needs no request
    // to a stream about to close.
    zoomMode = false;
    selecting = false;
    zoomSelection = QRect();
    zoomArea = QRect();
    if (regionMode)
        endRegion();
    surface->unsetCursor();

    playing = false;
    paused = false;
    fisheyeMouse = false;
    singleStep = false;
    speedIndex = 5;
    reverseIndex = 1;
    playState = 0;
    fastIndex = 5;
    slowIndex = 5;

    setVideoWidgetRender(surface, false);
    surface->update();
    qCDebug(lcPlaybackVideo) << "set render:" << false;

    relayLimitTimer.stop();
    waitForCaptures();
    void *closing = handle;
    handle = nullptr;
    publishOverlay();
    dropMarkPictures(closing);
    if (device != nullptr && !syncPlay && closing != nullptr)
        device->closeRemotePlayback(closing);
    if (device != nullptr && m_channel != nullptr)
        KTLog::instance()->logPlaybackStopped(m_channel.data());

    positionTimer.stop();
    speedLabelWidget->clear();
    dateTimeLabel->clear();

    if (timeCtrl != nullptr) {
        timeCtrl->setPlaying(windowIndex, false, syncPlay);
        resumePosition = timeCtrl->pointerTime(windowIndex);
        timeCtrl->setPointerTime(windowIndex, 0, 0, 0, syncPlay);
    }

    emit SmartPlaySig(false);
    reportSpeed(speedIndex);
}

void Widget_Playback_Video::resumePlay()
{
    if (device == nullptr || !wasPlaying)
        return;
    play();
    if (resumeWithSound && handle != nullptr)
        openSound();
    // Only a reopened stream is moved: a seek on a closed window would open it.
    if (handle != nullptr && resumePosition.isValid())
        seekToTime(resumePosition);
}

void Widget_Playback_Video::seekToTime(const QTime &t)
{
    if (timeCtrl == nullptr || !t.isValid() || !timeCtrl->canSeek(windowIndex, t))
        return;
    if (handle == nullptr && !play())
        return;
    if (device == nullptr || handle == nullptr)
        return;
    const QDate day = QDate::fromString(beginTime.left(10), QStringLiteral("yyyy-MM-dd"));
    const QByteArray request = PlaybackControl::positionRequest(QDateTime(day, t), PlaybackControl::isBrand102Build());
    if (device->seekTime(handle, request.constData()) >= 0)
        return;
    // A refused seek may have ended the stream on the device (a recorder
    // that moves by opening the stream anew): the window does not show a
    // last picture as if it played. A local recording that ends with it
    // tells where its file went; that notice stays.
    const bool tell = !recording;
    stopOnItsOwn();
    if (tell)
        playbackvideo::notice(LanguageTable::text(2190).arg(t.toString(QStringLiteral("hh:mm:ss"))),
                              NoticeKind::Failure);
}

int Widget_Playback_Video::sendOperation(const QString &operation)
{
    if (handle == nullptr || device == nullptr)
        return -1;
    const QByteArray request = PlaybackControl::operationRequest(operation, true, PlaybackControl::isBrand102Build());
    return device->playbackControl(handle, request.constData());
}

int Widget_Playback_Video::normalPlay()
{
    if (handle == nullptr || device == nullptr)
        return -1;
    resumeFromNormal = true;
    const int result = sendOperation(QStringLiteral("normal"));
    if (result == 0) {
        paused = false;
        playState = 2;
        speedLabelWidget->clear();
    }
    return result;
}

void Widget_Playback_Video::setPlayOperation(const QString &op)
{
    if (handle == nullptr || m_channel == nullptr || device == nullptr)
        return;
    if (sendOperation(op) < 0)
        return;
    if (op == QLatin1String("normal")) {
        paused = false;
    } else {
        paused = true;
        playState = 1;
    }
}

int Widget_Playback_Video::playFaster()
{
    if (handle == nullptr || m_channel == nullptr)
        return -1;
    const int previous = fastIndex;
    int from = fastIndex;
    if (singleStep) {
        from = 5;
        singleStep = false;
    }
    if (resumeFromNormal) {
        fastIndex = 6;
        resumeFromNormal = false;
    } else {
        fastIndex = from < 9 ? from + 1 : 6;
    }
    slowIndex = 5;
    int result = -1;
    if (fastIndex >= 6 && fastIndex <= 9) {
        result = sendOperation(speedOperation(fastIndex));
        if (result == 0) {
            // A step taken in pause plays on at the new speed.
            paused = false;
            speedLabelWidget->setText(speedLabel(fastIndex));
            playState = 1;
        }
    }
    if (result < 0)
        fastIndex = previous;
    return result;
}

int Widget_Playback_Video::playSlower()
{
    if (handle == nullptr || m_channel == nullptr)
        return -1;
    const int previous = slowIndex;
    int from = slowIndex;
    if (singleStep) {
        from = 5;
        singleStep = false;
    }
    if (resumeFromNormal) {
        slowIndex = 4;
        resumeFromNormal = false;
    } else {
        slowIndex = from > 1 ? from - 1 : 4;
    }
    fastIndex = 5;
    int result = -1;
    if (slowIndex >= 1 && slowIndex <= 4) {
        result = sendOperation(speedOperation(slowIndex));
        if (result == 0) {
            paused = false;
            speedLabelWidget->setText(speedLabel(slowIndex));
            playState = 1;
        }
    }
    if (result < 0)
        slowIndex = previous;
    return result;
}

void Widget_Playback_Video::setPlaySpeed(uchar index)
{
    if (handle == nullptr || m_channel == nullptr)
        return;
    if (index < 1 || index > 10)
        return;
    const int previous = speedIndex;
    speedIndex = index;
    const int result = device != nullptr ? sendOperation(speedOperation(speedIndex)) : -1;
    if (result < 0) {
        speedIndex = previous;
        return;
    }
    singleStep = false;
    paused = false;
    speedLabelWidget->setText(speedLabel(speedIndex));
    if (speedIndex != 5)
        playState = 1;
    reportSpeed(speedIndex);
}

int Widget_Playback_Video::playSingleFrame()
{
    if (m_channel == nullptr || device == nullptr || handle == nullptr)
        return -1;
    sendOperation(QStringLiteral("normal"));
    const int result = sendOperation(QStringLiteral("single frame"));
    if (result != 0)
        return result;
    speedLabelWidget->setText(QStringLiteral(">>>"));
    playState = 1;
    if (singlePane) {
        emit updateFisheyeWidgetSpeed(10);
    } else if (!singleStep) {
        singleStep = true;
        if (isCurrentWindow())
            emit updateVideoSpeed(10);
    }
    return result;
}

int Widget_Playback_Video::playReverse()
{
    ktChannelData *ch = m_channel.data();
    DeviceIteminfo *session = ch != nullptr ? ch->device() : nullptr;
    if (handle == nullptr || session == nullptr || device == nullptr)
        return -1;
    if (session->m_ParamWrap == nullptr || !session->m_ParamWrap->supportBackwardPlay()) {
        playbackvideo::notice(1147, NoticeKind::Failure);
        return -1;
    }
    if (reverseIndex < 1 || reverseIndex > 4)
        return -1;
    const int result = sendOperation(reverseOperation(reverseIndex));
    if (result == 0) {
        speedLabelWidget->setText(reverseLabel(reverseIndex));
        reverseIndex = reverseIndex < 4 ? reverseIndex + 1 : 1;
        playState = 1;
    }
    return result;
}

void Widget_Playback_Video::openSound()
{
    if (m_channel == nullptr || device == nullptr || handle == nullptr)
        return;
    if (device->enableSound(handle, 1) == 0) {
        soundOn = true;
        emit updateVideoSound(true);
    }
}

void Widget_Playback_Video::closeSound()
{
    if (m_channel == nullptr || device == nullptr || handle == nullptr)
        return;
    if (device->enableSound(handle, 0) == 0) {
        soundOn = false;
        emit updateVideoSound(false);
    }
}

void Widget_Playback_Video::setVolume(int level)
{
    if (m_channel == nullptr || device == nullptr || handle == nullptr)
        return;
    device->setVolume(handle, level);
}

void Widget_Playback_Video::setSoundState(bool on, int level)
{
    soundChoice = on;
    volume = level;
}

void Widget_Playback_Video::closeRecordSearches()
{
    if (m_channel != nullptr)
        m_channel->closeRecordSearches(device.data(), 2);
}

void Widget_Playback_Video::setSmartMode(bool on)
{
    smartMode = on;
    // The overlay is made the first time the window enters the mode; it
    // shows while the window plays in the mode.
    widget_playback_SmartRect *overlay = widget_playback_SmartRect::of(this);
    if (overlay == nullptr && on) {
        overlay = new widget_playback_SmartRect(this);
        connect(overlay, &widget_playback_SmartRect::systree, this, [this] { setSelected(true); });
        connect(this, &Widget_Playback_Video::SmartPlaySig, overlay, [this, overlay](bool shown) {
            if (shown && smartMode) {
                placeSmartOverlay();
                overlay->show();
            } else {
                overlay->hide();
            }
        });
    }
    if (overlay == nullptr)
        return;
    overlay->setSmartMode(on);
    if (on && playing) {
        placeSmartOverlay();
        overlay->show();
    } else if (!on) {
        overlay->hide();
    }
}

void Widget_Playback_Video::placeSmartOverlay()
{
    widget_playback_SmartRect *overlay = widget_playback_SmartRect::of(this);
    if (!smartMode || overlay == nullptr)
        return;
    overlay->resize(surface->size());
    overlay->move(surface->mapToGlobal(QPoint(0, 0)));
    overlay->setAreaSize(surface->size());
}

QString Widget_Playback_Video::speedText() const
{
    return speedLabelWidget->text();
}

QString Widget_Playback_Video::dateTimeText() const
{
    return dateTimeLabel->text();
}

void Widget_Playback_Video::positionTick()
{
    if (handle == nullptr || device == nullptr)
        return;
    char text[sizeof playedText] = {};
    if (device->getPlayedTimeText(handle, text, int(sizeof text)) < 0)
        return;
    text[sizeof text - 1] = '\0';
    std::memcpy(playedText, text, sizeof playedText);
    const QString played = QString::fromUtf8(playedText);
    dateTimeLabel->setText(played);

    // Date and time apart: a device wall-clock time is no instant here, and a
    // local date-time would be invalid in a daylight-saving gap.
    const QDate date = QDate::fromString(played.left(10), QStringLiteral("yyyy-MM-dd"));
    const QTime t = QTime::fromString(played.mid(11, 8), QStringLiteral("hh:mm:ss"));
    if (!date.isValid() || !t.isValid())
        return;
    QString shown = QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", date.year(), date.month(), date.day(),
                                      t.hour(), t.minute(), t.second());

    if (timeCtrl != nullptr) {
        // Whole wall-clock texts, date included: a played time past midnight
        // is after the day's spans, not before them.
        const RecordSpan *next = nullptr;
        for (const RecordSpan *span : timeCtrl->recordSpans(windowIndex)) {
            const QString begin = playbackvideo::devTimeText(span->record.begin);
            if (begin > shown) {
                next = span;
                break;
            }
            if (shown <= playbackvideo::devTimeText(span->record.end))
                break;
        }
        if (next != nullptr) {
            const QTime n = playbackvideo::timeOf(next->record.begin);
            shown = playbackvideo::devTimeText(next->record.begin);
            dateTimeLabel->setText(shown);
            if (!syncPlay) {
                timeCtrl->setPointerTime(windowIndex, n.hour(), n.minute(), n.second(), false);
                emit SendChangeSmartRecordPos(n, windowIndex);
            }
        } else {
            dateTimeLabel->setText(shown);
            if (!syncPlay)
                timeCtrl->setPointerTime(windowIndex, t.hour(), t.minute(), t.second(), false);
        }
    } else {
        dateTimeLabel->setText(shown);
    }

    // Both texts are "yyyy-MM-dd hh:mm:ss" wall-clock times: their order is
    // the order of the texts.
    if (!endTime.isEmpty() && shown >= endTime)
        stopOnItsOwn();
}

void Widget_Playback_Video::onRelayLimit()
{
    if (handle == nullptr)
        return;
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showLongMessage(LanguageTable::text(996), NoticeKind::Information);
    stopOnItsOwn();
}

void Widget_Playback_Video::setSyncPlaySpeed(QString text)
{
    if (handle != nullptr)
        speedLabelWidget->setText(text);
}

void Widget_Playback_Video::setSelected(bool bSelect)
{
    if (singlePane)
        return;
    Widget_Playback_Video *previous = indexObject != nullptr ? indexObject->currentVideo : nullptr;
    if (previous != nullptr) {
        previous->setStyleSheet(QLatin1String(playbackvideo::unselectedStyle));
        // Sound follows the current window; the window that stays current keeps it.
        if (previous != this && previous->soundOn)
            previous->closeSound();
    }
    if (!bSelect) {
        if (indexObject != nullptr)
            indexObject->currentVideo = nullptr;
        return;
    }
    setStyleSheet(QLatin1String(playbackvideo::selectedStyle));
    if (indexObject != nullptr)
        indexObject->currentVideo = this;
    emit curIndexChanged(windowIndex);
    int value = speedIndex;
    if (singleStep)
        value = 10;
    else if (fastIndex != 5)
        value = fastIndex;
    else if (slowIndex != 5)
        value = slowIndex;
    emit updateVideoSpeed(uint(value));
}

void Widget_Playback_Video::stopPlayBackStream(qulonglong devID, int chNo)
{
    ktChannelData *ch = m_channel.data();
    if (ch == nullptr)
        return;
    DeviceIteminfo *session = ch->device();
    if (session == nullptr || session->ID != devID)
        return;
    if (chNo != -1 && qulonglong(chNo) != ch->channelNo())
        return;

    // A local recording that ends with the stream tells where its file went;
    // that notice stays.
    const bool tell = (playing && !recording) || endedByLink;
    positionTimer.stop();
    stopPlay();
    endedByLink = false;
    deviceWatch->watch(nullptr);
    if (tell)
        playbackvideo::lossNotice(true);
    if (ch->m_daySearchHandle != nullptr || ch->m_monthSearchHandle != nullptr)
        ch->closeRecordSearches(device.data(), 2);
    m_channel = nullptr;
    if (deviceLoginMode == 0) {
        if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel())
            tree->removePlaybackChannel(ch->deviceId(), int(ch->channelNo()));
    }
    if (timeCtrl != nullptr) {
        keepChannel = false;
        timeCtrl->clearRecordSpans(windowIndex);
    }
    emit updatePbPlayState();
}

void Widget_Playback_Video::applyStatus(const QString &status)
{
    if (status == QLatin1String("normal frame") || status == QLatin1String("fisheye frame")) {
        if (!singlePane || status == frameType)
            return;
        const bool toFisheye = status == QLatin1String("fisheye frame") && frameType == QLatin1String("normal frame");
        frameType = status;
        if (toFisheye)
            emit fisheyeModeFrameChanged();
        return;
    }
    if (status == QLatin1String("not enough bandwidth")) {
        stopOnItsOwn();
        playbackvideo::notice(1439, NoticeKind::Failure);
        return;
    }
    if (status == QLatin1String("device playback")) {
        playbackvideo::notice(1146, NoticeKind::Failure);
        endStreamOnStatus();
        return;
    }
    if (status == QLatin1String("create decoder failed")) {
        playbackvideo::notice(1227, NoticeKind::Failure);
        endStreamOnStatus();
        return;
    }
    if (status == QLatin1String("no authority")) {
        playbackvideo::notice(183, NoticeKind::Failure);
        endStreamOnStatus();
        return;
    }
    // The device layer's own texts, misspellings included.
    if (status == QLatin1String("preivew closed")) {
        streamLinkClosed();
        return;
    }
    static const char *const ending[] = {"file play end", "record no data", "open stream failed",
                                         "max playback number", "hdd format", "modify hdd"};
    for (const char *text : ending) {
        if (status == QLatin1String(text)) {
            endStreamOnStatus();
            return;
        }
    }
}

void Widget_Playback_Video::endStreamOnStatus()
{
    // A synchronous group ends its members' streams itself.
    if (syncPlay)
        return;
    stopOnItsOwn();
}

void Widget_Playback_Video::stopOnItsOwn()
{
    stopPlay();
    // The page brings back its calendar and play button once nothing plays.
    emit otherClientPbNow();
}

void Widget_Playback_Video::streamLinkClosed()
{
    // A group plays no member whose link is gone: the member stops as a
    // window of its own does, and the group ends with its last member. The
    // device itself may be going too; its loss then says so.
    const bool offline = !DeviceWatch::sessionIsCurrent(m_channel != nullptr ? m_channel->device() : nullptr);
    // A local recording that ends with the stream tells where its file went;
    // that notice stays, also when the device's loss follows.
    const bool tell = !recording;
    endedByLink = !offline && tell;
    stopOnItsOwn();
    if (tell)
        playbackvideo::lossNotice(offline);
}

void Widget_Playback_Video::deviceLost()
{
    if (playing) {
        endedByLink = false;
        const bool tell = !recording;
        stopOnItsOwn();
        if (tell)
            playbackvideo::lossNotice(true);
        return;
    }
    // The stream already ended with its link: now the reason is known.
    if (endedByLink) {
        endedByLink = false;
        playbackvideo::lossNotice(true);
    }
}

bool Widget_Playback_Video::eventFilter(QObject *watched, QEvent *event)
{
    // The tools read the surface's own coordinates; the window still sees
    // the press, which selects it.
    if (watched == surface && toolMouseEvent(event))
        return event->type() == QEvent::Wheel;
    if (watched == surface && event->type() == QEvent::Resize)
        publishOverlay();
    if (watched == surface && event->type() == QEvent::MouseButtonDblClick && !zoomMode && !regionMode
        && !fisheyeMouse)
        pressed = false;
    return QFrame::eventFilter(watched, event);
}

void Widget_Playback_Video::customEvent(QEvent *event)
{
    if (event->type() != QEvent::Type(DevOpCode::RemotePlayback)) {
        QFrame::customEvent(event);
        return;
    }
    // A status of a stream already closed belongs to no stream of this window.
    QString status;
    if (handle == nullptr || !PlaybackControl::readStatus(event, &status))
        return;
    qCDebug(lcPlaybackVideo) << "status" << status << "window" << windowIndex;
    applyStatus(status);
}

void Widget_Playback_Video::mousePressEvent(QMouseEvent *event)
{
    setSelected(true);
    if (event->button() == Qt::LeftButton) {
        pressPos = event->pos();
        pressed = true;
        return;
    }
    QFrame::mousePressEvent(event);
}

void Widget_Playback_Video::mouseReleaseEvent(QMouseEvent *event)
{
    event->ignore();
}

void Widget_Playback_Video::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!smartMode)
        emit mouseDoubleClickSignal();
    QFrame::mouseDoubleClickEvent(event);
}

void Widget_Playback_Video::mouseMoveEvent(QMouseEvent *event)
{
    if ((event->buttons() & Qt::LeftButton) && pressed && !zoomMode && !regionMode && !fisheyeMouse
        && (event->pos() - pressPos).manhattanLength() >= QApplication::startDragDistance())
        startDrag();
    event->ignore();
}

void Widget_Playback_Video::startDrag()
{
    pressed = false;
    DragPayload::startWindowDrag(this, windowDragFormat);
}

void Widget_Playback_Video::moveEvent(QMoveEvent *event)
{
    placeSmartOverlay();
    QFrame::moveEvent(event);
}

void Widget_Playback_Video::resizeEvent(QResizeEvent *event)
{
    placeSmartOverlay();
    QFrame::resizeEvent(event);
}

void Widget_Playback_Video::dragEnterEvent(QDragEnterEvent *event)
{
    dragMoveEvent(event);
}

void Widget_Playback_Video::dragMoveEvent(QDragMoveEvent *event)
{
    const QMimeData *mime = event->mimeData();
    if (mime != nullptr
        && (mime->hasFormat(QLatin1String(windowDragFormat)) || mime->hasFormat(QLatin1String(DragPayload::treeFormat)))) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void Widget_Playback_Video::dropEvent(QDropEvent *event)
{
    if (dropFrom(event->source(), event->mimeData())) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

bool Widget_Playback_Video::dropFrom(const QObject *source, const QMimeData *mime)
{
    if (mime == nullptr)
        return false;
    if (mime->hasFormat(QLatin1String(windowDragFormat))) {
        // The payload is a bare address: it is followed only when it names the
        // live window that runs the drag and that window belongs to this page.
        const auto *from = qobject_cast<const Widget_Playback_Video *>(
            DragPayload::draggedWindow(source, mime, windowDragFormat));
        if (from == nullptr)
            return false;
        if (from == this)
            return true;
        if (indexObject == nullptr || from->indexObjectSlot() != indexObject)
            return false;
        emit changeFramPosition(const_cast<Widget_Playback_Video *>(from), this);
        return true;
    }
    if (mime->hasFormat(QLatin1String(DragPayload::treeFormat))) {
        int kind = 0;
        ktItemData *node = DragPayload::treeNode(source, mime, &kind);
        if (node == nullptr)
            return false;
        if (kind == 3) {
            auto *dropped = qobject_cast<ktChannelData *>(node);
            if (dropped == nullptr)
                return true;
            qCDebug(lcPlaybackVideo) << "Widget_Playback_Video::dropEvent";
            setSelected(true);
            if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel()) {
                if (ktChannelData *previous = m_channel.data())
                    tree->setData(tree->indexOf(previous), 0, ktTreeModel::SilentPlaybackCheckRole);
                tree->setData(tree->indexOf(dropped), 2, ktTreeModel::SilentPlaybackCheckRole);
            }
            emit searhRequest(dropped, this, true);
        } else if (kind == 2) {
            if (auto *group = qobject_cast<ktGroupData *>(node))
                emit openDragDev(group);
        }
        return true;
    }
    return false;
}
