#include "faceID/ktattendanceconfigtable.h"

ktAttendanceConfigTable::ktAttendanceConfigTable()
    : QObject(nullptr)
{
}

ktAttendanceConfigTable::~ktAttendanceConfigTable() = default;
