#include "devices/ktequipmentmodel.h"

#include "comm/deviceiteminfo.h"
#include "comm/ktdevwrap.h"
#include "devices/ktequipmenttable.h"

#include <QDebug>
#include <QThread>
#include <QTimer>

KTEquipmentModel::KTEquipmentModel(QObject *parent)
    : QAbstractTableModel(parent)
{
    m_loginTimer = new QTimer(this);
    m_loginTimer->setInterval(500);
    connect(m_loginTimer, &QTimer::timeout, this, &KTEquipmentModel::loginDevice);
    m_onvifTimer = new QTimer(this);
    m_onvifTimer->setInterval(30000);
    m_onvifTimer->setSingleShot(true);
    connect(m_onvifTimer, &QTimer::timeout, this, &KTEquipmentModel::OnlineOnvifDev);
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
    return parent.isValid() ? 0 : m_rows.size();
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
    if (m_devices.size() > 30) {
        startLoginQueue();
        return;
    }
    for (DeviceIteminfo *device : qAsConst(m_devices)) {
        if (device->m_conn == nullptr)
            device->login(0, 1, QString());
    }
}

void KTEquipmentModel::startLoginQueue()
{
    m_loginTimer->start();
}

bool KTEquipmentModel::isLoginQueueRunning() const
{
    return m_loginTimer->isActive();
}

void KTEquipmentModel::loginDevice()
{
    const QList<DeviceIteminfo *> queue = m_devices.values();
    qDebug() << "KTEquipmentModel::loginDevice" << queue.size();
    // Five places a tick; a device already logged in uses up its place.
    for (int place = 0; place < 5; ++place) {
        if (m_DevCount >= queue.size()) {
            m_loginTimer->stop();
            m_DevCount = 0;
            return;
        }
        DeviceIteminfo *device = queue.at(m_DevCount);
        qDebug() << "KTEquipmentModel::loginDevice" << device->Address << "m_DevCount:" << m_DevCount;
        if (device->m_conn == nullptr)
            device->login(0, 1, QString());
        ++m_DevCount;
    }
}

void KTEquipmentModel::logoutAll()
{
    for (DeviceIteminfo *device : qAsConst(m_devices)) {
        if (device->m_conn != nullptr)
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

void KTEquipmentModel::refreshRows(int from)
{
    beginResetModel();
    m_rows = m_devices.values().mid(qMax(0, from));
    endResetModel();
}

void KTEquipmentModel::armOnvifCheck()
{
    if (m_onvifArmed || m_onvifTimer->isActive())
        return;
    m_onvifArmed = true;
    m_onvifTimer->start();
}

void KTEquipmentModel::OnlineOnvifDev()
{
    // Each cycle searches the LAN for the configured ONVIF devices and logs in
    // those that answer; the search belongs to the LAN discovery.
}

void KTEquipmentModel::UpdateNumAndDevTypeRes(DeviceIteminfo *resdev, bool update)
{
    refreshRows(0);
    if (update && resdev != nullptr)
        KTEquipmentTable().updateDeviceAsync(resdev);
}

DeviceIteminfo *KTEquipmentModel::findDeviceById(qulonglong id) const
{
    return m_devices.value(id);
}
