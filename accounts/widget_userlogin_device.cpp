// The login dialog's device page: logging straight into one device.
#include "accounts/widget_userlogin.h"

#include "accounts/ktcombobox.h"
#include "accounts/ktdevforcmslogin.h"
#include "accounts/ktdevforcmslogins.h"
#include "accounts/ktp2pidexchange.h"
#include "comm/deviceiteminfo.h"
#include "comm/httparam.h"
#include "comm/ktdevwrap.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "services/devicepassword/deviceloginid.h"
#include "storage/brands.h"
#include "storage/localconfig.h"

#include <QAction>
#include <QCheckBox>
#include <QIcon>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

Q_LOGGING_CATEGORY(lcDeviceLogin, "zelvo.login", QtWarningMsg)

namespace {

// The request id of the companion check and stop.
constexpr int kDeviceLoginCompanionRequestId = 2147483647;
// Longest P2P id an exchange answer may hand back.
constexpr int kDeviceLoginMaxExchangedId = 64;

struct DeviceLoginTimerIntervals
{
    int progressMs = 500;
    int loginTimeoutMs = 60000;
    int lockMs = 1000;
    int checkMs = 20000;
};

DeviceLoginTimerIntervals &deviceLoginIntervals()
{
    static DeviceLoginTimerIntervals intervals;
    return intervals;
}

std::function<void()> &deviceLoginCompanionStarter()
{
    static std::function<void()> starter;
    return starter;
}

bool deviceLoginBrand001()
{
    return Brands::customer001();
}

QString deviceLoginCompanionUrl(int port, const char *path)
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(QLatin1String(path));
}

} // namespace

void Widget_UserLogin::setDeviceTimerIntervals(int progressMs, int loginTimeoutMs, int lockMs, int checkMs)
{
    DeviceLoginTimerIntervals &intervals = deviceLoginIntervals();
    intervals.progressMs = progressMs;
    intervals.loginTimeoutMs = loginTimeoutMs;
    intervals.lockMs = lockMs;
    intervals.checkMs = checkMs;
}

void Widget_UserLogin::setCompanionStarter(const std::function<void()> &starter)
{
    deviceLoginCompanionStarter() = starter;
}

Widget_UserLogin::DeviceCheckPlan Widget_UserLogin::planDeviceCheck(const QString &address, bool exchangeHostSet)
{
    DeviceCheckPlan plan;
    if (deviceLoginBrand001()) {
        classifyUserLoginId(address, plan.type);
    } else {
        QString text = address;
        int port = 0;
        classifyDeviceLoginId(text, port, plan.type);
    }
    if (plan.type == 2 && address.size() == 12 && exchangeHostSet) {
        plan.road = DeviceRoad::Exchange;
        return plan;
    }
    switch (plan.type) {
    case 1:
    case 3:
    case 6:
    case 7:
    case 15:
        plan.road = DeviceRoad::Direct;
        return plan;
    default:
        break;
    }
    plan.road = DeviceRoad::Check;
    const QStringList &names = DeviceIteminfo::p2pTypeTable();
    plan.typeName = plan.type >= 0 && plan.type < names.size() ? names.at(plan.type) : QStringLiteral("ip");
    return plan;
}

int Widget_UserLogin::deviceStatusTextId(int status)
{
    switch (status) {
    case 2: return 984;
    case 3: return 294;
    case 4: return 302;
    case 5: return 305;
    case 6: return 300;
    case 7: return 117;
    case 8: return 134;
    case 9: return 299;
    case 10: return 93;
    case 11: return 126;
    case 12: return -1;
    case 13: return 172;
    case 14: return 173;
    case 16: return 1900;
    case 17: return 1905;
    case 18: return 1906;
    default: return 0;
    }
}

