#include "accounts/ktaccounttablebtndelegate.h"

#include "accounts/ktaccounttablemodel.h"
#include "widgets/buttons/sspushbutton.h"
#include "widgets/tables/modeltablepushbuttondelegate.h"

#include <QMouseEvent>

namespace {

constexpr int accountButtonSize = 20;
constexpr int accountButtonSpacing = 3;

} // namespace

ktAccountTableBtnDelegate::ktAccountTableBtnDelegate(int checkColumn, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_checkColumn(checkColumn)
    , m_editButton(ModelTablePushbuttonDelegate::newRowButtonSprite(QStringLiteral("Equipmentmanagement/Edit")))
    , m_deleteButton(ModelTablePushbuttonDelegate::newRowButtonSprite(QStringLiteral("Equipmentmanagement/delete")))
{
}

ktAccountTableBtnDelegate::~ktAccountTableBtnDelegate()
{
    delete m_editButton;
    delete m_deleteButton;
}

QRect ktAccountTableBtnDelegate::buttonRect(const QRect &cell, int i)
{
    return ModelTablePushbuttonDelegate::buttonRect(cell, i, 2, accountButtonSize, accountButtonSize,
                                                    accountButtonSpacing);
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
    if (!ModelTablePushbuttonDelegate::paintCellWithoutFocus(this, painter, option, index)
        || index.column() != OperationColumn)
        return;
    using Look = ModelTablePushbuttonDelegate::RowButtonLook;
    for (int i = 0; i < 2; ++i) {
        if (!buttonShown(index, i))
            continue;
        const QRect rect = buttonRect(option.rect, i);
        Look look = Look::Inactive;
        if (buttonActive(index, i))
            look = !rect.contains(m_lastMousePos) ? Look::Plain : m_pressed ? Look::Pressed : Look::Hovered;
        ModelTablePushbuttonDelegate::paintRowButton(painter, rect, look, i == 0 ? m_editButton : m_deleteButton);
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
    if (!ModelTablePushbuttonDelegate::onCheckIndicator(prepared, mouse->pos()))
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
    const QMouseEvent *mouse = ModelTablePushbuttonDelegate::buttonMouseEvent(event);
    if (mouse == nullptr)
        return false;
    const QEvent::Type type = event->type();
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
