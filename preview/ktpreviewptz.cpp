/*
 * Turns the input of two control panels into camera commands and brings the devices' answers back
 * to those panels. Movement, preset and cruise commands go to the channel of the selected cell
 * after a rights check, then by one of two roads: JSON through the SDK connection when m_IsHttps
 * is 2, otherwise an HTTP post. HTTP answers enter at recHttpResp, which picks a handler from the
 * request index and the reply. SDK lens answers enter at two static callbacks, find the page
 * through a registry token and cross to the GUI thread by queued signals. HTTP stops given while
 * the client is busy are held and sent later.
 */
#include "preview/ktpreview.h"

#include "comm/devbase.h"
#include "comm/devdispatch.h"
#include "comm/deviceiteminfo.h"
#include "comm/devopcode.h"
#include "comm/httpobj.h"
#include "comm/ktdevparamwrap.h"
#include "comm/qdevdataevent.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "preview/grid/ktvideoscreen.h"
#include "preview/grid/previewvideoframe.h"
#include "preview/grid/videocontrolbarmanager.h"
#include "preview/ktpreviewui.h"
#include "preview/previewvideo/previewvideo.h"
#include "preview/ptz/lenscallbackregistry.h"
#include "preview/ptz/ptzcommandqueue.h"
#include "preview/ptz/previewptz.h"
#include "preview/ptz/ptzcontrolwidget.h"
#include "services/ktcuruserright.h"
#include "services/ktlog.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/video/previewlogging.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>

namespace KTPreviewLensLink {

void showNotice(const QString &text, NoticeKind kind)
{
    // Without a helper instance the notice is dropped silently, so callers need no check of their
    // own.
    if (Model_MsgHelper *helper = Model_MsgHelper::instance())
        helper->showMessage(text, kind);
}

bool mayControlPtz(ktChannelData *channel)
{
    // A missing rights service counts as a refusal: no command goes out on the strength of an
    // unknown right.
    const KTCurUserRight *rights = Model_ServiceLocator::getCurrentUserRight();
    return rights != nullptr && rights->canControlPTZ(channel);
}

// How often a held stop looks whether the device's HTTP client is ready.
constexpr int heldStopRetryMs = 100;

// The device layer's vendor type of the maker's devices.
constexpr int makerVendorType = 0;

} // namespace KTPreviewLensLink

// Callbacks and their registry.

void *KTPreview::lensCallbackUser()
{
    // Zero means "not registered". The token is made on first use and handed out again until
    // endLensRequests gives it back. It travels through the SDK's void pointer as a plain number,
    // so nobody may dereference it.
    if (m_lensToken == 0)
        m_lensToken = LensCallbackRegistry::enter(this);
    return reinterpret_cast<void *>(m_lensToken);
}

// Takes the page out of the callback registry first and only then stops the requests of the cells,
// so the page is already off the registry while the cells wind down.
void KTPreview::endLensRequests()
{
    if (m_lensToken != 0)
        LensCallbackRegistry::leave(m_lensToken);
    // Back to zero, so a second call does not leave the registry twice and a later
    // lensCallbackUser registers afresh under a new token.
    m_lensToken = 0;
    if (m_pVideoScreen == nullptr)
        return;
    // A cell may have no video; only cells that have one can hold a lens request.
    for (PreviewVideoFrame *frame : m_pVideoScreen->cells()) {
        if (frame->video() != nullptr)
            frame->video()->stopLensRequests();
    }
}

// Runs on an SDK thread, so it touches no widget and no member: it parses the text, checks it and
// emits a signal whose queued connection does the work on the GUI thread.
void KTPreview::PTZQueryCallBack(const char *json, void *user)
{
    if (user == nullptr)
        return;
    const QJsonObject reply = LensCallbackRegistry::parseReply(json);
    // Only the answer to this query passes. Anything else, including text that yields no message
    // type, ends here without a signal.
    if (reply.value(QLatin1String("msgType")).toString() != QLatin1String("getAfocusInfo"))
        return;
    const QJsonObject data = reply.value(QLatin1String("data")).toObject();
    qCDebug(lcPreview) << "KTPreview::PTZQueryCallBack" << QJsonDocument(data).toJson(QJsonDocument::Compact);
    if (data.isEmpty())
        return;
    // The pointer is turned back into the token and looked up, never used as an address. The cast
    // to KTPreview holds because lensCallbackUser enters the page itself under that token.
    LensCallbackRegistry::reach(reinterpret_cast<quintptr>(user), [&data](QObject *receiver) {
        emit static_cast<KTPreview *>(receiver)->ParsePTZJsonData(data);
    });
}

