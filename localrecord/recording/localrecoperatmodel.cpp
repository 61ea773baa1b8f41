/*
 * Keeps the locally recorded channels in a map ordered by id and their status codes in a second
 * map, with one mutex over both and over the channels' check and switched-on fields. Reports enter
 * through localRecordStatusChanegeRes, which wraps setStatus in a model reset; startChecked turns
 * checks into switched-on flags, and snapshot copies the state out for the recorder. setStatus and
 * removeChannel post themselves to the model's thread when called from another one. Signals to
 * views and header go out after the mutex is released.
 */
#include "localrecord/recording/localrecoperatmodel.h"

#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "localrecord/recording/ktlocalrecordstrategy.h"
#include "localrecord/recording/localrecordschedulemodelmng.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "services/ktcuruserright.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QThread>

namespace LocalRecOperatDetail {

bool onGuiThread(const QObject *model)
{
    return QThread::currentThread() == model->thread();
}

// The channel's strategy in the schedule manager; null without one.
const KTLocalRecordStrategy *strategyOf(const ktChannelData *channel)
{
    // An id of -1 marks a channel without a strategy; its stream and strategy cells then stay
    // empty.
    if (channel == nullptr || channel->m_recordStrategyId == -1)
        return nullptr;
    localrecordscheduleModelMng *strategies = Model_ServiceLocator::getLocalRecordScheduleMng();
    if (strategies == nullptr)
        return nullptr;
    return strategies->findStrategy(qulonglong(qlonglong(channel->m_recordStrategyId)));
}

QVariant streamText(const ktChannelData *channel)
{
    const KTLocalRecordStrategy *s = strategyOf(channel);
    if (s == nullptr)
        return QVariant();
    return LanguageTable::text(s->LocalRecordStreamType == 0 ? 1062 : 1063);
}

QVariant strategyName(const ktChannelData *channel)
{
    const KTLocalRecordStrategy *s = strategyOf(channel);
    if (s == nullptr)
        return QVariant();
    return s->Name;
}

bool mayRecord(ktChannelData *channel)
{
    KTCurUserRight *rights = Model_ServiceLocator::getCurrentUserRight();
    return rights == nullptr || rights->canRemoteRecord(channel);
}

} // namespace LocalRecOperatDetail

LocalRecOperatModel::LocalRecOperatModel()
    : QAbstractTableModel(nullptr)
{
    // The order must match the column cases in data, and columnCount follows the length of this
    // list.
    headers << QStringLiteral(" ") << LanguageTable::text(107) << LanguageTable::text(491)
            << LanguageTable::text(490) << LanguageTable::text(1082) << LanguageTable::text(1084)
            << LanguageTable::text(1085);
    // The table emits from the database worker, so this connection is delivered queued and
    // listeners hear the result on the model's thread.
    connect(&scheduleTable, &KTLocalRecordScheduleTable::dbSaveNotify, this,
            &LocalRecOperatModel::dbSchedulesNotify);
}

// The first call creates the model and so fixes the thread it belongs to, the one row changes are
// posted to. It has to come from the GUI thread.
LocalRecOperatModel *LocalRecOperatModel::instance()
{
    // Never destroyed: the recorder's worker may still reach it while the
    // program ends.
    static LocalRecOperatModel *model = new LocalRecOperatModel;
    return model;
}

QString LocalRecOperatModel::statusText(int code)
{
    switch (code) {
    case 0:
        return LanguageTable::text(1110);
    case 2:
        return LanguageTable::text(1091);
    case 3:
        return LanguageTable::text(1111);
    case 4:
        return LanguageTable::text(1093);
    case 5:
        return LanguageTable::text(1094);
    case 6:
        return LanguageTable::text(1095);
    case 8:
        return LanguageTable::text(1112);
    case 9:
        return LanguageTable::text(1113);
    case 10:
        return LanguageTable::text(1109);
    case 11:
        return LanguageTable::text(1114);
    case 12:
        return LanguageTable::text(1167);
    // This also takes -1, the value used for a channel without a code, and numbers with no case
    // above, such as 1 and 7.
    default:
        return LanguageTable::text(1096);
    }
}

