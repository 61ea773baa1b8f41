/*
 * Answers a simulated recorder's tag requests from an in-memory store kept per device. answerHttp
 * picks the operation by path and hands the request's "data" object to answerGet, which filters
 * and sorts, or to answerSet, which adds, deletes or renames. controlCommand reaches the same
 * store from the control port and can refill it. Requests name channels by their osdChannelKey
 * text, which channelOfName turns into an index from 0, and both listings print tags through
 * tagInfo. A helper that refuses a request fills reply with an error body and returns false, which
 * answerHttp turns into status 400.
 */
#include "devicetags.h"

#include "deviceinfo.h"
#include "devsimlogging.h"
#include "simconfig.h"
#include "simdevice.h"

#include <QDateTime>
#include <algorithm>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QList>

namespace DeviceTags {

namespace {

const char getPath[] = "/API/Playback/Tag/Get";
const char setPath[] = "/API/Playback/Tag/Set";
// The month comes first: "03/05/2024" is 5 March. The same two formats read requests and print
// answers, so a listed date and time can be sent back unchanged.
const QString dateFormat = QStringLiteral("MM/dd/yyyy");
const QString timeFormat = QStringLiteral("hh:mm:ss");
// A recorder's tag names are short; longer ones are refused, not cut.
const int maxNameLength = 64;

struct StoredTag
{
    QString name;
    int channel = 0; // from 0
    QDateTime moment;
    int labelId = 0;
    int recordId = 0;
};

struct TagStore
{
    QList<StoredTag> tags;
    // Only counts up, also when tags are deleted or the control command replaces the list, so a
    // store does not give out a label id twice.
    int nextLabelId = 1;
};

TagStore &storeOf(SimDevice *device)
{
    static QHash<const SimDevice *, TagStore> stores;
    const auto found = stores.find(device);
    if (found != stores.end())
        return found.value();
    // Drops the entry with its device; otherwise a new device allocated at the same address would
    // start with the old one's tags.
    QObject::connect(device, &QObject::destroyed, [device] { stores.remove(device); });
    return stores.insert(device, TagStore()).value();
}

QByteArray jsonBytes(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray errorBody(const QString &reason)
{
    return jsonBytes(QJsonObject{{QStringLiteral("result"), QStringLiteral("error")},
                                 {QStringLiteral("reason"), reason}});
}

int channelOfName(const SimDeviceConfig &config, const QString &name)
{
    for (int channel = 0; channel < config.channels; ++channel) {
        if (osdChannelKey(config, channel) == name)
            return channel;
    }
    return -1;
}

QDateTime readMoment(const QJsonObject &data, const char *dateKey, const char *timeKey)
{
    const QDate date = QDate::fromString(data.value(QLatin1String(dateKey)).toString(), dateFormat);
    const QTime time = QTime::fromString(data.value(QLatin1String(timeKey)).toString(), timeFormat);
    // One bad or missing part makes the whole moment invalid, so callers need a single isValid()
    // check.
    return date.isValid() && time.isValid() ? QDateTime(date, time) : QDateTime();
}

QJsonObject tagInfo(const SimDeviceConfig &config, const StoredTag &tag)
{
    return QJsonObject{{QStringLiteral("Tag_name"), tag.name},
                       {QStringLiteral("channel"), osdChannelKey(config, tag.channel)},
                       {QStringLiteral("Tag_date"), tag.moment.toString(dateFormat)},
                       {QStringLiteral("Tag_time"), tag.moment.toString(timeFormat)},
                       {QStringLiteral("label_id"), tag.labelId},
                       {QStringLiteral("record_id"), tag.recordId},
                       {QStringLiteral("chNum"), tag.channel}};
}

// The one channel a Set names, or -1.
int setChannel(const SimDeviceConfig &config, const QJsonObject &data)
{
    // Exactly one name is accepted. A missing value or a bare string reads as an empty array and
    // gives -1, as two names do.
    const QJsonArray channels = data.value(QLatin1String("channel")).toArray();
    return channels.size() == 1 ? channelOfName(config, channels.at(0).toString()) : -1;
}

bool answerGet(SimDevice *device, const QJsonObject &data, QByteArray &reply)
{
    const QDateTime begin = readMoment(data, "start_date", "start_time");
    const QDateTime end = readMoment(data, "end_date", "end_time");
    // A span whose begin equals its end passes; a reversed one is refused.
    if (!begin.isValid() || !end.isValid() || end < begin) {
        reply = errorBody(QStringLiteral("bad span"));
        return false;
    }
    const SimDeviceConfig &config = device->config();
    QList<int> channels;
    // Names the device does not know are passed over, not refused. If none is left, the answer is
    // a success with an empty list.
    for (const QJsonValue &name : data.value(QLatin1String("channel")).toArray()) {
        const int channel = channelOfName(config, name.toString());
        if (channel >= 0)
            channels << channel;
    }
    const QString keyword = data.value(QLatin1String("Keyword")).toString();
    QList<StoredTag> found;
    for (const StoredTag &tag : storeOf(device).tags) {
        // Both ends count: a span from 10:00:00 to 10:05:00 includes a tag at 10:05:00.
        if (channels.contains(tag.channel) && tag.moment >= begin && tag.moment <= end
            && (keyword.isEmpty() || tag.name.contains(keyword, Qt::CaseInsensitive)))
            found << tag;
    }
    // Tags of the same second keep the order in which they were stored, which a plain sort would
    // not promise.
    std::stable_sort(found.begin(), found.end(),
                     [](const StoredTag &a, const StoredTag &b) { return a.moment < b.moment; });
    QJsonArray all;
    for (const StoredTag &tag : qAsConst(found))
        all.append(QJsonObject{{QStringLiteral("tag_info"), tagInfo(config, tag)}});
    reply = jsonBytes(QJsonObject{{QStringLiteral("result"), QStringLiteral("success")},
                                  {QStringLiteral("data"), QJsonObject{{QStringLiteral("Pre-play"), QStringLiteral("30s")},
                                                                      {QStringLiteral("Post-play"), QStringLiteral("30s")},
                                                                      {QStringLiteral("all_tag_info"), all}}}});
    return true;
}

bool validName(const QString &name)
{
    return !name.isEmpty() && name.size() <= maxNameLength;
}

bool answerSet(SimDevice *device, const QJsonObject &data, QByteArray &reply)
{
    const SimDeviceConfig &config = device->config();
    TagStore &store = storeOf(device);
    const int channel = setChannel(config, data);
    if (channel < 0) {
        reply = errorBody(QStringLiteral("unknown channel"));
        return false;
    }
    // The default of -1 matters: a missing or non-numeric "operate" would otherwise read as 0 and
    // add a tag.
    const int operate = data.value(QLatin1String("operate")).toInt(-1);
    const QString name = data.value(QLatin1String("Tag_name")).toString();
    if (operate == 0) {
        StoredTag tag;
        tag.name = name;
        tag.channel = channel;
        tag.moment = readMoment(data, "Tag_date", "Tag_time");
        if (!validName(name) || !tag.moment.isValid()) {
            reply = errorBody(QStringLiteral("bad tag"));
            return false;
        }
        // Numbers are taken after the checks, so a refused add uses none up. The first tag gets
        // label 1 and record 1001, the fifth 5 and 1005.
        tag.labelId = store.nextLabelId++;
        tag.recordId = 1000 + tag.labelId;
        store.tags.append(tag);
        qCDebug(lcDevsim, "devsim: %s: tag %d added on channel %d", qPrintable(config.id), tag.labelId, channel);
    } else if (operate == 1 || operate == 2) {
        const int labelId = data.value(QLatin1String("label_id")).toInt(-1);
        const int recordId = data.value(QLatin1String("record_id")).toInt(-1);
        int at = -1;
        // Label, record and channel must all match the stored tag. Missing ids read as -1, which
        // no tag has because labels start at 1.
        for (int i = 0; i < store.tags.size() && at < 0; ++i) {
            const StoredTag &tag = store.tags.at(i);
            if (tag.labelId == labelId && tag.recordId == recordId && tag.channel == channel)
                at = i;
        }
        if (at < 0) {
            reply = errorBody(QStringLiteral("no such tag"));
            return false;
        }
        if (operate == 1) {
            store.tags.removeAt(at);
        } else {
            // The tag is looked up first, so a bad name for an unknown tag is answered with "no
            // such tag".
            if (!validName(name)) {
                reply = errorBody(QStringLiteral("bad name"));
                return false;
            }
            store.tags[at].name = name;
        }
        qCDebug(lcDevsim, "devsim: %s: tag %d %s", qPrintable(config.id), labelId,
                operate == 1 ? "deleted" : "renamed");
    } else {
        reply = errorBody(QStringLiteral("unknown operation"));
        return false;
    }
    reply = jsonBytes(QJsonObject{{QStringLiteral("result"), QStringLiteral("success")}});
    return true;
}

} // namespace

bool answerHttp(SimDevice *device, const QByteArray &path, const QByteArray &body, int &status, QByteArray &reply)
{
    const bool get = path == getPath;
    if (!get && path != setPath)
        return false;
    // A body that is not JSON or lacks "data" becomes an empty object here and is then refused by
    // the helpers, as "bad span" for Get and "unknown channel" for Set.
    const QJsonObject data = QJsonDocument::fromJson(body).object().value(QLatin1String("data")).toObject();
    const bool done = get ? answerGet(device, data, reply) : answerSet(device, data, reply);
    // A refused request still counts as handled and returns true. False is kept for other paths,
    // with status and reply untouched.
    status = done ? 200 : 400;
    return true;
}

bool controlCommand(SimDevice *device, const QString &name, const QJsonObject &command, QJsonObject &reply)
{
    if (name != QLatin1String("tags"))
        return false;
    const SimDeviceConfig &config = device->config();
    TagStore &store = storeOf(device);
    // Without an array the command only reads; an empty array clears the store.
    if (command.value(QLatin1String("tags")).isArray()) {
        store.tags.clear();
        for (const QJsonValue &value : command.value(QLatin1String("tags")).toArray()) {
            const QJsonObject entry = value.toObject();
            StoredTag tag;
            tag.name = entry.value(QLatin1String("Tag_name")).toString();
            tag.channel = channelOfName(config, entry.value(QLatin1String("channel")).toString());
            tag.moment = readMoment(entry, "Tag_date", "Tag_time");
            // Such entries are dropped without an error, so the "tags" in the answer show what was
            // kept. Names are not put through validName here.
            if (tag.channel < 0 || !tag.moment.isValid())
                continue;
            tag.labelId = store.nextLabelId++;
            tag.recordId = 1000 + tag.labelId;
            store.tags.append(tag);
        }
    }
    QJsonArray tags;
    for (const StoredTag &tag : qAsConst(store.tags))
        tags.append(tagInfo(config, tag));
    reply.insert(QStringLiteral("tags"), tags);
    return true;
}

} // namespace DeviceTags