// Counterpart of PTZQueryCallBack for the answer to a change of lens settings; it passes on only
// whether the change worked.
void KTPreview::PTZSetCallBack(const char *json, void *user)
{
    if (user == nullptr)
        return;
    const QJsonObject reply = LensCallbackRegistry::parseReply(json);
    if (reply.value(QLatin1String("msgType")).toString() != QLatin1String("setAfocusInfo"))
        return;
    const QJsonObject data = reply.value(QLatin1String("data")).toObject();
    if (data.isEmpty())
        return;
    // Any text other than "success", and a missing result too, counts as a failure. An empty data
    // object was dropped above, so it produces no notice at all.
    const bool success = data.value(QLatin1String("result")).toString() == QLatin1String("success");
    LensCallbackRegistry::reach(reinterpret_cast<quintptr>(user), [success](QObject *receiver) {
        emit static_cast<KTPreview *>(receiver)->sendPTZJSonDataRes(success);
    });
}

// Wiring.

void KTPreview::connectPtzPanels()
{
    // Must run once per page: Qt keeps duplicate connections, so a second call would send each
    // command twice. Both panels share the slots for movement, lens modes and lens parameters;
    // only the lens panel asks for its progress through delWithPtzStat.
    PTZControlWidget *ptz = m_pUi->m_pPtzControl;
    previewPTZ *lens = m_pUi->m_pPtzNewIPCControl;
    connect(ptz, &PTZControlWidget::ptzNormalCtrl, this, &KTPreview::ptzNormalRes);
    connect(ptz, &PTZControlWidget::ptzPresetCtrlReq, this, &KTPreview::ptzPresetRes);
    connect(ptz, &PTZControlWidget::ptzCruiseCtrl, this, &KTPreview::ptzCruiseRes);
    connect(ptz, &PTZControlWidget::setPtzUtcProtocol, this, &KTPreview::ptzUtcProtocol);
    connect(ptz, &PTZControlWidget::setPTZJsonData, this, &KTPreview::setPTZJsonSlot);
    connect(ptz, &PTZControlWidget::setPTZconSig, this, &KTPreview::setPTZconSlot);
    connect(lens, &previewPTZ::NewptzNormalCtrl, this, &KTPreview::ptzNormalRes);
    connect(lens, &previewPTZ::getPTZstat, this, &KTPreview::delWithPtzStat);
    connect(lens, &previewPTZ::setPTZJsonData, this, &KTPreview::setPTZJsonSlot);
    connect(lens, &previewPTZ::setPTZconSig, this, &KTPreview::setPTZconSlot);
    // Emitted on a device SDK thread.
    connect(this, &KTPreview::ParsePTZJsonData, this, &KTPreview::applyAfocusReply, Qt::QueuedConnection);
    // Queued for the same reason: the slot shows a message, which belongs on the GUI thread.
    connect(this, &KTPreview::sendPTZJSonDataRes, this, &KTPreview::showLensSetResult, Qt::QueuedConnection);
}

// Target of the requests.

PreviewVideoFrame *KTPreview::ptzFrame() const
{
    // A selected cell without a channel counts as no cell, so a caller that gets a frame may use
    // its channel without another check.
    PreviewVideoFrame *frame = m_pVideoScreen != nullptr ? m_pVideoScreen->selectedVideo() : nullptr;
    return frame != nullptr && frame->channel() != nullptr ? frame : nullptr;
}

