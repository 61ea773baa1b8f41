#include "comm/deviceiteminfo.h"

#include "comm/devicesessionlistener.h"
#include "comm/ktdevparamwrap.h"
#include "storage/ktdatabase.h"
#include "storage/localconfig.h"
#include "storage/passwordcipher.h"
#include "storage/qdatabaseevent.h"

#include <QDebug>
#include <QJsonDocument>
#include <QMetaType>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QVariant>

namespace {

// Binds a credential in its scrambled form: NULL when empty. False when it is
// too long to be scrambled, so that it is refused rather than stored as NULL.
bool bindDeviceCredential(QSqlQuery &query, const QString &placeholder, const QString &plain)
{
    if (plain.isEmpty()) {
        query.bindValue(placeholder, QVariant(QVariant::String));
        return true;
    }
    const QString scrambled = encryptPasswordText(plain);
    if (scrambled.isNull())
        return false;
    query.bindValue(placeholder, scrambled);
    return true;
}

} // namespace

DeviceIteminfo::DeviceIteminfo(bool connectNow, QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<QJsonObject>("QJsonObject");
    if (connectNow)
        CreateConnection();
}

DeviceIteminfo::~DeviceIteminfo() = default;

void DeviceIteminfo::CreateConnection()
{
    if (m_WaitTimer != nullptr)
        return;
    m_WaitTimer = new QTimer(this);
    connect(m_WaitTimer, &QTimer::timeout, this, &DeviceIteminfo::stopWaitForDialg);
    m_ParamWrap = new KTDevParamWrap(this);
    connect(m_ParamWrap, &KTDevParamWrap::updateUpgradeStatus, this, &DeviceIteminfo::updateProcessBar);
    connect(m_ParamWrap, &KTDevParamWrap::updateFloodLight, this,
            &DeviceIteminfo::updateFloodLightBtnStatus);
    if (deviceLoginMode == 0)
        connect(this, &DeviceIteminfo::FtpUpgradeData, this, &DeviceIteminfo::recvFtpUpgradeInfo);
    if (DeviceSessionListener *listener = DeviceSessionListener::listener())
        listener->sessionConnected(this);
}

bool DeviceIteminfo::insertRow(ktDataBase *db)
{
    if (db == nullptr)
        return true;
    const bool withP2p = !P2PID.isEmpty();
    QSqlQuery query(db->db);
    if (withP2p) {
        query.prepare(QStringLiteral(
            "INSERT INTO TDevice(Name, Address, IDType, Port, User, Password, ChannelNum, IsVirtualDevice, "
            "FactoryType, encode, AgreementType, EquipmentType, LoginType, P2PID, GroupID, "
            "SupportFaceOP,AnalogNum, WebPort, MediaPort,EnableHttpCheck) values(:Name, :Address, :IDType, "
            ":Port, :User, :Password, :ChannelNum, :IsVirtualDevice, :FactoryType,:encode, :AgreementType, "
            ":EquipmentType, :LoginType, :P2PID,:GroupID, :SupportFaceOP, :AnalogNum, :WebPort, :MediaPort, "
            ":EnableHttpCheck)"));
    } else {
        query.prepare(QStringLiteral(
            "INSERT INTO TDevice(Name, Address, IDType, Port, User, Password, ChannelNum, IsVirtualDevice, "
            "FactoryType, encode, AgreementType, EquipmentType, LoginType, GroupID, SupportFaceOP,AnalogNum,"
            "WebPort,MediaPort,EnableHttpCheck) values(:Name, :Address, :IDType, :Port, :User, :Password, "
            ":ChannelNum, :IsVirtualDevice, :FactoryType,:encode, :AgreementType, :EquipmentType, "
            ":LoginType, :GroupID, :SupportFaceOP, :AnalogNum, :WebPort, :MediaPort, :EnableHttpCheck)"));
    }
    query.bindValue(QStringLiteral(":Name"), Name);
    query.bindValue(QStringLiteral(":Address"), Address);
    query.bindValue(QStringLiteral(":IDType"), IDType);
    query.bindValue(QStringLiteral(":Port"), static_cast<int>(Port));
    if (!bindDeviceCredential(query, QStringLiteral(":User"), User)
        || !bindDeviceCredential(query, QStringLiteral(":Password"), Password)) {
        qWarning() << "sql errno:" << "device user name or password longer than"
                   << PasswordCipher::MaxPlainBytes << "bytes, device not stored:" << Name;
        return false;
    }
    query.bindValue(QStringLiteral(":ChannelNum"), static_cast<uint>(ChannelNum));
    query.bindValue(QStringLiteral(":IsVirtualDevice"), IsVirtualDevice);
    query.bindValue(QStringLiteral(":FactoryType"), FactoryType);
    query.bindValue(QStringLiteral(":encode"), encode);
    query.bindValue(QStringLiteral(":AgreementType"), AgreementType);
    query.bindValue(QStringLiteral(":EquipmentType"), EquipmentType);
    query.bindValue(QStringLiteral(":LoginType"), LoginType);
    if (withP2p)
        query.bindValue(QStringLiteral(":P2PID"), P2PID);
    query.bindValue(QStringLiteral(":GroupID"), static_cast<qulonglong>(GroupID));
    query.bindValue(QStringLiteral(":SupportFaceOP"), SupportFaceOP);
    query.bindValue(QStringLiteral(":AnalogNum"), static_cast<uint>(AnalogNum));
    query.bindValue(QStringLiteral(":WebPort"), static_cast<int>(WebPort));
    query.bindValue(QStringLiteral(":MediaPort"), static_cast<int>(MediaPort));
    query.bindValue(QStringLiteral(":EnableHttpCheck"), EnableHttpCheck);
    if (!db->exec(query))
        return false;
    ID = query.lastInsertId().toULongLong();
    return true;
}

