#include "services/alarms/alarm_tablemodel.h"

#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "services/alarms/alarm_modelitem.h"
#include "services/alarms/alarmcapturequeue.h"
#include "services/alarms/alarmgroup.h"
#include "services/alarms/devmsgdistributor.h"
#include "services/alarms/ktchannelalarm.h"
#include "services/alarms/ktchannelalarmconfig.h"
#include "services/alarmslogging.h"
#include "services/ktalarmlogtable.h"
#include "services/ktdiskworkthreadwrap.h"
#include "storage/localconfig.h"

#include <QApplication>
#include <QFileInfo>
#include <QSplashScreen>
#include <QStandardItemModel>
#include <QTimer>

namespace {

const int timeRole = Qt::UserRole + 1;

// Group 4 gathers the intelligent detections; the dock filters by group.
const QVector<int> initialGroups = {0, 1, 2, 4, 9, 3, 5, 13, 14, 8, 15, 16};
// Device-wide rows are shown whatever the filters say.
const QVector<int> alwaysShownGroups = {3, 13, 14, 15};

alarm_modelitem *rowOfCell(const QStandardItem *timeCell)
{
    return timeCell != nullptr ? static_cast<alarm_modelitem *>(timeCell->data(timeRole).value<void *>()) : nullptr;
}

const int pictureColumn = 4;

// A cell whose whole text its tool tip shows, wherever its column cuts it.
QStandardItem *textCell(const QString &text, const QString &toolTip = QString())
{
    auto *cell = new QStandardItem(text);
    cell->setToolTip(toolTip.isEmpty() ? text : toolTip);
    return cell;
}

QStandardItem *fileCell(const QString &path)
{
    // Paths may come with either separator.
    const QString whole = QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'));
    auto *cell = textCell(QFileInfo(whole).fileName(), whole);
    // A link's blue that reads on the skin's dark table.
    cell->setForeground(QBrush(QColor(0x5a, 0xa9, 0xff)));
    return cell;
}

// The picture and video cells of a row.
QList<QStandardItem *> fileCells(const alarm_modelitem *row)
{
    QList<QStandardItem *> cells;
    if (!row->captured)
        cells << textCell(LanguageTable::text(152));
    else if (row->capturePath.isEmpty())
        cells << textCell(LanguageTable::text(1229));
    else
        cells << fileCell(row->capturePath);
    if (row->recorded && !row->recordPath.isEmpty())
        cells << fileCell(row->recordPath);
    else
        cells << textCell(LanguageTable::text(row->recorded && row->recordResult ? 1267 : 153));
    return cells;
}

} // namespace

alarm_tablemodel *alarm_tablemodel::liveInstance = nullptr;

alarm_tablemodel *alarm_tablemodel::instance()
{
    static alarm_tablemodel model;
    return &model;
}

alarm_tablemodel::alarm_tablemodel()
    : m_itemModel(new QStandardItemModel(this))
    , m_shownGroups(initialGroups)
    , m_endTimer(new QTimer(this))
{
    captureQueue = new AlarmCaptureQueue(this);
    diskWorker = new ktDiskWorkThreadWrap(this);
    // Alarm captures are written on this worker, away from the GUI thread.
    diskWorker->startThread(0, threadCallback(), false);
    setUpLinkage();
    connect(m_endTimer, &QTimer::timeout, this, &alarm_tablemodel::checkAlarmTimeout);
    m_endTimer->start(defaultEndIntervalMs);
    setHeader();
    liveInstance = this;
    DeviceForgetting::add(DeviceForgetting::AlarmLinkage, this);
}

alarm_tablemodel::~alarm_tablemodel()
{
    DeviceForgetting::remove(this);
    liveInstance = nullptr;
    tearDownLinkage();
    m_itemModel->clear();
    qDeleteAll(m_rows);
    m_rows.clear();
}

void alarm_tablemodel::forgetDevice(DeviceIteminfo *device, int flag)
{
    detachDevice(device, flag);
}

quint64 alarm_tablemodel::alarmKey(const ktChannelData *channel)
{
    return deviceLoginMode == 1 ? channel->channelNo() : channel->id();
}

bool alarm_tablemodel::isAlarmActive(quint64 key, int type) const
{
    return m_activeAlarms.contains(ActiveKey(key, type));
}

void alarm_tablemodel::setClock(std::function<QDateTime()> clock)
{
    m_clock = std::move(clock);
}

void alarm_tablemodel::setEndTimerInterval(int ms)
{
    m_endTimer->start(ms);
}

QDateTime alarm_tablemodel::now() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTime();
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

QList<ktChannelData *> alarm_tablemodel::channelsOf(DeviceIteminfo *session, quint64 channelNo) const
{
    QList<ktChannelData *> records;
    if (session == nullptr)
        return records;
    if (deviceLoginMode == 1) {
        session->channelRecords(records, int(channelNo));
    } else if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel()) {
        tree->findChannelsOfDevice(session->ID, records, int(channelNo));
    }
    return records;
}

