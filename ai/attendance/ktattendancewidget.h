#pragma once

#include "core/noticekind.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

struct AttendanceBasicRules;
struct HolidayRecord;
struct OvertimeLevelRecord;
class Attendance_BasicSetupWidget;
class Attendance_HolidaySetupWidget;
class Attendance_LeaveSetupWidget;
class Attendance_PersonnelManagementWidget;
class Attendance_WorkOvertimeSetupWidget;
class DeviceIteminfo;
class KTFaceDevBtn;
class QFrame;
class QScrollArea;
class QStackedWidget;

// The attendance tab of the AI configuration window: five page buttons on
// the left switch the basic rules, overtime, holiday, leave and personnel
// pages on the right. The tab loads the stored rules into the pages when it
// is made, stores the basic rules and overtime on their pages' save, and the
// holidays and leave data when the window goes away.
class ktAttendanceWidget : public QWidget
{
    Q_OBJECT
public:
    enum Page { BasicPage = 0, OvertimePage = 1, HolidayPage = 2, LeavePage = 3, PersonnelPage = 4 };

    explicit ktAttendanceWidget(QWidget *parent = nullptr);

    // Stores the holidays, leave types and their sub-types of the pages.
    void insertHolidayData();
    // Hands the device to the personnel page, which asks it for its faces.
    void openPersonnelForDevice(DeviceIteminfo *dev);

    // The loads of the tab's construction, page by page, in the order in
    // which the tab runs them.
    void applyBasicRules(const AttendanceBasicRules &rules);
    void applyOvertimeSettings(const QMap<int, OvertimeLevelRecord> &levels);
    void applyHolidays(const QList<HolidayRecord> &holidays);
    void applyLeaveData(const QStringList &leaveTypes, const QMap<QString, QStringList> &subTypes);
    // What a save of the basic rules and overtime pages stores.
    AttendanceBasicRules basicRulesOfPage() const;
    QMap<int, OvertimeLevelRecord> overtimeSettingsOfPage() const;

    int currentPage() const;
    KTFaceDevBtn *pageButton(int page) const;
    Attendance_BasicSetupWidget *basicPage() const { return basicSetupwidget; }
    Attendance_WorkOvertimeSetupWidget *overtimePage() const { return workOvertimeWidget; }
    Attendance_HolidaySetupWidget *holidayPage() const { return holidaySetupWidget; }
    Attendance_LeaveSetupWidget *leavePage() const { return leaveSetupWidget; }
    Attendance_PersonnelManagementWidget *personnelPage() const { return personnelManagementPage; }

    bool personnelPageShown() const { return currentPage() == PersonnelPage; }
    DeviceIteminfo *personnelDevice() const { return m_personnelDevice.data(); }
    // How often the window asked for the holidays and leave data to be
    // stored.
    int pendingSaves() const { return m_saves; }

    // Shows a notice by its UI text id (the toast service by default).
    using NoticeSink = std::function<void(int textId)>;
    void setNoticeSink(NoticeSink sink) { m_noticeSink = std::move(sink); }

public slots:
    void OnBasicPageClick();
    void OnWorkOverTimePageClick();
    void OnHolidayPageClick();
    void OnLeavePageClick();
    void OnPersonnelPageClick();
    void insertBasicRulesData();
    void insertWorkOvertimeData();

private:
    void buildForm();
    void loadStoredRules();
    void showPage(int page);
    void showNotice(int textId, NoticeKind kind);

    KTFaceDevBtn *m_btnBasic = nullptr;
    KTFaceDevBtn *m_btnWorkOverTime = nullptr;
    KTFaceDevBtn *m_btnHoliday = nullptr;
    KTFaceDevBtn *m_btnLeave = nullptr;
    KTFaceDevBtn *m_btnPersonnel = nullptr;
    QStackedWidget *stackedWidget = nullptr;
    QWidget *basicSetupPage = nullptr;
    QFrame *frame_basic = nullptr;
    Attendance_BasicSetupWidget *basicSetupwidget = nullptr;
    QWidget *workOverTimeSetupPage = nullptr;
    QScrollArea *scrollArea = nullptr;
    Attendance_WorkOvertimeSetupWidget *workOvertimeWidget = nullptr;
    QWidget *holidaySetupPage = nullptr;
    Attendance_HolidaySetupWidget *holidaySetupWidget = nullptr;
    QWidget *leaveSetupPage = nullptr;
    Attendance_LeaveSetupWidget *leaveSetupWidget = nullptr;
    Attendance_PersonnelManagementWidget *personnelManagementPage = nullptr;

    QPointer<DeviceIteminfo> m_personnelDevice;
    int m_saves = 0;
    NoticeSink m_noticeSink;
};
