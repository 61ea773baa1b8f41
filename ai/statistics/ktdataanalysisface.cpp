#include "ai/statistics/ktdataanalysisface.h"

#include "ai/faceidlogging.h"
#include "ai/faces/alarmgrpwidget.h"
#include "ai/faces/faceoperateobj.h"
#include "ai/faces/facepagenames.h"
#include "ai/statistics/ktfacestatisticsdelegate.h"
#include "comm/deviceiteminfo.h"
#include "comm/httpobj.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "model/kttreemodelproxy.h"
#include "storage/brands.h"
#include "storage/localconfig.h"
#include "storage/xlsxworkbook.h"
#include "widgets/charts/kthollowpiechart.h"
#include "widgets/charts/ktpieproportionitem.h"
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
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace FacePage {

constexpr int searchIndex = 5;
constexpr int statisticsIndex = 6;
const QString timeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
constexpr qint64 epochJulianDay = 2440588; // 1970-01-01

// The same wall-clock fields read as UTC, to compare with record times,
// which the device gives as UTC.
QDateTime asUtc(const QDateTime &local)
{
    return QDateTime(local.date(), local.time(), Qt::UTC);
}

} // namespace FacePage

ktDataAnalysisFace::ktDataAnalysisFace(QWidget *parent)
    : QWidget(parent)
    , m_form(new Form)
{
    buildForm();
    Form &f = *m_form;
    if (m_colors.isEmpty()) {
        QColor third(133, 123, 255);
        if (Brands::oem127())
            third = QColor(200, 200, 200);
        else if (Brands::oem232())
            third = QColor(0, 255, 255);
        m_colors = {QColor(0, 51, 102),    QColor(255, 0, 0),     third,
                    QColor(204, 153, 0),   QColor(153, 51, 153),  QColor(102, 104, 0),
                    QColor(51, 102, 204),  QColor(102, 153, 0),   QColor(255, 153, 102),
                    QColor(0, 204, 102),   QColor(51, 0, 51),     QColor(0, 153, 153),
                    QColor(153, 255, 21),  QColor(201, 103, 41),  QColor(102, 102, 153),
                    QColor(153, 102, 153)};
    }
    const int types[] = {999, 1001, 1002, 1483, 1484};
    for (int i = 0; i < 5; ++i)
        f.comboBox_FaceType->addItem(LanguageTable::text(types[i]), i);
    f.m_btnGroup->setText(LanguageTable::text(1648));
    f.m_FaceSearch->setText(LanguageTable::text(781));
    f.m_FilterFaceEdit->setPlaceholderText(LanguageTable::text(764));
    f.m_FilterFaceEdit->setClearButtonEnabled(true);
    m_pFilterAction = new QAction(f.m_FilterFaceEdit);
    m_pFilterAction->setIcon(QIcon(skinImagePath(QStringLiteral("preview/Zoom"), true, QStringLiteral("svg"))));
    f.m_FilterFaceEdit->addAction(m_pFilterAction, QLineEdit::TrailingPosition);

    m_pGroupWidget = new AlarmGrpWidget(this);
    m_pGroupWidget->setObjectName(QStringLiteral("AlarmAttendance"));
    m_pGroupWidget->setUpdateVisible(true);

    f.m_ExportFace->setText(LanguageTable::text(1375));
    f.m_pFacePieChart->hide();
    f.m_pFaceChart->hide();
    f.m_pieListWidget->hide();
    f.m_ExportFace->hide();

    m_pTreeModel = Model_ServiceLocator::getTreeModel();
    m_pProxyModel = DataAnalysis::newTreeProxy(m_pTreeModel, this);
    m_pDelegate = new KTFaceStatisticsDelegate(this);
    DataAnalysis::showTree(f.m_pFaceTree, m_pProxyModel, m_pDelegate, false);

    f.dateTimeEdit_Face->setDateOnly(true);
    f.dateTimeEdit_Face->setDate(QDate::currentDate());

    DataAnalysis::setUpPlot(f.qwtPlot, 1503);
    m_pBarChart = DataAnalysis::newBarChart(f.qwtPlot);

    f.m_pFacePieChart->setLegendVisible(false);
    f.m_pFacePieChart->hideModeButtons();
    f.m_pFacePieChart->setColors(m_colors);
    f.m_pFacePieChart->setTitle(QString());
    f.m_pFacePieChart->setPieData({{0, 0.0}}, 0, true);

    connect(f.m_FaceSearch, &QPushButton::clicked, this, &ktDataAnalysisFace::FaceSearchRes);
    connect(f.m_btnGroup, &QPushButton::clicked, this, &ktDataAnalysisFace::OnFaceBtnGroup);
    connect(f.m_ExportFace, &QPushButton::clicked, this, &ktDataAnalysisFace::OnExportFacePie);
    connect(m_pGroupWidget, &AlarmGrpWidget::clickedGroup, this, &ktDataAnalysisFace::getFaceGroupId);
    connect(m_pGroupWidget, &AlarmGrpWidget::updateGroup, this, &ktDataAnalysisFace::requestGroups);
    connect(m_pFilterAction, &QAction::triggered, this, &ktDataAnalysisFace::filterTree);
    if (m_pTreeModel) {
        connect(m_pTreeModel, &ktTreeModel::delDevByIDSig, this, &ktDataAnalysisFace::delFaceDevByIDRes);
        connect(m_pTreeModel, &ktTreeModel::UpdataFaceStatistics, this, &ktDataAnalysisFace::onFaceStatisticsDevice);
    }
}

