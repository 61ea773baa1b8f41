#pragma once

#include <QStyledItemDelegate>

// Draws the e-map tree's rows with the channel's e-map icon (item role 368):
// the on-map icons for channels placed on a map, the ordinary state icon
// otherwise.
class KTEmapModelDelege : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit KTEmapModelDelege(QObject *parent = nullptr);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};
