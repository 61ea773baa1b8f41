#include "devices/widget_device_online.h"

#include "comm/deviceiteminfo.h"
#include "comm/devicewatch.h"
#include "comm/devregistry.h"
#include "comm/httparam.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "curvebox/curvebox.h"
#include "devices/ktequipment.h"
#include "devices/ktmulticastsearch.h"
#include "devices/ktonlinedevicesmodel.h"
#include "devices/multicast.pb.h"
#include "devices/multicastdatagram.h"
#include "devices/widget_device_initialize.h"
#include "devices/widget_device_modify_new.h"
#include "devices/widget_qbarcode.h"
#include "services/dev_info_s.h"
#include "services/devicepassword/devicepasswordrequests.h"
#include "services/devicepassword/recoverpswusepage.h"
#include "services/deviceslogging.h"
#include "services/ktequipmentmodel.h"
#include "widgets/dialogs/model_msghelper.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QTimer>

#include <algorithm>

namespace {

const char *const changesSetPasswordFailures[] = {"NO_SUPPORT",   "CHECK_ERROR",   "KEY_ERROR",
                                                   "RULE_NOT_MET", "WEAK_PWD_DICT", "ACTIVATED"};
const char *const changesUpdateFailures[] = {"NO_SUPPORT", "CHECK_ERROR", "AUTH_FAILED", "UPDATE_FAILED"};

void changesLogSetPasswordFailure(int code)
{
    if (code >= 1 && code <= 6)
        qCDebug(lcDevices).noquote() << " Modify Password fail :" + QString::fromLatin1(changesSetPasswordFailures[code - 1]);
}

void changesLogUpdateFailure(int code)
{
    if (code >= 1 && code <= 4)
        qCDebug(lcDevices).noquote() << " Modify Net fail :" + QString::fromLatin1(changesUpdateFailures[code - 1]);
}

void changesNotice(int textId, NoticeKind kind)
{
    if (Model_MsgHelper *helper = Model_MsgHelper::instance())
        helper->showMessage(LanguageTable::text(textId), kind);
}

// MAC addresses of the search and of device sessions differ in case and
// separator; an empty one names no device.
QString changesMacKey(const QString &mac)
{
    return mac.trimmed().toUpper().replace(QLatin1Char(':'), QLatin1Char('-'));
}

// A JSON value in compact text form.
QByteArray changesJsonText(const QJsonValue &value)
{
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

// One "key":value member of a JSON object text whose member order matters.
void changesAppendMember(QByteArray &out, const char *key, const QJsonValue &value)
{
    if (out.size() > 1)
        out.append(',');
    out.append(changesJsonText(QString::fromLatin1(key)));
    out.append(':');
    out.append(changesJsonText(value));
}

} // namespace

// ---------------------------------------------------------------------------
// The row's record

DEV_INFO_S *Widget_Device_Online::recordOfRow(int row) const
{
    if (m_model == nullptr || row < 0 || row >= m_model->rowCount())
        return nullptr;
    const KTEquipment *item = m_model->rowList().value(row);
    if (item == nullptr)
        return nullptr;
    // The row's own record: the same MAC and device id (a row without MAC
    // also needs the same address), never a neighbour found by position.
    const auto matches = [item](const DEV_INFO_S *record) {
        return record != nullptr && record->mac == item->m_Mac && record->dev_id == item->m_DevId
            && (!item->m_Mac.isEmpty() || record->ip == item->m_Ip);
    };
    for (DEV_INFO_S *record : m_foundList) {
        if (matches(record))
            return record;
    }
    // A device found by both searches keeps its SDK record in the found list;
    // its multicast record, which carries the device id, stays beside it.
    for (DEV_INFO_S *record : m_multicastFound) {
        if (matches(record))
            return record;
    }
    return nullptr;
}

bool Widget_Device_Online::ownsRecord(const DEV_INFO_S *record) const
{
    if (record == nullptr)
        return false;
    return std::find(m_foundList.begin(), m_foundList.end(), record) != m_foundList.end()
        || std::find(m_ownedRecords.begin(), m_ownedRecords.end(), record) != m_ownedRecords.end()
        || m_multicastFound.contains(const_cast<DEV_INFO_S *>(record));
}

bool Widget_Device_Online::ownsRow(const KTEquipment *row) const
{
    return row != nullptr && m_model != nullptr && m_model->rowList().contains(const_cast<KTEquipment *>(row));
}

// ---------------------------------------------------------------------------
// Sealed requests to one device

bool Widget_Device_Online::sendDeviceRequest(const std::string &devId, const std::string &deviceKey,
                                             const QByteArray &plain)
{
    if (m_multicast == nullptr || m_keyContext == nullptr || devId.empty() || deviceKey.empty())
        return false;
    std::string cipher;
    if (!encrypt(m_keyContext, deviceKey, plain.toStdString(), cipher, true) || cipher.empty()) {
        qCDebug(lcDevices) << "device request not sealed: nothing sent";
        return false;
    }
    multicast::Multicast message;
    const QByteArray via = MulticastDatagram::newVia();
    message.add_vias(via.constData(), size_t(via.size()));
    message.set_key(m_ownPublicKey);
    multicast::Multicast::Request *request = message.mutable_request();
    request->set_value_1(0);
    multicast::Multicast::Request::PackRequest *pack = request->add_pack_requests();
    pack->set_dev_id(devId);
    pack->set_enc_request(cipher);
    const QByteArray datagram = MulticastDatagram::frame(message);
    if (datagram.isEmpty())
        return false;
    m_multicast->send(datagram);
    if (m_replyWait != nullptr)
        m_replyWait->start();
    return true;
}

void Widget_Device_Online::sendSetPassword(DEV_INFO_S *record, const QString &password)
{
    if (record == nullptr)
        return;
    multicast::DecRequest request;
    request.mutable_set_password()->set_password(password.toStdString());
    std::string plain;
    if (!request.SerializeToString(&plain))
        return;
    const bool sent = sendDeviceRequest(record->dev_id, record->dev_key, QByteArray::fromStdString(plain));
    std::fill(plain.begin(), plain.end(), '\0');
    if (!sent)
        return;
    setPasswordPending = true;
    m_changeDevId = record->dev_id;
    m_changeDevKey = record->dev_key;
}

void Widget_Device_Online::encodeModify_net(std::string id, QString usr, QString pwd, DEV_INFO_S *dev)
{
    if (dev == nullptr)
        return;
    multicast::DecRequest request;
    multicast::DecRequest::UpdateInfo *update = request.mutable_update_info();
    update->set_username(usr.toStdString());
    update->mutable_device_info();
    std::string plain;
    if (!request.SerializeToString(&plain))
        return;
    if (!sendDeviceRequest(id, dev->dev_key, QByteArray::fromStdString(plain)))
        return;
    awaitingNonce = true;
    // A new exchange: nothing of an earlier one may pass for its answers.
    updatePending = false;
    m_nonce.clear();
    m_changeRecord = dev;
    m_changeUser = usr;
    m_changePassword = pwd;
    m_changeDevId = id;
    m_changeDevKey = dev->dev_key;
}

void Widget_Device_Online::sendUpdateStep2()
{
    if (!ownsRecord(m_changeRecord))
        return;
    QCryptographicHash digest(QCryptographicHash::Sha256);
    digest.addData(m_changePassword.toUtf8());
    digest.addData(m_nonce);
    const QByteArray hash = digest.result();

    multicast::DecRequest request;
    multicast::DecRequest::UpdateInfo *update = request.mutable_update_info();
    update->set_username(m_changeUser.toStdString());
    update->set_password_hash(hash.constData(), size_t(hash.size()));
    if (!m_nonce.isEmpty())
        update->set_nonce(m_nonce.constData(), size_t(m_nonce.size()));
    multicast::DeviceInfo *info = update->mutable_device_info();
    info->set_wired_ip(m_changeRecord->ip.toStdString());
    info->set_wired_mask(m_changeRecord->netmask.toStdString());
    info->set_wired_gw(m_changeRecord->gateway.toStdString());
    info->set_flag_21(false);
    std::string plain;
    if (!request.SerializeToString(&plain))
        return;
    if (sendDeviceRequest(m_changeDevId, m_changeDevKey, QByteArray::fromStdString(plain)))
        updatePending = true;
}

// ---------------------------------------------------------------------------
// Answers of one device

void Widget_Device_Online::hasSetPwd(const multicast::DecReply_SetPassword &answer)
{
    const int code = answer.result();
    if (code != 0) {
        if (m_replyWait != nullptr)
            m_replyWait->stop();
        changesLogSetPasswordFailure(code);
        return;
    }
    if (!setPasswordPending)
        return;
    setPasswordPending = false;
    if (m_replyWait != nullptr)
        m_replyWait->stop();

    if (ownsRow(m_currentRow)) {
        KTEquipment *row = m_currentRow;
        row->m_User = m_changeUser;
        row->m_Password = m_changePassword;
        KTEquipmentModel *devices = Model_ServiceLocator::getEquipmentModel();
        if (devices != nullptr
            && devices->isFoundDeviceAdded(row->m_P2PID, row->m_Ip, row->m_MediaPort, row->m_WebPort, row->m_Mac)) {
            const QString mac = changesMacKey(row->m_Mac);
            if (!mac.isEmpty()) {
                const QList<DeviceIteminfo *> configured = devices->deviceList();
                for (DeviceIteminfo *device : configured) {
                    if (device == nullptr || changesMacKey(device->m_MacAddr) != mac)
                        continue;
                    device->Password = m_changePassword;
                    device->logout(false);
                    device->login(1, 1, QString());
                }
            }
        } else {
            m_addList.clear();
            m_addList.append(row);
            emit AddOnlineDeviceRequest();
        }
        row->m_bActivated = true;
        if (ownsRecord(m_currentRecord))
            m_currentRecord->activated = true;
    }
    if (m_changeNetwork && ownsRecord(m_changeRecord))
        encodeModify_net(m_changeRecord->dev_id, m_changeUser, m_changePassword, m_changeRecord);
    else if (m_model != nullptr)
        m_model->resort();
}

void Widget_Device_Online::hasUdpInfo(const multicast::DecReply_UpdateInfo &answer)
{
    const int code = answer.result();
    if (awaitingNonce) {
        awaitingNonce = false;
        if (code != 0) {
            // The device refused the first request: the exchange ends here.
            stopWaiting();
            if (m_replyWait != nullptr)
                m_replyWait->stop();
            changesLogUpdateFailure(code);
            return;
        }
        m_nonce = QByteArray::fromStdString(answer.nonce());
        sendUpdateStep2();
        return;
    }
    if (!answer.nonce().empty())
        return;
    stopWaiting();
    if (m_replyWait != nullptr)
        m_replyWait->stop();
    if (code == 0 && updatePending) {
        updatePending = false;
        refresh();
        return;
    }
    changesLogUpdateFailure(code);
}

void Widget_Device_Online::timeOut()
{
    if (m_replyWait != nullptr)
        m_replyWait->stop();
    if (m_multicast != nullptr)
        m_multicast->stop();
    stopWaiting();
}

void Widget_Device_Online::stopWaiting()
{
    emit StopWaitForDialgRequest();
    if (m_pTotalNumLab != nullptr)
        m_pTotalNumLab->setText(QString::number(m_foundList.size()));
}

// ---------------------------------------------------------------------------
// Row operations

void Widget_Device_Online::EidtedDevInfoRespone(int row)
{
    DEV_INFO_S *record = recordOfRow(row);
    if (record == nullptr)
        return;
    KTEquipment *item = m_model->rowList().value(row);

    if (!record->activated || !record->dev_id.empty()) {
        auto *dialog = new widget_Device_Initialize(nullptr);
        dialog->setDevInfo(record);
        if (!record->support_modify_net)
            dialog->hideNetSettings();
        if (record->activated && !record->dev_id.empty())
            dialog->setActivatedMode();
        bool accepted = false;
        QString user;
        QString password;
        DEV_INFO_S *edited = nullptr;
        bool changeNetwork = false;
        // Read while the content still exists: the frame frees it when it ends.
        connect(dialog, &Widget_DialogBase::doneRequest, this, [&](ResultType r, QObject *) {
            if (r != ResultAccepted)
                return;
            dialog->getInputInfo(user, password, edited, changeNetwork);
            accepted = true;
        });
        const int r = runDialog(dialog, LanguageTable::text(609));
        if (r != ResultAccepted || !accepted || !ownsRecord(record))
            return;
        m_currentRow = ownsRow(item) ? item : nullptr;
        m_currentRecord = record;
        m_changeUser = user;
        m_changePassword = password;
        m_changeRecord = edited != nullptr ? edited : record;
        m_changeNetwork = changeNetwork;
        if (record->activated)
            encodeModify_net(record->dev_id, m_changeUser, m_changePassword, m_changeRecord);
        else
            sendSetPassword(record, m_changePassword);
        return;
    }

    auto *dialog = new widget_device_modify_new(nullptr, record);
    connect(dialog, &widget_device_modify_new::ModifyOnlineDevRequest, this,
            &Widget_Device_Online::ModifyOnlineDevRespone);
    if (runDialog(dialog, LanguageTable::text(609)) == ResultConfirmed)
        refresh();
}

void Widget_Device_Online::ModifyOnlineDevRespone(DEV_INFO_S *record)
{
    auto *dialog = qobject_cast<widget_device_modify_new *>(sender());
    if (record == nullptr) {
        if (dialog != nullptr)
            dialog->endDialog(ResultCancelled, nullptr);
        return;
    }
    QByteArray json("{");
    changesAppendMember(json, "user", record->user);
    changesAppendMember(json, "password", record->password);
    changesAppendMember(json, "dns1", record->dns1);
    changesAppendMember(json, "dns2", record->dns2);
    changesAppendMember(json, "change ip", record->ip);
    changesAppendMember(json, "original ip", record->original_ip);
    changesAppendMember(json, "netmask", record->netmask);
    changesAppendMember(json, "gateway", record->gateway);
    changesAppendMember(json, "mac addr", record->mac);
    changesAppendMember(json, "web port", int(record->web_port));
    changesAppendMember(json, "media port", int(record->media_port));
    changesAppendMember(json, "network mode", record->network_mode);
    changesAppendMember(json, "point to point", false);
    // An exact unsigned 64-bit number: a JSON double would round it.
    json.append(",\"device type ull\":");
    json.append(QByteArray::number(record->dev_type_ull));
    json.append('}');

    const int result = devSearchModifyCallback(nullptr, static_cast<ktDevSearch *>(m_sdkSearch), json.constData());
    json.fill('\0');
    if (result != 0) {
        qCDebug(lcDevices) << "network change through the SDK failed:" << result;
        changesNotice(1020, NoticeKind::Failure);
        // Ended as cancelled: nothing changed, so no new search.
        if (dialog != nullptr)
            dialog->endDialog(ResultCancelled, nullptr);
        return;
    }
    if (dialog != nullptr)
        dialog->endDialog(ResultConfirmed, nullptr);
}

void Widget_Device_Online::GetP2PIDInfoRespone(int row)
{
    const QString p2pId = m_model != nullptr ? m_model->p2pIdAt(row) : QString();
    auto *barcode = new Widget_QBarcode(this);
    barcode->setP2PId(p2pId);
    runDialog(barcode, LanguageTable::text(608));
}

// ---------------------------------------------------------------------------
// Password recovery of a found device

void Widget_Device_Online::onRecoverPwdClicked(int row)
{
    DEV_INFO_S *record = recordOfRow(row);
    if (record == nullptr)
        return;
    recoveryReplyCount = 0;
    m_recoveryRecord = record;
    m_recoveryStopped = false;
    m_security.reset();
    if (m_http == nullptr)
        return;
    const int order[] = {DevicePasswordRequests::TransKey, DevicePasswordRequests::Salt,
                         DevicePasswordRequests::AuthorizationRange, DevicePasswordRequests::Authorization,
                         DevicePasswordRequests::AccountRules};
    for (const int index : order)
        m_http->postJson(DevicePasswordRequests::lanUrl(record->ip, record->web_port, index),
                         DevicePasswordRequests::body(index), record, index);
}

void Widget_Device_Online::handleRecoveryReply(int index, int res, DEV_INFO_S *record, const QJsonObject &reply)
{
    if (index == DevicePasswordRequests::AuthorizationSet) {
        recvRecoverPswAuthSet(res, reply);
        return;
    }
    // Replies of an earlier click, of another device or after a failure end here.
    if (record == nullptr || record != m_recoveryRecord || m_recoveryStopped || !ownsRecord(record))
        return;
    const auto fail = [this](const char *line) {
        qCDebug(lcDevices) << line;
        m_recoveryStopped = true;
    };
    DevicePasswordRequests::KeyEntry entry;
    switch (index) {
    case DevicePasswordRequests::AccountRules:
        if (res != 0)
            return fail("recvPasswordRule failed");
        m_security.parseRules(reply.value(QStringLiteral("data")).toObject().value(QStringLiteral("password")).toObject());
        break;
    case DevicePasswordRequests::TransKey:
        // Without the device's key no reset can be sealed.
        if (res != 0 || !DevicePasswordRequests::firstKeyEntry(reply, entry))
            return fail("Get Base X Public Failed!");
        m_security.setPeerKey(entry.key.toStdString(), entry.seq);
        break;
    case DevicePasswordRequests::AuthorizationRange:
        if (res != 0)
            return fail("Get Recover Password Auth Range Failed!");
        m_security.parseAuthorizationRange(reply);
        break;
    case DevicePasswordRequests::Authorization:
        if (res != 0)
            return fail("Get Recover Password Auth Failed!");
        m_security.parseAuthorization(reply);
        break;
    case DevicePasswordRequests::Salt:
        if (res != 0)
            return fail("Get Base Salt Failed!");
        if (DevicePasswordRequests::firstKeyEntry(reply, entry))
            m_security.setSalt(entry.key.toStdString(), entry.seq, entry.iter);
        break;
    default:
        return;
    }
    ++recoveryReplyCount;
    if (recoveryReplyCount == 5)
        sendRecoverPswAuthSet(record);
}

void Widget_Device_Online::sendRecoverPswAuthSet(DEV_INFO_S *record)
{
    if (record == nullptr)
        return;
    auto *page = new recoverPswUsePage(nullptr);
    page->setPasswordSecurity(m_security);
    // The page sends the reset itself and stays open until the device has
    // answered, so that a refused proof can be typed again.
    page->setSender([this, record](const QJsonObject &body) {
        if (body.isEmpty() || !ownsRecord(record) || m_http == nullptr) {
            // The reset could not be sealed: nothing goes to the device.
            if (m_resetPage)
                m_resetPage->replyArrived(false, LanguageTable::text(1020));
            return;
        }
        m_http->postJson(DevicePasswordRequests::lanUrl(record->ip, record->web_port,
                                                        DevicePasswordRequests::AuthorizationSet),
                         body, record, DevicePasswordRequests::AuthorizationSet);
    });
    m_resetPage = page;
    m_resetDone = false;
    const int r = runDialog(page, LanguageTable::text(1915));
    m_resetPage = nullptr;
    // Ended accepted without the device's yes: nothing was reset.
    if (r == ResultAccepted && !m_resetDone)
        changesNotice(1020, NoticeKind::Failure);
}

void Widget_Device_Online::recvRecoverPswAuthSet(int res, const QJsonObject &reply)
{
    QString failure;
    const bool answered = reply.contains(QStringLiteral("result"));
    if (!answered) {
        qCDebug(lcDevices) << "recvRecoverPswAuthSet failed:" << res;
        failure = deviceFailureText(DeviceFailure::NoAnswer, LanguageTable::text(2186));
    } else if (res != 0 || reply.value(QStringLiteral("result")).toString() != QLatin1String("success")) {
        // The device weighed the proof and said no: the step that failed is
        // the means the page sent.
        const QString mode = m_resetPage ? m_resetPage->sentMode() : QString();
        failure = LanguageTable::text(mode == QLatin1String("Certificate") ? 2184
                                      : mode == QLatin1String("SuperPwd")  ? 2185
                                                                           : 2183);
    }
    if (!failure.isEmpty()) {
        if (m_resetPage)
            m_resetPage->replyArrived(false, failure);
        else
            changesNotice(1020, NoticeKind::Failure);
        return;
    }
    m_resetDone = true;
    if (m_resetPage)
        m_resetPage->replyArrived(true);
    changesNotice(276, NoticeKind::Success);
}