ktDataAnalysisFace::~ktDataAnalysisFace()
{
    delete m_pBarChart;
    if (m_pTreeModel)
        m_pTreeModel->clearFaceAnalysisChecks();
}

void ktDataAnalysisFace::buildForm()
{
    Form &f = *m_form;
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ktDataAnalysisFace"));
    resize(883, 619);
    setWindowTitle(QStringLiteral("Form"));
    auto *outer = new QGridLayout(this);
    outer->setObjectName(QStringLiteral("gridLayout_2"));
    auto *columns = new QHBoxLayout;
    columns->setObjectName(QStringLiteral("horizontalLayout_2"));
    outer->addLayout(columns, 0, 0);
    auto *page = new QGridLayout;
    page->setObjectName(QStringLiteral("page"));
    f.m_FilterFaceEdit = new QLineEdit(this);
    f.m_FilterFaceEdit->setObjectName(QStringLiteral("m_FilterFaceEdit"));
    auto *filterRow = new QHBoxLayout;
    filterRow->setObjectName(QStringLiteral("horizontalLayout_14"));
    filterRow->addWidget(f.m_FilterFaceEdit);
    page->addLayout(filterRow, 0, 0, 1, 2);
    f.m_pFaceTree = new KtTreeView(this);
    f.m_pFaceTree->setObjectName(QStringLiteral("m_pFaceTree"));
    page->addWidget(f.m_pFaceTree, 1, 0, 1, 2);
    f.comboBox_FaceType = new KTXPComboBox(this);
    f.comboBox_FaceType->setObjectName(QStringLiteral("comboBox_FaceType"));
    f.comboBox_FaceType->setMinimumHeight(23);
    f.comboBox_FaceType->setMaximumWidth(255);
    page->addWidget(f.comboBox_FaceType, 2, 0);
    f.m_btnGroup = new QPushButton(this);
    f.m_btnGroup->setObjectName(QStringLiteral("m_btnGroup"));
    f.m_btnGroup->setMinimumHeight(23);
    page->addWidget(f.m_btnGroup, 2, 1);
    f.dateTimeEdit_Face = new KtDateTimeEdit(this);
    f.dateTimeEdit_Face->setObjectName(QStringLiteral("dateTimeEdit_Face"));
    f.dateTimeEdit_Face->setMaximumWidth(255);
    f.dateTimeEdit_Face->setCalendarPopup(true);
    f.dateTimeEdit_Face->setDisplayFormat(QStringLiteral("yyyy-M-d"));
    page->addWidget(f.dateTimeEdit_Face, 3, 0, 1, 2);
    f.m_FaceSearch = new QPushButton(this);
    f.m_FaceSearch->setObjectName(QStringLiteral("m_FaceSearch"));
    f.m_FaceSearch->setMinimumHeight(25);
    page->addWidget(f.m_FaceSearch, 4, 0, 1, 2);
    columns->addLayout(page);

    auto *right = new QVBoxLayout;
    right->setObjectName(QStringLiteral("verticalLayout_2"));
    auto *exportRow = new QHBoxLayout;
    exportRow->setObjectName(QStringLiteral("horizontalLayout_12"));
    exportRow->addStretch();
    f.m_ExportFace = new QPushButton(this);
    f.m_ExportFace->setObjectName(QStringLiteral("m_ExportFace"));
    f.m_ExportFace->setMinimumHeight(25);
    exportRow->addWidget(f.m_ExportFace);
    right->addLayout(exportRow);
    auto *charts = new QVBoxLayout;
    charts->setObjectName(QStringLiteral("verticalLayout"));
    f.m_pFaceChart = new QWidget(this);
    f.m_pFaceChart->setObjectName(QStringLiteral("m_pFaceChart"));
    auto *plotGrid = new QGridLayout(f.m_pFaceChart);
    plotGrid->setObjectName(QStringLiteral("gridLayout"));
    f.qwtPlot = new QwtPlot(f.m_pFaceChart);
    f.qwtPlot->setObjectName(QStringLiteral("qwtPlot"));
    f.qwtPlot->setFrameShape(QFrame::StyledPanel);
    f.qwtPlot->setFrameShadow(QFrame::Raised);
    plotGrid->addWidget(f.qwtPlot, 0, 0);
    charts->addWidget(f.m_pFaceChart, 1);
    auto *pieRow = new QHBoxLayout;
    pieRow->setObjectName(QStringLiteral("horizontalLayout"));
    f.m_pieListWidget = new QListWidget(this);
    f.m_pieListWidget->setObjectName(QStringLiteral("m_pieListWidget"));
    pieRow->addWidget(f.m_pieListWidget, 1);
    f.m_pFacePieChart = new ktHollowPieChart(this);
    f.m_pFacePieChart->setObjectName(QStringLiteral("m_pFacePieChart"));
    pieRow->addWidget(f.m_pFacePieChart, 1);
    charts->addLayout(pieRow, 1);
    right->addLayout(charts);
    columns->addLayout(right, 1);
}

