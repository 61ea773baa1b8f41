#include "remote/webwritefile.h"

#include "comm/devbase.h"
#include "comm/devopcode.h"
#include "comm/ktdevwrap.h"
#include "comm/qdevdataevent.h"
#include "core/callbackowners.h"
#include "params/paramjson.h"
#include "remote/weblogging.h"
#include "services/ktdiskworkthreadwrap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>

#include <atomic>
#include <climits>
#include <cstring>
#include <string>

namespace {

// The imports waiting for their device reply, by serial. The reply callback
// finds its bridge here: once the import ended or the bridge stopped, a late
// reply finds nothing.
using WebFileImports = CallbackOwners<webWriteFile>;

WebFileImports &webFileImports()
{
    static WebFileImports imports;
    return imports;
}

// A device reply to an import is a short status; anything longer is no reply.
constexpr size_t MaxImportReplyBytes = 1024 * 1024;
// The integer elements of a channel list, in order; other elements are skipped.
QList<int> webFileChannels(const Json::Value &array)
{
    QList<int> channels;
    const std::size_t count = paramjson::arraySize(array);
    for (std::size_t i = 0; i < count; ++i) {
        const Json::Value &element = paramjson::element(array, i);
        if (element.isInt())
            channels << element.asInt();
    }
    return channels;
}

Json::Value webFileIntArray(const QList<int> &values)
{
    Json::Value array(Json::arrayValue);
    for (int value : values)
        array.append(value);
    return array;
}

Json::Value webFileFailedStatus(int channels)
{
    Json::Value status(Json::arrayValue);
    for (int i = 0; i < channels; ++i)
        status.append(-1);
    Json::Value result(Json::objectValue);
    result["Status"] = status;
    return result;
}

// The file of one exported channel: a plain name inside the chosen folder.
// Empty when the name would reach outside it.
QString webFileExportPath(const QString &folder, const Json::Value &name)
{
    if (!name.isString())
        return QString();
    const QString fileName = QString::fromStdString(name.asString());
    if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String("..")
        || fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\'))
        || fileName.contains(QChar(0)))
        return QString();
    const QDir dir(folder);
    const QString path = dir.absoluteFilePath(fileName);
    if (QFileInfo(path).absolutePath() != QDir::cleanPath(dir.absolutePath()))
        return QString();
    return path;
}

// The file bytes of a device's parameter reply; false when the reply is not a
// successful one of a known kind, or the file would be too big.
bool webFileExportBytes(const std::string &reply, QByteArray *bytes)
{
    Json::Value root;
    if (!paramjson::parse(reply, &root))
        return false;
    const Json::Value &data = paramjson::member(root, "data");
    if (paramjson::text(data, "result") != "success")
        return false;
    const Json::Value &info = paramjson::member(paramjson::element(paramjson::member(data, "Param"), 0), "Info");
    const Json::Value &infoType = paramjson::member(data, "InfoType");
    if (infoType.isNull()) {
        // One byte per number: its low 8 bits.
        if (!info.isArray() || qint64(info.size()) > webWriteFile::MaxFileBytes)
            return false;
        bytes->resize(int(info.size()));
        for (Json::ArrayIndex i = 0; i < info.size(); ++i) {
            const Json::Value &number = info[i];
            if (number.isInt64())
                (*bytes)[int(i)] = char(quint64(number.asInt64()) & 0xFF);
            else if (number.isUInt64())
                (*bytes)[int(i)] = char(number.asUInt64() & 0xFF);
            else
                return false;
        }
        return true;
    }
    if (infoType.isString() && infoType.asString() == "base64") {
        // The text as it stands, not decoded.
        if (!info.isString())
            return false;
        const std::string text = info.asString();
        if (qint64(text.size()) > webWriteFile::MaxFileBytes)
            return false;
        *bytes = QByteArray(text.data(), int(text.size()));
        return true;
    }
    return false;
}

