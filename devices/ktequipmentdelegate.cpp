#include "devices/ktequipmentdelegate.h"

#include "core/languagetable.h"
#include "core/skinresource.h"
#include "services/ktequipmentmodel.h"
#include "storage/brands.h"
#include "storage/localconfig.h"
#include "widgets/buttons/sspushbutton.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QJsonObject>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QToolTip>

namespace EquipmentDelegateParts {

SSPushButton *spriteButton(const QString &name)
{
    auto *button = new SSPushButton;
    button->setStateImage(skinImagePath(name, true, QStringLiteral("svg")), 3, 20, 6, 0);
    return button;
}

QIcon svgIcon(const QString &name)
{
    return QIcon(skinImagePath(name, true, QStringLiteral("svg")));
}

bool isPress(const QEvent *event)
{
    return event->type() == QEvent::MouseButtonPress;
}

bool isLeft(const QEvent *event)
{
    const auto *mouse = dynamic_cast<const QMouseEvent *>(event);
    return mouse != nullptr && mouse->button() == Qt::LeftButton;
}

// One brand's table has no modify button; its place stays empty.
bool modifyShown()
{
    return !Brands::greenStyle();
}

} // namespace EquipmentDelegateParts

KTEquipmentDelegate::KTEquipmentDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
    m_p2pButton = new QPushButton;
    m_p2pButton->setObjectName(QStringLiteral("TableP2Pbtn"));
    // Never shown, so never polished by being shown: without its style sheet
    // rules (the QR code glyph) it would be drawn as a plain push button.
    m_p2pButton->ensurePolished();
    m_modifyButton = EquipmentDelegateParts::spriteButton(QStringLiteral("Equipmentmanagement/Edit"));
    m_remoteButton = EquipmentDelegateParts::spriteButton(QStringLiteral("Equipmentmanagement/Setting"));
    m_deleteButton = EquipmentDelegateParts::spriteButton(QStringLiteral("Equipmentmanagement/delete"));
    m_statusButton = new QPushButton;
    m_statusButton->setStyleSheet(QStringLiteral("background: transparent;"));
    m_upgradeButton = EquipmentDelegateParts::spriteButton(QStringLiteral("Equipmentmanagement/Upgrade"));
    m_recoveryButton = EquipmentDelegateParts::spriteButton(QStringLiteral("Equipmentmanagement/Key"));
    m_recoveryButton->setToolTip(LanguageTable::text(1915));
    m_offlineIcon = EquipmentDelegateParts::svgIcon(QStringLiteral("Equipmentmanagement/Offline"));
    m_onlineIcon = EquipmentDelegateParts::svgIcon(QStringLiteral("Equipmentmanagement/Online"));
    m_firstLoginIcon = EquipmentDelegateParts::svgIcon(QStringLiteral("Equipmentmanagement/FirstLogin"));
    m_blockedIcon = EquipmentDelegateParts::svgIcon(QStringLiteral("Equipmentmanagement/Block"));
    m_fixedButtons << LanguageTable::text(140) << LanguageTable::text(215) << LanguageTable::text(54);
}

KTEquipmentDelegate::~KTEquipmentDelegate()
{
    delete m_p2pButton;
    delete m_modifyButton;
    delete m_remoteButton;
    delete m_deleteButton;
    delete m_statusButton;
    delete m_upgradeButton;
    delete m_recoveryButton;
}

QRect KTEquipmentDelegate::buttonRect(const QRect &cell, int count, int index)
{
    const int left = (cell.width() - (count - 1) * 5 - count * 25) / 2;
    const int top = (cell.height() - 25) / 2;
    return QRect(cell.left() + left + index * 30, cell.top() + top, 25, 25);
}

QRect KTEquipmentDelegate::statusIconRect(const QRect &cell, bool withCaption)
{
    if (!withCaption)
        return buttonRect(cell, 1, 0);
    return QRect(cell.left() + 5, cell.top() + (cell.height() - 25) / 2, 25, 25);
}

int KTEquipmentDelegate::statusCellWidth(const QFontMetrics &metrics, const QString &caption)
{
    if (caption.isEmpty())
        return 25;
    return 5 + 25 + 5 + metrics.horizontalAdvance(caption) + 5;
}

KTEquipmentDelegate::StatusIcon KTEquipmentDelegate::statusIcon(bool online, bool firstLogin, int loginStatus)
{
    if (online)
        return OnlineIcon;
    if (firstLogin)
        return FirstLoginIcon;
    // Locked out after failed logins, or blocked by the device.
    if (loginStatus == 16 || loginStatus == 12)
        return BlockedIcon;
    return OfflineIcon;
}

int KTEquipmentDelegate::statusToolTipId(int loginStatus)
{
    static const int ids[] = {66, 68, 600, 63, 301, 305, 316, 64, 290, 304, 95, 126, 1302, 172, 174, 1845, 1850};
    if (loginStatus >= 1 && loginStatus <= 16)
        return ids[loginStatus];
    return 66;
}

