#pragma once

#include <QFrame>
#include <QString>

// What the playback page and its record searches ask of a search option
// panel: the record-type mask, the stream and the time of day. Two panels
// implement it, the full one and the compact one of the device-login mode.
class Widget_Playback_SearchConfig : public QFrame
{
    Q_OBJECT
public:
    explicit Widget_Playback_SearchConfig(QWidget *parent = nullptr);
    ~Widget_Playback_SearchConfig() override;

    virtual void initUi() = 0;
    virtual void initConnections() = 0;
    // Offers the sub stream once a device has made sub-stream playback available.
    virtual void updateStreamTypeVisibility() = 0;
    // Sets the mode switch without reporting the change.
    virtual void setModeSwitchChecked(bool on) = 0;
    virtual void setModeSwitchEnabled(bool on) = 0;
    // -1 asks for every type; IPCs and recorders number the types differently.
    virtual int recordTypeMask(bool ipcDevice) = 0;
    // "hh:mm:ss"
    virtual QString endTimeText() = 0;
    virtual QString startTimeText() = 0;
    // "main stream", or "sub stream" when chosen and the device allows it.
    virtual QString streamTypeText(bool allowSub) = 0;

signals:
    void SwitchstreamType();
    void changeRemotePlayBackWay(bool on);
};