QColor ktDataAnalysisFace::legendColor(int k) const
{
    return k >= 0 && k < 16 && k < m_colors.size() ? m_colors.at(k) : QColor(153, 102, 153);
}

QList<QWidget *> ktDataAnalysisFace::legendRows() const
{
    return m_legendOrder;
}

void ktDataAnalysisFace::filterTree()
{
    DataAnalysis::filterTree(m_pProxyModel, m_form->m_FilterFaceEdit->text(), m_form->m_pFaceTree);
}

void ktDataAnalysisFace::bindHub(DeviceIteminfo *device, bool on)
{
    if (!device || !device->m_FaceOperate)
        return;
    if (on)
        connect(device->m_FaceOperate, &FaceOperateObj::updateAlarmGrpReq, this,
                &ktDataAnalysisFace::updateFaceGrpInfo, Qt::UniqueConnection);
    else
        disconnect(device->m_FaceOperate, &FaceOperateObj::updateAlarmGrpReq, this,
                   &ktDataAnalysisFace::updateFaceGrpInfo);
}

void ktDataAnalysisFace::onFaceStatisticsDevice(DeviceIteminfo *device)
{
    m_form->m_pFaceTree->viewport()->update();
    bindHub(m_pCurDevice.data(), false);
    m_pCurDevice = device;
    bindHub(device, true);
}

void ktDataAnalysisFace::delFaceDevByIDRes(qulonglong id)
{
    if (!m_pCurDevice || m_pCurDevice->ID != id)
        return;
    if (m_pTreeModel)
        m_pTreeModel->removeDeviceFromRepeatVisitorChannels(id);
    m_form->m_pFaceChart->hide();
    m_pCurDevice = nullptr;
}

void ktDataAnalysisFace::OnFaceBtnGroup()
{
    if (!m_pCurDevice) {
        showTextNotice(642, NoticeKind::Failure);
        return;
    }
    if (m_rememberedDevice.isEmpty()) {
        m_rememberedDevice = m_pCurDevice->Name;
    } else if (m_rememberedDevice != m_pCurDevice->Name) {
        m_rememberedItems.clear();
        m_rememberedDevice = m_pCurDevice->Name;
    }
    QPushButton *button = m_form->m_btnGroup;
    const QPoint at = mapToGlobal(button->pos());
    m_pGroupWidget->move(at.x() + button->width(), at.y() + button->height() - m_pGroupWidget->height());
    if (m_pCurDevice->faceGroups.isEmpty()) {
        showTextNotice(1296, NoticeKind::Failure);
        return;
    }
    if (m_pCurDevice->m_FaceOperate) {
        if (m_rememberedItems.isEmpty()) {
            m_pGroupWidget->setGroupList(m_pCurDevice->faceGroups, true, true, true);
            m_rememberedItems = m_pGroupWidget->getAllItems();
        } else {
            m_pGroupWidget->addItems(m_rememberedItems);
        }
    }
    m_pGroupWidget->show();
}

