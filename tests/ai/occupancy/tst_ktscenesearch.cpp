// The occupancy statistics search page on its own: the scale of the charts'
// left axis, the per-bucket averages against an injected clock, the bucket
// labels, the channel and group lists and their selection rules, the checks
// before a search, how a reply fills the pies, the combo, the charts and the
// table, and the XLSX export.
#include "ai/occupancy/ktscenesearch.h"
#include "ai/occupancy/scenerequests.h"
#include "comm/deviceiteminfo.h"
#include "comm/httpobj.h"
#include "core/model_servicelocator.h"
#include "core/languagetable.h"
#include "core/skinresource.h"
#include "widgets/charts/kthollowpiechart.h"
#include "widgets/charts/statisticschart.h"
#include "widgets/inputs/ktdatetimeedit.h"
#include "widgets/inputs/ktxpcombobox.h"

#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_scale_div.h>

#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QHeaderView>
#include <QIcon>
#include <QPushButton>
#include <QStackedWidget>
#include <QJsonArray>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "support/shownnotice.h"
#include "support/xlsxcells.h"

namespace {

// The notices the page shows when no sink takes them.
Model_MsgHelper *g_notices = nullptr;

using Slices = QMap<quint64, double>;

// A Wednesday afternoon.
const QDateTime wednesday(QDate(2024, 2, 14), QTime(14, 30, 0));

// Mind the order: the arguments go enter, exit, stay, while the page's table and its XLSX export
// have the columns enter, stay, exit.
QJsonObject bucket(int enter, int exit, int stay)
{
    return QJsonObject{{"EnterCnt", enter}, {"ExitCnt", exit}, {"StayCnt", stay}};
}

// A day of 24 buckets: enter e, exit x, stay s in each.
QJsonArray day(int enter, int exit, int stay)
{
    // With the same numbers in all 24 buckets the totals are easy to trace: day(2, 1, 0) adds up
    // to 48 entered, 24 exited and 0 staying.
    QJsonArray buckets;
    for (int hour = 0; hour < 24; ++hour)
        buckets.append(bucket(enter, exit, stay));
    return buckets;
}

// Wraps the ids the way the page reads them, as data, then the first element of CCScenarioRTInfo,
// then Channels. The ids keep the order and the duplicates they are given with, because the
// channel list is tested on both.
QJsonObject realTime(const QList<int> &ids)
{
    QJsonArray channels;
    for (int id : ids)
        channels.append(QJsonObject{{"ChnId", id}, {"EnterCnt", 0}});
    return QJsonObject{{"result", "success"}, {"data", QJsonObject{{"CCScenarioRTInfo", QJsonArray{QJsonObject{{"Channels", channels}}}}}}};
}

// Collects the texts in row order. On the group list the all-groups row counts too, so a full
// selection gives 9 texts for 8 groups.
QStringList checkedTexts(const QListWidget *list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->checkState() == Qt::Checked)
            texts << list->item(row)->text();
    }
    return texts;
}

} // namespace

// Defines the locator's function for this test program, so code that asks for the message helper
// gets the one initTestCase() makes. Until then it returns null.
Model_MsgHelper *Model_ServiceLocator::getMsgHelper()
{
    return g_notices;
}

// Qt Test runs init() and cleanup() around each test function and around each data row as well, so
// each row starts with a new page, empty records and the Wednesday clock. The lambdas given to the
// page and to SceneRequests capture this object and write into its members, which is how a test
// sees what the page sent or said.
class tst_ktSceneSearch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void formAsSetUp();
    void scale_data();
    void scale();
    void averageOver_data();
    void averageOver();
    void bucketLabels_data();
    void bucketLabels();
    void groupListWithItsAllGroupsRow();
    void atMostEightChannels();
    void channelListFollowsRealTimeReplies();
    void checksBeforeASearch();
    void replyFillsPiesComboChartsAndTable();
    void chartedEntryKeepsItsId();
    void averageOnTheEnteredPie();
    void replyForTheGroupTab();
    void replyWithoutEntries();
    void exportWritesTheTable();
    void exportFailures();

private:
    // Expected texts are looked up by id, so the comparisons do not depend on the wording in the
    // language file, only on the page using the same id.
    QString text(int id) const { return LanguageTable::text(id); }
    // A search that passes the checks; the request it posted.
    SceneRequests::Request searchOnce(int period, const QDate &date);

    // Made new in init() and destroyed in cleanup(). References taken from form() are good only as
    // long as this page lives.
    std::unique_ptr<ktSceneSearch> m_page;
    // Stays null until a test needs a device: searchOnce() makes one on demand, and
    // checksBeforeASearch() relies on starting without any.
    std::unique_ptr<DeviceIteminfo> m_device;
    QStringList m_notices;
    QList<SceneRequests::Request> m_sent;
    // The page's clock reads this member at each call, so a test can move the time after the page
    // has been built.
    QDateTime m_now;
};

void tst_ktSceneSearch::initTestCase()
{
    // The variable has to name the source folder. If it is unset, the path starts at /resources
    // and the language file is looked for there.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // Registered under the spelled-out type, since the name Slices is known only in this file and
    // Qt finds meta types by name.
    qRegisterMetaType<Slices>("QMap<quint64,double>");
    // Has to exist before the export tests, which take the page's notice sink away and so make it
    // fall back on this helper.
    g_notices = new Model_MsgHelper;
}

