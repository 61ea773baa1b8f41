#pragma once

#include "widgets/tables/hovercursordelegate.h"

#include <QStyledItemDelegate>

class CellButtonHover;
class QCheckBox;
class SSPushButton;

// Delegate of the occupancy set-up's channel table: column 1 a check box
// drawn from the switch (role 258), usable while role 257 is true; column 2
// the capacity spin box; columns 3 and 4 the rule and alarm buttons, usable
// while role 257 is true, reporting their row when the left button goes up
// inside.
class ktSceneChannelDelegate : public QStyledItemDelegate, public HoverCursorDelegate
{
    Q_OBJECT

public:
    static constexpr int CheckSize = 20;
    static constexpr int ButtonSize = 25;

    ktSceneChannelDelegate();
    ~ktSceneChannelDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    bool restoreCursor() override;

    static QRect checkRect(const QRect &cell);
    static QRect buttonRect(const QRect &cell);
    // The capacity spin box of both scene tables.
    static QWidget *newCapacityEditor(QWidget *parent);
    // The capacities a scene takes. The capacity editor takes whatever
    // number is typed; the page refuses one outside these at Save rather
    // than the editor putting the old value back unseen.
    static constexpr int CapacityLowest = 1;
    static constexpr int CapacityHighest = 65535;

signals:
    void channelCCSetupSig(int ch);
    void channelCCAlarmSig(int ch);

private:
    SSPushButton *m_settingButton = nullptr;
    QCheckBox *m_checkStyle = nullptr;
    CellButtonHover *m_hover = nullptr;
};
