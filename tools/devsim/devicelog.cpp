/*
 * Keeps a device's log rows in time order and gives them out in three forms: JSON for an HTTP
 * search, JSON parts for a LOG_getlogInfo query, and fixed-size binary entries grouped into
 * blocks. Rows are built by parseRows or defaultRows, which store nothing; appendRows adds them to
 * the log and restores the order. All three answers select their rows through matching and differ
 * only in how they read the request and write a row. setChunking affects the JSON parts alone.
 */
#include "devicelog.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>

namespace {

const char kDeviceLogTimeFormat[] = "yyyy-MM-dd hh:mm:ss";

// The offset is taken off the year: with 2000, the year 2024 is written as 24. By default the full
// year is written.
QJsonObject deviceLogTimeObject(const QDateTime &time, int yearOffset = 0)
{
    return QJsonObject{{QStringLiteral("year"), time.date().year() - yearOffset},
                       {QStringLiteral("month"), time.date().month()},
                       {QStringLiteral("day"), time.date().day()},
                       {QStringLiteral("hour"), time.time().hour()},
                       {QStringLiteral("minute"), time.time().minute()},
                       {QStringLiteral("second"), time.time().second()}};
}

// Reads the same keys that deviceLogTimeObject writes. A missing field counts as 0, which is fine
// for a time of day but makes the date invalid if it is the month or the day.
QDateTime deviceLogTimeFrom(const QJsonObject &time)
{
    const auto field = [&time](const char *key) { return time.value(QLatin1String(key)).toInt(); };
    return QDateTime(QDate(field("year"), field("month"), field("day")),
                     QTime(field("hour"), field("minute"), field("second")));
}

} // namespace

// Stops at the first bad row and names it by its index from 0. out then still holds the rows
// before it, so the caller has to look at the result before using the list.
bool DeviceLog::parseRows(const QJsonArray &rows, QList<Row> &out, QString &error)
{
    out.clear();
    for (int i = 0; i < rows.size(); ++i) {
        const QJsonObject object = rows.at(i).toObject();
        Row row;
        // The default of -1 makes a missing or non-numeric type fail the range check below.
        row.mainType = object.value(QLatin1String("main_type")).toInt(-1);
        // A time of day alone belongs to the day "day" days from today.
        const QString time = object.value(QLatin1String("time")).toString();
        // The full form is tried first. Failing that, "08:30:00" with "day" -1 means 08:30
        // yesterday, reckoned from the host's date at the time of parsing.
        row.time = QDateTime::fromString(time, QLatin1String(kDeviceLogTimeFormat));
        if (!row.time.isValid())
            row.time = QDateTime(QDate::currentDate().addDays(object.value(QLatin1String("day")).toInt(0)),
                                 QTime::fromString(time, QStringLiteral("hh:mm:ss")));
        // The upper limit fits the one byte entryBytes has for the type. 255 is also the wildcard
        // in matching, so a row of that type turns up only when all types are asked for.
        if (row.mainType < 0 || row.mainType > 255 || !row.time.isValid()) {
            error = QStringLiteral("log row %1: needs \"main_type\" 0..255 and \"time\" as yyyy-MM-dd hh:mm:ss "
                                   "or hh:mm:ss").arg(i);
            return false;
        }
        row.subType = object.value(QLatin1String("sub_type")).toInt(0);
        // Channels count from 0, and -1 stands for a row without a channel.
        row.channel = object.value(QLatin1String("channel")).toInt(-1);
        row.operation = object.value(QLatin1String("operation")).toInt(0);
        // Uses the operation read just above, so the order matters: operation 5 without a text
        // becomes "Event 5".
        row.text = object.value(QLatin1String("text")).toString(QStringLiteral("Event %1").arg(row.operation));
        row.intelligentType = object.value(QLatin1String("intelligent_type")).toInt(0);
        row.intelligent = object.value(QLatin1String("intelligent")).toObject();
        // From here on the fallbacks are the initial values of Row itself. The row is new on each
        // pass, so nothing carries over from the one before.
        row.level = object.value(QLatin1String("level")).toInt(row.level);
        row.user = object.value(QLatin1String("user")).toString(row.user);
        row.address = object.value(QLatin1String("ip")).toString(row.address);
        row.targetUser = object.value(QLatin1String("target_user")).toString(row.targetUser);
        row.seconds = object.value(QLatin1String("seconds")).toInt(row.seconds);
        row.disk = object.value(QLatin1String("disk")).toInt(row.disk);
        row.serial = object.value(QLatin1String("serial")).toString(row.serial);
        row.result = object.value(QLatin1String("result")).toInt(row.result);
        row.record = object.value(QLatin1String("record")).toInt(row.record);
        out.append(row);
    }
    return true;
}

