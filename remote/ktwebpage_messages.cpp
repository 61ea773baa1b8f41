#include "remote/ktwebpage.h"

#include "comm/devbase.h"
#include "comm/deviceiteminfo.h"
#include "comm/devicewatch.h"
#include "comm/devopcode.h"
#include "comm/ktdevparamwrap.h"
#include "comm/ktdevwrap.h"
#include "comm/qdevdataevent.h"
#include "core/languagetable.h"
#include "params/paramjson.h"
#include "remote/ktwebserver.h"
#include "remote/ktwebview.h"
#include "remote/weblogging.h"
#include "remote/webpagerequest.h"
#include "remote/webstatusreports.h"
#include "sdk/maker/device_info_json.h"
#include "sdk/wrapper_json.h"
#include "widgets/dialogs/ktfiledialog.h"
#include "widgets/dialogs/model_msghelper.h"

#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTime>
#include <QTimer>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// The main types of the messages to the built-in pages, by the pages' names.
enum PageMainType : unsigned {
    MsgUserLoginEvent = 0,
    MsgStatusEvent = 3,
    MsgGetAndSetParamEvent = 5,
    MsgRemoteUpgradeEvent = 6,
    MsgRemoteTestEvent = 7,
    MsgAlarmParamConRet = 17,
    MsgAlarmParamData = 18,
    MsgRemoteSyncEvent = 19,
    MsgRemoteParamBackupEvent = 54,
    MainMsgImExportEvent = 55,
    MainExportEXCELEvent = 56,
    MsgPageSize = 57,
};

constexpr int LoginAnswerSubType = 101;
constexpr int UpgradeProgressSubType = 38;
constexpr int CloudProvisionSubType = 122;
// The simple command whose reply the pages wait for: the cloud certificate.
constexpr int CloudCertificateCommand = 824;
// A parameter export to a file the user names.
constexpr int ParamFileMessage = 161121;
// The largest parameter file a device takes back.
constexpr qint64 ParamFileMaxBytes = 393216;
constexpr int DeviceInfoBufferSize = 2 * 1024 * 1024;
// The status reports the pages ask for right after their login.
constexpr int ChannelStatusRequest = 611;
constexpr int DeviceStatusRequest = 610;
// A parameter read or write waits this long for the device: the request
// thread runs one request at a time, so one may queue behind others.
constexpr int ParamReplyTimeoutMs = 30000;
// How long a failed reply waits for the session to report a loss.
constexpr int FailedReplySettleMs = 1500;
// What failed, in the failure notices.
constexpr int TextRead = 2108;
constexpr int TextSave = 2109;

QString timeOfDay()
{
    return QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz"));
}

// The text of a device event up to its first zero byte, made valid UTF-8.
std::string eventText(const QDevDataEvent *event)
{
    if (event == nullptr || event->data() == nullptr || event->length() <= 0)
        return std::string();
    const char *data = event->data();
    const void *end = std::memchr(data, 0, std::size_t(event->length()));
    const std::size_t length = end ? std::size_t(static_cast<const char *>(end) - data) : std::size_t(event->length());
    return deviceTextUtf8(std::string(data, length));
}

// A flag of the device information: true, or a number other than 0.
bool flagMember(const Json::Value &object, const char *key)
{
    const Json::Value &value = wrapperjson::member(object, key);
    if (value.isBool())
        return value.asBool();
    if (value.isIntegral())
        return wrapperjson::intMember(object, key) != 0;
    if (value.isDouble())
        return value.asDouble() != 0.0;
    return false;
}

// A number of the device information, given as a number or as text.
int infoNumber(const QJsonObject &info, const char *key)
{
    const QJsonValue value = info.value(QLatin1String(key));
    if (value.isString())
        return value.toString().toInt();
    return value.toInt(int(value.toDouble()));
}

