#pragma once

#include <QModelIndex>
#include <QPoint>
#include <QTableView>

class QAbstractItemModel;
class QDrag;

// Base of the shared tables that sit over a sort proxy: the row under the
// mouse goes to the source model (models with the "hoverRow" property, such
// as KtTableModel and the channel table), a press on empty space clears the
// selection, and with dragging enabled a press on a row followed by a move of
// the start-drag distance drags that row's channel out with a
// "table-item-drag" payload (read back only through DragPayload::tableRow).
class TableView : public QTableView
{
    Q_OBJECT
public:
    explicit TableView(QWidget *parent = nullptr);
    ~TableView() override;

    // The hovered row of the source model, -1 for none.
    int hoverRow() const { return m_hoverRow; }
    bool isPressed() const { return m_pressed; }
    QModelIndex pressedIndex() const { return m_pressedIndex; }

    bool eventFilter(QObject *watched, QEvent *event) override;
    // Writes the source row into the source model and repaints the cells of
    // the old and the new row where the view shows them now.
    void setHoverRow(int row);

    // The model behind the view's sort proxy (the view's model itself when it
    // is not a proxy); null without a model.
    QAbstractItemModel *sourceModel() const;
    // An index of the view mapped to the source model.
    QModelIndex toSourceIndex(const QModelIndex &index) const;

protected:
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void repaintSourceRow(int row);
    void startRowDrag(const QModelIndex &index);

    int m_hoverRow = -1;
    bool m_pressed = false;
    QDrag *m_drag = nullptr;
    QModelIndex m_pressedIndex;
    QPoint m_pressPos;
};
