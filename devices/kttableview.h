#pragma once

#include <QTableView>

// Table view that tells its KtTableModel (or any model with the "hoverRow"
// property) which row is under the mouse and repaints the rows concerned.
// Over empty space the last row stays; entering the header or leaving the
// view clears it.
class KtTableView : public QTableView
{
    Q_OBJECT
public:
    explicit KtTableView(QWidget *parent = nullptr);

    int hoverRow() const { return m_hoverRow; }

    bool eventFilter(QObject *watched, QEvent *event) override;

protected:
    void leaveEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void setHoverRow(int row);

private:
    void repaintRow(int row);

    int m_hoverRow = -1;
};
