#pragma once

#include <QStyledItemDelegate>

// The check box of the repeat-visitor device tree (its own check role), with
// no focus frame.
class KTRepeatVisitorsDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int CheckRole = 374;

    explicit KTRepeatVisitorsDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // Public for the views that lay out its box (and tests).
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};
