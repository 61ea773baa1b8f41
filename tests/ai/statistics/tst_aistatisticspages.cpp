// The AI statistics pages on their own: the left axis every chart shares,
// the periods and labels of the searches, the heat-map viewer's colours and
// overlay, the tree check boxes of the pages, and how each page reads its
// replies, fills its charts, legend and table and writes its workbook.
#include "ai/faces/alarmgrpwidget.h"
#include "ai/statistics/ktcrossdelegate.h"
#include "ai/statistics/ktdataanalysiscommon.h"
#include "ai/statistics/ktdataanalysiscross.h"
#include "ai/statistics/ktdataanalysisface.h"
#include "ai/statistics/ktdataanalysisheatmap.h"
#include "ai/statistics/ktdataanalysishumanvehicle.h"
#include "ai/statistics/ktfacestatisticsdelegate.h"
#include "ai/statistics/ktheatmapdelegate.h"
#include "ai/statistics/ktheatmapviewer.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "widgets/charts/kthollowpiechart.h"
#include "widgets/charts/ktpieproportionitem.h"
#include "widgets/charts/statisticschart.h"
#include "widgets/inputs/ktdatetimeedit.h"
#include "widgets/inputs/ktxpcombobox.h"

#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_scale_div.h>

#include <QBuffer>
#include <QComboBox>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "support/checkdelegateprobe.h"
#include "support/hostilepicture.h"
#include "support/testtimescale.h"
#include "support/shownnotice.h"
#include "support/xlsxcells.h"

namespace aistatisticstest {

// The notices the pages show when no sink takes them.
Model_MsgHelper *notices = nullptr;

// Builds a group entry as the pages read it from DeviceIteminfo::faceGroups. JSON numbers are
// doubles, so an id such as 5000000001 still comes through exactly, being far below 2^53.
QJsonObject group(qint64 id, const QString &name)
{
    return QJsonObject{{"Id", double(id)}, {"Name", name}};
}

// Seconds of a wall-clock time read as UTC, as the device gives them.
qint64 utc(const QString &text)
{
    // fromString reads the text as local time. The next step keeps only its date and clock digits
    // and stamps them as UTC, so the result does not depend on the machine's time zone:
    // "1970-01-01 01:00:00" gives 3600 everywhere.
    const QDateTime local = QDateTime::fromString(text, "yyyy-MM-dd hh:mm:ss");
    return QDateTime(local.date(), local.time(), Qt::UTC).toSecsSinceEpoch();
}

// One recognition as listed under "Statistics" in a reply: UTC seconds and a group id. The id need
// not be one the device lists, which some tests use on purpose.
QJsonObject record(const QString &when, qint64 groupId)
{
    return QJsonObject{{"Time", double(utc(when))}, {"Group", double(groupId)}};
}

// The count is passed apart from the records because the page takes its shares from the reply's
// "Count". A test can thus claim 8 while sending five records and see which number was used.
QJsonObject statisticsReply(int count, const QJsonArray &records)
{
    return QJsonObject{{"data", QJsonObject{{"Result", 0}, {"Count", count}, {"Statistics", records}}}};
}

// The left axis a plot shows: top and major step.
QPair<double, double> leftAxis(QwtPlot *plot)
{
    const QwtScaleDiv div = plot->axisScaleDiv(QwtPlot::yLeft);
    // The step is the distance between the first two major ticks. With fewer than two ticks there
    // is no distance to take, and 0 is returned instead of reading past the list.
    const QList<double> ticks = div.ticks(QwtScaleDiv::MajorTick);
    return {div.upperBound(), ticks.size() > 1 ? ticks.at(1) - ticks.at(0) : 0};
}

QList<qint64> samplesOf(selfMultiBarChart *chart)
{
    // Each sample is one group of bars on the chart, and only its first bar is read. An empty
    // sample counts as 0 because QVector::value falls back to a default value.
    QList<qint64> values;
    for (const QVector<double> &sample : chart->m_values)
        values << qint64(sample.value(0));
    return values;
}

// Pixmaps keep colours premultiplied: a see-through colour comes back
// within a step or two.
bool near(const QColor &a, const QColor &b)
{
    // The colour channels may differ by up to 2, but alpha must match exactly, as premultiplying
    // alters only the colour channels.
    return qAbs(a.red() - b.red()) <= 2 && qAbs(a.green() - b.green()) <= 2 && qAbs(a.blue() - b.blue()) <= 2
        && a.alpha() == b.alpha();
}

// The single device that lookup() can find. Tests point it at a device on their own stack or heap
// and set it back to nullptr once they are done, so that no later test finds a device that no
// longer exists.
DeviceIteminfo *g_lookupDevice = nullptr;
// Installed through ktChannelData::setDeviceLookup, this is how a channel's m_deviceId is turned
// into a device. An id other than the registered one gives nullptr, as for a device that is gone.
DeviceIteminfo *lookup(qulonglong id)
{
    return g_lookupDevice && g_lookupDevice->ID == id ? g_lookupDevice : nullptr;
}

} // namespace aistatisticstest

// The test program supplies this member itself, so a page asking the locator for the message
// helper gets the one created in initTestCase(). Before that slot has run it returns nullptr.
Model_MsgHelper *Model_ServiceLocator::getMsgHelper()
{
    return aistatisticstest::notices;
}

using aistatisticstest::group;
using aistatisticstest::leftAxis;
using aistatisticstest::near;
using aistatisticstest::record;
using aistatisticstest::samplesOf;
using aistatisticstest::statisticsReply;

// Qt Test runs the private slots in order of declaration and calls a slot once for each row of its
// _data partner. Device and page objects are local to each test; the notice list and the temporary
// folder are shared, so a test clears the list before it checks what one action has reported.
class tst_AiStatisticsPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void axisScale_data();
    void axisScale();
    void periods_data();
    void periods();
    void reportLabels_data();
    void reportLabels();
    void exportPath_data();
    void exportPath();
    void gradient_data();
    void gradient();
    void overlaySize_data();
    void overlaySize();
    void overlayPainted();
    void checkBoxes_data();
    void checkBoxes();
    void faceLegendAndBuckets();
    void faceRecordsOutsideThePeriod();
    void faceFailures();
    void faceWorkbook_data();
    void faceWorkbook();
    void faceGroupChoice();
    void searchRefusals_data();
    void searchRefusals();
    void crossTableAndWorkbook();
    void crossFailures();
    void heatMapReplies();
    void heatMapBackgroundDeclaringHugeSizeIsLeftOut();
    void humanVehicleTypePopup();
    void humanVehicleReplies();

private:
    // Expected notices are looked up by their id in the same table the pages use, so the tests
    // check which message is shown without spelling out its wording.
    QString text(int id) const { return LanguageTable::text(id); }
    // Filled by the sinks the tests install on the pages. It lives as long as the test object, so
    // entries of an earlier test stay in it until someone clears them.
    QStringList m_notices;
    // Holds the workbooks the export tests write. QTemporaryDir removes the folder with its
    // contents when the test object is destroyed.
    QTemporaryDir m_dir;
};

void tst_AiStatisticsPages::initTestCase()
{
    // The English table has to be loaded before any row or page is built: the workbook tests
    // compare against literal headers such as "Start Time" and "Summary", and the data functions
    // call text() while they build their rows.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    ktChannelData::setDeviceLookup(&aistatisticstest::lookup);
    aistatisticstest::notices = new Model_MsgHelper;
    // Registers the map type under the spelling without a space that normalised signatures use.
    // QSignalSpy can only store the arguments of a signal if their types are known to the
    // meta-object system.
    qRegisterMetaType<QMap<QString, qint64>>("QMap<QString,qint64>");
    QVERIFY(m_dir.isValid());
}

void tst_AiStatisticsPages::cleanupTestCase()
{
    // Takes the test's lookup function out again, so that ktChannelData no longer calls into it
    // after the last test.
    ktChannelData::setDeviceLookup(nullptr);
}

// ---------------------------------------------------------------- shared rules

