#pragma once

#include "widgets/dialogs/dialog_base.h"

class KTPersonData;
struct FaceDetailPerson;

// The detail dialog of the attendance calculation table.

// The enrolled details of a searched person, as the dialog shows them.
FaceDetailPerson attendanceDetailPerson(const KTPersonData &person);
// Answers the dialogs in place of the operator (tests); an empty runner
// shows them.
void setAttendanceDetailRunner(const DialogRunner &runner);
