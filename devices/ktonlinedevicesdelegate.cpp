#include "devices/ktonlinedevicesdelegate.h"

#include "core/languagetable.h"
#include "core/skinresource.h"
#include "devices/ktequipmentdelegate.h"
#include "devices/ktonlinedevicesmodel.h"
#include "widgets/buttons/sspushbutton.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolTip>

namespace OnlineDelegateParts {

SSPushButton *spriteButton(const QString &name)
{
    auto *button = new SSPushButton;
    button->setStateImage(skinImagePath(name, true, QStringLiteral("svg")), 3, 20, 6, 0);
    return button;
}

} // namespace OnlineDelegateParts

KTOnlineDevicesDelegate::KTOnlineDevicesDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
    m_toolTips << LanguageTable::text(511) << LanguageTable::text(609) << LanguageTable::text(2008)
               << LanguageTable::text(1915);
    m_p2pButton = new QPushButton;
    m_p2pButton->setObjectName(QStringLiteral("TableP2Pbtn"));
    // Never shown, so never polished by being shown: without its style sheet
    // rules (the QR code glyph) it would be drawn as a plain push button.
    m_p2pButton->ensurePolished();
    m_addButton = OnlineDelegateParts::spriteButton(QStringLiteral("playback/Zoom+Timeline"));
    m_editButton = OnlineDelegateParts::spriteButton(QStringLiteral("Equipmentmanagement/Edit"));
    m_recoveryButton = OnlineDelegateParts::spriteButton(QStringLiteral("Equipmentmanagement/Key"));
}

KTOnlineDevicesDelegate::~KTOnlineDevicesDelegate()
{
    delete m_p2pButton;
    delete m_addButton;
    delete m_editButton;
    delete m_recoveryButton;
}

bool KTOnlineDevicesDelegate::restoreCursor()
{
    const QCursor *cursor = QGuiApplication::overrideCursor();
    if (cursor == nullptr || cursor->shape() == Qt::ArrowCursor)
        return false;
    QGuiApplication::restoreOverrideCursor();
    return true;
}

bool KTOnlineDevicesDelegate::singleButtonMode(const QModelIndex &index)
{
    return index.data(KTOnlineDevicesModel::AddedRole).toBool()
        || !index.data(KTOnlineDevicesModel::ActivatedRole).toBool();
}

bool KTOnlineDevicesDelegate::recoveryAvailable(const QModelIndex &index)
{
    return index.data(KTOnlineDevicesModel::RecoveryInUseRole).toBool()
        && index.data(KTOnlineDevicesModel::PasswordEncRole).toBool()
        && !index.data(KTOnlineDevicesModel::FirstLoginRole).toBool();
}

QString KTOnlineDevicesDelegate::buttonToolTip(int button, bool activated) const
{
    if (button == 0)
        return m_toolTips.at(0);
    if (button == 1)
        return m_toolTips.at(activated ? 1 : 2);
    return m_toolTips.at(3);
}

QList<int> KTOnlineDevicesDelegate::buttonsOf(const QModelIndex &index) const
{
    if (singleButtonMode(index))
        return {1};
    QList<int> buttons{0, 1};
    if (recoveryAvailable(index))
        buttons << 2;
    return buttons;
}

QStyle::State &KTOnlineDevicesDelegate::stateOf(int button)
{
    if (button == 0)
        return m_addState;
    if (button == 1)
        return m_editState;
    return m_recoveryState;
}

void KTOnlineDevicesDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    if (index.column() == KTOnlineDevicesModel::CheckColumn
        && !index.data(KTOnlineDevicesModel::AddedRole).toBool()) {
        option->features |= QStyleOptionViewItem::HasCheckIndicator;
        option->checkState = static_cast<Qt::CheckState>(index.data(Qt::CheckStateRole).toInt());
    }
    QStyledItemDelegate::initStyleOption(option, index);
}

void KTOnlineDevicesDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    QStyleOptionViewItem plain(option);
    plain.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, plain, index);
    const QRect cell = option.rect;
    auto draw = [&](QPushButton *button, const QRect &rect, bool enabled, QStyle::State extra) {
        QStyleOptionButton look;
        look.rect = rect;
        look.state = enabled ? QStyle::State_Enabled : QStyle::State_Off;
        if (enabled && rect.contains(m_mousePos))
            look.state |= extra;
        QApplication::style()->drawControl(QStyle::CE_PushButton, &look, painter, button);
    };
    if (index.column() == KTOnlineDevicesModel::P2pIdColumn) {
        if (index.data(KTOnlineDevicesModel::HasP2pIdRole).toBool())
            draw(m_p2pButton, KTEquipmentDelegate::buttonRect(cell, 1, 0), true, m_p2pState);
        return;
    }
    if (index.column() != KTOnlineDevicesModel::OperationColumn)
        return;
    const bool ownProtocol = index.data(KTOnlineDevicesModel::ProtocolRole).toLongLong() == 0;
    if (singleButtonMode(index)) {
        const bool activated = index.data(KTOnlineDevicesModel::ActivatedRole).toBool();
        m_editButton->setStateImage(
            skinImagePath(activated ? QStringLiteral("Equipmentmanagement/Edit")
                                    : QStringLiteral("Equipmentmanagement/initialization"),
                          true, QStringLiteral("svg")),
            3, 20, 6, 0);
        draw(m_editButton, KTEquipmentDelegate::buttonRect(cell, 1, 0), ownProtocol, m_editState);
        return;
    }
    const QList<int> buttons = buttonsOf(index);
    m_editButton->setStateImage(skinImagePath(QStringLiteral("Equipmentmanagement/Edit"), true,
                                              QStringLiteral("svg")),
                                3, 20, 6, 0);
    for (int i = 0; i < buttons.size(); ++i) {
        const QRect rect = KTEquipmentDelegate::buttonRect(cell, buttons.size(), i);
        switch (buttons.at(i)) {
        case 0:
            draw(m_addButton, rect, true, m_addState);
            break;
        case 1:
            draw(m_editButton, rect, ownProtocol, m_editState);
            break;
        default:
            draw(m_recoveryButton, rect, ownProtocol, m_recoveryState);
            break;
        }
    }
}

