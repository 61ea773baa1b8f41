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

    bool controlsVisible() const { return m_controlsVisible; }
    bool utcProtocolVisible() const { return m_utcProtocolVisible; }
    bool afModeDisabled() const { return m_afModeDisabled; }
    bool ptzEnabled() const { return m_ptzEnabled; }
    int cruiseTimeMinimum() const { return m_cruiseTimeMinimum; }
    int cruiseTimeMaximum() const { return m_cruiseTimeMaximum; }
    QMap<int, int> cruisePointTimes() const { return m_cruisePointTimes; }
    QJsonObject lensSettings() const { return m_lensSettings; }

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