// What the device offers, for the built-in pages to show only what it has: a
// channel capability holds when any channel has it.
QJsonObject deviceCaps(const KTDevParamWrap &wrap)
{
    bool ptz = false;
    bool fisheye = false;
    bool floodlight = false;
    bool analog = false;
    for (int channel = 0; channel < wrap.channelCount(); ++channel) {
        ptz = ptz || wrap.isChannelPtzShown(channel);
        fisheye = fisheye || wrap.isFishEye(channel);
        floodlight = floodlight || wrap.supportFloodLight(channel);
        analog = analog || !wrap.isIpChannel(channel);
    }
    return QJsonObject{
        {QStringLiteral("channels"), wrap.channelCount()},
        {QStringLiteral("alarmIn"), qMax(0, infoNumber(wrap.m_LoginRsp, "AlarmInNum"))},
        {QStringLiteral("alarmOut"), qMax(0, infoNumber(wrap.m_LoginRsp, "AlarmOutNum"))},
        {QStringLiteral("deviceKind"), wrap.deviceKind()},
        {QStringLiteral("ipc"), wrap.isIpc()},
        {QStringLiteral("ptz"), wrap.isPtzShown() && ptz},
        {QStringLiteral("fisheye"), fisheye},
        {QStringLiteral("floodlight"), floodlight},
        {QStringLiteral("sound"), wrap.supportSound()},
        {QStringLiteral("talk"), wrap.supportTalkback()},
        {QStringLiteral("smartRecord"), wrap.supportSmartRecord()},
        {QStringLiteral("pir"), wrap.supportPirRecord()},
        {QStringLiteral("analog"), analog},
    };
}

} // namespace

void ktWebPage::sendToPage(unsigned mainType, int subType, const Json::Value *data)
{
    if (m_webView == nullptr)
        return;
    Json::Value message(Json::objectValue);
    message["MainType"] = Json::UInt(mainType);
    message["SubType"] = subType;
    if (data != nullptr)
        message["Data"] = *data;
    m_webView->sendToWeb(message);
}

void ktWebPage::sendWebMessage(int subType, unsigned mainType, const Json::Value *data, int page)
{
    static const Json::Value null;
    const Json::Value &value = data != nullptr ? *data : null;
    switch (mainType) {
    case MsgUserLoginEvent:
        if (subType == LoginAnswerSubType) {
            Json::Value answer(Json::objectValue);
            answer["LoginRsp"] = value;
            // The pages read this fixed word; the password itself never
            // travels to them.
            answer["EncodePWD"] = "EncodePassword";
            sendToPage(mainType, subType, &answer);
        } else {
            sendToPage(mainType, subType, nullptr);
        }
        break;
    case MsgStatusEvent:
    case MsgRemoteUpgradeEvent:
    case MsgRemoteTestEvent:
    case MsgRemoteParamBackupEvent:
    case MainMsgImExportEvent:
    case MainExportEXCELEvent:
    case MsgPageSize:
        sendToPage(mainType, subType, &value);
        break;
    case MsgGetAndSetParamEvent: {
        Json::Value reply(Json::objectValue);
        reply["ParamData"] = value;
        reply["Page"] = page;
        sendToPage(mainType, subType, &reply);
        break;
    }
    default:
        return;
    }
    if (m_webView != nullptr)
        qCDebug(lcWebBridge) << "sendmsgtoweb m:" << mainType << "s:" << subType << "page:" << page;
}

void ktWebPage::sendParamError(int subType, int page)
{
    const Json::Value error("err");
    sendWebMessage(subType, MsgGetAndSetParamEvent, &error, page);
}

// A parameter request of a page: {"message", "type", "data", "optType"},
// which is at the same time the device layer's request and goes to it as
// received. Requests that do not read are dropped without an answer. A read
// or a write ends with the device's answer or, when the device is offline,
// goes or does not answer in time, with the page's failure answer and a
// failure notice.
void ktWebPage::recvFromWeb(QString msg)
{
    const QByteArray text = msg.toUtf8();
    Json::Value request;
    if (!wrapperjson::parse(text.toStdString(), &request) || !request.isObject()) {
        qCDebug(lcWebBridge) << "page request that is not a JSON object dropped, bytes:" << text.size();
        return;
    }
    int message = 0;
    int optType = 0;
    if (!wrapperjson::readIntMember(request, "message", &message)
        || !wrapperjson::readIntMember(request, "optType", &optType)) {
        qCDebug(lcWebBridge) << "page request without message or optType dropped";
        return;
    }
    if (optType != 0 && optType != 1)
        return;
    // The body may carry passwords (accounts, e-mail): only its size is logged.
    qCDebug(lcWebBridge) << "page request message:" << message << "optType:" << optType << "bytes:" << text.size();
    ktDevWrap *requests = ktDevWrap::instance();
    if (requests == nullptr)
        return;
    devBase *device = currentDevice();
    if (device == nullptr) {
        // The wait ends at once: the page is told, the operator too.
        qCDebug(lcWebBridge) << "page request without an online device";
        startParamWait(message, optType);
        return;
    }
    if (optType == 0) {
        QString prepared;
        if (!chooseSaveFile(message, request, prepared)) {
            sendParamError(0, message);
            return;
        }
        requests->sendMsg(0, device->connection(), message, prepared.isEmpty() ? msg : prepared,
                          startParamWait(message, optType));
    } else {
        const Json::Value &data = wrapperjson::member(request, "data");
        if (!data.isNull() && !data.isString()) {
            // The device layer takes the parameters as text only.
            answerParamFailure(1, message);
            return;
        }
        if (refuseOversizeImport(message, request))
            return;
        requests->sendSetMsg(0, device->connection(), message, msg,
                             QString::fromStdString(wrapperjson::stringMember(request, "data")),
                             startParamWait(message, optType));
    }
}

