// The built-in pages' requests for work a page cannot do itself: remote tests,
// firmware upgrades, cloud provisioning, local files and folders, workbooks,
// raw device commands, the asynchronous JSON query and the IP-camera
// parameter files.

#include "remote/ktwebpage.h"

#include "comm/devbase.h"
#include "comm/deviceiteminfo.h"
#include "comm/devicewatch.h"
#include "comm/devopcode.h"
#include "comm/devregistry.h"
#include "comm/devrequests.h"
#include "comm/ktdevwrap.h"
#include "comm/qdevdataevent.h"
#include "core/callbackowners.h"
#include "core/languagetable.h"
#include "params/paramjson.h"
#include "remote/weblogging.h"
#include "remote/webpagerequest.h"
#include "remote/webremoterequests.h"
#include "remote/webwritefile.h"
#include "sdk/wrapper_json.h"
#include "storage/xlsxworkbook.h"
#include "widgets/dialogs/ktfiledialog.h"
#include "widgets/dialogs/model_msghelper.h"

#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QHash>
#include <QJsonDocument>
#include <QMutex>
#include <QMutexLocker>

#include <json/writer.h>

#include <atomic>
#include <cstring>
#include <string>

namespace {

// Page messages and their sub types.
enum : int {
    MsgRemoteUpgrade = 36,
    MsgRemoteTest = 41,
    MsgParamBackup = 54,
    MsgExportExcel = 109,
    MsgSimpleCommand = 125,
    MsgJsonAsync = 138,
    MsgImExportParam = 139,

    SubGetUpgradeFile = 37,
    SubStartUpgrade = 38,
    SubStopUpgrade = 39,
    SubGetActivateKey = 120,
    SubGetActivateFile = 121,
    SubSendActivateFile = 122,
    SubGetParamFolder = 55,
    SubGetParamFile = 56,
    SubExportParam = 140,
    SubImportParam = 141,
};

// Main types of the answers to the page.
enum : unsigned {
    AnswerUpgrade = 6,
    AnswerRemoteTest = 7,
    AnswerQuery = 19,
    AnswerParamBackup = 54,
    AnswerImExport = 55,
    AnswerExcel = 56,
};

// The bridge's own failure answer, as the pages read it.
constexpr int FailureCode = 3;
// The device's answer to the cloud certificate.
constexpr int CloudReplyTimeoutMs = 30000;

// What failed, in the failure notices.
constexpr int TextEmailTest = 2110;
constexpr int TextRemoteTest = 2111;
constexpr int TextUpgrade = 2112;
constexpr int TextCertificate = 2113;
constexpr int TextQuery = 2114;
constexpr int TextParamTransfer = 2115;
constexpr int TextChooseInDialog = 2194;

bool isEmailTest(int subType)
{
    return subType == 301 || subType == 412 || subType == 413 || subType == 427;
}

// The simple command that carries the cloud certificate record.
constexpr int CloudCommand = 216;
constexpr int CloudSubCommand = 824;

// The asynchronous queries waiting for replies, by serial. A reply callback
// finds its page here: once the page started another query or went, a late
// reply finds nothing.
using JsonQueries = CallbackOwners<ktWebPage>;

JsonQueries &jsonQueries()
{
    static JsonQueries queries;
    return queries;
}

int intOrZero(const Json::Value &object, const char *key)
{
    int value = 0;
    return wrapperjson::readIntMember(object, key, &value) ? value : 0;
}

Json::Value codeAnswer(int code)
{
    Json::Value answer(Json::objectValue);
    answer["Code"] = code;
    return answer;
}

} // namespace

ktWebPage::RemoteSessionsGuard::~RemoteSessionsGuard()
{
    // The host's teardown may have ended them already; what is left goes
    // through the device object that started it, while that exists.
    page->endJsonQuery();
    page->endRemoteTest();
    page->endUpgrade();
}

