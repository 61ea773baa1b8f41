#pragma once

#include "widgets/tables/hovercursordelegate.h"

#include <QStyledItemDelegate>

class CellButtonHover;
class SSPushButton;

// Delegate of the tag tables: play, edit and delete buttons in columns 5, 6
// and 7, 25 x 25 and centred. Letting the left button go inside one reports
// the row and the column. The pointer turns into a hand over a button; the
// delegate holds one override cursor at most and gives it back once the
// pointer is off the buttons or out of the view.
class KTTagdelegate : public QStyledItemDelegate, public HoverCursorDelegate
{
    Q_OBJECT
public:
    static constexpr int PlayColumn = 5;
    static constexpr int EditColumn = 6;
    static constexpr int DeleteColumn = 7;
    static constexpr int ButtonSize = 25;

    explicit KTTagdelegate(QObject *parent = nullptr);
    ~KTTagdelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    bool restoreCursor() override;

    // The button of a cell of a button column.
    static QRect buttonRect(const QRect &cell);

signals:
    void SendOperatesig(int Row, int col);

private:
    SSPushButton *spriteOf(int column) const;

    SSPushButton *m_playButton = nullptr;
    SSPushButton *m_editButton = nullptr;
    SSPushButton *m_deleteButton = nullptr;
    CellButtonHover *m_hover = nullptr;
};
