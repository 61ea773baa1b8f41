#include "app/devicesessionservices.h"

#include "accounts/ktchannelrighttable.h"
#include "comm/deviceiteminfo.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "widgets/model_msghelper.h"

void DeviceSessionServices::install()
{
    static DeviceSessionServices services;
    DeviceSessionListener::setListener(&services);
}

void DeviceSessionServices::sessionConnected(DeviceIteminfo *device)
{
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        QObject::connect(device, &DeviceIteminfo::supportFaceAlarm, notices,
                         &Model_MsgHelper::supportFaceAlarmResp);
}

void DeviceSessionServices::channelsStored(DeviceIteminfo *device,
                                           const QList<ktChannelData *> &channels)
{
    Q_UNUSED(device)
    QList<ktChannelData *> stored;
    for (ktChannelData *channel : channels) {
        if (channel != nullptr && channel->m_id != 0)
            stored.append(channel);
    }
    if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel()) {
        for (ktChannelData *channel : qAsConst(stored))
            tree->addChannel(channel, false);
    }
    if (!stored.isEmpty())
        KTChannelRightTable(nullptr).grantFullRights(stored, nullptr);
}
