// The statistics half of the AI face store: the counts the statistics pages
// chart. Line crossings and heat maps answer per channel that has the
// function (configuration "ai"/"statistics"/"channels"); face statistics
// count the matched snapshots the store holds; object counts and the rest are
// generated from the device, channel, date and bucket, the same every time,
// unless `ai_stats` fixed them.
#include "aistore.h"

#include "aistorecodes.h"
#include "devsimlogging.h"
#include "simconfig.h"
#include "simdevice.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QPainter>

#include <algorithm>

namespace AiStats {

// Limit of statisticsCommand for a fixed heat map, applied both to width times height and to the
// number of values listed. That is 1048576 cells.
constexpr int kMaxGridCells = 1 << 20;
// Bounds the day-by-day walk of a face search, since faceStatisticsReply visits each day of the
// span once per requested channel.
constexpr int kMaxFaceDays = 400;

// Each row is the message type, then its HTTP path. The third part of the type, after the second
// underscore, is the operation that statisticsAnswer hands to the reply methods, so a new row has
// to keep that shape.
const char *const kPaths[][2] = {
    {"AI_CCStatistics_Get", "/API/AI/CCStatistics/Get"},
    {"AI_CCStatistics_Set", "/API/AI/CCStatistics/Set"},
    {"AI_FaceStatistics_Search", "/API/AI/FaceStatistics/Search"},
    {"AI_FaceStatistics_Get", "/API/AI/FaceStatistics/Get"},
    {"AI_HeatMapStatistics_Get", "/API/AI/HeatMapStatistics/Get"},
    {"AI_HeatMapStatistics_Set", "/API/AI/HeatMapStatistics/Set"},
    {"AI_ObjectStatistics_Get", "/API/AI/ObjectStatistics/Get"},
};

// The refusal of the cross-counting and heat-map requests. Face and object statistics refuse
// differently: they answer success and put a non-zero "Result" into the data.
QJsonObject searchFailed()
{
    return QJsonObject{{QStringLiteral("result"), QStringLiteral("failed")},
                       {QStringLiteral("reason"), QStringLiteral("Search failed!")}};
}

QJsonObject success(const QJsonObject &data)
{
    return QJsonObject{{QStringLiteral("result"), QStringLiteral("success")}, {QStringLiteral("data"), data}};
}

// The number of buckets of a report type of the cross-counting and heat-map requests.
int bucketsOf(const QString &reportType, const QDate &date)
{
    // The monthly count follows the date, so February 2024 has 29 buckets and April has 30. The
    // date must be valid, which both callers check first. An unknown or missing report type counts
    // as a day of 24 hours.
    if (reportType == QLatin1String("Weekly report"))
        return 7;
    if (reportType == QLatin1String("Monthly report"))
        return date.daysInMonth();
    if (reportType == QLatin1String("Annual report"))
        return 12;
    return 24;
}

// Spreads nearby seeds over all 64 bits. Each step can be undone (a shift-xor or a multiplication
// by an odd number), so two different inputs never give the same output before the caller reduces
// it.
quint64 mix(quint64 x)
{
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    x ^= x >> 33;
    return x;
}

// The key under which statisticsCommand stores and the reply methods look up, for example
// "cross/3/2024-05-01". A null date leaves the last part empty, as in "face/3/", which is how face
// records are kept once per channel and not per day.
QString fixedKey(const QString &kind, int channel, const QDate &date)
{
    return QStringLiteral("%1/%2/%3").arg(kind).arg(channel).arg(date.toString(Qt::ISODate));
}

QDateTime wallTime(const QString &text)
{
    // The text is parsed first and then only relabelled as UTC, so the digits stay as written and
    // the host's time zone does not shift them. Text in another format gives an invalid time,
    // which the face search tests for.
    QDateTime at = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    at.setTimeSpec(Qt::UTC);
    return at;
}

// The space map's background: the channel number, the grid size and the
// grid itself in grey, so a test can tell which reply it shows.
QByteArray backgroundJpeg(int channel, int width, int height, const QVector<int> &grid)
{
    QImage image(320, 180, QImage::Format_RGB32);
    image.fill(QColor(40, 60, 80));
    QPainter painter(&image);
    // A fixed grid may disagree with its stated size. Then the cells are left out and just the
    // label is drawn, because the index below would run past the grid. The test also keeps zero
    // out of the divisions.
    if (width > 0 && height > 0 && grid.size() == width * height) {
        // Fractional cell sizes let a grid that does not divide the picture evenly still cover it.
        // The generated 16 by 9 grid gives cells of 20 by 20 pixels.
        const double cw = 320.0 / width;
        const double ch = 180.0 / height;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // The grid is stored row by row. Values of 0 to 255 become greys of 40 to 167,
                // which keeps the white label readable on the brightest cell.
                const int v = grid.at(y * width + x);
                painter.fillRect(QRectF(x * cw, y * ch, cw, ch), QColor(v / 2 + 40, v / 2 + 40, v / 2 + 40));
            }
    }
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, 320, 180), Qt::AlignCenter,
                     QStringLiteral("CH%1 %2x%3").arg(channel).arg(width).arg(height));
    // Painting has to be finished before the image is encoded below.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 80);
    return bytes;
}

} // namespace AiStats

