#include "switch/ktswitchdevsimulation.h"

#include "comm/deviceiteminfo.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"

#include <QPainter>

namespace {

QImage switchPanelImage(const char *name)
{
    return QImage(skinImagePath(QLatin1String(name), true, QStringLiteral("png")));
}

} // namespace

ktSwitchDevSimulation::ktSwitchDevSimulation(QWidget *parent)
    : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ktSwitchDevSimulation"));
    resize(563, 140);
}

ktSwitchDevSimulation::~ktSwitchDevSimulation() = default;

void ktSwitchDevSimulation::setDevice(QObject *device)
{
    m_Device = qobject_cast<DeviceIteminfo *>(device);
}

void ktSwitchDevSimulation::setPanelKind(int kind)
{
    m_PanelKind = kind;
}

void ktSwitchDevSimulation::refreshPanel()
{
    update();
}

void ktSwitchDevSimulation::setReportedPorts(const QMap<int, SwitchPortState> &ports)
{
    m_ReportedPorts = ports;
    update();
}

QList<SwitchPortState> ktSwitchDevSimulation::shownPorts() const
{
    if (m_Device == nullptr)
        return {};
    QMap<int, SwitchPortState> ports = m_ReportedPorts;
    if (ktEventHandlingModel *events = Model_ServiceLocator::getEventHandlingModel()) {
        const QMap<int, SwitchPortState> reported = events->portStates(m_Device);
        for (auto it = reported.constBegin(); it != reported.constEnd(); ++it)
            ports.insert(it.key(), it.value());
    }
    return ports.values();
}

QImage ktSwitchDevSimulation::portImage(int state)
{
    switch (state) {
    case 0:
        return switchPanelImage("Switch/switchGreen");
    case 1:
        return switchPanelImage("Switch/switchRed");
    case 2:
        return switchPanelImage("Switch/switchGray");
    default:
        return QImage();
    }
}

int ktSwitchDevSimulation::portStateIndex(const SwitchPortState &state)
{
    if (state.state == QLatin1String("online"))
        return 0;
    if (state.state == QLatin1String("alarm"))
        return 1;
    return state.initial ? 2 : 1;
}

QRect ktSwitchDevSimulation::portRect(int panelKind, const SwitchPortState &state)
{
    const bool eightPorts = panelKind == EightPortPanel;
    int x = eightPorts ? 610 : 487;
    if (state.category == QLatin1String("poe"))
        x = 62 * state.port + (eightPorts ? 44 : 171);
    return QRect(x, 22, 62, 52);
}

QRect ktSwitchDevSimulation::panelRect(int panelKind)
{
    switch (panelKind) {
    case EightPortPanel:
        return QRect(58, 0, 643, 100);
    case FourPortPanel:
        return QRect(185, 0, 393, 100);
    default:
        return QRect();
    }
}

void ktSwitchDevSimulation::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    // In ascending port order, so the last uplink drawn is the highest-numbered one.
    const QList<SwitchPortState> ports = shownPorts();
    if (ports.isEmpty())
        return;
    const QRect panel = panelRect(m_PanelKind);
    if (panel.isNull())
        return;
    const char *picture = m_PanelKind == EightPortPanel ? "Switch/switchDev8" : "Switch/switchDev4";
    painter.drawImage(panel, switchPanelImage(picture));
    for (const SwitchPortState &port : ports)
        painter.drawImage(portRect(m_PanelKind, port), portImage(portStateIndex(port)));
}
