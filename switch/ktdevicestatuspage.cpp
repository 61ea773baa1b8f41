/*
 * Runs the request and reply cycle behind a four-section page and hands the results to the tables.
 * GetDevStatusInfo sets the reply count to zero and sends the reads; the device's signals bring
 * the answers to AnalyseStatusInfo, which merges them into m_PortMap and, at a count of two,
 * pushes that map to the models and re-arms the timer. The timer, the refresh button and the
 * constructor all enter through GetDevStatusInfo. Pressing a row in the section list only switches
 * the stacked page and requests nothing.
 */
#include "switch/ktdevicestatuspage.h"

#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "switch/ktdevicedetails.h"
#include "switch/ktdevicestatusdelegate.h"
#include "switch/ktdevicestatusmodel.h"
#include "switch/ktdevstatusmodel.h"
#include "switch/switchlogging.h"
#include "widgets/tables/headerfit.h"

#include <QComboBox>
#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// The 4-port model counts messages only.
constexpr quint64 FourPortStatusSwitchType = 0x4B540700012F0501ULL;
} // namespace

KTDeviceStatusPage::KTDeviceStatusPage(QObject *device, QWidget *parent)
    : Widget_DialogBase(parent)
    , m_Device(qobject_cast<DeviceIteminfo *>(device))
{
    // Must come first: the form creates the widgets that the rest of the constructor uses.
    buildForm();

    // Each item carries its period in seconds as user data, which refreshMs() reads; the label is
    // only for show.
    m_ComboBox->addItem(QStringLiteral("5s"), 5);
    m_ComboBox->addItem(QStringLiteral("10s"), 10);
    m_ComboBox->addItem(QStringLiteral("20s"), 20);
    // The change signal is connected at the end of the constructor, so filling the box does not
    // start the timer.
    m_ComboBox->setCurrentIndex(0);

    // Runs once the first refresh cycle has completed or the user picks a rate.
    m_RefreshTimer = new QTimer(this);
    m_RefreshTimer->setObjectName(QStringLiteral("m_RefreshTimer"));

    m_btnrefresh->setText(LanguageTable::text(1342));
    m_btnEmpty->setText(LanguageTable::text(1068));
    m_btnrefresh->setObjectName(QStringLiteral("tablebtn"));
    m_btnEmpty->setObjectName(QStringLiteral("tablebtn"));

    m_SectionModel = new ktDeviceStatusModel(this);
    m_SectionDelegate = new ktDeviceStatusDelegate(this);
    m_StatusListview->setModel(m_SectionModel);
    m_StatusListview->setItemDelegate(m_SectionDelegate);

    // A null device, or an object of another class, leaves m_Device null and gives the full
    // statistics table.
    const bool fourPorts = m_Device != nullptr && m_Device->DevTypeULL == FourPortStatusSwitchType;
    m_PoeModel = new ktDevStatusModel(ktDevStatusModel::PoeKind, this);
    m_PortStatusModel = new ktDevStatusModel(ktDevStatusModel::PortStatusKind, this);
    m_StatisticsModel = new ktDevStatusModel(
        fourPorts ? ktDevStatusModel::MessageStatisticsKind : ktDevStatusModel::StatisticsKind, this);
    m_portStatusTable->setModel(m_PortStatusModel);
    m_pStatisticsTable->setModel(m_StatisticsModel);
    m_pPoeStatusTable->setModel(m_PoeModel);
    // Three widths for four columns: the header made in makeTable() stretches the last section.
    const int portStatusWidths[] = {100, 100, 100};
    for (int column = 0; column < 3; ++column)
        m_portStatusTable->setColumnWidth(column, portStatusWidths[column]);
    const int statisticsWidths[] = {85, 85, 110, 120, 130};
    for (int column = 0; column < 5; ++column)
        m_pStatisticsTable->setColumnWidth(column, statisticsWidths[column]);
    m_pPoeStatusTable->setColumnWidth(0, 100);
    m_pPoeStatusTable->setColumnWidth(1, 100);
    for (QTableView *table : {m_portStatusTable, m_pStatisticsTable, m_pPoeStatusTable})
        widenColumnsToHeaders(table);

    m_Details->getDevice(m_Device);
    GetDevStatusInfo();

    connect(m_SectionDelegate, &ktDeviceStatusDelegate::sendPressRowSig, this, &KTDeviceStatusPage::SwitchDevInfoPage);
    if (m_Device != nullptr) {
        // Both signals end in one slot, which tells the replies apart by their index.
        connect(m_Device, &DeviceIteminfo::sendSwitchStatusInfo, this, &KTDeviceStatusPage::AnalyseStatusInfo);
        connect(m_Device, &DeviceIteminfo::sendSwitchRemoteSetting, this, &KTDeviceStatusPage::AnalyseStatusInfo);
    }
    connect(m_btnrefresh, &QPushButton::clicked, this, &KTDeviceStatusPage::GetDevStatusInfo);
    connect(m_btnEmpty, &QPushButton::clicked, this, &KTDeviceStatusPage::clearData);
    connect(m_RefreshTimer, &QTimer::timeout, this, &KTDeviceStatusPage::GetDevStatusInfo);
    connect(m_ComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &KTDeviceStatusPage::SwitchRefreshTime);
}