WebPageRequest *ktWebPage::startParamWait(int message, int optType)
{
    const int what = optType == 0 ? TextRead : TextSave;
    return new WebPageRequest(
        this, m_device, ParamReplyTimeoutMs,
        [this, what](QEvent *reply) {
            const int type = int(reply->type());
            handleDeviceReply(reply);
            if ((type == DevOpCode::ParamGetReply || type == DevOpCode::ParamSetReply)
                && static_cast<const QDevDataEvent *>(reply)->result() != 0)
                noticeFailedReply(what);
        },
        [this, message, optType, what](DeviceFailure failure) {
            qCDebug(lcWebBridge) << "page request message:" << message << "optType:" << optType
                                 << "ended without reply," << int(failure);
            answerParamFailure(optType, message);
            showFailureNotice(failure, what);
        });
}

void ktWebPage::answerParamFailure(int optType, int message)
{
    if (optType == 0) {
        sendParamError(0, message);
        return;
    }
    Json::Value refused(Json::objectValue);
    refused["result"] = 0;
    sendWebMessage(1, MsgGetAndSetParamEvent, &refused, message);
}

// A request that fails as its link closes comes back failed, often a moment
// before the session reports the device gone: the notice says "offline"
// when that report follows within a moment, "refused" when the device stays.
void ktWebPage::noticeFailedReply(int whatTextId)
{
    if (!DeviceWatch::sessionIsCurrent(m_device)) {
        showFailureNotice(DeviceFailure::Offline, whatTextId);
        return;
    }
    auto *watch = new DeviceWatch(this);
    watch->watch(m_device);
    auto told = std::make_shared<bool>(false);
    const auto tell = [this, watch, told, whatTextId](DeviceFailure failure) {
        if (*told)
            return;
        *told = true;
        showFailureNotice(failure, whatTextId);
        watch->deleteLater();
    };
    connect(watch, &DeviceWatch::lost, watch, [tell] { tell(DeviceFailure::Offline); });
    QTimer::singleShot(FailedReplySettleMs, watch, [tell] { tell(DeviceFailure::Refused); });
}

void ktWebPage::showFailureNotice(DeviceFailure failure, int whatTextId)
{
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showMessage(deviceFailureText(failure, LanguageTable::text(whatTextId)), NoticeKind::Failure);
}

// The parameter export to a file (161121) asks the user where to save it;
// every other request goes as it is. The chosen folder replaces the page's
// start folder, so the file lands where the user saw it go.
bool ktWebPage::chooseSaveFile(int message, const Json::Value &request, QString &out)
{
    out.clear();
    if (message != ParamFileMessage)
        return true;
    const Json::Value &dataText = wrapperjson::member(request, "data");
    Json::Value data;
    if (!dataText.isString() || !wrapperjson::parse(dataText.asString(), &data) || !data.isObject())
        return false;
    KTFileDialog dialog;
    dialog.directory = QString::fromStdString(wrapperjson::stringMember(data, "filePath"));
    dialog.fileMode = QFileDialog::AnyFile;
    dialog.acceptMode = QFileDialog::AcceptSave;
    runFileDialog(dialog);
    const QString chosen = dialog.selectedFile;
    if (chosen.isEmpty())
        return false;
    const QFileInfo file(chosen);
    m_backupFile = file.absoluteFilePath();
    data["fileName"] = file.fileName().toStdString();
    data["filePath"] = QDir::toNativeSeparators(file.absolutePath()).toStdString();
    Json::Value prepared = request;
    prepared["data"] = paramjson::write(data);
    out = QString::fromStdString(paramjson::write(prepared));
    return true;
}

