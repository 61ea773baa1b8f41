#pragma once

#include "comm/deviceiteminfo.h"
#include "comm/ktdevparamwrap.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"
#include "model/kttreemodelservices.h"

#include <QMap>
#include <QStringList>

// A device tree built in memory through the model's own loading steps, and a
// recording stand-in for what the tree asks of the layers above it.
namespace TreeFixture {

struct GroupRow
{
    qulonglong id;
    QString name;
    qulonglong parentId;
    int groupType;
};

struct ChannelRow
{
    qulonglong id;
    QString name;
    qulonglong groupId;
    qulonglong deviceId;
    qulonglong number;
};

// Groups 1 and 2 are the fixed groups; the rows go through rebuildGroupMap,
// recreateChannels and attachFixedGroups as the loaded rows do.
inline void load(ktTreeModel &model, const QList<GroupRow> &groups, const QList<ChannelRow> &channels)
{
    for (const GroupRow &row : groups) {
        auto *group = new ktGroupData(nullptr);
        group->m_id = row.id;
        group->setName(row.name);
        group->m_parentId = row.parentId;
        group->m_groupType = row.groupType;
        model.groupMapForLoad()->insert(row.id, group);
    }
    for (const ChannelRow &row : channels) {
        auto *channel = new ktChannelData(nullptr);
        channel->m_id = row.id;
        channel->setName(row.name);
        channel->m_groupId = row.groupId;
        channel->m_deviceId = row.deviceId;
        channel->m_channelNo = row.number;
        model.channelMapForLoad()->insert(row.id, channel);
    }
    model.rebuildGroupMap(model.groupMapForLoad(), true);
    model.recreateChannels();
    model.attachFixedGroups();
}

// The devices the channels name, by id, for ktChannelData::device.
inline QMap<qulonglong, DeviceIteminfo *> &devices()
{
    static QMap<qulonglong, DeviceIteminfo *> map;
    return map;
}

inline DeviceIteminfo *findDevice(qulonglong id)
{
    return devices().value(id, nullptr);
}

// The tree's node of the id: its channel, else its group.
inline ktItemData *node(const ktTreeModel &model, qulonglong id)
{
    if (ktChannelData *channel = model.findChannel(id))
        return channel;
    return model.findGroup(id);
}

// The session's capability wrapper reports face configuration, as an HTTP-API
// device's login reply says it.
inline void makeFaceCapable(DeviceIteminfo &device)
{
    auto *wrap = new KTDevParamWrap(&device);
    wrap->m_IsApiDevice = true;
    wrap->m_LoginRsp.insert(QStringLiteral("support_face_config"), true);
    device.m_ParamWrap = wrap;
}

class Services : public ktTreeModelServices
{
public:
    QStringList messages;
    QStringList calls;
    QList<ktChannelData *> shownInCells;
    bool mayRecord = true;
    QList<qulonglong> unrecordable;
    // Channels whose alarm work was detached while their node still hung in
    // the tree.
    QList<qulonglong> detachedWhileAttached;
    QList<NoticeKind> messageKinds;

    DeviceIteminfo *findDeviceByRecord(qulonglong groupId) override
    {
        for (DeviceIteminfo *device : qAsConst(devices())) {
            if (qulonglong(device->GroupID) == groupId)
                return device;
        }
        return nullptr;
    }
    bool canRemoteRecord(ktChannelData *channel) override
    {
        return mayRecord && !unrecordable.contains(channel->m_id);
    }
    void showMessage(const QString &text, NoticeKind kind) override
    {
        messages << text;
        messageKinds << kind;
    }
    void logGroupAdded(ktGroupData *group) override { calls << QStringLiteral("logGroupAdded %1").arg(group->m_id); }
    void logGroupDeleted(ktGroupData *group) override { calls << QStringLiteral("logGroupDeleted %1").arg(group->m_id); }
    void logGroupModified(ktGroupData *group) override
    {
        calls << QStringLiteral("logGroupModified %1").arg(group->m_id);
    }
    void logChannelAdded(ktChannelData *channel) override
    {
        calls << QStringLiteral("logChannelAdded %1").arg(channel->m_id);
    }
    void logChannelDeleted(ktChannelData *channel) override
    {
        calls << QStringLiteral("logChannelDeleted %1").arg(channel->m_id);
    }
    bool hasLiveCells(ktChannelData *channel) override { return shownInCells.contains(channel); }
    void reopenLiveCells(ktChannelData *channel) override
    {
        calls << QStringLiteral("reopenLiveCells %1").arg(channel->m_id);
    }
    void addRecordChannel(ktChannelData *channel, int state) override
    {
        calls << QStringLiteral("addRecordChannel %1 %2").arg(channel->m_id).arg(state);
    }
    void removeRecordChannel(ktChannelData *channel) override
    {
        calls << QStringLiteral("removeRecordChannel %1").arg(channel->m_id);
    }
    void rebuildRecordModels() override { calls << QStringLiteral("rebuildRecordModels"); }
    void detachChannelAlarms(ktChannelData *channel) override
    {
        calls << QStringLiteral("detachChannelAlarms %1").arg(channel->m_id);
        if (channel->parentItem() != nullptr)
            detachedWhileAttached << channel->m_id;
    }
    void removeKeptChannelRecord(qulonglong channelId) override
    {
        calls << QStringLiteral("removeKeptChannelRecord %1").arg(channelId);
    }
    void refreshDeletedChannelModels() override { calls << QStringLiteral("refreshDeletedChannelModels"); }
    QList<DeviceIteminfo *> configuredDevices() override { return devices().values(); }
    void addImportedDevice(DeviceIteminfo *device, bool loginNow) override
    {
        calls << QStringLiteral("addImportedDevice %1 %2").arg(device->ID).arg(loginNow);
    }
    void startLoginQueue() override { calls << QStringLiteral("startLoginQueue"); }
    bool grantFullRightsForChannel(ktChannelData *channel, ktDataBase *) override
    {
        calls << QStringLiteral("grantFullRightsForChannel %1").arg(channel->m_id);
        return true;
    }
    void insertAlarmDefaults(ktDataBase *, const QList<qulonglong> &channelIds) override
    {
        calls << QStringLiteral("insertAlarmDefaults %1").arg(channelIds.size());
    }
};

} // namespace TreeFixture
