/*
 * Runs one live video cell from binding a channel to closing its stream. Grid cells go through
 * attachChannel, startStream and endPreview; pop-up cells through bindChannel, openPopStream and
 * closeStream. A non-null m_pPreviewHandle means a stream is open, and status events about it come
 * in through customEvent. Members used for drawing reach the player's thread only through
 * publishOverlay, while refreshCaption sets what the screen says when no video is painted. On
 * closing, the handle is cleared and published before the device gets it back.
 */
#include "preview/previewvideo/previewvideo.h"

#include "comm/devbase.h"
#include "comm/devdispatch.h"
#include "comm/deviceiteminfo.h"
#include "comm/devicewatch.h"
#include "comm/devregistry.h"
#include "comm/devrequests.h"
#include "comm/ktdevparamwrap.h"
#include "comm/ktdevwrap.h"
#include "comm/qdevdataevent.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "model/iconhelper.h"
#include "model/ktchanneldata.h"
#include "preview/grid/previewcellregistry.h"
#include "preview/grid/previewvideoframe.h"
#include "preview/previewvideo/previewcellstate.h"
#include "preview/previewvideo/videoscreen.h"
#include "services/alarms/devmsgdistributor.h"
#include "settings/widget_config_general.h"
#include "storage/brands.h"
#include "storage/localconfig.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/video/previewcapturejobs.h"
#include "widgets/video/previewlogging.h"

#include <QBoxLayout>
#include <QDateTime>
#include <QDebug>
#include <QEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QPixmap>
#include <QTimer>

#include <algorithm>
#include <cstring>


namespace previewvideodetail {

// One count for all cells of the process. A cell's m_bMainCounted tells whether it is included:
// chooseStreamText adds it and releaseMainStream takes it out.
int &mainStreams()
{
    static int count = 0;
    return count;
}

// The default of 300000 ms is five minutes. Returned by reference so that setTimerIntervals can
// change it for all cells.
int &relayLimitMs()
{
    static int ms = 300000;
    return ms;
}

// The default of 60000 ms is one minute, read again at each restart of the alarm timer.
int &alarmDisplayMs()
{
    static int ms = 60000;
    return ms;
}

// Product names of the BRAND_001 products that always play the main stream;
// none is named until a product needs it.
bool isSpecialProductA(const QString &productName)
{
    static const QStringList names;
    return !productName.isEmpty() && names.contains(productName);
}

bool isSpecialProductB(const QString &productName)
{
    static const QStringList names;
    return !productName.isEmpty() && names.contains(productName);
}

void notice(int textId, NoticeKind kind)
{
    // Without a message helper the notice is dropped.
    if (Model_MsgHelper *toasts = Model_MsgHelper::instance())
        toasts->showResultMessage(LanguageTable::text(textId), kind);
}

// Draws the overlay through the device object of the stream drawn.
class DevicePainter : public PreviewOverlay::Painter
{
public:
    void drawRect(const PreviewOverlay::State &state, const PreviewOverlay::Box &box) override
    {
        const float red[3] = {1.0f, 0.0f, 0.0f};
        WrapperDrawColor colour;
        static_assert(sizeof colour.bytes == sizeof red, "drawing colour size");
        // The colour crosses to the device layer as raw bytes, so the floats are copied as they
        // lie in memory; the assertion stops a build in which the sizes differ.
        std::memcpy(colour.bytes, red, sizeof colour.bytes);
        state.device->drawRect(state.handle, colour, &box, 1);
    }
    // The box is a temporary of the drawing call, so its address is good only until this call
    // returns.
    void drawPicture(const PreviewOverlay::State &state, qint64 pictureId, const PreviewOverlay::Box &box) override
    {
        // The player takes the box's address in place of a second id.
        state.device->drawPicture(state.handle, pictureId, qint64(reinterpret_cast<intptr_t>(&box)), 1.0);
    }
};

} // namespace previewvideodetail

PreviewVideo::PreviewVideo(PreviewVideoFrame *frame, QWidget *parent)
    : QWidget(parent)
    , m_pFrame(frame)
{
    m_pVideoScreen = new VideoScreen(this);
    if (Brands::customer001() || Brands::customer088() || Brands::darkStyle() || Brands::orangeStyle()) {
        m_pVideoScreen->setLogo(
            QPixmap(skinImagePath(QStringLiteral("CustomerLog/Brand001Logo"), true, QStringLiteral("png"))));
    }
    // Lets the cell see the screen's resizes and, during digital zoom, its mouse events.
    m_pVideoScreen->installEventFilter(this);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_pVideoScreen);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(row);

    m_pRelayTimer = new QTimer(this);
    // One shot is enough: startStream arms the timer again for each limited stream.
    m_pRelayTimer->setSingleShot(true);
    m_pRelayTimer->setInterval(previewvideodetail::relayLimitMs());
    connect(m_pRelayTimer, &QTimer::timeout, this, &PreviewVideo::onRelayLimit);
    m_pAlarmTimer = new QTimer(this);
    // This timer repeats, so onAlarmTimeout has to stop it; a new alarm starts it again.
    m_pAlarmTimer->setInterval(previewvideodetail::alarmDisplayMs());
    connect(m_pAlarmTimer, &QTimer::timeout, this, &PreviewVideo::onAlarmTimeout);
    m_pAlarmTimer->start();
    m_pWatch = new DeviceWatch(this);
    connect(m_pWatch, &DeviceWatch::lost, this, &PreviewVideo::deviceLost);
    connect(m_pWatch, &DeviceWatch::back, this, &PreviewVideo::deviceBack);
    publishOverlay();
}

PreviewVideo::~PreviewVideo()
{
    // The frame that owns the cell is being destroyed too: nobody hears the
    // unbinding. A paused cell is still registered, and a cell may hold a
    // handle without being marked playing, so both are released here.
    blockSignals(true);
    if (m_pChannel != nullptr || m_pPreviewHandle != nullptr)
        endPreview(false);
    delete m_pCaptures;
    // Parameter answers still on their way must not reach a freed cell.
    if (ktDevWrap *requests = ktDevWrap::existingInstance())
        requests->unregisterReceiver(this);
}

DeviceIteminfo *PreviewVideo::session() const
{
    return m_pDevInfo.data();
}

int PreviewVideo::mainStreamCount()
{
    return previewvideodetail::mainStreams();
}

// Timers already running keep their interval. The relay limit counts from the next stream opened,
// the alarm time from the next alarm or reset.
void PreviewVideo::setTimerIntervals(int relayLimitMs, int alarmDisplayMs)
{
    previewvideodetail::relayLimitMs() = relayLimitMs;
    previewvideodetail::alarmDisplayMs() = alarmDisplayMs;
}

