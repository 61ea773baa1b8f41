/*
 * Shows five analysis pages in a stack, with a column of icon buttons that selects among them.
 * buildForm() creates the widgets, then the constructor describes each button in m_tabs, and
 * selectTab() uses that table to keep the buttons' look and the visible page in step. Wait signals
 * from four of the pages are routed to the one m_wait object held here.
 */
#include "ai/statistics/ktdataanalysis.h"

#include "ai/attendance/ktattendancedataanalysis.h"
#include "ai/statistics/ktdataanalysiscross.h"
#include "ai/statistics/ktdataanalysisface.h"
#include "ai/statistics/ktdataanalysisheatmap.h"
#include "ai/statistics/ktdataanalysishumanvehicle.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "model/kttreemodel.h"
#include "storage/brands.h"
#include "storage/localconfig.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>
#include <QVariant>

ktDataAnalysis::ktDataAnalysis(QWidget *parent)
    : QWidget(parent)
{
    // Must come first: everything below, including the m_tabs table, copies or uses the pointers
    // it sets.
    buildForm();

    // Without this Qt would not fill the widget with the palette's window colour set below. The
    // dark style is tested before the grey one and wins if both apply.
    setAutoFillBackground(true);
    QColor background(214, 226, 236);
    if (Brands::darkStyle())
        background = QColor(119, 119, 119);
    else if (Brands::greyStyle())
        background = QColor(185, 185, 185);
    QPalette look = palette();
    look.setBrush(QPalette::Window, QBrush(background));
    setPalette(look);

    setBtnSelected(m_pBtnFaceInfoPage, true);
    // A row's position is the tab number that selectTab() takes; the page constant beside it is
    // the index in the stack. The two orders differ: the cross page is row 2 here but is added to
    // the stack as index 3.
    m_tabs = {{m_pBtnFaceInfoPage, FacePage, 1158, "faceID/faceRec_on", "faceID/faceRec_off"},
              {m_pBtnCarInfoPage, HumanVehiclePage, 1504, "faceID/humanVehicle_on", "faceID/humanVehicle_off"},
              {m_pBtnCrossPage, CrossPage, 1502, "faceID/Cross_on", "faceID/Cross_off"},
              {m_pBtnHeatMapPage, HeatMapPage, 1505, "faceID/heatmap_on", "faceID/heatMap_off"},
              {m_pBtnAttendancePage, AttendancePage, 1269, "faceID/attendanceRec_on", "faceID/attendanceRec_off"}};
    for (int i = 0; i < m_tabs.size(); ++i) {
        const Tab &tab = m_tabs.at(i);
        // The unselected look from the start, not only after the first switch.
        if (i != 0)
            setBtnSelected(tab.button, false);
        // Replaces the individual names given in buildForm(), so all five buttons share one name
        // from here on. connectSlotsByName() has already run by then and saw the individual names;
        // a later search by those names finds no button.
        tab.button->setObjectName(QStringLiteral("tabbutton"));
        tab.button->setIconSize(QSize(48, 48));
        tab.button->setToolTip(LanguageTable::text(tab.toolTipId));
        tab.button->setIcon(QIcon(tabIcon(i == 0 ? tab.iconOn : tab.iconOff)));
    }
    // buildForm() leaves the human and vehicle page in front, while the first button was just
    // marked as selected. Setting the index directly, not through selectTab(), leaves the channel
    // marks in the device tree alone.
    stackedWidget->setCurrentIndex(FacePage);

    connect(m_pBtnAttendancePage, &QPushButton::clicked, this, &ktDataAnalysis::onAttendanceBtnClicked);
    for (int i = 0; i < m_tabs.size(); ++i) {
        // The attendance button is left out because its own slot above already leads to
        // selectTab(); connecting it here too would run the switch twice per click.
        if (m_tabs.at(i).button != m_pBtnAttendancePage)
            connect(m_tabs.at(i).button, &QPushButton::clicked, this, [this, i] { selectTab(i); });
    }
    // startWaitForDialg() is overloaded, so QOverload has to pick the version that takes the
    // widget.
    connect(m_pWidgetFace, &ktDataAnalysisFace::startWaitsig, this,
            QOverload<QWidget *>::of(&ktDataAnalysis::startWaitForDialg));
    connect(m_pWidgetFace, &ktDataAnalysisFace::stopWaitsig, this, &ktDataAnalysis::stopWaitForDialg);
    connect(m_pWidgetHumanVehicle, &ktDataAnalysisHumanVehicle::startWaitsig, this,
            QOverload<QWidget *>::of(&ktDataAnalysis::startWaitForDialg));
    connect(m_pWidgetHumanVehicle, &ktDataAnalysisHumanVehicle::stopWaitsig, this, &ktDataAnalysis::stopWaitForDialg);
    connect(m_pWidgetHeatMap, &ktDataAnalysisHeatMap::startWaitsig, this,
            QOverload<QWidget *>::of(&ktDataAnalysis::startWaitForDialg));
    connect(m_pWidgetHeatMap, &ktDataAnalysisHeatMap::stopWaitsig, this, &ktDataAnalysis::stopWaitForDialg);
    connect(m_pWidgetCross, &ktDataAnalysisCross::startWaitsig, this,
            QOverload<QWidget *>::of(&ktDataAnalysis::startWaitForDialg));
    connect(m_pWidgetCross, &ktDataAnalysisCross::stopWaitsig, this, &ktDataAnalysis::stopWaitForDialg);
}

ktDataAnalysis::~ktDataAnalysis() = default;

