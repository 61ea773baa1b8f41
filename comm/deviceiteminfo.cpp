#include "comm/deviceiteminfo.h"

#include "comm/commlogging.h"
#include "comm/devglobal.h"
#include "comm/deviceaddress.h"
#include "comm/devicebrandconfig.h"
#include "comm/devicereplyparsers.h"
#include "comm/devicesessionlistener.h"
#include "comm/devmessagerecords.h"
#include "comm/devopcode.h"
#include "comm/devregistry.h"
#include "comm/devrequests.h"
#include "comm/httpobj.h"
#include "comm/ktdev.h"
#include "comm/ktdevparamwrap.h"
#include "comm/ktdevwrap.h"
#include "comm/loginrequest.h"
#include "comm/loginstatusrules.h"
#include "comm/qalaramevent.h"
#include "comm/qdevdataevent.h"
#include "core/languagetable.h"
#include "core/logmask.h"
#include "core/model_servicelocator.h"
#include "sdk/wrapper_api.h"
#include "storage/brands.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/ktuser.h"
#include "storage/localconfig.h"
#include "storage/passwordcipher.h"
#include "storage/qdatabaseevent.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMetaType>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QUrl>
#include <QVariant>

#include <cstring>
#include <memory>

namespace DeviceSession {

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

struct SessionTimings
{
    int reloginMs = 3000;
    int statusMs = 3000;
    int lockTickMs = 1000;
    int waitMs = 30000;
    int lockoutRetryMs = 60000;
    int perLockSecondMs = 1000;
    std::function<QDateTime()> clock;
};

SessionTimings &timings()
{
    static SessionTimings values;
    return values;
}

int &sortColumnSlot()
{
    static int column = 2;
    return column;
}

DeviceSessionListener *listener()
{
    return DeviceSessionListener::listener();
}

// The sessions alive now. SDK threads that call back with a session as user
// pointer look it up here; a session leaves the set first thing in its
// destructor, under the same lock. Both outlive every session, those that
// static objects own included.
QMutex &liveSessionMutex()
{
    static auto *mutex = new QMutex;
    return *mutex;
}

QSet<const void *> &liveSessions()
{
    static auto *sessions = new QSet<const void *>;
    return *sessions;
}

// A JSON object from length bytes that need not end with a zero byte.
QJsonObject jsonObjectOf(const void *data, int length)
{
    if (data == nullptr || length <= 0)
        return QJsonObject();
    const QByteArray copy(static_cast<const char *>(data), length);
    return QJsonDocument::fromJson(QByteArray(copy.constData())).object();
}

bool present(const QJsonValue &value)
{
    return !value.isUndefined() && !value.isNull();
}

} // namespace DeviceSession

DeviceIteminfo::DeviceIteminfo(bool connectNow, QObject *parent)
    : QObject(parent)
{
    {
        QMutexLocker lock(&DeviceSession::liveSessionMutex());
        DeviceSession::liveSessions().insert(this);
    }
    m_DdnsServer = DeviceBrandConfig::defaultDdnsServer();
    qRegisterMetaType<QJsonObject>("QJsonObject");
    qRegisterMetaType<QDevDataEvent *>("QDevDataEvent");
    qRegisterMetaType<DevTime>("DevTime");
    p2pTypeTable();
    oemTypeTable();
    m_OemType = DeviceBrandConfig::oemTypeForBuild();
    if (connectNow)
        CreateConnection();
    if (m_httpObj == nullptr) {
        m_httpObj = new httpObj(this, this);
        connect(m_httpObj, &httpObj::HttpResp, this, &DeviceIteminfo::recHttpResp);
        connect(m_httpObj, &httpObj::httpRespWithParam, this, &DeviceIteminfo::recHttpRespWithParam);
    }
}

DeviceIteminfo::~DeviceIteminfo()
{
    {
        QMutexLocker lock(&DeviceSession::liveSessionMutex());
        DeviceSession::liveSessions().remove(this);
    }
    // Its callback holds this session as user pointer.
    stopOnvifAbilityClient();
    if (m_WaitDialog != nullptr) {
        WaitingDialog *dialog = m_WaitDialog;
        m_WaitDialog = nullptr;
        if (DeviceSessionListener *services = DeviceSession::listener())
            services->closeWaitingDialog(dialog);
    }
    if (m_LockTimer != nullptr && m_LockTimer->isActive()) {
        m_LockTimer->stop();
        qCDebug(lcComm) << "DeviceIteminfo::stopDevLockTimedown" << 2290 << "----:" << "stop";
    }
    // A request thread that was never made has nothing for this session.
    if (ktDevWrap *wrap = ktDevWrap::existingInstance())
        wrap->unregisterReceiver(this);
    // A device object left behind would keep posting its callbacks to this
    // session: its sessions close and it goes, quietly, before the session does.
    if (m_conn != nullptr) {
        m_Upgrade.releaseContext(m_conn, &m_UpgradeContext);
        if (m_FaceAlarmSession != nullptr)
            m_conn->stopFaceAlarmReport(m_FaceAlarmSession);
        if (m_FaceParamSession != nullptr)
            m_conn->stopFaceParamSession(m_FaceParamSession);
        m_FaceAlarmSession = nullptr;
        m_FaceParamSession = nullptr;
        auto *device = static_cast<ktDev *>(m_conn);
        m_conn = nullptr;
        destroyDevice(&device);
    }
    // Tasks of the device and channel tables read this session or post their
    // completion to it: the last of them has to be done before it goes (once
    // the database's thread has ended at exit, none is left to wait for).
    if (m_BaseTasksPending) {
        DataBaseWrap *base = DataBaseWrap::instance(QStringLiteral("base"));
        if (base->isRunning())
            base->sendSql([](ktDataBase *) {});
    }
}

const QStringList &DeviceIteminfo::p2pTypeTable()
{
    static const QStringList table = DeviceBrandConfig::p2pTypeWords();
    return table;
}

const QStringList &DeviceIteminfo::oemTypeTable()
{
    static const QStringList table = DeviceBrandConfig::oemTypeWords();
    return table;
}

void DeviceIteminfo::setTimerIntervals(int reloginMs, int statusMs, int lockTickMs, int waitMs)
{
    DeviceSession::timings().reloginMs = reloginMs;
    DeviceSession::timings().statusMs = statusMs;
    DeviceSession::timings().lockTickMs = lockTickMs;
    DeviceSession::timings().waitMs = waitMs;
}

void DeviceIteminfo::setLockoutRetryTiming(int withoutLockoutMs, int perLockSecondMs)
{
    DeviceSession::timings().lockoutRetryMs = withoutLockoutMs;
    DeviceSession::timings().perLockSecondMs = perLockSecondMs;
}

void DeviceIteminfo::setClock(const std::function<QDateTime()> &clock)
{
    DeviceSession::timings().clock = clock;
}

QDateTime DeviceIteminfo::now() const
{
    const std::function<QDateTime()> &clock = DeviceSession::timings().clock;
    return clock ? clock() : QDateTime::currentDateTime();
}