void ktDataAnalysisFace::getFaceGroupId(QList<QListWidgetItem *> list)
{
    m_selectedGroups.clear();
    if (!m_pCurDevice)
        return;
    for (QListWidgetItem *item : qAsConst(list)) {
        if (!item || item->checkState() != Qt::Checked)
            continue;
        for (auto it = m_pCurDevice->faceGroups.cbegin(); it != m_pCurDevice->faceGroups.cend(); ++it) {
            if (it.value().value(QStringLiteral("Name")).toString() == item->text())
                m_selectedGroups << it.value().value(QStringLiteral("Id")).toVariant().toLongLong();
        }
    }
}

void ktDataAnalysisFace::requestGroups()
{
    m_pGroupWidget->setStatusText(LanguageTable::text(1347));
    if (m_pCurDevice && m_pCurDevice->m_FaceOperate)
        m_pCurDevice->m_FaceOperate->getGroupConfig(m_pCurDevice.data(), QStringLiteral("FDGroup_getGroupConfig_Zelvo"),
                                                    98);
}

void ktDataAnalysisFace::updateFaceGrpInfo(qulonglong id)
{
    if (!m_pCurDevice || m_pCurDevice->ID != id)
        return;
    m_rememberedItems.clear();
    m_pGroupWidget->setGroupList(m_pCurDevice->faceGroups, true, true, true);
    m_rememberedItems = m_pGroupWidget->getAllItems();
    m_pGroupWidget->setStatusText(LanguageTable::text(1348));
}

DataAnalysis::Period ktDataAnalysisFace::calcTimeRange(int type, const QDateTime &chosen)
{
    return DataAnalysis::periodOf(type, chosen.date());
}

void ktDataAnalysisFace::prepareResult(DeviceIteminfo *device, int type, const QDateTime &chosen)
{
    if (m_pSearchDevice)
        disconnect(m_pSearchDevice.data(), &DeviceIteminfo::sendHttpObjSigConfig, this,
                   &ktDataAnalysisFace::recHttpResp);
    m_pSearchDevice = device;
    if (device)
        connect(device, &DeviceIteminfo::sendHttpObjSigConfig, this, &ktDataAnalysisFace::recHttpResp,
                Qt::UniqueConnection);
    m_total = 0;
    m_periodType = type;
    m_period = calcTimeRange(type, chosen);
    m_bucketLabels = m_period.labels;
}

void ktDataAnalysisFace::FaceSearchRes()
{
    if (!m_pCurDevice)
        return;
    if (m_pCurDevice->m_IsHttps == 2) {
        showTextNotice(1637, NoticeKind::Failure);
        return;
    }
    if (!m_pCurDevice->support_face_config) {
        showTextNotice(1791, NoticeKind::Failure);
        return;
    }
    Form &f = *m_form;
    DeviceIteminfo *device = m_pCurDevice.data();
    if (m_pSearchDevice)
        disconnect(m_pSearchDevice.data(), &DeviceIteminfo::sendHttpObjSigConfig, this,
                   &ktDataAnalysisFace::recHttpResp);
    m_pSearchDevice = device;
    connect(device, &DeviceIteminfo::sendHttpObjSigConfig, this, &ktDataAnalysisFace::recHttpResp,
            Qt::UniqueConnection);
    const QList<ktChannelData *> channels = m_pTreeModel ? m_pTreeModel->faceStatisticsChannels()
                                                         : QList<ktChannelData *>();
    if (channels.isEmpty()) {
        showTextNotice(626, NoticeKind::Failure);
        emit stopWaitsig();
        return;
    }
    f.m_pFacePieChart->hide();
    f.m_pieListWidget->hide();
    f.m_pFaceChart->hide();
    f.m_ExportFace->hide();
    prepareResult(device, f.comboBox_FaceType->currentIndex(), f.dateTimeEdit_Face->dateTime());

    const QJsonArray chn = DataAnalysis::channelNumbersOf(channels, device);
    QJsonArray groups;
    for (qint64 id : qAsConst(m_selectedGroups))
        groups.append(id);
    QJsonObject data;
    data.insert(QStringLiteral("Engine"), 1);
    data.insert(QStringLiteral("StartTime"), m_period.start.toString(FacePage::timeFormat));
    data.insert(QStringLiteral("EndTime"), m_period.end.toString(FacePage::timeFormat));
    data.insert(QStringLiteral("Chn"), chn);
    data.insert(QStringLiteral("Group"), groups);
    QJsonObject body;
    body.insert(QStringLiteral("data"), data);
    if (device->m_httpObj) {
        device->m_httpObj->postJson(QStringLiteral("/API/AI/FaceStatistics/Search"), body, FacePage::searchIndex, 20, -1);
        emit startWaitsig(nullptr);
    }
}

