#include "switch/ktpoeorlongdistanceconfigmodel.h"

#include "core/languagetable.h"
#include "switch/switchlogging.h"

#include <QJsonArray>

namespace {
constexpr int PortSwitchTextOn = 1670;
constexpr int PortSwitchTextOff = 1671;
} // namespace

ktPOEorLongDistanceConfigModel::ktPOEorLongDistanceConfigModel(QObject *parent, int type)
    : QAbstractTableModel(parent)
{
    if (type == PoeType)
        m_Headers = QStringList{QStringLiteral("Port Name"), QStringLiteral("POE Switch")};
    else if (type == LongDistanceType)
        m_Headers = QStringList{QStringLiteral("Port Name"), QStringLiteral("Long Distance Switch")};
}

ktPOEorLongDistanceConfigModel::~ktPOEorLongDistanceConfigModel() = default;

void ktPOEorLongDistanceConfigModel::setPortList(const QList<PortSwitchEntry> &ports)
{
    beginResetModel();
    if (&ports != &m_Ports)
        m_Ports = ports;
    endResetModel();
}

int ktPOEorLongDistanceConfigModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_Ports.size();
}

int ktPOEorLongDistanceConfigModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_Headers.size();
}

QVariant ktPOEorLongDistanceConfigModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_Headers.size())
        return QVariant();
    return m_Headers.at(section);
}

QVariant ktPOEorLongDistanceConfigModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_Ports.size())
        return QVariant();
    const PortSwitchEntry &port = m_Ports.at(index.row());
    const int column = index.column();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (column == 0)
        return role == Qt::DisplayRole ? QVariant(port.name) : QVariant();
    if (column != 1)
        return QVariant();
    if (role == ValueRole)
        return port.enabled ? 1 : 0;
    if (role == ChoicesRole)
        return QStringList{LanguageTable::text(PortSwitchTextOff), LanguageTable::text(PortSwitchTextOn)};
    return QVariant();
}

bool ktPOEorLongDistanceConfigModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid())
        return false;
    if (role != ValueRole || index.row() < 0 || index.row() >= m_Ports.size())
        return true;
    qCDebug(lcSwitch) << "port switch set: row" << index.row() << "column" << index.column() << "value" << value;
    if (index.column() == 1)
        m_Ports[index.row()].enabled = value.toBool();
    return true;
}

QList<PortSwitchEntry> ktPOEorLongDistanceConfigModel::portsFromReply(const QJsonObject &reply, const QString &key)
{
    QList<PortSwitchEntry> ports;
    const QJsonArray array = reply.value(QStringLiteral("data")).toObject().value(QStringLiteral("port")).toArray();
    for (const QJsonValue &element : array) {
        const QJsonObject item = element.toObject();
        // The uplink port's PoE and long-distance mode are not the operator's to change.
        if (item.value(QStringLiteral("port_category")).toString() == QLatin1String("uplink"))
            continue;
        PortSwitchEntry port;
        port.name = item.value(QStringLiteral("port_name")).toString();
        port.enabled = item.value(key).toBool();
        port.index = item.value(QStringLiteral("index")).toInt();
        ports << port;
    }
    return ports;
}

QJsonObject ktPOEorLongDistanceConfigModel::portConfigBody(const QList<PortSwitchEntry> &ports, const QString &key)
{
    QJsonArray array;
    for (const PortSwitchEntry &port : ports)
        array.append(QJsonObject{{QStringLiteral("index"), port.index}, {key, port.enabled}});
    return QJsonObject{{QStringLiteral("data"), QJsonObject{{QStringLiteral("port"), array}}}};
}
