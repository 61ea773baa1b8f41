// Device talk (two-way audio with a whole device, from the page's talk button
// or the tree's device menu) and the USB mobile-device switch of the live page.
#include "preview/ktpreview.h"

#include "comm/devbase.h"
#include "comm/deviceiteminfo.h"
#include "comm/devopcode.h"
#include "comm/devrequests.h"
#include "comm/ktdevparamwrap.h"
#include "comm/qdevdataevent.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "model/ktitemdata.h"
#include "model/kttreemodel.h"
#include "model/kttreemodelproxy.h"
#include "preview/checkcurrentpassword.h"
#include "preview/ktpreviewui.h"
#include "preview/panels/previewtree.h"
#include "services/ktequipmentmodel.h"
#include "storage/localconfig.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/dialog_base.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_dialogbase.h"
#include "widgets/video/previewlogging.h"

#include <QAction>
#include <QDebug>
#include <QJsonDocument>
#include <QPointer>
#include <QSortFilterProxyModel>

#include <cstring>

// True exactly while m_talkingDevices holds a device. Each place that changes the list must set
// this flag again afterwards.
bool deviceTalkActive = false;

namespace KTPreviewTalk {

// Tree item type of a device node.
const int deviceNodeType = 3;

KTPreview::DialogRunner &dialogRunner()
{
    // Empty until setDialogRunner assigns one through the returned reference; runDialog takes an
    // empty runner to mean a real dialog.
    static KTPreview::DialogRunner runner;
    return runner;
}

// The device's answer to "setMobileDevInfo"; the session checks itself that
// user is still a live session before it reports to the GUI thread.
void mobileDevSetReply(const char *json, void *user)
{
    // Adapts the two-argument callback to the session's handler, which also wants a length. strlen
    // must not see a null pointer, so missing text is passed on with length 0.
    DeviceIteminfo::UsbSetCallBack(nullptr, json, json != nullptr ? int(std::strlen(json)) : 0, user);
}

void showTalkImage(SSToolButton *button, bool talking)
{
    const QString name = talking ? QStringLiteral("preview/DevTalkOn") : QStringLiteral("preview/DevTalkOff");
    button->setStateImage(skinImagePath(name, true, QStringLiteral("svg")), 3, 48, 6, 0);
}

void showNotice(int textId, NoticeKind kind)
{
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showMessage(LanguageTable::text(textId), kind);
}

} // namespace KTPreviewTalk

void KTPreview::setDialogRunner(const DialogRunner &runner)
{
    KTPreviewTalk::dialogRunner() = runner;
}

// Shows content and returns the answer, through the installed runner or a modal frame. It takes
// ownership of content on both roads, so callers must not use the widget afterwards.
int KTPreview::runDialog(QWidget *content, const QString &title, const std::function<void()> &whileOpen)
{
    int result = -1;
    if (KTPreviewTalk::dialogRunner()) {
        result = KTPreviewTalk::dialogRunner()(content, title);
        // Despite its name, the function runs after the answer, whatever that was, but before
        // content is freed. This is the caller's last chance to read what was typed.
        if (whileOpen)
            whileOpen();
        delete content;
        return result;
    }
    // The frame frees the content with itself.
    Dialog_Base dialog(content, title, nullptr, true, 0);
    dialog.activateWindow();
    dialog.raise();
    result = dialog.exec();
    if (whileOpen)
        whileOpen();
    return result;
}

// Finds the device a command of the tree refers to: the one its menu was opened on, if asked for
// and known, otherwise the current entry. Null if that entry is not a device.
DeviceIteminfo *KTPreview::treeDevice(bool menuDevice) const
{
    PreviewTree *tree = m_pUi->m_pGroupTree;
    if (menuDevice && tree->menuDevice() != nullptr)
        return tree->menuDevice();
    ktTreeModel *model = Model_ServiceLocator::getTreeModel();
    KTEquipmentModel *equipment = Model_ServiceLocator::getEquipmentModel();
    if (model == nullptr || equipment == nullptr || m_pTreeProxy == nullptr)
        return nullptr;
    // The tree shows the proxy's rows, so its index must be mapped back before the source model
    // can read it.
    const QModelIndex index = m_pTreeProxy->mapToSource(tree->currentIndex());
    if (!index.isValid() || model->itemTypeOf(index) != KTPreviewTalk::deviceNodeType)
        return nullptr;
    ktItemData *node = model->itemFromIndex(index);
    return node != nullptr ? equipment->findDeviceByRecord(qint64(node->id())) : nullptr;
}