// Written whole or not at all: a failed write leaves an earlier file as it was.
bool webFileWrite(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// {"Async": true, "data": {"Channel": [...], "Info": ...}, "msgType": "setIpcParam"}
// as one line; the byte array is written directly, as it may be long.
std::string webFileImportText(const QList<int> &channels, const QByteArray &bytes, bool base64)
{
    std::string text = "{\"Async\":true,\"data\":{\"Channel\":[";
    for (int i = 0; i < channels.size(); ++i) {
        if (i > 0)
            text += ',';
        text += std::to_string(channels.at(i));
    }
    text += "],\"Info\":";
    if (base64) {
        const int end = bytes.indexOf('\0');
        std::string info = paramjson::write(Json::Value(std::string(bytes.constData(), end < 0 ? bytes.size() : end)));
        while (!info.empty() && info.back() == '\n')
            info.pop_back();
        text += info;
        text += ",\"InfoType\":\"base64\"";
    } else {
        text.reserve(text.size() + std::size_t(bytes.size()) * 5 + 64);
        text += '[';
        for (int i = 0; i < bytes.size(); ++i) {
            if (i > 0)
                text += ',';
            text += std::to_string(int(static_cast<signed char>(bytes.at(i))));
        }
        text += ']';
    }
    text += "},\"msgType\":\"setIpcParam\"}\n";
    return text;
}

} // namespace

webWriteFile::webWriteFile(QObject *parent)
    : QObject(parent),
      m_exportResult(Json::objectValue),
      m_importStatus(Json::objectValue)
{
    qRegisterMetaType<Json::Value>("Json::Value");
    connect(this, &webWriteFile::fileFishSig, this, &webWriteFile::fileFishSlot, Qt::QueuedConnection);
    connect(this, &webWriteFile::chFileFishSig, this, &webWriteFile::chFileFishSlot, Qt::QueuedConnection);
    m_paramRequest = [](void *connection, int message, const QString &request, QObject *receiver) {
        ktDevWrap::instance()->sendMsg(0, connection, message, request, receiver);
    };
    m_worker = new ktDiskWorkThreadWrap(this);
    // A stop waits for the file task in hand, however long the disk takes:
    // the task works on this object.
    m_worker->setExitWaitMs(INT_MAX);
    m_worker->startThread(0, threadCallback(), false);
}

webWriteFile::~webWriteFile()
{
    stopWorker();
}

void webWriteFile::setParamRequest(ParamRequest request)
{
    if (request)
        m_paramRequest = std::move(request);
}

bool webWriteFile::refusedWhileBusy(int msgID, const Json::Value &request, bool exporting)
{
    if (!m_stopped && m_running == Operation::None)
        return false;
    qCWarning(lcWebFile) << (exporting ? "parameter export refused:" : "parameter import refused:")
                         << (m_stopped ? "the bridge is stopped" : "another file operation runs");
    refuse(msgID, request, exporting);
    return true;
}

void webWriteFile::refuse(int msgID, const Json::Value &request, bool exporting)
{
    const Json::Value &data = paramjson::member(request, "data");
    Json::Value result(Json::objectValue);
    if (exporting) {
        result["Failed"] = webFileIntArray(webFileChannels(paramjson::member(data, "Channel")));
        result["Success"] = Json::Value(Json::arrayValue);
    } else {
        result = webFileFailedStatus(webFileChannels(paramjson::member(data, "ChArr")).size());
    }
    emit sendResultSig(msgID, result);
}

void webWriteFile::exportIpcParam(const Json::Value &request, int msgID, int message, void *connection)
{
    if (refusedWhileBusy(msgID, request, true))
        return;
    m_running = Operation::Export;
    m_request = request;
    m_connection = connection;
    m_message = message;
    m_exportMsgID = msgID;
    m_exportChannels.clear();
    m_exportFailed.clear();
    m_exportWritten.clear();
    m_exportNext = 0;
    m_exportWaiting = false;

    const Json::Value &data = paramjson::member(request, "data");
    const Json::Value &channels = paramjson::member(data, "Channel");
    const Json::Value &names = paramjson::member(data, "fileName");
    const QString folder = QString::fromStdString(paramjson::text(data, "filePath"));
    m_exportToFolder = !folder.isEmpty();
    const std::size_t count = paramjson::arraySize(channels);
    for (std::size_t i = 0; i < count; ++i) {
        const Json::Value &channel = paramjson::element(channels, i);
        if (!channel.isInt())
            continue;
        ExportChannel entry;
        entry.channel = channel.asInt();
        // Only the first read of an export is asynchronous on the device.
        entry.async = i == 0;
        if (m_exportToFolder) {
            entry.path = webFileExportPath(folder, paramjson::element(names, i));
            entry.refused = entry.path.isEmpty();
        }
        m_exportChannels << entry;
    }
    exportNext();
}

