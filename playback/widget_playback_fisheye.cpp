#include "playback/widget_playback_fisheye.h"

#include "comm/devbase.h"
#include "comm/deviceiteminfo.h"
#include "comm/devrequests.h"
#include "comm/ktdevparamwrap.h"
#include "comm/qdevdataevent.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "model/ktchanneldata.h"
#include "playback/playbacklogging.h"
#include "playback/recsearchcontext.h"
#include "playback/widget_playback_timectrl.h"
#include "playback/widget_playback_video.h"
#include "services/ktcuruserright.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/playback/widget_playback_playcontrol.h"
#include "widgets/video/fisheyecontrolbar.h"
#include "widgets/video/ktfisheyemodewidget.h"
#include "widgets/video/ktvolumewidget.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace singleplayback {

constexpr int kDayResult = 1004;
constexpr int kSearchTimeoutMs = 90000;
constexpr int kMinimumSpanSecs = 30;
// Every record type, as the devices read the mask.
constexpr qint64 kAllTypes = 4294967295LL;
const char timeFormat[] = "yyyy-MM-dd hh:mm:ss";

void notice(int textId, NoticeKind kind)
{
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showMessage(LanguageTable::text(textId), kind);
}

QString svgPicture(const QString &name)
{
    return skinImagePath(name, true, QStringLiteral("svg"));
}

QDateTime dateTimeOf(const DevTime &t)
{
    return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second));
}

void setDevTime(DevTime *out, const QDateTime &t)
{
    out->year = t.date().year();
    out->month = t.date().month();
    out->day = t.date().day();
    out->hour = t.time().hour();
    out->minute = t.time().minute();
    out->second = t.time().second();
}

// "yyyy-MM-dd hh:mm:ss" at from of text; invalid for any other form.
QDateTime readTime(const QString &text, int from)
{
    return QDateTime::fromString(text.mid(from, 19), QLatin1String(timeFormat));
}

// Contexts of searches that were stopped, freed when this event comes round:
// every event the device posted for them lies ahead of it in the queue.
class RetiredContextsEvent : public QEvent
{
public:
    explicit RetiredContextsEvent(const QVector<RecSearchContext *> &contexts)
        : QEvent(eventType())
        , contexts(contexts)
    {
    }
    static QEvent::Type eventType()
    {
        static const auto type = QEvent::Type(QEvent::registerEventType());
        return type;
    }
    QVector<RecSearchContext *> contexts;
};

} // namespace singleplayback

Widget_Playback_Fisheye::Widget_Playback_Fisheye(QWidget *parent, bool embedded)
    : Widget_DialogBase(parent)
    , embedded(embedded)
{
    buildForm();

    searchTimer = new QTimer(this);
    searchTimer->setSingleShot(true);
    searchTimer->setInterval(singleplayback::kSearchTimeoutMs);

    applyLook();
    connectWindow();
}

Widget_Playback_Fisheye::~Widget_Playback_Fisheye()
{
    paneCursor.release();
    videoWidget->stopPlay();
    // Searches still open are stopped: nothing may post to a window that is gone.
    for (RecSearchContext *context : qAsConst(pendingSearches))
        stopSearch(context);
    qDeleteAll(pendingSearches);
    qDeleteAll(retiredSearches);
}

