#pragma once

#include <QWidget>

class CustomGroupWidget;
class QTabWidget;
class WaitingDialog;
class Widget_Device_Online;
class widget_device_group;
class widget_device_table;

// The device management page: the configured-device table, the LAN search,
// the groups and, in builds with custom groups, the custom channel groups.
// It owns the one waiting dialog its tabs share.
class KTEquipmentmanagement : public QWidget
{
    Q_OBJECT
public:
    explicit KTEquipmentmanagement(QWidget *parent = nullptr);
    ~KTEquipmentmanagement() override;

    void closeRemoteWindows();
    // At shutdown: the device dialogs opened from the device table close with
    // the program.
    void closeDeviceDialogs();

    widget_device_table *deviceTable() const { return m_deviceTable; }
    Widget_Device_Online *onlinePage() const { return m_online; }
    widget_device_group *groupTab() const { return m_group; }
    // Created in every build, a tab only where custom groups are offered.
    CustomGroupWidget *customPanel() const { return m_custom; }
    QTabWidget *tabWidget() const { return m_tabWidget; }
    WaitingDialog *waitingDialog() const { return m_waitingDialog; }

public slots:
    // Centred on the global point; runs modally until stopWaitForDialg.
    // A request while one is shown is dropped.
    void startWaitForDialg(int x, int y);
    void stopWaitForDialg();
    // The first showing of the LAN search tab starts a search; later ones do not.
    void TabWidgetCurIndexChanged(int index);
    // Hands the found devices chosen on the LAN search tab to the device table.
    void AddOnlineDeviceRespone();

private:
    QTabWidget *m_tabWidget = nullptr;
    WaitingDialog *m_waitingDialog = nullptr;
    widget_device_table *m_deviceTable = nullptr;
    Widget_Device_Online *m_online = nullptr;
    widget_device_group *m_group = nullptr;
    CustomGroupWidget *m_custom = nullptr;
};