// Gives the place of an alarm type's picture in the uploaded status pictures, or -1 for a type
// without one, which setAlarmState ignores. No type maps to 4, because the overlay uses that
// picture as its recording mark: 187 gives 3 and 192 gives 5.
int PreviewVideo::alarmPictureIndex(int alarmType)
{
    switch (alarmType) {
    case 207: return 0;
    case 251: return 1;
    case 191: return 2;
    case 187: return 3;
    case 192: return 5;
    case 218: return 6;
    case 215: return 7;
    case 216: return 8;
    case 248: return 9;
    case 249: return 10;
    case 250: return 11;
    default: return -1;
    }
}

// --- binding -----------------------------------------------------------------

void PreviewVideo::connectSession(DeviceIteminfo *session, bool gridCell)
{
    // Binding another channel of the same device keeps the connections already made.
    if (session == m_pDevInfo.data())
        return;
    // The old device's signals go first, so that its logout can no longer stop a cell that has
    // moved to another device.
    QObject::disconnect(m_logoutConnection);
    QObject::disconnect(m_hddConnection);
    QObject::disconnect(m_videoLossConnection);
    m_pDevInfo = session;
    m_bPopPaused = false;
    // Whether the device is there is the watch's word, told once per loss
    // and once per return.
    m_pWatch->watch(session);
    if (session == nullptr)
        return;
    // A video loss alarm changes the device's channel record and nothing of
    // the tree's channel.
    if (session->m_ParamWrap != nullptr)
        m_videoLossConnection = connect(session->m_ParamWrap, &KTDevParamWrap::updateChAlaram, this,
                                        [this](qulonglong chNo, int type, int, DevTime) {
                                            // The channel number is read when the alarm arrives,
                                            // so the connection stays right when the cell moves to
                                            // another channel of the same device.
                                            if (type == 189 && chNo == qulonglong(m_nChannelNo))
                                                refreshCaption();
                                        });
    // On logout a grid cell is closed through its frame, and a pop-up cell closes itself. Only
    // grid cells follow the disk alarm.
    if (gridCell) {
        m_logoutConnection = connect(session, &DeviceIteminfo::DevLogout, this, &PreviewVideo::stopStream);
        if (session->m_ParamWrap != nullptr)
            m_hddConnection = connect(session->m_ParamWrap, &KTDevParamWrap::hddAlaramSig, this,
                                      &PreviewVideo::drawHddAlarmPic);
    } else {
        m_logoutConnection = connect(session, &DeviceIteminfo::DevLogout, this, &PreviewVideo::stopPopStream);
    }
}

void PreviewVideo::connectChannel(ktChannelData *channel)
{
    // Connecting the same channel again would run the slots twice for each signal.
    if (channel == m_connectedChannel.data())
        return;
    disconnectChannel();
    m_connectedChannel = channel;
    if (channel == nullptr)
        return;
    connect(channel, &ktChannelData::videoState, this, &PreviewVideo::videoLostForVideoScreen);
    connect(channel, &ktChannelData::switchAlarmStatus, this, &PreviewVideo::resetAlarmTimer);
    // A channel freed while bound (its device deleted) is never touched again.
    m_channelGoneConnection = connect(channel, &QObject::destroyed, this, [this](QObject *gone) {
        // The object is compared by address only: when this signal arrives, its ktChannelData part
        // is already destroyed.
        if (static_cast<QObject *>(m_pChannel) == gone)
            m_pChannel = nullptr;
    });
}

void PreviewVideo::disconnectChannel()
{
    // A channel that has been destroyed took its signal connections with it, so there is nothing
    // to disconnect.
    if (ktChannelData *channel = m_connectedChannel.data()) {
        disconnect(channel, &ktChannelData::videoState, this, &PreviewVideo::videoLostForVideoScreen);
        disconnect(channel, &ktChannelData::switchAlarmStatus, this, &PreviewVideo::resetAlarmTimer);
    }
    QObject::disconnect(m_channelGoneConnection);
    m_connectedChannel = nullptr;
}

void PreviewVideo::followChannelState(ktChannelData *channel)
{
    // Dropping the previous watch first leaves at most one channel driving the caption; passing
    // null just ends the watch.
    QObject::disconnect(m_channelStateConnection);
    QObject::disconnect(m_captionChannelGoneConnection);
    if (channel == nullptr)
        return;
    m_channelStateConnection = connect(channel, &ktChannelData::stateUpdated, this, &PreviewVideo::refreshCaption);
    // Alarm pane cells have no other watch on their channel: a channel freed
    // while shown (its device deleted) leaves an empty cell behind.
    m_captionChannelGoneConnection = connect(channel, &QObject::destroyed, this, [this](QObject *gone) {
        if (static_cast<QObject *>(m_pChannel) == gone)
            m_pChannel = nullptr;
        // In a grid cell the handler from connectChannel was connected earlier and has already
        // cleared m_pChannel, so the comparison above no longer matches. Testing for null still
        // refreshes the caption in that case.
        if (m_pChannel == nullptr)
            refreshCaption();
    });
}

void PreviewVideo::attachChannel(ktChannelData *channel)
{
    // Binds the cell for grid use without opening a stream; startStream does that. A null channel
    // leaves the present binding as it is.
    if (channel == nullptr)
        return;
    DeviceIteminfo *session = channel->device();
    m_bPopUse = false;
    connectSession(session, true);
    connectChannel(channel);
    m_pChannel = channel;
    m_nChannelNo = int(channel->channelNo());
    // A channel without a session gets 4, the value endPreview also sets when it unbinds the cell.
    m_nFactoryType = session != nullptr ? session->FactoryType : 4;
    m_pDev = session != nullptr ? session->m_conn : nullptr;
    if (session != nullptr && session->m_ParamWrap != nullptr
        && session->m_ParamWrap->isMainStreamOnly(m_nChannelNo))
        channel->m_streamType = 0;
    // Read after the main-stream-only rule may have changed the channel, so that cell and channel
    // agree.
    m_nStreamType = int(channel->m_streamType);
    // endPreview(false) takes this registration back; a paused cell keeps it.
    PreviewCellRegistry::registerPreviewCell(channel, this);
    followChannelState(channel);
    publishOverlay();
    refreshCaption();
}