void webWriteFile::exportNext()
{
    while (m_exportNext < m_exportChannels.size()) {
        const ExportChannel &entry = m_exportChannels.at(m_exportNext);
        if (!entry.refused) {
            Json::Value inner(Json::objectValue);
            inner["data"]["Channel"].append(entry.channel);
            inner["msgType"] = "getIpcParam";
            inner["Async"] = entry.async;
            Json::Value outer(Json::objectValue);
            outer["message"] = m_message;
            outer["type"] = 900;
            outer["data"] = paramjson::write(inner);
            m_exportWaiting = true;
            m_paramRequest(m_connection, m_message, QString::fromStdString(paramjson::write(outer)), this);
            return;
        }
        qCWarning(lcWebFile) << "parameter export: channel" << entry.channel
                             << "refused, its file name leaves the folder";
        m_exportFailed << entry.channel;
        ++m_exportNext;
    }
    m_exportResult = Json::Value(Json::objectValue);
    m_exportResult["Failed"] = webFileIntArray(m_exportFailed);
    m_exportResult["Success"] = webFileIntArray(m_exportWritten);
    emit fileFishSig(m_exportMsgID);
}

void webWriteFile::customEvent(QEvent *event)
{
    if (event->type() != QEvent::Type(DevOpCode::ParamGetReply))
        return;
    const auto *reply = static_cast<QDevDataEvent *>(event);
    if (m_running != Operation::Export || !m_exportWaiting || reply->msgId() != m_message)
        return;
    m_exportWaiting = false;
    const ExportChannel entry = m_exportChannels.at(m_exportNext);
    if (reply->result() != 0) {
        exportWritten(entry.channel, false);
        return;
    }
    if (!m_exportToFolder) {
        // Read, but nowhere to write it: neither list.
        ++m_exportNext;
        exportNext();
        return;
    }
    const std::string text(reply->data() ? reply->data() : "", reply->data() ? size_t(reply->length()) : 0);
    const int ch = entry.channel;
    const QString path = entry.path;
    m_worker->postWork([this, text, ch, path] {
        QByteArray bytes;
        const bool written = webFileExportBytes(text, &bytes) && webFileWrite(path, bytes);
        if (written) {
            qCDebug(lcWebFile) << "write ch:" << ch << "len:" << bytes.size();
            emit chFileFishSig(ch);
        }
        QMetaObject::invokeMethod(
            this, [this, ch, written] { exportWritten(ch, written); }, Qt::QueuedConnection);
    });
}

void webWriteFile::exportWritten(int ch, bool written)
{
    if (m_running != Operation::Export)
        return;
    if (written)
        m_exportWritten << ch;
    else
        m_exportFailed << ch;
    ++m_exportNext;
    exportNext();
}

void webWriteFile::importIpcParam(const Json::Value &request, int msgID, int message, devBase *device, bool base64)
{
    Q_UNUSED(message) // the device layer sets the JSON page itself
    if (refusedWhileBusy(msgID, request, false))
        return;
    m_running = Operation::Import;
    m_request = request;
    m_device = device;
    m_importMsgID = msgID;
    m_importSerial = webFileImports().nextSerial();
    const QList<int> channels = webFileChannels(paramjson::member(paramjson::member(request, "data"), "ChArr"));
    m_importStatus = webFileFailedStatus(channels.size());
    const quint64 serial = m_importSerial;
    m_worker->postWork([this, request, channels, base64, serial] {
        const Json::Value &data = paramjson::member(request, "data");
        const std::string path = paramjson::text(data, "filePath");
        const std::string name = paramjson::text(data, "fileName");
        QByteArray text;
        if (!path.empty() && !name.empty()) {
            QFile file(QString::fromStdString(path));
            if (file.open(QIODevice::ReadOnly) && file.size() <= MaxFileBytes) {
                const QByteArray bytes = file.read(MaxFileBytes + 1);
                if (bytes.size() == file.size())
                    text = QByteArray::fromStdString(webFileImportText(channels, bytes, base64));
            }
        }
        if (text.isEmpty())
            qCWarning(lcWebFile) << "parameter import: the file cannot be read or is over" << MaxFileBytes << "bytes";
        QMetaObject::invokeMethod(
            this, [this, serial, text] { startImportRequest(serial, text); }, Qt::QueuedConnection);
    });
}