void tst_AiStatisticsPages::axisScale_data()
{
    // For positive values within int, the rows agree with top = (largest / step + 2) * step in
    // whole numbers, which leaves room above the tallest bar. For 35 with step 5 this is (7 + 2) *
    // 5 = 45; for 345 with step 50 it is (6 + 2) * 50 = 400.
    QTest::addColumn<qint64>("largest");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("step");
    // With nothing to show, the axis still runs from 0 to 1. A top of 0 would leave an axis
    // without height.
    QTest::newRow("nothing") << qint64(0) << 1 << 1;
    QTest::newRow("negative") << qint64(-4) << 1 << 1;
    QTest::newRow("1") << qint64(1) << 4 << 2;
    QTest::newRow("7") << qint64(7) << 10 << 2;
    // 20 is the last value with step 2 and 21 the first with step 5. The pairs 50 and 51, and 100
    // and 101, mark the next two changes, to 10 and to 20.
    QTest::newRow("20") << qint64(20) << 24 << 2;
    QTest::newRow("21") << qint64(21) << 30 << 5;
    QTest::newRow("35") << qint64(35) << 45 << 5;
    QTest::newRow("50") << qint64(50) << 60 << 5;
    QTest::newRow("51") << qint64(51) << 70 << 10;
    QTest::newRow("80") << qint64(80) << 100 << 10;
    QTest::newRow("100") << qint64(100) << 120 << 10;
    QTest::newRow("101") << qint64(101) << 140 << 20;
    QTest::newRow("345") << qint64(345) << 400 << 50;
    // 1001 still has step 100, although 101 has already moved on from 10 to 20, so the limits do
    // not simply scale by ten.
    QTest::newRow("1001") << qint64(1001) << 1200 << 100;
    QTest::newRow("1234") << qint64(1234) << 1600 << 200;
    QTest::newRow("12345") << qint64(12345) << 16000 << 2000;
    // The largest count is 64 bits wide but the axis is int, so the top stops at 2147483647. The
    // step is the whole-number quotient by 12, which is 178956970.
    QTest::newRow("beyond int") << qint64(5000000000LL) << 2147483647 << 2147483647 / 12;
}

void tst_AiStatisticsPages::axisScale()
{
    QFETCH(qint64, largest);
    QFETCH(int, top);
    QFETCH(int, step);
    const ChartAxisScale scale = chartAxisScale(largest);
    QCOMPARE(scale.top, top);
    QCOMPARE(scale.step, step);
    // Ties the number of steps to the other two fields: for 345, 400 / steps must be 50, so steps
    // is 8. The division is a whole-number one, which the capped row depends on because its top is
    // not a multiple of 12.
    QCOMPARE(scale.top / scale.steps, scale.step);
}

void tst_AiStatisticsPages::periods_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QString>("afterLast");
    // The hour labels are taken from the shared function, not written out, so the day row checks
    // that the face page and the reports use the same ones. The date handed in here does not
    // matter for hours.
    const QStringList hours = DataAnalysis::reportLabels(0, QDate(2024, 1, 1));
    QTest::newRow("day: 25 time points") << 0 << QDate(2024, 3, 9) << "2024-03-09 00:00:00" << "2024-03-09 23:59:59"
                                         << hours << "2024-03-10 00:00:00";
    const QStringList week{"3.4", "3.5", "3.6", "3.7", "3.8", "3.9", "3.10"};
    // Weeks start on Monday. 10 March 2024 is a Sunday and so closes the week that began on the
    // 4th; a week starting on Sunday would give 10 to 16 March instead.
    QTest::newRow("week on a Sunday") << 1 << QDate(2024, 3, 10) << "2024-03-04 00:00:00" << "2024-03-10 23:59:59"
                                      << week << "2024-03-11 00:00:00";
    // The other edge of the same week: a Monday must open its own week and not fall into the one
    // before it.
    QTest::newRow("week on a Monday") << 1 << QDate(2024, 3, 4) << "2024-03-04 00:00:00" << "2024-03-10 23:59:59"
                                      << week << "2024-03-11 00:00:00";
    QStringList leap;
    for (int d = 1; d <= 29; ++d)
        leap << QString::number(d);
    // February 2024 has 29 days, so there must be 29 labels, and the bucket after the last one
    // starts on 1 March.
    QTest::newRow("leap February") << 2 << QDate(2024, 2, 10) << "2024-02-01 00:00:00" << "2024-02-29 23:59:59"
                                   << leap << "2024-03-01 00:00:00";
    // November lies in the quarter from October to December. The start of the bucket after the
    // last one has to carry over into January of the next year.
    QTest::newRow("fourth quarter") << 3 << QDate(2024, 11, 20) << "2024-10-01 00:00:00" << "2024-12-31 23:59:59"
                                    << QStringList{"10", "11", "12"} << "2025-01-01 00:00:00";
    QStringList months;
    for (int m = 1; m <= 12; ++m)
        months << QString::number(m);
    QTest::newRow("year") << 4 << QDate(2024, 6, 1) << "2024-01-01 00:00:00" << "2024-12-31 23:59:59" << months
                          << "2025-01-01 00:00:00";
}

void tst_AiStatisticsPages::periods()
{
    QFETCH(int, kind);
    QFETCH(QDate, date);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QStringList, labels);
    QFETCH(QString, afterLast);
    const QString format = "yyyy-MM-dd hh:mm:ss";
    // The time of day, 15:20, is there to be dropped: the period has to begin at midnight whatever
    // time the date editor holds.
    const DataAnalysis::Period period = ktDataAnalysisFace::calcTimeRange(kind, QDateTime(date, QTime(15, 20)));
    QCOMPARE(period.start.toString(format), start);
    QCOMPARE(period.end.toString(format), end);
    QCOMPARE(period.labels, labels);
    // The human and vehicle request sends one time point more than buckets.
    QCOMPARE(DataAnalysis::bucketStart(period, labels.size()).toString(format), afterLast);
    // Together with the check above, this shows that the buckets cover the period without a gap at
    // its end: the last one closes at the period's final second, and the next would open one
    // second later.
    QCOMPARE(DataAnalysis::bucketEnd(period, labels.size() - 1).toString(format), end);
}

void tst_AiStatisticsPages::reportLabels_data()
{
    // The report types are numbered differently from the face page's periods: here 3 is the annual
    // report, while calcTimeRange() takes 3 as a quarter and 4 as a year. The column k is a bucket
    // index counted from 0.
    QTest::addColumn<int>("reportType");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<int>("k");
    QTest::addColumn<QString>("exportTime");
    QTest::addColumn<QString>("tableTime");
    // The expected labels are made from an invalid date, which shows that hour labels do not
    // depend on the date. Index 9 is the hour from 9:00 to 9:59; the export puts the date in front
    // and the table leaves it out.
    QTest::newRow("daily") << 0 << QDate(2024, 5, 1) << DataAnalysis::reportLabels(0, QDate()) << 9
                           << "2024-05-01 9:00-9:59" << "9:00-9:59";
    // 1 February 2024 is a Thursday, so its week starts on Monday 29 January and index 3 leads
    // back to 1 February. The axis label is the unpadded "2.1", whereas the table text pads the
    // day to "2.01".
    QTest::newRow("weekly across a month end")
        << 1 << QDate(2024, 2, 1) << QStringList{"1.29", "1.30", "1.31", "2.1", "2.2", "2.3", "2.4"} << 3
        << "2024-02-01" << text(1329) + "(2.01)";
    // A Sunday chosen as the date must give the same seven labels as the Thursday before it, with
    // itself at index 6.
    QTest::newRow("weekly: the Sunday") << 1 << QDate(2024, 2, 4)
                                        << QStringList{"1.29", "1.30", "1.31", "2.1", "2.2", "2.3", "2.4"} << 6
                                        << "2024-02-04" << text(1325) + "(2.04)";
    QStringList may;
    for (int d = 1; d <= 31; ++d)
        may << QString::number(d);
    // Index 8 is day 9. Days 9 and 10 are both tried because the first needs a leading zero and
    // the second must not get one.
    QTest::newRow("monthly, day 9") << 2 << QDate(2024, 5, 20) << may << 8 << "2024-05-09" << "2024-05-09";
    QTest::newRow("monthly, day 10") << 2 << QDate(2024, 5, 20) << may << 9 << "2024-05-10" << "2024-05-10";
    QStringList months;
    for (int m = 1; m <= 12; ++m)
        months << QString::number(m);
    // In an annual report the index picks the month, so 2 is March, and the chosen day and month,
    // 7 July, must not appear in the text.
    QTest::newRow("annual, March") << 3 << QDate(2024, 7, 7) << months << 2 << "2024-03" << "2024-03";
    QTest::newRow("annual, November") << 3 << QDate(2024, 7, 7) << months << 10 << "2024-11" << "2024-11";
}

void tst_AiStatisticsPages::reportLabels()
{
    QFETCH(int, reportType);
    QFETCH(QDate, date);
    QFETCH(QStringList, labels);
    QFETCH(int, k);
    QFETCH(QString, exportTime);
    QFETCH(QString, tableTime);
    // Labels, export text and table text are checked on the same row because they describe the
    // same buckets: if one of them counted from a different start, the counts would stand beside
    // the wrong time.
    QCOMPARE(DataAnalysis::reportLabels(reportType, date), labels);
    QCOMPARE(DataAnalysis::reportTimeText(reportType, date, k), exportTime);
    QCOMPARE(ktDataAnalysisCross::tableTimeText(reportType, date, k), tableTime);
}

