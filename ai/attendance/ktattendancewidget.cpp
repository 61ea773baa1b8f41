#include "ai/attendance/ktattendancewidget.h"

#include "ai/attendance/attendance_basicsetupwidget.h"
#include "ai/attendance/attendance_holidaysetupwidget.h"
#include "ai/attendance/attendance_leavesetupwidget.h"
#include "ai/attendance/attendance_personnelmanagementwidget.h"
#include "ai/attendance/attendance_workovertimesetupwidget.h"
#include "ai/attendance/attendanceleavedatastore.h"
#include "ai/attendance/ktattendanceconfigtable.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "widgets/buttons/ktfacedevbtn.h"
#include "widgets/dialogs/model_msghelper.h"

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
    auto *holidayLayout = new QVBoxLayout(holidaySetupPage);
    holidayLayout->setContentsMargins(0, 0, 0, 0);
    holidaySetupWidget = new Attendance_HolidaySetupWidget(holidaySetupPage);
    holidaySetupWidget->setObjectName(QStringLiteral("holidaySetupWidget"));
    holidayLayout->addWidget(holidaySetupWidget);
    stackedWidget->addWidget(holidaySetupPage);

    leaveSetupPage = new QWidget;
    leaveSetupPage->setObjectName(QStringLiteral("leaveSetupPage"));
    auto *leaveLayout = new QVBoxLayout(leaveSetupPage);
    leaveLayout->setContentsMargins(0, 0, 0, 0);
    leaveSetupWidget = new Attendance_LeaveSetupWidget(leaveSetupPage);
    leaveSetupWidget->setObjectName(QStringLiteral("leaveSetupWidget"));
    leaveLayout->addWidget(leaveSetupWidget);
    stackedWidget->addWidget(leaveSetupPage);

    personnelManagementPage = new Attendance_PersonnelManagementWidget;
    personnelManagementPage->setObjectName(QStringLiteral("personnelManagementPage"));
    stackedWidget->addWidget(personnelManagementPage);
}

void ktAttendanceWidget::loadStoredRules()
{
    ktAttendanceConfigTable *store = Model_ServiceLocator::getAttendanceConfigTable();
    if (store == nullptr)
        return;
    applyBasicRules(store->basicRules());
    applyOvertimeSettings(store->overtimeSettings());
    applyHolidays(store->holidays());
    QStringList leaveTypes;
    QMap<QString, QStringList> subTypes;
    store->loadLeaveSettings(leaveTypes);
    store->loadAttendanceTypes(subTypes);
    applyLeaveData(leaveTypes, subTypes);
}

void ktAttendanceWidget::applyBasicRules(const AttendanceBasicRules &rules)
{
    // A saved record always has its duty times, and until one is saved the
    // store serves the page's own defaults. A record without them was not
    // written by this page: its zero limits and empty weekend would replace
    // the page's defaults (Saturday and Sunday, 30 minutes) unseen.
    if (!rules.onDutyTime.isValid())
        return;
    // In this order: the page links on-duty to the sign-in window's end and
    // off-duty to the sign-out window's start, so the windows, set last,
    // decide both.
    basicSetupwidget->setWeekendDays(rules.weekendSettings);
    basicSetupwidget->setLateValue(rules.late);
    basicSetupwidget->setLeaveEarlyValue(rules.leaveEarly);
    basicSetupwidget->setNoSignInIndex(rules.noSignIn);
    basicSetupwidget->setNotSignedOutIndex(rules.notSignedOut);
    basicSetupwidget->setOnDutyTime(rules.onDutyTime);
    basicSetupwidget->setOffDutyTime(rules.offDutyTime);
    basicSetupwidget->setOutEffectiveTime(rules.outEffectiveFrom, rules.outEffectiveTo);
    basicSetupwidget->setInEffectiveTime(rules.inEffectiveFrom, rules.inEffectiveTo);
}

void ktAttendanceWidget::applyOvertimeSettings(const QMap<int, OvertimeLevelRecord> &levels)
{
    bool weekendLevelFound = false;
    for (auto it = levels.cbegin(); it != levels.cend(); ++it) {
        const int level = it.key();
        const OvertimeLevelRecord &record = it.value();
        workOvertimeWidget->setLevelEnabled(level, record.enabled);
        const QString days[7] = {record.mon, record.tue, record.wed, record.thu,
                                 record.fri, record.sat, record.sun};
        for (int day = 1; day <= 7; ++day)
            workOvertimeWidget->setLevelTime(level, day, days[day - 1]);
        workOvertimeWidget->setHourRatio(level, record.hourRatio);
        if (record.weekendOvertime != 0) {
            workOvertimeWidget->setWeekendOvertimeMode(level);
            weekendLevelFound = true;
        } else if (level == 3 && !weekendLevelFound) {
            workOvertimeWidget->setWeekendOvertimeMode(0);
        }
    }
}

