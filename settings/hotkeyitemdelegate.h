#pragma once

#include <QStyledItemDelegate>

// Delegate of the hot-key table: column 1 is edited with a HotkeyLineEdit,
// whose key choices it passes on as ModifyHotReq.
class HotkeyItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit HotkeyItemDelegate(QObject *parent = nullptr);
    ~HotkeyItemDelegate() override;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

signals:
    void ModifyHotReq(int nRow, int nIndex);
};
