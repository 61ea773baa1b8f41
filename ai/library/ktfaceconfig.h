#pragma once

#include <QFrame>

class DeviceIteminfo;
class QHBoxLayout;
class QTabWidget;
class ktAlarmWidget;
class ktAttendanceWidget;
class ktRecognition;
class ktSetupWidget;

// The AI configuration window (page "Face_Config" of the main window): four
// tabs, face recognition (built at once), AI set-up, AI alarm and attendance
// rules. A page other than the first is built the first time its tab is
// shown, so a page the operator never opens sends no device request. Note
// the fixed page names: "tab_alarm" hosts the AI set-up page and
// "tab_setup" the AI alarm page.
class KTFaceConfig : public QFrame
{
    Q_OBJECT
public:
    enum TabIndex { RecognitionTab = 0, SetupTab = 1, AlarmTab = 2, AttendanceTab = 3 };

    explicit KTFaceConfig(QWidget *parent = nullptr);
    ~KTFaceConfig() override;

    // Stores the attendance settings still pending in the attendance page;
    // nothing when that page was never shown.
    void saveAttendancePage();
    // Hands a device to the attendance page's personnel list; nothing when
    // that page was never shown.
    void openPersonnelForDevice(DeviceIteminfo *dev);

    // Background colour by the brand flags: BRAND_200, then BRAND_010, then
    // the default.
    static QColor backgroundColour(bool brand200, bool brand010);

    QTabWidget *tabWidget() const { return m_tabWidget; }
    ktRecognition *recognitionPage() const { return m_Recognition; }
    ktSetupWidget *setupPage() const { return m_SetupWidget; }
    ktAlarmWidget *alarmPage() const { return m_AlarmWidget; }
    ktAttendanceWidget *attendancePage() const { return m_AttendanceWidget; }

public slots:
    void onTabWidgetChange(int index);
    // Shows the personnel list of the attendance tab (quick-open from the
    // live attendance screen).
    void quickOpenPage();

private:
    void buildForm();
    // Puts a page into the page widget of a tab.
    void placePage(int index, QWidget *page);

    QHBoxLayout *m_layout = nullptr;
    QTabWidget *m_tabWidget = nullptr;
    ktRecognition *m_Recognition = nullptr;
    ktAlarmWidget *m_AlarmWidget = nullptr;
    ktSetupWidget *m_SetupWidget = nullptr;
    ktAttendanceWidget *m_AttendanceWidget = nullptr;
};
