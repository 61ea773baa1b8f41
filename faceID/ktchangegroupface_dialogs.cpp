// The group face editor's sub-dialogs (delete on devices, move to a group)
// and its picture from a local file.
#include "faceID/ktchangegroupface.h"

#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "faceID/ktchangegroupface_form.h"
#include "widgets/waitingdialog.h" // before the delete dialog's header, which returns one
#include "faceID/ktfaceconfigdevicedialog.h"
#include "faceID/ktfaceconfigwidget.h"
#include "faceID/ktselectfacegroupdialog.h"
#include "widgets/ktfiledialog.h"

#include <QFile>
#include <QGridLayout>
#include <QStandardPaths>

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

void ktChangeGroupFace::getLocalPicSLOT()
{
    KTFileDialog fileDialog;
    fileDialog.fileMode = 3; // existing files
    QString filter;
    for (const char *extension : {"jpg", "jpeg", "png"})
        filter += QStringLiteral("*.") + QLatin1String(extension) + QLatin1Char(' ');
    fileDialog.nameFilter = filter;
    fileDialog.directory = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (m_FileChooser)
        m_FileChooser(fileDialog);
    else
        fileDialog.exec();
    if (fileDialog.selectedFiles.size() != 1) {
        showNotice(1280);
        return;
    }
    QByteArray bytes;
    QFile file(fileDialog.selectedFiles.first());
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    const QString image = QString::fromLatin1(bytes.toBase64());
    m_NewFace.insert(QStringLiteral("Image1"), image);
    m_EditFace.insert(QStringLiteral("Image1"), image);
    showPicture(bytes);
}

void ktChangeGroupFace::OnDeleteBtnClick()
{
    if (m_CheckedFaces.isEmpty()) {
        showNotice(1311);
        return;
    }
    auto *dialog = new KTFaceConfigDeviceDialog(this, m_pDev.data());
    dialog->faces = m_CheckedFaces;
    const int result = runDialog(dialog, LanguageTable::text(54));
    if (result != 1) {
        clearEditPanel();
        resetAndReload();
    }
}

void ktChangeGroupFace::MoveToFaceInfoSlot(QJsonObject obj)
{
    if (m_pDev == nullptr) {
        showNotice(642);
        return;
    }
    qint64 groupId = -1;
    int result = 0;
    if (m_GroupChooser) {
        result = m_GroupChooser(m_pDev.data(), groupId);
    } else {
        auto *dialog = new KTSelectFaceGroupDialog(this, m_pDev.data());
        QPointer<KTSelectFaceGroupDialog> guard = dialog;
        // The chosen Id is read before the frame frees the dialog.
        connect(dialog, &Widget_DialogBase::doneRequest, this, [guard, &groupId](ResultType, QObject *) {
            if (guard != nullptr)
                groupId = guard->m_SelGroupId;
        });
        result = runDialog(dialog, LanguageTable::text(1551));
    }
    if (result == 1 && groupId >= 0)
        moveFace(obj, groupId);
}