void PreviewVideo::bindChannel(ktChannelData *channel)
{
    // Binds the cell for pop-up use. Unlike attachChannel it neither registers the cell nor
    // connects the channel's video and alarm signals.
    if (channel == nullptr)
        return;
    DeviceIteminfo *session = channel->device();
    m_bPopUse = true;
    // A newly bound channel opens when its pane asks, not at a return.
    m_bPopPaused = false;
    connectSession(session, false);
    m_pChannel = channel;
    m_nChannelNo = int(channel->channelNo());
    m_nFactoryType = session != nullptr ? session->FactoryType : 4;
    m_pDev = session != nullptr ? session->m_conn : nullptr;
    // Provisional only: openPopStream sets both the cell and the channel to the sub stream.
    m_nStreamType = int(channel->m_streamType);
    followChannelState(channel);
    publishOverlay();
    refreshCaption();
}

// --- stream choice -----------------------------------------------------------

void PreviewVideo::applyBrandRule(int &type) const
{
    // Applies in customer001 builds with a parameter wrapper; otherwise type stays as given. A
    // special product forces 0, the main stream, and this test comes before the relay test, which
    // forces 1, the sub stream.
    const DeviceIteminfo *session = m_pDevInfo.data();
    if (session == nullptr || session->m_ParamWrap == nullptr || !Brands::customer001())
        return;
    const QString product = session->m_ParamWrap->productName();
    if (previewvideodetail::isSpecialProductA(product) || previewvideodetail::isSpecialProductB(product))
        type = 0;
    else if (session->m_bRelayMode != 0)
        type = 1;
}

// Returns true and forces type to 0 when the channel has only a main stream. With setRecord the
// channel's own stream type is changed too; startStream passes false because it stores the final
// type itself.
bool PreviewVideo::applyMainOnlyRule(int &type, bool setRecord) const
{
    const DeviceIteminfo *session = m_pDevInfo.data();
    if (session == nullptr || session->m_ParamWrap == nullptr
        || !session->m_ParamWrap->isMainStreamOnly(m_nChannelNo))
        return false;
    type = 0;
    if (setRecord && m_pChannel != nullptr)
        m_pChannel->m_streamType = 0;
    return true;
}

// Turns a stream type into the word the device layer takes, and writes back the type really
// granted. The caller must store type only after this call. Granting the main stream also counts
// the cell, so each success needs a later releaseMainStream.
QString PreviewVideo::chooseStreamText(int &type)
{
    const DeviceIteminfo *session = m_pDevInfo.data();
    if (type == 2) {
        if (session != nullptr && session->m_ParamWrap != nullptr
            && session->m_ParamWrap->supportMobileStream(m_nChannelNo))
            return QStringLiteral("mobile stream");
        // A mobile stream the channel cannot deliver becomes a sub stream: type 2 comes back as 1.
        type = 1;
    }
    if (type != 0) {
        type = 1;
        return QStringLiteral("sub stream");
    }
    int &count = previewvideodetail::mainStreams();
    const int previewNumber = session != nullptr ? session->m_PreviewNum : 0;
    // Up to eight main streams are granted in any case. With eight counted, a preview number of 16
    // and a large video adapter allow the ninth, since 8 < 16; with a preview number of 4, or
    // without such an adapter, the user is told and gets the sub stream.
    if (!(count < previewNumber && Widget_Config_General::hasLargeVideoMemoryAdapter()) && count >= 8) {
        previewvideodetail::notice(284, NoticeKind::Information);
        type = 1;
        return QStringLiteral("sub stream");
    }
    // A cell already counted that is granted the main stream again must not raise the count twice.
    if (!m_bMainCounted) {
        ++count;
        m_bMainCounted = true;
    }
    return QStringLiteral("main stream");
}

void PreviewVideo::releaseMainStream()
{
    // The flag makes repeated calls harmless, so a failed open, a switch and a close can each call
    // this without knowing what ran before.
    if (!m_bMainCounted)
        return;
    m_bMainCounted = false;
    int &count = previewvideodetail::mainStreams();
    count = std::max(0, count - 1);
}

// --- opening, switching, closing --------------------------------------------

void PreviewVideo::startStream()
{
    DeviceIteminfo *session = m_pDevInfo.data();
    // Needs a bound channel, a session with its parameter wrapper and no open handle, so a second
    // call while a stream is open does nothing.
    if (m_pChannel == nullptr || session == nullptr || session->m_ParamWrap == nullptr
        || m_pPreviewHandle != nullptr)
        return;
    KTDevParamWrap *wrap = session->m_ParamWrap;
    // The device object exists only once the device has logged in.
    m_pDev = session->m_conn;

    // The channel counts as playing from here; a failed open replaces this status below.
    m_pChannel->setPreviewStatus(2, true);
    // Clears what an earlier stream left behind. The first-frame flag goes back to false because
    // the BRAND_001 pictures wait for the new stream's first frame.
    m_activeAlarms.clear();
    m_bSuspended = false;
    m_bFirstFrame = false;
    m_pVideoScreen->prepareForStream();

    int type = int(m_pChannel->m_streamType);
    applyBrandRule(type);
    // This rule runs last, so a main-stream-only channel ends at 0 even when the relay rule has
    // just chosen 1.
    applyMainOnlyRule(type, false);
    QJsonObject option;
    option.insert(QStringLiteral("channel"), m_nChannelNo);
    option.insert(QStringLiteral("stream type"), chooseStreamText(type));
    option.insert(QStringLiteral("auto connect"), wrap->channelAbilityBit25(m_nChannelNo));
    // Stored after chooseStreamText, which may have lowered the type; a refused main stream is
    // recorded as 1.
    m_pChannel->m_streamType = qulonglong(type);
    m_nStreamType = type;
    // The request holds a bare pointer into this array, so it must stay alive until openPreview
    // returns.
    const QByteArray json = QJsonDocument(option).toJson(QJsonDocument::Compact);

    StreamOpenRequest request;
    request.receiver = this;
    // previewDrawCallback gets this pointer back in its context and casts it to PreviewVideo.
    request.user = this;
    request.options = json.constData();
    // Asking for winId makes Qt create a native window if the screen has none yet.
    request.window = reinterpret_cast<void *>(m_pVideoScreen->winId());
    request.drawCallback = &PreviewVideo::previewDrawCallback;
    // The device layer's open request carries no start picture: the player
    // shows the surface until the first frame.
    if (Model_ServiceLocator::getMainWindow() != nullptr || m_nFactoryType != 0)
        m_pVideoScreen->setNativePaint();
    qCDebug(lcPreview) << "streamParam:" << json;
    m_pPreviewHandle = m_pDev != nullptr ? m_pDev->openPreview(&request) : nullptr;

    if (m_pPreviewHandle == nullptr) {
        // Nothing is open: the cell stays bound, counts no main stream and
        // shows the channel's state instead of "playing".
        releaseMainStream();
        m_pVideoScreen->clearSurface();
        // Passing true gives an unreachable channel status 3 instead of 0, as for a paused cell.
        m_pChannel->setPreviewStatus(previewStatusAfterClose(true), true);
        qCDebug(lcPreview) << "open video failed ch:" << m_nChannelNo;
        publishOverlay();
        refreshCaption();
        update();
        return;
    }

    const QString p2pId = session->P2PID;
    // The prefix is compared without regard to case, and the id may have at most 20 characters.
    // Such an id alone sets no limit: the timer runs only when the device is also in relay mode.
    const bool limitedId = session->isSpecialDeviceId()
                           || (p2pId.startsWith(QLatin1String("KTV"), Qt::CaseInsensitive) && p2pId.size() <= 20);
    if (limitedId && session->m_bRelayMode != 0) {
        m_pRelayTimer->setInterval(previewvideodetail::relayLimitMs());
        m_pRelayTimer->start();
    }

    // Uploading needs the open handle, so it cannot happen before openPreview. The motion pictures
    // go up in customer001 builds and for devices that are not IPCs.
    uploadOverlayPictures(Brands::customer001() || !session->isIpc());
    m_bPlaying = true;
    // m_activeAlarms was emptied above, so the channel's last alarm is set again here. It has to
    // follow the upload, because setAlarmState looks up the picture id in the list just filled.
    if (!m_pChannel->m_activeAlarmTypes.isEmpty())
        setAlarmState(m_pChannel->m_activeAlarmTypes.last(), true);
    publishOverlay();
    refreshCaption();
    m_pVideoScreen->update();
}