void Widget_Playback_Fisheye::buildForm()
{
    setObjectName(QStringLiteral("Widget_Playback_Fisheye"));
    resize(861, 606);
    setMinimumWidth(680);

    auto *verticalLayout_3 = new QVBoxLayout(this);
    verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
    auto *horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));

    widget = new QWidget(this);
    widget->setObjectName(QStringLiteral("widget"));
    auto *verticalLayout_4 = new QVBoxLayout(widget);
    verticalLayout_4->setObjectName(QStringLiteral("verticalLayout_4"));
    verticalLayout_4->setContentsMargins(0, 0, 0, 0);
    fisheyeWidget = new KTFisheyeModeWidget(widget);
    fisheyeWidget->setObjectName(QStringLiteral("fisheyeWidget"));
    verticalLayout_4->addWidget(fisheyeWidget);
    PTZWidget = new QWidget(widget);
    PTZWidget->setObjectName(QStringLiteral("PTZWidget"));
    verticalLayout_4->addWidget(PTZWidget);
    horizontalLayout->addWidget(widget, 1);

    videoWidget = new Widget_Playback_Video(this, &paneSlot);
    videoWidget->setObjectName(QStringLiteral("videoWidget"));
    videoWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    videoWidget->setFrameShape(QFrame::StyledPanel);
    horizontalLayout->addWidget(videoWidget, 4);
    verticalLayout_3->addLayout(horizontalLayout, 3);

    auto *verticalLayout_2 = new QVBoxLayout;
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    controls = FisheyeControlBar::build(this, true, [this](QFrame *bar, QHBoxLayout *row) {
        m_volWid = new KtVolumeWidget(bar);
        m_volWid->setObjectName(QStringLiteral("m_volWid"));
        m_volWid->hide();
        row->addWidget(m_volWid);
    });
    verticalLayout_2->addWidget(controls.bar);

    timeCtrl = new Widget_Playback_TimeCtrl(this);
    timeCtrl->setObjectName(QStringLiteral("timeCtrl"));
    timeCtrl->setMinimumHeight(55);
    timeCtrl->setMaximumHeight(65);
    verticalLayout_2->addWidget(timeCtrl);
    verticalLayout_3->addLayout(verticalLayout_2);
}

void Widget_Playback_Fisheye::applyLook()
{
    if (embedded) {
        timeCtrl->setStopAtLastSpan(true);
        controls.fisheyeBtn->setToolTip(LanguageTable::text(88));
    } else {
        controls.zoomBtn->hide();
        // Without a stream these only record the choice for the next one.
        videoWidget->enableFisheyeMouse();
        controls.fisheyeBtn->setToolTip(LanguageTable::text(222));
        controls.m_pBtnPlayControl->hide();
    }
    videoWidget->installEventFilter(this);
    videoWidget->setTimeCtrl(timeCtrl);
    timeCtrl->setRowMode(1);

    setButtonPicture(controls.playBtn, QStringLiteral("playback/Play"));
    controls.playBtn->setToolTip(LanguageTable::text(193));
    setButtonPicture(controls.pauseBtn, QStringLiteral("playback/Pause"));
    controls.pauseBtn->setToolTip(LanguageTable::text(178));
    setButtonPicture(controls.stopBtn, QStringLiteral("playback/Stop"));
    controls.stopBtn->setToolTip(LanguageTable::text(269));
    setButtonPicture(controls.slowBtn, QStringLiteral("playback/slower"));
    controls.slowBtn->setToolTip(LanguageTable::text(249));
    setButtonPicture(controls.fastBtn, QStringLiteral("playback/Forward"));
    controls.fastBtn->setToolTip(LanguageTable::text(82));
    setButtonPicture(controls.single_stepBtn, QStringLiteral("playback/Single"));
    controls.single_stepBtn->setToolTip(LanguageTable::text(247));
    showSpeed(5);
    setButtonPicture(controls.fisheyeBtn, QStringLiteral("fisheye/Fisheye"));
    controls.soundBtn->setToolTip(LanguageTable::text(256));
    setButtonPicture(controls.captureBtn, QStringLiteral("playback/Snap"));
    controls.captureBtn->setToolTip(LanguageTable::text(30));
    setRecordPicture(false);
    setButtonPicture(controls.zoomBtn, QStringLiteral("playback/Zoom"));
    controls.zoomBtn->setToolTip(LanguageTable::text(318));
    setButtonPicture(controls.clipVideoBtn, QStringLiteral("playback/Cut"));
    controls.clipVideoBtn->setToolTip(LanguageTable::text(41));
    setButtonPicture(controls.downloadBtn, QStringLiteral("playback/Download"));
    controls.downloadBtn->setToolTip(LanguageTable::text(73));

    // A new volume control starts with sound off.
    setButtonPicture(controls.soundBtn, QStringLiteral("playback/Mute"));

    controls.pauseBtn->hide();
    controls.downloadBtn->hide();
    controls.clipVideoBtn->hide();
    fisheyeMode = 0;
    m_volWid->hide();
}

