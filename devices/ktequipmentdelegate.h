#pragma once

#include "widgets/tables/hovercursordelegate.h"

#include <QIcon>
#include <QList>
#include <QPoint>
#include <QStringList>
#include <QStyledItemDelegate>

class QFontMetrics;
class QJsonObject;
class QPushButton;
class SSPushButton;

// Draws and operates the buttons inside the rows of the configured-device
// table: the check box, the status icon (reconnect, first password), the P2P
// id button and the operation buttons (modify, remote setting, delete,
// upgrade, password recovery). Clicks are reported by row.
class KTEquipmentDelegate : public QStyledItemDelegate, public HoverCursorDelegate
{
    Q_OBJECT
public:
    enum StatusIcon { OnlineIcon, FirstLoginIcon, BlockedIcon, OfflineIcon };
    enum Operation { ModifyButton, RemoteButton, DeleteButton, UpgradeButton, RecoveryButton };

    explicit KTEquipmentDelegate(QObject *parent = nullptr);
    ~KTEquipmentDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    bool restoreCursor() override;

    // Button i of a row of count 25 x 25 buttons, 5 px apart, centred in the cell.
    static QRect buttonRect(const QRect &cell, int count, int index);
    // The status icon of a cell: centred alone, at the left before a caption.
    static QRect statusIconRect(const QRect &cell, bool withCaption);
    // What a status cell needs for its icon and caption.
    static int statusCellWidth(const QFontMetrics &metrics, const QString &caption);
    static StatusIcon statusIcon(bool online, bool firstLogin, int loginStatus);
    // UI text of a login status code's tool tip.
    static int statusToolTipId(int loginStatus);
    // The tool tip of a model without one of its own, with the lock-out
    // limit and time for status 12.
    static QString statusToolTip(const QJsonObject &loginState);
    // The operation buttons of a row, left to right.
    static QList<Operation> operations(int upgradeState, bool recoveryInUse);
    // Whether the remote-setting and upgrade buttons react.
    static bool remoteReacts(bool online, int vendorType);

signals:
    void ModifyInfo(int row);
    void deleteInfo(int row);
    void RemoteInfo(int row);
    void getP2PID(int row);
    void upgradeDev(int row);
    void GetPasswordRuleSig(int row);
    void reconnectSig(int row);
    void recoverPwd(int row);

private:
    void drawButton(QPainter *painter, QPushButton *button, const QRect &rect, bool enabled) const;
    bool operationReacts(Operation operation, const QModelIndex &index) const;
    void emitOperation(Operation operation, int row);

    QPushButton *m_p2pButton = nullptr;
    QPoint m_mousePos;
    SSPushButton *m_modifyButton = nullptr;
    SSPushButton *m_remoteButton = nullptr;
    SSPushButton *m_deleteButton = nullptr;
    QPushButton *m_statusButton = nullptr;
    SSPushButton *m_upgradeButton = nullptr;
    SSPushButton *m_recoveryButton = nullptr;
    QIcon m_offlineIcon;
    QIcon m_onlineIcon;
    QIcon m_firstLoginIcon;
    QIcon m_blockedIcon;
    QStringList m_fixedButtons;
    int m_spacing = 5;
    int m_buttonWidth = 25;
    int m_buttonHeight = 25;
    int m_pressState = -1;
    bool m_eventResult = true;
};
