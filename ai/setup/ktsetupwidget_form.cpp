// The form of the AI set-up tab: the device list with the copy button, the
// function buttons and the scrolled stack of the function pages.
#include "ai/setup/ktsetupwidget_form.h"

#include "widgets/buttons/ktfacedevbtn.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QVBoxLayout>

void Ui_ktSetupWidget::setupUi(QWidget *tab)
{
    if (tab->objectName().isEmpty())
        tab->setObjectName(QStringLiteral("ktSetupWidget"));
    tab->resize(942, 693);
    tab->setWindowTitle(QStringLiteral("Form"));

    gridLayout_2 = new QGridLayout(tab);
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    gridLayout_2->setHorizontalSpacing(0);
    gridLayout_2->setContentsMargins(0, 0, 0, 0);

    verticalLayout_10 = new QVBoxLayout;
    verticalLayout_10->setObjectName(QStringLiteral("verticalLayout_10"));
    verticalLayout_10->setSpacing(0);
    verticalLayout_10->setContentsMargins(-1, -1, -1, 0);
    m_pListGroup = new QListWidget(tab);
    m_pListGroup->setObjectName(QStringLiteral("m_pListGroup"));
    m_pListGroup->setStyleSheet(QStringLiteral("border:1px solid #9cb7c4;"));
    verticalLayout_10->addWidget(m_pListGroup);
    horizontalLayout_15 = new QHBoxLayout;
    horizontalLayout_15->setObjectName(QStringLiteral("horizontalLayout_15"));
    horizontalLayout_15->setSpacing(6);
    horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout_15->addItem(horizontalSpacer);
    m_pBtnCopyDev = new QPushButton(tab);
    m_pBtnCopyDev->setObjectName(QStringLiteral("m_pBtnCopyDev"));
    m_pBtnCopyDev->setMinimumSize(QSize(70, 25));
    horizontalLayout_15->addWidget(m_pBtnCopyDev);
    verticalLayout_10->addLayout(horizontalLayout_15);
    gridLayout_2->addLayout(verticalLayout_10, 0, 0, 2, 1);

    gridLayout = new QGridLayout;
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(6);
    struct Place
    {
        KTFaceDevBtn *Ui_ktSetupWidget::*button;
        const char *name;
        int row;
        int column;
        bool minimum;
    };
    const Place places[] = {
        {&Ui_ktSetupWidget::m_pBtnFD, "m_pBtnFD", 0, 0, true},
        {&Ui_ktSetupWidget::m_pBtnPVD, "m_pBtnPVD", 0, 1, true},
        {&Ui_ktSetupWidget::m_pBtnPID, "m_pBtnPID", 0, 2, true},
        {&Ui_ktSetupWidget::m_pBtnLCD, "m_pBtnLCD", 0, 3, true},
        {&Ui_ktSetupWidget::m_pBtnCC, "m_pBtnCC", 0, 4, true},
        {&Ui_ktSetupWidget::m_pBtnHeatMap, "m_pBtnHeatMap", 0, 5, true},
        {&Ui_ktSetupWidget::m_pBtnCD, "m_pBtnCD", 0, 6, true},
        {&Ui_ktSetupWidget::m_pBtnQD, "m_pBtnQD", 1, 0, true},
        {&Ui_ktSetupWidget::m_pBtnLPD, "m_pBtnLPD", 1, 1, false},
        {&Ui_ktSetupWidget::m_pBtnRSD, "m_pBtnRSD", 1, 2, false},
        {&Ui_ktSetupWidget::m_pBtnSchedule, "m_pBtnSchedule", 1, 3, true},
    };
    for (const Place &place : places) {
        auto *button = new KTFaceDevBtn(tab);
        button->setObjectName(QLatin1String(place.name));
        if (place.minimum)
            button->setMinimumSize(QSize(75, 25));
        gridLayout->addWidget(button, place.row, place.column);
        this->*(place.button) = button;
    }
    gridLayout_2->addLayout(gridLayout, 0, 1);

    scrollArea = new QScrollArea(tab);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setWidgetResizable(true);
    scrollArea_Setup = new QWidget;
    scrollArea_Setup->setObjectName(QStringLiteral("scrollArea_Setup"));
    scrollArea_Setup->setGeometry(QRect(0, 0, 682, 627));
    scrollArea_Setup->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    verticalLayout = new QVBoxLayout(scrollArea_Setup);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    stackedWidget = new QStackedWidget(scrollArea_Setup);
    stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    QWidget *Ui_ktSetupWidget::*pages[] = {
        &Ui_ktSetupWidget::page_FD, &Ui_ktSetupWidget::page_PVD,     &Ui_ktSetupWidget::page_PID,
        &Ui_ktSetupWidget::page_LCD, &Ui_ktSetupWidget::page_CC,     &Ui_ktSetupWidget::page_HeatMap,
        &Ui_ktSetupWidget::page,    &Ui_ktSetupWidget::page_2,      &Ui_ktSetupWidget::page_3,
        &Ui_ktSetupWidget::page_4,  &Ui_ktSetupWidget::page_Schedule};
    const char *pageNames[] = {"page_FD", "page_PVD", "page_PID", "page_LCD", "page_CC", "page_HeatMap",
                               "page",    "page_2",   "page_3",   "page_4",   "page_Schedule"};
    for (int i = 0; i < 11; ++i) {
        auto *stackPage = new QWidget;
        stackPage->setObjectName(QLatin1String(pageNames[i]));
        auto *layout = new QVBoxLayout(stackPage);
        layout->setContentsMargins(0, 0, 0, 0);
        stackedWidget->addWidget(stackPage);
        this->*(pages[i]) = stackPage;
    }
    setupPages();
    verticalLayout->addWidget(stackedWidget);
    // In the stack's place, on the ground the pages fill, when the device
    // offers no function.
    m_pLaNoFunctions = new QLabel(scrollArea_Setup);
    m_pLaNoFunctions->setObjectName(QStringLiteral("m_pLaNoFunctions"));
    m_pLaNoFunctions->setStyleSheet(QStringLiteral("padding: 25px 0px 10px 15px;"));
    m_pLaNoFunctions->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pLaNoFunctions->setWordWrap(true);
    m_pLaNoFunctions->hide();
    verticalLayout->addWidget(m_pLaNoFunctions);
    scrollArea->setWidget(scrollArea_Setup);
    gridLayout_2->addWidget(scrollArea, 1, 1);
    gridLayout_2->setRowStretch(1, 1);
    gridLayout_2->setColumnStretch(1, 1);
}
