/*
 * Expands the configuration's "pictures" blocks into a flat list of pictures and answers HTTP
 * requests from the list the device's configuration holds. parse runs once over the blocks and
 * appends to the caller's list; answerHttp reads a request body and picks the search, the single
 * fetch or the month marks. Search and fetch are tied together by the text picInfo builds: a
 * search hands it out, and a fetch compares it with each picture's text again. No image is stored;
 * a fetch renders its JPEG on demand.
 */
#include "playbackpictures.h"

#include "simdevice.h"
#include "snapshot.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

const char kPicturePath[] = "/API/Playback/Picture/Get";
const char kMonthPath[] = "/API/Playback/SearchMonth/Get";
constexpr int kMaxDays = 366;
// Caps the times of day in one block; the block yields that many pictures for each of its days and
// channels.
constexpr int kMaxPicturesPerBlock = 10000;

QByteArray jsonBytes(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// A refusal is told in the body only: answerHttp has set the HTTP status to 200 by then.
QByteArray failure(const QString &reason)
{
    return jsonBytes(QJsonObject{{QStringLiteral("result"), QStringLiteral("error")},
                                 {QStringLiteral("reason"), reason}});
}

// "CH3" or "IP_CH3": channel 3; 0 for a text that names none.
int channelOfText(const QString &text)
{
    QString number = text;
    if (number.startsWith(QLatin1String("IP_CH")))
        number.remove(0, 5);
    else if (number.startsWith(QLatin1String("CH")))
        number.remove(0, 2);
    else
        return 0;
    // "CH" without digits, "CH0" and "CH-2" all end as 0, which channelsOf leaves out.
    bool ok = false;
    const int channel = number.toInt(&ok);
    return ok && channel > 0 ? channel : 0;
}

// A missing or non-list value gives an empty list, and an empty list matches no picture at all,
// not every channel.
QList<int> channelsOf(const QJsonValue &texts)
{
    QList<int> channels;
    for (const QJsonValue &text : texts.toArray()) {
        const int channel = channelOfText(text.toString());
        if (channel > 0)
            channels << channel;
    }
    return channels;
}

QDateTime dateTimeOf(const QJsonObject &data, const char *dateKey, const char *timeKey)
{
    const QDate date = QDate::fromString(data.value(QLatin1String(dateKey)).toString(), QStringLiteral("MM/dd/yyyy"));
    const QTime time = QTime::fromString(data.value(QLatin1String(timeKey)).toString(), QStringLiteral("hh:mm:ss"));
    return QDateTime(date, time);
}

// Collects days, channels and times separately and appends their product only after every check
// has passed, so a refused block adds nothing to pictures.
bool parseBlock(const QJsonObject &block, int channelCount, const QDate &today, QList<SimPicture> &pictures,
                QString &error)
{
    QList<QDate> days;
    const QJsonArray dayList = block.value(QLatin1String("days")).toArray();
    if (dayList.isEmpty() || dayList.size() > kMaxDays) {
        error = QStringLiteral("\"days\" must list 1 to %1 days").arg(kMaxDays);
        return false;
    }
    for (const QJsonValue &day : dayList) {
        QDate date;
        // A whole number counts back from today: 0 is today, 1 yesterday. For a fraction such as
        // 1.5 toInt gives 0, the comparison fails and the date stays invalid, which the check
        // below refuses.
        if (day.isDouble() && day.toDouble() >= 0 && day.toDouble() <= 36600 && day.toDouble() == day.toInt())
            date = today.addDays(-day.toInt());
        else if (day.isString())
            date = QDate::fromString(day.toString(), QStringLiteral("yyyy-MM-dd"));
        if (!date.isValid()) {
            error = QStringLiteral("a day is neither \"yyyy-MM-dd\" nor a number of days before today");
            return false;
        }
        days << date;
    }
    QList<int> channels;
    for (const QJsonValue &channel : block.value(QLatin1String("channels")).toArray()) {
        // The default of -1 makes a value that is no number fail the lower bound. The range is
        // tested before the cast to int, and 2.5 fails the last comparison.
        const double number = channel.toDouble(-1);
        if (number < 1 || number > channelCount || number != int(number)) {
            error = QStringLiteral("a channel is not one of the device's, from 1");
            return false;
        }
        channels << int(number);
    }
    if (channels.isEmpty()) {
        error = QStringLiteral("\"channels\" must list channels from 1");
        return false;
    }
    // Times of the day: listed, or a first time, a count and a step.
    QList<QTime> times;
    // A text that does not parse is kept as an invalid time; the check after the counted times
    // refuses the block for it.
    for (const QJsonValue &time : block.value(QLatin1String("times")).toArray())
        times << QTime::fromString(time.toString(), QStringLiteral("hh:mm:ss"));
    // Counted times are added to the listed ones, so a block may use both.
    if (block.contains(QLatin1String("count"))) {
        const QTime first = QTime::fromString(block.value(QLatin1String("first")).toString(), QStringLiteral("hh:mm:ss"));
        const int count = block.value(QLatin1String("count")).toInt(-1);
        const int step = block.value(QLatin1String("step_seconds")).toInt(60);
        // The last time must fall before midnight, because addSecs would wrap to the start of the
        // same day. From 23:58:00 (second 86280) with step 60, a count of 2 ends at 86340 and
        // passes; a count of 3 reaches 86400 and is refused. The product is taken in 64 bits so
        // that a large step cannot overflow it.
        if (!first.isValid() || count < 0 || count > kMaxPicturesPerBlock || step < 1
            || first.msecsSinceStartOfDay() / 1000 + qint64(count - 1) * step >= 86400) {
            error = QStringLiteral("\"first\", \"count\" and \"step_seconds\" must stay inside one day");
            return false;
        }
        for (int i = 0; i < count; ++i)
            times << first.addSecs(i * step);
    }
    // Tests listed and counted times together, which also refuses a "count" of 0 without listed
    // times.
    if (times.isEmpty() || times.size() > kMaxPicturesPerBlock
        || std::any_of(times.cbegin(), times.cend(), [](const QTime &t) { return !t.isValid(); })) {
        error = QStringLiteral("a block needs \"times\" (\"hh:mm:ss\") or \"first\" and \"count\"");
        return false;
    }
    const double type = block.value(QLatin1String("type")).toDouble(1);
    // Clearing the lowest set bit must leave 0: 4 & 3 is 0 and passes, 6 & 5 is 4 and is refused.
    // The range test comes first so that the casts stay in range.
    if (type < 1 || type > 0x40000 || type != quint32(type) || (quint32(type) & (quint32(type) - 1)) != 0) {
        error = QStringLiteral("\"type\" must be one record-type bit");
        return false;
    }
    const bool broken = block.value(QLatin1String("broken")).toBool(false);
    for (const QDate &day : qAsConst(days)) {
        for (int channel : qAsConst(channels)) {
            for (const QTime &time : qAsConst(times))
                pictures.append({QDateTime(day, time), channel, quint32(type), broken});
        }
    }
    return true;
}

QByteArray answerSearch(SimDevice *device, const QJsonObject &data)
{
    const QDateTime begin = dateTimeOf(data, "start_date", "start_time");
    const QDateTime end = dateTimeOf(data, "end_date", "end_time");
    if (!begin.isValid() || !end.isValid())
        return failure(QStringLiteral("dates \"MM/dd/yyyy\" and times \"hh:mm:ss\" are needed"));
    const QList<int> channels = channelsOf(data.value(QLatin1String("channel")));
    // Here the type is a mask and may hold several bits: 5 finds pictures of type 1 and of type 4.
    // Without a number it is 1.
    const quint32 types = quint32(data.value(QLatin1String("record_type")).toDouble(1));
    QList<SimPicture> found;
    for (const SimPicture &picture : device->config().pictures) {
        // Both ends of the span count as inside.
        if (channels.contains(picture.channel) && (picture.type & types) != 0 && picture.time >= begin
            && picture.time <= end)
            found << picture;
    }
    // The list is in block order, so the result is sorted by time, then channel; pictures equal in
    // both keep their list order.
    std::stable_sort(found.begin(), found.end(), [](const SimPicture &a, const SimPicture &b) {
        return a.time != b.time ? a.time < b.time : a.channel < b.channel;
    });
    QJsonArray infos;
    for (const SimPicture &picture : qAsConst(found))
        infos.append(QJsonObject{{QStringLiteral("pic_info"), PictureCatalogue::picInfo(picture)}});
    return jsonBytes(QJsonObject{{QStringLiteral("result"), QStringLiteral("success")},
                                 {QStringLiteral("data"), QJsonObject{{QStringLiteral("all_pic_num"), found.size()},
                                                                      {QStringLiteral("all_pic_info"), infos}}}});
}

// Finds the picture by building each one's text instead of taking the request's text apart. If two
// share channel, second and type, the first in the list answers, and its broken flag decides.
QByteArray answerPicture(SimDevice *device, const QString &info)
{
    for (const SimPicture &picture : device->config().pictures) {
        if (PictureCatalogue::picInfo(picture) != info)
            continue;
        if (picture.broken)
            return failure(QStringLiteral("the picture cannot be read"));
        // Channels count from 1 here but are passed to the renderer from 0: CH1 goes in as 0.
        const QByteArray jpeg = renderSnapshotJpeg(device->config().name, picture.channel - 1, picture.time);
        const QJsonObject shown{{QStringLiteral("image"), QString::fromLatin1(jpeg.toBase64())},
                                {QStringLiteral("channel"), QStringLiteral("CH%1").arg(picture.channel)},
                                {QStringLiteral("time"), picture.time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))}};
        return jsonBytes(QJsonObject{{QStringLiteral("result"), QStringLiteral("success")},
                                     {QStringLiteral("data"), QJsonObject{{QStringLiteral("picture"), shown}}}});
    }
    return failure(QStringLiteral("no such picture"));
}

