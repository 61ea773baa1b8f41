#pragma once

#include <QIcon>
#include <QPoint>
#include <QStyledItemDelegate>

class QMouseEvent;
class QPushButton;
class SSPushButton;

// Delegate of the channel table: column 4 shows the online state (role 257),
// column 5 the recording state (role 258), column 6 an edit button whose
// click is reported as ModifyChnRow with the view row, and, once asked for, a
// delete button beside it reported as DelChnRow; the check column (if any)
// shows the row node's check state and flips it on a press.
//
// The view's model is the sort proxy of a ktRowObjectModel; check-state writes
// go to that source model with the proxy's index, which it maps itself.
class ModelTablePushbuttonDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // checkColumn -1: no check column.
    ModelTablePushbuttonDelegate(int checkColumn, QObject *parent = nullptr);
    ~ModelTablePushbuttonDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // Button i of a group of count buttons, each width x height with spacing
    // between them, centred together in the cell.
    static QRect buttonRect(const QRect &cell, int i, int count, int width, int height, int spacing);

    // The row buttons of this table and of the other tables that show them:
    // a never-shown button that gives the style the sprite pictures of the
    // skin image (20 x 20, three states), and one button drawn with it.
    enum class RowButtonLook { Inactive, Plain, Hovered, Pressed };
    static SSPushButton *newRowButtonSprite(const QString &image);
    static void paintRowButton(QPainter *painter, const QRect &rect, RowButtonLook look, const QWidget *sprite);
    // A valid cell as the delegate's style draws it, without the focus frame
    // the tables never show; false for an invalid index, which draws nothing.
    static bool paintCellWithoutFocus(const QStyledItemDelegate *delegate, QPainter *painter,
                                      const QStyleOptionViewItem &option, const QModelIndex &index);
    // Whether pos lies on the check box of a cell whose option the delegate
    // has prepared.
    static bool onCheckIndicator(const QStyleOptionViewItem &prepared, const QPoint &pos);
    // The mouse event a button cell handles (press, release, move, double
    // click); null for any other event.
    static const QMouseEvent *buttonMouseEvent(const QEvent *event);

    // Column 6 shows the delete button after the edit button.
    void setDeleteButtonShown(bool shown);
    int buttonCount() const { return m_buttonCount; }

signals:
    void ModifyChnRow(int row);
    void DelChnRow(int row);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    QRect editButtonRect(const QRect &cell, int i) const;
    bool checkColumnEvent(QEvent *event, QAbstractItemModel *sourceModel, const QStyleOptionViewItem &option,
                          const QModelIndex &index);
    bool buttonColumnEvent(QEvent *event, const QStyleOptionViewItem &option, const QModelIndex &index);
    void drawStateIcon(QPainter *painter, const QRect &cell, bool on, const QIcon &onIcon,
                       const QIcon &offIcon) const;

    int m_checkColumn;
    QIcon m_offlineIcon;
    QIcon m_onlineIcon;
    QIcon m_recordEmptyIcon;
    QIcon m_recordIcon;
    int m_buttonWidth = 20;
    int m_buttonHeight = 20;
    int m_buttonCount = 1;
    int m_buttonSpacing = 3;
    // -1 none, 1 pressed on a button, 0 the pointer moved over a button.
    int m_pressState = -1;
    // Never shown: the widgets passed to the style, so that the style sheet
    // gives the state icons and the edit button their look.
    QPushButton *m_plainButton = nullptr;
    SSPushButton *m_editButton = nullptr;
    SSPushButton *m_deleteButton = nullptr;
    QPoint m_lastMousePos;
    bool m_eventConsumed = false;
};
