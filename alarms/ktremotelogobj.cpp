#include "alarms/ktremotelogobj.h"

#include "comm/devbase.h"
#include "comm/deviceiteminfo.h"
#include "comm/devopcode.h"
#include "comm/httpobj.h"
#include "comm/ktdevparamwrap.h"
#include "comm/ktdevwrap.h"
#include "comm/qdevdataevent.h"
#include "core/callbackowners.h"
#include "core/languagetable.h"
#include "services/alarms/alarmtypenames.h"
#include "services/alarmslogging.h"
#include "services/ktlogrecords.h"

#include <QCoreApplication>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>

#include <atomic>
#include <cstring>

namespace {

constexpr int RemoteLogHttpIndex = 132;
constexpr int RemoteLogParamMessage = 160608;
constexpr int RemoteLogParamType = 900;

std::atomic<int> &remoteLogHttpTimeout()
{
    static std::atomic<int> seconds{20};
    return seconds;
}

// The objects with a running SDK query, by the serial of its search. The
// query's callback finds its object here: once the search ended (stopped,
// replaced or the object destroyed) a late chunk finds nothing.
using RemoteLogQueries = CallbackOwners<KTRemoteLogObj>;

RemoteLogQueries &remoteLogQueries()
{
    static RemoteLogQueries queries;
    return queries;
}

int remoteLogInt(const QJsonObject &object, const char *key)
{
    return object.value(QLatin1String(key)).toInt();
}

// A device fills a time it does not know with zeros ("0000-00-00 00:00:00")
// or leaves it out: without a date the operator sees no time rather than a
// zero date.
QString remoteLogTime(const QString &text)
{
    const QString shown = text.trimmed();
    const QString date = shown.section(QLatin1Char(' '), 0, 0);
    for (const QChar c : date) {
        if (c.isDigit() && c != QLatin1Char('0'))
            return shown;
    }
    return QString();
}

QString remoteLogChannel(const QJsonObject &info)
{
    return QStringLiteral("CH") + QString::number(info.value(QStringLiteral("ChnID")).toInt() + 1);
}

QString remoteLogUiText(int id, const QString &fallback)
{
    return id >= 0 ? LanguageTable::text(id) : fallback;
}

} // namespace

// The receiver of one search's parameter request: it passes the reply on
// while its search is the current one. The request thread posts nothing to
// a receiver once it is retired.
class KTRemoteLogObj::ParamReceiver : public QObject
{
public:
    explicit ParamReceiver(KTRemoteLogObj *owner)
        : QObject(owner),
          m_owner(owner)
    {
    }
    ~ParamReceiver() override
    {
        if (ktDevWrap *wrap = ktDevWrap::existingInstance())
            wrap->unregisterReceiver(this);
    }

protected:
    void customEvent(QEvent *event) override
    {
        if (m_owner->m_paramReceiver == this)
            m_owner->customEvent(event);
    }

private:
    KTRemoteLogObj *m_owner;
};

KTRemoteLogObj::KTRemoteLogObj(QObject *page)
    : QObject(page),
      m_receiver(page)
{
}

KTRemoteLogObj::~KTRemoteLogObj()
{
    stopSdkQuery();
    if (ktDevWrap *wrap = ktDevWrap::existingInstance())
        wrap->unregisterReceiver(this);
    // Rows of a search that never ended belong to nobody else.
    qDeleteAll(m_rows);
}

void KTRemoteLogObj::setHttpTimeoutSeconds(int seconds)
{
    remoteLogHttpTimeout() = seconds > 0 ? seconds : 20;
}

int KTRemoteLogObj::httpTimeoutSeconds()
{
    return remoteLogHttpTimeout();
}

const QStringList &KTRemoteLogObj::mainTypeWords()
{
    static const QStringList words{QStringLiteral("All"),     QStringLiteral("System"), QStringLiteral("Operate"),
                                   QStringLiteral("Alarm"),   QStringLiteral("Account"), QStringLiteral("Record"),
                                   QStringLiteral("Storage"), QStringLiteral("AI")};
    return words;
}

