#pragma once

#include "switch/ktpropertyconfigdelegate.h"

// The on/off editor of a switch's PoE and long-distance tables: column 1
// only, a combo box 200 pixels wide centred in the cell.
class ktPOEorLongConfigDelegate : public ktPropertyConfigDelegate
{
    Q_OBJECT
public:
    explicit ktPOEorLongConfigDelegate(QObject *parent = nullptr);
    ~ktPOEorLongConfigDelegate() override;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;

protected:
    bool editsColumn(int column) const override;
    int editorWidth(int cellWidth) const override;
};
