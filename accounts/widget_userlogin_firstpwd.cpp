// The login dialog's device first-login password and password recovery: a
// device that still has its default administrator password gets a new one
// (through its account list on the SDK road, through its HTTP interface
// otherwise, sealed for the device when it asks for that), may then store its
// recovery means, and a forgotten device password is reset through them.
#include "accounts/widget_userlogin.h"

#include "accounts/ktcombobox.h"
#include "comm/devbase.h"
#include "comm/deviceiteminfo.h"
#include "comm/devopcode.h"
#include "comm/httpobj.h"
#include "comm/qdevdataevent.h"
#include "core/languagetable.h"
#include "core/logmask.h"
#include "core/model_servicelocator.h"
#include "services/devicepassword/devicepasswordpolicy.h"
#include "services/devicepassword/devicepasswordrequests.h"
#include "services/devicepassword/devicepasswordsecurity.h"
#include "services/devicepassword/devicerecoverycontext.h"
#include "services/devicepassword/recoverpswinitpage.h"
#include "services/devicepassword/recoverpswusepage.h"
#include "widgets/dialogs/dialog_base.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_changepwd.h"

#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

namespace {

// Seconds a device has to answer a password request.
constexpr int kFirstPwdReplySeconds = 20;
// The device's account list on the parameter road.
constexpr int kFirstPwdUserListMessage = 505;
// Replies the first password, the recovery set-up and the reset wait for.
constexpr int kFirstPwdLoginReplies = 2;
constexpr int kFirstPwdSetupReplies = 2;
constexpr int kFirstPwdResetReplies = 5;

QString firstPwdJsonText(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

bool firstPwdSucceeded(const QJsonObject &reply)
{
    return reply.value(QStringLiteral("result")).toString() == QLatin1String("success");
}

QJsonObject firstPwdRules(const QJsonObject &reply)
{
    return reply.value(QStringLiteral("data")).toObject().value(QStringLiteral("password")).toObject();
}

// Whether a reply is one of the running attempt's. The handler stays
// connected while a reply of that index is still due, of any attempt: a
// later one must still reach it to be dropped.
template <typename Signal, typename Slot>
bool firstPwdTakeReply(Widget_UserLogin *login, QObject *sender, DevicePasswordReplyJoin &join, int index,
                       Signal signal, Slot slot)
{
    const bool ours = join.take(index);
    if (auto *session = qobject_cast<DeviceIteminfo *>(sender); session != nullptr && !join.due(index))
        QObject::disconnect(session, signal, login, slot);
    return ours;
}

} // namespace

void Widget_UserLogin::connectLoginDeviceSignals()
{
    if (!m_loginDevice)
        return;
    connect(m_loginDevice, &DeviceIteminfo::devLoginCancel, this, &Widget_UserLogin::OnDevLoginCancel,
            Qt::UniqueConnection);
    connect(m_loginDevice, &DeviceIteminfo::encInitPasswordApi, this, &Widget_UserLogin::encBrand001InitPasswordApi,
            Qt::UniqueConnection);
    connect(m_loginDevice, &DeviceIteminfo::SetEncyPwdSuccess, this, &Widget_UserLogin::recvSetEncyPwdSuccess,
            Qt::UniqueConnection);
}

void Widget_UserLogin::showPasswordPage()
{
    pauseLoginForPassword();
    m_loginStackedWidget->setCurrentWidget(m_changePwdPage);
    m_LBtnAcountLogin->setEnabled(false);
    m_LBtnDeviceLogin->setEnabled(false);
}

void Widget_UserLogin::showDevicePage()
{
    m_loginStackedWidget->setCurrentIndex(1);
    m_LBtnAcountLogin->setEnabled(true);
    m_LBtnDeviceLogin->setEnabled(true);
}

void Widget_UserLogin::pauseLoginForPassword()
{
    // However long the operator takes over the new password, the login's
    // time-out must not end the session under the page.
    m_loginHeldForPassword = m_loginTimeoutTimer->isActive() || m_loginHeldForPassword;
    m_loginTimeoutTimer->stop();
    m_progressTimer->stop();
    m_lockTimer->stop();
}

void Widget_UserLogin::abandonFirstPassword()
{
    showDevicePage();
    m_loginHeldForPassword = false;
    m_loginTimeoutTimer->stop();
    m_progressTimer->stop();
    logoutLoginDevice();
    m_pBtnDeviceLogin->setText(LanguageTable::text(973));
    setDeviceFieldsEnabled(true);
}

bool Widget_UserLogin::postPasswordRequest(DeviceIteminfo *session, int index, const QJsonObject &body,
                                           DevicePasswordReplyJoin *join)
{
    // A session without its HTTP side would never answer: nothing is due then.
    if (!session || !session->m_httpObj || session->m_IsHttps == 2)
        return false;
    if (join)
        join->sent(index);
    session->m_httpObj->postJson(DevicePasswordRequests::path(index), body, index, kFirstPwdReplySeconds, -1);
    return true;
}

void Widget_UserLogin::showPasswordNotice(int textId, NoticeKind kind)
{
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showMessage(LanguageTable::text(textId), kind);
}

int Widget_UserLogin::runDialog(Widget_DialogBase *content, const QString &title)
{
    if (m_runDialog)
        return m_runDialog(content, title);
    Dialog_Base dialog(content, title, this, true);
    dialog.setWindowModality(Qt::ApplicationModal);
    const int result = dialog.exec();
    // The opener reads the content's result after the frame is gone.
    content->setParent(nullptr);
    return result;
}

// ---- first password, SDK road ---------------------------------------------------

void Widget_UserLogin::OnDevLoginCancel(void *device)
{
    // Only the device object the session holds now: one handed over by an
    // earlier login may be gone already.
    devBase *connection = m_loginDevice ? m_loginDevice->m_conn : nullptr;
    if (!connection || (device && device != connection))
        return;
    m_pBtnDeviceLogin->setText(LanguageTable::text(973));
    m_loginTimeoutTimer->stop();
    m_lockTimer->stop();
    m_progressTimer->stop();
    m_loginHeldForPassword = false;
    setDeviceFieldsEnabled(true);
    m_deviceUsers = QJsonArray();
    m_userListAsked = true;
    const QJsonObject request{{QStringLiteral("data"), QString()},
                              {QStringLiteral("type"), 1000},
                              {QStringLiteral("message"), kFirstPwdUserListMessage}};
    connection->webGetParam(firstPwdJsonText(request), kFirstPwdUserListMessage, this);
}

void Widget_UserLogin::customEvent(QEvent *event)
{
    const int type = int(event->type());
    if (type != DevOpCode::ParamGetReply && type != DevOpCode::ParamSetReply) {
        Widget_DialogBase::customEvent(event);
        return;
    }
    auto *reply = static_cast<QDevDataEvent *>(event);
    if (reply->msgId() != kFirstPwdUserListMessage)
        return;
    if (type == DevOpCode::ParamGetReply) {
        if (!m_userListAsked || !m_loginDevice || !m_loginDevice->m_conn)
            return;
        m_userListAsked = false;
        const QJsonDocument users = QJsonDocument::fromJson(QByteArray(reply->data() ? reply->data() : ""));
        m_deviceUsers = users.isArray() ? users.array() : QJsonArray();
        m_changePwdPage->setPasswordPolicy(nullptr);
        showPasswordPage();
        return;
    }
    if (!m_userListWritten)
        return;
    m_userListWritten = false;
    if (reply->result() != 0) {
        qCDebug(lcDeviceLogin) << "set user pwd error!";
        return;
    }
    showDevicePage();
    logoutLoginDevice();
}

void Widget_UserLogin::recieveChangepwd(QString pwd)
{
    if (pwd.isEmpty()) {
        abandonFirstPassword();
        return;
    }
    if (!m_loginDevice)
        return;
    m_loginDevice->Password = pwd;
    if (m_loginDevice->m_IsHttps == 2) {
        // The device object of the session's current login, if it still has one.
        devBase *connection = m_loginDevice->m_conn;
        if (!connection || m_deviceUsers.isEmpty()) {
            abandonFirstPassword();
            return;
        }
        QJsonObject admin = m_deviceUsers.first().toObject();
        if (m_loginDevice->m_DevInfo.value(QStringLiteral("c32PasswordFlag")).toInt() == 1) {
            admin.insert(QStringLiteral("c32Password"), pwd);
        } else {
            admin.insert(QStringLiteral("Password"), pwd);
            admin.insert(QStringLiteral("Password2"), pwd);
        }
        QJsonArray users = m_deviceUsers;
        users.replace(0, admin);
        const QJsonObject header{{QStringLiteral("message"), kFirstPwdUserListMessage},
                                 {QStringLiteral("type"), 2000},
                                 {QStringLiteral("data"), QString()}};
        m_userListWritten = true;
        connection->webSetParam(firstPwdJsonText(header),
                                QString::fromUtf8(QJsonDocument(users).toJson(QJsonDocument::Compact)),
                                kFirstPwdUserListMessage, this);
        return;
    }
    if (m_loginDevice->m_PasswordEnc != 0)
        return;
    m_newPassword = pwd;
    if (postPasswordRequest(m_loginDevice, DevicePasswordRequests::FirstLoginSet,
                            DevicePasswordRequests::firstLoginPlain(pwd), nullptr))
        ++m_firstSetsDue;
}

// ---- first password, HTTP road --------------------------------------------------

void Widget_UserLogin::encBrand001InitPasswordApi(int passwordEnc)
{
    Q_UNUSED(passwordEnc)
    if (m_loginDevice && m_loginDevice->m_PasswordEnc != 0) {
        // Rules and key of an earlier attempt never reach this one.
        m_passwordPolicy->reset();
        m_firstLoginJoin.start();
        connect(m_loginDevice, &DeviceIteminfo::sendGetPasswordRuleRes, this, &Widget_UserLogin::recvGetPasswordResSlot,
                Qt::UniqueConnection);
        postPasswordRequest(m_loginDevice, DevicePasswordRequests::AccountRules,
                            DevicePasswordRequests::body(DevicePasswordRequests::AccountRules), &m_firstLoginJoin);
        requestTransKey(m_loginDevice, 0);
        return;
    }
    m_changePwdPage->setPasswordPolicy(nullptr);
    showPasswordPage();
}

void Widget_UserLogin::requestTransKey(DeviceIteminfo *session, int purpose)
{
    if (!session)
        return;
    if (purpose == 1) {
        connect(session, &DeviceIteminfo::sendGetPbkSetRecvoerPwd, this, &Widget_UserLogin::recvBaseXForInitRecoverPwd,
                Qt::UniqueConnection);
        postPasswordRequest(session, DevicePasswordRequests::RecoverTransKey,
                            DevicePasswordRequests::body(DevicePasswordRequests::RecoverTransKey), &m_setupJoin);
        return;
    }
    if (purpose == 2)
        connect(session, &DeviceIteminfo::sendGetPublicKeyRes, this, &Widget_UserLogin::recvBasexForRecoverSetPwd,
                Qt::UniqueConnection);
    else
        connect(session, &DeviceIteminfo::sendGetPublicKeyRes, this, &Widget_UserLogin::recvGetPublicKeySlot,
                Qt::UniqueConnection);
    postPasswordRequest(session, DevicePasswordRequests::TransKey,
                        DevicePasswordRequests::body(DevicePasswordRequests::TransKey),
                        purpose == 2 ? &m_resetJoin : &m_firstLoginJoin);
}

void Widget_UserLogin::requestSalt(DeviceIteminfo *session)
{
    if (!session)
        return;
    connect(session, &DeviceIteminfo::GetSaltRecvoerPwdSetRes, this, &Widget_UserLogin::recvSaltForRecoverSetAnswer,
            Qt::UniqueConnection);
    postPasswordRequest(session, DevicePasswordRequests::Salt, DevicePasswordRequests::body(DevicePasswordRequests::Salt),
                        &m_resetJoin);
}

void Widget_UserLogin::recvGetPasswordResSlot(int index, QJsonObject obj, int res)
{
    if (!firstPwdTakeReply(this, sender(), m_firstLoginJoin, DevicePasswordRequests::AccountRules,
                           &DeviceIteminfo::sendGetPasswordRuleRes, &Widget_UserLogin::recvGetPasswordResSlot))
        return;
    if (res != 0 || obj.isEmpty()) {
        qCDebug(lcDeviceLogin) << "Widget_UserLogin::recvGetPasswordResSlot" << 1518 << "index:" << index
                               << "accept range or set password failed";
        return;
    }
    m_passwordPolicy->parseRules(firstPwdRules(obj));
    m_firstLoginJoin.received(DevicePasswordRequests::AccountRules);
    if (m_firstLoginJoin.joins() == kFirstPwdLoginReplies)
        rdyToInitPwd();
}

void Widget_UserLogin::recvGetPublicKeySlot(int index, QJsonObject obj, int res)
{
    if (!firstPwdTakeReply(this, sender(), m_firstLoginJoin, DevicePasswordRequests::TransKey,
                           &DeviceIteminfo::sendGetPublicKeyRes, &Widget_UserLogin::recvGetPublicKeySlot))
        return;
    if (res != 0 || obj.isEmpty()) {
        qCDebug(lcDeviceLogin) << "Widget_UserLogin::recvGetPublicKeySlot" << 1544 << "index:" << index
                               << "accept range or set password failed";
        return;
    }
    // An empty key list gives an empty key and sequence 0: sealing then fails.
    DevicePasswordRequests::KeyEntry key;
    DevicePasswordRequests::firstKeyEntry(obj, key);
    m_passwordPolicy->setPeerKey(key.key.toStdString(), key.seq);
    m_firstLoginJoin.received(DevicePasswordRequests::TransKey);
    if (m_firstLoginJoin.joins() == kFirstPwdLoginReplies)
        rdyToInitPwd();
}

void Widget_UserLogin::rdyToInitPwd()
{
    m_firstLoginJoin.start();
    m_changePwdPage->setPasswordPolicy(m_passwordPolicy.get());
    showPasswordPage();
}

void Widget_UserLogin::recvEncryPwdChange(QString oripwd, QString encryPwd)
{
    m_newPassword = oripwd;
    const QJsonObject body = DevicePasswordRequests::firstLoginEncrypted(
        encryPwd, m_passwordPolicy->keySequence(), QString::fromStdString(m_passwordPolicy->publicKey()));
    if (body.isEmpty())
        return;
    if (postPasswordRequest(m_loginDevice, DevicePasswordRequests::FirstLoginSet, body, nullptr))
        ++m_firstSetsDue;
}

void Widget_UserLogin::recvSetEncyPwdSuccess(int index, QJsonObject obj, int res)
{
    Q_UNUSED(index)
    auto *session = qobject_cast<DeviceIteminfo *>(sender());
    if (!session || m_firstSetsDue <= 0)
        return;
    --m_firstSetsDue;
    if (res != 0) {
        qCDebug(lcDeviceLogin) << "Widget_UserLogin::recvSetEncyPwdSuccess" << 1577 << "set password failed";
        return;
    }
    if (!firstPwdSucceeded(obj)) {
        const QString reason = obj.value(QStringLiteral("reason")).toString();
        if (!reason.isEmpty())
            m_changePwdPage->showWizardAlert(reason);
        return;
    }
    session->Password = m_newPassword;
    // Stored first: the login that goes on takes the password from the form.
    storeNewPassword(session);
    if (session->m_SupportRecoverPwd != 0) {
        m_setupJoin.start();
        m_recoveryContext->clear();
        requestTransKey(session, 1);
        connect(session, &DeviceIteminfo::getRecoverPwdRangeRes, this, &Widget_UserLogin::recvRecoverPswRange,
                Qt::UniqueConnection);
        postPasswordRequest(session, DevicePasswordRequests::RecoverRange, QJsonObject(), &m_setupJoin);
    } else {
        backToDeviceLogin();
        showPasswordNotice(276, NoticeKind::Success);
    }
}

void Widget_UserLogin::storeNewPassword(DeviceIteminfo *session)
{
    m_EdtDevicePwd->setText(session->Password);
    Model_ServiceLocator::createLoginDevices(nullptr);
    Model_ServiceLocator::setLoginDeviceInfo(nullptr, m_EdtDeviceIP->currentText(), m_EdtDevicePort->text().toInt(),
                                             m_EdtDeviceName->text(), session->Password);
}

// ---- recovery set-up after a first password -------------------------------------

void Widget_UserLogin::recvBaseXForInitRecoverPwd(int index, QJsonObject obj, int res)
{
    Q_UNUSED(index)
    if (!firstPwdTakeReply(this, sender(), m_setupJoin, DevicePasswordRequests::RecoverTransKey,
                           &DeviceIteminfo::sendGetPbkSetRecvoerPwd, &Widget_UserLogin::recvBaseXForInitRecoverPwd))
        return;
    if (res != 0) {
        qCDebug(lcDeviceLogin) << "Widget_UserLogin::recvBaseXForInitRecoverPwd" << 1754 << "get publick basex failed!";
        return;
    }
    DevicePasswordRequests::KeyEntry key;
    DevicePasswordRequests::firstKeyEntry(obj, key);
    m_recoveryContext->setPeerKey(key.key.toStdString(), key.seq);
    m_setupJoin.received(DevicePasswordRequests::RecoverTransKey);
    if (m_setupJoin.joins() == kFirstPwdSetupReplies)
        openRecoverySetup();
}

void Widget_UserLogin::recvRecoverPswRange(int index, QJsonObject obj, int res)
{
    Q_UNUSED(index)
    if (!firstPwdTakeReply(this, sender(), m_setupJoin, DevicePasswordRequests::RecoverRange,
                           &DeviceIteminfo::getRecoverPwdRangeRes, &Widget_UserLogin::recvRecoverPswRange))
        return;
    if (res != 0) {
        qCDebug(lcDeviceLogin) << "Widget_UserLogin::recvRecoverPswRange" << 1817 << "Get recover password range failed!";
        return;
    }
    m_recoveryContext->parseOptions(obj.value(QStringLiteral("data")).toObject());
    m_setupJoin.received(DevicePasswordRequests::RecoverRange);
    if (m_setupJoin.joins() == kFirstPwdSetupReplies)
        openRecoverySetup();
}

void Widget_UserLogin::openRecoverySetup()
{
    m_setupJoin.start();
    QPointer<DeviceIteminfo> session(m_loginDevice);
    auto *page = new recoverPswInitPage(nullptr);
    page->setRecoveryContext(m_recoveryContext.get());
    page->setSession(session);
    const int result = runDialog(page, LanguageTable::text(1915));
    const QJsonObject data = page->resultBody();
    delete page;
    if (result == ResultAccepted && session) {
        connect(session.data(), &DeviceIteminfo::recvSetRecoverPwd, this, &Widget_UserLogin::recvSetRecoverPwdSlot,
                Qt::UniqueConnection);
        if (postPasswordRequest(session, DevicePasswordRequests::RecoverSet, DevicePasswordRequests::recoverSet(data),
                                &m_setupJoin))
            return;
    }
    // The password itself is set; only the recovery means are not.
    if (session)
        m_EdtDevicePwd->setText(session->Password);
    backToDeviceLogin();
    showPasswordNotice(276, NoticeKind::Success);
}

void Widget_UserLogin::recvSetRecoverPwdSlot(int index, QJsonObject obj, int res)
{
    Q_UNUSED(index)
    auto *session = qobject_cast<DeviceIteminfo *>(sender());
    if (!firstPwdTakeReply(this, session, m_setupJoin, DevicePasswordRequests::RecoverSet,
                           &DeviceIteminfo::recvSetRecoverPwd, &Widget_UserLogin::recvSetRecoverPwdSlot))
        return;
    if (res != 0) {
        qCDebug(lcDeviceLogin) << "Widget_UserLogin::recvSetRecoverPwdSlot" << 1930 << "set recover password failed!";
        showPasswordNotice(1020, NoticeKind::Failure);
        return;
    }
    const bool done = firstPwdSucceeded(obj);
    showPasswordNotice(done ? 276 : 1020, done ? NoticeKind::Success : NoticeKind::Failure);
    if (session)
        m_EdtDevicePwd->setText(session->Password);
    backToDeviceLogin();
}

void Widget_UserLogin::backToDeviceLogin()
{
    showDevicePage();
    m_changePwdPage->showDefaultWarning();
    if (m_loginHeldForPassword) {
        // The device's first-login exchange is over, and its session will
        // report nothing more of it: the held login ends by logging in again
        // with the new password, which the password field holds now.
        m_loginHeldForPassword = false;
        logoutLoginDevice();
        DeviceloginResponse(m_loginPort);
        return;
    }
    if (m_loginDevice && m_loginDevice->m_conn)
        m_loginDevice->queryDevStatusReq();
}

// ---- password reset through recovery ------------------------------------------

void Widget_UserLogin::OnRecoverPwdClicked(const QString &link)
{
    Q_UNUSED(link)
    m_resetJoin.start();
    m_passwordSecurity->reset();
    DeviceIteminfo *session = m_loginDevice;
    if (!session)
        return;
    connect(session, &DeviceIteminfo::getRecoverPwdAuthRangeRes, this, &Widget_UserLogin::recvRecoverPswAuthRange,
            Qt::UniqueConnection);
    postPasswordRequest(session, DevicePasswordRequests::AuthorizationRange, QJsonObject(), &m_resetJoin);
    connect(session, &DeviceIteminfo::RecoverPwdAuthRes, this, &Widget_UserLogin::recvRecoverPswAuth,
            Qt::UniqueConnection);
    postPasswordRequest(session, DevicePasswordRequests::Authorization, QJsonObject(), &m_resetJoin);
    requestTransKey(session, 2);
    requestSalt(session);
    connect(session, &DeviceIteminfo::sendGetPasswordRuleRes, this, &Widget_UserLogin::recvPasswordRuleForRecoverPwd,
            Qt::UniqueConnection);
    postPasswordRequest(session, DevicePasswordRequests::AccountRules,
                        DevicePasswordRequests::body(DevicePasswordRequests::AccountRules), &m_resetJoin);
}

void Widget_UserLogin::recvRecoverPswAuthRange(int index, QJsonObject obj, int res)
{
    Q_UNUSED(index)
    auto *session = qobject_cast<DeviceIteminfo *>(sender());
    if (!firstPwdTakeReply(this, session, m_resetJoin, DevicePasswordRequests::AuthorizationRange,
                           &DeviceIteminfo::getRecoverPwdAuthRangeRes, &Widget_UserLogin::recvRecoverPswAuthRange))
        return;
    if (res != 0) {
        qCDebug(lcDeviceLogin) << "Widget_UserLogin::recvRecoverPswAuthRange" << 1832
                               << "get recover password range failed!";
        return;
    }
    m_passwordSecurity->parseAuthorizationRange(obj);
    m_resetJoin.received(DevicePasswordRequests::AuthorizationRange);
    if (session && m_resetJoin.joins() == kFirstPwdResetReplies)
        openRecoveryReset(session);
}

void Widget_UserLogin::recvRecoverPswAuth(int index, QJsonObject obj, int res)
{
    Q_UNUSED(index)
    auto *session = qobject_cast<DeviceIteminfo *>(sender());
    if (!firstPwdTakeReply(this, session, m_resetJoin, DevicePasswordRequests::Authorization,
                           &DeviceIteminfo::RecoverPwdAuthRes, &Widget_UserLogin::recvRecoverPswAuth))
        return;
    if (res != 0) {
        qCDebug(lcDeviceLogin) << "Widget_UserLogin::recvRecoverPswAuth" << 1852 << "recover password get failed";
        return;
    }
    m_passwordSecurity->parseAuthorization(obj);
    m_resetJoin.received(DevicePasswordRequests::Authorization);
    if (session && m_resetJoin.joins() == kFirstPwdResetReplies)
        openRecoveryReset(session);
}

void Widget_UserLogin::recvBasexForRecoverSetPwd(int index, QJsonObject obj, int res)
{
    auto *session = qobject_cast<DeviceIteminfo *>(sender());
    if (!firstPwdTakeReply(this, session, m_resetJoin, DevicePasswordRequests::TransKey,
                           &DeviceIteminfo::sendGetPublicKeyRes, &Widget_UserLogin::recvBasexForRecoverSetPwd))
        return;
    if (res != 0 || obj.isEmpty()) {
        qCDebug(lcDeviceLogin) << "Widget_UserLogin::recvBasexForRecoverSetPwd" << 1786 << "index:" << index
                               << "get public key basex failed";
        return;
    }
    DevicePasswordRequests::KeyEntry key;
    DevicePasswordRequests::firstKeyEntry(obj, key);
    m_resetJoin.received(DevicePasswordRequests::TransKey);
    m_passwordSecurity->setPeerKey(key.key.toStdString(), key.seq);
    if (session && m_resetJoin.joins() == kFirstPwdResetReplies)
        openRecoveryReset(session);
}

void Widget_UserLogin::recvSaltForRecoverSetAnswer(int index, QJsonObject obj, int res)
{
    auto *session = qobject_cast<DeviceIteminfo *>(sender());
    if (!firstPwdTakeReply(this, session, m_resetJoin, DevicePasswordRequests::Salt,
                           &DeviceIteminfo::GetSaltRecvoerPwdSetRes, &Widget_UserLogin::recvSaltForRecoverSetAnswer))
        return;
    if (res != 0 || obj.isEmpty()) {
        qCDebug(lcDeviceLogin) << "Widget_UserLogin::recvSaltForRecoverSetAnswer" << 1872 << "index:" << index
                               << "get public key salt failed";
        return;
    }
    m_resetJoin.received(DevicePasswordRequests::Salt);
    DevicePasswordRequests::KeyEntry salt;
    if (DevicePasswordRequests::firstKeyEntry(obj, salt))
        m_passwordSecurity->setSalt(salt.key.toStdString(), salt.seq, salt.iter);
    if (session && m_resetJoin.joins() == kFirstPwdResetReplies)
        openRecoveryReset(session);
}

void Widget_UserLogin::recvPasswordRuleForRecoverPwd(int index, QJsonObject obj, int res)
{
    Q_UNUSED(index)
    Q_UNUSED(res)
    auto *session = qobject_cast<DeviceIteminfo *>(sender());
    if (!firstPwdTakeReply(this, session, m_resetJoin, DevicePasswordRequests::AccountRules,
                           &DeviceIteminfo::sendGetPasswordRuleRes, &Widget_UserLogin::recvPasswordRuleForRecoverPwd))
        return;
    // The rules count whatever the device answered: the page then checks
    // against none.
    m_passwordSecurity->parseRules(firstPwdRules(obj));
    m_resetJoin.received(DevicePasswordRequests::AccountRules);
    if (session && m_resetJoin.joins() == kFirstPwdResetReplies)
        openRecoveryReset(session);
}

void Widget_UserLogin::openRecoveryReset(DeviceIteminfo *session)
{
    // The replies of this attempt are used up: a late one opens nothing.
    m_resetJoin.start();
    QPointer<DeviceIteminfo> alive(session);
    auto *page = new recoverPswUsePage(nullptr);
    page->setPasswordSecurity(*m_passwordSecurity);
    page->setSession(session);
    const int result = runDialog(page, LanguageTable::text(1915));
    const QJsonObject body = page->resultBody();
    const QString password = page->newPassword();
    delete page;
    if (result != ResultAccepted || !alive)
        return;
    if (body.isEmpty() || password.isEmpty()) {
        showPasswordNotice(1020, NoticeKind::Failure);
        return;
    }
    m_newPassword = password;
    qCDebug(lcDeviceLogin) << "auth set obj: " << maskSecretsInJson(firstPwdJsonText(body));
    connect(alive.data(), &DeviceIteminfo::SetRecoverPwdAuthRes, this, &Widget_UserLogin::recvRecoverPswAuthSet,
            Qt::UniqueConnection);
    if (!postPasswordRequest(alive, DevicePasswordRequests::AuthorizationSet, body, &m_resetJoin))
        showPasswordNotice(1020, NoticeKind::Failure);
}

void Widget_UserLogin::recvRecoverPswAuthSet(int index, QJsonObject obj, int res)
{
    Q_UNUSED(index)
    auto *session = qobject_cast<DeviceIteminfo *>(sender());
    if (!firstPwdTakeReply(this, session, m_resetJoin, DevicePasswordRequests::AuthorizationSet,
                           &DeviceIteminfo::SetRecoverPwdAuthRes, &Widget_UserLogin::recvRecoverPswAuthSet))
        return;
    if (res != 0) {
        qCDebug(lcDeviceLogin) << "Widget_UserLogin::recvRecoverPswAuthSet" << 1901 << "recover password set failed";
        showPasswordNotice(1020, NoticeKind::Failure);
        return;
    }
    if (!firstPwdSucceeded(obj) || !session) {
        showPasswordNotice(1020, NoticeKind::Failure);
        return;
    }
    showPasswordNotice(276, NoticeKind::Success);
    session->Password = m_newPassword;
    storeNewPassword(session);
    m_pLabRecoverPwd->hide();
    backToDeviceLogin();
}
