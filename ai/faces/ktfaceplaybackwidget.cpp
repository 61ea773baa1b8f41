#include "ai/faces/ktfaceplaybackwidget.h"

#include "ai/faceidlogging.h"
#include "ai/faces/ktfacepicwidget.h"
#include "comm/devbase.h"
#include "comm/deviceiteminfo.h"
#include "comm/devrequests.h"
#include "comm/ktdevparamwrap.h"
#include "comm/qdevdataevent.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "params/paramjson.h"
#include "services/ktcuruserright.h"
#include "services/ktlog.h"
#include "storage/brands.h"
#include "storage/localconfig.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/video/ktvolumewidget.h"
#include "widgets/video/videowidgetrender.h"
#include "widgets/video/widget_video.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <json/value.h>

namespace faceplayback {

const char timeFormat[] = "yyyy-MM-dd hh:mm:ss";
constexpr int kRecordSearchResult = 1004;
constexpr int kPlaybackStatus = 1006;
constexpr quint32 kAllRecordTypes = 0xFFFFFFFFu;

// The text a device event carries: its bytes up to the first NUL, else its text.
QByteArray eventText(const QDevDataEvent *event)
{
    if (event->data() != nullptr) {
        QByteArray bytes(event->data(), event->length());
        const int nul = bytes.indexOf('\0');
        return nul >= 0 ? bytes.left(nul) : bytes;
    }
    return event->text().toUtf8();
}

std::string timeText(const QDateTime &t)
{
    return t.toString(QLatin1String(timeFormat)).toStdString();
}

} // namespace faceplayback

KTFacePlaybackWidget::KTFacePlaybackWidget(QWidget *parent)
    : QWidget(parent)
{
    buildForm();

    m_relayTimer.setSingleShot(true);
    connect(&m_relayTimer, &QTimer::timeout, this, &KTFacePlaybackWidget::onRelayLimit);

    connect(m_pBtnPlay, &QAbstractButton::clicked, this, &KTFacePlaybackWidget::OnPlayBtnClick);
    connect(m_pBtnPause, &QAbstractButton::clicked, this, &KTFacePlaybackWidget::OnPauseBtnClick);
    connect(m_pBtnStop, &QAbstractButton::clicked, this, &KTFacePlaybackWidget::OnStopBtnClick);
    connect(m_pBtnSlow, &QAbstractButton::clicked, this, &KTFacePlaybackWidget::OnSlowBtnClick);
    connect(m_pBtnFast, &QAbstractButton::clicked, this, &KTFacePlaybackWidget::OnFastBtnClick);
    connect(m_pBtnSingle, &QAbstractButton::clicked, this, &KTFacePlaybackWidget::OnSingleBtnClick);
    connect(m_pBtnSound, &QAbstractButton::clicked, this, &KTFacePlaybackWidget::OnSoundBtnClick);
    connect(m_pBtnFullScreen, &QAbstractButton::clicked, this, &KTFacePlaybackWidget::OnFullScreenReq);
    connect(m_volWid, &KtVolumeWidget::setVolumeReq, this, &KTFacePlaybackWidget::setVolumeResp);
    connect(m_volWid, &KtVolumeWidget::SoundControlReq, this, &KTFacePlaybackWidget::setSoundResp);
    connect(this, &KTFacePlaybackWidget::openOrCloseSoundSig, m_volWid, &KtVolumeWidget::openOrCloseSound);

    // A deleted device takes its channel records with it: the player stops
    // and lets the channel go before the record is freed.
    if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel())
        connect(tree, &ktTreeModel::delDevByIDSig, this, &KTFacePlaybackWidget::onDeviceDeleted);
}

KTFacePlaybackWidget::~KTFacePlaybackWidget()
{
    OnStopBtnClick();
    // Nothing may post search results to a widget that is gone.
    if (m_searchHandle != nullptr && m_searchDevice != nullptr)
        m_searchDevice->stopRecordSearch(m_searchHandle);
    QObject::disconnect(m_logoutConnection);
    QObject::disconnect(m_channelGoneConnection);
}