void ktDataAnalysisFace::recHttpResp(int index, QJsonObject obj, int res)
{
    qCDebug(lcFaceId) << "ktDataAnalysisFace::recHttpResp" << index << res;
    emit stopWaitsig();
    if (const int failure = DataAnalysis::replyFailureTextId(obj, res)) {
        emit stopWaitsig();
        showTextNotice(failure, NoticeKind::Failure);
        return;
    }
    if (index == FacePage::searchIndex)
        analyzeFaceSearch(obj);
    else if (index == FacePage::statisticsIndex)
        analyzeFaceStatistics(obj);
}

void ktDataAnalysisFace::analyzeFaceSearch(const QJsonObject &reply)
{
    const QJsonObject data = reply.value(QStringLiteral("data")).toObject();
    if (data.value(QStringLiteral("Result")).toInt() != 0) {
        showTextNotice(1518, NoticeKind::Failure);
        return;
    }
    requestFaceStatistics(data.value(QStringLiteral("Count")).toInt());
}

void ktDataAnalysisFace::requestFaceStatistics(int count)
{
    if (!m_pSearchDevice || !m_pSearchDevice->m_httpObj)
        return;
    QJsonObject data;
    data.insert(QStringLiteral("StartIndex"), 0);
    data.insert(QStringLiteral("Count"), count);
    data.insert(QStringLiteral("Engine"), 1);
    QJsonObject body;
    body.insert(QStringLiteral("data"), data);
    m_pSearchDevice->m_httpObj->postJson(QStringLiteral("/API/AI/FaceStatistics/Get"), body,
                                         FacePage::statisticsIndex, 20, -1);
    emit startWaitsig(nullptr);
}

void ktDataAnalysisFace::analyzeFaceStatistics(const QJsonObject &reply)
{
    const QJsonObject data = reply.value(QStringLiteral("data")).toObject();
    if (data.value(QStringLiteral("Result")).toInt() != 0) {
        emit stopWaitsig();
        showTextNotice(1519, NoticeKind::Failure);
        return;
    }
    m_total = data.value(QStringLiteral("Count")).toInt();
    if (!m_pSearchDevice || m_total <= 0) {
        emit stopWaitsig();
        showTextNotice(1520, NoticeKind::Failure);
        return;
    }
    Form &f = *m_form;
    f.m_pFaceChart->show();
    f.m_pFacePieChart->show();
    f.m_pieListWidget->show();
    f.m_ExportFace->show();

    const int buckets = m_bucketLabels.size();
    m_bucketTotals = QList<qint64>();
    m_bucketTotals.reserve(buckets);
    m_bucketGroups = QList<QMap<qint64, int>>();
    for (int b = 0; b < buckets; ++b) {
        m_bucketTotals << 0;
        m_bucketGroups << QMap<qint64, int>();
    }
    m_groupTotals.clear();
    for (auto it = m_pSearchDevice->faceGroups.cbegin(); it != m_pSearchDevice->faceGroups.cend(); ++it)
        m_groupTotals.insert(it.key(), 0);

    const qint64 first = FacePage::asUtc(m_period.start).toSecsSinceEpoch();
    const qint64 last = FacePage::asUtc(m_period.end).toSecsSinceEpoch();
    const QJsonArray records = data.value(QStringLiteral("Statistics")).toArray();
    const QString timeKey = QStringLiteral("Time");
    const QString groupKey = QStringLiteral("Group");
    for (const QJsonValue &value : records) {
        const QJsonObject record = value.toObject();
        const qint64 at = record.value(timeKey).toVariant().toUInt();
        // A record outside the period would land in the same day or month of
        // another month or quarter.
        if (at < first || at > last)
            continue;
        // The record's UTC fields without a QDateTime per record: the
        // statistics of a year can hold hundreds of thousands.
        const QDate day = QDate::fromJulianDay(FacePage::epochJulianDay + at / 86400);
        int b = 0;
        switch (m_periodType) {
        case 0:
            b = int(at % 86400 / 3600);
            break;
        case 1:
            b = day.dayOfWeek() - 1;
            break;
        case 2:
            b = day.day() - 1;
            break;
        case 3:
            b = (day.month() - 1) % 3;
            break;
        default:
            b = day.month() - 1;
            break;
        }
        if (b < 0 || b >= buckets)
            continue;
        m_bucketTotals[b] += 1;
        const qint64 group = record.value(groupKey).toVariant().toLongLong();
        m_groupTotals[group] += 1;
        m_bucketGroups[b][group] += 1;
    }
    updatePieChart();
    emit stopWaitsig();
    drawBars();
}

