/*
 * Shows how often a channel's line was crossed, as a table with a bar or line chart. Checking a
 * channel in the tree selects it and binds the page to its device's reply signal. A search then
 * takes two requests: the first reads the channel configuration, and only if counting is enabled
 * for the channel does the second ask for the statistics. The counts from that reply are kept in
 * m_countList, from which the table, both charts and the export are filled, with m_timeLabels
 * naming the positions on the axis. Wait signals are emitted around each request.
 */
#include "ai/statistics/ktdataanalysiscross.h"

#include "ai/faceidlogging.h"
#include "ai/statistics/ktcrossdelegate.h"
#include "comm/deviceiteminfo.h"
#include "comm/httpobj.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "model/kttreemodelproxy.h"
#include "widgets/charts/statisticschart.h"
#include "widgets/inputs/ktdatetimeedit.h"
#include "widgets/inputs/ktxpcombobox.h"
#include "widgets/tables/kttreeview.h"

#include <qwt_plot.h>
#include <qwt_plot_curve.h>

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace CrossPage {

// Tags passed along with the two requests; recHttpResp compares its index with them to tell which
// reply it has.
constexpr int statisticsIndex = 3;
constexpr int configIndex = 4;

// Texts sent to the device, so they stay in English whatever the display language. Their order
// must match the rows the constructor adds to comboBox and comboBox_3, whose indexes pick from
// them.
const char *const reportTypes[] = {"Daily report", "Weekly report", "Monthly report", "Annual report"};
const char *const detectionTypes[] = {"Person", "Motion", "Vehicle"};

// The label is created here without text and handed back through the reference; the constructor
// sets its text after the form is built.
QHBoxLayout *labelledRow(QWidget *parent, QLabel *&label, QWidget *control, const char *name)
{
    auto *row = new QHBoxLayout;
    row->setObjectName(QLatin1String(name));
    label = new QLabel(parent);
    row->addWidget(label);
    row->addWidget(control);
    return row;
}

} // namespace CrossPage

