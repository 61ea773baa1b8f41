/*
 * Draws and handles the special cells of a table: state icons in columns 4 and 5, buttons in
 * column 6 and a check box in a column chosen at construction. Painting goes through the
 * application style with button widgets that serve only as style models. Mouse events enter at
 * editorEvent(), which hands them to the check box or button handler. The button handler stores
 * the pointer position and press state, and the next paint() reads them to draw hover and pressed
 * looks. Both sides take their rectangles from editButtonRect(), so what is drawn is also what
 * reacts.
 */
#include "widgets/modeltablepushbuttondelegate.h"

#include "core/skinresource.h"
#include "model/ktchanneldata.h"
#include "model/ktrowobjectmodel.h"
#include "widgets/sspushbutton.h"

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

QAbstractItemModel *sourceOf(const QAbstractItemModel *model)
{
    const QAbstractProxyModel *proxy = proxyOf(model);
    return proxy ? proxy->sourceModel() : nullptr;
}

// Null without a proxy, because the row model is looked for only behind one, and null when the
// source is some other kind of model.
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
    // These buttons have no parent and are not placed in the table. They are handed to
    // drawControl() so that their style sheet and state pictures apply to the painted cells.
    m_plainButton = new QPushButton();
    m_plainButton->setObjectName(QStringLiteral("StateIconButton"));
    m_plainButton->setStyleSheet(QStringLiteral("background: transparent;"));
    m_editButton = new SSPushButton();
    m_editButton->setStateImage(skinImagePath(QStringLiteral("Equipmentmanagement/Edit"), true, QStringLiteral("svg")),
                                3, 20, 6, 0);
}

ModelTablePushbuttonDelegate::~ModelTablePushbuttonDelegate()
{
    // Without a parent the buttons must be deleted here. The delete button may not have been
    // created; deleting null does nothing.
    delete m_plainButton;
    delete m_editButton;
    delete m_deleteButton;
}

// Hiding keeps the button and only lowers the count, which governs both painting and hit testing.
// The view is not repainted from here.
void ModelTablePushbuttonDelegate::setDeleteButtonShown(bool shown)
{
    if (shown && m_deleteButton == nullptr) {
        m_deleteButton = new SSPushButton();
        m_deleteButton->setStateImage(
            skinImagePath(QStringLiteral("Equipmentmanagement/delete"), true, QStringLiteral("svg")), 3, 20, 6, 0);
    }
    m_buttonCount = shown ? 2 : 1;
}

QRect ModelTablePushbuttonDelegate::buttonRect(const QRect &cell, int i, int count, int width, int height,
                                               int spacing)
{
    // Centres the whole group. In a cell 100 wide at left 0, two buttons of 20 with spacing 10
    // leave (100 - 10 - 40) / 2 = 25, so they start at 25 and 55. In a cell too narrow, the group
    // sticks out on both sides.
    const int groupLeft = cell.left() + (cell.width() - (count - 1) * spacing - count * width) / 2;
    return QRect(groupLeft + i * (width + spacing), cell.top() + (cell.height() - height) / 2, width, height);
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
    // The off state lacks State_Enabled, so the style treats the button as disabled.
    button.state = on ? QStyle::State_Enabled : QStyle::State_Off;
    button.icon = on ? onIcon : offIcon;
    button.iconSize = QSize(20, 20);
    QApplication::style()->drawControl(QStyle::CE_PushButton, &button, painter, m_plainButton);
}

void ModelTablePushbuttonDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                         const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    // A copy, since option is const; clearing the flag stops the base class from drawing a focus
    // frame around the cell.
    QStyleOptionViewItem withoutFocus(option);
    withoutFocus.state &= ~QStyle::State_HasFocus;
    // Comes first so that background and selection lie beneath the icons and buttons.
    QStyledItemDelegate::paint(painter, withoutFocus, index);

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
            QStyleOptionButton button;
            button.rect = editButtonRect(option.rect, i);
            button.state = QStyle::State_Enabled;
            // The position comes from the last mouse event in a button cell and shares the view's
            // coordinates with option.rect, so just the button under it can match. Press state 0
            // means hovering, 1 pressed and -1 neither.
            if (button.rect.contains(m_lastMousePos)) {
                if (m_pressState == 0)
                    button.state |= QStyle::State_MouseOver;
                else if (m_pressState == 1)
                    button.state |= QStyle::State_Sunken;
            }
            // setDeleteButtonShown() creates the delete button before it raises the count to 2, so
            // the second round has a widget to use.
            QApplication::style()->drawControl(QStyle::CE_PushButton, &button, painter,
                                               i == 0 ? m_editButton : m_deleteButton);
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
        const ktChannelData *row = ModelTablePushbuttonDelegateParts::rowObject(index);
        // Returning before the base call leaves the option as it came, without the cell's text or
        // check box.
        if (!row)
            return;
        option->index = index;
        // Set ahead of the base class, which adds to the features and replaces the check state
        // only if the model supplies one for the index.
        option->features |= QStyleOptionViewItem::HasCheckIndicator;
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
    // With a proxy the source model decides whether the cell is enabled and checkable, so the
    // index must be mapped to it first.
    const Qt::ItemFlags flags = sourceModel ? sourceModel->flags(proxy->mapToSource(index)) : model->flags(index);
    if (!(option.state & QStyle::State_Enabled) || !(flags & Qt::ItemIsEnabled))
        return false;

    if (m_checkColumn != -1 && index.column() == m_checkColumn && (flags & Qt::ItemIsUserCheckable))
        return checkColumnEvent(event, sourceModel, option, index);
    if (index.column() == 6)
        return buttonColumnEvent(event, option, index);
    // The base class is not called, so its own toggling of check boxes does not take place; a
    // click is handled here or not at all.
    return false;
}

bool ModelTablePushbuttonDelegate::checkColumnEvent(QEvent *event, QAbstractItemModel *sourceModel,
                                                    const QStyleOptionViewItem &option, const QModelIndex &index)
{
    // Only the press flips the box. Release and double-click events are turned down, so one click
    // cannot flip it twice.
    if (event->type() != QEvent::MouseButtonPress || !sourceModel)
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    QStyleOptionViewItem prepared(option);
    // Sets the check indicator feature; without it the style would reserve no place for the box
    // and the rectangle below would be empty.
    initStyleOption(&prepared, index);
    const QWidget *widget = option.widget;
    // The view's own style is preferred, as it may place the box differently from the
    // application's.
    const QStyle *style = widget ? widget->style() : QApplication::style();
    const QRect indicator = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &prepared, widget);
    if (!indicator.contains(mouse->pos()))
        return false;
    const ktChannelData *row = ModelTablePushbuttonDelegateParts::rowObject(index);
    if (!row)
        return false;
    // A partially checked row becomes checked.
    const int flipped = row->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked;
    sourceModel->setData(index, flipped, Qt::CheckStateRole);
    return true;
}

bool ModelTablePushbuttonDelegate::buttonColumnEvent(QEvent *event, const QStyleOptionViewItem &option,
                                                     const QModelIndex &index)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove
        && type != QEvent::MouseButtonDblClick)
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    // Reset on each handled event, so a release or a move off the buttons ends the pressed or
    // hover look.
    m_pressState = -1;
    m_lastMousePos = mouse->pos();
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
            // The signals fire on release over a button, the first one for editing and the second
            // for deleting. The row is that of the view's index, so behind a sorting or filtering
            // proxy the receiver has to map it.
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
    // False after a press, true after the other mouse events handled here, whether or not a button
    // was hit.
    return m_eventConsumed;
}
