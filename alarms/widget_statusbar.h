#pragma once

#include <QFrame>

class QAbstractButton;
class QHBoxLayout;
class QPushButton;
class QToolButton;
class SSToolButton;

// The 30-pixel button bar of the alarm dock: opens and closes the alarm
// panel, switches automatic hiding, moves the dock into a main-window tab and
// back, clears the list and switches the alarm sound and pop-ups. It only
// reports the operator's intent; the main window places the dock.
class Widget_StatusBar : public QFrame
{
    Q_OBJECT
public:
    Widget_StatusBar(bool autoHide, bool collapsed, QWidget *parent = nullptr);
    ~Widget_StatusBar() override;

    // True while the dock shows only this bar.
    bool isCollapsed() const { return m_collapsed; }
    // Auto-hide, Maximise and Hide for the dock at the bottom of the window;
    // only Restore for the dock shown as a tab.
    void setNormalButtonsVisible(bool normal);

    bool isAutoHide() const { return m_autoHide; }
    bool isSoundOn() const { return m_sound; }
    bool isPopupOn() const { return m_popup; }
    bool isBusy() const { return m_busy; }
    QPushButton *alarmButton() const { return m_alarmButton; }
    QToolButton *clearButton() const { return m_clearButton; }
    QToolButton *autoHideButton() const { return m_autoHideButton; }
    QToolButton *maxButton() const { return m_maxButton; }
    SSToolButton *restoreButton() const { return m_restoreButton; }
    QToolButton *hideButton() const { return m_hideButton; }
    SSToolButton *soundButton() const { return m_soundButton; }
    SSToolButton *popupButton() const { return m_popupButton; }

    // Set by the main window while the dock lives in one of its tabs; the
    // dock then neither collapses nor hides by itself.
    bool maximised = false;

signals:
    void AlarmClicked();
    void EventClicked();
    void ClearClicked();
    void AutoHideClicked(bool status);
    void MaxClicked();
    void HideClicked(bool status);
    void AlarmSoundClicked(bool bopen);
    void RestoreClicked();
    void AlarmPopupClicked(bool bopen);

public slots:
    void btnAlarmClicked();
    void btnEventClicked();
    void btnClearClicked();
    void btnAutoHideClicked();
    void btnMaxClicked();
    void btnHideClicked();
    void btnAlarmSoundClicked();
    void btnAlarmPopupClicked();
    void setHide(bool hide);
    void setAutoHide(bool hide);
    void smartPalyBackResp(bool b);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static void setButtonIcon(QAbstractButton *button, const char *name);
    void showBusyNotice();

    QHBoxLayout *m_layout = nullptr;
    QPushButton *m_alarmButton = nullptr;
    QPushButton *m_eventButton = nullptr;
    QToolButton *m_clearButton = nullptr;
    QToolButton *m_autoHideButton = nullptr;
    QToolButton *m_maxButton = nullptr;
    SSToolButton *m_restoreButton = nullptr;
    QToolButton *m_hideButton = nullptr;
    SSToolButton *m_soundButton = nullptr;
    SSToolButton *m_popupButton = nullptr;
    bool m_autoHide = false;
    bool m_collapsed = true;
    bool m_sound = false;
    bool m_popup = false;
    bool m_busy = false;
};
