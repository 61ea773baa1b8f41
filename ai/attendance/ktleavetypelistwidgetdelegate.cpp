#include "ai/attendance/ktleavetypelistwidgetdelegate.h"

#include "core/skinresource.h"
#include "widgets/buttons/sspushbutton.h"
#include "widgets/tables/modeltablepushbuttondelegate.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

ktLeaveTypeListWidgetDelegate::ktLeaveTypeListWidgetDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
    , m_picture(skinImagePath(QStringLiteral("faceID/Holiday"), true, QStringLiteral("png")))
{
    m_editButton = ModelTablePushbuttonDelegate::newRowButtonSprite(QStringLiteral("Equipmentmanagement/Edit"));
}

ktLeaveTypeListWidgetDelegate::~ktLeaveTypeListWidgetDelegate()
{
    delete m_editButton;
}

QRect ktLeaveTypeListWidgetDelegate::editBox(const QRect &cell)
{
    return QRect(cell.left() + cell.width() - 15, cell.top(), 12, cell.height());
}

void ktLeaveTypeListWidgetDelegate::setSelectedRow(int row)
{
    m_selectedRow = row;
    emit updateListWidget();
}

void ktLeaveTypeListWidgetDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                          const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    const QRect cell = option.rect;
    const bool selected = index.row() == m_selectedRow;
    const bool hovered = index.row() == m_hoveredRow;
    if (selected || hovered)
        painter->fillRect(cell, QColor(227, 228, 230));
    painter->save();
    painter->setRenderHints(QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    painter->drawPixmap(cell.left() + 8, cell.top() + (cell.height() - m_picture.height()) / 2, m_picture);
    const int textHeight = painter->fontMetrics().height();
    painter->drawText(QPoint(cell.left() + m_picture.width() + 13,
                             cell.top() + cell.height() - (cell.height() - textHeight) / 2),
                      index.data(NameRole).toString());
    if (selected) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(QBrush(Qt::red, Qt::SolidPattern));
        painter->drawRect(QRect(cell.left(), cell.top(), 4, cell.height()));
    }
    if (hovered) {
        QStyleOptionButton button;
        button.rect = QRect(cell.left() + cell.width() - 15, cell.top() + 2, 15, cell.height() - 5);
        button.state = QStyle::State_Enabled;
        QApplication::style()->drawControl(QStyle::CE_PushButton, &button, painter, m_editButton);
    }
    painter->restore();
}

QWidget *ktLeaveTypeListWidgetDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                                     const QModelIndex &index) const
{
    if (!index.isValid())
        return nullptr;
    return new QLineEdit(parent);
}

void ktLeaveTypeListWidgetDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // Only the first fill: a repaint of the row must not undo what is typed.
    auto *line = qobject_cast<QLineEdit *>(editor);
    if (line != nullptr && line->text().isEmpty())
        line->setText(index.data(NameRole).toString());
}

void ktLeaveTypeListWidgetDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                                 const QModelIndex &index) const
{
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        model->setData(index, line->text(), NameRole);
}

void ktLeaveTypeListWidgetDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                                         const QModelIndex &) const
{
    const QRect cell = option.rect;
    editor->setGeometry(cell.left() + m_picture.width() + 11, cell.top(), cell.width() - m_picture.width() - 11,
                        cell.height());
}

bool ktLeaveTypeListWidgetDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                                const QStyleOptionViewItem &option, const QModelIndex &index)
{
    const QMouseEvent *mouse = ModelTablePushbuttonDelegate::buttonMouseEvent(event);
    if (mouse != nullptr && index.isValid() && option.rect.contains(mouse->pos())) {
        switch (event->type()) {
        case QEvent::MouseMove:
            m_hoveredRow = index.row();
            emit updateListWidget();
            return true;
        case QEvent::MouseButtonRelease:
            if (mouse->button() == Qt::LeftButton && editBox(option.rect).contains(mouse->pos())) {
                m_selectedRow = index.row();
                emit updateListWidget();
                emit openPersistentEditorReq(index.row());
            }
            return true;
        case QEvent::MouseButtonPress:
            if (mouse->button() == Qt::LeftButton) {
                m_selectedRow = index.row();
                emit getCurrentIndex(index);
                emit updateListWidget();
                emit closeEditor();
            }
            return true;
        default:
            break;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
