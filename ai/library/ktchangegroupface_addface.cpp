// The group face editor's person dialogs: the picture from a device
// snapshot, the face edited in the add and modify face dialog, and the
// extra pictures of the edited person in the picture strip.
#include "ai/library/ktchangegroupface.h"

#include "ai/faces/facepageflags.h"
#include "ai/library/ktchangegroupface_form.h"
#include "ai/library/ktfaceconfigaddfacedialog.h"
#include "ai/library/ktpicselwidget.h"
#include "ai/visitors/ktrepeatselsnapedfacepicdialog.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"

void ktChangeGroupFace::getRemotePicSLOT()
{
    QList<QJsonObject> chosen;
    int result = 0;
    g_faceSnapEngine = 1;
    if (m_SnapshotPicker) {
        result = m_SnapshotPicker(m_pDev.data(), chosen);
    } else if (m_pDev != nullptr) {
        auto *picker = new KTRepeatSelSnapedFacePicDialog(m_pDev.data(), nullptr);
        picker->m_selectMode = 1;
        picker->setSelectAllVisible(false);
        QPointer<KTRepeatSelSnapedFacePicDialog> guard = picker;
        // The ticked records are read before the frame frees the picker.
        connect(picker, &Widget_DialogBase::doneRequest, this, [guard, &chosen](ResultType r, QObject *) {
            if (guard != nullptr && r == ResultAccepted)
                guard->getSelectedFaces(chosen);
        });
        result = runDialog(picker, LanguageTable::text(631));
    }
    // The picking ends however the picker was left.
    g_faceSnapEngine = 0;
    if (result != ResultAccepted)
        return;
    if (chosen.size() != 1) {
        showNotice(1280, NoticeKind::Failure);
        return;
    }
    const QJsonObject picture = snapshotPicture(chosen.first());
    const QJsonValue image = picture.value(QLatin1String("Image1"));
    m_NewFace.insert(QStringLiteral("Image1"), image);
    m_EditFace.insert(QStringLiteral("Image1"), image);
    showPicture(QByteArray::fromBase64(image.toString().toLatin1()));
}

void ktChangeGroupFace::ChangeFaceInfoSlot(QJsonObject obj)
{
    if (m_pDev == nullptr) {
        showNotice(642, NoticeKind::Failure);
        return;
    }
    auto *dialog = new KTFaceConfigAddFaceDialog(this, m_pDev.data());
    dialog->mode = 1;
    dialog->loadFaceRecord(obj);
    if (runDialog(dialog, LanguageTable::text(1010)) == ResultConfirmed)
        resetAndReload();
}

void ktChangeGroupFace::showExtraFaces()
{
    ui->m_pAddPicEditPage->editExtraFacePics(m_ExtraFaces, m_pDev.data(), m_EditFace);
}

void ktChangeGroupFace::OnAddPinFinish()
{
    ktPicSelwidget *strip = ui->m_pAddPicEditPage;
    m_ExtraFaces.append(strip->addedPicObjs);
    showExtraFaces();
    strip->addedPicObjs.clear();
    // Reads the extra pictures from the device anew.
    initDataByObj(m_EditFace);
}

void ktChangeGroupFace::OnDelPicFinish()
{
    ktPicSelwidget *strip = ui->m_pAddPicEditPage;
    m_ExtraFaces.removeOne(strip->delPicObj);
    showExtraFaces();
    strip->stopWaitForDialg();
}
