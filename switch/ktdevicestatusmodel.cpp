/*
 * Serves a fixed list of section titles, set once in the constructor, as a flat read-only list.
 */
#include "switch/ktdevicestatusmodel.h"

ktDeviceStatusModel::ktDeviceStatusModel(QObject *parent)
    : QAbstractListModel(parent)
    , m_Sections{QStringLiteral("Device Status"), QStringLiteral("Port Status"), QStringLiteral("Port Statistics"),
                 QStringLiteral("POE Port Status")}
{
}

ktDeviceStatusModel::~ktDeviceStatusModel() = default;

int ktDeviceStatusModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_Sections.size();
}

QVariant ktDeviceStatusModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_Sections.size())
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    // Qt::DisplayRole falls through to the empty result, so a view needs a delegate that reads
    // this role to show the titles.
    if (role == Qt::UserRole + 1)
        return m_Sections.at(index.row());
    return QVariant();
}
