#pragma once

#include <QStyledItemDelegate>

// The program's plain item delegate: an extra decoration taken from role 258
// (Qt::UserRole + 2) and never a focus frame. Set on the non-native file
// dialogs and on trees that show a second icon.
class KtItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit KtItemDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};