void Widget_Playback_Fisheye::connectWindow()
{
    connect(controls.playBtn, &QAbstractButton::clicked, this, &Widget_Playback_Fisheye::playOrPause);
    connect(controls.pauseBtn, &QAbstractButton::clicked, this,
            [this] { videoWidget->setPlayOperation(QStringLiteral("pause")); });
    connect(controls.stopBtn, &QAbstractButton::clicked, this, &Widget_Playback_Fisheye::onStopClicked);
    connect(controls.slowBtn, &QAbstractButton::clicked, this, &Widget_Playback_Fisheye::onSlowClicked);
    connect(controls.fastBtn, &QAbstractButton::clicked, this, &Widget_Playback_Fisheye::onFastClicked);
    connect(controls.single_stepBtn, &QAbstractButton::clicked, this, &Widget_Playback_Fisheye::onSingleStepClicked);
    connect(controls.captureBtn, &QAbstractButton::clicked, videoWidget, &Widget_Playback_Video::capturePicture);
    connect(controls.zoomBtn, &QAbstractButton::clicked, videoWidget, &Widget_Playback_Video::toggleDigitalZoom);
    connect(controls.recordBtn, &QAbstractButton::clicked, this, &Widget_Playback_Fisheye::onRecordClicked);
    connect(controls.soundBtn, &QAbstractButton::clicked, this, &Widget_Playback_Fisheye::onSoundClicked);
    connect(controls.fisheyeBtn, &QAbstractButton::clicked, this, &Widget_Playback_Fisheye::onFisheyeClicked);
    connect(fisheyeWidget, &KTFisheyeModeWidget::setFisheyeModeReq, this,
            [this](FISHEYE_COMB_TYPE_E mode) { onChooserMode(int(mode)); });

    connect(videoWidget, &Widget_Playback_Video::fisheyeModeFrameChanged, this, [this] {
        if (fisheyeMode != 0)
            videoWidget->setFisheyeCombination(fisheyeMode);
    });
    connect(videoWidget, &Widget_Playback_Video::updateFisheyeWidgetSpeed, this,
            [this](uchar speed) { showSpeed(speed); });
    connect(videoWidget, &Widget_Playback_Video::stopRepeatVistorPlaybackSig, this, [this] {
        setPlayState(false);
        setRecordPicture(false);
    });
    connect(videoWidget, &Widget_Playback_Video::otherClientPbNow, this, [this] { setPlayState(false); });
    connect(videoWidget, &Widget_Playback_Video::updateVideoRecord, this,
            [this](bool on) { setRecordPicture(on); });

    connect(timeCtrl, &Widget_Playback_TimeCtrl::SendChangePos, this,
            [this](QTime position, int) { videoWidget->seekToTime(position); });
    connect(timeCtrl, &Widget_Playback_TimeCtrl::RecfileOutOfBounds, this, &Widget_Playback_Fisheye::onOutOfBounds);

    connect(m_volWid, &KtVolumeWidget::setVolumeReq, this, &Widget_Playback_Fisheye::setVolumeResp);
    connect(m_volWid, &KtVolumeWidget::SoundControlReq, this, &Widget_Playback_Fisheye::setSoundResp);
    connect(this, &Widget_Playback_Fisheye::openOrCloseSoundSig, m_volWid, &KtVolumeWidget::openOrCloseSound);

    connect(searchTimer, &QTimer::timeout, this, &Widget_Playback_Fisheye::searchTimeOut);
}

void Widget_Playback_Fisheye::setButtonPicture(SSToolButton *button, const QString &picture)
{
    button->setStateImage(singleplayback::svgPicture(picture), 3, 48, 7, 0);
}

void Widget_Playback_Fisheye::setSearchTimeout(int ms)
{
    searchTimer->setInterval(ms);
}

int Widget_Playback_Fisheye::searchTimeout() const
{
    return searchTimer->interval();
}

// --- The rules.

QDateTime Widget_Playback_Fisheye::searchEndFor(const QDateTime &begin, const QDateTime &end)
{
    if (begin.secsTo(end) >= singleplayback::kMinimumSpanSecs)
        return end;
    return begin.addSecs(singleplayback::kMinimumSpanSecs);
}

QDate Widget_Playback_Fisheye::shownDay(const QDateTime &begin, const QDateTime &end)
{
    return begin.addSecs(begin.secsTo(end) / 2).date();
}

QPair<QDateTime, QDateTime> Widget_Playback_Fisheye::shownSpan(const QDateTime &begin, const QDateTime &end)
{
    const QDate day = shownDay(begin, end);
    const QDateTime dayStart(day, QTime(0, 0, 0));
    const QDateTime dayEnd(day, QTime(23, 59, 59));
    return qMakePair(std::max(begin, dayStart), std::min(end, dayEnd));
}

