/*
 * Searches people-counting statistics of a device by channel or group and period, and shows them
 * as three pies, a bar chart, a line chart and a table that can be exported. onSearchClicked turns
 * the checked rows into a request and keeps the searched date and bucket count, on which labels
 * and averages later depend. onStatisticsReply stores the buckets of each entry, fills the pies
 * and the selection box; a change in that box runs curChartChnChange, loadSeries and drawSeries.
 * drawSeries also keeps the three drawn series, and the export writes those without asking the
 * device again.
 */
#include "ai/occupancy/ktscenesearch.h"

#include "ai/occupancy/ktscenegroupmodel.h"
#include "ai/occupancy/scenerequests.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/skinresource.h"
#include "storage/brands.h"
#include "storage/localconfig.h"
#include "storage/xlsxworkbook.h"
#include "widgets/charts/kthollowpiechart.h"
#include "widgets/charts/ktpieproportionitem.h"
#include "widgets/charts/statisticschart.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/inputs/ktdatetimeedit.h"
#include "widgets/inputs/ktxpcombobox.h"
#include "widgets/tables/ktitemdelegate.h"

#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_plot_layout.h>
#include <qwt_scale_draw.h>

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QJsonValue>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace SceneSearch {

// List items carry their id as the item type. Groups use 0 to 7, so -1 marks the row for all
// groups without clashing with one of them.
constexpr int allGroupsRow = -1;
constexpr int groupRows = 8;
constexpr int maxCheckedChannels = 8;

const QString dateFormat = QStringLiteral("yyyy-MM-dd");

// 3 becomes "03" and 12 stays "12".
QString twoDigits(int number)
{
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

// A count of the reply as the charts take it: whole, and within an int.
int countOf(const QJsonValue &value)
{
    // The comparisons are negated so that a NaN fails them too and reads 0. 3.9 becomes 3, while
    // 3000000000 lies beyond an int and becomes 0; a value that is no number reads 0 as well.
    const double count = value.toDouble();
    if (!(count > std::numeric_limits<int>::min()) || !(count < std::numeric_limits<int>::max()))
        return 0;
    return int(count);
}

QList<QColor> pieColors()
{
    return {QColor(66, 233, 125), QColor(13, 142, 154), QColor(209, 169, 83), QColor(228, 238, 118),
            QColor(88, 145, 231), QColor(82, 98, 168),  QColor(102, 0, 102),  QColor(0, 0, 102),
            QColor(0, 51, 102),   QColor(255, 0, 0),    QColor(133, 123, 255), QColor(204, 153, 0),
            QColor(153, 51, 153), QColor(102, 104, 0),  QColor(51, 102, 204), QColor(102, 153, 0),
            QColor(255, 153, 102), QColor(0, 204, 102), QColor(51, 0, 51),    QColor(0, 153, 153),
            QColor(153, 255, 21), QColor(201, 103, 41), QColor(102, 102, 153)};
}

// What a pie starts with and shows when a reply holds nothing for it: the
// plain disc, one legend line.
QMap<quint64, double> emptySlices()
{
    return QMap<quint64, double>{{0, 0.0}};
}

QList<QListWidgetItem *> rowsOf(const QListWidget *list)
{
    QList<QListWidgetItem *> rows;
    for (int row = 0; row < list->count(); ++row)
        rows << list->item(row);
    return rows;
}

} // namespace SceneSearch

// buildForm has to run first, since everything after it works on the widgets it stores in m_form.
// The signals are connected last, so filling the lists sets off no handler.
ktSceneSearch::ktSceneSearch(QWidget *parent)
    : QWidget(parent)
    , m_form(std::make_unique<Form>())
    , m_pieColors(SceneSearch::pieColors())
{
    setObjectName(QStringLiteral("ktSceneSearch"));
    buildForm();
    Form &f = *m_form;

    f.m_pDateTimeEdit->setDateOnly(true);
    f.m_pDateTimeEdit->setDate(now().date());

    f.stackedWidget->setCurrentIndex(0);
    const QList<QColor> series = seriesColors();
    auto *colorLayout = new QHBoxLayout(f.m_pColorList);
    colorLayout->setSpacing(6);
    colorLayout->setContentsMargins(0, 0, 0, 0);
    // The legend follows the order of seriesColors: enter, stay, exit. The bar symbols and the
    // curves use the same order, so a change in one place has to be made in all of them.
    colorLayout->addWidget(new KTPieProportionItem(series.at(0), LanguageTable::text(1649), f.m_pColorList));
    colorLayout->addWidget(new KTPieProportionItem(series.at(1), LanguageTable::text(1650), f.m_pColorList));
    colorLayout->addWidget(new KTPieProportionItem(series.at(2), LanguageTable::text(1685), f.m_pColorList));

    setUpPlots();

    // titles and pies are matched by index. Their order is enter, exit, inside, which differs from
    // the order of the series.
    const int titles[] = {1649, 1685, 1650};
    ktHollowPieChart *pies[] = {f.m_pWidEnter, f.m_pWidExit, f.m_pWidInside};
    for (int i = 0; i < 3; ++i) {
        pies[i]->setColors(m_pieColors);
        pies[i]->setTitle(LanguageTable::text(titles[i]));
        pies[i]->setPieData(SceneSearch::emptySlices(), 0, true);
    }
    // The values given to this pie are averages already, so switching between total and average
    // would divide them a second time.
    f.m_pWidInside->hideTotalAverageSwitch();

    QTableView *table = f.tableView;
    table->verticalHeader()->hide();
    table->setFocusPolicy(Qt::NoFocus);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setShowGrid(true);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setAlternatingRowColors(true);
    table->horizontalHeader()->setStretchLastSection(true);
    fitTableColumns();

    auto *allGroups = new QListWidgetItem(LanguageTable::text(14), f.m_pListWidgetGroup, SceneSearch::allGroupsRow);
    allGroups->setFlags(allGroups->flags() | Qt::ItemIsUserCheckable);
    allGroups->setCheckState(Qt::Unchecked);
    // Row n holds group n - 1, because row 0 is the row for all groups. The type carries the group
    // id that the search sends.
    for (int n = 1; n <= SceneSearch::groupRows; ++n) {
        auto *row = new QListWidgetItem(ktSceneGroupModel::groupName(n - 1), f.m_pListWidgetGroup, n - 1);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(Qt::Unchecked);
    }

    // The page numbers 0, 1 and 2 follow the order in which buildForm adds the bar chart, the line
    // chart and the table.
    connect(f.m_pBtnBarChart, &QPushButton::clicked, this, [this] { m_form->stackedWidget->setCurrentIndex(0); });
    connect(f.m_pBtnLineChart, &QPushButton::clicked, this, [this] { m_form->stackedWidget->setCurrentIndex(1); });
    connect(f.m_pBtnTable, &QPushButton::clicked, this, [this] {
        // The columns are refitted to the width the table has once its page is current.
        m_form->stackedWidget->setCurrentIndex(2);
        fitTableColumns();
    });
    connect(f.m_pBtnSearch, &QPushButton::clicked, this, &ktSceneSearch::onSearchClicked);
    connect(f.m_pComSelect, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { curChartChnChange(m_form->m_pComSelect->itemText(index)); });
    connect(f.m_pBtnExport, &QPushButton::clicked, this, &ktSceneSearch::onExportClicked);
    connect(f.m_pListWidgetGroup, &QListWidget::itemClicked, this, &ktSceneSearch::selectGroupList);
    connect(f.m_pListWidgetChannel, &QListWidget::itemClicked, this, &ktSceneSearch::selectChannelList);
    for (ktHollowPieChart *pie : pies)
        connect(pie, &ktHollowPieChart::getAverage, this, &ktSceneSearch::setAverageData);
}

ktSceneSearch::~ktSceneSearch()
{
    // The items detach from their plots; the plots then delete only their grids.
    delete m_barChart;
    // The curves belong to no plot until drawSeries first attaches them, so they are deleted here
    // whether or not a search has ever been drawn.
    for (QwtPlotCurve *&curve : m_curves) {
        delete curve;
        curve = nullptr;
    }
}

// Creates and arranges the widgets and stores them in m_form. It connects no signals; the
// constructor does that once the start values are set.
void ktSceneSearch::buildForm()
{
    Form &f = *m_form;
    resize(949, 675);

    auto *main = new QVBoxLayout(this);
    auto *pieRow = new QHBoxLayout;
    f.m_pWidEnter = new ktHollowPieChart(this);
    f.m_pWidEnter->setObjectName(QStringLiteral("m_pWidEnter"));
    f.m_pWidExit = new ktHollowPieChart(this);
    f.m_pWidExit->setObjectName(QStringLiteral("m_pWidExit"));
    f.m_pWidInside = new ktHollowPieChart(this);
    f.m_pWidInside->setObjectName(QStringLiteral("m_pWidInside"));
    for (ktHollowPieChart *pie : {f.m_pWidEnter, f.m_pWidExit, f.m_pWidInside}) {
        pie->setMinimumHeight(284);
        pieRow->addWidget(pie);
    }
    main->addLayout(pieRow);

    auto *lower = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    f.tabWidget = new QTabWidget(this);
    f.tabWidget->setObjectName(QStringLiteral("tabWidget"));
    f.tabWidget->setTabPosition(QTabWidget::South);
    f.tabWidget->setTabShape(QTabWidget::Rounded);
    f.tabWidget->setElideMode(Qt::ElideMiddle);
    f.tabWidget->setStyleSheet(QStringLiteral("QTabBar::tab{width:129;height:32; border:1px solid #9cb7c4;}"));
    // Both 129-pixel tabs stay whole: the column grows to hold them rather
    // than cutting the second behind scroll arrows.
    f.tabWidget->setUsesScrollButtons(false);
    f.m_pListWidgetChannel = new QListWidget;
    f.m_pListWidgetChannel->setObjectName(QStringLiteral("m_pListWidgetChannel"));
    f.m_pListWidgetGroup = new QListWidget;
    f.m_pListWidgetGroup->setObjectName(QStringLiteral("m_pListWidgetGroup"));
    f.m_pListWidgetGroup->setMinimumWidth(255);
    f.tabWidget->addTab(f.m_pListWidgetChannel, LanguageTable::text(1647));
    f.tabWidget->addTab(f.m_pListWidgetGroup, LanguageTable::text(1648));
    f.tabWidget->setCurrentIndex(0);
    left->addWidget(f.tabWidget);

    auto *grid = new QGridLayout;
    grid->setVerticalSpacing(7);
    f.m_pLabDate = new QLabel(LanguageTable::text(1345), this);
    f.m_pLabDate->setObjectName(QStringLiteral("m_pLabDate"));
    f.m_pComDate = new KTXPComboBox(this);
    f.m_pComDate->setObjectName(QStringLiteral("m_pComDate"));
    // The position of an entry is its meaning: onSearchClicked reads index 0 as day, 1 as week, 2
    // as month and 3 as year. A new entry has to keep that order or change the switch there.
    for (int id : {999, 1001, 1002, 1484})
        f.m_pComDate->addItem(LanguageTable::text(id));
    f.m_pDateTimeEdit = new KtDateTimeEdit(this);
    f.m_pDateTimeEdit->setObjectName(QStringLiteral("m_pDateTimeEdit"));
    f.m_pDateTimeEdit->setDisplayFormat(SceneSearch::dateFormat);
    f.m_pDateTimeEdit->setCalendarPopup(true);
    f.m_pDateTimeEdit->setTime(QTime(0, 0, 0));
    f.m_pLabType = new QLabel(LanguageTable::text(1418), this);
    f.m_pLabType->setObjectName(QStringLiteral("m_pLabType"));
    f.m_pComType = new KTXPComboBox(this);
    f.m_pComType->setObjectName(QStringLiteral("m_pComType"));
    for (int id : {146, 1507, 1627})
        f.m_pComType->addItem(LanguageTable::text(id));
    f.m_pBtnSearch = new QPushButton(LanguageTable::text(486), this);
    f.m_pBtnSearch->setObjectName(QStringLiteral("m_pBtnSearch"));
    for (QWidget *widget : std::initializer_list<QWidget *>{f.m_pComDate, f.m_pComType, f.m_pDateTimeEdit, f.m_pBtnSearch})
        widget->setMinimumHeight(25);
    grid->addWidget(f.m_pLabDate, 1, 0);
    grid->addWidget(f.m_pComDate, 1, 1);
    grid->addWidget(f.m_pDateTimeEdit, 2, 1);
    grid->addWidget(f.m_pLabType, 3, 0);
    grid->addWidget(f.m_pComType, 3, 1);
    grid->addWidget(f.m_pBtnSearch, 4, 0, 1, 2);
    left->addLayout(grid);
    lower->addLayout(left);

    auto *right = new QVBoxLayout;
    auto *tools = new QHBoxLayout;
    f.m_pColorList = new QWidget(this);
    f.m_pColorList->setObjectName(QStringLiteral("m_pColorList"));
    tools->addWidget(f.m_pColorList);
    tools->addStretch(1);
    f.m_pLabSelect = new QLabel(LanguageTable::text(1647), this);
    f.m_pLabSelect->setObjectName(QStringLiteral("m_pLabSelect"));
    f.m_pComSelect = new KTXPComboBox(this);
    f.m_pComSelect->setObjectName(QStringLiteral("m_pComSelect"));
    tools->addWidget(f.m_pLabSelect);
    tools->addWidget(f.m_pComSelect);
    // Each entry holds the address of the form's pointer, so one loop can create a button and
    // store it in its member.
    const struct
    {
        QPushButton **button;
        const char *name;
        const char *icon;
    } buttons[] = {{&f.m_pBtnBarChart, "m_pBtnBarChart", "faceID/barChart"},
                   {&f.m_pBtnLineChart, "m_pBtnLineChart", "faceID/lineChart"},
                   {&f.m_pBtnTable, "m_pBtnTable", "faceID/table"},
                   {&f.m_pBtnExport, "m_pBtnExport", "faceID/export"}};
    for (const auto &entry : buttons) {
        auto *button = new QPushButton(this);
        button->setObjectName(QLatin1String(entry.name));
        button->setIcon(QIcon(skinImagePath(QLatin1String(entry.icon), true, QStringLiteral("svg"))));
        button->setIconSize(QSize(24, 24));
        tools->addWidget(button);
        *entry.button = button;
    }
    right->addLayout(tools);

    f.stackedWidget = new QStackedWidget(this);
    f.stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    f.m_pWidBarChart = new QWidget;
    f.m_pWidBarChart->setObjectName(QStringLiteral("m_pWidBarChart"));
    f.qwtPlotBar = new QwtPlot(f.m_pWidBarChart);
    f.qwtPlotBar->setObjectName(QStringLiteral("qwtPlotBar"));
    (new QVBoxLayout(f.m_pWidBarChart))->addWidget(f.qwtPlotBar);
    f.m_pWidLineChart = new QWidget;
    f.m_pWidLineChart->setObjectName(QStringLiteral("m_pWidLineChart"));
    f.qwtPlotLine = new QwtPlot(f.m_pWidLineChart);
    f.qwtPlotLine->setObjectName(QStringLiteral("qwtPlotLine"));
    (new QVBoxLayout(f.m_pWidLineChart))->addWidget(f.qwtPlotLine);
    f.tableView = new QTableView;
    f.tableView->setObjectName(QStringLiteral("tableView"));
    // The order of these three calls fixes the page numbers that the buttons switch to.
    f.stackedWidget->addWidget(f.m_pWidBarChart);
    f.stackedWidget->addWidget(f.m_pWidLineChart);
    f.stackedWidget->addWidget(f.tableView);
    right->addWidget(f.stackedWidget, 1);
    lower->addLayout(right, 1);
    main->addLayout(lower, 1);
}

// The order is enter, stay, exit. Legend, bars and curves all index into this list.
QList<QColor> ktSceneSearch::seriesColors()
{
    return {QColor(65, 240, 133), QColor(88, 145, 231), QColor(209, 169, 83)};
}

void ktSceneSearch::setUpPlots()
{
    Form &f = *m_form;
    const QColor canvas = Brands::darkStyle() ? QColor(119, 119, 119) : QColor(245, 246, 247);
    for (QwtPlot *plot : {f.qwtPlotBar, f.qwtPlotLine}) {
        plot->setTitle(QString());
        plot->setAxisTitle(QwtPlot::xBottom, QString());
        plot->setAxisTitle(QwtPlot::yLeft, QString());
        QPalette pal = plot->palette();
        pal.setColor(QPalette::Window, Qt::white);
        plot->setPalette(pal);
        plot->setAutoFillBackground(true);
        for (int axis : {int(QwtPlot::xBottom), int(QwtPlot::yLeft)}) {
            QwtScaleDraw *draw = plot->axisScaleDraw(axis);
            draw->enableComponent(QwtAbstractScaleDraw::Backbone, false);
            draw->enableComponent(QwtAbstractScaleDraw::Ticks, false);
        }
        plot->setCanvasBackground(canvas);
        // Once attached, the grid belongs to its plot, which deletes it.
        auto *grid = new QwtPlotGrid;
        grid->setPen(QColor(204, 204, 204), 0, Qt::SolidLine);
        grid->attach(plot);
    }

    // The bar chart and the curves are only created here. They stay off the plots until drawSeries
    // has samples for them.
    m_barChart = new selfMultiBarChart;
    m_barChart->setStyle(QwtPlotMultiBarChart::Grouped);
    m_barChart->setLayoutPolicy(QwtPlotAbstractBarChart::AutoAdjustSamples);
    m_barChart->setSpacing(10);
    m_barChart->setMargin(5);
    m_barChart->m_colors = seriesColors();

    for (QwtPlotCurve *&curve : m_curves)
        curve = new QwtPlotCurve(QString());
}

// ---------------------------------------------------------------- device, clock, notices

void ktSceneSearch::setDevice(DeviceIteminfo *device)
{
    m_device = device;
}

void ktSceneSearch::setClock(std::function<QDateTime()> clock)
{
    m_clock = std::move(clock);
}

void ktSceneSearch::setNoticeSink(std::function<void(const QString &)> sink)
{
    m_noticeSink = std::move(sink);
}

void ktSceneSearch::setSavePathChooser(std::function<QString()> chooser)
{
    m_savePathChooser = std::move(chooser);
}

QDateTime ktSceneSearch::now() const
{
    // What counts as today or as the current hour for the averages comes from here; without a set
    // clock it is the local system time.
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

void ktSceneSearch::showNotice(const QString &text, NoticeKind kind)
{
    // A set sink replaces the message helper completely and receives the text without its kind.
    if (m_noticeSink)
        m_noticeSink(text);
    else if (Model_MsgHelper *helper = Model_MsgHelper::instance())
        helper->showMessage(text, kind);
}

// ---------------------------------------------------------------- lists

void ktSceneSearch::onRealTimeReply(const QJsonObject &reply)
{
    // An empty, null or failed reply leaves the list and its checks as they were.
    if (reply.isEmpty() || reply.value(QLatin1String("data")).isNull()
        || reply.value(QLatin1String("result")).toString() == QLatin1String("failed"))
        return;
    QList<int> ids;
    const QJsonArray elements =
        reply.value(QLatin1String("data")).toObject().value(QLatin1String("CCScenarioRTInfo")).toArray();
    for (const QJsonValue &elementValue : elements) {
        for (const QJsonValue &value : elementValue.toObject().value(QLatin1String("Channels")).toArray()) {
            const QJsonObject channel = value.toObject();
            if (!channel.isEmpty())
                ids << channel.value(QLatin1String("ChnId")).toInt();
        }
    }
    // The same ids in the same order keep the list, and with it the user's checks. A rebuild would
    // clear them.
    if (ids == m_channelIds)
        return;
    m_channelIds = ids;
    rebuildChannelList();
}

void ktSceneSearch::rebuildChannelList()
{
    QListWidget *list = m_form->m_pListWidgetChannel;
    list->clear();
    // Ids count from 0 and the shown numbers from 1, so id 0 is shown as 1. The sum is done in 64
    // bits so that the largest int does not overflow. The item type keeps the id for the search.
    for (int id : qAsConst(m_channelIds)) {
        auto *row = new QListWidgetItem(LanguageTable::text(1573) + QString::number(qint64(id) + 1), list, id);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(Qt::Unchecked);
    }
}

void ktSceneSearch::selectChannelList(QListWidgetItem *item)
{
    if (item == nullptr)
        return;
    const QList<QListWidgetItem *> rows = SceneSearch::rowsOf(m_form->m_pListWidgetChannel);
    const int checked = int(std::count_if(rows.cbegin(), rows.cend(),
                                          [](QListWidgetItem *row) { return row->checkState() == Qt::Checked; }));
    // At eight checked rows the others lose their enabled flag and can no longer be clicked. When
    // one of the eight is unchecked, the clicked row still has its full flags, as checked rows are
    // never changed, and these are copied to the rest to enable them again.
    const Qt::ItemFlags flags = checked >= SceneSearch::maxCheckedChannels ? Qt::ItemFlags(Qt::ItemIsUserCheckable)
                                                                           : item->flags();
    // Checked rows are left alone so that they can still be unchecked at the limit.
    for (QListWidgetItem *row : rows) {
        if (row->checkState() != Qt::Checked)
            row->setFlags(flags);
    }
}

void ktSceneSearch::selectGroupList(QListWidgetItem *item)
{
    if (item == nullptr)
        return;
    const QList<QListWidgetItem *> rows = SceneSearch::rowsOf(m_form->m_pListWidgetGroup);
    // A click on the row for all groups copies its state to every row. Setting a state from code
    // raises no itemClicked, so this handler does not call itself.
    if (item->type() == SceneSearch::allGroupsRow) {
        const Qt::CheckState state = item->checkState() == Qt::Unchecked ? Qt::Unchecked : Qt::Checked;
        for (QListWidgetItem *row : rows)
            row->setCheckState(state);
        return;
    }
    // One pass finds the row for all groups and tells whether each other row is checked.
    QListWidgetItem *allRow = nullptr;
    bool everyGroup = true;
    for (QListWidgetItem *row : rows) {
        if (row->type() == SceneSearch::allGroupsRow)
            allRow = row;
        else if (row->checkState() != Qt::Checked)
            everyGroup = false;
    }
    if (allRow == nullptr)
        return;
    // Unchecking one group also unchecks the row for all groups. Checking the eighth group, when
    // the other seven are checked already, checks it.
    if (item->checkState() == Qt::Unchecked)
        allRow->setCheckState(Qt::Unchecked);
    else if (item->checkState() == Qt::Checked && everyGroup)
        allRow->setCheckState(Qt::Checked);
}

// ---------------------------------------------------------------- search

void ktSceneSearch::onSearchClicked()
{
    Form &f = *m_form;
    // The combo lists the kinds in their code order: 0 any, 1, 2.
    const int type = std::clamp(f.m_pComType->currentIndex(), 0, 2);
    // Ids and types are parallel arrays. With channels 0 and 3 checked and kind 1 chosen, channels
    // is [0, 3] and channelTypes is [1, 1]. Both tabs are collected and sent, but only the tab on
    // view must have something checked.
    QJsonArray channels, channelTypes, groups, groupTypes;
    for (QListWidgetItem *row : SceneSearch::rowsOf(f.m_pListWidgetChannel)) {
        if (row->checkState() == Qt::Checked) {
            channels.append(row->type());
            channelTypes.append(type);
        }
    }
    if (m_device.isNull()) {
        showNotice(LanguageTable::text(485), NoticeKind::Failure);
        return;
    }
    if (f.tabWidget->currentIndex() == 0 && channels.isEmpty()) {
        showNotice(LanguageTable::text(626), NoticeKind::Failure);
        return;
    }
    // Starts at 1 because row 0 stands for all groups and is no group id of its own.
    for (int row = 1; row < f.m_pListWidgetGroup->count(); ++row) {
        QListWidgetItem *item = f.m_pListWidgetGroup->item(row);
        if (item->type() != SceneSearch::allGroupsRow && item->checkState() == Qt::Checked) {
            groups.append(item->type());
            groupTypes.append(type);
        }
    }
    if (f.tabWidget->currentIndex() == 1 && groups.isEmpty()) {
        showNotice(LanguageTable::text(196), NoticeKind::Failure);
        return;
    }
    const QDate date = f.m_pDateTimeEdit->date();
    QString period;
    // m_bucketCount is the number of buckets in the full period, not the number the reply will
    // hold: a month takes the length of the chosen one, such as 29 for February in a leap year. An
    // index outside 1 to 3 counts as a day.
    switch (f.m_pComDate->currentIndex()) {
    case 1:
        period = QStringLiteral("Week");
        m_bucketCount = 7;
        break;
    case 2:
        period = QStringLiteral("Month");
        m_bucketCount = date.daysInMonth();
        break;
    case 3:
        period = QStringLiteral("Year");
        m_bucketCount = 12;
        break;
    default:
        period = QStringLiteral("Day");
        m_bucketCount = 24;
        break;
    }
    // Kept as text because averageOver compares it with today's date in the same format, and
    // bucketLabels parses it back.
    m_searchDate = date.toString(SceneSearch::dateFormat);
    const QJsonObject data{{"Channels", channels},     {"Groups", groups},         {"ReportType", period},
                           {"Date", m_searchDate},     {"ChnObjType", channelTypes}, {"GrpObjType", groupTypes}};
    // The wait signal goes out only if the request was posted, so a failed post starts no waiting.
    if (SceneRequests::post(m_device.data(), SceneRequests::statisticsSearchRequest(data)))
        emit startWaitsig(this);
}

// An empty reply keeps the last result on view. Any other reply clears the stored statistics
// first, so nothing of an earlier search mixes with the new one.
void ktSceneSearch::onStatisticsReply(const QJsonObject &reply)
{
    if (reply.isEmpty())
        return;
    Form &f = *m_form;
    m_channelStats.clear();
    m_groupStats.clear();
    {
        // The empty series is charted below only when no entry follows: the
        // first entry charts itself as it becomes current.
        const QSignalBlocker quiet(f.m_pComSelect);
        f.m_pComSelect->clear();
    }

    // The tab on view when the reply arrives decides which list is read. Only the map of that tab
    // is filled, and loadSeries relies on the other one being empty.
    const bool channelTab = f.tabWidget->currentIndex() == 0;
    const QString listKey = channelTab ? QStringLiteral("Channels") : QStringLiteral("Groups");
    const QString idKey = channelTab ? QStringLiteral("ChnId") : QStringLiteral("GroupId");
    const QString channelWord = LanguageTable::text(1573);
    const QString label = LanguageTable::text(channelTab ? 808 : 1034);
    QMap<qint64, QJsonArray> &stats = channelTab ? m_channelStats : m_groupStats;

    QMap<quint64, double> enterMap, exitMap, stayMap;
    double totalEnter = 0, totalExit = 0, totalStay = 0;
    const QJsonArray entries = reply.value(QLatin1String("data")).toObject().value(listKey).toArray();
    for (const QJsonValue &entryValue : entries) {
        const QJsonObject entry = entryValue.toObject();
        if (entry.isEmpty())
            continue;
        const qint64 id = entry.value(idKey).toInt();
        // Slices are keyed by id without sign: an id below 0 names nothing.
        if (id < 0)
            continue;
        const QJsonArray buckets = entry.value(QLatin1String("Num")).toArray();
        // This has to come before addItem. Adding the first entry makes it current, and the change
        // signal at once leads to loadSeries, which looks the buckets up here.
        stats.insert(id, buckets);
        double enter = 0, exit = 0, stay = 0;
        for (const QJsonValue &bucketValue : buckets) {
            const QJsonObject bucket = bucketValue.toObject();
            enter += bucket.value(QLatin1String("EnterCnt")).toDouble();
            exit += bucket.value(QLatin1String("ExitCnt")).toDouble();
            stay += bucket.value(QLatin1String("StayCnt")).toDouble();
        }
        // People entering and leaving add up over the period, but those staying are counted anew
        // in each bucket, so their sum is turned into a mean. A past day with 24 buckets that sum
        // to 60 gives 2.5.
        const double average = averageOver(stay, buckets.size());
        enterMap.insert(quint64(id), enter);
        exitMap.insert(quint64(id), exit);
        stayMap.insert(quint64(id), average);
        // The id rides with the entry: the shown text is never read back.
        f.m_pComSelect->addItem(channelTab ? channelWord + QString::number(id + 1)
                                           : ktSceneGroupModel::groupName(int(id)),
                                id);
        totalEnter += enter;
        totalExit += exit;
        totalStay += average;
    }

    if (f.m_pComSelect->count() == 0)
        drawSeries({}, {}, {});
    // The label beside the selection box and the legends of the pies both follow the tab the reply
    // was read for.
    f.m_pLabSelect->setText(label);
    const struct
    {
        ktHollowPieChart *pie;
        const QMap<quint64, double> &slices;
        double total;
    } pies[] = {{f.m_pWidEnter, enterMap, totalEnter}, {f.m_pWidExit, exitMap, totalExit},
                {f.m_pWidInside, stayMap, totalStay}};
    for (const auto &entry : pies) {
        entry.pie->m_legendPrefix = label;
        // A pie ignores an empty set and would keep the last search's slices.
        entry.pie->setPieData(entry.slices.isEmpty() ? SceneSearch::emptySlices() : entry.slices, entry.total, true);
    }
}

double ktSceneSearch::averageOver(double value, int n) const
{
    return averageOver(value, n, m_searchDate, now());
}

// Divides a sum by the number of buckets that have begun, so that the hours or days still to come
// do not lower the average. n tells the period: 24 is a day, 7 a week, 12 a year. Any other n,
// such as the days of a month, is the divisor itself.
double ktSceneSearch::averageOver(double value, int n, const QString &searchDate, const QDateTime &now)
{
    if (value == 0)
        return 0;
    const QDate today = now.date();
    int divisor = n;
    if (n == 24) {
        divisor = 24;
        if (searchDate == today.toString(SceneSearch::dateFormat)) {
            const QTime time = now.time();
            // At 14:30 today 15 hours have begun, so the divisor is 15; at exactly 14:00:00 it is
            // 14. A day other than today is divided by 24.
            divisor = time.minute() == 0 && time.second() == 0 ? time.hour() : time.hour() + 1;
        }
    } else if (n == 7) {
        const QDate date = QDate::fromString(searchDate, SceneSearch::dateFormat);
        // dayOfWeek runs from 1 for Monday to 7 for Sunday, so on a Wednesday this goes back two
        // days. A search within the present week then divides by 3, any other week by 7.
        const QDate monday = today.addDays(1 - today.dayOfWeek());
        divisor = date.isValid() && date >= monday && date <= monday.addDays(6) ? today.dayOfWeek() : 7;
    } else if (n == 12) {
        divisor = searchDate.left(7) == now.toString(QStringLiteral("yyyy-MM")) ? today.month() : 12;
    }
    // Today at 00:00:00 has no hour begun yet: its count stands for the first.
    return value / std::max(divisor, 1);
}

// Answers a pie that asks for averages. The slices arrive as a copy, so dividing them here leaves
// the caller's data alone. An empty set, or a total that is zero, negative or NaN, leaves the pie
// as it is.
void ktSceneSearch::setAverageData(QMap<quint64, double> data, double total)
{
    if (data.isEmpty() || !(total > 0))
        return;
    for (double &value : data)
        value = averageOver(value, m_bucketCount);
    total = averageOver(total, m_bucketCount);
    // sender() names the pie that raised the signal, so this slot has an effect only when run
    // through a signal connection.
    if (auto *pie = qobject_cast<ktHollowPieChart *>(sender()))
        pie->setPieData(data, total, false);
}

// ---------------------------------------------------------------- charts

void ktSceneSearch::curChartChnChange(QString str)
{
    KTXPComboBox *combo = m_form->m_pComSelect;
    // The current entry is preferred, since a search by text would return the first of two entries
    // with equal texts. If neither way finds the text, as with an emptied box, id 0 is loaded.
    int index = combo->currentIndex();
    if (index < 0 || combo->itemText(index) != str)
        index = combo->findText(str);
    loadSeries(index >= 0 ? combo->itemData(index).toLongLong() : 0);
}

void ktSceneSearch::loadSeries(qint64 id)
{
    QJsonArray buckets;
    // At most one of the maps is filled, so the first that is not empty is the one for the shown
    // entries. An id it does not hold gives an empty array, and the charts are drawn empty.
    if (!m_channelStats.isEmpty())
        buckets = m_channelStats.value(id);
    else if (!m_groupStats.isEmpty())
        buckets = m_groupStats.value(id);
    QList<int> enter, exit, stay;
    for (const QJsonValue &bucketValue : qAsConst(buckets)) {
        const QJsonObject bucket = bucketValue.toObject();
        // An empty bucket is left out of all three lists alike, which keeps their indexes in step.
        if (bucket.isEmpty())
            continue;
        enter << SceneSearch::countOf(bucket.value(QLatin1String("EnterCnt")));
        exit << SceneSearch::countOf(bucket.value(QLatin1String("ExitCnt")));
        stay << SceneSearch::countOf(bucket.value(QLatin1String("StayCnt")));
    }
    drawSeries(enter, exit, stay);
}

ktSceneSearch::Scale ktSceneSearch::scaleFor(int largest)
{
    const ChartAxisScale shared = chartAxisScale(largest);
    Scale scale;
    scale.top = shared.top;
    scale.steps = shared.steps;
    scale.step = shared.step;
    return scale;
}

// Replaces everything shown for one channel or group: the table, the bars and the curves. The
// number of rows comes from the enter list.
void ktSceneSearch::drawSeries(const QList<int> &enter, const QList<int> &exit, const QList<int> &stay)
{
    Form &f = *m_form;
    // The view lets go of the model before it is deleted and gets the new one only when that is
    // filled.
    f.tableView->setModel(nullptr);
    delete m_tableModel;
    m_tableModel = nullptr;
    // onExportClicked writes these copies, so the exported file matches what is drawn.
    m_enterSeries = enter;
    m_exitSeries = exit;
    m_staySeries = stay;

    const int n = enter.size();
    // A reply's three lists come from the same buckets; a shorter list reads 0.
    const auto at = [](const QList<int> &list, int i) { return i < list.size() ? list.at(i) : 0; };
    const QStringList labels = seriesLabels(n);
    m_tableModel = new QStandardItemModel(n, 4, this);
    m_tableModel->setHorizontalHeaderLabels({LanguageTable::text(1345), LanguageTable::text(1649),
                                             LanguageTable::text(1650), LanguageTable::text(1685)});
    for (int i = 0; i < n; ++i) {
        // Columns run date, enter, stay, exit, in step with the header texts set above and with
        // the columns of the export.
        const QString cells[] = {labels.value(i), QString::number(enter.at(i)), QString::number(at(stay, i)),
                                 QString::number(at(exit, i))};
        for (int column = 0; column < 4; ++column) {
            auto *cell = new QStandardItem(cells[column]);
            cell->setTextAlignment(Qt::AlignCenter);
            m_tableModel->setItem(i, column, cell);
        }
    }
    f.tableView->setModel(m_tableModel);
    fitTableColumns();

    int largest = 0;
    for (const QList<int> *list : {&enter, &exit, &stay}) {
        for (int value : *list)
            largest = std::max(largest, value);
    }
    // Both plots get one scale taken from the largest value of the three series, so bars and lines
    // can be compared by height.
    const Scale scale = scaleFor(largest);
    for (QwtPlot *plot : {f.qwtPlotBar, f.qwtPlotLine}) {
        plot->setAxisScale(QwtPlot::yLeft, 0, scale.top, scale.step);
        plot->setAxisScale(QwtPlot::xBottom, 1, n, 1);
    }

    const QList<QColor> colors = seriesColors();
    // Attaching again to the same plot does nothing, so this can run for each new series.
    m_barChart->attach(f.qwtPlotBar);
    // The chart takes ownership of the symbol and deletes the one it replaces at that index.
    for (int column = 0; column < 3; ++column)
        m_barChart->setSymbol(column, new selfColumnSymbol(colors.at(column), 0));
    QVector<QVector<double>> samples;
    samples.reserve(n + 1);
    // A sample's index is its x position, so this filler at 0 moves the first bucket to x = 1.
    // Three buckets give four samples at 0 to 3, and the axis set above starts at 1, to the right
    // of the filler.
    samples.append(QVector<double>{0});
    for (int i = 0; i < n; ++i)
        samples.append(QVector<double>{double(enter.at(i)), double(at(stay, i)), double(at(exit, i))});
    m_barChart->setSamples(samples);
    m_barChart->m_values = samples;

    // The order has to match seriesColors, as the same index picks both the curve and its pen.
    const QList<int> *lines[] = {&enter, &stay, &exit};
    for (int index = 0; index < 3; ++index) {
        QwtPlotCurve *curve = m_curves[index];
        curve->attach(f.qwtPlotLine);
        curve->setRenderHint(QwtPlotItem::RenderAntialiased, true);
        curve->setPen(colors.at(index), 3);
        QVector<double> xs, ys;
        // Positions start at 1, so each point has the same x as the bars of its bucket.
        for (int i = 0; i < lines[index]->size(); ++i) {
            xs << i + 1;
            ys << lines[index]->at(i);
        }
        curve->setSamples(xs, ys);
    }

    // The canvas margins are set before they are recomputed, and the replot comes last, because
    // the plots do not redraw by themselves when items or scales change.
    for (QwtPlot *plot : {f.qwtPlotBar, f.qwtPlotLine}) {
        plot->plotLayout()->setAlignCanvasToScale(QwtPlot::xBottom, false);
        plot->plotLayout()->setAlignCanvasToScale(QwtPlot::yLeft, false);
        for (int axis = 0; axis < QwtPlot::axisCnt; ++axis)
            plot->plotLayout()->setCanvasMargin(0, axis);
        plot->updateCanvasMargins();
        plot->replot();
    }
}

QStringList ktSceneSearch::seriesLabels(int n) const
{
    // By the searched period, not by the count of values: a report of today
    // or of this month stops at the present bucket, and 15 hours of a day
    // are no month of 15 days.
    QStringList labels = bucketLabels(m_bucketCount > 0 ? m_bucketCount : n);
    // For a searched day with 15 values, the 24 hour labels are cut to the first 15, 0:00 to
    // 14:00. If more values come than the period has buckets, the extra ones get blank labels, so
    // the result always has n entries.
    while (labels.size() < n)
        labels << QString();
    return labels.mid(0, n);
}

QStringList ktSceneSearch::bucketLabels(int n) const
{
    return bucketLabels(n, QDate::fromString(m_searchDate, SceneSearch::dateFormat));
}

// n picks the form of the labels: 7 gives the dates from Monday to Sunday of the week around date,
// 12 the months of its year, 24 the hours of that day. Any other n counts days of its month from
// 1, and 0 gives an empty list.
QStringList ktSceneSearch::bucketLabels(int n, const QDate &date)
{
    QStringList labels;
    if (n == 7) {
        // If date is Wednesday the 15th, this steps back two days to Monday the 13th.
        const QDate monday = date.addDays(1 - date.dayOfWeek());
        for (int day = 0; day < 7; ++day)
            labels << monday.addDays(day).toString(SceneSearch::dateFormat);
    } else if (n == 12) {
        for (int month = 1; month <= 12; ++month)
            labels << date.toString(QStringLiteral("yyyy-")) + SceneSearch::twoDigits(month);
    } else if (n == 24) {
        // Hours are not padded, so the tenth label ends in " 9:00", whereas months and days go
        // through twoDigits.
        for (int hour = 0; hour < 24; ++hour)
            labels << date.toString(SceneSearch::dateFormat) + QStringLiteral(" %1:00").arg(hour);
    } else {
        for (int day = 1; day <= n; ++day)
            labels << date.toString(QStringLiteral("yyyy-MM-")) + SceneSearch::twoDigits(day);
    }
    return labels;
}

// Widths stick only to columns that exist, which is why drawSeries calls this again after setting
// a model. With a width of 1003 each column gets 250, and the stretched last section takes up the
// remaining 3 pixels.
void ktSceneSearch::fitTableColumns()
{
    QTableView *table = m_form->tableView;
    const int quarter = table->width() / 4;
    for (int column = 0; column < 4; ++column)
        table->setColumnWidth(column, quarter);
}

void ktSceneSearch::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitTableColumns();
}

// ---------------------------------------------------------------- export

QString ktSceneSearch::chooseSavePath()
{
    // A set chooser replaces the dialog. Either way an empty string means that nothing was chosen,
    // and the export then ends quietly.
    if (m_savePathChooser)
        return m_savePathChooser();
    QFileDialog dialog;
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral(".xlsx"));
    // The dialog is the delegate's parent and deletes it when this function returns.
    dialog.setItemDelegate(new KtItemDelegate(&dialog));
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

// Cuts the file name at its first dot and puts the extension there, so "/data/a.b/report.v2.xls"
// becomes "/data/a.b/report.xlsx". The search begins after the last slash, which leaves dots in
// folder names alone. Without a dot the extension is simply added.
QString ktSceneSearch::exportPath(const QString &chosen)
{
    const int slash = chosen.lastIndexOf(QLatin1Char('/'));
    const int dot = chosen.indexOf(QLatin1Char('.'), slash + 1);
    return (dot >= 0 ? chosen.left(dot) : chosen) + QStringLiteral(".xlsx");
}

// Writes the series last drawn, that is, the entry shown in the selection box and not the whole
// reply. Before anything is drawn the file holds just the header row.
void ktSceneSearch::onExportClicked()
{
    const QString chosen = chooseSavePath();
    if (chosen.isEmpty())
        return;
    const QString path = exportPath(chosen);
    XlsxWorkbook book;
    // The same text ids in the same order as the table's header, so file and table read alike.
    const int headers[] = {1345, 1649, 1650, 1685};
    for (int column = 0; column < 4; ++column)
        book.write(1, column + 1, LanguageTable::text(headers[column]));
    const int n = m_enterSeries.size();
    const QStringList labels = seriesLabels(n);
    for (int i = 0; i < n; ++i) {
        // Rows and columns count from 1 and row 1 holds the headers, so value 0 goes to row 2.
        book.write(i + 2, 1, labels.value(i));
        book.write(i + 2, 2, double(m_enterSeries.at(i)));
        // value() gives 0 past the end of a shorter list, just as the table shows it.
        book.write(i + 2, 3, double(m_staySeries.value(i)));
        book.write(i + 2, 4, double(m_exitSeries.value(i)));
    }
    if (!book.saveAs(path)) {
        showNotice(LanguageTable::text(481), NoticeKind::Failure);
        return;
    }
    // Does not go through showNotice, because the helper is to receive the path marked as an
    // exported file rather than as plain text. A set sink gets the bare path.
    if (m_noticeSink)
        m_noticeSink(path);
    else if (Model_MsgHelper *helper = Model_MsgHelper::instance())
        helper->showTypedMessage(path, NoticeContent::ExportFile, NoticeKind::Success);
}
