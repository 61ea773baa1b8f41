// The snapshot detail of the face search page and the picture pickers of
// the compare strip.
#include "faceID/ktfaceid.h"

#include "comm/deviceiteminfo.h"

void KTFaceID::picClickRsp(QVariant id)
{
    // Will fill the detail panel and the event player from the clicked tile.
    Q_UNUSED(id)
}

void KTFaceID::clearDetail()
{
    // Will empty both detail panels and the event player.
}

bool KTFaceID::pickDevicePictures(QList<QJsonObject> &out, DeviceIteminfo *device)
{
    // Will let the operator pick snapshots of the device as compare pictures.
    Q_UNUSED(out)
    Q_UNUSED(device)
    return false;
}

void KTFaceID::pickFilePictures(QList<QJsonObject> &out)
{
    // Will let the operator pick up to 30 picture files as compare pictures.
    Q_UNUSED(out)
}

void KTFaceID::setSelAllChkBoxStatus(int state)
{
    // Will follow the compare strip's checks in "Select All".
    Q_UNUSED(state)
}
