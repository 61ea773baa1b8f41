#include "faceID/ktscenesearch.h"

#include "faceID/scenerequests.h"

#include <QJsonArray>
#include <QJsonValue>

ktSceneSearch::ktSceneSearch(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ktSceneSearch"));
}

void ktSceneSearch::setDevice(DeviceIteminfo *device)
{
    m_device = device;
}

void ktSceneSearch::onRealTimeReply(const QJsonObject &reply)
{
    if (reply.isEmpty() || !SceneRequests::isUsableReply(reply))
        return;
    QList<int> channels, groups;
    const QJsonArray elements =
        reply.value(QLatin1String("data")).toObject().value(QLatin1String("CCScenarioRTInfo")).toArray();
    for (const QJsonValue &elementValue : elements) {
        const QJsonObject element = elementValue.toObject();
        for (const QJsonValue &value : element.value(QLatin1String("Channels")).toArray()) {
            const QJsonObject channel = value.toObject();
            if (!channel.isEmpty() && !channels.contains(channel.value(QLatin1String("ChnId")).toInt()))
                channels << channel.value(QLatin1String("ChnId")).toInt();
        }
        for (const QJsonValue &value : element.value(QLatin1String("Groups")).toArray()) {
            const QJsonObject group = value.toObject();
            if (!group.isEmpty() && !groups.contains(group.value(QLatin1String("GroupId")).toInt()))
                groups << group.value(QLatin1String("GroupId")).toInt();
        }
    }
    m_channels = channels;
    m_groups = groups;
}

void ktSceneSearch::onStatisticsReply(const QJsonObject &reply)
{
    m_lastStatistics = reply;
}
