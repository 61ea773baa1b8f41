#include "gallery.h"
#include "galleryareas.h"

#include "ai/setup/ktsetupscheduleframe.h"
#include "playback/checkcombobox.h"
#include "playback/ktrecordtypewidget.h"
#include "playback/perioddatetimeedit.h"
#include "playback/perioddatetimepopup.h"
#include "widgets/inputs/ktcalendar.h"
#include "widgets/inputs/ktcalendarbutton.h"
#include "widgets/inputs/ktdatetimeedit.h"
#include "widgets/inputs/ktdatetimeeditpopup.h"
#include "widgets/schedules/ktscheduleframe.h"
#include "widgets/schedules/schedulegridrules.h"

#include <vector>

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace pickerShots {

QWidget *markedMonth()
{
    auto *calendar = new KtCalendar(QDate(2024, 3, 12), true, true);
    calendar->resize(230, 220);
    for (int day : {4, 5, 12, 18, 26})
        calendar->setRecordMark(QDate(2024, 3, day));
    return calendar;
}

// A run of days dragged from the 3rd to the 10th.
QWidget *draggedRun(QWidget *shown)
{
    auto *calendar = static_cast<KtCalendar *>(shown);
    {
        QMouseEvent press(QEvent::MouseButtonPress, QPoint(3, 3), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(calendar->dayButton(7), &press);
    }
    const QPoint to = calendar->dayButton(14)->geometry().center();
    QMouseEvent move(QEvent::MouseMove, to, calendar->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(calendar, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, calendar->mapToGlobal(to), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(calendar, &release);
    calendar->dayButton(7)->setDown(false);
    Gallery::settle();
    return calendar;
}

QWidget *dateTimeEdit(bool dateOnly)
{
    auto *edit = new KtDateTimeEdit;
    edit->setDisplayFormat(dateOnly ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    edit->setDateTime(QDateTime(QDate(2024, 3, 5), QTime(8, 30)));
    edit->setDateOnly(dateOnly);
    edit->setFixedSize(180, 26);
    return edit;
}

QWidget *openDateTimePopup(QWidget *shown)
{
    auto *edit = static_cast<KtDateTimeEdit *>(shown);
    const QPoint dropDown(edit->width() - 5, edit->height() / 2);
    // The pop-up counts as just hidden for 300 ms after it was made.
    Gallery::settle(350);
    QMouseEvent press(QEvent::MouseButtonPress, dropDown, edit->mapToGlobal(dropDown), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &press);
    Gallery::settle();
    return edit->popup();
}

QWidget *periodEdit()
{
    auto *page = new QWidget;
    page->setFixedSize(300, 60);
    auto *layout = new QVBoxLayout(page);
    auto *edit = new periodDateTimeEdit(page);
    layout->addWidget(edit);
    return page;
}

QWidget *openPeriodPopup(QWidget *shown)
{
    auto *edit = shown->findChild<periodDateTimeEdit *>();
    edit->popup()->calendar()->setSelectedDate(QDate(2024, 3, 5));
    edit->popup()->startTimeEdit()->setTime(QTime(8, 0));
    edit->popup()->endTimeEdit()->setTime(QTime(17, 30));
    edit->dropDownAction()->trigger();
    Gallery::settle();
    return edit->popup();
}

QWidget *recordTypeCombo()
{
    auto *combo = new CheckComboBox;
    combo->setFixedSize(180, 28);
    combo->setRecordTypeMask(0x4 | 0x1, false);
    return combo;
}

QWidget *openRecordTypeCombo(QWidget *shown)
{
    auto *combo = static_cast<CheckComboBox *>(shown);
    combo->showPopup();
    Gallery::settle();
    return combo->view()->window();
}

QWidget *recordTypeFilter()
{
    auto *filter = new ktRecordTYpeWidget;
    filter->setWindowFlags(Qt::Widget);
    filter->setFixedSize(400, 401);
    filter->setRecordTypeMask(0x4 | 0x40001 | 0x200 | 0x10, false);
    return filter;
}

// Working days 08:00-18:00 in normal recording, nights in alarm recording.
std::vector<quint8> officeWeek()
{
    std::vector<quint8> week(ScheduleGridRules::WeekBytes, 0);
    for (int day = 1; day <= 5; ++day) {
        for (int h = 16; h < 36; ++h)
            week[size_t(day * 48 + h)] |= 1;
        for (int h = 0; h < 12; ++h)
            week[size_t(day * 48 + h)] |= 2;
    }
    return week;
}

QWidget *schedule(int type)
{
    auto *frame = new ktScheduleFrame;
    frame->setFixedSize(560, 230);
    const std::vector<quint8> week = officeWeek();
    frame->setSchedule(week.data());
    frame->setScheduleType(type);
    return frame;
}

QWidget *setupSchedule()
{
    auto *frame = new ktSetupScheduleFrame;
    frame->setFixedSize(560, 31 + 3 * 7 * 10);
    std::vector<quint8> maps(3 * ScheduleGridRules::WeekBytes, 0);
    for (int day = 0; day < 7; ++day) {
        for (int kind = 0; kind < 3; ++kind) {
            for (int h = 8 * kind; h < 8 * kind + 20; ++h)
                maps[size_t((day * 3 + kind) * 48 + h)] = 1;
        }
    }
    frame->setSchedules(maps.data(), nullptr, 3);
    return frame;
}

} // namespace pickerShots

void addPickerShots(Gallery &gallery)
{
    gallery.add(QStringLiteral("calendar_marked_month"), pickerShots::markedMonth);
    gallery.add(QStringLiteral("calendar_dragged_run"), [] {
        auto *calendar = new KtCalendar(QDate(2024, 3, 12), false, true);
        calendar->resize(230, 220);
        return calendar;
    }, pickerShots::draggedRun);
    gallery.add(QStringLiteral("datetime_edit"), [] { return pickerShots::dateTimeEdit(false); });
    gallery.add(QStringLiteral("datetime_popup"), [] { return pickerShots::dateTimeEdit(false); },
                pickerShots::openDateTimePopup);
    gallery.add(QStringLiteral("datetime_popup_date_only"), [] { return pickerShots::dateTimeEdit(true); },
                pickerShots::openDateTimePopup);
    gallery.add(QStringLiteral("period_edit"), pickerShots::periodEdit);
    gallery.add(QStringLiteral("period_popup"), pickerShots::periodEdit, pickerShots::openPeriodPopup);
    gallery.add(QStringLiteral("record_type_combo_partial"), pickerShots::recordTypeCombo);
    gallery.add(QStringLiteral("record_type_combo_open"), pickerShots::recordTypeCombo, pickerShots::openRecordTypeCombo);
    gallery.add(QStringLiteral("record_type_filter_partial"), pickerShots::recordTypeFilter);
    gallery.add(QStringLiteral("schedule_normal_cells"), [] { return pickerShots::schedule(0); });
    gallery.add(QStringLiteral("schedule_alarm_cells"), [] { return pickerShots::schedule(1); });
    gallery.add(QStringLiteral("setup_schedule_three_kinds"), pickerShots::setupSchedule);
}
