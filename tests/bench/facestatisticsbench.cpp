/*
 * Measures the CPU time the face statistics page needs to count a year of records and draw the
 * result, against a plain loop that only counts them. Each round makes a fresh reply in memory,
 * with no device or network involved, and hands the same one to both sides. An untimed pass comes
 * first and checks that the page really counted every record, because a page that dropped some
 * would seem fast. Both sides run on the calling thread, whose CPU clock is the one read.
 */
#include "facestatisticsbench.h"

#include "ai/statistics/ktdataanalysisface.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"

#include <qwt_plot.h>

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QVector>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace FaceStatisticsBench {

namespace {

// Time spent waiting or used by other threads is not counted. Only the difference of two readings
// on the same thread has a meaning.
double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The Julian day number of 1 January 1970, which turns days since the epoch into a QDate.
constexpr qint64 kEpochJulianDay = 2440588;

// A year of recognitions spread over every hour of 2025, the group moving
// with the record; seconds of the wall clock read as UTC, as devices send.
QJsonObject yearReply(const Options &options, int round)
{
    const qint64 start = QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
    // 2025 has 365 days. The 64-bit type also carries over to the product below, which would
    // overflow an int beyond about 271,000 records.
    const qint64 span = 365LL * 86400;
    QJsonArray records;
    for (int i = 0; i < options.records; ++i) {
        // Records lie 7919 s apart, about 2 h 12 min, and wrap at the year's end: in round 0,
        // record 4000 gives 31,676,000 s, which becomes 140,000 s, on 2 January. Each round shifts
        // all times by 101 s.
        const qint64 at = start + (qint64(i) * 7919 + round * 101) % span;
        // Groups run from 1 to options.groups, the ids run gives the device. With 10 groups,
        // record 3 of round 1 gives 22 % 10 + 1 = 3.
        records.append(QJsonObject{{"Time", double(at)}, {"Group", (i * 7 + round) % options.groups + 1}});
    }
    return QJsonObject{{"data", QJsonObject{{"Result", 0}, {"Count", options.records}, {"Statistics", records}}}};
}

// The same records bucketed by month and by group, nothing drawn.
int bareLoop(const QJsonObject &reply, QVector<int> &months, QMap<qint64, int> &groups)
{
    // Sets the size to 12 as well as clearing, so the month index below is always in range.
    months.fill(0, 12);
    groups.clear();
    const QJsonArray records = reply.value("data").toObject().value("Statistics").toArray();
    const QString timeKey = QStringLiteral("Time");
    const QString groupKey = QStringLiteral("Group");
    int counted = 0;
    for (const QJsonValue &value : records) {
        const QJsonObject record = value.toObject();
        const qint64 at = record.value(timeKey).toVariant().toUInt();
        // Whole days since the epoch are enough to find the month: 1735689600 s is day 20089,
        // Julian day 2460677, 1 January 2025, so index 0.
        const int month = QDate::fromJulianDay(kEpochJulianDay + at / 86400).month() - 1;
        months[month] += 1;
        groups[record.value(groupKey).toVariant().toLongLong()] += 1;
        ++counted;
    }
    return counted;
}

} // namespace

Figures run(const Options &options)
{
    Figures f;
    // Declared before the page, which receives its address, and therefore destroyed after it.
    DeviceIteminfo device(false);
    // Gives each group id that occurs in the records a name for the page to look up.
    for (int id = 1; id <= options.groups; ++id)
        device.faceGroups.insert(id, QJsonObject{{"Id", id}, {"Name", QStringLiteral("Group %1").arg(id)}});
    ktDataAnalysisFace page;
    page.setNoticeSink([&f](const QString &notice) { f.error = QStringLiteral("notice: %1").arg(notice); });
    page.resize(1200, 800);
    page.show();
    QCoreApplication::processEvents();

    QVector<int> months;
    QMap<qint64, int> groups;
    // Once each untimed: fonts, the plot's first layout, the legend's style.
    const QJsonObject warm = yearReply(options, 0);
    page.prepareResult(&device, 4, QDateTime(QDate(2025, 6, 1), QTime(0, 0)));
    page.analyzeFaceStatistics(warm);
    bareLoop(warm, months, groups);
    qint64 sum = 0;
    for (qint64 count : page.bucketTotals())
        sum += count;
    if (!f.error.isEmpty())
        return f;
    // Every record must land in some bucket and every group must have its legend row; otherwise
    // the times would stand for less work than the bare loop does.
    if (sum != options.records || page.legendRows().size() != options.groups) {
        f.error = QStringLiteral("the page counted %1 of %2 records in %3 legend rows")
                      .arg(sum)
                      .arg(options.records)
                      .arg(page.legendRows().size());
        return f;
    }
    for (int round = 1; round <= options.rounds; ++round) {
        // Built before the clock is read, so making the records is charged to neither side.
        const QJsonObject reply = yearReply(options, round);
        double start = threadCpuSeconds();
        page.prepareResult(&device, 4, QDateTime(QDate(2025, 6, 1), QTime(0, 0)));
        page.analyzeFaceStatistics(reply);
        // Draws the plot into a pixmap that is thrown away, which puts the painting inside the
        // measured time instead of leaving it to a later paint event.
        page.form().qwtPlot->grab();
        const double pageSeconds = threadCpuSeconds() - start;
        f.pageCpuSeconds += pageSeconds;
        f.worstPageMs = std::max(f.worstPageMs, pageSeconds * 1000);
        start = threadCpuSeconds();
        f.records = bareLoop(reply, months, groups);
        f.bareCpuSeconds += threadCpuSeconds() - start;
        ++f.rounds;
    }
    // A bare time of 0 gives the ratio 0 instead of a division by zero, so a 0 here means that
    // nothing could be compared.
    f.ratio = f.bareCpuSeconds > 0 ? f.pageCpuSeconds / f.bareCpuSeconds : 0;
    return f;
}

// The rounds are those really done, counted by run, while the groups come from the options.
QJsonObject toJson(const Options &options, const Figures &f)
{
    return QJsonObject{{"rounds", f.rounds},
                       {"records", f.records},
                       {"groups", options.groups},
                       {"page_cpu_s", f.pageCpuSeconds},
                       {"bare_loop_cpu_s", f.bareCpuSeconds},
                       {"worst_page_ms", f.worstPageMs},
                       {"ratio", f.ratio}};
}

int runMain(bool smoke, const QString &json)
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    Options options;
    // Fewer records and rounds show that the benchmark works; the ratio from so short a run says
    // little.
    if (smoke) {
        options.records = 2000;
        options.rounds = 2;
    }
    const Figures f = run(options);
    // On an error neither figures nor a file are written.
    if (!f.error.isEmpty()) {
        std::fprintf(stderr, "bench: %s\n", qPrintable(f.error));
        return 1;
    }
    std::printf("(i) face statistics: a year of %d recognitions in %d groups folded into the month buckets, "
                "legend, pie and bar chart, against a bare loop bucketing the same array by month and group "
                "(goal: CPU ratio at most 2)\n",
                options.records, options.groups);
    std::printf("  %d rounds: page %.3f s CPU (worst round %.0f ms), bare %.3f s -> ratio %.2f\n", f.rounds,
                f.pageCpuSeconds, f.worstPageMs, f.bareCpuSeconds, f.ratio);
    // Without a path the printed figures are the whole result.
    if (json.isEmpty())
        return 0;
    QFile out(json);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || out.write(QJsonDocument(QJsonObject{{"face_statistics", toJson(options, f)}}).toJson()) < 0) {
        std::fprintf(stderr, "bench: cannot write %s\n", qPrintable(json));
        return 1;
    }
    return 0;
}

} // namespace FaceStatisticsBench