// Changes the type of a running stream without reopening it. The request passes the rules and then
// the main stream limit, and nothing is sent if the result is what already plays.
void PreviewVideo::switchStreamType(int type)
{
    const int current = m_nStreamType;
    if (type == current || !m_bPlaying || m_pChannel == nullptr)
        return;
    int chosen = type;
    applyMainOnlyRule(chosen, true);
    applyBrandRule(chosen);
    if (chosen == current)
        return;
    const QString text = chooseStreamText(chosen);
    if (current == 0 && chosen != 0)
        releaseMainStream();
    // Example: a cell on the sub stream asks for main while eight are counted and the preview
    // number is 4. chooseStreamText lowers the request to 1, which equals the current type, so the
    // switch ends here.
    if (chosen == current)
        return;
    // The handle already identifies the stream, so only the new type is sent.
    const QByteArray json = QJsonDocument(QJsonObject{{QStringLiteral("stream type"), text}})
                                .toJson(QJsonDocument::Compact);
    m_nStreamType = chosen;
    m_pChannel->m_streamType = qulonglong(chosen);
    if (m_pDev != nullptr && m_pPreviewHandle != nullptr)
        m_pDev->switchStreamType(m_pPreviewHandle, json.constData());
}

// With pause the channel stays bound and registered, so startStream can open it again; without it
// the cell is unbound and left empty. A cell with no open handle skips the device calls but still
// goes through the rest.
void PreviewVideo::endPreview(bool pause)
{
    // Recording, talk and digital zoom end with the stream, while the
    // handle they use still exists.
    stopManualRecord(true);
    endTalk();
    endDigitalZoom();
    // A snapshot being written still reads the stream.
    waitForCaptures();
    m_pVideoScreen->clearSurface();
    m_bSoundOn = false;
    m_bAudioActive = false;
    // A relay limit of the closed stream must not stop one opened later.
    m_pRelayTimer->stop();

    if (m_pPreviewHandle != nullptr) {
        m_bPlaying = false;
        // The local copy serves the device calls below once the member has been cleared.
        void *handle = m_pPreviewHandle;
        // The draw callback stops drawing before the pictures go.
        m_pPreviewHandle = nullptr;
        publishOverlay();
        DeviceIteminfo *session = m_pDevInfo.data();
        if (m_pDev != nullptr) {
            // The pictures are deleted through the handle, so this comes before closePreview.
            for (qint64 id : qAsConst(m_statusPicIds))
                m_pDev->deletePicture(handle, id);
            if (m_nFactoryType == 0 && session != nullptr && session->m_ParamWrap != nullptr
                && session->m_ParamWrap->channelStatusFlag(m_nChannelNo) != 0) {
                char text[64] = {};
                m_pDev->getPlayedTimeText(handle, text, int(sizeof text));
                // The length is bounded by the buffer: a text that fills all 64 bytes without a
                // terminator is read to the end and no further.
                m_lastPlayedTime = QString::fromLatin1(text, int(qstrnlen(text, sizeof text)));
            }
        }
        m_statusPicIds.clear();
        m_motionPicIds.clear();
        if (m_pDev != nullptr)
            m_pDev->closePreview(handle);
        releaseMainStream();
        if (m_pChannel != nullptr)
            m_pChannel->setPreviewStatus(previewStatusAfterClose(pause), true);
        qCDebug(lcPreview) << "close video ch:" << m_nChannelNo << "pause:" << pause;
    }
    // Also covers a cell marked as playing that holds no handle.
    m_bPlaying = false;

    if (!pause && m_pChannel != nullptr) {
        // Unregistering needs the channel pointer, so it happens before m_pChannel is cleared.
        PreviewCellRegistry::unregisterPreviewCell(m_pChannel, this);
        disconnectChannel();
        followChannelState(nullptr);
        m_activeAlarms.clear();
        m_pChannel = nullptr;
        m_nFactoryType = 4;
        // Sent after the channel is cleared, so a directly connected listener already finds the
        // cell unbound.
        emit SendClearChannelInfoSig();
    }
    publishOverlay();
    refreshCaption();
    update();
}

// Works out the status the channel shows after its stream closes. A lost channel gets 3 when
// paused and 0 when closed for good; otherwise the device's own connect status decides.
int PreviewVideo::previewStatusAfterClose(bool pause) const
{
    const int lost = pause ? 3 : 0;
    const DeviceIteminfo *session = m_pDevInfo.data();
    if (session == nullptr)
        return lost;
    // A session whose last login failed shows the channel as lost.
    if (session->m_LoginStatus != 0 && !session->isOnline())
        return lost;
    // The tree marks a playing channel lost before it asks the cell to pause
    // (its device dropped and reconnects, or the channel went offline): that
    // stays, whatever the device's last channel list said, so the cell
    // reopens when the channel is back.
    if (pause && m_pChannel != nullptr && m_pChannel->m_previewStatus == 3)
        return lost;
    // Online (2) and connecting (3) both become 1 and asleep stays 6. A value such as 255 counts
    // as lost, so a paused cell gets 3.
    switch (session->channelConnectStatus(m_nChannelNo)) {
    case 2:
    case 3:
        return 1;
    case 6:
        return 6;
    default:
        return lost;
    }
}

