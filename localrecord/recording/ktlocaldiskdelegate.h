#pragma once

#include <QPoint>
#include <QSize>
#include <QStyledItemDelegate>

class SSPushButton;

// The item delegate of every record disk table: the check box of column 0,
// the folder button of column 3 and a double click on the folder of column 2.
class ktlocaldiskdelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit ktlocaldiskdelegate(QObject *parent = nullptr);
    ~ktlocaldiskdelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // The folder button's square, centred in the cell.
    QRect buttonRect(const QRect &cell) const;
    // -1 none, 0 hovered, 1 pressed.
    int buttonState() const { return m_buttonState; }

signals:
    void ChangePath(int Row);
    void ModifyPath(int Row);
    void ChangeRetainSize(int Row);

private:
    SSPushButton *m_button = nullptr;
    QPoint m_mousePos;
    QSize m_buttonSize{20, 20};
    int m_buttonState = -1;
};
