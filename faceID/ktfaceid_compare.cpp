// Comparison on the face search page: the compare pictures, their strip and
// pager, and the compare searches.
#include "faceID/ktfaceid.h"

#include "comm/deviceiteminfo.h"

void KTFaceID::OnAddBtnClick()
{
    // Will add compare pictures from files or from the current device.
}

void KTFaceID::OnDelBtnClick()
{
    // Will remove the checked compare pictures.
}

void KTFaceID::OnMCompareBtnClick()
{
    // Will compare the checked results against the devices' snapshots.
}

void KTFaceID::OnFacePicPageBtnClick()
{
    // Will move the compare strip's pager.
}

void KTFaceID::QuickCompareRsp(QVariant objID)
{
    // Will compare one result tile against the devices' snapshots.
    Q_UNUSED(objID)
}

void KTFaceID::addCompareFaces(const QList<QJsonObject> &faces, const QList<DeviceIteminfo *> &devices, bool wait,
                               const QString &MsgId)
{
    // Will send compare faces to the devices.
    Q_UNUSED(faces)
    Q_UNUSED(devices)
    Q_UNUSED(wait)
    Q_UNUSED(MsgId)
}

void KTFaceID::requestAddedFaceIds(DeviceIteminfo *device, const QList<qint64> &groupIds)
{
    // Will ask the device for the face ids of the chosen groups.
    Q_UNUSED(device)
    Q_UNUSED(groupIds)
}

void KTFaceID::requestAddedFacesById(DeviceIteminfo *device, const QJsonArray &faceIds)
{
    // Will ask the device for library faces by id.
    Q_UNUSED(device)
    Q_UNUSED(faceIds)
}

void KTFaceID::loadComparePage()
{
    // Will show the compare page on show in the strip.
}

void KTFaceID::refreshComparePics()
{
    // Will refill the strip from the compare set.
}

void KTFaceID::clearComparePics()
{
    // Will empty the compare set and the strip.
}

void KTFaceID::removeComparePics(const QList<QJsonObject> &records)
{
    // Will remove compare pictures by face id.
    Q_UNUSED(records)
}

bool KTFaceID::hasComparePicMd5(const QString &md5) const
{
    // Will tell whether a compare picture with that MD5 is in the set.
    Q_UNUSED(md5)
    return false;
}

void KTFaceID::searchCompareFaces(const QList<QJsonObject> &faces)
{
    // Will run the compare search with the given compare faces.
    Q_UNUSED(faces)
}

void KTFaceID::onAlarmGrpClick()
{
    // Will run the face-group chooser and fill the compare set from it.
}

void KTFaceID::onUploadComparePic(const QJsonObject &record)
{
    // Will send one compare picture to the devices.
    Q_UNUSED(record)
}

void KTFaceID::onUpdateComparePic(const QJsonObject &record)
{
    // Will update one compare picture's checked state.
    Q_UNUSED(record)
}
