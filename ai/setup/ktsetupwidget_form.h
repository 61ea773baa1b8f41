#pragma once

class KTFaceDevBtn;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QPushButton;
class QScrollArea;
class QSpacerItem;
class QStackedWidget;
class QVBoxLayout;
class QWidget;
class ktSetupCCountWidget;
class ktSetupCDWidget;
class ktSetupFDWidget;
class ktSetupHMWidget;
class ktSetupLcdWidget;
class ktSetupPVDWidget;
class ktSetupPidWidget;
class ktSetupRSDWidget;
class ktSetupScheduleWidget;

// The widgets of the AI set-up tab, built in code with the object names of
// its form: the device list and the copy button on the left, the function
// buttons above a scrolled stack of the eleven function pages.
struct Ui_ktSetupWidget
{
    void setupUi(QWidget *tab);
    // The pages and their editors (ktsetupwidget_pages.cpp).
    void setupPages();

    QGridLayout *gridLayout_2 = nullptr;
    QVBoxLayout *verticalLayout_10 = nullptr;
    QListWidget *m_pListGroup = nullptr;
    QHBoxLayout *horizontalLayout_15 = nullptr;
    QSpacerItem *horizontalSpacer = nullptr;
    QPushButton *m_pBtnCopyDev = nullptr;
    QGridLayout *gridLayout = nullptr;

    KTFaceDevBtn *m_pBtnFD = nullptr;
    KTFaceDevBtn *m_pBtnPVD = nullptr;
    KTFaceDevBtn *m_pBtnPID = nullptr;
    KTFaceDevBtn *m_pBtnLCD = nullptr;
    KTFaceDevBtn *m_pBtnCC = nullptr;
    KTFaceDevBtn *m_pBtnHeatMap = nullptr;
    KTFaceDevBtn *m_pBtnCD = nullptr;
    KTFaceDevBtn *m_pBtnQD = nullptr;
    KTFaceDevBtn *m_pBtnLPD = nullptr;
    KTFaceDevBtn *m_pBtnRSD = nullptr;
    KTFaceDevBtn *m_pBtnSchedule = nullptr;

    QScrollArea *scrollArea = nullptr;
    QWidget *scrollArea_Setup = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    QStackedWidget *stackedWidget = nullptr;
    // Says so in the stack's place when the device offers no function.
    QLabel *m_pLaNoFunctions = nullptr;

    // Stack pages in function order, each with a zero-margin layout that
    // holds its editor.
    QWidget *page_FD = nullptr;
    QWidget *page_PVD = nullptr;
    QWidget *page_PID = nullptr;
    QWidget *page_LCD = nullptr;
    QWidget *page_CC = nullptr;
    QWidget *page_HeatMap = nullptr;
    QWidget *page = nullptr;
    QWidget *page_2 = nullptr;
    QWidget *page_3 = nullptr;
    QWidget *page_4 = nullptr;
    QWidget *page_Schedule = nullptr;

    ktSetupFDWidget *fdWidget = nullptr;
    ktSetupPVDWidget *pvdWidget = nullptr;
    ktSetupPidWidget *pidWidget = nullptr;
    ktSetupLcdWidget *lcdWidget = nullptr;
    ktSetupCCountWidget *CCountingWidget = nullptr;
    ktSetupHMWidget *heatMapWidget = nullptr;
    ktSetupCDWidget *CDWidget = nullptr;
    ktSetupCDWidget *QDWidget = nullptr;
    ktSetupPVDWidget *LPDWidget = nullptr;
    ktSetupRSDWidget *RSDWidget = nullptr;
    ktSetupScheduleWidget *scheduleWidget = nullptr;
};