// The steps depend on each other: the form must exist before its fields are used, and the table
// model, labels and chart items must exist before a signal can lead to drawChart.
ktDataAnalysisCross::ktDataAnalysisCross(QWidget *parent)
    : QWidget(parent)
    , m_form(new Form)
{
    buildForm();
    Form &f = *m_form;

    f.comboBox_5->addItem(LanguageTable::text(1495), 0);
    f.comboBox_5->addItem(LanguageTable::text(1496), 1);
    // The row order carries meaning: the index is used directly as the report type of
    // DataAnalysis::reportLabels, 0 daily to 3 annual.
    const int reports[] = {1487, 1488, 1489, 1490};
    for (int i = 0; i < 4; ++i)
        f.comboBox->addItem(LanguageTable::text(reports[i]), i);
    f.comboBox_3->clear();
    const int detections[] = {1507, 146, 1007};
    for (int i = 0; i < 3; ++i)
        f.comboBox_3->addItem(LanguageTable::text(detections[i]), i);
    f.comboBox_4->addItem(LanguageTable::text(1493), 0);
    f.comboBox_4->addItem(LanguageTable::text(1494), 1);
    f.m_labChartType->setText(LanguageTable::text(1556));
    f.m_labType->setText(LanguageTable::text(1499));
    f.m_labTime->setText(LanguageTable::text(1500));
    f.m_labDetectionType->setText(LanguageTable::text(1554));
    f.m_labCrossType->setText(LanguageTable::text(1555));
    f.m_SearchBtn->setText(LanguageTable::text(781));
    f.m_ExportBtn->setText(LanguageTable::text(1375));

    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    m_pProxyModel = DataAnalysis::newTreeProxy(tree, this);
    // The page is the delegate's parent because the view does not own it. The last argument turns
    // on dragging of channels.
    DataAnalysis::showTree(f.m_pGrpTree, m_pProxyModel, new ktCrossDelegate(this), true);

    f.m_FilterHeapEdit->setPlaceholderText(LanguageTable::text(764));
    f.m_FilterHeapEdit->setClearButtonEnabled(true);
    m_pSearchAction = new QAction(f.m_FilterHeapEdit);
    m_pSearchAction->setIcon(QIcon(skinImagePath(QStringLiteral("preview/Zoom"), true, QStringLiteral("svg"))));
    f.m_FilterHeapEdit->addAction(m_pSearchAction, QLineEdit::TrailingPosition);

    m_pTableModel = new QStandardItemModel(this);
    // Nothing has been searched yet, so chart, table and export button stay hidden until drawChart
    // shows them.
    setResultVisible(false);

    f.dateTimeEdit->setDateOnly(true);
    f.dateTimeEdit->setDate(QDate::currentDate());

    QTableView *table = f.tableView;
    table->verticalHeader()->hide();
    table->setFocusPolicy(Qt::NoFocus);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setShowGrid(false);
    table->setAlternatingRowColors(true);
    table->setMouseTracking(true);
    table->horizontalHeader()->setMouseTracking(true);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->horizontalHeader()->setStretchLastSection(true);

    m_timeLabels.clear();
    // Filled by hand for the daily report, as the combo box is not yet connected to
    // heatMapTimeChange. The date must already be set.
    buildTimeLabels(0, f.dateTimeEdit->dateTime());

    DataAnalysis::setUpPlot(f.qwtPlotBar, 1502);
    DataAnalysis::setUpPlot(f.qwtPlotLine, 1502);
    m_pBarChart = DataAnalysis::newBarChart(f.qwtPlotBar);
    // newBarChart attaches the chart; taking it off again leaves it with the page until drawBars
    // attaches it for the first result.
    m_pBarChart->detach();
    m_pLineCurve = new QwtPlotCurve(QStringLiteral("Line Chart"));

    // Connected only now because adding the first item to an empty combo box emits
    // currentIndexChanged, which would have run drawChart before the table model and the curve
    // were created.
    connect(f.m_ExportBtn, &QPushButton::clicked, this, &ktDataAnalysisCross::OnBtnExportClick);
    connect(f.comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ktDataAnalysisCross::heatMapTimeChange);
    connect(f.comboBox_5, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ktDataAnalysisCross::corssChartChange);
    connect(f.m_SearchBtn, &QPushButton::clicked, this, &ktDataAnalysisCross::onSreachClicked);
    connect(m_pSearchAction, &QAction::triggered, this, &ktDataAnalysisCross::filterTree);
    connect(f.m_pGrpTree, &QTreeView::doubleClicked, this, &ktDataAnalysisCross::onTreeViewDoubleClicked);
    if (tree)
        connect(tree, &ktTreeModel::updataCross, this, &ktDataAnalysisCross::onCrossCheckChanged);
}

// This runs before the base class destroys the child plots. Deleting a plot item detaches it, so a
// plot does not delete it a second time. The two grids are left to the plots they are attached to.
ktDataAnalysisCross::~ktDataAnalysisCross()
{
    delete m_pBarChart;
    delete m_pLineCurve;
}

