#include "devices/ktequipmentmodel.h"

#include "comm/devicebrandconfig.h"
#include "comm/deviceiteminfo.h"
#include "comm/devopcode.h"
#include "comm/devregistry.h"
#include "comm/devrequests.h"
#include "comm/ktdevwrap.h"
#include "comm/qdevdataevent.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "devices/dev_info_s.h"
#include "devices/ktequipmenttable.h"
#include "devices/widget_device_online.h"
#include "sdk/wrapper_json.h"
#include "storage/localconfig.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTcpSocket>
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
    destroyDevSearch(&m_onvifSearch);
    clearFoundDevices();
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
    clearFoundDevices();
    m_onvifTimer->start();
}

void KTEquipmentModel::setOnvifCheckInterval(int ms)
{
    m_onvifTimer->setInterval(ms);
}

void KTEquipmentModel::OnlineOnvifDev()
{
    if (m_onvifProbesPending) {
        evaluateOnvifProbes();
        return;
    }
    clearFoundDevices();
    startOnvifSearch();
}

void KTEquipmentModel::evaluateOnvifProbes()
{
    beginResetModel();
    for (auto it = m_onvifProbes.constBegin(); it != m_onvifProbes.constEnd(); ++it) {
        if (it.value()->state() != QAbstractSocket::ConnectedState)
            relogin(it.key());
    }
    endResetModel();
    m_onvifProbesPending = false;
    m_onvifTimer->start();
}

void KTEquipmentModel::relogin(DeviceIteminfo *device)
{
    qDebug() << "KTEquipmentModel::OnlineOnvifDev" << "no answer, logging in again:" << device->Address;
    device->logout(false);
    device->m_bOnline = false;
    device->m_LoginStatus = 2;
    device->login(1, true, QString());
}

void KTEquipmentModel::startOnvifSearch()
{
    // The LAN search page runs its own search: this one waits a round.
    if (QObject *window = Model_ServiceLocator::getMainWindow()) {
        for (const Widget_Device_Online *page : window->findChildren<Widget_Device_Online *>()) {
            if (!page->isSearchIdle()) {
                m_onvifTimer->start();
                return;
            }
        }
    }
    m_onvifSearchDone = false;
    destroyDevSearch(&m_onvifSearch);
    if (m_oemTypes.isEmpty()) {
        m_oemTypes = DeviceIteminfo::oemTypeTable();
        const LocalConfig *config = LocalConfig::instance();
        if (config->isBrand(QStringLiteral("BRAND_127")))
            m_oemTypeIndex = 6;
        else if (config->isBrand(QStringLiteral("BRAND_242")))
            m_oemTypeIndex = 8;
        else if (config->isBrand(DeviceBrandConfig::oemEntry7Brand()))
            m_oemTypeIndex = 7;
    }
    QJsonObject request{{QStringLiteral("oem type"), QStringLiteral("default")}};
    if (m_oemTypeIndex >= 0 && m_oemTypeIndex < m_oemTypes.size())
        request.insert(QStringLiteral("oem type"), m_oemTypes.at(m_oemTypeIndex));
    const QByteArray text = QJsonDocument(request).toJson(QJsonDocument::Compact);
    DevSearchRequest search;
    search.vendorType = 3;
    search.receiver = this;
    search.user = this;
    search.requestJson = text.constData();
    m_onvifSearch = createDevSearch(&search);
}