bool KTRemoteLogObj::search(const QDateTime &start, const QDateTime &end, int mainTypeCode,
                            DeviceIteminfo *device, int mainTypeIndex)
{
    // The running query first: once its stop returned no chunk is parsed for
    // it any more, and what it queued already carries an old serial.
    cancel();
    m_device = device;
    if (device == nullptr)
        return false;

    if (device->m_IsHttps == 2) {
        const bool bySdk = device->m_ParamWrap != nullptr && device->m_ParamWrap->hasControlArrayBit23();
        return bySdk ? searchBySdk(start, end, mainTypeCode) : searchByParam(start, end, mainTypeCode);
    }
    if (device->m_httpObj == nullptr)
        return false;

    const QStringList &words = mainTypeWords();
    const QString word = mainTypeIndex >= 0 && mainTypeIndex < words.size() ? words.at(mainTypeIndex)
                                                                             : words.first();
    QJsonObject data;
    data.insert(QStringLiteral("start_date"), start.date().toString(QStringLiteral("MM/dd/yyyy")));
    data.insert(QStringLiteral("end_date"), end.date().toString(QStringLiteral("MM/dd/yyyy")));
    data.insert(QStringLiteral("start_time"), start.time().toString(QStringLiteral("hh:mm:ss")));
    data.insert(QStringLiteral("end_time"), end.time().toString(QStringLiteral("hh:mm:ss")));
    data.insert(QStringLiteral("main_type"), word);
    const QJsonObject body{{QStringLiteral("data"), data}, {QStringLiteral("version"), QStringLiteral("1.0")}};
    // The request carries the search's serial, which comes back with its
    // answer (or its time-out): a late answer of an earlier search is told
    // apart, whatever order the answers arrive in.
    connect(device, &DeviceIteminfo::sendRemoteLogSeq, this, &KTRemoteLogObj::takeHttpReply, Qt::UniqueConnection);
    m_road = Road::Http;
    device->m_httpObj->postJsonWithParam(QStringLiteral("/API/Maintenance/Log/Search"), body, RemoteLogHttpIndex,
                                         qlonglong(m_serial), httpTimeoutSeconds(), -1);
    return true;
}

void KTRemoteLogObj::cancel()
{
    stopSdkQuery();
    retireParamReceiver();
    qDeleteAll(m_rows);
    m_rows.clear();
    // A reply still on its way carries the old serial.
    m_serial = remoteLogQueries().nextSerial();
    m_road = Road::None;
}

void KTRemoteLogObj::takeHttpReply(int index, QJsonObject obj, int res, qlonglong serial)
{
    if (quint64(serial) != m_serial || sender() == nullptr || sender() != m_device.data())
        return;
    ParseRomoteObj(index, obj, res);
}

void KTRemoteLogObj::ParseRomoteObj(int index, QJsonObject obj, int res)
{
    Q_UNUSED(index)
    if (m_road != Road::Http)
        return;
    if (res != 0) {
        qCDebug(lcAlarms) << "KTRemoteLogObj: device log request failed, result" << res;
        m_road = Road::None;
        emit searchFailed(res == 2);
        return;
    }
    const QList<Row> rows = parseHttpReply(obj);
    qCDebug(lcAlarms) << "KTRemoteLogObj: device log reply, result" << res << "rows" << rows.size();
    appendRows(rows);
    deliver();
}

bool KTRemoteLogObj::searchBySdk(const QDateTime &start, const QDateTime &end, int mainTypeCode)
{
    devBase *conn = m_device->m_conn;
    if (conn == nullptr)
        return false;
    const auto timeObject = [](const QDateTime &when) {
        return QJsonObject{{QStringLiteral("time"),
                            QJsonObject{{QStringLiteral("year"), when.date().year()},
                                        {QStringLiteral("month"), when.date().month()},
                                        {QStringLiteral("day"), when.date().day()},
                                        {QStringLiteral("hour"), when.time().hour()},
                                        {QStringLiteral("minute"), when.time().minute()},
                                        {QStringLiteral("second"), when.time().second()}}}};
    };
    const QJsonObject data{{QStringLiteral("StartTime"), timeObject(start)},
                           {QStringLiteral("EndTime"), timeObject(end)},
                           {QStringLiteral("MainType"), mainTypeCode},
                           {QStringLiteral("SubType"), 0}};
    const QByteArray text = QJsonDocument(QJsonObject{{QStringLiteral("msgType"), QStringLiteral("LOG_getlogInfo")},
                                                      {QStringLiteral("data"), data}})
                                .toJson();
    const quint64 serial = m_serial;
    RemoteLogQueries &queries = remoteLogQueries();
    {
        // Entered before the start: a chunk may overtake the handle.
        QMutexLocker lock(&queries.mutex);
        queries.owners.insert(serial, this);
    }
    AsyncJsonParamRequest request;
    std::memset(&request, 0, sizeof request);
    request.data = text.constData();
    request.length = text.size();
    request.callback = &KTRemoteLogObj::onSdkReply;
    request.user = reinterpret_cast<void *>(quintptr(serial));
    const int handle = conn->asyncQueryParamJson(&request);
    if (handle == 0) {
        QMutexLocker lock(&queries.mutex);
        queries.owners.remove(serial);
        return false;
    }
    m_queryHandle = handle;
    m_queryDevice = conn;
    m_road = Road::Sdk;
    return true;
}