bool Widget_Playback_Fisheye::clampToSearchDay(RecordFileInfo &rec, const QDateTime &begin, const QDateTime &end)
{
    const QPair<QDateTime, QDateTime> span = shownSpan(begin, end);
    const QDateTime recBegin = singleplayback::dateTimeOf(rec.begin);
    const QDateTime recEnd = singleplayback::dateTimeOf(rec.end);
    if (!recBegin.isValid() || !recEnd.isValid() || recEnd < recBegin)
        return false;
    if (recEnd < span.first || recBegin > span.second)
        return false;
    singleplayback::setDevTime(&rec.begin, std::max(recBegin, span.first));
    singleplayback::setDevTime(&rec.end, std::min(recEnd, span.second));
    return true;
}

QColor Widget_Playback_Fisheye::recordTypeColour(quint32 type)
{
    switch (type) {
    case 0xFFFFFFFFu: return QColor(0xFF10AA10);
    case 1: return QColor(0xFF00FF00);
    case 2: return QColor(0xFFFF0000);
    case 4: return QColor(0xFFFFFF00);
    case 8: return QColor(0xFF0081C7);
    case 16:
    case 32:
    case 64:
    case 0x7927270: return QColor(0xFF0066B2);
    case 128: return QColor(0xFF32A0E1);
    case 256: return QColor(0xFFB10000);
    case 0x10000: return QColor(0xFF9E33FF);
    case 0x40000: return QColor(0xFF00FF00);
    case 0x80000: return QColor(0xFF0606FB);
    case 0x200000: return QColor(0xFF4799DA);
    case 0x7FFFFFFF: return QColor(0xFFFF7800);
    default: return QColor(0xFF00FF00);
    }
}

QString Widget_Playback_Fisheye::speedPicture(int speedIndex)
{
    if (speedIndex == 10)
        return QStringLiteral("playback/SingleShow");
    return PlaybackSpeed::imageName(speedIndex);
}

// --- Operations.

void Widget_Playback_Fisheye::hidePanel()
{
    widget->hide();
    fisheyeWidget->hide();
    PTZWidget->hide();
}

void Widget_Playback_Fisheye::seekToTime(const QTime &position)
{
    if (position.isValid())
        videoWidget->seekToTime(position);
}

void Widget_Playback_Fisheye::stopPlayback()
{
    if (m_volWid->soundOn)
        emit openOrCloseSoundSig();
    m_volWid->hide();
    videoWidget->stopPlay();
    setPlayState(false);
    timeCtrl->clearRecordSpans(videoWidget->index());
}

void Widget_Playback_Fisheye::attachChannel(ktChannelData *channel, int windowIndex, int soundState)
{
    videoWidget->bindChannel(channel);
    videoWidget->enableFisheyeMouse();
    videoWidget->setWindowIndex(windowIndex);
    videoWidget->setSinglePane(true);
    videoWidget->setResumeWithSound(soundState != 0);
    attachedSound = soundState;
    timeCtrl->setCurrentWindow(windowIndex);
}

void Widget_Playback_Fisheye::addRecordSpans(const TimelineRow *row)
{
    timeCtrl->AddWndRecTimeFish(row, videoWidget->index());
}

void Widget_Playback_Fisheye::playSpan(const QString &begin, const QString &end, const QString &streamType,
                                       qint64 recordType)
{
    videoWidget->setPlaybackSpan(begin, end, streamType, recordType);
    videoWidget->play();
    if (m_volWid->soundOn) {
        if (volumeShown)
            m_volWid->show();
        setButtonPicture(controls.soundBtn, QStringLiteral("playback/Volume"));
        videoWidget->openSound();
        videoWidget->setVolume(m_volWid->volume);
    }
    setPlayState(true);
}