// Only creates and arranges the widgets; texts, models and connections are added by the
// constructor. The left column holds the filter, tree and search controls, the right one the
// export button, chart and table.
void ktDataAnalysisCross::buildForm()
{
    Form &f = *m_form;
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ktDataAnalysisCross"));
    resize(776, 647);
    setWindowTitle(QStringLiteral("Form"));
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout_2"));
    auto *columns = new QHBoxLayout;
    columns->setObjectName(QStringLiteral("horizontalLayout_2"));
    grid->addLayout(columns, 0, 0);

    auto *left = new QVBoxLayout;
    left->setObjectName(QStringLiteral("verticalLayout_2"));
    f.m_FilterHeapEdit = new QLineEdit(this);
    f.m_FilterHeapEdit->setObjectName(QStringLiteral("m_FilterHeapEdit"));
    auto *filterRow = new QHBoxLayout;
    filterRow->setObjectName(QStringLiteral("horizontalLayout_16"));
    filterRow->addWidget(f.m_FilterHeapEdit);
    left->addLayout(filterRow);
    f.m_pGrpTree = new KtTreeView(this);
    f.m_pGrpTree->setObjectName(QStringLiteral("m_pGrpTree"));
    left->addWidget(f.m_pGrpTree);

    auto *controls = new QVBoxLayout;
    controls->setObjectName(QStringLiteral("verticalLayout"));
    f.comboBox_5 = new KTXPComboBox(this);
    f.comboBox_5->setObjectName(QStringLiteral("comboBox_5"));
    f.comboBox_5->setFixedWidth(180);
    controls->addLayout(CrossPage::labelledRow(this, f.m_labChartType, f.comboBox_5, "horizontalLayout_5"));
    f.comboBox = new KTXPComboBox(this);
    f.comboBox->setObjectName(QStringLiteral("comboBox"));
    f.comboBox->setFixedWidth(180);
    controls->addLayout(CrossPage::labelledRow(this, f.m_labType, f.comboBox, "horizontalLayout"));
    f.comboBox_3 = new KTXPComboBox(this);
    f.comboBox_3->setObjectName(QStringLiteral("comboBox_3"));
    f.comboBox_3->setMaximumWidth(180);
    controls->addLayout(CrossPage::labelledRow(this, f.m_labDetectionType, f.comboBox_3, "horizontalLayout_3"));
    f.comboBox_4 = new KTXPComboBox(this);
    f.comboBox_4->setObjectName(QStringLiteral("comboBox_4"));
    f.comboBox_4->setMaximumWidth(180);
    controls->addLayout(CrossPage::labelledRow(this, f.m_labCrossType, f.comboBox_4, "horizontalLayout_4"));
    f.dateTimeEdit = new KtDateTimeEdit(this);
    f.dateTimeEdit->setObjectName(QStringLiteral("dateTimeEdit"));
    f.dateTimeEdit->setMaximumWidth(180);
    f.dateTimeEdit->setLocale(QLocale(QLocale::English));
    f.dateTimeEdit->setCalendarPopup(true);
    f.dateTimeEdit->setDisplayFormat(QStringLiteral("yyyy-M-d"));
    controls->addLayout(CrossPage::labelledRow(this, f.m_labTime, f.dateTimeEdit, "horizontalLayout_7"));
    // The labels can only be named at this point, since labelledRow creates them.
    f.m_labChartType->setObjectName(QStringLiteral("m_labChartType"));
    f.m_labType->setObjectName(QStringLiteral("m_labType"));
    f.m_labDetectionType->setObjectName(QStringLiteral("m_labDetectionType"));
    f.m_labCrossType->setObjectName(QStringLiteral("m_labCrossType"));
    f.m_labTime->setObjectName(QStringLiteral("m_labTime"));
    left->addLayout(controls);
    auto *searchRow = new QVBoxLayout;
    searchRow->setObjectName(QStringLiteral("verticalLayout_3"));
    f.m_SearchBtn = new QPushButton(this);
    f.m_SearchBtn->setObjectName(QStringLiteral("m_SearchBtn"));
    f.m_SearchBtn->setMinimumHeight(25);
    f.m_SearchBtn->setMaximumWidth(325);
    searchRow->addWidget(f.m_SearchBtn);
    left->addLayout(searchRow);
    columns->addLayout(left);

    auto *right = new QVBoxLayout;
    right->setObjectName(QStringLiteral("verticalLayout_4"));
    right->setSpacing(0);
    auto *exportRow = new QHBoxLayout;
    exportRow->setObjectName(QStringLiteral("horizontalLayout_8"));
    exportRow->addStretch();
    f.m_ExportBtn = new QPushButton(this);
    f.m_ExportBtn->setObjectName(QStringLiteral("m_ExportBtn"));
    f.m_ExportBtn->setMinimumHeight(25);
    exportRow->addWidget(f.m_ExportBtn);
    right->addLayout(exportRow);
    f.m_pheatMapChart = new QWidget(this);
    f.m_pheatMapChart->setObjectName(QStringLiteral("m_pheatMapChart"));
    auto *chartGrid = new QGridLayout(f.m_pheatMapChart);
    chartGrid->setObjectName(QStringLiteral("gridLayout"));
    chartGrid->setSpacing(0);
    chartGrid->setContentsMargins(0, 0, 0, 0);
    f.stackedWidget = new QStackedWidget(f.m_pheatMapChart);
    f.stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    chartGrid->addWidget(f.stackedWidget, 0, 0);
    auto *barPage = new QWidget;
    barPage->setObjectName(QStringLiteral("page"));
    auto *barGrid = new QGridLayout(barPage);
    barGrid->setObjectName(QStringLiteral("gridLayout_3"));
    f.qwtPlotBar = new QwtPlot(barPage);
    f.qwtPlotBar->setObjectName(QStringLiteral("qwtPlotBar"));
    barGrid->addWidget(f.qwtPlotBar, 0, 0);
    f.stackedWidget->addWidget(barPage);
    auto *linePage = new QWidget;
    linePage->setObjectName(QStringLiteral("page_2"));
    auto *lineGrid = new QGridLayout(linePage);
    lineGrid->setObjectName(QStringLiteral("gridLayout_4"));
    f.qwtPlotLine = new QwtPlot(linePage);
    f.qwtPlotLine->setObjectName(QStringLiteral("qwtPlotLine"));
    f.qwtPlotLine->setFrameShape(QFrame::StyledPanel);
    f.qwtPlotLine->setFrameShadow(QFrame::Raised);
    lineGrid->addWidget(f.qwtPlotLine, 0, 0);
    f.stackedWidget->addWidget(linePage);
    // The stretch of 1 gives the chart the spare height, while the table is added with none.
    right->addWidget(f.m_pheatMapChart, 1);
    f.tableView = new QTableView(this);
    f.tableView->setObjectName(QStringLiteral("tableView"));
    right->addWidget(f.tableView);
    columns->addLayout(right, 1);
}

