/*
 * Adds shots of the dialog frame and of dialogs, most of them placed inside that frame. Builders
 * create the contents, wrap them in a Dialog_Base and give the frame a fixed position. Two pose
 * functions then click title bar buttons, found by object name, to open the size menu or to
 * maximise the frame. The file dialog needs real files to list, so these are written to a
 * temporary folder while the shots are registered, and the stored builder keeps that folder alive.
 */
#include "gallery.h"
#include "galleryareas.h"

#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/dialog_base.h"
#include "widgets/dialogs/dialog_titlebar.h"
#include "widgets/dialogs/waitingdialog.h"
#include "widgets/dialogs/widget_confirmbox.h"
#include "widgets/dialogs/widget_dialogbase.h"
#include "widgets/tables/ktitemdelegate.h"

#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>

namespace dialogKitShots {

// A small settings form, as dialog contents are.
class SampleContent : public Widget_DialogBase
{
public:
    // Rows 0 and 1 hold a label and a field each, and row 3 holds the button. The caller chooses
    // the fixed size, so the same form serves as a large and as a small dialog.
    explicit SampleContent(QSize size)
    {
        setObjectName(QStringLiteral("Mydialogwidget"));
        setFixedSize(size);
        auto *form = new QGridLayout(this);
        form->setContentsMargins(24, 24, 24, 24);
        form->setHorizontalSpacing(18);
        form->setVerticalSpacing(16);
        form->addWidget(new QLabel(QStringLiteral("Channel name"), this), 0, 0);
        auto *name = new QLineEdit(QStringLiteral("Gate north"), this);
        form->addWidget(name, 0, 1);
        form->addWidget(new QLabel(QStringLiteral("Address"), this), 1, 0);
        form->addWidget(new QLineEdit(QStringLiteral("192.168.1.64"), this), 1, 1);
        // Row 2 is empty and takes all spare height, which holds the fields at the top and pushes
        // the button to the bottom edge.
        form->setRowStretch(2, 1);
        auto *save = new QPushButton(QStringLiteral("Save"), this);
        save->setObjectName(QStringLiteral("tablebtn"));
        save->setFixedSize(75, 23);
        form->addWidget(save, 3, 1, Qt::AlignRight);
    }
    void disableClose() { emit setCloseBtnEnable(false); }
};

// Shared by three shots: the plain frame, the open size menu and the maximised frame. The two
// poses cast their argument back to Dialog_Base without a check, so they may be paired only with
// builders that return such a frame.
Dialog_Base *videoFrame()
{
    auto *frame = new Dialog_Base(new SampleContent(QSize(352, 288)), QStringLiteral("Video"), nullptr, false, 0);
    frame->enableMaximize(true);
    frame->titleBar()->showSizeMenu(true);
    frame->move(80, 60);
    return frame;
}

QWidget *openSizeMenu(QWidget *shown)
{
    auto *frame = static_cast<Dialog_Base *>(shown);
    // click() runs the button's handlers before it returns. The lookup depends on the object name
    // given in the title bar, so the two must change together.
    frame->titleBar()->findChild<QToolButton *>(QStringLiteral("dialog_sizemenu"))->click();
    Gallery::settle();
    // The menu is found as a descendant of the title bar. If there is none, the null result makes
    // photographShot count the shot as failed.
    return frame->titleBar()->findChild<QMenu *>();
}

QWidget *maximise(QWidget *shown)
{
    auto *frame = static_cast<Dialog_Base *>(shown);
    frame->titleBar()->findChild<SSToolButton *>(QStringLiteral("dialog_maxbutton"))->click();
    // The frame itself is returned, so the picture shows the whole dialog; photographShot lets
    // events run once more before it takes the picture, which gives the new size time to be laid
    // out.
    return frame;
}

QWidget *confirmBox(bool withCheckBox)
{
    auto *box = new Widget_ConfirmBox(QStringLiteral("Are you sure you want to delete the selected devices?"), nullptr,
                                      withCheckBox, QStringLiteral("Delete their recordings too"));
    auto *frame = new Dialog_Base(box, QStringLiteral("Delete"), nullptr, false, 0);
    frame->move(120, 120);
    return frame;
}

QWidget *fileDialogFrame(const QString &folder)
{
    auto *files = new QFileDialog(nullptr, QString(), folder, QStringLiteral("Recordings (*.mp4 *.dav)"));
    // A native dialog would be drawn by the platform, out of reach of the style sheet, the
    // delegate below and the widget grab.
    files->setOption(QFileDialog::DontUseNativeDialog, true);
    // A view does not take ownership of its delegate; the dialog as parent is what frees it.
    files->setItemDelegate(new KtItemDelegate(files));
    auto *frame = new Dialog_Base(files, QStringLiteral("Export"), nullptr, false, 0);
    frame->move(60, 60);
    return frame;
}

} // namespace dialogKitShots

void addDialogKitShots(Gallery &gallery)
{
    gallery.add(QStringLiteral("dialog_frame"), [] { return dialogKitShots::videoFrame(); });
    gallery.add(QStringLiteral("dialog_frame_size_menu"), [] { return dialogKitShots::videoFrame(); },
                dialogKitShots::openSizeMenu);
    gallery.add(QStringLiteral("dialog_frame_maximised"), [] { return dialogKitShots::videoFrame(); },
                dialogKitShots::maximise);
    gallery.add(QStringLiteral("dialog_frame_close_disabled"), [] {
        auto *content = new dialogKitShots::SampleContent(QSize(330, 160));
        auto *frame = new Dialog_Base(content, QStringLiteral("Saving"), nullptr, false, 0);
        // A signal reaches only receivers already connected, so it is emitted after the frame has
        // been built around the content.
        content->disableClose();
        return frame;
    });
    gallery.add(QStringLiteral("confirm_box"), [] { return dialogKitShots::confirmBox(false); });
    gallery.add(QStringLiteral("confirm_box_with_check"), [] { return dialogKitShots::confirmBox(true); });
    gallery.add(QStringLiteral("waiting_dialog"), [] { return new WaitingDialog(nullptr, 1); });
    gallery.add(QStringLiteral("waiting_dialog_with_close"), [] { return new WaitingDialog(nullptr, 0); });

    // QTemporaryDir deletes its folder when destroyed and cannot be copied, while a std::function
    // needs a copyable lambda. The shared pointer solves both: the folder lasts as long as the
    // stored shot holds it.
    auto folder = std::make_shared<QTemporaryDir>();
    for (const char *name : {"Gate north 2024-05-01.mp4", "Hall 2024-05-01.dav", "Yard 2024-05-02.mp4"}) {
        QFile file(folder->filePath(QLatin1String(name)));
        // The single byte is enough for a listing. A file that cannot be created is passed over,
        // and the dialog then shows one row fewer.
        if (file.open(QIODevice::WriteOnly))
            file.write("0");
    }
    gallery.add(QStringLiteral("file_dialog"), [folder] { return dialogKitShots::fileDialogFrame(folder->path()); });
}
