/*
 * Draws the rows of a section list by itself and remembers which row the left mouse button pressed
 * last. A press travels from the view into editorEvent, which stores the row, asks for a repaint
 * and then reports the row by signal; paint compares that stored row with the one it draws. The
 * mark is kept here, apart from the view's own selection.
 */
#include "switch/ktdevicestatusdelegate.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int DeviceStatusTextRole = Qt::UserRole + 1;
constexpr int DeviceStatusTextIndent = 20;
constexpr int DeviceStatusMarkWidth = 4;
} // namespace

ktDeviceStatusDelegate::ktDeviceStatusDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

ktDeviceStatusDelegate::~ktDeviceStatusDelegate() = default;

void ktDeviceStatusDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    painter->save();
    const QRect textRect = option.rect.adjusted(DeviceStatusTextIndent, 0, 0, 0);
    painter->setPen(option.palette.color(QPalette::Text));
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, index.data(DeviceStatusTextRole).toString());
    // The bar covers x offsets 0 to 3 and the text starts at 20, so the two don't overlap.
    if (index.row() == m_MarkedRow)
        painter->fillRect(QRect(option.rect.left(), option.rect.top(), DeviceStatusMarkWidth, option.rect.height()),
                          Qt::red);
    painter->restore();
}

QSize ktDeviceStatusDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    Q_UNUSED(option)
    Q_UNUSED(index)
    return QSize(210, 30);
}

bool ktDeviceStatusDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                         const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && index.isValid() && option.rect.contains(mouse->pos())) {
            m_MarkedRow = index.row();
            // The whole viewport is repainted because two rows can change: the one losing the bar
            // and the one gaining it.
            if (auto *view = qobject_cast<const QAbstractItemView *>(option.widget))
                view->viewport()->update();
            emit sendPressRowSig(m_MarkedRow);
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
