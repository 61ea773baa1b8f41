#pragma once

#include "switch/switchportrecord.h"
#include "widgets/dialogs/widget_dialogbase.h"

#include <QJsonObject>

class DeviceIteminfo;
class QGroupBox;
class QLabel;
class QProgressBar;
class QTableWidget;
class QTimer;
class ktSwitchDevSimulation;

// One managed switch: type and address, PoE budget in use now and at peak,
// the front panel and the device on every port. Standalone it polls the
// switch itself; embedded in the port status page it shows what that page
// hands it.
class ktDevicedetails : public Widget_DialogBase
{
    Q_OBJECT

public:
    explicit ktDevicedetails(int standalone, QWidget *parent = nullptr);
    ~ktDevicedetails() override;

    // Binds the page to a switch's device entry; null does nothing.
    void getDevice(QObject *device);
    // The ports' link states and categories from the switch's port
    // information, for the front panel's ports no alarm report has named.
    void showPortLinks(const SwitchPortMap &ports);

public slots:
    // Asks the switch for its port status (request 159).
    void getDevicedetails();
    // Shows a port status reply.
    void AnalyseStatusInfo(int index, QJsonObject obj, int res);

private:
    void buildForm();
    // The panel's number of electric (PoE) ports: 4 or 8.
    int electricPortCount() const;
    void setPortColumnWidths(int addressWidth);

    bool m_Standalone = false;
    DeviceIteminfo *m_Device = nullptr;
    QTimer *m_RefreshTimer = nullptr;

    QGroupBox *m_pGroBoxBaseInfo = nullptr;
    QLabel *m_pLabDeviceType = nullptr;
    QLabel *m_pLabDeviceMode = nullptr;
    QLabel *m_pLabDeviceIP = nullptr;
    QProgressBar *m_pProgressBarPOE = nullptr;
    QProgressBar *m_pProgressBarPOEPeak = nullptr;
    QLabel *m_pLabPOEPercentage = nullptr;
    QLabel *m_pLabPOEPeakPercentage = nullptr;
    ktSwitchDevSimulation *m_pPanel = nullptr;
    QTableWidget *m_pTableWidget = nullptr;
};

// How the details page names a port: "Eth<n>" for the panel's electric ports
// (and any port up to 8), "G<n - electric>" for the gigabit ports above them.
QString switchPortDisplayName(int port, int electricPorts);
// The text of a topology node kind in a port row: "SWITCH", "NVR", "DVR",
// "IPC", or empty for any other kind.
QString switchPeerKindText(int kind);