// Paths must match exactly, including case. An empty result means the path is none of the
// statistics requests.
QString AiStore::statisticsMsgTypeOfPath(const QString &path)
{
    for (const auto &entry : AiStats::kPaths) {
        if (path == QLatin1String(entry[1]))
            return QLatin1String(entry[0]);
    }
    return QString();
}

bool AiStore::isStatisticsMsgType(const QString &msgType)
{
    for (const auto &entry : AiStats::kPaths) {
        if (msgType == QLatin1String(entry[0]))
            return true;
    }
    return false;
}

// Run over the configuration with the device's channel count; on false, error holds the text to
// show. A configuration without "statistics" is valid. What stands inside a channel's object is
// not checked here.
bool AiStore::checkStatistics(const QJsonObject &ai, int channels, QString &error)
{
    const QJsonValue statistics = ai.value(QLatin1String("statistics"));
    if (statistics.isUndefined())
        return true;
    const QJsonObject perChannel = statistics.toObject().value(QLatin1String("channels")).toObject();
    for (auto it = perChannel.constBegin(); it != perChannel.constEnd(); ++it) {
        bool ok = false;
        // The number is read before the prefix is tested, which does no harm, as the condition
        // below needs both. "CH12" gives 12, while a bare "CH" leaves ok false.
        const int channel = it.key().mid(2).toInt(&ok);
        if (!it.key().startsWith(QLatin1String("CH")) || !ok || channel < 1 || channel > channels
            || !it.value().isObject()) {
            error = QStringLiteral("\"ai\"/\"statistics\"/\"channels\": keys \"CH1\" to \"CH%1\", each an object")
                        .arg(channels);
            return false;
        }
    }
    return true;
}

void AiStore::loadStatistics(const QJsonObject &ai)
{
    // Any missing level turns into an empty object, so without this configuration every channel
    // counts as lacking the functions.
    m_statsChannels = ai.value(QLatin1String("statistics")).toObject().value(QLatin1String("channels")).toObject();
}

// Turns a client's channel name into the device's channel number, counted from 1 with the analog
// channels first. With 4 analog channels both "IP_CH2" and "CH6" give 6. A name it can't read
// gives 0. The upper range is not checked, so callers compare the result with the channel count.
int AiStore::statisticsChannelOfKey(const QString &key) const
{
    bool ok = false;
    if (key.startsWith(QLatin1String("IP_CH"))) {
        const int n = key.mid(5).toInt(&ok);
        return ok ? device()->config().analogChannels + n : 0;
    }
    if (key.startsWith(QLatin1String("CH"))) {
        const int n = key.mid(2).toInt(&ok);
        return ok ? n : 0;
    }
    return 0;
}

