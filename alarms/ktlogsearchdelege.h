#pragma once

#include <QStyledItemDelegate>

// Check boxes of the device tree on the log page: shows and toggles the
// tree's log-page check role.
class KTLogSearchDelege : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit KTLogSearchDelege(QObject *parent = nullptr);

    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};
