// The copy of a recorder's whole AI set-up to other recorders: the source's
// replies fill the pages' stored records without showing them, then each
// target is asked which channels it has and gets every page's Set, built
// from those records and cut down to its channels. One request at a time,
// as a queue of request indexes the reply routing moves on.
#include "ai/setup/ktsetupwidget.h"

#include "ai/aidevicelist.h"
#include "ai/aitabdialog.h"
#include "ai/alarms/ktalarmcopywidget.h"
#include "ai/faceidlogging.h"
#include "ai/setup/ktsetupwidget_form.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QStackedWidget>

#include <algorithm>

namespace {

// Ends the copy queue.
constexpr int CopyQueueEnd = -1;

// What the source is read with: the Range of each function (its Get follows
// at once), but only the Get of LPD and RSD, and the schedule's Range.
const int kCopySourceReads[] = {41, 44, 47, 50, 53, 56, 59, 62, 66, 69, 71};
// What each target gets: its face-detection Get, then every function's Set.
const int kCopyTargetSteps[] = {74, 43, 46, 49, 52, 55, 58, 61, 64, 67, 70, 73};
// The Sets a target without a usable channel is spared: FD to LPD. RSD and
// the schedule still follow.
constexpr int CopySetsSkippedWithoutChannels = 9;

} // namespace

QList<int> ktSetupWidget::copyQueueFor(int targets)
{
    QList<int> queue(std::begin(kCopySourceReads), std::end(kCopySourceReads));
    for (int target = 0; target < targets; ++target)
        queue.append(QList<int>(std::begin(kCopyTargetSteps), std::end(kCopyTargetSteps)));
    queue << CopyQueueEnd;
    return queue;
}

int ktSetupWidget::runDialog(QWidget *content, const QString &title)
{
    return AiTabDialog::run(m_dialogRunner, content, title, this);
}

bool ktSetupWidget::chooseCopyDevices(quint64 *source, QList<quint64> *targets)
{
    QListWidget *list = ui->m_pListGroup;
    QListWidgetItem *sourceItem = list->currentItem() != nullptr ? list->currentItem() : list->item(0);
    const QString sourceName = sourceItem != nullptr ? sourceItem->text() : QString();
    if (sourceName.isEmpty() || list->count() < 2)
        return false;
    // The rows' devices as they stand now: the list may be refilled while
    // the dialog is open.
    QStringList names;
    QList<quint64> ids;
    for (int row = 0; row < list->count(); ++row) {
        names << list->item(row)->text();
        ids << AiDeviceList::deviceIdOf(list->item(row));
    }
    auto *chooser = new ktAlarmCopyWidget;
    chooser->setItems(names, sourceName, LanguageTable::text(1440));
    bool chosen = false;
    connect(chooser, &ktAlarmCopyWidget::copyRequest, this,
            [chooser, ids, source, targets, &chosen](const QString &fromItem, const QStringList &toItems) {
                if (fromItem.isEmpty() || toItems.isEmpty())
                    return;
                // Two recorders may carry one name: the choice is read by
                // position, which is the row of the list and so its device.
                const int sourceRow = chooser->sourceCombo()->currentIndex();
                if (sourceRow < 0 || sourceRow >= ids.size())
                    return;
                *source = ids.at(sourceRow);
                targets->clear();
                const QList<QCheckBox *> boxes = chooser->itemBoxes();
                for (int row = 0; row < boxes.size() && row < ids.size(); ++row) {
                    if (boxes.at(row)->isEnabled() && boxes.at(row)->isChecked())
                        *targets << ids.at(row);
                }
                chosen = !targets->isEmpty();
            });
    runDialog(chooser, LanguageTable::text(1577));
    return chosen;
}

void ktSetupWidget::copyDevToDevs()
{
    quint64 source = 0;
    QList<quint64> targets;
    if (!chooseCopyDevices(&source, &targets))
        return;
    startCopy(source, targets);
}

void ktSetupWidget::startCopy(quint64 source, const QList<quint64> &targets)
{
    m_copyInProgress = true;
    m_pageLoading = false;
    m_savePending = false;
    m_targetDevices = targets;
    std::sort(m_targetDevices.begin(), m_targetDevices.end());
    m_targetDevices.erase(std::unique(m_targetDevices.begin(), m_targetDevices.end()), m_targetDevices.end());
    m_usableChannels.clear();
    m_reportedChannels.clear();
    m_savedDevice = m_curDev != nullptr ? quint64(m_curDev->ID) : 0;
    disconnectDevice();
    // A device that cannot answer now would stop the copy half way, with
    // the targets before it written and those after it not: nothing is
    // read or written unless every chosen device is logged in.
    DeviceIteminfo *sourceDev = AiDeviceList::deviceById(source);
    bool reachable = AiDeviceList::isLoggedIn(sourceDev);
    for (quint64 id : qAsConst(m_targetDevices))
        reachable = reachable && AiDeviceList::isLoggedIn(AiDeviceList::deviceById(id));
    if (!reachable) {
        finishCopy(false, LanguageTable::text(1310));
        return;
    }
    connectDevice(sourceDev);
    m_requestQueue = copyQueueFor(m_targetDevices.size());
    qCDebug(lcFaceId) << "ktSetupWidget copy: source" << source << "targets" << m_targetDevices.size() << "requests"
                      << m_requestQueue.size();
    nextQueuedRequest();
}

