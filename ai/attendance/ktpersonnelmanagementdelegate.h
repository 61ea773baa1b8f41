#pragma once

#include "widgets/tables/hovercursordelegate.h"

#include <QStyledItemDelegate>

class CellButtonHover;
class SSPushButton;

// Delegate of the attendance personnel table: the row's check box in column
// 0, and in column 8 the edit, corrections and delete buttons (25 x 25, 30
// apart, centred), each reporting its row when the left button goes up
// inside it.
class KTPersonnelManagementDelegate : public QStyledItemDelegate, public HoverCursorDelegate
{
    Q_OBJECT
public:
    static constexpr int ButtonColumn = 8;
    static constexpr int ButtonSize = 25;

    explicit KTPersonnelManagementDelegate(QObject *parent = nullptr);
    ~KTPersonnelManagementDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    bool restoreCursor() override;

    // Button i (0 edit, 1 corrections, 2 delete) of a cell of column 8.
    static QRect buttonRect(const QRect &cell, int i);

signals:
    void ModifyInfo(int row);
    void RemoteInfo(int row);
    void deleteInfo(int row);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    SSPushButton *m_buttons[3] = {nullptr, nullptr, nullptr};
    CellButtonHover *m_hover = nullptr;
};