void tst_ktSceneSearch::init()
{
    m_notices.clear();
    m_sent.clear();
    // Requests are recorded here instead of going out to a device. The sender belongs to
    // SceneRequests and not to the page, so it outlives m_page until cleanup() replaces it.
    SceneRequests::setSender([this](DeviceIteminfo *, const SceneRequests::Request &request) { m_sent << request; });
    // Tests may move the clock, as replyFillsPiesComboChartsAndTable() does, so it is set back for
    // each run.
    m_now = wednesday;
    m_page = std::make_unique<ktSceneSearch>();
    m_page->setClock([this] { return m_now; });
    m_page->setNoticeSink([this](const QString &notice) { m_notices << notice; });
    m_page->resize(949, 675);
}

void tst_ktSceneSearch::cleanup()
{
    // Drops the lambda that holds this object. The page is then destroyed before the device it was
    // given.
    SceneRequests::setSender({});
    m_page.reset();
    m_device.reset();
}

// Ticks the first channel, sets period and date, clicks search and checks that exactly one request
// and one wait came of it. Periods are 0 for a day, 1 for a week, 2 for a month and 3 for a year.
// The channel tab has to be current, as the tick is set there. Replies handed in later are read
// against the period and date taken here.
SceneRequests::Request tst_ktSceneSearch::searchOnce(int period, const QDate &date)
{
    // A device left from an earlier call is used again. checksBeforeASearch() resets its own
    // first, so there a new one is made.
    if (!m_device)
        m_device = std::make_unique<DeviceIteminfo>(false);
    m_page->setDevice(m_device.get());
    const ktSceneSearch::Form &f = m_page->form();
    // A list that is already filled is kept, together with the marks the calling test has set.
    // Only row 0 is ticked on top of them.
    if (f.m_pListWidgetChannel->count() == 0)
        m_page->onRealTimeReply(realTime({0, 1, 2, 3}));
    f.m_pListWidgetChannel->item(0)->setCheckState(Qt::Checked);
    f.m_pComDate->setCurrentIndex(period);
    f.m_pDateTimeEdit->setDate(date);
    // Created after the form is set up and just before the click, so it counts only the waits of
    // this search.
    QSignalSpy waits(m_page.get(), &ktSceneSearch::startWaitsig);
    m_sent.clear();
    m_notices.clear();
    m_page->onSearchClicked();
    // On failure QCOMPARE and QVERIFY run a plain return, which does not compile in a function
    // that returns a Request. Inside this lambda they leave the lambda only: the failure is
    // recorded, searchOnce() goes on, and value(0) gives a default request if none was sent.
    [&] {
        QCOMPARE(waits.count(), 1);
        QCOMPARE(waits.first().at(0).value<QWidget *>(), m_page.get());
        QVERIFY(m_notices.isEmpty());
        QCOMPARE(m_sent.size(), 1);
    }();
    return m_sent.value(0);
}

void tst_ktSceneSearch::formAsSetUp()
{
    const ktSceneSearch::Form &f = m_page->form();
    // An SVG that is missing or cannot be rendered gives a null pixmap; the message then names the
    // path that failed.
    for (const char *icon : {"faceID/barChart", "faceID/lineChart", "faceID/table", "faceID/export"}) {
        const QString path = skinImagePath(QLatin1String(icon), true, QStringLiteral("svg"));
        QVERIFY2(!QIcon(path).pixmap(24, 24).isNull(), qPrintable(path));
    }
    QVERIFY(!f.m_pBtnExport->icon().isNull());
    QCOMPARE(f.m_pBtnExport->iconSize(), QSize(24, 24));
    QCOMPARE(f.stackedWidget->currentIndex(), 0);
    QCOMPARE(f.tabWidget->currentIndex(), 0);
    QCOMPARE(f.m_pComDate->count(), 4);
    QCOMPARE(f.m_pComType->itemText(1), text(1507));
    QCOMPARE(f.m_pWidExit->titleLabel()->text(), text(1685));
    QCOMPARE(m_page->pieColors().value(13), QColor(102, 104, 0));
    QCOMPARE(m_page->pieColors().size(), 23);
    // The stay pie shows what it is given; the other two offer the switch.
    QVERIFY(f.m_pWidInside->totalButton()->isHidden());
    QVERIFY(f.m_pWidInside->averageButton()->isChecked());
    // isHidden() tells whether the button itself was hidden. isVisible() would be false for both
    // pies' buttons here, because the page is not shown.
    QVERIFY(!f.m_pWidEnter->totalButton()->isHidden());
    // A pie without data holds one slice of 0 under key 0, not an empty map. replyWithoutEntries()
    // expects the same state after a failed reply.
    QCOMPARE(f.m_pWidEnter->shownData(), (Slices{{0, 0.0}}));
    QVERIFY(f.tableView->verticalHeader()->isHidden());
    QVERIFY(f.m_pListWidgetChannel->count() == 0);
    // The table button shows the table.
    f.m_pBtnTable->click();
    QCOMPARE(f.stackedWidget->currentWidget(), f.tableView);
    f.m_pBtnLineChart->click();
    QCOMPARE(f.stackedWidget->currentIndex(), 1);
}