void DeviceIteminfo::CreateConnection()
{
    if (m_WaitTimer != nullptr)
        return;
    m_WaitTimer = new QTimer(this);
    m_WaitTimer->setSingleShot(true);
    connect(m_WaitTimer, &QTimer::timeout, this, &DeviceIteminfo::stopWaitForDialg);

    m_ParamWrap = new KTDevParamWrap(this);
    connect(m_ParamWrap, &KTDevParamWrap::updateChState, this, [this](int chNo, int type) {
        if (deviceLoginMode != 0) {
            updateChannelStates(chNo, type, true);
            return;
        }
        if (DeviceSessionListener *services = DeviceSession::listener()) {
            services->updateChStates(this, chNo, true, type);
            if (type == 1)
                services->applySwitchAlarmStates(this, chNo, true);
        }
    });
    connect(m_ParamWrap, &KTDevParamWrap::updateChAlaram, this, &DeviceIteminfo::addChAlaram);
    connect(m_ParamWrap, &KTDevParamWrap::updateHddStatus, this, &DeviceIteminfo::addHddAlarm);
    connect(m_ParamWrap, &KTDevParamWrap::hddAlaramSig, this, &DeviceIteminfo::addHddStatusAlarm);
    connect(m_ParamWrap, &KTDevParamWrap::hddAlarmDevice, this, &DeviceIteminfo::hddAlarmDevice);
    connect(m_ParamWrap, &KTDevParamWrap::updatePreviewAlarmPic, this,
            [this](qulonglong chNo, int type, int state, DevTime) {
                if (DeviceSessionListener *services = DeviceSession::listener())
                    services->updateChannelAlarmStates(this, type, static_cast<int>(chNo), state != 0);
            });
    connect(m_ParamWrap, &KTDevParamWrap::videoLossReq, this, [this](bool lost, int chNo) {
        if (DeviceSessionListener *services = DeviceSession::listener())
            services->updateVideoLoss(this, chNo, lost);
    });
    // The next three run directly in the emission (the wrapper is their context).
    connect(m_ParamWrap, &KTDevParamWrap::updateHddAlarm, m_ParamWrap, [this](int type, int state, DevTime time) {
        if (deviceLoginMode == 0)
            return;
        quint64 packed = 0;
        std::memcpy(&packed, &time, sizeof(packed));
        if (DeviceSessionListener *services = DeviceSession::listener())
            services->postEvent(this, type, state, packed);
    });
    connect(m_ParamWrap, &KTDevParamWrap::updateJsonAlarmData, m_ParamWrap, [this](char *data, int size) {
        if (data == nullptr || size <= 0)
            return;
        if (DeviceSessionListener *services = DeviceSession::listener())
            services->postJsonAlarm(this, QByteArray(data, size));
    });
    connect(m_ParamWrap, &KTDevParamWrap::httpUgradeInfo, m_ParamWrap,
            [this](QJsonObject &offer) { recvUpgradeInfo(offer); });
    connect(m_ParamWrap, &KTDevParamWrap::updateUpgradeStatus, this, &DeviceIteminfo::updateProcessBar);
    connect(m_ParamWrap, &KTDevParamWrap::queryDevStatus, this, &DeviceIteminfo::queryDevStatusReq);
    connect(m_ParamWrap, &KTDevParamWrap::updateFloodLight, this,
            &DeviceIteminfo::updateFloodLightBtnStatus);
    connect(m_ParamWrap, &KTDevParamWrap::updateLoginForbidIP, this, &DeviceIteminfo::updateDevLoginStatus);
    connect(m_ParamWrap, &KTDevParamWrap::GroupParamChanged, this, &DeviceIteminfo::updateGroupParamReq);

    if (deviceLoginMode == 0)
        connect(this, &DeviceIteminfo::FtpUpgradeData, this, &DeviceIteminfo::recvFtpUpgradeInfo);
    // The notices and the device list connect themselves.
    if (DeviceSessionListener *services = DeviceSession::listener())
        services->sessionConnected(this);
    connect(this, &DeviceIteminfo::stopHttpClientOnvifParam, this,
            &DeviceIteminfo::recvStopHttpClientOnvifParam, Qt::QueuedConnection);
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
    if (!DeviceSession::bindDeviceCredential(query, QStringLiteral(":User"), User)
        || !DeviceSession::bindDeviceCredential(query, QStringLiteral(":Password"), Password)) {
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

QByteArray DeviceIteminfo::loginRequest(int flag, const QString &idText)
{
    if (Brands::customer003())
        m_DdnsServer = DeviceBrandConfig::brand003DdnsServer();
    LoginRequestFields fields;
    fields.oemType = m_OemType;
    fields.oemTypes = oemTypeTable();
    fields.user = User;
    fields.password = Password;
    fields.loginType = LoginType;
    fields.address = Address;
    fields.p2pId = P2PID;
    fields.idText = idText;
    fields.mediaPort = Port;
    fields.p2pTypes = p2pTypeTable();
    fields.ddnsServer = m_DdnsServer;
    fields.factoryType = FactoryType;
    fields.forceHttpCheck = flag != 0;
    fields.enableHttpCheck = EnableHttpCheck;
    const LoginRequestText request = buildLoginRequest(fields);
    qCDebug(lcComm) << "ddns id server addr:" << m_DdnsServer << "p2p type:" << request.p2pType
                    << "id:" << request.target;
    return request.json;
}

void DeviceIteminfo::login(int flag, int mode, const QString &idText)
{
    if (m_conn != nullptr) {
        qCDebug(lcComm) << "DeviceIteminfo::login" << "device object exists, no new login:" << ID;
    } else {
        // A login now is the try a lock-out wait was for.
        stopLockoutRetry();
        m_OperatorLogin = false;
        m_LoginMode = static_cast<quint8>(mode);
        const QByteArray request = loginRequest(flag, idText);
        m_conn = createDevice(FactoryType);
        DevLoginRequest loginRecord;
        loginRecord.receiver = this;
        loginRecord.user = this;
        loginRecord.loginJson = request.constData();
        m_conn->login(&loginRecord);
        if (deviceLoginMode == 0) {
            if (DeviceSessionListener *services = DeviceSession::listener())
                services->updateGrpIconStatusForDev(this);
        }
    }
    qCDebug(lcComm) << "DeviceIteminfo::login" << "dev ip" << Address;
}

void DeviceIteminfo::loginByOperator(int flag)
{
    const bool starts = m_conn == nullptr;
    login(flag, 1, QString());
    m_OperatorLogin = starts;
}

void DeviceIteminfo::logout(bool full)
{
    DeviceSessionListener *services = DeviceSession::listener();
    stopLockoutRetry();
    m_bOnline = false;
    m_bRelayMode = 0;
    if (full) {
        m_SupportRecoverPwd = 0;
        m_UseRecoverPwd = 0;
        m_IsHttps = 2;
    }
    relayModeStream(false);
    qCDebug(lcComm) << "DeviceIteminfo::logout" << 387 << "Zelvo out forwarding mode";
    m_Upgrade.releaseContext(m_conn, &m_UpgradeContext);
    stopOnvifAbilityClient();
    if (m_FaceAlarmSession != nullptr) {
        if (m_conn != nullptr)
            m_conn->stopFaceAlarmReport(m_FaceAlarmSession);
        m_FaceAlarmSession = nullptr;
    }
    if (m_FaceParamSession != nullptr) {
        if (m_conn != nullptr)
            m_conn->stopFaceParamSession(m_FaceParamSession);
        m_FaceParamSession = nullptr;
    }
    m_ConnState = 1;
    emit DevLogout(ID, -1);
    if (deviceLoginMode == 0 && services != nullptr)
        services->releaseChannels(this);
    if (IsVirtualDevice)
        return;

    if (services != nullptr)
        services->stopAlarmDownload(this);
    qCDebug(lcComm) << "DeviceIteminfo::logout" << m_conn;
    if (m_conn != nullptr) {
        auto *device = static_cast<ktDev *>(m_conn);
        m_conn = nullptr;
        destroyDevice(&device);
    }
    emit sendSwitchStatus(2);
    qCDebug(lcComm) << "DeviceIteminfo::logout" << "logout dev:" << ID << Address << m_conn;
    if (deviceLoginMode != 0) {
        updateChannelStates(-1, 0, false);
    } else if (services != nullptr) {
        services->updateChStates(this, -1, false, 0);
        services->applySwitchAlarmStates(this, -1, false);
        services->updateGrpIconStatusForDev(this);
        services->devConnectStatusChange(ID);
    }
}

void DeviceIteminfo::relogin()
{
    logout(false);
    login(1, 1, QString());
}

void DeviceIteminfo::startReloginTimer()
{
    if (m_ReloginTimer == nullptr) {
        m_ReloginTimer = new QTimer(this);
        m_ReloginTimer->setSingleShot(true);
        m_ReloginTimer->setInterval(DeviceSession::timings().reloginMs);
        connect(m_ReloginTimer, &QTimer::timeout, this, &DeviceIteminfo::relogin);
    }
    if (!m_ReloginTimer->isActive())
        m_ReloginTimer->start();
}

void DeviceIteminfo::ResetLoginDev()
{
    if (LoginType == 0)
        return;
    qCDebug(lcComm) << "DeviceIteminfo::ResetLoginDev" << 3120 << "re-register P2P dev";
    logout(false);
    login(1, 1, m_RealIporId);
}

void DeviceIteminfo::resetConnection()
{
    if (m_conn != nullptr)
        m_conn->resetConnection();
}

bool DeviceIteminfo::isOnline() const
{
    return LoginStatusRules::isOnline(m_LoginStatus);
}

bool DeviceIteminfo::playbackAbilityFlag() const
{
    return m_ParamWrap != nullptr && m_ParamWrap->m_PlaybackStreamChoice;
}

bool DeviceIteminfo::isSpecialDeviceId() const
{
    return LoginStatusRules::isSpecialDeviceId(m_vpg);
}

int DeviceIteminfo::loginDeviceKind(int factoryType, int kind, int channels, int analog)
{
    return ChannelRules::loginDeviceKind(factoryType, kind, channels, analog);
}

int DeviceIteminfo::loginAnalogCount(int factoryType, int reported, int stored, int channels)
{
    return ChannelRules::loginAnalogCount(factoryType, reported, stored, channels);
}

QString DeviceIteminfo::deviceKindText() const
{
    return ChannelRules::deviceKindText(m_DevKind);
}

QString DeviceIteminfo::defaultChannelName(int index) const
{
    const bool plainNumbers = Brands::customer001();
    return ChannelRules::defaultChannelName(index, plainNumbers, m_DevKind, ChannelNum, AnalogNum);
}

int DeviceIteminfo::channelConnectStatus(int channel) const
{
    if (isIpc())
        return ChannelRules::cameraChannelStatus(m_bOnline);
    return m_ParamWrap != nullptr ? m_ParamWrap->channelConnectStatus(channel) : -1;
}

void DeviceIteminfo::channelRecords(QList<ktChannelData *> &out, int channel) const
{
    DeviceSessionListener *services = DeviceSession::listener();
    for (ktChannelData *record : m_ChnList) {
        if (channel == -1 || (services != nullptr && services->channelNumber(record) == channel))
            out.append(record);
    }
}

ktChannelData *DeviceIteminfo::channelAt(int index) const
{
    if (index < 0 || index >= m_ChnList.size())
        return nullptr;
    return m_ChnList.at(index);
}

DeviceChannelRights DeviceIteminfo::userChannelRights() const
{
    return ChannelRules::rightsOf(m_DevInfo);
}

void DeviceIteminfo::checkStreamsInUse(int reason, bool *inUse)
{
    if (m_conn == nullptr || inUse == nullptr)
        return;
    if (*inUse)
        emit DevLogout(ID, reason);
    hasOpenStreams(m_conn, inUse);
}

bool DeviceIteminfo::checkFtpUpgrade()
{
    if (!m_Upgrade.m_bAutoQuery)
        return false;
    m_Upgrade.m_bAutoQuery = false;
    if (m_Upgrade.m_StoredOffer.isEmpty())
        return false;
    // The mark is clear now, so the offer is shown; it stays stored.
    const QJsonObject offer = m_Upgrade.m_StoredOffer;
    if (m_Upgrade.m_bFtpWay)
        recvFtpUpgradeInfo(offer);
    else
        recvUpgradeInfo(offer);
    return true;
}

QString DeviceIteminfo::loginStatusText() const
{
    const QString text = LanguageTable::text(LoginStatusRules::textId(m_LoginStatus));
    if (LoginStatusRules::textTakesLockFigures(m_LoginStatus))
        return text.arg(m_LoginLimitCount, m_LockRemain);
    return text;
}

QString DeviceIteminfo::normalizeIpv4() const
{
    return DeviceAddress::normalized(Address);
}

void DeviceIteminfo::startOnlineUpgrade(int waitBy)
{
    m_Upgrade.m_bAutoQuery = false;
    // A session whose device was never asked answers the default way.
    if (m_Upgrade.m_Device == nullptr) {
        m_Upgrade.m_Device = this;
        m_Upgrade.m_VendorType = FactoryType;
    }
    m_Upgrade.requestOnlineUpgrade(m_conn, &m_UpgradeContext);
    if (waitBy == 0)
        startWaitForDialg();
}

bool DeviceIteminfo::sendFaceParamData(const char *data, int length)
{
    if (m_conn == nullptr || m_FaceParamSession == nullptr)
        return false;
    return m_conn->sendInstanceData(m_FaceParamSession, data, length) == 0;
}

void DeviceIteminfo::updateChannelStates(int chNo, int type, bool fromChannelStatus)
{
    if (DeviceSessionListener *services = DeviceSession::listener())
        services->updateChannelStates(this, chNo, type, fromChannelStatus);
    if (m_ConnState == 0 && deviceLoginMode != 0) {
        qCDebug(lcComm) << "open all video begin";
        emit openPreviewForDevLogin(chNo);
    }
}

void DeviceIteminfo::updateChannelCount(int count, int analogCount)
{
    // -1 (no connection) or 0 says nothing about the device's channels; taken
    // as a count it would remove every channel.
    if (!ChannelRules::isChannelCount(count))
        return;
    if (DeviceSessionListener *services = DeviceSession::listener()) {
        m_BaseTasksPending = true;
        services->updateChannelCount(this, count, analogCount);
    }
}

void DeviceIteminfo::setSortColumn(int column)
{
    DeviceSession::sortColumnSlot() = column;
}

int DeviceIteminfo::sortColumn()
{
    return DeviceSession::sortColumnSlot();
}

int DeviceIteminfo::compareAddresses(const QString &a, const QString &b)
{
    return DeviceAddress::compare(a, b);
}

namespace DeviceSession {

// Negative, 0 or positive by the sort column's key; the online column is
// handled by the two orderings themselves.
int compareByColumn(const DeviceIteminfo *a, const DeviceIteminfo *b, int column)
{
    switch (column) {
    case 3:
        return DeviceIteminfo::compareAddresses(a->Address, b->Address);
    case 4:
        return QString::compare(a->EquipmentType, b->EquipmentType);
    case 5:
        return QString::compare(a->AgreementType, b->AgreementType);
    default:
        return QString::compare(a->Name, b->Name);
    }
}

} // namespace DeviceSession

bool DeviceIteminfo::lessThan(const DeviceIteminfo *a, const DeviceIteminfo *b)
{
    const int column = sortColumn();
    if (column == 6 && a->m_bOnline != b->m_bOnline)
        return !a->m_bOnline;
    return DeviceSession::compareByColumn(a, b, column) < 0;
}

bool DeviceIteminfo::greaterThan(const DeviceIteminfo *a, const DeviceIteminfo *b)
{
    const int column = sortColumn();
    if (column == 6 && a->m_bOnline != b->m_bOnline)
        return a->m_bOnline;
    return DeviceSession::compareByColumn(a, b, column) > 0;
}

void DeviceIteminfo::customEvent(QEvent *event)
{
    const int type = static_cast<int>(event->type());
    // The rows of the session's new channels are stored: this completion
    // counts even after a logout, or the stored channels would be left out of
    // the tree and without rights and alarm settings.
    if (type == QDataBaseEvent::GroupChannelTable) {
        auto *done = static_cast<QDataBaseEvent *>(event);
        if (done->kind() == 4)
            channelsStored();
        return;
    }
    // Device results of a login that has ended are dropped.
    if (m_conn == nullptr)
        return;
    switch (type) {
    case DevOpCode::LoginStatus: {
        auto *status = static_cast<QDevDataEvent *>(event);
        handleLoginStatus(QString::fromUtf8(status->data() != nullptr ? status->data() : ""));
        break;
    }
    case DevOpCode::AlarmData: {
        auto *alarm = static_cast<QAlaramEvent *>(event);
        handleAlarmRecord(alarm->alarmCode(), alarm->data(), alarm->length());
        break;
    }
    case DevOpCode::ParamGetReply: {
        auto *reply = static_cast<QDevDataEvent *>(event);
        handleParamGetReply(reply->msgId(), reply->data());
        break;
    }
    case DevOpCode::ParamSetReply: {
        auto *reply = static_cast<QDevDataEvent *>(event);
        if (reply->msgId() == 573)
            qCDebug(lcComm) << (reply->result() != 0 ? "set msg failed" : "set msg suceess");
        break;
    }
    case DevOpCode::FaceAlarmReport: {
        auto *report = static_cast<QDevDataEvent *>(event);
        if (LocalConfig::instance()->faceReportSwitch) {
            if (DeviceSessionListener *services = DeviceSession::listener())
                services->handleFaceReport(this, report->data(), report->text());
        }
        break;
    }
    case DevOpCode::FaceParamSession: {
        auto *message = static_cast<QDevDataEvent *>(event);
        handleFaceChannelMessage(event, message->data());
        break;
    }
    case DevOpCode::RemoteTestResult: {
        auto *result = static_cast<QDevDataEvent *>(event);
        stopWaitForDialg();
        if (result->msgId() == 626) {
            const QJsonObject info =
                m_Upgrade.parseUpgradeInfo(QString::fromUtf8(result->data() != nullptr ? result->data() : ""));
            emit FtpUpgradeData(info);
        }
        break;
    }
    case DevOpCode::VendorDeviceMessage:
    case DevOpCode::OwnDeviceMessage: {
        auto *message = static_cast<QDevDataEvent *>(event);
        handleDeviceMessageEvent(type, message->text(), message->data() != nullptr ? message->data() : "");
        break;
    }
    default:
        break;
    }
}

void DeviceIteminfo::handleAlarmRecord(int code, const char *data, int length)
{
    if (code == 0xFFE0) {
        const QJsonObject root = DeviceSession::jsonObjectOf(data, length);
        parseLoginRangeInfo(root);
    }
    if (m_bOnline && m_ParamWrap != nullptr) {
        m_ParamWrap->inputStrcut(code, data, length);
    } else if (code == 113) {
        // The lock note of a refused login comes before the refusal itself:
        // keep its figures for the lock-out text that the refusal brings (the
        // refusal is this login's status, so none is posted here).
        const auto lock = DevMessageRecords::fromBlock<DevMessageRecords::LoginLock>(data, length);
        if (lock.times > 0) {
            m_LoginLimitCount = QString::number(lock.loginLimitCount);
            m_LockRemain = QString::number(lock.times);
            startModifyTimer();
        }
    }
    qCDebug(lcComm) << "DeviceIteminfo::customEvent" << code << "bytes:" << qMax(0, length);
    emit AlarmRptSgl(static_cast<quint16>(code), const_cast<char *>(data), static_cast<uint>(qMax(0, length)));
}

void DeviceIteminfo::parseLoginRangeInfo(const QJsonObject &root)
{
    const QJsonObject info = root.value(QStringLiteral("info")).toObject();
    const QJsonObject range =
        QJsonDocument::fromJson(info.value(QStringLiteral("login_range_info")).toString().toUtf8())
            .object()
            .value(QStringLiteral("data"))
            .toObject();
    m_SupportRecoverPwd = range.value(QStringLiteral("support_recover_password")).toBool() ? 1 : 0;
    m_UseRecoverPwd = range.value(QStringLiteral("use_recover_password")).toBool() ? 1 : 0;
    m_LoginRangeInfo = range;
    m_RealIporId = info.value(QStringLiteral("real_ip_or_id")).toString();
    m_HttpIp = info.value(QStringLiteral("ip")).toString();
    m_HttpPort = info.value(QStringLiteral("port")).toInt();
    m_IsHttps = info.value(QStringLiteral("is_https")).toInt();
}

void DeviceIteminfo::handleParamGetReply(int msgId, const char *text)
{
    const QByteArray reply(text != nullptr ? text : "");
    if (msgId == 573) {
        m_ChnNameDoc = QJsonDocument::fromJson(reply);
        if (m_bReadChnName) {
            qCDebug(lcComm) << "channel names read, bytes:" << reply.size();
            adoptChannelNames();
        } else {
            applyChannelNames(m_RenameChnList);
        }
        return;
    }
    const QJsonObject info = QJsonDocument::fromJson(reply).object();
    if (!info.isEmpty())
        handleDeviceInfoReply(info);
}

QString DeviceIteminfo::p2pIdOf(const QJsonObject &data, const char *idKey) const
{
    const QStringList &types = p2pTypeTable();
    const bool iotId = LoginType >= 0 && LoginType < types.size() && types.at(LoginType) == QLatin1String("kt");
    return data.value(iotId ? QStringLiteral("iot_id") : QLatin1String(idKey)).toString();
}

void DeviceIteminfo::handleDeviceInfoReply(const QJsonObject &reply)
{
    const QString id = p2pIdOf(reply, "P2pUID");
    EquipmentType = reply.value(QStringLiteral("DeviceType")).toString();
    // The port is a 16-bit field: a value outside 1 to 65535 is no port.
    const int webPort = reply.value(QStringLiteral("WebPort")).toInt();
    if (webPort != 0) {
        if (webPort >= 1 && webPort <= 65535)
            WebPort = static_cast<quint16>(webPort);
        else
            qCDebug(lcComm) << "DeviceIteminfo::customEvent" << "WebPort out of range:" << webPort;
    }
    bool changed = false;
    if (LoginType == 0 && !id.isEmpty() && id != P2PID) {
        if (deviceLoginMode != 0) {
            m_bHasP2PID = true;
            P2PID = id;
            changed = true;
        } else {
            adoptP2pId(id, changed);
        }
    }
    if (!P2PID.isEmpty())
        m_bHasP2PID = true;
    if (changed)
        m_BaseTasksPending = true;
    emit updateChannelNumAndDevType(this, changed);
}

void DeviceIteminfo::handleFaceChannelMessage(QEvent *event, const char *text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(text != nullptr ? text : ""), &error);
    DeviceSessionListener *services = DeviceSession::listener();
    if (error.error != QJsonParseError::NoError) {
        // A garbled answer names no request; the session's face hub reports
        // it as a failed request, so a face page waiting on it stops waiting.
        if (m_FaceOperate != nullptr && services != nullptr)
            services->deliverFaceChannelEvent(this, event, false);
        return;
    }
    const QJsonObject root = document.object();
    const QJsonObject data = root.value(QStringLiteral("data")).toObject();
    const QJsonValue status = root.value(QStringLiteral("status"));
    const QJsonValue msgType = root.value(QStringLiteral("msgType"));
    const QString msgId = data.value(QStringLiteral("MsgId")).toString();

    if (status.toString() == QLatin1String("fail"))
        emit AttendanceSearchFail();
    if (msgType.toString() == QLatin1String("getFtpUpgradeInfo")) {
        stopWaitForDialg();
        emit FtpUpgradeData(root);
        return;
    }
    if (DeviceSession::present(msgType) && msgId.contains(QLatin1String("Zelvo")) && m_FaceOperate != nullptr) {
        if (services != nullptr)
            services->deliverFaceChannelEvent(this, event, msgId.contains(QLatin1String("Alarm")));
        return;
    }
    if (DeviceSession::present(status)) {
        if (status.toString() == QLatin1String("success") && m_ParamWrap != nullptr
            && m_ParamWrap->supportFaceConfig() && services != nullptr)
            services->requestFaceGroupConfig(this, QStringLiteral("FDGroup_getInitGroupConfig_Zelvo"), 122);
        emit faceLinkStatus(root);
        m_FaceLinkStatus = root;
        return;
    }
    if (DeviceSession::present(msgType) && msgId.contains(QLatin1String("PicPlayBack"))) {
        qCDebug(lcComm) << "PicPlayBack";
        if (services != nullptr)
            services->deliverPicPlaybackEvent(event);
        return;
    }
    if (DeviceSession::present(msgType))
        emit faceWebParam(static_cast<QDevDataEvent *>(event));
}

void DeviceIteminfo::handleDeviceMessageEvent(int type, const QString &name, const char *data)
{
    qCDebug(lcComm) << "device message" << name << (type == DevOpCode::VendorDeviceMessage ? "vendor" : "own")
                    << "bytes:" << qstrlen(data);
    if (m_ParamWrap == nullptr)
        return;
    const bool own = type == DevOpCode::OwnDeviceMessage;
    if (name == QLatin1String("KTSDKChannelStatusEx")) {
        m_ParamWrap->updateChannelOnline(data);
    } else if (!own) {
        m_ParamWrap->devAlaramProcess(name, data);
    } else if (name == QLatin1String("RODARIvadoDodaru")) {
        m_ParamWrap->setAlarmStatus(data);
    } else if (name == QLatin1String("RODARIvadoDodaruEx")) {
        handleDeviceMessage(data);
    } else if (name == QLatin1String("KTSDKSwitchAlarmStatusEx")) {
        QJsonParseError error;
        const QJsonDocument report = QJsonDocument::fromJson(QByteArray(data), &error);
        if (error.error != QJsonParseError::NoError)
            return;
        if (DeviceSessionListener *services = DeviceSession::listener())
            services->switchAlarmReport(this, report.object());
    }
}

void DeviceIteminfo::handleLoginStatus(const QString &text)
{
    DeviceSessionListener *services = DeviceSession::listener();
    if (services != nullptr) {
        services->setHttpDeviceMark(this, false);
        services->setIpcMark(this, false);
    }
    const LoginStatusRules::LoginReport report = LoginStatusRules::parseLoginReport(text);
    if (!report.vpg.isEmpty()) {
        m_vpg = report.vpg;
        qCDebug(lcComm) << "m_vpg:" << m_vpg;
    }
    if (!report.info.isEmpty()) {
        storeLoginInfo(report.info);
        if (report.awaitsChannelStates())
            return;
        if (services != nullptr)
            services->setHttpDeviceMark(this, true);
    }

    if (report.status == QLatin1String("success"))
        loginSucceeded(report.info, report.channelStates);
    else if (report.status == QLatin1String("first_login_flag"))
        firstPasswordRequested();
    else
        updateLoginStatus(report.status);
}

void DeviceIteminfo::storeLoginInfo(const QJsonObject &info)
{
    m_RealIporId = info.value(QStringLiteral("real_ip_or_id")).toString();
    m_HttpIp = info.value(QStringLiteral("ip")).toString();
    m_HttpPort = info.value(QStringLiteral("port")).toInt();
    m_Httptoken = info.value(QStringLiteral("token")).toString();
    m_HttpCookie = info.value(QStringLiteral("cookie")).toString();
    m_IsHttps = info.value(QStringLiteral("is_https")).toInt();
    m_PasswordEnc = info.value(QStringLiteral("password_enc")).toInt();
    m_SupportRecoverPwd = info.value(QStringLiteral("support_recover_password")).toInt();
    m_UseRecoverPwd = info.value(QStringLiteral("use_recover_password")).toInt();
    const QString user = info.value(QStringLiteral("username")).toString();
    if (!user.isEmpty())
        User = user;
}

void DeviceIteminfo::loginSucceeded(const QJsonObject &info, const QJsonObject &channelStates)
{
    DeviceSessionListener *services = DeviceSession::listener();
    const bool httpApiDevice = !info.isEmpty();
    if (services != nullptr)
        services->watchP2pServerRestarts(this);
    emit upgradeOnline();
    emit loginSuccess();

    const bool httpCheck = m_IsHttps != 2;
    const bool httpCheckChanged = httpCheck != EnableHttpCheck;
    EnableHttpCheck = httpCheck;

    m_CloseCount = 0;
    if (m_FaceOperate == nullptr && services != nullptr)
        m_FaceOperate = services->createFaceOperate(this);

    QJsonObject deviceInfo;
    if (m_conn->getDeviceInfo(&deviceInfo))
        m_DevInfo = deviceInfo;
    int channels = 0;
    int analog = 0;
    m_conn->getAbility(&channels, &analog);
    analog = loginAnalogCount(FactoryType, analog, AnalogNum, channels);
    m_DevKind = loginDeviceKind(FactoryType, m_conn->getDeviceInfoField(), channels, analog);

    if (httpApiDevice) {
        quint64 typeWord = 0;
        if (DeviceReplies::deviceTypeWord(info.value(QStringLiteral("device_info")).toString(), &typeWord))
            DevTypeULL = typeWord;
        EquipmentType = m_DevInfo.value(QStringLiteral("device_type")).toString();
        m_MacAddr = m_DevInfo.value(QStringLiteral("mac_addr")).toString().replace(QLatin1Char(':'),
                                                                                 QLatin1Char('-'));
        const auto flag = [this](const char *key) {
            return LoginStatusRules::flagValue(m_DevInfo.value(QLatin1String(key)));
        };
        support_ai_cc = flag("support_ai_cc");
        support_heat_map = flag("support_heat_map");
        support_face_config = flag("support_face_config");
        support_human_vehicle_search = flag("support_human_vehicle_search");
        support_face_attribute = flag("support_face_attribute");
        support_ai_pidlcd = flag("support_ai_pidlcd");
        support_face_attendance = flag("support_face_attendance");
        support_cc_scenario = flag("support_cc_scenario");
        support_record_tag = flag("support_record_tag");
    } else {
        DevTypeULL = m_DevInfo.value(QStringLiteral("dev_type")).toVariant().toULongLong();
    }

    if (m_DevKind != 7 && services != nullptr)
        services->requestFaceGroupConfig(this, QStringLiteral("FDGroup_getInitGroupConfig_Zelvo"), 122);
    if ((m_DevKind == 4 || channels == 1) && services != nullptr)
        services->setIpcMark(this, true);
    if (m_ParamWrap != nullptr) {
        m_ParamWrap->init(m_DevInfo, m_DevKind, FactoryType, httpApiDevice);
        if (!channelStates.isEmpty())
            m_ParamWrap->initChnStatus(channelStates);
    }

    if (deviceLoginMode != 0 && refuseDefaultAdministrator()) {
        emit devLoginCancel(m_conn);
        m_bOnline = false;
        m_bFirstLogin = false;
        return;
    }

    raiseOfflineAlarm(0);
    m_bOfflineAlarmArmed = true;
    m_bFirstLogin = false;
    m_LoginStatus = 1;
    m_bOnline = true;
    m_OperatorLogin = false;

    emit sendSwitchStatus(0);
    if (FactoryType == 3 && services != nullptr)
        services->armOnvifCheck();
    m_bSecondLogin = true;
    m_bOfflineNotified = false;
    m_ConnState = 0;
    if (m_ParamWrap != nullptr)
        m_bHasPreviewNum = m_ParamWrap->previewCount(&m_PreviewNum);

    bool changed = false;
    if (ChannelRules::channelCountsChanged(channels, analog, ChannelNum, AnalogNum) || httpCheckChanged) {
        changed = true;
        if (ChannelRules::isChannelCount(channels))
            updateChannelCount(channels, analog);
        if (deviceLoginMode != 0)
            queryDevInfo(changed);
    } else {
        queryDevInfo(changed);
    }
    // A changed record is written again by the device list's table task.
    m_BaseTasksPending = m_BaseTasksPending || changed;
    emit updateChannelNumAndDevType(this, changed);

    if (deviceLoginMode != 0) {
        updateChannelStates(-1, 0, true);
    } else {
        if (m_ParamWrap != nullptr) {
            SupportFaceOP = m_ParamWrap->supportFaceConfigEx();
            support_human_vehicle_search = m_ParamWrap->supportHumanVehicleSearchEx();
            // A device that reconnects by itself says "success" again; its
            // report session is still open and is kept.
            if (m_ParamWrap->supportFaceConfig() && LocalConfig::instance()->faceReportSwitch
                && m_FaceAlarmSession == nullptr) {
                m_FaceAlarmSession = m_conn->startFaceAlarmReport(this);
                if (m_FaceAlarmSession != nullptr)
                    faceAlarmReportStarted = true;
                emit supportFaceAlarm();
            }
            // Also when the channel counts changed and the device check waits
            // for the stored channels, which a device without HTTP may never send.
            openFaceParamSession();
        }
        if (services != nullptr) {
            services->updateChStates(this, -1, true, 0);
            services->updateGrpIconStatusForDev(this);
            services->devConnectStatusChange(ID);
            services->reopenLiveCells(this);
        }
    }

    if (m_DevKind == 7) {
        // Ids only: what a switch session took from its login.
        qCDebug(lcComm).noquote() << "switch session" << ID << "type word" << QString::number(DevTypeULL, 16)
                                  << "mac" << m_MacAddr << "ports" << ChannelNum << "web mode" << m_IsHttps;
    }
    m_LoginTime = now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    emit sendConnectStatus(1, false, LoginType);
    emit webConnectstatus(1);

    if (m_DevKind != 7) {
        if (m_httpObj != nullptr)
            m_httpObj->postJson(QStringLiteral("/API/SystemInfo/Base/Get"), QJsonObject(), 0, 20, -1);
        if (FactoryType == 3 && isIpc())
            queryOnvifAbilities();
    }
    if (m_IsHttps == 2)
        getCustomerName();
    else if (m_IsHttps == 1 && m_httpObj != nullptr)
        m_httpObj->postJson(QStringLiteral("/API/switch/SystemConfig/DateTime/Get"), QJsonObject(), 162, 20, -1);
}

bool DeviceIteminfo::refuseDefaultAdministrator()
{
    if (LoginStatusRules::flagValue(m_DevInfo.value(QStringLiteral("ISAdmin"))) == false)
        return false;
    if (Brands::customer001() && Password == DeviceBrandConfig::factoryPassword())
        return true;
    return Password.isEmpty() && Brands::customer195or176();
}

void DeviceIteminfo::firstPasswordRequested()
{
    if (deviceLoginMode != 0)
        emit encInitPasswordApi(m_PasswordEnc);
    m_bFirstLogin = true;
    m_LoginStatus = 15;
    m_bOnline = false;
}

void DeviceIteminfo::updateLoginStatus(const QString &status)
{
    DeviceSessionListener *services = DeviceSession::listener();
    if (status == QLatin1String("close") && m_bSecondLogin && m_bOnline && services != nullptr)
        services->postJsonAlarm(this, LoginStatusRules::connectionClosedLogRecord());
    // A close counts from the third in a row.
    const LoginStatusRules::CloseCount closes = LoginStatusRules::countClose(status, m_CloseCount);
    m_CloseCount = closes.count;
    if (!closes.reported)
        return;

    const int code = LoginStatusRules::codeOfStatus(status);
    if (code < 0)
        return;
    m_LoginStatus = code;
    if (code == 0)
        qCDebug(lcComm) << "Zelvo Connecting";
    if (code == 14) {
        m_bRelayMode = 1;
        relayModeStream(true);
        qCDebug(lcComm) << "Zelvo in forwarding mode";
    }

    if (!LoginStatusRules::isLinkedMode(code)) {
        m_ConnState = 2;
        if (m_bOfflineAlarmArmed && LoginStatusRules::losesConnection(status)) {
            m_bOfflineAlarmArmed = false;
            raiseOfflineAlarm(1);
        }
        emit sendSwitchStatus(2);
        if (LoginStatusRules::logsOut(code))
            logout(false);
        // The device answers no login until its lock-out passes: the session
        // tries once after it (the network library tries no more by itself).
        if (LoginStatusRules::isLockout(code))
            armLockoutRetry();
        if (!m_bOfflineNotified) {
            if (deviceLoginMode != 0) {
                updateChannelStates(-1, 0, false);
            } else if (services != nullptr) {
                services->updateChStates(this, -1, false, 0);
                services->applySwitchAlarmStates(this, -1, false);
                services->devConnectStatusChange(ID);
                services->updateGrpIconStatusForDev(this);
            }
            m_bOfflineNotified = true;
        }
        if (m_bOnline) {
            m_bFirstLogin = false;
            m_bOnline = false;
            if (services != nullptr)
                services->refreshDeviceRows();
        }
    }

    emit sendConnectStatus(code, m_bSecondLogin, LoginType);
    emit webConnectstatus(code);
    emit loginStateChanged();

    if (deviceLoginMode != 0 && m_bSecondLogin && services != nullptr) {
        const int notice = LoginStatusRules::deviceLoginNoticeId(code);
        if (notice >= 0)
            services->showNotice(LanguageTable::text(notice), NoticeKind::Failure);
    }
    // The operator asked for this login and the device said no: in words,
    // once (a device merely out of reach is not a refusal).
    if (m_OperatorLogin && LoginStatusRules::isRefusal(code)) {
        m_OperatorLogin = false;
        if (services != nullptr && deviceLoginMode == 0)
            services->showNotice(LanguageTable::text(2188).arg(Name, loginStatusText()), NoticeKind::Failure);
    }
}

void DeviceIteminfo::raiseOfflineAlarm(int state)
{
    DeviceSessionListener *services = DeviceSession::listener();
    if (services == nullptr)
        return;
    const DevTime time = dateTimeTextToDevTime(now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    services->postAlarm(this, 17, 0, state, time);
}

void DeviceIteminfo::relayModeStream(bool on)
{
    if (!Brands::customer001() || m_ParamWrap == nullptr)
        return;
    // Devices of the two listed models stay on their main stream.
    if (DeviceBrandConfig::relayMainStreamModels().contains(m_ParamWrap->productName()))
        return;
    emit setRelayModeStream(on);
    if (on) {
        if (DeviceSessionListener *services = DeviceSession::listener())
            services->showNotice(LanguageTable::text(1457), NoticeKind::Information);
    }
}

void DeviceIteminfo::channelsStored()
{
    DeviceSessionListener *services = DeviceSession::listener();
    if (services != nullptr)
        services->channelsStored(this, m_AlarmDbChnList);
    if (m_conn != nullptr) {
        bool update = false;
        queryDevInfo(update);
    }
    if (deviceLoginMode != 0) {
        updateChannelStates(-1, 0, true);
    } else if (services != nullptr) {
        services->updateChStates(this, -1, true, 0);
        services->devConnectStatusChange(ID);
        services->updateGrpIconStatusForDev(this);
        services->reopenLiveCells(this);
    }
}

void DeviceIteminfo::openFaceParamSession()
{
    // A device without an HTTP interface takes its face requests over the
    // SDK's face parameter channel.
    if (m_conn == nullptr || m_ParamWrap == nullptr || m_FaceParamSession != nullptr || m_IsHttps != 2)
        return;
    if (m_ParamWrap->supportFaceConfigEx() || m_ParamWrap->supportIeDownSnap()
        || m_ParamWrap->supportHumanVehicleSearchEx())
        m_FaceParamSession = m_conn->startFaceParamSession(this, this);
}

void DeviceIteminfo::queryDevInfo(bool &update)
{
    if (m_conn == nullptr || m_ParamWrap == nullptr)
        return;
    if (m_LoginMode != 0) {
        QJsonObject request;
        request.insert(QStringLiteral("message"), 502);
        request.insert(QStringLiteral("type"), 900);
        request.insert(QStringLiteral("data"),
                       QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("bQuerySecondParam"), false}})
                                             .toJson()));
        const QString text = QString::fromUtf8(QJsonDocument(request).toJson());
        if (ktDevWrap *wrap = ktDevWrap::instance()) {
            wrap->sendSimpleMsg(FactoryType, m_conn->connection(), 0, 611, this);
            wrap->sendSimpleMsg(FactoryType, m_conn->connection(), 0, 610, this);
            if (deviceLoginMode == 0)
                wrap->sendMsg(FactoryType, m_conn->connection(), 502, text, this);
        }
        if (Brands::customer020()
            || readBoolSetting(LocalConfig::instance()->synchronize))
            queryChannelNames(1);
        m_Upgrade.releaseContext(m_conn, &m_UpgradeContext);
        m_UpgradeContext = m_Upgrade.queryUpgradeInfo(this);
        m_LoginMode = 0;
    }

    bool face = false;
    if (m_ParamWrap->supportFaceConfigEx() || m_ParamWrap->supportIeDownSnap()
        || m_ParamWrap->supportHumanVehicleSearchEx()) {
        openFaceParamSession();
        face = m_ParamWrap->supportFaceConfigEx();
        if (m_ParamWrap->supportIeDownSnap())
            m_bAbilityFlag = true;
    } else {
        m_bAbilityFlag = false;
    }
    if (face != SupportFaceOP) {
        SupportFaceOP = face;
        update = true;
    }
}

