/*
 * Draws the state icons, row buttons and check box of a channel table and turns mouse events on
 * them into signals or model writes. Each cell is first drawn by the base delegate, then the icon
 * or buttons go on top. editorEvent sorts events by column: the check column writes to the source
 * model, the button column records the mouse position and press state that paint later reads to
 * choose each button's look. Drawing and hit testing share the same geometry functions, so a
 * change there moves both.
 */
#include "widgets/tables/modeltablepushbuttondelegate.h"

#include "core/skinresource.h"
#include "model/ktchanneldata.h"
#include "model/ktrowobjectmodel.h"
#include "widgets/buttons/sspushbutton.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>

namespace ModelTablePushbuttonDelegateParts {

QIcon skinSvgIcon(const char *name)
{
    return QIcon(skinImagePath(QLatin1String(name), true, QStringLiteral("svg")));
}

const QAbstractProxyModel *proxyOf(const QAbstractItemModel *model)
{
    return qobject_cast<const QAbstractProxyModel *>(model);
}

// Null when the model is no proxy or is null itself, as for an invalid index; the callers take
// that as having no source.
QAbstractItemModel *sourceOf(const QAbstractItemModel *model)
{
    const QAbstractProxyModel *proxy = proxyOf(model);
    return proxy ? proxy->sourceModel() : nullptr;
}

// Null unless the index belongs to a proxy that sits directly on a ktRowObjectModel; a second
// proxy in between would also give null.
ktChannelData *rowObject(const QModelIndex &index)
{
    const auto *rows = dynamic_cast<const ktRowObjectModel *>(sourceOf(index.model()));
    return rows ? rows->rowObjectFromProxyIndex(index) : nullptr;
}

} // namespace ModelTablePushbuttonDelegateParts

ModelTablePushbuttonDelegate::ModelTablePushbuttonDelegate(int checkColumn, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_checkColumn(checkColumn)
    , m_offlineIcon(ModelTablePushbuttonDelegateParts::skinSvgIcon("Equipmentmanagement/Offline"))
    , m_onlineIcon(ModelTablePushbuttonDelegateParts::skinSvgIcon("Equipmentmanagement/Online"))
    , m_recordEmptyIcon(ModelTablePushbuttonDelegateParts::skinSvgIcon("Equipmentmanagement/RecordEmpty"))
    , m_recordIcon(ModelTablePushbuttonDelegateParts::skinSvgIcon("Equipmentmanagement/Record"))
{
    // These buttons get no parent, so the destructor has to delete them.
    m_plainButton = new QPushButton();
    m_plainButton->setObjectName(QStringLiteral("StateIconButton"));
    m_plainButton->setStyleSheet(QStringLiteral("background: transparent;"));
    m_editButton = newRowButtonSprite(QStringLiteral("Equipmentmanagement/Edit"));
}

ModelTablePushbuttonDelegate::~ModelTablePushbuttonDelegate()
{
    delete m_plainButton;
    delete m_editButton;
    delete m_deleteButton;
}

// The sprite is made on first use and kept when the button is hidden again. The count becomes 2
// only once it exists, so paint never reaches the second button with a null sprite.
void ModelTablePushbuttonDelegate::setDeleteButtonShown(bool shown)
{
    if (shown && m_deleteButton == nullptr)
        m_deleteButton = newRowButtonSprite(QStringLiteral("Equipmentmanagement/delete"));
    m_buttonCount = shown ? 2 : 1;
}

QRect ModelTablePushbuttonDelegate::buttonRect(const QRect &cell, int i, int count, int width, int height,
                                               int spacing)
{
    // The group's width is taken from the cell's and the rest halved: two 20 px buttons with 3 px
    // between them in a 100 px cell leave 57, so they start 28 and 51 px from its left edge. In a
    // cell narrower than the group the rest is negative and the buttons stick out.
    const int groupLeft = cell.left() + (cell.width() - (count - 1) * spacing - count * width) / 2;
    return QRect(groupLeft + i * (width + spacing), cell.top() + (cell.height() - height) / 2, width, height);
}

SSPushButton *ModelTablePushbuttonDelegate::newRowButtonSprite(const QString &image)
{
    auto *button = new SSPushButton();
    button->setStateImage(skinImagePath(image, true, QStringLiteral("svg")), 3, 20, 6, 0);
    return button;
}

void ModelTablePushbuttonDelegate::paintRowButton(QPainter *painter, const QRect &rect, RowButtonLook look,
                                                  const QWidget *sprite)
{
    QStyleOptionButton button;
    button.rect = rect;
    switch (look) {
    case RowButtonLook::Inactive:
        button.state = QStyle::State_None;
        break;
    case RowButtonLook::Plain:
        button.state = QStyle::State_Enabled;
        break;
    case RowButtonLook::Hovered:
        button.state = QStyle::State_Enabled | QStyle::State_MouseOver;
        break;
    case RowButtonLook::Pressed:
        button.state = QStyle::State_Enabled | QStyle::State_Sunken;
        break;
    }
    // The sprite is only the widget whose style rules apply; rectangle and state come from the
    // option, so one sprite serves all rows.
    QApplication::style()->drawControl(QStyle::CE_PushButton, &button, painter, sprite);
}

bool ModelTablePushbuttonDelegate::paintCellWithoutFocus(const QStyledItemDelegate *delegate, QPainter *painter,
                                                         const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (!index.isValid())
        return false;
    QStyleOptionViewItem withoutFocus(option);
    withoutFocus.state &= ~QStyle::State_HasFocus;
    // The qualified name skips virtual dispatch: a plain paint call would come back to the
    // delegate's own paint, which calls this function, and recurse without end. initStyleOption
    // inside it is still virtual, so the delegate's check box is drawn.
    delegate->QStyledItemDelegate::paint(painter, withoutFocus, index);
    return true;
}

bool ModelTablePushbuttonDelegate::onCheckIndicator(const QStyleOptionViewItem &prepared, const QPoint &pos)
{
    const QWidget *widget = prepared.widget;
    // Has to be the style that drew the cell, or the tested rectangle could differ from the
    // visible box.
    const QStyle *style = widget ? widget->style() : QApplication::style();
    return style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &prepared, widget).contains(pos);
}