void Widget_UserLogin::initDeviceTimers()
{
    const DeviceLoginTimerIntervals &intervals = deviceLoginIntervals();
    m_progressTimer = new QTimer(this);
    m_progressTimer->setObjectName(QStringLiteral("progressTimer"));
    m_loginTimeoutTimer = new QTimer(this);
    m_loginTimeoutTimer->setObjectName(QStringLiteral("loginTimeoutTimer"));
    m_loginTimeoutTimer->setSingleShot(true);
    m_lockTimer = new QTimer(this);
    m_lockTimer->setObjectName(QStringLiteral("lockTimer"));
    m_checkTimer = new QTimer(this);
    m_checkTimer->setObjectName(QStringLiteral("checkTimer"));
    m_checkTimer->setInterval(intervals.checkMs);
    connect(m_progressTimer, &QTimer::timeout, this, &Widget_UserLogin::OnTimeOut);
    connect(m_loginTimeoutTimer, &QTimer::timeout, this, [this] { OnLoginTimeOut(false); });
    connect(m_lockTimer, &QTimer::timeout, this, &Widget_UserLogin::OnLockCountDown);
    connect(m_checkTimer, &QTimer::timeout, this, &Widget_UserLogin::OnCheckTimerStep);
    // The exchange answers on its own schedule: both run on the GUI thread
    // after the answer's handler has returned.
    connect(this, &Widget_UserLogin::sendnewRealP2p, this,
            [this](const QString &id) { SendcgiParam(id); }, Qt::QueuedConnection);
    connect(this, &Widget_UserLogin::sendStopGetP2PID, this, &Widget_UserLogin::stopGetP2P, Qt::QueuedConnection);
}

int Widget_UserLogin::companionPort() const
{
    const int port = getSettingInt(LocalConfig::instance()->p2pCompanionPort);
    return port > 0 && port <= 65535 ? port : 59528;
}

void Widget_UserLogin::setDeviceFieldsEnabled(bool enabled)
{
    m_EdtDeviceIP->setEnabled(enabled);
    m_EdtDevicePort->setEnabled(enabled);
    m_EdtDeviceName->setEnabled(enabled);
    m_EdtDevicePwd->setEnabled(enabled);
}

void Widget_UserLogin::logoutLoginDevice()
{
    if (m_loginDevice && m_loginDevice->m_conn)
        m_loginDevice->logout(false);
}

void Widget_UserLogin::OnDevComboxIndexChange(int index)
{
    if (!m_history || index < 0)
        return;
    const qlonglong id = m_EdtDeviceIP->itemData(index, Qt::UserRole).toLongLong();
    const KTDevForCMSLogin *entry = m_history->entryById(id);
    if (!entry)
        return;
    m_EdtDeviceIP->setEditText(entry->IP);
    m_EdtDevicePort->setText(QString::number(entry->Port));
    m_EdtDeviceName->setText(entry->User);
    m_pLabRecoverPwd->hide();
    if (entry->RemeberPwd) {
        m_pChkRemeber->setChecked(true);
        m_EdtDevicePwd->setText(entry->Password);
        m_rememberedDevicePwd = entry->Password;
        m_devicePwdEdited = false;
        m_EdtDevicePwd->setEchoMode(QLineEdit::Password);
        m_deviceEyeAction->setIcon(QIcon(skinSvgPath(QStringLiteral("login/Invisible"))));
        m_deviceEyeAction->setVisible(false);
    } else {
        m_pChkRemeber->setChecked(false);
        m_EdtDevicePwd->clear();
        m_deviceEyeAction->setVisible(true);
    }
}

void Widget_UserLogin::OnDevicePwdChange(const QString &text)
{
    if (m_devicePwdEdited)
        return;
    m_devicePwdEdited = true;
    m_deviceEyeAction->setVisible(true);
    if (m_rememberedDevicePwd.isEmpty())
        return;
    // A remembered password is never edited in place: typing replaces it,
    // deleting clears it.
    if (m_rememberedDevicePwd.size() < text.size())
        m_EdtDevicePwd->setText(text.right(1));
    else
        m_EdtDevicePwd->clear();
}

void Widget_UserLogin::removeItemRspForDev(qlonglong id)
{
    m_EdtDevicePort->clear();
    m_EdtDeviceName->clear();
    m_EdtDevicePwd->clear();
    if (m_history)
        m_history->removeEntry(id);
}

void Widget_UserLogin::startDeviceLogin()
{
    m_pLabRecoverPwd->hide();
    const QString address = m_EdtDeviceIP->currentText();
    const int port = m_EdtDevicePort->text().toInt();

    // A press while a login runs cancels it, whichever road started it.
    if (m_loginTimeoutTimer->isActive()) {
        OnLoginTimeOut(true);
        return;
    }
    if (m_checkTimer->isActive()) {
        OncgiTimeOut(true);
        return;
    }

    int realPort = -1;
    if (m_history && m_history->selectLogin(address, port, &realPort) && realPort != -1) {
        DeviceloginResponse(0);
        return;
    }

    // Each attempt gets its four checks.
    m_checkRetries = 0;
    m_checkTimer->start(deviceLoginIntervals().checkMs);
    m_progressCount = 0;
    m_progressTimer->start(deviceLoginIntervals().progressMs);
    setDeviceFieldsEnabled(false);
    m_pBtnDeviceLogin->setText(LanguageTable::text(28));
    SendcgiParam(QString());
}

