#pragma once

#include "widgets/dialogs/widget_dialogbase.h"

class QLabel;
class QSlider;

// The topology view's display-level popup: how many levels of the tree are
// shown expanded (1 to 10), kept in the user setting "switch/level".
class ktSwitchConfig : public Widget_DialogBase
{
    Q_OBJECT

public:
    explicit ktSwitchConfig(QWidget *parent = nullptr);
    ~ktSwitchConfig() override;

    // Puts the confirmed level back on the slider before the popup shows.
    void showLevel();
    int levelNum() const { return m_LevelNum; }

signals:
    void setConfirmlevel();

public slots:
    void LevelNumChange(int index);
    void OneAlarmChange(int index);
    void TwoAlarmChange(int index);
    void OnOKClicked();

private:
    int m_LevelNum = 7;
    QSlider *m_LevelSlider = nullptr;
    QLabel *m_LevelLabel = nullptr;
    QLabel *m_OneLevelLabel = nullptr;
    QLabel *m_TwoLevelLabel = nullptr;
};