void PreviewVideo::stopPreview()
{
    endPreview(false);
}

void PreviewVideo::suspendStream()
{
    endPreview(true);
}

// Leaves the closing to the frame that holds the cell; without a frame nothing happens.
void PreviewVideo::stopThroughFrame()
{
    if (m_pFrame != nullptr)
        m_pFrame->stopCellPreview(true);
}

void PreviewVideo::stopStream(qulonglong devID, int chNo)
{
    // The device id is compared as well, because the channel number alone does not tell which
    // device logged out.
    if (m_pChannel == nullptr || m_pDevInfo.isNull() || m_pDevInfo->ID != devID)
        return;
    // Channel number -1 stands for all channels of the device.
    if (chNo == -1 || chNo == m_nChannelNo)
        stopThroughFrame();
}

void PreviewVideo::onRelayLimit()
{
    // A timeout with no stream open needs neither the message nor a stop.
    if (m_pPreviewHandle == nullptr)
        return;
    if (Model_MsgHelper *toasts = Model_MsgHelper::instance())
        toasts->showTypedMessage(LanguageTable::text(996), NoticeContent::Text,
                                 NoticeKind::Information, 6000);
    stopThroughFrame();
}

// --- pop-up use --------------------------------------------------------------

void PreviewVideo::openPopStream()
{
    // Opens the bound channel for a pop-up, always as a sub stream, so it takes no place in the
    // main stream count. In contrast to startStream it uploads no overlay pictures, starts no
    // relay timer and does not set the channel's preview status.
    if (m_pChannel == nullptr || m_pPreviewHandle != nullptr)
        return;
    DeviceIteminfo *session = m_pDevInfo.data();
    // The device object is fetched again at each opening, since it may have appeared after the
    // channel was bound.
    if (session != nullptr)
        m_pDev = session->m_conn;
    m_pVideoScreen->prepareForStream();
    const bool autoConnect = session != nullptr && session->m_ParamWrap != nullptr
                             && session->m_ParamWrap->channelAbilityBit25(m_nChannelNo);
    const QByteArray json = QJsonDocument(QJsonObject{{QStringLiteral("channel"), m_nChannelNo},
                                                      {QStringLiteral("stream type"), QStringLiteral("sub stream")},
                                                      {QStringLiteral("auto connect"), autoConnect}})
                                .toJson(QJsonDocument::Compact);
    m_nStreamType = 1;
    m_pChannel->m_streamType = 1;
    StreamOpenRequest request;
    request.receiver = this;
    request.user = this;
    request.options = json.constData();
    request.window = reinterpret_cast<void *>(m_pVideoScreen->winId());
    request.drawCallback = &PreviewVideo::previewDrawCallback;
    qCDebug(lcPreview) << "streamParam:" << json;
    m_pPreviewHandle = m_pDev != nullptr ? m_pDev->openPreview(&request) : nullptr;
    m_pVideoScreen->setNativePaint();
    // After a failed open the channel stays bound, so the caption can show its state.
    m_bPlaying = m_pPreviewHandle != nullptr;
    if (!m_bPlaying)
        m_pVideoScreen->clearSurface();
    publishOverlay();
    refreshCaption();
}

// Closes a pop-up stream and unbinds its channel, without touching the channel's preview status or
// the cell registry. The session stays connected, so binding another channel of the same device
// can reuse it.
void PreviewVideo::closeStream()
{
    stopManualRecord(true);
    endTalk();
    endDigitalZoom();
    waitForCaptures();
    m_pVideoScreen->clearSurface();
    if (m_pPreviewHandle != nullptr) {
        m_bPlaying = false;
        void *handle = m_pPreviewHandle;
        m_pPreviewHandle = nullptr;
        // Published before the handle is closed, so a frame drawn from now on finds no handle and
        // draws nothing.
        publishOverlay();
        if (m_pDev != nullptr)
            m_pDev->closePreview(handle);
    }
    m_bPlaying = false;
    m_bSoundOn = false;
    m_bAudioActive = false;
    // Without this, deviceBack would take a closed cell for one waiting to reopen.
    m_bPopPaused = false;
    followChannelState(nullptr);
    m_pChannel = nullptr;
    publishOverlay();
    refreshCaption();
    update();
}

void PreviewVideo::stopPopStream(qulonglong devID, int chNo)
{
    if (m_pChannel == nullptr || m_pDevInfo.isNull() || m_pDevInfo->ID != devID)
        return;
    if (chNo == -1 || chNo == m_nChannelNo)
        closeStream();
}

// --- status events and video loss -------------------------------------------

void PreviewVideo::customEvent(QEvent *event)
{
    const int type = int(event->type());
    // Parameter replies have their own handler and must leave before the cast below, which is
    // meant for preview and talk events.
    if (type == ParamReadReplyEvent) {
        paramTimeReplyEvent(event);
        return;
    }
    if (type != PreviewStatusEvent && type != TalkStatusEvent && type != TalkAltStatusEvent)
        return;
    const auto *result = static_cast<const QDevDataEvent *>(event);
    // Null data is read as an empty text.
    const QString text = QString::fromUtf8(result->data() != nullptr ? result->data() : "");
    if (type == PreviewStatusEvent)
        statusEvent(text);
    else
        talkStatusEvent(text);
}

// The format must hold %p, %s and %d in that order, for the cell, the file name and the line. The
// line is a parameter so that it names the caller's place.
void PreviewVideo::writeDiagnostic(const char *format, const char *debugText, int line)
{
    // Without the diagnostic log file both lines go to the debug log.
    const QDateTime now = QDateTime::currentDateTime();
    const QString stamp = QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d ", now.date().year(),
                                            now.date().month(), now.date().day(), now.time().hour(),
                                            now.time().minute(), now.time().second());
    qCDebug(lcPreview).noquote() << stamp + QString::asprintf(format, static_cast<void *>(this), __FILE__, line);
    qCDebug(lcPreview) << debugText << static_cast<void *>(this);
}