// The three change together, so the export button can be clicked only while a result is on show.
void ktDataAnalysisCross::setResultVisible(bool visible)
{
    m_form->m_pheatMapChart->setVisible(visible);
    m_form->tableView->setVisible(visible);
    m_form->m_ExportBtn->setVisible(visible);
}

void ktDataAnalysisCross::filterTree()
{
    DataAnalysis::filterTree(m_pProxyModel, m_form->m_FilterHeapEdit->text(), m_form->m_pGrpTree);
}

void ktDataAnalysisCross::onTreeViewDoubleClicked(QModelIndex index)
{
    if (!index.isValid())
        return;
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    // The view hands out proxy indexes, and the tree model understands only its own, so the index
    // is mapped before its type is asked for.
    const QModelIndex source = m_pProxyModel->mapToSource(index);
    // Without a tree the type falls back to 9, which the next test turns away, so the row is left
    // as it is.
    const int type = tree ? tree->itemTypeOf(source) : 9;
    if (type == 4 || type == 9)
        return;
    KtTreeView *view = m_form->m_pGrpTree;
    view->setExpanded(index, !view->isExpanded(index));
}

// The earlier device is disconnected first so that its late replies no longer reach this page. A
// null device leaves the page bound to none, and a search then does nothing.
void ktDataAnalysisCross::bindDevice(DeviceIteminfo *device)
{
    if (m_pDevice)
        disconnect(m_pDevice.data(), &DeviceIteminfo::sendHttpObjSigConfig, this, &ktDataAnalysisCross::recHttpResp);
    m_pDevice = device;
    if (device)
        connect(device, &DeviceIteminfo::sendHttpObjSigConfig, this, &ktDataAnalysisCross::recHttpResp,
                Qt::UniqueConnection);
}