void ktWebPage::remoteTest(QJsonObject val)
{
    Json::Value message;
    if (!paramjson::parse(QJsonDocument(val).toJson(QJsonDocument::Compact).toStdString(), &message))
        return;
    int messageId = 0;
    int subType = 0;
    if (!wrapperjson::readIntMember(message, "msgID", &messageId)
        || !wrapperjson::readIntMember(message, "SubType", &subType))
        return;
    devBase *device = currentDevice();
    if (device == nullptr) {
        answerOffline(messageId, subType);
        return;
    }
    qCDebug(lcWebBridge) << "page request" << messageId << "sub type" << subType;

    switch (messageId) {
    case MsgRemoteUpgrade: {
        Json::Value out;
        handleUpgradeRequest(out, message, subType);
        sendWebMessage(subType, AnswerUpgrade, &out, 0);
        break;
    }
    case MsgRemoteTest:
        startRemoteTest(device, message, subType);
        break;
    case MsgParamBackup:
        answerParamFile(subType);
        break;
    case MsgExportExcel: {
        Json::Value data = paramjson::member(message, "Data");
        exportExcel(data, subType);
        break;
    }
    case MsgSimpleCommand:
        sendSimpleCommand(device, message);
        break;
    case MsgJsonAsync: {
        m_lastLogQueryTime = QTime::currentTime();
        Json::Value data = paramjson::member(message, "Data");
        startJsonQuery(data);
        break;
    }
    case MsgImExportParam:
        transferIpcParams(device, message, subType);
        break;
    default:
        break;
    }
}

// What the page waits for on the device fails at once, with the answer the
// page shows as a failure; the rest needs no device or no answer and stays
// unanswered.
void ktWebPage::answerOffline(int messageId, int subType)
{
    qCDebug(lcWebBridge) << "page request" << messageId << "sub type" << subType << "without an online device";
    const Json::Value failure = codeAnswer(FailureCode);
    switch (messageId) {
    case MsgRemoteUpgrade:
        if (subType != SubStartUpgrade && subType != SubSendActivateFile)
            return;
        sendWebMessage(subType, AnswerUpgrade, &failure, 0);
        showFailureNotice(DeviceFailure::Offline, subType == SubStartUpgrade ? TextUpgrade : TextCertificate);
        return;
    case MsgRemoteTest:
        // Through the test's wait, as a loss during the test is told.
        endRemoteTest();
        armRemoteTestWait(subType);
        return;
    case MsgJsonAsync:
        sendToPage(AnswerQuery, 0, &failure);
        showFailureNotice(DeviceFailure::Offline, TextQuery);
        return;
    case MsgImExportParam:
        if (subType != SubExportParam && subType != SubImportParam)
            return;
        sendWebMessage(subType, AnswerImExport, &failure, 0);
        showFailureNotice(DeviceFailure::Offline, TextParamTransfer);
        return;
    default:
        return;
    }
}

// The device's own time for its e-mail test, and a round of the library's
// reply time for the others, both with room for the request to reach it.
int ktWebPage::remoteTestTimeoutMs(int subType)
{
    return isEmailTest(subType) ? 70000 : 30000;
}

void ktWebPage::startRemoteTest(devBase *device, const Json::Value &message, int subType)
{
    endRemoteTest();
    Json::Value testData = paramjson::member(paramjson::member(message, "Data"), "RemoteTestData");
    if (subType == 412 || subType == 413 || subType == 427)
        webremote::applyMailRelay(testData, webremote::mailRelayFromSettings());
    qCDebug(lcWebBridge).noquote() << "remote test" << subType << webremote::testDataForLog(testData);

    // Armed before the start: the device may answer before it returns.
    armRemoteTestWait(subType);

    Json::StreamWriterBuilder writer;
    RemoteTestRequest request;
    request.command = subType;
    request.requestJson = QString::fromStdString(Json::writeString(writer, testData));
    request.receiver = this;
    m_remoteTestContext = device->remoteTest(&request);
    m_remoteTestDevice = device;
    if (m_remoteTestContext == nullptr) {
        qCDebug(lcWebBridge) << "remote test" << subType << "refused";
        m_remoteTestWait->refuse();
    }
}

void ktWebPage::armRemoteTestWait(int subType)
{
    if (m_remoteTestWait == nullptr) {
        m_remoteTestWait = new DeviceReplyWait(this);
        connect(m_remoteTestWait, &DeviceReplyWait::failed, this, &ktWebPage::remoteTestFailed);
    }
    m_remoteTestType = subType;
    m_remoteTestFailed = false;
    m_remoteTestWait->start(m_device, remoteTestTimeoutMs(subType));
}

