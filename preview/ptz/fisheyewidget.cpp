/*
 * Runs a window that plays one channel's stream and lets the user steer it. The constructor builds
 * the form, opens the stream in the video area and connects the controls. Mode choices, disc
 * commands and mouse input then go to the device object together with m_pPlayHandle, and are
 * dropped while either of the two is null. closeStream ends playback, from the destructor or when
 * the relay timer fires, and also forgets the channel, so openStream does nothing after it.
 */
#include "preview/ptz/fisheyewidget.h"

#include "comm/devbase.h"
#include "comm/deviceiteminfo.h"
#include "comm/devrequests.h"
#include "core/languagetable.h"
#include "core/skinresource.h"
#include "model/ktchanneldata.h"
#include "preview/ptz/ptzcontrolwidget.h"
#include "widgets/buttons/ssradiobutton.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/video/fisheyemodeselection.h"
#include "widgets/video/ktfisheyemodewidget.h"
#include "widgets/video/previewlogging.h"

#include <QBoxLayout>
#include <QFrame>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>

namespace fisheyewidgetdetail {

// One value shared by all windows, returned by reference so that setRelayLimitMs can write to it.
// The default of 300000 ms is five minutes.
int &relayLimitMs()
{
    static int ms = 300000;
    return ms;
}

// The disc's and pane's command codes to the player's operation words; an
// empty word for a code the player has no fisheye operation for.
QString ptzOperation(int type)
{
    // Codes 1 to 9 run clockwise from up to up left, with 5 set aside for the scan. The words are
    // part of the message to the player, so they must not be translated or reworded.
    switch (type) {
    case 1: return QStringLiteral("up");
    case 2: return QStringLiteral("up right");
    case 3: return QStringLiteral("right");
    case 4: return QStringLiteral("down right");
    case 5: return QStringLiteral("auto scan");
    case 6: return QStringLiteral("down");
    case 7: return QStringLiteral("down left");
    case 8: return QStringLiteral("left");
    case 9: return QStringLiteral("up left");
    case 10: return QStringLiteral("zoom in");
    case 11: return QStringLiteral("zoom out");
    case 12: return QStringLiteral("focus near");
    case 13: return QStringLiteral("focus far");
    case 14: return QStringLiteral("iris open");
    case 15: return QStringLiteral("iris close");
    default: return QString();
    }
}

QString streamTypeText(qulonglong type)
{
    // Other types give an empty text; openStream still inserts the key with it.
    switch (type) {
    case 0: return QStringLiteral("main stream");
    case 1: return QStringLiteral("sub stream");
    case 2: return QStringLiteral("mobile stream");
    default: return QString();
    }
}

// The index of the first button that is on; -1 when none is.
template <typename Button>
int checkedIndex(const QList<Button *> &buttons)
{
    for (int i = 0; i < buttons.size(); ++i) {
        if (buttons.at(i)->isChecked())
            return i;
    }
    return -1;
}

} // namespace fisheyewidgetdetail

// Only collects pointers. The widgets belong to the window through their Qt parents, so deleting
// the form does not delete them.
struct FisheyeWidget::Form
{
    QFrame *frame = nullptr;
    PTZControlWidget *m_pPtzWidget = nullptr;
    KTFisheyeModeWidget *m_pFisheyeWidget = nullptr;
    QWidget *m_pVideoWidget = nullptr;
    QLabel *m_pLabInfo = nullptr;
    SSToolButton *m_pBtnSound = nullptr;

