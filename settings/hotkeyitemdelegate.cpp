#include "settings/hotkeyitemdelegate.h"

#include "settings/hotkeylineedit.h"

HotkeyItemDelegate::HotkeyItemDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

HotkeyItemDelegate::~HotkeyItemDelegate() = default;

QWidget *HotkeyItemDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                          const QModelIndex &index) const
{
    if (index.column() != 1)
        return nullptr;
    auto *editor = new HotkeyLineEdit(index.row(), parent);
    editor->setFocus(Qt::OtherFocusReason);
    connect(editor, &HotkeyLineEdit::ModifyHot, this, &HotkeyItemDelegate::ModifyHotReq);
    return editor;
}

void HotkeyItemDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (index.column() != 1)
        return;
    if (auto *line = qobject_cast<HotkeyLineEdit *>(editor))
        line->setText(index.data(Qt::EditRole).toString());
}

void HotkeyItemDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                      const QModelIndex &index) const
{
    if (index.column() != 1)
        return;
    // The key itself reached the model through ModifyHotReq; this only
    // makes the view redraw the cell.
    if (auto *line = qobject_cast<HotkeyLineEdit *>(editor))
        model->setData(index, line->text(), Qt::EditRole);
}

void HotkeyItemDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                              const QModelIndex &) const
{
    editor->setGeometry(option.rect);
}
