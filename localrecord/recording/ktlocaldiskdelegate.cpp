/*
 * Draws the cells of a record disk table and turns mouse events on three of its columns into check
 * state changes or signals. editorEvent stores the pointer position and button state that paint
 * later reads to pick the button's look. One delegate serves all rows, so that state is not per
 * row: a row's button looks hovered or pressed only while its own square holds the stored
 * position.
 */
#include "localrecord/recording/ktlocaldiskdelegate.h"

#include "widgets/buttons/sspushbutton.h"
#include "widgets/tables/modeltablepushbuttondelegate.h"

#include <QMouseEvent>

namespace {

constexpr int diskCheckColumn = 0;
constexpr int diskPathColumn = 2;
constexpr int diskButtonColumn = 3;

} // namespace

ktlocaldiskdelegate::ktlocaldiskdelegate(QObject *parent)
    : QStyledItemDelegate(parent)
    , m_button(ModelTablePushbuttonDelegate::newRowButtonSprite(QStringLiteral("Equipmentmanagement/Edit")))
    , m_mousePos(-1, -1)
{
}

ktlocaldiskdelegate::~ktlocaldiskdelegate()
{
    delete m_button;
}

// Shared by paint and editorEvent, so the square that is drawn is also the one that reacts.
QRect ktlocaldiskdelegate::buttonRect(const QRect &cell) const
{
    return ModelTablePushbuttonDelegate::buttonRect(cell, 0, 1, m_buttonSize.width(), m_buttonSize.height(), 0);
}

void ktlocaldiskdelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    if (!ModelTablePushbuttonDelegate::paintCellWithoutFocus(this, painter, option, index)
        || index.column() != diskButtonColumn)
        return;
    using Look = ModelTablePushbuttonDelegate::RowButtonLook;
    const QRect rect = buttonRect(option.rect);
    Look look = Look::Plain;
    // With state -1 the button stays plain even where the square holds the stored position.
    if (rect.contains(m_mousePos) && m_buttonState == 0)
        look = Look::Hovered;
    else if (m_buttonState == 1 && rect.contains(m_mousePos))
        look = Look::Pressed;
    ModelTablePushbuttonDelegate::paintRowButton(painter, rect, look, m_button);
}

bool ktlocaldiskdelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                      const QModelIndex &index)
{
    if (!index.isValid() || model == nullptr || !(model->flags(index) & Qt::ItemIsEnabled))
        return false;
    const QMouseEvent *mouse = ModelTablePushbuttonDelegate::buttonMouseEvent(event);

    if (index.column() == diskCheckColumn && (model->flags(index) & Qt::ItemIsUserCheckable)) {
        // The type is tested first, so mouse is dereferenced only for a press. Releases are
        // ignored, which gives one toggle per click.
        if (event->type() != QEvent::MouseButtonPress || mouse->button() != Qt::LeftButton)
            return false;
        // The option passed in lacks the item's own data; initStyleOption adds the check box to
        // the copy, which the indicator test needs.
        QStyleOptionViewItem prepared(option);
        initStyleOption(&prepared, index);
        if (!ModelTablePushbuttonDelegate::onCheckIndicator(prepared, mouse->pos()))
            return false;
        // A partially checked box becomes checked.
        const int state = index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? Qt::Unchecked : Qt::Checked;
        model->setData(index, state, Qt::CheckStateRole);
        return true;
    }

    if (index.column() == diskPathColumn) {
        if (event->type() == QEvent::MouseButtonDblClick)
            emit ChangePath(index.row());
        return false;
    }

    if (index.column() == diskButtonColumn) {
        if (mouse == nullptr)
            return true;
        m_mousePos = mouse->pos();
        const bool inside = buttonRect(option.rect).contains(m_mousePos);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (inside && mouse->button() == Qt::LeftButton)
                m_buttonState = 1;
            // Left to the view, so that the press still selects the row.
            return false;
        case QEvent::MouseButtonRelease: {
            const bool clicked = inside && mouse->button() == Qt::LeftButton;
            m_buttonState = inside ? 0 : -1;
            if (clicked)
                emit ModifyPath(index.row());
            return true;
        }
        case QEvent::MouseMove:
            // A press survives moves: dragged off the square the button is drawn plain, and
            // dragged back it looks pressed again until the release.
            if (m_buttonState != 1)
                m_buttonState = inside ? 0 : -1;
            return true;
        default:
            return true;
        }
    }
    return false;
}