alarm_tablemodel::LinkageTriggers alarm_tablemodel::linkageTriggers(const ktChannelData *channel, int type) const
{
    LinkageTriggers triggers;
    const KTChannelAlarmConfig *record = ktChannelAlarm::linkageFor(channel, type);
    if (record == nullptr)
        return triggers;
    triggers.found = true;
    triggers.capture = record->TriggerCapture;
    triggers.record = record->TriggerRecord;
    triggers.popup = record->TriggerPopup;
    triggers.sound = record->TriggerSound;
    return triggers;
}

bool alarm_tablemodel::isShown(const alarm_modelitem *row) const
{
    return m_shownGroups.contains(alarmGroup(row->type));
}

void alarm_tablemodel::insertRowCells(alarm_modelitem *row)
{
    QList<QStandardItem *> cells;
    auto *timeCell = textCell(row->time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    timeCell->setData(QVariant::fromValue(static_cast<void *>(row)), timeRole);
    cells << timeCell;
    QString source = row->deviceName;
    if (row->type != 3 && row->type != 15)
        source += QLatin1Char(' ') + row->channelName;
    cells << textCell(source);
    const int typeText = alarm_modelitem::typeTextId(row->type);
    cells << textCell(typeText != 0 ? LanguageTable::text(typeText) : QString());
    cells << textCell(row->description);
    if (deviceLoginMode == 0)
        cells << fileCells(row);
    m_itemModel->insertRow(0, cells);
}

void alarm_tablemodel::dropOldestRow()
{
    if (m_rows.isEmpty())
        return;
    alarm_modelitem *oldest = m_rows.takeFirst();
    // The shown rows are in time order, so a shown oldest row is the table's
    // last; the whole table is only searched when that does not hold.
    const int last = m_itemModel->rowCount() - 1;
    if (last >= 0 && rowOfCell(m_itemModel->item(last, 0)) == oldest) {
        m_itemModel->removeRow(last);
    } else {
        for (int r = 0; r <= last; ++r) {
            if (rowOfCell(m_itemModel->item(r, 0)) == oldest) {
                m_itemModel->removeRow(r);
                break;
            }
        }
    }
    // Capture jobs, sounds, downloads and the map hold rows as QPointers.
    delete oldest;
}

void alarm_tablemodel::updateSplashState()
{
    if (m_popupsAllowed)
        return;
    // A splash screen that was never shown counts as hidden.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QSplashScreen *>(widget) != nullptr && widget->isVisible())
            return;
    }
    m_popupsAllowed = true;
}

void alarm_tablemodel::addAlarm(DeviceIteminfo *realDev, AlarmCache dataPtr, SqlStatement &sql)
{
    const QList<ktChannelData *> records = channelsOf(realDev, dataPtr.chNo);
    for (ktChannelData *record : records) {
        auto *row = new alarm_modelitem(realDev, dataPtr, record->id());
        if (!row->valid) {
            delete row;
            continue;
        }
        const ActiveKey key(alarmKey(record), row->type);
        QDateTime alarmStart;
        auto active = m_activeAlarms.find(key);
        if (active == m_activeAlarms.end()) {
            if (row->isStart == 0) {
                delete row;
                continue;
            }
            m_activeAlarms.insert(key, ActiveAlarm{now(), row->time, row});
        } else {
            if (row->isStart != 0) {
                // A repeated start ends the report: its further channels are
                // the same alarm again.
                delete row;
                return;
            }
            alarmStart = active->startTime;
            m_activeAlarms.erase(active);
        }
        sql = row->logSql;

        while (m_rows.size() >= maxRows)
            dropOldestRow();

        const LinkageTriggers triggers = linkageTriggers(record, row->type);
        updateSplashState();
        const bool start = row->isStart == 1;
        if (deviceLoginMode == 1)
            playAlarmSound(row, start);
        if (triggers.found) {
            if (start) {
                if (triggers.record)
                    startAlarmRecord(record, linkState(record), row);
                if (triggers.capture)
                    queueCapture(record, linkState(record), row);
                DevMsgDistributor *distributor = Model_ServiceLocator::getDevMsgDistributor();
                // Until the splash screen has gone only the pop-up is left
                // out; the row and the rest of its linkage go on.
                if (triggers.popup && distributor != nullptr && distributor->alarmPopup() != 0 && m_popupsAllowed)
                    showAlarmPopup(record, linkState(record), row);
                if (triggers.sound && deviceLoginMode == 0)
                    playAlarmSound(row, true);
            } else {
                if (triggers.record)
                    endAlarmRecord(record, row, alarmStart);
                if (triggers.sound && deviceLoginMode == 0)
                    playAlarmSound(row, false);
            }
        }

        m_rows.append(row);
        if (isShown(row))
            insertRowCells(row);
        emit sendAlarmInfoForEmap(row, record->id());
    }
}

