/*
 * Shows the details of one switch: its identity, PoE load, front panel and a table of its ports.
 * getDevice() stores the session and chooses the panel; a standalone form also listens to the
 * session's status signal and asks for a new status by timer. AnalyseStatusInfo() turns each
 * accepted reply into labels, bars and table rows, taking some peers from the open topology page,
 * and then restarts the timer. A form that is not standalone hides the identity box and neither
 * starts the timer nor connects to the signal. showPortLinks() feeds the panel from port records
 * instead of a status reply.
 */
#include "switch/ktdevicedetails.h"

#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "switch/ktnettopology.h"
#include "switch/ktswitchdevsimulation.h"
#include "switch/switchlogging.h"
#include "switch/switchportrecord.h"
#include "switch/topologyrecords.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QSpacerItem>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int DetailsRefreshMs = 5000;
constexpr quint64 FourPortSwitchType = 0x4B540700012F0501ULL;
constexpr quint64 EightPortSwitchType = 0x4B540700012F0901ULL;

// The default QSize() is invalid, so a label made without a minimum keeps Qt's own sizing.
QLabel *detailsLabel(const char *name, const QString &text, QWidget *parent, QSize minimum = QSize())
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    if (minimum.isValid())
        label->setMinimumSize(minimum);
    return label;
}

