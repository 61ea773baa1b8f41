#pragma once

#include "ai/attendance/ktholidaysetupheaderview.h"

// The leave-type table's check-all header: the holiday header with a sort
// indicator and clickable sections.
class KTLeaveTypeHeaderView : public KTHolidaySetupHeaderView
{
    Q_OBJECT

public:
    KTLeaveTypeHeaderView(Qt::Orientation orientation, QWidget *parent = nullptr);
};