void tst_AiStatisticsPages::exportPath_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    // Everything from the first dot of the file name is cut before ".xlsx" is added, so
    // "report.old.xlsx" becomes "report.xlsx" and not "report.old.xlsx".
    QTest::newRow("several dots") << "/tmp/out/report.old.xlsx" << "/tmp/out/report.xlsx";
    QTest::newRow("no dot") << "/tmp/out/report" << "/tmp/out/report.xlsx";
    // Only dots in the file name count. Cutting at the dot of "my.dir" would write the workbook to
    // a different folder.
    QTest::newRow("dot in a folder") << "/tmp/my.dir/report" << "/tmp/my.dir/report.xlsx";
}

void tst_AiStatisticsPages::exportPath()
{
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QCOMPARE(DataAnalysis::exportPath(chosen), written);
}

// ---------------------------------------------------------------- viewer

void tst_AiStatisticsPages::gradient_data()
{
    // A row tests either a gradient column or a cell value; -1 marks the one that is not used.
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("value");
    QTest::addColumn<QColor>("color");
    // Columns 0 to 99 run from blue to green, and columns 100 to 199 from green to red. In each of
    // these six colours the two channels that take part add up to 255, for example 128 + 127 at
    // column 50, and alpha is 160 throughout.
    QTest::newRow("column 0") << 0 << -1 << QColor(0, 0, 255, 160);
    QTest::newRow("column 50") << 50 << -1 << QColor(0, 128, 127, 160);
    QTest::newRow("column 99") << 99 << -1 << QColor(0, 253, 2, 160);
    QTest::newRow("column 100") << 100 << -1 << QColor(1, 254, 0, 160);
    QTest::newRow("column 150") << 150 << -1 << QColor(129, 126, 0, 160);
    QTest::newRow("column 199") << 199 << -1 << QColor(254, 1, 0, 160);
    // Low values leave the background visible: 12 is fully transparent and 13 is the first value
    // with a colour.
    QTest::newRow("value 12 shows nothing") << -1 << 12 << QColor(0, 0, 0, 0);
    // The value rows agree with column = value * 200 / 256 rounded down: 13 gives 10, 128 gives
    // 100 and 255 gives 199, the last column. The expected colour here comes from gradientColor(),
    // which the column rows check on its own.
    QTest::newRow("value 13: column 10") << -1 << 13 << ktHeatMapViewer::gradientColor(10);
    QTest::newRow("value 128: column 100") << -1 << 128 << QColor(1, 254, 0, 160);
    QTest::newRow("value 255: column 199") << -1 << 255 << QColor(254, 1, 0, 160);
}

void tst_AiStatisticsPages::gradient()
{
    QFETCH(int, column);
    QFETCH(int, value);
    QFETCH(QColor, color);
    if (column >= 0) {
        QCOMPARE(ktHeatMapViewer::gradientColor(column), color);
        ktHeatMapViewer viewer;
        // The legend bar is one pixel wide per gradient column, so column n of the picture must
        // show gradientColor(n). The bottom line, 9, is sampled, which also shows that the colour
        // reaches the bar's lower edge.
        const QImage bar = viewer.gradient().toImage();
        QCOMPARE(bar.size(), QSize(200, 10));
        const QColor painted = bar.pixelColor(column, 9);
        QVERIFY2(near(painted, color), qPrintable(painted.name(QColor::HexArgb)));
    } else {
        // cellColor() works without a pixmap, so its result can be compared exactly.
        QCOMPARE(ktHeatMapViewer::cellColor(quint8(value)), color);
    }
}

void tst_AiStatisticsPages::overlaySize_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("cells");
    QTest::addColumn<bool>("overlay");
    // In the only accepted row the number of cells equals width times height.
    QTest::newRow("fits") << 4 << 3 << 12 << true;
    // With a cell missing, the last row of the map could not be filled, so there must be no
    // overlay at all, not a partly drawn one.
    QTest::newRow("one short") << 4 << 3 << 11 << false;
    QTest::newRow("no size") << 0 << 0 << 4 << false;
    // The product of -2 and -2 is 4, exactly the number of cells sent. Comparing the product alone
    // would accept this size, so the signs have to be checked as well.
    QTest::newRow("negative sizes") << -2 << -2 << 4 << false;
    QTest::newRow("empty data") << 2 << 2 << 0 << false;
    // 65536 x 65537 wraps to 65536 in 32 bits.
    QTest::newRow("product past 32 bits") << 65536 << 65537 << 65536 << false;
}

void tst_AiStatisticsPages::overlaySize()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, cells);
    QFETCH(bool, overlay);
    ktHeatMapViewer viewer;
    // A valid one-cell map is set first. The rows that expect no overlay therefore show that a
    // rejected map also removes the previous one; a fresh viewer would have none to begin with.
    viewer.setMapSize(1, 1);
    viewer.setHeatData(QVector<quint8>{200});
    QVERIFY(!viewer.heatMap().isNull());
    viewer.setMapSize(width, height);
    // The size is set before the data, the order in which a map is built: the number of cells is
    // judged against the size last given.
    viewer.setHeatData(QVector<quint8>(cells, 100));
    QCOMPARE(!viewer.heatMap().isNull(), overlay);
    if (overlay)
        QCOMPARE(viewer.heatMap().size(), QSize(width, height));
}

void tst_AiStatisticsPages::overlayPainted()
{
    ktHeatMapViewer viewer;
    viewer.resize(600, 242);
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    // The drawing area spans the full width and ends at y = 202, which leaves the bottom 40 of the
    // 242 pixels for the legend row.
    QCOMPARE(viewer.drawRect(), QRect(0, 2, 600, 200));
    QPixmap background(8, 8);
    // On black, a see-through colour shows up as nothing but its own share, which makes the
    // expected blend easy to work out.
    background.fill(QColor(0, 0, 0));
    viewer.setBackground(background);
    viewer.setBackground(QPixmap()); // a picture that did not decode keeps the last one
    // Two cells side by side: nothing, then the hottest.
    viewer.setMapSize(2, 1);
    // 12 is the highest value that stays transparent, and 255 maps to the last gradient column,
    // red 254 and green 1.
    viewer.setHeatData(QVector<quint8>{12, 255});
    const QImage grab = viewer.grab().toImage();
    // Blends a channel of alpha 160 over black, whose own share is 0 * 95 with 95 = 255 - 160. Red
    // becomes 254 * 160 / 255 = 159, and green becomes 0.
    const auto over = [](int c) { return (c * 160 + 0 * 95) / 255; };
    // The two cells are stretched over 600 pixels and meet near x = 300. Both samples are taken
    // far from that edge, so smoothing between the cells cannot affect them.
    const QColor left = grab.pixelColor(40, 100);
    const QColor right = grab.pixelColor(560, 100);
    QCOMPARE(left, QColor(0, 0, 0));
    QVERIFY2(qAbs(right.red() - over(254)) <= 2 && qAbs(right.green() - over(1)) <= 2 && right.blue() <= 2,
             qPrintable(right.name()));
    // Below the drawing rectangle the legend row keeps its own colours.
    QVERIFY(grab.pixelColor(560, 230) != right);
}

// ---------------------------------------------------------------- tree check boxes

void tst_AiStatisticsPages::checkBoxes_data()
{
    // The numbers in value and after are Qt::CheckState: 0 unchecked, 1 partially checked, 2
    // checked. The column taken is what editorEvent() must return.
    QTest::addColumn<QString>("delegate");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QVariant>("after");
    QTest::addColumn<bool>("taken");
    // Rows of the tree that carry no check box hold this string in the state role instead of a
    // number. A click must leave it as it is, or the row would suddenly gain a box.
    const QVariant hidden(QStringLiteral("UnShowCheckBox"));
    // The cross and heat-map delegates answer true to every event tried here, including those that
    // change nothing, so the view does not act on them further.
    for (const QString delegate : {"cross", "heatmap"}) {
        QTest::newRow(qPrintable(delegate + ": press checks")) << delegate << QVariant(0) << "press" << QVariant(2) << true;
        QTest::newRow(qPrintable(delegate + ": double click unchecks")) << delegate << QVariant(2) << "double" << QVariant(0) << true;
        QTest::newRow(qPrintable(delegate + ": release")) << delegate << QVariant(0) << "release" << QVariant(0) << true;
        QTest::newRow(qPrintable(delegate + ": right press")) << delegate << QVariant(0) << "press right" << QVariant(0) << true;
        QTest::newRow(qPrintable(delegate + ": beside the box")) << delegate << QVariant(0) << "press beside" << QVariant(0) << true;
        QTest::newRow(qPrintable(delegate + ": no box")) << delegate << hidden << "press" << hidden << true;
        QTest::newRow(qPrintable(delegate + ": key")) << delegate << QVariant(0) << "key" << QVariant(0) << true;
    }
    QTest::newRow("face: press checks") << "face" << QVariant(0) << "press" << QVariant(2) << true;
    // A click on a partly checked group selects all of it. It must not step on to unchecked, nor
    // stay partial.
    QTest::newRow("face: a partial group checks") << "face" << QVariant(1) << "press" << QVariant(2) << true;
    QTest::newRow("face: press unchecks") << "face" << QVariant(2) << "press" << QVariant(0) << true;
    // The face delegate takes the release over a box without toggling again. Otherwise one click,
    // a press and its release, would cancel itself out.
    QTest::newRow("face: release") << "face" << QVariant(2) << "release" << QVariant(2) << true;
    // Unlike the other two, the face delegate returns false for what it does not handle, so these
    // rows expect false where the cross and heat-map rows expect true.
    QTest::newRow("face: right press") << "face" << QVariant(0) << "press right" << QVariant(0) << false;
    QTest::newRow("face: beside the box") << "face" << QVariant(0) << "press beside" << QVariant(0) << false;
    QTest::newRow("face: no box") << "face" << hidden << "press" << hidden << false;
}