void Widget_UserLogin::SendcgiParam(const QString &tutk)
{
    // Only while a check runs: an answer of an exchange that was cancelled
    // meanwhile starts nothing.
    if (!m_checkTimer->isActive())
        return;
    if (const std::function<void()> &starter = deviceLoginCompanionStarter())
        starter();
    if (!m_companion) {
        m_companion = new Httparam(this);
        connect(m_companion, &Httparam::HttpResp, this, &Widget_UserLogin::HttpCheckRes);
    }

    const QString address = m_EdtDeviceIP->currentText();
    const int port = m_EdtDevicePort->text().toInt();
    QJsonObject body;
    if (!tutk.isEmpty() || !m_newP2PID.isEmpty()) {
        if (m_newP2PID.isEmpty())
            m_newP2PID = tutk;
        body = QJsonObject{{QStringLiteral("ip or id"), m_newP2PID},
                           {QStringLiteral("web port"), port},
                           {QStringLiteral("p2p type"), QStringLiteral("tutk")}};
    } else {
        const bool exchange = !getSettingString(LocalConfig::instance()->p2pExchangeHost).trimmed().isEmpty();
        const DeviceCheckPlan plan = planDeviceCheck(address, exchange);
        if (plan.road == DeviceRoad::Exchange) {
            startP2pIdExchange(address);
            return;
        }
        if (plan.road == DeviceRoad::Direct) {
            m_checkTimer->stop();
            DeviceloginResponse(0);
            return;
        }
        body = QJsonObject{{QStringLiteral("ip or id"), address},
                           {QStringLiteral("web port"), port},
                           {QStringLiteral("p2p type"), plan.typeName}};
    }
    m_companion->postJson(deviceLoginCompanionUrl(companionPort(), "/Check"), body, this, kDeviceLoginCompanionRequestId);
}

void Widget_UserLogin::HttpCheckRes(QString url, int ok, void *requester, int id, QJsonObject reply)
{
    Q_UNUSED(url)
    Q_UNUSED(ok)
    if (requester != this || id != kDeviceLoginCompanionRequestId)
        return;
    // An answer after the check ended (cancelled, failed, or answered
    // already) is not a reason to log in.
    if (!m_checkTimer->isActive())
        return;
    if (reply.value(QStringLiteral("htt_status")).toInt() != 200)
        return;
    m_checkTimer->stop();
    int mediaPort = 0;
    if (reply.contains(QStringLiteral("media_port"))) {
        mediaPort = reply.value(QStringLiteral("media_port")).toInt();
        if (mediaPort < 0 || mediaPort > 65535)
            mediaPort = 0;
    }
    DeviceloginResponse(mediaPort);
}

void Widget_UserLogin::OnCheckTimerStep()
{
    ++m_checkRetries;
    if (m_checkRetries > 3) {
        m_checkRetries = 0;
        OncgiTimeOut(false);
        return;
    }
    SendcgiParam(QString());
}

void Widget_UserLogin::OncgiTimeOut(bool bCancel)
{
    m_pBtnDeviceLogin->setText(LanguageTable::text(973));
    m_checkTimer->stop();
    m_progressTimer->stop();
    stopGetP2P();
    logoutLoginDevice();
    setDeviceFieldsEnabled(true);
    m_pLabDevTips->setText(LanguageTable::text(bCancel ? 985 : 129));
}

void Widget_UserLogin::startP2pIdExchange(const QString &id)
{
    stopGetP2P();
    const LocalConfig *config = LocalConfig::instance();
    const QUrl url = KTP2pIdExchange::exchangeUrl(getSettingString(config->p2pExchangeHost), id);
    m_exchange = std::make_unique<KTP2pIdExchange>(url, getSettingString(config->p2pExchangeCaFile),
                                                   &Widget_UserLogin::NewP2PGetCallBack, this);
}

