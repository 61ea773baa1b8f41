// The copy of every AI alarm setting of one device to other devices: the
// source's replies fill the page's own tables, and the Set bodies built from
// them go to each target in turn, one request at a time.
#include "ai/alarms/ktalarmwidget.h"

#include "ai/alarms/ktalarmcopywidget.h"
#include "ai/faceidlogging.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"

#include <QListWidget>

namespace {

// Marks the end of the copy queue.
constexpr int CopyEndMarker = -1;

} // namespace

QList<int> ktAlarmWidget::copyReadIndices()
{
    return {9, 12, 18, 15, 21, 29, 32, 35, 38, ReqAttendanceRange, ReqFaceGroupGet};
}

QList<int> ktAlarmWidget::copyWriteIndices()
{
    return {11, 14, 17, 20, 23, 31, 34, 37, 40, ReqAttendanceSet, ReqFaceGroupModify};
}

void ktAlarmWidget::copyDevToDevs()
{
    QListWidget *list = m_ui->m_pListGroup;
    QListWidgetItem *sourceItem = list->currentItem() != nullptr ? list->currentItem() : list->item(0);
    const QString sourceName = sourceItem != nullptr ? sourceItem->text() : QString();
    if (sourceName.isEmpty() || list->count() < 2)
        return;
    QStringList names;
    for (int row = 0; row < list->count(); ++row)
        names << list->item(row)->text();

    QString fromItem;
    QStringList toItems;
    if (!chooseCopyTargets(names, sourceName, &fromItem, &toItems))
        return;
    if (fromItem.isEmpty() || toItems.isEmpty())
        return;
    startDeviceCopy(fromItem, toItems);
}

bool ktAlarmWidget::chooseCopyTargets(const QStringList &names, const QString &source, QString *fromItem,
                                      QStringList *toItems)
{
    auto *chooser = new ktAlarmCopyWidget;
    chooser->setItems(names, source, LanguageTable::text(1440));
    connect(chooser, &ktAlarmCopyWidget::copyRequest, this, [fromItem, toItems](QString from, QStringList to) {
        *fromItem = from;
        *toItems = to;
    });
    runDialog(chooser, LanguageTable::text(1577));
    return !fromItem->isEmpty();
}

void ktAlarmWidget::startDeviceCopy(const QString &fromItem, const QStringList &toItems)
{
    m_isCopying = true;
    m_copyTargets.clear();
    m_copyTargetMissing = false;
    bool sourceFound = false;
    for (DeviceIteminfo *dev : devices()) {
        if (dev == nullptr)
            continue;
        if (toItems.contains(dev->Name))
            m_copyTargets << quint64(dev->ID);
        if (dev->Name == fromItem && !sourceFound) {
            sourceFound = true;
            if (m_curDev != nullptr) {
                m_devBeforeCopy = m_curDev;
                disconnectDevice();
            }
            connectDevice(dev);
        }
    }
    if (!sourceFound) {
        // Nothing to read from: the copy fails at once.
        finishDeviceCopy(false);
        return;
    }
    m_copyQueue = copyReadIndices();
    for (int target = 0; target < m_copyTargets.size(); ++target)
        m_copyQueue << copyWriteIndices();
    m_copyQueue << CopyEndMarker;
    qCDebug(lcFaceId) << "ktAlarmWidget copy: targets" << m_copyTargets.size() << "requests" << m_copyQueue.size();
    copyNextStep();
}

void ktAlarmWidget::copyNextStep()
{
    while (m_isCopying) {
        const int index = m_copyQueue.isEmpty() ? CopyEndMarker : m_copyQueue.takeFirst();
        if (index == CopyEndMarker) {
            finishDeviceCopy(!m_copyTargetMissing);
            return;
        }
        if (index == copyWriteIndices().constFirst()) {
            const quint64 id = m_copyTargets.isEmpty() ? 0 : m_copyTargets.takeFirst();
            disconnectDevice();
            DeviceIteminfo *target = deviceById(id);
            if (target == nullptr || !isLoggedIn(target)) {
                // A target that is gone or offline would never answer: its
                // writes are skipped and the copy ends reporting a failure.
                m_copyTargetMissing = true;
                for (int skipped = 1; skipped < copyWriteIndices().size() && !m_copyQueue.isEmpty(); ++skipped)
                    m_copyQueue.removeFirst();
                continue;
            }
            connectDevice(target);
        }
        if (m_curDev == nullptr || !isLoggedIn(m_curDev)) {
            // The source went away or offline during the reads.
            finishDeviceCopy(false);
            return;
        }
        sendHttpReq(index);
        return;
    }
}