// Finds channel and device for a command and checks the right to control it. On true both are
// non-null. On false the device is left as the caller set it, or null, while the channel may
// already be filled in, so callers must go by the result alone.
bool KTPreview::ptzTarget(ktChannelData *&channel, DeviceIteminfo *&device)
{
    PreviewVideoFrame *frame = ptzFrame();
    channel = frame != nullptr ? frame->channel() : nullptr;
    if (channel == nullptr)
        return false;
    // Only the missing right is told to the user; having no channel or no device ends the command
    // without a word.
    if (!KTPreviewLensLink::mayControlPtz(channel)) {
        KTPreviewLensLink::showNotice(LanguageTable::text(183), NoticeKind::Failure);
        return false;
    }
    device = channel->device();
    return device != nullptr;
}

void KTPreview::postPtz(DeviceIteminfo *device, const PtzRequests::HttpPost &post)
{
    // The one gate for HTTP commands: without a device, a client or a valid post nothing is sent.
    // Callers can therefore pass a freshly built post straight in.
    if (device == nullptr || device->m_httpObj == nullptr || !post.isValid())
        return;
    device->m_httpObj->postJson(post.path, post.body, post.index, PtzRequests::HttpTimeoutSeconds, -1);
}

// Sends one command over the SDK connection, directly or through the queue, and reports the result
// through one shared handler. The device must not be null; callers get it from ptzTarget.
void KTPreview::sendSdkPtz(DeviceIteminfo *device, ktChannelData *channel, const QJsonObject &command,
                           bool logOnSuccess)
{
    devBase *connection = device->m_conn;
    if (connection == nullptr)
        return;
    const QByteArray text = PtzRequests::compactText(command).toUtf8();
    const int vendor = connection->vendorType();
    const bool maker = vendor == KTPreviewLensLink::makerVendorType;
    // With the queue the result may come after the channel has gone, so the log entry goes through
    // a guarded pointer that turns null by then.
    QPointer<ktChannelData> logged(channel);
    // Zero is success and is logged only if the caller asked for it. Other codes give a notice,
    // except that for the maker's devices -18 is the only code reported: a result of -5 is silent
    // there but shown for another vendor.
    auto told = [maker, logged, logOnSuccess](int result) {
        if (result == 0) {
            if (logOnSuccess && logged != nullptr)
                KTLog::instance()->logPtzControl(logged);
            return;
        }
        // The maker's devices answer only a refusal for want of rights.
        if (maker && result != -18)
            return;
        KTPreviewLensLink::showNotice(LanguageTable::text(PtzRequests::sdkFailureTextId(result)),
                                     NoticeKind::Failure);
    };
    // Called on the spot: the handler has run before this method returns.
    if (maker) {
        told(connection->ptzControl(text.constData()));
        return;
    }
    // The other vendors' libraries wait on the network for the device's
    // answer: their commands go through the queue, off the GUI thread.
    if (m_pPtzQueue == nullptr)
        m_pPtzQueue = new PtzCommandQueue(this);
    // Destroyed devices leave null guarded pointers behind. Clearing them keeps the list short and
    // lets a new device at a reused address get its own connection.
    m_ptzQueueDevices.removeAll(QPointer<DeviceIteminfo>());
    if (!m_ptzQueueDevices.contains(device)) {
        // Commands still waiting when the device logs out are dropped; a
        // running one is cut by the logout, which waits for it.
        PtzCommandQueue *queue = m_pPtzQueue;
        // The direct connection drops the waiting commands inside the logout signal itself, before
        // the code that emitted it goes on. The queue is the context object, so the connection
        // ends with it.
        connect(device, &DeviceIteminfo::DevLogout, queue,
                [queue, device] {
                    // The handle must be the one given to post below, since it is what marks a
                    // command as belonging to this device.
                    if (device->m_conn != nullptr)
                        queue->dropWaiting(device->m_conn->connection());
                },
                Qt::DirectConnection);
        // Remembered so that further commands do not connect the logout signal again.
        m_ptzQueueDevices.append(device);
    }
    // The command holds the library's connection handle, never the device
    // object, which the GUI thread may free meanwhile.
    void *handle = connection->connection();
    // The lambda keeps its own copy of the text, so the characters stay valid until the command
    // runs, long after this method has returned.
    m_pPtzQueue->post(handle, [vendor, handle, text] { return devPtzControl(vendor, handle, text.constData()); }, told);
}

