#pragma once

#include <QStyledItemDelegate>

// Paints the export table's check boxes with row numbers and the links to
// the copies; a press on a box ticks or unticks its row, a press on a link
// shows the copy in its folder.
class KTLoDownloadFileDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit KTLoDownloadFileDelegate(QObject *parent = nullptr);
    ~KTLoDownloadFileDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
};
