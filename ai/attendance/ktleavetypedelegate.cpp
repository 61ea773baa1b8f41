#include "ai/attendance/ktleavetypedelegate.h"

#include "widgets/buttons/sspushbutton.h"
#include "widgets/tables/modeltablepushbuttondelegate.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

ktLeaveTypeDelegate::ktLeaveTypeDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
    m_editButton = ModelTablePushbuttonDelegate::newRowButtonSprite(QStringLiteral("Equipmentmanagement/Edit"));
}

ktLeaveTypeDelegate::~ktLeaveTypeDelegate()
{
    delete m_editButton;
}

QRect ktLeaveTypeDelegate::buttonRect(const QRect &cell, int i) const
{
    return ModelTablePushbuttonDelegate::buttonRect(cell, i, m_buttonCount, m_buttonWidth, m_buttonHeight,
                                                    m_buttonSpacing);
}

void ktLeaveTypeDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!ModelTablePushbuttonDelegate::paintCellWithoutFocus(this, painter, option, index))
        return;
    if (index.column() == EditColumn) {
        for (int i = 0; i < m_buttonCount; ++i)
            ModelTablePushbuttonDelegate::paintRowButton(painter, buttonRect(option.rect, i),
                                                         ModelTablePushbuttonDelegate::RowButtonLook::Plain,
                                                         m_editButton);
    }
}

void ktLeaveTypeDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (index.column() == 1) {
        if (auto *line = qobject_cast<QLineEdit *>(editor)) {
            line->setText(index.data(Qt::DisplayRole).toString());
            return;
        }
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void ktLeaveTypeDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (index.column() == 1) {
        if (auto *line = qobject_cast<QLineEdit *>(editor)) {
            model->setData(index, line->text(), Qt::DisplayRole);
            return;
        }
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

void ktLeaveTypeDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    if (index.column() == 0) {
        option->features |= QStyleOptionViewItem::HasCheckIndicator;
        option->checkState = index.data(CheckRole).toBool() ? Qt::Checked : Qt::Unchecked;
    }
    QStyledItemDelegate::initStyleOption(option, index);
}

bool ktLeaveTypeDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                      const QModelIndex &index)
{
    // This delegate never sets an override cursor, so it pops none: that
    // would take away a cursor another part of the window holds.
    if (!index.isValid())
        return false;
    const QMouseEvent *mouse = ModelTablePushbuttonDelegate::buttonMouseEvent(event);
    if (mouse == nullptr)
        return false;
    // Any left click elsewhere ends the editor the last request opened.
    if (mouse->button() == Qt::LeftButton && m_editRow >= 0)
        emit closeTypeEditor(m_editRow, m_editColumn);
    m_lastMousePos = mouse->pos();

    if (index.column() == 0) {
        if (event->type() != QEvent::MouseButtonPress || mouse->button() != Qt::LeftButton
            || !(index.flags() & Qt::ItemIsUserCheckable))
            return false;
        QStyleOptionViewItem prepared(option);
        initStyleOption(&prepared, index);
        if (!ModelTablePushbuttonDelegate::onCheckIndicator(prepared, mouse->pos()))
            return false;
        model->setData(index, !index.data(CheckRole).toBool(), CheckRole);
        return true;
    }
    if (index.column() != EditColumn)
        return false;

    bool inside = false;
    for (int i = 0; i < m_buttonCount; ++i)
        inside = inside || buttonRect(option.rect, i).contains(mouse->pos());
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (mouse->button() == Qt::LeftButton && inside)
            m_pressState = 1;
        return false;
    case QEvent::MouseButtonRelease:
        if (mouse->button() == Qt::LeftButton && inside) {
            m_editRow = index.row();
            m_editColumn = index.column() - 1;
            m_result = true;
            emit Modifyitemindex(m_editRow, m_editColumn);
        }
        return true;
    case QEvent::MouseMove:
        if (inside)
            m_pressState = 0;
        return true;
    default:
        return true;
    }
}
