#include "playback/ktpbdownloadfiledelegate.h"

#include "playback/ktpbdownloadfilemodel.h"
#include "widgets/dialogs/showinfolder.h"
#include "widgets/tables/checkboxrect.h"
#include "widgets/tables/downloadfiletable.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionProgressBar>

KTPBDownloadFileDelegate::KTPBDownloadFileDelegate(QObject *parent) : QStyledItemDelegate(parent)
{
}

KTPBDownloadFileDelegate::~KTPBDownloadFileDelegate() = default;

void KTPBDownloadFileDelegate::setDownloading(bool downloading)
{
    m_downloading = downloading;
}

QString KTPBDownloadFileDelegate::checkPictureName(bool checked, bool downloading)
{
    return DownloadFileTable::checkPictureName(checked, downloading);
}

QRect KTPBDownloadFileDelegate::contentRect(const QRect &cell)
{
    return DownloadFileTable::contentRect(cell);
}

void KTPBDownloadFileDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    switch (index.column()) {
    case 0: {
        const bool checked = index.data(KTPBDownloadFileModel::CheckRole).toBool();
        DownloadFileTable::paintCheckCell(painter, option, checked, checkPictureName(checked, m_downloading),
                                          index.row());
        break;
    }
    case 4: {
        const QVariant percent = index.data(KTPBDownloadFileModel::ProgressRole);
        if (!percent.isValid())
            break;
        QStyleOptionProgressBar bar;
        bar.rect = contentRect(option.rect);
        bar.minimum = 0;
        bar.maximum = 100;
        bar.progress = percent.toInt();
        bar.text = QStringLiteral("%1%").arg(bar.progress);
        bar.textVisible = true;
        bar.textAlignment = Qt::AlignCenter;
        bar.state = QStyle::State_Enabled | QStyle::State_Horizontal;
        painter->save();
        painter->setPen(Qt::black);
        QApplication::style()->drawControl(QStyle::CE_ProgressBar, &bar, painter);
        painter->restore();
        break;
    }
    case 5:
        DownloadFileTable::paintLinkCell(painter, option,
                                         index.data(KTPBDownloadFileModel::FilePathRole).toString());
        break;
    default:
        break;
    }
}

bool KTPBDownloadFileDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                           const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (model == nullptr || !index.isValid() || event->type() != QEvent::MouseButtonPress)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    auto *press = static_cast<QMouseEvent *>(event);
    if (index.column() == 0 && press->button() == Qt::LeftButton) {
        if (m_downloading)
            return false;
        if (checkBoxRect(option).contains(press->pos())) {
            const bool checked = index.data(KTPBDownloadFileModel::CheckRole).toBool();
            model->setData(index, checked ? Qt::Unchecked : Qt::Checked, KTPBDownloadFileModel::CheckRole);
            return true;
        }
    } else if (index.column() == 5) {
        const QString path = index.data(KTPBDownloadFileModel::FilePathRole).toString();
        if (!path.isEmpty())
            showInFolder(path);
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
