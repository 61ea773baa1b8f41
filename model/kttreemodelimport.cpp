// Import of a device list file into the tree: storing on the "base" worker,
// alarm defaults on the "Alarm" worker, attaching on the GUI thread.
#include "model/kttreemodel.h"

#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupchtable.h"
#include "model/ktgroupdata.h"
#include "model/ktgrouptable.h"
#include "model/kttreemodelservices.h"
#include "model/treelogging.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/qdatabaseevent.h"
#include "storage/sqltransactionguard.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QTimer>

namespace TreeImport {

// The kinds of the import's database event: the base rows are written, the
// alarm defaults are written.
constexpr int RecordsWritten = 5;
constexpr int AlarmDefaultsWritten = 6;
// At most 30 imported devices log in at once; more go through the login queue.
constexpr int LoginAtOnce = 30;
// Attaching runs in turns of the event loop of about this length, so the
// window keeps answering while a large list comes in.
constexpr qint64 TurnBudgetNs = 15 * 1000 * 1000;

} // namespace TreeImport

void ktTreeModel::importDeviceList()
{
    if (m_importRunning) {
        qWarning() << "ktTreeModel: an import is still running; a second one is refused";
        return;
    }
    m_importRunning = true;
    m_importRemap.clear();
    // From here until the event comes back, the "base" worker owns the import
    // maps and their nodes; nothing on this thread reads them.
    const QPointer<QObject> self(this);
    DataBaseWrap::instance(QStringLiteral("base"))->postSql([this, self](ktDataBase *db) {
        const bool stored = writeImportedRecords(db);
        postDataBaseEvent(ImportEvent, TreeImport::RecordsWritten, stored ? 1 : 0, self);
    });
}

bool ktTreeModel::writeImportedRecords(ktDataBase *db)
{
    // The map keys keep the file's ids; an id of 0 means "not stored" from
    // here on, so nothing the file named can pass for a row of this database.
    const auto forgetIds = [this] {
        for (ktGroupData *group : qAsConst(m_importedGroups)) {
            if (group != nullptr)
                group->m_id = 0;
        }
        for (ktChannelData *channel : qAsConst(m_importedChannels)) {
            if (channel != nullptr)
                channel->m_id = 0;
        }
        for (DeviceIteminfo *device : qAsConst(m_importedDevices)) {
            if (device != nullptr)
                device->ID = 0;
        }
    };
    forgetIds();

    bool committed = true;
    {
        SqlTransactionGuard guard(db);
        insertImportedGroups(1, 1, db);
        for (auto it = m_importedDevices.cbegin(); it != m_importedDevices.cend(); ++it) {
            DeviceIteminfo *device = it.value();
            if (device == nullptr)
                continue;
            const auto entry = m_importRemap.find(static_cast<qulonglong>(device->GroupID));
            // A device needs its own group stored, and a group stands for one device.
            if (entry == m_importRemap.end() || entry->second != 0)
                continue;
            device->GroupID = static_cast<qint64>(entry->first);
            if (device->insertRow(db) && device->ID != 0)
                entry->second = device->ID;
            else
                device->ID = 0;
        }
        insertImportedChannels(db);
        if (guard.begun())
            committed = guard.commit();
    }
    if (committed)
        return true;
    // Nothing was kept: no node may carry the id of a row that does not exist.
    qWarning() << "ktTreeModel: the imported device list was not stored";
    forgetIds();
    m_importRemap.clear();
    return false;
}

void ktTreeModel::insertImportedGroups(qulonglong oldParentId, qulonglong newParentId, ktDataBase *db)
{
    // The children of every file id, in key order.
    QHash<qulonglong, QList<qulonglong>> children;
    for (auto it = m_importedGroups.cbegin(); it != m_importedGroups.cend(); ++it) {
        if (it.value() != nullptr)
            children[it.value()->m_parentId].append(it.key());
    }
    // Depth first, parents before children, as a recursion over the file's
    // ids would write them; kept on a list of its own so that a deep file
    // cannot exhaust the stack, and each group is written once at most.
    struct Step
    {
        qulonglong fileParentId;
        qulonglong newParentId;
        int next;
    };
    QList<Step> path{{oldParentId, newParentId, 0}};
    ktgroupTable table(nullptr);
    while (!path.isEmpty()) {
        Step &step = path.last();
        const QList<qulonglong> siblings = children.value(step.fileParentId);
        if (step.next >= siblings.size()) {
            path.removeLast();
            continue;
        }
        const qulonglong fileId = siblings.at(step.next++);
        ktGroupData *group = m_importedGroups.value(fileId, nullptr);
        if (group == nullptr || m_importRemap.contains(fileId))
            continue;
        group->m_parentId = step.newParentId;
        if (!table.insertGroup(group, db) || group->m_id == 0) {
            group->m_id = 0;
            continue;
        }
        m_importRemap.insert(fileId, qMakePair(group->m_id, qulonglong(0)));
        path.append({fileId, group->m_id, 0});
    }
}

void ktTreeModel::insertImportedChannels(ktDataBase *db)
{
    ktgroupChTable table(nullptr);
    QList<ktChannelData *> stored;
    for (ktChannelData *channel : qAsConst(m_importedChannels)) {
        if (channel == nullptr)
            continue;
        const auto entry = m_importRemap.constFind(channel->m_groupId);
        // Only channels of a stored device: one with device 0 would belong to
        // nothing the client can play.
        if (entry == m_importRemap.constEnd() || entry->second == 0)
            continue;
        channel->m_groupId = entry->first;
        channel->m_deviceId = entry->second;
        if (!table.insertChannel(channel, db) || channel->m_id == 0) {
            channel->m_id = 0;
            continue;
        }
        stored.append(channel);
    }
    // Every account gets every right on each stored channel, in one go.
    ktTreeModelServices *services = ktTreeModelServices::services();
    if (services != nullptr && !stored.isEmpty() && !services->grantFullRightsForChannels(stored, db))
        qWarning() << "ktTreeModel: some imported channels are without full rights";
}

