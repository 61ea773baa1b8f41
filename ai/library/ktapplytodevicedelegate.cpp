#include "ai/library/ktapplytodevicedelegate.h"

#include "ai/library/ktapplytodevicemodel.h"
#include "core/skinresource.h"
#include "widgets/tables/checkboxrect.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

KTApplyToDeviceDelegate::KTApplyToDeviceDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
    , m_OfflineIcon(skinImagePath(QStringLiteral("Equipmentmanagement/Offline"), true, QStringLiteral("svg")))
    , m_OnlineIcon(skinImagePath(QStringLiteral("Equipmentmanagement/Online"), true, QStringLiteral("svg")))
    , m_TickedIcon(skinImagePath(QStringLiteral("playback/Checkbox_selected"), true, QStringLiteral("svg")))
    , m_UntickedIcon(skinImagePath(QStringLiteral("playback/Checkbox_unselected"), true, QStringLiteral("svg")))
    , m_StyleButton(new QPushButton)
{
    m_StyleButton->setStyleSheet(QStringLiteral("background: transparent;"));
}

KTApplyToDeviceDelegate::~KTApplyToDeviceDelegate() = default;

QRect KTApplyToDeviceDelegate::iconButtonRect(const QRect &cell)
{
    return QRect(cell.left() + (cell.width() - IconButtonSize) / 2, cell.top() + (cell.height() - IconButtonSize) / 2,
                 IconButtonSize, IconButtonSize);
}

QRect KTApplyToDeviceDelegate::rowNumberRect(const QStyleOptionViewItem &option)
{
    const QRect box = checkBoxRect(option);
    return QRect(box.right() + 1 + RowNumberGap, option.rect.top(), RowNumberWidth, option.rect.height());
}

void KTApplyToDeviceDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    QStyleOptionViewItem cell(option);
    initStyleOption(&cell, index);
    cell.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, cell, index);

    if (index.column() == KTApplyToDeviceModel::ColumnCheck) {
        const bool ticked = index.data(KTApplyToDeviceModel::CheckedRole).toBool();
        QStyleOptionButton box;
        box.state = QStyle::State_Enabled | (ticked ? QStyle::State_On : QStyle::State_Off);
        box.icon = ticked ? m_TickedIcon : m_UntickedIcon;
        box.iconSize = QSize(TickIconSize, TickIconSize);
        box.rect = checkBoxRect(option);
        QApplication::style()->drawControl(QStyle::CE_PushButtonLabel, &box, painter, nullptr);

        painter->save();
        painter->setPen(Qt::black);
        painter->drawText(rowNumberRect(option), QString::number(index.row() + 1), QTextOption(Qt::AlignLeft | Qt::AlignVCenter));
        painter->restore();
        return;
    }
    if (index.column() == KTApplyToDeviceModel::ColumnOnline) {
        const bool online = index.data(Qt::DisplayRole).toInt() != 0;
        QStyleOptionButton button;
        button.rect = iconButtonRect(option.rect);
        button.iconSize = m_ButtonSize;
        button.icon = online ? m_OnlineIcon : m_OfflineIcon;
        button.state = online ? QStyle::State_Enabled : QStyle::State_Off;
        QApplication::style()->drawControl(QStyle::CE_PushButton, &button, painter, m_StyleButton.get());
    }
}

bool KTApplyToDeviceDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                          const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (model == nullptr || !index.isValid() || index.column() != KTApplyToDeviceModel::ColumnCheck)
        return false;
    if (!(model->flags(index) & Qt::ItemIsEnabled))
        return false;
    // The second press of a quick pair arrives as a double-click alone: it
    // flips the box as well, or the operator's second click would be lost.
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton || !checkBoxRect(option).contains(mouse->pos()))
        return false;
    const bool ticked = index.data(KTApplyToDeviceModel::CheckedRole).toBool();
    model->setData(index, ticked ? 0 : 2, KTApplyToDeviceModel::CheckedRole);
    return true;
}