void KTFacePlaybackWidget::buildForm()
{
    setObjectName(QStringLiteral("KTFacePlaybackWidget"));
    resize(400, 232);

    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    verticalLayout->setSpacing(0);

    auto *area = new QWidget(this);
    area->setObjectName(QStringLiteral("widget"));
    auto *areaLayout = new QVBoxLayout(area);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    areaLayout->setSpacing(0);
    m_pWidgetPic = new KTFacePicWidget(area);
    m_pWidgetPic->setObjectName(QStringLiteral("m_pWidgetPic"));
    m_pWidgetPic->setShowPlayButton(true);
    m_pWidgetPic->installEventFilter(this);
    areaLayout->addWidget(m_pWidgetPic);
    m_pWidgetVideo = new Widget_Video(area);
    m_pWidgetVideo->setObjectName(QStringLiteral("m_pWidgetVideo"));
    m_pWidgetVideo->hide();
    areaLayout->addWidget(m_pWidgetVideo);
    verticalLayout->addWidget(area, 1);

    m_pFrameCtrFacePB = new QFrame(this);
    m_pFrameCtrFacePB->setObjectName(QStringLiteral("m_pFrameCtrFacePB"));
    auto *controls = new QHBoxLayout(m_pFrameCtrFacePB);
    controls->setSpacing(4);

    auto makeButton = [this](const char *name, const char *sprite) {
        auto *button = new SSToolButton(m_pFrameCtrFacePB);
        button->setObjectName(QLatin1String(name));
        button->setIconSize(QSize(24, 24));
        button->setFixedSize(24, 24);
        button->setText(QString());
        button->setStateImage(skinImagePath(QLatin1String(sprite), true, QStringLiteral("svg")), 3, 32, 6, 0);
        return button;
    };
    m_pBtnSlow = makeButton("m_pBtnSlow", "playback/Controlbar_Backward");
    m_pBtnPlay = makeButton("m_pBtnPlay", "playback/Controlbar_play");
    m_pBtnPause = makeButton("m_pBtnPause", "playback/Controlbar_pause");
    m_pBtnStop = makeButton("m_pBtnStop", "playback/Controlbar_stop");
    m_pBtnFast = makeButton("m_pBtnFast", "playback/Controlbar_forward");
    m_pBtnSingle = makeButton("m_pBtnSingle", "playback/Controlbar_single");
    m_pBtnSlow->hide();
    m_pBtnFast->hide();

    auto *gap = new QLabel(m_pFrameCtrFacePB);
    gap->setObjectName(QStringLiteral("label"));
    gap->setMinimumWidth(10);
    m_pLabSpeed = new QLabel(m_pFrameCtrFacePB);
    m_pLabSpeed->setObjectName(QStringLiteral("m_pLabSpeed"));
    m_pLabSpeed->setObjectName(QStringLiteral("faceCtrSpeed"));
    m_pLabSpeed->setMinimumHeight(30);
    m_pLabSpeed->clear();

    m_volWid = new KtVolumeWidget(m_pFrameCtrFacePB);
    m_volWid->setObjectName(QStringLiteral("m_volWid"));
    m_volWid->setSpriteMode(true);
    m_volWid->hide();
    m_pBtnSound = makeButton("m_pBtnSound", "playback/Controlbar_mute");
    m_pBtnFullScreen = makeButton("m_pBtnFullScreen", "playback/Controlbar_fullScreen");

    controls->addWidget(m_pBtnSlow);
    controls->addWidget(m_pBtnPlay);
    controls->addWidget(m_pBtnPause);
    controls->addWidget(m_pBtnStop);
    controls->addWidget(m_pBtnFast);
    controls->addWidget(m_pBtnSingle);
    controls->addWidget(gap);
    controls->addWidget(m_pLabSpeed);
    controls->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    controls->addWidget(m_volWid);
    controls->addWidget(m_pBtnSound);
    controls->addWidget(m_pBtnFullScreen);
    verticalLayout->addWidget(m_pFrameCtrFacePB);

    for (SSToolButton *button : {m_pBtnSlow, m_pBtnPlay, m_pBtnPause, m_pBtnStop, m_pBtnFast, m_pBtnSingle,
                                 m_pBtnSound, m_pBtnFullScreen})
        button->setEnabled(false);
}

