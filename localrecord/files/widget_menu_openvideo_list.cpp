// The record-file player's list of files: adding files from the main window,
// the file and folder dialogs and drops on the picture; the name search;
// removing rows; showing and hiding the list.
#include "localrecord/files/widget_menu_openvideo.h"

#include "core/filenaming.h"
#include "core/languagetable.h"
#include "core/skinresource.h"
#include "localrecord/files/ktplayerlistitem.h"
#include "storage/localconfig.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/ktfiledialog.h"
#include "widgets/video/widget_video.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QUrl>

namespace openvideolist {

// Where the file and the folder dialog open: each set once, the first time
// it opens, and kept for the whole run.
QString &startFolder(bool folderDialog)
{
    static QString fileDialogFolder;
    static QString folderDialogFolder;
    QString &folder = folderDialog ? folderDialogFolder : fileDialogFolder;
    // An empty string marks a folder not yet set, so a setting that reads as empty is looked up
    // again at the next opening. The reference returned stays valid because both strings are
    // static.
    if (folder.isEmpty() && LocalConfig::instance() != nullptr)
        folder = getSettingString(LocalConfig::instance()->video);
    return folder;
}

QString recordNameFilter()
{
    QString filter;
    // Each extension becomes one pattern followed by a blank, so the filter also ends in a blank.
    for (const QString &extension : recordFileExtensions())
        filter += QStringLiteral("*.") + extension + QLatin1Char(' ');
    return filter;
}

} // namespace openvideolist

bool Widget_Menu_OpenVideo::passesDialogTest(const QString &text)
{
    for (const QString &extension : recordFileExtensions()) {
        if (text.contains(QLatin1Char('.') + extension))
            return true;
    }
    return false;
}

bool Widget_Menu_OpenVideo::passesDropTest(const QString &fileName)
{
    // suffix() is the text after the last dot, without the dot: "a.b.c" gives "c". It must equal a
    // whole list entry.
    return recordFileExtensions().contains(QFileInfo(fileName).suffix());
}

QString Widget_Menu_OpenVideo::droppedFilePath(const QUrl &url)
{
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

void Widget_Menu_OpenVideo::addFile(const QString &path)
{
    if (path.isEmpty() || m_filePaths.contains(path))
        return;
    auto *item = new QListWidgetItem();
    item->setToolTip(QFileInfo(path).absoluteFilePath());
    item->setSizeHint(QSize(250, 66));
    // The item has to be in the list before setItemWidget() can attach a row to it. Adding at the
    // end matches the append to m_filePaths, since currentPath() uses the row number as an index
    // there.
    m_list->addItem(item);

    auto *row = new ktPlayerListItem(this);
    row->loadFile(path);
    row->setLabelText(QFileInfo(path).fileName());
    connect(row, &ktPlayerListItem::remoteCurItem, this, &Widget_Menu_OpenVideo::remoteCurItemWidget);
    m_list->setItemWidget(item, row);

    // Read once, before anything can start playing, so that selecting the item and starting it
    // follow the same answer.
    const bool idle = m_playHandle == nullptr;
    if (idle)
        m_list->setCurrentItem(item);
    // Must come before play(): until then currentPath() finds nothing for the new row. With two
    // files listed the new row is 2, which is not below the size 2.
    m_filePaths.append(path);
    m_rowMap.insert(item, row);
    if (idle)
        play();
}

void Widget_Menu_OpenVideo::addFolderEntries(const QString &folder)
{
    // Only the folder's direct entries are read, hidden and system ones included; subfolders are
    // not searched.
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QString &name : entries) {
        if (passesDialogTest(name))
            addFile(folder + QLatin1Char('/') + name);
    }
}

void Widget_Menu_OpenVideo::addChosenPaths(const QStringList &paths)
{
    for (const QString &path : paths) {
        if (QFileInfo(path).isDir())
            addFolderEntries(path);
        else if (passesDialogTest(path))
            addFile(path);
    }
}

void Widget_Menu_OpenVideo::addNewFile()
{
    KTFileDialog dialog;
    dialog.fileMode = QFileDialog::ExistingFiles;
    dialog.nameFilter = openvideolist::recordNameFilter();
    dialog.directory = openvideolist::startFolder(false);
    dialog.exec();
    // The result of exec() is not looked at: whatever selectedFiles holds is listed, and an empty
    // list adds nothing.
    addChosenPaths(dialog.selectedFiles);
}

