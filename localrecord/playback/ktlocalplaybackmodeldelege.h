#pragma once

#include <QStyledItemDelegate>

// The device tree of the local playback page: draws the tree model's local
// playback tick (role 366) as the check box and its local recording icon
// (role 367) as the decoration, and turns a left press inside the box into a
// change of the tick, which makes the model ask for the channel's month marks.
class KTLocalPlayBackModelDelege : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit KTLocalPlayBackModelDelege(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};
