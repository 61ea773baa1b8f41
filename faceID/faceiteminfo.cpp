#include "faceID/faceiteminfo.h"

FaceItemInfo::FaceItemInfo(int mode, DeviceIteminfo *device, QJsonObject snapshot, QWidget *parent)
    : Widget_DialogBase(parent), m_snapInfo(std::move(snapshot)), m_device(device), m_mode(mode)
{
}

FaceItemInfo::~FaceItemInfo() = default;

void FaceItemInfo::initShowInfo(bool) {}
void FaceItemInfo::initModifyInfo() {}
void FaceItemInfo::initAddInfo(int) {}
void FaceItemInfo::OnBtnOKClicked() {}
void FaceItemInfo::OnBtnModifyClicked() {}
void FaceItemInfo::OnBtnExitClicked() {}
void FaceItemInfo::OnBtnAddToClicked() {}
void FaceItemInfo::OnBtnRemoveClicked() {}
void FaceItemInfo::OnBtnAddImgClicked() {}
void FaceItemInfo::OnBtnBrowserClicked() {}
void FaceItemInfo::FaceItemInfoDialogSlot(QJsonObject, DeviceIteminfo *) {}
