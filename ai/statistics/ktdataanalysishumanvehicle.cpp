#include "ai/statistics/ktdataanalysishumanvehicle.h"

#include "ai/faceidlogging.h"
#include "ai/statistics/ktfacestatisticsdelegate.h"
#include "comm/deviceiteminfo.h"
#include "comm/httpobj.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "model/kttreemodelproxy.h"
#include "storage/xlsxworkbook.h"
#include "widgets/charts/statisticschart.h"
#include "widgets/inputs/ktdatetimeedit.h"
#include "widgets/tables/kttreeview.h"

#include <qwt_plot.h>

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace HumanVehiclePage {

constexpr int statisticsIndex = 7;
const QString timeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

void addTypeRow(QListWidget *list, const QString &text)
{
    auto *item = new QListWidgetItem(text, list);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    item->setSizeHint(QSize(item->sizeHint().width(), 30));
    item->setCheckState(Qt::Checked);
}

} // namespace HumanVehiclePage

// ------------------------------------------------------------ ktIntelligentWidget

ktIntelligentWidget::ktIntelligentWidget(QWidget *parent)
    : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ktIntelligentWidget"));
    setFixedSize(218, 418);
    setWindowTitle(QStringLiteral("Form"));
    auto *grid = new QGridLayout(this);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    m_pList = new QListWidget(this);
    m_pList->setObjectName(QStringLiteral("IntelligentListWidget"));
    grid->addWidget(m_pList, 0, 0);
    setWindowFlags(Qt::Popup);
    HumanVehiclePage::addTypeRow(m_pList, LanguageTable::text(230));
    m_values.insert(m_pList->item(0), -1);
    connect(m_pList, &QListWidget::itemClicked, this, &ktIntelligentWidget::OnListItemClicked);
}

ktIntelligentWidget::~ktIntelligentWidget() = default;

void ktIntelligentWidget::setTypes(const QMap<QString, qint64> &types)
{
    for (auto it = types.cbegin(); it != types.cend(); ++it) {
        HumanVehiclePage::addTypeRow(m_pList, it.key());
        m_values.insert(m_pList->item(m_pList->count() - 1), it.value());
    }
    m_allState = Qt::Checked;
}

void ktIntelligentWidget::OnListItemClicked(QListWidgetItem *item)
{
    if (!item)
        return;
    QListWidgetItem *all = m_pList->item(0);
    const int row = m_pList->row(item);
    if (row > 0) {
        bool every = true;
        for (int r = 1; r < m_pList->count(); ++r)
            every = every && m_pList->item(r)->checkState() == Qt::Checked;
        all->setCheckState(every ? Qt::Checked : Qt::Unchecked);
    } else if (row == 0) {
        for (int r = 1; r < m_pList->count(); ++r)
            m_pList->item(r)->setCheckState(all->checkState());
        m_allState = all->checkState();
    }
    QMap<QString, qint64> checked;
    for (int r = 0; r < m_pList->count(); ++r) {
        QListWidgetItem *each = m_pList->item(r);
        if (each->checkState() == Qt::Checked)
            checked.insert(each->text(), m_values.value(each, 0));
    }
    emit clickedGroup(checked);
}

void ktIntelligentWidget::closeEvent(QCloseEvent *event)
{
    event->ignore();
    hide();
}

// ------------------------------------------------------------ ktDataAnalysisHumanVehicle

ktDataAnalysisHumanVehicle::ktDataAnalysisHumanVehicle(QWidget *parent)
    : QWidget(parent)
    , m_form(new Form)
{
    buildForm();
    initWidgets();
    const Form &f = *m_form;
    connect(f.m_BtnVehicleSearch, &QPushButton::clicked, this, &ktDataAnalysisHumanVehicle::VehicleSearchRes);
    connect(f.m_btnVehicleIntelligent, &QPushButton::clicked, this, &ktDataAnalysisHumanVehicle::OnFaceBtnIntelligent);
    connect(m_pIntelligent, &ktIntelligentWidget::clickedGroup, this, &ktDataAnalysisHumanVehicle::getIntelligentType);
    connect(f.m_ExportVehicle, &QPushButton::clicked, this, &ktDataAnalysisHumanVehicle::OnExportVehicle);
    connect(m_pFilterAction, &QAction::triggered, this, &ktDataAnalysisHumanVehicle::filterTree);
    if (m_pTreeModel)
        connect(m_pTreeModel, &ktTreeModel::UpdataFaceStatistics, this,
                &ktDataAnalysisHumanVehicle::onFaceStatisticsDevice);
}

