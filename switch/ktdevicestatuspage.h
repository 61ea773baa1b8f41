#pragma once

#include "switch/switchportrecord.h"
#include "widgets/dialogs/widget_dialogbase.h"

#include <QJsonObject>

class DeviceIteminfo;
class QComboBox;
class QListView;
class QPushButton;
class QStackedWidget;
class QTableView;
class QTimer;
class ktDevStatusModel;
class ktDeviceStatusDelegate;
class ktDeviceStatusModel;
class ktDevicedetails;

// A managed switch's "Device Status" page: device status, port status, port
// statistics and PoE port status, refreshed on a timer.
//
// A refresh cycle asks for the port status (159) and the port information
// (150); when both have answered, the three tables get a copy of the merged
// port records and the timer is re-armed with the chosen rate, so the next
// cycle starts one period after the last one completed.
class KTDeviceStatusPage : public Widget_DialogBase
{
    Q_OBJECT

public:
    explicit KTDeviceStatusPage(QObject *device, QWidget *parent = nullptr);
    ~KTDeviceStatusPage() override;

    const SwitchPortMap &portMap() const { return m_PortMap; }

public slots:
    // Starts a refresh cycle.
    void GetDevStatusInfo();
    // Merges a port status or port information reply.
    void AnalyseStatusInfo(int index, QJsonObject obj, int res);
    // Shows section Row.
    void SwitchDevInfoPage(int Row);
    // Restarts the refresh timer at the rate the combo box offers now.
    void SwitchRefreshTime(int);
    // Clears the switch's traffic counters and shows them zeroed at once.
    void clearData();

private:
    void buildForm();
    QTableView *makeTable(const char *name, QWidget *parent);
    int refreshMs() const;

    DeviceIteminfo *m_Device = nullptr;
    SwitchPortMap m_PortMap;
    int m_ReplyCount = 0;

    ktDeviceStatusModel *m_SectionModel = nullptr;
    ktDeviceStatusDelegate *m_SectionDelegate = nullptr;
    ktDevStatusModel *m_PoeModel = nullptr;
    ktDevStatusModel *m_PortStatusModel = nullptr;
    ktDevStatusModel *m_StatisticsModel = nullptr;
    QTimer *m_RefreshTimer = nullptr;

    QListView *m_StatusListview = nullptr;
    QStackedWidget *m_StackedWidget = nullptr;
    ktDevicedetails *m_Details = nullptr;
    QTableView *m_portStatusTable = nullptr;
    QTableView *m_pStatisticsTable = nullptr;
    QTableView *m_pPoeStatusTable = nullptr;
    QComboBox *m_ComboBox = nullptr;
    QPushButton *m_btnrefresh = nullptr;
    QPushButton *m_btnEmpty = nullptr;
};