int LocalRecOperatModel::rowCount(const QModelIndex &parent) const
{
    // Rows change on this thread only, so the view reads them without the lock.
    return parent.isValid() ? 0 : rows.size();
}

int LocalRecOperatModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : headers.size();
}

ktChannelData *LocalRecOperatModel::channelAt(int row) const
{
    if (row < 0 || row >= rows.size())
        return nullptr;
    // A row number is a position in id order: with ids 4, 7 and 9, row 1 is channel 7. The map has
    // no access by position, so the call walks there step by step.
    return std::next(rows.constBegin(), row).value();
}

QModelIndex LocalRecOperatModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || row >= rows.size() || column < 0 || column >= headers.size())
        return QModelIndex();
    // The index carries the channel's pointer, so indexes made before a row change must not be
    // used after it; the model reset makes views drop theirs.
    return createIndex(row, column, channelAt(row));
}

QModelIndex LocalRecOperatModel::parent(const QModelIndex &) const
{
    return QModelIndex();
}

QVariant LocalRecOperatModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= headers.size())
        return QVariant();
    return headers.at(section);
}

Qt::ItemFlags LocalRecOperatModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.column() == 0)
        return Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

QVariant LocalRecOperatModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rows.size())
        return QVariant();
    const ktChannelData *channel = channelAt(index.row());
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (channel == nullptr)
        return QVariant();
    if (role == Qt::CheckStateRole) {
        if (index.column() != 0)
            return QVariant();
        QMutexLocker lock(&m_mutex);
        return channel->m_localRecordState;
    }
    if (role != Qt::DisplayRole)
        return QVariant();
    switch (index.column()) {
    case 1:
        return index.row() + 1;
    case 2:
        return channel->deviceName();
    case 3:
        return channel->name();
    case 4:
        return LocalRecOperatDetail::streamText(channel);
    case 5: {
        QMutexLocker lock(&m_mutex);
        // The cast only matches the map's key type; the channel is not written. A channel without
        // a code gives -1 and so the default text.
        return statusText(statuses.value(const_cast<ktChannelData *>(channel), -1));
    }
    case 6:
        return LocalRecOperatDetail::strategyName(channel);
    default:
        return QVariant();
    }
}

bool LocalRecOperatModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || !index.isValid() || index.row() >= rows.size())
        return false;
    ktChannelData *channel = channelAt(index.row());
    if (channel == nullptr)
        return false;
    {
        // The lock ends with this block, so the slots behind the header signal do not run under
        // it.
        QMutexLocker lock(&m_mutex);
        channel->m_localRecordState = value.toInt();
    }
    updateHeaderCheck();
    return true;
}

void LocalRecOperatModel::setStatus(ktChannelData *channel, int code)
{
    if (channel == nullptr)
        return;
    // The posted call comes back here on the model's thread and passes this test. The code is
    // therefore not yet visible to status when a call from another thread returns, and the channel
    // must still exist when the post runs.
    if (!LocalRecOperatDetail::onGuiThread(this)) {
        // Rows change on the model's thread only.
        QMetaObject::invokeMethod(this, [this, channel, code] { setStatus(channel, code); }, Qt::QueuedConnection);
        return;
    }
    QMutexLocker lock(&m_mutex);
    // A known channel only changes its code. A new one enters both maps under the same lock, so a
    // reader does not find a row without a status. Views are not told here; a caller that may add
    // a row wraps the call in a reset, as rebuildFromTree does.
    auto known = statuses.find(channel);
    if (known != statuses.end()) {
        known.value() = code;
        return;
    }
    rows.insert(channel->m_id, channel);
    statuses.insert(channel, code);
}

void LocalRecOperatModel::localRecordStatusChanegeRes(ktChannelData *pChannel, int result)
{
    // A report queued before the channel left would list it again, and the
    // channel may be gone by now: its address is compared, never read.
    if (pChannel == nullptr || m_leaving.contains(pChannel))
        return;
    // A full reset is used because the report may add a row as well as change a cell.
    beginResetModel();
    setStatus(pChannel, result);
    endResetModel();
    updateHeaderCheck();
}

void LocalRecOperatModel::onCheckStateChange(int state)
{
    // The header is not signalled from here, so a change that came from it is not echoed back.
    beginResetModel();
    {
        QMutexLocker lock(&m_mutex);
        for (ktChannelData *channel : qAsConst(rows))
            channel->m_localRecordState = state;
    }
    endResetModel();
}