// The rows above 0 fit one rule: the step is the smallest of 1, 2 or 5 times a power of ten that
// fits at most ten times into the largest value, and the top is two steps above the whole steps in
// it. For 37 the step is 5, 37 / 5 gives 7 whole steps, 7 + 2 = 9 steps, so the top is 45. The
// pairs 20 and 21, 100 and 101 lie on either side of a change of step.
void tst_ktSceneSearch::scale_data()
{
    QTest::addColumn<int>("largest");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("step");
    // With nothing counted the axis still runs from 0 to 1, so its range is not empty.
    QTest::newRow("0") << 0 << 1 << 1 << 1;
    QTest::newRow("20") << 20 << 24 << 12 << 2;
    QTest::newRow("21") << 21 << 30 << 6 << 5;
    QTest::newRow("37") << 37 << 45 << 9 << 5;
    QTest::newRow("100") << 100 << 120 << 12 << 10;
    QTest::newRow("101") << 101 << 140 << 7 << 20;
    QTest::newRow("1234") << 1234 << 1600 << 8 << 200;
}

void tst_ktSceneSearch::scale()
{
    QFETCH(int, largest);
    QFETCH(int, top);
    QFETCH(int, steps);
    QFETCH(int, step);
    const ktSceneSearch::Scale scale = ktSceneSearch::scaleFor(largest);
    QCOMPARE(scale.top, top);
    QCOMPARE(scale.steps, steps);
    QCOMPARE(scale.step, step);

    // The charts follow the rule: both plots' left axis, the bars' samples.
    m_page->drawSeries({0, largest}, {0, 0}, {0, 0});
    for (QwtPlot *plot : {m_page->form().qwtPlotBar, m_page->form().qwtPlotLine}) {
        const QwtScaleDiv div = plot->axisScaleDiv(QwtPlot::yLeft);
        QCOMPARE(div.lowerBound(), 0.0);
        QCOMPARE(div.upperBound(), double(top));
        QCOMPARE(plot->axisStepSize(QwtPlot::yLeft), double(step));
        // Two buckets were drawn, so the bottom axis ends at 2: bucket n stands at position n + 1
        // when counted from 0.
        QCOMPARE(plot->axisScaleDiv(QwtPlot::xBottom).upperBound(), 2.0);
    }
    selfMultiBarChart *bars = m_page->barChart();
    QCOMPARE(bars->plot(), m_page->form().qwtPlotBar);
    // Two buckets give three samples, because sample 0 is a filler holding a single 0. The buckets
    // therefore start at index 1, in line with the positions on the axis.
    QCOMPARE(int(bars->dataSize()), 3);
    QCOMPARE(bars->sample(0).set, QVector<double>{0});
    // Each bucket's set holds one bar per series, in the order of the drawSeries() arguments. The
    // largest value sits in the second bucket, which is sample 2.
    QCOMPARE(bars->sample(2).set, (QVector<double>{double(largest), 0, 0}));
    QCOMPARE(bars->m_values.size(), 3);
    QCOMPARE(m_page->curve(0)->plot(), m_page->form().qwtPlotLine);
    // The curves have no filler: sample 1 is the second bucket, and its x value is 2.
    QCOMPARE(m_page->curve(0)->sample(1), QPointF(2, largest));
    QCOMPARE(m_page->curve(0)->pen().width(), 3);
    QCOMPARE(m_page->curve(2)->pen().color(), QColor(209, 169, 83));
}

// The divisor is the number of buckets, except where the date falls in the present day, week or
// month of a year report. Then only the part already begun counts: 15 hours at 14:30, 3 days on a
// Wednesday.
void tst_ktSceneSearch::averageOver_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<int>("buckets");
    QTest::addColumn<QString>("date");
    QTest::addColumn<int>("divisor");
    const QDateTime at1400(wednesday.date(), QTime(14, 0, 0));
    const QDateTime midnight(wednesday.date(), QTime(0, 0, 0));
    QTest::newRow("today 14:30") << wednesday << 24 << "2024-02-14" << 15;
    QTest::newRow("today 14:00:00") << at1400 << 24 << "2024-02-14" << 14;
    // One second past the full hour starts a new one, so the divisor goes from 14 to 15.
    QTest::newRow("today 14:00:01") << at1400.addSecs(1) << 24 << "2024-02-14" << 15;
    // No hour has begun at midnight sharp; the lower limit of 1 keeps the division away from zero.
    QTest::newRow("today 00:00:00, at least one hour") << midnight << 24 << "2024-02-14" << 1;
    QTest::newRow("yesterday") << wednesday << 24 << "2024-02-13" << 24;
    QTest::newRow("this week on a Wednesday") << wednesday << 7 << "2024-02-12" << 3;
    // Weeks run from Monday to Sunday. The date may lie after the clock's day and still be in the
    // present week; the divisor comes from the clock, Wednesday being day 3.
    QTest::newRow("this week's Sunday") << wednesday << 7 << "2024-02-18" << 3;
    QTest::newRow("last week") << wednesday << 7 << "2024-02-11" << 7;
    QTest::newRow("current month of this year") << wednesday << 12 << "2024-02-01" << 2;
    // Of the present year only the present month shortens the divisor. May 2024 seen from February
    // still divides by 12.
    QTest::newRow("other month of this year") << wednesday << 12 << "2024-05-01" << 12;
    QTest::newRow("same month a year before") << wednesday << 12 << "2023-02-14" << 12;
    // A month report is not shortened: with the clock at 14 February 2024 the total is still
    // spread over all 29 days.
    QTest::newRow("February 2024") << wednesday << 29 << "2024-02-10" << 29;
}