void Widget_Playback_Fisheye::searchRecFile(ktChannelData *channel, int windowIndex, const QDateTime &begin,
                                            const QDateTime &end)
{
    finishedSearches = 0;
    controls.fisheyeBtn->hide();
    fisheyeWidget->hide();
    PTZWidget->hide();
    videoWidget->setSinglePane(true);
    retireSearches();
    searchTimer->stop();
    const quint64 serial = ++searchSerial;
    // A stream still open would go on with its old span: the new one is
    // opened when the search ends.
    if (videoWidget->playbackHandle() != nullptr) {
        videoWidget->stopPlay();
        setPlayState(false);
    }

    DeviceIteminfo *session = channel != nullptr ? channel->device() : nullptr;
    devBase *conn = session != nullptr ? session->m_conn : nullptr;
    // The caller connects to the result after this call: a search that cannot
    // start reports from the event loop, unless a newer search came first.
    auto failLater = [this, serial](int textId) {
        QTimer::singleShot(0, this, [this, serial, textId] {
            if (serial != searchSerial)
                return;
            singleplayback::notice(textId, NoticeKind::Failure);
            emit getRecSuccess(false);
        });
    };
    if (conn == nullptr) {
        failLater(984);
        return;
    }

    if (embedded) {
        KTCurUserRight *rights = Model_ServiceLocator::getCurrentUserRight();
        controls.captureBtn->setEnabled(rights != nullptr && rights->canCapture(channel));
        controls.recordBtn->setEnabled(rights != nullptr && rights->canRecord(channel));
    }
    channel->closeRecordSearches(conn, 0);

    auto *context = new RecSearchContext;
    context->windowIndex = windowIndex;
    context->channelKey = quint64(channel->channelNo());
    context->channel = channel;
    context->device = conn;
    videoWidget->setWindowIndex(windowIndex);
    videoWidget->bindChannel(channel);
    timeCtrl->setCurrentWindow(windowIndex);
    timeCtrl->clearRecordSpans(windowIndex);

    searchBegin = begin;
    searchEnd = searchEndFor(begin, end);

    QJsonObject request;
    request.insert(QStringLiteral("channel"), qint64(channel->channelNo()));
    request.insert(QStringLiteral("record type"), singleplayback::kAllTypes);
    request.insert(QStringLiteral("stream type"), QStringLiteral("main stream"));
    request.insert(QStringLiteral("begin time"), searchBegin.toString(QLatin1String(singleplayback::timeFormat)));
    request.insert(QStringLiteral("end time"), searchEnd.toString(QLatin1String(singleplayback::timeFormat)));
    if (session->m_ParamWrap != nullptr && session->m_ParamWrap->supportPlaybackNewRecDetail())
        request.insert(QStringLiteral("detail info"), true);
    const QByteArray text = QJsonDocument(request).toJson(QJsonDocument::Compact);

    DevTaskRequest task;
    task.receiver = this;
    task.user = context;
    task.requestJson = text.constData();
    void *handle = conn->searchRecordByDay(&task);
    if (handle == nullptr) {
        delete context;
        failLater(984);
        return;
    }
    channel->setDaySearchHandle(handle);
    context->handle = handle;
    pendingSearches.append(context);
    searchTimer->start();
    StartWaitForDialg();
    qCDebug(lcPlayback) << "Widget_Playback_Fisheye::searchRecFile" << searchBegin;
}

// --- Search results.

void Widget_Playback_Fisheye::customEvent(QEvent *event)
{
    const int type = int(event->type());
    if (type == singleplayback::RetiredContextsEvent::eventType()) {
        const auto *retired = static_cast<singleplayback::RetiredContextsEvent *>(event);
        for (RecSearchContext *context : retired->contexts) {
            retiredSearches.removeOne(context);
            delete context;
        }
        return;
    }
    if (type != singleplayback::kDayResult) {
        Widget_DialogBase::customEvent(event);
        return;
    }
    auto *data = static_cast<QDevDataEvent *>(event);
    // Answers of an earlier search are dropped: their context is not one of
    // the current search's.
    RecSearchContext *context = nullptr;
    for (RecSearchContext *pending : qAsConst(pendingSearches)) {
        if (pending == data->user() && pending->open)
            context = pending;
    }
    if (context == nullptr)
        return;
    const QByteArray text = QByteArray(data->data(), data->data() != nullptr ? data->length() : 0);
    readSearchResult(context, text);
}