const QMouseEvent *ModelTablePushbuttonDelegate::buttonMouseEvent(const QEvent *event)
{
    // The type test is what makes the cast below valid. Moves with no button held come only if the
    // view's viewport has mouse tracking on.
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove
        && type != QEvent::MouseButtonDblClick)
        return nullptr;
    return static_cast<const QMouseEvent *>(event);
}

QRect ModelTablePushbuttonDelegate::editButtonRect(const QRect &cell, int i) const
{
    return buttonRect(cell, i, m_buttonCount, m_buttonWidth, m_buttonHeight, m_buttonSpacing);
}

void ModelTablePushbuttonDelegate::drawStateIcon(QPainter *painter, const QRect &cell, bool on,
                                                 const QIcon &onIcon, const QIcon &offIcon) const
{
    QStyleOptionButton button;
    button.rect = buttonRect(cell, 0, 1, 20, 20, 0);
    // The off state lacks State_Enabled, so the style treats that button as disabled.
    button.state = on ? QStyle::State_Enabled : QStyle::State_Off;
    button.icon = on ? onIcon : offIcon;
    button.iconSize = QSize(20, 20);
    QApplication::style()->drawControl(QStyle::CE_PushButton, &button, painter, m_plainButton);
}

void ModelTablePushbuttonDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                         const QModelIndex &index) const
{
    // The base goes first, since it fills the cell's background and would cover the icon or
    // buttons.
    if (!paintCellWithoutFocus(this, painter, option, index))
        return;

    switch (index.column()) {
    case 4:
        drawStateIcon(painter, option.rect, index.data(Qt::UserRole + 1).toBool(), m_onlineIcon, m_offlineIcon);
        break;
    case 5:
        drawStateIcon(painter, option.rect, index.data(Qt::UserRole + 2).toBool(), m_recordIcon,
                      m_recordEmptyIcon);
        break;
    case 6:
        for (int i = 0; i < m_buttonCount; ++i) {
            const QRect rect = editButtonRect(option.rect, i);
            // The press state is shared by all rows, so the position test is what limits the
            // hovered or pressed look to the one button under the mouse.
            RowButtonLook look = RowButtonLook::Plain;
            if (rect.contains(m_lastMousePos) && m_pressState == 0)
                look = RowButtonLook::Hovered;
            else if (rect.contains(m_lastMousePos) && m_pressState == 1)
                look = RowButtonLook::Pressed;
            paintRowButton(painter, rect, look, i == 0 ? m_editButton : m_deleteButton);
        }
        break;
    default:
        break;
    }
}

void ModelTablePushbuttonDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    if (index.isValid() && m_checkColumn != -1 && index.column() == m_checkColumn
        && ModelTablePushbuttonDelegateParts::sourceOf(index.model())) {
        // A row without an object leaves the option as it came, and the base does not fill in any
        // text either.
        const ktChannelData *row = ModelTablePushbuttonDelegateParts::rowObject(index);
        if (!row)
            return;
        option->index = index;
        option->features |= QStyleOptionViewItem::HasCheckIndicator;
        // Set before the base call, which replaces it only if the model itself answers
        // Qt::CheckStateRole.
        option->checkState = Qt::CheckState(row->checkState());
    }
    QStyledItemDelegate::initStyleOption(option, index);
}

bool ModelTablePushbuttonDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                               const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (!index.isValid() || !model)
        return false;
    const QAbstractProxyModel *proxy = ModelTablePushbuttonDelegateParts::proxyOf(model);
    QAbstractItemModel *sourceModel = proxy ? proxy->sourceModel() : nullptr;
    // The source model decides the flags and needs an index of its own, hence the mapping; without
    // a proxy the view's model is asked directly.
    const Qt::ItemFlags flags = sourceModel ? sourceModel->flags(proxy->mapToSource(index)) : model->flags(index);
    if (!(option.state & QStyle::State_Enabled) || !(flags & Qt::ItemIsEnabled))
        return false;

    // A check cell that is not user-checkable falls through, so its events go back to the view
    // unhandled.
    if (m_checkColumn != -1 && index.column() == m_checkColumn && (flags & Qt::ItemIsUserCheckable))
        return checkColumnEvent(event, sourceModel, option, index);
    if (index.column() == 6)
        return buttonColumnEvent(event, option, index);
    return false;
}

bool ModelTablePushbuttonDelegate::checkColumnEvent(QEvent *event, QAbstractItemModel *sourceModel,
                                                    const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() != QEvent::MouseButtonPress || !sourceModel)
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    QStyleOptionViewItem prepared(option);
    // The incoming option knows nothing of the check box; preparing a copy gives it the features
    // and content that set the box's place.
    initStyleOption(&prepared, index);
    if (!onCheckIndicator(prepared, mouse->pos()))
        return false;
    const ktChannelData *row = ModelTablePushbuttonDelegateParts::rowObject(index);
    if (!row)
        return false;
    // A partly checked row becomes checked, like an unchecked one; only a fully checked row is
    // cleared.
    const int flipped = row->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked;
    sourceModel->setData(index, flipped, Qt::CheckStateRole);
    return true;
}

bool ModelTablePushbuttonDelegate::buttonColumnEvent(QEvent *event, const QStyleOptionViewItem &option,
                                                     const QModelIndex &index)
{
    const QMouseEvent *mouse = buttonMouseEvent(event);
    if (mouse == nullptr)
        return false;
    const QEvent::Type type = event->type();
    // Cleared on every mouse event and set again below only if the mouse is on a button. A move
    // onto a button gives 0, a press there 1, and the release brings it back to -1, as does a move
    // off the button within the cell.
    m_pressState = -1;
    m_lastMousePos = mouse->pos();
    // Starts as consumed, and only a press clears it; there is at least one button, so the loop
    // always gets to do that.
    m_eventConsumed = true;

    for (int i = 0; i < m_buttonCount; ++i) {
        const bool inside = editButtonRect(option.rect, i).contains(m_lastMousePos);
        switch (type) {
        case QEvent::MouseButtonPress:
            // Not consumed: the view still selects the row.
            m_eventConsumed = false;
            if (inside && mouse->button() == Qt::LeftButton)
                m_pressState = 1;
            break;
        case QEvent::MouseButtonRelease:
            // The signal goes out on the left release; the press only changes the look. Button 0
            // is edit, and the other one exists only while the delete button is shown.
            if (inside && mouse->button() == Qt::LeftButton) {
                if (i == 0)
                    emit ModifyChnRow(index.row());
                else
                    emit DelChnRow(index.row());
            }
            break;
        case QEvent::MouseMove:
            if (inside)
                m_pressState = 0;
            break;
        default:
            break;
        }
    }
    // True for a move, release or double click anywhere in the cell, so the view takes these as
    // handled even between the buttons.
    return m_eventConsumed;
}
