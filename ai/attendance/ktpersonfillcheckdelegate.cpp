#include "ai/attendance/ktpersonfillcheckdelegate.h"

#include "ai/attendance/attendancecheckcell.h"
#include "widgets/buttons/sspushbutton.h"
#include "widgets/tables/cellbuttonhover.h"
#include "widgets/tables/modeltablepushbuttondelegate.h"

#include <QEvent>

ktPersonFillCheckDelegate::ktPersonFillCheckDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
    , m_editButton(ModelTablePushbuttonDelegate::newRowButtonSprite(QStringLiteral("Equipmentmanagement/Edit")))
    , m_hover(new CellButtonHover(this))
{
}

ktPersonFillCheckDelegate::~ktPersonFillCheckDelegate()
{
    delete m_editButton;
}

QRect ktPersonFillCheckDelegate::buttonRect(const QRect &cell)
{
    return ModelTablePushbuttonDelegate::buttonRect(cell, 0, 1, ButtonSize, ButtonSize, 0);
}

void ktPersonFillCheckDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    if (index.column() == 0)
        AttendanceCheckCell::prepare(option, index, Qt::CheckStateRole);
    QStyledItemDelegate::initStyleOption(option, index);
}

void ktPersonFillCheckDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                      const QModelIndex &index) const
{
    if (!ModelTablePushbuttonDelegate::paintCellWithoutFocus(this, painter, option, index))
        return;
    if (index.column() != EditColumn)
        return;
    // The cell is the button: its look follows the pointer over the cell.
    const QRect box = buttonRect(option.rect);
    const auto look = m_hover->lookOf(option.rect);
    ModelTablePushbuttonDelegate::paintRowButton(painter, box, look, m_editButton);
}

bool ktPersonFillCheckDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                            const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (!index.isValid() || !(index.flags() & Qt::ItemIsEnabled))
        return false;
    m_hover->watchView(option.widget);
    if (index.column() == 0) {
        m_hover->restoreCursor();
        QStyleOptionViewItem prepared(option);
        initStyleOption(&prepared, index);
        return AttendanceCheckCell::togglePress(event, model, prepared, index, Qt::CheckStateRole, false);
    }
    if (index.column() != EditColumn) {
        if (ModelTablePushbuttonDelegate::buttonMouseEvent(event) != nullptr)
            m_hover->restoreCursor();
        return false;
    }
    switch (m_hover->cellEvent(event, option.rect)) {
    case CellButtonHover::Outcome::Clicked:
        emit ModifyInfo(index.row());
        return true;
    case CellButtonHover::Outcome::Handled:
        return true;
    default:
        return false;
    }
}

bool ktPersonFillCheckDelegate::restoreCursor()
{
    return m_hover->restoreCursor();
}