void KTRemoteLogObj::onSdkReply(const char *json, void *user)
{
    if (json == nullptr)
        return;
    // The chunk ends at its first zero byte; one longer than the limit is
    // measured no further and dropped.
    const size_t length = ::strnlen(json, size_t(MaxChunkBytes) + 1);
    QList<Row> rows;
    bool last = false;
    if (length > size_t(MaxChunkBytes) || !parseSdkReply(json, int(length), rows, last))
        return;
    const quint64 serial = quint64(reinterpret_cast<quintptr>(user));
    RemoteLogQueries &queries = remoteLogQueries();
    QMutexLocker lock(&queries.mutex);
    KTRemoteLogObj *owner = queries.owners.value(serial);
    if (owner == nullptr)
        return;
    // Queued: a chunk still waiting when the object goes is dropped with it.
    QMetaObject::invokeMethod(
        owner, [owner, serial, rows, last] { owner->takeSdkChunk(serial, rows, last); }, Qt::QueuedConnection);
}

void KTRemoteLogObj::takeSdkChunk(quint64 serial, const QList<Row> &rows, bool last)
{
    if (serial != m_serial || m_road != Road::Sdk || m_queryHandle == 0)
        return;
    appendRows(rows);
    if (last) {
        // The end of the reply: the query is done with.
        stopSdkQuery();
        deliver();
    }
}

void KTRemoteLogObj::stopSdkQuery()
{
    RemoteLogQueries &queries = remoteLogQueries();
    {
        QMutexLocker lock(&queries.mutex);
        queries.owners.remove(m_serial);
    }
    if (m_queryHandle == 0)
        return;
    // Through the device object the query was started on, when it still
    // exists; a device object that went took its queries with it.
    if (!m_device.isNull() && m_device->m_conn != nullptr && m_device->m_conn == m_queryDevice)
        m_device->m_conn->stopAsyncParamJson(m_queryHandle);
    m_queryHandle = 0;
    m_queryDevice = nullptr;
}

bool KTRemoteLogObj::searchByParam(const QDateTime &start, const QDateTime &end, int mainTypeCode)
{
    devBase *conn = m_device->m_conn;
    if (conn == nullptr)
        return false;
    const QJsonObject inner{{QStringLiteral("year1"), start.date().year()},
                            {QStringLiteral("month1"), start.date().month()},
                            {QStringLiteral("day1"), start.date().day()},
                            {QStringLiteral("hour1"), start.time().hour()},
                            {QStringLiteral("minute1"), start.time().minute()},
                            {QStringLiteral("second1"), start.time().second()},
                            {QStringLiteral("year2"), end.date().year()},
                            {QStringLiteral("month2"), end.date().month()},
                            {QStringLiteral("day2"), end.date().day()},
                            {QStringLiteral("hour2"), end.time().hour()},
                            {QStringLiteral("minute2"), end.time().minute()},
                            {QStringLiteral("second2"), end.time().second()},
                            {QStringLiteral("MainType"), mainTypeCode},
                            {QStringLiteral("SubType"), 0}};
    const QJsonObject request{
        {QStringLiteral("data"), QString::fromUtf8(QJsonDocument(inner).toJson(QJsonDocument::Compact))},
        {QStringLiteral("type"), RemoteLogParamType},
        {QStringLiteral("message"), RemoteLogParamMessage}};
    m_paramReceiver = new ParamReceiver(this);
    m_road = Road::Param;
    conn->webGetParam(QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact)),
                      RemoteLogParamMessage, m_paramReceiver);
    return true;
}

void KTRemoteLogObj::customEvent(QEvent *event)
{
    if (event->type() == QEvent::Type(DevOpCode::ParamGetReply)) {
        auto *reply = static_cast<QDevDataEvent *>(event);
        // It comes through the current search's receiver (a new search
        // destroys the earlier one's).
        if (reply->msgId() != RemoteLogParamMessage || m_road != Road::Param)
            return;
        retireParamReceiver();
        QList<Row> rows;
        if (reply->data() != nullptr)
            parseParamReply(QByteArray(reply->data(), reply->length()), rows);
        qCDebug(lcAlarms) << "KTRemoteLogObj: device log page reply, result" << reply->result() << "rows"
                          << rows.size();
        appendRows(rows);
        deliver();
    }
}

