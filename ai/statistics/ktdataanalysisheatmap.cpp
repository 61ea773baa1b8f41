#include "ai/statistics/ktdataanalysisheatmap.h"

#include "ai/faceidlogging.h"
#include "ai/statistics/ktheatmapdelegate.h"
#include "ai/statistics/ktheatmapviewer.h"
#include "comm/deviceiteminfo.h"
#include "comm/httpobj.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/outsidepicture.h"
#include "core/skinresource.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "model/kttreemodelproxy.h"
#include "widgets/charts/statisticschart.h"
#include "widgets/inputs/ktdatetimeedit.h"
#include "widgets/inputs/ktxpcombobox.h"
#include "widgets/tables/kttreeview.h"

#include <qwt_plot.h>

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRegExpValidator>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace HeatMapPage {

constexpr int statisticsIndex = 1;
constexpr int configIndex = 2;

const char *const reportTypes[] = {"Daily report", "Weekly report", "Monthly report", "Annual report"};

} // namespace HeatMapPage

ktDataAnalysisHeatMap::ktDataAnalysisHeatMap(QWidget *parent)
    : QWidget(parent)
    , m_form(new Form)
{
    buildForm();
    initUi();
    const Form &f = *m_form;
    connect(f.m_ExportBtn, &QPushButton::clicked, this, &ktDataAnalysisHeatMap::OnBtnExportClick);
    connect(f.m_pGrpTree, &QTreeView::doubleClicked, this, &ktDataAnalysisHeatMap::onTreeViewDoubleClicked);
    connect(f.m_SearchHeatMapBtn, &QPushButton::clicked, this, &ktDataAnalysisHeatMap::SearchHeatMap);
    connect(f.comboBox_2, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ktDataAnalysisHeatMap::curHeatTypeChange);
    connect(f.comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ktDataAnalysisHeatMap::heatMapTimeChange);
    connect(m_pFilterAction, &QAction::triggered, this, &ktDataAnalysisHeatMap::filterChannelTree);
    if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel())
        connect(tree, &ktTreeModel::updataHeatMap, this, &ktDataAnalysisHeatMap::onHeatMapCheckChanged);
}

ktDataAnalysisHeatMap::~ktDataAnalysisHeatMap()
{
    delete m_pBarChart;
    if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel())
        tree->clearHeatMapCheck(m_pCurChannel.data());
}

