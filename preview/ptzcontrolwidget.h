#pragma once

#include <QJsonObject>
#include <QMap>
#include <QWidget>

// The PTZ panel of the live page. This form keeps the state the page sets on
// the current channel's change; it sends nothing to a device.
class PTZControlWidget : public QWidget
{
    Q_OBJECT
public:
    explicit PTZControlWidget(QWidget *parent = nullptr);

    // Shows or hides the capability-driven controls.
    void setControlsVisible(bool visible);
    // Shows or hides the coax protocol box and its label.
    void setUtcProtocolVisible(bool visible);
    void setAfModeDisabled(bool disabled);
    void setPtzEnabled(bool enabled);
    // Dwell range 5..240 for an IPC, else 1..255.
    void setCruiseTimeRange(bool ipc);
    // Preset number to dwell seconds.
    void setCruisePointTimes(const QMap<int, int> &times);
    void applyLensSettings(const QJsonObject &settings);
    // Shows the controls the device's PTZ range reply offers.
    void applyPtzCapabilities(const QJsonObject &data);
    // Preset table marks after a set or clear request (row 0-based).
    void markPresetSet(int row);
    void markPresetCleared(int row);
    // Enables the cruise start (false) or stop (true) button.
    void setCruiseRunning(bool running);
    void setControlsDisabled(bool disabled);
    // The fisheye window hides the preset area.
    void hidePresetArea();

    bool controlsVisible() const { return m_controlsVisible; }
    bool utcProtocolVisible() const { return m_utcProtocolVisible; }
    bool afModeDisabled() const { return m_afModeDisabled; }
    bool ptzEnabled() const { return m_ptzEnabled; }
    int cruiseTimeMinimum() const { return m_cruiseTimeMinimum; }
    int cruiseTimeMaximum() const { return m_cruiseTimeMaximum; }
    QMap<int, int> cruisePointTimes() const { return m_cruisePointTimes; }
    QJsonObject lensSettings() const { return m_lensSettings; }

signals:
    // code, start (true) or stop (false), slider speed, command text
    void ptzNormalCtrl(int Type, bool flag, int Speed, QString cmd);
    // preset row (0-based), 16 set, 17 clear, 18 call, dwell seconds, speed
    void ptzPresetCtrlReq(int Row, int Type, int Time, int speed);
    void ptzCruiseCtrl(int Intervals, bool flag, int Speed);
    // lens modes as JSON text {"AFMode", "PowerMode", "TDNAFSwitch"}
    void setPTZconSig(QString parem);
    void setPTZJsonData(int AFMode, int PowerMode, int TDNAF);
    void setPtzUtcProtocol(int type, QString utc);

private:
    bool m_controlsVisible = true;
    bool m_utcProtocolVisible = true;
    bool m_afModeDisabled = false;
    bool m_ptzEnabled = false;
    int m_cruiseTimeMinimum = 1;
    int m_cruiseTimeMaximum = 255;
    QMap<int, int> m_cruisePointTimes;
    QJsonObject m_lensSettings;
};