bool ktWebPage::refuseOversizeImport(int message, const Json::Value &request)
{
    if (message != ParamFileMessage)
        return false;
    Json::Value data;
    if (!wrapperjson::parse(wrapperjson::stringMember(request, "data"), &data) || !data.isObject())
        return false;
    const QFileInfo file(QString::fromStdString(wrapperjson::stringMember(data, "filePath")));
    if (!file.isFile() || file.size() <= ParamFileMaxBytes)
        return false;
    qCDebug(lcWebBridge) << "parameter import refused, file bytes:" << file.size();
    Json::Value refused(Json::objectValue);
    refused["result"] = 0;
    refused["reason"] = "tooLarge";
    sendWebMessage(1, MsgGetAndSetParamEvent, &refused, message);
    return true;
}

void ktWebPage::customEvent(QEvent *event)
{
    handleDeviceReply(event);
}

void ktWebPage::handleDeviceReply(QEvent *event)
{
    const int type = int(event->type());
    if (type == DevOpCode::DecodedPicture) {
        showPicture(event);
        return;
    }
    if (type != DevOpCode::UpgradeProgress && type != DevOpCode::ParamGetReply && type != DevOpCode::ParamSetReply
        && type != DevOpCode::SimpleCommandReply && type != DevOpCode::RemoteTestResult)
        return;
    const auto *reply = static_cast<const QDevDataEvent *>(event);
    switch (type) {
    case DevOpCode::ParamGetReply: {
        qCDebug(lcWebBridge) << "parameter reply message:" << reply->msgId() << "result:" << reply->result()
                             << "bytes:" << reply->length();
        if (reply->result() != 0) {
            if (reply->msgId() == ParamFileMessage)
                m_backupFile.clear();
            sendParamError(0, reply->msgId());
            return;
        }
        const std::string text = eventText(reply);
        Json::Value value;
        if (!wrapperjson::parse(text, &value))
            value = Json::Value(text);
        if (reply->msgId() == ParamFileMessage && !m_backupFile.isEmpty()) {
            // The export's answer names the file it wrote, for the page to say where.
            const QFileInfo written(m_backupFile);
            m_backupFile.clear();
            Json::Value answer(Json::objectValue);
            answer["ParamData"] = value;
            answer["Page"] = ParamFileMessage;
            if (value.isString() && value.asString() == "suc" && written.isFile()) {
                answer["File"] = QDir::toNativeSeparators(written.absoluteFilePath()).toStdString();
                answer["Size"] = Json::Int64(written.size());
            }
            sendToPage(MsgGetAndSetParamEvent, 0, &answer);
            return;
        }
        sendWebMessage(0, MsgGetAndSetParamEvent, &value, reply->msgId());
        return;
    }
    case DevOpCode::ParamSetReply: {
        qCDebug(lcWebBridge) << "parameter set message:" << reply->msgId() << "result:" << reply->result();
        Json::Value result(Json::objectValue);
        result["result"] = reply->result() == 0 ? 1 : 0;
        sendWebMessage(1, MsgGetAndSetParamEvent, &result, reply->msgId());
        return;
    }
    case DevOpCode::UpgradeProgress: {
        Json::Value progress;
        // Only an object can carry the page's "Code".
        if (!wrapperjson::parse(eventText(reply), &progress) || !progress.isObject())
            return;
        progress["Code"] = 0;
        sendWebMessage(UpgradeProgressSubType, MsgRemoteUpgradeEvent, &progress, 0);
        return;
    }
    case DevOpCode::RemoteTestResult: {
        // The page was told the test failed: a result still on its way
        // changes nothing.
        if (m_remoteTestFailed)
            return;
        Json::Value result;
        if (!wrapperjson::parse(eventText(reply), &result))
            return;
        if (m_remoteTestWait != nullptr)
            m_remoteTestWait->finish();
        sendWebMessage(reply->msgId(), MsgRemoteTestEvent, &result, 0);
        return;
    }
    case DevOpCode::SimpleCommandReply: {
        // The status requests of the login are answered by the reports.
        if (reply->msgId() != CloudCertificateCommand)
            return;
        Json::Value code(Json::objectValue);
        code["Code"] = reply->result() == 0 ? 0 : 3;
        sendWebMessage(CloudProvisionSubType, MsgRemoteTestEvent, &code, 0);
        return;
    }
    default:
        return;
    }
}

// The start data the page asks for with its handshake. The session's
// password stays here: the pages never need it, and their console lines
// reach the debug log.
void ktWebPage::pageLoadFinished(bool)
{
    qCDebug(lcWebBridge) << "start pageLoadFinished  time:" << "curtime:" << timeOfDay() << "client type:"
                         << m_clientType;
    sendStartData();
    if (m_device != nullptr && !m_device->m_FaceLinkStatus.isEmpty())
        faceLinkStatusRsp(m_device->m_FaceLinkStatus);
}