void ktWebPage::remoteTestFailed(DeviceFailure failure)
{
    qCDebug(lcWebBridge) << "remote test" << m_remoteTestType << "ended without result," << int(failure);
    // Its result, should it still come, reaches nobody.
    endRemoteTest();
    m_remoteTestFailed = true;
    const Json::Value answer = codeAnswer(FailureCode);
    sendWebMessage(m_remoteTestType, AnswerRemoteTest, &answer, 0);
    showFailureNotice(failure, isEmailTest(m_remoteTestType) ? TextEmailTest : TextRemoteTest);
}

void ktWebPage::jsonQueryFailed(DeviceFailure failure)
{
    qCDebug(lcWebBridge) << "asynchronous query ended without its answer," << int(failure);
    endJsonQuery();
    m_jsonQueryFailed = true;
    const Json::Value answer = codeAnswer(FailureCode);
    sendToPage(AnswerQuery, 0, &answer);
    showFailureNotice(failure, TextQuery);
}

void ktWebPage::handleUpgradeRequest(Json::Value &out, const Json::Value &message, int subType)
{
    out = codeAnswer(0);
    const Json::Value &data = paramjson::member(message, "Data");
    switch (subType) {
    case SubGetUpgradeFile:
    case SubGetActivateKey: {
        const char *typeKey = subType == SubGetUpgradeFile ? "FilePath" : "Filetype";
        QString path;
        if (chooseLocalFile(path, QString::fromStdString(paramjson::text(data, typeKey))) == 0) {
            (subType == SubGetUpgradeFile ? m_chosenUpgradeFile : m_chosenAccountFile) = path;
            out["Data"] = path.toStdString();
        }
        break;
    }
    case SubStartUpgrade:
        startUpgrade(out, data);
        break;
    case SubStopUpgrade:
        if (m_upgradeContext != nullptr)
            endUpgrade();
        else
            out["Code"] = 3;
        break;
    case SubGetActivateFile:
        readCloudAccount(out, data);
        break;
    case SubSendActivateFile:
        sendCloudCertificate(out, data);
        break;
    default:
        break;
    }
}

void ktWebPage::startUpgrade(Json::Value &out, const Json::Value &data)
{
    // One upgrade at a time: a new start ends the one before, even when the
    // new one cannot start.
    endUpgrade();
    out["Code"] = 3;
    devBase *device = currentDevice();
    const Json::Value &file = paramjson::member(data, "FilePath");
    if (device == nullptr || !file.isString())
        return;
    // Only the file the operator chose goes to the device, never one the
    // page names by itself.
    if (m_chosenUpgradeFile.isEmpty() || QString::fromStdString(file.asString()) != m_chosenUpgradeFile) {
        qCWarning(lcWebBridge) << "upgrade refused: its file was not chosen in the dialog";
        return;
    }
    Json::Value request(Json::objectValue);
    request["file name"] = file.asString();
    request["file type"] = upgradeFileTypeName(intOrZero(data, "Filetype")).toStdString();
    request["channel"] = webremote::upgradeChannelList(data).toStdString();
    request["sleep time"] = intOrZero(data, "time_sleep");
    const std::string text = paramjson::write(request);
    UpgradeRequest upgrade;
    upgrade.requestJson = text.c_str();
    upgrade.receiver = this;
    upgrade.user = this;
    m_upgradeContext = device->startUpgrade(&upgrade);
    qCDebug(lcWebBridge) << "upgrade" << request["file type"].asCString() << "channels"
                         << request["channel"].asCString() << (m_upgradeContext ? "started" : "refused");
    if (m_upgradeContext == nullptr)
        return;
    // The progress comes as events; the page waits for them.
    m_upgradeDevice = device;
    out["status"] = "do in callback";
}

