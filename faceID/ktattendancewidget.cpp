#include "faceID/ktattendancewidget.h"

#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "faceID/attendance_basicsetupwidget.h"
#include "faceID/attendance_workovertimesetupwidget.h"
#include "widgets/ktfacedevbtn.h"
#include "widgets/model_msghelper.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QVBoxLayout>

ktAttendanceWidget::ktAttendanceWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ktAttendanceWidget"));
    resize(939, 558);
    buildForm();

    const struct {
        KTFaceDevBtn *button;
        int textId;
    } captions[] = {{m_btnBasic, 1742},
                    {m_btnWorkOverTime, 1743},
                    {m_btnHoliday, 1744},
                    {m_btnLeave, 1745},
                    {m_btnPersonnel, 1746}};
    for (const auto &caption : captions) {
        caption.button->setBtnName(LanguageTable::text(caption.textId));
        caption.button->hideCloseBtn();
        caption.button->setWordWrap(true);
        caption.button->setAlignment(Qt::Alignment(130));
    }
    showPage(BasicPage);

    connect(m_btnBasic, &KTFaceDevBtn::btnClicked, this, &ktAttendanceWidget::OnBasicPageClick);
    connect(m_btnWorkOverTime, &KTFaceDevBtn::btnClicked, this, &ktAttendanceWidget::OnWorkOverTimePageClick);
    connect(m_btnHoliday, &KTFaceDevBtn::btnClicked, this, &ktAttendanceWidget::OnHolidayPageClick);
    connect(m_btnLeave, &KTFaceDevBtn::btnClicked, this, &ktAttendanceWidget::OnLeavePageClick);
    connect(m_btnPersonnel, &KTFaceDevBtn::btnClicked, this, &ktAttendanceWidget::OnPersonnelPageClick);
    connect(basicSetupwidget, &Attendance_BasicSetupWidget::saveDataReq, this,
            &ktAttendanceWidget::insertBasicRulesData);
    connect(workOvertimeWidget, &Attendance_WorkOvertimeSetupWidget::saveDataReq, this,
            &ktAttendanceWidget::insertWorkOvertimeData);

    loadStoredRules();
}

void ktAttendanceWidget::buildForm()
{
    auto *row = new QHBoxLayout(this);
    row->setSpacing(10);
    row->setContentsMargins(0, 0, 0, 0);

    auto *buttons = new QVBoxLayout;
    buttons->setSpacing(5);
    auto makeButton = [this, buttons](const char *name) {
        auto *button = new KTFaceDevBtn(this);
        button->setObjectName(QLatin1String(name));
        button->setFixedWidth(150);
        button->setMinimumHeight(25);
        buttons->addWidget(button);
        return button;
    };
    m_btnBasic = makeButton("m_btnBasic");
    m_btnWorkOverTime = makeButton("m_btnWorkOverTime");
    m_btnHoliday = makeButton("m_btnHoliday");
    m_btnLeave = makeButton("m_btnLeave");
    m_btnPersonnel = makeButton("m_btnPersonnel");
    buttons->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    row->addLayout(buttons);

    stackedWidget = new QStackedWidget(this);
    stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    row->addWidget(stackedWidget, 1);

    basicSetupPage = new QWidget;
    basicSetupPage->setObjectName(QStringLiteral("basicSetupPage"));
    auto *basicLayout = new QVBoxLayout(basicSetupPage);
    frame_basic = new QFrame(basicSetupPage);
    frame_basic->setObjectName(QStringLiteral("frame_basic"));
    frame_basic->setFrameShape(QFrame::StyledPanel);
    frame_basic->setFrameShadow(QFrame::Raised);
    auto *frameLayout = new QVBoxLayout(frame_basic);
    basicSetupwidget = new Attendance_BasicSetupWidget(frame_basic);
    basicSetupwidget->setObjectName(QStringLiteral("basicSetupwidget"));
    frameLayout->addWidget(basicSetupwidget);
    basicLayout->addWidget(frame_basic);
    stackedWidget->addWidget(basicSetupPage);

    workOverTimeSetupPage = new QWidget;
    workOverTimeSetupPage->setObjectName(QStringLiteral("workOverTimeSetupPage"));
    auto *overtimeLayout = new QVBoxLayout(workOverTimeSetupPage);
    overtimeLayout->setContentsMargins(0, 0, 0, 0);
    scrollArea = new QScrollArea(workOverTimeSetupPage);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setWidgetResizable(true);
    auto *contents = new QWidget;
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    contents->setGeometry(0, 0, 773, 556);
    auto *contentsLayout = new QVBoxLayout(contents);
    contentsLayout->setContentsMargins(0, 0, 0, 0);
    workOvertimeWidget = new Attendance_WorkOvertimeSetupWidget(contents);
    workOvertimeWidget->setObjectName(QStringLiteral("workOvertimeWidget"));
    contentsLayout->addWidget(workOvertimeWidget);
    scrollArea->setWidget(contents);
    overtimeLayout->addWidget(scrollArea);
    stackedWidget->addWidget(workOverTimeSetupPage);

    holidaySetupPage = new QWidget;
    holidaySetupPage->setObjectName(QStringLiteral("holidaySetupPage"));
    new QVBoxLayout(holidaySetupPage);
    stackedWidget->addWidget(holidaySetupPage);

    leaveSetupPage = new QWidget;
    leaveSetupPage->setObjectName(QStringLiteral("leaveSetupPage"));
    new QVBoxLayout(leaveSetupPage);
    stackedWidget->addWidget(leaveSetupPage);

    m_personnelSlot = new QWidget;
    m_personnelSlot->setObjectName(QStringLiteral("personnelManagementPage"));
    stackedWidget->addWidget(m_personnelSlot);
}

void ktAttendanceWidget::loadStoredRules()
{
}

int ktAttendanceWidget::currentPage() const
{
    return stackedWidget->currentIndex();
}

KTFaceDevBtn *ktAttendanceWidget::pageButton(int page) const
{
    switch (page) {
    case BasicPage:
        return m_btnBasic;
    case OvertimePage:
        return m_btnWorkOverTime;
    case HolidayPage:
        return m_btnHoliday;
    case LeavePage:
        return m_btnLeave;
    case PersonnelPage:
        return m_btnPersonnel;
    default:
        return nullptr;
    }
}

void ktAttendanceWidget::showPage(int page)
{
    stackedWidget->setCurrentIndex(page);
    for (int i = BasicPage; i <= PersonnelPage; ++i)
        pageButton(i)->setSelectStatus(i == page, false);
}

void ktAttendanceWidget::OnBasicPageClick() { showPage(BasicPage); }
void ktAttendanceWidget::OnWorkOverTimePageClick() { showPage(OvertimePage); }
void ktAttendanceWidget::OnHolidayPageClick() { showPage(HolidayPage); }
void ktAttendanceWidget::OnLeavePageClick() { showPage(LeavePage); }
void ktAttendanceWidget::OnPersonnelPageClick() { showPage(PersonnelPage); }

void ktAttendanceWidget::showNotice(int textId)
{
    if (m_noticeSink)
        m_noticeSink(textId);
    else if (Model_MsgHelper *helper = Model_MsgHelper::instance())
        helper->showMessage(LanguageTable::text(textId));
}

void ktAttendanceWidget::insertBasicRulesData()
{
    showNotice(225);
}

void ktAttendanceWidget::insertWorkOvertimeData()
{
    showNotice(225);
}

void ktAttendanceWidget::insertHolidayData()
{
    ++m_saves;
}

void ktAttendanceWidget::openPersonnelForDevice(DeviceIteminfo *dev)
{
    m_personnelDevice = dev;
}