// At least one row per part is needed because queryParts advances by this number; with 0 its loop
// would not end. With noEnd set, the last part also says SendOver 0, so the client gets no end
// mark.
void DeviceLog::setChunking(int rowsPerPart, bool noEnd)
{
    m_rowsPerPart = qMax(1, rowsPerPart);
    m_noEnd = noEnd;
}

// The position in the table is the main type, so the order is fixed. Types from 8 up give an empty
// word.
QString DeviceLog::mainTypeWord(int mainType)
{
    static const char *const words[] = {"System", "Operate", "Alarm", "Account", "Record", "Storage", "Network", "AI"};
    return mainType >= 0 && mainType < 8 ? QLatin1String(words[mainType]) : QString();
}

// Sorts the whole list after each addition, because matching returns rows in list order and does
// not sort. The stable sort leaves rows of equal time in the order they were added.
void DeviceLog::appendRows(const QList<Row> &rows)
{
    m_rows.append(rows);
    std::stable_sort(m_rows.begin(), m_rows.end(), [](const Row &a, const Row &b) { return a.time < b.time; });
}

// Gives 42 rows, six kinds on each of seven days ending with today. The hours are fixed, so
// today's rows are present even when their time has not come yet.
QList<DeviceLog::Row> DeviceLog::defaultRows(const QDate &today)
{
    // The table below fills these fields by position, so reordering them would silently mix up the
    // integers.
    struct Kind
    {
        int mainType;
        int hour;
        int channel;
        int record;
        const char *text;
    };
    // A login (an account row), a configuration change, a motion alarm, its
    // recording, a disk check and a network row, an hour apart.
    static const Kind kinds[] = {{3, 8, -1, 0, "Login"},  {1, 9, -1, 0, "Parameter change"},
                                 {2, 10, 0, 1, "Motion"}, {4, 11, 0, 0, "Record"},
                                 {5, 12, -1, 0, "Disk check"}, {6, 13, -1, 0, "Network"}};
    QList<Row> rows;
    for (int day = -6; day <= 0; ++day) {
        for (const Kind &kind : kinds) {
            Row row;
            row.mainType = kind.mainType;
            row.subType = 1;
            row.time = QDateTime(today.addDays(day), QTime(kind.hour, 0, 0));
            row.channel = kind.channel;
            // One above the main type, so a login of type 3 carries operation 4.
            row.operation = kind.mainType + 1;
            row.text = QLatin1String(kind.text);
            row.record = kind.record;
            rows.append(row);
        }
    }
    return rows;
}

// Both ends of the span count, and 255 for either type means any. On a default day, 08:00:00 to
// 10:00:00 finds the login, the parameter change and the motion row.
QList<DeviceLog::Row> DeviceLog::matching(const QDateTime &start, const QDateTime &end, int mainType,
                                          int subType) const
{
    QList<Row> found;
    for (const Row &row : m_rows) {
        if (row.time < start || row.time > end)
            continue;
        if (mainType != 255 && row.mainType != mainType)
            continue;
        if (subType != 255 && row.subType != subType)
            continue;
        found.append(row);
    }
    return found;
}

// The request names the main type by word, so all types in the span are fetched and then compared
// by word. A missing "main_type" counts as "All", and a word no row has gives success with an
// empty list.
QJsonObject DeviceLog::httpSearch(const QJsonObject &request) const
{
    const QJsonObject data = request.value(QLatin1String("data")).toObject();
    const auto at = [&data](const char *date, const char *time) {
        return QDateTime(QDate::fromString(data.value(QLatin1String(date)).toString(), QStringLiteral("MM/dd/yyyy")),
                         QTime::fromString(data.value(QLatin1String(time)).toString(), QStringLiteral("hh:mm:ss")));
    };
    const QDateTime start = at("start_date", "start_time");
    const QDateTime end = at("end_date", "end_time");
    // An unreadable date ends here with a failed answer instead of an empty list.
    if (!start.isValid() || !end.isValid())
        return QJsonObject{{QStringLiteral("result"), QStringLiteral("failed")},
                           {QStringLiteral("reason"), QStringLiteral("dates as MM/dd/yyyy, times as hh:mm:ss")}};
    const QString word = data.value(QLatin1String("main_type")).toString(QStringLiteral("All"));
    QJsonArray log;
    for (const Row &row : matching(start, end, 255)) {
        const QString rowWord = mainTypeWord(row.mainType);
        if (word != QLatin1String("All") && word != rowWord)
            continue;
        // "sub_type" carries the row's text, not its number. The channel is shown counted from 1,
        // so index 0 is "CH1", and it is empty for a row without one.
        log.append(QJsonObject{{QStringLiteral("start_date"), row.time.toString(QStringLiteral("MM/dd/yyyy"))},
                               {QStringLiteral("start_time"), row.time.toString(QStringLiteral("hh:mm:ss"))},
                               {QStringLiteral("main_type"), rowWord},
                               {QStringLiteral("sub_type"), row.text},
                               {QStringLiteral("channel"),
                                row.channel >= 0 ? QStringLiteral("CH%1").arg(row.channel + 1) : QString()}});
    }
    return QJsonObject{{QStringLiteral("result"), QStringLiteral("success")},
                       {QStringLiteral("data"), QJsonObject{{QStringLiteral("log"), log}}}};
}