void tst_AiStatisticsPages::checkBoxes()
{
    QFETCH(QString, delegate);
    QFETCH(QVariant, value);
    QFETCH(QString, kind);
    QFETCH(QVariant, after);
    QFETCH(bool, taken);
    // Each delegate keeps its check state under an item role of its own.
    const int role = delegate == "cross" ? 377 : delegate == "heatmap" ? 375 : 376;
    // Every page's role holds the value: the delegate must read its own.
    QStandardItemModel model;
    appendCheckRow(&model, "CH1", value, {role}, Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    // Empties the two roles that belong to the other delegates, so a delegate that read the wrong
    // one would find no state and miss the expected result.
    for (int other : {375, 376, 377}) {
        if (other != role)
            model.item(0)->setData(QVariant(), other);
    }
    CheckDelegateView view;
    view.setModel(&model);
    view.resize(300, 200);
    const QModelIndex index = model.index(0, 0);
    // All three probes are created for every row although just one is used. The function send
    // captures them by reference, so they have to live until the event has been delivered.
    CheckDelegateProbe<ktCrossDelegate> cross;
    CheckDelegateProbe<KTHeatMapDelegate> heat;
    CheckDelegateProbe<KTFaceStatisticsDelegate> face;
    QRect box;
    std::function<bool(QEvent *)> send;
    const QStyleOptionViewItem option = view.optionFor(index);
    if (delegate == "cross") {
        // The box is taken from the delegate's own layout, and the event's position is then
        // derived from it. The test therefore does not depend on the margins of the current style.
        box = view.delegateBoxRect(index, cross);
        send = [&](QEvent *event) { return cross.editorEvent(event, &model, option, index); };
    } else if (delegate == "heatmap") {
        box = view.delegateBoxRect(index, heat);
        send = [&](QEvent *event) { return heat.editorEvent(event, &model, option, index); };
    } else {
        box = view.delegateBoxRect(index, face);
        send = [&](QEvent *event) { return face.editorEvent(event, &model, option, index); };
    }
    const std::unique_ptr<QEvent> event = probeEvent(kind, probePoint(kind, box));
    // The return value and the stored state are checked apart from each other, since an event can
    // be taken without changing anything, such as a release.
    QCOMPARE(send(event.get()), taken);
    QCOMPARE(index.data(role), after);

    // The option shows a box exactly when the role holds a state.
    QStyleOptionViewItem shown = view.optionFor(index);
    if (delegate == "cross")
        cross.initStyleOption(&shown, index);
    else if (delegate == "heatmap")
        heat.initStyleOption(&shown, index);
    else
        face.initStyleOption(&shown, index);
    QCOMPARE(bool(shown.features & QStyleOptionViewItem::HasCheckIndicator), after != QVariant("UnShowCheckBox"));
}

// ---------------------------------------------------------------- face page

void tst_AiStatisticsPages::faceLegendAndBuckets()
{
    DeviceIteminfo device(false);
    device.ID = 7;
    // Seventeen groups, one id beyond 32 bits.
    const qint64 big = 5000000001LL;
    for (int id = 1; id <= 16; ++id)
        device.faceGroups.insert(id, group(id, QStringLiteral("G%1").arg(id)));
    device.faceGroups.insert(big, group(big, "Wide"));
    ktDataAnalysisFace page;
    page.setNoticeSink([this](const QString &notice) { m_notices << notice; });
    m_notices.clear();
    // Period 1 is a week. 10 March 2024 is a Sunday, so the buckets run from Monday the 4th at
    // index 0 to the 10th at index 6. The page needs this period before it can place any record of
    // the reply.
    page.prepareResult(&device, 1, QDateTime(QDate(2024, 3, 10), QTime(12, 0)));

    QJsonArray records;
    // Two records fall on Monday (bucket 0), one on Wednesday (bucket 2) and two on Sunday (bucket
    // 6). The 23:30 and 23:59:59 times lie near midnight, where a shift by the local time zone
    // would move them to another day.
    records << record("2024-03-04 08:00:00", 1) << record("2024-03-04 23:30:00", 1)
            << record("2024-03-06 10:00:00", 2) << record("2024-03-10 23:59:59", big)
            << record("2024-03-10 23:59:59", 99); // a group the device does not list
    page.analyzeFaceStatistics(statisticsReply(8, records));
    QVERIFY(m_notices.isEmpty());

    QCOMPARE(page.bucketTotals(), (QList<qint64>{2, 0, 1, 0, 0, 0, 2}));
    QCOMPARE(samplesOf(page.barChart()), page.bucketTotals());
    // The largest bucket holds 2, so with step 2 the top is (2 / 2 + 2) * 2 = 6.
    QCOMPARE(leftAxis(page.form().qwtPlot), (QPair<double, double>(6, 2)));
    QCOMPARE(page.bucketGroupCounts().value(6).value(big), 1);
    QCOMPARE(page.groupTotals().value(big), 1);
    // Seventeen listed groups and the unlisted 99 make 18. Groups without a single record are
    // included with a total of 0.
    QCOMPARE(page.groupTotals().size(), 18);

    // The legend follows ascending ids: G1 to G16 at rows 0 to 15, the unlisted 99 at row 16 and
    // the wide id at row 17.
    const QList<QWidget *> rows = page.legendRows();
    QCOMPARE(rows.size(), 18);
    const auto row = [&](int k) { return static_cast<KTPieProportionItem *>(rows.at(k)); };
    // Shares are of the reply's total (8), not of the five records.
    QCOMPARE(row(0)->labPercentage->text(), KTPieProportionItem::percentageText(2.0 / 8));
    QCOMPARE(row(0)->labPercentage->text(), QStringLiteral("25.00%"));
    QCOMPARE(row(0)->labGroupName->text(), QStringLiteral("G1"));
    QCOMPARE(row(0)->labColor->styleSheet(), KTPieProportionItem::swatchStyle(QColor(0, 51, 102)));
    QCOMPARE(row(15)->labColor->styleSheet(), KTPieProportionItem::swatchStyle(QColor(153, 102, 153)));
    // The seventeenth row takes the same colour as the sixteenth, so having more groups than
    // colours must not read beyond the palette.
    QCOMPARE(row(16)->labColor->styleSheet(), KTPieProportionItem::swatchStyle(QColor(153, 102, 153)));
    QCOMPARE(row(16)->labGroupName->text(), text(1968).arg(99)); // unlisted: named by its number
    QCOMPARE(row(17)->labGroupName->text(), QStringLiteral("Wide"));
    const ktHollowPieChart *pie = page.form().m_pFacePieChart;
    QCOMPARE(pie->shownData().value(0), 2.0);
    QCOMPARE(pie->shownData().size(), 18);
    QVERIFY(!page.form().m_pFacePieChart->isHidden());
    QVERIFY(!page.form().m_ExportFace->isHidden());

    // A second result replaces the legend rows.
    page.analyzeFaceStatistics(statisticsReply(1, QJsonArray{record("2024-03-05 01:00:00", 3)}));
    // Group 99 appeared only in the first reply and is gone, while the device's seventeen groups
    // stay even though just one of them has a record. The list widget's count shows that the old
    // rows were removed and not added to.
    QCOMPARE(page.legendRows().size(), 17);
    QCOMPARE(page.form().m_pieListWidget->count(), 17);
    QCOMPARE(page.bucketTotals(), (QList<qint64>{0, 1, 0, 0, 0, 0, 0}));
}

void tst_AiStatisticsPages::faceRecordsOutsideThePeriod()
{
    DeviceIteminfo device(false);
    device.faceGroups.insert(1, group(1, "Staff"));
    ktDataAnalysisFace page;
    page.setNoticeSink([this](const QString &notice) { m_notices << notice; });
    // April: the 30th is the last bucket; the 31st of March or May is not April's.
    page.prepareResult(&device, 2, QDateTime(QDate(2024, 4, 10), QTime()));
    QJsonArray records;
    // Only the first two of the five records lie in April. The one from 15 March is there because
    // its day number alone would put it into bucket 14, which has to stay empty.
    records << record("2024-04-01 00:00:00", 1) << record("2024-04-30 23:59:59", 1)
            << record("2024-03-31 12:00:00", 1) << record("2024-05-15 12:00:00", 1)
            << record("2024-03-15 12:00:00", 1);
    page.analyzeFaceStatistics(statisticsReply(5, records));
    QCOMPARE(page.bucketTotals().size(), 30);
    QCOMPARE(page.bucketTotals().value(0), 1);
    QCOMPARE(page.bucketTotals().value(29), 1);
    QCOMPARE(page.bucketTotals().value(14), 0);
    // Records outside the period are left out of the group totals too, so legend and bars add up
    // to the same number.
    QCOMPARE(page.groupTotals().value(1), 2);

    // A quarter counts by month of the quarter only inside it.
    page.prepareResult(&device, 3, QDateTime(QDate(2024, 11, 2), QTime()));
    // July and January are the first months of their quarters, as October is of this one. A bucket
    // found from the month's place in its quarter alone would count both in bucket 0 and give 3
    // instead of 1.
    records = QJsonArray{record("2024-10-01 00:00:00", 1), record("2024-12-31 23:59:59", 1),
                         record("2024-07-10 10:00:00", 1), record("2025-01-01 00:00:00", 1)};
    page.analyzeFaceStatistics(statisticsReply(4, records));
    QCOMPARE(page.bucketTotals(), (QList<qint64>{1, 0, 1}));
    QCOMPARE(page.bucketLabels(), (QStringList{"10", "11", "12"}));

    // Hours come from UTC.
    page.prepareResult(&device, 0, QDateTime(QDate(1970, 1, 1), QTime()));
    // 23 * 3600 + 1800 seconds is 23:30 UTC on 1 January 1970, so the record belongs to hour 23.
    // Read in a local zone other than UTC, it would land in another hour or on another day.
    page.analyzeFaceStatistics(statisticsReply(1, QJsonArray{QJsonObject{{"Time", 23 * 3600 + 1800}, {"Group", 1}}}));
    QCOMPARE(page.bucketTotals().value(23), 1);
}

void tst_AiStatisticsPages::faceFailures()
{
    DeviceIteminfo device(false);
    device.faceGroups.insert(1, group(1, "Staff"));
    ktDataAnalysisFace page;
    page.setNoticeSink([this](const QString &notice) { m_notices << notice; });
    page.prepareResult(&device, 0, QDateTime::currentDateTime());
    QSignalSpy stops(&page, &ktDataAnalysisFace::stopWaitsig);
    // One reply that must end in a single notice: the number of the request it answers, its body,
    // the transport result handed over with it, and the id of the expected text.
    struct Case
    {
        int index;
        QJsonObject reply;
        int res;
        int notice;
    };
    // The cases go from outside to inside: a reply without usable data, a transport error although
    // the body reports Result 0, a refused request (3 for request 5, 4 for request 6), and at last
    // a good reply that holds no records.
    const QList<Case> cases{
        {6, QJsonObject(), 2, 1515},
        {6, QJsonObject{{"x", 1}}, 1, 1515},
        {6, QJsonObject{{"data", QJsonObject{{"Result", 0}}}}, 2, 1517},
        {5, QJsonObject{{"data", QJsonObject{{"Result", 3}}}}, 0, 1518},
        {6, QJsonObject{{"data", QJsonObject{{"Result", 4}}}}, 0, 1519},
        {6, statisticsReply(0, QJsonArray()), 0, 1520},
    };
    for (const Case &c : cases) {
        m_notices.clear();
        stops.clear();
        page.recHttpResp(c.index, c.reply, c.res);
        QCOMPARE(m_notices, QStringList{text(c.notice)});
        // However the reply fails, the page has to end its waiting state, or the operator would be
        // left with a busy display. The signal may come more than once, so just one or more is
        // asked for.
        QVERIFY(stops.count() >= 1);
        QVERIFY(page.form().m_pFaceChart->isHidden());
    }
    // Another page's reply on the same device changes nothing here.
    m_notices.clear();
    // Number 3 is the cross-counting search. All pages listen to the same signal of a device, so
    // each has to pass over numbers that are not its own without a notice.
    page.recHttpResp(3, QJsonObject{{"result", "success"}}, 0);
    QVERIFY(m_notices.isEmpty());
    // Without a result the export does nothing.
    page.setSavePathChooser([] { return QStringLiteral("/nonexistent/never"); });
    page.OnExportFacePie();
    QVERIFY(m_notices.isEmpty());
}

void tst_AiStatisticsPages::faceWorkbook_data()
{
    // The last record's group varies from row to row. Counts read back from the sheet carry a
    // leading "#", and every row is padded with empty cells to seven columns.
    QTest::addColumn<qint64>("lastGroup");
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QStringList>("january");
    QTest::addColumn<QStringList>("december");
    QTest::addColumn<QStringList>("summary");
    // Records: Staff and Visitors in January, Visitors and the last group in
    // December. Columns from C: one per group of the result in ascending id,
    // an empty one, then "Summary".
    QTest::newRow("the device's groups only")
        << qint64(1) << QStringList{"Start Time", "End Time", "Staff", "Visitors", "", "Summary", ""}
        << QStringList{"2024-01-01 00:00:00", "2024-01-31 23:59:59", "#1", "#1", "", "#2", ""}
        << QStringList{"2024-12-01 00:00:00", "2024-12-31 23:59:59", "#1", "#1", "", "#2", ""}
        << QStringList{"Summary", "", "#2", "#2", "", "#4", ""};
    QTest::newRow("an unlisted group after them")
        << qint64(9) << QStringList{"Start Time", "End Time", "Staff", "Visitors", text(1968).arg(9), "", "Summary"}
        << QStringList{"2024-01-01 00:00:00", "2024-01-31 23:59:59", "#1", "#1", "#0", "", "#2"}
        << QStringList{"2024-12-01 00:00:00", "2024-12-31 23:59:59", "#0", "#1", "#1", "", "#2"}
        << QStringList{"Summary", "", "#1", "#2", "#1", "", "#4"};
    // An unlisted id below the device's groups takes the first column.
    QTest::newRow("an unlisted group before them")
        << qint64(-1) << QStringList{"Start Time", "End Time", text(1968).arg(-1), "Staff", "Visitors", "", "Summary"}
        << QStringList{"2024-01-01 00:00:00", "2024-01-31 23:59:59", "#0", "#1", "#1", "", "#2"}
        << QStringList{"2024-12-01 00:00:00", "2024-12-31 23:59:59", "#1", "#0", "#1", "", "#2"}
        << QStringList{"Summary", "", "#1", "#1", "#2", "", "#4"};
}

void tst_AiStatisticsPages::faceWorkbook()
{
    QFETCH(qint64, lastGroup);
    QFETCH(QStringList, header);
    DeviceIteminfo device(false);
    device.faceGroups.insert(1, group(1, "Staff"));
    device.faceGroups.insert(2, group(2, "Visitors"));
    ktDataAnalysisFace page;
    page.setNoticeSink([this](const QString &notice) { m_notices << notice; });
    // Period 4 is a year, so the sheet has one row per month and the day chosen has no influence.
    page.prepareResult(&device, 4, QDateTime(QDate(2024, 6, 6), QTime()));
    QJsonArray records{record("2024-01-05 10:00:00", 1), record("2024-01-06 10:00:00", 2),
                       record("2024-12-24 10:00:00", 2), record("2024-12-25 10:00:00", lastGroup)};
    page.analyzeFaceStatistics(statisticsReply(4, records));
    // The chosen name has an extra dot, so the file is written as "faces.xlsx". The notice must
    // name that path and not the one the operator chose.
    const QString chosen = m_dir.filePath("faces.old.xlsx");
    page.setSavePathChooser([&] { return chosen; });
    // What the operator is shown: the notices themselves.
    page.setNoticeSink({});
    ShownNotice::dismiss();
    page.OnExportFacePie();
    const QString path = m_dir.filePath("faces.xlsx");
    QCOMPARE(ShownNotice::now(), ShownNotice::savedFile(path));
    const QList<QStringList> rows = XlsxCells::rows(path, 7);
    // One header, twelve months, an empty row and the summary row make 15.
    QCOMPARE(rows.size(), 15);
    QCOMPARE(rows.at(0), header);
    QTEST(rows.at(1), "january");
    QTEST(rows.at(12), "december");
    QCOMPARE(rows.at(13), (QStringList{"", "", "", "", "", "", ""}));
    QTEST(rows.at(14), "summary");

    // The legend names the same groups in the same order as the columns.
    QStringList legend{"Start Time", "End Time"};
    for (QWidget *row : page.legendRows())
        legend << static_cast<KTPieProportionItem *>(row)->labGroupName->text();
    // The first two headers are the times, and from there the legend and the columns must agree
    // name by name. Cutting the header to the legend's length leaves out the empty column and the
    // summary.
    QCOMPARE(legend, header.mid(0, legend.size()));
    // Every row's groups add up to its Summary: no count without a column.
    const int summaryColumn = header.indexOf("Summary");
    // Adds up the group columns of each month, which run from index 2 to just before the empty
    // column in front of "Summary". mid(1) takes off the "#" so that the number can be read.
    for (int r = 1; r <= 12; ++r) {
        int sum = 0;
        for (int c = 2; c < summaryColumn - 1; ++c)
            sum += rows.at(r).at(c).mid(1).toInt();
        QCOMPARE(QString("#%1").arg(sum), rows.at(r).at(summaryColumn));
    }

    // A folder that cannot be written.
    page.setSavePathChooser([] { return QStringLiteral("/proc/forbidden/faces"); });
    ShownNotice::dismiss();
    page.OnExportFacePie();
    QCOMPARE(ShownNotice::now(), ShownNotice::failure(text(481)));
}

void tst_AiStatisticsPages::faceGroupChoice()
{
    ktDataAnalysisFace page;
    page.setNoticeSink([this](const QString &notice) { m_notices << notice; });
    m_notices.clear();
    // No device has been chosen yet, so the page asks for one instead of opening an empty chooser.
    page.OnFaceBtnGroup();
    QCOMPARE(m_notices, QStringList{text(642)});

    DeviceIteminfo device(false);
    device.ID = 44;
    // The device is known now but lists no groups. That is a different notice, and the chooser
    // must stay closed.
    page.onFaceStatisticsDevice(&device);
    m_notices.clear();
    page.OnFaceBtnGroup();
    QCOMPARE(m_notices, QStringList{text(1296)});
    QVERIFY(page.groupChooser()->isHidden());

    // Two groups of one name are both taken, the wide id whole.
    const qint64 wide = 6000000007LL;
    // The groups are added after the page was given the device, so the choice below can only
    // succeed if the page reads the device's list at that moment and keeps no early copy.
    device.faceGroups.insert(1, group(1, "Staff"));
    device.faceGroups.insert(2, group(2, "Visitors"));
    device.faceGroups.insert(wide, group(wide, "Staff"));
    QListWidget list;
    auto *staff = new QListWidgetItem("Staff", &list);
    staff->setCheckState(Qt::Checked);
    auto *visitors = new QListWidgetItem("Visitors", &list);
    visitors->setCheckState(Qt::Unchecked);
    // The chooser's items carry only names. Every group with a checked name is taken, so "Staff"
    // yields both 1 and the wide id, while the unchecked "Visitors" yields nothing.
    page.getFaceGroupId({staff, visitors});
    QCOMPARE(page.selectedGroups(), (QList<qint64>{1, wide}));
    // A deleted current device is forgotten: the chooser asks for one again.
    page.delFaceDevByIDRes(44);
    QCOMPARE(page.currentDevice(), nullptr);
    m_notices.clear();
    page.OnFaceBtnGroup();
    QCOMPARE(m_notices, QStringList{text(642)});
}

void tst_AiStatisticsPages::searchRefusals_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("https");
    QTest::addColumn<bool>("capable");
    QTest::addColumn<int>("notice");
    for (const QString page : {"face", "humanvehicle"}) {
        const int missing = page == "face" ? 1791 : 1792;
        // The device in each of these rows also has no channel selected. The first two must still
        // report the route and the missing capability, so both are checked before the channel is.
        QTest::newRow(qPrintable(page + ": SDK route")) << page << 2 << true << 1637;
        QTest::newRow(qPrintable(page + ": no capability")) << page << 1 << false << missing;
        QTest::newRow(qPrintable(page + ": no channel")) << page << 1 << true << 626;
    }
}

