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

    // Makes a role's icon, pixmap, image or colour the option's decoration,
    // sized as the base delegate sizes its own; other values change nothing.
    static void applyDecoration(QStyleOptionViewItem *option, const QVariant &value);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};