// The names a client may give the channel: analog ones "CH<n>", IP ones
// both "IP_CH<n>" and "CH<n>" (clients of some brands always say "CH").
QStringList AiStore::statisticsKeysOf(int channel) const
{
    // The reverse of statisticsChannelOfKey: with 4 analog channels, channel 6 yields "CH6" and
    // "IP_CH2", channel 3 just "CH3".
    const int analog = device()->config().analogChannels;
    QStringList keys{QStringLiteral("CH%1").arg(channel)};
    if (channel > analog)
        keys << QStringLiteral("IP_CH%1").arg(channel - analog);
    return keys;
}

// Returns exactly count values whichever source they come from, so callers may index up to count.
// The salt separates series that share kind, channel and date; it has no effect on fixed values.
QList<qint64> AiStore::statisticsValues(const QString &kind, int channel, const QDate &date, int count,
                                        int salt) const
{
    QList<qint64> values;
    const QJsonValue fixed = m_statsFixed.value(AiStats::fixedKey(kind, channel, date));
    if (fixed.isArray()) {
        const QJsonArray array = fixed.toArray();
        // A fixed list is cut or filled with zeros to the requested length: [5, 7] asked for four
        // buckets gives 5, 7, 0, 0.
        for (int i = 0; i < count; ++i)
            values << (i < array.size() ? qint64(array.at(i).toDouble()) : 0);
        return values;
    }
    // The shifts keep the parts apart: the salts used here stay below 256 and so under the day
    // number at bit 8, and the channel begins at bit 40. Requests differing in one of these
    // therefore get different seeds. Changing this line changes every generated count.
    const quint64 seed = qHash(device()->config().id) ^ (quint64(channel) << 40) ^ (quint64(date.toJulianDay()) << 8)
        ^ quint64(salt) ^ qHash(kind);
    // Each bucket takes its own step from the seed, so a value depends on its index and not on how
    // many are asked for. Results are 0 to 59, and heatMapReply relies on that upper end when it
    // scales.
    for (int i = 0; i < count; ++i)
        values << qint64(AiStats::mix(seed + quint64(i) * 0x9e3779b97f4a7c15ULL) % 60);
    return values;
}

// Answers one request. A queued failure for the message type comes first and is used up by it;
// without one the request goes to the reply method of its family.
QJsonObject AiStore::statisticsAnswer(const QString &msgType, const QJsonObject &data)
{
    // The index operator creates an empty list for a type that has none, which is why the entry is
    // removed again further down once nothing is left in it.
    QList<QPair<QString, QJsonValue>> &failures = m_failures[msgType];
    QJsonObject answered;
    if (!failures.isEmpty()) {
        const QPair<QString, QJsonValue> failure = failures.takeFirst();
        // A failure named "Result" is reported inside a successful reply, as the code in its data.
        // Any other one replaces the outer "result" and comes with a reason and empty data.
        answered = failure.first == QLatin1String("Result")
            ? QJsonObject{{QStringLiteral("result"), QStringLiteral("success")},
                          {QStringLiteral("data"), QJsonObject{{failure.first, failure.second}}}}
            : QJsonObject{{QStringLiteral("result"), failure.second},
                          {QStringLiteral("reason"), QStringLiteral("Search failed!")},
                          {QStringLiteral("data"), QJsonObject()}};
    } else {
        // "AI_CCStatistics_Get" gives "Get". The reply methods treat each operation other than
        // "Get" as the query itself.
        const QString operation = msgType.section(QLatin1Char('_'), 2);
        if (msgType.startsWith(QLatin1String("AI_CCStatistics")))
            answered = crossCountReply(operation, data);
        else if (msgType.startsWith(QLatin1String("AI_HeatMapStatistics")))
            answered = heatMapReply(operation, data);
        else if (msgType.startsWith(QLatin1String("AI_FaceStatistics")))
            answered = faceStatisticsReply(operation, data);
        else
            answered = objectStatisticsReply(data);
    }
    // Done after the last use of the reference, which points into this map and is dead once the
    // entry is removed.
    if (failures.isEmpty())
        m_failures.remove(msgType);
    qCDebug(lcDevsim, "devsim: %s: %s over http, result %s", qPrintable(device()->config().id), qPrintable(msgType),
            qPrintable(answered.value(QLatin1String("result")).toString()));
    return answered;
}