void KTEquipmentModel::customEvent(QEvent *event)
{
    if (static_cast<int>(event->type()) != DevOpCode::SearchResult)
        return;
    auto *result = static_cast<QDevDataEvent *>(event);
    const QByteArray text(result->data() != nullptr ? result->data() : "");
    const QJsonObject found = QJsonDocument::fromJson(text).object();
    // An empty object (or a text that is none) ends the search.
    if (found.isEmpty()) {
        m_onvifSearchDone = true;
        emit sendTimeout();
        compareFoundOnvifDevices();
        return;
    }
    auto *record = new DEV_INFO_S;
    record->media_port = static_cast<quint16>(found.value(QStringLiteral("media port")).toInt());
    record->web_port = static_cast<quint16>(found.value(QStringLiteral("web port")).toInt());
    record->channel_num = found.value(QStringLiteral("channel number")).toInt();
    record->analog_channel_num = found.value(QStringLiteral("analogy channel number")).toVariant().toInt();
    record->ip = found.value(QStringLiteral("ip")).toString();
    record->p2p_id = found.value(QStringLiteral("p2p id")).toString();
    record->dns1 = found.value(QStringLiteral("dns1")).toString();
    record->dns2 = found.value(QStringLiteral("dns2")).toString();
    record->mac = found.value(QStringLiteral("mac addr")).toString();
    record->name = found.value(QStringLiteral("device name")).toString();
    record->version = found.value(QStringLiteral("device version")).toString();
    record->gateway = found.value(QStringLiteral("gateway")).toString();
    record->netmask = found.value(QStringLiteral("netmask")).toString();
    record->network_mode = found.value(QStringLiteral("network mode")).toString();
    record->dev_type_ull = found.value(QStringLiteral("device type ull")).toVariant().toULongLong();
    record->protocol = 3;
    // The 64-bit device type keeps every digit only through jsoncpp.
    Json::Value exact;
    if (wrapperjson::parse(text.toStdString(), &exact)) {
        const Json::Value &type = wrapperjson::member(exact, "device type ull");
        if (type.isUInt64())
            record->dev_type_ull = type.asUInt64();
    }
    if (isNewFoundDevice(record))
        m_foundDevices.append(record);
    else
        delete record;
}

bool KTEquipmentModel::isNewFoundDevice(DEV_INFO_S *record)
{
    static const QRegularExpression idPattern(QStringLiteral("^[A-Za-z0-9]+$"));
    static int nameCounter = 1;
    if (!idPattern.match(record->p2p_id).hasMatch() || record->p2p_id.size() < 8)
        record->p2p_id.clear();
    if (record->name.isEmpty())
        record->name = LanguageTable::text(606).arg(nameCounter++);
    for (const DEV_INFO_S *entry : qAsConst(m_foundDevices)) {
        if (entry->ip == record->ip && (entry->media_port == record->media_port || entry->mac == record->mac))
            return false;
        if (!record->p2p_id.isEmpty() && record->p2p_id == entry->p2p_id)
            return false;
    }
    return true;
}

void KTEquipmentModel::compareFoundOnvifDevices()
{
    qDeleteAll(m_onvifProbes);
    m_onvifProbes.clear();
    for (DeviceIteminfo *device : qAsConst(m_devices)) {
        if (device->FactoryType != 3)
            continue;
        bool found = false;
        for (const DEV_INFO_S *entry : qAsConst(m_foundDevices)) {
            if (entry->ip == device->Address && entry->media_port == device->Port) {
                found = true;
                break;
            }
        }
        if (found) {
            if (!device->m_bOnline)
                device->login(1, true, QString());
            continue;
        }
        // A device whose live or playback streams are open is never probed.
        bool streamsOpen = false;
        device->checkStreamsInUse(-1, &streamsOpen);
        if (!device->m_bOnline || streamsOpen)
            continue;
        auto *probe = new QTcpSocket(this);
        probe->connectToHost(device->Address, device->Port, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
        m_onvifProbes.insert(device, probe);
    }
    m_onvifProbesPending = !m_onvifProbes.isEmpty();
    clearFoundDevices();
    m_onvifTimer->start();
}

void KTEquipmentModel::stopOnvifSearch()
{
    if (!m_onvifArmed || m_onvifSearchDone)
        return;
    destroyDevSearch(&m_onvifSearch);
    m_onvifSearchDone = true;
}

void KTEquipmentModel::resumeOnvifCheck()
{
    if (!m_onvifArmed)
        return;
    if (m_onvifProbesPending) {
        evaluateOnvifProbes();
        return;
    }
    clearFoundDevices();
    startOnvifSearch();
}

void KTEquipmentModel::clearFoundDevices()
{
    qDeleteAll(m_foundDevices);
    m_foundDevices.clear();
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