void ktDataAnalysis::buildForm()
{
    // A name set by the creator before this point is kept.
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ktDataAnalysis"));
    resize(925, 717);
    setWindowTitle(QStringLiteral("Form"));
    auto *gridLayout_5 = new QGridLayout(this);
    gridLayout_5->setObjectName(QStringLiteral("gridLayout_5"));
    gridLayout_5->setContentsMargins(0, 0, 0, 0);
    auto *verticalLayout_5 = new QVBoxLayout;
    verticalLayout_5->setObjectName(QStringLiteral("verticalLayout_5"));
    // Holds the addresses of the member pointers, so that the loop can create each button and
    // store it in its member. The order here is the order from top to bottom.
    const std::pair<QPushButton **, const char *> buttons[] = {{&m_pBtnFaceInfoPage, "m_pBtnFaceInfoPage"},
                                                               {&m_pBtnCarInfoPage, "m_pBtnCarInfoPage"},
                                                               {&m_pBtnCrossPage, "m_pBtnCrossPage"},
                                                               {&m_pBtnHeatMapPage, "m_pBtnHeatMapPage"},
                                                               {&m_pBtnAttendancePage, "m_pBtnAttendancePage"}};
    for (const auto &entry : buttons) {
        auto *button = new QPushButton(this);
        button->setObjectName(QLatin1String(entry.second));
        button->setMinimumSize(48, 48);
        button->setMaximumSize(48, 48);
        verticalLayout_5->addWidget(button);
        *entry.first = button;
    }
    // The expanding spacer takes up the spare height and keeps the buttons at the top.
    verticalLayout_5->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    gridLayout_5->addLayout(verticalLayout_5, 0, 0);

    stackedWidget = new QStackedWidget(this);
    stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    // The pages are created without a parent; addWidget() below makes the stack their parent and
    // thereby their owner.
    m_pWidgetFace = new ktDataAnalysisFace;
    m_pWidgetFace->setObjectName(QStringLiteral("m_pWidgetFace"));
    m_pWidgetHumanVehicle = new ktDataAnalysisHumanVehicle;
    m_pWidgetHumanVehicle->setObjectName(QStringLiteral("m_pWidgetHumanVehicle"));
    m_pWidgetHeatMap = new ktDataAnalysisHeatMap;
    m_pWidgetHeatMap->setObjectName(QStringLiteral("m_pWidgetHeatMap"));
    m_pWidgetCross = new ktDataAnalysisCross;
    m_pWidgetCross->setObjectName(QStringLiteral("m_pWidgetCross"));
    m_pWidgetAttendance = new ktAttendanceDataAnalysis;
    m_pWidgetAttendance->setObjectName(QStringLiteral("m_pWidgetAttendance"));
    // The order of adding sets the stack indexes: face 0, human and vehicle 1, heat map 2, cross
    // 3, attendance 4. The page constants are used as these indexes, so both must be changed
    // together.
    for (QWidget *page : std::initializer_list<QWidget *>{m_pWidgetFace, m_pWidgetHumanVehicle, m_pWidgetHeatMap,
                                                          m_pWidgetCross, m_pWidgetAttendance})
        stackedWidget->addWidget(page);
    gridLayout_5->addWidget(stackedWidget, 0, 1);
    stackedWidget->setCurrentIndex(HumanVehiclePage);
    // Finds children by object name, so it has to run after all of them exist and are named.
    QMetaObject::connectSlotsByName(this);
}

QString ktDataAnalysis::tabIcon(const char *name)
{
    return skinSvgPath(QLatin1String(name), true);
}

int ktDataAnalysis::currentPage() const
{
    return stackedWidget->currentIndex();
}

// Takes a row of m_tabs, not a page constant, and the row must exist since it isn't checked. Every
// button is set again, so exactly one looks selected whatever the state before. Clicking the tab
// already open runs all of it too, including the clearing of the marks below.
void ktDataAnalysis::selectTab(int tab)
{
    for (int i = 0; i < m_tabs.size(); ++i) {
        const Tab &entry = m_tabs.at(i);
        setBtnSelected(entry.button, i == tab);
        entry.button->setIcon(QIcon(tabIcon(i == tab ? entry.iconOn : entry.iconOff)));
    }
    const int page = m_tabs.at(tab).page;
    stackedWidget->setCurrentIndex(page);
    // The face and the human and vehicle pages mark channels in the device
    // tree; a fresh visit starts without them.
    if (page == FacePage || page == HumanVehiclePage) {
        // With no tree model available the page still switches; only the clearing is skipped.
        if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel())
            tree->clearFaceAnalysisChecks();
    }
}

// Looks up the row by its page, so the slot keeps working if the rows of m_tabs are reordered.
void ktDataAnalysis::onAttendanceBtnClicked()
{
    for (int i = 0; i < m_tabs.size(); ++i) {
        if (m_tabs.at(i).page == AttendancePage)
            selectTab(i);
    }
}

// Passes the device on to the attendance page but doesn't select its tab here.
void ktDataAnalysis::openAttendanceRecord(DeviceIteminfo *device)
{
    m_pWidgetAttendance->openRecordPage(device);
}

void ktDataAnalysis::startWaitForDialg(QWidget *pParent)
{
    m_wait.start(pParent);
}

// Starts the wait with no parent widget, for callers that have none to offer.
void ktDataAnalysis::startWaitForDialg()
{
    startWaitForDialg(nullptr);
}

// All pages share m_wait, so a stop signal doesn't say which page's wait it ends.
void ktDataAnalysis::stopWaitForDialg()
{
    m_wait.stop();
}

void ktDataAnalysis::setBtnSelected(QWidget *button, bool selected)
{
    if (button == nullptr)
        return;
    // A dynamic property, which a style sheet can match with a [selected="true"] selector.
    // Changing it doesn't restyle the widget by itself.
    button->setProperty("selected", selected);
    // The style sheet picks its rules when a widget is polished.
    button->style()->unpolish(button);
    button->style()->polish(button);
    button->update();
}
