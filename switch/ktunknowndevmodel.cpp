/*
 * Holds a list of devices and turns each into one table row of six centred texts. setDevices takes
 * over a whole new list inside a model reset, after which the view asks again for the counts and
 * cells. The header list gives the column count, so it and the cases in data must stay in the same
 * order.
 */
#include "switch/ktunknowndevmodel.h"

ktUnknownDevModel::ktUnknownDevModel(QObject *parent)
    : QAbstractTableModel(parent)
    , m_Headers{QStringLiteral("index"),      QStringLiteral("device name"), QStringLiteral("equipment type"),
                QStringLiteral("ip address"), QStringLiteral("mac address"), QStringLiteral("version")}
{
}

void ktUnknownDevModel::setDevices(QList<SwitchPeerDevInfo> devices)
{
    beginResetModel();
    m_Devices = std::move(devices);
    endResetModel();
}

int ktUnknownDevModel::rowCount(const QModelIndex &) const
{
    return m_Devices.size();
}

int ktUnknownDevModel::columnCount(const QModelIndex &) const
{
    return m_Headers.size();
}

QVariant ktUnknownDevModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    // The row is checked before the list is read, as at() must not be given a row past the end.
    if (role != Qt::DisplayRole || index.row() >= m_Devices.size())
        return QVariant();
    const SwitchPeerDevInfo &device = m_Devices.at(index.row());
    switch (index.column()) {
    case 0:
        return index.row() + 1;
    case 1:
        return device.name;
    case 2:
        // Kinds without a caption of their own, such as TopologyOther (7) for a device that
        // reports no type, read "Unknown".
        switch (device.kind) {
        case TopologySwitch:
            return QStringLiteral("Switch");
        case TopologyNvr:
            return QStringLiteral("NVR");
        case TopologyDvr:
            return QStringLiteral("DVR");
        case TopologyIpc:
            return QStringLiteral("IPC");
        default:
            return QStringLiteral("Unknown");
        }
    case 3:
        return device.ip;
    case 4:
        return device.mac;
    case 5:
        return device.version;
    default:
        return QVariant();
    }
}

QVariant ktUnknownDevModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // A section outside the header list gets no text instead of reading past its end.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_Headers.size())
        return m_Headers.at(section);
    return QVariant();
}
