#pragma once

#include <QStyledItemDelegate>

// Check-box delegate of the device tree of the face search page: draws the
// check state the tree keeps in the face-search check role and toggles it on
// a left press or double click inside the box. Rows whose role value is
// "UnShowCheckBox" show no box. Keyboard and other events on a checkable row
// are taken without effect so the view's own check handling never runs.
class KTFaceIDModelDelege : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit KTFaceIDModelDelege(QObject *parent = nullptr);

    int checkRole() const { return m_checkRole; }

    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    KTFaceIDModelDelege(int checkRole, QObject *parent);

    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    const int m_checkRole;
};