void KTOnlineDevicesDelegate::handleButton(int button, QEvent *event, int row, const QPoint &globalPos,
                                           bool activated)
{
    QStyle::State &state = stateOf(button);
    const auto *mouse = static_cast<QMouseEvent *>(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        state &= ~QStyle::State_MouseOver;
        state |= QStyle::State_Sunken;
        break;
    case QEvent::MouseButtonRelease:
        if (mouse->button() != Qt::LeftButton)
            break;
        if (button == 0)
            emit AddDeviceRequest(row);
        else if (button == 1)
            emit EidtedDevInfoRequest(row);
        else
            emit RecoverPwd(row);
        break;
    case QEvent::MouseMove:
        state &= ~QStyle::State_Sunken;
        state |= QStyle::State_MouseOver;
        QGuiApplication::setOverrideCursor(Qt::PointingHandCursor);
        QToolTip::showText(globalPos, buttonToolTip(button, activated), nullptr, QRect(), m_toolTipMs);
        break;
    default:
        break;
    }
}

bool KTOnlineDevicesDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                          const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (!index.isValid() || !(index.flags() & Qt::ItemIsEnabled))
        return false;
    restoreCursor();
    auto *mouse = dynamic_cast<QMouseEvent *>(event);
    if (mouse == nullptr)
        return false;
    const QPoint pos = mouse->pos();
    const QRect cell = option.rect;
    switch (index.column()) {
    case KTOnlineDevicesModel::CheckColumn: {
        if (index.data(KTOnlineDevicesModel::AddedRole).toBool())
            return false;
        if (event->type() == QEvent::MouseButtonPress || mouse->button() != Qt::LeftButton)
            return false;
        if (event->type() != QEvent::MouseButtonRelease && event->type() != QEvent::MouseButtonDblClick)
            return false;
        QStyleOptionViewItem check(option);
        initStyleOption(&check, index);
        const QWidget *widget = option.widget;
        QStyle *style = widget != nullptr ? widget->style() : QApplication::style();
        const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &check, widget);
        if (!box.contains(pos))
            return false;
        const int state = index.data(Qt::CheckStateRole).toInt() == 2 ? 0 : 2;
        return model->setData(index, state, Qt::CheckStateRole);
    }
    case KTOnlineDevicesModel::P2pIdColumn: {
        if (!index.data(KTOnlineDevicesModel::HasP2pIdRole).toBool())
            return false;
        const QRect rect = KTEquipmentDelegate::buttonRect(cell, 1, 0);
        m_mousePos = pos;
        m_p2pState = QStyle::State_None;
        if (!rect.contains(pos))
            return true;
        if (event->type() == QEvent::MouseButtonPress) {
            m_p2pState = QStyle::State_Sunken;
        } else if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
            emit GetP2PIDInfoRequest(index.row());
        } else if (event->type() == QEvent::MouseMove) {
            m_p2pState = QStyle::State_MouseOver;
            QGuiApplication::setOverrideCursor(Qt::PointingHandCursor);
        }
        return true;
    }
    case KTOnlineDevicesModel::OperationColumn: {
        m_mousePos = pos;
        const bool ownProtocol = index.data(KTOnlineDevicesModel::ProtocolRole).toLongLong() == 0;
        const bool activated = index.data(KTOnlineDevicesModel::ActivatedRole).toBool();
        if (singleButtonMode(index)) {
            const QRect rect = KTEquipmentDelegate::buttonRect(cell, 1, 0);
            if (!ownProtocol || !rect.contains(pos))
                return false;
            handleButton(1, event, index.row(), mouse->globalPos(), activated);
            return true;
        }
        const QList<int> buttons = buttonsOf(index);
        for (int i = 0; i < buttons.size(); ++i) {
            if (buttons.at(i) != 0 && !ownProtocol)
                return false;
            if (KTEquipmentDelegate::buttonRect(cell, buttons.size(), i).contains(pos))
                handleButton(buttons.at(i), event, index.row(), mouse->globalPos(), activated);
        }
        return true;
    }
    default:
        return false;
    }
}