    void setupUi(QWidget *window)
    {
        window->setObjectName(QStringLiteral("FisheyeWidget"));
        window->resize(1024, 768);
        auto *mainLayout = new QHBoxLayout(window);
        mainLayout->setContentsMargins(4, 4, 4, 0);

        frame = new QFrame(window);
        frame->setObjectName(QStringLiteral("frame"));
        frame->setFrameShape(QFrame::StyledPanel);
        frame->setFrameShadow(QFrame::Raised);
        auto *panelLayout = new QVBoxLayout(frame);
        panelLayout->setSpacing(48);
        // A margin of -1 leaves that side to the style's default.
        panelLayout->setContentsMargins(-1, 24, -1, -1);
        m_pPtzWidget = new PTZControlWidget(frame);
        m_pPtzWidget->setObjectName(QStringLiteral("m_pPtzWidget"));
        m_pPtzWidget->setMinimumWidth(200);
        panelLayout->addWidget(m_pPtzWidget);
        m_pFisheyeWidget = new KTFisheyeModeWidget(frame);
        m_pFisheyeWidget->setObjectName(QStringLiteral("m_pFisheyeWidget"));
        panelLayout->addWidget(m_pFisheyeWidget);
        mainLayout->addWidget(frame, 1);

        auto *videoColumn = new QVBoxLayout();
        m_pVideoWidget = new QWidget(window);
        m_pVideoWidget->setObjectName(QStringLiteral("m_pVideoWidget"));
        m_pVideoWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        m_pVideoWidget->setMinimumSize(800, 710);
        videoColumn->addWidget(m_pVideoWidget);
        auto *infoRow = new QHBoxLayout();
        m_pLabInfo = new QLabel(window);
        m_pLabInfo->setObjectName(QStringLiteral("m_pLabInfo"));
        m_pLabInfo->setMinimumHeight(32);
        infoRow->addWidget(m_pLabInfo);
        m_pBtnSound = new SSToolButton(window);
        m_pBtnSound->setObjectName(QStringLiteral("m_pBtnSound"));
        m_pBtnSound->setFixedSize(40, 40);
        m_pBtnSound->setIconSize(QSize(40, 40));
        infoRow->addWidget(m_pBtnSound);
        videoColumn->addLayout(infoRow);
        // The stretch factors 1 and 4 give the panel about a fifth of the width and the video the
        // rest, as far as the minimum sizes allow.
        mainLayout->addLayout(videoColumn, 4);
    }
};

void FisheyeWidget::setRelayLimitMs(int ms)
{
    // Read when a stream opens, so a timer already running keeps its old limit.
    fisheyewidgetdetail::relayLimitMs() = ms;
}

// A null channel is accepted: the window then comes up without a stream and with an empty info
// line.
FisheyeWidget::FisheyeWidget(ktChannelData *channel, QWidget *parent)
    : Widget_DialogBase(parent)
    , m_pForm(new Form)
    , m_pChannel(channel)
{
    m_pForm->setupUi(this);
    // The disc steers the picture; the presets, cruise and the lens buttons
    // (which stay silent without the PTZ flag) mean nothing to the player.
    m_pForm->m_pPtzWidget->hidePresetArea();

    // Must exist before openStream, which may start it, and closeStream stops it without a null
    // check.
    m_pAutoStopTimer = new QTimer(this);
    m_pAutoStopTimer->setSingleShot(true);
    connect(m_pAutoStopTimer, &QTimer::timeout, this, &FisheyeWidget::onAutoStop);

    DeviceIteminfo *device = channel != nullptr ? channel->device() : nullptr;
    // Set before openStream, which asks this object for the stream.
    m_pDev = device != nullptr ? device->m_conn : nullptr;
    openStream();
    m_pForm->m_pLabInfo->setText(channel != nullptr ? channel->name() : QString());
    m_pForm->m_pVideoWidget->installEventFilter(this);
    showSoundState();

    connect(m_pForm->m_pFisheyeWidget, &KTFisheyeModeWidget::setFisheyeModeReq, this,
            &FisheyeWidget::setFisheyeModeRsp);
    connect(m_pForm->m_pBtnSound, &QAbstractButton::clicked, this, &FisheyeWidget::openOrCloseSound);
    // The signal's last argument is not needed and is dropped. With this as context, the
    // connection ends with the window.
    connect(m_pForm->m_pPtzWidget, &PTZControlWidget::ptzNormalCtrl, this,
            [this](int type, bool flag, int speed, const QString &) { ptzNormalRes(type, flag, speed); });
}

FisheyeWidget::~FisheyeWidget()
{
    // The device layer posts the stream's events to this window: the stream
    // must not outlive it.
    closeStream();
    // Comes after closeStream, which may still reach the sound button through the form.
    delete m_pForm;
}

