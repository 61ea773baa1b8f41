#pragma once

#include "switch/kteventhandlingmodel.h"

#include <QImage>
#include <QList>
#include <QMap>
#include <QRect>
#include <QWidget>

class DeviceIteminfo;

// A picture of a switch's front panel (4 or 8 PoE ports and one uplink place)
// with one coloured port image per port the switch event model knows: green
// online, red alarm, grey neither.
class ktSwitchDevSimulation : public QWidget
{
    Q_OBJECT
public:
    enum PanelKind : int { FourPortPanel = 0, EightPortPanel = 1 };

    explicit ktSwitchDevSimulation(QWidget *parent = nullptr);
    ~ktSwitchDevSimulation() override;

    void setDevice(QObject *device);
    void setPanelKind(int kind);
    int panelKind() const { return m_PanelKind; }
    // Repaints with the event model's latest port states.
    void refreshPanel();
    // The ports as the switch's port information last described them (link
    // state and category). They fill the panel for every port the event model
    // has no report of, so the panel shows before the first alarm report.
    void setReportedPorts(const QMap<int, SwitchPortState> &ports);
    // What the panel draws: the reported ports with the event model's states
    // over them, in ascending port order.
    QList<SwitchPortState> shownPorts() const;

    // 0 "Switch/switchGreen", 1 "Switch/switchRed", 2 "Switch/switchGray".
    static QImage portImage(int state);

    // The panel's rules, apart from painting.
    // 0 online, 1 alarm; a port in neither state is grey when its report was a
    // first report (the switch's present state) and red otherwise.
    static int portStateIndex(const SwitchPortState &state);
    // Where a port's image goes: PoE ports in a row by number, every other
    // port at the one uplink place.
    static QRect portRect(int panelKind, const SwitchPortState &state);
    // Where the background picture goes; empty for an unknown kind.
    static QRect panelRect(int panelKind);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_PanelKind = EightPortPanel;
    DeviceIteminfo *m_Device = nullptr;
    QMap<int, SwitchPortState> m_ReportedPorts;
};
