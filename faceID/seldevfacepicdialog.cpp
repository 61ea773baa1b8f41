#include "faceID/seldevfacepicdialog.h"

SelDevFacePicDialog::SelDevFacePicDialog(DeviceIteminfo *device, QWidget *parent)
    : Widget_DialogBase(parent), m_device(device)
{
}

SelDevFacePicDialog::~SelDevFacePicDialog() = default;

void SelDevFacePicDialog::selectedPictures(QList<QJsonObject> &) {}