ktDataAnalysisHumanVehicle::~ktDataAnalysisHumanVehicle()
{
    delete m_pBarChart;
    if (m_pTreeModel)
        m_pTreeModel->clearFaceAnalysisChecks();
}

void ktDataAnalysisHumanVehicle::buildForm()
{
    Form &f = *m_form;
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ktDataAnalysisHumanVehicle"));
    resize(999, 783);
    setWindowTitle(QStringLiteral("Form"));
    auto *outer = new QGridLayout(this);
    auto *columns = new QHBoxLayout;
    outer->addLayout(columns, 0, 0);
    auto *left = new QGridLayout;
    f.m_FilterVehicleEdit = new QLineEdit(this);
    f.m_FilterVehicleEdit->setObjectName(QStringLiteral("m_FilterVehicleEdit"));
    left->addWidget(f.m_FilterVehicleEdit, 0, 0, 1, 2);
    f.m_pVehicleTree = new KtTreeView(this);
    f.m_pVehicleTree->setObjectName(QStringLiteral("m_pVehicleTree"));
    left->addWidget(f.m_pVehicleTree, 1, 0, 1, 2);
    f.comboBox_VehicleType = new QComboBox(this);
    f.comboBox_VehicleType->setObjectName(QStringLiteral("comboBox_VehicleType"));
    f.comboBox_VehicleType->setMinimumHeight(23);
    left->addWidget(f.comboBox_VehicleType, 2, 0);
    f.m_btnVehicleIntelligent = new QPushButton(this);
    f.m_btnVehicleIntelligent->setObjectName(QStringLiteral("m_btnVehicleIntelligent"));
    f.m_btnVehicleIntelligent->setMinimumHeight(23);
    left->addWidget(f.m_btnVehicleIntelligent, 2, 1);
    f.dateTimeEdit_Vehicle = new KtDateTimeEdit(this);
    f.dateTimeEdit_Vehicle->setObjectName(QStringLiteral("dateTimeEdit_Vehicle"));
    f.dateTimeEdit_Vehicle->setCalendarPopup(true);
    f.dateTimeEdit_Vehicle->setDisplayFormat(QStringLiteral("yyyy-M-d"));
    left->addWidget(f.dateTimeEdit_Vehicle, 3, 0, 1, 2);
    f.m_BtnVehicleSearch = new QPushButton(this);
    f.m_BtnVehicleSearch->setObjectName(QStringLiteral("m_BtnVehicleSearch"));
    f.m_BtnVehicleSearch->setMinimumHeight(25);
    left->addWidget(f.m_BtnVehicleSearch, 4, 0, 1, 2);
    columns->addLayout(left);
    auto *right = new QVBoxLayout;
    auto *exportRow = new QHBoxLayout;
    exportRow->setSpacing(6);
    exportRow->addStretch();
    f.m_ExportVehicle = new QPushButton(this);
    f.m_ExportVehicle->setObjectName(QStringLiteral("m_ExportVehicle"));
    f.m_ExportVehicle->setMinimumHeight(25);
    exportRow->addWidget(f.m_ExportVehicle);
    right->addLayout(exportRow);
    f.m_pHumanChart = new QWidget(this);
    f.m_pHumanChart->setObjectName(QStringLiteral("m_pHumanChart"));
    auto *plotGrid = new QGridLayout(f.m_pHumanChart);
    f.qwtPlot = new QwtPlot(f.m_pHumanChart);
    f.qwtPlot->setObjectName(QStringLiteral("qwtPlot"));
    plotGrid->addWidget(f.qwtPlot, 0, 0);
    right->addWidget(f.m_pHumanChart, 1);
    columns->addLayout(right, 1);
}

