// What the face search page does when a device does not answer or goes
// away: each search and page request arms a wait on its device; a wait that
// fails tells the operator why, and the results of that device on show are
// marked as not the answer. A tab device that goes offline has its tab, and
// the grid when it is the selected one, marked until it is back; then the
// page on show is read again by itself.
#include "ai/faces/ktfaceid.h"

#include "ai/faceidlogging.h"
#include "ai/faces/faceoperateobj.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "widgets/buttons/ktfacedevbtn.h"
#include "widgets/notcurrentmark.h"

#include <QLineEdit>
#include <QStackedWidget>

void KTFaceID::armReplyWait(DeviceIteminfo *device, WaitFor what)
{
    if (device == nullptr)
        return;
    DeviceState &state = m_deviceStates[device->ID];
    state.device = device;
    if (state.wait == nullptr) {
        state.wait = new DeviceReplyWait(this);
        const qulonglong id = device->ID;
        connect(state.wait, &DeviceReplyWait::failed, this,
                [this, id](DeviceFailure failure) { onReplyWaitFailed(id, failure); });
    }
    state.waitFor = what;
    state.waitFailed = false;
    state.wait->start(device, ReplyWaitMs);
}

bool KTFaceID::takeReply(DeviceIteminfo *device)
{
    if (device == nullptr)
        return false;
    auto it = m_deviceStates.find(device->ID);
    // A reply to no armed request (the page's stores filled from outside)
    // is taken as it comes.
    if (it == m_deviceStates.end() || it->wait == nullptr)
        return true;
    if (it->wait->finish())
        return true;
    if (it->waitFailed) {
        qCDebug(lcFaceId) << "late face search reply of device" << device->ID << "dropped";
        return false;
    }
    return true;
}

void KTFaceID::deviceAnswered(DeviceIteminfo *device)
{
    if (device == nullptr)
        return;
    auto it = m_deviceStates.find(device->ID);
    if (it == m_deviceStates.end() || !it->unanswered)
        return;
    it->unanswered = false;
    showDeviceMarks();
}

bool KTFaceID::isWaitingOn(qulonglong deviceId) const
{
    const auto it = m_deviceStates.constFind(deviceId);
    return it != m_deviceStates.constEnd() && it->wait != nullptr && it->wait->isWaiting();
}

void KTFaceID::cancelReplyWait(qulonglong deviceId)
{
    const auto it = m_deviceStates.constFind(deviceId);
    if (it != m_deviceStates.constEnd() && it->wait != nullptr)
        it->wait->cancel();
}

void KTFaceID::cancelPageWait(qulonglong deviceId)
{
    const auto it = m_deviceStates.constFind(deviceId);
    if (it != m_deviceStates.constEnd() && it->wait != nullptr && it->waitFor == WaitFor::Page)
        it->wait->cancel();
}

void KTFaceID::onReplyWaitFailed(qulonglong deviceId, DeviceFailure failure)
{
    auto it = m_deviceStates.find(deviceId);
    if (it == m_deviceStates.end())
        return;
    it->waitFailed = true;
    it->unanswered = true;
    const QString name = it->device != nullptr ? it->device->Name : QString();
    const int whatId = it->waitFor == WaitFor::Search ? 2132 : 2133;
    qCDebug(lcFaceId) << "face search wait of device" << deviceId << "failed:" << int(failure);
    refuseEntry(deviceFailureText(failure, LanguageTable::text(whatId).arg(name)));
    showDeviceMarks();
    endWaitIfAnswered();
}

void KTFaceID::endWaitIfAnswered()
{
    // The operator gets the page back once no device is still to answer.
    for (auto state = m_deviceStates.constBegin(); state != m_deviceStates.constEnd(); ++state) {
        if (state->wait != nullptr && state->wait->isWaiting())
            return;
    }
    stopWaitForDialg();
}

void KTFaceID::followTabDevices()
{
    for (DevTab *tab : qAsConst(m_devTabs)) {
        if (tab == nullptr || tab->device == nullptr)
            continue;
        DeviceState &state = m_deviceStates[tab->deviceId];
        state.device = tab->device;
        if (state.watch == nullptr) {
            state.watch = new DeviceWatch(this);
            const qulonglong id = tab->deviceId;
            connect(state.watch, &DeviceWatch::lost, this, [this, id] { onDeviceLost(id); });
            connect(state.watch, &DeviceWatch::back, this, [this, id] { onDeviceBack(id); });
        }
        if (state.watch->session() != tab->device)
            state.watch->watch(tab->device);
    }
    showDeviceMarks();
}

void KTFaceID::onDeviceLost(qulonglong deviceId)
{
    qCDebug(lcFaceId) << "face search device" << deviceId << "offline";
    showDeviceMarks();
}

void KTFaceID::onDeviceBack(qulonglong deviceId)
{
    qCDebug(lcFaceId) << "face search device" << deviceId << "back";
    auto it = m_deviceStates.find(deviceId);
    if (it == m_deviceStates.end())
        return;
    showDeviceMarks();
    // The page on show is read again, as the operator left it.
    DeviceIteminfo *device = it->device;
    if (device == nullptr || device != m_curDev || m_curDevId != deviceId || device->m_FaceOperate == nullptr)
        return;
    const bool hasResults = bFaceID ? !m_faceResults.value(device).results.isEmpty()
                                    : !m_objectResults.value(device).results.isEmpty();
    if (!hasResults || isWaitingOn(deviceId))
        return;
    const qint64 offset = (qint64(qMax(m_curPage, 1)) - 1) * PageSize;
    if (bFaceID)
        requestFacePage(device, offset);
    else
        requestObjectPage(device, offset);
}

QString KTFaceID::notCurrentCaption(qulonglong deviceId) const
{
    const auto it = m_deviceStates.constFind(deviceId);
    if (it == m_deviceStates.constEnd())
        return QString();
    if (it->watch != nullptr && it->watch->session() != nullptr && !it->watch->isCurrent())
        return it->watch->notCurrentText();
    if (it->unanswered)
        return LanguageTable::text(2134);
    return QString();
}

void KTFaceID::showDeviceMarks()
{
    for (auto it = m_devTabs.constBegin(); it != m_devTabs.constEnd(); ++it) {
        if (it.key() == nullptr || it.value() == nullptr)
            continue;
        const QString caption = notCurrentCaption(it.value()->deviceId);
        it.key()->setNotCurrent(!caption.isEmpty(), caption);
    }
    if (m_resultsMark == nullptr)
        return;
    const QString caption = m_curDev != nullptr ? notCurrentCaption(m_curDevId) : QString();
    bool tabShown = false;
    for (const DevTab *tab : qAsConst(m_devTabs))
        tabShown = tabShown || (tab != nullptr && tab->deviceId == m_curDevId);
    if (caption.isEmpty() || !tabShown)
        m_resultsMark->clear();
    else
        m_resultsMark->mark(caption);
}