// --- Helpers without state.

QDateTime KTFacePlaybackWidget::windowEnd(const QDateTime &start, const QDateTime &end, int minSeconds)
{
    return start.secsTo(end) < minSeconds ? start.addSecs(minSeconds) : end;
}

QString KTFacePlaybackWidget::speedRow(int index)
{
    switch (index) {
    case 1: return QStringLiteral("16 times slower:1/16");
    case 2: return QStringLiteral("8 times slower:1/8");
    case 3: return QStringLiteral("4 times slower:1/4");
    case 4: return QStringLiteral("2 times slower:1/2");
    case 6: return QStringLiteral("2 times faster:2");
    case 7: return QStringLiteral("4 times faster:4");
    case 8: return QStringLiteral("8 times faster:8");
    case 9: return QStringLiteral("16 times faster:16");
    default: return QStringLiteral("normal:normal");
    }
}

bool KTFacePlaybackWidget::relayLimited(bool relayMode, const QString &p2pId)
{
    return relayMode && p2pId.startsWith(QLatin1String("KTV"), Qt::CaseInsensitive) && p2pId.size() < 20;
}

QByteArray KTFacePlaybackWidget::recordSearchOptions(quint32 channel, const QDateTime &begin, const QDateTime &end,
                                                     bool detailInfo)
{
    Json::Value options(Json::objectValue);
    options["channel"] = Json::UInt(channel);
    options["record type"] = Json::UInt(faceplayback::kAllRecordTypes);
    options["stream type"] = "main stream";
    options["begin time"] = faceplayback::timeText(begin);
    options["end time"] = faceplayback::timeText(end);
    if (detailInfo)
        options["detail info"] = true;
    return QByteArray::fromStdString(paramjson::write(options));
}

QByteArray KTFacePlaybackWidget::playbackOpenOptions(quint32 channel, const QDateTime &begin, const QDateTime &end)
{
    Json::Value options(Json::objectValue);
    options["channel"] = Json::UInt(channel);
    options["record type"] = Json::UInt(faceplayback::kAllRecordTypes);
    options["stream type"] = "main stream";
    options["begin time"] = faceplayback::timeText(begin);
    options["end time"] = faceplayback::timeText(end);
    options["sync play"] = 0;
    return QByteArray::fromStdString(paramjson::write(options));
}

QByteArray KTFacePlaybackWidget::operationOptions(const QString &operation, bool brand102)
{
    Json::Value options(Json::objectValue);
    options["operation type"] = operation.toStdString();
    options["isBrand102"] = brand102;
    return QByteArray::fromStdString(paramjson::write(options));
}

void KTFacePlaybackWidget::notice(int textId, NoticeKind kind)
{
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showMessage(LanguageTable::text(textId), kind);
}

bool KTFacePlaybackWidget::brand102()
{
    return Brands::customer102();
}

bool KTFacePlaybackWidget::hasPlaybackRight() const
{
    KTCurUserRight *rights = Model_ServiceLocator::getCurrentUserRight();
    return m_channel != nullptr && rights != nullptr && rights->canPlayback(m_channel.data());
}

void KTFacePlaybackWidget::repaintControls()
{
    m_pFrameCtrFacePB->update();
}

// --- Set-up.