void tst_AiStatisticsPages::searchRefusals()
{
    QFETCH(QString, page);
    QFETCH(int, https);
    QFETCH(bool, capable);
    QFETCH(int, notice);
    DeviceIteminfo device(false);
    device.m_IsHttps = https;
    // Both capabilities follow the same flag, so one set of rows serves either page.
    device.support_face_config = capable;
    device.support_human_vehicle_search = capable;
    m_notices.clear();
    const auto sink = [this](const QString &text) { m_notices << text; };
    if (page == "face") {
        ktDataAnalysisFace face;
        face.setNoticeSink(sink);
        // A search with no device returns without a notice. Only after a device has been handed
        // over are the refusals given.
        face.FaceSearchRes(); // no device yet: nothing at all
        QVERIFY(m_notices.isEmpty());
        face.onFaceStatisticsDevice(&device);
        face.FaceSearchRes();
    } else {
        ktDataAnalysisHumanVehicle vehicle;
        vehicle.setNoticeSink(sink);
        vehicle.VehicleSearchRes();
        QVERIFY(m_notices.isEmpty());
        vehicle.onFaceStatisticsDevice(&device);
        vehicle.VehicleSearchRes();
    }
    QCOMPARE(m_notices, QStringList{text(notice)});
}

// ---------------------------------------------------------------- cross counting