void DeviceIteminfo::queryDevStatusReq()
{
    if (m_StatusTimer == nullptr) {
        m_StatusTimer = new QTimer(this);
        m_StatusTimer->setSingleShot(true);
        m_StatusTimer->setInterval(DeviceSession::timings().statusMs);
        connect(m_StatusTimer, &QTimer::timeout, this, &DeviceIteminfo::statusTick);
    }
    if (!m_StatusTimer->isActive()) {
        m_StatusTimer->start();
        qCDebug(lcComm) << "query dev status";
    }
}

void DeviceIteminfo::statusTick()
{
    if (m_conn == nullptr)
        return;
    qCDebug(lcComm) << "timer query";
    if (ktDevWrap *wrap = ktDevWrap::instance())
        wrap->sendSimpleMsg(FactoryType, m_conn->connection(), 0, 610, this);
}

void DeviceIteminfo::updateDevLoginStatus(QJsonObject obj)
{
    const int limit = obj.value(QStringLiteral("loginlimitcount")).toInt();
    const int times = obj.value(QStringLiteral("times")).toInt();
    if (times <= 0)
        return;
    m_LoginLimitCount = QString::number(limit);
    m_LockRemain = QString::number(times);
    startModifyTimer();
    QCoreApplication::postEvent(
        this, new QDevDataEvent(DevOpCode::LoginStatus, "{\n\t\"status\" : \"forbidden ip\"\n}", this));
}