// "Get" tells which channels can count crossings; the other operation returns the counts of one
// channel for one report.
QJsonObject AiStore::crossCountReply(const QString &operation, const QJsonObject &data)
{
    const int channels = device()->config().channels;
    if (operation == QLatin1String("Get")) {
        QJsonObject info;
        for (int channel = 1; channel <= channels; ++channel) {
            const bool on = m_statsChannels.value(QStringLiteral("CH%1").arg(channel))
                                .toObject()
                                .value(QLatin1String("ai_cross_count"))
                                .toBool(false);
            // Each channel is listed under all its names, so a client finds it whichever form it
            // looks for.
            for (const QString &key : statisticsKeysOf(channel))
                info.insert(key, QJsonObject{{QStringLiteral("ai_cross_count"), on}});
        }
        return AiStats::success(QJsonObject{{QStringLiteral("channel_info"), info}});
    }
    const QJsonObject requested = data.value(QLatin1String("channel_info")).toObject();
    // A query is about exactly one channel; none or several are refused, which also makes the
    // access to the first entry below valid.
    if (requested.size() != 1)
        return AiStats::searchFailed();
    const int channel = statisticsChannelOfKey(requested.constBegin().key());
    const QJsonObject query = requested.constBegin().value().toObject();
    const QDate date = QDate::fromString(query.value(QLatin1String("search_date")).toString(), Qt::ISODate);
    // Looking up a channel that is out of range is harmless: it finds no entry and reads as off.
    const bool on = m_statsChannels.value(QStringLiteral("CH%1").arg(channel)).toObject()
                        .value(QLatin1String("ai_cross_count")).toBool(false);
    if (channel < 1 || channel > channels || !date.isValid() || !on)
        return AiStats::searchFailed();
    const QString reportType = query.value(QLatin1String("report_type")).toString();
    // Direction takes bit 0, the detection type the next three bits and the report type those from
    // bit 5. "Cross Out" with remainders 3 and 2 gives 1 + 6 + 64 = 71. Different type names can
    // share a remainder and then get the same counts.
    const int salt = (query.value(QLatin1String("cross_type")).toString() == QLatin1String("Cross Out") ? 1 : 0)
        + 2 * int(qHash(query.value(QLatin1String("detection_type")).toString()) % 7) + 32 * int(qHash(reportType) % 5);
    QJsonArray report;
    for (qint64 value : statisticsValues(QStringLiteral("cross"), channel, date, AiStats::bucketsOf(reportType, date), salt))
        report.append(double(value));
    QJsonObject info{{QStringLiteral("CH%1").arg(channel), QJsonObject{{QStringLiteral("report"), report}}}};
    return AiStats::success(QJsonObject{{QStringLiteral("channel_info"), info}});
}

