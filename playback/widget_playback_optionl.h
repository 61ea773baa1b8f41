#pragma once

#include "playback/widget_playback_searchconfig.h"

class KTDevParamWrap;

// The compact search option panel of the device-login mode: the stream and
// the record type as combo boxes, the type list following what the login
// device can record, and two time fields.
class Widget_Playback_Optionl : public Widget_Playback_SearchConfig
{
    Q_OBJECT
public:
    explicit Widget_Playback_Optionl(QWidget *parent = nullptr);
    ~Widget_Playback_Optionl() override;

    void initUi() override;
    void initConnections() override;
    void updateStreamTypeVisibility() override;
    void setModeSwitchChecked(bool on) override;
    void setModeSwitchEnabled(bool on) override;
    int recordTypeMask(bool ipcDevice) override;
    QString endTimeText() override;
    QString startTimeText() override;
    QString streamTypeText(bool allowSub) override;

private:
    struct Form;
    Form *ui = nullptr;
    // Read at construction only; the login device owns it.
    KTDevParamWrap *devParams = nullptr;
};
