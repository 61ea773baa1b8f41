#pragma once

#include "widgets/dialogs/widget_dialogbase.h"

#include <QStringList>

class QComboBox;
class QLabel;
class QPushButton;
class ktScenePopupWidget;

// The alarm pop-up of one channel or group of the occupancy set-up: buzzer
// duration, alarm outputs and their latch time. The page presets it from the
// table row, runs it in a dialog and writes the three values back; the widget
// itself sends nothing.
class ktSceneAlarmWidget : public Widget_DialogBase
{
    Q_OBJECT

public:
    explicit ktSceneAlarmWidget(QWidget *parent = nullptr);
    ~ktSceneAlarmWidget() override;

    // Decimal text of seconds; an empty value leaves the combo empty.
    void setBuzzerValue(QString seconds);
    void setLatchTimeValue(QString seconds);
    // Outputs in the tables' shown form.
    void setAlarmOutputs(QString popupName, QStringList allOutputs, QStringList selectedOutputs);

    QString buzzerValue() const;
    QString latchTimeValue() const;
    QStringList selectedAlarmOutputs() const;

    // The values of the combos' entries, in entry order.
    static QStringList buzzerValues();
    static QStringList latchTimeValues();

    QComboBox *buzzerCombo() const { return m_CombBuzzer; }
    QComboBox *latchTimeCombo() const { return m_CombLatchTime; }
    QPushButton *alarmOutButton() const { return m_BtnAlarmOut; }
    ktScenePopupWidget *outputPopup() const { return m_popup; }

public slots:
    void onOutputToggled(QString popupName, QString outputName, int checkState);
    // Shows the output pop-up under the alarm output button.
    void openOutputPopup();

private:
    QLabel *m_LabBuzzer = nullptr;
    QComboBox *m_CombBuzzer = nullptr;
    QLabel *m_LabAlarmOut = nullptr;
    QPushButton *m_BtnAlarmOut = nullptr;
    QLabel *m_LabLatchTime = nullptr;
    QComboBox *m_CombLatchTime = nullptr;
    ktScenePopupWidget *m_popup = nullptr;
    QString m_popupName;
    QStringList m_alarmOutputs;
    QStringList m_selectedOutputs;
};
