#pragma once

#include "preview/ptz/ptzrequests.h"

#include <QJsonObject>
#include <QPointer>
#include <QWidget>

class KTDevParamWrap;
class KTXPComboBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QTimer;

// The widgets of the lens panel, built in code in layout order.
class Ui_previewPTZ
{
public:
    void setupUi(QWidget *previewPTZ);

    QLabel *m_LabPTZSetting = nullptr;
    QLabel *m_LabZOOM = nullptr;
    QLabel *m_LabZoStep = nullptr;
    QComboBox *m_CBxZoStepNum = nullptr;
    QPushButton *m_pBtnZoStepRe = nullptr;
    QSlider *m_HSZoStep = nullptr;
    QPushButton *m_pBtnZoStepAdd = nullptr;
    QLabel *m_LabFOCUS = nullptr;
    QLabel *m_LabFoStep = nullptr;
    QComboBox *m_CBxFoStepNum = nullptr;
    QPushButton *m_pBtnFoStepRe = nullptr;
    QSlider *m_HSFoStep = nullptr;
    QPushButton *m_pBtnFoStepAdd = nullptr;
    QLabel *label_4 = nullptr;
    KTXPComboBox *m_comboBoxAFMode = nullptr;
    QLabel *label_5 = nullptr;
    KTXPComboBox *m_comboBoxPowerMode = nullptr;
    QLabel *label_6 = nullptr;
    KTXPComboBox *m_comboBoxTDNAF = nullptr;
    QPushButton *m_pBtnAutoFocus = nullptr;
    QPushButton *m_pBtnRestore = nullptr;
    QPushButton *m_pBtnRefresh = nullptr;
};

// The lens panel of the live page: zoom and focus steps and positions, auto
// focus, restore, refresh and three lens-mode boxes. It sends nothing to a
// device itself: its commands leave as signals the page turns into requests,
// and the page hands it the device's answers. On the HTTP road it polls the
// lens's progress once a second while a lens movement runs, with the lens
// controls disabled until a reply says the movement has ended.
class previewPTZ : public QWidget
{
    Q_OBJECT
public:
    explicit previewPTZ(QWidget *parent = nullptr);
    ~previewPTZ() override;

    // The "data" of an HTTP lens reply.
    void analyPTZData(const QJsonObject &data);
    void refresh();
    void startProgressPolling(const QString &command);
    void stopProgressPolling();
    void setControlsDisabled(bool disabled, bool afModeEnabled);
    void setAfRowsDisabled(bool disabled);
    void setAfModeDisabled(bool disabled);
    void setHttpMode(bool http);
    void setLensButtonsVisible(bool visible);
    void bindParamWrap(KTDevParamWrap *wrap);
    // "autoFocus" of the device's capabilities: the sliders' ranges.
    void setPositionRanges(const QJsonObject &autoFocus);
    // Lens modes read from the device.
    void applyAfocusInfo(const QJsonObject &info);
    LensValues lensValues() const;

    bool httpMode() const { return m_httpMode; }
    bool afModeDisabled() const;
    bool lensButtonsVisible() const;
    KTDevParamWrap *paramWrap() const;
    QString pendingCommand() const { return m_pendingCommand; }
    bool isPolling() const;
    int stepCode() const { return m_stepCode; }
    Ui_previewPTZ *form() const { return ui; }

signals:
    void NewptzNormalCtrl(int Type, bool flag, int Speed, QString cmd);
    void getPTZstat(QString command);
    void setPTZconSig(QString param);
    void setPTZJsonData(int AFMode, int PowerMode, int TDNAF);

public slots:
    void on_m_HSZoStep_valueChanged(int value);
    void on_m_HSFoStep_valueChanged(int value);
    void on_m_pBtnAutoFocus_clicked();
    void on_m_pBtnRestore_clicked();
    void on_m_pBtnRefresh_clicked();
    void updateButtonStatus(QJsonObject status);
    void comboBoxSlot(int index);
    void getPtzStat();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void sliderReleased(QSlider *slider, int x);
    void stepButtonEvent(QPushButton *button, int eventType);
    // Auto focus and restore: the signal, then polling until the lens settles.
    void lensCommand(int code, const QString &cmd);

    Ui_previewPTZ *ui = nullptr;
    int m_stepCode = 0;
    QPointer<KTDevParamWrap> m_paramWrap;
    QTimer *m_pollTimer = nullptr;
    QString m_pendingCommand;
    bool m_httpMode = false;
};
