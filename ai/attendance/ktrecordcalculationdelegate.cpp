#include "ai/attendance/ktrecordcalculationdelegate.h"

#include "core/skinresource.h"
#include "widgets/buttons/sspushbutton.h"
#include "widgets/tables/modeltablepushbuttondelegate.h"

#include <QEvent>
#include <QMouseEvent>
#include <QToolTip>

KTRecordCalculationDelegate::KTRecordCalculationDelegate(int mode, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_mode(mode)
{
    if (m_mode == CalculationMode) {
        // The detail picture is a PNG strip of 48-pixel states.
        m_detailButton = new SSPushButton();
        m_detailButton->setStateImage(skinImagePath(QStringLiteral("faceID/attendance_detail"), true,
                                                    QStringLiteral("PNG")),
                                      3, 48, 6, 0);
    } else {
        m_playButton = ModelTablePushbuttonDelegate::newRowButtonSprite(QStringLiteral("playback/TagPlay"));
    }
}

KTRecordCalculationDelegate::~KTRecordCalculationDelegate()
{
    delete m_playButton;
    delete m_detailButton;
}

int KTRecordCalculationDelegate::buttonColumn() const
{
    return m_mode == CalculationMode ? DetailColumn : PlayColumn;
}

QRect KTRecordCalculationDelegate::iconRect(const QRect &cell)
{
    return QRect(cell.left() + (cell.width() - 55) / 2 + 15, cell.top() + (cell.height() - BoxSize) / 2, BoxSize,
                 BoxSize);
}

void KTRecordCalculationDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    if (index.column() == 0) {
        option->features |= QStyleOptionViewItem::HasCheckIndicator;
        option->checkState = index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? Qt::Checked : Qt::Unchecked;
    }
    QStyledItemDelegate::initStyleOption(option, index);
}

void KTRecordCalculationDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const
{
    if (!ModelTablePushbuttonDelegate::paintCellWithoutFocus(this, painter, option, index))
        return;
    if (index.column() != buttonColumn())
        return;
    const QRect box = iconRect(option.rect);
    auto look = ModelTablePushbuttonDelegate::RowButtonLook::Plain;
    if (box.contains(m_lastMousePos)) {
        if (m_pressState == 1)
            look = ModelTablePushbuttonDelegate::RowButtonLook::Pressed;
        else if (m_pressState == 0)
            look = ModelTablePushbuttonDelegate::RowButtonLook::Hovered;
    }
    const QWidget *sprite = m_mode == CalculationMode ? static_cast<QWidget *>(m_detailButton) : m_playButton;
    ModelTablePushbuttonDelegate::paintRowButton(painter, box, look, sprite);
}

bool KTRecordCalculationDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                              const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (!index.isValid() || !(index.flags() & Qt::ItemIsEnabled))
        return false;
    // The icon never sets a cursor of its own, so there is none to give back
    // here: popping the application's override cursor would take another
    // page's (a busy cursor, a hand) away.
    if (index.column() == 0)
        return checkColumnEvent(event, model, option, index);
    if (index.column() == buttonColumn())
        return iconEvent(event, option, index);
    return false;
}

bool KTRecordCalculationDelegate::checkColumnEvent(QEvent *event, QAbstractItemModel *model,
                                                   const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (!(index.flags() & Qt::ItemIsUserCheckable) || event->type() != QEvent::MouseButtonPress || model == nullptr)
        return false;
    QStyleOptionViewItem prepared(option);
    initStyleOption(&prepared, index);
    const auto *mouse = static_cast<const QMouseEvent *>(event);
    if (!ModelTablePushbuttonDelegate::onCheckIndicator(prepared, mouse->pos()))
        return false;
    const int state = index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? Qt::Unchecked : Qt::Checked;
    model->setData(index, state, Qt::CheckStateRole);
    return true;
}

bool KTRecordCalculationDelegate::iconEvent(QEvent *event, const QStyleOptionViewItem &option,
                                            const QModelIndex &index)
{
    const QMouseEvent *mouse = ModelTablePushbuttonDelegate::buttonMouseEvent(event);
    if (mouse == nullptr)
        return false;
    const QRect box = iconRect(option.rect);
    const bool inside = box.contains(mouse->pos());
    m_lastMousePos = mouse->pos();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_pressState = inside && mouse->button() == Qt::LeftButton ? 1 : -1;
        // The view still selects the row.
        return false;
    case QEvent::MouseButtonRelease: {
        const bool clicked = inside && mouse->button() == Qt::LeftButton;
        m_pressState = inside ? 0 : -1;
        if (!clicked)
            return true;
        if (m_mode == CalculationMode)
            emit detailinfo(index.row());
        else
            emit playVideo(index.row());
        return true;
    }
    case QEvent::MouseMove:
        if (inside) {
            if (m_pressState != 1)
                m_pressState = 0;
            const QString tip = m_mode == CalculationMode ? tr("details") : tr("Play");
            QToolTip::showText(mouse->globalPos(), tip, const_cast<QWidget *>(option.widget), box, ToolTipMs);
        } else {
            m_pressState = -1;
        }
        return true;
    default:
        return false;
    }
}
