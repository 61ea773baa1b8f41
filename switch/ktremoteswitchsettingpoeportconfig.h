#pragma once

#include "switch/ktportswitchpage.h"

class QGridLayout;
class QHBoxLayout;

// The "POE port" tab of the remote switch window: power over Ethernet of
// each port ("poe_switch") on or off.
class ktRemoteSwitchSettingPOEportConfig : public ktPortSwitchPage
{
    Q_OBJECT
public:
    explicit ktRemoteSwitchSettingPOEportConfig(QWidget *parent = nullptr);
    ~ktRemoteSwitchSettingPOEportConfig() override;

signals:
    void SavePOEportInfo();
    void refreshPOEPort();

protected:
    void saved() override { emit SavePOEportInfo(); }
    void refreshed() override { emit refreshPOEPort(); }

private:
    QGridLayout *gridLayout = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QLabel *m_LabInfo = nullptr;
};
