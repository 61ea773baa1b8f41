#include "devices/ktequipmentmodel.h"

#include "comm/deviceiteminfo.h"
#include "comm/ktdevwrap.h"
#include "devices/ktequipmenttable.h"

#include <QThread>

KTEquipmentModel::KTEquipmentModel(QObject *parent)
    : QAbstractTableModel(parent)
{
    // The request thread reports each finished request; it arrives here queued.
    if (ktDevWrap *wrap = ktDevWrap::instance())
        connect(wrap, &ktDevWrap::CompleteQueryDevInfo, this, &KTEquipmentModel::CompleteQueryDevInfo);
}

KTEquipmentModel::~KTEquipmentModel()
{
    qDeleteAll(m_devices);
}

int KTEquipmentModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_devices.size();
}

int KTEquipmentModel::columnCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent)
    return 0;
}

QVariant KTEquipmentModel::data(const QModelIndex &index, int role) const
{
    Q_UNUSED(index)
    Q_UNUSED(role)
    return QVariant();
}

void KTEquipmentModel::loadDevices(QObject *receiver)
{
    KTEquipmentTable table;
    table.loadDevices(m_listParam, receiver);
}

void KTEquipmentModel::adoptLoadedDevices()
{
    beginResetModel();
    for (DeviceIteminfo *device : qAsConst(m_listParam)) {
        // Sessions read by the database task must live on this thread.
        if (device->thread() != thread()) {
            qWarning("KTEquipmentModel: device %llu was not handed to the GUI thread",
                     device->ID);
            continue;
        }
        if (DeviceIteminfo *old = m_devices.value(device->ID))
            delete old;
        m_devices.insert(device->ID, device);
    }
    m_listParam.clear();
    endResetModel();
}

void KTEquipmentModel::startLogins()
{
}

void KTEquipmentModel::logoutAll()
{
    for (DeviceIteminfo *device : qAsConst(m_devices)) {
        if (!device->m_conn)
            device->logout(false);
    }
}

void KTEquipmentModel::resetP2pConnections()
{
    for (DeviceIteminfo *device : qAsConst(m_devices)) {
        if (device->isP2pIdLogin())
            device->resetConnection();
    }
}

DeviceIteminfo *KTEquipmentModel::findDeviceById(qulonglong id) const
{
    return m_devices.value(id);
}