void tst_AiStatisticsPages::crossTableAndWorkbook()
{
    DeviceIteminfo device(false);
    device.ID = 41;
    aistatisticstest::g_lookupDevice = &device;
    ktChannelData channel;
    channel.m_deviceId = 41;
    // Channel numbers start at 0 while the reply's keys start at 1, so channel 1 is found under
    // "CH2".
    channel.m_channelNo = 1;
    ktDataAnalysisCross page;
    page.setNoticeSink([this](const QString &notice) { m_notices << notice; });
    // Ticking the channel makes the page look up its device and listen to it. Only after this do
    // the replies emitted by the device reach the page.
    page.onCrossCheckChanged(&channel, true);
    QCOMPARE(page.device(), &device);
    auto &f = page.form();
    f.dateTimeEdit->setDate(QDate(2024, 5, 1));
    QJsonArray report;
    // Each hour counts 1 except hour 9 with 35, so a value that is shifted by a bucket is noticed
    // at once.
    for (int h = 0; h < 24; ++h)
        report.append(h == 9 ? 35 : 1);
    QSignalSpy stops(&page, &ktDataAnalysisCross::stopWaitsig);
    emit device.sendHttpObjSigConfig(
        3, QJsonObject{{"result", "success"}, {"data", QJsonObject{{"channel_info", QJsonObject{{"CH2", QJsonObject{{"report", report}}}}}}}}, 0);
    QVERIFY(stops.count() >= 1);
    QCOMPARE(page.counts().size(), 24);
    QCOMPARE(page.tableModel()->rowCount(), 24);
    QCOMPARE(page.tableModel()->item(9, 1)->text(), QStringLiteral("9:00-9:59"));
    QCOMPARE(page.tableModel()->item(9, 2)->text(), QStringLiteral("35"));
    QCOMPARE(samplesOf(page.barChart()).value(9), 35);
    // For a largest count of 35 the step is 5 and the top (35 / 5 + 2) * 5 = 45. The line chart
    // below must show the same axis.
    QCOMPARE(leftAxis(f.qwtPlotBar), (QPair<double, double>(45, 5)));
    QVERIFY(!f.m_pheatMapChart->isHidden());
    QCOMPARE(f.stackedWidget->currentIndex(), 0);
    // The line chart draws the same counts.
    f.comboBox_5->setCurrentIndex(1);
    QCOMPARE(f.stackedWidget->currentIndex(), 1);
    QCOMPARE(page.lineCurve()->dataSize(), size_t(24));
    QCOMPARE(leftAxis(f.qwtPlotLine), (QPair<double, double>(45, 5)));

    // Monthly labels after a daily search: the export leaves the counts it
    // did not receive empty.
    f.comboBox->setCurrentIndex(2);
    QCOMPARE(page.timeLabels().size(), 31);
    page.setSavePathChooser([&] { return m_dir.filePath("cross"); });
    page.setNoticeSink({});
    ShownNotice::dismiss();
    page.OnBtnExportClick();
    const QString path = m_dir.filePath("cross.xlsx");
    QCOMPARE(ShownNotice::now(), ShownNotice::savedFile(path));
    const QList<QStringList> rows = XlsxCells::rows(path, 3);
    // A header and one row per label, 31 in all, make 32, although only 24 counts exist.
    QCOMPARE(rows.size(), 32);
    QCOMPARE(rows.at(0), (QStringList{"NO", "Time", "Count"}));
    // Row 10 holds the count at index 9, which is 35. Row 24 has the last count received, and from
    // row 25 on the cell is empty and not 0, since no such day was reported.
    QCOMPARE(rows.at(10), (QStringList{"10", "2024-05-10", "#35"}));
    QCOMPARE(rows.at(24), (QStringList{"24", "2024-05-24", "#1"}));
    QCOMPARE(rows.at(25), (QStringList{"25", "2024-05-25", ""}));

    // Weekly table rows run from the Monday.
    f.comboBox->setCurrentIndex(1);
    f.dateTimeEdit->setDate(QDate(2024, 2, 1));
    // The week of Thursday 1 February 2024 starts on Monday 29 January, so the first of the seven
    // values belongs to 1.29 and the last to Sunday, 2.04.
    emit device.sendHttpObjSigConfig(
        3, QJsonObject{{"result", "success"}, {"data", QJsonObject{{"channel_info", QJsonObject{{"CH2", QJsonObject{{"report", QJsonArray{1, 2, 3, 4, 5, 6, 7}}}}}}}}}, 0);
    QCOMPARE(page.tableModel()->item(0, 1)->text(), text(1326) + "(1.29)");
    QCOMPARE(page.tableModel()->item(6, 1)->text(), text(1325) + "(2.04)");
    aistatisticstest::g_lookupDevice = nullptr;
}

