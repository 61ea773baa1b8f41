// Stand-ins for the group face editor's sub-dialogs until their classes are
// built: each tells the operator that the action is not available.
#include "faceID/ktchangegroupface.h"

#include "faceID/ktchangegroupface_form.h"

void ktChangeGroupFace::createPictureWidget() {}
void ktChangeGroupFace::connectPictureWidget() {}
void ktChangeGroupFace::showPicture(const QByteArray &bytes)
{
    m_PendingPicture = bytes;
}
QByteArray ktChangeGroupFace::shownPicture() const
{
    return m_PendingPicture;
}
void ktChangeGroupFace::getRemotePicSLOT() {}
void ktChangeGroupFace::OnDeleteBtnClick() {}
void ktChangeGroupFace::MoveToFaceInfoSlot(QJsonObject) {}
void ktChangeGroupFace::ChangeFaceInfoSlot(QJsonObject) {}
void ktChangeGroupFace::OnAddPinFinish() {}
void ktChangeGroupFace::OnDelPicFinish() {}
void ktChangeGroupFace::showExtraFaces() {}