void KTPreview::devTalkClicked()
{
    DeviceIteminfo *device = nullptr;
    // sender() has a value only while a signal is being delivered, so this slot must be reached
    // through a connection. The menu action means the tree's device, the button the login device.
    if (sender() == m_pUi->m_pGroupTree->talkAction()) {
        device = treeDevice(true);
    } else if (deviceLoginMode != 0) {
        device = Model_ServiceLocator::getLoginDevice();
    } else {
        // Without a login device the button is shown only while talks
        // started from the tree run: it ends them.
        endAllDeviceTalks();
        return;
    }
    if (device != nullptr)
        toggleDeviceTalk(device);
}

// Starts a talk, or ends it if the device already holds a talk handle.
void KTPreview::toggleDeviceTalk(DeviceIteminfo *device)
{
    if (device == nullptr)
        return;
    if (device->m_DevTalkHandle != nullptr) {
        endDeviceTalk(device);
        return;
    }
    if (device->m_conn == nullptr) {
        KTPreviewTalk::showNotice(169, NoticeKind::Failure);
        return;
    }
    int mode = 0;
    QJsonObject request{{QStringLiteral("talk mode"),
                         device->m_ParamWrap != nullptr ? device->m_ParamWrap->talkModeText(&mode, -1) : QString()},
                        {QStringLiteral("sample rate"), 8000}};
    if (device->isIpc())
        request.insert(QStringLiteral("channel"), 0);
    const QByteArray text = QJsonDocument(request).toJson(QJsonDocument::Compact);
    DevTaskRequest task;
    task.receiver = this;
    // The device pointer comes back as the user value of the status events, and talkEvent compares
    // it with m_talkingDevices.
    task.user = device;
    // Only the address is passed, so the byte array above has to live until startTalk returns.
    task.requestJson = text.constData();
    void *handle = device->m_conn->startTalk(&task);
    if (handle == nullptr) {
        KTPreviewTalk::showNotice(169, NoticeKind::Failure);
        return;
    }
    // Nothing is recorded before a handle exists, so a refused start leaves list, flag and button
    // untouched.
    device->m_DevTalkHandle = handle;
    m_talkingDevices.append(device);
    deviceTalkActive = true;
    showDeviceTalkMark();
    // The connections below outlast a single talk. Without this check every new talk with the same
    // device would add another pair.
    if (m_watchedTalkDevices.contains(device))
        return;
    // A device that logs out or goes takes its talk with it.
    m_watchedTalkDevices.append(device);
    // This may also fire when no talk runs; endDeviceTalk then does nothing.
    connect(device, &DeviceIteminfo::DevLogout, this, [this, device] { endDeviceTalk(device); });
    // The object is already being torn down at this signal, so the pointer is only compared and
    // removed, never followed, and no stop is sent.
    connect(device, &QObject::destroyed, this, [this, device] {
        m_watchedTalkDevices.removeAll(device);
        if (m_talkingDevices.removeAll(device) == 0)
            return;
        deviceTalkActive = !m_talkingDevices.isEmpty();
        showDeviceTalkMark();
    });
}

void KTPreview::endDeviceTalk(DeviceIteminfo *device)
{
    // Only a talk of this page that still holds its handle ends: a repeated
    // close or a stray status changes nothing.
    if (!m_talkingDevices.contains(device) || device->m_DevTalkHandle == nullptr)
        return;
    void *handle = device->m_DevTalkHandle;
    // Handle and list entry are cleared before stopTalk, so a status that arrives during that call
    // finds no running talk and cannot stop it twice.
    device->m_DevTalkHandle = nullptr;
    m_talkingDevices.removeAll(device);
    if (device->m_conn != nullptr)
        device->m_conn->stopTalk(handle);
    deviceTalkActive = !m_talkingDevices.isEmpty();
    showDeviceTalkMark();
}

void KTPreview::showDeviceTalkMark()
{
    const bool talking = !m_talkingDevices.isEmpty();
    KTPreviewTalk::showTalkImage(m_pUi->m_pBtnDevTalk, talking);
    // A running talk keeps the button visible even where it is not normally offered, because it is
    // then the way to end the talk.
    m_pUi->m_pBtnDevTalk->setVisible(m_devTalkButtonOffered || talking);
}

