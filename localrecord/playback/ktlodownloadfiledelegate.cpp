/*
 * Draws and handles two special columns of the download table: a check box in column 0 and a link
 * to the file's folder in column 5. Both read their values through the model's own roles, and a
 * toggle is written back with setData. Other columns and events keep the standard behaviour.
 */
#include "localrecord/playback/ktlodownloadfiledelegate.h"

#include "localrecord/playback/ktlodownloadfilemodel.h"
#include "widgets/dialogs/showinfolder.h"
#include "widgets/tables/checkboxrect.h"
#include "widgets/tables/downloadfiletable.h"

#include <QMouseEvent>

KTLoDownloadFileDelegate::KTLoDownloadFileDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

KTLoDownloadFileDelegate::~KTLoDownloadFileDelegate() = default;

void KTLoDownloadFileDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    // The standard cell is drawn first, so the check picture and the link lie on top of it.
    QStyledItemDelegate::paint(painter, option, index);
    if (index.column() == 0) {
        const bool ticked = index.data(KTLoDownloadFileModel::CheckRole).toBool();
        DownloadFileTable::paintCheckCell(painter, option, ticked, DownloadFileTable::checkPictureName(ticked, false),
                                          index.row());
    } else if (index.column() == 5) {
        DownloadFileTable::paintLinkCell(painter, option, index.data(KTLoDownloadFileModel::TargetRole).toString());
    }
}

bool KTLoDownloadFileDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                           const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (model == nullptr || !index.isValid())
        return false;
    // Only presses are handled here, so the release of the same click cannot toggle or open a
    // second time.
    if (event->type() != QEvent::MouseButtonPress)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    auto *press = static_cast<QMouseEvent *>(event);
    if (index.column() == 0 && press->button() == Qt::LeftButton && checkBoxRect(option).contains(press->pos())) {
        const bool ticked = index.data(KTLoDownloadFileModel::CheckRole).toBool();
        model->setData(index, ticked ? Qt::Unchecked : Qt::Checked, KTLoDownloadFileModel::CheckRole);
        // Ends the event here, so the base class does not handle the press as well.
        return true;
    }
    // The whole cell acts as the link, with no test of the position. An empty path opens nothing,
    // and the press still goes on to the base class.
    if (index.column() == 5) {
        const QString path = index.data(KTLoDownloadFileModel::TargetRole).toString();
        if (!path.isEmpty())
            showInFolder(path);
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