void ktWebPage::readCloudAccount(Json::Value &out, const Json::Value &data)
{
    const Json::Value &file = paramjson::member(data, "FilePath");
    if (!data.isObject() || !file.isString()) {
        out["Code"] = 3;
        return;
    }
    if (file.asString().empty())
        return;
    if (m_chosenAccountFile.isEmpty() || QString::fromStdString(file.asString()) != m_chosenAccountFile) {
        qCWarning(lcWebBridge) << "cloud account file refused: it was not chosen in the dialog";
        out["Code"] = 3;
        return;
    }
    std::string accessKey;
    std::string secretKey;
    const webremote::AccountFileResult result =
        webremote::readCloudAccountFile(QString::fromStdString(file.asString()), &accessKey, &secretKey);
    if (result != webremote::AccountFileResult::Read) {
        qCDebug(lcWebBridge) << "cloud account file"
                             << (result == webremote::AccountFileResult::NotOpened ? "not opened" : "not readable");
        out["Code"] = 3;
        return;
    }
    // The page keeps the keys; the program does not.
    Json::Value keys(Json::objectValue);
    keys["AWSAccessKeyId"] = accessKey;
    keys["AWSSecretKey"] = secretKey;
    out["Data"] = keys;
}

void ktWebPage::sendCloudCertificate(Json::Value &out, const Json::Value &data)
{
    const Json::Value &certificate = paramjson::member(data, "Data");
    devBase *device = currentDevice();
    if (paramjson::member(data, "ID").isNull() || certificate.isNull() || device == nullptr) {
        out = codeAnswer(3);
        return;
    }
    QByteArray record = webremote::cloudCertificateRecord(certificate);
    auto *reply = new WebPageRequest(
        this, m_device, CloudReplyTimeoutMs, [this](QEvent *answer) { handleDeviceReply(answer); },
        [this](DeviceFailure failure) {
            const Json::Value code = codeAnswer(FailureCode);
            sendWebMessage(SubSendActivateFile, AnswerRemoteTest, &code, 0);
            showFailureNotice(failure, TextCertificate);
        });
    ktDevWrap::instance()->sendSetSimpleMsg(m_vendorType, device->connection(), CloudCommand, CloudSubCommand,
                                            record.data(), record.size(), reply);
    // The request thread holds its own copy; the key leaves no copy here.
    record.fill('\0');
    qCDebug(lcWebBridge) << "cloud certificate sent," << webremote::CloudCertificateBytes << "bytes";
    // The device's answer follows as the simple command's reply.
    out = Json::Value("");
}

int ktWebPage::chooseLocalFile(QString &path, const QString &fileType)
{
    KTFileDialog dialog;
    dialog.fileMode = QFileDialog::ExistingFile;
    dialog.directory = QDir::homePath();
    if (fileType == QLatin1String("csv"))
        dialog.nameFilter = QStringLiteral("*.csv");
    else if (!fileType.isEmpty())
        dialog.nameFilter = fileType;
    else
        dialog.nameFilter = m_clientType == 0 ? QStringLiteral("*.sw *.bin") : QStringLiteral("*.sw");
    runFileDialog(dialog);
    if (dialog.selectedFile.isEmpty()) {
        path = QStringLiteral("-1");
        return -1;
    }
    path = dialog.selectedFile;
    return 0;
}

QString ktWebPage::upgradeFileTypeName(int fileType)
{
    switch (fileType) {
    case 4: return QStringLiteral("brand003 ipc");
    case 5: return QStringLiteral("quillon ipc");
    case 6: return QStringLiteral("k4x");
    case 7: return QStringLiteral("vwt3");
    default: return QStringLiteral("normal");
    }
}

void ktWebPage::runFileDialog(KTFileDialog &dialog)
{
    if (m_fileChooser)
        m_fileChooser(dialog);
    else
        dialog.exec();
}

void ktWebPage::answerParamFile(int subType)
{
    Json::Value answer = codeAnswer(1);
    if (subType == SubGetParamFile || subType == SubGetParamFolder) {
        KTFileDialog dialog;
        dialog.fileMode = subType == SubGetParamFile ? QFileDialog::ExistingFile : QFileDialog::Directory;
        dialog.directory = QDir::homePath();
        runFileDialog(dialog);
        if (!dialog.selectedFile.isEmpty()) {
            // A cancelled dialog keeps the earlier choice, as the page does.
            (subType == SubGetParamFile ? m_chosenFile : m_chosenFolder) = dialog.selectedFile;
            answer["Code"] = 0;
            answer["Path"] = dialog.selectedFile.toStdString();
        }
    }
    sendWebMessage(subType, AnswerParamBackup, &answer, 0);
}