void DeviceIteminfo::startModifyTimer()
{
    if (m_LockTimer == nullptr) {
        m_LockTimer = new QTimer(this);
        connect(m_LockTimer, &QTimer::timeout, this, &DeviceIteminfo::lockTick);
    }
    m_LockTimer->start(DeviceSession::timings().lockTickMs);
}

void DeviceIteminfo::stopDevLockTimedown()
{
    if (m_LockTimer != nullptr && m_LockTimer->isActive()) {
        m_LockTimer->stop();
        qCDebug(lcComm) << "DeviceIteminfo::stopDevLockTimedown" << "----:" << "stop";
    }
}

void DeviceIteminfo::lockTick()
{
    const int remain = m_LockRemain.toInt();
    if (remain == 0) {
        m_LockTimer->stop();
        return;
    }
    m_LockRemain = QString::number(remain - 1);
    emit loginStateChanged();
}

void DeviceIteminfo::armLockoutRetry()
{
    // Device-login mode has its own page to log in again from.
    if (deviceLoginMode != 0)
        return;
    if (m_LockRetryTimer == nullptr) {
        m_LockRetryTimer = new QTimer(this);
        m_LockRetryTimer->setSingleShot(true);
        connect(m_LockRetryTimer, &QTimer::timeout, this, &DeviceIteminfo::lockoutRetry);
        m_LockRetryTick = new QTimer(this);
        m_LockRetryTick->setInterval(1000);
        connect(m_LockRetryTick, &QTimer::timeout, this, &DeviceIteminfo::loginStateChanged);
    }
    const DeviceSession::SessionTimings &timing = DeviceSession::timings();
    m_LockRetryPaused = false;
    m_LockRetryTimer->start(LoginStatusRules::lockoutRetryWaitMs(m_LoginStatus, lockoutRemainingSeconds(),
                                                                 timing.perLockSecondMs, timing.lockoutRetryMs));
    m_LockRetryTick->start();
    qCDebug(lcComm) << "DeviceIteminfo: locked out, next login in" << m_LockRetryTimer->interval() << "ms" << ID;
    emit loginStateChanged();
}