void FisheyeWidget::openStream()
{
    ktChannelData *channel = m_pChannel.data();
    // An open handle is kept; opening again would overwrite it and leave the first stream without
    // anyone to close it.
    if (channel == nullptr || m_pPlayHandle != nullptr)
        return;
    QJsonObject option;
    option.insert(QStringLiteral("channel"), qint64(channel->channelNo()));
    option.insert(QStringLiteral("stream type"), fisheyewidgetdetail::streamTypeText(channel->streamType()));
    option.insert(QStringLiteral("auto connect"), true);
    const QByteArray json = QJsonDocument(option).toJson(QJsonDocument::Compact);

    StreamOpenRequest request;
    request.receiver = this;
    request.user = this;
    // Points into the buffer of json, so json must stay alive and unchanged while the request is
    // in use.
    request.options = json.constData();
    // winId() makes Qt create a native window for the video area if it has none yet.
    request.window = reinterpret_cast<void *>(m_pForm->m_pVideoWidget->winId());
    m_pPlayHandle = m_pDev != nullptr ? m_pDev->openPreview(&request) : nullptr;
    qCDebug(lcPreview) << "fisheye stream:" << json << "opened:" << (m_pPlayHandle != nullptr);
    if (m_pPlayHandle == nullptr)
        return;

    // Relayed streams of these cloud ids are metered: the window gives them
    // up after the relay limit, as the live cells do.
    const DeviceIteminfo *device = channel->device();
    // All conditions must hold. An id of 19 characters that starts with "ktv" in any case
    // qualifies in relay mode 1; one of 20 characters does not.
    if (device != nullptr && device->m_bRelayMode == 1
        && device->P2PID.startsWith(QLatin1String("KTV"), Qt::CaseInsensitive) && device->P2PID.size() < 20) {
        m_pAutoStopTimer->start(fisheyewidgetdetail::relayLimitMs());
    }
}

// May run twice, for example at the relay limit and again in the destructor: the second run finds
// no sound and no handle, and only stops the idle timer.
void FisheyeWidget::closeStream()
{
    m_pAutoStopTimer->stop();
    // Sound goes off first, while the handle is still valid for the call.
    if (m_bSoundOn) {
        if (m_pDev != nullptr)
            m_pDev->enableSound(m_pPlayHandle, 0);
        m_bSoundOn = false;
        showSoundState();
    }
    if (m_pPlayHandle != nullptr && m_pDev != nullptr)
        m_pDev->closePreview(m_pPlayHandle);
    m_pPlayHandle = nullptr;
    // Without a channel openStream returns at once, so this window cannot start the stream again.
    m_pChannel = nullptr;
}

void FisheyeWidget::onAutoStop()
{
    // With the stream already gone, no notice is shown.
    if (m_pPlayHandle == nullptr)
        return;
    // Without a notice helper the message is skipped, but the stream is closed all the same.
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showLongMessage(LanguageTable::text(996), NoticeKind::Information);
    closeStream();
}

void FisheyeWidget::showSoundState()
{
    // Reads m_bSoundOn, so it has to be called after each change of that flag.
    const QString picture = m_bSoundOn ? QStringLiteral("preview/sound") : QStringLiteral("preview/sound_off");
    m_pForm->m_pBtnSound->setStateImage(skinImagePath(picture, true, "svg"), 3, 48, 6, 0);
}

void FisheyeWidget::openOrCloseSound()
{
    // Without a stream the device object is handed the null handle and
    // ignores it; the button still shows the choice.
    m_bSoundOn = !m_bSoundOn;
    if (m_pDev != nullptr)
        m_pDev->enableSound(m_pPlayHandle, m_bSoundOn ? 1 : 0);
    showSoundState();
}

void FisheyeWidget::setFisheyeModeRsp(FISHEYE_COMB_TYPE_E mode)
{
    if (m_pPlayHandle == nullptr || m_pDev == nullptr)
        return;
    m_pDev->setFishMode(m_pPlayHandle, int(mode));
}

// Type 2 with flag true and speed 5 sends "start", 5 and "up right"; flag false sends "stop" for
// the same operation. An unknown code such as 16 sends nothing.
void FisheyeWidget::ptzNormalRes(int Type, bool flag, int Speed)
{
    if (m_pPlayHandle == nullptr || m_pDev == nullptr)
        return;
    const QString operation = fisheyewidgetdetail::ptzOperation(Type);
    if (operation.isEmpty())
        return;
    QJsonObject message;
    message.insert(QStringLiteral("flag"), flag ? QStringLiteral("start") : QStringLiteral("stop"));
    message.insert(QStringLiteral("speed"), Speed);
    message.insert(QStringLiteral("operation"), operation);
    const QByteArray json = QJsonDocument(message).toJson();
    m_pDev->fishPtzControl(m_pPlayHandle, json.constData());
}

