#include "ai/faces/facepagenames.h"

#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"

#include <QJsonObject>

QString faceGroupName(const DeviceIteminfo *device, qint64 groupId)
{
    if (device != nullptr) {
        const QString name = device->faceGroups.value(groupId).value(QLatin1String("Name")).toString().trimmed();
        if (!name.isEmpty())
            return name;
    }
    return LanguageTable::text(1968).arg(groupId);
}

QString faceChannelName(const DeviceIteminfo *device, int channelIndex)
{
    const ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    if (device != nullptr && tree != nullptr && channelIndex >= 0) {
        QList<ktChannelData *> channels;
        tree->findChannelsOfDevice(device->ID, channels, channelIndex);
        if (!channels.isEmpty() && !channels.first()->name().trimmed().isEmpty())
            return channels.first()->name();
    }
    return QStringLiteral("CH%1").arg(channelIndex + 1);
}