void tst_AiStatisticsPages::crossFailures()
{
    // Held by pointer so that the device can be deleted in the middle of the test while the page
    // still refers to it.
    auto device = std::make_unique<DeviceIteminfo>(false);
    device->ID = 42;
    aistatisticstest::g_lookupDevice = device.get();
    ktChannelData channel;
    channel.m_deviceId = 42;
    ktDataAnalysisCross page;
    page.setNoticeSink([this](const QString &notice) { m_notices << notice; });
    // Before any channel was ticked a search sends nothing and says nothing.
    m_notices.clear();
    page.onSreachClicked();
    QVERIFY(m_notices.isEmpty());
    page.onCrossCheckChanged(&channel, true);
    // A configuration reply with cross counting switched on, under the name the device gives its
    // channel 0. It is the good reply that the later steps send again and again as the device or
    // the selection changes.
    const QJsonObject on{{"result", "success"},
                         {"data", QJsonObject{{"channel_info", QJsonObject{{device->defaultChannelName(0), QJsonObject{{"ai_cross_count", true}}}}}}}};
    struct Case
    {
        int index;
        QJsonObject reply;
        int res;
        int notice;
    };
    // Request 4 asks for the configuration and request 3 for the counts. An entry for another
    // channel, "CH9", must be treated as if cross counting were not switched on for this one.
    const QList<Case> cases{
        {4, QJsonObject(), 0, 1515},
        {4, QJsonObject{{"result", "success"}}, 2, 1517},
        {4, QJsonObject{{"result", "failed"}}, 0, 1592},
        {4, QJsonObject{{"result", "success"}, {"data", QJsonObject{{"channel_info", QJsonObject{{"CH9", QJsonObject{{"ai_cross_count", true}}}}}}}}, 0, 1592},
        {4, on, 0, 1637}, // the session still says the SDK route
        {3, QJsonObject{{"result", "failed"}, {"reason", "Search failed!"}}, 0, 1592},
    };
    for (const Case &c : cases) {
        m_notices.clear();
        page.recHttpResp(c.index, c.reply, c.res);
        QCOMPARE(m_notices, QStringList{text(c.notice)});
    }
    // The route now passes, so the same reply gets one step further and stops at the missing
    // capability.
    device->m_IsHttps = 1;
    m_notices.clear();
    page.recHttpResp(4, on, 0);
    QCOMPARE(m_notices, QStringList{text(1592)}); // no cross-counting capability
    // Unticked: the configuration reply ends with 626.
    page.onCrossCheckChanged(&channel, false);
    m_notices.clear();
    page.recHttpResp(4, on, 0);
    QCOMPARE(m_notices, QStringList{text(626)});
    // A deleted device is forgotten.
    aistatisticstest::g_lookupDevice = nullptr;
    device.reset();
    QCOMPARE(page.device(), nullptr);
    m_notices.clear();
    page.onSreachClicked();
    QVERIFY(m_notices.isEmpty());
}

// ---------------------------------------------------------------- heat map