QString KTEquipmentDelegate::statusToolTip(const QJsonObject &loginState)
{
    const int status = loginState.value(QStringLiteral("m_nConnStatus")).toInt();
    const QString text = LanguageTable::text(statusToolTipId(status));
    if (status != 12)
        return text;
    const int limit = loginState.value(QStringLiteral("loginlimitcount")).toString().toInt();
    const int seconds = loginState.value(QStringLiteral("times")).toString().toInt();
    return text.arg(limit).arg(seconds);
}

QList<KTEquipmentDelegate::Operation> KTEquipmentDelegate::operations(int upgradeState, bool recoveryInUse)
{
    QList<Operation> buttons{ModifyButton, RemoteButton, DeleteButton};
    if (upgradeState != 0)
        buttons << UpgradeButton;
    if (recoveryInUse)
        buttons << RecoveryButton;
    return buttons;
}

bool KTEquipmentDelegate::remoteReacts(bool online, int vendorType)
{
    return online && vendorType != 1 && vendorType != 2;
}

void KTEquipmentDelegate::drawButton(QPainter *painter, QPushButton *button, const QRect &rect,
                                     bool enabled) const
{
    QStyleOptionButton option;
    option.rect = rect;
    if (!enabled) {
        option.state = QStyle::State_Off;
    } else {
        option.state = QStyle::State_Enabled;
        if (rect.contains(m_mousePos)) {
            if (m_pressState == 0)
                option.state |= QStyle::State_MouseOver;
            else if (m_pressState == 1)
                option.state |= QStyle::State_Sunken;
        }
    }
    QStyle *style = button->style() != nullptr ? button->style() : QApplication::style();
    style->drawControl(QStyle::CE_PushButton, &option, painter, button);
}

void KTEquipmentDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    QStyleOptionViewItem plain(option);
    plain.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, plain, index);
    const QRect cell = option.rect;
    switch (index.column()) {
    case KTEquipmentModel::StatusColumn: {
        const StatusIcon kind = statusIcon(index.data(KTEquipmentModel::OnlineRole).toBool(),
                                           index.data(KTEquipmentModel::FirstLoginRole).toBool(),
                                           index.data(KTEquipmentModel::LoginStatusRole).toInt());
        const QString caption = index.data(KTEquipmentModel::StatusCaptionRole).toString();
        if (!caption.isEmpty()) {
            // Why the device is not in, beside its icon, in the cell's own
            // text colour.
            QStyleOptionViewItem text(option);
            initStyleOption(&text, index);
            const QRect room = cell.adjusted(5 + 25 + 5, 0, -5, 0);
            painter->save();
            const bool selected = text.state & QStyle::State_Selected;
            painter->setPen(text.palette.color(QPalette::Normal, selected ? QPalette::HighlightedText : QPalette::Text));
            painter->setFont(text.font);
            painter->drawText(room, Qt::AlignVCenter | Qt::AlignLeft,
                              text.fontMetrics.elidedText(caption, Qt::ElideRight, room.width()));
            painter->restore();
        }
        QStyleOptionButton button;
        button.rect = statusIconRect(cell, !caption.isEmpty());
        button.iconSize = QSize(25, 25);
        button.state = kind == OfflineIcon ? QStyle::State_Off : QStyle::State_Enabled;
        const QIcon icons[] = {m_onlineIcon, m_firstLoginIcon, m_blockedIcon, m_offlineIcon};
        button.icon = icons[kind];
        QApplication::style()->drawControl(QStyle::CE_PushButton, &button, painter, m_statusButton);
        break;
    }
    case KTEquipmentModel::P2pIdColumn:
        if (index.data(KTEquipmentModel::HasP2pIdRole).toBool())
            drawButton(painter, m_p2pButton, buttonRect(cell, 1, 0), true);
        break;
    case KTEquipmentModel::OperationColumn: {
        const int upgradeState = index.data(KTEquipmentModel::UpgradeStateRole).toInt();
        const QList<Operation> buttons
            = operations(upgradeState, index.data(KTEquipmentModel::RecoveryInUseRole).toBool());
        for (int i = 0; i < buttons.size(); ++i) {
            const QRect rect = buttonRect(cell, buttons.size(), i);
            switch (buttons.at(i)) {
            case ModifyButton:
                if (EquipmentDelegateParts::modifyShown())
                    drawButton(painter, m_modifyButton, rect, true);
                break;
            case RemoteButton:
                drawButton(painter, m_remoteButton, rect,
                           remoteReacts(index.data(KTEquipmentModel::OnlineRole).toBool(),
                                        index.data(KTEquipmentModel::VendorTypeRole).toInt()));
                break;
            case DeleteButton:
                drawButton(painter, m_deleteButton, rect, true);
                break;
            case UpgradeButton:
                m_upgradeButton->setStateImage(
                    skinImagePath(upgradeState == 1 ? QStringLiteral("Equipmentmanagement/Upgrade_on")
                                                    : QStringLiteral("Equipmentmanagement/Upgrade"),
                                  true, QStringLiteral("svg")),
                    3, 20, 6, 0);
                drawButton(painter, m_upgradeButton, rect, true);
                break;
            case RecoveryButton:
                drawButton(painter, m_recoveryButton, rect, true);
                break;
            }
        }
        break;
    }
    default:
        break;
    }
}

