/*
 * Holds the ports of a switch as table rows and translates between the switch's JSON and combo box
 * choices. portsFromReply builds the rows, setPortList shows them, setData changes them by choice
 * index, and portConfigBody writes them out again. The uplink port runs through it all as a
 * special case: it has other rate choices, a single on/off choice, and rate codes that are shifted
 * on the way in and out. A choice list and the value read or written for that column must
 * therefore agree on positions.
 */
#include "switch/ktpropertyconfigmodel.h"

#include "core/languagetable.h"
#include "switch/switchlogging.h"

#include <QJsonArray>

namespace {
const QString PortAttributeUplink = QStringLiteral("uplink");
constexpr int PortAttributeTextOn = 1670;
constexpr int PortAttributeTextOff = 1671;
constexpr int PortAttributeFullBandwidth = 1000;

enum PortAttributeColumn { AttriNameColumn, AttriRateColumn, AttriDuplexColumn, AttriFlowColumn, AttriSwitchColumn };

// The order is part of the contract: index 0 is off and 1 is on, so data and setData can convert
// straight between index and bool.
QStringList offOn()
{
    return {LanguageTable::text(PortAttributeTextOff), LanguageTable::text(PortAttributeTextOn)};
}
} // namespace

bool PortAttribute::isUplink() const
{
    return category == PortAttributeUplink;
}

ktPropertyConfigModel::ktPropertyConfigModel(QObject *parent)
    : QAbstractTableModel(parent)
    , m_Headers{QStringLiteral("Port Name"), QStringLiteral("Rate"), QStringLiteral("Duplex"),
                QStringLiteral("Flow Control"), QStringLiteral("Switch")}
{
}

ktPropertyConfigModel::~ktPropertyConfigModel() = default;

void ktPropertyConfigModel::setPortList(const QList<PortAttribute> &ports)
{
    beginResetModel();
    // Given its own list, the model skips the copy but still resets, so views read every row
    // again.
    if (&ports != &m_Ports)
        m_Ports = ports;
    endResetModel();
}

int ktPropertyConfigModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : m_Ports.size();
}

int ktPropertyConfigModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_Headers.size();
}

QVariant ktPropertyConfigModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_Headers.size())
        return QVariant();
    return m_Headers.at(section);
}

// The position of a text in the list is the value stored for the port. For an ordinary port, rate
// 2 is 100M; for an uplink with bandwidth 1000 it is 1000M, and for an uplink with another
// bandwidth index 2 does not exist.
QStringList ktPropertyConfigModel::choices(const PortAttribute &port, int column) const
{
    switch (column) {
    case AttriRateColumn:
        if (!port.isUplink())
            return {QStringLiteral("Self-negotiation"), QStringLiteral("10M"), QStringLiteral("100M")};
        if (port.bandwidth == PortAttributeFullBandwidth)
            return {QStringLiteral("Self-negotiation"), QStringLiteral("100M"), QStringLiteral("1000M")};
        return {QStringLiteral("Self-negotiation"), QStringLiteral("100M")};
    case AttriDuplexColumn:
        return {QStringLiteral("Self-negotiation")};
    case AttriFlowColumn:
        return offOn();
    case AttriSwitchColumn:
        // The uplink port cannot be switched off: its one choice stands for on.
        return port.isUplink() ? QStringList{LanguageTable::text(PortAttributeTextOn)} : offOn();
    default:
        return {};
    }
}

QVariant ktPropertyConfigModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (index.row() < 0 || index.row() >= m_Ports.size())
        return QVariant();
    const PortAttribute &port = m_Ports.at(index.row());
    const int column = index.column();
    // Only the name is given as display text. The other columns hand out their state through
    // ChoicesRole and ValueRole, which the editors read.
    if (role == Qt::DisplayRole)
        return column == AttriNameColumn ? QVariant(port.name) : QVariant();
    if (column == AttriNameColumn || column >= m_Headers.size())
        return QVariant();
    if (role == ChoicesRole)
        return choices(port, column);
    if (role != ValueRole)
        return QVariant();
    switch (column) {
    case AttriRateColumn:
        return port.rate;
    case AttriDuplexColumn:
        // One choice only, whatever the switch reported.
        return 0;
    case AttriFlowColumn:
        return port.flowControl ? 1 : 0;
    case AttriSwitchColumn:
        // For the uplink, index 0 means on, the reverse of the other ports, because its list holds
        // only the "on" text. Returning 1 would point past that list.
        return port.isUplink() ? 0 : (port.portSwitch ? 1 : 0);
    default:
        return QVariant();
    }
}