void ktWebPage::refuseUnchosenPath(unsigned answerType, int subType, const Json::Value &answer)
{
    qCWarning(lcWebBridge) << "page request" << subType << "refused: no folder or file chosen in the dialog";
    sendWebMessage(subType, answerType, &answer, 0);
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showTypedMessage(LanguageTable::text(TextChooseInDialog), NoticeContent::Text, NoticeKind::Failure);
}

void ktWebPage::exportExcel(Json::Value &request, int subType)
{
    Json::Value answer = codeAnswer(1);
    if (m_chosenFolder.isEmpty()) {
        refuseUnchosenPath(AnswerExcel, subType, answer);
        return;
    }
    // The workbook goes into the folder of the dialog, whatever the page names.
    if (!request.isObject())
        request = Json::Value(Json::objectValue);
    request["Path"] = m_chosenFolder.toStdString();
    const QString path = webremote::workbookPath(request);
    if (!path.isEmpty()) {
        XlsxWorkbook workbook;
        const QVector<webremote::WorkbookCell> cells = webremote::workbookCells(request);
        for (const webremote::WorkbookCell &cell : cells)
            workbook.write(cell.row, cell.column, cell.text);
        if (workbook.saveAs(path))
            answer["Code"] = 0;
        qCDebug(lcWebBridge) << "workbook export," << cells.size() << "cells, code" << answer["Code"].asInt();
    }
    sendWebMessage(subType, AnswerExcel, &answer, 0);
}

void ktWebPage::sendSimpleCommand(devBase *device, const Json::Value &message)
{
    const Json::Value &data = paramjson::member(message, "Data");
    int command = 0;
    int subCommand = 0;
    if (!wrapperjson::readIntMember(data, "CmdMainType", &command)
        || !wrapperjson::readIntMember(data, "CmdSubType", &subCommand))
        return;
    ktDevWrap::instance()->sendSimpleMsg(m_vendorType, device->connection(), command, subCommand, this);
}

void ktWebPage::transferIpcParams(devBase *device, const Json::Value &message, int subType)
{
    if (m_fileBridge == nullptr)
        return;
    if (subType != SubExportParam && subType != SubImportParam)
        return;
    // The files are the ones of the dialog: the folder an export writes
    // into, the file an import reads; the page's own path goes unused.
    const QString &chosen = subType == SubExportParam ? m_chosenFolder : m_chosenFile;
    if (chosen.isEmpty()) {
        refuseUnchosenPath(AnswerImExport, subType, codeAnswer(FailureCode));
        return;
    }
    Json::Value data = paramjson::member(message, "Data");
    if (!data.isObject())
        data = Json::Value(Json::objectValue);
    Json::Value inner = paramjson::member(data, "data");
    if (!inner.isObject())
        inner = Json::Value(Json::objectValue);
    inner["filePath"] = chosen.toStdString();
    if (subType == SubImportParam)
        inner["fileName"] = QFileInfo(chosen).fileName().toStdString();
    data["data"] = inner;
    if (subType == SubExportParam)
        m_fileBridge->exportIpcParam(data, SubExportParam, DevOpCode::JsonParamMessage, device->connection());
    else
        startIpcImport(device, data);
}

void ktWebPage::startIpcImport(devBase *device, const Json::Value &data)
{
    if (m_ipcImportWait == nullptr) {
        m_ipcImportWait = new DeviceReplyWait(this);
        connect(m_ipcImportWait, &DeviceReplyWait::failed, this, [this](DeviceFailure failure) {
            qCDebug(lcWebBridge) << "parameter import ended without the device's answer," << int(failure);
            // The bridge answers the page: every channel failed.
            if (m_fileBridge != nullptr)
                m_fileBridge->failImport();
            showFailureNotice(failure, TextParamTransfer);
        });
    }
    m_ipcImportWait->start(m_device, IpcImportTimeoutMs);
    m_fileBridge->importIpcParam(data, SubImportParam, DevOpCode::JsonParamMessage, device, false);
}