KTDeviceStatusPage::~KTDeviceStatusPage()
{
    m_RefreshTimer->stop();
}

QTableView *KTDeviceStatusPage::makeTable(const char *name, QWidget *parent)
{
    auto *table = new QTableView(parent);
    table->setObjectName(QLatin1String(name));
    table->verticalHeader()->hide();
    auto *header = new QHeaderView(Qt::Horizontal, table);
    header->setStretchLastSection(true);
    table->setHorizontalHeader(header);
    table->setMouseTracking(true);
    table->setFocusPolicy(Qt::NoFocus);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setAlternatingRowColors(true);
    table->setShowGrid(false);
    // A view does not take ownership of its delegate, so the table is made its parent and deletes
    // it.
    table->setItemDelegate(new QStyledItemDelegate(table));
    return table;
}

void KTDeviceStatusPage::buildForm()
{
    setObjectName(QStringLiteral("KTDeviceStatusPage"));
    resize(1250, 600);
    setMinimumSize(1250, 600);
    setMaximumSize(1350, 600);
    auto *grid = new QGridLayout(this);

    auto *deviceName = new QLabel(this);
    deviceName->setObjectName(QStringLiteral("m_LabDeviceName"));
    auto *runtime = new QLabel(this);
    runtime->setObjectName(QStringLiteral("m_Labruntime"));
    auto *topRow = new QHBoxLayout;
    topRow->addWidget(deviceName);
    topRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    topRow->addWidget(runtime);
    grid->addLayout(topRow, 0, 0, 1, 2);

    m_StatusListview = new QListView(this);
    m_StatusListview->setObjectName(QStringLiteral("m_StatusListview"));
    m_StatusListview->setMinimumWidth(200);
    grid->addWidget(m_StatusListview, 1, 0);

    m_StackedWidget = new QStackedWidget(this);
    m_StackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    m_StackedWidget->setMinimumWidth(800);
    grid->addWidget(m_StackedWidget, 1, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 4);
    grid->setRowStretch(1, 1);

    // The four pages are added in the order of the rows of ktDeviceStatusModel, because
    // SwitchDevInfoPage() uses the pressed row as the stack index: row 2, "Port Statistics", opens
    // the third page added. A new section needs its page at the same position.
    auto *devicePage = new QWidget(m_StackedWidget);
    devicePage->setObjectName(QStringLiteral("m_DeviceStatusWidget"));
    auto *deviceLayout = new QVBoxLayout(devicePage);
    // With 0 the details widget does not poll; AnalyseStatusInfo() passes it the status replies
    // instead.
    m_Details = new ktDevicedetails(0, devicePage);
    deviceLayout->addWidget(m_Details);
    m_StackedWidget->addWidget(devicePage);

    auto *portPage = new QWidget(m_StackedWidget);
    portPage->setObjectName(QStringLiteral("m_PortStatusWidget"));
    auto *portLayout = new QVBoxLayout(portPage);
    m_portStatusTable = makeTable("m_portStatusTable", portPage);
    portLayout->addWidget(m_portStatusTable);
    m_StackedWidget->addWidget(portPage);

    auto *statisticsPage = new QWidget(m_StackedWidget);
    statisticsPage->setObjectName(QStringLiteral("m_PortStatisticsWidget"));
    auto *statisticsLayout = new QVBoxLayout(statisticsPage);
    auto *controls = new QHBoxLayout;
    auto *rateLabel = new QLabel(LanguageTable::text(2022), statisticsPage);
    rateLabel->setObjectName(QStringLiteral("label"));
    controls->addWidget(rateLabel);
    m_ComboBox = new QComboBox(statisticsPage);
    m_ComboBox->setObjectName(QStringLiteral("comboBox"));
    controls->addWidget(m_ComboBox);
    controls->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_btnrefresh = new QPushButton(statisticsPage);
    m_btnrefresh->setObjectName(QStringLiteral("m_btnrefresh"));
    controls->addWidget(m_btnrefresh);
    m_btnEmpty = new QPushButton(statisticsPage);
    m_btnEmpty->setObjectName(QStringLiteral("m_btnEmpty"));
    controls->addWidget(m_btnEmpty);
    statisticsLayout->addLayout(controls);
    m_pStatisticsTable = makeTable("m_pStatisticsTable", statisticsPage);
    statisticsLayout->addWidget(m_pStatisticsTable);
    m_StackedWidget->addWidget(statisticsPage);

    auto *poePage = new QWidget(m_StackedWidget);
    poePage->setObjectName(QStringLiteral("m_POEPortStatusWidget"));
    auto *poeLayout = new QVBoxLayout(poePage);
    m_pPoeStatusTable = makeTable("m_pPoeStatusTable", poePage);
    poeLayout->addWidget(m_pPoeStatusTable);
    m_StackedWidget->addWidget(poePage);

    m_StackedWidget->setCurrentIndex(0);
}