void ktSetupWidget::nextQueuedRequest()
{
    if (!m_copyInProgress)
        return;
    const int index = m_requestQueue.isEmpty() ? CopyQueueEnd : m_requestQueue.takeFirst();
    if (index == CopyQueueEnd) {
        finishCopy(true, QString());
        return;
    }
    if (index == ReqCopyFDGet) {
        const quint64 id = m_targetDevices.isEmpty() ? 0 : m_targetDevices.takeFirst();
        disconnectDevice();
        // Looked up now: a target deleted since the copy began is null here,
        // and the sender ends the copy for it.
        connectDevice(AiDeviceList::deviceById(id));
        m_usableChannels.clear();
        m_reportedChannels.clear();
    }
    sendHttpReq(index);
}

void ktSetupWidget::readTargetChannels(const QJsonObject &reply)
{
    m_usableChannels.clear();
    m_reportedChannels.clear();
    const QJsonObject channels =
        reply.value(QLatin1String("data")).toObject().value(QLatin1String("channel_info")).toObject();
    for (auto channel = channels.begin(); channel != channels.end(); ++channel) {
        m_reportedChannels << channel.key();
        if (!channel.value().toObject().contains(QLatin1String("reason")))
            m_usableChannels << channel.key();
    }
    if (!m_usableChannels.isEmpty())
        return;
    for (int skipped = 0; skipped < CopySetsSkippedWithoutChannels && !m_requestQueue.isEmpty(); ++skipped)
        m_requestQueue.removeFirst();
}

void ktSetupWidget::restrictChannels(QJsonObject &body, const QStringList &channels)
{
    QJsonObject data = body.value(QLatin1String("data")).toObject();
    QJsonObject channelInfo = data.value(QLatin1String("channel_info")).toObject();
    for (const QString &key : channelInfo.keys()) {
        if (!channels.contains(key))
            channelInfo.remove(key);
    }
    data.insert(QStringLiteral("channel_info"), channelInfo);
    body.insert(QStringLiteral("data"), data);
}

void ktSetupWidget::copySetAnswered(int function, const QJsonObject &reply)
{
    if (reply.value(QLatin1String("result")).toString() == QLatin1String("success")) {
        nextQueuedRequest();
        return;
    }
    // Only the functions that can exclude one another say why.
    const bool named = function == FuncFD || function == FuncPVD || function == FuncPID || function == FuncLCD ||
                       function == FuncCC;
    finishCopy(false, named ? buildSetFailureText(reply) : QString());
}

void ktSetupWidget::finishCopy(bool ok, const QString &detail)
{
    m_copyInProgress = false;
    m_requestQueue.clear();
    m_targetDevices.clear();
    stopWaitDialog();
    disconnectDevice();
    const quint64 saved = m_savedDevice;
    m_savedDevice = 0;
    // The device is looked up again: one deleted during the copy, or shown
    // offline, is not taken up again.
    QListWidget *list = ui->m_pListGroup;
    QListWidgetItem *savedRow = nullptr;
    if (AiDeviceList::deviceById(saved) != nullptr) {
        for (int row = 0; row < list->count() && savedRow == nullptr; ++row) {
            if (AiDeviceList::deviceIdOf(list->item(row)) == saved)
                savedRow = list->item(row);
        }
    }
    if (savedRow != nullptr) {
        list->setCurrentItem(savedRow);
        OnSingleClicked(savedRow);
    } else {
        // The pages hold the copy's records, of no device the tab shows.
        m_channelIndex = -1;
        closeLiveVideo();
        m_currentFunction = FuncFD;
        if (m_pages[FuncFD].clearChannelMaps)
            m_pages[FuncFD].clearChannelMaps();
        if (m_pages[FuncFD].hideAllOptions)
            m_pages[FuncFD].hideAllOptions();
        updateButtonStates();
        ui->stackedWidget->setCurrentIndex(FuncFD);
    }
    // The failure and what caused it, as two sentences.
    const QString failed =
        detail.isEmpty() ? LanguageTable::text(1565) : LanguageTable::text(1565) + QLatin1Char(' ') + detail;
    showNotice(ok ? LanguageTable::text(1564) : failed, ok ? NoticeKind::Success : NoticeKind::Failure);
}
