#pragma once

#include "core/noticekind.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class KtTreeView;
class QAbstractItemDelegate;
class DeviceIteminfo;
class QJsonArray;
class QJsonObject;
class QObject;
class QwtPlot;
class QwtPlotGrid;
class ktChannelData;
class ktTreeModel;
class ktTreeModelProxy;
class selfMultiBarChart;

// What the four statistics pages share: their periods and labels, the
// export's file name, the device tree, the bar chart's drawing, and the
// places tests reach notices and the save dialog through.
namespace DataAnalysis {

// A searched period of the face and the human and vehicle pages: kind 0 a
// day by hours, 1 a week (Monday first) by days, 2 a month by days, 3 a
// quarter by months, 4 a year by months.
struct Period
{
    int kind = 0;
    QDateTime start;
    QDateTime end;
    QStringList labels;
};
Period periodOf(int kind, const QDate &date);
// The first and last second of bucket i of the period.
QDateTime bucketStart(const Period &period, int i);
QDateTime bucketEnd(const Period &period, int i);

// The x-axis labels of the report types of the cross-counting and heat-map
// pages: 0 daily ("0" to "23"), 1 weekly ("M.d" from the date's Monday),
// 2 monthly (the month's days), 3 annual ("1" to "12").
QStringList reportLabels(int reportType, const QDate &date);
// The "Time" cell of export row k of those pages.
QString reportTimeText(int reportType, const QDate &date, int k);
// The Monday of the date's week.
QDate mondayOf(const QDate &date);

// The file an export to this chosen path writes: the name is cut at its
// first dot (dots in folder names are kept) and ".xlsx" appended.
QString exportPath(const QString &chosen);

// The notice a device's reply calls for before it is read: 1515 when it
// failed or came empty, 1517 when it was refused (res 2); 0 when it is to
// be read.
int replyFailureTextId(const QJsonObject &reply, int res);
// The cross-counting and heat-map pages' request for the device's channel
// configuration, their reply's "data"."channel_info" object, and whether the
// reply is the device's "Search failed!".
QJsonObject channelConfigRequest();
QJsonObject channelInfoOf(const QJsonObject &reply);
bool isSearchFailed(const QJsonObject &reply);

// The device tree of a page: a proxy over the tree model, shown in the
// view with the delegate; a tree whose channels are dragged onto the page
// also maps its indexes through the proxy.
ktTreeModelProxy *newTreeProxy(ktTreeModel *tree, QObject *parent);
void showTree(KtTreeView *view, ktTreeModelProxy *proxy, QAbstractItemDelegate *delegate, bool channelDrag);
// Shows only the rows whose names hold the text (any case), all expanded.
void filterTree(ktTreeModelProxy *proxy, const QString &text, KtTreeView *view);

// The numbers of those of the channels that are the device's, for the
// "Chn" of the face and the human and vehicle pages' searches.
QJsonArray channelNumbersOf(const QList<ktChannelData *> &channels, const DeviceIteminfo *device);

// Plot look shared by the pages: title, white widget, no backbone or ticks,
// canvas colour by brand.
void setUpPlot(QwtPlot *plot, int titleTextId);
selfMultiBarChart *newBarChart(QwtPlot *plot);
// Draws one bar per count over the labels, the left axis by the shared rule;
// grid is created on first use and kept.
void drawBars(QwtPlot *plot, selfMultiBarChart *chart, QwtPlotGrid *&grid, const QList<qint64> &counts,
              const QStringList &labels);
// The same axes for a line chart's plot.
void setAxes(QwtPlot *plot, QwtPlotGrid *&grid, const QList<qint64> &counts, const QStringList &labels);

// Where a page's notices and save dialog go; unset, the message helper and
// a file dialog.
class Hooks
{
public:
    void setNoticeSink(std::function<void(const QString &)> sink) { m_noticeSink = std::move(sink); }
    // An empty answer is a cancelled dialog.
    void setSavePathChooser(std::function<QString()> chooser) { m_savePathChooser = std::move(chooser); }

protected:
    void showNotice(const QString &text, NoticeKind kind) const;
    void showTextNotice(int textId, NoticeKind kind) const;
    void showSaved(const QString &path) const;
    QString chooseSavePath() const;
    // The export of the cross-counting and heat-map pages: asks for a path,
    // writes one "NO/Time/Count" row per label (a label without a count
    // keeps its cell empty) and tells where it saved or that it failed.
    void exportReportCounts(int reportType, const QDate &date, const QStringList &labels,
                            const QList<qint64> &counts) const;

private:
    std::function<void(const QString &)> m_noticeSink;
    std::function<QString()> m_savePathChooser;
};

} // namespace DataAnalysis