void FisheyeWidget::applyModeSelection(const FisheyeModeSelection &selection)
{
    KTFisheyeModeWidget *chooser = m_pForm->m_pFisheyeWidget;
    // An index out of range falls back to 0, not to the nearest end: with three buttons, 2 stays
    // 2, while 5 and -1 become 0.
    const auto clamped = [](int index, int count) { return index >= 0 && index < count ? index : 0; };
    for (int page = 0; page < KTFisheyeModeWidget::PageCount; ++page) {
        const QList<QAbstractButton *> &buttons = chooser->modeButtons(page);
        // setChecked emits no clicked signal, unlike the click() on the mount below. Handlers of
        // that click therefore run when all pages already have their modes.
        if (!buttons.isEmpty())
            buttons.at(clamped(selection.pageModes[page], buttons.size()))->setChecked(true);
    }
    const QList<SSRadioButton *> &mounts = chooser->mountButtons();
    if (!mounts.isEmpty())
        mounts.at(clamped(selection.mount, mounts.size()))->click();
}

// A page or mount without a checked button leaves its field as it was, so the caller should pass a
// selection already filled with defaults.
void FisheyeWidget::readModeSelection(FisheyeModeSelection *selection) const
{
    if (selection == nullptr)
        return;
    const KTFisheyeModeWidget *chooser = m_pForm->m_pFisheyeWidget;
    const int mount = fisheyewidgetdetail::checkedIndex(chooser->mountButtons());
    if (mount >= 0)
        selection->mount = mount;
    for (int page = 0; page < KTFisheyeModeWidget::PageCount; ++page) {
        const int mode = fisheyewidgetdetail::checkedIndex(chooser->modeButtons(page));
        if (mode >= 0)
            selection->pageModes[page] = mode;
    }
}

// The caller must have checked the device and the handle, as eventFilter does. The position sent
// is m_currentPoint, not one taken from the event.
void FisheyeWidget::sendMouseMessage(const char *flag, int delta, bool withDelta)
{
    const QWidget *video = m_pForm->m_pVideoWidget;
    // A video area without size has no position to give: nothing is sent.
    if (video->width() <= 0 || video->height() <= 0)
        return;
    QJsonObject message;
    // A null flag leaves the key out, and the message carries only the position.
    if (flag != nullptr)
        message.insert(QStringLiteral("mouse flag"), QLatin1String(flag));
    // A share of the width: 400 in an area 800 wide gives 0.5. The casts prevent integer division,
    // which would give 0. A drag beyond the edge gives values below 0 or above 1.
    const float x = float(m_currentPoint.x()) / float(video->width());
    const float y = float(m_currentPoint.y()) / float(video->height());
    message.insert(QStringLiteral("mouse x"), double(x));
    message.insert(QStringLiteral("mouse y"), double(y));
    if (withDelta)
        message.insert(QStringLiteral("mouse delta"), delta);
    const QByteArray json = QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n';
    m_pDev->fishMouseControl(m_pPlayHandle, json.constData());
}

// Returns false on every path, so the video area still gets its events after they have been passed
// to the player.
bool FisheyeWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == nullptr || watched != m_pForm->m_pVideoWidget || m_pPlayHandle == nullptr || m_pDev == nullptr)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const QPoint position = static_cast<QMouseEvent *>(event)->pos();
        m_pressPoint = position;
        m_currentPoint = position;
        sendMouseMessage("mouse lbutton down", 0, false);
        break;
    }
    // Uses the point of the last press or move, since the release position is not read.
    case QEvent::MouseButtonRelease:
        sendMouseMessage("mouse lbutton up", 0, false);
        break;
    case QEvent::MouseButtonDblClick: {
        const Qt::MouseButton button = static_cast<QMouseEvent *>(event)->button();
        // A button other than left or right leaves the flag null.
        const char *flag = button == Qt::LeftButton    ? "mouse lbutton dbclick"
                           : button == Qt::RightButton ? "mouse rbutton dbclick"
                                                       : nullptr;
        sendMouseMessage(flag, 0, false);
        break;
    }
    case QEvent::MouseMove: {
        auto *move = static_cast<QMouseEvent *>(event);
        // Movement without a pressed button is not sent and does not change the stored point.
        if (move->buttons() == Qt::NoButton)
            break;
        m_currentPoint = move->pos();
        sendMouseMessage("mouse move", 0, false);
        break;
    }
    case QEvent::Wheel:
        // The wheel also reports the last stored point. angleDelta counts eighths of a degree, so
        // a usual notch of 15 degrees gives 120 or -120.
        sendMouseMessage("mouse wheel", static_cast<QWheelEvent *>(event)->angleDelta().y(), true);
        break;
    default:
        break;
    }
    return false;
}