void Widget_Playback_Fisheye::readSearchResult(RecSearchContext *context, const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    const bool ended = text.isEmpty() || error.error != QJsonParseError::NoError
                       || (document.isObject() && document.object().isEmpty());
    if (ended) {
        context->open = false;
        finishedSearches += 1;
        if (finishedSearches >= pendingSearches.size())
            finishSearch(false);
        return;
    }
    if (!document.isObject())
        return;
    const QJsonObject object = document.object();
    if (object.contains(QLatin1String("status")))
        return;

    const QString time = object.value(QLatin1String("time")).toString();
    RecordFileInfo rec;
    rec.structSize = 28;
    // "All types" comes as 4294967295 or as -1; both are the bits 0xFFFFFFFF.
    rec.recordType = int(quint32(qint64(object.value(QLatin1String("type")).toDouble())));
    rec.size = object.value(QLatin1String("size")).toInt();
    const QDateTime recBegin = singleplayback::readTime(time, 0);
    const QDateTime recEnd = singleplayback::readTime(time, 22);
    if (!recBegin.isValid() || !recEnd.isValid())
        return;
    singleplayback::setDevTime(&rec.begin, recBegin);
    singleplayback::setDevTime(&rec.end, recEnd);
    if (!clampToSearchDay(rec, searchBegin, searchEnd))
        return;
    RecordSpan span;
    span.fileIndex = object.value(QLatin1String("index")).toInt();
    span.color = recordTypeColour(quint32(rec.recordType));
    span.record = rec;
    timeCtrl->addRecordSpan(int(context->windowIndex), span, rec.recordType);
}

void Widget_Playback_Fisheye::finishSearch(bool timedOut)
{
    const int window = pendingSearches.isEmpty() ? videoWidget->index() : int(pendingSearches.first()->windowIndex);
    StopWaitForDialg();
    const QPair<QDateTime, QDateTime> span = shownSpan(searchBegin, searchEnd);
    videoWidget->setPlaybackSpan(span.first.toString(QLatin1String(singleplayback::timeFormat)),
                                 span.second.toString(QLatin1String(singleplayback::timeFormat)),
                                 QStringLiteral("main stream"), singleplayback::kAllTypes);
    if (timedOut || timeCtrl->recordSpanCount(window) == 0) {
        singleplayback::notice(timedOut ? 129 : 154, NoticeKind::Failure);
        emit getRecSuccess(false);
        return;
    }
    // A stream that does not open has told the user why.
    const bool playing = videoWidget->play();
    setPlayState(playing);
    emit getRecSuccess(playing);
}

void Widget_Playback_Fisheye::retireSearches()
{
    if (pendingSearches.isEmpty())
        return;
    for (RecSearchContext *context : qAsConst(pendingSearches))
        stopSearch(context);
    retiredSearches += pendingSearches;
    QCoreApplication::postEvent(this, new singleplayback::RetiredContextsEvent(pendingSearches));
    pendingSearches.clear();
}

void Widget_Playback_Fisheye::stopSearch(RecSearchContext *context)
{
    if (!context->open)
        return;
    context->open = false;
    devBase *device = context->device.data();
    if (device == nullptr)
        return;
    ktChannelData *channel = context->channel.data();
    if (channel == nullptr)
        device->stopRecordSearch(context->handle);
    else if (channel->m_daySearchHandle == context->handle)
        channel->closeRecordSearches(device, 0);
    // Otherwise a newer search of the channel replaced this one and stopped it.
}

void Widget_Playback_Fisheye::StartWaitForDialg()
{
    // The embedding pages show the window only after the search: there is
    // nothing to show a wait over. The time-out alone ends a silent search.
}

void Widget_Playback_Fisheye::StopWaitForDialg()
{
    retireSearches();
    searchTimer->stop();
}

void Widget_Playback_Fisheye::searchTimeOut()
{
    if (pendingSearches.isEmpty())
        return;
    finishSearch(true);
}

// --- Control bar.

void Widget_Playback_Fisheye::setPlayState(bool playing)
{
    if (playing) {
        controls.playBtn->setToolTip(LanguageTable::text(178));
        setButtonPicture(controls.playBtn, QStringLiteral("playback/Pause"));
    } else {
        controls.playBtn->setToolTip(LanguageTable::text(193));
        setButtonPicture(controls.playBtn, QStringLiteral("playback/Play"));
    }
}

void Widget_Playback_Fisheye::showSpeed(int speedIndex)
{
    setButtonPicture(controls.m_pBtnPlayControl, speedPicture(speedIndex));
}

void Widget_Playback_Fisheye::setRecordPicture(bool recording)
{
    controls.recordBtn->setToolTip(LanguageTable::text(207));
    setButtonPicture(controls.recordBtn, recording ? QStringLiteral("playback/Recording") : QStringLiteral("playback/Record"));
}

