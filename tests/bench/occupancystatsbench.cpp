/*
 * Feeds one made-up JSON reply per round first to the statistics page and then to two bare Qwt
 * plots, and sums the thread CPU time of each side. run() brings the page into a passed Year
 * search without a device answering, then calls its reply slot directly, and an untimed round goes
 * before the timed ones. Both sides paint through grab(), so the cost of painting falls inside the
 * timed calls. A setup that fails leaves its text in Figures::error, which runMain() turns into
 * exit code 1.
 */
#include "occupancystatsbench.h"

#include "ai/occupancy/ktscenesearch.h"
#include "ai/occupancy/scenerequests.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "widgets/charts/kthollowpiechart.h"
#include "widgets/inputs/ktdatetimeedit.h"
#include "widgets/inputs/ktxpcombobox.h"

#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_multi_barchart.h>

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QListWidget>
#include <QPixmap>
#include <QTableView>

#include <cstdio>
#include <ctime>
#include <memory>

namespace OccupancyStatsBench {

namespace {

// Counts the calling thread alone, and no time spent asleep. Two readings are comparable only when
// taken on the same thread.
double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// A Year report: channel c, month m. Counts of a busy place (tens of
// thousands a month), moved by the round so no paint is a repeat.
QJsonObject yearReply(int channels, int round)
{
    QJsonArray list;
    for (int channel = 0; channel < channels; ++channel) {
        QJsonArray months;
        for (int month = 0; month < 12; ++month) {
            // Channel 2, month 3, round 1 gives 20000 + 3000 + 2700 + 37 = 25737 entries and 25737
            // - 120 = 25617 exits. Month 0 has equal entries and exits.
            const int enter = 20000 + 1500 * channel + 900 * month + 37 * round;
            months.append(QJsonObject{{"EnterCnt", enter}, {"ExitCnt", enter - 40 * month}, {"StayCnt", 300 + 11 * month}});
        }
        list.append(QJsonObject{{"ChnId", channel}, {"Num", months}});
    }
    return QJsonObject{{"result", "success"}, {"data", QJsonObject{{"Channels", list}}}};
}

// What the page charts for the first channel, as the bare plots take it.
struct Samples
{
    QVector<QVector<double>> bars;
    QVector<double> x;
    QVector<double> lines[3];
};

Samples samplesOf(const QJsonObject &reply)
{
    Samples s;
    const QJsonArray months = reply.value("data").toObject().value("Channels").toArray().at(0).toObject().value("Num").toArray();
    // The multi-bar chart places each set at its index, so this one-value set fills position 0 and
    // January's bars stand at 1, in line with the curves' x values 1 to 12.
    s.bars.append(QVector<double>{0});
    for (int i = 0; i < months.size(); ++i) {
        const QJsonObject m = months.at(i).toObject();
        const double enter = m.value("EnterCnt").toDouble();
        const double stay = m.value("StayCnt").toDouble();
        const double exit = m.value("ExitCnt").toDouble();
        s.bars.append(QVector<double>{enter, stay, exit});
        s.x << i + 1;
        s.lines[0] << enter;
        s.lines[1] << stay;
        s.lines[2] << exit;
    }
    return s;
}

} // namespace

Figures run(const Options &options)
{
    Figures f;
    ktSceneSearch page;
    page.resize(1400, 900);
    page.show();
    QCoreApplication::processEvents();
    const ktSceneSearch::Form &form = page.form();
    // A Year search that passes the checks sets the period and date the
    // labels and averages follow; the request goes nowhere, and the reply is
    // handed in as the window hands it.
    QJsonArray channels;
    for (int channel = 0; channel < options.channels; ++channel)
        channels.append(QJsonObject{{"ChnId", channel}});
    // The rows ticked below are those the list holds at that moment, so this reply has to go in
    // before the loop.
    page.onRealTimeReply(QJsonObject{
        {"result", "success"}, {"data", QJsonObject{{"CCScenarioRTInfo", QJsonArray{QJsonObject{{"Channels", channels}}}}}}});
    for (int row = 0; row < form.m_pListWidgetChannel->count(); ++row)
        form.m_pListWidgetChannel->item(row)->setCheckState(Qt::Checked);
    form.m_pComDate->setCurrentIndex(3);
    form.m_pDateTimeEdit->setDate(QDate(2025, 6, 15));
    DeviceIteminfo device(false);
    // The sender is shared state outside this function: the stub swallows the one request that the
    // click makes, and it is taken out again straight after.
    SceneRequests::setSender([](DeviceIteminfo *, const SceneRequests::Request &) {});
    page.setDevice(&device);
    page.onSearchClicked();
    SceneRequests::setSender({});
    // A Year has one bucket a month. Any other count ends the run here, before anything is timed.
    if (page.bucketCount() != 12) {
        f.error = QStringLiteral("the Year search did not pass its checks");
        return f;
    }

    QwtPlot bareBars;
    QwtPlot bareLines;
    // Both sides must paint equally large plots for the ratio to mean anything, so the sizes come
    // from the page once it has been shown.
    bareBars.resize(form.qwtPlotBar->size());
    bareLines.resize(form.qwtPlotLine->size());
    bareBars.show();
    bareLines.show();
    auto *bars = new QwtPlotMultiBarChart;
    bars->setStyle(QwtPlotMultiBarChart::Grouped);
    bars->setSpacing(10);
    bars->setMargin(5);
    // An attached item belongs to its plot, which deletes it by default, so neither the chart nor
    // the curves are deleted here.
    bars->attach(&bareBars);
    QwtPlotCurve *curves[3];
    for (QwtPlotCurve *&curve : curves) {
        curve = new QwtPlotCurve;
        curve->setPen(Qt::black, 3);
        curve->attach(&bareLines);
    }
    QCoreApplication::processEvents();

    const auto pageRound = [&](const QJsonObject &reply) {
        page.onStatisticsReply(reply);
        // grab() paints at once into a pixmap that is dropped. Waiting for the event loop instead
        // would move the painting out of the timed section.
        for (QWidget *widget : std::initializer_list<QWidget *>{form.m_pWidEnter, form.m_pWidExit, form.m_pWidInside,
                                                               form.qwtPlotBar, form.qwtPlotLine, form.tableView})
            widget->grab();
    };
    const auto bareRound = [&](const QJsonObject &reply) {
        // Picking the samples out of the JSON is part of the bare side's time too, though for the
        // first channel alone.
        const Samples s = samplesOf(reply);
        bars->setSamples(s.bars);
        for (int i = 0; i < 3; ++i)
            curves[i]->setSamples(s.x, s.lines[i]);
        // Qwt does not redraw on new samples unless auto replot is on, and it is off by default.
        bareBars.replot();
        bareLines.replot();
        bareBars.grab();
        bareLines.grab();
    };
    // Once each untimed: fonts, caches and the table's first model.
    pageRound(yearReply(options.channels, 0));
    bareRound(yearReply(options.channels, 0));
    if (form.m_pComSelect->count() != options.channels || page.enterSeries().size() != 12) {
        f.error = QStringLiteral("the page did not chart the report (%1 entries)").arg(form.m_pComSelect->count());
        return f;
    }

    // Round 0 was the untimed one, so counting from 1 gives every timed reply new numbers, each
    // entry count 37 higher than the round before. The reply is built before the clock is read and
    // burdens neither side.
    for (int round = 1; round <= options.rounds; ++round) {
        const QJsonObject reply = yearReply(options.channels, round);
        double start = threadCpuSeconds();
        pageRound(reply);
        f.pageCpuSeconds += threadCpuSeconds() - start;
        start = threadCpuSeconds();
        bareRound(reply);
        f.bareCpuSeconds += threadCpuSeconds() - start;
        ++f.rounds;
    }
    f.ratio = f.bareCpuSeconds > 0 ? f.pageCpuSeconds / f.bareCpuSeconds : 0;
    return f;
}

QJsonObject toJson(const Options &options, const Figures &f)
{
    return QJsonObject{{"rounds", f.rounds},
                       {"channels", options.channels},
                       {"page_cpu_s", f.pageCpuSeconds},
                       {"bare_qwt_cpu_s", f.bareCpuSeconds},
                       {"ratio", f.ratio}};
}

// The exit code tells whether the benchmark ran and its file was written. A ratio above the goal
// is printed but still returns 0, and an empty path skips the file.
int runMain(bool smoke, const QString &json)
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    Options options;
    if (smoke)
        options.rounds = 3;
    const Figures f = run(options);
    if (!f.error.isEmpty()) {
        std::fprintf(stderr, "bench: %s\n", qPrintable(f.error));
        return 1;
    }
    std::printf("(i) occupancy statistics: a Year report of %d channels read, three pies, the first channel's "
                "table, bar and line charts drawn and painted, against bare Qwt plots (a multi-bar chart and "
                "three curves) given the same samples and painted at the same sizes (goal: CPU ratio at most 2)\n",
                options.channels);
    std::printf("  %d rounds: page %.3f s CPU, bare %.3f s -> ratio %.2f\n", f.rounds, f.pageCpuSeconds,
                f.bareCpuSeconds, f.ratio);
    if (json.isEmpty())
        return 0;
    QFile out(json);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || out.write(QJsonDocument(QJsonObject{{"occupancy_stats", toJson(options, f)}}).toJson()) < 0) {
        std::fprintf(stderr, "bench: cannot write %s\n", qPrintable(json));
        return 1;
    }
    return 0;
}

} // namespace OccupancyStatsBench