void DeviceIteminfo::stopLockoutRetry()
{
    const bool waiting = m_LockRetryPaused || (m_LockRetryTimer != nullptr && m_LockRetryTimer->isActive());
    m_LockRetryPaused = false;
    if (m_LockRetryTimer != nullptr) {
        m_LockRetryTimer->stop();
        m_LockRetryTick->stop();
    }
    if (waiting)
        emit loginStateChanged();
}

void DeviceIteminfo::pauseLockoutRetry()
{
    if (m_LockRetryTimer == nullptr || !m_LockRetryTimer->isActive())
        return;
    m_LockRetryTimer->stop();
    m_LockRetryTick->stop();
    m_LockRetryPaused = true;
    emit loginStateChanged();
}

void DeviceIteminfo::resumeLockoutRetry()
{
    if (!m_LockRetryPaused)
        return;
    if (m_conn == nullptr && isLockedOut())
        armLockoutRetry();
    else
        stopLockoutRetry();
}

int DeviceIteminfo::lockoutRemainingSeconds() const
{
    // The count-down runs only from a lock-out the device reported.
    if (m_LockTimer == nullptr || !m_LockTimer->isActive())
        return -1;
    return m_LockRemain.toInt();
}

int DeviceIteminfo::lockoutRetrySeconds() const
{
    if (m_LockRetryTimer == nullptr || !m_LockRetryTimer->isActive())
        return -1;
    return LoginStatusRules::secondsLeft(m_LockRetryTimer->remainingTime());
}