// Goes through the held stops and posts those whose client is ready. It is run by the timer and
// also by recHttpResp.
void KTPreview::sendHeldPtzStops()
{
    // The index moves only past entries that stay. When entry 0 is removed, the former entry 1
    // slides to 0 and is looked at next; moving on would skip it.
    for (int i = 0; i < m_heldPtzStops.size();) {
        HeldPtzStop &held = m_heldPtzStops[i];
        // The device or its client is gone, so there is nobody left to stop.
        if (held.device == nullptr || held.device->m_httpObj == nullptr) {
            m_heldPtzStops.removeAt(i);
            continue;
        }
        if (!held.device->m_httpObj->m_bPtzReady) {
            ++i;
            continue;
        }
        // Posted before the removal, because held refers into the list and is invalid after
        // removeAt.
        postPtz(held.device, held.post);
        m_heldPtzStops.removeAt(i);
    }
    // The timer runs only while something is held; holdPtzStop starts it again.
    if (m_heldPtzStops.isEmpty() && m_pHeldStopTimer != nullptr)
        m_pHeldStopTimer->stop();
}

void KTPreview::holdPtzStop(DeviceIteminfo *device, const PtzRequests::HttpPost &post)
{
    // A stop that waits replaces an older one of the same command: the
    // device needs only the last.
    const QString cmd = post.body.value(QLatin1String("data")).toObject().value(QLatin1String("cmd")).toString();
    // A match needs the same device and the same command text, so stops for different movements
    // wait side by side. As each addition removes its older twin first, there is at most one to
    // find.
    for (int i = 0; i < m_heldPtzStops.size(); ++i) {
        const HeldPtzStop &held = m_heldPtzStops.at(i);
        if (held.device == device
            && held.post.body.value(QLatin1String("data")).toObject().value(QLatin1String("cmd")).toString() == cmd) {
            m_heldPtzStops.removeAt(i);
            break;
        }
    }
    m_heldPtzStops.append(HeldPtzStop{device, post});
    if (m_pHeldStopTimer == nullptr) {
        m_pHeldStopTimer = new QTimer(this);
        m_pHeldStopTimer->setInterval(KTPreviewLensLink::heldStopRetryMs);
        connect(m_pHeldStopTimer, &QTimer::timeout, this, &KTPreview::sendHeldPtzStops);
    }
    // Starting a running timer restarts its interval, so the next look comes 100 ms after the
    // latest stop was held.
    m_pHeldStopTimer->start();
}

// The PTZ panel's and lens panel's commands.

void KTPreview::ptzNormalRes(int Type, bool flag, int Speed, QString cmd)
{
    // Handles start (flag true) and stop (flag false) of a movement from either panel. The SDK
    // road picks the command by Type, the HTTP road by the text in cmd.
    qCDebug(lcPreview) << "KTPreview::ptzNormalRes" << Type << flag << Speed;
    ktChannelData *channel = nullptr;
    DeviceIteminfo *device = nullptr;
    if (!ptzTarget(channel, device))
        return;
    const int channelNo = int(channel->m_channelNo);

    if (device->m_IsHttps == 2) {
        // Passing flag as the last argument logs a successful start but not the stop that follows
        // it.
        sendSdkPtz(device, channel, PtzRequests::sdkNormal(channelNo, Type, flag, Speed), flag);
        return;
    }

    // Checked here although postPtz checks it too, because m_bPtzReady is read from the client
    // before that.
    if (device->m_httpObj == nullptr)
        return;
    // The post also depends on the lens panel's current values and on whether the PTZ panel is
    // visible, so both must match the selected channel when the command is given.
    const PtzRequests::HttpPost post =
        PtzRequests::httpNormal(device->defaultChannelName(channelNo), flag, Speed, cmd,
                                m_pUi->m_pPtzNewIPCControl->lensValues(), !m_pUi->m_pPtzControl->isHidden());
    // An invalid post must not reach the held list, where it would take the place of a real stop.
    if (!post.isValid())
        return;
    if (!device->m_httpObj->m_bPtzReady) {
        // The client waits for a lens reply. A start may go; a stop may not,
        // or the camera keeps moving: it goes out once the client is ready.
        if (!flag && cmd != QLatin1String("Ptz_Btn_Refresh"))
            holdPtzStop(device, post);
        return;
    }
    postPtz(device, post);
    qCDebug(lcPreview) << "url:" << post.path << (flag ? "Start" : "Stop");
}

