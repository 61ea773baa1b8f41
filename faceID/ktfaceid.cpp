#include "faceID/ktfaceid.h"

KTFaceID::KTFaceID(int mode, DeviceIteminfo *device, QWidget *parent)
    : QFrame(parent)
    , m_mode(mode)
    , m_device(device)
{
}