QLabel *detailsIcon(const char *name, const char *image, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    // Stretched to 20 by 20 whatever the picture's proportions, so the legend icons are all of one
    // size.
    label->setPixmap(QPixmap(skinImagePath(QLatin1String(image), true, QStringLiteral("png")))
                         .scaled(20, 20, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return label;
}

QProgressBar *detailsBar(const char *name, QWidget *parent)
{
    auto *bar = new QProgressBar(parent);
    bar->setObjectName(QLatin1String(name));
    bar->setMaximumHeight(10);
    bar->setTextVisible(false);
    // A range of 0 to 0 would make Qt draw a moving busy bar; 0 to 1 with value 0 draws an empty
    // one until a reply comes.
    bar->setRange(0, 1);
    bar->setValue(0);
    return bar;
}

// The limits go in before the value, because QProgressBar ignores a value outside its range: with
// the starting range of 0 to 1, a value of 60 would be dropped.
void setDetailsBar(QProgressBar *bar, const QString &minimum, const QString &maximum, const QString &value)
{
    bar->setMinimum(switchPoeBarValue(minimum));
    bar->setMaximum(switchPoeBarValue(maximum));
    bar->setValue(switchPoeBarValue(value));
}

} // namespace

// A G name needs a number above both the electric ports and 8, and counts on from the electric
// ports. With 8 electric ports, port 8 is "Eth8", port 9 "G1" and port 10 "G2"; with 4, port 5 is
// still "Eth5".
QString switchPortDisplayName(int port, int electricPorts)
{
    if (port > electricPorts && port > 8)
        return QStringLiteral("G%1").arg(port - electricPorts);
    return QStringLiteral("Eth%1").arg(port);
}

// A kind not listed gives an empty text, which leaves the type cell of the port table blank.
QString switchPeerKindText(int kind)
{
    switch (kind) {
    case TopologySwitch:
        return QStringLiteral("SWITCH");
    case TopologyNvr:
        return QStringLiteral("NVR");
    case TopologyDvr:
        return QStringLiteral("DVR");
    case TopologyIpc:
        return QStringLiteral("IPC");
    default:
        return QString();
    }
}

ktDevicedetails::ktDevicedetails(int standalone, QWidget *parent)
    : Widget_DialogBase(parent)
    , m_Standalone(standalone != 0)
{
    // Has to come first: the constructor hides a box made there, and the slot behind the timer's
    // requests writes to widgets made there.
    buildForm();
    m_RefreshTimer = new QTimer(this);
    m_RefreshTimer->setObjectName(QStringLiteral("m_RefreshTimer"));
    m_RefreshTimer->setInterval(DetailsRefreshMs);
    connect(m_RefreshTimer, &QTimer::timeout, this, &ktDevicedetails::getDevicedetails);
    // Starting the timer sends nothing yet; its first request goes out after a full interval.
    // Calling getDevicedetails() asks at once.
    if (m_Standalone)
        m_RefreshTimer->start();
    else
        m_pGroBoxBaseInfo->hide();
}

ktDevicedetails::~ktDevicedetails()
{
    // The timer is a child of the form and is deleted with it, after this body has run; stopping
    // it ends the requests first.
    m_RefreshTimer->stop();
}

// Stacks four boxes from top to bottom: identity, PoE use, panel and port table. Widgets that are
// refilled later are kept in members, while captions and legend entries are left to their parents,
// which also delete them.
void ktDevicedetails::buildForm()
{
    setObjectName(QStringLiteral("ktDevicedetails"));
    resize(800, 677);
    setMinimumSize(800, 600);
    auto *layout = new QVBoxLayout(this);

    m_pGroBoxBaseInfo = new QGroupBox(LanguageTable::text(2019), this);
    m_pGroBoxBaseInfo->setObjectName(QStringLiteral("m_pGroBoxBaseInfo"));
    auto *baseLayout = new QGridLayout(m_pGroBoxBaseInfo);
    baseLayout->addWidget(detailsLabel("m_pLabDeviceTypeN", QStringLiteral("Device Type"), m_pGroBoxBaseInfo,
                                       QSize(100, 25)), 0, 0);
    m_pLabDeviceType = detailsLabel("m_pLabDeviceType", QString(), m_pGroBoxBaseInfo, QSize(200, 25));
    baseLayout->addWidget(m_pLabDeviceType, 0, 1);
    QLabel *modeCaption = detailsLabel("m_pLabDeviceModeN", QStringLiteral("Device Model"), m_pGroBoxBaseInfo);
    m_pLabDeviceMode = detailsLabel("m_pLabDeviceMode", QString(), m_pGroBoxBaseInfo);
    // The model row starts hidden, caption and value together, though AnalyseStatusInfo() still
    // fills in its text.
    modeCaption->hide();
    m_pLabDeviceMode->hide();
    baseLayout->addWidget(modeCaption, 1, 0);
    baseLayout->addWidget(m_pLabDeviceMode, 1, 1);
    baseLayout->addWidget(detailsLabel("m_pLabDeviceIPN", QStringLiteral("Device IP"), m_pGroBoxBaseInfo), 2, 0);
    m_pLabDeviceIP = detailsLabel("m_pLabDeviceIP", QString(), m_pGroBoxBaseInfo);
    baseLayout->addWidget(m_pLabDeviceIP, 2, 1);
    // The expanding spacer in the third column takes the spare width, so captions and values stay
    // together on the left.
    baseLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 2);
    layout->addWidget(m_pGroBoxBaseInfo);

    auto *useBox = new QGroupBox(LanguageTable::text(2020), this);
    useBox->setObjectName(QStringLiteral("m_pGroBoxDeviceUseInfo"));
    useBox->setMinimumHeight(100);
    auto *useLayout = new QGridLayout(useBox);
    useLayout->addWidget(detailsLabel("m_pLabPOEPower", QStringLiteral("POE Power"), useBox, QSize(100, 25)), 0, 0);
    m_pProgressBarPOE = detailsBar("m_pProgressBarPOE", useBox);
    useLayout->addWidget(m_pProgressBarPOE, 0, 1);
    m_pLabPOEPercentage = detailsLabel("m_pLabPOEPercentage", QString(), useBox, QSize(125, 25));
    useLayout->addWidget(m_pLabPOEPercentage, 0, 2);
    useLayout->addWidget(detailsLabel("m_pLabPOEPowerPeak", QStringLiteral("POE Power Peak"), useBox), 1, 0);
    m_pProgressBarPOEPeak = detailsBar("m_pProgressBarPOEPeak", useBox);
    useLayout->addWidget(m_pProgressBarPOEPeak, 1, 1);
    m_pLabPOEPeakPercentage = detailsLabel("m_pLabPOEPeakPercentage", QString(), useBox, QSize(125, 25));
    useLayout->addWidget(m_pLabPOEPeakPercentage, 1, 2);
    useLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 3);
    layout->addWidget(useBox);

    auto *panelBox = new QGroupBox(LanguageTable::text(2021), this);
    panelBox->setObjectName(QStringLiteral("m_pGroBoxDevicePanelstu"));
    auto *panelLayout = new QVBoxLayout(panelBox);
    auto *legend = new QHBoxLayout;
    const QSize legendText(100, 25);
    legend->addWidget(detailsIcon("m_pLabElectricPortIcon", "Switch/switchGray", panelBox));
    legend->addWidget(detailsLabel("m_pLabElectricPort", QStringLiteral("Electric Port"), panelBox, legendText));
    legend->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    legend->addWidget(detailsIcon("m_pLabAlarmIcon", "Switch/switch_red", panelBox));
    legend->addWidget(detailsLabel("m_pLabAlarm", QStringLiteral("Alarm"), panelBox, legendText));
    legend->addWidget(detailsIcon("m_pLabNormalIcon", "Switch/switch_green", panelBox));
    legend->addWidget(detailsLabel("m_pLabNormal", QStringLiteral("Normal"), panelBox, legendText));
    legend->addWidget(detailsIcon("m_pLabNotConnectIcon", "Switch/switch_gray", panelBox));
    legend->addWidget(detailsLabel("m_pLabNotConnect", QStringLiteral("Not Connect"), panelBox, legendText));
    panelLayout->addLayout(legend);
    m_pPanel = new ktSwitchDevSimulation(panelBox);
    m_pPanel->setObjectName(QStringLiteral("widget"));
    m_pPanel->setMinimumSize(650, 100);
    panelLayout->addWidget(m_pPanel);
    layout->addWidget(panelBox);

    auto *portBox = new QGroupBox(LanguageTable::text(2003), this);
    portBox->setObjectName(QStringLiteral("m_pGroBoxPortInfo"));
    auto *portLayout = new QVBoxLayout(portBox);
    m_pTableWidget = new QTableWidget(portBox);
    m_pTableWidget->setObjectName(QStringLiteral("tableWidget"));
    m_pTableWidget->setColumnCount(4);
    m_pTableWidget->setHorizontalHeaderLabels({QStringLiteral("Port name"), QStringLiteral("Device Type"),
                                               QStringLiteral("Device IP"), QStringLiteral("Device Alias")});
    setPortColumnWidths(220);
    // The alias column takes whatever width is left, which is why setPortColumnWidths() sets only
    // the three before it.
    m_pTableWidget->horizontalHeader()->setStretchLastSection(true);
    m_pTableWidget->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_pTableWidget->verticalHeader()->hide();
    m_pTableWidget->setShowGrid(true);
    // The table is for reading: rows can be selected with the mouse, but cells cannot be edited
    // and the table takes no keyboard focus.
    m_pTableWidget->setFocusPolicy(Qt::NoFocus);
    m_pTableWidget->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTableWidget->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pTableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    portLayout->addWidget(m_pTableWidget);
    layout->addWidget(portBox);

    layout->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

