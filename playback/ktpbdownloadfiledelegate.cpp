#include "playback/ktpbdownloadfiledelegate.h"

#include "core/skinresource.h"
#include "playback/ktpbdownloadfilemodel.h"
#include "widgets/checkboxrect.h"
#include "widgets/showinfolder.h"

#include <QApplication>
#include <QFontMetrics>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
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
    QString name = checked ? QStringLiteral("playback/Checkbox_selected")
                           : QStringLiteral("playback/Checkbox_unselected");
    if (downloading)
        name += QStringLiteral("_disabled");
    return name;
}

QRect KTPBDownloadFileDelegate::contentRect(const QRect &cell)
{
    return QRect(cell.x() + 8, cell.y() + 8, cell.width() - 16, cell.height() - 16);
}

void KTPBDownloadFileDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    switch (index.column()) {
    case 0: {
        const bool checked = index.data(KTPBDownloadFileModel::CheckRole).toBool();
        QStyleOptionButton box;
        box.rect = checkBoxRect(option);
        box.icon = QIcon(skinSvgPath(checkPictureName(checked, m_downloading)));
        box.iconSize = QSize(14, 14);
        box.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
        QApplication::style()->drawControl(QStyle::CE_PushButtonLabel, &box, painter);
        const QRect number(box.rect.x() + box.rect.width() + 5, box.rect.y() - 2, 50, 20);
        painter->save();
        // The view's own text colour: the table's ground is dark.
        painter->setPen(option.palette.color(QPalette::Text));
        painter->drawText(number, Qt::AlignLeft | Qt::AlignVCenter, QString::number(index.row() + 1));
        painter->restore();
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
    case 5: {
        const QString path = index.data(KTPBDownloadFileModel::FilePathRole).toString();
        if (path.isEmpty())
            break;
        const QRect area = contentRect(option.rect);
        painter->save();
        painter->setFont(QFont());
        // A light link blue: pure blue does not read on the dark table.
        painter->setPen(QPen(QColor(0x4d, 0xa3, 0xff), 1));
        const QString shown = QFontMetrics(QFont()).elidedText(path, Qt::ElideMiddle, area.width());
        painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter, shown);
        painter->drawLine(area.bottomLeft(), area.bottomRight());
        painter->restore();
        break;
    }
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