void tst_AiStatisticsPages::heatMapReplies()
{
    DeviceIteminfo device(false);
    device.ID = 43;
    aistatisticstest::g_lookupDevice = &device;
    ktChannelData channel;
    channel.m_deviceId = 43;
    channel.m_channelNo = 0;
    ktDataAnalysisHeatMap page;
    page.setNoticeSink([this](const QString &notice) { m_notices << notice; });
    page.onHeatMapCheckChanged(&channel, true);
    auto &f = page.form();

    // The background is sent as a base64 JPEG, as text in the reply. JPEG changes pixel values a
    // little, so only the picture's size is compared afterwards.
    QImage picture(64, 36, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPEG");
    // Builds a reply for a spatial map. The size and the cells are passed separately so that a
    // test can make them disagree.
    const auto space = [&](int width, int height, const QJsonArray &cells) {
        return QJsonObject{{"result", "success"},
                           {"data", QJsonObject{{"channel_info", QJsonObject{{"CH1", QJsonObject{{"heat_map_type", 1},
                                                                                                   {"background", QString::fromLatin1(jpeg.toBase64())},
                                                                                                   {"heat_map_width", width},
                                                                                                   {"heat_map_height", height},
                                                                                                   {"space_heat_map", cells}}}}}}}};
    };
    // Values are kept as their low 8 bits.
    emit device.sendHttpObjSigConfig(1, space(2, 1, QJsonArray{255, 256 + 128}), 0);
    ktHeatMapViewer *viewer = f.m_pheatMapWidget;
    QCOMPARE(viewer->background().size(), QSize(64, 36));
    QVERIFY(near(viewer->heatMap().toImage().pixelColor(0, 0), QColor(254, 1, 0, 160)));
    QVERIFY(near(viewer->heatMap().toImage().pixelColor(1, 0), QColor(1, 254, 0, 160)));
    // Three cells are declared and two sent. The overlay disappears, but the background, which
    // decoded well, must stay.
    emit device.sendHttpObjSigConfig(1, space(3, 1, QJsonArray{255, 1}), 0);
    QVERIFY(viewer->heatMap().isNull());
    QVERIFY(!viewer->background().isNull());

    // A time map charts; an export after a report-type change leaves the
    // missing counts empty, and weekly labels across a month end exist.
    f.comboBox_2->setCurrentIndex(1);
    QCOMPARE(f.stackedWidget->currentIndex(), 0);
    f.dateTimeEdit->setDate(QDate(2024, 1, 31));
    f.comboBox->setCurrentIndex(1);
    QCOMPARE(page.timeLabels(), (QStringList{"1.29", "1.30", "1.31", "2.1", "2.2", "2.3", "2.4"}));
    const QJsonObject time{{"result", "success"},
                           {"data", QJsonObject{{"channel_info", QJsonObject{{"CH1", QJsonObject{{"heat_map_type", 0}, {"time_heat_map", QJsonArray{3, 101, 5}}}}}}}}};
    // Only three counts come in for the seven days of the week, so the four days from Thursday on
    // have no value.
    emit device.sendHttpObjSigConfig(1, time, 0);
    QCOMPARE(page.timeCounts(), (QList<qint64>{3, 101, 5}));
    QCOMPARE(samplesOf(page.barChart()), (QList<qint64>{3, 101, 5}));
    // 101 is just past the limit for step 10, so the step is 20 and the top (101 / 20 + 2) * 20 =
    // 140.
    QCOMPARE(leftAxis(f.qwtPlot), (QPair<double, double>(140, 20)));
    QVERIFY(!f.m_pheatMapChart->isHidden());
    page.setSavePathChooser([&] { return m_dir.filePath("heat.xlsx"); });
    m_notices.clear();
    page.OnBtnExportClick();
    const QList<QStringList> rows = XlsxCells::rows(m_dir.filePath("heat.xlsx"), 3);
    QCOMPARE(rows.size(), 8);
    // The first row is Monday 29 January with the first count. The fourth, 1 February, is the
    // first day without one and has to be empty.
    QCOMPARE(rows.at(1), (QStringList{"1", "2024-01-29", "#3"}));
    QCOMPARE(rows.at(4), (QStringList{"4", "2024-02-01", ""}));

    // Failures.
    struct Case
    {
        int index;
        QJsonObject reply;
        int res;
        int notice;
    };
    // Request 2 asks for the configuration and request 1 for the map. A heat_map_type of null
    // means that the channel has no heat map, while 1 passes that check and stops at the route,
    // since this device has not been set to HTTPS.
    const QList<Case> cases{
        {2, QJsonObject(), 0, 1515},
        {2, QJsonObject{{"result", "success"}}, 2, 1517},
        {2, QJsonObject{{"result", "failed"}}, 0, 1591},
        {2, QJsonObject{{"result", "success"}, {"data", QJsonObject{{"channel_info", QJsonObject{{device.defaultChannelName(0), QJsonObject{{"heat_map_type", QJsonValue()}}}}}}}}, 0, 1591},
        {2, QJsonObject{{"result", "success"}, {"data", QJsonObject{{"channel_info", QJsonObject{{device.defaultChannelName(0), QJsonObject{{"heat_map_type", 1}}}}}}}}, 0, 1637},
        {1, QJsonObject{{"result", "failed"}, {"reason", "Search failed!"}}, 0, 1591},
    };
    for (const Case &c : cases) {
        m_notices.clear();
        page.recHttpResp(c.index, c.reply, c.res);
        QCOMPARE(m_notices, QStringList{text(c.notice)});
    }
    QCOMPARE(page.timeCounts().size(), 3); // the failed query kept the last counts
    // Unticking forgets the channel and the device: a search names the channel missing.
    page.onHeatMapCheckChanged(&channel, false);
    m_notices.clear();
    page.SearchHeatMap();
    QCOMPARE(m_notices, QStringList{text(626)});
    aistatisticstest::g_lookupDevice = nullptr;
}

// A device's heat-map background declaring 30,000 x 30,000 pixels: the map
// is drawn without a background, as when the device sends none; the reply is
// handled within one 100 ms step of the GUI thread and the process's peak
// resident memory grows by less than 32 MiB (decoded: 112 MiB, then 3.4 GiB
// as a colour pixmap).
void tst_AiStatisticsPages::heatMapBackgroundDeclaringHugeSizeIsLeftOut()
{
    DeviceIteminfo device(false);
    device.ID = 43;
    aistatisticstest::g_lookupDevice = &device;
    ktChannelData channel;
    channel.m_deviceId = 43;
    channel.m_channelNo = 0;
    ktDataAnalysisHeatMap page;
    page.setNoticeSink([this](const QString &notice) { m_notices << notice; });
    page.onHeatMapCheckChanged(&channel, true);
    ktHeatMapViewer *viewer = page.form().m_pheatMapWidget;
    // Apart from the background, this is a valid reply: two cells for a map of 2 by 1. It is built
    // in full before any measuring starts, so encoding the picture counts neither as time nor as
    // memory.
    const QJsonObject reply{
        {"result", "success"},
        {"data", QJsonObject{{"channel_info",
                              QJsonObject{{"CH1", QJsonObject{{"heat_map_type", 1},
                                                              {"background", QString::fromLatin1(HostilePicture::hugePng().toBase64())},
                                                              {"heat_map_width", 2},
                                                              {"heat_map_height", 1},
                                                              {"space_heat_map", QJsonArray{255, 1}}}}}}}}};
    m_notices.clear();
    // The peak only ever rises until it is reset. Without the reset, a high mark from an earlier
    // test could hide what this reply uses.
    QVERIFY(HostilePicture::resetPeakResident());
    const qint64 peakBefore = HostilePicture::peakResidentKiB();
    QElapsedTimer handling;
    handling.start();
    emit device.sendHttpObjSigConfig(1, reply, 0);
    // Time and memory are both read right after the signal, before the checks and the grab below
    // do work of their own. The emit is a plain call that returns when the page has handled the
    // reply.
    const qint64 took = handling.elapsed();
    const qint64 grown = HostilePicture::peakResidentKiB() - peakBefore;
    QVERIFY(viewer->background().isNull());
    // The heat cells themselves are still shown.
    QVERIFY(!viewer->heatMap().isNull());
    // Painting has to work with an overlay and no background, so the viewer is drawn once as well.
    QVERIFY(!viewer->grab().isNull());
    QVERIFY(m_notices.isEmpty());
    QVERIFY2(took < TestTimeScale::ms(100), qPrintable(QStringLiteral("%1 ms").arg(took)));
    // The figures are in KiB, so 32 * 1024 stands for 32 MiB.
    QVERIFY2(grown < 32 * 1024, qPrintable(QStringLiteral("%1 KiB").arg(grown)));
    page.onHeatMapCheckChanged(&channel, false);
    aistatisticstest::g_lookupDevice = nullptr;
}

// ---------------------------------------------------------------- human and vehicle

void tst_AiStatisticsPages::humanVehicleTypePopup()
{
    ktDataAnalysisHumanVehicle page;
    // A new page starts with all six types selected but without an entry for the "all" row, hence
    // six and not seven.
    const QMap<QString, qint64> six = page.selectedTypes();
    QCOMPARE(six.size(), 6);
    QCOMPARE(six.value(text(1513)), 1);
    QCOMPARE(six.value(text(1512)), 6);
    ktIntelligentWidget *popup = page.typePopup();
    QListWidget *list = popup->list();
    // The "all" row comes first, followed by the six types.
    QCOMPARE(list->count(), 7);
    QCOMPARE(list->item(0)->text(), text(230));
    // Rows follow the names' order.
    QCOMPARE(list->item(1)->text(), six.firstKey());

    QSignalSpy picked(popup, &ktIntelligentWidget::clickedGroup);
    // Changing the state in code is not a click, so the click handler is called directly
    // afterwards, as the list would do it.
    list->item(2)->setCheckState(Qt::Unchecked);
    popup->OnListItemClicked(list->item(2));
    // With one type missing, "all" is no longer true. Its row loses the tick and its entry of -1
    // must not be among the selected types.
    QCOMPARE(list->item(0)->checkState(), Qt::Unchecked);
    QCOMPARE(page.selectedTypes().size(), 5);
    QVERIFY(!page.selectedTypes().values().contains(-1));
    list->item(2)->setCheckState(Qt::Checked);
    popup->OnListItemClicked(list->item(2));
    QCOMPARE(list->item(0)->checkState(), Qt::Checked);
    // Once every type is ticked again the "all" row ticks itself and adds its own entry with the
    // value -1, which makes seven.
    QCOMPARE(page.selectedTypes().size(), 7);
    QCOMPARE(page.selectedTypes().value(text(230)), -1);
    // The all row copies its state to every row.
    list->item(0)->setCheckState(Qt::Unchecked);
    popup->OnListItemClicked(list->item(0));
    QVERIFY(page.selectedTypes().isEmpty());
    QCOMPARE(list->item(6)->checkState(), Qt::Unchecked);
    // Each of the three clicks reports the selection once. Ticking the other rows along with "all"
    // must not send further signals.
    QCOMPARE(picked.count(), 3);
    // Closing only hides.
    popup->show();
    popup->close();
    QVERIFY(popup->isHidden());
    QCOMPARE(list->count(), 7);
}

void tst_AiStatisticsPages::humanVehicleReplies()
{
    ktDataAnalysisHumanVehicle page;
    page.setNoticeSink([this](const QString &notice) { m_notices << notice; });
    struct Case
    {
        int index;
        QJsonObject reply;
        int res;
        int notice;
    };
    // All replies belong to request 7. A list of zeros and a missing list both mean that nothing
    // was found and lead to the same notice, with the chart kept hidden.
    const QList<Case> cases{
        {7, QJsonObject(), 2, 1515},
        {7, QJsonObject{{"data", QJsonObject()}}, 2, 1517},
        {7, QJsonObject{{"data", QJsonObject{{"Result", 2}}}}, 0, 1521},
        {7, QJsonObject{{"data", QJsonObject{{"Result", 0}, {"ObjectCount", QJsonArray{0, 0, 0}}}}}, 0, 1520},
        {7, QJsonObject{{"data", QJsonObject{{"Result", 0}}}}, 0, 1520},
    };
    for (const Case &c : cases) {
        m_notices.clear();
        page.recHttpResp(c.index, c.reply, c.res);
        QCOMPARE(m_notices, QStringList{text(c.notice)});
        QVERIFY(page.form().m_pHumanChart->isHidden());
    }
    m_notices.clear();
    // Number 5 is a reply of the face search. It looks valid, but this page has to leave it alone.
    page.recHttpResp(5, QJsonObject{{"data", QJsonObject{{"Result", 0}, {"Count", 3}}}}, 0);
    QVERIFY(m_notices.isEmpty());
    page.recHttpResp(7, QJsonObject{{"data", QJsonObject{{"Result", 0}, {"ObjectCount", QJsonArray{4, 0, 345}}}}}, 0);
    QVERIFY(m_notices.isEmpty());
    QCOMPARE(page.counts(), (QList<qint64>{4, 0, 345}));
    QCOMPARE(samplesOf(page.barChart()), page.counts());
    // The largest count, 345, gives step 50 and the top (345 / 50 + 2) * 50 = 400.
    QCOMPARE(leftAxis(page.form().qwtPlot), (QPair<double, double>(400, 50)));
    QVERIFY(!page.form().m_pHumanChart->isHidden());
    // Without a bound device there is nothing to export.
    page.setSavePathChooser([] { return QStringLiteral("/nonexistent/x"); });
    // The page does hold counts by now, so the missing device alone must stop the export. Going on
    // to the unwritable path would leave a failure notice.
    page.OnExportVehicle();
    QVERIFY(m_notices.isEmpty());
}

// Creates the application object and runs the slots. The class is declared in a source file, so
// its generated meta-object code has to be included below, after the class itself.
QTEST_MAIN(tst_AiStatisticsPages)
#include "tst_aistatisticspages.moc"