void tst_ktSceneSearch::averageOver()
{
    QFETCH(QDateTime, now);
    QFETCH(int, buckets);
    QFETCH(QString, date);
    QFETCH(int, divisor);
    // 840 divides evenly by all the divisors but 29: 840 / 15 = 56, 840 / 14 = 60, 840 / 24 = 35.
    // The expected value comes from the same division, so 29 compares well too.
    QCOMPARE(ktSceneSearch::averageOver(840, buckets, date, now), 840.0 / divisor);
    QCOMPARE(ktSceneSearch::averageOver(0, buckets, date, now), 0.0);
}

// The number of buckets alone picks the form of the labels, and the date may be any day of the
// period: 14 February leads back to Monday the 12th, and 4 July 2023 to January.
void tst_ktSceneSearch::bucketLabels_data()
{
    QTest::addColumn<int>("buckets");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("tenth");
    QTest::addColumn<QString>("last");
    QTest::newRow("day: hours without a leading zero") << 24 << QDate(2024, 2, 10) << "2024-02-10 0:00"
                                                       << "2024-02-10 9:00" << "2024-02-10 23:00";
    QTest::newRow("week: Monday to Sunday") << 7 << QDate(2024, 2, 14) << "2024-02-12" << "" << "2024-02-18";
    QTest::newRow("February 2024: 29 days") << 29 << QDate(2024, 2, 10) << "2024-02-01" << "2024-02-10"
                                            << "2024-02-29";
    QTest::newRow("year: twelve months") << 12 << QDate(2023, 7, 4) << "2023-01" << "2023-10" << "2023-12";
}

void tst_ktSceneSearch::bucketLabels()
{
    QFETCH(int, buckets);
    QFETCH(QDate, date);
    QFETCH(QString, first);
    QFETCH(QString, tenth);
    QFETCH(QString, last);
    const QStringList labels = ktSceneSearch::bucketLabels(buckets, date);
    // Checked first, because a failure ends the function here and first() and last() are then not
    // called on an empty list.
    QCOMPARE(labels.size(), buckets);
    QCOMPARE(labels.first(), first);
    // value(9) gives an empty string when there are fewer than ten labels, which is why the week
    // row expects "" there.
    QCOMPARE(labels.value(9), tenth);
    QCOMPARE(labels.last(), last);
}

void tst_ktSceneSearch::groupListWithItsAllGroupsRow()
{
    QListWidget *list = m_page->form().m_pListWidgetGroup;
    // One all-groups row and eight groups. The item type carries the group id, -1 for the
    // all-groups row, while the text counts from 1: row 8 has id 7 and is called group 8.
    QCOMPARE(list->count(), 9);
    QCOMPARE(list->item(0)->text(), text(14));
    QCOMPARE(list->item(0)->type(), -1);
    QCOMPARE(list->item(8)->text(), text(1968).arg(8));
    QCOMPARE(list->item(8)->type(), 7);
    QVERIFY(checkedTexts(list).isEmpty());

    for (int row = 1; row < 9; ++row) {
        // Read before each new mark, so it proves that seven groups are not enough; the all-groups
        // row gets its mark with the eighth.
        QVERIFY(list->item(0)->checkState() == Qt::Unchecked);
        list->item(row)->setCheckState(Qt::Checked);
        m_page->selectGroupList(list->item(row));
    }
    QCOMPARE(list->item(0)->checkState(), Qt::Checked);
    list->item(3)->setCheckState(Qt::Unchecked);
    m_page->selectGroupList(list->item(3));
    QCOMPARE(list->item(0)->checkState(), Qt::Unchecked);
    // Taking one group away also clears the all-groups row, but leaves the other seven groups
    // marked.
    QCOMPARE(checkedTexts(list).size(), 7);
    list->item(0)->setCheckState(Qt::Checked);
    m_page->selectGroupList(list->item(0));
    // Nine is the all-groups row and its eight groups: its mark goes on to the groups, and so does
    // taking it away below.
    QCOMPARE(checkedTexts(list).size(), 9);
    list->item(0)->setCheckState(Qt::Unchecked);
    m_page->selectGroupList(list->item(0));
    QVERIFY(checkedTexts(list).isEmpty());
    // Called without an item the rule must simply return; the test passes if this does not crash.
    m_page->selectGroupList(nullptr);
}