void ktAttendanceWidget::applyHolidays(const QList<HolidayRecord> &holidays)
{
    holidaySetupWidget->setHolidayList(holidays);
}

void ktAttendanceWidget::applyLeaveData(const QStringList &leaveTypes, const QMap<QString, QStringList> &subTypes)
{
    leaveSetupWidget->setLeaveData(leaveTypes, subTypes);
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

void ktAttendanceWidget::showNotice(int textId, NoticeKind kind)
{
    if (m_noticeSink)
        m_noticeSink(textId);
    else if (Model_MsgHelper *helper = Model_MsgHelper::instance())
        helper->showMessage(LanguageTable::text(textId), kind);
}

AttendanceBasicRules ktAttendanceWidget::basicRulesOfPage() const
{
    AttendanceBasicRules rules;
    rules.weekendSettings = basicSetupwidget->weekendDays();
    rules.late = basicSetupwidget->lateValue();
    rules.leaveEarly = basicSetupwidget->leaveEarlyValue();
    rules.noSignIn = basicSetupwidget->noSignInIndex();
    rules.notSignedOut = basicSetupwidget->notSignedOutIndex();
    rules.onDutyTime = basicSetupwidget->onDutyTime();
    rules.offDutyTime = basicSetupwidget->offDutyTime();
    basicSetupwidget->outEffectiveTime(rules.outEffectiveFrom, rules.outEffectiveTo);
    basicSetupwidget->inEffectiveTime(rules.inEffectiveFrom, rules.inEffectiveTo);
    return rules;
}

QMap<int, OvertimeLevelRecord> ktAttendanceWidget::overtimeSettingsOfPage() const
{
    QMap<int, OvertimeLevelRecord> levels;
    const int weekendRule = workOvertimeWidget->currentLevel();
    for (int level = 1; level <= 3; ++level) {
        OvertimeLevelRecord record;
        record.enabled = workOvertimeWidget->isLevelEnabled(level);
        QString *days[7] = {&record.mon, &record.tue, &record.wed, &record.thu,
                            &record.fri, &record.sat, &record.sun};
        for (int day = 1; day <= 7; ++day)
            *days[day - 1] = workOvertimeWidget->levelTimeText(level, day);
        record.hourRatio = workOvertimeWidget->hourRatio(level);
        record.weekendOvertime = weekendRule;
        levels.insert(level, record);
    }
    return levels;
}

void ktAttendanceWidget::insertBasicRulesData()
{
    if (ktAttendanceConfigTable *store = Model_ServiceLocator::getAttendanceConfigTable())
        store->setBasicRules(basicRulesOfPage());
    showNotice(225, NoticeKind::Success);
}

void ktAttendanceWidget::insertWorkOvertimeData()
{
    ktAttendanceConfigTable *store = Model_ServiceLocator::getAttendanceConfigTable();
    // A rewrite the database refused keeps the old levels: saying "saved"
    // would hide that the grid on screen is not what attendance counts.
    if (store != nullptr && !store->setOvertimeSettings(overtimeSettingsOfPage())) {
        showNotice(17, NoticeKind::Failure);
        return;
    }
    showNotice(225, NoticeKind::Success);
}

void ktAttendanceWidget::insertHolidayData()
{
    ++m_saves;
    ktAttendanceConfigTable *store = Model_ServiceLocator::getAttendanceConfigTable();
    if (store == nullptr)
        return;
    store->setHolidays(holidaySetupWidget->holidayList());
    // Names first: a leave type renamed in place reaches the sub-types under
    // its new name.
    const QStringList leaveTypes = leaveSetupWidget->leaveTypeList();
    const QMap<QString, QStringList> subTypes = leaveSetupWidget->typeAssignments();
    // Clearing and writing back in one transaction: an exit or a failure in
    // between would otherwise lose every leave type.
    AttendanceLeaveDataStore::replaceLeaveData(leaveTypes, subTypes);
}

void ktAttendanceWidget::openPersonnelForDevice(DeviceIteminfo *dev)
{
    m_personnelDevice = dev;
    personnelManagementPage->requestDeviceFaces(dev);
}
