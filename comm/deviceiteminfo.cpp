#include "comm/deviceiteminfo.h"

#include "comm/devicebrandconfig.h"
#include "comm/devicesessionlistener.h"
#include "comm/devopcode.h"
#include "comm/devregistry.h"
#include "comm/devrequests.h"
#include "comm/httpobj.h"
#include "comm/jsonword.h"
#include "comm/ktdev.h"
#include "comm/ktdevparamwrap.h"
#include "comm/ktdevwrap.h"
#include "comm/qdevdataevent.h"
#include "core/languagetable.h"
#include "core/logmask.h"
#include "sdk/wrapper_json.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/localconfig.h"
#include "storage/passwordcipher.h"
#include "storage/qdatabaseevent.h"

#include <json/writer.h>

#include <QCoreApplication>
#include <QDebug>
#include <QMetaType>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QVariant>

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

// The jsoncpp compact form the device SDK reads: members in key order, one
// line, a line feed at the end.
std::string compactJson(const Json::Value &value)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, value) + "\n";
}

// Matches a whole text that is a dotted IPv4 address.
const QRegularExpression &ipv4Pattern()
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral(
        "\\b(?:(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.){3}(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\b")));
    return pattern;
}

bool isIpv4(const QString &text)
{
    return ipv4Pattern().match(text).hasMatch();
}

// The octets of a dotted IPv4 address as numbers; the text must be one.
QList<int> ipv4Octets(const QString &text)
{
    QList<int> octets;
    for (const QString &octet : text.split(QLatin1Char('.')))
        octets.append(octet.toInt());
    return octets;
}

struct LoginStatusEntry
{
    const char *word;
    int code;
};

// The status words in the order they are tested.
const LoginStatusEntry loginStatusWords[] = {
    {"close", 2},
    {"connect fail", 2},
    {"login_failed_or_block", 16},
    {"unknown error", 3},
    {"user logined", 4},
    {"user or password error", 5},
    {"user no right", 6},
    {"ip filter", 7},
    {"max user", 8},
    {"user disabled", 9},
    {"force change password", 10},
    {"force close brower", 11},
    {"forbidden ip", 12},
    {"p2p mode", 13},
    {"relay mode", 14},
    {"connecting", 0},
    {"illegal_param", 17},
    {"lan mode", 18},
};

// UI text of each login status code; 12 carries two placeholders.
int loginStatusTextId(int code)
{
    static const int ids[] = {66, 68, 67, 63, 301, 305, 316, 64, 290, 304,
                              95, 126, 1302, 172, 174, 1845, 1900, 1905, 1906};
    if (code < 0 || code >= int(sizeof(ids) / sizeof(ids[0])))
        return 66;
    return ids[code];
}

// Notice shown in device-login mode when a device that was online reports a code.
int deviceLoginNoticeId(int code)
{
    switch (code) {
    case 2: return 500;
    case 5: return 495;
    case 6: return 496;
    case 8: return 497;
    case 9: return 498;
    case 12: return 499;
    case 16: return 1850;
    default: return -1;
    }
}

bool logsOutOnCode(int code)
{
    return code == 5 || code == 6 || code == 8 || code == 9 || code == 11 || code == 12 || code == 16;
}

// A member read as a bool whether the device sent a bool or a number.
bool flagValue(const QJsonValue &value)
{
    if (value.isBool())
        return value.toBool();
    return value.toDouble() != 0;
}

struct SessionTimings
{
    int reloginMs = 3000;
    int statusMs = 3000;
    int lockTickMs = 1000;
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

} // namespace DeviceSession