void PreviewVideo::statusEvent(const QString &text)
{
    qCDebug(lcPreview) << "prv stat:" << text;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    // Text that is not a JSON object gives an empty status, which matches none of the branches
    // below.
    const QString status = document.isObject() ? document.object().value(QStringLiteral("status")).toString()
                                               : QString();
    qCDebug(lcPreview) << "preview:" << status << "ch:" << m_nChannelNo;

    // The status words are matched letter for letter, so changing a spelling here would end the
    // match.
    if (status == QLatin1String("max preivew number")) {
        previewvideodetail::notice(135, NoticeKind::Failure);
        if (m_pFrame != nullptr) {
            stopThroughFrame();
            writeDiagnostic(" Max Preview number and stopPreview! previewVideo:%p File:%s, Line:%d\n",
                            "Max Preview number and stopPreview! previewVideo:", __LINE__);
        }
    } else if (status == QLatin1String("network frame arrieved")) {
        // A frame notice that arrives after the stream was closed finds no handle. Acting on it
        // would switch the screen to native painting and thereby hide the caption.
        if (m_pVideoScreen != nullptr && m_pPreviewHandle != nullptr) {
            m_pVideoScreen->setNativePaint();
            m_bFirstFrame = true;
            publishOverlay();
        }
    } else if (status == QLatin1String("not enough bandwidth")) {
        previewvideodetail::notice(220, NoticeKind::Failure);
        if (m_pFrame != nullptr) {
            stopThroughFrame();
            writeDiagnostic(" Not enough bandwith and stopPreview! previewVideo:%p File:%s, Line:%d\n",
                            "Not enough bandwith and stopPreview! previewVideo:", __LINE__);
        }
    } else if (status == QLatin1String("no authority")) {
        previewvideodetail::notice(184, NoticeKind::Failure);
        if (m_pFrame != nullptr) {
            stopThroughFrame();
            writeDiagnostic(" No authority and stopPreview! previewVideo:%p File:%s, Line:%d\n",
                            "No authority and stopPreview! previewVideo:", __LINE__);
        }
    } else if (status == QLatin1String("open stream failed")) {
        if (m_pChannel == nullptr)
            return;
        const DeviceIteminfo *session = m_pDevInfo.data();
        const bool autoConnect = session != nullptr && session->m_ParamWrap != nullptr
                                 && session->m_ParamWrap->channelAbilityBit25(m_nChannelNo);
        // A channel with auto connect keeps its open handle; the others are paused as on a video
        // loss, with the channel still bound.
        if (!autoConnect) {
            videoLostForVideoScreen(true);
            qCDebug(lcPreview) << "Open stream failed and Pause preview! previewVideo:" << static_cast<void *>(this);
        }
    } else if (status == QLatin1String("create decoder failed")) {
        emit stopAllPreview();
        writeDiagnostic(" Create decoder failed and stop All preview! previewVideo:%p File:%s, Line:%d\n",
                        "Create decoder failed and stop All preview! previewVideo:", __LINE__);
        if (!m_pDevInfo.isNull() && m_nFactoryType == 0)
            devClearPlayFlag(0);
    } else if (status == QLatin1String("4k frame")) {
        if (m_pFrame != nullptr)
            emit m_pFrame->switchCh4kResolutionreq();
    }
}

// True pauses the stream and false opens it again. The pause keeps the channel bound, which is
// what lets the later call find it.
void PreviewVideo::videoLostForVideoScreen(bool bVlost)
{
    const DeviceIteminfo *session = m_pDevInfo.data();
    if (session == nullptr)
        return;
    // The login mode only changes the wording of the log lines.
    const bool simple = deviceLoginMode != 0;
    if (bVlost) {
        if (!m_bPlaying)
            return;
        qCDebug(lcPreview) << (simple ? "simple offline stop dev:" : "offline stop dev:") << session->Name << "ch:"
                           << m_nChannelNo;
        endPreview(true);
    } else {
        if (m_pVideoScreen == nullptr)
            return;
        qCDebug(lcPreview) << (simple ? "simple online start dev:" : "online start dev:") << session->Name << "ch:"
                           << m_nChannelNo;
        // startStream makes its own checks, so a repeated signal does not open a second stream.
        startStream();
    }
}

// --- sound -------------------------------------------------------------------

void PreviewVideo::openSound()
{
    // Sound needs a playing stream, and a cell that already has its sound on is left alone.
    if (m_bSoundOn || !m_bPlaying || m_pPreviewHandle == nullptr)
        return;
    // The distributor, where there is one, does the switching; otherwise the device is told
    // directly.
    if (DevMsgDistributor *distributor = Model_ServiceLocator::getDevMsgDistributor())
        distributor->switchDeviceSound(m_pDev, m_pPreviewHandle, true);
    else if (m_pDev != nullptr)
        m_pDev->enableSound(m_pPreviewHandle, 1);
    m_bSoundOn = true;
    m_bAudioActive = true;
    qCDebug(lcPreview) << "ch:" << (m_pChannel != nullptr ? m_pChannel->name() : QString()) << "opensound";
}

void PreviewVideo::closeSound()
{
    if (!m_bSoundOn || !m_bPlaying || m_pPreviewHandle == nullptr)
        return;
    if (m_pDev != nullptr)
        m_pDev->enableSound(m_pPreviewHandle, 0);
    m_bAudioActive = false;
    m_bSoundOn = false;
    qCDebug(lcPreview) << "ch:" << (m_pChannel != nullptr ? m_pChannel->name() : QString()) << "closeSound";
    emit videoStatusChanged();
}

void PreviewVideo::toggleSound()
{
    if (m_bSoundOn)
        closeSound();
    else
        openSound();
}

void PreviewVideo::setSound(bool on)
{
    if (on)
        openSound();
    else
        closeSound();
}

// Clears the flag alone and sends nothing to the device. After it, closeSound does nothing and
// toggleSound opens the sound.
void PreviewVideo::clearSoundFlag()
{
    m_bSoundOn = false;
}

void PreviewVideo::setSoundVolume(int volume)
{
    if (!m_bPlaying || m_pPreviewHandle == nullptr || m_pDev == nullptr)
        return;
    const int result = m_pDev->setVolume(m_pPreviewHandle, volume);
    qCDebug(lcPreview) << "ch:" << (m_pChannel != nullptr ? m_pChannel->name() : QString()) << "value:" << volume
                       << "!!!!setVolume:" << result;
}

// --- overlays ----------------------------------------------------------------