void LocalRecOperatModel::rebuildFromTree()
{
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    // Rows already listed stay, and those that still qualify go back to code 10. This must run on
    // the model's thread: elsewhere setStatus would only post, and the rows would arrive after the
    // reset had ended.
    beginResetModel();
    if (tree != nullptr) {
        const QMap<qulonglong, ktChannelData *> channels = tree->channelMap();
        for (ktChannelData *channel : channels) {
            if (channel != nullptr && channel->m_recordStrategyId != -1 && LocalRecOperatDetail::mayRecord(channel))
                setStatus(channel, 10);
        }
    }
    endResetModel();
    updateHeaderCheck();
}

void LocalRecOperatModel::startChecked(const QString &root)
{
    bool changed = false;
    {
        QMutexLocker lock(&m_mutex);
        // The root and the flags change under one lock, so the worker cannot see a newly
        // switched-on channel together with the old root.
        m_recordRoot = root;
        for (ktChannelData *channel : qAsConst(rows)) {
            // A partial check counts as checked here. A channel already switched on keeps its
            // present code: of two checked channels, one on with code 2 and one off with code 10,
            // only the second gets 12.
            if (channel->m_localRecordState == 0 || channel->m_localRecordFlag)
                continue;
            statuses.insert(channel, 12);
            channel->m_localRecordFlag = true;
            changed = true;
        }
    }
    // The reset waits until the lock is released and is left out when no channel changed.
    if (changed)
        refresh();
}

void LocalRecOperatModel::removeChannel(ktChannelData *channel)
{
    if (channel == nullptr)
        return;
    if (!LocalRecOperatDetail::onGuiThread(this)) {
        QMetaObject::invokeMethod(this, [this, channel] { removeChannel(channel); }, Qt::QueuedConnection);
        return;
    }
    // Reports already queued for the channel come before this call in the
    // event queue; they are dropped until it runs.
    if (!m_leaving.contains(channel)) {
        // This comes before the row test because a queued report could also list a channel that
        // has no row yet. The reports run first, find the address in the set and are dropped; then
        // the posted call clears it, so a later channel at the same address can report again.
        m_leaving.insert(channel);
        QMetaObject::invokeMethod(this, [this, channel] { m_leaving.remove(channel); }, Qt::QueuedConnection);
    }
    {
        QMutexLocker lock(&m_mutex);
        if (!rows.contains(channel->m_id))
            return;
    }
    // The lock is let go around the reset signals and taken again for the change. The row found
    // above is still there, since rows change on this thread only.
    beginResetModel();
    {
        QMutexLocker lock(&m_mutex);
        // Flags, status and row go together under one lock, so the worker sees the channel either
        // fully listed or not at all.
        channel->m_localRecordFlag = false;
        channel->m_localRecordState = 0;
        statuses.remove(channel);
        rows.remove(channel->m_id);
    }
    endResetModel();
    updateHeaderCheck();
}

int LocalRecOperatModel::recordingCount()
{
    QMutexLocker lock(&m_mutex);
    int count = 0;
    for (const ktChannelData *channel : qAsConst(rows)) {
        if (channel->m_localRecordFlag)
            ++count;
    }
    return count;
}

void LocalRecOperatModel::saveSchedules(const QList<qulonglong> &ids, const QMap<qulonglong, ktChannelData *> &channels)
{
    // The channels are read here, on their own thread; the task gets values.
    QList<KTLocalRecordScheduleRow> inserts;
    for (const ktChannelData *channel : channels) {
        if (channel != nullptr)
            inserts.append(KTLocalRecordScheduleRow::of(channel));
    }
    // The task may run after this function has returned. The table is a member of a model that is
    // never destroyed, so the pointer stays valid, while ids and inserts are copied into the task.
    KTLocalRecordScheduleTable *table = &scheduleTable;
    DataBaseWrap::instance(QStringLiteral("Local"))->postSql([table, ids, inserts](ktDataBase *db) {
        const bool began = db != nullptr && db->exec(QStringLiteral("BEGIN IMMEDIATE"));
        // Deleting comes first, so a channel in both lists ends with its new row; the other order
        // would remove what was just inserted.
        table->deleteSchedules(ids, db);
        bool ok = KTLocalRecordScheduleTable::insertScheduleRows(inserts, db);
        // The editor hears of the save only as it stands after the commit.
        if (began && !db->exec(QStringLiteral("COMMIT")))
            ok = false;
        // This runs on the database worker. The flag is true only when the inserts succeeded and a
        // COMMIT, if a transaction was begun, did too.
        emit table->dbSaveNotify(0, ok);
    });
    // The view need not wait for the task: its cells come from the channels and strategies in
    // memory, not from the database.
    refresh();
}