void DeviceIteminfo::lockoutRetry()
{
    qCDebug(lcComm) << "DeviceIteminfo: lock-out over, login again" << ID;
    m_LockRetryTick->stop();
    if (m_conn == nullptr)
        login(1, 1, QString());
    emit loginStateChanged();
}

void DeviceIteminfo::updateGroupParamReq(QJsonObject obj)
{
    if (obj.value(QStringLiteral("pageType")).toVariant().toUInt() != 73)
        return;
    if (DeviceSessionListener *services = DeviceSession::listener())
        services->requestFaceGroupConfig(this, QStringLiteral("FDGroup_getInitGroupConfig_Zelvo"), 122);
}

void DeviceIteminfo::addChAlaram(qulonglong ChNo, int msg, int state, DevTime AlarmTime)
{
    if (DeviceSessionListener *services = DeviceSession::listener())
        services->postAlarm(this, msg, ChNo, state, AlarmTime);
}

void DeviceIteminfo::hddAlarmDevice()
{
    // Type 3 is not in the distributor's table: it goes no further there.
    if (DeviceSessionListener *services = DeviceSession::listener()) {
        const DevTime time = dateTimeTextToDevTime(now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        services->postAlarm(this, 3, 0, 1, time);
    }
}

void DeviceIteminfo::addHddAlarm(QJsonObject Data)
{
    // A device repeats a disk's state as often as it likes; only a change is an alarm.
    const QString serial = Data.value(QStringLiteral("HddSN")).toString();
    const int status = Data.value(QStringLiteral("HddStatus")).toInt();
    if (!DeviceReplies::noteDiskState(m_DiskStates, serial, status))
        return;
    const QString content = QStringLiteral("HddSN: ") + serial + QLatin1Char(' ')
        + LanguageTable::text(DeviceReplies::diskStatusTextId(status));
    const QString time = Data.value(QStringLiteral("AlarmTime")).toString();
    showDiskAlarm(time, QDateTime::fromString(time, QStringLiteral("MM-dd-yyyy HH:mm:ss")), content,
                  Brands::customer080());
}

void DeviceIteminfo::addHddStatusAlarm(int type)
{
    const bool alarm = DeviceReplies::isDiskSummaryAlarm(type, m_DiskSummaryType);
    m_DiskSummaryType = type;
    if (!alarm)
        return;
    const QString content = QStringLiteral("HddSN: ") + Name + QLatin1Char(' ')
        + LanguageTable::text(DeviceReplies::diskStatusTextId(type));
    const QDateTime current = now();
    showDiskAlarm(current.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), current, content, false);
}

void DeviceIteminfo::handleDeviceMessage(const char *json)
{
    QJsonParseError error;
    const QJsonObject message = QJsonDocument::fromJson(QByteArray(json != nullptr ? json : ""), &error).object();
    if (error.error != QJsonParseError::NoError)
        return;
    if (message.value(QStringLiteral("error_code")).toString() != QLatin1String("disk_changed"))
        return;
    const int textId = DeviceReplies::diskChangeTextId(message.value(QStringLiteral("type")).toString());
    const QString content = textId >= 0 ? LanguageTable::text(textId) : QString();
    const QDateTime current = now();
    showDiskAlarm(current.toString(), current, content, Brands::customer080());
}

void DeviceIteminfo::showDiskAlarm(const QString &time, const QDateTime &logTime, const QString &content, bool sound)
{
    if (deviceLoginMode != 0)
        return;
    DeviceSessionListener *services = DeviceSession::listener();
    if (services == nullptr || !services->showUrgentAlarm({time, Name, LanguageTable::text(71), content}))
        return;
    addAlarmLog(15, logTime, content);
    if (sound)
        playDeviceExceptionSound();
}

void DeviceIteminfo::playDeviceExceptionSound()
{
    const ConfigItem &item = LocalConfig::instance()->soundDeviceException;
    QString file = getSettingString(item);
    if (file.isEmpty())
        file = item.defaultValue.toString();
    if (DeviceSessionListener *services = DeviceSession::listener())
        services->playSound(file);
}

void DeviceIteminfo::addAlarmLog(int alarmType, QDateTime time, QString content)
{
    // No log entry of any kind is written in device-login mode.
    if (deviceLoginMode == 1)
        return;
    const KTUser *user = Model_ServiceLocator::getCurrentUser();
    const qint64 userId = user != nullptr ? user->ID : -1;
    // Written with the log database's next batch, in one transaction with the
    // other rows of that batch; the shutdown writes what is still queued.
    DataBaseWrap::instance(QStringLiteral("Alarm"))
        ->queueSql(QStringLiteral("INSERT INTO TAlarmLog(UserID, GroupID, HappenTime, LogType, Content, Comment) "
                                  "VALUES(?, ?, ?, ?, ?, ?)"),
                   QVariantList{userId, qint64(GroupID), time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                                alarmType, alarmType, content});
}

void DeviceIteminfo::queryPushSubscription()
{
    if (m_IsHttps != 2 || m_conn == nullptr)
        return;
    const QJsonObject query{{QStringLiteral("msgType"), QStringLiteral("getPushSubscribe")},
                            {QStringLiteral("data"), QJsonObject()}};
    const QByteArray text = QJsonDocument(query).toJson();
    AsyncJsonParamRequest request;
    std::memset(&request, 0, sizeof(request));
    request.data = text.constData();
    request.length = text.size();
    request.callback = &DeviceIteminfo::asyncQueryReply;
    request.user = this;
    m_conn->asyncQueryParamJson(&request);
}

void DeviceIteminfo::withLiveSession(void *user, const std::function<void(DeviceIteminfo *)> &f)
{
    if (user == nullptr)
        return;
    QMutexLocker lock(&DeviceSession::liveSessionMutex());
    if (!DeviceSession::liveSessions().contains(user))
        return;
    f(static_cast<DeviceIteminfo *>(user));
}

void DeviceIteminfo::asyncQueryReply(const char *json, void *user)
{
    UsbQueryCallBack(json, json != nullptr ? static_cast<int>(std::strlen(json)) : 0, user);
}

void DeviceIteminfo::UsbQueryCallBack(const void *data, int length, void *user)
{
    const QJsonObject reply = DeviceSession::jsonObjectOf(data, length);
    if (reply.isEmpty())
        return;
    const QString type = reply.value(QStringLiteral("msgType")).toString();
    const QJsonObject content = reply.value(QStringLiteral("data")).toObject();
    // The session may be going on the GUI thread: what the reply tells is
    // handed over as a queued call, which Qt drops once the session is gone.
    withLiveSession(user, [&](DeviceIteminfo *session) {
        if (type == QLatin1String("getMobileDevInfo") && !content.isEmpty()) {
            const bool on = content.value(QStringLiteral("MobileDevEnable")).toString() == QLatin1String("1");
            QMetaObject::invokeMethod(session, [session, on] { emit session->ParseUsbJsonData(on); },
                                      Qt::QueuedConnection);
        } else if (type == QLatin1String("getPushSubscribe")) {
            QMetaObject::invokeMethod(session, [session, content] { session->storePushSubscription(content); },
                                      Qt::QueuedConnection);
        }
    });
}

void DeviceIteminfo::UsbSetCallBack(void *context, const void *data, int length, void *user)
{
    Q_UNUSED(context)
    const QJsonObject reply = DeviceSession::jsonObjectOf(data, length);
    const QJsonObject content = reply.value(QStringLiteral("data")).toObject();
    if (reply.value(QStringLiteral("msgType")).toString() != QLatin1String("setMobileDevInfo") || content.isEmpty())
        return;
    const bool taken = content.value(QStringLiteral("result")).toString() == QLatin1String("success");
    withLiveSession(user, [&](DeviceIteminfo *session) {
        QMetaObject::invokeMethod(session, [session, taken] { emit session->SetUsbJsonData(taken); },
                                  Qt::QueuedConnection);
    });
}

void DeviceIteminfo::storePushSubscription(QJsonObject subscription)
{
    qCDebug(lcComm) << "DeviceIteminfo::UsbQueryCallBack"
                    << maskSecretsInJson(QJsonDocument(subscription).toJson(QJsonDocument::Compact));
    m_PushSubscribe = subscription;
}

