#pragma once

#include <QStyledItemDelegate>

// Check boxes of the channel trees: one of the tree model's per-page check
// roles (mode 0 picture playback, 1 remote playback, 2 tag playback; other
// modes none), drawn in front of every row that has a value and toggled by a
// left click in the box. Rows have no focus frame.
class KTPlayBackModelDelege : public QStyledItemDelegate
{
    Q_OBJECT
public:
    KTPlayBackModelDelege(int mode, QObject *parent = nullptr);
    ~KTPlayBackModelDelege() override;

    // The check role of a mode; 0 for none.
    static int checkRole(int mode);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    int m_mode = 0;
};