void ktWebPage::startJsonQuery(Json::Value &data)
{
    endJsonQuery();
    devBase *device = currentDevice();
    if (device == nullptr)
        return;
    if (m_jsonQueryWait == nullptr) {
        m_jsonQueryWait = new DeviceReplyWait(this);
        connect(m_jsonQueryWait, &DeviceReplyWait::failed, this, &ktWebPage::jsonQueryFailed);
    }
    m_jsonQueryFailed = false;
    // Armed before the start: the first part may come before it returns.
    m_jsonQueryWait->start(m_device, JsonQueryTimeoutMs);
    const std::string text = paramjson::write(paramjson::member(data, "param"));
    const quint64 serial = jsonQueries().nextSerial();
    {
        // Set under the table's lock: the reply callback reads it on the
        // device layer's thread. Entered before the start: a reply may
        // overtake the handle.
        QMutexLocker lock(&jsonQueries().mutex);
        m_asyncJsonReply = [this](const char *reply, int length) {
            // sendSyncJsonRsp takes the event.
            emit sendSyncJson(new QDevDataEvent(DevOpCode::WebPageJson, reply, length, nullptr));
        };
        jsonQueries().owners.insert(serial, this);
        m_remoteSessions.jsonQuerySerial = serial;
    }
    AsyncJsonParamRequest request;
    std::memset(&request, 0, sizeof request);
    request.data = text.c_str();
    request.length = int32_t(text.size());
    request.callback = &ktWebPage::onJsonQueryReply;
    request.user = reinterpret_cast<void *>(quintptr(serial));
    m_asyncJsonHandle = device->asyncQueryParamJson(&request);
    qCDebug(lcWebBridge) << "asynchronous query," << text.size() << "bytes," << (m_asyncJsonHandle ? "started" : "refused");
    if (m_asyncJsonHandle == 0) {
        m_jsonQueryWait->refuse();
        return;
    }
    m_jsonQueryDevice = device;
}

void ktWebPage::onJsonQueryReply(const char *json, void *user)
{
    if (json == nullptr)
        return;
    // A reply ends at its first zero byte; one longer than an event carries is dropped.
    const size_t length = ::strnlen(json, size_t(QDevDataEvent::MaxTextBytes) + 1);
    if (length > size_t(QDevDataEvent::MaxTextBytes))
        return;
    const quint64 serial = quint64(reinterpret_cast<quintptr>(user));
    QMutexLocker lock(&jsonQueries().mutex);
    ktWebPage *page = jsonQueries().owners.value(serial);
    if (page != nullptr && page->m_asyncJsonReply)
        page->m_asyncJsonReply(json, int(length));
}

void ktWebPage::endJsonQuery()
{
    if (m_asyncJsonHandle != 0 && !m_jsonQueryDevice.isNull())
        m_jsonQueryDevice->stopAsyncParamJson(m_asyncJsonHandle);
    m_asyncJsonHandle = 0;
    m_jsonQueryDevice.clear();
    QMutexLocker lock(&jsonQueries().mutex);
    jsonQueries().owners.remove(m_remoteSessions.jsonQuerySerial);
    m_remoteSessions.jsonQuerySerial = 0;
    m_asyncJsonReply = nullptr;
}

void ktWebPage::endRemoteTest()
{
    if (m_remoteTestContext == nullptr)
        return;
    if (!m_remoteTestDevice.isNull()) {
        m_remoteTestDevice->releaseRemoteTest(m_remoteTestContext);
    } else {
        unregisterRemoteTask(m_remoteTestContext);
        delete m_remoteTestContext;
    }
    m_remoteTestContext = nullptr;
    m_remoteTestDevice.clear();
}

void ktWebPage::endUpgrade()
{
    if (m_upgradeContext == nullptr)
        return;
    if (!m_upgradeDevice.isNull()) {
        m_upgradeDevice->stopUpgrade(m_upgradeContext);
    } else {
        unregisterRemoteTask(m_upgradeContext);
        delete m_upgradeContext;
    }
    m_upgradeContext = nullptr;
    m_upgradeDevice.clear();
}