void DeviceIteminfo::recHttpResp(int index, QJsonObject obj, int Res)
{
    DeviceSessionListener *services = DeviceSession::listener();
    const auto inRange = [index](int first, int last) { return index >= first && index <= last; };
    if (index == 0) {
        analyzeinformation(obj, Res);
    } else if (inRange(1, 7)) {
        emit sendHttpObjSigConfig(index, obj, Res);
    } else if (index == 8) {
        analyzeAIconfig(obj, Res);
    } else if (inRange(9, 40)) {
        emit sendHttpObjSigAlarmWidget(index, obj, Res);
    } else if (inRange(41, 74)) {
        emit sendHttpObjSigSetupWidget(index, obj, Res);
    } else if (inRange(75, 77)) {
        emit sendHttpObjSigSceneCountWidget(index, obj, Res);
    } else if (index == 78 || index == 79 || inRange(85, 88)) {
        emit sendHttpObjSigCognition(index, obj, Res);
    } else if (inRange(80, 84)) {
        emit sendHttpObjSigChangeGroup(index, obj, Res);
    } else if (inRange(89, 93) || inRange(115, 121)) {
        emit sendHttpObjSigAISceneCC(index, obj, Res);
    } else if (index == 94) {
        if (m_bOsdToPage) {
            m_bOsdToPage = false;
            emit SendOSDChannelInfo(obj, Res);
        } else if (m_bReadChnName) {
            analyzeChnNameInfo(obj, Res);
        } else {
            SetChnNameInfo(obj, Res);
        }
    } else if (index == 95) {
        if (m_bOsdToPage) {
            m_bOsdToPage = false;
            emit SendOSDChannelRes(obj, Res);
        }
        qCDebug(lcComm) << "DeviceIteminfo::recHttpResp" << "Set_OSD_ChnName:"
                        << maskSecretsInJson(QJsonDocument(obj).toJson(QJsonDocument::Compact));
    } else if (inRange(96, 97) || inRange(123, 125) || inRange(127, 129)) {
        emit sendHttpObjSigPreviewPTZ(index, obj, Res);
    } else if (index == 98 || inRange(99, 108) || inRange(133, 136) || index == 142 || index == 122
               || index == 145) {
        if (services != nullptr)
            services->faceHttpReply(this, index, obj, Res);
    } else if (inRange(109, 114)) {
        emit sendHttpObjSigVideoSetting(index, obj, Res);
    } else if (index == 130) {
        emit sendPlayBackPic(index, obj, Res);
    } else if (index == 131) {
        emit sendPicimage(index, obj, Res);
    } else if (index == 132) {
        emit sendRemoteLog(index, obj, Res);
    } else if (index == 137) {
        emit sendSearchTagPlayBack(index, obj, Res);
    } else if (index == 138) {
        emit sendAddTagName(index, obj, Res);
    } else if (index == 139) {
        emit sendModifyTagName(index, obj, Res);
    } else if (index == 140) {
        emit sendDelTagPlayBack(index, obj, Res);
    } else if (index == 141) {
        emit sendGetPreviewTime(index, obj, Res);
    } else if (index == 143) {
        emit sendGetPicRecordByMonth(index, obj, Res);
    } else if (index == 144) {
        emit SetEncyPwdSuccess(index, obj, Res);
    } else if (inRange(146, 158) || index == 160 || index == 161) {
        emit sendSwitchRemoteSetting(index, obj, Res);
    } else if (index == 159) {
        emit sendSwitchStatusInfo(index, obj, Res);
    } else if (index == 162) {
        analyzeSwitchDevTime(obj, Res);
    } else if (index == 164) {
        emit sendGetRangeRes(index, obj, Res);
    } else if (index == 167) {
        emit sendGetPasswordRuleRes(index, obj, Res);
    } else if (index == 168) {
        emit sendGetPublicKeyRes(index, obj, Res);
    } else if (index == 169 || index == 170) {
        analyzeUpgradeReply(index, obj, Res);
    } else if (index == 171) {
        emit getRecoverPwdRangeRes(index, obj, Res);
    } else if (index == 172) {
        emit sendGetPbkSetRecvoerPwd(index, obj, Res);
    } else if (index == 173) {
        emit sendGetCertificate(index, obj, Res);
    } else if (index == 174) {
        emit recvSetRecoverPwd(index, obj, Res);
    } else if (index == 175) {
        emit getRecoverPwdAuthRangeRes(index, obj, Res);
    } else if (index == 176) {
        emit RecoverPwdAuthRes(index, obj, Res);
    } else if (index == 177) {
        emit GetSaltRecvoerPwdSetRes(index, obj, Res);
    } else if (index == 178) {
        emit SetRecoverPwdAuthRes(index, obj, Res);
    } else if (index >= 1000) {
        emit sendGetPreviewTimeSeq(index, obj, Res);
    }
}

void DeviceIteminfo::recHttpRespWithParam(int index, QJsonObject obj, int Res, qlonglong Param)
{
    if (index == 141)
        emit sendGetPreviewTime(141, obj, Res, Param);
    else if (index == 165)
        emit sendGetReordDevTime(165, obj, Res, Param);
    else if (index == 132)
        emit sendRemoteLogSeq(132, obj, Res, Param);
    else if (index == 137)
        emit sendSearchTagPlayBackSeq(137, obj, Res, Param);
}

void DeviceIteminfo::analyzeinformation(const QJsonObject &reply, int res)
{
    if (m_httpObj != nullptr)
        m_httpObj->postJson(QStringLiteral("/API/Login/DevicePage/Get"), QJsonObject(), 8, 20, -1);
    if (res != 0) {
        qCDebug(lcComm) << "DeviceIteminfo::analyzeinformation" << "get DevInfo failed";
        return;
    }
    if (DeviceReplies::httpApiAnswered(reply)) {
        m_bHttpApiReady = true;
        if (deviceLoginMode == 0) {
            if (DeviceSessionListener *services = DeviceSession::listener())
                services->httpApiAnswered(this);
        }
    }
    if (reply.value(QStringLiteral("result")).toString() != QLatin1String("success"))
        return;
    const QString id = p2pIdOf(reply.value(QStringLiteral("data")).toObject(), "p2p_id");
    if (LoginType == 0 && !id.isEmpty() && id != P2PID) {
        if (deviceLoginMode != 0) {
            m_bHasP2PID = true;
            P2PID = id;
        } else {
            bool changed = false;
            adoptP2pId(id, changed);
        }
    }
    if (!P2PID.isEmpty())
        m_bHasP2PID = true;
}

void DeviceIteminfo::adoptP2pId(QString id, bool &changed)
{
    DeviceSessionListener *services = DeviceSession::listener();
    DeviceIteminfo *other = services != nullptr ? services->deviceWithP2pId(id) : nullptr;
    if (other == nullptr || other == this) {
        m_bHasP2PID = true;
        P2PID = id;
        changed = true;
        return;
    }
    // Another configured device has the id: it stays with that device.
    services->showUrgentAlarm({now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), Name, LanguageTable::text(567),
                               LanguageTable::text(176).arg(other->Name)});
}

void DeviceIteminfo::analyzeAIconfig(const QJsonObject &reply, int res)
{
    if (res != 0) {
        qCDebug(lcComm) << "DeviceIteminfo::analyzeAIconfig" << "get DevInfo failed";
        return;
    }
    DeviceReplies::aiMenuOf(reply, &m_AiMenu);
}

void DeviceIteminfo::analyzeChnNameInfo(const QJsonObject &reply, int res)
{
    if (res != 0 || reply.isEmpty())
        return;
    qCDebug(lcComm) << "DeviceIteminfo::analyzeChnNameInfo" << "ChnNameInfo:"
                    << maskSecretsInJson(QJsonDocument(reply).toJson(QJsonDocument::Compact));
    DeviceSessionListener *services = DeviceSession::listener();
    if (services == nullptr)
        return;
    m_OsdChnInfo = reply.value(QStringLiteral("data")).toObject().value(QStringLiteral("channel_info")).toObject();
    m_DevChnList = deviceLoginMode != 0 ? m_ChnList : services->deviceChannels(this);
    const QMap<QString, QString> names = ChannelRules::osdChannelNames(m_OsdChnInfo);
    bool changed = false;
    for (ktChannelData *channel : qAsConst(m_DevChnList)) {
        const QString key = defaultChannelName(services->channelNumber(channel));
        const auto found = names.constFind(key);
        if (found != names.constEnd() && found.value() != services->channelName(channel)) {
            services->setChannelName(channel, found.value());
            changed = true;
        }
    }
    if (deviceLoginMode != 0) {
        if (Brands::customer020())
            services->updatePreviewChannelList(m_DevChnList);
    } else if (changed) {
        m_BaseTasksPending = true;
        services->storeChannelNames(this, m_DevChnList);
    }
}

void DeviceIteminfo::SetChnNameInfo(const QJsonObject &reply, int res)
{
    if (res != 0 || reply.isEmpty())
        return;
    qCDebug(lcComm) << "DeviceIteminfo::SetChnNameInfo" << "ChnNameInfo:"
                    << maskSecretsInJson(QJsonDocument(reply).toJson(QJsonDocument::Compact));
    DeviceSessionListener *services = DeviceSession::listener();
    if (services == nullptr)
        return;
    QJsonObject data = reply.value(QStringLiteral("data")).toObject();
    m_OsdChnInfo = data.value(QStringLiteral("channel_info")).toObject();
    m_DevChnList = deviceLoginMode != 0 ? m_ChnList : services->deviceChannels(this);
    QMap<QString, QString> names = ChannelRules::osdChannelNames(m_OsdChnInfo);
    bool changed = false;
    for (ktChannelData *channel : qAsConst(m_RenameChnList)) {
        const QString key = defaultChannelName(services->channelNumber(channel));
        const QString name = services->channelName(channel);
        auto found = names.find(key);
        if (found != names.end() && found.value() != name) {
            found.value() = name;
            changed = true;
        }
    }
    if (!changed)
        return;
    data.insert(QStringLiteral("channel_info"), ChannelRules::withOsdChannelNames(m_OsdChnInfo, names));
    QJsonObject body = reply;
    body.insert(QStringLiteral("data"), data);
    if (m_httpObj != nullptr) {
        m_bOsdToPage = true;
        m_httpObj->postJson(QStringLiteral("/API/ChannelConfig/OSD/Set"), body, 95, 20, -1);
    }
}

void DeviceIteminfo::queryChannelNames(int reason)
{
    if (m_IsHttps == 2) {
        if (m_conn == nullptr)
            return;
        m_bReadChnName = reason != 0;
        const QJsonObject request{{QStringLiteral("message"), 573},
                                  {QStringLiteral("type"), 1000},
                                  {QStringLiteral("data"), QString()}};
        m_conn->webGetParam(QString::fromUtf8(QJsonDocument(request).toJson()), 573, this);
        return;
    }
    m_bReadChnName = reason != 0;
    if (m_httpObj == nullptr)
        return;
    m_bOsdToPage = false;
    m_httpObj->postJson(QStringLiteral("/API/ChannelConfig/OSD/Get"), QJsonObject(), 94, 20, -1);
}

void DeviceIteminfo::getChannelOsd(QJsonObject body, int toPage)
{
    if (m_httpObj == nullptr)
        return;
    m_bOsdToPage = toPage != 0;
    m_httpObj->postJson(QStringLiteral("/API/ChannelConfig/OSD/Get"), body, 94, 20, -1);
}

void DeviceIteminfo::setChannelOsd(QJsonObject osd)
{
    if (m_httpObj == nullptr)
        return;
    m_bOsdToPage = true;
    m_httpObj->postJson(QStringLiteral("/API/ChannelConfig/OSD/Set"), osd, 95, 20, -1);
}

void DeviceIteminfo::applyChannelNames(QList<ktChannelData *> channels)
{
    DeviceSessionListener *services = DeviceSession::listener();
    QJsonArray names = m_ChnNameDoc.array();
    if (m_conn == nullptr || !m_ChnNameDoc.isArray() || names.isEmpty() || services == nullptr)
        return;
    for (ktChannelData *channel : qAsConst(channels)) {
        if (services->channelDeviceId(channel) != ID)
            continue;
        const int n = services->channelNumber(channel);
        if (n < 0 || n >= names.size())
            continue;
        QJsonObject element = names.at(n).toObject();
        element.insert(ChannelRules::nameKeyOf(element), services->channelName(channel));
        names.replace(n, element);
    }
    m_ChnNameDoc.setArray(names);
    const QJsonObject header{{QStringLiteral("message"), 573},
                             {QStringLiteral("type"), 2000},
                             {QStringLiteral("data"), QString()}};
    m_conn->webSetParam(QString::fromUtf8(QJsonDocument(header).toJson()), QString::fromUtf8(m_ChnNameDoc.toJson()),
                        573, this);
}