// Only the year and month of "start_date" select pictures; its day just has to make a valid date.
// The record type plays no part in the marks.
QByteArray answerMonth(SimDevice *device, const QJsonObject &data)
{
    const QDate start = QDate::fromString(data.value(QLatin1String("start_date")).toString(), QStringLiteral("MM/dd/yyyy"));
    if (!start.isValid())
        return failure(QStringLiteral("\"start_date\" must be \"MM/dd/yyyy\""));
    const QList<int> channels = channelsOf(data.value(QLatin1String("channel")));
    // One mark per day of the month, 28 to 31 in all, with day 3 at index 2. Several pictures on a
    // day still give a single 1.
    QVector<int> days(start.daysInMonth(), 0);
    for (const SimPicture &picture : device->config().pictures) {
        const QDate day = picture.time.date();
        if (channels.contains(picture.channel) && day.year() == start.year() && day.month() == start.month())
            days[day.day() - 1] = 1;
    }
    QJsonArray marks;
    for (int mark : qAsConst(days))
        marks.append(mark);
    return jsonBytes(QJsonObject{{QStringLiteral("result"), QStringLiteral("success")},
                                 {QStringLiteral("data"), QJsonObject{{QStringLiteral("is_has_rec"), marks}}}});
}

} // namespace

namespace PictureCatalogue {

// An absent value is fine and leaves pictures as it was, while an explicit null is refused as not
// being a list. After a failure pictures still holds what earlier blocks appended.
bool parse(const QJsonValue &blocks, int channelCount, const QDate &today, QList<SimPicture> &pictures,
           QString &error)
{
    if (blocks.isUndefined())
        return true;
    if (!blocks.isArray()) {
        error = QStringLiteral("\"pictures\" must be a list of blocks");
        return false;
    }
    for (const QJsonValue &block : blocks.toArray()) {
        if (!parseBlock(block.toObject(), channelCount, today, pictures, error)) {
            error = QStringLiteral("\"pictures\": ") + error;
            return false;
        }
    }
    return true;
}

// Channel 3 with type 4 gives "CH3_", fourteen digits of date and time, then "_4". Fetches compare
// this text exactly, so a changed format makes texts handed out earlier match nothing.
QString picInfo(const SimPicture &picture)
{
    return QStringLiteral("CH%1_%2_%3")
        .arg(picture.channel)
        .arg(picture.time.toString(QStringLiteral("yyyyMMddhhmmss")))
        .arg(picture.type);
}

bool answerHttp(SimDevice *device, const QByteArray &path, const QByteArray &body, int &status, QByteArray &reply)
{
    // A body that is not JSON, or lacks "data", becomes an empty object; the answers then fail on
    // their missing dates instead of here.
    const QJsonObject data = QJsonDocument::fromJson(body).object().value(QLatin1String("data")).toObject();
    status = 200;
    if (path == kPicturePath) {
        const QJsonValue info = data.value(QLatin1String("pic_info"));
        // A string "pic_info" asks for one picture; anything else is taken as a search.
        reply = info.isString() ? answerPicture(device, info.toString()) : answerSearch(device, data);
        return true;
    }
    if (path == kMonthPath && data.value(QLatin1String("search_type")).toString() == QLatin1String("Picture")) {
        reply = answerMonth(device, data);
        return true;
    }
    // reply is untouched here, but status has already been set to 200.
    return false;
}

} // namespace PictureCatalogue