// Sets, clears or calls a preset. Row counts from 0 while the channel's preset table counts from
// 1: row 0 is preset 1. The command builders get the row, the table gets the number.
void KTPreview::ptzPresetRes(int Row, int Type, int time, int speed)
{
    ktChannelData *channel = nullptr;
    DeviceIteminfo *device = nullptr;
    if (!ptzTarget(channel, device))
        return;
    // A type without an operation name is dropped before the channel's table or the panel changes.
    if (PtzRequests::presetOperation(Type).isEmpty())
        return;
    const bool sdkRoad = device->m_IsHttps == 2;
    const int number = Row + 1;
    int sentTime = time;
    // A call over the SDK sends a time of 0 and does not touch the stored presets.
    if (Type == PtzRequests::PresetCall && sdkRoad) {
        sentTime = 0;
    } else {
        if (device->isIpc() && channel->ptzPresetCount >= 32) {
            KTPreviewLensLink::showNotice(LanguageTable::text(2014), NoticeKind::Failure);
            return;
        }
        // Setting a preset stores its time with the channel, and the panel gets the new times only
        // if the channel reports true.
        if (Type == PtzRequests::PresetSet) {
            if (channel->rememberPtzPreset(number, time))
                m_pUi->m_pPtzControl->setCruisePointTimes(channel->ptzPresetTimes);
        } else if (Type == PtzRequests::PresetClear) {
            channel->forgetPtzPreset(number);
        } else {
            // A call over HTTP sends the time the channel gives for this preset, with the panel's
            // time passed along.
            sentTime = channel->ptzPresetDwell(number, time);
        }
    }

    // The SDK road gets false for logging because a call is logged below for both roads; true
    // would log it twice.
    if (sdkRoad)
        sendSdkPtz(device, channel, PtzRequests::sdkPreset(int(channel->m_channelNo), Type, Row, sentTime), false);
    else
        postPtz(device, PtzRequests::httpPreset(device->defaultChannelName(int(channel->m_channelNo)), Type, Row,
                                                sentTime, speed));

    // The panel's marks follow the command as it goes out and do not wait for the device's answer.
    if (Type == PtzRequests::PresetSet)
        m_pUi->m_pPtzControl->markPresetSet(Row);
    else if (Type == PtzRequests::PresetClear)
        m_pUi->m_pPtzControl->markPresetCleared(Row);
    else
        KTLog::instance()->logPtzControl(channel);
}

void KTPreview::ptzCruiseRes(int Intervals, bool flag, int Speed)
{
    ktChannelData *channel = nullptr;
    DeviceIteminfo *device = nullptr;
    if (!ptzTarget(channel, device))
        return;
    // Set as the command goes out, for both roads; no reply handler here changes it later.
    m_pUi->m_pPtzControl->setCruiseRunning(flag);
    const int channelNo = int(channel->m_channelNo);
    if (device->m_IsHttps == 2) {
        // The SDK command carries the channel's preset numbers and their count, whereas the HTTP
        // command sends only start or stop and the speed. As with movement, only a start is
        // logged.
        sendSdkPtz(device, channel,
                   PtzRequests::sdkCruise(channelNo, flag, Speed, Intervals, device->isIpc(), channel->ptzPresetNumbers,
                                          channel->ptzPresetCount),
                   flag);
        return;
    }
    postPtz(device, PtzRequests::httpCruise(device->defaultChannelName(channelNo), flag, Speed));
}