void Widget_Playback_Fisheye::playOrPause()
{
    switch (videoWidget->playStateValue()) {
    case 2:
        videoWidget->setPlayOperation(QStringLiteral("pause"));
        if (videoWidget->isPaused())
            setPlayState(false);
        break;
    case 0:
        if (!videoWidget->play())
            return;
        videoWidget->setFisheyeCombination(fisheyeMode);
        videoWidget->enableFisheyeMouse();
        setPlayState(true);
        break;
    default:
        if (videoWidget->normalPlay() == 0) {
            showSpeed(5);
            setPlayState(true);
        }
        break;
    }
}

void Widget_Playback_Fisheye::onStopClicked()
{
    if (m_volWid->soundOn)
        emit openOrCloseSoundSig();
    m_volWid->hide();
    videoWidget->stopPlay();
    setPlayState(false);
}

int Widget_Playback_Fisheye::paneSpeedIndex() const
{
    const QString shown = videoWidget->speedText();
    for (int index = 1; index <= 9; ++index) {
        if (index != 5 && Widget_Playback_Video::speedLabel(index) == shown)
            return index;
    }
    return 5;
}

void Widget_Playback_Fisheye::onSlowClicked()
{
    videoWidget->playSlower();
    showSpeed(paneSpeedIndex());
    setPlayState(false);
}

void Widget_Playback_Fisheye::onFastClicked()
{
    videoWidget->playFaster();
    showSpeed(paneSpeedIndex());
    setPlayState(false);
}

void Widget_Playback_Fisheye::onSingleStepClicked()
{
    videoWidget->playSingleFrame();
    showSpeed(10);
    setPlayState(false);
}

void Widget_Playback_Fisheye::onRecordClicked()
{
    videoWidget->toggleLocalRecord();
    setRecordPicture(videoWidget->isRecording());
}

void Widget_Playback_Fisheye::onSoundClicked()
{
    if (m_volWid->isHidden()) {
        if (!videoWidget->isPlaying())
            return;
        m_volWid->show();
        volumeShown = true;
    } else {
        m_volWid->hide();
        volumeShown = false;
    }
}

void Widget_Playback_Fisheye::openFisheye()
{
    videoWidget->enableFisheyeMouse();
}

void Widget_Playback_Fisheye::onFisheyeClicked()
{
    if (embedded) {
        openFisheye();
        return;
    }
    // The user leaves the playback page's fisheye view.
    fisheyeMode = 0;
    lastPos = timeCtrl->pointerTime(timeCtrl->currentWindow());
    videoWidget->stopPlay();
    fisheyeWidget->resetModesSilently();
    timeCtrl->clearRecordSpans(videoWidget->index());
    controls.soundBtn->setToolTip(LanguageTable::text(256));
    setButtonPicture(controls.soundBtn, QStringLiteral("playback/Mute"));
    setRecordPicture(false);
    emit restoreRequest();
}

void Widget_Playback_Fisheye::onChooserMode(int mode)
{
    fisheyeMode = mode;
    videoWidget->setFisheyeCombination(mode);
}

void Widget_Playback_Fisheye::onOutOfBounds(int window)
{
    if (window != videoWidget->index())
        return;
    videoWidget->stopPlay();
    setPlayState(false);
}

void Widget_Playback_Fisheye::setVolumeResp(int value)
{
    videoWidget->setVolume(value);
}

void Widget_Playback_Fisheye::setSoundResp(bool bOpen)
{
    if (bOpen) {
        videoWidget->openSound();
        videoWidget->setVolume(m_volWid->volume);
        controls.soundBtn->setToolTip(LanguageTable::text(256));
        setButtonPicture(controls.soundBtn, QStringLiteral("playback/Volume"));
    } else {
        videoWidget->closeSound();
        setButtonPicture(controls.soundBtn, QStringLiteral("playback/Mute"));
    }
}

bool Widget_Playback_Fisheye::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == videoWidget) {
        if (event->type() == QEvent::Enter) {
            const QCursor cursor =
                videoWidget->isZoomMode()
                    ? QCursor(QIcon(singleplayback::svgPicture(QStringLiteral("preview/zoom_mouse_icon"))).pixmap(32, 32))
                    : QCursor(Qt::ArrowCursor);
            paneCursor.set(cursor);
        } else if (event->type() == QEvent::Leave) {
            paneCursor.release();
        }
    }
    return Widget_DialogBase::eventFilter(watched, event);
}
