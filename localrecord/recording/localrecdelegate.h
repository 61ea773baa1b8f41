#pragma once

#include <QStyledItemDelegate>

// The delegate of the recording manager's channel table: a left press on the
// check box of column 0 toggles the channel's check; no focus frame.
class LocalRecDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit LocalRecDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
};
