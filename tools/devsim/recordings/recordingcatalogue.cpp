#include "recordingcatalogue.h"

#include <QDateTime>

#include <algorithm>

namespace {

constexpr qint64 kCatalogueSecondsPerDay = 86400;

bool catalogueFileBefore(const RecordingFile &a, const RecordingFile &b)
{
    return a.channel != b.channel ? a.channel < b.channel : a.begin < b.begin;
}

} // namespace

bool RecordingCatalogue::build(const SimDeviceConfig &config, QString &error)
{
    struct Piece
    {
        int channel;
        qint64 begin;
        qint64 end;
        quint32 type;
        int fileSeconds;
        QVector<quint32> motionCells;
    };
    QVector<Piece> spans;
    for (const SimRecordingBlock &block : config.recordings) {
        QList<int> channels = block.channels;
        if (channels.isEmpty()) {
            for (int channel = 1; channel <= config.channels; ++channel)
                channels.append(channel);
        }
        for (const QDate &day : block.days) {
            const qint64 midnight = QDateTime(day, QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
            for (const int channel : qAsConst(channels)) {
                for (const SimRecordingBlock::Span &span : block.spans)
                    spans.append(Piece{channel, midnight + span.beginSecond, midnight + span.endSecond, span.type,
                                       span.fileSeconds, span.motionCells});
            }
        }
    }
    std::sort(spans.begin(), spans.end(), [](const Piece &a, const Piece &b) {
        return a.channel != b.channel ? a.channel < b.channel : a.begin < b.begin;
    });
    m_files.clear();
    // Ids in the order of day, channel and begin.
    QVector<int> order(spans.size());
    for (int i = 0; i < spans.size(); ++i) {
        order[i] = i;
        if (i > 0 && spans.at(i - 1).channel == spans.at(i).channel && spans.at(i - 1).end > spans.at(i).begin) {
            error = QStringLiteral("two spans of channel %1 overlap at %2")
                        .arg(spans.at(i).channel)
                        .arg(textOfSeconds(spans.at(i).begin));
            return false;
        }
    }
    std::sort(order.begin(), order.end(), [&spans](int a, int b) {
        const qint64 dayA = spans.at(a).begin / kCatalogueSecondsPerDay;
        const qint64 dayB = spans.at(b).begin / kCatalogueSecondsPerDay;
        if (dayA != dayB)
            return dayA < dayB;
        if (spans.at(a).channel != spans.at(b).channel)
            return spans.at(a).channel < spans.at(b).channel;
        return spans.at(a).begin < spans.at(b).begin;
    });
    int recordId = 0;
    int diskEventId = 0;
    for (const int index : qAsConst(order)) {
        const Piece &span = spans.at(index);
        ++diskEventId;
        for (qint64 begin = span.begin; begin < span.end; begin += span.fileSeconds) {
            RecordingFile file;
            file.channel = span.channel;
            file.begin = begin;
            file.end = std::min(span.end, begin + span.fileSeconds);
            file.type = span.type;
            file.recordId = ++recordId;
            file.diskEventId = diskEventId;
            file.motionCells = span.motionCells;
            m_files.append(file);
        }
    }
    std::sort(m_files.begin(), m_files.end(), catalogueFileBefore);
    return true;
}

QVector<RecordingFile> RecordingCatalogue::files(int channel) const
{
    QVector<RecordingFile> found;
    for (const RecordingFile &file : m_files) {
        if (channel == 0 || file.channel == channel)
            found.append(file);
    }
    return found;
}

QVector<RecordingFile> RecordingCatalogue::search(int channel, quint32 mask, qint64 begin, qint64 end) const
{
    QVector<RecordingFile> found;
    for (const RecordingFile &file : m_files) {
        if (file.channel == channel && (file.type & mask) != 0 && file.begin < end && file.end > begin)
            found.append(file);
    }
    return found;
}

QList<int> RecordingCatalogue::monthDays(int year, int month, const QList<int> &channels) const
{
    const QDate first(year, month, 1);
    QList<int> days;
    if (!first.isValid())
        return days;
    const qint64 monthBegin = QDateTime(first, QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
    const qint64 monthEnd = QDateTime(first.addMonths(1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
    QVector<bool> marked(first.daysInMonth() + 1, false);
    for (const RecordingFile &file : m_files) {
        if (!channels.contains(file.channel) || file.end <= monthBegin || file.begin >= monthEnd)
            continue;
        // A file that runs past midnight marks both days.
        const qint64 from = std::max(file.begin, monthBegin);
        const qint64 to = std::min(file.end, monthEnd) - 1;
        for (qint64 day = (from - monthBegin) / kCatalogueSecondsPerDay; day <= (to - monthBegin) / kCatalogueSecondsPerDay;
             ++day)
            marked[int(day) + 1] = true;
    }
    for (int day = 1; day < marked.size(); ++day) {
        if (marked.at(day))
            days.append(day);
    }
    return days;
}

const RecordingFile *RecordingCatalogue::file(int recordId) const
{
    for (const RecordingFile &file : m_files) {
        if (file.recordId == recordId)
            return &file;
    }
    return nullptr;
}

RecordingFrames RecordingCatalogue::framesOf(const RecordingFile &file, int framesPerSecond)
{
    return RecordingFrames{keySecondOf(file.begin) * framesPerSecond, file.end * framesPerSecond};
}

QVector<RecordingFrames> RecordingCatalogue::frames(int channel, quint32 mask, int framesPerSecond) const
{
    QVector<RecordingFrames> runs;
    for (const RecordingFile &file : m_files) {
        if (file.channel != channel || (file.type & mask) == 0)
            continue;
        const RecordingFrames run = framesOf(file, framesPerSecond);
        // Files follow each other; one that starts where the last ended (or
        // inside its last GOP) continues its run.
        if (!runs.isEmpty() && run.first <= runs.last().end)
            runs.last().end = std::max(runs.last().end, run.end);
        else
            runs.append(run);
    }
    return runs;
}

bool RecordingCatalogue::secondsOfText(const QString &text, qint64 &seconds)
{
    // Read as civil time: a local time zone's gaps do not apply.
    if (text.size() != 19 || text.at(10) != QLatin1Char(' '))
        return false;
    const QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    const QTime time = QTime::fromString(text.mid(11), QStringLiteral("hh:mm:ss"));
    if (!date.isValid() || !time.isValid())
        return false;
    seconds = QDateTime(date, time, Qt::UTC).toSecsSinceEpoch();
    return true;
}

QString RecordingCatalogue::textOfSeconds(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}