void DeviceIteminfo::adoptChannelNames()
{
    DeviceSessionListener *services = DeviceSession::listener();
    if (services == nullptr)
        return;
    m_DevChnList = deviceLoginMode != 0 ? m_ChnList : services->deviceChannels(this);
    const QMap<int, QString> names = ChannelRules::channelListNames(m_ChnNameDoc.array());
    bool changed = false;
    for (ktChannelData *channel : qAsConst(m_DevChnList)) {
        const auto found = names.constFind(services->channelNumber(channel));
        if (found == names.constEnd())
            continue;
        services->setChannelName(channel, found.value());
        changed = true;
    }
    if (deviceLoginMode != 0) {
        if (Brands::customer020())
            services->updatePreviewChannelList(m_DevChnList);
        return;
    }
    if (changed) {
        m_BaseTasksPending = true;
        services->storeChannelNames(this, m_DevChnList);
    }
}

void DeviceIteminfo::analyzeSwitchDevTime(const QJsonObject &reply, int res)
{
    if (res != 0 || reply.value(QStringLiteral("result")).toString() != QLatin1String("success"))
        return;
    qCDebug(lcComm) << "DeviceIteminfo::analyzeSwitchDevTime" << "GetDateTime:"
                    << maskSecretsInJson(QJsonDocument(reply).toJson(QJsonDocument::Compact));
    const QJsonObject data = reply.value(QStringLiteral("data")).toObject();
    const QDateTime current = now();
    if (!DeviceReplies::switchClockNeedsSetting(DeviceReplies::switchClock(data), current))
        return;
    const QString dateFormat = DeviceReplies::switchDateFormat(data.value(QStringLiteral("date_format")).toString());
    if (m_httpObj == nullptr)
        return;
    QJsonObject body{{QStringLiteral("date"), current.toString(dateFormat)},
                     {QStringLiteral("time"), current.toString(QStringLiteral("hh:mm:ss"))}};
    m_httpObj->postJson(QStringLiteral("/API/switch/SystemConfig/DateTime/Set"),
                        QJsonObject{{QStringLiteral("data"), body}}, 163, 20, -1);
}

void DeviceIteminfo::analyzeUpgradeReply(int index, const QJsonObject &reply, int res)
{
    stopWaitForDialg();
    DeviceSessionListener *services = DeviceSession::listener();
    const QString reason = reply.value(QStringLiteral("reason")).toString();
    if (index == 169) {
        if (res != 0 || reply.value(QStringLiteral("result")).toString() != QLatin1String("success")) {
            if (services != nullptr && !reason.isEmpty())
                services->showNotice(reason, NoticeKind::Failure);
            return;
        }
        recvUpgradeInfo(DeviceReplies::upgradeOfferOf(reply.value(QStringLiteral("data")).toObject()));
        return;
    }
    if (res != 0 || services == nullptr)
        return;
    if (reply.value(QStringLiteral("htt_status")).toInt() == 200)
        services->showNotice(QStringLiteral("Upgrading,please wait"), NoticeKind::Information);
    else if (!reason.isEmpty())
        services->showNotice(reason, NoticeKind::Failure);
}

void DeviceIteminfo::getCustomerName()
{
    if (m_NetManager == nullptr)
        m_NetManager = new QNetworkAccessManager(this);
    const QUrl url(QStringLiteral("http://%1:%2/new-cgi-bin/mediaport.cgi").arg(Address).arg(WebPort));
    QNetworkReply *reply = m_NetManager->get(QNetworkRequest(url));
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        const QByteArray body = reply->readAll();
        qCDebug(lcComm) << "DeviceIteminfo::getCustomerName"
                        << reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() << reply->error()
                        << maskSecretsInJson(body);
        if (DeviceReplies::customIdOf(body, &m_CustomId))
            qCDebug(lcComm) << "DeviceIteminfo::getCustomerName" << "custom:" << m_CustomId;
    });
}

void DeviceIteminfo::queryOnvifAbilities()
{
    stopOnvifAbilityClient();
    const QJsonObject request{
        {QStringLiteral("http_method"), QStringLiteral("get")},
        {QStringLiteral("url"),
         QStringLiteral("http://%1:%2/API/ChannelConfig/AbilitySetting/Get").arg(Address).arg(Port)}};
    const QByteArray text = QJsonDocument(request).toJson(QJsonDocument::Compact);
    m_OnvifAbilityClient = wrapperCreateHttpClient(text.constData(), &DeviceIteminfo::HttpCallBackOnvifAbilities, this);
}

void DeviceIteminfo::HttpCallBackOnvifAbilities(const char *data, void *user)
{
    if (user == nullptr)
        return;
    const QByteArray text(data != nullptr ? data : "");
    qCDebug(lcComm) << "HttpCallBackOnvifAbilities" << maskSecretsInJson(text);
    const QJsonObject answer = QJsonDocument::fromJson(text).object();
    if (answer.value(QStringLiteral("status")).toString() != QLatin1String("success"))
        return;
    // The signal reaches its slot queued, on the GUI thread; it is sent only
    // while the session lives.
    withLiveSession(user, [&](DeviceIteminfo *session) { emit session->stopHttpClientOnvifParam(answer); });
}

void DeviceIteminfo::stopOnvifAbilityClient()
{
    if (m_OnvifAbilityClient == nullptr)
        return;
    void *client = m_OnvifAbilityClient;
    m_OnvifAbilityClient = nullptr;
    wrapperStopInstance(client);
}

void DeviceIteminfo::recvStopHttpClientOnvifParam(QJsonObject obj)
{
    const DeviceReplies::OnvifAbilities answer = DeviceReplies::onvifAbilitiesOf(obj);
    if (!answer.readable)
        return;
    // A device that lists no ability tells nothing: the abilities stay.
    if (!answer.abilities.isEmpty()) {
        m_AiMenu = answer.abilities;
        if (m_ParamWrap != nullptr)
            m_ParamWrap->m_OnvifAbility = m_AiMenu;
    }
    stopOnvifAbilityClient();
}

void DeviceIteminfo::startWaitForDialg(QWidget *pParent)
{
    DeviceSessionListener *services = DeviceSession::listener();
    if (m_WaitDialog != nullptr || services == nullptr)
        return;
    m_WaitDialog = services->createWaitingDialog(pParent);
    if (m_WaitDialog == nullptr)
        return;
    if (m_WaitTimer != nullptr)
        m_WaitTimer->start(DeviceSession::timings().waitMs);
    // Returns once the dialog is closed; replies and timers run meanwhile.
    services->runWaitingDialog(m_WaitDialog);
}

void DeviceIteminfo::startWaitForDialg()
{
    startWaitForDialg(nullptr);
}

void DeviceIteminfo::stopWaitForDialg()
{
    if (m_WaitDialog == nullptr)
        return;
    if (m_WaitTimer != nullptr)
        m_WaitTimer->stop();
    WaitingDialog *dialog = m_WaitDialog;
    m_WaitDialog = nullptr;
    if (DeviceSessionListener *services = DeviceSession::listener())
        services->closeWaitingDialog(dialog);
}

void DeviceIteminfo::setUpgradeOfferState(int state)
{
    if (m_UpgradeOfferState == state)
        return;
    m_UpgradeOfferState = state;
    // The device table draws the offer from it: it must hear of the change.
    emit upgradeOfferChanged();
}

void DeviceIteminfo::recvFtpUpgradeInfo(QJsonObject info)
{
    const int reason = ktUpgrade::ftpUpgradeReason(info);
    DeviceSessionListener *services = DeviceSession::listener();
    UpgradeDialogRequest request;
    if (reason != -1 && reason != 0) {
        if (m_Upgrade.m_bAutoQuery) {
            m_Upgrade.m_StoredOffer = info;
            setUpgradeOfferState(1);
            return;
        }
        setUpgradeOfferState(2);
        request.mode = 1;
        request.versionLines = QStringList{LanguageTable::text(574), QString(), QString(), QString()};
        request.followUpgrade = true;
    } else {
        setUpgradeOfferState(2);
        if (m_Upgrade.m_bAutoQuery)
            return;
        request.mode = 0;
        request.latestText = LanguageTable::text(549);
    }
    if (services != nullptr)
        services->runUpgradeDialog(this, request);
}

void DeviceIteminfo::recvUpgradeInfo(QJsonObject offer)
{
    stopWaitForDialg();
    if (deviceLoginMode != 0) {
        emit upgradeByDevLogin(offer);
        return;
    }
    const QString oldVersion = offer.value(QStringLiteral("OldVersion")).toString();
    const QString newVersion = offer.value(QStringLiteral("NewVersion")).toString();
    const QString model = offer.value(QStringLiteral("model")).toString();
    if (m_Upgrade.m_bAutoQuery && oldVersion != newVersion) {
        m_Upgrade.m_StoredOffer = offer;
        setUpgradeOfferState(1);
        return;
    }
    setUpgradeOfferState(2);
    if (m_Upgrade.m_bAutoQuery)
        return;
    UpgradeDialogRequest request;
    request.mode = 0;
    request.followUpgrade = true;
    request.followWrapperProgress = true;
    if (oldVersion == newVersion) {
        request.latestText = LanguageTable::text(569);
    } else {
        request.versionLines = QStringList{QStringLiteral("The current device type is %1").arg(model),
                                           LanguageTable::text(571).arg(oldVersion),
                                           LanguageTable::text(572).arg(newVersion), QString()};
    }
    if (DeviceSessionListener *services = DeviceSession::listener())
        services->runUpgradeDialog(this, request);
}

void DeviceIteminfo::upgradeDevice(bool ftp)
{
    qCDebug(lcComm) << "post.....:" << ftp;
    if (m_IsHttps == 2) {
        if (m_conn == nullptr)
            return;
        if (ktDevWrap *wrap = ktDevWrap::instance())
            wrap->sendSimpleMsg(FactoryType, m_conn->connection(), ftp ? 320 : 361, 0, this);
        return;
    }
    if (m_httpObj != nullptr)
        m_httpObj->postJson(QStringLiteral("/API/Maintenance/AutoUpgrade/Set"), QJsonObject(), 170, 20, -1);
}