void KTFacePlaybackWidget::setPlaybackParam(ktChannelData *channel, QDateTime start, QDateTime end,
                                            QByteArray picture)
{
    m_pWidgetPic->setImageData(picture);
    m_pBtnPlay->setEnabled(channel != nullptr);
    m_pBtnFullScreen->setEnabled(channel != nullptr);
    m_windowEnd = windowEnd(start, end, minFaceWindowSeconds);
    m_windowStart = start;
    setChannel(channel);
}

void KTFacePlaybackWidget::setAttendancePlaybackParam(ktChannelData *channel, QDateTime start, QDateTime end,
                                                      bool attendance)
{
    if (attendance)
        m_attendance = true;
    m_pBtnPlay->setEnabled(channel != nullptr);
    m_pBtnFullScreen->setEnabled(channel != nullptr);
    qCDebug(lcFaceId) << "KTFacePlaybackWidget::setAttendancePlaybackParam"
                      << "startTime:" << start << "endTime:" << end;
    m_windowEnd = windowEnd(start, end, minFaceWindowSeconds);
    m_windowStart = start;
    qCDebug(lcFaceId) << "KTFacePlaybackWidget::setAttendancePlaybackParam"
                      << "startTime:" << m_windowStart << "endTime:" << m_windowEnd;
    setChannel(channel);
}

void KTFacePlaybackWidget::setChannel(ktChannelData *channel)
{
    QObject::disconnect(m_logoutConnection);
    QObject::disconnect(m_channelGoneConnection);
    m_logoutConnection = QMetaObject::Connection();
    m_channelGoneConnection = QMetaObject::Connection();
    m_channel = channel;
    m_device = nullptr;
    if (channel == nullptr)
        return;
    // A channel freed by any other road is let go as well.
    m_channelGoneConnection = connect(channel, &QObject::destroyed, this, [this] {
        OnStopBtnClick();
        forgetChannel();
    });
    if (DeviceIteminfo *session = channel->device()) {
        m_device = session->m_conn;
        m_logoutConnection =
            connect(session, &DeviceIteminfo::DevLogout, this, &KTFacePlaybackWidget::stopPlayBackStream);
    }
}

void KTFacePlaybackWidget::forgetChannel()
{
    QObject::disconnect(m_logoutConnection);
    QObject::disconnect(m_channelGoneConnection);
    m_logoutConnection = QMetaObject::Connection();
    m_channelGoneConnection = QMetaObject::Connection();
    endSearch();
    m_recordsFound = false;
    m_channel = nullptr;
    m_device = nullptr;
    m_pBtnPlay->setEnabled(false);
    m_pBtnFullScreen->setEnabled(false);
}

void KTFacePlaybackWidget::onDeviceDeleted(qulonglong deviceId)
{
    if (m_channel == nullptr || m_channel->deviceId() != deviceId)
        return;
    OnStopBtnClick();
    forgetChannel();
}

// --- Record search.

void KTFacePlaybackWidget::OnPlayBtnClick()
{
    if (m_channel == nullptr)
        return;
    DeviceIteminfo *session = m_channel->device();
    if (session == nullptr || m_device == nullptr)
        return;
    endSearch();
    m_recordsFound = false;
    const bool detail = session->m_ParamWrap != nullptr && session->m_ParamWrap->supportPlaybackNewRecDetail();
    const QByteArray options =
        recordSearchOptions(quint32(m_channel->channelNo()), m_windowStart, m_windowEnd, detail);
    m_searchTag = std::make_unique<SearchTag>();
    m_searchTag->widget = this;
    DevTaskRequest request;
    request.receiver = this;
    request.user = m_searchTag.get();
    request.requestJson = options.constData();
    m_searchHandle = m_device->searchRecordByDay(&request);
    m_searchDevice = m_device;
}

void KTFacePlaybackWidget::endSearch()
{
    if (m_searchHandle != nullptr && m_searchDevice != nullptr)
        m_searchDevice->stopRecordSearch(m_searchHandle);
    m_searchHandle = nullptr;
    m_searchDevice = nullptr;
    if (m_searchTag != nullptr) {
        m_retiredTags.push_back(std::move(m_searchTag));
        QCoreApplication::postEvent(this, new QEvent(QEvent::Type(retireEventType())));
    }
}

