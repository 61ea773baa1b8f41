#pragma once

#include "widgets/dialogs/modalwait.h"

#include <QWidget>

class DeviceIteminfo;
class QPushButton;
class QStackedWidget;
class ktAttendanceDataAnalysis;
class ktDataAnalysisCross;
class ktDataAnalysisFace;
class ktDataAnalysisHeatMap;
class ktDataAnalysisHumanVehicle;

// The AI data analysis window: a column of icon tab buttons beside the
// statistics pages (faces, humans and vehicles, heat map, cross counting)
// and the attendance reports. The statistics pages share one wait.
class ktDataAnalysis : public QWidget
{
    Q_OBJECT
public:
    static constexpr int DefaultWaitMs = 90000;
    enum Page { FacePage = 0, HumanVehiclePage = 1, HeatMapPage = 2, CrossPage = 3, AttendancePage = 4 };

    explicit ktDataAnalysis(QWidget *parent = nullptr);
    ~ktDataAnalysis() override;

    void openAttendanceRecord(DeviceIteminfo *device);

    // Marks a tab button selected or not through its "selected" property and
    // applies the style sheet's rule for it at once.
    static void setBtnSelected(QWidget *button, bool selected);

    int currentPage() const;
    ktAttendanceDataAnalysis *attendancePage() const { return m_pWidgetAttendance; }
    bool isWaiting() const { return m_wait.isWaiting(); }
    // Tests: the shared wait.
    void setWaitRunner(ModalWait::Runner runner) { m_wait.setRunner(std::move(runner)); }
    void setWaitMs(int ms) { m_wait.setTimeoutMs(ms); }

public slots:
    void onAttendanceBtnClicked();
    void startWaitForDialg(QWidget *pParent);
    void startWaitForDialg();
    void stopWaitForDialg();

private:
    struct Tab
    {
        QPushButton *button;
        int page;
        int toolTipId;
        const char *iconOn;
        const char *iconOff;
    };
    void buildForm();
    void selectTab(int tab);
    static QString tabIcon(const char *name);

    QPushButton *m_pBtnFaceInfoPage = nullptr;
    QPushButton *m_pBtnCarInfoPage = nullptr;
    QPushButton *m_pBtnCrossPage = nullptr;
    QPushButton *m_pBtnHeatMapPage = nullptr;
    QPushButton *m_pBtnAttendancePage = nullptr;
    QStackedWidget *stackedWidget = nullptr;
    ktDataAnalysisFace *m_pWidgetFace = nullptr;
    ktDataAnalysisHumanVehicle *m_pWidgetHumanVehicle = nullptr;
    ktDataAnalysisHeatMap *m_pWidgetHeatMap = nullptr;
    ktDataAnalysisCross *m_pWidgetCross = nullptr;
    ktAttendanceDataAnalysis *m_pWidgetAttendance = nullptr;
    QList<Tab> m_tabs;
    ModalWait m_wait{DefaultWaitMs};
};