void Widget_UserLogin::NewP2PGetCallBack(const char *json, QObject *dialog)
{
    qCDebug(lcDeviceLogin) << "Widget_UserLogin::NewP2PGetCallBack" << 391 << "@@@#$%:" << json;
    auto *login = qobject_cast<Widget_UserLogin *>(dialog);
    if (!login || !json)
        return;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(json), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return;
    const QJsonObject answer = document.object();
    if (answer.value(QStringLiteral("status")).toString() == QLatin1String("success")
        && answer.value(QStringLiteral("http_code")).toInt() == 200) {
        const QJsonDocument body =
            QJsonDocument::fromJson(answer.value(QStringLiteral("http_body")).toString().toUtf8(), &error);
        if (error.error == QJsonParseError::NoError && body.isObject()) {
            const QString id = body.object().value(QStringLiteral("id")).toString().trimmed();
            if (!id.isEmpty() && id.size() <= kDeviceLoginMaxExchangedId)
                emit login->sendnewRealP2p(id);
        }
    }
    emit login->sendStopGetP2PID();
}

void Widget_UserLogin::stopGetP2P()
{
    // Synchronous: once the exchange is gone its answer never arrives.
    m_exchange.reset();
}

void Widget_UserLogin::DeviceloginResponse(int nport)
{
    m_lockTimer->stop();
    m_progressCount = 0;

    const QString address = m_EdtDeviceIP->currentText();
    const QString user = m_EdtDeviceName->text();
    const QString password = m_EdtDevicePwd->text();
    const int typedPort = m_EdtDevicePort->text().toInt();
    m_loginPort = nport != 0 ? nport : typedPort;

    int realPort = -1;
    int portUsed = m_loginPort;
    if (m_history && m_history->selectLogin(address, typedPort, &realPort)) {
        m_historyHit = 1;
        portUsed = realPort == -1 ? typedPort : realPort;
    } else {
        m_historyHit = 0;
    }

    setDeviceFieldsEnabled(false);
    if (QSettings *settings = getUserSettings())
        settings->setValue(LocalConfig::instance()->lastLoginType.key, true);
    deviceLoginMode = 1;

    Model_ServiceLocator::createLoginDevices(nullptr);
    Model_ServiceLocator::setLoginDeviceInfo(nullptr, address, portUsed, user, password);
    m_loginDevice = Model_ServiceLocator::getLoginDevice();
    m_loginHeldForPassword = false;
    connectLoginDeviceSignals();
    if (m_loginDevice && !m_loginDevice->m_conn) {
        // The session may have served another device before: what that one's
        // login told of its HTTP side and recovery must not lead this one's
        // password requests there. This login tells it afresh.
        m_loginDevice->m_IsHttps = 2;
        m_loginDevice->m_PasswordEnc = 0;
        m_loginDevice->m_SupportRecoverPwd = 0;
        m_loginDevice->m_UseRecoverPwd = 0;
    }

    bool startLogin = m_loginDevice != nullptr;
    QString id;
    if (deviceLoginBrand001() && m_loginDevice) {
        int type = 0;
        classifyUserLoginId(address, type);
        m_loginDevice->LoginType = type;
        if (type != 0) {
            KTDevForCMSLogin *current = m_history ? m_history->currentEntry() : nullptr;
            if (m_historyHit == 1 && current && !current->newP2PID.isEmpty()) {
                m_newP2PID = current->newP2PID;
                m_loginDevice->LoginType = 2;
                id = m_newP2PID;
            } else if (address.size() == 12 && type != 5) {
                m_loginDevice->LoginType = 2;
                id = m_newP2PID;
            }
        }
    }

    if (!startLogin) {
        setDeviceFieldsEnabled(true);
        m_progressTimer->stop();
        m_pBtnDeviceLogin->setText(LanguageTable::text(973));
        return;
    }

    m_progressTimer->start(deviceLoginIntervals().progressMs);
    m_loginTimeoutTimer->start(deviceLoginIntervals().loginTimeoutMs);
    m_pBtnDeviceLogin->setText(LanguageTable::text(28));

    m_loginDevice->CreateConnection();
    // Each login of this page is a first login: a session that was logged in
    // before (an earlier login of this dialog or of start-up) must not have
    // its statuses taken for those of a re-login.
    m_loginDevice->m_bSecondLogin = false;
    connect(m_loginDevice, &DeviceIteminfo::sendConnectStatus, this, &Widget_UserLogin::recvDevConnectStatus,
            Qt::UniqueConnection);
    m_loginDevice->login(1, 1, id);
}

void Widget_UserLogin::OnTimeOut()
{
    ++m_progressCount;
    m_pLabDevTips->setText(LanguageTable::text(47) + QStringLiteral("..").repeated(m_progressCount % 5));
}