void PreviewVideo::uploadOverlayPictures(bool motionToo)
{
    // Uploads the pictures the overlay draws and keeps their ids. A list that is already filled is
    // not sent again, so calling this twice on one stream adds nothing; endPreview and
    // hideAlarmIcons empty the lists and so allow a new upload.
    if (m_pDev == nullptr || m_pPreviewHandle == nullptr)
        return;
    if (m_statusPicIds.isEmpty())
        m_statusPicIds = m_pDev->uploadPictureFromMemory(m_pPreviewHandle, getChannelStatusImages());
    if (motionToo && m_motionPicIds.isEmpty())
        m_motionPicIds = m_pDev->uploadPictureFromMemory(m_pPreviewHandle, getMotionIoImages());
}

// Notes an alarm's start or end and shows the picture of the latest one. Types without a picture,
// a cell without a stream and special low type models are ignored.
void PreviewVideo::setAlarmState(int alarmType, bool active)
{
    const int index = alarmPictureIndex(alarmType);
    if (index < 0 || m_pPreviewHandle == nullptr)
        return;
    const DeviceIteminfo *session = m_pDevInfo.data();
    if (session != nullptr && session->m_ParamWrap != nullptr && session->m_ParamWrap->isSpecialLowTypeModel())
        return;
    if (active)
        m_activeAlarms.insert(alarmType, m_nChannelNo);
    else
        m_activeAlarms.remove(alarmType);
    // Ending the last alarm leaves its picture up; it goes when the display time runs out in
    // onAlarmTimeout.
    if (m_activeAlarms.isEmpty()) {
        publishOverlay();
        return;
    }
    if (active) {
        // Starting a running timer begins its interval anew, so each alarm gets the full display
        // time from its arrival.
        m_pAlarmTimer->start(previewvideodetail::alarmDisplayMs());
        m_bAlarmExpired = false;
        // If this picture was not uploaded, the id of the previous one stays.
        if (index < m_statusPicIds.size())
            m_curAlarmPic = m_statusPicIds.at(index);
    }
    publishOverlay();
}

void PreviewVideo::onAlarmTimeout()
{
    // The picture id is kept; this flag alone makes the overlay leave the picture out until a new
    // alarm or a reset clears it.
    m_bAlarmExpired = true;
    m_activeAlarms.clear();
    m_pAlarmTimer->stop();
    publishOverlay();
}

// Runs on the channel's switchAlarmStatus signal. The overlay is published whether or not the
// timer restarts, because the snapshot carries the channel's record state.
void PreviewVideo::resetAlarmTimer()
{
    const DeviceIteminfo *session = m_pDevInfo.data();
    const bool special = session != nullptr && session->m_ParamWrap != nullptr
                         && session->m_ParamWrap->isSpecialLowTypeModel();
    // The channel's record state changed: the recording mark reads it.
    if (special || (session != nullptr && session->m_IsHttps != 2)) {
        m_pAlarmTimer->start(previewvideodetail::alarmDisplayMs());
        m_bAlarmExpired = false;
    }
    publishOverlay();
}

void PreviewVideo::drawHddAlarmPic(int level)
{
    // The disk belongs to the device, not to a channel, so only the cell of channel 0 shows its
    // alarm.
    if (m_nChannelNo != 0)
        return;
    m_nHddAlarmLevel = level;
    publishOverlay();
}

void PreviewVideo::hideAlarmIcons()
{
    if (m_pDev != nullptr && m_pPreviewHandle != nullptr) {
        // The callback stops drawing the pictures before they go.
        const QList<qint64> ids = m_statusPicIds;
        m_statusPicIds.clear();
        m_motionPicIds.clear();
        m_bIconsHidden = true;
        publishOverlay();
        for (qint64 id : ids)
            m_pDev->deletePicture(m_pPreviewHandle, id);
    }
    // Set here as well for a cell with no open stream, whose next stream then starts with the
    // icons hidden.
    m_bIconsHidden = true;
    publishOverlay();
}

// The argument is the hidden flag itself: false shows the icons and true hides them.
void PreviewVideo::showAlarmIcons(bool hidden)
{
    m_bIconsHidden = hidden;
    const DeviceIteminfo *session = m_pDevInfo.data();
    if (m_pChannel != nullptr && session != nullptr && session->m_ParamWrap != nullptr && m_pDev != nullptr)
        uploadOverlayPictures(Brands::customer001());
    publishOverlay();
}

QRect PreviewVideo::alarmIconRect() const
{
    return m_overlay.alarmIconRect();
}

bool PreviewVideo::eventFilter(QObject *watched, QEvent *event)
{
    // The overlay places its boxes by the screen's width and height, so a new size must be
    // published before the boxes fit again.
    if (watched == m_pVideoScreen && event->type() == QEvent::Resize)
        publishOverlay();
    // During digital zoom the mouse events go to zoomMouseEvent first, and those it accepts do not
    // reach the screen.
    if (watched == m_pVideoScreen && m_bZoomOn
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove
            || event->type() == QEvent::MouseButtonRelease)
        && zoomMouseEvent(static_cast<QMouseEvent *>(event)))
        return true;
    return QWidget::eventFilter(watched, event);
}

// Builds what the screen shows in place of a picture: channel name, state, icon and, for a lost
// device, the time it was last there. With no channel, or while the player paints, an empty
// caption is set, which clears the old one.
void PreviewVideo::refreshCaption()
{
    VideoScreen::Caption caption;
    const bool idle = m_pChannel != nullptr && !m_pVideoScreen->isNativePaint();
    bool deviceOffline = false;
    if (idle) {
        const DeviceIteminfo *session = m_pDevInfo.data();
        PreviewCellState::Facts facts;
        facts.hasChannel = true;
        // The watch decides whether the device is there; a session object alone is not enough.
        facts.deviceOnline = session != nullptr && m_pWatch->isCurrent();
        facts.previewStatus = m_pChannel->m_previewStatus;
        // For a device that is gone its channel record is not consulted, and connectStatus keeps
        // its default of -1.
        if (session != nullptr && facts.deviceOnline) {
            // The device's own byte: 255 is offline (the signed reading of
            // the wrapper's query would make it -1, "no word").
            const KTDevParamWrap::ChannelRecord *record =
                session->m_ParamWrap != nullptr ? session->m_ParamWrap->channelRecord(m_nChannelNo) : nullptr;
            // An IPC that is there counts as online without asking the record; its video loss is
            // still read below.
            if (session->isIpc())
                facts.connectStatus = 2;
            else if (record != nullptr)
                facts.connectStatus = record->connectStatus;
            facts.videoLoss = record != nullptr && record->videoLoss != 0;
        }
        const PreviewCellState::Kind kind = PreviewCellState::kindOf(facts);
        caption.title = m_pChannel->name();
        if (const int id = PreviewCellState::textId(kind))
            caption.state = LanguageTable::text(id);
        caption.tone = PreviewCellState::tone(kind);
        caption.picture = getChannelStateIcon(m_pChannel->m_previewStatus, m_pChannel->reserve2() != 0);
        deviceOffline = kind == PreviewCellState::Kind::DeviceOffline;
        if (deviceOffline && m_pWatch->lastCurrent().isValid())
            caption.detail =
                LanguageTable::text(2036).arg(m_pWatch->lastCurrent().toString(QStringLiteral("hh:mm:ss")));
    }
    m_pVideoScreen->setCaption(caption);
    // The caption in words for whoever cannot read it off the picture (a
    // tool tip where a small cell cuts it, tests through the widget probe).
    QStringList lines{caption.title, caption.state, caption.detail};
    // Empty parts go out before joining, so a caption with only a title and a state gives two
    // lines and no blank one.
    lines.removeAll(QString());
    const QString words = lines.join(QLatin1Char('\n'));
    // Setting a dynamic property sends an event each time, so it is written only when the words
    // have changed.
    if (property("caption").toString() != words) {
        setProperty("caption", words);
        m_pVideoScreen->setToolTip(words);
    }
    if (property("deviceOffline").toBool() != deviceOffline)
        setProperty("deviceOffline", deviceOffline);
}