void ktDataAnalysisFace::drawBars()
{
    DataAnalysis::drawBars(m_form->qwtPlot, m_pBarChart, m_grid, m_bucketTotals, m_bucketLabels);
}

void ktDataAnalysisFace::updatePieChart()
{
    if (!m_pSearchDevice)
        return;
    QListWidget *list = m_form->m_pieListWidget;
    for (auto it = m_legendRows.begin(); it != m_legendRows.end(); ++it) {
        list->setItemWidget(it.value(), nullptr);
        delete it.key();
        delete it.value();
    }
    m_legendRows.clear();
    m_legendOrder.clear();
    QMap<quint64, double> slices;
    int k = 0;
    for (auto it = m_groupTotals.cbegin(); it != m_groupTotals.cend(); ++it, ++k) {
        // A group the records count but the device does not list still gets
        // a name the operator can read.
        const QString name = faceGroupName(m_pSearchDevice.data(), it.key());
        // Shares are of the reply's total, not of the groups' sum.
        auto *row = new KTPieProportionItem(legendColor(k), name, double(it.value()) / m_total, it.value(), nullptr);
        auto *item = new QListWidgetItem(list);
        item->setSizeHint(QSize(0, 30));
        list->setItemWidget(item, row);
        m_legendRows.insert(row, item);
        m_legendOrder << row;
        slices.insert(quint64(k), double(it.value()));
    }
    m_form->m_pFacePieChart->setPieData(slices, double(m_total), false);
}

void ktDataAnalysisFace::OnExportFacePie()
{
    if (!m_pSearchDevice || m_total == 0)
        return;
    const QString chosen = chooseSavePath();
    if (chosen.isEmpty())
        return;
    const QString path = DataAnalysis::exportPath(chosen);
    // One column per group of the result: the device's groups and any group
    // the records count that the device does not list, so that every count
    // of a row and of the Summary row stands under its own group.
    const QList<qint64> groups = m_groupTotals.keys();
    const int n = groups.size();
    const int summaryColumn = n + 4;
    const int buckets = m_bucketTotals.size();
    XlsxWorkbook book;
    book.write(1, 1, QStringLiteral("Start Time"));
    book.write(1, 2, QStringLiteral("End Time"));
    for (int k = 0; k < n; ++k)
        book.write(1, k + 3, faceGroupName(m_pSearchDevice.data(), groups.at(k)));
    book.write(1, summaryColumn, QStringLiteral("Summary"));
    for (int i = 0; i < buckets; ++i) {
        const int row = i + 2;
        book.write(row, 1, DataAnalysis::bucketStart(m_period, i).toString(FacePage::timeFormat));
        book.write(row, 2, DataAnalysis::bucketEnd(m_period, i).toString(FacePage::timeFormat));
        for (int k = 0; k < n; ++k)
            book.write(row, k + 3, double(m_bucketGroups.value(i).value(groups.at(k), 0)));
        book.write(row, summaryColumn, double(m_bucketTotals.at(i)));
    }
    const int summaryRow = buckets + 3;
    book.write(summaryRow, 1, QStringLiteral("Summary"));
    for (int k = 0; k < n; ++k)
        book.write(summaryRow, k + 3, double(m_groupTotals.value(groups.at(k))));
    book.write(summaryRow, summaryColumn, double(m_total));
    if (!book.saveAs(path)) {
        showTextNotice(481, NoticeKind::Failure);
        return;
    }
    showSaved(path);
}
