#include "ai/attendance/ktholidaysetupdelegate.h"

#include "widgets/buttons/sspushbutton.h"
#include "widgets/tables/cellbuttonhover.h"
#include "widgets/tables/modeltablepushbuttondelegate.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>

KTHolidaySetupDelegate::KTHolidaySetupDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
    , m_hover(new CellButtonHover(this))
{
    m_editButton = ModelTablePushbuttonDelegate::newRowButtonSprite(QStringLiteral("Equipmentmanagement/Edit"));
}

KTHolidaySetupDelegate::~KTHolidaySetupDelegate()
{
    m_hover->restoreCursor();
    delete m_editButton;
}

QRect KTHolidaySetupDelegate::buttonRect(const QRect &cell)
{
    return ModelTablePushbuttonDelegate::buttonRect(cell, 0, 1, ButtonSize, ButtonSize, 0);
}

void KTHolidaySetupDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    if (!ModelTablePushbuttonDelegate::paintCellWithoutFocus(this, painter, option, index))
        return;
    if (index.column() == EditColumn) {
        const QRect box = buttonRect(option.rect);
        ModelTablePushbuttonDelegate::paintRowButton(painter, box, m_hover->lookOf(box), m_editButton);
    }
}

void KTHolidaySetupDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    if (index.column() == 0) {
        option->features |= QStyleOptionViewItem::HasCheckIndicator;
        option->checkState = index.data(CheckRole).toBool() ? Qt::Checked : Qt::Unchecked;
    }
    QStyledItemDelegate::initStyleOption(option, index);
}

bool KTHolidaySetupDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                         const QModelIndex &index)
{
    if (!index.isValid() || !(index.flags() & Qt::ItemIsEnabled))
        return false;
    m_hover->watchView(option.widget);
    const QMouseEvent *mouse = ModelTablePushbuttonDelegate::buttonMouseEvent(event);
    if (index.column() == 0) {
        m_hover->restoreCursor();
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
    if (index.column() != EditColumn) {
        m_hover->restoreCursor();
        return false;
    }
    switch (m_hover->cellEvent(event, buttonRect(option.rect))) {
    case CellButtonHover::Outcome::Clicked:
        emit modifyHoliday(index.sibling(index.row(), 1).data(Qt::DisplayRole).toString());
        return true;
    case CellButtonHover::Outcome::Handled:
        // A release outside the button and every move are the cell's own.
        return event->type() != QEvent::MouseButtonDblClick;
    default:
        return false;
    }
}
