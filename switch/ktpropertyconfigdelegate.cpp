/*
 * Puts combo boxes into table cells and moves choice indexes between box and model. createEditor
 * fills a box from ChoicesRole, setEditorData selects the index held in ValueRole, and a user's
 * pick goes through commitData to setModelData, which writes the index back. Subclasses change the
 * editable columns and the editor width through two virtual methods.
 */
#include "switch/ktpropertyconfigdelegate.h"

#include <QComboBox>

namespace {
constexpr int PortEditorHeight = 20;
constexpr int PortEditorMargin = 4;
} // namespace

ktPropertyConfigDelegate::ktPropertyConfigDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

ktPropertyConfigDelegate::~ktPropertyConfigDelegate() = default;

bool ktPropertyConfigDelegate::editsColumn(int column) const
{
    return column >= 1 && column <= 4;
}

int ktPropertyConfigDelegate::editorWidth(int cellWidth) const
{
    return cellWidth;
}

QWidget *ktPropertyConfigDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                                const QModelIndex &index) const
{
    if (!index.isValid() || !editsColumn(index.column()))
        return nullptr;
    auto *combo = new QComboBox(parent);
    combo->setFixedHeight(PortEditorHeight);
    combo->addItems(index.data(ChoicesRole).toStringList());
    // The tables keep their editors open; a choice is written as soon as it is made.
    connect(combo, QOverload<int>::of(&QComboBox::activated), this, [this, combo](int) {
        // The signal is not const but this method is, hence the cast. The view answers commitData
        // by calling setModelData. Activated fires on user picks only, so setEditorData does not
        // cause a write.
        emit const_cast<ktPropertyConfigDelegate *>(this)->commitData(combo);
    });
    return combo;
}

void ktPropertyConfigDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *combo = qobject_cast<QComboBox *>(editor);
    if (!combo)
        return;
    const QVariant value = index.data(ValueRole);
    // A value outside the choices leaves the box without a current choice.
    combo->setCurrentIndex(value.isValid() ? value.toInt() : -1);
}

void ktPropertyConfigDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                            const QModelIndex &index) const
{
    auto *combo = qobject_cast<QComboBox *>(editor);
    if (!combo || !model || combo->currentIndex() < 0)
        return;
    model->setData(index, combo->currentIndex(), ValueRole);
}

void ktPropertyConfigDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                                    const QModelIndex &) const
{
    const QRect cell = option.rect;
    const int width = editorWidth(cell.width());
    const int height = cell.height() - PortEditorMargin;
    // Built at the origin and then centred, so a narrower editorWidth stays in the middle: 60 in a
    // cell of 100 leaves 20 on either side.
    QRect rect(0, 0, width, height);
    rect.moveCenter(cell.center());
    editor->setGeometry(rect);
}
