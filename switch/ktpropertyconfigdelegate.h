#pragma once

#include <QStyledItemDelegate>

// Combo box editors of a switch's port tables. The model offers a cell's
// choices as a QStringList in role Qt::UserRole + 2 and its current choice
// index in role Qt::UserRole + 1; the editor shows the one and writes the
// other back. The port attribute table edits columns 1 to 4.
class ktPropertyConfigDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int ValueRole = Qt::UserRole + 1;
    static constexpr int ChoicesRole = Qt::UserRole + 2;

    explicit ktPropertyConfigDelegate(QObject *parent = nullptr);
    ~ktPropertyConfigDelegate() override;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    // A combo box without a current choice (the cell's value is not among
    // its choices) writes nothing, so an untouched cell keeps what it held.
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

protected:
    virtual bool editsColumn(int column) const;
    // The editor's width in a cell of that width.
    virtual int editorWidth(int cellWidth) const;
};