// The chosen item's seconds as milliseconds: "10s" holds 10 and gives 10000. With no current item
// the data is invalid, which converts to 0.
int KTDeviceStatusPage::refreshMs() const
{
    return m_ComboBox->currentData().toInt() * 1000;
}

// Zeroing the count drops what an unfinished cycle had collected towards its two replies, though
// records already merged stay in m_PortMap. The information read is sent only if sending the
// status read reports success. A timer already running keeps repeating, so a cycle that fails here
// is tried again at the next timeout.
void KTDeviceStatusPage::GetDevStatusInfo()
{
    m_ReplyCount = 0;
    if (SwitchStatusRequest::sendStatusRead(m_Device))
        SwitchStatusRequest::sendInfoRead(m_Device);
}

void KTDeviceStatusPage::AnalyseStatusInfo(int index, QJsonObject obj, int res)
{
    // A reply with a status other than 200 is dropped before it is counted, so it neither changes
    // the records nor moves the cycle on.
    if (switchReplyStatus(obj) != 200)
        return;
    const QJsonObject data = obj.value(QStringLiteral("data")).toObject();
    if (index == SwitchStatusRequest::StatusIndex) {
        m_Details->AnalyseStatusInfo(index, obj, res);
        ++m_ReplyCount;
        // The map is not emptied between cycles; a reply is merged over what earlier replies left
        // in it.
        mergeSwitchPortStatus(data, &m_PortMap);
    } else if (index == SwitchStatusRequest::InfoIndex) {
        ++m_ReplyCount;
        mergeSwitchPortInfo(data, &m_PortMap);
    }
    // Any accepted reply, whatever its index (the configuration window's
    // port information shares 150), refreshes while the count stands at two;
    // one beyond it waits for the next cycle.
    if (m_ReplyCount != 2)
        return;
    qCDebug(lcSwitch) << "switch status refresh cycle complete," << m_PortMap.size() << "ports, next in"
                      << refreshMs() << "ms";
    // The tables and the front panel are fed from the map at the same moment, so they agree on one
    // set of records.
    m_PoeModel->setPortMap(m_PortMap);
    m_PortStatusModel->setPortMap(m_PortMap);
    m_StatisticsModel->setPortMap(m_PortMap);
    m_Details->showPortLinks(m_PortMap);
    m_RefreshTimer->stop();
    m_RefreshTimer->start(refreshMs());
}

void KTDeviceStatusPage::SwitchDevInfoPage(int Row)
{
    m_StackedWidget->setCurrentIndex(Row);
}

// The index argument is ignored because refreshMs() reads the box itself. No read is sent at once:
// choosing "20s" restarts the wait at 20000 ms and drops what was left of the old period.
void KTDeviceStatusPage::SwitchRefreshTime(int)
{
    m_RefreshTimer->stop();
    m_RefreshTimer->start(refreshMs());
    qCDebug(lcSwitch) << "switch status refresh rate" << refreshMs() << "ms";
}

// Zeroes the local records without waiting for the switch to confirm the clear request. Only the
// statistics model is handed the map, as the other two tables show no traffic counters. The reply
// count and the timer are left alone, so a cycle under way goes on.
void KTDeviceStatusPage::clearData()
{
    SwitchStatusRequest::sendClear(m_Device);
    for (SwitchPortRecord &record : m_PortMap)
        record.clearTraffic();
    m_StatisticsModel->setPortMap(m_PortMap);
    qCDebug(lcSwitch) << "switch statistics cleared," << m_PortMap.size() << "ports";
}
