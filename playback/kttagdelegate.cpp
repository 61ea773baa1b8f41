#include "playback/kttagdelegate.h"

#include "widgets/buttons/sspushbutton.h"
#include "widgets/tables/cellbuttonhover.h"
#include "widgets/tables/modeltablepushbuttondelegate.h"

#include <QEvent>

KTTagdelegate::KTTagdelegate(QObject *parent)
    : QStyledItemDelegate(parent)
    , m_hover(new CellButtonHover(this))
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
    ModelTablePushbuttonDelegate::paintRowButton(painter, box, m_hover->lookOf(box), sprite);
}

bool KTTagdelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                const QModelIndex &index)
{
    Q_UNUSED(model)
    if (!index.isValid() || !(index.flags() & Qt::ItemIsEnabled))
        return false;
    m_hover->watchView(option.widget);
    if (spriteOf(index.column()) == nullptr) {
        if (ModelTablePushbuttonDelegate::buttonMouseEvent(event) != nullptr)
            m_hover->restoreCursor();
        return false;
    }
    switch (m_hover->cellEvent(event, buttonRect(option.rect))) {
    case CellButtonHover::Outcome::Clicked:
        emit SendOperatesig(index.row(), index.column());
        return true;
    case CellButtonHover::Outcome::Handled:
        return true;
    default:
        return false;
    }
}

bool KTTagdelegate::restoreCursor()
{
    return m_hover->restoreCursor();
}
