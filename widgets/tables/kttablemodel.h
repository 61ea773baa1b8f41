#pragma once

#include <QAbstractTableModel>

// Base of table models whose view highlights the row under the mouse: the
// views write the row into hoverRow and repaint it; a subclass reads it in
// data(), for example for a background brush.
class KtTableModel : public QAbstractTableModel
{
    Q_OBJECT
    // The hover-row convention of the table views: any source model that has
    // this property gets the row under the mouse, -1 for none.
    Q_PROPERTY(int hoverRow READ hoverRow WRITE setHoverRow)

public:
    explicit KtTableModel(QObject *parent = nullptr);
    ~KtTableModel() override;

    int hoverRow() const { return m_hoverRow; }
    void setHoverRow(int row) { m_hoverRow = row; }

private:
    int m_hoverRow = -1;
};