void ktDataAnalysisHeatMap::buildForm()
{
    Form &f = *m_form;
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ktDataAnalysisHeatMap"));
    resize(936, 684);
    setWindowTitle(QStringLiteral("Form"));
    auto named = [](QWidget *w, const char *name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    auto *columns = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    f.m_FilterHeapEdit = new QLineEdit(this);
    named(f.m_FilterHeapEdit, "m_FilterHeapEdit");
    left->addWidget(f.m_FilterHeapEdit);
    f.m_pGrpTree = new KtTreeView(this);
    named(f.m_pGrpTree, "m_pGrpTree");
    left->addWidget(f.m_pGrpTree);
    auto row = [&](QLabel *&label, const char *labelName, QWidget *control) {
        auto *line = new QHBoxLayout;
        label = new QLabel(this);
        named(label, labelName);
        line->addWidget(label);
        line->addWidget(control);
        left->addLayout(line);
    };
    f.comboBox = new KTXPComboBox(this);
    named(f.comboBox, "comboBox");
    f.comboBox->setFixedWidth(180);
    row(f.m_labType, "m_labType", f.comboBox);
    f.comboBox_2 = new KTXPComboBox(this);
    named(f.comboBox_2, "comboBox_2");
    f.comboBox_2->setFixedWidth(180);
    row(f.m_labMapType, "m_labMapType", f.comboBox_2);
    f.comboBox_3 = new KTXPComboBox(this);
    named(f.comboBox_3, "comboBox_3");
    f.comboBox_3->setMaximumWidth(180);
    row(f.m_labDetectionType, "m_labDetectionType", f.comboBox_3);
    f.dateTimeEdit = new KtDateTimeEdit(this);
    named(f.dateTimeEdit, "dateTimeEdit");
    f.dateTimeEdit->setMaximumWidth(180);
    f.dateTimeEdit->setCalendarPopup(true);
    f.dateTimeEdit->setDisplayFormat(QStringLiteral("yyyy-M-d"));
    row(f.m_labTime, "m_labTime", f.dateTimeEdit);
    auto *hours = new QGridLayout;
    f.m_labStartTime = new QLabel(this);
    named(f.m_labStartTime, "m_labStartTime");
    f.m_LineStartTime = new QLineEdit(this);
    named(f.m_LineStartTime, "m_LineStartTime");
    f.m_labEndTime = new QLabel(this);
    named(f.m_labEndTime, "m_labEndTime");
    f.m_LineEndTime = new QLineEdit(this);
    named(f.m_LineEndTime, "m_LineEndTime");
    hours->addWidget(f.m_labStartTime, 0, 0);
    hours->addWidget(f.m_LineStartTime, 0, 1);
    hours->addWidget(f.m_labEndTime, 1, 0);
    hours->addWidget(f.m_LineEndTime, 1, 1);
    left->addLayout(hours);
    f.m_SearchHeatMapBtn = new QPushButton(this);
    named(f.m_SearchHeatMapBtn, "m_SearchHeatMapBtn");
    f.m_SearchHeatMapBtn->setMinimumHeight(25);
    f.m_SearchHeatMapBtn->setMaximumWidth(325);
    left->addWidget(f.m_SearchHeatMapBtn);
    columns->addLayout(left);

    f.stackedWidget = new QStackedWidget(this);
    named(f.stackedWidget, "stackedWidget");
    auto *chartPage = new QWidget;
    named(chartPage, "page");
    auto *chartColumn = new QVBoxLayout(chartPage);
    auto *exportRow = new QHBoxLayout;
    exportRow->addStretch();
    f.m_ExportBtn = new QPushButton(chartPage);
    named(f.m_ExportBtn, "m_ExportBtn");
    f.m_ExportBtn->setMinimumHeight(25);
    exportRow->addWidget(f.m_ExportBtn);
    chartColumn->addLayout(exportRow);
    f.m_pheatMapChart = new QWidget(chartPage);
    named(f.m_pheatMapChart, "m_pheatMapChart");
    auto *plotGrid = new QGridLayout(f.m_pheatMapChart);
    f.qwtPlot = new QwtPlot(f.m_pheatMapChart);
    named(f.qwtPlot, "qwtPlot");
    f.qwtPlot->setFrameShape(QFrame::StyledPanel);
    f.qwtPlot->setFrameShadow(QFrame::Raised);
    plotGrid->addWidget(f.qwtPlot, 0, 0);
    chartColumn->addWidget(f.m_pheatMapChart, 1);
    f.tableView = new QTableView(chartPage);
    named(f.tableView, "tableView");
    chartColumn->addWidget(f.tableView);
    f.stackedWidget->addWidget(chartPage);
    auto *viewerPage = new QWidget;
    named(viewerPage, "page_2");
    auto *viewerGrid = new QGridLayout(viewerPage);
    f.m_pheatMapWidget = new ktHeatMapViewer(viewerPage);
    named(f.m_pheatMapWidget, "m_pheatMapWidget");
    viewerGrid->addWidget(f.m_pheatMapWidget, 0, 0);
    f.stackedWidget->addWidget(viewerPage);
    columns->addWidget(f.stackedWidget, 1);
}

void ktDataAnalysisHeatMap::initUi()
{
    Form &f = *m_form;
    f.m_FilterHeapEdit->setPlaceholderText(LanguageTable::text(764));
    f.m_FilterHeapEdit->setClearButtonEnabled(true);
    m_pFilterAction = new QAction(f.m_FilterHeapEdit);
    m_pFilterAction->setIcon(QIcon(skinImagePath(QStringLiteral("preview/Zoom"), true, QStringLiteral("svg"))));
    f.m_FilterHeapEdit->addAction(m_pFilterAction, QLineEdit::TrailingPosition);

    f.m_pheatMapChart->hide();
    f.tableView->hide();
    f.m_ExportBtn->hide();
    f.stackedWidget->setCurrentIndex(1);

    const int reports[] = {1487, 1488, 1489, 1490};
    for (int i = 0; i < 4; ++i)
        f.comboBox->addItem(LanguageTable::text(reports[i]), i);
    f.comboBox_2->addItem(LanguageTable::text(1491), 0);
    f.comboBox_2->addItem(LanguageTable::text(1492), 1);

    f.m_SearchHeatMapBtn->setText(LanguageTable::text(781));
    f.m_ExportBtn->setText(LanguageTable::text(1375));
    f.m_labMapType->setText(LanguageTable::text(1498));
    f.m_labStartTime->setText(LanguageTable::text(1029));
    f.m_labEndTime->setText(LanguageTable::text(799));
    f.m_labType->setText(LanguageTable::text(1499));
    f.m_labTime->setText(LanguageTable::text(1500));
    f.m_labDetectionType->setText(LanguageTable::text(1554));
    f.m_LineStartTime->setText(QStringLiteral("0"));
    f.m_LineEndTime->setText(QStringLiteral("23"));
    // The hours 0 to 23 without leading zeros; an empty field is sent as 0.
    const QRegExp hour(QStringLiteral("^[0-9]|([1][0-9])|([2][0-3])$"));
    f.m_LineStartTime->setValidator(new QRegExpValidator(hour, f.m_LineStartTime));
    f.m_LineEndTime->setValidator(new QRegExpValidator(hour, f.m_LineEndTime));

    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    m_pProxyModel = DataAnalysis::newTreeProxy(tree, this);
    DataAnalysis::showTree(f.m_pGrpTree, m_pProxyModel, new KTHeatMapDelegate(this), true);

    f.dateTimeEdit->setDateOnly(true);
    f.dateTimeEdit->setDate(QDate::currentDate());
    f.comboBox_3->clear();
    f.comboBox_3->addItem(LanguageTable::text(146), 0);
    f.comboBox_3->addItem(LanguageTable::text(1431), 1);
    heatMapTimeChange(0);

    DataAnalysis::setUpPlot(f.qwtPlot, 1501);
    m_pBarChart = DataAnalysis::newBarChart(f.qwtPlot);
}

void ktDataAnalysisHeatMap::filterChannelTree()
{
    DataAnalysis::filterTree(m_pProxyModel, m_form->m_FilterHeapEdit->text(), m_form->m_pGrpTree);
}

void ktDataAnalysisHeatMap::onTreeViewDoubleClicked(QModelIndex index)
{
    if (!index.isValid())
        return;
    KtTreeView *view = m_form->m_pGrpTree;
    view->setExpanded(index, !view->isExpanded(index));
}

void ktDataAnalysisHeatMap::onHeatMapCheckChanged(ktChannelData *channel, bool on)
{
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    if (tree && m_pCurChannel && m_pCurChannel.data() != channel)
        tree->clearHeatMapCheck(m_pCurChannel.data());
    m_form->m_pGrpTree->viewport()->update();
    if (m_pCurDevice)
        disconnect(m_pCurDevice.data(), &DeviceIteminfo::sendHttpObjSigConfig, this,
                   &ktDataAnalysisHeatMap::recHttpResp);
    if (!on) {
        m_pCurChannel = nullptr;
        m_pCurDevice = nullptr;
        return;
    }
    m_pCurChannel = channel;
    m_pCurDevice = channel ? channel->device() : nullptr;
    if (m_pCurDevice)
        connect(m_pCurDevice.data(), &DeviceIteminfo::sendHttpObjSigConfig, this, &ktDataAnalysisHeatMap::recHttpResp,
                Qt::UniqueConnection);
}

void ktDataAnalysisHeatMap::SearchHeatMap()
{
    if (!m_pCurDevice || !m_pCurDevice->m_httpObj) {
        showTextNotice(626, NoticeKind::Failure);
        return;
    }
    m_pCurDevice->m_httpObj->postJson(QStringLiteral("/API/AI/HeatMapStatistics/Get"),
                                      DataAnalysis::channelConfigRequest(), HeatMapPage::configIndex, 20, -1);
    emit startWaitsig(nullptr);
}

void ktDataAnalysisHeatMap::recHttpResp(int index, QJsonObject obj, int res)
{
    qCDebug(lcFaceId) << "ktDataAnalysisHeatMap::recHttpResp" << index << res;
    emit stopWaitsig();
    if (const int failure = DataAnalysis::replyFailureTextId(obj, res)) {
        showTextNotice(failure, NoticeKind::Failure);
        return;
    }
    if (index == HeatMapPage::statisticsIndex)
        handleStatisticsReply(obj);
    else if (index == HeatMapPage::configIndex)
        handleChannelConfigReply(obj);
}

void ktDataAnalysisHeatMap::handleChannelConfigReply(const QJsonObject &reply)
{
    if (reply.value(QStringLiteral("result")).toString() != QLatin1String("success")) {
        showTextNotice(1591, NoticeKind::Failure);
        return;
    }
    if (!m_pCurChannel || !m_pCurDevice) {
        showTextNotice(626, NoticeKind::Failure);
        return;
    }
    const QString key = m_pCurDevice->defaultChannelName(int(m_pCurChannel->channelNo()));
    const QJsonObject channels = DataAnalysis::channelInfoOf(reply);
    const QJsonValue type = channels.value(key).toObject().value(QStringLiteral("heat_map_type"));
    if (!channels.contains(key) || type.isUndefined() || type.isNull()) {
        showTextNotice(1591, NoticeKind::Failure);
        return;
    }
    requestStatistics();
}

void ktDataAnalysisHeatMap::requestStatistics()
{
    Form &f = *m_form;
    if (!m_pCurChannel) {
        showTextNotice(626, NoticeKind::Failure);
        return;
    }
    f.m_pheatMapChart->hide();
    f.tableView->hide();
    f.m_ExportBtn->hide();
    if (!m_pCurDevice)
        return;
    if (m_pCurDevice->m_IsHttps == 2) {
        showTextNotice(1637, NoticeKind::Failure);
        return;
    }
    if (!m_pCurDevice->support_heat_map) {
        showTextNotice(1591, NoticeKind::Failure);
        return;
    }
    QJsonObject query;
    query.insert(QStringLiteral("date"), f.dateTimeEdit->date().toString(QStringLiteral("yyyy-MM-dd")));
    query.insert(QStringLiteral("start_hour"), f.m_LineStartTime->text().toInt());
    query.insert(QStringLiteral("end_hour"), f.m_LineEndTime->text().toInt());
    query.insert(QStringLiteral("report_type"),
                 QLatin1String(HeatMapPage::reportTypes[std::clamp(f.comboBox->currentIndex(), 0, 3)]));
    query.insert(QStringLiteral("detection_type"),
                 f.comboBox_3->currentIndex() == 1 ? QStringLiteral("Face") : QStringLiteral("Motion"));
    query.insert(QStringLiteral("heat_map_type"), f.comboBox_2->currentIndex() == 0 ? 1 : 0);
    QJsonObject channels;
    channels.insert(QStringLiteral("CH%1").arg(m_pCurChannel->channelNo() + 1), query);
    QJsonObject data;
    data.insert(QStringLiteral("channel_info"), channels);
    QJsonObject body;
    body.insert(QStringLiteral("data"), data);
    if (m_pCurDevice->m_httpObj) {
        m_pCurDevice->m_httpObj->postJson(QStringLiteral("/API/AI/HeatMapStatistics/Set"), body,
                                          HeatMapPage::statisticsIndex, 20, -1);
        emit startWaitsig(nullptr);
    }
}

void ktDataAnalysisHeatMap::handleStatisticsReply(const QJsonObject &reply)
{
    if (DataAnalysis::isSearchFailed(reply)) {
        emit stopWaitsig();
        showTextNotice(1591, NoticeKind::Failure);
        return;
    }
    const int number = m_pCurChannel ? int(m_pCurChannel->channelNo()) + 1 : 0;
    const QJsonObject channel = DataAnalysis::channelInfoOf(reply).value(QStringLiteral("CH%1").arg(number)).toObject();
    if (channel.value(QStringLiteral("heat_map_type")).toInt() == 1) {
        ktHeatMapViewer *viewer = m_form->m_pheatMapWidget;
        // A background beyond a device picture's bound is left out, as a
        // missing one is.
        viewer->setBackground(QPixmap::fromImage(OutsidePicture::decodeBase64(
            channel.value(QStringLiteral("background")).toString().toLatin1(), OutsidePicture::DevicePicture)));
        viewer->setMapSize(channel.value(QStringLiteral("heat_map_width")).toInt(),
                           channel.value(QStringLiteral("heat_map_height")).toInt());
        const QJsonArray cells = channel.value(QStringLiteral("space_heat_map")).toArray();
        QVector<quint8> grid;
        grid.reserve(cells.size());
        for (const QJsonValue &cell : cells)
            grid.append(quint8(cell.toVariant().toUInt() & 0xff));
        viewer->setHeatData(grid);
    } else {
        m_timeCounts.clear();
        for (const QJsonValue &count : channel.value(QStringLiteral("time_heat_map")).toArray())
            m_timeCounts << qint64(qint32(count.toVariant().toUInt()));
        drawTimeChart();
    }
    emit stopWaitsig();
}

void ktDataAnalysisHeatMap::drawTimeChart()
{
    Form &f = *m_form;
    f.m_pheatMapChart->show();
    f.m_ExportBtn->show();
    DataAnalysis::drawBars(f.qwtPlot, m_pBarChart, m_grid, m_timeCounts, m_timeLabels);
}

void ktDataAnalysisHeatMap::setHourFieldsVisible(bool visible)
{
    Form &f = *m_form;
    f.m_LineStartTime->setVisible(visible);
    f.m_LineEndTime->setVisible(visible);
    f.m_labStartTime->setVisible(visible);
    f.m_labEndTime->setVisible(visible);
}

void ktDataAnalysisHeatMap::heatMapTimeChange(int index)
{
    m_timeLabels.clear();
    setHourFieldsVisible(index == 0);
    m_timeLabels = DataAnalysis::reportLabels(index, m_form->dateTimeEdit->date());
}

void ktDataAnalysisHeatMap::curHeatTypeChange(int index)
{
    Form &f = *m_form;
    if (index != 0) {
        f.stackedWidget->setCurrentIndex(0);
        setHourFieldsVisible(false);
        return;
    }
    f.stackedWidget->setCurrentIndex(1);
    if (f.comboBox->currentIndex() == 0)
        setHourFieldsVisible(true);
}

void ktDataAnalysisHeatMap::OnBtnExportClick()
{
    exportReportCounts(m_form->comboBox->currentIndex(), m_form->dateTimeEdit->date(), m_timeLabels, m_timeCounts);
}