void Widget_Menu_OpenVideo::SelectFileDir()
{
    KTFileDialog dialog;
    dialog.fileMode = QFileDialog::Directory;
    dialog.directory = openvideolist::startFolder(true);
    dialog.exec();
    for (const QString &folder : qAsConst(dialog.selectedFiles))
        addFolderEntries(folder);
}

// --- drops on the picture ----------------------------------------------------

QString Widget_Menu_OpenVideo::acceptableDrop(const QMimeData *mime, const QPoint &position) const
{
    if (mime == nullptr || !mime->hasUrls() || !m_video->geometry().contains(position))
        return QString();
    for (const QUrl &url : mime->urls()) {
        const QString path = droppedFilePath(url);
        // A URL that fails does not end the search: with a web link first and a record file
        // second, the second is returned.
        if (!path.isEmpty() && passesDropTest(path))
            return QFileInfo(path).absoluteFilePath();
    }
    return QString();
}

void Widget_Menu_OpenVideo::dragEnterEvent(QDragEnterEvent *event)
{
    // Position and file type are left to the move and drop handlers. Refusing here would keep Qt
    // from sending the later moves, and the pointer may enter outside the picture.
    if (event->mimeData() != nullptr && event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void Widget_Menu_OpenVideo::dragMoveEvent(QDragMoveEvent *event)
{
    if (!acceptableDrop(event->mimeData(), event->pos()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void Widget_Menu_OpenVideo::dropEvent(QDropEvent *event)
{
    // Only the first file of a drop is taken.
    const QString path = acceptableDrop(event->mimeData(), event->pos());
    if (path.isEmpty()) {
        event->ignore();
        return;
    }
    // The drop is accepted even when addFile() finds the path already listed and adds nothing.
    addFile(path);
    event->acceptProposedAction();
}

// --- search, removal, showing ------------------------------------------------

void Widget_Menu_OpenVideo::SearchItem()
{
    m_searchTimer.stop();
    const QString text = m_searchEdit->text();
    // Rows are hidden, not removed, so row numbers still match m_filePaths. The match is
    // case-sensitive: "cam" keeps "cam1" and hides "Cam2"; an empty text shows every row.
    for (auto it = m_rowMap.constBegin(); it != m_rowMap.constEnd(); ++it)
        it.key()->setHidden(!text.isEmpty() && !it.value()->labelText().contains(text));
}

void Widget_Menu_OpenVideo::itemEnterEvent(QModelIndex index)
{
    m_enteredIndex = index;
}

void Widget_Menu_OpenVideo::remoteCurItemWidget(QWidget *widget)
{
    // A search by value through the map; the cast pointer is only compared, so an unknown widget
    // gives null and nothing is removed.
    QListWidgetItem *item = m_rowMap.key(static_cast<ktPlayerListItem *>(widget), nullptr);
    if (item == nullptr)
        return;
    // The path is read through the row while the map still holds it. One removal is enough, as
    // addFile() refuses duplicates.
    m_filePaths.removeOne(m_rowMap.value(item)->filePath());
    // Checked before takeItem(), which makes another row current when the current one goes.
    if (item == m_list->currentItem())
        stop();
    // The row widget is inside its own click: the list lets it go later.
    m_list->removeItemWidget(item);
    // takeItem() hands ownership to the caller, hence the delete. Afterwards the pointer serves
    // only as the map's key and is not followed.
    delete m_list->takeItem(m_list->row(item));
    m_rowMap.remove(item);
}

void Widget_Menu_OpenVideo::clearAllItems()
{
    stop();
    m_filePaths.clear();
    // Emptied before the list deletes its items, so the map never holds pointers to deleted ones.
    m_rowMap.clear();
    m_list->clear();
}

void Widget_Menu_OpenVideo::hideListWidget()
{
    // The flag starts as true, so the first call shows the list.
    m_listHidden = !m_listHidden;
    const bool shown = !m_listHidden;
    m_clearRecFiles->setVisible(shown);
    m_list->setVisible(shown);
    m_searchEdit->setVisible(shown);
    m_showOrHideBtn->setToolTip(LanguageTable::text(819));
    m_showOrHideBtn->setObjectName(QStringLiteral("previewCtrBtn"));
    m_showOrHideBtn->setIconSize(QSize(20, 20));
    m_showOrHideBtn->setStateImage(
        skinImagePath(shown ? QStringLiteral("playback/LeftTimeline") : QStringLiteral("playback/RightTimeline"), true,
                      QStringLiteral("svg")),
        3, 20, 6, 0);
}
