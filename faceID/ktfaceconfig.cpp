#include "faceID/ktfaceconfig.h"

KTFaceConfig::KTFaceConfig(QWidget *parent)
    : QFrame(parent)
{
}

void KTFaceConfig::openAttendancePersonnel(DeviceIteminfo *)
{
}

void KTFaceConfig::saveAttendancePage()
{
}

void KTFaceConfig::quickOpenPage()
{
}