int KTFacePlaybackWidget::retireEventType()
{
    static const int type = QEvent::registerEventType();
    return type;
}

void KTFacePlaybackWidget::readSearchResult(const QByteArray &text)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    const bool ended =
        error.error != QJsonParseError::NoError || !document.isObject() || document.object().isEmpty();
    if (!ended) {
        // A status line of the search is no record file.
        if (!document.object().contains(QLatin1String("status")))
            m_recordsFound = true;
        return;
    }
    endSearch();
    if (m_recordsFound) {
        m_recordsFound = false;
        searchRecFile();
    } else {
        notice(154, NoticeKind::Failure);
    }
}

// --- Playing.

void KTFacePlaybackWidget::searchRecFile()
{
    if (m_channel == nullptr)
        return;
    if (!hasPlaybackRight()) {
        notice(255, NoticeKind::Failure);
        return;
    }
    m_pWidgetPic->hide();
    m_pWidgetVideo->show();
    m_pBtnPlay->setEnabled(false);
    for (SSToolButton *button :
         {m_pBtnSlow, m_pBtnPause, m_pBtnStop, m_pBtnFast, m_pBtnSingle, m_pBtnSound, m_pBtnFullScreen})
        button->setEnabled(true);
    m_pLabSpeed->clear();

    if (m_playing) {
        // A resume after pause or single frame: back to normal speed.
        sendPlaybackOperation(QStringLiteral("normal"));
        m_speedIndex = 5;
        m_singleFrame = false;
        return;
    }
    if (m_attendance) {
        openAttendancePlayback();
        return;
    }

    if (m_volWid->shown)
        m_volWid->show();
    setSoundButton(m_volWid->soundOn);
    void *handle = openPlayback(m_windowStart, m_windowEnd);
    if (handle == nullptr)
        return;
    m_handle = handle;
    KTLog::instance()->logPlaybackStarted(m_channel.data());
    m_playing = true;
    m_paused = false;
    m_speedIndex = 5;
    setVideoWidgetRender(m_pWidgetVideo, true);
    // The volume strip still says sound on: the new stream follows it.
    if (m_volWid->soundOn) {
        setDeviceSound(true);
        m_device->setVolume(m_handle, m_volWid->volume);
    }
    DeviceIteminfo *session = m_channel->device();
    if (session != nullptr && relayLimited(session->m_bRelayMode != 0, session->P2PID))
        m_relayTimer.start(relayLimitMs);
}

void KTFacePlaybackWidget::openAttendancePlayback()
{
    if (!hasPlaybackRight()) {
        notice(255, NoticeKind::Failure);
        return;
    }
    if (m_channel->device() == nullptr || m_device == nullptr)
        return;
    m_attendanceEnd = windowEnd(m_attendanceStart, m_attendanceEnd, minAttendanceWindowSeconds);
    void *handle = openPlayback(m_attendanceStart, m_attendanceEnd);
    if (handle == nullptr)
        return;
    m_handle = handle;
    m_playing = true;
    m_paused = false;
    m_speedIndex = 5;
}

void *KTFacePlaybackWidget::openPlayback(const QDateTime &begin, const QDateTime &end)
{
    if (m_device == nullptr || m_channel == nullptr)
        return nullptr;
    const QByteArray options = playbackOpenOptions(quint32(m_channel->channelNo()), begin, end);
    StreamOpenRequest request;
    request.receiver = this;
    request.user = this;
    request.window = reinterpret_cast<void *>(m_pWidgetVideo->winId());
    request.options = options.constData();
    return m_device->openRemotePlayback(&request);
}

void KTFacePlaybackWidget::onRelayLimit()
{
    if (m_handle == nullptr)
        return;
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showLongMessage(LanguageTable::text(996), NoticeKind::Information);
    OnStopBtnClick();
}

