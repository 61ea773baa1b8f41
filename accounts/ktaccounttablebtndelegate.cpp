#include "accounts/ktaccounttablebtndelegate.h"

#include "accounts/ktaccounttablemodel.h"
#include "core/skinresource.h"
#include "widgets/sspushbutton.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

namespace {

constexpr int accountButtonSize = 20;
constexpr int accountButtonSpacing = 3;

SSPushButton *accountSpriteButton(const char *image)
{
    auto *button = new SSPushButton();
    button->setStateImage(skinImagePath(QLatin1String(image), true, QStringLiteral("svg")), 3, accountButtonSize,
                          6, 0);
    return button;
}

} // namespace

ktAccountTableBtnDelegate::ktAccountTableBtnDelegate(int checkColumn, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_checkColumn(checkColumn)
    , m_editButton(accountSpriteButton("Equipmentmanagement/Edit"))
    , m_deleteButton(accountSpriteButton("Equipmentmanagement/delete"))
{
}

ktAccountTableBtnDelegate::~ktAccountTableBtnDelegate()
{
    delete m_editButton;
    delete m_deleteButton;
}

QRect ktAccountTableBtnDelegate::buttonRect(const QRect &cell, int i)
{
    const int left = cell.left() + (cell.width() - accountButtonSpacing - 2 * accountButtonSize) / 2
        + i * (accountButtonSize + accountButtonSpacing);
    return QRect(left, cell.top() + (cell.height() - accountButtonSize) / 2, accountButtonSize, accountButtonSize);
}

bool ktAccountTableBtnDelegate::buttonShown(const QModelIndex &index, int i)
{
    return i == 0 || index.data(ktAccountTableModel::AccountNotAdminRole).toBool();
}

bool ktAccountTableBtnDelegate::buttonActive(const QModelIndex &index, int i)
{
    if (!buttonShown(index, i))
        return false;
    return i == 0 || index.data(ktAccountTableModel::AccountDeletableRole).toBool();
}

bool ktAccountTableBtnDelegate::hasCheckBox(const QModelIndex &index)
{
    // The administrator and the account in use cannot be deleted: no box.
    return index.data(ktAccountTableModel::AccountNotAdminRole).toBool()
        && index.data(ktAccountTableModel::AccountDeletableRole).toBool();
}

void ktAccountTableBtnDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.column() != m_checkColumn)
        return;
    if (hasCheckBox(index)) {
        option->features |= QStyleOptionViewItem::HasCheckIndicator;
        option->checkState = Qt::CheckState(index.data(Qt::CheckStateRole).toInt());
    } else {
        option->features &= ~QStyleOptionViewItem::HasCheckIndicator;
    }
}

void ktAccountTableBtnDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                      const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    QStyleOptionViewItem withoutFocus(option);
    withoutFocus.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, withoutFocus, index);
    if (index.column() != OperationColumn)
        return;
    for (int i = 0; i < 2; ++i) {
        if (!buttonShown(index, i))
            continue;
        QStyleOptionButton button;
        button.rect = buttonRect(option.rect, i);
        if (buttonActive(index, i)) {
            button.state = QStyle::State_Enabled;
            if (button.rect.contains(m_lastMousePos))
                button.state |= m_pressed ? QStyle::State_Sunken : QStyle::State_MouseOver;
        } else {
            button.state = QStyle::State_None;
        }
        QApplication::style()->drawControl(QStyle::CE_PushButton, &button, painter,
                                           i == 0 ? m_editButton : m_deleteButton);
    }
}

bool ktAccountTableBtnDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                            const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (!index.isValid() || model == nullptr)
        return false;
    if (event->type() == QEvent::MouseMove && index.column() != OperationColumn)
        m_lastMousePos = QPoint(-1, -1);
    if (!(option.state & QStyle::State_Enabled) || !(model->flags(index) & Qt::ItemIsEnabled))
        return false;
    if (index.column() == m_checkColumn && (model->flags(index) & Qt::ItemIsUserCheckable))
        return checkColumnEvent(event, model, option, index);
    if (index.column() == OperationColumn)
        return buttonEvent(event, option, index);
    return false;
}

bool ktAccountTableBtnDelegate::checkColumnEvent(QEvent *event, QAbstractItemModel *model,
                                                 const QStyleOptionViewItem &option, const QModelIndex &index)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease
        && type != QEvent::MouseButtonDblClick)
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton || !hasCheckBox(index))
        return false;
    QStyleOptionViewItem prepared(option);
    initStyleOption(&prepared, index);
    const QWidget *widget = option.widget;
    const QStyle *style = widget != nullptr ? widget->style() : QApplication::style();
    const QRect indicator = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &prepared, widget);
    if (!indicator.contains(mouse->pos()))
        return false;
    // The press flips the box; the release and a double click inside it are
    // taken too, so that nothing flips it back.
    if (type == QEvent::MouseButtonPress) {
        const int state = index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? Qt::Unchecked : Qt::Checked;
        model->setData(index, state, Qt::CheckStateRole);
    }
    return true;
}

bool ktAccountTableBtnDelegate::buttonEvent(QEvent *event, const QStyleOptionViewItem &option,
                                            const QModelIndex &index)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove
        && type != QEvent::MouseButtonDblClick)
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    m_lastMousePos = mouse->pos();
    int under = -1;
    for (int i = 0; i < 2; ++i) {
        if (buttonActive(index, i) && buttonRect(option.rect, i).contains(m_lastMousePos))
            under = i;
    }
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        m_pressed = under >= 0 && mouse->button() == Qt::LeftButton;
        m_pressRow = m_pressed ? index.row() : -1;
        m_pressButton = m_pressed ? under : -1;
        break;
    case QEvent::MouseButtonRelease: {
        const bool click = under >= 0 && mouse->button() == Qt::LeftButton && m_pressRow == index.row()
            && m_pressButton == under;
        m_pressed = false;
        m_pressRow = -1;
        m_pressButton = -1;
        if (click) {
            if (under == 0)
                emit modifyRow(index.row());
            else
                emit delChnRow(index.row());
        }
        break;
    }
    default:
        m_pressed = false;
        break;
    }
    return true;
}