void ktDataAnalysisHumanVehicle::initWidgets()
{
    Form &f = *m_form;
    f.m_FilterVehicleEdit->setPlaceholderText(LanguageTable::text(764));
    f.m_FilterVehicleEdit->setClearButtonEnabled(true);
    m_pFilterAction = new QAction(f.m_FilterVehicleEdit);
    m_pFilterAction->setIcon(QIcon(skinImagePath(QStringLiteral("preview/Zoom"), true, QStringLiteral("svg"))));
    f.m_FilterVehicleEdit->addAction(m_pFilterAction, QLineEdit::TrailingPosition);

    m_pIntelligent = new ktIntelligentWidget(this);
    initObjectTypes();

    f.m_BtnVehicleSearch->setText(LanguageTable::text(781));
    f.m_ExportVehicle->hide();
    f.m_ExportVehicle->setText(LanguageTable::text(1375));
    f.m_pHumanChart->hide();

    const int kinds[] = {999, 1001, 1002, 1483, 1484};
    for (int i = 0; i < 5; ++i)
        f.comboBox_VehicleType->addItem(LanguageTable::text(kinds[i]), i);

    m_pTreeModel = Model_ServiceLocator::getTreeModel();
    m_pProxyModel = DataAnalysis::newTreeProxy(m_pTreeModel, this);
    m_pDelegate = new KTFaceStatisticsDelegate(this);
    DataAnalysis::showTree(f.m_pVehicleTree, m_pProxyModel, m_pDelegate, false);

    f.dateTimeEdit_Vehicle->setDateOnly(true);
    f.dateTimeEdit_Vehicle->setDate(QDate::currentDate());
    f.m_btnVehicleIntelligent->setText(LanguageTable::text(110));

    DataAnalysis::setUpPlot(f.qwtPlot, 1504);
    m_pBarChart = DataAnalysis::newBarChart(f.qwtPlot);
}

void ktDataAnalysisHumanVehicle::initObjectTypes()
{
    QMap<QString, qint64> types;
    const int names[] = {1513, 1514, 1509, 1510, 1511, 1512};
    for (int code = 1; code <= 6; ++code)
        types.insert(LanguageTable::text(names[code - 1]), code);
    m_pIntelligent->setTypes(types);
    m_types = types;
}

void ktDataAnalysisHumanVehicle::filterTree()
{
    DataAnalysis::filterTree(m_pProxyModel, m_form->m_FilterVehicleEdit->text(), m_form->m_pVehicleTree);
}

void ktDataAnalysisHumanVehicle::onFaceStatisticsDevice(DeviceIteminfo *device)
{
    m_form->m_pVehicleTree->viewport()->update();
    m_pCurDevice = device;
}

void ktDataAnalysisHumanVehicle::getIntelligentType(QMap<QString, qint64> list)
{
    m_types = list;
}

void ktDataAnalysisHumanVehicle::OnFaceBtnIntelligent()
{
    QPushButton *button = m_form->m_btnVehicleIntelligent;
    const QPoint at = button->mapToGlobal(QPoint(0, 0));
    m_pIntelligent->move(at.x() + button->width(), at.y() + button->height() - m_pIntelligent->height());
    m_pIntelligent->show();
}