QJsonObject AiStore::heatMapReply(const QString &operation, const QJsonObject &data)
{
    const int channels = device()->config().channels;
    if (operation == QLatin1String("Get")) {
        QJsonObject info;
        for (int channel = 1; channel <= channels; ++channel) {
            const QJsonValue type = m_statsChannels.value(QStringLiteral("CH%1").arg(channel))
                                        .toObject()
                                        .value(QLatin1String("heat_map_type"));
            // A channel without the function is still listed, with an empty object instead of a
            // type.
            for (const QString &key : statisticsKeysOf(channel))
                info.insert(key, type.isUndefined() ? QJsonObject() : QJsonObject{{QStringLiteral("heat_map_type"), type}});
        }
        return AiStats::success(QJsonObject{{QStringLiteral("channel_info"), info}});
    }
    const QJsonObject requested = data.value(QLatin1String("channel_info")).toObject();
    if (requested.size() != 1)
        return AiStats::searchFailed();
    // Kept so the reply can name the channel exactly as the client did.
    const QString key = requested.constBegin().key();
    const int channel = statisticsChannelOfKey(key);
    const QJsonObject query = requested.constBegin().value().toObject();
    const QDate date = QDate::fromString(query.value(QLatin1String("date")).toString(), Qt::ISODate);
    // The presence of the entry is enough here; its value is not compared with the type of map
    // requested.
    const bool offered = m_statsChannels.value(QStringLiteral("CH%1").arg(channel)).toObject()
                             .contains(QLatin1String("heat_map_type"));
    if (channel < 1 || channel > channels || !date.isValid() || !offered)
        return AiStats::searchFailed();
    QJsonObject answer;
    // Type 1 is the space map, a grid with a background picture. Anything else, a missing type
    // included, is answered as the time map.
    if (query.value(QLatin1String("heat_map_type")).toInt() == 1) {
        int width = 16;
        int height = 9;
        QVector<int> grid;
        const QJsonObject fixed = m_statsFixed.value(AiStats::fixedKey(QStringLiteral("heat_space"), channel, date)).toObject();
        if (!fixed.isEmpty()) {
            width = fixed.value(QLatin1String("width")).toInt();
            height = fixed.value(QLatin1String("height")).toInt();
            for (const QJsonValue &value : fixed.value(QLatin1String("values")).toArray())
                grid << value.toInt();
        } else {
            // Stretches 0..59 to 0..255 in whole numbers: 59 gives 255 and 30 gives 129. A fixed
            // space map is stored as an object and not an array, so statisticsValues generates
            // here.
            for (qint64 value : statisticsValues(QStringLiteral("heat_space"), channel, date, width * height, 0))
                grid << int(value * 255 / 59);
        }
        QJsonArray cells;
        for (int value : qAsConst(grid))
            cells.append(value);
        answer = QJsonObject{{QStringLiteral("heat_map_type"), 1},
                             {QStringLiteral("heat_map_width"), width},
                             {QStringLiteral("heat_map_height"), height},
                             {QStringLiteral("background"),
                              QString::fromLatin1(AiStats::backgroundJpeg(channel, width, height, grid).toBase64())},
                             {QStringLiteral("space_heat_map"), cells}};
    } else {
        const QString reportType = query.value(QLatin1String("report_type")).toString();
        QJsonArray counts;
        for (qint64 value : statisticsValues(QStringLiteral("heat_time"), channel, date,
                                             AiStats::bucketsOf(reportType, date), int(qHash(reportType) % 5)))
            counts.append(double(value));
        answer = QJsonObject{{QStringLiteral("heat_map_type"), 0}, {QStringLiteral("time_heat_map"), counts}};
    }
    return AiStats::success(QJsonObject{{QStringLiteral("channel_info"), QJsonObject{{key, answer}}}});
}

