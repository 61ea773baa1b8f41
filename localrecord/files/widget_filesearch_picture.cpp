#include "localrecord/files/widget_filesearch_picture.h"

#include "core/languagetable.h"
#include "localrecord/files/widget_menu_openpicture.h"

Widget_FileSearch_Picture::Widget_FileSearch_Picture(QWidget *parent)
    : Widget_FileSearch(parent)
{
    setFileType(0);
    fillCategoryCombo();
    setTabCaption(LanguageTable::text(645));
}

void Widget_FileSearch_Picture::openFile(const QString &path)
{
    auto *viewer = new Widget_Menu_OpenPicture(nullptr, nullptr);
    viewer->showPicture(path);
    const QString title = LanguageTable::text(168);
    if (m_runDialog) {
        runDialogContent(m_runDialog, viewer, title);
        return;
    }
    // Modal for the application, but shown from the event loop: no nested loop
    // holds the page while the picture is open.
    auto *frame = new Dialog_Base(viewer, title, nullptr, true, 0);
    frame->setWindowModality(Qt::ApplicationModal);
    connect(frame, &QDialog::finished, frame, &QObject::deleteLater);
    frame->show();
    frame->activateWindow();
    frame->raise();
}
