#pragma once

#include <QWidget>

class KTVideoScreen;
class PreViewFaceList;
class QTimer;
class QToolButton;

// The live face alarm panel of the live grid: a pin button over the list of
// face alarm cards. Pinned, the grid lays it out beside its cells; floating,
// it lies over the grid's right edge and asks to be hidden a while after the
// pointer left it.
class KTFaceAlarmReport : public QWidget
{
    Q_OBJECT

public:
    static constexpr int PanelWidth = 266;
    static constexpr int DefaultHideDelayMs = 3000;

    explicit KTFaceAlarmReport(KTVideoScreen *screen);

    // 0 floating, 1 pinned.
    int pinned = 0;

    PreViewFaceList *faceList() const { return listWidget; }
    QToolButton *pinButton() const { return m_pbtnFix; }
    // How long after the pointer left a floating panel it asks to be hidden.
    void setHideDelay(int milliseconds) { m_hideDelayMs = milliseconds; }
    bool isHideTimerActive() const;

signals:
    // 1 when the panel is now pinned, 0 when it floats.
    void Adjustlayout(int Status);
    void HideFaceReport();

public slots:
    // Toggles between floating and pinned.
    void SetSolidOrDynamic();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QToolButton *m_pbtnFix = nullptr;
    PreViewFaceList *listWidget = nullptr;
    QTimer *m_hideTimer = nullptr;
    int m_hideDelayMs = DefaultHideDelayMs;
};
