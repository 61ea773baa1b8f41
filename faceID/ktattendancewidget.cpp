#include "faceID/ktattendancewidget.h"

#include "comm/deviceiteminfo.h"

ktAttendanceWidget::ktAttendanceWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ktAttendanceWidget"));
}

void ktAttendanceWidget::OnPersonnelPageClick()
{
    m_personnelShown = true;
}

void ktAttendanceWidget::insertHolidayData()
{
    // Nothing is pending in this form; the count lets the window's callers
    // be checked.
    ++m_saves;
}

void ktAttendanceWidget::openPersonnelForDevice(DeviceIteminfo *dev)
{
    m_personnelDevice = dev;
}
