#include "ai/attendance/ktleavetypeheaderview.h"

KTLeaveTypeHeaderView::KTLeaveTypeHeaderView(Qt::Orientation orientation, QWidget *parent)
    : KTHolidaySetupHeaderView(orientation, parent)
{
    setSortIndicatorShown(true);
    setSectionsClickable(true);
}