void KTPreview::endAllDeviceTalks()
{
    // Works on a copy, since endDeviceTalk removes entries from the list itself.
    const QList<DeviceIteminfo *> talking = m_talkingDevices;
    for (DeviceIteminfo *device : talking)
        endDeviceTalk(device);
}

// Takes the talk events of the devices. True means the event was one of them, even if nothing came
// of it; false leaves it to others.
bool KTPreview::talkEvent(QEvent *event)
{
    const int type = int(event->type());
    if (type != DevOpCode::Talk && type != DevOpCode::TalkAlt)
        return false;
    auto *status = static_cast<QDevDataEvent *>(event);
    // The user value is a session pointer only while this page's talk with it
    // runs; anything else is not looked at.
    DeviceIteminfo *device = nullptr;
    // Compares addresses only. A late event for a talk that has ended matches nothing and is
    // swallowed below.
    for (DeviceIteminfo *talking : qAsConst(m_talkingDevices)) {
        if (talking == status->user())
            device = talking;
    }
    if (device == nullptr)
        return true;
    // Here the text is read up to its terminator. Missing or unreadable data gives an empty
    // status, which is ignored like any status other than busy or close.
    const QJsonObject object = QJsonDocument::fromJson(QByteArray(status->data() != nullptr ? status->data() : ""))
                                   .object();
    const QString text = object.value(QLatin1String("status")).toString();
    qCDebug(lcPreview) << "@@@@****::" << text;
    if (text != QLatin1String("talk busy") && text != QLatin1String("talk close"))
        return true;
    // The device took another talk: the user learns why this one ended.
    if (text == QLatin1String("talk busy"))
        KTPreviewTalk::showNotice(169, NoticeKind::Failure);
    endDeviceTalk(device);
    return true;
}

// Asks for the device password and then requests the opposite of the present mobile-device state.
void KTPreview::devUSBControl()
{
    DeviceIteminfo *device = treeDevice(false);
    if (device == nullptr)
        return;
    // The unique connection keeps repeated use on one device from showing the result several
    // times.
    connect(device, &DeviceIteminfo::SetUsbJsonData, this, &KTPreview::setUsbJsonRes, Qt::UniqueConnection);
    // The dialog runs its own event loop, in which the device may be deleted.
    QPointer<DeviceIteminfo> alive(device);
    auto *prompt = new CheckCurrentPassword(nullptr, device->Password);
    QString entered;
    const int result = runDialog(prompt, LanguageTable::text(912), [prompt, &entered] {
        entered = prompt->enteredPassword();
    });
    // The prompt takes any text when the device has no password: only the
    // device's own password goes on.
    if (result != ResultAccepted || alive == nullptr || entered != device->Password || device->m_conn == nullptr)
        return;
    // Kept as a member because the answer brings only success or failure, and setUsbJsonRes needs
    // the requested state to choose its text.
    m_usbRequestedState = m_pUi->m_pGroupTree->mobileDevEnabled() ? QStringLiteral("0") : QStringLiteral("1");
    const QJsonObject request{{QStringLiteral("msgType"), QStringLiteral("setMobileDevInfo")},
                              {QStringLiteral("data"),
                               QJsonObject{{QStringLiteral("MobileDevEnable"), m_usbRequestedState}}}};
    const QByteArray text = QJsonDocument(request).toJson(QJsonDocument::Compact);
    AsyncJsonParamRequest set;
    // Fields not assigned below must reach the device layer as zero.
    std::memset(&set, 0, sizeof set);
    set.data = text.constData();
    set.length = text.size();
    set.callback = &KTPreviewTalk::mobileDevSetReply;
    set.user = device;
    device->m_conn->asyncSetParamJson(&set);
}

void KTPreview::setUsbJsonRes(bool ok)
{
    // The request decides the wording: switching on gives text 1259 or, on failure, 1262;
    // switching off gives 1260 or 1261.
    const bool on = m_usbRequestedState == QLatin1String("1");
    KTPreviewTalk::showNotice(ok ? (on ? 1259 : 1260) : (on ? 1262 : 1261),
                              ok ? NoticeKind::Success : NoticeKind::Failure);
}