void ktWebPage::sendStartData()
{
    if (m_webView == nullptr)
        return;
    QJsonObject start{
        {QStringLiteral("defaultLg"), m_languageCode},
        {QStringLiteral("ip"), QStringLiteral("127.0.0.1")},
        {QStringLiteral("port"), m_server != nullptr ? int(m_server->port()) : 0},
        // The live picture's address, with the picture server's token: the
        // only way to the pictures, for this page alone.
        {QStringLiteral("streamUrl"), m_server != nullptr ? m_server->streamUrl() : QString()},
        {QStringLiteral("version"), m_clientType},
        {QStringLiteral("logo"), m_clientType},
        {QStringLiteral("width"), m_parentWidget != nullptr ? m_webAreaWidth : 0},
        {QStringLiteral("height"), m_parentWidget != nullptr ? m_webAreaHeight : 0},
    };
    if (m_device != nullptr) {
        start.insert(QStringLiteral("user"), m_device->User);
        start.insert(QStringLiteral("password"), QString());
        start.insert(QStringLiteral("logintype"), m_device->isP2pIdLogin());
        if (m_device->m_ParamWrap != nullptr) {
            start.insert(QStringLiteral("UiType"), m_device->m_ParamWrap->uiType());
            start.insert(QStringLiteral("caps"), deviceCaps(*m_device->m_ParamWrap));
        }
    }
    const QString data = QString::fromUtf8(QJsonDocument(start).toJson(QJsonDocument::Indented));
    m_webView->sendJson(QJsonObject{{QStringLiteral("msgID"), 0}, {QStringLiteral("data"), data}});
}

bool ktWebPage::loadDeviceInfo()
{
    devBase *device = currentDevice();
    if (device == nullptr)
        return false;
    device->getAbility(&m_channelCount, &m_secondAbility);
    m_deviceInfoField = device->getDeviceInfoField();
    std::vector<char> buffer(DeviceInfoBufferSize, '\0');
    // One byte stays zero, so the text always ends inside the buffer.
    if (!device->getDeviceInfoText(buffer.data(), DeviceInfoBufferSize - 1))
        return false;
    m_deviceInfo = Json::Value();
    Json::Value info;
    if (!wrapperjson::parse(std::string(buffer.data()), &info))
        return false;
    m_deviceInfo = info;
    m_getAlarmChns = flagMember(m_deviceInfo, "GetAlarmChns");
    return true;
}

void ktWebPage::answerLogin(bool webLogin)
{
    qCDebug(lcWebBridge) << "start LoginRspToWeb  time:" << "curtime:" << timeOfDay();
    if (!loadDeviceInfo())
        return;
    sendWebMessage(LoginAnswerSubType, MsgUserLoginEvent, &m_deviceInfo, 0);
    if (!webLogin)
        return;
    m_webLoggedIn = true;
    if (ktDevWrap *requests = ktDevWrap::instance()) {
        if (devBase *device = currentDevice()) {
            requests->sendSimpleMsg(m_vendorType, device->connection(), DevOpCode::DefaultSimpleCommand,
                                    ChannelStatusRequest, this);
            requests->sendSimpleMsg(m_vendorType, device->connection(), DevOpCode::DefaultSimpleCommand,
                                    DeviceStatusRequest, this);
        }
    }
    closeWaitingDialog();
}

void ktWebPage::LoginRspToWeb(bool bweb)
{
    answerLogin(bweb);
}

// The session's login status. A new login is answered as the page's own
// login request is; the other states tell the page why the device is gone.
void ktWebPage::connectStatus(int type)
{
    if (type == 1) {
        // Without the built-in pages nobody would read the answer or the
        // status reports it asks the device for.
        if (m_webView != nullptr)
            answerLogin(true);
        return;
    }
    int subType = 0;
    switch (type) {
    case 2: subType = 2; break;
    case 3: subType = 3; break;
    case 5: subType = 104; break;
    case 6: subType = 106; break;
    case 7: subType = 107; break;
    case 8: subType = 108; break;
    case 9: subType = 110; break;
    case 10: subType = 111; break;
    case 11: subType = 112; break;
    case 12: subType = 113; break;
    default:
        qCDebug(lcWebBridge) << "web unprocess link state:" << type;
        return;
    }
    if (m_webLoggedIn)
        sendWebMessage(subType, MsgUserLoginEvent, nullptr, 0);
}