// Text that is not JSON parses to an empty object and so gives false.
bool DeviceLog::isLogQuery(const QByteArray &queryText)
{
    const QJsonObject query = QJsonDocument::fromJson(queryText).object();
    return query.value(QLatin1String("msgType")).toString() == QLatin1String("LOG_getlogInfo");
}

// An empty list means the text was not a log query; a real query gets at least one part, even when
// no row matches.
QList<QByteArray> DeviceLog::queryParts(const QByteArray &queryText) const
{
    QJsonParseError error;
    const QJsonObject query = QJsonDocument::fromJson(queryText, &error).object();
    if (error.error != QJsonParseError::NoError || !isLogQuery(queryText))
        return {};
    const QJsonObject data = query.value(QLatin1String("data")).toObject();
    const QDateTime start = deviceLogTimeFrom(
        data.value(QLatin1String("StartTime")).toObject().value(QLatin1String("time")).toObject());
    const QDateTime end = deviceLogTimeFrom(
        data.value(QLatin1String("EndTime")).toObject().value(QLatin1String("time")).toObject());
    // A query without "MainType" asks for all types.
    const QList<Row> rows = matching(start, end, data.value(QLatin1String("MainType")).toInt(255));

    // At least one part, also for no rows.
    QList<QByteArray> parts;
    // With five rows and two per part, first runs 0, 2, 4 and the parts hold 2, 2 and 1 rows. With
    // no rows the body still runs once and gives an empty part marked as the last.
    int first = 0;
    do {
        QJsonArray logInfo;
        for (int i = first; i < qMin(rows.size(), first + m_rowsPerPart); ++i) {
            const Row &row = rows.at(i);
            // A row without a channel has -1 and is reported as channel 0.
            QJsonObject subInfo{{QStringLiteral("ChnID"), qMax(0, row.channel)}};
            // Type 7 is the "AI" entry of mainTypeWord; only these rows carry the intelligent
            // details.
            if (row.mainType == 7) {
                QJsonObject info{{QStringLiteral("StartTime"), deviceLogTimeObject(row.time, 2000)},
                                 {QStringLiteral("EndTime"), deviceLogTimeObject(row.time, 2000)}};
                // Comes after the default times so that the row's own keys, such as "StartTime",
                // replace them.
                for (auto it = row.intelligent.constBegin(); it != row.intelligent.constEnd(); ++it)
                    info.insert(it.key(), it.value());
                subInfo.insert(QStringLiteral("IntelligentType"), row.intelligentType);
                subInfo.insert(QStringLiteral("IntelligentInfo"), info);
            }
            logInfo.append(QJsonObject{{QStringLiteral("MainType"), row.mainType},
                                       {QStringLiteral("SubType"), row.subType},
                                       {QStringLiteral("Operation"), row.operation},
                                       {QStringLiteral("time"),
                                        QJsonObject{{QStringLiteral("time"), deviceLogTimeObject(row.time)}}},
                                       {QStringLiteral("SubInfo"), subInfo}});
        }
        // Computed before first moves on: in the example of five rows, 4 + 2 reaches 5 and the
        // third part is the last.
        const bool last = first + m_rowsPerPart >= rows.size();
        const QJsonObject part{
            {QStringLiteral("msgType"), QStringLiteral("LOG_getlogInfo")},
            {QStringLiteral("data"), QJsonObject{{QStringLiteral("logInfo"), logInfo},
                                                 {QStringLiteral("SendOver"), last && !m_noEnd ? 1 : 0}}}};
        parts.append(QJsonDocument(part).toJson(QJsonDocument::Compact));
        first += m_rowsPerPart;
    } while (first < rows.size());
    return parts;
}

namespace {

// Low byte first: 300 is written as 2C 01 00 00. The buffer must already reach past the four
// bytes.
void putLogWord(QByteArray &out, int at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = char((value >> (8 * i)) & 0xff);
}

// The 8-byte time record: reserved, second, minute, hour, day, month, year.
void putLogTime(QByteArray &out, int at, const QDateTime &time)
{
    out[at + 1] = char(time.time().second());
    out[at + 2] = char(time.time().minute());
    out[at + 3] = char(time.time().hour());
    out[at + 4] = char(time.date().day());
    out[at + 5] = char(time.date().month());
    // The year takes two bytes, low one first: 2024 is 0x7E8 and gives E8 07. The reserved byte at
    // the start is left as it was.
    out[at + 6] = char(time.date().year() & 0xff);
    out[at + 7] = char((time.date().year() >> 8) & 0xff);
}

// A text cut to its field; one of the full width has no NUL.
void putLogText(QByteArray &out, int at, int width, const QString &text)
{
    // The width counts UTF-8 bytes, not characters.
    const QByteArray bytes = text.toUtf8().left(width);
    // Replaces exactly as many bytes as it writes, so the entry keeps its length and the offsets
    // after it hold. The unused rest of the field keeps the zeros of the fresh entry.
    out.replace(at, bytes.size(), bytes);
}

} // namespace