void PreviewVideo::deviceLost()
{
    // A stream of a device that is gone shows nothing: the cell lets it go
    // and shows what it knows instead. The channel stays bound for the return.
    if (m_pChannel != nullptr && !m_pDevInfo.isNull()) {
        // A grid cell keeps its channel through endPreview(true); a pop-up cell is paused
        // separately, which sets the flag deviceBack looks for.
        if (!m_bPopUse && (m_bPlaying || m_pPreviewHandle != nullptr))
            endPreview(true);
        else if (m_bPopUse && m_pPreviewHandle != nullptr)
            pausePopStream();
    }
    refreshCaption();
}

// Reopens what the loss closed. A pop-up cell reopens only if pausePopStream closed it; a grid
// cell goes by its channel's preview status.
void PreviewVideo::deviceBack()
{
    refreshCaption();
    if (m_pChannel == nullptr || m_pPreviewHandle != nullptr)
        return;
    if (m_bPopUse) {
        if (m_bPopPaused) {
            // Cleared before opening, so one loss leads to one attempt; if it fails, the cell
            // waits for its pane.
            m_bPopPaused = false;
            openPopStream();
        }
        return;
    }
    // The tree reopens the cells of a returning device once it knows their
    // channels; a cell it left closed (a channel still offline, a page that
    // suspended its cells) stays so.
    if (m_bSuspended || m_bPlaying)
        return;
    // Status 0 (offline) and 3 (lost while playing) are not listed, so such a cell stays closed
    // until it is started another way.
    switch (m_pChannel->m_previewStatus) {
    case 1:
    case 2:
    case 4:
    case 6:
        startStream();
        break;
    default:
        break;
    }
}

// Closes a pop-up stream but, unlike closeStream, keeps the channel and its caption watch so that
// deviceBack can open it again.
void PreviewVideo::pausePopStream()
{
    stopManualRecord(true);
    endTalk();
    endDigitalZoom();
    waitForCaptures();
    m_pVideoScreen->clearSurface();
    void *handle = m_pPreviewHandle;
    m_pPreviewHandle = nullptr;
    m_bPlaying = false;
    m_bSoundOn = false;
    m_bAudioActive = false;
    m_bPopPaused = true;
    // The published state no longer holds the handle when the device closes it.
    publishOverlay();
    if (m_pDev != nullptr && handle != nullptr)
        m_pDev->closePreview(handle);
}

// Copies the members the overlay needs into one snapshot. Drawing sees nothing but this snapshot,
// so a change to a member read here takes effect only after another call.
void PreviewVideo::publishOverlay()
{
    PreviewOverlay::State state;
    state.device = m_pDev;
    state.handle = m_pPreviewHandle;
    state.hasChannel = m_pChannel != nullptr;
    state.brand001 = Brands::customer001();
    state.zoomOn = m_bZoomOn;
    state.zoomSelection = m_zoomSelection;
    state.statusIds = m_statusPicIds;
    state.motionIds = m_motionPicIds;
    state.alarmPicture = m_curAlarmPic;
    state.alarmExpired = m_bAlarmExpired;
    state.iconsHidden = m_bIconsHidden;
    state.firstFrame = m_bFirstFrame;
    state.recordState = m_pChannel != nullptr ? m_pChannel->m_statusFlag : 0;
    // The picture size is the screen's size in widget pixels; the overlay turns its boxes into
    // fractions of it.
    state.width = m_pVideoScreen != nullptr ? m_pVideoScreen->width() : 0;
    state.height = m_pVideoScreen != nullptr ? m_pVideoScreen->height() : 0;
    state.hddAlarmLevel = m_nHddAlarmLevel;
    const DeviceIteminfo *session = m_pDevInfo.data();
    // Only the BRAND_001 row uses these fields, so other builds skip the queries and leave the
    // defaults.
    if (state.brand001 && m_pChannel != nullptr && session != nullptr && session->m_ParamWrap != nullptr) {
        const KTDevParamWrap *wrap = session->m_ParamWrap;
        if (const KTDevParamWrap::ChannelRecord *record = wrap->channelRecord(m_nChannelNo)) {
            state.hasStatusRecord = true;
            state.motionState = record->motionState;
            state.personState = record->smartState;
            state.continuousState = record->recordState;
        }
        // The disk state is taken from the record of channel 0, whichever channel the cell shows.
        if (const KTDevParamWrap::ChannelRecord *first = wrap->channelRecord(0))
            state.hddState = first->hddState;
        state.alarmInCapable = wrap->supportAlarmIn(m_nChannelNo);
        state.pirCapable = wrap->supportPirRecord();
        state.specialProductA = previewvideodetail::isSpecialProductA(wrap->productName());
    }
    m_overlay.publish(state);
}

// Runs on the player's thread for a frame. It must touch nothing of the cell but m_overlay, which
// has its own lock; the other members belong to the GUI thread.
void PreviewVideo::previewDrawCallback(void *user)
{
    // The device layer hands the player its callback context; the cell is the
    // context's user.
    const auto *context = static_cast<const DevCallbackContext *>(user);
    auto *cell = context != nullptr ? static_cast<PreviewVideo *>(context->user) : nullptr;
    if (cell == nullptr)
        return;
    // The painter holds no state: device and handle come with the snapshot, so a new one for each
    // call is enough.
    previewvideodetail::DevicePainter painter;
    cell->m_overlay.draw(painter);
}
