#include "preview/views/cruisesetting.h"

#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "preview/views/ktcruiseplan.h"
#include "preview/views/ktcruiseplanlist.h"
#include "preview/views/ktcruiseplanwidget.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

CruiseSetting::CruiseSetting(QWidget *parent)
    : CruiseSetting(Model_ServiceLocator::getCruisePlans(), parent)
{
}

CruiseSetting::CruiseSetting(KTCruisePlans *plans, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("CruiseSetting"));
    resize(1020, 722);

    auto *pageLayout = new QHBoxLayout(this);
    pageLayout->setObjectName(QStringLiteral("horizontalLayout"));
    pageLayout->setSpacing(12);
    pageLayout->setContentsMargins(0, 0, 0, 0);

    m_pCuriseLeftFrame = new QFrame(this);
    m_pCuriseLeftFrame->setObjectName(QStringLiteral("m_pCuriseLeftFrame"));
    m_pCuriseLeftFrame->setFrameShape(QFrame::StyledPanel);
    m_pCuriseLeftFrame->setFrameShadow(QFrame::Raised);
    auto *leftLayout = new QVBoxLayout(m_pCuriseLeftFrame);
    leftLayout->setObjectName(QStringLiteral("verticalLayout"));
    leftLayout->setSpacing(5);
    leftLayout->setContentsMargins(0, 10, 0, 0);

    auto *frame = new QFrame(m_pCuriseLeftFrame);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setMinimumHeight(30);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    auto *frameLayout = new QHBoxLayout(frame);
    frameLayout->setObjectName(QStringLiteral("horizontalLayout_2"));
    frameLayout->setContentsMargins(12, 0, 0, 0);
    m_pChkAll = new QCheckBox(LanguageTable::text(14), frame);
    m_pChkAll->setObjectName(QStringLiteral("m_pChkAll"));
    frameLayout->addWidget(m_pChkAll);
    frameLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    leftLayout->addWidget(frame);

    m_pCruiseSettingList = new KTCruisePlanList(plans, m_pCuriseLeftFrame);
    m_pCruiseSettingList->setObjectName(QStringLiteral("m_pCruiseSettingList"));
    leftLayout->addWidget(m_pCruiseSettingList);

    auto *buttonRow = new QHBoxLayout();
    buttonRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    buttonRow->setSpacing(12);
    buttonRow->setContentsMargins(8, 0, 8, 20);
    m_pBtnAdd = new QToolButton(m_pCuriseLeftFrame);
    m_pBtnAdd->setObjectName(QStringLiteral("m_pBtnAdd"));
    m_pBtnAdd->setText(LanguageTable::text(767));
    m_pBtnDel = new QToolButton(m_pCuriseLeftFrame);
    m_pBtnDel->setObjectName(QStringLiteral("m_pBtnDel"));
    m_pBtnDel->setText(LanguageTable::text(54));
    for (QToolButton *button : {m_pBtnAdd, m_pBtnDel}) {
        button->setMinimumSize(84, 24);
        button->setMaximumHeight(26);
        button->setIconSize(QSize(32, 32));
        buttonRow->addWidget(button);
    }
    leftLayout->addLayout(buttonRow);
    pageLayout->addWidget(m_pCuriseLeftFrame, 1);

    auto *rightLayout = new QVBoxLayout();
    rightLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    rightLayout->setSpacing(0);
    rightLayout->setContentsMargins(0, 12, 12, 12);
    m_pLabCruiseName = new QLabel(this);
    m_pLabCruiseName->setObjectName(QStringLiteral("m_pLabCruiseName"));
    m_pLabCruiseName->setMinimumHeight(34);
    rightLayout->addWidget(m_pLabCruiseName);
    scrollArea = new QScrollArea(this);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setWidgetResizable(true);
    auto *scrollAreaWidgetContents = new QWidget();
    scrollAreaWidgetContents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    auto *contentsLayout = new QGridLayout(scrollAreaWidgetContents);
    contentsLayout->setObjectName(QStringLiteral("gridLayout"));
    contentsLayout->setSpacing(0);
    contentsLayout->setContentsMargins(0, 0, 0, 0);
    m_pWidgetTask = new KTCruisePlanWidget(scrollAreaWidgetContents);
    m_pWidgetTask->setObjectName(QStringLiteral("m_pWidgetTask"));
    m_pWidgetTask->setFrameShape(QFrame::StyledPanel);
    m_pWidgetTask->setFrameShadow(QFrame::Raised);
    contentsLayout->addWidget(m_pWidgetTask, 0, 0);
    scrollArea->setWidget(scrollAreaWidgetContents);
    rightLayout->addWidget(scrollArea);
    pageLayout->addLayout(rightLayout, 4);

    // The style sheet addresses both buttons by this class name.
    m_pBtnAdd->setObjectName(QStringLiteral("CruisePlanBtn"));
    m_pBtnDel->setObjectName(QStringLiteral("CruisePlanBtn"));

    connect(m_pCruiseSettingList, &KTCruisePlanList::StateChangeReq, this, &CruiseSetting::StateChangeRsp);
    connect(m_pChkAll, &QCheckBox::clicked, this, &CruiseSetting::OnSelectAllClicked);
    connect(m_pBtnDel, &QToolButton::clicked, this, &CruiseSetting::OnDeleteClicked);
    connect(m_pBtnAdd, &QToolButton::clicked, m_pCruiseSettingList, &KTCruisePlanList::addPlan);
    connect(m_pCruiseSettingList, &QListWidget::currentRowChanged, this, &CruiseSetting::OnCurrentPlanChanged);
    connect(m_pCruiseSettingList, &KTCruisePlanList::planNameChanged, this, &CruiseSetting::OnPlanNameChanged);

    if (m_pCruiseSettingList->count() > 0) {
        {
            const QSignalBlocker blocker(m_pCruiseSettingList);
            m_pCruiseSettingList->setCurrentRow(0);
        }
        OnCurrentPlanChanged();
    } else {
        m_pLabCruiseName->clear();
        m_pWidgetTask->setAddBtnVisble(false);
    }
}

