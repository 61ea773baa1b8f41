#pragma once

#include "switch/ktportswitchpage.h"

class QHBoxLayout;
class QVBoxLayout;

// The "Long Distance" tab of the remote switch window: each port's
// long-distance mode ("far_switch") on or off.
class ktRemoteSwitchSettingLongDistance : public ktPortSwitchPage
{
    Q_OBJECT
public:
    explicit ktRemoteSwitchSettingLongDistance(QWidget *parent = nullptr);
    ~ktRemoteSwitchSettingLongDistance() override;

signals:
    void SaveLongDisInfo();
    void refreshLongDistance();

protected:
    void saved() override { emit SaveLongDisInfo(); }
    void refreshed() override { emit refreshLongDistance(); }

private:
    QVBoxLayout *verticalLayout = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
};