void KTFacePlaybackWidget::customEvent(QEvent *event)
{
    const int type = int(event->type());
    if (type == retireEventType()) {
        // One retire event per ended search, in the order they ended.
        if (!m_retiredTags.empty())
            m_retiredTags.pop_front();
        return;
    }
    if (type != faceplayback::kRecordSearchResult && type != faceplayback::kPlaybackStatus) {
        QWidget::customEvent(event);
        return;
    }
    const auto *data = static_cast<QDevDataEvent *>(event);
    const QByteArray text = faceplayback::eventText(data);
    if (type == faceplayback::kRecordSearchResult) {
        // Results of an earlier search, or of one already stopped, are dropped.
        if (m_searchTag == nullptr || data->user() != m_searchTag.get())
            return;
        readSearchResult(text);
        return;
    }
    readStatus(text);
}

void KTFacePlaybackWidget::readStatus(const QByteArray &text)
{
    const QJsonObject object = QJsonDocument::fromJson(text).object();
    if (object.isEmpty()) {
        notice(154, NoticeKind::Failure);
        return;
    }
    const QString status = object.value(QLatin1String("status")).toString();
    qCDebug(lcFaceId) << "KTFacePlaybackWidget::customEvent" << "faceid status:" << status;
    if (status == QLatin1String("file play end"))
        OnStopBtnClick();
    else if (status == QLatin1String("device playback"))
        notice(1146, NoticeKind::Failure);
}

// --- Control buttons.

void KTFacePlaybackWidget::OnPauseBtnClick()
{
    sendPlaybackOperation(QStringLiteral("pause"));
    if (m_paused) {
        m_pBtnPlay->setEnabled(true);
        m_pBtnPause->setEnabled(false);
        m_pLabSpeed->clear();
    }
    repaintControls();
}

void KTFacePlaybackWidget::sendPlaybackOperation(const QString &operation)
{
    if (!m_playing || m_channel == nullptr || m_device == nullptr)
        return;
    const QByteArray options = operationOptions(operation, brand102());
    if (m_device->playbackControl(m_handle, options.constData()) >= 0)
        m_paused = !m_paused;
}

void KTFacePlaybackWidget::OnSingleBtnClick()
{
    m_pBtnPlay->setEnabled(true);
    repaintControls();
    if (m_channel == nullptr || m_device == nullptr || m_handle == nullptr)
        return;
    const QByteArray options = operationOptions(QStringLiteral("single frame"), brand102());
    if (m_device->playbackControl(m_handle, options.constData()) == 0) {
        m_singleFrame = true;
        m_pLabSpeed->setText(LanguageTable::text(247));
    }
}

void KTFacePlaybackWidget::OnFastBtnClick()
{
    stepSpeed(true);
}

void KTFacePlaybackWidget::OnSlowBtnClick()
{
    stepSpeed(false);
}

void KTFacePlaybackWidget::stepSpeed(bool faster)
{
    m_pBtnPlay->setEnabled(true);
    repaintControls();
    if (!m_playing || m_channel == nullptr)
        return;
    int previous = m_speedIndex;
    if (m_singleFrame) {
        previous = faster ? 6 : 4;
        m_singleFrame = false;
    }
    const int next = faster ? previous + 1 : previous - 1;
    if (next < 1 || next > 9) {
        m_speedIndex = previous;
        return;
    }
    m_speedIndex = next;
    if (setSpeed(next) < 0)
        m_speedIndex = previous;
}

int KTFacePlaybackWidget::setSpeed(int index)
{
    if (m_device == nullptr)
        return -1;
    const QStringList row = speedRow(index).split(QLatin1Char(':'));
    const QString operation = row.value(0);
    const QByteArray options = operationOptions(operation, brand102());
    const int result = m_device->playbackControl(m_handle, options.constData());
    if (result >= 0) {
        if (operation == QLatin1String("normal")) {
            m_pBtnPlay->setEnabled(false);
            m_pLabSpeed->clear();
        } else {
            m_pLabSpeed->setText(row.value(1));
        }
    }
    return result;
}