void LocalRecOperatModel::updateHeaderCheck()
{
    int checked = 0;
    int count = 0;
    {
        QMutexLocker lock(&m_mutex);
        count = rows.size();
        for (const ktChannelData *channel : qAsConst(rows)) {
            // Only a full check counts; a channel at 1 is treated as unchecked.
            if (channel->m_localRecordState == 2)
                ++checked;
        }
    }
    int state = 1;
    // Zero is tested first so that an empty table gives 0; otherwise 0 of 0 would pass as all
    // checked. With three rows, none checked gives 0, two give 1 and three give 2.
    if (checked == 0)
        state = 0;
    else if (checked == count)
        state = 2;
    emit checkStateToHeaderView(state);
}

void LocalRecOperatModel::refresh()
{
    beginResetModel();
    endResetModel();
}

QString LocalRecOperatModel::recordRoot() const
{
    QMutexLocker lock(&m_mutex);
    return m_recordRoot;
}

void LocalRecOperatModel::setRecordRoot(const QString &root)
{
    QMutexLocker lock(&m_mutex);
    m_recordRoot = root;
}

QList<LocalRecOperatModel::RowState> LocalRecOperatModel::snapshot() const
{
    // One lock covers the whole copy, so the rows agree with each other and the recorder can work
    // through them after the mutex is free. The copy does not keep the channel objects alive.
    QMutexLocker lock(&m_mutex);
    QList<RowState> states;
    states.reserve(rows.size());
    for (auto it = rows.constBegin(); it != rows.constEnd(); ++it) {
        ktChannelData *channel = it.value();
        RowState state;
        state.channel = channel;
        state.id = it.key();
        if (channel != nullptr) {
            state.strategyId = channel->m_recordStrategyId;
            state.checkState = channel->m_localRecordState;
            state.switchedOn = channel->m_localRecordFlag;
        }
        // A missing code reads as 10 here, while status answers -1 for it.
        state.status = statuses.value(channel, 10);
        states.append(state);
    }
    return states;
}

QList<ktChannelData *> LocalRecOperatModel::channels() const
{
    QMutexLocker lock(&m_mutex);
    return rows.values();
}

bool LocalRecOperatModel::hasChannel(ktChannelData *channel) const
{
    QMutexLocker lock(&m_mutex);
    // The pointer is compared as well as the id, so another object with the same id does not count
    // as listed. The id is read from the channel, which must therefore still exist.
    return channel != nullptr && rows.value(channel->m_id) == channel;
}

bool LocalRecOperatModel::hasStatus(ktChannelData *channel) const
{
    QMutexLocker lock(&m_mutex);
    return statuses.contains(channel);
}

int LocalRecOperatModel::status(ktChannelData *channel) const
{
    QMutexLocker lock(&m_mutex);
    return statuses.value(channel, -1);
}

void LocalRecOperatModel::setSwitchedOn(ktChannelData *channel, bool on)
{
    if (channel == nullptr)
        return;
    QMutexLocker lock(&m_mutex);
    // The flag is written whether or not the channel has a row. Views are not told, since no
    // column shows it.
    channel->m_localRecordFlag = on;
}

QList<KTLocalRecordScheduleRow> LocalRecOperatModel::scheduleStates() const
{
    // The rows are built as values under the lock, so a caller can pass them on without holding
    // it.
    QMutexLocker lock(&m_mutex);
    QList<KTLocalRecordScheduleRow> states;
    for (const ktChannelData *channel : qAsConst(rows)) {
        if (channel != nullptr)
            states.append(KTLocalRecordScheduleRow::of(channel));
    }
    return states;
}