void KTRemoteLogObj::retireParamReceiver()
{
    if (m_paramReceiver == nullptr)
        return;
    // Later: it may be the object whose event is being handled.
    if (ktDevWrap *wrap = ktDevWrap::existingInstance())
        wrap->unregisterReceiver(m_paramReceiver);
    m_paramReceiver->deleteLater();
    m_paramReceiver = nullptr;
}

void KTRemoteLogObj::appendRows(const QList<Row> &rows)
{
    const QString deviceName = m_device.isNull() ? QString() : m_device->Name;
    // Each row goes to the front: the newest search result first.
    for (const Row &row : rows)
        m_rows.prepend(toRecord(row, deviceName));
}

void KTRemoteLogObj::deliver()
{
    m_road = Road::None;
    QList<KTLogBaseClass *> rows;
    rows.swap(m_rows);
    if (m_receiver == nullptr) {
        qDeleteAll(rows);
        return;
    }
    QlogEvent result(QlogEventType, rows, m_receiver);
    QCoreApplication::sendEvent(m_receiver, &result);
}

KTLogBaseClass *KTRemoteLogObj::toRecord(const Row &row, const QString &deviceName)
{
    auto *record = new KTLogBaseClass;
    record->happenTime = row.happenTime;
    record->typeName = remoteLogUiText(row.typeTextId, QString());
    record->deviceName = deviceName;
    record->channelName = row.channelName;
    record->description = remoteLogUiText(row.contentTextId, row.content);
    return record;
}

QList<KTRemoteLogObj::Row> KTRemoteLogObj::parseHttpReply(const QJsonObject &reply)
{
    QList<Row> rows;
    const QJsonArray log = reply.value(QStringLiteral("data")).toObject().value(QStringLiteral("log")).toArray();
    for (const QJsonValue &value : log) {
        const QJsonObject element = value.toObject();
        Row row;
        row.happenTime = remoteLogTime(element.value(QStringLiteral("start_date")).toString() + QLatin1Char(' ')
                                       + element.value(QStringLiteral("start_time")).toString());
        row.typeTextId = mainTypeText(element.value(QStringLiteral("main_type")).toString());
        row.content = element.value(QStringLiteral("sub_type")).toString();
        row.channelName = element.value(QStringLiteral("channel")).toString();
        rows.append(row);
    }
    return rows;
}

bool KTRemoteLogObj::parseSdkReply(const char *data, int length, QList<Row> &rows, bool &last)
{
    rows.clear();
    last = false;
    if (data == nullptr || length < 0 || length > MaxChunkBytes)
        return false;
    // The text ends at its first zero byte.
    const void *zero = std::memchr(data, 0, size_t(length));
    const int textLength = zero != nullptr ? int(static_cast<const char *>(zero) - data) : length;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(data, textLength), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    const QJsonObject content = document.object().value(QStringLiteral("data")).toObject();
    for (const QJsonValue &value : content.value(QStringLiteral("logInfo")).toArray()) {
        Row row;
        if (parseSdkRow(value.toObject(), row))
            rows.append(row);
    }
    const QJsonValue over = content.value(QStringLiteral("SendOver"));
    last = over.isDouble() && over.toDouble() == 1.0;
    return true;
}

bool KTRemoteLogObj::parseSdkRow(const QJsonObject &row, Row &out)
{
    out = Row();
    const int mainType = remoteLogInt(row, "MainType");
    if (mainType == 7) {
        parseIntelligentInfo(row.value(QStringLiteral("SubInfo")).toObject(), out);
    } else {
        const QJsonObject t = row.value(QStringLiteral("time")).toObject().value(QStringLiteral("time")).toObject();
        out.happenTime = remoteLogTime(QString::asprintf(
            "%04d-%02d-%02d %02d:%02d:%02d", remoteLogInt(t, "year"), remoteLogInt(t, "month"),
            remoteLogInt(t, "day"), remoteLogInt(t, "hour"), remoteLogInt(t, "minute"), remoteLogInt(t, "second")));
        out.content = alarmTypeName(remoteLogInt(row, "Operation"));
    }
    typeTextAndChannel(row, QStringLiteral("SubInfo"), out);
    return out.typeTextId >= 0;
}