DeviceIteminfo::DeviceIteminfo(bool connectNow, QObject *parent)
    : QObject(parent)
{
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
    if (m_LockTimer != nullptr && m_LockTimer->isActive()) {
        m_LockTimer->stop();
        qDebug() << "DeviceIteminfo::stopDevLockTimedown" << 2290 << "----:" << "stop";
    }
    if (ktDevWrap *wrap = ktDevWrap::instance())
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
    // completion to it: the last of them has to be done before it goes.
    if (m_BaseTasksPending)
        DataBaseWrap::instance(QStringLiteral("base"))->sendSql([](ktDataBase *) {});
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

void DeviceIteminfo::setTimerIntervals(int reloginMs, int statusMs, int lockTickMs)
{
    DeviceSession::timings().reloginMs = reloginMs;
    DeviceSession::timings().statusMs = statusMs;
    DeviceSession::timings().lockTickMs = lockTickMs;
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
    connect(m_ParamWrap, &KTDevParamWrap::hddAlaramSig, this, [this](int type) {
        // The alarm dialog that shows disk states belongs to the alarm pages.
        qDebug() << "DeviceIteminfo::addHddStatusAlarm" << Name << type;
    });
    connect(m_ParamWrap, &KTDevParamWrap::hddAlarmDevice, this, [this]() {
        if (DeviceSessionListener *services = DeviceSession::listener()) {
            const DevTime time =
                dateTimeTextToDevTime(now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
            services->postAlarm(this, 3, 0, 1, time);
        }
    });
    connect(m_ParamWrap, &KTDevParamWrap::updatePreviewAlarmPic, this,
            [](qulonglong, int, int, DevTime) {
                // The live cells' alarm marks follow once the live view keeps them.
            });
    connect(m_ParamWrap, &KTDevParamWrap::videoLossReq, this, [](bool, int) {
        // The live cells' video-loss display follows once the live view keeps it.
    });
    connect(m_ParamWrap, &KTDevParamWrap::updateHddAlarm, [](int, int, DevTime) {
        // Device-login mode's disk events go to the alarm list of that mode.
    });
    connect(m_ParamWrap, &KTDevParamWrap::updateJsonAlarmData, [this](char *data, int size) {
        if (data == nullptr || size <= 0)
            return;
        if (DeviceSessionListener *services = DeviceSession::listener())
            services->postJsonAlarm(this, QByteArray(data, size));
    });
    connect(m_ParamWrap, &KTDevParamWrap::httpUgradeInfo, [](QJsonObject &) {
        // Firmware-upgrade offers from the device are taken by the upgrade record.
    });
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
    Json::Value request(Json::objectValue);
    const QStringList &oemTypes = oemTypeTable();
    std::string oem = "default";
    if (m_OemType >= 0 && m_OemType < oemTypes.size())
        oem = oemTypes.at(m_OemType).toStdString();
    request["oem type"] = oem;
    request["user"] = User.toStdString();
    request["password"] = Password.toStdString();

    const bool addressIsIpv4 = DeviceSession::isIpv4(Address);
    const QString rewritten = addressIsIpv4 ? normalizeIpv4() : QString();
    if (LocalConfig::instance()->isBrand(QStringLiteral("BRAND_003")))
        m_DdnsServer = DeviceBrandConfig::brand003DdnsServer();

    QString target;
    if (LoginType != 0)
        target = idText.isEmpty() ? P2PID : idText;
    else
        target = addressIsIpv4 && !rewritten.isEmpty() ? rewritten : Address;
    request["ip or id"] = target.toStdString();
    request["media port"] = static_cast<int>(Port);

    const QStringList &p2pTypes = p2pTypeTable();
    QString p2pType = p2pTypes.first();
    if (LoginType >= 0 && LoginType < p2pTypes.size())
        p2pType = p2pTypes.at(LoginType);
    request["p2p type"] = p2pType.toStdString();
    request["ddns id server addr"] = m_DdnsServer.toStdString();
    request["enable_http_check"] = FactoryType == 0 && (flag != 0 || EnableHttpCheck);
    qDebug() << "ddns id server addr:" << m_DdnsServer << "p2p type:" << p2pType << "id:" << target;
    return QByteArray::fromStdString(DeviceSession::compactJson(request));
}

void DeviceIteminfo::login(int flag, int mode, const QString &idText)
{
    if (m_conn != nullptr) {
        qDebug() << "DeviceIteminfo::login" << "device object exists, no new login:" << Name;
    } else {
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
    qDebug() << "DeviceIteminfo::login" << "dev ip" << Address;
}

void DeviceIteminfo::logout(bool full)
{
    DeviceSessionListener *services = DeviceSession::listener();
    m_bOnline = false;
    m_bRelayMode = 0;
    if (full) {
        m_SupportRecoverPwd = 0;
        m_UseRecoverPwd = 0;
        m_IsHttps = 2;
    }
    relayModeStream(false);
    qDebug() << "DeviceIteminfo::logout" << 387 << "Zelvo out forwarding mode";
    m_Upgrade.releaseContext(m_conn, &m_UpgradeContext);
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
    qDebug() << "DeviceIteminfo::logout" << m_conn;
    if (m_conn != nullptr) {
        auto *device = static_cast<ktDev *>(m_conn);
        m_conn = nullptr;
        destroyDevice(&device);
    }
    emit sendSwitchStatus(2);
    qDebug() << "DeviceIteminfo::logout" << "logout dev:" << Name << ID << Address << m_conn;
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
    qDebug() << "DeviceIteminfo::ResetLoginDev" << 3120 << "re-register P2P dev";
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
    return m_LoginStatus == 1 || m_LoginStatus == 13 || m_LoginStatus == 14 || m_LoginStatus == 18;
}

bool DeviceIteminfo::playbackAbilityFlag() const
{
    return m_ParamWrap != nullptr && m_ParamWrap->m_PlaybackStreamChoice;
}

bool DeviceIteminfo::isSpecialDeviceId() const
{
    static const char *const ids[] = {"aa46_3333_3333", "aa46_4444_4444", "AA46_A118_A118",
                                      "AA46_A119_A119", "AA46_A120_A120"};
    for (const char *id : ids) {
        if (m_vpg.compare(QLatin1String(id), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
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
    if (LocalConfig::instance()->isBrand(QStringLiteral("BRAND_001")))
        return QStringLiteral("CH%1").arg(n);
    if (m_DevKind == 0 || m_DevKind == 3)
        return QStringLiteral("CH%1").arg(n);
    if (AnalogNum == 0)
        return ChannelNum == 1 ? QStringLiteral("CH%1").arg(n) : QStringLiteral("IP_CH%1").arg(n);
    if (index < AnalogNum)
        return QStringLiteral("CH%1").arg(n);
    return QStringLiteral("IP_CH%1").arg(index - AnalogNum + 1);
}

int DeviceIteminfo::channelConnectStatus(int channel) const
{
    if (isIpc())
        return m_bOnline ? 2 : -1;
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
    DeviceChannelRights rights;
    const auto copyWords = [this](const char *key, std::array<quint32, 8> &words) {
        const QJsonArray values = m_DevInfo.value(QLatin1String(key)).toArray();
        for (int i = 0; i < values.size() && i < int(words.size()); ++i)
            words[i] = jsonWord(values.at(i));
    };
    copyWords("PreviewChannel_EX", rights.PreviewChannel_EX);
    copyWords("BackupChannel_EX", rights.BackupChannel_EX);
    copyWords("PlayBackChannel_EX", rights.PlayBackChannel_EX);
    copyWords("PtzControlChannel_Ex", rights.PtzControlChannel_Ex);
    rights.BackupChannel = jsonWord(m_DevInfo.value(QStringLiteral("BackupChannel")));
    rights.PlayBackChannel = jsonWord(m_DevInfo.value(QStringLiteral("PlayBackChannel")));
    rights.PreviewChannel = jsonWord(m_DevInfo.value(QStringLiteral("PreviewChannel")));
    rights.PtzControlChannel = jsonWord(m_DevInfo.value(QStringLiteral("PtzControlChannel")));
    rights.UserPreview = DeviceSession::flagValue(m_DevInfo.value(QStringLiteral("UserPreview")));
    rights.UserPlayBack = DeviceSession::flagValue(m_DevInfo.value(QStringLiteral("UserPlayBack")));
    rights.UserPtzControl = DeviceSession::flagValue(m_DevInfo.value(QStringLiteral("UserPtzControl")));
    rights.UserBackup = DeviceSession::flagValue(m_DevInfo.value(QStringLiteral("UserBackup")));
    return rights;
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
    // The offer of the request thread's way goes to the upgrade dialog, which
    // takes it from the upgrade record itself.
    if (m_Upgrade.m_bFtpWay)
        recvFtpUpgradeInfo(m_Upgrade.m_StoredOffer);
    return true;
}

QString DeviceIteminfo::loginStatusText() const
{
    const int id = DeviceSession::loginStatusTextId(m_LoginStatus);
    if (m_LoginStatus == 12)
        return LanguageTable::text(id).arg(m_LoginLimitCount, m_LockRemain);
    return LanguageTable::text(id);
}

QString DeviceIteminfo::normalizeIpv4() const
{
    if (!DeviceSession::isIpv4(Address))
        return Address;
    QStringList octets;
    for (int octet : DeviceSession::ipv4Octets(Address))
        octets.append(QString::number(octet));
    const QString rewritten = octets.join(QLatin1Char('.'));
    return rewritten.isEmpty() ? Address : rewritten;
}

void DeviceIteminfo::startOnlineUpgrade(int)
{
    m_Upgrade.m_bAutoQuery = false;
    m_Upgrade.requestOnlineUpgrade(m_conn, &m_UpgradeContext);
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
        qDebug() << "open all video begin";
        emit openPreviewForDevLogin(chNo);
    }
}

void DeviceIteminfo::updateChannelCount(int count, int analogCount)
{
    // -1 (no connection) or 0 says nothing about the device's channels; taken
    // as a count it would remove every channel.
    if (count <= 0)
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
    const bool aIpv4 = DeviceSession::isIpv4(a);
    const bool bIpv4 = DeviceSession::isIpv4(b);
    if (aIpv4 && bIpv4) {
        const QList<int> left = DeviceSession::ipv4Octets(a);
        const QList<int> right = DeviceSession::ipv4Octets(b);
        for (int i = 0; i < 4; ++i) {
            if (left.at(i) != right.at(i))
                return left.at(i) < right.at(i) ? -1 : 1;
        }
        return 0;
    }
    if (aIpv4 != bIpv4)
        return aIpv4 ? -1 : 1;
    return QString::compare(a, b);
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
    // the tree and without rights.
    if (type == QDataBaseEvent::GroupChannelTable) {
        auto *done = static_cast<QDataBaseEvent *>(event);
        if (done->kind() == 4)
            channelsStored();
        return;
    }
    // Device results of a login that has ended are dropped.
    if (m_conn == nullptr)
        return;
    if (type == DevOpCode::LoginStatus) {
        auto *status = static_cast<QDevDataEvent *>(event);
        handleLoginStatus(QString::fromUtf8(status->data() != nullptr ? status->data() : ""));
    }
}

void DeviceIteminfo::handleLoginStatus(const QString &text)
{
    DeviceSessionListener *services = DeviceSession::listener();
    if (services != nullptr) {
        services->setHttpDeviceMark(this, false);
        services->setIpcMark(this, false);
    }
    const QJsonObject root = QJsonDocument::fromJson(text.toUtf8()).object();
    const QString status = root.value(QStringLiteral("status")).toString();
    const QJsonValue vid = root.value(QStringLiteral("vid"));
    const QJsonValue pid = root.value(QStringLiteral("pid"));
    const QJsonValue gid = root.value(QStringLiteral("gid"));
    const auto present = [](const QJsonValue &value) { return !value.isUndefined() && !value.isNull(); };
    if (present(vid) && present(pid) && present(gid)) {
        m_vpg = QStringLiteral("%1_%2_%3")
                    .arg(QString::number(vid.toInt(), 16), QString::number(pid.toInt(), 16),
                         QString::number(gid.toInt(), 16));
        qDebug() << "m_vpg:" << m_vpg;
    }

    const QJsonObject info = root.value(QStringLiteral("info")).toObject();
    QJsonObject channelStates;
    if (!info.isEmpty()) {
        storeLoginInfo(info);
        channelStates =
            QJsonDocument::fromJson(info.value(QStringLiteral("channel_info")).toString().toUtf8()).object();
        // The device reports success once more, with its channel states.
        if (status == QLatin1String("success") && channelStates.isEmpty())
            return;
        if (services != nullptr)
            services->setHttpDeviceMark(this, true);
    }

    if (status == QLatin1String("success"))
        loginSucceeded(info, channelStates);
    else if (status == QLatin1String("first_login_flag"))
        firstPasswordRequested();
    else
        updateLoginStatus(status);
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
    m_DevKind = m_conn->getDeviceInfoField();
    if (m_DevKind == 0) {
        if (channels == 1)
            m_DevKind = 4;
        else if (channels > 1 && analog == 0)
            m_DevKind = 3;
    }

    if (httpApiDevice) {
        // The 64-bit type word keeps every digit only through jsoncpp.
        Json::Value typeInfo;
        const std::string typeText = info.value(QStringLiteral("device_info")).toString().toStdString();
        if (wrapperjson::parse(typeText, &typeInfo)) {
            const Json::Value &type = wrapperjson::member(wrapperjson::member(typeInfo, "data"), "dev_type");
            DevTypeULL = type.isUInt64() ? type.asUInt64() : 0;
        }
        EquipmentType = m_DevInfo.value(QStringLiteral("device_type")).toString();
        m_MacAddr = m_DevInfo.value(QStringLiteral("mac_addr")).toString().replace(QLatin1Char(':'),
                                                                                 QLatin1Char('-'));
        const auto flag = [this](const char *key) {
            return DeviceSession::flagValue(m_DevInfo.value(QLatin1String(key)));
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

    emit sendSwitchStatus(0);
    if (FactoryType == 3 && services != nullptr)
        services->armOnvifCheck();
    m_bSecondLogin = true;
    m_bOfflineNotified = false;
    m_ConnState = 0;
    if (m_ParamWrap != nullptr)
        m_bHasPreviewNum = m_ParamWrap->previewCount(&m_PreviewNum);

    // A count of -1 (no connection) or 0 tells nothing about the channels.
    const bool countsKnown = channels > 0;
    bool changed = false;
    if ((countsKnown && (channels != ChannelNum || analog != AnalogNum)) || httpCheckChanged) {
        changed = true;
        if (countsKnown)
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
                emit supportFaceAlarm();
            }
        }
        if (services != nullptr) {
            services->updateChStates(this, -1, true, 0);
            services->updateGrpIconStatusForDev(this);
            services->devConnectStatusChange(ID);
            services->refreshDeviceCells(this);
        }
    }

    m_LoginTime = now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    emit sendConnectStatus(1, false, LoginType);
    emit webConnectstatus(1);

    if (m_DevKind != 7 && m_httpObj != nullptr)
        m_httpObj->postJson(QStringLiteral("/API/SystemInfo/Base/Get"), QJsonObject(), 0, 20, -1);
    if (m_IsHttps == 1 && m_httpObj != nullptr)
        m_httpObj->postJson(QStringLiteral("/API/switch/SystemConfig/DateTime/Get"), QJsonObject(), 162, 20, -1);
}

bool DeviceIteminfo::refuseDefaultAdministrator()
{
    if (DeviceSession::flagValue(m_DevInfo.value(QStringLiteral("ISAdmin"))) == false)
        return false;
    const LocalConfig *config = LocalConfig::instance();
    if (config->isBrand(QStringLiteral("BRAND_001")) && Password == DeviceBrandConfig::factoryPassword())
        return true;
    return Password.isEmpty()
        && (config->isBrand(QStringLiteral("BRAND_176")) || config->isBrand(QStringLiteral("BRAND_195")));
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
    if (status == QLatin1String("close")) {
        if (m_bSecondLogin && m_bOnline && services != nullptr) {
            Json::Value logInfo(Json::objectValue);
            logInfo["MainType"] = 6;
            logInfo["SubType"] = 0;
            logInfo["Operation"] = 19;
            Json::Value message(Json::objectValue);
            message["logInfo"] = logInfo;
            services->postJsonAlarm(this, QByteArray::fromStdString(DeviceSession::compactJson(message)));
        }
        ++m_CloseCount;
        if (m_CloseCount < 3)
            return;
        m_CloseCount = 0;
    } else if (status != QLatin1String("connecting")) {
        m_CloseCount = 0;
    }

    int code = -1;
    for (const DeviceSession::LoginStatusEntry &entry : DeviceSession::loginStatusWords) {
        if (status == QLatin1String(entry.word)) {
            code = entry.code;
            break;
        }
    }
    if (code < 0)
        return;
    m_LoginStatus = code;
    if (code == 0)
        qDebug() << "Zelvo Connecting";
    if (code == 14) {
        m_bRelayMode = 1;
        relayModeStream(true);
        qDebug() << "Zelvo in forwarding mode";
    }

    if (code != 13 && code != 14 && code != 18) {
        m_ConnState = 2;
        const bool connectionLost = status == QLatin1String("close")
            || status == QLatin1String("login_failed_or_block") || status == QLatin1String("connect fail");
        if (m_bOfflineAlarmArmed && connectionLost) {
            m_bOfflineAlarmArmed = false;
            raiseOfflineAlarm(1);
        }
        emit sendSwitchStatus(2);
        if (DeviceSession::logsOutOnCode(code))
            logout(false);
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

    if (deviceLoginMode != 0 && m_bSecondLogin && services != nullptr) {
        const int notice = DeviceSession::deviceLoginNoticeId(code);
        if (notice >= 0)
            services->showNotice(LanguageTable::text(notice), true);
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
    if (!LocalConfig::instance()->isBrand(QStringLiteral("BRAND_001")) || m_ParamWrap == nullptr)
        return;
    // Devices of the two listed models stay on their main stream.
    if (DeviceBrandConfig::relayMainStreamModels().contains(m_ParamWrap->productName()))
        return;
    emit setRelayModeStream(on);
    if (on) {
        if (DeviceSessionListener *services = DeviceSession::listener())
            services->showNotice(LanguageTable::text(1457), false);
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
        services->refreshDeviceCells(this);
    }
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
        m_UpgradeContext = m_Upgrade.queryUpgradeInfo(this);
        m_LoginMode = 0;
    }

    bool face = false;
    if (m_ParamWrap->supportFaceConfigEx() || m_ParamWrap->supportIeDownSnap()
        || m_ParamWrap->supportHumanVehicleSearchEx()) {
        if (m_FaceParamSession == nullptr && m_IsHttps == 2)
            m_FaceParamSession = m_conn->startFaceParamSession(this, this);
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
        qDebug() << "query dev status";
    }
}

void DeviceIteminfo::statusTick()
{
    if (m_conn == nullptr)
        return;
    qDebug() << "timer query";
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
        qDebug() << "DeviceIteminfo::stopDevLockTimedown" << "----:" << "stop";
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

void DeviceIteminfo::addHddAlarm(QJsonObject Data)
{
    // The alarm dialog that lists disk alarms belongs to the alarm pages.
    qDebug() << "DeviceIteminfo::addHddAlarm" << Name << Data.value(QStringLiteral("HddStatus")).toInt();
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
        // Reading or writing the channel names from the device's OSD list
        // belongs to the channel-name synchronisation.
        if (m_bOsdToPage) {
            m_bOsdToPage = false;
            emit SendOSDChannelInfo(obj, Res);
        }
    } else if (index == 95) {
        if (m_bOsdToPage) {
            m_bOsdToPage = false;
            emit SendOSDChannelRes(obj, Res);
        }
        qDebug() << "DeviceIteminfo::recHttpResp" << "Set_OSD_ChnName:"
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
}

void DeviceIteminfo::analyzeinformation(const QJsonObject &reply, int res)
{
    if (m_httpObj != nullptr)
        m_httpObj->postJson(QStringLiteral("/API/Login/DevicePage/Get"), QJsonObject(), 8, 20, -1);
    if (res != 0) {
        qDebug() << "DeviceIteminfo::analyzeinformation" << "get DevInfo failed";
        return;
    }
    if (!reply.isEmpty() && reply.value(QStringLiteral("tunneltimeout")).toString() != QLatin1String("TunnelTimeout")
        && reply.value(QStringLiteral("timeout")).toString() != QLatin1String("Timeout")) {
        m_bHttpApiReady = true;
        if (deviceLoginMode == 0) {
            if (DeviceSessionListener *services = DeviceSession::listener())
                services->httpApiAnswered(this);
        }
    }
    if (reply.value(QStringLiteral("result")).toString() != QLatin1String("success"))
        return;
    const QJsonObject data = reply.value(QStringLiteral("data")).toObject();
    const bool iotId = LoginType >= 0 && LoginType < p2pTypeTable().size()
        && p2pTypeTable().at(LoginType) == QLatin1String("kt");
    const QString id = data.value(iotId ? QStringLiteral("iot_id") : QStringLiteral("p2p_id")).toString();
    // Another configured device's id is never taken over: account mode adopts
    // an id only through the device list, which checks it against every device.
    if (LoginType == 0 && !id.isEmpty() && id != P2PID && deviceLoginMode != 0) {
        m_bHasP2PID = true;
        P2PID = id;
    }
    if (!P2PID.isEmpty())
        m_bHasP2PID = true;
}

void DeviceIteminfo::analyzeAIconfig(const QJsonObject &reply, int res)
{
    if (res != 0) {
        qDebug() << "DeviceIteminfo::analyzeAIconfig" << "get DevInfo failed";
        return;
    }
    const QJsonArray pages = reply.value(QStringLiteral("data")).toObject().value(QStringLiteral("main")).toArray();
    for (const QJsonValue &page : pages) {
        const QJsonObject entry = page.toObject();
        if (entry.value(QStringLiteral("title")).toString() == QLatin1String("AI"))
            m_AiMenu = entry.value(QStringLiteral("sub")).toArray();
    }
}

void DeviceIteminfo::analyzeSwitchDevTime(const QJsonObject &reply, int res)
{
    if (res != 0 || reply.value(QStringLiteral("result")).toString() != QLatin1String("success"))
        return;
    qDebug() << "DeviceIteminfo::analyzeSwitchDevTime" << "GetDateTime:"
             << maskSecretsInJson(QJsonDocument(reply).toJson(QJsonDocument::Compact));
    const QJsonObject data = reply.value(QStringLiteral("data")).toObject();
    const QString format = data.value(QStringLiteral("date_format")).toString();
    QString dateFormat = QStringLiteral("MM/dd/yyyy");
    if (format == QLatin1String("YYYY-MM-DD"))
        dateFormat = QStringLiteral("yyyy-MM-dd");
    else if (format == QLatin1String("DD/MM/YYYY"))
        dateFormat = QStringLiteral("dd/MM/yyyy");
    const QDate date = QDate::fromString(data.value(QStringLiteral("date")).toString(), dateFormat);
    const QTime time = QTime::fromString(data.value(QStringLiteral("time")).toString(), QStringLiteral("hh:mm:ss"));
    const QDateTime deviceTime(date, time, Qt::LocalTime);
    const QDateTime current = now();
    if (deviceTime.isValid() && qAbs(deviceTime.secsTo(current)) <= 60)
        return;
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
    if (services == nullptr)
        return;
    const QString reason = reply.value(QStringLiteral("reason")).toString();
    if (index == 169) {
        // A positive answer goes to the firmware-upgrade information.
        if (res != 0 || reply.value(QStringLiteral("result")).toString() != QLatin1String("success"))
            services->showNotice(reason, false);
        return;
    }
    if (res != 0)
        return;
    if (reply.value(QStringLiteral("htt_status")).toInt() == 200)
        services->showNotice(QStringLiteral("Upgrading,please wait"), false);
    else
        services->showNotice(reason, false);
}

void DeviceIteminfo::recvStopHttpClientOnvifParam(QJsonObject obj)
{
    QJsonParseError error;
    const QJsonDocument body =
        QJsonDocument::fromJson(obj.value(QStringLiteral("http_body")).toString().toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return;
    const QJsonArray channels = body.object().value(QStringLiteral("channel_info")).toArray();
    const QJsonObject first = channels.isEmpty() ? QJsonObject() : channels.at(0).toObject();
    const QJsonArray ability = first.value(QStringLiteral("ability")).toArray();
    m_AiMenu = ability;
    if (m_ParamWrap != nullptr)
        m_ParamWrap->m_OnvifAbility = ability;
    m_OnvifAbilityClient = nullptr;
}

void DeviceIteminfo::startWaitForDialg(QWidget *)
{
    // The waiting dialog itself is the pages' to show; the session keeps the
    // 30 s limit of the wait.
    if (m_WaitTimer != nullptr && !m_WaitTimer->isActive())
        m_WaitTimer->start(30000);
}

void DeviceIteminfo::startWaitForDialg()
{
    startWaitForDialg(nullptr);
}

void DeviceIteminfo::stopWaitForDialg()
{
    if (m_WaitTimer != nullptr)
        m_WaitTimer->stop();
}

void DeviceIteminfo::recvFtpUpgradeInfo(QJsonObject info)
{
    if (ktUpgrade::ftpUpgradeReason(info) > 0)
        m_Upgrade.m_StoredOffer = info;
}
