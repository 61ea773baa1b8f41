#include "ai/attendance/ktpersonnelmanagementdelegate.h"

#include "ai/attendance/attendancecheckcell.h"
#include "widgets/buttons/sspushbutton.h"
#include "widgets/tables/cellbuttonhover.h"
#include "widgets/tables/modeltablepushbuttondelegate.h"

#include <QEvent>
#include <QMouseEvent>

KTPersonnelManagementDelegate::KTPersonnelManagementDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
    , m_hover(new CellButtonHover(this))
{
    m_buttons[0] = ModelTablePushbuttonDelegate::newRowButtonSprite(QStringLiteral("Equipmentmanagement/Edit"));
    m_buttons[1] = ModelTablePushbuttonDelegate::newRowButtonSprite(QStringLiteral("Equipmentmanagement/Setting"));
    m_buttons[2] = ModelTablePushbuttonDelegate::newRowButtonSprite(QStringLiteral("Equipmentmanagement/delete"));
}

KTPersonnelManagementDelegate::~KTPersonnelManagementDelegate()
{
    for (SSPushButton *button : m_buttons)
        delete button;
}

QRect KTPersonnelManagementDelegate::buttonRect(const QRect &cell, int i)
{
    return ModelTablePushbuttonDelegate::buttonRect(cell, i, 3, ButtonSize, ButtonSize, 30 - ButtonSize);
}

void KTPersonnelManagementDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    if (index.column() == 0)
        AttendanceCheckCell::prepare(option, index, Qt::CheckStateRole);
    QStyledItemDelegate::initStyleOption(option, index);
}

void KTPersonnelManagementDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                          const QModelIndex &index) const
{
    if (!ModelTablePushbuttonDelegate::paintCellWithoutFocus(this, painter, option, index))
        return;
    if (index.column() != ButtonColumn)
        return;
    for (int i = 0; i < 3; ++i) {
        const QRect box = buttonRect(option.rect, i);
        ModelTablePushbuttonDelegate::paintRowButton(painter, box, m_hover->lookOf(box), m_buttons[i]);
    }
}

bool KTPersonnelManagementDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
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
    const QMouseEvent *mouse = ModelTablePushbuttonDelegate::buttonMouseEvent(event);
    if (index.column() != ButtonColumn || mouse == nullptr) {
        m_hover->restoreCursor();
        return false;
    }
    // The hover follows the box under the pointer; between boxes it is off.
    int hit = -1;
    for (int i = 0; i < 3 && hit < 0; ++i) {
        if (buttonRect(option.rect, i).contains(mouse->pos()))
            hit = i;
    }
    const QRect box = buttonRect(option.rect, hit < 0 ? 0 : hit);
    switch (m_hover->cellEvent(event, box)) {
    case CellButtonHover::Outcome::Clicked:
        if (hit == 0)
            emit ModifyInfo(index.row());
        else if (hit == 1)
            emit RemoteInfo(index.row());
        else if (hit == 2)
            emit deleteInfo(index.row());
        return true;
    case CellButtonHover::Outcome::Handled:
        return true;
    default:
        return false;
    }
}

bool KTPersonnelManagementDelegate::restoreCursor()
{
    return m_hover->restoreCursor();
}