void Widget_UserLogin::OnLoginTimeOut(bool bCancel)
{
    m_pBtnDeviceLogin->setText(LanguageTable::text(973));
    m_loginTimeoutTimer->stop();
    m_progressTimer->stop();
    logoutLoginDevice();
    setDeviceFieldsEnabled(true);
    if (bCancel) {
        m_pLabDevTips->setText(LanguageTable::text(985));
        return;
    }
    resetHistoryRealPort();
    m_pLabDevTips->setText(LanguageTable::text(129));
}

void Widget_UserLogin::resetHistoryRealPort()
{
    if (m_historyHit == 1 && m_history)
        m_history->forgetRealPort(m_EdtDeviceIP->currentText(), m_EdtDevicePort->text().toInt());
}

void Widget_UserLogin::recvDevConnectStatus(int status, bool secondLogin, int Logintype)
{
    if (deviceLoginMode != 1 || secondLogin || status == 0)
        return;
    // Only the login this page started: after a cancel or a time-out a late
    // status of the session changes nothing here.
    if (!m_loginTimeoutTimer->isActive())
        return;
    if (m_loginDevice && m_loginDevice->m_SupportRecoverPwd && m_loginDevice->m_UseRecoverPwd
        && !m_loginDevice->Address.isEmpty())
        m_pLabRecoverPwd->show();
    setDeviceFieldsEnabled(true);

    if (status == 1) {
        m_progressTimer->stop();
        m_loginTimeoutTimer->stop();
        m_lockTimer->stop();
        m_pLabDevTips->setText(LanguageTable::text(983));
        updateDeviceHistory(Logintype);
        emit doneRequest(ResultAccepted, nullptr);
        return;
    }

    qCDebug(lcDeviceLogin) << "login s:" << status << "logout";
    if (status != 13 && status != 14) {
        m_progressTimer->stop();
        m_loginTimeoutTimer->stop();
        logoutLoginDevice();
        m_pBtnDeviceLogin->setText(LanguageTable::text(973));
        resetHistoryRealPort();
    }
    if (status == 12) {
        if (m_loginDevice)
            m_loginDevice->stopDevLockTimedown();
        m_lockTimer->start(deviceLoginIntervals().lockMs);
    }
    if (m_lockTimer->isActive())
        return;
    const int textId = deviceStatusTextId(status);
    m_pLabDevTips->setText(textId > 0 ? LanguageTable::text(textId) : QString());
}

void Widget_UserLogin::OnLockCountDown()
{
    if (!m_loginDevice) {
        m_lockTimer->stop();
        return;
    }
    m_pLabDevTips->setText(
        LanguageTable::text(1302).arg(m_loginDevice->m_LoginLimitCount, m_loginDevice->m_LockRemain));
    const int remain = m_loginDevice->m_LockRemain.toInt();
    if (remain > 0)
        m_loginDevice->m_LockRemain = QString::number(remain - 1);
    else
        m_lockTimer->stop();
}

void Widget_UserLogin::updateDeviceHistory(int loginType)
{
    if (!m_history)
        return;
    const auto markLast = [this](KTDevForCMSLogin *entry) {
        if (!m_history->clearLastLogin())
            return;
        for (KTDevForCMSLogin *other : m_history->entries())
            other->LastLogin = false;
        entry->LastLogin = true;
        m_history->saveEntry(entry);
    };
    if (m_historyHit == 0) {
        auto *entry = new KTDevForCMSLogin(nullptr);
        entry->IP = m_EdtDeviceIP->currentText();
        entry->Port = m_EdtDevicePort->text().toInt();
        entry->realport = m_loginPort;
        entry->User = m_EdtDeviceName->text();
        entry->Password = m_EdtDevicePwd->text();
        entry->RemeberPwd = m_pChkRemeber->isChecked();
        if (loginType == 2)
            entry->newP2PID = m_newP2PID;
        if (!m_history->addEntry(entry)) {
            // Not kept: the login still succeeds.
            delete entry;
            return;
        }
        markLast(entry);
        return;
    }
    KTDevForCMSLogin *entry = m_history->currentEntry();
    if (!entry)
        return;
    entry->User = m_EdtDeviceName->text();
    entry->Password = m_EdtDevicePwd->text();
    entry->RemeberPwd = m_pChkRemeber->isChecked();
    markLast(entry);
}