void DeviceIteminfo::logout(bool full)
{
    m_bOnline = false;
    m_ConnState = 1;
    if (full)
        m_LoginStatus = 0;
    emit DevLogout(ID, -1);
    if (!IsVirtualDevice)
        emit sendSwitchStatus(2);
}

void DeviceIteminfo::resetConnection()
{
    // Resetting needs the device object, which only exists while logged in.
    if (m_conn == nullptr)
        return;
}

bool DeviceIteminfo::isOnline() const
{
    return m_LoginStatus == 1 || m_LoginStatus == 13 || m_LoginStatus == 14 || m_LoginStatus == 18;
}

QString DeviceIteminfo::deviceKindText() const
{
    switch (m_DevKind) {
    case 0:
    case 1:
    case 2:
    case 6:
        return QStringLiteral("DVR");
    case 3:
        return QStringLiteral("NVR");
    case 4:
        return QStringLiteral("IPC");
    case 7:
        return QStringLiteral("SWITCH");
    default:
        return QStringLiteral("Unknown");
    }
}

QString DeviceIteminfo::defaultChannelName(int index) const
{
    const int n = index + 1;
    if (m_DevKind == 0 || m_DevKind == 3)
        return QStringLiteral("CH%1").arg(n);
    if (AnalogNum == 0)
        return ChannelNum == 1 ? QStringLiteral("CH%1").arg(n) : QStringLiteral("IP_CH%1").arg(n);
    if (index < AnalogNum)
        return QStringLiteral("CH%1").arg(n);
    return QStringLiteral("IP_CH%1").arg(index - AnalogNum + 1);
}

QString DeviceIteminfo::normalizeIpv4() const
{
    static const QRegularExpression ipv4(QStringLiteral(
        "^\\b(?:(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.){3}(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\b$"));
    if (!ipv4.match(Address).hasMatch())
        return Address;
    QStringList octets = Address.split(QLatin1Char('.'));
    for (QString &octet : octets)
        octet = QString::number(octet.toInt());
    return octets.join(QLatin1Char('.'));
}

void DeviceIteminfo::startOnlineUpgrade(int)
{
    m_Upgrade.m_bAutoQuery = false;
    m_Upgrade.requestOnlineUpgrade(m_conn, &m_UpgradeContext);
}

void DeviceIteminfo::ResetLoginDev()
{
    if (m_conn == nullptr)
        return;
    qDebug() << "re-register P2P dev";
    logout(false);
}

void DeviceIteminfo::recvFtpUpgradeInfo(QJsonObject info)
{
    if (ktUpgrade::ftpUpgradeReason(info) > 0)
        m_Upgrade.m_StoredOffer = info;
}

void DeviceIteminfo::stopWaitForDialg()
{
    if (m_WaitTimer != nullptr)
        m_WaitTimer->stop();
}

void DeviceIteminfo::customEvent(QEvent *event)
{
    if (static_cast<int>(event->type()) != QDataBaseEvent::GroupChannelTable)
        return;
    auto *done = static_cast<QDataBaseEvent *>(event);
    if (done->kind() != 4)
        return;
    if (DeviceSessionListener *listener = DeviceSessionListener::listener())
        listener->channelsStored(this, m_AlarmDbChnList);
}
