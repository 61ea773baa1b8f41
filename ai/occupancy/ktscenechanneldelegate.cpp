/*
 * Draws and operates the cells of a channel table without a real widget per cell, apart from the
 * capacity spin box. Painting and mouse handling take their rectangles from the same helpers, so
 * what is drawn is also what reacts to a click. Cell state is read through the index's two custom
 * roles; switch and capacity edits go back through setData, while the rule and alarm buttons only
 * emit their row. Hover and cursor state is shared through m_hover, which paint reads and
 * editorEvent feeds.
 */
#include "ai/occupancy/ktscenechanneldelegate.h"

#include "widgets/buttons/sspushbutton.h"
#include "widgets/tables/cellbuttonhover.h"
#include "widgets/tables/modeltablepushbuttondelegate.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QMouseEvent>
#include <QSpinBox>
#include <QStyleOptionButton>

namespace SceneChannelCells {

constexpr int SwitchColumn = 1;
constexpr int CapacityColumn = 2;
constexpr int RuleColumn = 3;
constexpr int AlarmColumn = 4;
// Qt::UserRole is 256, so these are 257 and 258; the model has to answer under the same numbers.
constexpr int UsableRole = Qt::UserRole + 1;
constexpr int ValueRole = Qt::UserRole + 2;

// Integer division puts an odd spare pixel below or to the right: a 25 high button in a 30 high
// cell starts 2 down and leaves 3 beneath.
QRect centred(const QRect &cell, int width, int height)
{
    return QRect(cell.left() + (cell.width() - width) / 2, cell.top() + (cell.height() - height) / 2, width,
                 height);
}

} // namespace SceneChannelCells

ktSceneChannelDelegate::ktSceneChannelDelegate()
    : m_hover(new CellButtonHover(this))
{
    m_settingButton = ModelTablePushbuttonDelegate::newRowButtonSprite(QStringLiteral("Equipmentmanagement/Setting"));
    // Created without a parent and only handed to the style as the widget to draw for, so the
    // destructor has to delete it.
    m_checkStyle = new QCheckBox;
}

ktSceneChannelDelegate::~ktSceneChannelDelegate()
{
    delete m_settingButton;
    delete m_checkStyle;
}

QRect ktSceneChannelDelegate::checkRect(const QRect &cell)
{
    return SceneChannelCells::centred(cell, CheckSize, CheckSize);
}

QRect ktSceneChannelDelegate::buttonRect(const QRect &cell)
{
    return SceneChannelCells::centred(cell, ButtonSize, ButtonSize);
}

QWidget *ktSceneChannelDelegate::newCapacityEditor(QWidget *parent)
{
    auto *spin = new QSpinBox(parent);
    // Wider than the capacities a scene takes: with 1 to 65535 a typed 0
    // reverted to the old value and the next Save reported success. Six
    // digits stay as typed and Save judges them; a seventh is refused by the
    // box, and what it leaves is still out of range.
    spin->setRange(0, 999999);
    spin->setAlignment(Qt::AlignCenter);
    // The height is provisional where updateEditorGeometry runs, which replaces it to suit the
    // row; the width of 80 stays.
    spin->setFixedSize(80, 20);
    spin->setStyleSheet(QStringLiteral("QSpinBox::up-button,QSpinBox::down-button{width: 0px;}"));
    spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
    spin->setToolTip(QStringLiteral("Range: 1~65535"));
    spin->setFocus(Qt::OtherFocusReason);
    return spin;
}

void ktSceneChannelDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    // The cell's ordinary content goes first, so the box or button lands on top of it; a false
    // result ends the painting here.
    if (!ModelTablePushbuttonDelegate::paintCellWithoutFocus(this, painter, option, index))
        return;
    const bool usable = index.data(SceneChannelCells::UsableRole).toBool();
    switch (index.column()) {
    case SceneChannelCells::SwitchColumn: {
        QStyleOptionButton box;
        box.rect = checkRect(option.rect);
        // A box that is not usable is drawn disabled and unticked, even when its stored switch is
        // true.
        if (usable)
            box.state = QStyle::State_Enabled
                        | (index.data(SceneChannelCells::ValueRole).toBool() ? QStyle::State_On : QStyle::State_Off);
        else
            box.state = QStyle::State_Off;
        QApplication::style()->drawControl(QStyle::CE_CheckBox, &box, painter, m_checkStyle);
        return;
    }
    case SceneChannelCells::RuleColumn:
    case SceneChannelCells::AlarmColumn: {
        const QRect box = buttonRect(option.rect);
        ModelTablePushbuttonDelegate::paintRowButton(
            painter, box, usable ? m_hover->lookOf(box) : ModelTablePushbuttonDelegate::RowButtonLook::Inactive,
            m_settingButton);
        return;
    }
    default:
        return;
    }
}

QWidget *ktSceneChannelDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                              const QModelIndex &index) const
{
    if (index.column() == SceneChannelCells::CapacityColumn)
        return newCapacityEditor(parent);
    return nullptr;
}

void ktSceneChannelDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // The value comes from ValueRole because ktSceneChannelModel has nothing under Qt::EditRole,
    // which the base class would read.
    if (auto *spin = qobject_cast<QSpinBox *>(editor))
        spin->setValue(index.data(SceneChannelCells::ValueRole).toInt());
}

void ktSceneChannelDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *spin = qobject_cast<QSpinBox *>(editor)) {
        // Parses digits still being typed, so that value() returns what the box shows and not the
        // last accepted number.
        spin->interpretText();
        model->setData(index, spin->value(), SceneChannelCells::ValueRole);
    }
}

void ktSceneChannelDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                                  const QModelIndex &index) const
{
    if (index.column() != SceneChannelCells::CapacityColumn || option.rect.height() <= 0)
        return;
    // The height is set before the rectangle is worked out, since centring reads it back: a 30
    // high row gives a 26 high editor with 2 pixels above and below.
    editor->setFixedHeight(option.rect.height() - 4);
    editor->setGeometry(SceneChannelCells::centred(option.rect, editor->width(), editor->height()));
}

// Returns true once a click has been used up here; whatever is left goes on to the base class.
bool ktSceneChannelDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                         const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (!index.isValid())
        return false;
    m_hover->watchView(option.widget);
    const QMouseEvent *mouse = ModelTablePushbuttonDelegate::buttonMouseEvent(event);
    const bool usable = index.data(SceneChannelCells::UsableRole).toBool();
    switch (index.column()) {
    case SceneChannelCells::SwitchColumn:
        if (mouse != nullptr)
            m_hover->restoreCursor();
        // A channel of a group has its switch set by the group: the box only
        // looks like one then.
        // Two quick clicks arrive as a press and a double click: each flips.
        if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) && usable
            && checkRect(option.rect).contains(mouse->pos())) {
            // Writes the opposite of the stored value, so the model stays the only holder of the
            // switch state.
            model->setData(index, !index.data(SceneChannelCells::ValueRole).toBool(), SceneChannelCells::ValueRole);
            return true;
        }
        break;
    case SceneChannelCells::RuleColumn:
    case SceneChannelCells::AlarmColumn:
        // Events over an unusable button never reach cellEvent, so no signal can come from it, and
        // a cursor changed by a neighbouring button is put back.
        if (!usable) {
            if (mouse != nullptr)
                m_hover->restoreCursor();
            break;
        }
        switch (m_hover->cellEvent(event, buttonRect(option.rect))) {
        case CellButtonHover::Outcome::Clicked:
            if (index.column() == SceneChannelCells::RuleColumn)
                emit channelCCSetupSig(index.row());
            else
                emit channelCCAlarmSig(index.row());
            return true;
        case CellButtonHover::Outcome::Handled:
            return true;
        default:
            break;
        }
        break;
    default:
        if (mouse != nullptr)
            m_hover->restoreCursor();
        break;
    }
    // For the switch column the base class would toggle Qt::CheckStateRole, but
    // ktSceneChannelModel gives no value for that role, so a press is not flipped a second time.
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

bool ktSceneChannelDelegate::restoreCursor()
{
    return m_hover->restoreCursor();
}
