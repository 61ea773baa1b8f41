#pragma once

#include "playback/widget_playback_searchconfig.h"

#include <QList>

class Widget_Playback_CheckBox;

// The full search option panel: a colour-marked check box per record type
// with a tristate "all" box, the stream as two radio buttons and two time fields.
class Widget_Playback_Option : public Widget_Playback_SearchConfig
{
    Q_OBJECT
public:
    explicit Widget_Playback_Option(QWidget *parent = nullptr);
    ~Widget_Playback_Option() override;

    void initUi() override;
    void initConnections() override;
    void updateStreamTypeVisibility() override;
    void setModeSwitchChecked(bool on) override;
    void setModeSwitchEnabled(bool on) override;
    int recordTypeMask(bool ipcDevice) override;
    QString endTimeText() override;
    QString startTimeText() override;
    QString streamTypeText(bool allowSub) override;

public slots:
    void CheckAll(bool on);
    void UpdateCheckBox(bool on);

private:
    struct Form;
    Form *ui = nullptr;
    // The boxes whose states decide the "all" box.
    QList<Widget_Playback_CheckBox *> typeBoxes;
};