void CruiseSetting::setDialogRunner(const DialogRunner &runner)
{
    m_pCruiseSettingList->setDialogRunner(runner);
    m_pWidgetTask->setDialogRunner(runner);
}

void CruiseSetting::OnCurrentPlanChanged()
{
    KTCruisePlan *plan = m_pCruiseSettingList->currentPlan();
    m_pWidgetTask->OnSelPlanChanged(plan);
    m_pLabCruiseName->setText(plan ? plan->Name : QString());
}

void CruiseSetting::OnPlanNameChanged(KTCruisePlan *plan)
{
    if (plan && plan == m_pCruiseSettingList->currentPlan())
        m_pLabCruiseName->setText(plan->Name);
}

void CruiseSetting::StateChangeRsp(int state)
{
    m_nTicked += state == Qt::Checked ? 1 : -1;
    // Only the default plan's row has no tick box, so "all" means every
    // other row.
    if (m_nTicked > 0 && m_nTicked == m_pCruiseSettingList->tickableRowCount())
        m_pChkAll->setCheckState(Qt::Checked);
    else if (m_nTicked != 0)
        m_pChkAll->setCheckState(Qt::PartiallyChecked);
    else
        m_pChkAll->setCheckState(Qt::Unchecked);
}

void CruiseSetting::OnSelectAllClicked(bool ticked)
{
    // A click on the partly ticked box ticks every row.
    if (ticked)
        m_pChkAll->setCheckState(Qt::Checked);
    m_pCruiseSettingList->setAllTicked(ticked);
}

void CruiseSetting::OnDeleteClicked()
{
    if (!m_pCruiseSettingList->noTickedPlanTouring())
        return;
    m_pCruiseSettingList->deleteTickedPlans();
    m_pChkAll->setCheckState(Qt::Unchecked);
    m_nTicked = 0;
    // A deleted plan's record may be freed later: the tasks widget is handed
    // the plan of the row that is current now, or none.
    OnCurrentPlanChanged();
}
