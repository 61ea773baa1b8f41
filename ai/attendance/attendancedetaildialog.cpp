#include "ai/attendance/attendancedetaildialog.h"

#include "ai/attendance/ktattendancecalculationmodel.h"
#include "ai/attendance/ktpersonnelmanagementtable.h"
#include "ai/library/ktfacedetailinfoobj.h"
#include "core/languagetable.h"

namespace {

DialogRunner &attendanceDetailRunner()
{
    static DialogRunner runner;
    return runner;
}

} // namespace

void setAttendanceDetailRunner(const DialogRunner &runner)
{
    attendanceDetailRunner() = runner;
}

FaceDetailPerson attendanceDetailPerson(const KTPersonData &person)
{
    FaceDetailPerson detail;
    detail.name = person.name;
    detail.grpId = person.groupId;
    detail.sex = person.sex;
    detail.age = person.age;
    detail.idCode = person.idCode;
    detail.phone = person.phone;
    detail.deviceId = qulonglong(quint32(person.deviceId));
    detail.country = person.country;
    detail.nation = person.nation;
    detail.job = person.job;
    detail.domicile = person.domicile;
    detail.nativePlace = person.nativePlace;
    detail.email = person.email;
    detail.remark = person.remark;
    return detail;
}

// The calculation table's detail button. The person is the model's own copy
// from the search, found by the row's face id: a reload of the personnel
// list meanwhile cannot free it under the dialog. This definition takes the
// place of the calculation model's empty stand-in, hence its own
// compilation unit.
void KTAttendanceCalculationModel::ShowDetailinfo(int row)
{
    const KTAttendanceCalculationObj *result = rowAt(row);
    if (result == nullptr)
        return;
    const KTPersonData *person = personForFaceId(result->faceId);
    if (person == nullptr)
        return;
    auto *detail = new KTFaceDetailinfoObj(attendanceDetailPerson(*person));
    runDialogContent(attendanceDetailRunner(), detail, LanguageTable::text(1011));
}
