#include "alarms/alarm_tablemodel.h"

#include "core/languagetable.h"
#include "localrecord/recording/ktdiskworkthreadwrap.h"
#include "storage/localconfig.h"

#include <QStandardItemModel>

alarm_tablemodel *alarm_tablemodel::instance()
{
    static alarm_tablemodel model;
    return &model;
}

alarm_tablemodel::alarm_tablemodel()
    : m_itemModel(new QStandardItemModel(this))
    , m_diskWorker(new ktDiskWorkThreadWrap(this))
{
    // Alarm captures are written on this worker, away from the GUI thread.
    m_diskWorker->startThread(0, threadCallback(), false);
    setHeader();
}

alarm_tablemodel::~alarm_tablemodel() = default;

void alarm_tablemodel::setHeader()
{
    // Picture and video columns only where alarms are linked to local files.
    QList<int> headerIds = {11, 10, 12, 108};
    if (deviceLoginMode == 0)
        headerIds << 2 << 6;
    m_itemModel->setColumnCount(headerIds.size());
    for (int column = 0; column < headerIds.size(); ++column) {
        auto *item = new QStandardItem(LanguageTable::text(headerIds.at(column)));
        item->setTextAlignment(Qt::AlignVCenter);
        m_itemModel->setHorizontalHeaderItem(column, item);
    }
}

void alarm_tablemodel::clearAlarms()
{
    m_itemModel->clear();
    setHeader();
    emit clearAllAlarmForEmap();
}

bool alarm_tablemodel::stopDiskWorker(int timeoutMs)
{
    m_diskWorker->setExitWaitMs(timeoutMs);
    m_diskWorker->exitThread();
    return !m_diskWorker->isRunning();
}

bool alarm_tablemodel::diskWorkerRunning() const
{
    return m_diskWorker->isRunning();
}

void alarm_tablemodel::detachChannel(ktChannelData *channel)
{
    // No alarm recording or download is kept per channel yet, so the capture
    // worker holds nothing for it.
    Q_UNUSED(channel)
}

void alarm_tablemodel::detachDevice(DeviceIteminfo *device, int flag)
{
    Q_UNUSED(device)
    Q_UNUSED(flag)
}