// --- Sound.

void KTFacePlaybackWidget::OnSoundBtnClick()
{
    if (m_volWid->isVisible()) {
        m_volWid->hide();
        m_volWid->shown = false;
    } else if (m_handle != nullptr) {
        m_volWid->show();
        m_volWid->shown = true;
    }
    repaintControls();
}

void KTFacePlaybackWidget::setSoundResp(bool open)
{
    qCDebug(lcFaceId) << "Widget_Playback::setSoundResp: " << open;
    setDeviceSound(open);
    if (open && m_channel != nullptr && m_handle != nullptr && m_device != nullptr)
        m_device->setVolume(m_handle, m_volWid->volume);
    setSoundButton(open);
}

void KTFacePlaybackWidget::setDeviceSound(bool on)
{
    // The device is told the state the volume strip asks for; telling it the
    // opposite of what it holds would let the two drift apart.
    if (m_channel == nullptr || m_handle == nullptr || m_device == nullptr)
        return;
    const bool before = m_deviceSound;
    m_deviceSound = on;
    if (m_device->enableSound(m_handle, on ? 1 : 0) == -1)
        m_deviceSound = before;
}

void KTFacePlaybackWidget::setSoundButton(bool on)
{
    const QString sprite =
        on ? QStringLiteral("playback/Controlbar_volume") : QStringLiteral("playback/Controlbar_mute");
    m_pBtnSound->setStateImage(skinImagePath(sprite, true, QStringLiteral("svg")), 3, 32, 6, 0);
}

void KTFacePlaybackWidget::setVolumeResp(int value)
{
    if (m_channel == nullptr || m_handle == nullptr || m_device == nullptr)
        return;
    m_device->setVolume(m_handle, value);
}

// --- Stop.

void KTFacePlaybackWidget::OnStopBtnClick()
{
    // The strip turns its sound off and reports it while the stream is open.
    if (m_volWid->soundOn)
        emit openOrCloseSoundSig();
    m_volWid->hide();

    m_relayTimer.stop();
    m_playing = false;
    m_paused = false;
    m_singleFrame = false;
    m_speedIndex = 5;
    setVideoWidgetRender(m_pWidgetVideo, false);
    m_pWidgetVideo->setAttribute(Qt::WA_PaintOnScreen, false);
    m_pWidgetVideo->repaint();

    if (m_handle != nullptr) {
        if (m_device != nullptr)
            m_device->closeRemotePlayback(m_handle);
        m_pLabSpeed->clear();
        if (m_channel != nullptr)
            KTLog::instance()->logPlaybackStopped(m_channel.data());
        m_handle = nullptr;
        m_deviceSound = false;
    }

    m_pWidgetPic->show();
    m_pWidgetVideo->hide();
    if (m_attendance) {
        m_pBtnPlay->setEnabled(false);
        m_pBtnFullScreen->setEnabled(true);
    } else {
        m_pBtnPlay->setEnabled(m_channel != nullptr);
    }
    for (SSToolButton *button : {m_pBtnSlow, m_pBtnPause, m_pBtnStop, m_pBtnFast, m_pBtnSingle, m_pBtnSound})
        button->setEnabled(false);
    repaintControls();
}

void KTFacePlaybackWidget::stopPlayBackStream(quint64 devId, qint32 chno)
{
    if (m_channel == nullptr)
        return;
    DeviceIteminfo *session = m_channel->device();
    if (session == nullptr || session->ID != devId)
        return;
    if (chno == -1 || qulonglong(chno) == m_channel->channelNo())
        OnStopBtnClick();
}

// --- Full screen.

bool KTFacePlaybackWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pWidgetPic && event->type() == QEvent::MouseButtonPress
        && !m_pWidgetPic->imageData().isEmpty())
        emit OnFullScreenReq();
    return QWidget::eventFilter(watched, event);
}