// A search collects all matches into m_faceStatsFound and answers just their number; "Get" then
// reads pages from that list. The store keeps one list, so the next search replaces what earlier
// pages came from.
QJsonObject AiStore::faceStatisticsReply(const QString &operation, const QJsonObject &data)
{
    if (operation == QLatin1String("Get")) {
        // Negative values are raised to 0. The "Count" of the reply is the size of the whole
        // result and not of the page, and a start beyond the end gives an empty page.
        const int first = std::max(0, data.value(QLatin1String("StartIndex")).toInt());
        const int count = std::max(0, data.value(QLatin1String("Count")).toInt());
        QJsonArray page;
        for (int i = first; i < m_faceStatsFound.size() && i < first + count; ++i)
            page.append(m_faceStatsFound.at(i));
        return AiStats::success(QJsonObject{{QStringLiteral("Result"), 0},
                                            {QStringLiteral("Count"), m_faceStatsFound.size()},
                                            {QStringLiteral("Statistics"), page}});
    }
    const QDateTime start = AiStats::wallTime(data.value(QLatin1String("StartTime")).toString());
    const QDateTime end = AiStats::wallTime(data.value(QLatin1String("EndTime")).toString());
    // Emptied before the checks, so that a refused search does not leave the previous result to be
    // paged.
    m_faceStatsFound = QJsonArray();
    if (!start.isValid() || !end.isValid() || end < start || start.daysTo(end) > AiStats::kMaxFaceDays)
        return AiStats::success(QJsonObject{{QStringLiteral("Result"), 1}, {QStringLiteral("Count"), 0}});
    QList<int> channels;
    // Requests count channels from 0, while the store and the fixed values count from 1.
    for (const QJsonValue &value : data.value(QLatin1String("Chn")).toArray())
        channels << int(value.toDouble()) + 1;
    // An empty group list means no filter: records of each group are then taken.
    QList<qint64> groups;
    for (const QJsonValue &value : data.value(QLatin1String("Group")).toArray())
        groups << qint64(value.toDouble());
    const qint64 from = start.toSecsSinceEpoch();
    const qint64 to = end.toSecsSinceEpoch();
    const QDate today = device()->now().date();
    QList<QPair<qint64, qint64>> records; // (time, group)
    for (int channel : qAsConst(channels)) {
        // A fixed list takes the place of the channel's generated snapshots entirely, even when
        // the list is empty. The null date matches the key statisticsCommand builds for "face".
        const QJsonValue fixed = m_statsFixed.value(AiStats::fixedKey(QStringLiteral("face"), channel, QDate()));
        if (fixed.isArray()) {
            for (const QJsonValue &value : fixed.toArray()) {
                const QJsonObject record = value.toObject();
                const qint64 at = AiStats::wallTime(record.value(QLatin1String("time")).toString()).toSecsSinceEpoch();
                const qint64 group = qint64(record.value(QLatin1String("group")).toDouble());
                // Both ends of the period belong to it, as they do for the generated snapshots
                // below.
                if (at >= from && at <= to && (groups.isEmpty() || groups.contains(group)))
                    records.append({at, group});
            }
            continue;
        }
        // Only days up to the device's today hold snapshots.
        for (QDate day = start.date(); day <= end.date() && day <= today; day = day.addDays(1)) {
            for (const Snapshot &snapshot : generatedOf(channel, day).snapshots) {
                // Skips object snapshots and those with a negative face number, and then cuts the
                // first and last day to the exact times, as the loop runs over whole days.
                if (snapshot.object || snapshot.faceId < 0 || snapshot.start < from || snapshot.start > to)
                    continue;
                const qint64 group = aistore::jsonId(m_faces.value(snapshot.faceId).person.value(QLatin1String("GrpId")));
                if (groups.isEmpty() || groups.contains(group))
                    records.append({snapshot.start, group});
            }
        }
    }
    // Records were gathered channel by channel. Sorting orders them by time and then by group, so
    // pages run through the whole period and repeat the same way for the same records.
    std::sort(records.begin(), records.end());
    for (const auto &record : qAsConst(records))
        m_faceStatsFound.append(QJsonObject{{QStringLiteral("Time"), double(record.first)},
                                            {QStringLiteral("Group"), double(record.second)}});
    return AiStats::success(QJsonObject{{QStringLiteral("Result"), 0}, {QStringLiteral("Count"), m_faceStatsFound.size()}});
}

