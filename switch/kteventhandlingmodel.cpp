#include "switch/kteventhandlingmodel.h"

#include "comm/deviceiteminfo.h"
#include "core/logmask.h"
#include "switch/switchlogging.h"
#include "widgets/model_msghelper.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>

ktEventHandlingModel::ktEventHandlingModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

ktEventHandlingModel::~ktEventHandlingModel() = default;

int ktEventHandlingModel::rowCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent)
    return 0;
}

int ktEventHandlingModel::columnCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent)
    return 0;
}

QVariant ktEventHandlingModel::data(const QModelIndex &index, int role) const
{
    Q_UNUSED(index)
    Q_UNUSED(role)
    return QVariant();
}

void ktEventHandlingModel::saveEvents()
{
}

void ktEventHandlingModel::AnalysisAlarmEvent(DeviceIteminfo *device, const QJsonObject &report)
{
    if (device == nullptr)
        return;
    qCDebug(lcSwitch) << "ktEventHandlingModel::AnalysisAlarmEvent"
                      << maskSecretsInJson(QJsonDocument(report).toJson(QJsonDocument::Compact));
    const QJsonObject data = report.value(QStringLiteral("data")).toObject();
    const bool first = data.value(QStringLiteral("first_flag")).toBool();
    if (first)
        m_portStates.remove(device);
    QList<SwitchEventRecord> added;
    for (const QJsonValue &entryValue : data.value(QStringLiteral("alarm_list")).toArray()) {
        const QJsonObject entry = entryValue.toObject();
        const QString time = entry.value(QStringLiteral("time")).toString();
        if (!first) {
            for (const QJsonValue &alarm : entry.value(QStringLiteral("system_alarm")).toArray()) {
                SwitchEventRecord event;
                event.time = time;
                event.source = device->Name;
                event.content = alarm.toObject().value(QStringLiteral("poe_power")).toString();
                added.append(event);
            }
        }
        for (const QJsonValue &alarmValue : entry.value(QStringLiteral("port_alarm")).toArray()) {
            const QJsonObject alarm = alarmValue.toObject();
            const int port = alarm.value(QStringLiteral("port")).toInt();
            const QString category = alarm.value(QStringLiteral("port_category")).toString();
            SwitchEventRecord event;
            event.port = port;
            event.time = time;
            event.source = device->Name;
            event.portInfo = category == QLatin1String("poe") ? QStringLiteral("Port:Eth%1").arg(port)
                                                               : QStringLiteral("Port:Ge1");
            const QJsonValue poe = alarm.value(QStringLiteral("poe_state"));
            if (!poe.isUndefined() && !poe.isNull()) {
                event.content = poe.toString() == QLatin1String("poe close") ? QStringLiteral("Port POE power-off alarm")
                                                                             : QStringLiteral("Port POE power-on alarm");
                m_portStates[device][port] = SwitchPortState{port, QStringLiteral("alarm"), category, first};
            }
            const QJsonValue link = alarm.value(QStringLiteral("link_state"));
            if (!link.isUndefined() && !link.isNull()) {
                event.content = link.toString() == QLatin1String("offline")
                    ? QStringLiteral("Network port disconnection alarm")
                    : QStringLiteral("Network port connection event");
                m_portStates[device][port] = SwitchPortState{port, link.toString(), category, first};
            }
            if (!first)
                added.append(event);
        }
    }
    if (!first && !added.isEmpty()) {
        emit device->sendSwitchStatus(1);
        if (Model_MsgHelper *notices = Model_MsgHelper::instance())
            notices->showMessage(tr("The network topology has changed!"));
    }
    m_events[device].append(added);
}

void ktEventHandlingModel::removeDeviceEvents(DeviceIteminfo *device)
{
    if (!m_events.contains(device) && !m_portStates.contains(device))
        return;
    beginResetModel();
    m_events.remove(device);
    m_portStates.remove(device);
    endResetModel();
}
