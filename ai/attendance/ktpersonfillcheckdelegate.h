#pragma once

#include "widgets/tables/hovercursordelegate.h"

#include <QStyledItemDelegate>

class CellButtonHover;
class SSPushButton;

// Delegate of a person's attendance corrections: the row's check box in
// column 0 and the edit button in column 2, where the whole cell answers
// the click.
class ktPersonFillCheckDelegate : public QStyledItemDelegate, public HoverCursorDelegate
{
    Q_OBJECT
public:
    static constexpr int EditColumn = 2;
    static constexpr int ButtonSize = 25;

    explicit ktPersonFillCheckDelegate(QObject *parent = nullptr);
    ~ktPersonFillCheckDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    bool restoreCursor() override;

    static QRect buttonRect(const QRect &cell);

signals:
    void ModifyInfo(int row);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    SSPushButton *m_editButton = nullptr;
    CellButtonHover *m_hover = nullptr;
};
