// The group face editor's sub-dialogs (delete on devices, move to a group)
// and the person's picture widget.
#include "ai/library/ktchangegroupface.h"

#include "ai/library/ktchangegroupface_form.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "widgets/dialogs/waitingdialog.h" // before the delete dialog's header, which returns one
#include "ai/library/ktfaceconfigdevicedialog.h"
#include "ai/library/ktfaceconfigwidget.h"
#include "ai/library/ktselectfacegroupdialog.h"

#include <QGridLayout>

void ktChangeGroupFace::createPictureWidget()
{
    ui->m_PicWidEditPage = new ktFaceConfigWidget(ui->widget);
    ui->m_PicWidEditPage->setObjectName(QStringLiteral("m_PicWidEditPage"));
    ui->m_PicWidEditPage->setMinimumWidth(160);
    ui->gridLayout_3->addWidget(ui->m_PicWidEditPage, 0, 2, 6, 1);
}

void ktChangeGroupFace::connectPictureWidget()
{
    connect(ui->m_PicWidEditPage, &ktFaceConfigWidget::getLocalPicture, this, &ktChangeGroupFace::getLocalPicSLOT);
    connect(ui->m_PicWidEditPage, &ktFaceConfigWidget::getRemotePicture, this, &ktChangeGroupFace::getRemotePicSLOT);
}

void ktChangeGroupFace::showPicture(const QByteArray &bytes)
{
    ui->m_PicWidEditPage->setPicture(bytes);
}

QByteArray ktChangeGroupFace::shownPicture() const
{
    return ui->m_PicWidEditPage->picture();
}

void ktChangeGroupFace::OnDeleteBtnClick()
{
    if (m_CheckedFaces.isEmpty()) {
        showNotice(1311, NoticeKind::Failure);
        return;
    }
    auto *dialog = new KTFaceConfigDeviceDialog(this, m_pDev.data());
    dialog->faces = m_CheckedFaces;
    // The dialog ends itself (1) once every device deleted the faces; closed
    // by its frame (-1) it may have deleted them on some. Either way the grid
    // is read again, so that no deleted face stays on show.
    runDialog(dialog, LanguageTable::text(54));
    // The device table shares the dialog's rows: it drops their delete
    // outcomes and ticks, as a fresh table of this page.
    if (m_pDev != nullptr && !m_pDev->Name.isEmpty())
        m_pApplyModel->setCurrentDeviceName(m_pDev->Name);
    refreshApplyModel();
    clearEditPanel();
    resetAndReload();
}

void ktChangeGroupFace::MoveToFaceInfoSlot(QJsonObject obj)
{
    if (m_pDev == nullptr) {
        showNotice(642, NoticeKind::Failure);
        return;
    }
    qint64 groupId = -1;
    auto *dialog = new KTSelectFaceGroupDialog(this, m_pDev.data());
    QPointer<KTSelectFaceGroupDialog> guard = dialog;
    // The chosen Id is read before the frame frees the dialog.
    connect(dialog, &Widget_DialogBase::doneRequest, this, [guard, &groupId](ResultType, QObject *) {
        if (guard != nullptr)
            groupId = guard->m_SelGroupId;
    });
    const int result = runDialog(dialog, LanguageTable::text(1551));
    if (result == 1 && groupId >= 0)
        moveFace(obj, groupId);
}