void ktTreeModel::customEvent(QEvent *event)
{
    if (static_cast<int>(event->type()) != ImportEvent) {
        QAbstractItemModel::customEvent(event);
        return;
    }
    const auto *done = static_cast<QDataBaseEvent *>(event);
    if (done->kind() == TreeImport::AlarmDefaultsWritten) {
        emit importDBEnd();
        return;
    }
    if (done->kind() != TreeImport::RecordsWritten)
        return;
    // The alarm task gets values only: the nodes are this thread's again.
    QList<qulonglong> channelIds;
    for (const ktChannelData *channel : qAsConst(m_importedChannels)) {
        if (channel != nullptr && channel->m_id != 0)
            channelIds.append(channel->m_id);
    }
    ktTreeModelServices *services = ktTreeModelServices::services();
    const QPointer<QObject> self(this);
    DataBaseWrap::instance(QStringLiteral("Alarm"))->postSql([channelIds, services, self](ktDataBase *db) {
        if (services != nullptr && !channelIds.isEmpty()) {
            SqlTransactionGuard guard(db);
            services->insertAlarmDefaults(db, channelIds);
            if (guard.begun())
                guard.commit();
        }
        postDataBaseEvent(ImportEvent, TreeImport::AlarmDefaultsWritten, 1, self);
    });
}

void ktTreeModel::impModelData()
{
    if (!m_importRunning)
        return;
    // What was not stored goes now, with its nodes; the rest is attached
    // group by group over the next turns of the event loop.
    QMap<qulonglong, ktGroupData *> groups;
    for (ktGroupData *group : qAsConst(m_importedGroups)) {
        if (group == nullptr)
            continue;
        if (group->m_id == 0)
            delete group;
        else
            groups.insert(group->m_id, group);
    }
    m_importedGroups.clear();
    QHash<qulonglong, QList<ktChannelData *>> channelsByGroup;
    for (ktChannelData *channel : qAsConst(m_importedChannels)) {
        if (channel == nullptr)
            continue;
        if (channel->m_id == 0)
            delete channel;
        else
            channelsByGroup[channel->m_groupId].append(channel);
    }
    m_importedChannels.clear();
    m_importHandOver.clear();
    int notStored = 0;
    for (DeviceIteminfo *device : qAsConst(m_importedDevices)) {
        if (device == nullptr)
            continue;
        if (device->ID != 0) {
            m_importHandOver.append(device);
        } else {
            ++notStored;
            device->deleteLater();
        }
    }
    m_importedDevices.clear();
    m_importRemap.clear();
    m_importNotStored = notStored;
    if (notStored > 0) {
        qWarning() << "ktTreeModel: imported devices not stored:" << notStored;
        if (ktTreeModelServices *services = ktTreeModelServices::services())
            services->showMessage(LanguageTable::text(1960).arg(notStored), NoticeKind::Failure);
    }

    // One slice per group below the device root, with every group and channel
    // under it. Parents were stored before their children, so a parent's new
    // id is the smaller one and one pass in id order finds each top group.
    QHash<qulonglong, qulonglong> topOf;
    QMap<qulonglong, ImportSlice> slices;
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        ktGroupData *group = it.value();
        const qulonglong top = group->m_parentId == 1 ? it.key() : topOf.value(group->m_parentId, it.key());
        topOf.insert(it.key(), top);
        ImportSlice &slice = slices[top];
        slice.groups.insert(it.key(), group);
        for (ktChannelData *channel : channelsByGroup.take(it.key()))
            slice.channels.insert(channel->m_id, channel);
    }
    // Channels whose group is not among the stored ones cannot be stored;
    // none are left, but nothing may leak if one were.
    for (const QList<ktChannelData *> &orphans : qAsConst(channelsByGroup))
        qDeleteAll(orphans);
    m_importSlices = slices.values();
    continueImport();
}

void ktTreeModel::continueImport()
{
    QElapsedTimer turn;
    turn.start();
    ktTreeModelServices *services = ktTreeModelServices::services();
    const bool loginNow = m_importHandOver.size() <= TreeImport::LoginAtOnce;
    while (!m_importSlices.isEmpty() || m_importHandedOver < m_importHandOver.size()) {
        if (turn.nsecsElapsed() > TreeImport::TurnBudgetNs) {
            QTimer::singleShot(0, this, &ktTreeModel::continueImport);
            return;
        }
        if (!m_importSlices.isEmpty()) {
            ImportSlice slice = m_importSlices.takeFirst();
            m_importedChannels = slice.channels;
            rebuildGroupMap(&slice.groups, false);
            attachGroups(slice.groups, true);
            m_importedChannels.clear();
            continue;
        }
        DeviceIteminfo *device = m_importHandOver.at(m_importHandedOver++);
        if (services == nullptr) {
            // No device list to take it: it would belong to nobody.
            device->deleteLater();
            continue;
        }
        services->addImportedDevice(device, loginNow);
        // Its group shows the device's state, not the online look of a plain group.
        updateGrpIconStatusForDev(device);
    }
    const int stored = m_importHandOver.size();
    if (!loginNow && services != nullptr)
        services->startLoginQueue();
    m_importHandOver.clear();
    m_importHandedOver = 0;
    m_importRunning = false;
    qCDebug(lcTree) << "ktTreeModel: import attached, devices" << stored << "not stored" << m_importNotStored;
    emit importFinished(stored, m_importNotStored);
    m_importNotStored = 0;
}