// Keeps at most one channel selected: when another channel reports a change, the check of the
// selected one is cleared in the tree.
void ktDataAnalysisCross::onCrossCheckChanged(ktChannelData *channel, bool on)
{
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    if (tree && m_pChannel && m_pChannel.data() != channel)
        tree->clearCrossLineCheck(m_pChannel.data());
    m_form->m_pGrpTree->viewport()->update();
    if (!on) {
        // Only unchecking the selected channel empties the selection. The device stays bound, so a
        // search can still be sent, and handleConfigReply then answers with notice 626.
        if (m_pChannel.data() == channel)
            m_pChannel = nullptr;
        return;
    }
    if (m_pChannel.data() == channel)
        return;
    m_pChannel = channel;
    bindDevice(channel ? channel->device() : nullptr);
}

// First half of a search. It asks only for the configuration; the statistics request follows from
// handleConfigReply once the reply shows that the channel counts crossings.
void ktDataAnalysisCross::onSreachClicked()
{
    if (!m_pDevice || !m_pDevice->m_httpObj)
        return;
    m_pDevice->m_httpObj->postJson(QStringLiteral("/API/AI/CCStatistics/Get"), DataAnalysis::channelConfigRequest(),
                                   CrossPage::configIndex, 20, -1);
    emit startWaitsig(nullptr);
}

void ktDataAnalysisCross::recHttpResp(int index, QJsonObject obj, int res)
{
    qCDebug(lcFaceId) << "ktDataAnalysisCross::recHttpResp" << index << res;
    // The wait ends before the reply is handled, because a good configuration reply starts a new
    // wait for the second request, and stopping afterwards would cut that one short.
    emit stopWaitsig();
    // Any value but 0 is the text of a failure notice, and the reply is then not read at all.
    if (const int failure = DataAnalysis::replyFailureTextId(obj, res)) {
        emit stopWaitsig();
        showTextNotice(failure, NoticeKind::Failure);
        return;
    }
    if (index == CrossPage::statisticsIndex)
        handleStatisticsReply(obj);
    else if (index == CrossPage::configIndex)
        handleConfigReply(obj);
}

// Notice 1592 covers each way the device can turn out not to count for this channel: a result
// other than "success", a channel that is not listed, or a flag that is missing or false.
void ktDataAnalysisCross::handleConfigReply(const QJsonObject &reply)
{
    if (reply.value(QStringLiteral("result")).toString() != QLatin1String("success")) {
        showTextNotice(1592, NoticeKind::Failure);
        return;
    }
    // The channel may have been unchecked while the request was under way.
    if (!m_pChannel || !m_pDevice) {
        showTextNotice(626, NoticeKind::Failure);
        return;
    }
    const QString key = m_pDevice->defaultChannelName(int(m_pChannel->channelNo()));
    const QJsonObject channels = DataAnalysis::channelInfoOf(reply);
    // toBool gives false for a missing or non-boolean value, so only a real JSON true lets the
    // second request go out.
    if (channels.contains(key) && channels.value(key).toObject().value(QStringLiteral("ai_cross_count")).toBool())
        requestStatistics();
    else
        showTextNotice(1592, NoticeKind::Failure);
}

