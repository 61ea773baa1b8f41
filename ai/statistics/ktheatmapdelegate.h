#pragma once

#include <QStyledItemDelegate>

// The heat-map page's tree: role 375, channels only.
class KTHeatMapDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    enum { CheckRole = 375 };

    explicit KTHeatMapDelegate(QObject *parent = nullptr);
    ~KTHeatMapDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};