bool ktPropertyConfigModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid())
        return false;
    if (role != ValueRole || index.row() < 0 || index.row() >= m_Ports.size())
        return true;
    PortAttribute &port = m_Ports[index.row()];
    qCDebug(lcSwitch) << "port attribute set: row" << index.row() << "column" << index.column() << "value" << value;
    switch (index.column()) {
    case AttriRateColumn:
        port.rate = value.toInt();
        break;
    case AttriDuplexColumn:
        port.duplex = value.toInt();
        break;
    case AttriFlowColumn:
        port.flowControl = value.toBool();
        break;
    case AttriSwitchColumn:
        // The uplink port's single choice (index 0) means switched on.
        port.portSwitch = port.isUplink() ? true : value.toBool();
        break;
    default:
        break;
    }
    return true;
}

// Ordinary ports use the code as the index. For the uplink, code 2 (100M) becomes index 1 and code
// 3 (1000M) index 2, while 0 stays 0. Code 1, the 10M it does not offer, also lands on 0,
// self-negotiation.
int ktPropertyConfigModel::rateIndexFromCode(int code, bool uplink)
{
    return uplink && code >= 1 ? code - 1 : code;
}

// Undoes the shift when saving: uplink index 2 goes out as code 3, and index 0 stays 0.
int ktPropertyConfigModel::rateCodeFromIndex(int index, bool uplink)
{
    return uplink && index >= 1 ? index + 1 : index;
}

QList<PortAttribute> ktPropertyConfigModel::portsFromReply(const QJsonObject &reply)
{
    QList<PortAttribute> ports;
    // A missing or wrongly typed level reads as an empty object or array, so such a reply gives an
    // empty list.
    const QJsonArray array = reply.value(QStringLiteral("data")).toObject().value(QStringLiteral("port")).toArray();
    for (const QJsonValue &element : array) {
        const QJsonObject item = element.toObject();
        PortAttribute port;
        // Read before the rate, because isUplink depends on the category and decides how the rate
        // code is shifted.
        port.category = item.value(QStringLiteral("port_category")).toString();
        port.index = item.value(QStringLiteral("index")).toInt();
        port.name = item.value(QStringLiteral("port_name")).toString();
        port.rate = rateIndexFromCode(item.value(QStringLiteral("port_rate")).toInt(), port.isUplink());
        port.duplex = item.value(QStringLiteral("port_duplex")).toInt();
        port.flowControl = item.value(QStringLiteral("flow_ctrl")).toBool();
        port.portSwitch = item.value(QStringLiteral("port_switch")).toBool();
        port.bandwidth = item.value(QStringLiteral("bandwidth")).toInt();
        ports << port;
    }
    return ports;
}

QJsonObject ktPropertyConfigModel::portConfigBody(const QList<PortAttribute> &ports)
{
    QJsonArray array;
    for (const PortAttribute &port : ports) {
        // Name, category and bandwidth are not sent. The duplex value goes out as stored, even
        // though the table displays choice 0 for it.
        array.append(QJsonObject{
            {QStringLiteral("index"), port.index},
            {QStringLiteral("port_rate"), rateCodeFromIndex(port.rate, port.isUplink())},
            {QStringLiteral("port_duplex"), port.duplex},
            {QStringLiteral("flow_ctrl"), port.flowControl},
            {QStringLiteral("port_switch"), port.portSwitch},
        });
    }
    return QJsonObject{{QStringLiteral("data"), QJsonObject{{QStringLiteral("port"), array}}}};
}