// Sums the counts of the requested channels and types into one value per interval between
// neighbouring time points. Three points therefore give two counts.
QJsonObject AiStore::objectStatisticsReply(const QJsonObject &data)
{
    const QJsonArray points = data.value(QLatin1String("TimePoints")).toArray();
    if (points.size() < 2)
        return AiStats::success(QJsonObject{{QStringLiteral("Result"), 1}});
    QList<int> types;
    // Types outside 1 to 6 are ignored, and a repeated one is taken once; otherwise its counts
    // would be added twice.
    for (const QJsonValue &value : data.value(QLatin1String("Type")).toArray()) {
        const int type = value.toInt();
        if (type >= 1 && type <= 6 && !types.contains(type))
            types << type;
    }
    // The first point's day selects the counts. The other points matter just by their number, not
    // by their times.
    const QDate date = AiStats::wallTime(points.first().toString()).date();
    const int intervals = points.size() - 1;
    QList<qint64> counts;
    // Starting from zeros means a request without channels or usable types still gets a full list.
    for (int i = 0; i < intervals; ++i)
        counts << 0;
    for (const QJsonValue &value : data.value(QLatin1String("Chn")).toArray()) {
        const int channel = int(value.toDouble()) + 1;
        const QJsonValue fixed = m_statsFixed.value(AiStats::fixedKey(QStringLiteral("object"), channel, date));
        // Fixed counts stand for the channel as a whole, so they are added once. Going through the
        // types loop would add them again for each type.
        if (fixed.isArray()) {
            const QList<qint64> values = statisticsValues(QStringLiteral("object"), channel, date, intervals, 0);
            for (int i = 0; i < intervals; ++i)
                counts[i] += values.at(i);
            continue;
        }
        for (int type : qAsConst(types)) {
            // The type serves as salt, giving each one its own series. Two channels with two types
            // add four values, so an interval holds at most 236.
            const QList<qint64> values = statisticsValues(QStringLiteral("object"), channel, date, intervals, type);
            for (int i = 0; i < intervals; ++i)
                counts[i] += values.at(i);
        }
    }
    QJsonArray out;
    for (qint64 count : qAsConst(counts))
        out.append(double(count));
    return AiStats::success(QJsonObject{{QStringLiteral("Result"), 0}, {QStringLiteral("ObjectCount"), out}});
}

// Fixes the values that later requests are served, or with "clear" drops all of them at once; the
// other fields are then not looked at. Fixing the same kind, channel and date again replaces the
// earlier values.
QJsonObject AiStore::statisticsCommand(const QJsonObject &command)
{
    if (command.value(QLatin1String("clear")).toBool(false)) {
        m_statsFixed.clear();
        return QJsonObject{{QStringLiteral("ok"), true}};
    }
    const QString kind = command.value(QLatin1String("kind")).toString();
    const int channel = command.value(QLatin1String("channel")).toInt();
    const QDate date = QDate::fromString(command.value(QLatin1String("date")).toString(), Qt::ISODate);
    static const QStringList kinds{QStringLiteral("cross"), QStringLiteral("face"), QStringLiteral("heat_space"),
                                   QStringLiteral("heat_time"), QStringLiteral("object")};
    if (!kinds.contains(kind) || channel < 1 || channel > device()->config().channels
        || (kind != QLatin1String("face") && !date.isValid()))
        return aistore::commandError(QStringLiteral("give \"kind\" (cross, face, heat_space, heat_time or object), "
                                                    "\"channel\" from 1 and, but for face, \"date\" yyyy-MM-dd"));
    const QDate keyDate = kind == QLatin1String("face") ? QDate() : date;
    if (kind == QLatin1String("heat_space")) {
        const QJsonObject grid = command.value(QLatin1String("grid")).toObject();
        // Held in 64 bits so that the product below can't wrap: 65536 by 65536 would come out as 0
        // in 32 bits and pass the limit.
        const qint64 width = grid.value(QLatin1String("width")).toInt();
        const qint64 height = grid.value(QLatin1String("height")).toInt();
        // A grid that does not match its size is what a faulty device sends:
        // it is served as given, within a size a reply can carry.
        if (width < 0 || height < 0 || width * height > AiStats::kMaxGridCells
            || grid.value(QLatin1String("values")).toArray().size() > AiStats::kMaxGridCells)
            return aistore::commandError(QStringLiteral("\"grid\": {\"width\", \"height\", \"values\"}, "
                                                        "at most %1 cells").arg(AiStats::kMaxGridCells));
        m_statsFixed.insert(AiStats::fixedKey(kind, channel, keyDate), grid);
    } else {
        const QJsonValue values = command.value(QLatin1String("values"));
        // Just the array itself is required. For the counted kinds, an element that is no number
        // is later served as 0.
        if (!values.isArray())
            return aistore::commandError(QStringLiteral("\"values\" must be an array"));
        m_statsFixed.insert(AiStats::fixedKey(kind, channel, keyDate), values);
    }
    return QJsonObject{{QStringLiteral("ok"), true}};
}