void KTRemoteLogObj::parseIntelligentInfo(const QJsonObject &subInfo, Row &out)
{
    const QJsonObject info = subInfo.value(QStringLiteral("IntelligentInfo")).toObject();
    const QJsonObject s = info.value(QStringLiteral("StartTime")).toObject();
    const QJsonObject e = info.value(QStringLiteral("EndTime")).toObject();
    // The year counts from 2000, so a missing one is judged before it is added.
    const QString startDate = QString::asprintf("%04d-%02d-%02d", remoteLogInt(s, "year"), remoteLogInt(s, "month"),
                                                remoteLogInt(s, "day"));
    out.happenTime.clear();
    if (!remoteLogTime(startDate).isEmpty())
        out.happenTime = QString::asprintf("[%04d-%02d-%02d] %02d:%02d:%02d-%02d:%02d:%02d",
                                           remoteLogInt(s, "year") + 2000, remoteLogInt(s, "month"),
                                           remoteLogInt(s, "day"), remoteLogInt(s, "hour"),
                                           remoteLogInt(s, "minute"), remoteLogInt(s, "second"),
                                           remoteLogInt(e, "hour"), remoteLogInt(e, "minute"),
                                           remoteLogInt(e, "second"));
    out.contentTextId = -1;
    out.content.clear();
    switch (remoteLogInt(subInfo, "IntelligentType")) {
    case 0: {
        const QString face = info.value(QStringLiteral("FaceName")).toString();
        if (remoteLogInt(info, "bStranger") != 0)
            out.contentTextId = 1009;
        else if (info.contains(QStringLiteral("GroupName")))
            out.content = face + QStringLiteral(" [") + info.value(QStringLiteral("GroupName")).toString()
                          + QLatin1Char(']');
        else
            out.content = face;
        break;
    }
    case 1:
        out.contentTextId = remoteLogInt(info, "type") == 1 ? 1006 : 1007;
        break;
    default:
        break;
    }
}

bool KTRemoteLogObj::parseParamReply(const QByteArray &text, QList<Row> &rows)
{
    rows.clear();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject() || document.object().isEmpty())
        return false;
    for (const QJsonValue &value : document.object().value(QStringLiteral("logArr")).toArray()) {
        Row row;
        if (parseParamRow(value.toObject(), row))
            rows.append(row);
    }
    return true;
}

bool KTRemoteLogObj::parseParamRow(const QJsonObject &row, Row &out)
{
    out = Row();
    out.happenTime = remoteLogTime(row.value(QStringLiteral("time")).toString());
    out.content = alarmTypeName(remoteLogInt(row, "Operation"));
    typeTextAndChannel(row, QStringLiteral("LogInfo"), out);
    return out.typeTextId >= 0;
}

void KTRemoteLogObj::typeTextAndChannel(const QJsonObject &row, const QString &infoKey, Row &out)
{
    out.channelName.clear();
    out.typeTextId = -1;
    const QJsonObject info = row.value(infoKey).toObject();
    switch (remoteLogInt(row, "MainType")) {
    case 0:
        out.typeTextId = 474;
        break;
    case 1:
        out.typeTextId = 475;
        break;
    case 2:
        out.typeTextId = 472;
        out.channelName = remoteLogChannel(info);
        break;
    case 3:
        out.typeTextId = 476;
        break;
    case 4:
        out.typeTextId = 477;
        break;
    case 5:
        out.typeTextId = 478;
        break;
    case 6:
        out.typeTextId = 479;
        break;
    case 7:
        out.typeTextId = intelligentTypeText(remoteLogInt(row.value(QStringLiteral("SubInfo")).toObject(),
                                                          "IntelligentType"));
        out.channelName = remoteLogChannel(row.value(QStringLiteral("SubInfo")).toObject());
        break;
    default:
        break;
    }
}

int KTRemoteLogObj::intelligentTypeText(int type)
{
    return type == 0 ? 1008 : type == 1 ? 1005 : -1;
}

int KTRemoteLogObj::mainTypeText(const QString &word)
{
    static const QHash<QString, int> texts{{QStringLiteral("System"), 474},  {QStringLiteral("Operate"), 475},
                                           {QStringLiteral("Alarm"), 472},   {QStringLiteral("Account"), 476},
                                           {QStringLiteral("Record"), 477},  {QStringLiteral("Storage"), 478},
                                           {QStringLiteral("AI"), 479}};
    return texts.value(word, -1);
}