// Time, level, main type and operation sit at the same place in each entry; the bytes from 16 on
// depend on the main type. The row's text is written only for types above 6.
QByteArray DeviceLog::entryBytes(const Row &row)
{
    QByteArray entry(kEntryBytes, '\0');
    putLogTime(entry, 0, row.time);
    entry[8] = char(row.level);
    entry[9] = char(row.mainType);
    entry[12] = char(row.operation & 0xff);
    entry[13] = char((row.operation >> 8) & 0xff);
    // The details by main type, at the offsets of the network library's entry.
    switch (row.mainType) {
    case 0:
        putLogText(entry, 16, 12, row.user);
        // A system row ends at its time, while a recording (type 4) starts at it. With 60 seconds
        // and 10:00:00, this one spans 09:59:00 to 10:00:00 and the recording 10:00:00 to
        // 10:01:00.
        putLogTime(entry, 28, row.time.addSecs(-row.seconds));
        putLogTime(entry, 36, row.time);
        putLogText(entry, 44, 20, row.address);
        break;
    case 1:
        putLogText(entry, 16, 16, row.user);
        putLogText(entry, 32, 32, row.address);
        break;
    case 2:
        // The field is written as unsigned, so -1 for no channel is raised to 0 first.
        putLogWord(entry, 16, quint32(qMax(0, row.channel)));
        entry[20] = char(row.record);
        break;
    case 3:
        putLogText(entry, 16, 12, row.user);
        putLogText(entry, 28, 12, row.targetUser);
        putLogText(entry, 40, 24, row.address);
        break;
    case 4:
        putLogText(entry, 16, 16, row.user);
        putLogTime(entry, 32, row.time);
        putLogTime(entry, 40, row.time.addSecs(row.seconds));
        putLogText(entry, 48, 16, row.address);
        break;
    case 5:
        putLogText(entry, 16, 12, row.user);
        putLogWord(entry, 28, quint32(row.disk));
        // Only 15 bytes wide, because byte 47 right after it holds the result.
        putLogText(entry, 32, 15, row.serial);
        entry[47] = char(row.result);
        putLogText(entry, 48, 16, row.address);
        break;
    case 6:
        putLogText(entry, 16, 16, row.user);
        entry[32] = char(row.record);
        putLogText(entry, 48, 16, row.address);
        break;
    default:
        putLogText(entry, 16, 48, row.text);
        break;
    }
    return entry;
}

// The query record has the start time at 0, the end time at 8, the main type at 16 and the sub
// type at 20; its last two bytes are not read. False means a wrong size, while a query without
// matches returns true with an empty block.
bool DeviceLog::entryBlock(const QByteArray &queryRecord, QByteArray &block) const
{
    block.clear();
    if (queryRecord.size() != 24)
        return false;
    const auto byte = [&queryRecord](int at) { return int(quint8(queryRecord.at(at))); };
    // The reverse of putLogTime, so the two layouts have to change together.
    const auto timeAt = [&byte](int at) {
        return QDateTime(QDate(byte(at + 6) | byte(at + 7) << 8, byte(at + 5), byte(at + 4)),
                         QTime(byte(at + 3), byte(at + 2), byte(at + 1)));
    };
    // Each byte is widened to unsigned before the shift, because a high byte of 0x80 or more would
    // not fit a signed int.
    const int mainType = int(qint32(quint32(byte(16)) | quint32(byte(17)) << 8 | quint32(byte(18)) << 16
                                    | quint32(byte(19)) << 24));
    const int subType = byte(20) | byte(21) << 8;
    const QList<Row> rows = matching(timeAt(0), timeAt(8), mainType, subType);
    // Each group starts with an 8-byte head giving its entry count and the entry size, and the
    // next group follows directly. A reader therefore finds the next head at 8 plus count times
    // entry size.
    for (int first = 0; first < rows.size(); first += kBlockEntries) {
        const int count = qMin(kBlockEntries, rows.size() - first);
        QByteArray head(8, '\0');
        putLogWord(head, 0, quint32(count));
        putLogWord(head, 4, quint32(kEntryBytes));
        block += head;
        for (int i = first; i < first + count; ++i)
            block += entryBytes(rows.at(i));
    }
    return true;
}