// Not every way a device goes has a login state of its own (a closed link
// reports none the pages know): the pages hear "offline" once per loss, and
// the next login answer shows the device connected again.
void ktWebPage::deviceLost()
{
    if (m_webLoggedIn)
        sendWebMessage(2, MsgUserLoginEvent, nullptr, 0);
}

void ktWebPage::AlarmRpt(quint16 type, void *data, uint size)
{
    webstatusreports::ReportContext context;
    context.webLoggedIn = m_webLoggedIn;
    context.alarmChannels = m_getAlarmChns;
    context.deviceInfoField = m_deviceInfoField;
    context.channelCount = m_channelCount;
    Json::Value report;
    if (!webstatusreports::reportData(type, data, size, context, &report))
        return;
    sendWebMessage(type, MsgStatusEvent, &report, 0);
}

// A face parameter request of the page (message 136): {"Data": {"msgType",
// "data": {...}}} goes to the session's face parameter session; the answer
// comes back through faceWebParamRsp.
void ktWebPage::faceWebReq(QJsonObject val)
{
    if (m_device == nullptr)
        return;
    const QJsonValue data = val.value(QStringLiteral("Data"));
    if (!data.isObject())
        return;
    const QJsonObject request = data.toObject();
    const QJsonValue body = request.value(QStringLiteral("data"));
    if (!body.isObject())
        return;
    const QJsonObject face{{QStringLiteral("msgType"), request.value(QStringLiteral("msgType")).toString()},
                           {QStringLiteral("data"), body}};
    const QByteArray bytes = QJsonDocument(face).toJson(QJsonDocument::Compact);
    const bool sent = m_device->sendFaceParamData(bytes.constData(), bytes.size());
    qCDebug(lcWebBridge) << "face parameter request bytes:" << bytes.size() << "sent:" << sent;
}

void ktWebPage::faceWebParamRsp(QDevDataEvent *e)
{
    Json::Value reply;
    if (!wrapperjson::parse(eventText(e), &reply))
        return;
    sendToPage(MsgAlarmParamData, 0, &reply);
}

void ktWebPage::faceLinkStatusRsp(QJsonObject val)
{
    Json::Value status(Json::objectValue);
    status["ConStatus"] = val.value(QStringLiteral("status")).toString() == QLatin1String("success");
    sendToPage(MsgAlarmParamConRet, 0, &status);
}

// The reply of the asynchronous JSON query, handed over from the device's
// thread by a queued signal: the event is this slot's to delete.
void ktWebPage::sendSyncJsonRsp(QDevDataEvent *e)
{
    if (e == nullptr)
        return;
    if (int(e->type()) == DevOpCode::WebPageJson && e->data() != nullptr && e->length() > 0 && !m_jsonQueryFailed) {
        Json::Value reply;
        if (!wrapperjson::parse(eventText(e), &reply))
            reply = Json::Value();
        // A query answered in parts waits again for the next one; the last
        // part says so ("SendOver" 1), a reply without parts is the last.
        if (m_jsonQueryWait != nullptr && m_jsonQueryWait->isWaiting()) {
            const Json::Value &sendOver = wrapperjson::member(wrapperjson::member(reply, "data"), "SendOver");
            m_jsonQueryWait->finish();
            if (sendOver.isIntegral() && wrapperjson::intMember(wrapperjson::member(reply, "data"), "SendOver") != 1)
                m_jsonQueryWait->start(m_device, JsonQueryTimeoutMs);
        }
        sendToPage(MsgRemoteSyncEvent, 0, &reply);
        if (m_lastLogQueryTime.isValid())
            qCDebug(lcWebBridge) << "get log time:" << m_lastLogQueryTime.msecsTo(QTime::currentTime()) / 1000.0;
    }
    delete e;
}

void ktWebPage::writeFileSlot(int type, Json::Value root)
{
    if (type == 141 && m_ipcImportWait != nullptr)
        m_ipcImportWait->finish();
    sendWebMessage(type, MainMsgImExportEvent, &root, 0);
}

// The page's size on every resize, and the main window's web area in
// device-login mode, which the start data reports.
void ktWebPage::SendChangeSize(int width, int height)
{
    if (m_parentWidget != nullptr && sender() == m_parentWidget) {
        m_webAreaWidth = width;
        m_webAreaHeight = height;
    }
    Json::Value size(Json::objectValue);
    size["width"] = width;
    size["height"] = height;
    size["Code"] = 0;
    sendWebMessage(0, MsgPageSize, &size, 0);
}