bool KTEquipmentDelegate::restoreCursor()
{
    const QCursor *cursor = QGuiApplication::overrideCursor();
    if (cursor == nullptr || cursor->shape() == Qt::ArrowCursor)
        return false;
    QGuiApplication::restoreOverrideCursor();
    return true;
}

bool KTEquipmentDelegate::operationReacts(Operation operation, const QModelIndex &index) const
{
    switch (operation) {
    case ModifyButton:
        return EquipmentDelegateParts::modifyShown();
    case RemoteButton:
    case UpgradeButton:
        return remoteReacts(index.data(KTEquipmentModel::OnlineRole).toBool(),
                            index.data(KTEquipmentModel::VendorTypeRole).toInt());
    default:
        return true;
    }
}

void KTEquipmentDelegate::emitOperation(Operation operation, int row)
{
    switch (operation) {
    case ModifyButton:
        emit ModifyInfo(row);
        break;
    case RemoteButton:
        emit RemoteInfo(row);
        break;
    case DeleteButton:
        emit deleteInfo(row);
        break;
    case UpgradeButton:
        emit upgradeDev(row);
        break;
    case RecoveryButton:
        emit recoverPwd(row);
        break;
    }
}

bool KTEquipmentDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                      const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (!index.isValid() || !(index.flags() & Qt::ItemIsEnabled))
        return false;
    restoreCursor();
    const auto *mouse = dynamic_cast<QMouseEvent *>(event);
    const QEvent::Type type = event->type();
    const bool press = EquipmentDelegateParts::isPress(event);
    const bool release = type == QEvent::MouseButtonRelease;
    const bool move = type == QEvent::MouseMove;
    const bool left = EquipmentDelegateParts::isLeft(event);
    const QPoint pos = mouse != nullptr ? mouse->pos() : QPoint(-1, -1);
    const QRect cell = option.rect;

    switch (index.column()) {
    case KTEquipmentModel::CheckColumn: {
        if (!(index.flags() & Qt::ItemIsUserCheckable) || !press || !left)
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
    case KTEquipmentModel::StatusColumn: {
        const QRect rect
            = statusIconRect(cell, !index.data(KTEquipmentModel::StatusCaptionRole).toString().isEmpty());
        if (move && rect.contains(pos)) {
            QGuiApplication::setOverrideCursor(Qt::PointingHandCursor);
            QString tip = index.data(Qt::ToolTipRole).toString();
            if (tip.isEmpty())
                tip = statusToolTip(index.data(KTEquipmentModel::LoginStateRole).toJsonObject());
            QToolTip::showText(mouse->globalPos(), tip, nullptr, QRect(), 5000);
            return true;
        }
        if (release && left && rect.contains(pos)) {
            if (index.data(KTEquipmentModel::FirstLoginRole).toBool())
                emit GetPasswordRuleSig(index.row());
            else if (index.data(KTEquipmentModel::LoginStatusRole).toInt() == 16)
                emit reconnectSig(index.row());
        }
        return false;
    }
    case KTEquipmentModel::P2pIdColumn: {
        if (!index.data(KTEquipmentModel::HasP2pIdRole).toBool())
            return false;
        const QRect rect = buttonRect(cell, 1, 0);
        m_mousePos = pos;
        m_pressState = -1;
        m_eventResult = true;
        if (press) {
            m_eventResult = false;
            if (left && rect.contains(pos))
                m_pressState = 1;
        } else if (release && left && rect.contains(pos)) {
            emit getP2PID(index.row());
        } else if (move && rect.contains(pos)) {
            QGuiApplication::setOverrideCursor(Qt::PointingHandCursor);
            m_pressState = 0;
        }
        return m_eventResult;
    }
    case KTEquipmentModel::OperationColumn: {
        const QList<Operation> buttons
            = operations(index.data(KTEquipmentModel::UpgradeStateRole).toInt(),
                         index.data(KTEquipmentModel::RecoveryInUseRole).toBool());
        m_mousePos = pos;
        m_pressState = -1;
        m_eventResult = true;
        bool overRecovery = false;
        for (int i = 0; i < buttons.size(); ++i) {
            const Operation operation = buttons.at(i);
            const QRect rect = buttonRect(cell, buttons.size(), i);
            if (operation == RecoveryButton && rect.contains(pos))
                overRecovery = true;
            if (!operationReacts(operation, index))
                continue;
            if (press) {
                m_eventResult = false;
                if (left && rect.contains(pos))
                    m_pressState = 1;
            } else if (release && left && rect.contains(pos)) {
                emitOperation(operation, index.row());
            } else if (move && rect.contains(pos)) {
                QGuiApplication::setOverrideCursor(Qt::PointingHandCursor);
                m_pressState = 0;
            }
        }
        if (move) {
            if (overRecovery)
                QToolTip::showText(mouse->globalPos(), LanguageTable::text(1915), nullptr, QRect(), 5000);
            else
                QToolTip::hideText();
        }
        return m_eventResult;
    }
    default:
        return false;
    }
}