// Second half of a search. The choices are read from the controls now, when the configuration
// reply arrives, not when the button was clicked.
void ktDataAnalysisCross::requestStatistics()
{
    if (!m_pChannel || !m_pDevice) {
        showTextNotice(626, NoticeKind::Failure);
        return;
    }
    // Hidden before the checks below, so that a refusal does not leave the previous result
    // standing beside its notice.
    setResultVisible(false);
    if (m_pDevice->m_IsHttps == 2) {
        showTextNotice(1637, NoticeKind::Failure);
        return;
    }
    if (!m_pDevice->support_ai_cc) {
        showTextNotice(1592, NoticeKind::Failure);
        return;
    }
    const Form &f = *m_form;
    QJsonObject query;
    query.insert(QStringLiteral("cross_type"), f.comboBox_4->currentIndex() == 0 ? QStringLiteral("Cross In")
                                                                                  : QStringLiteral("Cross Out"));
    query.insert(QStringLiteral("report_type"),
                 QLatin1String(CrossPage::reportTypes[std::clamp(f.comboBox->currentIndex(), 0, 3)]));
    query.insert(QStringLiteral("detection_type"),
                 QLatin1String(CrossPage::detectionTypes[std::clamp(f.comboBox_3->currentIndex(), 0, 2)]));
    query.insert(QStringLiteral("search_date"), f.dateTimeEdit->date().toString(QStringLiteral("yyyy-MM-dd")));
    QJsonObject channels;
    // The query is filed under the channel's name, with this one channel as the only entry of
    // "channel_info".
    channels.insert(m_pDevice->defaultChannelName(int(m_pChannel->channelNo())), query);
    QJsonObject data;
    data.insert(QStringLiteral("channel_info"), channels);
    QJsonObject body;
    body.insert(QStringLiteral("version"), QStringLiteral("1.0"));
    body.insert(QStringLiteral("data"), data);
    // The wait starts only if a request really went out; otherwise no reply would come to end it.
    if (m_pDevice->m_httpObj) {
        m_pDevice->m_httpObj->postJson(QStringLiteral("/API/AI/CCStatistics/Set"), body, CrossPage::statisticsIndex,
                                       20, -1);
        emit startWaitsig(nullptr);
    }
}

// Replaces the kept counts and shows them. A "Search failed!" reply leaves the old counts in
// place, though requestStatistics has already hidden them.
void ktDataAnalysisCross::handleStatisticsReply(const QJsonObject &reply)
{
    if (DataAnalysis::isSearchFailed(reply)) {
        emit stopWaitsig();
        showTextNotice(1592, NoticeKind::Failure);
        return;
    }
    m_countList.clear();
    // Channel numbers start at 0 while the reply's keys start at 1, so channel 0 is read from
    // "CH1". A key that is not in the reply leads to an empty report.
    const int number = m_pChannel ? int(m_pChannel->channelNo()) + 1 : 0;
    const QJsonArray report = DataAnalysis::channelInfoOf(reply)
                                  .value(QStringLiteral("CH%1").arg(number))
                                  .toObject()
                                  .value(QStringLiteral("report"))
                                  .toArray();
    for (const QJsonValue &value : report)
        m_countList << qint64(value.toVariant().toUInt());
    // Runs for an empty report as well, which shows a table without rows and a chart without bars.
    drawChart();
    emit stopWaitsig();
}

// Draws from m_countList and the controls without asking the device. The table is filled for both
// chart types, and only the chosen plot is updated; it catches up on the other when the type
// changes.
void ktDataAnalysisCross::drawChart()
{
    Form &f = *m_form;
    fillTable();
    f.tableView->setModel(m_pTableModel);
    setResultVisible(true);
    if (f.comboBox_5->currentIndex() == 0) {
        f.stackedWidget->setCurrentIndex(0);
        DataAnalysis::drawBars(f.qwtPlotBar, m_pBarChart, m_barGrid, m_countList, m_timeLabels);
        return;
    }
    f.stackedWidget->setCurrentIndex(1);
    m_pLineCurve->setRenderHint(QwtPlotItem::RenderAntialiased, true);
    m_pLineCurve->setPen(QColor(0, 155, 255), 3, Qt::SolidLine);
    // The curve is attached on its first use and stays attached, so later draws only replace its
    // samples.
    if (m_pLineCurve->plot() != f.qwtPlotLine)
        m_pLineCurve->attach(f.qwtPlotLine);
    QVector<QPointF> points;
    // The x value is the index, the same scale setAxes gives the labels: the count at index 5
    // stands above label 5.
    for (int i = 0; i < m_countList.size(); ++i)
        points << QPointF(i, double(m_countList.at(i)));
    m_pLineCurve->setSamples(points);
    // Called after the samples are set, since it ends with the replot that makes them visible.
    DataAnalysis::setAxes(f.qwtPlotLine, m_lineGrid, m_countList, m_timeLabels);
}

