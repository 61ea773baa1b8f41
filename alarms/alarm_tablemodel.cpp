#include "alarms/alarm_tablemodel.h"

#include "alarms/alarm_modelitem.h"
#include "core/languagetable.h"
#include "localrecord/recording/ktdiskworkthreadwrap.h"
#include "storage/localconfig.h"

#include <QFileInfo>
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
    makePopupWindow();
    setHeader();
}

alarm_tablemodel::~alarm_tablemodel()
{
    endLinkage();
}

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
    // Waiting picture jobs go; a running one finds its row gone.
    captureBusy(nullptr, true);
    m_itemModel->clear();
    setHeader();
    emit clearAllAlarmForEmap();
}

void alarm_tablemodel::refreshRows()
{
    // The rows are not rebuilt from a list of their own yet: the recording
    // cell of each shown row is written again from its row object.
    const int recordColumn = 5;
    if (m_itemModel->columnCount() > recordColumn) {
        for (int r = 0; r < m_itemModel->rowCount(); ++r) {
            QStandardItem *timeCell = m_itemModel->item(r, 0);
            const auto *row = timeCell != nullptr
                                  ? static_cast<const alarm_modelitem *>(timeCell->data(Qt::UserRole + 1).value<void *>())
                                  : nullptr;
            if (row == nullptr)
                continue;
            auto *cell = new QStandardItem(LanguageTable::text(153));
            if (row->recorded && !row->recordPath.isEmpty()) {
                cell->setText(QFileInfo(row->recordPath).fileName());
                cell->setForeground(QBrush(Qt::blue));
            } else if (row->recorded && row->recordResult) {
                cell->setText(LanguageTable::text(1267));
            }
            m_itemModel->setItem(r, recordColumn, cell);
        }
    }
    emit SetTableColumnWidth();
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