// An object of another class, or null, is ignored and the former device stays in place.
void ktDevicedetails::getDevice(QObject *device)
{
    auto *session = qobject_cast<DeviceIteminfo *>(device);
    if (session == nullptr)
        return;
    m_Device = session;
    m_pPanel->setDevice(session);
    // The whole 64-bit type must match. For a type that is neither of the two, the panel keeps the
    // kind it has.
    if (session->DevTypeULL == FourPortSwitchType)
        m_pPanel->setPanelKind(ktSwitchDevSimulation::FourPortPanel);
    else if (session->DevTypeULL == EightPortSwitchType)
        m_pPanel->setPanelKind(ktSwitchDevSimulation::EightPortPanel);
    if (m_Standalone)
        connect(session, &DeviceIteminfo::sendSwitchStatusInfo, this, &ktDevicedetails::AnalyseStatusInfo,
                Qt::UniqueConnection);
}

void ktDevicedetails::showPortLinks(const SwitchPortMap &ports)
{
    // Keyed by port number, so the panel gets one state per port, in rising order; a later record
    // of the same port would replace the earlier one.
    QMap<int, SwitchPortState> states;
    for (const SwitchPortRecord &record : ports) {
        // Only a port the port information described has a place on the panel.
        if (record.category.isEmpty())
            continue;
        // The switch's present state, as a first report gives it.
        states.insert(record.port, SwitchPortState{record.port, record.linkState, record.category, true});
    }
    m_pPanel->setReportedPorts(states);
}

void ktDevicedetails::getDevicedetails()
{
    // Only sends the request. The reply is taken up by AnalyseStatusInfo(), which a standalone
    // form has connected to the session's signal.
    SwitchStatusRequest::sendStatusRead(m_Device);
}

// Every panel kind other than FourPortPanel counts as eight, so the ports of a switch whose type
// was not recognised are named by whatever kind the panel has.
int ktDevicedetails::electricPortCount() const
{
    return m_pPanel->panelKind() == ktSwitchDevSimulation::FourPortPanel ? 4 : 8;
}

// The port table's first columns are 100 pixels, the address column as
// given; none is narrower than its heading.
void ktDevicedetails::setPortColumnWidths(int addressWidth)
{
    const int widths[] = {100, 100, addressWidth};
    // The heading wins when it is wider: with a size hint of 130, a column asked to be 100 becomes
    // 130. The hint is read on each call, so it follows the heading's present font and text.
    for (int column = 0; column < 3; ++column)
        m_pTableWidget->setColumnWidth(column,
                                       std::max(widths[column], m_pTableWidget->horizontalHeader()->sectionSizeHint(column)));
}

