#pragma once

#include <QHeaderView>

class QCheckBox;

// Horizontal header of CheckBoxTableView: a press on the box spot of the check
// column flips the table's check-all state and reports it twice
// (checkStateChange, then checkState). The owner sets the check column and
// pushes the table's overall state back with setCheckState. The check
// section is painted as a plain section; the rows show their own boxes. With
// fewer columns than the check column needs, it behaves as a plain header.
class CheckBoxHeaderView : public QHeaderView
{
    Q_OBJECT

public:
    CheckBoxHeaderView(Qt::Orientation orientation, QWidget *parent = nullptr);
    ~CheckBoxHeaderView() override;

    int checkColumn() const { return m_checkColumn; }
    void setCheckColumn(int column) { m_checkColumn = column; }

    Qt::CheckState currentCheckState() const { return Qt::CheckState(m_checkState); }
    // The table's overall state: when it differs from the stored one it is
    // stored, the check section repainted and checkState emitted.
    void setCheckState(Qt::CheckState state);

    // Where the box of the check column lies in header coordinates.
    QRect checkBoxRect() const;

signals:
    void checkStateChange(Qt::CheckState state);
    void checkState(Qt::CheckState state);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    int m_checkColumn = -1;
    // Never shown: carries the "HeadercheckBox" style-sheet rules for a box drawn over the header.
    QCheckBox *m_painterBox = nullptr;
    int m_checkState = 0;
};
