// The face attendance page of the AI alarm tab: its Range and Get parsers,
// the page fill, the box handlers, collecting the page and its Set body.
#include "faceID/ktalarmwidget.h"

void ktAlarmWidget::parseAttendanceRange(const QJsonObject &reply)
{
    // Empty: fills m_attendanceRange from a Range reply.
    Q_UNUSED(reply)
}

void ktAlarmWidget::parseAttendanceGet(const QJsonObject &reply)
{
    // Empty: fills m_attendanceValues from a Get reply.
    Q_UNUSED(reply)
}

void ktAlarmWidget::showAttendancePage()
{
    // Empty: fills the attendance page from the two tables.
}

void ktAlarmWidget::storeAttendancePage()
{
    // Empty: collects the page's widgets into m_attendanceValues.
}

QJsonObject ktAlarmWidget::buildAttendanceSetBody()
{
    // Empty: the body of "/API/AI/FDAttendance/Set".
    return {};
}

void ktAlarmWidget::OnCBoxAllDaysChick(int state)
{
    // Empty: checks or clears every day box.
    Q_UNUSED(state)
}

void ktAlarmWidget::OnCBoxAllChannelChick(int state)
{
    // Empty: checks or clears every channel box.
    Q_UNUSED(state)
}

void ktAlarmWidget::OnCBoxAllGroupChick(int state)
{
    // Empty: checks or clears every enabled group box.
    Q_UNUSED(state)
}

void ktAlarmWidget::currentModeChange(QString curMode)
{
    // Empty: shows and fills the sub-mode combo for the mode.
    Q_UNUSED(curMode)
}

void ktAlarmWidget::currentSubModeChange(QString subMode)
{
    // Empty: stores the chosen weekday or day of the month.
    Q_UNUSED(subMode)
}

void ktAlarmWidget::OnDayBoxChick(int state)
{
    // Empty: counts the checked day boxes.
    Q_UNUSED(state)
}

void ktAlarmWidget::OnChannelBoxChick(int state)
{
    // Empty: counts the checked channel boxes.
    Q_UNUSED(state)
}

void ktAlarmWidget::OnGroupBoxChick(int state)
{
    // Empty: counts the checked group boxes.
    Q_UNUSED(state)
}

void ktAlarmWidget::OnFASaveChick()
{
    // Empty: collects the page and writes the attendance Set.
}

void ktAlarmWidget::OnFARefreshChick()
{
    // Empty: reads the attendance rule again.
}
