#pragma once

#include <QStyledItemDelegate>

// The check boxes of the statistics pages' channel trees. Each page keeps
// its own checked channels in its own role of the one tree model; a node
// whose value there is "UnShowCheckBox" shows no box.
namespace StatisticsCheck {

// Adds the check indicator of the role's value to the option.
void addIndicator(QStyleOptionViewItem *option, const QModelIndex &index, int role);
// Whether a left press lies on the indicator of the option as prepared.
bool onIndicator(const QStyleOptionViewItem &prepared, const QPoint &pos);
// The rule of the channel-only trees: a left press or double click on a
// channel's box flips it between checked and unchecked; every event is taken
// once the node has a value in the role.
bool toggleChannel(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &prepared,
                   const QModelIndex &index, int role);

} // namespace StatisticsCheck

// The cross-counting page's tree: role 377, channels only.
class ktCrossDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    enum { CheckRole = 377 };

    explicit ktCrossDelegate(QObject *parent = nullptr);
    ~ktCrossDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};
