#include "ai/library/ktfacegroupsdelegate.h"

#include "ai/library/ktclearlineedit.h"
#include "widgets/buttons/ktalarmconfigbtn.h"
#include "widgets/buttons/sspushbutton.h"
#include "widgets/tables/cellbuttonhover.h"
#include "widgets/tables/modeltablepushbuttondelegate.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

KTFaceGroupsDelegate::KTFaceGroupsDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
    , m_hover(new CellButtonHover(this))
{
    m_deleteButton = ModelTablePushbuttonDelegate::newRowButtonSprite(QStringLiteral("Equipmentmanagement/delete"));
    m_editButton = ModelTablePushbuttonDelegate::newRowButtonSprite(QStringLiteral("Equipmentmanagement/Edit"));
    m_policyButton = new QPushButton;
}

KTFaceGroupsDelegate::~KTFaceGroupsDelegate()
{
    delete m_deleteButton;
    delete m_editButton;
    delete m_policyButton;
}

QRect KTFaceGroupsDelegate::buttonRect(const QRect &cell)
{
    return ModelTablePushbuttonDelegate::buttonRect(cell, 0, 1, ButtonSize, ButtonSize, 0);
}

QString KTFaceGroupsDelegate::policyStyle(int policy)
{
    switch (policy) {
    case 0:
        return QStringLiteral("background: green;");
    case 1:
        return QStringLiteral("background: red;");
    case 2:
        return QStringLiteral("background: black;");
    default:
        return QString();
    }
}

void KTFaceGroupsDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    if (index.isValid())
        QStyledItemDelegate::initStyleOption(option, index);
}

void KTFaceGroupsDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    if (!ModelTablePushbuttonDelegate::paintCellWithoutFocus(this, painter, option, index))
        return;
    const QRect box = buttonRect(option.rect);
    switch (index.column()) {
    case PolicyColumn: {
        m_policyButton->setStyleSheet(policyStyle(index.data(PolicyRole).toInt()));
        QStyleOptionButton button;
        button.rect = box;
        button.iconSize = QSize(ButtonSize, ButtonSize);
        button.state = QStyle::State_Enabled;
        QStyle *style = m_policyButton->style();
        style->drawControl(QStyle::CE_PushButton, &button, painter, m_policyButton);
        return;
    }
    case DeleteColumn:
    case EditColumn: {
        const bool shown = index.column() == DeleteColumn ? index.data(CanDelRole).toInt() != 0
                                                          : index.data(EditPolicyRole).toInt() != 2;
        if (!shown)
            return;
        ModelTablePushbuttonDelegate::paintRowButton(painter, box, m_hover->lookOf(box),
                                                     index.column() == DeleteColumn ? m_deleteButton : m_editButton);
        return;
    }
    default:
        return;
    }
}

QWidget *KTFaceGroupsDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                            const QModelIndex &index) const
{
    if (index.column() == NameColumn) {
        auto *edit = new ktClearLineEdit(parent);
        edit->setFocus(Qt::OtherFocusReason);
        return edit;
    }
    if (index.column() == EnabledColumn) {
        auto *btn = new KTAlarmConfigBtn(parent);
        btn->row = index.row();
        connect(btn, &KTAlarmConfigBtn::statusChange, this, &KTFaceGroupsDelegate::setModelDateslot);
        return btn;
    }
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void KTFaceGroupsDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (index.column() == NameColumn) {
        if (auto *edit = qobject_cast<ktClearLineEdit *>(editor)) {
            edit->setText(index.data(Qt::EditRole).toString());
            return;
        }
    }
    if (index.column() == EnabledColumn) {
        if (auto *btn = qobject_cast<KTAlarmConfigBtn *>(editor)) {
            btn->setStatus(index.data(EnabledRole).toInt() != 0);
            return;
        }
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void KTFaceGroupsDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (index.column() == NameColumn) {
        if (auto *edit = qobject_cast<ktClearLineEdit *>(editor)) {
            model->setData(index, edit->text(), Qt::EditRole);
            return;
        }
    }
    if (index.column() == EnabledColumn) {
        if (auto *btn = qobject_cast<KTAlarmConfigBtn *>(editor)) {
            model->setData(index, btn->getStatus(), EnabledRole);
            return;
        }
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

void KTFaceGroupsDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                                const QModelIndex &index) const
{
    if (index.column() == EnabledColumn && qobject_cast<KTAlarmConfigBtn *>(editor) != nullptr) {
        // The switch keeps its own 47 x 20 track, centred in the cell like
        // the 25 x 25 buttons.
        const QSize size = editor->size();
        const QRect cell = option.rect;
        editor->move(cell.left() + (cell.width() - size.width()) / 2, cell.top() + (cell.height() - size.height()) / 2);
        return;
    }
    editor->setGeometry(option.rect);
}

bool KTFaceGroupsDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                       const QModelIndex &index)
{
    if (!index.isValid() || !(index.flags() & Qt::ItemIsEnabled))
        return false;
    m_hover->watchView(option.widget);
    const QMouseEvent *mouse = ModelTablePushbuttonDelegate::buttonMouseEvent(event);
    switch (index.column()) {
    case PolicyColumn:
        restoreCursor();
        if (mouse != nullptr && event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton
            && index.data(CanDelRole).toInt() != 0 && buttonRect(option.rect).contains(mouse->pos())) {
            const int policy = index.data(PolicyRole).toInt();
            model->setData(index, policy == 0 ? 1 : 0, PolicyRole);
        }
        return false;
    case DeleteColumn:
        if (index.data(CanDelRole).toInt() == 0) {
            restoreCursor();
            return false;
        }
        return iconCellEvent(event, option, index);
    case EditColumn:
        if (index.data(EditPolicyRole).toInt() == 2) {
            restoreCursor();
            return false;
        }
        return iconCellEvent(event, option, index);
    default:
        if (mouse != nullptr)
            restoreCursor();
        return false;
    }
}

bool KTFaceGroupsDelegate::iconCellEvent(QEvent *event, const QStyleOptionViewItem &option,
                                         const QModelIndex &index)
{
    switch (m_hover->cellEvent(event, buttonRect(option.rect))) {
    case CellButtonHover::Outcome::Clicked: {
        const int groupId = index.data(GroupIdRole).toInt();
        if (index.column() == DeleteColumn)
            emit DeleteGroupFace(groupId);
        else
            // The name lives in the name column of the same row.
            emit EditFGroupFace(groupId, index.sibling(index.row(), NameColumn).data(Qt::EditRole).toString());
        return true;
    }
    case CellButtonHover::Outcome::Handled:
        return true;
    default:
        return false;
    }
}

bool KTFaceGroupsDelegate::restoreCursor()
{
    return m_hover->restoreCursor();
}

void KTFaceGroupsDelegate::setModelDateslot(bool)
{
    if (auto *btn = qobject_cast<KTAlarmConfigBtn *>(sender()))
        emit setModelDatesig(btn);
}