// Goes by HTTP whatever m_IsHttps says; for a device without an HTTP client, postPtz drops it.
void KTPreview::ptzUtcProtocol(int type, QString utc)
{
    PreviewVideoFrame *frame = ptzFrame();
    ktChannelData *channel = frame != nullptr ? frame->channel() : nullptr;
    DeviceIteminfo *device = channel != nullptr ? channel->device() : nullptr;
    if (device == nullptr)
        return;
    postPtz(device, PtzRequests::httpCoax(device->defaultChannelName(int(channel->m_channelNo)), type, utc));
}

// Lens modes go through the video of the selected cell, not through postPtz or sendSdkPtz. A cell
// that has a channel but no video sends nothing.
void KTPreview::setPTZJsonSlot(int AFMode, int PowerMode, int TDNAF)
{
    if (m_pVideoScreen != nullptr)
        m_pVideoScreen->controlBarManager()->hideBar();
    PreviewVideoFrame *frame = ptzFrame();
    if (frame != nullptr && frame->video() != nullptr)
        frame->video()->setLensModes(this, AFMode, PowerMode, TDNAF);
}

void KTPreview::setPTZconSlot(QString param)
{
    // Checked first, so an empty request does not even hide the control bar.
    if (param.isEmpty())
        return;
    if (m_pVideoScreen != nullptr)
        m_pVideoScreen->controlBarManager()->hideBar();
    PreviewVideoFrame *frame = ptzFrame();
    if (frame != nullptr && frame->video() != nullptr)
        frame->video()->setLensParams(param);
}

// Replies.

void KTPreview::recHttpResp(int index, QJsonObject reply, int result)
{
    // Entry point for the answers to the HTTP commands. The choice of handler lies in
    // PtzRequests::replyAction; this method only carries it out.
    previewPTZ *lens = m_pUi->m_pPtzNewIPCControl;
    switch (PtzRequests::replyAction(index, reply, result)) {
    case PtzRequests::ReplyAction::RangeReply:
        onPtzRangeReply(reply, result);
        break;
    case PtzRequests::ReplyAction::FloodlightReply:
        onFloodlightGetReply(reply, result);
        break;
    case PtzRequests::ReplyAction::RefreshReply:
        onLensRefreshReply(reply, result);
        break;
    case PtzRequests::ReplyAction::StopPolling:
        lens->stopProgressPolling();
        break;
    case PtzRequests::ReplyAction::StartStepPolling:
        lens->startProgressPolling(QStringLiteral("Ptz_Cmd_AddMinus_Focus"));
        break;
    case PtzRequests::ReplyAction::ApplyData:
        lens->analyPTZData(reply.value(QLatin1String("data")).toObject());
        break;
    case PtzRequests::ReplyAction::Ignore:
        break;
    }
    // This reply may be the one the client was waiting for, so held stops are tried at once
    // instead of at the next timer tick.
    if (!m_heldPtzStops.isEmpty())
        sendHeldPtzStops();
}

// Decides which panel fits the camera: a reply without direction control shows the lens panel, one
// with it shows the PTZ panel. A failed reply leaves both as they are and only ends the progress
// polling.
void KTPreview::onPtzRangeReply(QJsonObject reply, int res)
{
    previewPTZ *lens = m_pUi->m_pPtzNewIPCControl;
    PTZControlWidget *ptz = m_pUi->m_pPtzControl;
    if (!PtzRequests::replySucceeded(reply, res)) {
        lens->stopProgressPolling();
        return;
    }
    const QJsonObject data = reply.value(QLatin1String("data")).toObject();
    if (data.value(QLatin1String("ptz_direction_control")).toObject().isEmpty()) {
        ptz->hide();
        lens->show();
        lens->analyPTZData(data);
        lens->refresh();
        return;
    }
    ptz->show();
    lens->hide();
    ptz->applyPtzCapabilities(data);
    // The channel comes from m_pRangeChannel and not from the selected cell, since the selection
    // may change while a reply is under way.
    ktChannelData *channel = m_pRangeChannel;
    DeviceIteminfo *device = channel != nullptr ? channel->device() : nullptr;
    const KTDevParamWrap *wrap = device != nullptr ? device->m_ParamWrap : nullptr;
    // A missing channel, device or parameter set gives false here and an empty map below, so the
    // values of an earlier channel do not stay in the panel.
    ptz->setCruiseTimeRange(wrap != nullptr && wrap->isIpc());
    ptz->setCruisePointTimes(channel != nullptr ? channel->ptzPresetTimes : QMap<int, int>());
}

