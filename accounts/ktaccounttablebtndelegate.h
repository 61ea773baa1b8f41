#pragma once

#include <QPoint>
#include <QStyledItemDelegate>

class SSPushButton;

// Cell delegate of the account table. Section 3 shows an edit button and,
// for every account but the administrator, a delete button beside it; a
// click on an active button is reported with the view row (modifyRow,
// delChnRow). The check column shows the row's check box where the account
// may be deleted, and a press on the box flips the row's check state.
class ktAccountTableBtnDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit ktAccountTableBtnDelegate(int checkColumn, QObject *parent = nullptr);
    ~ktAccountTableBtnDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // Button i (0 edit, 1 delete) of an operation cell: two 20 x 20 buttons,
    // 3 apart, centred together.
    static QRect buttonRect(const QRect &cell, int i);
    // Whether the row shows button i, and whether a click on it acts.
    static bool buttonShown(const QModelIndex &index, int i);
    static bool buttonActive(const QModelIndex &index, int i);
    // Whether the row shows a check box in the check column.
    static bool hasCheckBox(const QModelIndex &index);

    static constexpr int OperationColumn = 3;

signals:
    void modifyRow(int row);
    void delChnRow(int row);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    bool checkColumnEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                          const QModelIndex &index);
    bool buttonEvent(QEvent *event, const QStyleOptionViewItem &option, const QModelIndex &index);

    int m_checkColumn;
    // The pressed look of the button under the mouse; a move clears it.
    bool m_pressed = false;
    // Where the last press landed (row and button), so that a release acts
    // only on the button it was pressed on.
    int m_pressRow = -1;
    int m_pressButton = -1;
    QPoint m_lastMousePos{-1, -1};
    // Never shown: they give the style the buttons' sprite pictures.
    SSPushButton *m_editButton = nullptr;
    SSPushButton *m_deleteButton = nullptr;
};