// The signal carries a request index and replies with other indexes are dropped, as are those
// whose status is not 200. A dropped reply leaves the last shown values in place and does not
// touch the timer, which keeps repeating.
void ktDevicedetails::AnalyseStatusInfo(int index, QJsonObject obj, int res)
{
    Q_UNUSED(res)
    if (switchReplyStatus(obj) != 200 || index != SwitchStatusRequest::StatusIndex)
        return;
    setPortColumnWidths(100);

    if (m_Device != nullptr) {
        m_pLabDeviceType->setText(m_Device->deviceKindText());
        m_pLabDeviceIP->setText(m_Device->m_HttpIp);
        m_pLabDeviceMode->setText(m_Device->EquipmentType);
    }

    // A body that was not JSON reads as an empty "data": "/" labels, empty bars, no rows.
    const QJsonObject data = obj.value(QStringLiteral("data")).toObject();
    // The four PoE figures are expected as JSON strings; toString() reads a JSON number as empty.
    // The labels show them unchanged, so "12.5" and "60" give "12.5/60", and both labels and both
    // bars share the same maximum.
    const QString poeMax = data.value(QStringLiteral("poe_max")).toString();
    const QString poeMin = data.value(QStringLiteral("poe_min")).toString();
    const QString poePower = data.value(QStringLiteral("poe_power")).toString();
    const QString poePeak = data.value(QStringLiteral("poe_peak")).toString();
    m_pLabPOEPercentage->setText(poePower + QLatin1Char('/') + poeMax);
    m_pLabPOEPeakPercentage->setText(poePeak + QLatin1Char('/') + poeMax);
    setDetailsBar(m_pProgressBarPOE, poeMin, poeMax, poePower);
    setDetailsBar(m_pProgressBarPOEPeak, poeMin, poeMax, poePeak);

    const QJsonArray ports = data.value(QStringLiteral("port_info")).toArray();
    // Surplus rows from a longer earlier reply go away here; the cells of the rows that stay are
    // all replaced in the loop below.
    m_pTableWidget->setRowCount(ports.size());

    // The devices the open topology page connects to this switch's ports.
    QMap<int, TopologyPortDevice> peers;
    if (m_Device != nullptr) {
        if (QObject *window = Model_ServiceLocator::getMainWindow()) {
            // The page is looked up by method name at run time, so findPage must remain invokable
            // with this exact signature. If the call fails or the page is of another class, the
            // cast gives null, peers stays empty and the rows that depend on it show just a port
            // name.
            QWidget *page = nullptr;
            QMetaObject::invokeMethod(window, "findPage", Q_RETURN_ARG(QWidget *, page),
                                      Q_ARG(QString, QStringLiteral("Topology_Management")));
            if (auto *topology = qobject_cast<KTNetTopology *>(page))
                peers = topology->getPortPeers(m_Device->m_MacAddr, m_Device->ChannelNum);
        }
    }

    const int electric = electricPortCount();
    QStringList names;
    int peerRows = 0;
    for (int row = 0; row < ports.size(); ++row) {
        const QJsonObject port = ports.at(row).toObject();
        // A missing index reads as 0 and would be shown as "Eth0".
        const int number = port.value(QStringLiteral("index")).toInt();
        QString type;
        QString ip;
        QString alias;
        // Decides where the row's details come from: 1 takes them from the reply itself, 2 from
        // the topology page. Another number, or a missing field, which reads as 0, leaves all but
        // the name blank.
        switch (port.value(QStringLiteral("multi_channel")).toInt()) {
        case 1: {
            // Made anew for each port, so no text of the previous row can carry over.
            SwitchPortRecord record;
            readSwitchPortStatus(port, &record);
            type = record.classText;
            ip = record.ip;
            alias = record.alias;
            break;
        }
        case 2: {
            // A find, not the [] operator, which would add an empty peer for a port the topology
            // does not know.
            const auto peer = peers.constFind(number);
            if (peer != peers.constEnd()) {
                ++peerRows;
                type = switchPeerKindText(peer->kind);
                ip = peer->ip;
                alias = peer->name;
            }
            break;
        }
        default:
            break;
        }
        const QString cells[] = {switchPortDisplayName(number, electric), type, ip, alias};
        names << cells[0];
        // The table owns the items it is given and deletes the one it had in that cell.
        for (int column = 0; column < 4; ++column)
            m_pTableWidget->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
    setPortColumnWidths(220);
    qCDebug(lcSwitch).noquote() << "switch details:" << m_pLabDeviceType->text() << "poe"
                                << m_pLabPOEPercentage->text() << "peak" << m_pLabPOEPeakPercentage->text()
                                << "ports" << names.join(QLatin1Char(',')) << "rows from the topology" << peerRows;
    m_pPanel->refreshPanel();
    if (m_Standalone) {
        // Counts the interval anew from this reply: if it came 3 seconds after its request, the
        // next request follows 8 seconds after that one. This also starts the timer if it was
        // stopped.
        m_RefreshTimer->stop();
        m_RefreshTimer->start(DetailsRefreshMs);
    }
}