void KTPreview::onLensRefreshReply(QJsonObject reply, int error)
{
    previewPTZ *lens = m_pUi->m_pPtzNewIPCControl;
    if (!PtzRequests::replySucceeded(reply, error)) {
        lens->stopProgressPolling();
        return;
    }
    // The device has not read its lens yet: ask again until it has.
    if (PtzRequests::replyDataEmpty(reply)) {
        // Each empty answer leads to one new request, so the repetition is paced by the replies.
        // It ends with data, with a failed reply, or when delWithPtzStat finds no ready client.
        delWithPtzStat(QStringLiteral("Ptz_Btn_Refresh"));
        return;
    }
    lens->analyPTZData(reply.value(QLatin1String("data")).toObject());
}

// Asks the selected device how far a lens command has come. A busy or missing client is tested
// before the right, so such a request ends silently, without a notice.
void KTPreview::delWithPtzStat(QString command)
{
    PreviewVideoFrame *frame = ptzFrame();
    ktChannelData *channel = frame != nullptr ? frame->channel() : nullptr;
    DeviceIteminfo *device = channel != nullptr ? channel->device() : nullptr;
    if (device == nullptr || device->m_httpObj == nullptr || !device->m_httpObj->m_bPtzReady)
        return;
    if (!KTPreviewLensLink::mayControlPtz(channel)) {
        KTPreviewLensLink::showNotice(LanguageTable::text(183), NoticeKind::Failure);
        return;
    }
    postPtz(device, PtzRequests::lensProgress(command));
}

// Picks the current channel's entry from the reply and gives it to both panels. With no current
// channel or no match they get an empty object.
void KTPreview::applyAfocusReply(QJsonObject reply)
{
    QJsonObject entry;
    if (m_pCurChannel != nullptr) {
        const QJsonArray channels = reply.value(QLatin1String("Channel")).toArray();
        for (const QJsonValue &value : channels) {
            const QJsonObject candidate = value.toObject();
            // The default of -1 keeps an entry without a number from passing as channel 0. The
            // loop does not stop at a match, so the last of several entries counts.
            if (candidate.value(QLatin1String("Channel")).toInt(-1) == int(m_pCurChannel->m_channelNo))
                entry = candidate;
        }
    }
    m_pUi->m_pPtzControl->applyLensSettings(entry);
    m_pUi->m_pPtzNewIPCControl->applyAfocusInfo(entry);
    // The answer has arrived, so the query ends whether or not an entry matched.
    if (m_pCurVideo != nullptr)
        m_pCurVideo->stopLensQuery();
}

void KTPreview::showLensSetResult(bool success)
{
    KTPreviewLensLink::showNotice(LanguageTable::text(success ? 225 : 1171),
                                 success ? NoticeKind::Success : NoticeKind::Failure);
}

// Returns true only for the lens parameter reply, and false for other events so that the caller
// can offer them elsewhere.
bool KTPreview::lensParamEvent(QEvent *event)
{
    if (int(event->type()) != DevOpCode::ParamGetReply)
        return false;
    auto *reply = static_cast<QDevDataEvent *>(event);
    if (reply->msgId() != 714)
        return false;
    // The length comes from the event, so the text needs no terminator; missing data becomes an
    // empty array.
    const QByteArray text = reply->data() != nullptr ? QByteArray(reply->data(), reply->length()) : QByteArray();
    const QJsonObject modes = QJsonDocument::fromJson(text).object();
    // Text that is not a JSON object leaves both panels unchanged, but the event still counts as
    // handled.
    if (!modes.isEmpty()) {
        m_pUi->m_pPtzControl->applyLensSettings(modes);
        m_pUi->m_pPtzNewIPCControl->applyAfocusInfo(modes);
    }
    return true;
}
