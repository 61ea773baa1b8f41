/*
 * Supplies the calendar arithmetic, chart drawing, device tree setup, reply checks and spreadsheet
 * export that the statistics pages call. The free functions keep no state: a page passes in its
 * own plot, grid pointer, proxy or lists and keeps them between calls. A period built by periodOf
 * is cut into buckets by bucketStart and bucketEnd, one for each label. The export asks for a
 * path, normalises it, writes the rows and reports through the Hooks methods, which prefer an
 * injected callback to the real message helper or file dialog.
 */
#include "ai/statistics/ktdataanalysiscommon.h"

#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "model/kttreemodelproxy.h"
#include "storage/brands.h"
#include "storage/localconfig.h"
#include "storage/xlsxworkbook.h"
#include "widgets/charts/statisticschart.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/tables/ktitemdelegate.h"
#include "widgets/tables/kttreeview.h"

#include <qwt_plot.h>
#include <qwt_plot_grid.h>
#include <qwt_plot_layout.h>
#include <qwt_scale_draw.h>

#include <QFileDialog>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonObject>
#include <QPen>

#include <algorithm>

namespace DataAnalysis {

// Qt numbers Monday 1 and Sunday 7, so a Sunday the 10th moves by 1 - 7 = -6 days to Monday the
// 4th, and a Monday moves by 0.
QDate mondayOf(const QDate &date)
{
    return date.addDays(1 - date.dayOfWeek());
}

// Both ends are inclusive, from 00:00:00 of the first day to 23:59:59 of the last. The label count
// is also the number of buckets, so a valid bucket index runs from 0 to labels.size() - 1.
Period periodOf(int kind, const QDate &date)
{
    Period period;
    period.kind = kind;
    const QTime first(0, 0, 0);
    const QTime last(23, 59, 59);
    switch (kind) {
    case 1: {
        const QDate monday = mondayOf(date);
        period.start = QDateTime(monday, first);
        period.end = QDateTime(monday.addDays(6), last);
        for (int i = 0; i < 7; ++i) {
            const QDate day = monday.addDays(i);
            period.labels << QStringLiteral("%1.%2").arg(day.month()).arg(day.day());
        }
        break;
    }
    case 2: {
        const QDate firstDay(date.year(), date.month(), 1);
        period.start = QDateTime(firstDay, first);
        // Going a month on and a day back finds the last day whatever the month's length, leap
        // years included.
        period.end = QDateTime(firstDay.addMonths(1).addDays(-1), last);
        for (int d = 1; d <= date.daysInMonth(); ++d)
            period.labels << QString::number(d);
        break;
    }
    case 3: {
        // Integer division gives a zero-based quarter: August is (8 - 1) / 3 = 2, so the first
        // month is 3 * 2 + 1 = 7 and the labels are 7, 8 and 9.
        const int q = (date.month() - 1) / 3;
        const QDate firstDay(date.year(), 3 * q + 1, 1);
        period.start = QDateTime(firstDay, first);
        period.end = QDateTime(firstDay.addMonths(3).addDays(-1), last);
        for (int m = 3 * q + 1; m <= 3 * q + 3; ++m)
            period.labels << QString::number(m);
        break;
    }
    case 4:
        period.start = QDateTime(QDate(date.year(), 1, 1), first);
        period.end = QDateTime(QDate(date.year(), 12, 31), last);
        for (int m = 1; m <= 12; ++m)
            period.labels << QString::number(m);
        break;
    default:
        // An unknown kind is stored as 0, since bucketStart and bucketEnd would otherwise step
        // this single day by months.
        period.kind = 0;
        period.start = QDateTime(date, first);
        period.end = QDateTime(date, last);
        for (int h = 0; h < 24; ++h)
            period.labels << QString::number(h);
        break;
    }
    return period;
}

// The index is not checked against the labels. For a day, i = 5 gives 05:00:00; for a third
// quarter, i = 1 gives 1 August.
QDateTime bucketStart(const Period &period, int i)
{
    switch (period.kind) {
    case 0:
        return period.start.addSecs(qint64(i) * 3600);
    case 1:
    case 2:
        return period.start.addDays(i);
    default:
        // Quarters and years start on the first of a month, so adding months never has to shorten
        // the day number.
        return period.start.addMonths(i);
    }
}

QDateTime bucketEnd(const Period &period, int i)
{
    const QDateTime start = bucketStart(period, i);
    switch (period.kind) {
    case 0:
        return start.addSecs(3599);
    case 1:
    case 2:
        return start.addDays(1).addSecs(-1);
    default:
        // The next bucket's start less one second: a February bucket ends on the 28th or 29th at
        // 23:59:59, and neighbouring buckets neither overlap nor leave a second out.
        return start.addMonths(1).addSecs(-1);
    }
}

// These types are not the kinds of periodOf: 3 means a year here but a quarter there. An unlisted
// type gets the hours of a day.
QStringList reportLabels(int reportType, const QDate &date)
{
    QStringList labels;
    switch (reportType) {
    case 1: {
        // From the Monday by dates, so a week across a month end has its labels.
        const QDate monday = mondayOf(date);
        for (int i = 0; i < 7; ++i) {
            const QDate day = monday.addDays(i);
            labels << QStringLiteral("%1.%2").arg(day.month()).arg(day.day());
        }
        break;
    }
    case 2:
        for (int d = 1; d <= date.daysInMonth(); ++d)
            labels << QString::number(d);
        break;
    case 3:
        for (int m = 1; m <= 12; ++m)
            labels << QString::number(m);
        break;
    default:
        for (int h = 0; h < 24; ++h)
            labels << QString::number(h);
        break;
    }
    return labels;
}

// k counts from 0, like the index into reportLabels. Daily k = 5 ends in "5:00-5:59" with the hour
// unpadded, while monthly k = 4 becomes day "05". An unlisted type takes the annual form here.
QString reportTimeText(int reportType, const QDate &date, int k)
{
    switch (reportType) {
    case 0:
        return QStringLiteral("%1 %2:00-%3:59").arg(date.toString(QStringLiteral("yyyy-MM-dd"))).arg(k).arg(k);
    case 1:
        return mondayOf(date).addDays(k).toString(QStringLiteral("yyyy-MM-dd"));
    case 2:
        return date.toString(QStringLiteral("yyyy-MM-")) + QStringLiteral("%1").arg(k + 1, 2, 10, QLatin1Char('0'));
    default:
        return date.toString(QStringLiteral("yyyy-")) + QStringLiteral("%1").arg(k + 1, 2, 10, QLatin1Char('0'));
    }
}

QString exportPath(const QString &chosen)
{
    const int slash = chosen.lastIndexOf(QLatin1Char('/'));
    // Searching from behind the last slash spares dots in folders: "/a/v1.2/report.old.xls"
    // becomes "/a/v1.2/report.xlsx". Without a slash, lastIndexOf returns -1 and the search starts
    // at 0.
    const int dot = chosen.indexOf(QLatin1Char('.'), slash + 1);
    return (dot >= 0 ? chosen.left(dot) : chosen) + QStringLiteral(".xlsx");
}

void setUpPlot(QwtPlot *plot, int titleTextId)
{
    plot->setTitle(LanguageTable::text(titleTextId));
    plot->setAxisTitle(QwtPlot::xBottom, QString());
    plot->setAxisTitle(QwtPlot::yLeft, QString());
    plot->setPalette(QPalette(Qt::white));
    for (int axis : {int(QwtPlot::xBottom), int(QwtPlot::yLeft)}) {
        QwtScaleDraw *draw = plot->axisScaleDraw(axis);
        draw->enableComponent(QwtAbstractScaleDraw::Backbone, false);
        draw->enableComponent(QwtAbstractScaleDraw::Ticks, false);
    }
    const bool dark = Brands::darkStyle();
    if (QWidget *canvas = plot->canvas())
        canvas->setPalette(QPalette(dark ? QColor(119, 119, 119) : QColor(245, 246, 247)));
}

selfMultiBarChart *newBarChart(QwtPlot *plot)
{
    auto *chart = new selfMultiBarChart(QString());
    chart->setLayoutPolicy(QwtPlotMultiBarChart::AutoAdjustSamples);
    chart->setSpacing(20);
    chart->setMargin(5);
    chart->m_colors = {QColor(0, 155, 255)};
    // An attached item belongs to the plot, which by default deletes it on destruction. A caller
    // that wants to delete the chart itself has to detach it or delete it before the plot goes.
    chart->attach(plot);
    return chart;
}

// The grid pointer is taken by reference so that the first call can store the new grid in the
// page's own member; later calls find it set and add no second one.
void setAxes(QwtPlot *plot, QwtPlotGrid *&grid, const QList<qint64> &counts, const QStringList &labels)
{
    // Starting at 0 means an empty list is scaled as if its largest count were 0.
    qint64 largest = 0;
    for (qint64 count : counts)
        largest = std::max(largest, count);
    const ChartAxisScale scale = chartAxisScale(largest);
    if (!grid) {
        grid = new QwtPlotGrid;
        grid->setPen(QPen(QBrush(QColor(204, 204, 204)), 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        grid->attach(plot);
    }
    plot->setAxisScale(QwtPlot::yLeft, 0, scale.top, scale.step);
    // Positions are label indexes with a step of 1: 24 labels span 0 to 23, which puts a tick at
    // each label.
    plot->setAxisScale(QwtPlot::xBottom, 0, labels.size() - 1, 1);
    // The plot takes ownership of the scale draw and deletes the one it replaces, so a new one can
    // be set whenever the labels change.
    plot->setAxisScaleDraw(QwtPlot::xBottom, new DistroScaleDraw(labels));
    plot->plotLayout()->setAlignCanvasToScale(QwtPlot::xBottom, false);
    plot->plotLayout()->setAlignCanvasToScale(QwtPlot::yLeft, false);
    for (int axis = 0; axis < QwtPlot::axisCnt; ++axis)
        plot->plotLayout()->setCanvasMargin(0, axis);
    plot->updateCanvasMargins();
    // The replot comes last so that it shows the new scales, margins and whatever samples the
    // caller set beforehand.
    plot->replot();
}

void drawBars(QwtPlot *plot, selfMultiBarChart *chart, QwtPlotGrid *&grid, const QList<qint64> &counts,
              const QStringList &labels)
{
    chart->setSymbol(0, new selfColumnSymbol(QColor(0, 155, 255), 0));
    QVector<QVector<double>> samples;
    samples.reserve(counts.size());
    // Each sample is a list of one value, which makes the multi-bar chart draw a single bar at
    // each position.
    for (qint64 count : counts)
        samples.append(QVector<double>{double(count)});
    chart->setSamples(samples);
    chart->m_values = samples;
    // A page may hand in a chart it has detached; it joins the plot here on the first draw.
    if (chart->plot() != plot)
        chart->attach(plot);
    setAxes(plot, grid, counts, labels);
}

ktTreeModelProxy *newTreeProxy(ktTreeModel *tree, QObject *parent)
{
    auto *proxy = new ktTreeModelProxy(1, parent);
    proxy->setFilterType(ktTreeModelProxy::REXTYPE_HEATMAP);
    proxy->setSourceModel(tree);
    proxy->setDynamicSortFilter(true);
    return proxy;
}

// A view does not take ownership of its delegate, so the caller must give the delegate a parent or
// delete it.
void showTree(KtTreeView *view, ktTreeModelProxy *proxy, QAbstractItemDelegate *delegate, bool channelDrag)
{
    view->setFocusPolicy(Qt::NoFocus);
    view->header()->hide();
    view->setModel(proxy);
    if (channelDrag) {
        view->setProxyModel(proxy);
        view->setChannelDragEnabled(true);
    }
    view->setItemDelegate(delegate);
    proxy->refilter();
    view->viewport()->update();
}

void filterTree(ktTreeModelProxy *proxy, const QString &text, KtTreeView *view)
{
    // FixedString takes characters such as "." or "*" literally, so typed text cannot turn into a
    // pattern.
    proxy->setMatchRegExp(QRegExp(text, Qt::CaseInsensitive, QRegExp::FixedString));
    proxy->refilter();
    // Expanding follows the refilter so that it works on the rows left by the new text.
    view->expandAll();
}

// Null entries and channels of other devices are skipped, so the result can be shorter than the
// input, or empty.
QJsonArray channelNumbersOf(const QList<ktChannelData *> &channels, const DeviceIteminfo *device)
{
    QJsonArray numbers;
    for (ktChannelData *channel : channels) {
        if (channel && channel->device() == device)
            numbers.append(qint64(channel->channelNo()));
    }
    return numbers;
}

int replyFailureTextId(const QJsonObject &reply, int res)
{
    // This test wins over the next one: an empty reply with res 2 still yields 1515.
    if (res == 1 || reply.isEmpty())
        return 1515;
    if (res == 2)
        return 1517;
    return 0;
}

QJsonObject channelConfigRequest()
{
    QJsonObject data;
    data.insert(QStringLiteral("page_type"), QStringLiteral("ChannelConfig"));
    QJsonObject body;
    body.insert(QStringLiteral("version"), QStringLiteral("1.0"));
    body.insert(QStringLiteral("data"), data);
    return body;
}

// A missing or mistyped level turns into an empty object, so callers can look up keys in the
// result without checking each level first.
QJsonObject channelInfoOf(const QJsonObject &reply)
{
    return reply.value(QStringLiteral("data")).toObject().value(QStringLiteral("channel_info")).toObject();
}

bool isSearchFailed(const QJsonObject &reply)
{
    return reply.value(QStringLiteral("result")).toString() == QLatin1String("failed")
        && reply.value(QStringLiteral("reason")).toString() == QLatin1String("Search failed!");
}

// A sink receives the text alone and the kind is dropped. With neither a sink nor a helper the
// notice is silently lost.
void Hooks::showNotice(const QString &text, NoticeKind kind) const
{
    if (m_noticeSink)
        m_noticeSink(text);
    else if (Model_MsgHelper *helper = Model_MsgHelper::instance())
        helper->showMessage(text, kind);
}

void Hooks::showTextNotice(int textId, NoticeKind kind) const
{
    showNotice(LanguageTable::text(textId), kind);
}

void Hooks::showSaved(const QString &path) const
{
    if (m_noticeSink)
        m_noticeSink(path);
    else if (Model_MsgHelper *helper = Model_MsgHelper::instance())
        helper->showTypedMessage(path, NoticeContent::ExportFile, NoticeKind::Success);
}

QString Hooks::chooseSavePath() const
{
    if (m_savePathChooser)
        return m_savePathChooser();
    QFileDialog dialog;
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral(".xlsx"));
    // The delegate is a child of the dialog on the stack and is destroyed with it on return.
    dialog.setItemDelegate(new KtItemDelegate(&dialog));
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    // value(0) gives an empty string if no file is listed, which callers treat like a cancel.
    return dialog.selectedFiles().value(0);
}

void Hooks::exportReportCounts(int reportType, const QDate &date, const QStringList &labels,
                               const QList<qint64> &counts) const
{
    const QString chosen = chooseSavePath();
    if (chosen.isEmpty())
        return;
    const QString path = exportPath(chosen);
    XlsxWorkbook book;
    book.write(1, 1, QStringLiteral("NO"));
    book.write(1, 2, QStringLiteral("Time"));
    book.write(1, 3, QStringLiteral("Count"));
    // Row 1 holds the headings, so label k goes to row k + 2 with the number k + 1: 24 labels fill
    // rows 2 to 25. Counts beyond the last label are not written.
    for (int k = 0; k < labels.size(); ++k) {
        book.write(k + 2, 1, QString::number(k + 1));
        book.write(k + 2, 2, reportTimeText(reportType, date, k));
        if (k < counts.size())
            book.write(k + 2, 3, double(counts.at(k)));
    }
    if (!book.saveAs(path)) {
        showTextNotice(481, NoticeKind::Failure);
        return;
    }
    showSaved(path);
}

} // namespace DataAnalysis
