#pragma once

#include "widgets/tables/hovercursordelegate.h"

#include <QPoint>
#include <QSize>
#include <QStringList>
#include <QStyle>
#include <QStyledItemDelegate>

class QPushButton;
class SSPushButton;

// Delegate of the found-device table: the check box of rows not yet added,
// the P2P id button and the add, edit (or activate) and recovery buttons. It
// sets a pointing-hand cursor while the pointer is over its row buttons; the
// table takes it back through restoreCursor when the pointer leaves.
class KTOnlineDevicesDelegate : public QStyledItemDelegate, public HoverCursorDelegate
{
    Q_OBJECT
public:
    explicit KTOnlineDevicesDelegate(QObject *parent = nullptr);
    ~KTOnlineDevicesDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    bool restoreCursor() override;

    // A row that is added or not activated has one button (edit or
    // activate, counted as button 1); otherwise add, edit and, when recovery
    // is available, recovery.
    static bool singleButtonMode(const QModelIndex &index);
    static bool recoveryAvailable(const QModelIndex &index);
    // The tool tip of a button of a row.
    QString buttonToolTip(int button, bool activated) const;

signals:
    void GetP2PIDInfoRequest(int row);
    void AddDeviceRequest(int row);
    void EidtedDevInfoRequest(int row);
    void RecoverPwd(int row);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    QList<int> buttonsOf(const QModelIndex &index) const;
    void handleButton(int button, QEvent *event, int row, const QPoint &globalPos, bool activated);
    QStyle::State &stateOf(int button);

    QStringList m_toolTips;
    QPushButton *m_p2pButton = nullptr;
    SSPushButton *m_addButton = nullptr;
    SSPushButton *m_editButton = nullptr;
    SSPushButton *m_recoveryButton = nullptr;
    int m_spacing = 5;
    int m_toolTipMs = 3000;
    QSize m_buttonSize = QSize(25, 25);
    QPoint m_mousePos = QPoint(-1, -1);
    QStyle::State m_p2pState = QStyle::State_None;
    QStyle::State m_addState = QStyle::State_None;
    QStyle::State m_editState = QStyle::State_None;
    QStyle::State m_recoveryState = QStyle::State_None;
};