void webWriteFile::startImportRequest(quint64 serial, const QByteArray &text)
{
    if (serial != m_importSerial || m_running != Operation::Import)
        return;
    if (text.isEmpty() || m_device.isNull() || m_stopped) {
        emit fileFishSig(m_importMsgID);
        return;
    }
    {
        // Entered before the start: the reply may overtake the handle.
        QMutexLocker lock(&webFileImports().mutex);
        webFileImports().owners.insert(serial, this);
    }
    AsyncJsonParamRequest request;
    std::memset(&request, 0, sizeof request);
    request.data = text.constData();
    request.length = text.size();
    request.callback = &webWriteFile::onImportReply;
    request.user = reinterpret_cast<void *>(quintptr(serial));
    const int handle = m_device->asyncQueryParamJson(&request);
    if (handle == 0) {
        {
            QMutexLocker lock(&webFileImports().mutex);
            webFileImports().owners.remove(serial);
        }
        emit fileFishSig(m_importMsgID);
        return;
    }
    m_handle = handle;
    // A device object that goes takes its request with it: no reply comes,
    // so the page gets the failure instead of waiting for ever.
    m_deviceGone = connect(m_device.data(), &QObject::destroyed, this, [this, serial] {
        if (serial != m_importSerial)
            return;
        m_handle = 0;
        emit fileFishSig(m_importMsgID);
    });
}

void webWriteFile::failImport()
{
    if (m_running == Operation::Import)
        emit fileFishSig(m_importMsgID);
}

void webWriteFile::onImportReply(const char *json, void *user)
{
    Json::Value status;
    if (json) {
        const size_t length = ::strnlen(json, MaxImportReplyBytes + 1);
        Json::Value root;
        if (length > 0 && length <= MaxImportReplyBytes && paramjson::parse(std::string(json, length), &root)) {
            const Json::Value &data = paramjson::member(root, "data");
            if (paramjson::text(root, "result") != "failed" && !data.isNull()
                && paramjson::text(data, "result") == "success")
                status = data;
        }
    }
    const quint64 serial = quint64(reinterpret_cast<quintptr>(user));
    WebFileImports &imports = webFileImports();
    QMutexLocker lock(&imports.mutex);
    webWriteFile *owner = imports.owners.value(serial);
    if (owner == nullptr)
        return;
    // Queued: a reply still waiting when the bridge goes is dropped with it.
    QMetaObject::invokeMethod(
        owner, [owner, serial, status] { owner->importReplied(serial, status); }, Qt::QueuedConnection);
}

void webWriteFile::importReplied(quint64 serial, const Json::Value &status)
{
    if (serial != m_importSerial || m_running != Operation::Import)
        return;
    if (!status.isNull())
        m_importStatus = status;
    emit fileFishSig(m_importMsgID);
}

void webWriteFile::chFileFishSlot(int ch)
{
    // Progress of an export that was stopped goes nowhere.
    if (m_running != Operation::Export)
        return;
    Json::Value result(Json::objectValue);
    result["Exporting"].append(ch);
    emit sendResultSig(140, result);
}

void webWriteFile::fileFishSlot(int msgID)
{
    Json::Value result;
    if (msgID == 140 && m_running == Operation::Export) {
        result = m_exportResult;
    } else if (msgID == 141 && m_running == Operation::Import) {
        result = m_importStatus;
        forgetImport();
    } else {
        return;
    }
    m_running = Operation::None;
    emit sendResultSig(msgID, result);
}

void webWriteFile::forgetImport()
{
    {
        QMutexLocker lock(&webFileImports().mutex);
        webFileImports().owners.remove(m_importSerial);
    }
    // A stop is synchronous: no reply of this request runs after it.
    if (m_handle != 0 && !m_device.isNull())
        m_device->stopAsyncParamJson(m_handle);
    disconnect(m_deviceGone);
    m_handle = 0;
    m_importSerial = 0;
    m_device.clear();
    m_importStatus = Json::Value(Json::objectValue);
}

void webWriteFile::stopWorker()
{
    if (m_stopped)
        return;
    m_stopped = true;
    // Reads still queued for the export answer nobody.
    if (ktDevWrap *wrap = ktDevWrap::existingInstance())
        wrap->unregisterReceiver(this);
    m_exportWaiting = false;
    m_worker->exitThread();
    if (m_running == Operation::Import)
        forgetImport();
    m_running = Operation::None;
}