void ktDataAnalysisHumanVehicle::VehicleSearchRes()
{
    if (!m_pCurDevice)
        return;
    if (m_pCurDevice->m_IsHttps == 2) {
        showTextNotice(1637, NoticeKind::Failure);
        return;
    }
    if (!m_pCurDevice->support_human_vehicle_search) {
        showTextNotice(1792, NoticeKind::Failure);
        return;
    }
    if (m_pBoundDevice)
        disconnect(m_pBoundDevice.data(), &DeviceIteminfo::sendHttpObjSigConfig, this,
                   &ktDataAnalysisHumanVehicle::recHttpResp);
    m_pBoundDevice = m_pCurDevice;
    DeviceIteminfo *device = m_pBoundDevice.data();
    connect(device, &DeviceIteminfo::sendHttpObjSigConfig, this, &ktDataAnalysisHumanVehicle::recHttpResp,
            Qt::UniqueConnection);
    const QList<ktChannelData *> channels = m_pTreeModel ? m_pTreeModel->faceStatisticsChannels()
                                                         : QList<ktChannelData *>();
    if (channels.isEmpty()) {
        showTextNotice(626, NoticeKind::Failure);
        emit stopWaitsig();
        return;
    }
    Form &f = *m_form;
    f.m_pHumanChart->hide();
    f.m_ExportVehicle->hide();
    m_period = DataAnalysis::periodOf(f.comboBox_VehicleType->currentIndex(), f.dateTimeEdit_Vehicle->date());
    m_labels = m_period.labels;

    QJsonArray points;
    for (int i = 0; i <= m_labels.size(); ++i)
        points.append(DataAnalysis::bucketStart(m_period, i).toString(HumanVehiclePage::timeFormat));
    QJsonArray types;
    for (qint64 code : qAsConst(m_types))
        types.append(int(code));
    const QJsonArray chn = DataAnalysis::channelNumbersOf(channels, device);
    QJsonObject data;
    data.insert(QStringLiteral("Engine"), 1);
    data.insert(QStringLiteral("TimePoints"), points);
    data.insert(QStringLiteral("Type"), types);
    data.insert(QStringLiteral("Chn"), chn);
    QJsonObject body;
    body.insert(QStringLiteral("data"), data);
    if (device->m_httpObj) {
        m_deviceName = device->Name;
        device->m_httpObj->postJson(QStringLiteral("/API/AI/ObjectStatistics/Get"), body,
                                    HumanVehiclePage::statisticsIndex, 20, -1);
        emit startWaitsig(nullptr);
    }
}

void ktDataAnalysisHumanVehicle::recHttpResp(int index, QJsonObject obj, int res)
{
    qCDebug(lcFaceId) << "ktDataAnalysisHumanVehicle::recHttpResp" << index << res;
    emit stopWaitsig();
    if (const int failure = DataAnalysis::replyFailureTextId(obj, res)) {
        showTextNotice(failure, NoticeKind::Failure);
        return;
    }
    if (index == HumanVehiclePage::statisticsIndex)
        showObjectStatistics(obj);
}

void ktDataAnalysisHumanVehicle::showObjectStatistics(const QJsonObject &reply)
{
    const QJsonObject data = reply.value(QStringLiteral("data")).toObject();
    if (data.value(QStringLiteral("Result")).toInt() != 0) {
        emit stopWaitsig();
        showTextNotice(1521, NoticeKind::Failure);
        return;
    }
    m_counts.clear();
    for (const QJsonValue &value : data.value(QStringLiteral("ObjectCount")).toArray())
        m_counts << qint64(value.toVariant().toUInt());
    qint64 largest = 0;
    for (qint64 count : qAsConst(m_counts))
        largest = std::max(largest, count);
    if (largest == 0) {
        emit stopWaitsig();
        showTextNotice(1520, NoticeKind::Failure);
        return;
    }
    Form &f = *m_form;
    f.m_pHumanChart->show();
    f.m_ExportVehicle->show();
    emit stopWaitsig();
    DataAnalysis::drawBars(f.qwtPlot, m_pBarChart, m_grid, m_counts, m_labels);
}

void ktDataAnalysisHumanVehicle::OnExportVehicle()
{
    if (!m_pBoundDevice)
        return;
    const QString chosen = chooseSavePath();
    if (chosen.isEmpty())
        return;
    const QString path = DataAnalysis::exportPath(chosen);
    XlsxWorkbook book;
    book.write(1, 1, QStringLiteral("Start Time"));
    book.write(1, 2, QStringLiteral("End Time"));
    book.write(1, 3, QStringList(m_types.keys()).join(QLatin1Char('&')));
    book.write(1, 4, QStringLiteral("Device Name"));
    for (int j = 0; j < m_counts.size(); ++j) {
        book.write(j + 2, 1, DataAnalysis::bucketStart(m_period, j).toString(HumanVehiclePage::timeFormat));
        book.write(j + 2, 2, DataAnalysis::bucketEnd(m_period, j).toString(HumanVehiclePage::timeFormat));
        book.write(j + 2, 3, double(m_counts.at(j)));
        book.write(j + 2, 4, m_deviceName);
    }
    if (!book.saveAs(path)) {
        showTextNotice(481, NoticeKind::Failure);
        return;
    }
    showSaved(path);
}
