// The devices' replies to the face search page's requests.
#include "faceID/ktfaceid.h"

#include "comm/deviceiteminfo.h"

void KTFaceID::On_FaceID_Req_Slot(QJsonObject reply)
{
    // Will hand the reply's data to the step of its MsgId.
    Q_UNUSED(reply)
}

void KTFaceID::On_Req_Failed_Slot()
{
    // A failed request ends the page's wait.
    stopWaitForDialg();
}

void KTFaceID::OnSortComboBoxChanged(int index)
{
    // Will ask for the page on show again in the new order.
    Q_UNUSED(index)
}

void KTFaceID::parseFaceObj_SearchSnapedFaces(const QJsonObject &data)
{
    // Will take the face count and ask for the short records.
    Q_UNUSED(data)
}

void KTFaceID::parseFaceObj_GetSnapedFaces(const QJsonObject &data)
{
    // Will store the face short records and ask for the first page.
    Q_UNUSED(data)
}

void KTFaceID::parseFaceObj_GetSnapedFacesById(const QJsonObject &data)
{
    // Will store the full face records of the page and show them.
    Q_UNUSED(data)
}

void KTFaceID::parseFaceObj_SearchSnapedObjects(const QJsonObject &data)
{
    // Will take the object count and ask for the short records.
    Q_UNUSED(data)
}

void KTFaceID::parseFaceObj_GetSnapedObjects(const QJsonObject &data)
{
    // Will store the object short records and ask for the first page.
    Q_UNUSED(data)
}

void KTFaceID::parseFaceObj_GetSnapedObjectsById(const QJsonObject &data)
{
    // Will store the full object records of the page and show them.
    Q_UNUSED(data)
}

void KTFaceID::parseFaceObj_Add_ComparePic(const QJsonObject &data, const QString &msgId)
{
    // Will add the faces the device accepted to the compare set.
    Q_UNUSED(data)
    Q_UNUSED(msgId)
}

void KTFaceID::parseFaceObj_GetAddedFacesId(const QJsonObject &data)
{
    // Will add the ids of the chosen groups' faces to the compare set.
    Q_UNUSED(data)
}

void KTFaceID::parseFaceObj_GetAddedFacesById(const QJsonObject &data)
{
    // Will fill the compare set's entries with the fetched records.
    Q_UNUSED(data)
}

void KTFaceID::requestFaceIndex(DeviceIteminfo *device, int count)
{
    // Will ask the device for the face short records of its search.
    Q_UNUSED(device)
    Q_UNUSED(count)
}

void KTFaceID::requestObjectIndex(DeviceIteminfo *device, int count)
{
    // Will ask the device for the object short records of its search.
    Q_UNUSED(device)
    Q_UNUSED(count)
}
