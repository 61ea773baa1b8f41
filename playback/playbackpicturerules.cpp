/*
 * Builds the requests of the picture search and reads its replies, using stateless functions that
 * work on their arguments alone. The HTTP bodies wrap their fields in "data" beside a "version",
 * while the device road wraps them beside a "msgType". The pager functions and sdkPageRequest
 * share kPageSize, so changing it moves the page counts and the requested ranges together.
 */
#include "playback/playbackpicturerules.h"

#include "services/filenaming.h"

namespace PlaybackPictures {

int pageCount(int pictures)
{
    if (pictures <= 0)
        return 1;
    // Rounds up: 30 pictures give 59 / 30 = 1 page, 31 give 60 / 30 = 2.
    return (pictures + kPageSize - 1) / kPageSize;
}

QString pageCountText(int pictures)
{
    return QLatin1Char('/') + QString::number(pageCount(pictures));
}

int pictureCountOfPage(int page, int listed)
{
    if (page < 0 || listed <= 0)
        return 0;
    // Widened before multiplying, so a large page number cannot overflow int. For page 2 of 65
    // pictures first is 60 and the page holds 5.
    const qint64 first = qint64(page) * kPageSize;
    if (first >= listed)
        return 0;
    return int(qMin<qint64>(kPageSize, listed - first));
}

int searchRecordType(int mask)
{
    // Starting from 1 keeps the result nonzero even for an empty mask. A mask of 6 gives 5, as bit
    // 2 is not understood; -1 gives all the understood bits.
    int type = 1;
    for (int bit : kTypeBits)
        type |= mask & bit;
    return type;
}

QJsonObject httpSearchBody(const QDate &day, const QString &start, const QString &end, const QStringList &channels,
                           int mask)
{
    const QString date = day.toString(QStringLiteral("MM/dd/yyyy"));
    QJsonObject data;
    data.insert(QStringLiteral("channel"), QJsonArray::fromStringList(channels));
    data.insert(QStringLiteral("start_date"), date);
    data.insert(QStringLiteral("end_date"), date);
    data.insert(QStringLiteral("start_time"), start);
    data.insert(QStringLiteral("end_time"), end);
    data.insert(QStringLiteral("pic_sort"), 0);
    data.insert(QStringLiteral("record_type"), searchRecordType(mask));
    data.insert(QStringLiteral("msg_type"), QStringLiteral("PicPlayBack"));
    return QJsonObject{{QStringLiteral("version"), QStringLiteral("1.0")}, {QStringLiteral("data"), data}};
}

QJsonObject httpPictureBody(const QString &picInfo)
{
    return QJsonObject{{QStringLiteral("version"), QStringLiteral("1.0")},
                       {QStringLiteral("data"), QJsonObject{{QStringLiteral("pic_info"), picInfo}}}};
}

// Entries without a text "pic_info" are skipped, so a position in the result may differ from that
// in the reply. A missing list gives an empty result.
QStringList picInfosOf(const QJsonObject &data)
{
    QStringList infos;
    for (const QJsonValue &entry : data.value(QLatin1String("all_pic_info")).toArray()) {
        const QJsonValue info = entry.toObject().value(QLatin1String("pic_info"));
        if (info.isString())
            infos << info.toString();
    }
    return infos;
}

QJsonObject httpMonthBody(const QDate &shownMonth, bool mainStream, const QStringList &channels)
{
    QJsonObject data;
    data.insert(QStringLiteral("stream_type"), mainStream ? QStringLiteral("Mainstream") : QStringLiteral("Substream"));
    data.insert(QStringLiteral("start_date"), shownMonth.toString(QStringLiteral("MM/dd/yyyy")));
    data.insert(QStringLiteral("search_type"), QStringLiteral("Picture"));
    data.insert(QStringLiteral("channel"), QJsonArray::fromStringList(channels));
    return QJsonObject{{QStringLiteral("version"), QStringLiteral("1.0")}, {QStringLiteral("data"), data}};
}

QList<int> markedDays(const QJsonArray &isHasRec, const QDate &month)
{
    QList<int> days;
    // Without a valid month the limit is 31 days.
    const int last = month.isValid() ? month.daysInMonth() : 31;
    for (int i = 0; i < isHasRec.size() && i < last; ++i) {
        // Position 0 stands for day 1, so 0, 1, 0, 1 marks days 2 and 4. Anything but a number
        // equal to 1 leaves the day unmarked.
        if (isHasRec.at(i).toInt() == 1)
            days << i + 1;
    }
    return days;
}

QJsonObject sdkPageRequest(const QString &start, const QString &end, const QJsonArray &channels, quint64 typeBits,
                           int page)
{
    QJsonObject data;
    data.insert(QStringLiteral("MsgId"), QStringLiteral("PicPlayBack"));
    data.insert(QStringLiteral("StartTime"), start);
    data.insert(QStringLiteral("EndTime"), end);
    data.insert(QStringLiteral("Channel"), channels);
    // JSON numbers are doubles here, exact for values up to 2^53.
    data.insert(QStringLiteral("TypeBits"), double(typeBits));
    data.insert(QStringLiteral("PicStartIndex"), page * kPageSize);
    // Equals the start index of the next page: page 2 sends 60 and 90.
    data.insert(QStringLiteral("PicEndIndex"), page * kPageSize + kPageSize);
    return QJsonObject{{QStringLiteral("msgType"), QStringLiteral("PIC_getPicture")}, {QStringLiteral("data"), data}};
}

QDateTime sdkPictureTime(const QJsonArray &time)
{
    // An empty array gives month 0 and day 0, hence an invalid QDateTime rather than a made-up
    // day.
    const auto at = [&time](int i) { return i < time.size() ? time.at(i).toInt() : 0; };
    return QDateTime(QDate(2000 + at(0), at(1), at(2)), QTime(at(3), at(4), at(5)));
}

// Hyphens separate the time parts too, since a colon is not allowed in Windows file names. An
// invalid time gives an empty text.
QString tileTimeText(const QDateTime &time)
{
    return time.toString(QStringLiteral("yyyy-MM-dd hh-mm-ss"));
}

QString downloadFileName(const QString &timeText, const QDateTime &time, qint64 msecs, const QString &extension)
{
    QString stem = timeText;
    if (stem.isEmpty())
        stem = time.toString(QStringLiteral("yyyy_MM_dd_hh_mm_ss"));
    // Separators become underscores before fileNameSafeText sees the stem: "10:20:30" arrives
    // there as "10_20_30".
    stem.replace(QLatin1Char('/'), QLatin1Char('_'));
    stem.replace(QLatin1Char(':'), QLatin1Char('_'));
    stem.replace(QLatin1Char(' '), QLatin1Char('_'));
    QString ext = extension;
    // Accepts "jpg" and ".jpg" alike; an empty extension adds no dot.
    if (!ext.isEmpty() && !ext.startsWith(QLatin1Char('.')))
        ext.prepend(QLatin1Char('.'));
    return fileNameSafeText(stem) + QLatin1Char('_') + QString::number(msecs) + ext;
}

} // namespace PlaybackPictures
