#pragma once

#include <QStyledItemDelegate>

// The check-box delegate of the per-channel rights tree of the account
// editor. The check state lives in role 362; nodes whose value there is
// "UnShowCheckBox" show no box. A click never leaves a node partial.
class KTChannelRightDelega : public QStyledItemDelegate
{
    Q_OBJECT
public:
    enum { RightCheckRole = 362 };

    KTChannelRightDelega();

    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

signals:
    void UpdataRightTree();

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};
