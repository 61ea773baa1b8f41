#pragma once

#include <QStyledItemDelegate>

// The tree of the face statistics and the human and vehicle pages: role 376,
// groups and channels; a press on a partly checked group checks it.
class KTFaceStatisticsDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    enum { CheckRole = 376 };

    explicit KTFaceStatisticsDelegate(QObject *parent = nullptr);
    ~KTFaceStatisticsDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};