void tst_ktSceneSearch::atMostEightChannels()
{
    m_page->onRealTimeReply(realTime({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    QListWidget *list = m_page->form().m_pListWidgetChannel;
    QCOMPARE(list->count(), 10);
    // Channel ids count from 0 and labels from 1, so id 9 is shown as 10.
    QCOMPARE(list->item(9)->text(), text(1573) + QStringLiteral("10"));
    const auto enabledRows = [list] {
        int enabled = 0;
        for (int row = 0; row < list->count(); ++row)
            enabled += (list->item(row)->flags() & Qt::ItemIsEnabled) ? 1 : 0;
        return enabled;
    };
    for (int row = 0; row < 8; ++row) {
        list->item(row)->setCheckState(Qt::Checked);
        m_page->selectChannelList(list->item(row));
    }
    // With the eighth mark the two unmarked rows are greyed. The eight marked rows stay enabled,
    // or no mark could be taken away again.
    QCOMPARE(enabledRows(), 8);
    QCOMPARE(list->item(8)->flags(), Qt::ItemFlags(Qt::ItemIsUserCheckable));
    // A click on a greyed row does not check it.
    m_page->show();
    // visualItemRect() is in viewport coordinates, so the click goes to the viewport and not to
    // the list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(9)).center());
    QCOMPARE(checkedTexts(list).size(), 8);

    list->item(2)->setCheckState(Qt::Unchecked);
    m_page->selectChannelList(list->item(2));
    // Seven marks are below the limit, so all ten rows can be chosen again.
    QCOMPARE(enabledRows(), 10);
    QVERIFY(list->item(9)->flags() & Qt::ItemIsUserCheckable);
}

void tst_ktSceneSearch::channelListFollowsRealTimeReplies()
{
    QListWidget *list = m_page->form().m_pListWidgetChannel;
    m_page->onRealTimeReply(realTime({3, 1, 1}));
    // Duplicate ids are kept, and so is the order of the reply.
    QCOMPARE(m_page->channels(), (QList<int>{3, 1, 1}));
    QCOMPARE(list->item(0)->type(), 3);
    list->item(0)->setCheckState(Qt::Checked);
    // A reply with the same ids in the same order leaves the rows alone. A rebuild would lose the
    // operator's mark with each such reply.
    m_page->onRealTimeReply(realTime({3, 1, 1}));
    QCOMPARE(checkedTexts(list), QStringList{text(1573) + QStringLiteral("4")});
    // Unusable replies change nothing.
    m_page->onRealTimeReply(QJsonObject());
    // Data that is present but null makes a reply unusable. A success without any data key, as at
    // the end of this test, counts as usable and empties the list.
    m_page->onRealTimeReply(QJsonObject{{"result", "success"}, {"data", QJsonValue()}});
    m_page->onRealTimeReply(QJsonObject{{"result", "failed"}, {"data", QJsonObject()}});
    QCOMPARE(list->count(), 3);
    // Another order rebuilds without check marks.
    m_page->onRealTimeReply(realTime({1, 3, 1}));
    QCOMPARE(list->count(), 3);
    QVERIFY(checkedTexts(list).isEmpty());
    // A usable reply without channels empties the list.
    m_page->onRealTimeReply(QJsonObject{{"result", "success"}});
    QCOMPARE(list->count(), 0);
}

void tst_ktSceneSearch::checksBeforeASearch()
{
    const ktSceneSearch::Form &f = m_page->form();
    QSignalSpy waits(m_page.get(), &ktSceneSearch::startWaitsig);
    m_page->onRealTimeReply(realTime({0, 1}));
    f.m_pListWidgetChannel->item(1)->setCheckState(Qt::Checked);
    // A channel is marked but no device is set, so the notice can only be about the device.
    m_page->onSearchClicked();
    QCOMPARE(m_notices, QStringList{text(485)});

    m_device = std::make_unique<DeviceIteminfo>(false);
    m_page->setDevice(m_device.get());
    f.m_pListWidgetChannel->item(1)->setCheckState(Qt::Unchecked);
    m_notices.clear();
    // With a device set, the next check is the selection on the current tab: here no channel is
    // marked, and below, on the group tab, no group.
    m_page->onSearchClicked();
    QCOMPARE(m_notices, QStringList{text(626)});

    m_notices.clear();
    f.tabWidget->setCurrentIndex(1);
    m_page->onSearchClicked();
    QCOMPARE(m_notices, QStringList{text(196)});
    // The all-groups row alone is no group.
    f.m_pListWidgetGroup->item(0)->setCheckState(Qt::Checked);
    m_notices.clear();
    m_page->onSearchClicked();
    QCOMPARE(m_notices, QStringList{text(196)});
    // A refused search leaves no trace: the period is not taken and no wait starts.
    QCOMPARE(m_page->bucketCount(), 0);
    QCOMPARE(waits.count(), 0);

    // A device that went away is no device.
    m_device.reset();
    // The test never told the page that the device is gone; the page's own pointer has to turn
    // null when the device is destroyed.
    QVERIFY(m_page->device() == nullptr);
    f.m_pListWidgetGroup->item(2)->setCheckState(Qt::Checked);
    m_notices.clear();
    m_page->onSearchClicked();
    QCOMPARE(m_notices, QStringList{text(485)});

    // The channel tab sends the groups checked as well, each with the type.
    f.tabWidget->setCurrentIndex(0);
    f.m_pComType->setCurrentIndex(2);
    // Group row 2 (id 1) and the all-groups row are still marked from above, and searchOnce()
    // marks channel row 0. The body therefore has channel 0 and group 1, with nothing for the
    // all-groups row. Comparing the whole body also catches keys that do not belong there.
    const SceneRequests::Request request = searchOnce(2, QDate(2024, 2, 10));
    QCOMPARE(request.index, 90);
    QCOMPARE(request.path, QStringLiteral("/API/AI/Scenario/CC/Statistics/Set"));
    QCOMPARE(request.timeoutSeconds, 20);
    const QJsonObject body{{"data", QJsonObject{{"Channels", QJsonArray{0}},
                                                {"ChnObjType", QJsonArray{2}},
                                                {"Groups", QJsonArray{1}},
                                                {"GrpObjType", QJsonArray{2}},
                                                {"ReportType", "Month"},
                                                {"Date", "2024-02-10"}}}};
    QCOMPARE(request.body, body);
    QCOMPARE(m_page->bucketCount(), 29);
    QCOMPARE(m_page->searchDate(), QStringLiteral("2024-02-10"));

    // Without an HTTP client: nothing sent, no notice, no wait; the period and date are taken.
    delete m_device->m_httpObj;
    // Set to null as well, so the page finds no client rather than a pointer to a deleted one.
    m_device->m_httpObj = nullptr;
    f.m_pComDate->setCurrentIndex(1);
    m_sent.clear();
    m_page->onSearchClicked();
    QVERIFY(m_sent.isEmpty());
    QVERIFY(m_notices.isEmpty());
    // The one wait counted is from searchOnce() above; this click added none.
    QCOMPARE(waits.count(), 1);
    QCOMPARE(m_page->bucketCount(), 7);
}

void tst_ktSceneSearch::replyFillsPiesComboChartsAndTable()
{
    searchOnce(0, QDate(2024, 2, 13));
    // Channel 0 has 22 plain buckets, one busy bucket at 5 and an empty one at 6. Exits come to 4
    // and stays to 22 * 2 + 4 = 48, which over 24 hours gives the average of 2.0.
    QJsonArray first = day(1, 0, 2);
    first[5] = bucket(37, 4, 4);
    first[6] = QJsonObject();
    const QJsonObject reply{
        {"result", "success"},
        {"data", QJsonObject{{"Channels", QJsonArray{QJsonObject{{"ChnId", 0}, {"Num", first}}, QJsonObject(),
                                                     QJsonObject{{"ChnId", 3}, {"Num", day(2, 1, 0)}}}},
                             {"Groups", QJsonArray{QJsonObject{{"GroupId", 1}, {"Num", day(5, 5, 5)}}}}}}};
    m_page->onStatisticsReply(reply);
    const ktSceneSearch::Form &f = m_page->form();
    QCOMPARE(f.m_pLabSelect->text(), text(808));
    // The empty object between the two channels gets no entry, and the group in the reply is left
    // out because the channel tab is current.
    QCOMPARE(f.m_pComSelect->count(), 2);
    QCOMPARE(f.m_pComSelect->itemText(1), text(1573) + QStringLiteral("4"));
    // Entered: 22 + 37 on channel 0 (one bucket empty), 48 on channel 3;
    // the stays (48) averaged over a past day.
    QCOMPARE(f.m_pWidEnter->shownData(), (Slices{{0, 59.0}, {3, 48.0}}));
    QCOMPARE(f.m_pWidExit->shownData(), (Slices{{0, 4.0}, {3, 24.0}}));
    QCOMPARE(f.m_pWidInside->shownData(), (Slices{{0, 2.0}, {3, 0.0}}));
    for (ktHollowPieChart *pie : {f.m_pWidEnter, f.m_pWidExit, f.m_pWidInside})
        QCOMPARE(pie->m_legendPrefix, text(808));

    // The first entry is charted; the empty bucket is left out.
    QCOMPARE(m_page->enterSeries().size(), 23);
    QCOMPARE(m_page->enterSeries().at(5), 37);
    QCOMPARE(m_page->exitSeries().at(5), 4);
    // The largest count charted is 37, for which the scale rule gives a top of 45.
    QCOMPARE(m_page->form().qwtPlotBar->axisScaleDiv(QwtPlot::yLeft).upperBound(), 45.0);
    auto *model = qobject_cast<QStandardItemModel *>(f.tableView->model());
    QVERIFY(model != nullptr);
    QCOMPARE(model->rowCount(), 23);
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), text(1345));
    QCOMPARE(model->headerData(3, Qt::Horizontal).toString(), text(1685));
    QCOMPARE(model->item(5, 0)->text(), QStringLiteral("2024-02-13 5:00"));
    QCOMPARE(model->item(5, 1)->text(), QStringLiteral("37"));
    QCOMPARE(model->item(5, 2)->text(), QStringLiteral("4"));
    QCOMPARE(model->item(5, 3)->text(), QStringLiteral("4"));
    QCOMPARE(model->item(5, 3)->textAlignment(), Qt::AlignCenter);

    // Today at 11:30 the same stays count over 12 hours begun.
    m_now = QDateTime(QDate(2024, 2, 13), QTime(11, 30));
    // The search was made with the clock on the following day. The average follows the clock at
    // the time of the reply, so the same data now gives another result.
    m_page->onStatisticsReply(reply);
    QCOMPARE(f.m_pWidInside->shownData().value(0), 48.0 / 12);

    // Today's report stops at the present hour: still hours, not days.
    QJsonArray morning;
    // Twelve buckets are also what a year has. The page must go by the period searched and not by
    // the number of buckets, or these rows would be labelled as months.
    for (int hour = 0; hour < 12; ++hour)
        morning.append(bucket(hour, 0, 0));
    m_page->onStatisticsReply(QJsonObject{{"data", QJsonObject{{"Channels", QJsonArray{QJsonObject{{"ChnId", 0}, {"Num", morning}}}}}}});
    // Asked for again, so the check does not depend on the earlier model still being the table's
    // model after another reply.
    model = qobject_cast<QStandardItemModel *>(f.tableView->model());
    QCOMPARE(model->rowCount(), 12);
    QCOMPARE(model->item(11, 0)->text(), QStringLiteral("2024-02-13 11:00"));
}

void tst_ktSceneSearch::chartedEntryKeepsItsId()
{
    searchOnce(0, QDate(2024, 2, 13));
    m_page->onStatisticsReply(QJsonObject{
        {"data", QJsonObject{{"Channels", QJsonArray{QJsonObject{{"ChnId", 0}, {"Num", day(1, 0, 0)}},
                                                     QJsonObject{{"ChnId", 11}, {"Num", day(9, 0, 0)}}}}}}});
    KTXPComboBox *combo = m_page->form().m_pComSelect;
    // Whatever the shown text says, the entry stands for channel id 11.
    combo->setItemText(1, QStringLiteral("3rd floor 2"));
    // Changing the current entry redraws the series. 9 per hour belongs to id 11 alone, so reading
    // the number out of the text would not find it.
    combo->setCurrentIndex(1);
    QCOMPARE(m_page->enterSeries().value(0), 9);
    // Even an entry without any text has to lead back to its channel, here id 0 with 1 per hour.
    combo->setItemText(0, QString());
    combo->setCurrentIndex(0);
    QCOMPARE(m_page->enterSeries().value(0), 1);
}

void tst_ktSceneSearch::averageOnTheEnteredPie()
{
    searchOnce(0, QDate(2024, 2, 13));
    const ktSceneSearch::Form &f = m_page->form();
    m_page->onStatisticsReply(QJsonObject{{"data", QJsonObject{{"Channels", QJsonArray{QJsonObject{{"ChnId", 2}, {"Num", day(2, 1, 0)}}}}}}});
    // 2 in each of 24 hours is 48 in total, and 48 / 24 = 2.0 on average.
    f.m_pWidEnter->averageButton()->click();
    QCOMPARE(f.m_pWidEnter->shownData(), (Slices{{2, 2.0}}));
    // A new reply while Average is chosen is averaged again; the exit pie stays on totals.
    m_page->onStatisticsReply(QJsonObject{{"data", QJsonObject{{"Channels", QJsonArray{QJsonObject{{"ChnId", 2}, {"Num", day(4, 1, 0)}}}}}}});
    QCOMPARE(f.m_pWidEnter->shownData(), (Slices{{2, 4.0}}));
    QCOMPARE(f.m_pWidExit->shownData(), (Slices{{2, 24.0}}));
    // The total of the second reply, 4 * 24 = 96, is still at hand without another search.
    f.m_pWidEnter->totalButton()->click();
    QCOMPARE(f.m_pWidEnter->shownData(), (Slices{{2, 96.0}}));
}

void tst_ktSceneSearch::replyForTheGroupTab()
{
    const ktSceneSearch::Form &f = m_page->form();
    // No search is made here. The tab that is current when the reply arrives decides whether
    // Channels or Groups is read; the channel entry in this reply has to be ignored.
    f.tabWidget->setCurrentIndex(1);
    m_page->onStatisticsReply(QJsonObject{
        {"data", QJsonObject{{"Channels", QJsonArray{QJsonObject{{"ChnId", 0}, {"Num", day(1, 0, 0)}}}},
                             {"Groups", QJsonArray{QJsonObject{{"GroupId", 2}, {"Num", day(3, 0, 0)}}}}}}});
    QCOMPARE(f.m_pLabSelect->text(), text(1034));
    QCOMPARE(f.m_pComSelect->count(), 1);
    QCOMPARE(f.m_pComSelect->itemText(0), text(1968).arg(3));
    // The slice is keyed by the group id 2, while the combo calls it group 3. Its value is 3 * 24
    // = 72.
    QCOMPARE(f.m_pWidEnter->shownData(), (Slices{{2, 72.0}}));
    QCOMPARE(m_page->enterSeries().value(0), 3);
}

void tst_ktSceneSearch::replyWithoutEntries()
{
    searchOnce(0, QDate(2024, 2, 13));
    const ktSceneSearch::Form &f = m_page->form();
    // Fills everything first, so that the failed reply after it has something to clear.
    m_page->onStatisticsReply(QJsonObject{{"data", QJsonObject{{"Channels", QJsonArray{QJsonObject{{"ChnId", 2}, {"Num", day(2, 1, 0)}}}}}}});
    m_page->onStatisticsReply(QJsonObject{{"result", "failed"}});
    QCOMPARE(f.m_pComSelect->count(), 0);
    QVERIFY(m_page->enterSeries().isEmpty());
    QCOMPARE(f.tableView->model()->rowCount(), 0);
    // The rows go but the four columns stay, so the table keeps its shape.
    QCOMPARE(f.tableView->model()->columnCount(), 4);
    QCOMPARE(f.qwtPlotBar->axisScaleDiv(QwtPlot::yLeft).upperBound(), 1.0);
    // The pies drop the last search's slices.
    QCOMPARE(f.m_pWidEnter->shownData(), (Slices{{0, 0.0}}));
    // An empty reply changes nothing at all.
    m_page->onStatisticsReply(QJsonObject{{"data", QJsonObject{{"Channels", QJsonArray{QJsonObject{{"ChnId", 2}, {"Num", day(2, 1, 0)}}}}}}});
    // The counterpart of the failed reply above: that one had a key and cleared the page, while an
    // object without any keys is ignored.
    m_page->onStatisticsReply(QJsonObject());
    QCOMPARE(f.m_pComSelect->count(), 1);
    QCOMPARE(f.m_pWidEnter->shownData(), (Slices{{2, 48.0}}));
}

void tst_ktSceneSearch::exportWritesTheTable()
{
    QTemporaryDir dir;
    // A folder name with a dot in it shows that only the file name is cut at its first dot.
    // Cutting the whole path there would lose the folder.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("data.2024")));
    const QString folder = dir.filePath(QStringLiteral("data.2024"));
    QCOMPARE(ktSceneSearch::exportPath(folder + QStringLiteral("/report.old.xlsx")), folder + QStringLiteral("/report.xlsx"));
    QCOMPARE(ktSceneSearch::exportPath(folder + QStringLiteral("/report")), folder + QStringLiteral("/report.xlsx"));

    // Before any reply: the header row only.
    m_page->setSavePathChooser([folder] { return folder + QStringLiteral("/empty"); });
    m_page->onExportClicked();
    QCOMPARE(XlsxCells::rows(folder + QStringLiteral("/empty.xlsx"), 4),
             (QList<QStringList>{{text(1345), text(1649), text(1650), text(1685)}}));

    searchOnce(3, QDate(2023, 7, 4));
    QJsonArray months;
    // Enter, exit and stay are 1, 2 and 3 times the month, so two columns that changed places
    // would show at once.
    for (int month = 1; month <= 12; ++month)
        months.append(bucket(month, 2 * month, 3 * month));
    m_page->onStatisticsReply(QJsonObject{{"data", QJsonObject{{"Channels", QJsonArray{QJsonObject{{"ChnId", 0}, {"Num", months}}}}}}});
    // What the operator is shown: the notice itself.
    m_page->setNoticeSink({});
    // Clears a notice that may still be up, so that the one read after the export comes from this
    // export.
    ShownNotice::dismiss();
    m_page->setSavePathChooser([folder] { return folder + QStringLiteral("/report.old.xlsx"); });
    m_page->onExportClicked();
    const QString written = folder + QStringLiteral("/report.xlsx");
    QCOMPARE(ShownNotice::now(), ShownNotice::savedFile(written));
    // The file goes to the corrected name only; the name that was chosen must not appear on the
    // disk next to it.
    QVERIFY(!QFile::exists(folder + QStringLiteral("/report.old.xlsx")));
    const QList<QStringList> rows = XlsxCells::rows(written, 4);
    // The header and twelve months.
    QCOMPARE(rows.size(), 13);
    QCOMPARE(rows.at(0), (QStringList{text(1345), text(1649), text(1650), text(1685)}));
    // Labels as texts, counts as numbers: enter, stay, exit.
    QCOMPARE(rows.at(1), (QStringList{"2023-01", "#1", "#3", "#2"}));
    QCOMPARE(rows.at(12), (QStringList{"2023-12", "#12", "#36", "#24"}));
    // The table holds the same rows.
    const QAbstractItemModel *model = m_page->form().tableView->model();
    QCOMPARE(model->rowCount(), 12);
    QCOMPARE(model->index(11, 0).data().toString(), QStringLiteral("2023-12"));
    QCOMPARE(model->index(11, 2).data().toString(), QStringLiteral("36"));
}

void tst_ktSceneSearch::exportFailures()
{
    QTemporaryDir dir;
    // A folder that cannot be made: its parent is a plain file (the tests run
    // as root, whom no folder's rights stop).
    QFile plain(dir.filePath(QStringLiteral("plain")));
    // Opening for writing creates the file on the disk, and it has to be there before the export
    // tries to use its path as a folder.
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    m_page->setSavePathChooser([&dir] { return dir.filePath(QStringLiteral("plain/report.xlsx")); });
    m_page->setNoticeSink({});
    ShownNotice::dismiss();
    // Has to be announced before the export. Qt Test then swallows the warning, and fails the test
    // if it does not come.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^workbook not saved")));
    m_page->onExportClicked();
    // The failure has to reach the operator as a notice, not only the log.
    QCOMPARE(ShownNotice::now(), ShownNotice::failure(text(481)));

    // A cancelled dialog does nothing.
    ShownNotice::dismiss();
    m_page->setSavePathChooser([] { return QString(); });
    m_page->onExportClicked();
    // The earlier failure notice was dismissed first, so an empty text means that the cancelled
    // export showed nothing.
    QCOMPARE(ShownNotice::now(), QString());
}

// Makes the QApplication that the widgets need and runs the private slots. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_ktSceneSearch)
#include "tst_ktscenesearch.moc"