// The table's wording differs from the export's for two types: a daily row leaves out the date, as
// in "5:00-5:59", and a weekly row adds the weekday's name. Monthly and annual rows share the
// export's text.
QString ktDataAnalysisCross::tableTimeText(int reportType, const QDate &date, int i)
{
    switch (reportType) {
    case 0:
        return QStringLiteral("%1:00-%2:59").arg(i).arg(i);
    case 1: {
        // Ordered Monday to Sunday to suit dayOfWeek() - 1: Sunday is 7 and takes index 6, the
        // text 1325. For Monday 4 March the cell is that day's name followed by "(3.04)".
        static const int weekdays[] = {1326, 1327, 1328, 1329, 1330, 1331, 1325};
        const QDate day = DataAnalysis::mondayOf(date).addDays(i);
        return LanguageTable::text(weekdays[day.dayOfWeek() - 1]) + QLatin1Char('(')
            + day.toString(QStringLiteral("M.dd")) + QLatin1Char(')');
    }
    default:
        return DataAnalysis::reportTimeText(reportType, date, i);
    }
}

void ktDataAnalysisCross::fillTable()
{
    const Form &f = *m_form;
    // clear() drops the headers and column count along with the rows, so both are set again each
    // time.
    m_pTableModel->clear();
    m_pTableModel->setColumnCount(3);
    const int reportType = f.comboBox->currentIndex();
    static const int timeHeaders[] = {1781, 1001, 1002, 1484};
    m_pTableModel->setHorizontalHeaderLabels(
        {LanguageTable::text(157), LanguageTable::text(timeHeaders[std::clamp(reportType, 0, 3)]),
         LanguageTable::text(f.comboBox_4->currentIndex() == 0 ? 1493 : 1494)});
    const QDate date = f.dateTimeEdit->date();
    // There is one row per count received, not per label, so a short report gives a short table.
    for (int i = 0; i < m_countList.size(); ++i) {
        const QString texts[] = {QString::number(i + 1), tableTimeText(reportType, date, i),
                                 QString::number(m_countList.at(i))};
        for (int column = 0; column < 3; ++column) {
            auto *item = new QStandardItem(texts[column]);
            item->setTextAlignment(Qt::AlignCenter);
            // The model takes ownership of the item and deletes it at the next clear().
            m_pTableModel->setItem(i, column, item);
        }
    }
}

// The index is not needed because drawChart reads the combo box itself. The kept counts are
// redrawn, with no new request.
void ktDataAnalysisCross::corssChartChange(int index)
{
    Q_UNUSED(index)
    drawChart();
}

// Only the labels are rebuilt; the chart shows them the next time drawChart runs.
void ktDataAnalysisCross::heatMapTimeChange(int index)
{
    m_timeLabels.clear();
    buildTimeLabels(index, m_form->dateTimeEdit->dateTime());
}

// Appends to the list, so the caller has to clear it first: a weekly set added to a daily one
// would leave 24 + 7 = 31 labels.
void ktDataAnalysisCross::buildTimeLabels(int reportType, const QDateTime &dateTime)
{
    m_timeLabels << DataAnalysis::reportLabels(reportType, dateTime.date());
}

// Exports the kept counts without a new search. Labels and counts are matched by index, and the
// labels decide how many rows are written.
void ktDataAnalysisCross::OnBtnExportClick()
{
    exportReportCounts(m_form->comboBox->currentIndex(), m_form->dateTimeEdit->date(), m_timeLabels, m_countList);
}
