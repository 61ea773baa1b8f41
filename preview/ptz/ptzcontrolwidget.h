#pragma once

#include "widgets/dialogs/dialog_base.h"

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QWidget>

#include <functional>

class KTXPComboBox;
class PTZPushButton;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;
class QTableWidget;
class QToolButton;
class SSPushButton;

// The pane of PTZ controls in the live page's left column (and, without its
// presets, in the fisheye window): direction disc, speed, zoom, focus and iris,
// lens modes, coax protocol, the 255 presets and the cruise buttons. It knows
// no device: user actions leave as its six signals, and its owner pushes in
// what the current channel offers.
class PTZControlWidget : public QWidget
{
    Q_OBJECT
public:
    // The panel's controls, by their form names.
    struct Form {
        PTZPushButton *PtzDisc = nullptr;
        QToolButton *sliderminusButton = nullptr;
        QSlider *ptzhorizontalSlider = nullptr;
        QToolButton *sliderplusButton = nullptr;
        QPushButton *PTZZoomOut = nullptr;
        QPushButton *PicZoomIn = nullptr;
        QPushButton *PTZZoomIn = nullptr;
        QPushButton *PTZFocusNear = nullptr;
        QPushButton *PicFocus = nullptr;
        QPushButton *PTZFocusFar = nullptr;
        QPushButton *PTZIRISClose = nullptr;
        QPushButton *PicIRIS = nullptr;
        QPushButton *PTZIRISOpen = nullptr;
        QPushButton *btn_AutoFocus = nullptr;
        QPushButton *btn_restore = nullptr;
        QPushButton *btn_Refresh = nullptr;
        QLabel *label_4 = nullptr;
        KTXPComboBox *m_comboBoxAFMode = nullptr;
        QLabel *label_5 = nullptr;
        KTXPComboBox *m_comboBoxPowerMode = nullptr;
        QLabel *label_6 = nullptr;
        KTXPComboBox *m_comboBoxTDNAF = nullptr;
        QWidget *PTZwidget = nullptr;
        QLabel *m_labUtcProtocol = nullptr;
        QComboBox *m_ComUtcProtocol = nullptr;
        QLabel *label = nullptr;
        SSPushButton *m_preset_set = nullptr;
        SSPushButton *m_preset_delete = nullptr;
        SSPushButton *m_preset_call = nullptr;
        QLabel *label_7 = nullptr;
        QSpinBox *PTZ_Intervals = nullptr;
        QLabel *label_8 = nullptr;
        QLabel *label_2 = nullptr;
        SSPushButton *m_patrol_play = nullptr;
        SSPushButton *m_patrol_stop = nullptr;
        QTableWidget *presettable = nullptr;
    };

    // Runs a dialog around the content and returns its result; the default
    // runs a counted Dialog_Base. Tests answer the clear question through it.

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
    // Shows and sets the lens mode boxes without emitting; empty settings hide them.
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
    bool utcProtocolVisible() const;
    bool afModeDisabled() const { return m_afModeDisabled; }
    bool ptzEnabled() const { return m_ptzEnabled; }
    bool utcMode() const { return m_utcMode; }
    bool lensJsonForm() const { return m_lensJsonForm; }
    int cruiseTimeMinimum() const;
    int cruiseTimeMaximum() const;
    QMap<int, int> cruisePointTimes() const { return m_cruisePointTimes; }
    QJsonObject lensSettings() const { return m_lensSettings; }

    const Form &form() const { return m_form; }
    void setDialogRunner(const DialogRunner &runner) { m_runDialog = runner; }

    // A preset the panel cannot set: 33, 34 and 92 to 99 are the devices' own
    // commands (rows 0-based).
    static bool isSettablePresetRow(int row);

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

public slots:
    void presetSite();
    void presetCall();
    void presetClear();
    void CurisePlay();
    void CuriseStop();
    void comboBoxSlot(int index);
    void curProtocolChange(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupForm();
    void setupLooks();
    void fillPresetTable();
    void makeConnections();
    void onDiscPressed(int code, bool flag, const QString &command);
    // The slider value when it is a speed the device takes (0..100), else -1.
    int validSpeed() const;
    int presetDwell(int row) const;
    bool isPresetRowSet(int row) const;
    int runDialog(QWidget *content, const QString &title);

    Form m_form;
    DialogRunner m_runDialog;
    bool m_ptzEnabled = false;
    bool m_utcMode = false;
    bool m_lensJsonForm = false;
    bool m_controlsVisible = true;
    bool m_afModeDisabled = false;
    QMap<int, int> m_cruisePointTimes;
    QJsonObject m_lensSettings;
};
