// The searches the face search page sends to AI devices and the pager over
// their results.
#include "faceID/ktfaceid.h"

#include "comm/deviceiteminfo.h"

void KTFaceID::OnSearchBtnClick()
{
    // Will run the plain face search, or the compare search with the checked
    // compare pictures.
}

void KTFaceID::searchFaces()
{
    // Will send the face search to every device of the checked channels.
}

void KTFaceID::OnHVSearchBtnClick()
{
    // Will send the human/vehicle search to every device of the checked
    // channels.
}

void KTFaceID::OnPageBtnClick()
{
    // Will move the result pager and ask the current device for that page.
}

void KTFaceID::requestFacePage(DeviceIteminfo *device, qint64 offset)
{
    // Will ask the device for the full face records of one page.
    Q_UNUSED(device)
    Q_UNUSED(offset)
}

void KTFaceID::requestObjectPage(DeviceIteminfo *device, qint64 offset)
{
    // Will ask the device for the full object records of one page.
    Q_UNUSED(device)
    Q_UNUSED(offset)
}

void KTFaceID::pageSlice(qint64 n, qint64 offset, int sortIndex, qint64 &first, qint64 &last)
{
    // Will give the slice of short records a page at offset shows.
    Q_UNUSED(n)
    Q_UNUSED(offset)
    Q_UNUSED(sortIndex)
    first = 0;
    last = 0;
}

QJsonArray KTFaceID::objectKindCodes(bool human, bool vehicle, int searchType)
{
    // Will give the "Type" codes of the object search.
    Q_UNUSED(human)
    Q_UNUSED(vehicle)
    Q_UNUSED(searchType)
    return QJsonArray();
}
