#include "widgets/kttagdelegate.h"

#include "widgets/modeltablepushbuttondelegate.h"
#include "widgets/sspushbutton.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QMouseEvent>

KTTagdelegate::KTTagdelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
    m_playButton = ModelTablePushbuttonDelegate::newRowButtonSprite(QStringLiteral("playback/TagPlay"));
    m_editButton = ModelTablePushbuttonDelegate::newRowButtonSprite(QStringLiteral("Equipmentmanagement/Edit"));
    m_deleteButton = ModelTablePushbuttonDelegate::newRowButtonSprite(QStringLiteral("Equipmentmanagement/delete"));
}

KTTagdelegate::~KTTagdelegate()
{
    delete m_playButton;
    delete m_editButton;
    delete m_deleteButton;
}

QRect KTTagdelegate::buttonRect(const QRect &cell)
{
    return ModelTablePushbuttonDelegate::buttonRect(cell, 0, 1, ButtonSize, ButtonSize, 0);
}

SSPushButton *KTTagdelegate::spriteOf(int column) const
{
    switch (column) {
    case PlayColumn:
        return m_playButton;
    case EditColumn:
        return m_editButton;
    case DeleteColumn:
        return m_deleteButton;
    default:
        return nullptr;
    }
}

void KTTagdelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!ModelTablePushbuttonDelegate::paintCellWithoutFocus(this, painter, option, index))
        return;
    SSPushButton *sprite = spriteOf(index.column());
    if (sprite == nullptr)
        return;
    const QRect box = buttonRect(option.rect);
    using Look = ModelTablePushbuttonDelegate::RowButtonLook;
    Look look = Look::Plain;
    if (box.contains(m_lastMousePos))
        look = m_pressState == 1 ? Look::Pressed : (m_pressState == 0 ? Look::Hovered : Look::Plain);
    ModelTablePushbuttonDelegate::paintRowButton(painter, box, look, sprite);
}

bool KTTagdelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                const QModelIndex &index)
{
    Q_UNUSED(model)
    if (!index.isValid() || !(index.flags() & Qt::ItemIsEnabled))
        return false;
    watchView(option.widget);
    const QMouseEvent *mouse = ModelTablePushbuttonDelegate::buttonMouseEvent(event);
    if (spriteOf(index.column()) == nullptr || mouse == nullptr) {
        if (mouse != nullptr)
            restoreCursor();
        return false;
    }
    const QRect box = buttonRect(option.rect);
    const bool inside = box.contains(mouse->pos());
    m_lastMousePos = mouse->pos();
    m_pressState = -1;
    bool handled = true;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        handled = false;
        if (mouse->button() == Qt::LeftButton && inside)
            m_pressState = 1;
        break;
    case QEvent::MouseButtonRelease:
        if (mouse->button() == Qt::LeftButton && inside) {
            // The handler may run a dialog: the hand must not stay over it.
            restoreCursor();
            emit SendOperatesig(index.row(), index.column());
            return true;
        }
        break;
    case QEvent::MouseMove:
        if (inside)
            m_pressState = 0;
        break;
    default:
        break;
    }
    if (inside && m_pressState != 1)
        m_cursor.set(Qt::PointingHandCursor);
    else if (!inside)
        restoreCursor();
    return handled;
}

bool KTTagdelegate::restoreCursor()
{
    if (!m_cursor.isHeld())
        return false;
    m_cursor.release();
    return true;
}

void KTTagdelegate::watchView(const QWidget *view)
{
    // The view stops sending events once the pointer leaves it, so the view
    // itself tells the delegate when to give the cursor back.
    auto *itemView = qobject_cast<QAbstractItemView *>(const_cast<QWidget *>(view));
    if (itemView == nullptr || itemView->viewport() == m_watchedView)
        return;
    if (m_watchedView != nullptr)
        m_watchedView->removeEventFilter(this);
    m_watchedView = itemView->viewport();
    m_watchedView->installEventFilter(this);
}

bool KTTagdelegate::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedView && (event->type() == QEvent::Leave || event->type() == QEvent::Hide))
        restoreCursor();
    // Not the base's editor filter: the viewport is no editor.
    return false;
}