void alarm_tablemodel::addCurDevJsonAlarm(DeviceIteminfo *dev, AlarmCache dataPtr)
{
    if (dev == nullptr)
        return;
    const QList<ktChannelData *> records = channelsOf(dev, dataPtr.chNo);
    for (ktChannelData *record : records) {
        auto *row = new alarm_modelitem(dev, dataPtr, record->id());
        if (!row->valid) {
            delete row;
            continue;
        }
        while (m_rows.size() >= maxRows)
            dropOldestRow();
        m_rows.append(row);
        if (isShown(row))
            insertRowCells(row);
    }
}

void alarm_tablemodel::checkAlarmTimeout()
{
    const QDateTime current = now();
    QVector<SqlStatement> statements;
    const QMap<ActiveKey, ActiveAlarm> snapshot = m_activeAlarms;
    for (auto entry = snapshot.cbegin(); entry != snapshot.cend(); ++entry) {
        // A video loss is the channel's state, not an event: only the
        // device's report that the video is back ends it, however late. An
        // end made up here would tell the operator the video is back while
        // it is not.
        if (entry.key().second == videoLossType)
            continue;
        if (entry->receivedAt.secsTo(current) < autoEndSeconds)
            continue;
        const ActiveKey key = entry.key();
        ktChannelData *record = nullptr;
        DeviceIteminfo *session = nullptr;
        if (deviceLoginMode == 1) {
            session = Model_ServiceLocator::getLoginDevice();
            QList<ktChannelData *> records;
            if (session != nullptr)
                session->channelRecords(records, int(key.first));
            record = records.value(0);
        } else if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel()) {
            record = tree->findChannel(key.first);
            session = record != nullptr ? record->device() : nullptr;
        }
        if (record == nullptr || session == nullptr)
            continue;
        AlarmCache end;
        end.type = key.second;
        end.chNo = record->channelNo();
        end.state = 0;
        end.alarmTime = dateTimeTextToDevTime(current.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        SqlStatement sql;
        addAlarm(session, end, sql);
        if (!sql.text.isEmpty())
            statements.append(sql);
        // The detection types of an IPC only ever start, so the end above met
        // its own start; the alarm still ends here so that the channel's next
        // report is a new alarm with its linkage.
        auto still = m_activeAlarms.find(key);
        if (still != m_activeAlarms.end() && still->receivedAt == entry->receivedAt)
            m_activeAlarms.erase(still);
    }
    if (!statements.isEmpty() && deviceLoginMode == 0)
        KTAlarmLogTable().queueStatements(statements);
}

void alarm_tablemodel::setShownTypes(QVector<int> groups)
{
    m_shownGroups = groups + alwaysShownGroups;
    rebuildRows();
}

void alarm_tablemodel::rebuildRows()
{
    m_itemModel->clear();
    setHeader();
    for (alarm_modelitem *row : qAsConst(m_rows)) {
        if (isShown(row))
            insertRowCells(row);
    }
}

void alarm_tablemodel::refreshRows()
{
    // Only a row's picture and recording change after it is shown, and the
    // shown set only changes with the filters: the two cells of every shown
    // row are written again in place, which shows what a rebuild would.
    if (deviceLoginMode == 0) {
        for (int r = 0; r < m_itemModel->rowCount(); ++r) {
            alarm_modelitem *row = rowOfCell(m_itemModel->item(r, 0));
            if (row == nullptr)
                continue;
            const QList<QStandardItem *> cells = fileCells(row);
            for (int c = 0; c < cells.size(); ++c)
                m_itemModel->setItem(r, pictureColumn + c, cells.at(c));
        }
    }
    emit SetTableColumnWidth();
}

void alarm_tablemodel::refreshRow(const alarm_modelitem *row)
{
    if (deviceLoginMode != 0 || row == nullptr)
        return;
    for (int r = 0; r < m_itemModel->rowCount(); ++r) {
        if (rowOfCell(m_itemModel->item(r, 0)) != row)
            continue;
        // Written into the shown cells in place: the table repaints the two
        // cells and widens their columns if need be, where new cells would
        // have it lay out and measure every row again for each picture.
        const QList<QStandardItem *> cells = fileCells(row);
        for (int c = 0; c < cells.size(); ++c) {
            QStandardItem *shown = m_itemModel->item(r, pictureColumn + c);
            QStandardItem *made = cells.at(c);
            if (shown == nullptr) {
                m_itemModel->setItem(r, pictureColumn + c, made);
                continue;
            }
            for (int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole), int(Qt::ForegroundRole)}) {
                const QVariant value = made->data(role);
                if (shown->data(role) != value)
                    shown->setData(value, role);
            }
            delete made;
        }
        return;
    }
}

void alarm_tablemodel::clearAlarms()
{
    // Waiting pictures are dropped; a running one finds its row gone.
    captureBusy(nullptr, true);
    m_itemModel->clear();
    qDeleteAll(m_rows);
    m_rows.clear();
    setHeader();
    emit clearAllAlarmForEmap();
}

bool alarm_tablemodel::stopDiskWorker(int timeoutMs)
{
    diskWorker->setExitWaitMs(timeoutMs);
    diskWorker->exitThread();
    return !diskWorker->isRunning();
}

bool alarm_tablemodel::diskWorkerRunning() const
{
    return diskWorker->isRunning();
}
